// The compressed stocks list: the day lists of the user's expert as day title rows (newest
// first whatever the sort) over their stocks; change messages, removals, a stock leaving the
// master, a server reset, bad entries; and its window.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTreeView>
#include <limits>
#include <memory>

#include "App.ClientViews.h"
#include "App.ViewRegistry.h"
#include "Client.Forms.StockComp.h"
#include "Client.MySettings.h"
#include "Client.VST.StockComp.h"
#include "Data.Extra.h"
#include "Protocols.Messages.h"
#include "Utils.MyDebug.h"
#include "ViewsTestSupport.h"

namespace vantora::test {
namespace {

class StockCompTest : public TViewsTest {
 protected:
  void SetUp() override {
    TViewsTest::SetUp();
    AddStock({"005930", "삼성전자", 10500, 10000, TMarketType::mtKOSPI, 100, 0, 50});
    AddStock({"000660", "SK하이닉스", 9800, 10000, TMarketType::mtKOSPI, 200, 0, 10});
    AddStock({"035720", "카카오", 10100, 10000, TMarketType::mtKOSDAQ, 100, 0, 80});
    AddStock({"068270", "셀트리온", 10300, 10000, TMarketType::mtKOSDAQ, -50, 0, 0});
    TMyDebug::Instance().OnLog = [this](const void*, int, const std::string& AMessage,
                                        const std::string&) { Log.push_back(AMessage); };
  }
  void TearDown() override {
    TMyDebug::Instance().OnLog = nullptr;
    TViewsTest::TearDown();
  }
  static TStockCompExData Entry(const std::string& AExp, const char* ADay, const std::string& ACode,
                                int64_t AIdx = 0) {
    return TStockCompExData::Create(AExp, ADay, ACode, "", AIdx);
  }
  static void Add(const TStockCompExData& AData) {
    TStockCompExItems::Instance().AddOrUpdate(AData);
  }
  static void Remove(const TStockCompExData& AData) {
    TStockCompExItems::Instance().Remove(AData.Key());
  }
  // Titles and their children as "title: child child ...", in display order.
  static std::vector<std::string> Outline(const TVSTBase& AView) {
    std::vector<std::string> out;
    for (int t = 0; t < AView.rowCount(); ++t) {
      const QModelIndex title = AView.index(t, 0);
      std::string line = title.data().toString().toStdString() + ":";
      // Appended in two steps: GCC 12 warns falsely (-Wstringop-overflow) on " " + a
      // temporary string.
      for (int c = 0; c < AView.rowCount(title); ++c) {
        line += ' ';
        line += AView.index(c, 0, title).data().toString().toStdString();
      }
      out.push_back(line);
    }
    return out;
  }
  const TVSTRow* Row(const TStockCompVST& AView, const TStockCompExData& AData) const {
    return AView.RowByKey(AData.StockId());
  }
  int LogCount(const std::string& APart) const {
    int n = 0;
    for (const std::string& l : Log) n += l.find(APart) != std::string::npos ? 1 : 0;
    return n;
  }
  std::vector<std::string> Log;
};

TEST_F(StockCompTest, DaysNewestFirstOneRowPerDayAndStockBadEntriesLeftOut) {
  Add(Entry("E1", "2026-12-09", "005930", 1));
  Add(Entry("E1", "2026-12-10", "005930", 2));
  Add(Entry("E1", "2026-12-10", "005930", 3));  // the same day and stock again: one row
  Add(Entry("E1", "2026-12-10", "000660", 4));
  Add(Entry("E1", "2026-12-11", "999999", 5));  // not in the master: no row and no day
  Add(Entry("E2", "2026-12-11", "035720", 6));  // another expert's
  Add(Entry("e1", "2026-12-11", "035720", 7));  // the comparison is exact
  Add(Entry("E1", "no date", "068270", 8));     // an unreadable day
  TStockCompVST v;
  Check(&v);
  v.LoadData(std::string());
  EXPECT_EQ(v.TotalNodeCount(), 0);  // no expert: nothing
  v.LoadData(std::string("E1"));
  EXPECT_EQ(Outline(v), (std::vector<std::string>{"12월10일 목요일: 삼성전자 SK하이닉스",
                                                  "12월09일 수요일: 삼성전자"}));
  EXPECT_EQ(v.StockCount(), 3);
  // The unreadable day leaves one log line, however often the list loads.
  v.LoadData();
  EXPECT_EQ(LogCount("등록일 오류|StockCode=068270"), 1);
  EXPECT_EQ(LogCount("999999"), 0);  // an unknown stock is skipped silently
  // Title rows: the day in column 0 only, bold on #FEF395 with lines; no stock.
  const QModelIndex title = v.index(0, 0);
  EXPECT_TRUE(title.data(TVSTRole::Bold).toBool());
  EXPECT_EQ(title.data(TVSTRole::Background).toUInt(), clTitleRow);
  EXPECT_TRUE(title.data(TVSTRole::TitleLines).toBool());
  for (int c = 1; c < v.columnCount(); ++c) EXPECT_FALSE(v.index(0, c).data().isValid()) << c;
  EXPECT_TRUE(v.IsTitleRow(*v.RowAt(0)));
  EXPECT_EQ(v.RowAt(0)->Stock, nullptr);
}

TEST_F(StockCompTest, SortingKeepsTheDaysAndSortsInsideEach) {
  for (const char* code : {"005930", "000660", "035720", "068270"}) {
    Add(Entry("E1", "2026-12-08", code));
    Add(Entry("E1", "2026-12-10", code));
  }
  Add(Entry("E1", "2026-12-09", "035720"));
  TStockCompVST v;
  Check(&v);
  v.LoadData(std::string("E1"));
  EXPECT_EQ(v.LastSortColumnIndex(), compcol::ChangeRate);
  EXPECT_EQ(v.AutoRefreshSortInterval(), 5000);
  struct TCase {
    int Column;
    Qt::SortOrder Order;
    std::vector<std::string> Day;  // the children of a full day
  };
  const std::vector<std::string> byRate = {"삼성전자", "셀트리온", "카카오", "SK하이닉스"};
  const std::vector<std::string> byName = {"SK하이닉스", "삼성전자", "셀트리온", "카카오"};
  const TCase cases[] = {
      {compcol::ChangeRate, Qt::DescendingOrder, byRate},
      {compcol::ChangeRate, Qt::AscendingOrder, {byRate.rbegin(), byRate.rend()}},
      {compcol::Name, Qt::AscendingOrder, byName},
      {compcol::Name, Qt::DescendingOrder, {byName.rbegin(), byName.rend()}},
      {4, Qt::DescendingOrder, {"카카오", "삼성전자", "SK하이닉스", "셀트리온"}},  // "기관"
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Column * 10 + c.Order);
    v.sort(c.Column, c.Order);
    std::string day;
    for (const std::string& n : c.Day) day += " " + n;
    EXPECT_EQ(Outline(v),
              (std::vector<std::string>{"12월10일 목요일:" + day, "12월09일 수요일: 카카오",
                                        "12월08일 화요일:" + day}));
  }
  // The header's third click leaves the rows unsorted; the days stay newest first.
  while (v.LastSortColumnIndex() != -1) v.HeaderClick(compcol::Name);
  EXPECT_EQ(v.index(0, 0).data().toString(), QString::fromUtf8("12월10일 목요일"));
  EXPECT_EQ(v.index(2, 0).data().toString(), QString::fromUtf8("12월08일 화요일"));
}

TEST_F(StockCompTest, ChangesHighlightRemovalsLeaveTheDay) {
  const TStockCompExData a = Entry("E1", "2026-12-10", "005930", 1);
  const TStockCompExData b = Entry("E1", "2026-12-10", "000660", 2);
  Add(a);
  TStockCompVST v;
  Check(&v);
  v.LoadData(std::string("E1"));
  EXPECT_EQ(Row(v, a)->HighlightTime, 0);  // loaded, not highlighted
  // A change of kind 0 or 1 highlights the row, also anew while a highlight runs.
  Add(b);
  EXPECT_EQ(Row(v, b)->HighlightTime, Now());
  Clock->AdvanceMs(30000);
  // (The collection announces an entry it holds as a change of kind 1.)
  const auto update = [](const TStockCompExData& AData) {
    TMessageManager::DefaultManager().SendMessage(
        TMsgCustomItemChange(220, AData.Key(), TItemChangeType::icUpdate, AData.ToJA()));
  };
  update(b);
  EXPECT_EQ(Row(v, b)->HighlightTime, Now());
  update(a);
  EXPECT_EQ(Row(v, a)->HighlightTime, Now());
  // Changes of another expert neither add nor remove, also of kind 2.
  Add(Entry("E2", "2026-12-10", "035720"));
  Add(Entry("E2", "2026-12-10", "005930", 1));
  Remove(Entry("E2", "2026-12-10", "005930", 1));
  EXPECT_EQ(v.StockCount(), 2);
  // Kind 2 for the day's stocks: the rows go, the day stays until the next load.
  Remove(a);
  Remove(b);
  EXPECT_EQ(v.StockCount(), 0);
  EXPECT_EQ(Outline(v), std::vector<std::string>{"12월10일 목요일:"});
  Add(Entry("E1", "2026-12-11", "035720"));
  TMessageManager::DefaultManager().SendMessage(TMsgCustomItemsLoaded(220));
  EXPECT_EQ(Outline(v), std::vector<std::string>{"12월11일 금요일: 카카오"});
  EXPECT_EQ(v.RowAt(0)->Children[0]->HighlightTime, 0);  // a load highlights nothing
  // Two entries of one day and stock share a row: removing one keeps the row for the other.
  Add(Entry("E1", "2026-12-11", "035720", 9));
  Remove(Entry("E1", "2026-12-11", "035720", 9));
  EXPECT_EQ(v.StockCount(), 1);
  Add(Entry("E1", "2026-12-11", "035720", 9));
  Remove(Entry("E1", "2026-12-11", "035720", 0));
  EXPECT_EQ(v.StockCount(), 1);
  Remove(Entry("E1", "2026-12-11", "035720", 9));
  EXPECT_EQ(v.StockCount(), 0);
}

TEST_F(StockCompTest, AStockLeavingTheMasterTakesItsRows) {
  Add(Entry("E1", "2026-12-09", "005930"));
  Add(Entry("E1", "2026-12-10", "005930"));
  Add(Entry("E1", "2026-12-10", "000660"));
  TStockCompVST v;
  Check(&v);
  v.LoadData(std::string("E1"));
  std::weak_ptr<TStockItem> stock = TStockItems::Instance().StockItem("005930");
  ASSERT_FALSE(stock.expired());
  TStockItems::Instance().Remove(std::string("005930"));
  // No row keeps the stock alive, and no row shows it; both days stay.
  EXPECT_TRUE(stock.expired());
  EXPECT_EQ(v.RowsOfStock("005930"), nullptr);
  EXPECT_EQ(Outline(v),
            (std::vector<std::string>{"12월10일 목요일: SK하이닉스", "12월09일 수요일:"}));
  EXPECT_EQ(v.StockCount(), 1);
  v.FlushDirtyRows();
  for (int c = 0; c < v.columnCount(); ++c) v.index(0, c, v.index(0, 0)).data();
  // It comes back with the next load once the master has it again.
  AddStock({"005930", "삼성전자", 10500, 10000});
  v.LoadData();
  EXPECT_EQ(v.StockCount(), 3);
}

TEST_F(StockCompTest, ServerResetEmptiesThenRefillsASecondLater) {
  Add(Entry("E1", "2026-12-10", "005930"));
  Add(Entry("E1", "2026-12-10", "000660"));
  TStockCompVST v;
  Check(&v);
  v.LoadData(std::string("E1"));
  TMessageManager::DefaultManager().SendMessage(TMsgClearData());
  EXPECT_EQ(v.TotalNodeCount(), 0);
  EXPECT_EQ(v.ReLoadTimer()->interval(), 1000);
  EXPECT_TRUE(v.ReLoadTimer()->isActive());
  PumpFor(500);
  EXPECT_EQ(v.TotalNodeCount(), 0);
  EXPECT_TRUE(PumpUntil([&] { return v.StockCount() == 2; }, 3000));
  EXPECT_FALSE(v.ReLoadTimer()->isActive());
  EXPECT_EQ(v.TotalNodeCount(), 3);
}

TEST_F(StockCompTest, ColumnsAndDebugColumns) {
  TStockCompVST v;
  ASSERT_EQ(v.columnCount(), compcol::Count);
  struct TCol {
    int Col;
    const char* Header;
    int Pos;
    bool Visible;
  };
  const TCol cols[] = {
      {0, "종목명", 0, true},        {1, "외국인+기관", 22, false}, {2, "외국계", 6, true},
      {4, "기관", 8, true},          {5, "등락률", 1, true},        {6, "일봉", 2, true},
      {7, "현재가", 4, true},        {8, "거래량", 9, true},        {9, "기준가", 19, false},
      {15, "100", 30, false},        {19, "종가", 34, false},       {21, "꼬리%", 36, false},
      {23, "52주신고가", 23, false}, {24, "26주신고일", 21, false}, {27, "제외 필터", 17, false},
      {29, "이탈 필터", 15, false},  {30, "52주 범위", 18, false},  {31, "유보율", 37, false},
      {32, "부채율", 38, false},     {33, "종합점수", 11, false},   {36, "점수", 10, false},
      {37, "상승", 3, false},        {38, "손절가", 5, false},
  };
  for (const TCol& c : cols) {
    SCOPED_TRACE(c.Col);
    EXPECT_EQ(v.headerData(c.Col, Qt::Horizontal).toString(), QString::fromUtf8(c.Header));
    EXPECT_EQ(v.ColumnPosition(c.Col), c.Pos);
    EXPECT_EQ(v.IsColumnVisible(c.Col), c.Visible);
  }
  Add(Entry("E1", "2026-12-10", "005930"));
  v.LoadData(std::string("E1"));
  const QModelIndex title = v.index(0, 0);
  // No score and no stop-loss text; no order by the stop-loss column.
  EXPECT_FALSE(v.index(0, compcol::Score, title).data().isValid());
  EXPECT_FALSE(v.index(0, compcol::StopLoss, title).data().isValid());
  EXPECT_FALSE(v.index(0, compcol::StopLoss, title).data(TVSTRole::Sort).isValid());
  EXPECT_TRUE(v.index(0, compcol::Score, title).data(TVSTRole::Sort).isValid());
  // The debug columns are 9..32; the columns after them keep their state.
  v.ToggleDebugHeaderVisible();
  EXPECT_TRUE(v.IsColumnVisible(9));
  EXPECT_TRUE(v.IsColumnVisible(31));
  EXPECT_TRUE(v.IsColumnVisible(32));
  EXPECT_FALSE(v.IsColumnVisible(33));
  EXPECT_FALSE(v.IsColumnVisible(compcol::StopLoss));
  // Filtered rows shown: the "제외 필터" column with them, and the search hides nothing.
  v.ToggleDebugHeaderVisible();
  v.Filter(std::string("없는종목"));
  EXPECT_EQ(v.NormalVisibleCount(), 0);
  v.ToggleShowFilteredNodes();
  EXPECT_TRUE(v.IsColumnVisible(compcol::FilterFlags));
  EXPECT_FALSE(v.index(0, 0, title).data(TVSTRole::Filtered).toBool());
}

TEST_F(StockCompTest, Window) {
  auto& user = TExtraDataCore::Instance().UserInfoData();
  user.ExpId = "E1";
  user.ExpName = "홍길동";
  Add(Entry("E1", "2026-12-09", "005930", 1));
  Add(Entry("E1", "2026-12-09", "068270", 2));
  Add(Entry("E1", "2026-12-10", "000660", 3));
  Add(Entry("E1", "2026-12-10", "035720", 4));
  Add(Entry("E1", "2026-12-11", "005930", 5));
  Add(Entry("E2", "2026-12-11", "000660", 6));
  std::vector<std::string> charts;
  RegisterClientViews();
  TViewRegistry::Instance().RegisterStockTarget(
      TViewRegistry::ChartShowForm, [&](const std::string& ACode) { charts.push_back(ACode); });
  QPointer<TStockCompForm> form =
      qobject_cast<TStockCompForm*>(TViewRegistry::Instance().Open("StockCompForm"));
  ASSERT_NE(form, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
  EXPECT_EQ(form->windowTitle(), QString::fromUtf8("상위1%-홍길동 전문가"));
  EXPECT_EQ(form->maximumWidth(), 632);
  EXPECT_LE(form->width(), 632);
  TStockCompVST* v = form->StockCompVST();
  EXPECT_EQ(v->NodeCount(), 3);
  EXPECT_EQ(form->VisibleNodeCountLabel()->text(), QStringLiteral("5"));
  const auto labels = form->StatusBar()->findChildren<QLabel*>();
  bool note = false;
  for (const QLabel* l : labels)
    note |= l->text() == QString::fromUtf8("3주가 지난 목록은 삭제됩니다.");
  EXPECT_TRUE(note);
  // A search that matches nothing: the days stay, their stocks hide, the count stays.
  QTreeView* tree = form->TabTree(0);
  EXPECT_FALSE(tree->rootIsDecorated());
  form->SearchBox()->setText(QString::fromUtf8("없는종목"));
  form->UpdateCount();
  EXPECT_EQ(form->VisibleNodeCountLabel()->text(), QStringLiteral("5"));
  for (int t = 0; t < v->NodeCount(); ++t) {
    EXPECT_FALSE(tree->isRowHidden(t, QModelIndex()));
    const QModelIndex title = v->index(t, 0);
    for (int c = 0; c < v->rowCount(title); ++c) EXPECT_TRUE(tree->isRowHidden(c, title));
  }
  form->SearchBox()->clear();
  // Cycling walks titles and stocks; a title opens nothing.
  form->SetChartCycling(true);
  form->ShowNextChart();
  form->SetChartCycling(false);
  ASSERT_FALSE(charts.empty());
  EXPECT_EQ(charts.front(), "005930");
  // Collapse and expand every day from the tree's popup menu.
  QAction* collapse = tree->findChild<QAction*>(QStringLiteral("acCollapseAll"));
  QAction* expand = tree->findChild<QAction*>(QStringLiteral("acExpandAll"));
  ASSERT_TRUE(collapse && expand);
  collapse->trigger();
  EXPECT_FALSE(tree->isExpanded(v->index(0, 0)));
  expand->trigger();
  EXPECT_TRUE(tree->isExpanded(v->index(2, 0)));
  // A live change comes in highlighted.
  Add(Entry("E1", "2026-12-11", "035720", 7));
  form->UpdateCount();
  EXPECT_EQ(form->VisibleNodeCountLabel()->text(), QStringLiteral("6"));
  PumpFor(100);
  SaveScreenshot(form, QStringLiteral("stock_comp_form.png"));
  form->close();
  EXPECT_TRUE(PumpUntil([] { return !TStockCompForm::Assigned(); }, 2000));
  EXPECT_TRUE(TMySettings::Instance().FormsJO().contains("StockCompForm"));
}

}  // namespace
}  // namespace vantora::test
