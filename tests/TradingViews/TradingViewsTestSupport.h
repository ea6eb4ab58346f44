#pragma once
// Fixture of the trading view tests: the stand-in brokerage core installed, the process
// clock pinned to a trading day, and Qt's model checker over every model a test makes.

#include <QAbstractItemModelTester>
#include <memory>
#include <string>
#include <vector>

#include "FakeOpenApiCore.h"
#include "OpenApi.Libs.Types.h"
#include "Platform.DateTime.h"
#include "TestSupport.h"

namespace vantora::test {

class TTradingViewsTest : public TVantoraTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  static TDateTime Today() { return EncodeDateTime(2026, 12, 11, 9, 30, 0, 0); }
  void Check(QAbstractItemModel* AModel);
  // A ten-level book around 70,000 with tick 100: asks 70,100 up, bids 70,000 down, the
  // quantity of level i being (i + 1) x 100 on both sides.
  static oa::TStandInBook Book(int ALevels = 10);
  // Every log line written under a tag so far.
  std::string LogText(const std::string& ATag);
  static std::string Text(const QAbstractItemModel& AModel, int ARow, int AColumn);

  std::unique_ptr<TFakeClock> Clock;
  std::shared_ptr<TFakeOpenApiCore> Core;
  std::vector<std::unique_ptr<QAbstractItemModelTester>> Testers;
};

}  // namespace vantora::test
