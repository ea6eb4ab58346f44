#include "TradingViewsTestSupport.h"

#include "OpenApi.Core.h"

namespace vantora::test {

void TTradingViewsTest::SetUp() {
  TVantoraTest::SetUp();
  Clock = std::make_unique<TFakeClock>(Today());
  Core = std::make_shared<TFakeOpenApiCore>();
  oa::SetOpenApiCore(Core);
}

void TTradingViewsTest::TearDown() {
  // The model testers are dropped first, while the models they watch can still reach the core and
  // the clock.
  Testers.clear();
  oa::SetOpenApiCore(nullptr);
  Core.reset();
  Clock.reset();
  TVantoraTest::TearDown();
}

void TTradingViewsTest::Check(QAbstractItemModel* AModel) {
  Testers.push_back(std::make_unique<QAbstractItemModelTester>(
      AModel, QAbstractItemModelTester::FailureReportingMode::Fatal));
}

oa::TStandInBook TTradingViewsTest::Book(int ALevels) {
  oa::TStandInBook b;
  for (int i = 0; i < ALevels; ++i) {
    // For example, level 2 is an ask of 70,300 and a bid of 69,800, each with a quantity of 300.
    b.Sells.push_back({70100 + i * 100, 0, (i + 1) * 100, 0});
    b.Buys.push_back({70000 - i * 100, 0, (i + 1) * 100, 0});
  }
  b.Time = EncodeTime(9, 30, 0, 0);
  return b;
}

std::string TTradingViewsTest::LogText(const std::string& ATag) {
  // Logs are flushed first so that buffered lines are read too; every log file whose name contains
  // the tag is appended in turn.
  FlushLogs();
  std::string text;
  for (const auto& f : ListFiles(Base() / "logs"))
    if (f.find(ATag) != std::string::npos) text += ReadText(Base() / "logs" / f);
  return text;
}

std::string TTradingViewsTest::Text(const QAbstractItemModel& AModel, int ARow, int AColumn) {
  return AModel.index(ARow, AColumn).data().toString().toStdString();
}

}  // namespace vantora::test
