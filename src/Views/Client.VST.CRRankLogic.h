#pragma once
// The change-rate top 100 (data id 14) and the rank column set that every tree of the TOP 100
// window shows: the shared stock columns in the rank lists' order, widths and positions, with
// the three score columns after them. The change-rate list sends messages of its own, which
// the view follows instead of the generic ones.

#include "Data.Items.Rank.h"
#include "Module.VST.CollectionList.h"

namespace vantora {

// The 36 rank columns; 9..35 are debug columns, 27 also shows while filtered rows are shown.
const TVSTColumns& RankColumns();
// The cell arguments of the rank columns: state names in grey, the foreign-broker column bold.
void RankCellArgs(TStockCellArgs& AArgs);

namespace rankcol {
constexpr int Name = 0;
constexpr int ChangeRate = 5;
constexpr int Volume = 8;
constexpr int FirstDebug = 9;
constexpr int FilterFlags = 27;
constexpr int Last = 35;
}  // namespace rankcol

using TCRRankLogicRow = TItemRow<TCRRankLogicData>;

class TCRRankLogicVST : public TCollectionListVST<TCRRankLogicData, TCRRankLogicRow> {
 public:
  explicit TCRRankLogicVST(QObject* AParent = nullptr);
};

}  // namespace vantora
