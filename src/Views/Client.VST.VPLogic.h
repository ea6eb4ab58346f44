#pragma once
// The chart capture list: one row per item of the chart-capture collection (data id 12),
// joined to the stock master for the 33 live stock columns. Every change notice highlights
// its row, new or not, and filters it at once; a reload clears every highlight. The name
// cell turns light green when the supply/demand capture list holds the stock too. The
// collection sends messages of its own, which the view follows instead of the generic ones.

#include "Data.VPLogicItems.h"
#include "Module.VST.CollectionList.h"

namespace vantora {

using TVPLogicRow = TItemRow<TVPLogicData>;

class TVPLogicVST : public TCollectionListVST<TVPLogicData, TVPLogicRow> {
 public:
  static constexpr int ColumnChangeRate = 5;
  static constexpr int ColumnExcludeTypes = 27;
  static constexpr int FirstDebugColumn = 9;
  static constexpr int LastDebugColumn = 32;

  explicit TVPLogicVST(QObject* AParent = nullptr);

  // The 33 stock columns of the list (the stock score lists show the same ones). Their
  // callbacks read only the base row.
  static const TVSTColumns& StockColumnTable();
};

}  // namespace vantora
