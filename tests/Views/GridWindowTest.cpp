// The grid view over a QTreeView and the windows built on it, offscreen: clicks, hidden
// rows, header sort cycle, column layout, the capture window opened through the view
// registry, its search, count, chart cycling and status, and the stock picker.

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QSpinBox>
#include <QTest>

#include "App.ClientViews.h"
#include "App.ViewRegistry.h"
#include "App.WindowRegistry.h"
#include "Client.Forms.SPLogic.h"
#include "Client.Forms.StockList.h"
#include "Client.MySettings.h"
#include "Data.Items.Rank.h"
#include "Platform.BaseFolder.h"
#include "Protocols.Messages.h"
#include "ViewsTestSupport.h"

namespace vantora::test {
namespace {

// Fixture that adds four stocks to the stock master before every test. Each test then adds its own
// capture records, chart recorder or clicks. The codes and names matter to the filters: "카카"
// matches only 035720, and "00" matches only 005930 and 000660.
class GridWindowTest : public TViewsTest {
 protected:
  void SetUp() override {
    TViewsTest::SetUp();
    AddStock({"005930", "삼성전자", 10500, 10000, TMarketType::mtKOSPI, 100, 50, 30});
    AddStock({"000660", "SK하이닉스", 9800, 10000, TMarketType::mtKOSPI, -20, 5, 60});
    AddStock({"035720", "카카오", 10100, 10000, TMarketType::mtKOSDAQ, 40, 0, -10});
    AddStock({"068270", "셀트리온", 10300, 10000, TMarketType::mtKOSDAQ, 7, 7, 7});
  }
  // Adds one capture record per code, with only the code set, to the shared TSPLogicItems
  // singleton. Models built afterwards see these records through LoadData or the registry.
  static void AddCapture(std::initializer_list<const char*> ACodes) {
    for (const char* c : ACodes) {
      TSPLogicData d;
      d.FStockCode = c;
      TSPLogicItems::Instance().AddOrUpdate(d);
    }
  }
  // Clicks the centre of the row's first cell on the viewport, as a real mouse click would. The
  // tree must already be shown and laid out, or visualRect gives an empty rectangle.
  static void ClickRow(QTreeView* ATree, int ARow) {
    const QRect r = ATree->visualRect(ATree->model()->index(ARow, 0));
    QTest::mouseClick(ATree->viewport(), Qt::LeftButton, {}, r.center());
  }
  // Codes handed to the chart target, in call order; only filled once RecordCharts has run.
  std::vector<std::string> Charts;
  // Replaces the registry's chart target with a recorder, so cycling and clicks can be checked
  // without opening a chart window. The lambda captures this, so it must not run after the fixture
  // is gone.
  void RecordCharts() {
    TViewRegistry::Instance().RegisterStockTarget(
        TViewRegistry::ChartShowForm, [this](const std::string& ACode) { Charts.push_back(ACode); });
  }
};

TEST_F(GridWindowTest, ViewReportsClicksAndHidesFilteredRows) {
  AddCapture({"005930", "000660", "035720"});
  TSPLogicVST model;
  Check(&model);
  // Only the three captured codes become rows; 068270 is in the master but was not captured.
  model.LoadData();
  QTreeView tree;
  tree.resize(600, 300);
  // Each entry is the (row, manual) pair passed to OnClick.
  std::vector<std::pair<int, bool>> clicks;
  {
    // The view lives only in this block, so the checks after it can show that destroying the view
    // detaches it from a tree and model that are still alive.
    TVSTView view(&tree, &model);
    view.OnClick = [&](int ARow, bool AManual) { clicks.emplace_back(ARow, AManual); };
    tree.show();
    // Without exposure, visualRect would not give real geometry for the clicks below.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    ClickRow(&tree, 1);
    // Node click and focus change report false, the click true.
    EXPECT_EQ(clicks, (std::vector<std::pair<int, bool>>{{1, false}, {1, false}, {1, true}}));
    clicks.clear();
    ClickRow(&tree, 1);  // no focus move: node click and click only
    EXPECT_EQ(clicks, (std::vector<std::pair<int, bool>>{{1, false}, {1, true}}));
    clicks.clear();
    // Return on the focused row reports only a manual selection of that row.
    QTest::keyClick(&tree, Qt::Key_Return);
    EXPECT_EQ(clicks, (std::vector<std::pair<int, bool>>{{1, true}}));

    // Only 035720's name contains "카카", so one of three rows stays visible.
    model.Filter(std::string("카카"));
    EXPECT_EQ(view.VisibleRowCount(), 1);
    EXPECT_TRUE(tree.isRowHidden(model.RowOf("005930"), {}));
    // Hidden rows follow the rows through a re-sort.
    model.CycleSort(0, false);
    EXPECT_FALSE(tree.isRowHidden(model.RowOf("035720"), {}));
    EXPECT_TRUE(tree.isRowHidden(model.RowOf("000660"), {}));
    model.Filter(std::string());
    EXPECT_EQ(view.VisibleRowCount(), 3);

    // Header clicks run the model's cycle and show it in the header.
    tree.header()->sectionClicked(7);
    EXPECT_EQ(view.LastPopupColumnIndex(), 7);
    EXPECT_TRUE(view.IsLeftMouseDowned());
    EXPECT_EQ(model.LastSortColumnIndex(), 7);
    EXPECT_EQ(tree.header()->sortIndicatorSection(), 7);
    // A first click on a column gives ascending order.
    EXPECT_EQ(tree.header()->sortIndicatorOrder(), Qt::AscendingOrder);
  }
  // The view is gone: nothing of it is called any more.
  clicks.clear();
  // Neither the click nor the filter change may reach the lambda now that the view is destroyed,
  // and its item delegate has been taken off the tree.
  ClickRow(&tree, 0);
  model.Filter(std::string("삼성"));
  EXPECT_TRUE(clicks.empty());
  EXPECT_EQ(tree.itemDelegate(), nullptr);
}

TEST_F(GridWindowTest, ColumnLayoutSaveLoadAndFont) {
  {
    // The capture model's defaults are checked in their own scope; column 1 is hidden in this
    // layout.
    TSPLogicVST capture;
    QTreeView captureTree;
    TVSTView captureView(&captureTree, &capture);
    QHeaderView* ch = captureTree.header();
    // Defaults: capture-tab order of the visible columns.
    std::vector<int> order;
    for (int v = 0; v < ch->count(); ++v)
      if (!ch->isSectionHidden(ch->logicalIndex(v))) order.push_back(ch->logicalIndex(v));
    EXPECT_EQ(order, (std::vector<int>{0, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(ch->sectionSize(0), 90);
  }
  TStockListVST model;
  Check(&model);
  QTreeView tree;
  TVSTView view(&tree, &model);
  QHeaderView* h = tree.header();
  // The stock-list model starts its first column at a different width than the capture model's 90.
  EXPECT_EQ(h->sectionSize(0), 123);

  int changes = 0;
  view.OnHeaderChanged = [&] { ++changes; };
  // ColPos maps visual to logical: position 0 takes column 1, position 1 takes column 2, position
  // 2 takes column 0. The entry for column 99, which does not exist, raises nothing, and the given
  // widths are not applied.
  view.LoadColumns(boost::json::parse(R"({"0":{"ColIdx":0,"Width":50,"ColPos":2},
      "1":{"ColIdx":1,"Width":60,"ColPos":0},"2":{"ColIdx":2,"Width":70,"ColPos":1},
      "99":{"ColIdx":99,"Width":70,"ColPos":1}})").as_object(), true);
  EXPECT_EQ(h->logicalIndex(0), 1);
  EXPECT_EQ(h->logicalIndex(1), 2);
  EXPECT_EQ(h->logicalIndex(2), 0);
  EXPECT_EQ(h->sectionSize(0), 123);  // widths ignored
  EXPECT_EQ(changes, 0);             // no header notifications while loading
  boost::json::object saved;
  // SaveColumns writes each column's visual position, so column 0 is stored with ColPos 2.
  view.SaveColumns(saved);
  EXPECT_EQ(saved.at("0").as_object().at("ColPos").as_int64(), 2);
  // An unreadable layout raises after the tree and the notifications are restored.
  EXPECT_THROW(view.LoadColumns(boost::json::parse(R"({"0":[1,2]})").as_object(), false),
               EJsonException);
  EXPECT_TRUE(tree.updatesEnabled());
  EXPECT_FALSE(view.DisableEvents());
  // Once loading has finished, a resize reaches OnHeaderChanged exactly once.
  h->resizeSection(1, 77);
  EXPECT_EQ(changes, 1);

  const int before = h->sectionSize(2);
  // Doubles whichever unit the tree font uses: pixel size if it is set, otherwise point size.
  view.ChangeFont(QString::fromUtf8("굴림"), tree.font().pixelSize() > 0 ? tree.font().pixelSize() * 2
                                                                        : tree.font().pointSize() * 2);
  // Column widths scale with the font, so doubling the size doubles section 2.
  EXPECT_EQ(h->sectionSize(2), before * 2);
  // The model's NodeHeight property follows the new font and reads 40 here.
  EXPECT_EQ(model.property("NodeHeight").toInt(), 40);
}

TEST_F(GridWindowTest, CaptureWindowOpensThroughTheViewRegistry) {
  AddCapture({"005930", "000660", "035720"});
  // Two foreign-accumulation records; this is where the count of 2 on tab 1 comes from.
  for (const char* c : {"005930", "035720"}) TTopSPItems::InstanceF().AddOrUpdate(TTopSPData{c});
  RegisterClientViews();
  ASSERT_TRUE(TViewRegistry::Instance().HasView("SPLogicForm"));
  EXPECT_EQ(TViewRegistry::Instance().Caption("SPLogicForm"), "수급포착");
  // Open builds the window on first use; the second Open below returns the same pointer.
  QWidget* w = TViewRegistry::Instance().Open("SPLogicForm");
  ASSERT_NE(w, nullptr);
  auto* form = qobject_cast<TSPLogicForm*>(w);
  ASSERT_NE(form, nullptr);
  for (int t = 0; t < 4; ++t) Check(form->TabView(t)->Model());
  EXPECT_EQ(TViewRegistry::Instance().Open("SPLogicForm"), w);  // one window
  EXPECT_TRUE(TWindowRegistry::Instance().Contains(w));
  EXPECT_EQ(form->windowTitle().toStdString(), "수급포착");
  ASSERT_EQ(form->PageControl()->count(), 4);
  const char* tabs[] = {"수급포착", "외국인 매집", "양매수", "기관 매집"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(form->PageControl()->tabText(i).toStdString(), tabs[i]);
  // Tab 1 is bound to the tsF list, not to the capture model.
  EXPECT_EQ(form->TabView(1)->Model(), form->TopSPVST(TTopSPType::tsF));
  EXPECT_EQ(form->SPLogicVST()->NodeCount(), 3);
  EXPECT_EQ(form->TopSPVST(TTopSPType::tsF)->NodeCount(), 2);
  // The label shows the visible row count of the current tab.
  EXPECT_EQ(form->VisibleNodeCountLabel()->text().toStdString(), "3");
  form->PageControl()->setCurrentIndex(1);
  // The label may update after the tab change rather than during it, so the test pumps until it
  // reads 2.
  EXPECT_TRUE(PumpUntil([&] { return form->VisibleNodeCountLabel()->text() == "2"; }, 1000));
  form->PageControl()->setCurrentIndex(0);

  // Search: Enter filters every grid and is swallowed.
  form->SearchBox()->setText(QString::fromUtf8("카카"));
  QTest::keyClick(form->SearchBox(), Qt::Key_Return);
  EXPECT_EQ(form->SearchBox()->text().toStdString(), "카카");
  // 035720 is in both the capture list and the tsF list, so each grid keeps one row.
  EXPECT_EQ(form->TabView(0)->VisibleRowCount(), 1);
  EXPECT_EQ(form->TabView(1)->VisibleRowCount(), 1);
  form->SearchBox()->clear();
  // Clearing the box restores all rows at once, without another Enter.
  EXPECT_EQ(form->TabView(0)->VisibleRowCount(), 3);

  // Status line follows the connection message.
  TMessageManager::DefaultManager().SendMessage(TMsgWebSocketConnected(true));
  EXPECT_EQ(form->ConnectionText().toStdString(), "서버 접속 정상");
  TMessageManager::DefaultManager().SendMessage(TMsgWebSocketConnected(false));
  EXPECT_EQ(form->ConnectionText().toStdString(), "서버 접속 끊김");

  // Debug columns: 27 more, arranged by their positions.
  QTreeView* tree = form->TabTree(0);
  // With the debug columns shown, 35 of the first 36 columns are visible, and column 26 moves to
  // visual position 7.
  form->acToggleVSTHeaderExecute();
  int shown = 0;
  for (int c = 0; c < 36; ++c) shown += tree->isColumnHidden(c) ? 0 : 1;
  EXPECT_EQ(shown, 35);
  EXPECT_EQ(tree->header()->visualIndex(26), 7);  // 검출 필터 right after 일봉
  // The width cap is lifted while the debug columns are shown.
  EXPECT_EQ(form->maximumWidth(), QWIDGETSIZE_MAX);
}

// The spin box starts at 3 and has a minimum of 1 in every window. Its maximum is 100 in the first
// four windows and 1800 in the rest.
TEST_F(GridWindowTest, ChartIntervalBoxBoundsPerWindow) {
  RegisterClientViews();
  const struct {
    const char* View;
    int Max;
  } windows[] = {
      {"SPLogicForm", 100},     {"PerfGoldLogicForm", 100},  {"TopMarketCapForm", 100},
      {"TotalPickupsForm", 100}, {"VPLogicForm", 1800},       {"StockScoreForm", 1800},
      {"RankLogicForm", 1800},  {"WatchStocksForm", 1800},   {"RealtimeVIForm", 1800},
      {"TopPicksForm", 1800},   {"StockCompForm", 1800},     {"SearchStockKeywordForm", 1800},
  };
  for (const auto& w : windows) {
    auto* form = qobject_cast<TListFormBase*>(TViewRegistry::Instance().Open(w.View));
    ASSERT_NE(form, nullptr) << w.View;
    EXPECT_EQ(form->IntervalEdit()->minimum(), 1) << w.View;
    EXPECT_EQ(form->IntervalEdit()->maximum(), w.Max) << w.View;
    EXPECT_EQ(form->IntervalEdit()->value(), 3) << w.View;
    // Closing each window keeps the windows of later iterations from overlapping.
    form->close();
  }
}

TEST_F(GridWindowTest, ChartCyclingWalksTheVisibleRowsAndStopsOnAManualClick) {
  AddCapture({"005930", "000660", "035720"});
  RecordCharts();
  TSPLogicForm* form = TSPLogicForm::ShowForm();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
  Check(form->SPLogicVST());
  // An interval of 1 gives a 1000 ms timer, so the box value is counted in seconds.
  form->IntervalEdit()->setValue(1);
  form->SearchBox()->setText(QString::fromUtf8("0"));  // all three codes hold a 0
  form->StartChartButton()->click();
  // The first visible row opens at once.
  EXPECT_EQ(Charts, (std::vector<std::string>{"005930"}));
  EXPECT_FALSE(form->StartChartButton()->isEnabled());
  EXPECT_TRUE(form->StopChartButton()->isEnabled());
  EXPECT_EQ(form->ChartTimer()->interval(), 1000);
  // Calls ShowNextChart directly instead of waiting for the timer. The order follows the display
  // order of the visible rows, not the order of insertion.
  form->ShowNextChart();
  form->ShowNextChart();
  EXPECT_EQ(Charts, (std::vector<std::string>{"005930", "035720", "000660"}));
  form->ShowNextChart();  // the last row: nothing changes
  EXPECT_EQ(Charts.size(), 3u);
  EXPECT_TRUE(form->IsChartCycling());
  // A person's click stops the cycling and also opens the clicked stock.
  ClickRow(form->TabTree(0), 0);
  EXPECT_FALSE(form->IsChartCycling());
  EXPECT_EQ(Charts.back(), "005930");

  // On a tab whose rows are all hidden the cycling does nothing.
  Charts.clear();
  // Nothing was added to tab 3's list, so it has no visible row to start from.
  form->PageControl()->setCurrentIndex(3);
  form->SetChartCycling(true);
  EXPECT_TRUE(Charts.empty());
  form->SetChartCycling(false);
}

TEST_F(GridWindowTest, CaptureWindowBoundsSurviveClosing) {
  TSPLogicForm* form = TSPLogicForm::ShowForm();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
  form->setGeometry(100, 120, 560, 500);
  const QRect placed = form->geometry();
  form->close();
  // Closing deletes the window later. Once Assigned is false, the settings hold its bounds under
  // "SPLogicForm_02".
  EXPECT_TRUE(PumpUntil([] { return !TSPLogicForm::Assigned(); }, 2000));
  const auto& forms = TMySettings::Instance().FormsJO();
  ASSERT_TRUE(forms.contains("SPLogicForm_02"));
  TSPLogicForm* again = TSPLogicForm::ShowForm();
  // The reopened window takes the stored position and size.
  EXPECT_EQ(again->geometry().size(), placed.size());
  EXPECT_EQ(again->geometry().topLeft(), placed.topLeft());
}

TEST_F(GridWindowTest, DebugDumpListsItemsRowsAndItemsWithoutRow) {
  AddCapture({"005930", "000660"});
  TSPLogicForm* form = TSPLogicForm::ShowForm();
  // Added after the form is shown, and 777777 is not in the master. It appears in the data section
  // and in the "없는 종목" section, but not in the VST section.
  AddCapture({"777777"});  // no stock in the master: no row
  form->acSaveDebugExecute();
  // Flushing makes sure the dump is on disk before the log folder is read.
  FlushLogs();
  std::string text;
  for (const auto& f : ListFiles(LogsFolder()))
    if (f.find("디버그_01") != std::string::npos) text += ReadText(LogsFolder() / f);
  EXPECT_NE(text.find("=======> SPItems Data 시작"), std::string::npos);
  EXPECT_NE(text.find("000|삼성전자|005930|"), std::string::npos);
  EXPECT_NE(text.find("=======> SPItems VST 시작"), std::string::npos);
  EXPECT_NE(text.find("|Filtered=0|삼성전자|005930|"), std::string::npos);
  EXPECT_NE(text.find("=======> SPItems VST에 없는 종목"), std::string::npos);
  // The third record gets index 002 and an empty name, since it has no stock.
  EXPECT_NE(text.find("-----> 002||777777|"), std::string::npos);
}

TEST_F(GridWindowTest, TestActionTicksTheSampleStockAndTopBarClickReSorts) {
  AddCapture({"005930", "000660"});
  TSPLogicForm* form = TSPLogicForm::ShowForm();
  TSPLogicVST* v = form->SPLogicVST();
  // With auto sort off, the candle change does not reorder rows by itself; only the top-bar click
  // re-sorts.
  v->SetAutoSortEnabled(false);
  auto stock = TStockItems::Instance().StockItem("000660");
  stock->StockData().SetCandle(TCandle::Create(Today(), 10000, 13000, 9000, 12000, 5));
  EXPECT_EQ(v->RowOf("005930"), 0);  // not re-sorted yet
  QTest::mouseClick(form->TopBar(), Qt::LeftButton, {}, QPoint(300, 5));
  EXPECT_EQ(v->RowOf("000660"), 0);

  const uint64_t before = TStockItems::Instance().StockItem("005930")->Candle().V;
  bool changed = false;
  for (int i = 0; i < 5 && !changed; ++i) {  // a random volume may repeat the old one
    form->acTestExecute();
    changed = TStockItems::Instance().StockItem("005930")->Candle().V != before;
  }
  EXPECT_TRUE(changed);
  // Each test tick keeps the sample stock's volume at or below 9999999.
  EXPECT_LE(TStockItems::Instance().StockItem("005930")->Candle().V, 9999999u);
  TStockItems::Instance().Remove(std::string("005930"));
  // Without 005930 the action does nothing and must not throw.
  form->acTestExecute();  // nothing without the sample stock
}

TEST(ListFormText, CountLabelGroupsDigits) {
  // CountText groups digits in threes with commas; zero stays "0".
  EXPECT_EQ(CountText(0), "0");
  EXPECT_EQ(CountText(1234), "1,234");
  EXPECT_EQ(CountText(1234567), "1,234,567");
}

TEST_F(GridWindowTest, PlaceholderChartTargetOnlyLogs) {
  RegisterClientViews();
  // The chart target registered by RegisterClientViews reports success. An unknown target reports
  // false, and an unknown window name gives nullptr.
  EXPECT_TRUE(TViewRegistry::Instance().OpenStock(TViewRegistry::ChartShowForm, "005930"));
  EXPECT_FALSE(TViewRegistry::Instance().OpenStock("Unknown", "005930"));
  EXPECT_EQ(TViewRegistry::Instance().Open("NoSuchWindow"), nullptr);
}

TEST_F(GridWindowTest, WindowRegistryKeepsOpenWindowsInOrder) {
  auto* a = new QWidget;
  a->setObjectName("A");
  // A and B delete themselves on close. C does not, so the test deletes it by hand.
  a->setAttribute(Qt::WA_DeleteOnClose);
  auto* b = new QWidget;
  b->setObjectName("B");
  b->setAttribute(Qt::WA_DeleteOnClose);
  auto* c = new QWidget;
  c->setObjectName("C");
  auto& reg = TWindowRegistry::Instance();
  for (QWidget* w : {a, b, c}) {
    reg.Add(w);
    w->show();
  }
  // Adding A again leaves the registry's order and size unchanged.
  reg.Add(a);
  EXPECT_EQ(reg.FormNames(), (std::vector<std::string>{"A", "B", "C"}));
  reg.CloseAllOtherForms(c);
  // The closed windows are deleted later, so the test pumps until the registry drops them.
  EXPECT_TRUE(PumpUntil([&] { return reg.Forms().size() == 1; }, 2000));
  EXPECT_EQ(reg.FormNames(), (std::vector<std::string>{"C"}));
  delete c;
  // Deleting C directly also removes it from the registry.
  EXPECT_TRUE(reg.Forms().empty());
}

// ---- stock picker ----

TEST_F(GridWindowTest, PickerFiltersFocusesAndHandsBackTheStock) {
  TStockItemPtr chosen;
  int selects = 0;
  bool destroyed = false;
  // QPointer lets the test see the picker delete itself after it closes.
  QPointer<TStockListForm> picker = new TStockListForm();
  picker->OnStockSelect = [&](const TStockItemPtr& AStock) {
    chosen = AStock;
    ++selects;
  };
  picker->OnMyFormDestroy = [&] { destroyed = true; };
  Check(picker->StockListVST());
  // The first show places the picker at the given point and filters on "00", which matches only
  // 005930 and 000660.
  picker->ShowForm(QString::fromUtf8("00"), QPoint(40, 50), false);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(picker));
  EXPECT_EQ(picker->pos(), QPoint(40, 50));
  EXPECT_FALSE(picker->FilterPanel()->isVisible());
  EXPECT_EQ(picker->View()->VisibleRowCount(), 2);  // 005930, 000660
  // Showing again neither moves it nor changes its filter.
  picker->ShowForm(QString(), QPoint(300, 300), true);
  EXPECT_EQ(picker->pos(), QPoint(40, 50));
  EXPECT_EQ(picker->View()->VisibleRowCount(), 2);
  // Each keystroke focuses the first visible row.
  picker->Filter(QString::fromUtf8("카카"));
  ASSERT_NE(picker->FocusedStock(), nullptr);
  EXPECT_EQ(picker->FocusedStock()->StockCode(), "035720");
  // Only 005930 matches "005". MoveDown with a single visible row leaves it focused, so that stock
  // is the one handed back.
  picker->Filter(QString::fromUtf8("005"));
  picker->MoveDown();
  // Lets any deferred focus change settle before selecting.
  PumpFor(20);
  picker->SelectAndClose();
  EXPECT_EQ(selects, 1);
  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(chosen->StockCode(), "005930");
  // Closing deletes the picker and fires OnMyFormDestroy.
  EXPECT_TRUE(PumpUntil([&] { return picker.isNull(); }, 2000));
  EXPECT_TRUE(destroyed);

  // Nothing visible: the selection hands back none.
  QPointer<TStockListForm> p2 = new TStockListForm();
  p2->OnStockSelect = [&](const TStockItemPtr& AStock) {
    chosen = AStock;
    ++selects;
  };
  p2->ShowForm(QString::fromUtf8("없는종목"), QPoint(0, 0), true);
  // With no visible row, SelectAndClose still calls OnStockSelect once, with a null stock.
  p2->SelectAndClose();
  EXPECT_EQ(selects, 2);
  EXPECT_EQ(chosen, nullptr);

  // The posted close message and a press outside both close it.
  QPointer<TStockListForm> p3 = new TStockListForm();
  p3->ShowForm(QString(), QPoint(0, 0), true);
  // The picker's own close event type closes it when posted.
  QCoreApplication::postEvent(p3, new QEvent(TStockListForm::CloseEventType()));
  EXPECT_TRUE(PumpUntil([&] { return p3.isNull(); }, 2000));
  QPointer<TStockListForm> p4 = new TStockListForm();
  p4->ShowForm(QString(), QPoint(0, 0), true);
  // Moves the cursor away from the picker at the origin, so CheckFormClose treats it as outside
  // and closes the picker.
  QCursor::setPos(QPoint(900, 900));
  p4->CheckFormClose();
  EXPECT_TRUE(PumpUntil([&] { return p4.isNull(); }, 2000));
}

}  // namespace
}  // namespace vantora::test
