/*
 * Builds the 37-column watch table, the request object that turns watch-list edits into
 * account-service sends, and the watch view. One spec exists per list, 5100 to 5102. Rows keep the
 * item Idx order through a natural-order comparator. Separator rows are painted apart from stock
 * rows. A drag and drop becomes a single Move request, and the later after-move and after-insert
 * messages select the moved row or scroll to the inserted one. TWatchStockRequests::Current
 * returns the object set by SetCurrent, or the built-in one when none is set.
 */
#include "Client.VST.WatchStock.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "Client.Core.h"
#include "JO.Client.Core.h"
#include "Platform.Format.h"
#include "Utils.MyDebug.h"

namespace vantora {

namespace {

using C = TColumnOf<TWatchStockRow>;
using F = TStockField;
using A = TColumnAlign;

// Returns nullptr when the row has no list item.
const TWatchStockData* DataOf(const TWatchStockRow& ARow) {
  return ARow.Item ? &ARow.Item->Data() : nullptr;
}

// Returns 0 without a stock record, which GainOf treats as no price.
int32_t CloseOf(const TWatchStockRow& ARow) { return ARow.Stock ? ARow.Stock->Candle().C : 0; }

// The gain over the average price, cut to two decimals; nothing without both prices.
QVariant GainOf(const TWatchStockRow& ARow) {
  const TWatchStockData* d = DataOf(ARow);
  if (!d || !ARow.Stock || d->AvgPrice <= 0 || CloseOf(ARow) <= 0) return {};
  // std::trunc rounds toward zero, so 12.345 becomes 12.34 and -12.345 becomes -12.34 (not
  // -12.35).
  return std::trunc(d->GetPercnt(CloseOf(ARow)) * 100) / 100;
}

}  // namespace

const TVSTColumns& WatchStockColumns() {
  static const TVSTColumns columns = [] {
    // Entries 0 to 32 follow the same order as the chart-capture table. Entries 33 to 36 are the
    // watch list's own columns. The watchcol constants index this list, while At() gives the
    // display place.
    TVSTColumns c = {
        C("종목명", 90).Stock(F::Name).At(0),
        C("외국인+기관", 64, A::Right).Stock(F::SPA).At(18).Hidden(),
        C("외국계", 74, A::Right).Stock(F::SPM).At(12).Bold(),
        C("외국인", 64, A::Right).Stock(F::SPF).At(14),
        C("기관", 64, A::Right).Stock(F::SPK).At(16),
        C("등락률", 64, A::Right).Stock(F::ChangeRate).At(1).Bold(),
        C("일봉", 54, A::Center).Stock(F::DayCandle).At(2),
        C("현재가", 60, A::Right).Stock(F::Close).At(3).Bold(),
        C("거래량", 76, A::Right).Stock(F::Volume).At(17),
        C("기준가", 80, A::Right).Stock(F::StdPrice).At(11).Hidden(),
        C("5", 100, A::Right).Stock(F::MA5).At(21).Hidden(),
        C("10", 100, A::Right).Stock(F::MA10).At(22).Hidden(),
        C("20", 100, A::Right).Stock(F::MA20).At(23).Hidden(),
        C("40", 100, A::Right).Stock(F::MA40).At(24).Hidden(),
        C("60", 100, A::Right).Stock(F::MA60).At(25).Hidden(),
        C("100", 100, A::Right).Stock(F::MA100).At(26).Hidden(),
        C("시가", 80, A::Right).Stock(F::Open).At(27).Hidden(),
        C("고가", 80, A::Right).Stock(F::High).At(28).Hidden(),
        C("저가", 80, A::Right).Stock(F::Low).At(29).Hidden(),
        C("종가", 80, A::Right).Stock(F::CloseDebug).At(30).Hidden(),
        C("종가시간", 140).Stock(F::CloseTime).At(31).Hidden(),
        C("꼬리%", 70, A::Right).Stock(F::TopTail).At(32).Hidden(),
        C("26주신고가", 80, A::Right).Stock(F::W26).At(13).Hidden(),
        C("52주신고가", 80, A::Right).Stock(F::W52).At(19).Hidden(),
        C("26주신고일", 100).Stock(F::W26Date).At(15).Hidden(),
        C("52주신고일", 100).Stock(F::W52Date).At(20).Hidden(),
        C("검출 필터", 180).Stock(F::FilterTypes).At(6).Hidden(),
        C("제외 필터", 180).Stock(F::ExcludeTypes).At(9).Hidden(),
        C("무시 필터", 120).Stock(F::WhiteListTypes).At(8).Hidden(),
        C("이탈 필터", 120).Stock(F::CondExitTypes).At(7).Hidden(),
        C("52주 범위", 120, A::Center).Stock(F::W52Range).At(10).Hidden(),
        C("유보율", 58, A::Right).Stock(F::ReserveRatio).At(33).Hidden(),
        C("부채율", 10, A::Right).Stock(F::DebtRatio).At(34).Hidden(),
        C("매수가", 60, A::Right).At(4).Text([](const TWatchStockRow& R) -> QVariant {
          const TWatchStockData* d = DataOf(R);
          // Neither a row without an item nor a stock row without a master record shows a price.
          if (!d || !R.Stock) return {};
          return QString::fromStdString(
              TVSTBase::GetCommaValueText(d->AvgPrice, 0, true, {}, false));
        }),
        C("수익률", 78, A::Right)
            .At(5)
            .Text([](const TWatchStockRow& R) -> QVariant {
              const QVariant gain = GainOf(R);
              // A row with no gain has an empty cell.
              if (!gain.isValid()) return {};
              return QString::fromStdString(
                  TVSTBase::GetCommaValueText(gain.toDouble(), 2, false, "%", true));
            })
            .Color([](const TWatchStockRow& R) -> TRgb {
              // An invalid gain converts to 0.0, which gives colour 0. That is the same as a gain
              // of exactly zero.
              const double g = GainOf(R).toDouble();
              return g > 0 ? clRise : (g < 0 ? clFall : 0);
            })
            .Bold(),
        C("점수", 46, A::Right).At(35).Text([](const TWatchStockRow& R) -> QVariant {
          if (!R.Stock) return {};
          return QString::fromStdString(TVSTBase::GetCommaValueText(
              R.Stock->StockScoreData().TotalScore(), 0, false, {}, false));
        }),
        C("메모", 150).At(36).Hidden().Text([](const TWatchStockRow& R) -> QVariant {
          const TWatchStockData* d = DataOf(R);
          if (!d || !R.Stock) return {};
          return QString::fromStdString(d->Memo);
        }),
    };
    // Index 27 is "제외 필터" in this list.
    c[watchcol::FilterFlags].FilterFlags = true;
    return c;
  }();
  return columns;
}

// ---- requests ----

namespace {
// While this is null, Current returns its own function-local instance.
TWatchStockRequests* GRequests = nullptr;

// Every request carries the logged-in user's id.
const std::string& UserId() { return TClientCore::Instance().UserId(); }

boost::json::array RowJA(const TWatchStockData& ARow) {
  boost::json::array a;
  // The row is serialised by its own ToJA into a JSON array for the send.
  ARow.ToJA(&a);
  return a;
}
}  // namespace

TWatchStockRequests& TWatchStockRequests::Current() {
  static TWatchStockRequests accountService;
  // The override wins whenever one is set. Passing nullptr to SetCurrent switches back to the
  // local instance.
  return GRequests ? *GRequests : accountService;
}

void TWatchStockRequests::SetCurrent(TWatchStockRequests* ARequests) { GRequests = ARequests; }

// Each method only forwards to a send. The local list changes only when the server's answer is
// applied.
void TWatchStockRequests::Items(int32_t ADataId) {
  TJOClientCore::Instance().SendWatchStocksItems(UserId(), ADataId);
}
void TWatchStockRequests::Insert(int32_t ADataId, const TWatchStockData& ARow) {
  TJOClientCore::Instance().SendWatchStocksInsert(UserId(), ADataId, RowJA(ARow));
}
void TWatchStockRequests::Replace(int32_t ADataId, const TWatchStockData& ARow) {
  TJOClientCore::Instance().SendWatchStocksReplace(UserId(), ADataId, RowJA(ARow));
}
void TWatchStockRequests::Remove(int32_t ADataId, const TWatchStockData& ARow) {
  TJOClientCore::Instance().SendWatchStocksRemove(UserId(), ADataId, RowJA(ARow));
}
void TWatchStockRequests::Move(int32_t ADataId, int32_t ASourceIdx, int32_t ATargetIdx) {
  TJOClientCore::Instance().SendWatchStocksMove(UserId(), ADataId, ASourceIdx, ATargetIdx);
}
void TWatchStockRequests::Highlighted(int32_t ADataId, int32_t AIdx, bool AIsHighlighted,
                                      const std::string& AStockCode) {
  TJOClientCore::Instance().SendWatchStocksHighlighted(UserId(), ADataId, AIdx, AIsHighlighted,
                                                       AStockCode);
}
void TWatchStockRequests::AvgPrice(int32_t ADataId, int32_t AIdx, int32_t AAvgPrice,
                                   const std::string& AStockCode) {
  TJOClientCore::Instance().SendWatchStocksAvgPrice(UserId(), ADataId, AIdx, AAvgPrice, AStockCode);
}

// ---- the view ----

namespace {

using TSpec = TListSpec<TWatchStockData, TWatchStockRow>;

// Any id outside 5100..5102 falls back to 5100; for example, 5103 becomes 5100. The constructor
// stores the same result, so FDataId and the spec always agree.
int32_t ValidDataId(int32_t ADataId) { return ADataId >= 5100 && ADataId <= 5102 ? ADataId : 5100; }

const TSpec& ListSpec(int32_t ADataId) {
  // The three specs are built once. Entry no uses the data id that GetDataId(no) returns.
  static const std::array<TSpec, 3> specs = [] {
    std::array<TSpec, 3> all;
    for (int32_t no = 0; no < 3; ++no) {
      TSpec& s = all[static_cast<size_t>(no)];
      const int32_t id = TWatchStockItemsCore::GetDataId(no);
      s.Collection = [id]() -> TCustomItems<TWatchStockData>& {
        // The collection is looked up by id each time the callback runs, and the pointer Items
        // returns is dereferenced.
        return *TWatchStockItemsCore::Instance().Items(id);
      };
      // Blank rows and codes the master lacks keep their rows, without a stock.
      s.StockCode = [](const TWatchStockData& A) {
        // Blank nodes get an empty code, so they never join a stock record.
        return A.NodeType == TWatchStockNodeType::ntStock ? A.StockCode : std::string();
      };
      // Rows without a stock record are kept.
      s.NeedsStock = false;
      s.HighlightOnAdd = false;
      s.HighlightOnUpdate = false;
      // No change highlights a row, and any running highlight is cleared.
      s.RunningHighlight = TRunningHighlight::rhClear;
      s.FilterAtOnce = true;
      // A whole-list answer may run far past the 100 rows the list keeps.
      s.LoadOnceAfterUpdate = true;
      s.RefreshInterval = 500;
      s.SortInterval = 30000;
      // With no sort column, the natural order set in the constructor applies.
      s.SortColumn = -1;
      s.SortDirection = TSortDirection::sdAscending;
      s.Columns = &WatchStockColumns();
      s.FirstDebugColumn = watchcol::FirstDebug;
      s.LastDebugColumn = watchcol::LastDebug;
    }
    return all;
  }();
  // The spec is picked by offset: 5101 selects specs[1].
  return specs[static_cast<size_t>(ValidDataId(ADataId) - 5100)];
}

int32_t IdxOf(const TVSTRow& ARow) {
  const auto& r = static_cast<const TWatchStockRow&>(ARow);
  // A row with an item uses the item's Idx. Without one, the key is read as a decimal number ("3"
  // gives 3). A non-numeric key gives 0.
  if (r.Item) return r.Item->Data().Idx;
  return static_cast<int32_t>(std::strtol(r.Key.c_str(), nullptr, 10));
}

}  // namespace

TWatchStockVST::TWatchStockVST(int32_t ADataId, QObject* AParent)
    : TCollectionListVST(ListSpec(ADataId), AParent), FDataId(ValidDataId(ADataId)) {
  // The rows are the user's: a stock gone from the master leaves its row, without a stock,
  // for the user to see and remove.
  FRemovedStockKeepsRows = true;
  // No sort column: the rows keep the list's order.
  SetNaturalOrder([](const TVSTRow& A, const TVSTRow& B) {
    // The comparison returns -1, 0 or 1: Idx 2 against 5 gives -1, so the row at 2 comes first.
    const int32_t a = IdxOf(A);
    const int32_t b = IdxOf(B);
    return a < b ? -1 : (a > b ? 1 : 0);
  });
  auto& mm = TMessageManager::DefaultManager();
  Subscribe(SubscribeScoped<TMsgWatchStockAfterMove>(mm, [this](const TMsgWatchStockAfterMove& M) {
    // The handler ignores other lists' moves. The empty-list check keeps clamp's upper bound,
    // Count - 1, from falling below 0.
    if (FIsDestroying || M.DataId != FDataId || List().Count() <= 0) return;
    // A target outside the list put the row at that end: focus it there.
    const std::string key = TWatchStockItems::Key(std::clamp(M.Idx, 0, List().Count() - 1));
    // The signal is sent only if the view already holds a row under that key.
    if (Exists(key)) Q_EMIT SelectRowRequested(QString::fromStdString(key));
  }));
  Subscribe(
      SubscribeScoped<TMsgWatchStockAfterInsert>(mm, [this](const TMsgWatchStockAfterInsert& M) {
        // Only inserts into this view's own list whose row already exists lead to a scroll
        // request.
        if (!FIsDestroying && M.DataId == FDataId && Exists(TWatchStockItems::Key(M.Idx)))
          Q_EMIT ScrollToRowRequested(QString::fromStdString(TWatchStockItems::Key(M.Idx)));
      }));
}

TWatchStockVST::~TWatchStockVST() {
  // The flag is set first so that any handler run after this point returns at once.
  FIsDestroying = true;
  UnsubscribeAll();
}

TWatchStockItems& TWatchStockVST::List() const {
  // Looked up on every call, with the result of Items dereferenced.
  return *TWatchStockItemsCore::Instance().Items(FDataId);
}

// A server data reset leaves the user's lists: the rows stay as the list has them.
void TWatchStockVST::ServerDataCleared() { LoadData(); }

QVariant TWatchStockVST::data(const QModelIndex& AIndex, int ARole) const {
  // A separator row gets none of a stock row's painting, the five-row line included.
  if (ARole == TVSTRole::RowBand) {
    const auto* row = static_cast<const TWatchStockRow*>(NodeOf(AIndex));
    // A blank row gets false for the row band. All other rows, and any other role, fall through to
    // the base class.
    if (row && IsBlank(*row)) return false;
  }
  return TCollectionListVST::data(AIndex, ARole);
}

void TWatchStockVST::ClearWithList() {
  // The list is emptied before the view, both inside one update bracket, so the rows and items go
  // together.
  BeginUpdate();
  List().Clear(true);
  Clear();
  EndUpdate();
}

bool TWatchStockVST::Drop(const std::string& ASourceKey, const TVSTRow* ATarget) {
  const auto* source = static_cast<const TWatchStockRow*>(RowByKey(ASourceKey));
  const auto* target = static_cast<const TWatchStockRow*>(ATarget);
  // Missing rows, a drop onto the source row itself, and rows without an item are only logged.
  if (!source || !target || source == target || !source->Item || !target->Item) {
    TMyDebug::Instance().DebugOutput(
        "TWatchStockVST.Drop|ignored|source=%s|target=%s",
        {LogSafeText(ASourceKey), LogSafeText(target ? target->Key : std::string("-"))}, false,
        true, "");
    return false;
  }
  const TWatchStockData& t = target->Item->Data();
  TMyDebug::Instance().DebugOutput(
      "========>Target|%d|%s|%s",
      {2, LogSafeText(target->Stock ? target->Stock->StockName() : std::string()),
       LogSafeText(List().ItemToJson(t))},
      false, true, "");
  // A target Idx outside 0..Count-1 is rejected, so Move never gets an index the list lacks.
  if (t.Idx < 0 || t.Idx >= List().Count()) {
    TMyDebug::Instance().DebugOutput("TWatchStockVST.Drop|ignored|target index %d outside %d rows",
                                     {t.Idx, List().Count()}, false, true, "");
    return false;
  }
  // Only the request is sent. The rows move when the server's answer is applied to the list and
  // announced.
  TWatchStockRequests::Current().Move(FDataId, source->Item->Data().Idx, t.Idx);
  return true;
}

Qt::ItemFlags TWatchStockVST::flags(const QModelIndex& AIndex) const {
  Qt::ItemFlags f = TCollectionListVST::flags(AIndex);
  // Every valid index can be both dragged and dropped on. The root index keeps the base flags, so
  // a drop there arrives with an invalid parent.
  if (AIndex.isValid()) f |= Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
  return f;
}

QStringList TWatchStockVST::mimeTypes() const { return {QString::fromLatin1(MimeType)}; }

QMimeData* TWatchStockVST::mimeData(const QModelIndexList& AIndexes) const {
  // Only the first index is used. Its row key becomes the payload under MimeType.
  const TVSTRow* row = AIndexes.isEmpty() ? nullptr : NodeOf(AIndexes.first());
  if (!row) return nullptr;
  auto* data = new QMimeData();
  data->setData(QString::fromLatin1(MimeType), QByteArray::fromStdString(row->Key));
  return data;
}

bool TWatchStockVST::dropMimeData(const QMimeData* AData, Qt::DropAction, int ARow, int,
                                  const QModelIndex& AParent) {
  // Data of any other format is refused.
  if (!AData || !AData->hasFormat(QString::fromLatin1(MimeType))) return false;
  const std::string source = AData->data(QString::fromLatin1(MimeType)).toStdString();
  // Dropped on a row: that row; between rows: the row at that place; on empty space: none.
  const TVSTRow* target = AParent.isValid() ? NodeOf(AParent) : (ARow >= 0 ? RowAt(ARow) : nullptr);
  Drop(source, target);
  // Returns false even when the request was sent, so the tree itself moves or removes nothing.
  return false;
}

QVariant TWatchStockVST::CellData(const TVSTRow& ARow, int ARowIndex, int AColumn,
                                  int ARole) const {
  const auto& row = static_cast<const TWatchStockRow&>(ARow);
  const TWatchStockData* d = DataOf(row);
  // IsBlank requires an item, so d is non-null in this branch.
  if (IsBlank(row)) {
    // A separator: its caption centred and bold over the whole row (the tree spans column 0),
    // yellow when highlighted; none of a stock row's cells.
    if (AColumn != watchcol::Name) return {};
    // Only column 0 of a separator answers roles. An empty caption gives no text, and the yellow
    // background appears only while the row is highlighted.
    switch (ARole) {
      case Qt::DisplayRole:
        return d->BlankText.empty() ? QVariant() : QVariant(QString::fromStdString(d->BlankText));
      case Qt::TextAlignmentRole:
        return QVariant(Qt::AlignCenter);
      case TVSTRole::Bold:
        return true;
      case TVSTRole::Background:
        return d->IsHighlighted ? QVariant(clWatchBlankHighlighted) : QVariant();
      default:
        return {};
    }
  }
  QVariant v = TCollectionListVST::CellData(ARow, ARowIndex, AColumn, ARole);
  // A stock row whose cell is empty or has no text shows a single space instead.
  if (ARole == Qt::DisplayRole && row.Stock && (!v.isValid() || v.toString().isEmpty()))
    return QStringLiteral(" ");
  // The highlight colour is used only where the base class gives no background, and only for a
  // stock row whose item is highlighted.
  if (ARole == TVSTRole::Background && !v.isValid() && row.Stock && d && d->IsHighlighted)
    return clWatchHighlighted;
  return v;
}

}  // namespace vantora
