#pragma once
// The capture-logic lists of the earnings logics: one row per stock of a list whose items are
// keyed by stock and period (quarter or year), each row holding a copy of the item it shows
// next to the live stock. The template serves both lists of this kind; the performance
// capture list (data id 150) is its instance here. A stock listed for both periods has one
// row, showing the item changed last; when that item goes while the other period's item is
// still listed, the row switches to it instead of leaving.

#include <string>

#include "Client.VST.CRRankLogic.h"
#include "Data.Items.Shared.h"
#include "Module.VST.CollectionList.h"
#include "Platform.Format.h"

namespace vantora {

template <class TData>
struct TCaptureLogicRow : TItemRow<TData> {
  TData LogicData;
};

namespace capturecol {
constexpr int ChangeRate = 5;
constexpr int Logic = 33;  // "검출로직"
constexpr int FirstDebug = 9;
constexpr int LastDebug = 33;
}  // namespace capturecol

// The columns of the capture-logic lists: the stock columns 0..32 in these lists' positions,
// then the detection logic ("분기-2": period and rule number).
template <class TData>
const TVSTColumns& CaptureLogicColumns() {
  static const TVSTColumns columns = [] {
    TVSTColumns c(RankColumns().begin(), RankColumns().begin() + 33);
    const int pos[] = {0,  17, 12, 14, 16, 2,  3,  4,  5,  11, 20, 21, 22, 23, 24, 25, 26,
                       27, 28, 29, 30, 31, 13, 18, 15, 19, 6,  9,  8,  7,  10, 32, 33};
    for (size_t i = 0; i < c.size(); ++i) c[i].Pos = pos[i];
    using R = TCaptureLogicRow<TData>;
    c.push_back(TColumnOf<R>("검출로직", 64, TColumnAlign::Center)
                    .Text([](const R& ARow) {
                      return Format("%s-%d", {ToString(ARow.LogicData.DataType),
                                              static_cast<int64_t>(ARow.LogicData.LogicIdx) + 1});
                    })
                    .Sort([](const R& ARow) { return ARow.LogicData.LogicIdx; })
                    .At(1));
    return c;
  }();
  return columns;
}

// The list spec of a capture-logic list over AItems (static storage: the view keeps it).
template <class TData, class TType>
TListSpec<TData, TCaptureLogicRow<TData>> CaptureLogicSpec(
    std::function<TCustomItems<TData>&()> AItems,
    std::function<std::string(const std::string& AStockCode, TType ADataType)> AKey) {
  using TRow = TCaptureLogicRow<TData>;
  TListSpec<TData, TRow> s;
  s.Collection = std::move(AItems);
  s.StockCode = [](const TData& A) { return A.StockCode; };
  s.RowKey = s.StockCode;
  s.SortInterval = 10000;
  s.SortColumn = capturecol::ChangeRate;
  s.SortDirection = TSortDirection::sdDescending;
  s.Columns = &CaptureLogicColumns<TData>();
  s.FirstDebugColumn = capturecol::FirstDebug;
  s.LastDebugColumn = capturecol::LastDebug;
  s.Fill = [](TRow& ARow, const TCustomItemPtr<TData>& AItem) { ARow.LogicData = AItem->Data(); };
  s.CellArgs = [](const TRow&, TStockCellArgs& AArgs) { RankCellArgs(AArgs); };
  // A removed item's row is its stock's ("005930|1|" -> "005930"); the stock's item of the
  // other period, when still listed, takes the row over.
  s.RemovedRowKey = [](const std::string& AItemKey) {
    return AItemKey.substr(0, AItemKey.find('|'));
  };
  s.Successor = [collection = s.Collection,
                 key = std::move(AKey)](const TRow& ARow) -> TCustomItemPtr<TData> {
    const TType other = ARow.LogicData.DataType == TType{} ? static_cast<TType>(1) : TType{};
    return collection().Item(key(ARow.Key, other));
  };
  return s;
}

template <class TData>
class TCaptureLogicVST : public TCollectionListVST<TData, TCaptureLogicRow<TData>> {
 public:
  using TCollectionListVST<TData, TCaptureLogicRow<TData>>::TCollectionListVST;
  const TCaptureLogicRow<TData>* LogicRowAt(int ARow) const { return this->ItemRowAt(ARow); }
};

class TPerfGoldLogicVST : public TCaptureLogicVST<TPerfGoldLogicData> {
 public:
  explicit TPerfGoldLogicVST(QObject* AParent = nullptr);
};

}  // namespace vantora
