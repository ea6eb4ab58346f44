/*
 * Builds the new-high view, a two-level tree whose title rows group one period's stocks by type
 * (new high or near a high). It is fed by that period's two custom collections. Rows are keyed by
 * type and code, so one stock can appear under both titles. In shorter periods, a stock that is
 * also in the same-type 260-week list is a duplicate: it gets a filter flag while the dup filter
 * is on, and otherwise it may get an all-lists name mark.
 */
#include "Client.VST.HPrice.h"

#include <set>

#include "Client.VST.CRRankLogic.h"
#include "Platform.DateTime.h"
#include "Platform.Format.h"
#include "Protocols.Messages.h"

namespace vantora {

namespace {

using R = THPriceRow;
using C = TColumnOf<R>;
using A = TColumnAlign;

// "▲ (-1.5%)": the high's symbol and how far the close stands from the high.
std::string HighStaticText(const TStockItem& AStock, int32_t AHigh, TCandleValueType AType) {
  // Gives the distance from the high in percent, e.g. a close of 9,850 against a high of 10,000
  // gives (9850-10000)/10000*100 = -1.5. A high of 0 or below gives 0 instead of dividing by it.
  const double close = AStock.Candle().C;
  const double distance = AHigh > 0 ? (close - AHigh) / AHigh * 100.0 : 0.0;
  return Format("%s (%.1n%%)", {ToString(AType), distance});
}

// The static text of the 26- and 52-week high columns, and of the 260-week one.
template <class TType>
auto HighRole(int32_t TNewHighPriceData::*AHigh, TType AGetType) {
  // The high field and the type getter are bound as member pointers, so one builder serves the
  // 26-, 52- and 260-week columns. Only the static text and its colour are answered; every other
  // role gets an empty value.
  return [AHigh, AGetType](const TVSTRow& ARow, int ARole) -> QVariant {
    if (!ARow.Stock) return {};
    if (ARole == TVSTRole::StaticText)
      return QString::fromStdString(HighStaticText(
          *ARow.Stock, ARow.Stock->NewHighPriceData().*AHigh, ((*ARow.Stock).*AGetType)()));
    if (ARole == TVSTRole::StaticTextColor) return clStaticText;
    return {};
  };
}

using TScoreOf = double (*)(const TStockScoreData&);

C ScoreColumn(const char* ACaption, int APos, TScoreOf AScore) {
  // Unlike the rank table's score columns, these show one decimal; their debug flag is set by the
  // visibility pass below.
  return C(ACaption, 60, A::Right)
      .Text([AScore](const R& ARow) -> QVariant {
        if (!ARow.Stock) return {};
        return QString::fromStdString(
            TVSTBase::GetCommaValueText(AScore(ARow.Stock->StockScoreData()), 1, false, {}, false));
      })
      .Sort([AScore](const R& ARow) -> QVariant {
        return ARow.Stock ? QVariant(AScore(ARow.Stock->StockScoreData())) : QVariant();
      })
      .At(APos);
}

}  // namespace

const TVSTColumns& HPriceColumns() {
  static const TVSTColumns columns = [] {
    // Copies only the first 33 rank columns, which drops the rank score columns; the copies keep
    // flags such as the filter-flags mark on index 27.
    TVSTColumns c(RankColumns().begin(), RankColumns().begin() + 33);
    // pos[i] is where column i shows; positions 14 to 16 and 22 to 23 are left free for the
    // appended columns.
    const int pos[] = {0,  17, 11, 12, 13, 1,  2,  3,  4,  10, 24, 25, 26, 27, 28, 29, 30,
                       31, 32, 33, 34, 35, 18, 20, 19, 21, 5,  8,  7,  6,  9,  36, 37};
    for (size_t i = 0; i < c.size(); ++i) c[i].Pos = pos[i];
    c[hpricecol::W26].Role = HighRole(&TNewHighPriceData::W26, &TStockItem::GetW26Type);
    c[hpricecol::W52].Role = HighRole(&TNewHighPriceData::W52, &TStockItem::GetW52Type);
    c.push_back(
        ScoreColumn("종목점수", 14, [](const TStockScoreData& D) { return D.TotalScore(); }));
    c.push_back(ScoreColumn("차트점수", 15, [](const TStockScoreData& D) { return D.ChartScore; }));
    c.push_back(ScoreColumn("수급점수", 16, [](const TStockScoreData& D) { return D.SPScore; }));
    c.push_back(C("260주신고가", 80, A::Right)
                    .Text([](const R& ARow) -> QVariant {
                      if (!ARow.Stock) return {};
                      return QString::fromStdString(TVSTBase::GetCommaValueText(
                          ARow.Stock->NewHighPriceData().W260, 0, false, {}, false));
                    })
                    .Sort([](const R& ARow) -> QVariant {
                      if (!ARow.Stock) return {};
                      return ARow.Stock->NewHighPriceData().W260;
                    })
                    .Role(HighRole(&TNewHighPriceData::W260, &TStockItem::GetW260Type))
                    .At(22));
    c.push_back(C("260주신고일", 100)
                    .Text([](const R& ARow) -> QVariant {
                      // A zero date means none and shows blank. Otherwise the Unix seconds become
                      // days, shifted by UnixDateDelta into the date value that FormatDateTime
                      // takes.
                      const uint32_t u = ARow.Stock ? ARow.Stock->NewHighPriceData().W260DateU : 0;
                      if (u == 0) return {};
                      return QString::fromStdString(
                          FormatDateTime("yyyy-mm-dd", u / SecsPerDay + UnixDateDelta));
                    })
                    .Sort([](const R& ARow) -> QVariant {
                      if (!ARow.Stock) return {};
                      return ARow.Stock->NewHighPriceData().W260DateU;
                    })
                    .At(23));
    // Shown at start: name, supply, change rate, candle, close, volume. The debug columns
    // come and go together; the moving averages, column 1 and the filter texts never show
    // (column 27 only while filtered rows are shown).
    const std::set<int> visible = {0, 2, 3, 4, 5, 6, 7, 8};
    const std::set<int> never = {1, 10, 11, 12, 13, 14, 15, 26, 27, 28, 29};
    // Resets the visibility and debug flags of every column, overriding the copied Hidden and
    // InDebug flags. Columns in neither set become debug columns, including the appended columns
    // 33 to 37.
    for (int i = 0; i < static_cast<int>(c.size()); ++i) {
      c[static_cast<size_t>(i)].Visible = visible.count(i) > 0;
      c[static_cast<size_t>(i)].Debug = !visible.count(i) && !never.count(i);
    }
    return c;
  }();
  return columns;
}

THPriceVST::THPriceVST(THPricePeriodType AHPricePeriodType, QObject* AParent)
    : TKeyedListVST(AParent), FHPricePeriodType(AHPricePeriodType) {
  SetColumns(HPriceColumns());
  // "신고가" before "임박" in every sort.
  SetTwoLevel(TTitleRowsOf<R>()
                  .Text([](const R& ARow) { return ARow.TitleName; })
                  .OrderBy([](const R& ARow) { return ARow.TitleName; }));
  SetRowBands(false);
  FShownFilterHides = 0;  // showing filtered rows shows every row
  SubscribeStockMessages();
  auto& mm = TMessageManager::DefaultManager();
  // Changes from this period's two lists add, update or remove the row keyed by type and code; an
  // empty item id is ignored.
  Subscribe(SubscribeScoped<TMsgCustomItemChange>(mm, [this](const TMsgCustomItemChange& M) {
    if (FIsDestroying || M.ItemId.empty()) return;
    THPriceType type;
    if (TypeOf(M.DataId, type)) {
      if (M.ChangeType == TItemChangeType::icRemove)
        Remove(RowKey(type, M.ItemId));
      else
        AddOrUpdate(type, M.ItemId, true);
      return;
    }
    // A stock entering or leaving a 260-week list changes whether it is a duplicate here.
    if (FHPricePeriodType == THPricePeriodType::hpW260) return;
    // A change in a 260-week list re-filters this view's row for that type and code, because
    // IsDuplicate reads the 260-week lists.
    for (THPriceType t : {THPriceType::htHighest, THPriceType::htHighestNear}) {
      if (M.DataId != THPriceItemsCore::GetDataId(THPricePeriodType::hpW260, t)) continue;
      if (auto* row = static_cast<R*>(RowByKey(RowKey(t, M.ItemId)))) FilterNode(*row);
    }
  }));
  Subscribe(SubscribeScoped<TMsgCustomItemsLoaded>(mm, [this](const TMsgCustomItemsLoaded& M) {
    // A loaded message from any of the six new-high ids, not only this period's two, rebuilds the
    // whole view.
    if (!FIsDestroying && IsHPriceDataId(M.DataId())) LoadData();
  }));
  Subscribe(
      SubscribeScoped<TMsgCustomItemsBeginUpdate>(mm, [this](const TMsgCustomItemsBeginUpdate& M) {
        if (IsHPriceDataId(M.DataId())) BeginUpdate();
      }));
  Subscribe(
      SubscribeScoped<TMsgCustomItemsEndUpdate>(mm, [this](const TMsgCustomItemsEndUpdate& M) {
        if (IsHPriceDataId(M.DataId())) EndUpdate();
      }));
  SetAutoRefreshSortInterval(10000);
  SetAutoSortEnabled(true);
  SetAutoRefreshInterval(500);
  SetAutoRefreshEnabled(true);
  SetSortState(hpricecol::ChangeRate, TSortDirection::sdDescending);
}

THPriceVST::~THPriceVST() {
  FIsDestroying = true;
  UnsubscribeAll();
}

// Builds the child key, e.g. type value 1 and code "A001" give "1|A001".
std::string THPriceVST::RowKey(THPriceType AHPriceType, const std::string& AStockCode) {
  return Format("%d|%s", {static_cast<int>(AHPriceType), AStockCode});
}

int32_t THPriceVST::DataId(THPriceType AHPriceType) const {
  return THPriceItemsCore::GetDataId(FHPricePeriodType, AHPriceType);
}

// Maps a data id back to its type within this view's period; ids of other periods return false and
// leave AHPriceType untouched.
bool THPriceVST::TypeOf(int32_t ADataId, THPriceType& AHPriceType) const {
  for (THPriceType t : {THPriceType::htHighest, THPriceType::htHighestNear}) {
    if (ADataId == DataId(t)) {
      AHPriceType = t;
      return true;
    }
  }
  return false;
}

bool THPriceVST::IsHPriceDataId(int32_t ADataId) {
  switch (ADataId) {
    case 110:
    case 111:
    case 114:
    case 115:
    case 116:
    case 117:
      return true;
    default:
      return false;
  }
}

void THPriceVST::AddOrUpdate(THPriceType AHPriceType, const std::string& AStockCode,
                             bool AUpdateHighlightTimeStamp) {
  // Codes missing from the stock master get no row. The title row is added or refreshed first
  // because its key is the child's parent; if that fails, no child is added.
  if (FIsDestroying || AStockCode.empty()) return;
  const TStockItemPtr stock = TStockItems::Instance().StockItem(AStockCode);
  if (!stock) return;
  const std::string titleName = THPriceTypeToString(AHPriceType);
  const std::string titleKey = RowKey(AHPriceType);
  if (!AddOrUpdateTitle(titleKey, [&](TStockRow& ARow) {
        auto& row = static_cast<R&>(ARow);
        row.NodeType = 0;
        row.HPriceType = AHPriceType;
        row.TitleName = titleName;
      }))
    return;
  const std::string key = RowKey(AHPriceType, AStockCode);
  const bool existed = RowByKey(key) != nullptr;
  // A highlight is stamped only on a first add, even when the caller asks for one.
  TStockRow* row = AddOrUpdateChild(titleKey, key, stock, AUpdateHighlightTimeStamp && !existed,
                                    [&](TStockRow& ARow) {
                                      auto& r = static_cast<R&>(ARow);
                                      r.NodeType = 1;
                                      r.HPriceType = AHPriceType;
                                      r.TitleName = titleName;
                                      // An update ends a running highlight.
                                      if (existed) r.HighlightTime = 0;
                                    });
  // A change filters its row at once (a load filters once at its end).
  if (row && !IsUpdating()) FilterNode(*row);
}

void THPriceVST::Remove(const TStockItemPtr& AStockItem) {
  if (FIsDestroying || !AStockItem) return;
  StockItemChanged(AStockItem, true);
}

void THPriceVST::ClearAll() {
  BeginUpdate();
  Clear();
  EndUpdate();
}

void THPriceVST::LoadData() {
  // The catch closes the load before rethrowing, so the view is never left in the middle of a
  // load.
  BeginLoad();
  try {
    for (THPriceType t : {THPriceType::htHighest, THPriceType::htHighestNear}) {
      const THPriceItems* items = THPriceItemsCore::Instance().Items(FHPricePeriodType, t);
      if (!items) continue;
      items->Iterate([&](const TCustomItemPtr<THPriceData>& AItem, bool&) {
        if (AItem) AddOrUpdate(t, AItem->Data().StockCode, false);
      });
    }
  } catch (...) {
    EndLoad();
    throw;
  }
  EndLoad();
  // After loading, focus goes to the new-high title when it exists.
  if (const TVSTRow* title = RowByKey(RowKey(THPriceType::htHighest))) {
    SetFocusedNode(title);
    RequestFocus(*title);
  }
}

void THPriceVST::SetFilterDup(bool AValue) {
  if (AValue == FFilterDup) return;
  FFilterDup = AValue;
  Filter();
}

bool THPriceVST::IsDuplicate(const THPriceRow& ARow) const {
  // Only stock rows of a shorter period can be duplicates, and only while the dup filter is on;
  // such a row is a duplicate when its code is also in the same-type 260-week list.
  if (!FFilterDup || FHPricePeriodType == THPricePeriodType::hpW260) return false;
  if (ARow.NodeType != 1 || !ARow.Stock) return false;
  return THPriceItemsCore::Instance().ExistsW260(ARow.Stock->StockCode(), ARow.HPriceType);
}

int THPriceVST::NormalVisibleCount() const {
  int n = 0;
  // Counts the non-duplicate stock rows among the nodes that ForEachNode visits; title rows never
  // count.
  ForEachNode([&](const TVSTRow& ARow) {
    const auto& r = static_cast<const R&>(ARow);
    if (r.NodeType == 1 && r.Stock && !IsDuplicate(r)) ++n;
  });
  return n;
}

TStockItemPtr THPriceVST::FocusedItem() const {
  const TVSTRow* row = FocusedNode();
  // Title rows have no parent, so focusing one yields no stock.
  return row && row->Parent ? row->Stock : nullptr;
}

uint32_t THPriceVST::ExtraFilterFlags(const TStockRow& ARow) const {
  return IsDuplicate(static_cast<const R&>(ARow)) ? ffDup : 0;
}

TRgb THPriceVST::NameMark(const TVSTRow& ARow) const {
  const auto& r = static_cast<const R&>(ARow);
  // There is no mark while the dup filter is on or on title rows. Otherwise a stock that AllExists
  // finds in all lists gets the all-lists colour, and 0 means no mark.
  if (FFilterDup || r.NodeType != 1 || !r.Stock) return 0;
  return THPriceItemsCore::Instance().AllExists(r.Stock->StockCode(), r.HPriceType)
             ? clHPriceAllLists
             : 0;
}

}  // namespace vantora
