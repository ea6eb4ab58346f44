// The performance capture list: one row per stock for items keyed by stock and period, the
// detection-logic column, and what a removal of one period does to the stock's row.

#include <gtest/gtest.h>

#include <functional>

#include "Client.VST.PerfGoldLogic.h"
#include "Data.Items.Shared.h"
#include "Protocols.Messages.h"
#include "ViewsTestSupport.h"

namespace vantora::test {
namespace {

using P = TPerfGoldLogicDataType;

class PerfGoldLogicTest : public TViewsTest {
 protected:
  void SetUp() override {
    TViewsTest::SetUp();
    AddStock({"005930", "삼성전자", 10500, 10000});
    AddStock({"000660", "SK하이닉스", 9800, 10000});
    AddStock({"035720", "카카오", 10100, 10000, TMarketType::mtKOSDAQ});
  }
  static void Add(const std::string& ACode, P AType, int32_t ALogicIdx) {
    TPerfGoldLogicItems::Instance().AddOrUpdate(
        TPerfGoldLogicData::Create(ACode, AType, ALogicIdx));
  }
  static void Remove(const std::string& ACode, P AType) {
    TPerfGoldLogicItems::Instance().Remove(TPerfGoldLogicItems::Key(ACode, AType));
  }
  static std::string Logic(const TPerfGoldLogicVST& AView, const std::string& ACode) {
    const int row = AView.RowOf(ACode);
    return row < 0 ? std::string("-")
                   : AView.index(row, capturecol::Logic).data().toString().toStdString();
  }
};

TEST_F(PerfGoldLogicTest, OneRowPerStockFollowsTheLastItem) {
  Add("005930", P::pgQuarter, 0);
  Add("000660", P::pgYear, 1);
  Add("999999", P::pgYear, 0);  // not in the master: no row
  TPerfGoldLogicVST v;
  Check(&v);
  v.LoadData();
  ASSERT_EQ(v.NodeCount(), 2);
  EXPECT_EQ(v.LastSortColumnIndex(), capturecol::ChangeRate);
  EXPECT_EQ(v.AutoRefreshSortInterval(), 10000);
  // The detection logic is a debug column; it reads period and rule number and sorts by rule.
  EXPECT_FALSE(v.IsColumnVisible(capturecol::Logic));
  EXPECT_EQ(v.ColumnPosition(capturecol::Logic), 1);
  EXPECT_EQ(v.headerData(capturecol::Logic, Qt::Horizontal).toString(),
            QString::fromUtf8("검출로직"));
  v.ToggleDebugHeaderVisible();
  EXPECT_TRUE(v.IsColumnVisible(capturecol::Logic));
  EXPECT_EQ(Logic(v, "000660"), "연간-2");
  EXPECT_EQ(v.index(v.RowOf("000660"), capturecol::Logic).data(TVSTRole::Sort).toDouble(), 1);
  EXPECT_EQ(v.index(v.RowOf("005930"), capturecol::Logic).data(TVSTRole::Sort).toDouble(), 0);

  // Both periods of one stock: one row, showing the item changed last, highlighted as new.
  Add("005930", P::pgYear, 2);
  EXPECT_EQ(v.NodeCount(), 2);
  EXPECT_EQ(Logic(v, "005930"), "연간-3");
  Add("035720", P::pgQuarter, 0);
  EXPECT_EQ(v.HighlightLevel(v.RowOf("035720")), 100);
  // With a search text a new row is filtered a second later, by the filter timer.
  v.Filter(std::string("삼성"));
  Add("000660", P::pgQuarter, 0);
  EXPECT_EQ(v.FilterTimer()->isActive(), true);
  v.Filter();
  EXPECT_EQ(v.NormalVisibleCount(), 1);
  v.Filter(std::string());

  // A reload keeps listed stocks, drops the others and clears every highlight.
  TPerfGoldLogicItems::Instance().SetDisableEvent(true);
  Remove("035720", P::pgQuarter);
  TPerfGoldLogicItems::Instance().SetDisableEvent(false);
  TMessageManager::DefaultManager().SendMessage(TMsgCustomItemsLoaded(150));
  EXPECT_EQ(v.NodeCount(), 2);
  EXPECT_FALSE(v.Exists("035720"));
  for (int r = 0; r < v.NodeCount(); ++r) EXPECT_EQ(v.HighlightLevel(r), 0);
}

// A removal names the item's own key ("code|period|"): the row of that stock switches to the
// stock's other period while it is listed, and goes with the last one.
TEST_F(PerfGoldLogicTest, RemovalSwitchesToTheOtherPeriod) {
  Add("005930", P::pgQuarter, 0);
  Add("005930", P::pgYear, 1);
  Add("000660", P::pgYear, 0);
  TPerfGoldLogicVST v;
  Check(&v);
  v.LoadData();
  ASSERT_EQ(v.NodeCount(), 2);
  struct TStep {
    const char* What;
    std::function<void()> Do;
    std::string Expected005930, Expected000660;
  };
  const TStep steps[] = {
      {"the period not shown goes", [] { Remove("005930", P::pgQuarter); }, "연간-2", "연간-1"},
      {"it comes back: the row shows it", [] { Add("005930", P::pgQuarter, 3); }, "분기-4",
       "연간-1"},
      {"the period shown goes: the other takes the row over",
       [] { Remove("005930", P::pgQuarter); }, "연간-2", "연간-1"},
      {"an unknown key", [] { Remove("035720", P::pgQuarter); }, "연간-2", "연간-1"},
      {"the last period goes", [] { Remove("005930", P::pgYear); }, "-", "연간-1"},
  };
  for (const TStep& s : steps) {
    SCOPED_TRACE(s.What);
    s.Do();
    EXPECT_EQ(Logic(v, "005930"), s.Expected005930);
    EXPECT_EQ(Logic(v, "000660"), s.Expected000660);
  }
  // A stock that leaves the master leaves the list.
  TStockItems::Instance().Remove(std::string("000660"));
  EXPECT_EQ(v.NodeCount(), 0);
}

}  // namespace
}  // namespace vantora::test
