// The chart capture list and its window: rows joined to the stock master, the highlight of
// every change notice, the immediate filter, the green mark of stocks the supply/demand
// capture also lists, the column set and painting rules, and the window's own differences
// from the list-window pattern.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QPixmap>
#include <QTest>
#include <QTreeView>

#include "App.ClientViews.h"
#include "App.ViewRegistry.h"
#include "Client.Forms.VPLogic.h"
#include "Client.MySettings.h"
#include "Client.VST.VPLogic.h"
#include "Platform.BaseFolder.h"
#include "Protocols.Messages.h"
#include "ViewsTestSupport.h"

namespace vantora::test {
namespace {

class ChartCaptureTest : public TViewsTest {
 protected:
  void SetUp() override {
    TViewsTest::SetUp();
    AddStock({"005930", "삼성전자", 10500, 10000, TMarketType::mtKOSPI, 100, 50, 30});
    AddStock({"000660", "SK하이닉스", 9800, 10000, TMarketType::mtKOSPI, -20, 5, 60});
    AddStock({"035720", "카카오", 10100, 10000, TMarketType::mtKOSDAQ, 40, 0, -10});
  }
  static void Capture(const std::string& ACode, TFilterTypes AFilters = {}) {
    TVPLogicData d;
    d.FStockCode = ACode;
    d.FLogicResult.SetFilterTypes(AFilters);
    TVPLogicItems::Instance().AddOrUpdate(d);
  }
  static void Tick(const std::string& ACode, int32_t AClose) {
    auto stock = TStockItems::Instance().StockItem(ACode);
    TNetCheData che;
    che.SC = ACode;
    che.Candle = stock->Candle();
    che.Candle.C = AClose;
    che.Candle.H = std::max(che.Candle.H, AClose);
    che.Candle.V += 10;
    TStockItems::Instance().UpdateCheData(che);
  }
  static std::vector<int> VisibleColumns(const TVSTBase& AView) {
    std::vector<int> out;
    for (int c = 0; c < AView.columnCount(); ++c)
      if (AView.IsColumnVisible(c)) out.push_back(c);
    return out;
  }
};

TEST_F(ChartCaptureTest, RowsFollowTheCollectionAndTheStockMaster) {
  Capture("005930");
  Capture("777777");  // not in the master: no row
  TVPLogicVST v;
  Check(&v);
  v.LoadData();
  EXPECT_EQ(v.NodeCount(), 1);
  EXPECT_FALSE(v.Exists("777777"));
  // The stock joins the master later: the next change notice adds it.
  AddStock({"777777", "새종목", 10000, 10000});
  Capture("777777", TFilterTypes{TFilterType::ltLogic1});
  EXPECT_TRUE(v.Exists("777777"));
  Capture("035720");
  EXPECT_EQ(v.NodeCount(), 3);
  // Removal from the collection, and from the master while the collection still holds it.
  TVPLogicItems::Instance().Remove(std::string("777777"));
  EXPECT_FALSE(v.Exists("777777"));
  TStockItems::Instance().Remove(std::string("035720"));
  EXPECT_FALSE(v.Exists("035720"));
  EXPECT_TRUE(TVPLogicItems::Instance().Exists(std::string("035720")));
  // A whole list arrives: mark and sweep through the collection's own loaded message.
  json::array list;
  {
    TVPLogicData d;
    d.FStockCode = "005930";
    json::array item;
    d.ToJA(item);
    list.push_back(std::move(item));
  }
  Capture("000660");
  TVPLogicItems::Instance().FromJA(list);
  EXPECT_EQ(ColumnTexts(v, 0), (std::vector<std::string>{"삼성전자"}));
  TMessageManager::DefaultManager().SendMessage(TMsgClearData());
  EXPECT_EQ(v.NodeCount(), 0);
}

TEST_F(ChartCaptureTest, EveryChangeNoticeHighlightsAndAReloadClearsThem) {
  Capture("005930");
  Capture("000660");
  TVPLogicVST v;
  Check(&v);
  v.LoadData();
  for (int r = 0; r < v.NodeCount(); ++r) EXPECT_EQ(v.HighlightLevel(r), 0);
  // An update of a listed stock highlights it too, and restarts a running highlight.
  Capture("005930", TFilterTypes{TFilterType::ltLogic1});
  EXPECT_EQ(v.HighlightLevel(v.RowOf("005930")), 100);
  EXPECT_EQ(v.HighlightLevel(v.RowOf("000660")), 0);
  Clock->AdvanceMs(30000);
  EXPECT_LT(v.HighlightLevel(v.RowOf("005930")), 100);
  Capture("005930", TFilterTypes{TFilterType::ltLogic2});
  EXPECT_EQ(v.HighlightLevel(v.RowOf("005930")), 100);
  Clock->AdvanceMs(60000);
  EXPECT_EQ(v.HighlightLevel(v.RowOf("005930")), 0);
  Capture("035720");
  EXPECT_GT(v.HighlightLevel(v.RowOf("035720")), 0);
  v.LoadData();
  for (int r = 0; r < v.NodeCount(); ++r) EXPECT_EQ(v.HighlightLevel(r), 0);
}

TEST_F(ChartCaptureTest, SearchTextFiltersAtOnceAndTheToggleShowsTheExclusionColumn) {
  for (const char* c : {"005930", "000660", "035720"}) Capture(c);
  TVPLogicVST v;
  Check(&v);
  v.LoadData();
  struct TCase {
    const char* Text;
    std::vector<std::string> Shown;
  };
  const TCase cases[] = {
      {"삼성", {"삼성전자"}},                      // part of a name
      {"sk", {"SK하이닉스"}},                      // names are compared upper-cased
      {"0357", {"카카오"}},                        // part of a code
      {"없는", {}},                                // nothing matches
      {"", {"삼성전자", "카카오", "SK하이닉스"}},  // no text: every row
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    v.Filter(std::string(c.Text));
    std::vector<std::string> shown = VisibleNames(v);
    std::sort(shown.begin(), shown.end());
    std::vector<std::string> want = c.Shown;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(shown, want);
  }
  v.Filter(std::string("삼성"));
  // A new non-matching row is filtered at once, not on the next filter tick.
  AddStock({"068270", "셀트리온", 10300, 10000});
  Capture("068270");
  EXPECT_TRUE(v.index(v.RowOf("068270"), 0).data(TVSTRole::Filtered).toBool());
  EXPECT_EQ(v.FilteredCount(), 3);
  EXPECT_EQ(v.NormalVisibleCount(), 1);
  EXPECT_FALSE(v.IsColumnVisible(TVPLogicVST::ColumnExcludeTypes));
  v.ToggleShowFilteredNodes();
  EXPECT_EQ(VisibleNames(v).size(), 4u);
  EXPECT_TRUE(v.IsColumnVisible(TVPLogicVST::ColumnExcludeTypes));
  v.ToggleShowFilteredNodes();
  EXPECT_EQ(VisibleNames(v).size(), 1u);
  EXPECT_FALSE(v.IsColumnVisible(TVPLogicVST::ColumnExcludeTypes));
}

TEST_F(ChartCaptureTest, ColumnsSortAndDebugColumns) {
  Capture("005930", TFilterTypes{TFilterType::ltLogic0});
  Capture("000660");
  Capture("035720");
  TVPLogicVST v;
  Check(&v);
  v.LoadData();
  ASSERT_EQ(v.columnCount(), 33);
  EXPECT_EQ(VisibleColumns(v), (std::vector<int>{0, 2, 5}));
  // Sorted by change rate, descending: 5.00 %, 1.00 %, -2.00 %.
  EXPECT_EQ(v.LastSortColumnIndex(), TVPLogicVST::ColumnChangeRate);
  EXPECT_EQ(ColumnTexts(v, 0), (std::vector<std::string>{"삼성전자", "카카오", "SK하이닉스"}));
  EXPECT_EQ(ColumnTexts(v, 5), (std::vector<std::string>{"+5.00", "+1.00", "-2.00"}));
  const char* captions[] = {"종목명", "외국인+기관", "외국계", "외국인", "기관", "등락률"};
  for (int c = 0; c < 6; ++c)
    EXPECT_EQ(v.headerData(c, Qt::Horizontal).toString().toStdString(), captions[c]);
  EXPECT_EQ(v.headerData(32, Qt::Horizontal).toString().toStdString(), "부채율");
  EXPECT_EQ(v.ColumnPosition(26), 5);
  EXPECT_EQ(v.ColumnPosition(31), 31);
  // Supply/demand: the joint column, and the foreign brokers' column bold; zero is blank.
  const int samsung = v.RowOf("005930");
  EXPECT_EQ(v.index(samsung, 1).data().toString().toStdString(), "130");
  EXPECT_TRUE(v.index(samsung, 2).data(TVSTRole::Bold).toBool());
  EXPECT_FALSE(v.index(samsung, 3).data(TVSTRole::Bold).toBool());
  EXPECT_EQ(v.index(v.RowOf("035720"), 2).data().toString(), QString());
  // Zero Unix seconds is the first day of 1970 in the new-high date columns.
  EXPECT_EQ(v.index(samsung, 24).data().toString().toStdString(), "1970-01-01");
  EXPECT_EQ(v.index(samsung, 25).data().toString().toStdString(), "1970-01-01");
  v.ToggleDebugHeaderVisible();
  EXPECT_EQ(VisibleColumns(v).size(), 3u + 24u);
  v.ToggleDebugHeaderVisible();
  EXPECT_EQ(VisibleColumns(v), (std::vector<int>{0, 2, 5}));
}

TEST_F(ChartCaptureTest, NameMarkUpperLimitAndPriceFlash) {
  AddStock({"068270", "셀트리온", 13000, 10000});  // at the upper limit
  for (const char* c : {"005930", "000660", "068270"}) Capture(c);
  TSPLogicItems::Instance().AddOrUpdate(SPLogic("005930"));
  TVPLogicVST v;
  Check(&v);
  v.LoadData();
  const int samsung = v.RowOf("005930");
  const int hynix = v.RowOf("000660");
  EXPECT_EQ(v.index(samsung, 0).data(TVSTRole::Background).toUInt(), clChartCapture);
  EXPECT_FALSE(v.index(hynix, 0).data(TVSTRole::Background).isValid());
  // While highlighted the name cell shows the highlight, not the mark.
  Capture("005930", TFilterTypes{TFilterType::ltLogic1});
  EXPECT_NE(v.index(samsung, 0).data(TVSTRole::Background).toUInt(), clChartCapture);
  // Upper limit: white bold text on red in the change-rate column.
  const int limit = v.RowOf("068270");
  EXPECT_EQ(v.index(limit, 5).data(TVSTRole::Background).toUInt(), clRise);
  EXPECT_EQ(v.index(limit, 5).data(TVSTRole::TextColor).toUInt(), clWhite);
  EXPECT_TRUE(v.index(limit, 5).data(TVSTRole::Bold).toBool());
  EXPECT_EQ(v.index(hynix, 5).data(TVSTRole::TextColor).toUInt(), clFall);
  // A price change flashes the change-rate, price and volume cells for a second.
  Tick("000660", 9900);
  Clock->AdvanceMs(10);
  for (int c : {5, 7, 8})
    EXPECT_EQ(v.index(hynix, c).data(TVSTRole::InsetBackground).toUInt(), clChangeFlash) << c;
  Clock->AdvanceMs(1000);
  for (int c : {5, 7, 8}) EXPECT_FALSE(v.index(hynix, c).data(TVSTRole::InsetBackground).isValid());
}

// ---- the window ----

TEST_F(ChartCaptureTest, WindowOpensOnceCountsTheCollectionAndFreesItsWidth) {
  for (const char* c : {"005930", "000660", "035720"}) Capture(c);
  Capture("777777");  // counted, though it has no row
  RegisterClientViews();
  ASSERT_TRUE(TViewRegistry::Instance().HasView("VPLogicForm"));
  EXPECT_EQ(TViewRegistry::Instance().Caption("VPLogicForm"), "차트포착");
  auto* form = qobject_cast<TVPLogicForm*>(TViewRegistry::Instance().Open("VPLogicForm"));
  ASSERT_NE(form, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
  Check(form->VPLogicVST());
  EXPECT_EQ(TViewRegistry::Instance().Open("VPLogicForm"), form);  // one window
  EXPECT_EQ(form->windowTitle().toStdString(), "차트포착");
  EXPECT_EQ(form->PageControl(), nullptr);
  EXPECT_EQ(form->TabTree(0)->objectName(), QStringLiteral("VPLogicVST"));
  EXPECT_EQ(form->CountTimer()->interval(), 500);
  EXPECT_EQ(form->VisibleNodeCountLabel()->text().toStdString(), "4");
  form->SearchBox()->setText(QString::fromUtf8("카카"));
  EXPECT_EQ(form->TabView(0)->VisibleRowCount(), 1);
  form->UpdateCount();
  EXPECT_EQ(form->VisibleNodeCountLabel()->text().toStdString(), "4");
  form->SearchBox()->clear();

  // The filtered-rows action shows the hidden rows and the exclusion column.
  QTreeView* tree = form->TabTree(0);
  EXPECT_TRUE(tree->isColumnHidden(TVPLogicVST::ColumnExcludeTypes));
  for (QAction* a : form->actions())
    if (a->text() == QString::fromUtf8("필터 보이기")) a->trigger();
  EXPECT_FALSE(tree->isColumnHidden(TVPLogicVST::ColumnExcludeTypes));

  // Debug columns lift the window's width limit for good; the tree keeps its own.
  EXPECT_EQ(form->maximumWidth(), 590);
  form->acToggleVSTHeaderExecute();
  EXPECT_EQ(form->maximumWidth(), QWIDGETSIZE_MAX);
  form->acToggleVSTHeaderExecute();
  EXPECT_EQ(form->maximumWidth(), QWIDGETSIZE_MAX);
  form->resize(900, form->height());
  EXPECT_EQ(form->width(), 900);
  EXPECT_EQ(tree->maximumWidth(), TVPLogicForm::TreeMaxWidth);

  // The bounds are kept under the window's own name.
  form->close();
  EXPECT_TRUE(PumpUntil([] { return !TVPLogicForm::Assigned(); }, 2000));
  EXPECT_TRUE(TMySettings::Instance().FormsJO().contains("VPLogicForm"));
}

TEST_F(ChartCaptureTest, WindowCyclesChartsAndDumpsItsList) {
  for (const char* c : {"005930", "000660", "035720"}) Capture(c);
  std::vector<std::string> charts;
  TViewRegistry::Instance().RegisterStockTarget(
      TViewRegistry::ChartShowForm, [&](const std::string& ACode) { charts.push_back(ACode); });
  TVPLogicForm* form = TVPLogicForm::ShowForm();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
  form->IntervalEdit()->setValue(3);
  form->StartChartButton()->click();
  EXPECT_EQ(form->ChartTimer()->interval(), 3000);
  EXPECT_EQ(charts, (std::vector<std::string>{"005930"}));  // the first row, at once
  form->ShowNextChart();
  EXPECT_EQ(charts.back(), "035720");
  const QRect r = form->TabTree(0)->visualRect(form->VPLogicVST()->index(2, 0));
  QTest::mouseClick(form->TabTree(0)->viewport(), Qt::LeftButton, {}, r.center());
  EXPECT_FALSE(form->IsChartCycling());
  EXPECT_EQ(charts.back(), "000660");

  Capture("777777");
  form->acSaveDebugExecute();
  FlushLogs();
  std::string text;
  for (const auto& f : ListFiles(LogsFolder()))
    if (f.find("디버그_01") != std::string::npos) text += ReadText(LogsFolder() / f);
  EXPECT_NE(text.find("=======> VPItems Data 시작"), std::string::npos);
  EXPECT_NE(text.find("=======> VPItems VST 시작"), std::string::npos);
  EXPECT_NE(text.find("|Filtered=0|카카오|035720|"), std::string::npos);
  EXPECT_NE(text.find("=======> VPItems VST에 없는 종목"), std::string::npos);
  EXPECT_NE(text.find("-----> 003||777777|"), std::string::npos);
}

TEST_F(ChartCaptureTest, WindowPicture) {
  AddStock({"068270", "셀트리온", 13000, 10000});
  for (const char* c : {"005930", "000660", "035720", "068270"}) Capture(c);
  TSPLogicItems::Instance().AddOrUpdate(SPLogic("000660"));
  TVPLogicForm* form = TVPLogicForm::ShowForm();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
  Capture("035720", TFilterTypes{TFilterType::ltLogic1});
  PumpFor(100);
  const QPixmap shot = form->grab();
  const QString file = QCoreApplication::applicationDirPath() + QStringLiteral("/vplogic_form.png");
  ASSERT_TRUE(shot.save(file, "PNG"));
  std::fprintf(stderr, "screenshot (%s): %s\n", qPrintable(QGuiApplication::platformName()),
               qPrintable(file));
}

}  // namespace
}  // namespace vantora::test
