// The stock score lists and their window: each list follows only its own collection, new
// rows are highlighted and updated ones keep their state, equal scores are ordered by the
// documented tie-breaks, the columns and fonts of each list, and the window's four tabs
// under one search box.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPixmap>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>

#include "App.ClientViews.h"
#include "App.ViewRegistry.h"
#include "Client.Forms.StockScore.h"
#include "Client.MySettings.h"
#include "Client.VST.StockScore.h"
#include "Data.Items.Rank.h"
#include "Protocols.Messages.h"
#include "ViewsTestSupport.h"

namespace vantora::test {
namespace {

using T = TStockScoreType;

class StockScoreTest : public TViewsTest {
 protected:
  void SetUp() override {
    TViewsTest::SetUp();
    // code, name, close (change rate), F, K; chart and SP scores.
    Add({"005930", "삼성전자", 10500, 10000, TMarketType::mtKOSPI, 100, 0, 30}, 80, 60, 2);
    Add({"000660", "SK하이닉스", 9800, 10000, TMarketType::mtKOSPI, -20, 0, 60}, 80, 60, -1);
    Add({"035720", "카카오", 10100, 10000, TMarketType::mtKOSDAQ, 40, 0, -10}, 70, 90, 5.5);
  }
  void Add(const TStockSpec& ASpec, double AChart, double ASP, double AChange) {
    auto stock = AddStock(ASpec);
    TStockScoreData& s = stock->StockScoreData();
    s.ChartScore = AChart;
    s.SPScore = ASP;
    s.ScoreChange = AChange;
  }
  template <class TItems>
  static void List(TItems& AItems, std::initializer_list<const char*> ACodes) {
    int idx = 0;
    for (const char* c : ACodes) {
      typename std::remove_reference_t<decltype(AItems.Item(std::string())->Data())> d;
      d.Idx = idx++;
      d.StockCode = c;
      AItems.AddOrUpdate(d);
    }
  }
  static void ListAll(std::initializer_list<const char*> ACodes) {
    List(TStockScoreTotalItems::Instance(), ACodes);
    List(TStockScoreChangeItems::Instance(), ACodes);
    List(TStockScoreSPItems::Instance(), ACodes);
    List(TStockScoreChartItems::Instance(), ACodes);
  }
  static std::vector<int> VisibleColumns(const TVSTBase& AView) {
    std::vector<int> out;
    for (int c = 0; c < AView.columnCount(); ++c)
      if (AView.IsColumnVisible(c)) out.push_back(c);
    return out;
  }
};

TEST_F(StockScoreTest, EachListFollowsItsOwnCollection) {
  std::vector<std::unique_ptr<TStockScoreVST>> views;
  for (T t : {T::ssChart, T::ssSP, T::ssTotal, T::ssTotalChange}) {
    views.push_back(TStockScoreVST::Create(t));
    Check(views.back().get());
  }
  auto& chart = *views[0];
  List(TStockScoreChartItems::Instance(), {"005930", "777777"});  // 777777: not in the master
  EXPECT_EQ(chart.NodeCount(), 1);
  for (size_t i = 1; i < views.size(); ++i) EXPECT_EQ(views[i]->NodeCount(), 0);
  // New rows are highlighted; an update leaves the highlight as it is; a reload clears it.
  EXPECT_EQ(chart.HighlightLevel(0), 100);
  Clock->AdvanceMs(61000);
  List(TStockScoreChartItems::Instance(), {"000660", "005930"});  // new Idx for 005930
  EXPECT_EQ(chart.HighlightLevel(chart.RowOf("005930")), 0);
  EXPECT_EQ(chart.HighlightLevel(chart.RowOf("000660")), 100);
  chart.LoadData();
  for (int r = 0; r < chart.NodeCount(); ++r) EXPECT_EQ(chart.HighlightLevel(r), 0);
  // Leaving the collection or the master removes the row.
  TStockScoreChartItems::Instance().Remove(std::string("000660"));
  EXPECT_FALSE(chart.Exists("000660"));
  TStockItems::Instance().Remove(std::string("005930"));
  EXPECT_EQ(chart.NodeCount(), 0);
  // A score change of a listed stock repaints its row.
  List(TStockScoreSPItems::Instance(), {"035720"});
  auto& sp = *views[1];
  sp.FlushDirtyRows();
  TMessageManager::DefaultManager().SendMessage(TMsgStockScoreChanged(std::string("035720")));
  EXPECT_EQ(sp.DirtyCount(), 1);
}

TEST_F(StockScoreTest, OwnScoreOrdersTheListWithItsTieBreaks) {
  ListAll({"005930", "000660", "035720"});
  struct TCase {
    T Type;
    std::vector<std::string> Names;  // sorted by the list's own column, descending
    std::vector<std::string> Scores;
  };
  const TCase cases[] = {
      // Chart scores 80, 80, 70: the tie by change rate (+5 % before -2 %).
      {T::ssChart, {"삼성전자", "SK하이닉스", "카카오"}, {"80.0", "80.0", "70.0"}},
      // SP scores 90, 60, 60: the tie by foreign plus institutional buying (130 and 40).
      {T::ssSP, {"카카오", "삼성전자", "SK하이닉스"}, {"90.0", "60.0", "60.0"}},
      // Totals 80, 70, 70: the tie by change rate.
      {T::ssTotal, {"카카오", "삼성전자", "SK하이닉스"}, {"80.0", "70.0", "70.0"}},
      // Rises 5.5, 2, -1 in the rise column.
      {T::ssTotalChange, {"카카오", "삼성전자", "SK하이닉스"}, {"80.0", "70.0", "70.0"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Type));
    auto v = TStockScoreVST::Create(c.Type);
    Check(v.get());
    v->LoadData();
    EXPECT_EQ(ColumnTexts(*v, 0), c.Names);
    EXPECT_EQ(ColumnTexts(*v, TStockScoreVST::ColumnScore), c.Scores);
    Testers.clear();
  }
  // With the SP tie reversed by buying, the order follows.
  TSPData sp = TStockItems::Instance().StockItem("000660")->SPData();
  sp.K = 500;
  TStockItems::Instance().StockItem("000660")->SetSPData(sp);
  auto v = TStockScoreVST::Create(T::ssSP);
  v->LoadData();
  EXPECT_EQ(ColumnTexts(*v, 0), (std::vector<std::string>{"카카오", "SK하이닉스", "삼성전자"}));
}

TEST_F(StockScoreTest, ColumnsFontsAndColoursOfEachList) {
  ListAll({"005930", "000660", "035720"});
  TSPLogicItems::Instance().AddOrUpdate(SPLogic("005930"));
  TStockExtra extra = TStockItems::Instance().StockItem("000660")->StockExtra();
  extra.SS = 1;  // a market state
  TStockItems::Instance().StockItem("000660")->SetStockExtra(extra);
  struct TCase {
    T Type;
    std::vector<int> Shown;
    std::vector<bool> Bold;  // columns 33, 34, 35
  };
  const TCase cases[] = {
      {T::ssTotal, {0, 36}, {true, false, false}},
      {T::ssTotalChange, {0, 36, 37}, {true, false, false}},
      {T::ssSP, {0, 36}, {false, false, true}},
      {T::ssChart, {0, 36}, {false, true, false}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Type));
    auto v = TStockScoreVST::Create(c.Type);
    Check(v.get());
    v->LoadData();
    ASSERT_EQ(v->columnCount(), 38);
    EXPECT_EQ(VisibleColumns(*v), c.Shown);
    const int samsung = v->RowOf("005930");
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(v->index(samsung, 33 + i).data(TVSTRole::Bold).toBool(), c.Bold[i]) << 33 + i;
    EXPECT_TRUE(v->index(samsung, 36).data(TVSTRole::Bold).toBool());
    const bool rise = c.Type == T::ssTotalChange;
    EXPECT_EQ(v->ColumnPosition(36), rise ? 2 : 1);
    EXPECT_EQ(v->ColumnPosition(37) == 1, rise);
    // No filter column texts, no light-green mark, grey names for stocks with a state.
    EXPECT_EQ(v->index(samsung, 26).data().toString(), QString());
    EXPECT_FALSE(v->index(samsung, 0).data(TVSTRole::Background).isValid());
    EXPECT_EQ(v->index(v->RowOf("000660"), 0).data(TVSTRole::TextColor).toUInt(), clStateName);
    EXPECT_EQ(v->index(samsung, 0).data(TVSTRole::TextColor).toUInt(), clKospiName);
    // The rise: a plus sign and the rise and fall colours.
    EXPECT_EQ(v->index(v->RowOf("035720"), 37).data().toString().toStdString(), "+5.5");
    EXPECT_EQ(v->index(v->RowOf("035720"), 37).data(TVSTRole::TextColor).toUInt(), clRise);
    EXPECT_EQ(v->index(v->RowOf("000660"), 37).data(TVSTRole::TextColor).toUInt(), clFall);
    v->ToggleDebugHeaderVisible();
    EXPECT_EQ(VisibleColumns(*v).size(), c.Shown.size() + 24);
    Testers.clear();
  }
}

// ---- the window ----

TEST_F(StockScoreTest, WindowTabsShareTheSearchCountTheirRowsAndStopTheCycling) {
  ListAll({"005930", "000660"});
  List(TStockScoreChartItems::Instance(), {"035720"});
  RegisterClientViews();
  ASSERT_TRUE(TViewRegistry::Instance().HasView("StockScoreForm"));
  EXPECT_EQ(TViewRegistry::Instance().Caption("StockScoreForm"), "종목점수");
  auto* form = qobject_cast<TStockScoreForm*>(TViewRegistry::Instance().Open("StockScoreForm"));
  ASSERT_NE(form, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
  EXPECT_EQ(TViewRegistry::Instance().Open("StockScoreForm"), form);
  EXPECT_EQ(form->windowTitle().toStdString(), "종목점수");
  ASSERT_EQ(form->PageControl()->count(), 4);
  const char* tabs[] = {"종합", "급상승", "수급", "차트"};
  const T types[] = {T::ssTotal, T::ssTotalChange, T::ssSP, T::ssChart};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(form->PageControl()->tabText(i).toStdString(), tabs[i]);
    EXPECT_EQ(form->TabView(i)->Model(), form->ScoreVST(types[i]));
    Check(form->ScoreVST(types[i]));
  }
  EXPECT_EQ(form->CountTimer()->interval(), 1000);
  EXPECT_EQ(form->VisibleNodeCountLabel()->text().toStdString(), "2");
  // A change of the chart list reaches only the "차트" tab.
  AddStock({"068270", "셀트리온", 10300, 10000});
  List(TStockScoreChartItems::Instance(), {"068270"});
  EXPECT_EQ(form->ScoreVST(T::ssChart)->NodeCount(), 4);
  EXPECT_EQ(form->ScoreVST(T::ssTotal)->NodeCount(), 2);

  // One search text for all four; the count is the tab's rows, hidden ones included.
  form->SearchBox()->setText(QString::fromUtf8("삼성"));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(form->TabView(i)->VisibleRowCount(), 1) << i;
  form->PageControl()->setCurrentIndex(3);
  EXPECT_EQ(form->VisibleNodeCountLabel()->text().toStdString(), "4");
  form->SearchBox()->clear();

  // Changing tabs stops the cycling; started again it walks the new tab's rows.
  std::vector<std::string> charts;
  TViewRegistry::Instance().RegisterStockTarget(
      TViewRegistry::ChartShowForm, [&](const std::string& ACode) { charts.push_back(ACode); });
  form->StartChartButton()->click();
  EXPECT_TRUE(form->IsChartCycling());
  ASSERT_EQ(charts.size(), 1u);
  form->PageControl()->setCurrentIndex(0);
  EXPECT_FALSE(form->IsChartCycling());
  EXPECT_TRUE(form->StartChartButton()->isEnabled());
  charts.clear();
  form->StartChartButton()->click();
  ASSERT_EQ(charts.size(), 1u);
  EXPECT_EQ(charts[0], form->ScoreVST(T::ssTotal)->StockAt(0)->StockCode());

  // The toggles act on all four lists; the debug columns free the width.
  form->acToggleVSTHeaderExecute();
  for (T t : types) EXPECT_TRUE(form->ScoreVST(t)->DebugHeaderVisible());
  EXPECT_EQ(form->maximumWidth(), QWIDGETSIZE_MAX);
  form->acToggleFilteredNodesExecute();
  for (T t : types) EXPECT_TRUE(form->ScoreVST(t)->ShowFilteredNodes());
  form->close();
  EXPECT_TRUE(PumpUntil([] { return !TStockScoreForm::Assigned(); }, 2000));
  EXPECT_TRUE(TMySettings::Instance().FormsJO().contains("StockScoreForm"));
}

// "필터 보이기" shows every row of every tab again while the search text stays; the exclusion
// column shows with them; toggled back, the search hides its rows again.
TEST_F(StockScoreTest, ShowingFilteredRowsShowsTheRowsTheSearchHides) {
  ListAll({"005930", "000660", "035720"});
  TStockScoreForm* form = TStockScoreForm::ShowForm();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
  form->SearchBox()->setText(QString::fromUtf8("삼성"));
  for (int i = 0; i < 4; ++i) ASSERT_EQ(form->TabView(i)->VisibleRowCount(), 1) << i;
  for (const bool shown : {true, false}) {
    SCOPED_TRACE(shown);
    form->acToggleFilteredNodesExecute();
    for (int i = 0; i < 4; ++i) {
      SCOPED_TRACE(i);
      TVSTView* view = form->TabView(i);
      const auto* vst = static_cast<const TStockScoreVST*>(view->Model());
      EXPECT_EQ(vst->FilterText(), "삼성");
      EXPECT_EQ(view->VisibleRowCount(), shown ? 3 : 1);
      EXPECT_EQ(vst->IsColumnVisible(27), shown);
      EXPECT_EQ(view->VST()->isColumnHidden(27), !shown);
    }
  }
}

TEST_F(StockScoreTest, WindowPicture) {
  ListAll({"005930", "000660", "035720"});
  TStockScoreForm* form = TStockScoreForm::ShowForm();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
  form->PageControl()->setCurrentIndex(1);
  PumpFor(100);
  const QString file =
      QCoreApplication::applicationDirPath() + QStringLiteral("/stockscore_form.png");
  ASSERT_TRUE(form->grab().save(file, "PNG"));
  std::fprintf(stderr, "screenshot (%s): %s\n", qPrintable(QGuiApplication::platformName()),
               qPrintable(file));
}

}  // namespace
}  // namespace vantora::test
