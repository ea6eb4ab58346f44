#pragma once
// Fixture of the grid tests: a stock master and screening lists filled in memory, the
// process clock pinned, and Qt's model checker over every model a test makes.

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "Data.SPLogicItems.h"
#include "Data.StockItems.h"
#include "Module.VST.Base.h"
#include "Platform.DateTime.h"
#include "TestSupport.h"

class QWidget;

namespace vantora::test {

struct TStockSpec {
  std::string Code;
  std::string Name;
  int32_t Close = 10000;
  int32_t StdPrice = 10000;
  TMarketType Market = TMarketType::mtKOSPI;
  double F = 0, M = 0, K = 0;
};

class TViewsTest : public TVantoraTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A 09:30 trading day; tests move it with Clock->AdvanceMs.
  static TDateTime Today() { return EncodeDateTime(2026, 12, 11, 9, 30, 0, 0); }
  TStockItemPtr AddStock(const TStockSpec& ASpec);
  // Announces a new object for a code the master holds, as a resent master does; returns it.
  static TStockItemPtr ReplaceStock(const std::string& ACode);
  TSPLogicData SPLogic(const std::string& ACode, double AF = 0, double AM = 0, double AK = 0);
  // Checks the model's invariants for as long as the fixture lives.
  void Check(QAbstractItemModel* AModel);
  // Display texts of one column, in row order.
  static std::vector<std::string> ColumnTexts(const QAbstractItemModel& AModel, int AColumn);
  static std::vector<std::string> VisibleNames(const QAbstractItemModel& AModel);
  // Saves a list window's picture as AFileName beside the test program and checks that the
  // Korean face of its font covers every Hangul letter of its caption, tabs and headers.
  static void SaveScreenshot(QWidget* AForm, const QString& AFileName);

  std::unique_ptr<TFakeClock> Clock;
  std::vector<std::unique_ptr<QAbstractItemModelTester>> Testers;
};

}  // namespace vantora::test
