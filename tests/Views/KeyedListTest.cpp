// The keyed list-view pattern on the supply/demand capture list and the top supply/demand
// lists: rows follow the collections and the stock master, highlight, sweep, filter, sort.

#include <gtest/gtest.h>

#include "Client.VST.SPLogic.h"
#include "Client.VST.StockList.h"
#include "Client.VST.TopSP.h"
#include "Data.Items.Rank.h"
#include "Data.VPLogicItems.h"
#include "Protocols.Messages.h"
#include "ViewsTestSupport.h"

namespace vantora::test {
namespace {

// Seeds the stock master with four stocks whose prices against a base of 10000 give change rates
// of +5.00 (005930), -2.00 (000660), +1.00 (035720) and +3.00 (068270); the sixth argument is the
// live F value that the supply/demand column shows.
class SPLogicVSTTest : public TViewsTest {
 protected:
  void SetUp() override {
    TViewsTest::SetUp();
    AddStock({"005930", "삼성전자", 10500, 10000, TMarketType::mtKOSPI, 100, 50, 30});
    AddStock({"000660", "SK하이닉스", 9800, 10000, TMarketType::mtKOSPI, -20, 5, 10});
    AddStock({"035720", "카카오", 10100, 10000, TMarketType::mtKOSDAQ, 0, 0, 0});
    AddStock({"068270", "셀트리온", 10300, 10000, TMarketType::mtKOSDAQ, 7, 7, 7});
  }
  // Returns a view that has already loaded the current collection, so items added after this call
  // reach it only through change messages, and those rows are the ones that get a highlight.
  std::unique_ptr<TSPLogicVST> MakeView() {
    auto v = std::make_unique<TSPLogicVST>();
    Check(v.get());
    v->LoadData();
    return v;
  }
  static TSPLogicItems& Items() { return TSPLogicItems::Instance(); }
};

// Rows present at load time are sorted by change rate, highest first: 10500 gives +5.00, 10100
// gives +1.00 and 9800 gives -2.00, and none of them starts highlighted.
TEST_F(SPLogicVSTTest, LoadSortsByChangeRateDescendingWithoutHighlight) {
  Items().AddOrUpdate(SPLogic("005930"));
  Items().AddOrUpdate(SPLogic("000660"));
  Items().AddOrUpdate(SPLogic("035720"));
  auto v = MakeView();
  EXPECT_EQ(ColumnTexts(*v, 0), (std::vector<std::string>{"삼성전자", "카카오", "SK하이닉스"}));
  EXPECT_EQ(ColumnTexts(*v, TSPGridVST::ColumnChangeRate),
            (std::vector<std::string>{"+5.00", "+1.00", "-2.00"}));
  for (int r = 0; r < v->NodeCount(); ++r) EXPECT_EQ(v->HighlightLevel(r), 0);
}

// A row that arrives by message after the load starts at highlight level 100 and fades linearly to
// 0 over 60 s, truncating: at 35 s, 100 * 25000 / 60000 = 41.67 gives 41.
TEST_F(SPLogicVSTTest, ChangeMessageHighlightsNewRowForAMinute) {
  auto v = MakeView();
  Items().AddOrUpdate(SPLogic("068270"));
  ASSERT_EQ(v->NodeCount(), 1);
  const QModelIndex name = v->index(0, 0);
  struct TStep {
    int64_t Ms;
    int Level;
    bool WhiteText;
  };
  // The name text stays white while the level is above 40 (41 at 35 s) and loses it at 40 (35.5
  // s), so the step pair 35000/35500 pins that boundary.
  const TStep steps[] = {{0, 100, true},      {30000, 50, true},  {35000, 41, true},
                         {35500, 40, false},  {45000, 25, false}, {60000, 0, false},
                         {60001, 0, false}};
  int64_t at = 0;
  for (const TStep& s : steps) {
    // The table holds absolute times, so the clock is advanced only by the gap since the previous
    // step.
    Clock->AdvanceMs(s.Ms - at);
    at = s.Ms;
    SCOPED_TRACE(s.Ms);
    EXPECT_EQ(v->HighlightLevel(0), s.Level);
    const uint32_t text = name.data(TVSTRole::TextColor).toUInt();
    EXPECT_EQ(text == clWhite, s.WhiteText);
    // At exactly 60 s the level-0 blend is still returned as the background; the 60001 step is
    // skipped here because, past that point, the background is gone altogether, as checked after
    // the loop.
    if (s.Ms <= 60000) {
      EXPECT_EQ(name.data(TVSTRole::Background).toUInt(), BlendRgb(clRise, clWhite, s.Level));
    }
  }
  // Faded: the KOSDAQ name colour is back and no background is left.
  EXPECT_EQ(name.data(TVSTRole::TextColor).toUInt(), clKosdaqName);
  EXPECT_FALSE(name.data(TVSTRole::Background).isValid());

  // An update of an existing row keeps its highlight state (here: none).
  Items().AddOrUpdate(SPLogic("068270", 1, 2, 3));
  // Only a new row starts the fade; an update to a row that already exists leaves its level as it
  // was.
  EXPECT_EQ(v->HighlightLevel(0), 0);
}

// An item whose code is not in the stock master gets no row at all; once the stock exists, the
// next LoadData adds the row, and like every loaded row it has no highlight.
TEST_F(SPLogicVSTTest, ItemWithoutStockGetsNoRowUntilALaterLoad) {
  auto v = MakeView();
  Items().AddOrUpdate(SPLogic("999999"));
  EXPECT_EQ(v->NodeCount(), 0);
  AddStock({"999999", "새종목", 10000, 10000});
  v->LoadData();
  ASSERT_EQ(v->NodeCount(), 1);
  EXPECT_EQ(v->HighlightLevel(0), 0);
}

// Only 005930 is loaded; the other three arrive by message and are highlighted. The reload must
// remove exactly the two items that vanished and reset every remaining highlight to 0.
TEST_F(SPLogicVSTTest, LoadSweepsExactlyTheLostItemsAndClearsHighlights) {
  Items().AddOrUpdate(SPLogic("005930"));
  auto v = MakeView();
  for (const char* code : {"000660", "035720", "068270"}) Items().AddOrUpdate(SPLogic(code));
  ASSERT_EQ(v->NodeCount(), 4);
  EXPECT_GT(v->HighlightLevel(v->RowOf("068270")), 0);

  // With events disabled, the view is not told of these removals, so it can only notice them
  // through the reload sweep.
  Items().SetDisableEvent(true);
  Items().Remove(std::string("000660"));
  Items().Remove(std::string("035720"));
  Items().SetDisableEvent(false);
  QSignalSpy removed(v.get(), &QAbstractItemModel::rowsRemoved);
  v->LoadData();
  int removedRows = 0;  // adjacent rows go in one removal
  // Each rowsRemoved signal carries parent, first and last, so last - first + 1 counts the rows in
  // one signal; two adjacent rows may arrive as a single removal.
  for (const auto& args : removed) removedRows += args[2].toInt() - args[1].toInt() + 1;
  EXPECT_EQ(removedRows, 2);
  EXPECT_EQ(v->NodeCount(), 2);
  EXPECT_TRUE(v->Exists("005930"));
  EXPECT_TRUE(v->Exists("068270"));
  for (int r = 0; r < v->NodeCount(); ++r) EXPECT_EQ(v->HighlightLevel(r), 0);
}

// A remove message from the item collection and a removal from the stock master each delete the
// row. Lookups by code must still give the right row after both removals.
TEST_F(SPLogicVSTTest, RemoveMessageAndStockRemovalDeleteTheRow) {
  for (const char* code : {"005930", "000660", "035720"}) Items().AddOrUpdate(SPLogic(code));
  auto v = MakeView();
  Items().Remove(std::string("000660"));
  EXPECT_FALSE(v->Exists("000660"));
  TStockItems::Instance().Remove(std::string("035720"));
  EXPECT_FALSE(v->Exists("035720"));
  EXPECT_EQ(v->NodeCount(), 1);
  // The key map still finds the rows that moved up.
  EXPECT_EQ(v->RowOf("005930"), 0);
}

// Once the stock is removed from the master, the row goes with it and a reload cannot bring it
// back. A new stock object for the same code is picked up by the next load.
TEST_F(SPLogicVSTTest, RowFollowsAReplacedStockObjectByCode) {
  Items().AddOrUpdate(SPLogic("005930"));
  auto v = MakeView();
  auto& master = TStockItems::Instance();
  master.Remove(std::string("005930"));  // the row goes with the stock ...
  EXPECT_FALSE(v->Exists("005930"));
  v->LoadData();
  EXPECT_EQ(v->NodeCount(), 0);
  // ... and a new object for the code, announced as an update, is followed.
  auto fresh = AddStock({"005930", "삼성전자", 11000, 10000});
  v->LoadData();
  ASSERT_EQ(v->NodeCount(), 1);
  // This object is never added to the master; it reaches the view only through the icUpdate
  // message, and the row switches to it because the codes match.
  auto other = std::make_shared<TStockItem>("005930", &master);
  TStockData d = fresh->StockData();
  d.N = "삼성전자우선";
  other->SetStockData(d);
  TMsgStockItemChange msg;
  msg.ChangeType = TItemChangeType::icUpdate;
  msg.StockItem = other;
  TMessageManager::DefaultManager().SendMessage(msg);
  EXPECT_EQ(v->StockAt(0), other);
  EXPECT_EQ(v->index(0, 0).data().toString().toStdString(), "삼성전자우선");
}

// The filter matches the code or the name. Every case keeps filtered plus visible equal to all
// four rows, and the visible rows keep the change-rate order +5, +3, +1, -2.
TEST_F(SPLogicVSTTest, FilterByNameOrCodeKeepsCounts) {
  for (const char* code : {"005930", "000660", "035720", "068270"})
    Items().AddOrUpdate(SPLogic(code));
  auto v = MakeView();
  struct TCase {
    const char* Text;
    std::vector<std::string> Visible;
  };
  const TCase cases[] = {
      {"", {"삼성전자", "셀트리온", "카카오", "SK하이닉스"}},
      {"카카", {"카카오"}},
      {"sk", {"SK하이닉스"}},      // ASCII upper-casing of the text, linguistic of the name
      {"0", {"삼성전자", "셀트리온", "카카오", "SK하이닉스"}},  // every code holds a 0
      {"068", {"셀트리온"}},
      {"(.*", {}},                // regular-expression characters are plain text
      {"[", {}},
  };
  // Each Filter call replaces the previous text rather than narrowing it, which is why "0" after
  // "sk" shows all four rows again.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    v->Filter(std::string(c.Text));
    EXPECT_EQ(VisibleNames(*v), c.Visible);
    EXPECT_EQ(v->NormalVisibleCount(), static_cast<int>(c.Visible.size()));
    EXPECT_EQ(v->FilteredCount() + v->NormalVisibleCount(), 4);
  }
}

// A row added while "삼성" is the active filter is checked at once: it is marked Filtered, and
// RowsFilterChanged lists its row as the first argument.
TEST_F(SPLogicVSTTest, NewRowUnderAFilterIsFilteredAtOnce) {
  Items().AddOrUpdate(SPLogic("005930"));
  auto v = MakeView();
  v->Filter(std::string("삼성"));
  QSignalSpy changes(v.get(), &TVSTBase::RowsFilterChanged);
  Items().AddOrUpdate(SPLogic("000660"));
  EXPECT_TRUE(v->index(v->RowOf("000660"), 0).data(TVSTRole::Filtered).toBool());
  EXPECT_EQ(v->FilteredCount(), 1);
  ASSERT_GE(changes.count(), 1);
  EXPECT_EQ(changes.last().at(0).value<QList<int>>(), QList<int>{v->RowOf("000660")});
}

// Clicking the same header cycles ascending, descending, then unsorted (sort column -1). Unsorted
// leaves the rows where the last sort put them instead of restoring an earlier order.
TEST_F(SPLogicVSTTest, HeaderClicksCycleAscendingDescendingUnsorted) {
  for (const char* code : {"005930", "000660", "035720"}) Items().AddOrUpdate(SPLogic(code));
  auto v = MakeView();
  const int col = 7;  // current price
  v->HeaderClick(col);
  EXPECT_EQ(v->LastSortColumnIndex(), col);
  EXPECT_EQ(v->LastSortDirection(), TSortDirection::sdAscending);
  EXPECT_EQ(ColumnTexts(*v, col), (std::vector<std::string>{"9,800", "10,100", "10,500"}));
  v->HeaderClick(col);
  EXPECT_EQ(v->LastSortDirection(), TSortDirection::sdDescending);
  EXPECT_EQ(ColumnTexts(*v, col), (std::vector<std::string>{"10,500", "10,100", "9,800"}));
  v->HeaderClick(col);
  EXPECT_EQ(v->LastSortColumnIndex(), -1);
  // Unsorted keeps the order the rows had.
  EXPECT_EQ(ColumnTexts(*v, col), (std::vector<std::string>{"10,500", "10,100", "9,800"}));
}

// The column text shows the live F values (100 and -20), but the order and the colour come from
// each logic item's snapshot. 000660 at 40 sorts above 005930 at -5 and is drawn in clRise; -5
// gives black. Bold is checked on the SPF cell of the top row and not on its SPK cell.
TEST_F(SPLogicVSTTest, SupplyDemandColumnsSortAndColourByTheItemSnapshot) {
  // Live records: 005930 F=100, 000660 F=-20. The logic's snapshots say the opposite.
  Items().AddOrUpdate(SPLogic("005930", -5));
  Items().AddOrUpdate(SPLogic("000660", 40));
  auto v = MakeView();
  v->SetSortState(TSPGridVST::ColumnSPF, TSortDirection::sdDescending);
  v->SortVST();
  EXPECT_EQ(ColumnTexts(*v, TSPGridVST::ColumnSPF), (std::vector<std::string>{"-20", "100"}));
  EXPECT_EQ(v->index(0, TSPGridVST::ColumnSPF).data(TVSTRole::TextColor).toUInt(), clRise);
  EXPECT_EQ(v->index(1, TSPGridVST::ColumnSPF).data(TVSTRole::TextColor).toUInt(), clRgbBlack);
  EXPECT_TRUE(v->index(0, TSPGridVST::ColumnSPF).data(TVSTRole::Bold).toBool());
  EXPECT_FALSE(v->index(0, TSPGridVST::ColumnSPK).data(TVSTRole::Bold).toBool());
}

// The name cell gets the clChartCapture background only for codes held in the VP logic collection,
// and it gets no background at all otherwise.
TEST_F(SPLogicVSTTest, NameTurnsLightGreenWhenTheChartCaptureListHoldsTheStock) {
  Items().AddOrUpdate(SPLogic("005930"));
  Items().AddOrUpdate(SPLogic("000660"));
  auto v = MakeView();
  TVPLogicData vp;
  vp.FStockCode = "000660";
  TVPLogicItems::Instance().AddOrUpdate(vp);
  EXPECT_EQ(v->index(v->RowOf("000660"), 0).data(TVSTRole::Background).toUInt(), clChartCapture);
  EXPECT_FALSE(v->index(v->RowOf("005930"), 0).data(TVSTRole::Background).isValid());
}

// Between the begin and end messages the rows are added without any layoutChanged. The end message
// sorts once, bringing 005930 (+5.00) to the top.
TEST_F(SPLogicVSTTest, BatchBracketDefersSortingToItsEnd) {
  auto v = MakeView();
  QSignalSpy layouts(v.get(), &QAbstractItemModel::layoutChanged);
  TMessageManager::DefaultManager().SendMessage(TMsgSPLogicItemsBeginUpdate());
  for (const char* code : {"000660", "035720", "005930", "068270"})
    Items().AddOrUpdate(SPLogic(code));
  EXPECT_EQ(layouts.count(), 0);
  TMessageManager::DefaultManager().SendMessage(TMsgSPLogicItemsEndUpdate());
  EXPECT_EQ(layouts.count(), 1);
  EXPECT_EQ(v->RowOf("005930"), 0);
  // A stray end does not unbalance the bracket.
  TMessageManager::DefaultManager().SendMessage(TMsgSPLogicItemsEndUpdate());
  // An end message without a matching begin must leave the view out of its updating state rather
  // than driving a counter below zero.
  EXPECT_FALSE(v->IsUpdating());
}

TEST_F(SPLogicVSTTest, ABurstOfNewRowsIsSortedOnceWhenTheLoopTurns) {
  // New rows from one read of the server (no bracket around them) cost one sort, not one
  // each: a burst of hundreds would otherwise hold the window for a long time.
  auto v = MakeView();
  // The rows appear at once (NodeCount is 4 before the event loop runs), but the sort waits for a
  // queued pass, so one PumpFor yields exactly one layoutChanged.
  QSignalSpy layouts(v.get(), &QAbstractItemModel::layoutChanged);
  for (const char* code : {"000660", "035720", "005930", "068270"})
    Items().AddOrUpdate(SPLogic(code));
  EXPECT_EQ(v->NodeCount(), 4);
  EXPECT_EQ(layouts.count(), 0);
  PumpFor(1);
  EXPECT_EQ(layouts.count(), 1);
  EXPECT_EQ(ColumnTexts(*v, 0),
            (std::vector<std::string>{"삼성전자", "셀트리온", "카카오", "SK하이닉스"}));
}

// A clear-data message empties the view. After the view is destroyed, the following item change
// and messages must not reach it.
TEST_F(SPLogicVSTTest, ClearDataEmptiesAndDestroyedViewIgnoresMessages) {
  for (const char* code : {"005930", "000660"}) Items().AddOrUpdate(SPLogic(code));
  auto v = MakeView();
  TMessageManager::DefaultManager().SendMessage(TMsgClearData());
  EXPECT_EQ(v->NodeCount(), 0);
  Testers.clear();
  v.reset();
  // Nothing of the view runs after it is gone.
  Items().AddOrUpdate(SPLogic("035720"));
  TMessageManager::DefaultManager().SendMessage(TMsgSPLogicItemsLoaded());
  TMessageManager::DefaultManager().SendMessage(TMsgClearData());
}

// By default, columns 0 and 2 to 8 are visible. Showing filtered nodes adds only column 27, and
// the debug header takes the count from 8 to 35.
TEST_F(SPLogicVSTTest, DebugColumnsAndFilterFlagColumnToggle) {
  auto v = MakeView();
  auto visible = [&] {
    std::vector<int> out;
    for (int c = 0; c < v->columnCount(); ++c)
      if (v->IsColumnVisible(c)) out.push_back(c);
    return out;
  };
  EXPECT_EQ(visible(), (std::vector<int>{0, 2, 3, 4, 5, 6, 7, 8}));
  v->ToggleShowFilteredNodes();
  EXPECT_EQ(visible(), (std::vector<int>{0, 2, 3, 4, 5, 6, 7, 8, 27}));
  v->ToggleShowFilteredNodes();
  v->ToggleDebugHeaderVisible();
  EXPECT_EQ(visible().size(), 8u + 27u);
}

// ---- refresh tick, dirty rows, throttled sort ----

TEST_F(SPLogicVSTTest, RefreshTickEmitsOneSignalPerDirtyRange) {
  // Automatic sorting is off so that the tick only repaints and does not reorder. Marking row 0
  // twice still gives one entry, and rows 0 and 3 are not adjacent, so they produce two single-row
  // signals.
  const char* codes[] = {"005930", "000660", "035720", "068270"};
  for (const char* code : codes) Items().AddOrUpdate(SPLogic(code));
  auto v = MakeView();
  v->SetAutoSortEnabled(false);
  QSignalSpy changed(v.get(), &QAbstractItemModel::dataChanged);
  v->MarkDirty(0);
  v->MarkDirty(3);
  v->MarkDirty(0);
  v->AutoRefreshTimerTimer();
  ASSERT_EQ(changed.count(), 2);
  EXPECT_EQ(changed[0][0].toModelIndex().row(), 0);
  EXPECT_EQ(changed[0][1].toModelIndex().row(), 0);
  EXPECT_EQ(changed[1][0].toModelIndex().row(), 3);
  changed.clear();
  v->MarkDirty(0);
  v->MarkDirty(1);
  // Three of four rows are dirty, which is most of the list, so one signal covers rows 0 to 3
  // across every column instead of one signal per range.
  v->MarkDirty(2);  // most rows: one signal over the whole list
  v->AutoRefreshTimerTimer();
  ASSERT_EQ(changed.count(), 1);
  EXPECT_EQ(changed[0][0].toModelIndex().row(), 0);
  EXPECT_EQ(changed[0][1].toModelIndex().row(), 3);
  EXPECT_EQ(changed[0][1].toModelIndex().column(), v->columnCount() - 1);
  changed.clear();
  // The previous tick cleared the dirty set, so a tick with nothing dirty emits nothing.
  v->AutoRefreshTimerTimer();
  EXPECT_EQ(changed.count(), 0);

  // Execution ticks and supply/demand changes of a listed stock mark its row.
  TMessageManager::DefaultManager().SendMessage(
      TMsgRTCandleChanged(TStockItems::Instance().StockItem("035720")));
  // A candle change for a listed stock marks that stock's row dirty without repainting it yet.
  EXPECT_EQ(v->DirtyCount(), 1);
}

// swapPrices sets closes of 9000 and 11000 against a base of 10000, giving -10% for 005930 and
// +10% for 000660, so a re-sort must move 000660 to row 0.
TEST_F(SPLogicVSTTest, ReSortsAtMostOncePerSortInterval) {
  for (const char* code : {"005930", "000660"}) Items().AddOrUpdate(SPLogic(code));
  auto v = MakeView();
  QSignalSpy layouts(v.get(), &QAbstractItemModel::layoutChanged);
  auto swapPrices = [&](int32_t AFirst, int32_t ASecond) {
    auto s1 = TStockItems::Instance().StockItem("005930");
    auto s2 = TStockItems::Instance().StockItem("000660");
    s1->StockData().SetCandle(TCandle::Create(Today(), 10000, 20000, 5000, AFirst, 1));
    s2->StockData().SetCandle(TCandle::Create(Today(), 10000, 20000, 5000, ASecond, 1));
  };
  // This tick sorts straight away because the last sort time starts at 0, so layouts is cleared
  // before measuring the throttle.
  v->AutoRefreshTimerTimer();  // first tick: sorts (the last sort time starts at 0)
  layouts.clear();
  swapPrices(9000, 11000);
  // Ticks 1 to 59 at 500 ms each reach 29.5 s, one step short of the 30 s sort interval, so no
  // layoutChanged may occur.
  for (int tick = 1; tick < 60; ++tick) {  // 29.5 s of 500 ms ticks
    Clock->AdvanceMs(500);
    v->AutoRefreshTimerTimer();
  }
  EXPECT_EQ(layouts.count(), 0);
  Clock->AdvanceMs(500);  // 30 s
  v->AutoRefreshTimerTimer();
  EXPECT_EQ(layouts.count(), 1);
  EXPECT_EQ(v->RowOf("000660"), 0);
  // Turning automatic sorting off and on again sorts at once.
  swapPrices(11000, 9000);
  // Turning automatic sorting back on sorts at once, without waiting for the interval, so 005930
  // at +10% is back on top.
  v->SetAutoSortEnabled(false);
  v->SetAutoSortEnabled(true);
  EXPECT_EQ(v->RowOf("005930"), 0);
}

// A refresh-node entry added at time 0 is repainted on every tick. At 1999 ms it is still kept; at
// 2000 ms it is repainted once more and dropped, and later ticks repaint nothing.
TEST_F(SPLogicVSTTest, RefreshNodeEntriesLiveAboutTwoSeconds) {
  Items().AddOrUpdate(SPLogic("005930"));
  auto v = MakeView();
  v->SetAutoSortEnabled(false);
  v->SetAutoRefreshNodes(true);
  v->AddToRefreshNodeList(0);
  QSignalSpy changed(v.get(), &QAbstractItemModel::dataChanged);
  Clock->AdvanceMs(1999);
  v->AutoRefreshTimerTimer();
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(v->RefreshNodeCount(), 1u);
  Clock->AdvanceMs(1);
  v->AutoRefreshTimerTimer();
  EXPECT_EQ(changed.count(), 2);  // repainted once more, then dropped
  EXPECT_EQ(v->RefreshNodeCount(), 0u);
  v->AutoRefreshTimerTimer();
  EXPECT_EQ(changed.count(), 2);
}

// The first update of an existing item starts the filter timer. A second update 30 ms later leaves
// it running rather than restarting it, so its remaining time can only have shrunk.
TEST_F(SPLogicVSTTest, FilterTimerCoalescesABurst) {
  Items().AddOrUpdate(SPLogic("005930"));
  auto v = MakeView();
  QTimer* t = v->FilterTimer();
  EXPECT_FALSE(t->isActive());
  Items().AddOrUpdate(SPLogic("005930", 1));
  ASSERT_TRUE(t->isActive());
  const int left = t->remainingTime();
  PumpFor(30);
  Items().AddOrUpdate(SPLogic("005930", 2));
  // A running timer is not restarted, so a steady stream still filters once a second.
  EXPECT_LE(t->remainingTime(), left);
}

// ---- top supply/demand lists ----

class TopSPVSTTest : public TViewsTest {
 protected:
  // In these stocks, F is the sixth value and K the eighth. F+K for the three stocks is 130, 40
  // and 30, which sets the FK list's order.
  void SetUp() override {
    TViewsTest::SetUp();
    AddStock({"005930", "삼성전자", 10500, 10000, TMarketType::mtKOSPI, 100, 50, 30});
    AddStock({"000660", "SK하이닉스", 9800, 10000, TMarketType::mtKOSPI, -20, 5, 60});
    AddStock({"035720", "카카오", 10100, 10000, TMarketType::mtKOSDAQ, 40, 0, -10});
  }
  // The top-list record is built from the code alone; every value the view shows comes from the
  // stock master.
  static void Add(TTopSPItems& AItems, const std::string& ACode) {
    AItems.AddOrUpdate(TTopSPData{ACode});
  }
};

// Each of the three collections feeds only the view of its own type. A new row is highlighted, a
// code missing from the master adds no row, and removing the item removes the row.
TEST_F(TopSPVSTTest, ChangeReachesOnlyTheViewOfItsDataId) {
  TTopSPVST fk(TTopSPType::tsFK), f(TTopSPType::tsF), k(TTopSPType::tsK);
  Check(&fk);
  Check(&f);
  Check(&k);
  Add(TTopSPItems::InstanceF(), "005930");
  EXPECT_EQ(f.NodeCount(), 1);
  EXPECT_EQ(fk.NodeCount(), 0);
  EXPECT_EQ(k.NodeCount(), 0);
  EXPECT_GT(f.HighlightLevel(0), 0);
  Add(TTopSPItems::InstanceF(), "999999");  // not in the master
  EXPECT_EQ(f.NodeCount(), 1);
  TTopSPItems::InstanceF().Remove(std::string("005930"));
  EXPECT_EQ(f.NodeCount(), 0);
}

// On load, each list sorts descending by its own column and makes the first row bold in that
// column and in SPM. Column 26 stays empty on these lists. Testers is cleared at the end of each
// iteration, just before the stack view it covered goes away.
TEST_F(TopSPVSTTest, LoadSortsByTheOwnColumnDescendingWithoutHighlight) {
  for (const char* code : {"005930", "000660", "035720"}) {
    Add(TTopSPItems::InstanceFK(), code);
    Add(TTopSPItems::InstanceF(), code);
    Add(TTopSPItems::InstanceK(), code);
  }
  struct TCase {
    TTopSPType Type;
    int Column;
    std::vector<std::string> Names;
  };
  const TCase cases[] = {
      {TTopSPType::tsFK, 1, {"삼성전자", "SK하이닉스", "카카오"}},  // F+K 130, 40, 30
      {TTopSPType::tsF, 3, {"삼성전자", "카카오", "SK하이닉스"}},    // F 100, 40, -20
      {TTopSPType::tsK, 4, {"SK하이닉스", "삼성전자", "카카오"}},    // K 60, 30, -10
  };
  for (const TCase& c : cases) {
    TTopSPVST v(c.Type);
    Check(&v);
    v.LoadData();
    SCOPED_TRACE(c.Column);
    EXPECT_EQ(v.LastSortColumnIndex(), c.Column);
    EXPECT_EQ(ColumnTexts(v, 0), c.Names);
    for (int r = 0; r < v.NodeCount(); ++r) EXPECT_EQ(v.HighlightLevel(r), 0);
    EXPECT_TRUE(v.index(0, c.Column).data(TVSTRole::Bold).toBool());
    EXPECT_TRUE(v.index(0, TSPGridVST::ColumnSPM).data(TVSTRole::Bold).toBool());
    EXPECT_EQ(v.index(0, 26).data().toString(), QString());  // no logic on these lists
    Testers.clear();
  }
}

// The replacement object is found through the row's code, and a removal from the master clears the
// row from both the F and the K views.
TEST_F(TopSPVSTTest, StockRemovalAndReplacementReachEveryView) {
  TTopSPVST f(TTopSPType::tsF), k(TTopSPType::tsK);
  Add(TTopSPItems::InstanceF(), "005930");
  Add(TTopSPItems::InstanceK(), "005930");
  auto& master = TStockItems::Instance();
  auto other = ReplaceStock("005930");
  EXPECT_EQ(f.StockAt(0), other);  // rows follow the code, not a stale object
  master.Remove(std::string("005930"));
  EXPECT_EQ(f.NodeCount() + k.NodeCount(), 0);
}

// The FK list keeps columns 1 and 2 in place. The F list swaps them and hides column 2, and it
// shows column 26 at position 7.
TEST_F(TopSPVSTTest, ColumnPositionsOfTheThreeLists) {
  TTopSPVST fk(TTopSPType::tsFK), f(TTopSPType::tsF);
  EXPECT_EQ(fk.ColumnPosition(1), 1);
  EXPECT_EQ(fk.ColumnPosition(2), 2);
  EXPECT_EQ(f.ColumnPosition(1), 2);
  EXPECT_EQ(f.ColumnPosition(2), 1);
  EXPECT_EQ(f.ColumnPosition(3), 3);
  EXPECT_EQ(f.ColumnPosition(4), 4);
  EXPECT_TRUE(f.IsColumnVisible(1));
  EXPECT_FALSE(f.IsColumnVisible(2));
  EXPECT_EQ(f.ColumnPosition(26), 7);
}

// ---- the stock picker's list ----

class StockListVSTTest : public TViewsTest {};

// Only plain common shares are listed. The preferred share (IP), the fund (IE), the ETP type 2
// item, the IC item and the stock with base price 0 are all left out. The three kept rows come out
// in name order here.
TEST_F(StockListVSTTest, ListsPlainCommonSharesAndFiltersByCodeOrName) {
  AddStock({"005930", "삼성전자", 10500, 10000});
  AddStock({"005380", "현대차", 10100, 10000});
  AddStock({"000660", "SK하이닉스", 9800, 10000});
  auto prior = AddStock({"005935", "삼성전자우", 10000, 10000});
  prior->StockData().IP = true;
  auto etf = AddStock({"069500", "KODEX 200", 10000, 10000});
  etf->StockData().IE = true;
  auto etp = AddStock({"500001", "ETN 상품", 10000, 10000});
  etp->StockExtra().ETPType = 2;
  auto spac = AddStock({"400000", "스팩1호", 10000, 10000});
  spac->StockData().IC = true;
  AddStock({"123456", "기준가없음", 10000, 0});

  TStockListVST v;
  Check(&v);
  EXPECT_EQ(ColumnTexts(v, 0), (std::vector<std::string>{"SK하이닉스", "삼성전자", "현대차"}));
  // "005" matches the codes 005930 and 005380, not any name.
  v.Filter(std::string("005"));
  EXPECT_EQ(VisibleNames(v), (std::vector<std::string>{"삼성전자", "현대차"}));
  v.Filter(std::string("현대"));
  EXPECT_EQ(VisibleNames(v), (std::vector<std::string>{"현대차"}));

  // An update that turns a stock into a non-common share drops it; new stocks stay out.
  auto hyundai = TStockItems::Instance().StockItem("005380");
  hyundai->StockData().IP = true;
  TStockItems::Instance().Updated(hyundai);
  EXPECT_FALSE(v.Exists("005380"));
  AddStock({"111111", "신규상장", 10000, 10000});
  EXPECT_FALSE(v.Exists("111111"));
}

// With these arguments, IterateBase walks backwards from row 3 and stops after the callback sets
// AStop at row 1, so it visits 3, 2, 1.
TEST_F(StockListVSTTest, IterationAndCheckStates) {
  for (const char* c : {"000001", "000002", "000003", "000004"}) AddStock({c, c, 10000, 10000});
  TStockListVST v;
  Check(&v);
  v.SetCheckable(true);
  std::vector<int> rows;
  v.IterateBase(true, true, [&](int ARow, bool& AStop) {
    rows.push_back(ARow);
    AStop = ARow == 1;
  });
  EXPECT_EQ(rows, (std::vector<int>{3, 2, 1}));
  EXPECT_FALSE(v.IsUpdating());
  // A raising callback still closes the bracket.
  EXPECT_THROW(v.IterateBase(false, true, [](int, bool&) { throw Exception("x"); }), Exception);
  EXPECT_FALSE(v.IsUpdating());
  // One row is checked directly and one through setData with CheckStateRole; the checked iteration
  // then visits them in forward order, 0 then 2.
  v.SetNodeChecked(2, true);
  EXPECT_TRUE(v.setData(v.index(0, 0), Qt::Checked, Qt::CheckStateRole));
  rows.clear();
  v.IterateCheckedBase(false, [&](int ARow, bool&) { rows.push_back(ARow); });
  EXPECT_EQ(rows, (std::vector<int>{0, 2}));
  // A checked row compares as greater than an unchecked one (1), the reverse gives -1, and an
  // out-of-range row counts as unchecked.
  EXPECT_EQ(v.CompareNodeCheckState(0, 1), 1);
  EXPECT_EQ(v.CompareNodeCheckState(1, 2), -1);
  EXPECT_FALSE(v.IsNodeChecked(-1));
  bool sawAll = false;
  // IsCheckingAll is true only while CheckAllNodes emits its dataChanged, which is seen from
  // inside the signal handler, and it is false again once the call returns.
  QObject::connect(&v, &QAbstractItemModel::dataChanged, [&] { sawAll = v.IsCheckingAll(); });
  v.CheckAllNodes(true);
  EXPECT_TRUE(sawAll);
  EXPECT_FALSE(v.IsCheckingAll());
  for (int r = 0; r < 4; ++r) EXPECT_TRUE(v.IsNodeChecked(r));
}

// Unlike the capture list, the first click on this list sorts descending (+5.00 above -2.00). The
// second click sorts ascending, and the third clears the sort column to -1.
TEST_F(StockListVSTTest, HeaderCycleStartsDescending) {
  AddStock({"005930", "삼성전자", 10500, 10000});
  AddStock({"000660", "SK하이닉스", 9800, 10000});
  TStockListVST v;
  Check(&v);
  v.HeaderClick(TStockListVST::ColumnChangeRate);
  EXPECT_EQ(v.LastSortDirection(), TSortDirection::sdDescending);
  EXPECT_EQ(ColumnTexts(v, 2), (std::vector<std::string>{"+5.00", "-2.00"}));
  v.HeaderClick(TStockListVST::ColumnChangeRate);
  EXPECT_EQ(ColumnTexts(v, 2), (std::vector<std::string>{"-2.00", "+5.00"}));
  v.HeaderClick(TStockListVST::ColumnChangeRate);
  EXPECT_EQ(v.LastSortColumnIndex(), -1);
}

}  // namespace
}  // namespace vantora::test
