// The TOP 100 views: the change-rate and volume lists, the stock view fed by a load
// procedure, the typed view of the operating-profit list, and the window over all four.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>

#include "App.ClientViews.h"
#include "App.ViewRegistry.h"
#include "Client.Forms.CRRankLogic.h"
#include "Client.MySettings.h"
#include "Client.VST.CRRankLogic.h"
#include "Client.VST.CustomStock.h"
#include "Client.VST.TopBizProfits.h"
#include "Client.VST.VolRankLogic.h"
#include "Data.Items.Market.h"
#include "Data.Items.Rank.h"
#include "Data.Items.Shared.h"
#include "Protocols.Messages.h"
#include "Utils.MyDebug.h"
#include "ViewsTestSupport.h"

namespace vantora::test {
namespace {

class RankViewsTest : public TViewsTest {
 protected:
  void SetUp() override {
    TViewsTest::SetUp();
    AddStock({"005930", "삼성전자", 10500, 10000});
    AddStock({"005935", "삼성전자우", 10400, 10000});
    AddStock({"000660", "SK하이닉스", 9800, 10000});
    AddStock({"035720", "카카오", 10100, 10000, TMarketType::mtKOSDAQ});
    AddStock({"068270", "셀트리온", 13000, 10000});  // at the upper limit
  }
  static void SendChange(int32_t ADataId, const std::string& AKey, TItemChangeType AKind,
                         json::array AItem = {}) {
    TMessageManager::DefaultManager().SendMessage(
        TMsgCustomItemChange(ADataId, AKey, AKind, std::move(AItem)));
  }
  static TTopBizProfitsData Biz(const std::string& ACode, double AProfit, double ASales,
                                const std::string& AQuarter) {
    TTopBizProfitsData d;
    d.StockCode = ACode;
    d.Detail.DateText = AQuarter;
    d.Detail.SalesAmt = ASales;
    d.Detail.BizProfit = AProfit;
    d.Detail.ExecCalc();
    d.Detail.UpdateProps();
    return d;
  }
  static std::vector<std::string> Codes(const TKeyedListVST& AView) {
    std::vector<std::string> out;
    for (int r = 0; r < AView.NodeCount(); ++r) out.push_back(AView.RowAt(r)->Key);
    return out;
  }
};

// The rank column set as the four trees show it.
TEST_F(RankViewsTest, RankColumnSetLayout) {
  TCRRankLogicVST v;
  Check(&v);
  ASSERT_EQ(v.columnCount(), 36);
  struct TCase {
    int Col;
    const char* Caption;
    int Pos, Width;
    bool Visible;
  };
  const TCase cases[] = {
      {0, "종목명", 0, 90, true},       {1, "외국인+기관", 19, 64, false},
      {2, "외국계", 11, 74, true},      {5, "등락률", 1, 64, true},
      {6, "일봉", 2, 54, true},         {8, "거래량", 4, 76, true},
      {9, "기준가", 10, 80, false},     {27, "제외 필터", 8, 180, false},
      {30, "52주 범위", 9, 120, false}, {33, "종목점수", 14, 60, false},
      {35, "수급점수", 16, 10, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Caption);
    EXPECT_EQ(v.headerData(c.Col, Qt::Horizontal).toString().toStdString(), c.Caption);
    EXPECT_EQ(v.ColumnPosition(c.Col), c.Pos);
    EXPECT_EQ(v.ColumnWidth(c.Col), c.Width);
    EXPECT_EQ(v.IsColumnVisible(c.Col), c.Visible);
  }
  // The debug toggle shows 9..35 but not the hidden joint column.
  v.ToggleDebugHeaderVisible();
  EXPECT_TRUE(v.IsColumnVisible(9));
  EXPECT_TRUE(v.IsColumnVisible(35));
  EXPECT_FALSE(v.IsColumnVisible(1));
}

// Rows follow the change-rate list's own messages; new rows fade in red, the default sort is
// the change rate descending; stock removals drop rows, updated stock records do not.
TEST_F(RankViewsTest, ChangeRateListFollowsItsCollection) {
  auto& items = TCRRankLogicItems::Instance();
  items.AddOrUpdate(TCRRankLogicData{"005930"});
  items.AddOrUpdate(TCRRankLogicData{"000660"});
  TCRRankLogicVST cr;
  TVolRankLogicVST vol;
  Check(&cr);
  Check(&vol);
  cr.LoadData();
  TVolRankLogicItems::Instance().AddOrUpdate(TVolRankLogicData{"000660"});
  EXPECT_EQ(cr.LastSortColumnIndex(), rankcol::ChangeRate);
  EXPECT_EQ(cr.LastSortDirection(), TSortDirection::sdDescending);
  EXPECT_EQ(cr.AutoRefreshSortInterval(), 10000);
  EXPECT_EQ(vol.LastSortColumnIndex(), rankcol::Volume);
  EXPECT_EQ(cr.HighlightLevel(cr.RowOf("005930")), 0);  // loaded: not highlighted

  // A new stock enters in its sorted place with a fading red name cell.
  items.AddOrUpdate(TCRRankLogicData{"035720"});
  PumpFor(1);  // new rows are sorted when the loop turns
  EXPECT_EQ(Codes(cr), (std::vector<std::string>{"005930", "035720", "000660"}));
  const QModelIndex name = cr.index(cr.RowOf("035720"), 0);
  EXPECT_EQ(name.data(TVSTRole::TextColor).toUInt(), clWhite);
  EXPECT_EQ(cr.HighlightLevel(name.row()), 100);
  // A stock that leaves the list loses its row; an unknown code gets none.
  items.Remove(std::string("005930"));
  items.AddOrUpdate(TCRRankLogicData{"999999"});
  EXPECT_EQ(Codes(cr), (std::vector<std::string>{"035720", "000660"}));

  // The stock master: an update keeps the rows, a removal drops them from both views.
  ReplaceStock("000660");
  EXPECT_TRUE(cr.Exists("000660"));
  EXPECT_TRUE(vol.Exists("000660"));
  TStockItems::Instance().Remove(std::string("000660"));
  EXPECT_FALSE(cr.Exists("000660"));
  EXPECT_FALSE(vol.Exists("000660"));
  // A server reset empties the list.
  TMessageManager::DefaultManager().SendMessage(TMsgClearData());
  EXPECT_EQ(cr.NodeCount(), 0);
}

// The volume list acts on the generic messages of data id 15 only.
TEST_F(RankViewsTest, VolumeListIgnoresOtherDataIds) {
  TVolRankLogicItems::Instance().AddOrUpdate(TVolRankLogicData{"005930"});
  TVolRankLogicVST vol;
  Check(&vol);
  vol.LoadData();
  ASSERT_EQ(vol.NodeCount(), 1);
  SendChange(14, "005930", TItemChangeType::icRemove);
  SendChange(140, "005930", TItemChangeType::icRemove);
  TMessageManager::DefaultManager().SendMessage(TMsgCustomItemsLoaded(140));
  EXPECT_EQ(vol.NodeCount(), 1);
  SendChange(15, "000660", TItemChangeType::icRemove);  // no row: nothing changes
  EXPECT_EQ(vol.NodeCount(), 1);
  SendChange(15, "005930", TItemChangeType::icRemove);
  EXPECT_EQ(vol.NodeCount(), 0);
}

// The cells of the rank column set: upper-limit cell, sign colours, bold columns, scores.
TEST_F(RankViewsTest, RankCellsAndSearch) {
  auto& items = TCRRankLogicItems::Instance();
  for (const char* c : {"005930", "005935", "000660", "068270"})
    items.AddOrUpdate(TCRRankLogicData{c});
  TStockItems::Instance().StockItem("005930")->StockScoreData().ChartScore = 70;
  TStockItems::Instance().StockItem("005930")->StockScoreData().SPScore = 12;
  TCRRankLogicVST v;
  Check(&v);
  v.LoadData();
  Clock->AdvanceMs(5000);  // past the change flash
  const int ul = v.RowOf("068270");
  const QModelIndex rate = v.index(ul, rankcol::ChangeRate);
  EXPECT_EQ(rate.data(TVSTRole::Background).toUInt(), clRise);
  EXPECT_EQ(rate.data(TVSTRole::TextColor).toUInt(), clWhite);
  EXPECT_FALSE(rate.data(TVSTRole::InsetBackground).isValid());
  EXPECT_EQ(v.index(v.RowOf("000660"), rankcol::ChangeRate).data(TVSTRole::TextColor).toUInt(),
            clFall);
  EXPECT_TRUE(v.index(0, 2).data(TVSTRole::Bold).toBool());   // 외국계
  EXPECT_FALSE(v.index(0, 3).data(TVSTRole::Bold).toBool());  // 외국인
  const double total = TStockItems::Instance().StockItem("005930")->StockScoreData().TotalScore();
  EXPECT_EQ(v.index(v.RowOf("005930"), 33).data().toString().toStdString(),
            TVSTBase::GetCommaValueText(total, 0, false, {}, false));
  EXPECT_EQ(v.index(v.RowOf("005930"), 34).data(TVSTRole::Sort).toDouble(), 70);

  // Part of a name: only matching rows stay; showing filtered rows shows all and column 27.
  v.Filter(std::string("삼성"));
  EXPECT_EQ(v.FilteredCount(), 2);
  EXPECT_EQ(v.NormalVisibleCount(), 2);
  EXPECT_FALSE(v.IsColumnVisible(rankcol::FilterFlags));
  v.ToggleShowFilteredNodes();
  EXPECT_EQ(VisibleNames(v).size(), 4u);
  EXPECT_TRUE(v.IsColumnVisible(rankcol::FilterFlags));
  EXPECT_EQ(v.index(0, rankcol::FilterFlags).data().toString(), QString());
}

// The stock view of the decline list: adds highlight, updates neither highlight nor move, a
// reload sweeps and clears highlights, other data ids do not reach it.
TEST_F(RankViewsTest, CustomStockViewFollowsItsDataId) {
  auto& items = TTopDeclineStockItems::Instance();
  for (const char* c : {"000660", "005930", "005935", "035720"})
    items.AddOrUpdate(TTopDeclineStockData{c});
  TCustomStockVST v(140, rankcol::ChangeRate, TSortDirection::sdAscending, LoadTopDeclineStocks);
  Check(&v);
  v.LoadData();
  EXPECT_EQ(Codes(v), (std::vector<std::string>{"000660", "035720", "005935", "005930"}));
  EXPECT_EQ(v.DataId(), 140);

  SendChange(140, "068270", TItemChangeType::icAdd);
  EXPECT_EQ(v.HighlightLevel(v.RowOf("068270")), 100);
  Clock->AdvanceMs(61000);
  // An update of a shown stock: no highlight, no move until the next re-sort.
  const int before = v.RowOf("000660");
  SendChange(140, "000660", TItemChangeType::icUpdate);
  EXPECT_EQ(v.HighlightLevel(before), 0);
  EXPECT_EQ(v.RowOf("000660"), before);
  // The volume list's messages are not its own.
  SendChange(15, "000660", TItemChangeType::icRemove);
  TMessageManager::DefaultManager().SendMessage(TMsgCustomItemsLoaded(15));
  EXPECT_EQ(v.NodeCount(), 5);

  // A resynchronisation that drops three stocks removes exactly their rows.
  SendChange(140, "005930", TItemChangeType::icAdd);  // a running highlight again
  items.SetDisableEvent(true);
  for (const char* c : {"005930", "005935", "035720"}) items.Remove(std::string(c));
  items.SetDisableEvent(false);
  TMessageManager::DefaultManager().SendMessage(TMsgCustomItemsLoaded(140));
  EXPECT_EQ(Codes(v), (std::vector<std::string>{"000660"}));
  EXPECT_EQ(v.HighlightLevel(0), 0);
  SendChange(140, "000660", TItemChangeType::icRemove);
  EXPECT_EQ(v.NodeCount(), 0);

  // Without a load procedure a load leaves the view empty.
  TCustomStockVST empty(140, rankcol::ChangeRate, TSortDirection::sdAscending, {});
  Check(&empty);
  SendChange(140, "005930", TItemChangeType::icAdd);
  EXPECT_EQ(empty.NodeCount(), 1);
  empty.LoadData();
  EXPECT_EQ(empty.NodeCount(), 0);
}

// A rank item of a stock the master does not hold gets no row and one log line, in each of
// the four rank views.
TEST_F(RankViewsTest, ItemsOfUnknownStocksLeaveOneLogLineEach) {
  std::vector<std::string> lines;
  TMyDebug::Instance().OnLog = [&](const void*, int, const std::string& AMessage,
                                   const std::string&) { lines.push_back(AMessage); };
  TCRRankLogicVST cr;
  TVolRankLogicVST vol;
  TCustomStockVST decline(140, rankcol::ChangeRate, TSortDirection::sdAscending,
                          LoadTopDeclineStocks);
  std::unique_ptr<TTopBizProfitsVST> biz(NewTopBizProfitsVST());
  struct TCase {
    const char* What;
    std::function<void()> Add;
    const TKeyedListVST* View;
  };
  const std::vector<TCase> cases = {
      {"rise rate", [] { TCRRankLogicItems::Instance().AddOrUpdate(TCRRankLogicData{"999999"}); },
       &cr},
      {"volume", [] { TVolRankLogicItems::Instance().AddOrUpdate(TVolRankLogicData{"999999"}); },
       &vol},
      {"decline",
       [] { TTopDeclineStockItems::Instance().AddOrUpdate(TTopDeclineStockData{"999999"}); },
       &decline},
      {"operating profit",
       [] { TTopBizProfitsItems::Instance().AddOrUpdate(Biz("999999", 1, 10, "2025/12")); },
       biz.get()},
  };
  for (const auto& c : cases) {
    lines.clear();
    c.Add();
    EXPECT_EQ(c.View->NodeCount(), 0) << c.What;
    const auto n = std::count_if(lines.begin(), lines.end(), [](const std::string& s) {
      return s.find("unknown stock") != std::string::npos && s.find("999999") != std::string::npos;
    });
    EXPECT_EQ(n, 1) << c.What;
  }
  TMyDebug::Instance().OnLog = nullptr;
}

// The typed view of the operating-profit list: the record columns, re-highlight on an update,
// reload, sorts and colours.
TEST_F(RankViewsTest, TypedViewOfOperatingProfits) {
  auto& items = TTopBizProfitsItems::Instance();
  items.AddOrUpdate(Biz("005930", 300, 1000, "2025/12"));
  items.AddOrUpdate(Biz("000660", -50, 1000, "2025/09"));
  items.AddOrUpdate(Biz("035720", 100, 1000, "2026/03E"));
  std::unique_ptr<TTopBizProfitsVST> v(NewTopBizProfitsVST());
  Check(v.get());
  v->LoadData();
  ASSERT_EQ(v->columnCount(), 39);
  EXPECT_EQ(v->headerData(bizcol::BizProfit, Qt::Horizontal).toString(),
            QString::fromUtf8("영업이익\n(억원)"));
  EXPECT_EQ(v->ColumnPosition(bizcol::Quarter), 1);
  EXPECT_EQ(v->ColumnPosition(rankcol::ChangeRate), 4);
  EXPECT_EQ(Codes(*v), (std::vector<std::string>{"005930", "035720", "000660"}));
  const int loss = v->RowOf("000660");
  EXPECT_EQ(v->index(loss, bizcol::BizProfit).data().toString(), QStringLiteral("-50"));
  EXPECT_EQ(v->index(loss, bizcol::Ratio).data().toString(), QStringLiteral("-5.0"));
  EXPECT_EQ(v->index(loss, bizcol::Ratio).data(TVSTRole::TextColor).toUInt(), clFall);
  EXPECT_EQ(v->index(loss, bizcol::BizProfit).data(TVSTRole::TextColor).toUInt(), clFall);
  EXPECT_TRUE(v->index(loss, bizcol::Ratio).data(TVSTRole::Bold).toBool());
  EXPECT_TRUE(v->index(0, bizcol::Ratio).data(TVSTRole::Bold).toBool());

  // An update replaces the record and highlights the row again; the order waits for a re-sort.
  Clock->AdvanceMs(61000);
  items.AddOrUpdate(Biz("000660", 900, 1000, "2025/12"));
  const int row = v->RowOf("000660");
  EXPECT_EQ(row, 2);
  EXPECT_EQ(v->index(row, bizcol::BizProfit).data().toString(), QStringLiteral("900"));
  EXPECT_EQ(v->HighlightLevel(row), 100);
  v->SortVST(true);
  EXPECT_EQ(v->RowOf("000660"), 0);
  // A reload clears highlights and sweeps.
  items.SetDisableEvent(true);
  items.Remove(std::string("035720"));
  items.SetDisableEvent(false);
  TMessageManager::DefaultManager().SendMessage(TMsgCustomItemsLoaded(154));
  EXPECT_EQ(Codes(*v), (std::vector<std::string>{"000660", "005930"}));
  EXPECT_EQ(v->HighlightLevel(0), 0);

  // The quarter sorts case-insensitively; clicking the sort column (descending) unsorts.
  items.AddOrUpdate(Biz("035720", 100, 1000, "2026/03E"));
  v->CycleSort(bizcol::Quarter, false);
  EXPECT_EQ(v->LastSortColumnIndex(), bizcol::Quarter);
  v->CycleSort(bizcol::Quarter, false);
  v->CycleSort(bizcol::Quarter, false);
  EXPECT_EQ(v->LastSortColumnIndex(), -1);
  v->SetSortState(bizcol::Ratio, TSortDirection::sdDescending);
  v->HeaderClick(bizcol::Ratio);
  EXPECT_EQ(v->LastSortColumnIndex(), -1);
}

// ---- the window ----

TEST_F(RankViewsTest, Top100Window) {
  for (const char* c : {"005930", "005935", "000660", "068270"})
    TCRRankLogicItems::Instance().AddOrUpdate(TCRRankLogicData{c});
  for (const char* c : {"005930", "035720"})
    TVolRankLogicItems::Instance().AddOrUpdate(TVolRankLogicData{c});
  for (const char* c : {"000660", "035720", "005935"})
    TTopDeclineStockItems::Instance().AddOrUpdate(TTopDeclineStockData{c});
  for (int i = 0; i < 5; ++i) {
    const char* codes[] = {"005930", "005935", "000660", "035720", "068270"};
    TTopBizProfitsItems::Instance().AddOrUpdate(
        Biz(codes[i], 100.0 * (i + 1) - 250, 1000, "2025/12"));
  }
  std::vector<std::string> charts;
  RegisterClientViews();
  TViewRegistry::Instance().RegisterStockTarget(
      TViewRegistry::ChartShowForm, [&](const std::string& ACode) { charts.push_back(ACode); });
  auto* form = qobject_cast<TRankLogicForm*>(TViewRegistry::Instance().Open("RankLogicForm"));
  ASSERT_NE(form, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
  EXPECT_EQ(form->windowTitle(), QStringLiteral("TOP 100"));
  ASSERT_EQ(form->PageControl()->count(), 4);
  const char* tabs[] = {"상승률", "거래량", "하락률", "영업이익률"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(form->PageControl()->tabText(i).toStdString(), tabs[i]);
  EXPECT_EQ(form->TopDeclineStockVST()->NodeCount(), 3);
  EXPECT_EQ(form->TopBizProfitsVST()->NodeCount(), 5);
  // The count label follows the active tab's collection.
  EXPECT_EQ(form->VisibleNodeCountLabel()->text(), QStringLiteral("4"));
  form->PageControl()->setCurrentIndex(3);
  form->UpdateCount();
  EXPECT_EQ(form->VisibleNodeCountLabel()->text(), QStringLiteral("5"));
  // One search text filters all four tabs; the count label stays.
  form->SearchBox()->setText(QString::fromUtf8("삼성"));
  EXPECT_EQ(form->CRVST()->NormalVisibleCount(), 2);
  EXPECT_EQ(form->VolVST()->NormalVisibleCount(), 1);
  EXPECT_EQ(form->TopDeclineStockVST()->NormalVisibleCount(), 1);
  EXPECT_EQ(form->TopBizProfitsVST()->NormalVisibleCount(), 2);
  form->UpdateCount();
  EXPECT_EQ(form->VisibleNodeCountLabel()->text(), QStringLiteral("5"));
  form->SearchBox()->clear();
  // Cycling on the decline tab opens the largest decliner at once.
  form->PageControl()->setCurrentIndex(2);
  form->IntervalEdit()->setValue(1);
  form->SetChartCycling(true);
  ASSERT_FALSE(charts.empty());
  EXPECT_EQ(charts.back(), "000660");
  form->SetChartCycling(false);
  // Ctrl+F2 shows the debug columns on every tab and lifts the width limit.
  EXPECT_EQ(form->maximumWidth(), 606);
  form->acToggleVSTHeaderExecute();
  EXPECT_TRUE(form->TopBizProfitsVST()->IsColumnVisible(9));
  EXPECT_EQ(form->maximumWidth(), QWIDGETSIZE_MAX);
  form->acToggleVSTHeaderExecute();
  form->acSaveDebugExecute();

  form->PageControl()->setCurrentIndex(0);
  PumpFor(100);
  const QPixmap shot = form->grab();
  const QString file = QCoreApplication::applicationDirPath() + QStringLiteral("/rank_form.png");
  ASSERT_TRUE(shot.save(file, "PNG"));
  form->PageControl()->setCurrentIndex(3);
  PumpFor(50);
  const QString file2 =
      QCoreApplication::applicationDirPath() + QStringLiteral("/rank_form_biz.png");
  ASSERT_TRUE(form->grab().save(file2, "PNG"));
  std::fprintf(stderr, "screenshots (%s): %s %s\n", qPrintable(QGuiApplication::platformName()),
               qPrintable(file), qPrintable(file2));
  // Closing frees it and saves its bounds under its name.
  form->close();
  EXPECT_TRUE(PumpUntil([] { return !TRankLogicForm::Assigned(); }, 2000));
  EXPECT_TRUE(TMySettings::Instance().FormsJO().contains("RankLogicForm"));
}

}  // namespace
}  // namespace vantora::test
