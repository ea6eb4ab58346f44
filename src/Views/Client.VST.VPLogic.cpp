/*
 * Defines the 33-column stock table, the chart-capture list spec and the constructor that follows
 * the collection's own messages. GenericMessages is off, so four subscriptions drive the view. A
 * load notice reloads the data. A change notice removes or changes one row, keyed by stock code.
 * Begin/end notices bracket a batch of changes. The Mark callback colours a row whose key is also
 * in the supply/demand logic collection.
 */
#include "Client.VST.VPLogic.h"

#include "Data.SPLogicItems.h"
#include "Platform.DateTime.h"

namespace vantora {

namespace {

using TSpec = TListSpec<TVPLogicData, TVPLogicRow>;
using TCol = TColumnOf<TVSTRow>;  // the callbacks read only the base row
using F = TStockField;
using A = TColumnAlign;

// A new-high day as "YYYY-MM-DD"; zero seconds is the first day of 1970, as the list has
// always shown it.
QString UnixDateText(uint32_t AUnixSeconds) {
  // Integer division drops the time of day: 2.5 days' worth of seconds becomes day 2.
  // UnixDateDelta then shifts that day count to the epoch FormatDateTime counts from.
  return QString::fromStdString(
      FormatDateTime("yyyy-mm-dd", AUnixSeconds / SecsPerDay + UnixDateDelta));
}

}  // namespace

const TVSTColumns& TVPLogicVST::StockColumnTable() {
  // Built by a lambda so that one entry can be patched after the initialiser list.
  static const TVSTColumns columns = [] {
    TVSTColumns c = {
        TCol("종목명", 100, A::Left).Stock(F::Name).At(0),
        TCol("외국인+기관", 80, A::Right).Stock(F::SPA).At(16).Hidden(),
        TCol("외국계", 80, A::Right).Stock(F::SPM).At(11),
        TCol("외국인", 80, A::Right).Stock(F::SPF).At(13).Hidden(),
        TCol("기관", 80, A::Right).Stock(F::SPK).At(15).Hidden(),
        TCol("등락률", 70, A::Right).Stock(F::ChangeRate).At(1),
        TCol("일봉", 54, A::Center).Stock(F::DayCandle).At(2).Hidden(),
        TCol("현재가", 70, A::Right).Stock(F::Close).At(3).Hidden(),
        TCol("거래량", 84, A::Right).Stock(F::Volume).At(4).Hidden(),
        TCol("기준가", 80, A::Right).Stock(F::StdPrice).At(10),
        TCol("5", 100, A::Right).Stock(F::MA5).At(19),
        TCol("10", 100, A::Right).Stock(F::MA10).At(20),
        TCol("20", 100, A::Right).Stock(F::MA20).At(21),
        TCol("40", 100, A::Right).Stock(F::MA40).At(22),
        TCol("60", 100, A::Right).Stock(F::MA60).At(23),
        TCol("100", 100, A::Right).Stock(F::MA100).At(24),
        TCol("시가", 80, A::Right).Stock(F::Open).At(25),
        TCol("고가", 80, A::Right).Stock(F::High).At(26),
        TCol("저가", 80, A::Right).Stock(F::Low).At(27),
        TCol("종가", 80, A::Right).Stock(F::CloseDebug).At(28),
        TCol("종가시간", 140, A::Left).Stock(F::CloseTime).At(29),
        TCol("꼬리%", 70, A::Right).Stock(F::TopTail).At(30),
        TCol("26주신고가", 80, A::Right).Stock(F::W26).At(12),
        TCol("52주신고가", 80, A::Right).Stock(F::W52).At(17),
        TCol("26주신고일", 100, A::Left).Stock(F::W26Date).At(14).Text([](const TVSTRow& R) {
          // The column's stock field is W26Date, while its text is the W26DateU seconds formatted
          // as a date.
          return UnixDateText(R.Stock->NewHighPriceData().W26DateU);
        }),
        TCol("52주신고일", 100, A::Left).Stock(F::W52Date).At(18).Text([](const TVSTRow& R) {
          return UnixDateText(R.Stock->NewHighPriceData().W52DateU);
        }),
        TCol("검출 필터", 180, A::Left).Stock(F::FilterTypes).At(5),
        TCol("제외 필터", 180, A::Left).Stock(F::ExcludeTypes).At(8),
        TCol("무시 필터", 120, A::Left).Stock(F::WhiteListTypes).At(7),
        TCol("이탈 필터", 120, A::Left).Stock(F::CondExitTypes).At(6),
        TCol("52주 범위", 120, A::Center).Stock(F::W52Range).At(9),
        TCol("유보율", 70, A::Right).Stock(F::ReserveRatio).At(31),
        TCol("부채율", 70, A::Right).Stock(F::DebtRatio).At(32),
    };
    // The exclusion column also shows while the filtered rows are shown.
    c[TVPLogicVST::ColumnExcludeTypes].FilterFlags = true;
    // ColumnExcludeTypes (27) indexes this list, not the At() position. Entry 27 is "제외 필터", so
    // reordering the entries would move the flag onto another column.
    return c;
  }();
  return columns;
}

namespace {

const TSpec& ListSpec() {
  static const TSpec spec = [] {
    TSpec s;
    s.Collection = []() -> TCustomItems<TVPLogicData>& { return TVPLogicItems::Instance(); };
    // With the generic messages off, the subscriptions in the constructor are the only way
    // collection changes reach the view.
    s.GenericMessages = false;
    s.StockCode = [](const TVPLogicData& A) { return A.FStockCode; };
    // Rows are keyed by stock code, which is why the remove notice can find its row by FStockCode.
    s.RowKey = s.StockCode;
    // Every change notice (re)starts the highlight, of a new row and of a listed one.
    s.HighlightOnAdd = true;
    s.HighlightOnUpdate = true;
    // A highlight already running starts over when the same row changes again.
    s.RunningHighlight = TRunningHighlight::rhRestart;
    s.FilterAtOnce = true;
    s.ShowFilteredShowsSearch = true;
    s.SortInterval = 30000;
    // Sorts by the change-rate column (entry 5, "등락률"), largest first.
    s.SortColumn = TVPLogicVST::ColumnChangeRate;
    s.SortDirection = TSortDirection::sdDescending;
    s.Columns = &TVPLogicVST::StockColumnTable();
    // Entries 9 ("기준가") through 32 ("부채율") form the debug range.
    s.FirstDebugColumn = TVPLogicVST::FirstDebugColumn;
    s.LastDebugColumn = TVPLogicVST::LastDebugColumn;
    s.CellArgs = [](const TVPLogicRow& ARow, TStockCellArgs& AArgs) {
      // The logic result is passed only when the row has an item. Only the SPM field is drawn
      // bold.
      if (ARow.Item) AArgs.Logic = &ARow.Item->Data().FLogicResult;
      AArgs.BoldFields = FieldBit(F::SPM);
    };
    s.Mark = [](const TVPLogicRow& ARow) -> TRgb {
      // Returns 0, meaning no mark, when the supply/demand logic collection lacks the row's key.
      return TSPLogicItems::Instance().Exists(ARow.Key) ? clChartCapture : 0;
    };
    return s;
  }();
  return spec;
}

}  // namespace

TVPLogicVST::TVPLogicVST(QObject* AParent) : TCollectionListVST(ListSpec(), AParent) {
  auto& mm = TMessageManager::DefaultManager();
  Subscribe(SubscribeScoped<TMsgVPLogicItemsLoaded>(mm, [this](const TMsgVPLogicItemsLoaded&) {
    // Every handler checks FIsDestroying first, so notices arriving during teardown do nothing.
    if (!FIsDestroying) LoadData();
  }));
  Subscribe(SubscribeScoped<TMsgVPLogicItemChange>(mm, [this](const TMsgVPLogicItemChange& M) {
    // A notice without an item is ignored. icRemove removes the row by stock code, and every other
    // change type goes to Change.
    if (FIsDestroying || !M.Item) return;
    if (M.ChangeType == TItemChangeType::icRemove)
      Remove(M.Item->Data().FStockCode);
    else
      Change(M.Item);
  }));
  // BeginUpdate and EndUpdate are driven by the collection, so the changes between them are
  // applied as one batch.
  Subscribe(SubscribeScoped<TMsgVPLogicItemsBeginUpdate>(
      mm, [this](const TMsgVPLogicItemsBeginUpdate&) { BeginUpdate(); }));
  Subscribe(SubscribeScoped<TMsgVPLogicItemsEndUpdate>(
      mm, [this](const TMsgVPLogicItemsEndUpdate&) { EndUpdate(); }));
}

}  // namespace vantora
