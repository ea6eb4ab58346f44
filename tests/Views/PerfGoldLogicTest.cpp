// The performance capture list: one row per stock for items keyed by stock and period, the
// detection-logic column, and what a removal of one period does to the stock's row.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTabWidget>
#include <QTest>
#include <functional>

#include "App.ClientViews.h"
#include "App.ViewRegistry.h"
#include "Client.Forms.PerfGoldLogic.h"
#include "Client.MySettings.h"
#include "Client.VST.PFTurnAroundLogic.h"
#include "Client.VST.PerfGoldLogic.h"
#include "Data.Items.Shared.h"
#include "Protocols.Messages.h"
#include "ViewsTestSupport.h"

namespace vantora::test {
namespace {

using P = TPerfGoldLogicDataType;

using T = TPFTurnAroundLogicDataType;

class PerfGoldLogicTest : public TViewsTest {
 protected:
  void SetUp() override {
    TViewsTest::SetUp();
    AddStock({"005930", "삼성전자", 10500, 10000});
    AddStock({"000660", "SK하이닉스", 9800, 10000});
    AddStock({"035720", "카카오", 10100, 10000, TMarketType::mtKOSDAQ});
  }
  static void AddTurn(const std::string& ACode, T AType, int32_t ALogicIdx) {
    TPFTurnAroundLogicItems::Instance().AddOrUpdate(
        TPFTurnAroundLogicData::Create(ACode, AType, ALogicIdx));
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

// The turnaround list is the same list over data id 152: it follows only its own collection,
// one row per stock, the other period taking the row over when the shown one goes.
TEST_F(PerfGoldLogicTest, TurnaroundFollowsItsOwnList) {
  AddTurn("005930", T::taQuarter, 0);
  AddTurn("005930", T::taYear, 1);
  AddTurn("999999", T::taYear, 0);  // not in the master: no row
  TPFTurnAroundLogicVST v;
  Check(&v);
  v.LoadData();
  ASSERT_EQ(v.NodeCount(), 1);
  EXPECT_EQ(v.DataId(), 152);
  v.ToggleDebugHeaderVisible();
  EXPECT_EQ(v.index(0, capturecol::Logic).data().toString().toStdString(), "연간-2");
  // The performance capture list's changes do not reach it.
  Add("000660", P::pgQuarter, 0);
  EXPECT_FALSE(v.Exists("000660"));
  AddTurn("000660", T::taQuarter, 4);
  ASSERT_TRUE(v.Exists("000660"));
  EXPECT_EQ(v.HighlightLevel(v.RowOf("000660")), 100);
  EXPECT_EQ(v.index(v.RowOf("000660"), capturecol::Logic).data().toString().toStdString(),
            "분기-5");
  TPFTurnAroundLogicItems::Instance().Remove(TPFTurnAroundLogicItems::Key("005930", T::taYear));
  EXPECT_EQ(v.index(v.RowOf("005930"), capturecol::Logic).data().toString().toStdString(),
            "분기-1");
  TPFTurnAroundLogicItems::Instance().Remove(TPFTurnAroundLogicItems::Key("005930", T::taQuarter));
  EXPECT_FALSE(v.Exists("005930"));
}

// The window "실적포착" opened through the view registry: two tabs, the count of the active
// tab's collection, one search over both tabs, the debug toggle on the active tab.
TEST_F(PerfGoldLogicTest, Window) {
  Add("005930", P::pgQuarter, 0);
  Add("000660", P::pgYear, 1);
  Add("999999", P::pgYear, 0);  // counted, though it has no row
  AddTurn("035720", T::taQuarter, 2);
  AddTurn("005930", T::taYear, 0);
  std::vector<std::string> charts;
  RegisterClientViews();
  TViewRegistry::Instance().RegisterStockTarget(
      TViewRegistry::ChartShowForm, [&](const std::string& ACode) { charts.push_back(ACode); });
  auto* form =
      qobject_cast<TPerfGoldLogicForm*>(TViewRegistry::Instance().Open("PerfGoldLogicForm"));
  ASSERT_NE(form, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
  EXPECT_EQ(form->windowTitle(), QString::fromUtf8("실적포착"));
  ASSERT_EQ(form->PageControl()->count(), 2);
  EXPECT_EQ(form->PageControl()->tabText(0), QString::fromUtf8("실적포착"));
  EXPECT_EQ(form->PageControl()->tabText(1), QString::fromUtf8("턴어라운드"));
  EXPECT_EQ(form->PFVST()->NodeCount(), 2);
  EXPECT_EQ(form->PFTAVST()->NodeCount(), 2);
  EXPECT_EQ(form->VisibleNodeCountLabel()->text(), QStringLiteral("3"));
  // One search filters both tabs; the count stays the collection's.
  form->SearchBox()->setText(QString::fromUtf8("삼성"));
  EXPECT_EQ(form->PFVST()->NormalVisibleCount(), 1);
  EXPECT_EQ(form->PFTAVST()->NormalVisibleCount(), 1);
  form->PageControl()->setCurrentIndex(1);
  form->UpdateCount();
  EXPECT_EQ(form->VisibleNodeCountLabel()->text(), QStringLiteral("2"));
  EXPECT_EQ(form->PFTAVST()->NormalVisibleCount(), 1);
  form->SearchBox()->clear();
  // Cycling walks the active tab's list.
  form->SetChartCycling(true);
  ASSERT_FALSE(charts.empty());
  EXPECT_TRUE(form->PFTAVST()->Exists(charts.back()));
  form->SetChartCycling(false);
  // Ctrl+F2 toggles the debug columns of the active tab only and lifts the width limit.
  EXPECT_EQ(form->maximumWidth(), 600);
  form->acToggleVSTHeaderExecute();
  EXPECT_TRUE(form->PFTAVST()->IsColumnVisible(capturecol::Logic));
  EXPECT_FALSE(form->PFVST()->IsColumnVisible(capturecol::Logic));
  EXPECT_EQ(form->maximumWidth(), QWIDGETSIZE_MAX);
  form->acSaveDebugExecute();
  form->acTestExecute();
  form->PageControl()->setCurrentIndex(0);
  SaveScreenshot(form, QStringLiteral("perf_gold_form.png"));
  form->close();
  EXPECT_TRUE(PumpUntil([] { return !TPerfGoldLogicForm::Assigned(); }, 2000));
  EXPECT_TRUE(TMySettings::Instance().FormsJO().contains("PerfGoldLogicForm"));
}

}  // namespace
}  // namespace vantora::test
