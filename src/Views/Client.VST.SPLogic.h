#pragma once
// The supply/demand capture list: one row per item of the SP-logic collection (data id 10),
// the first instance of the collection list view. Sorted by change rate, descending; the
// supply/demand columns sort and colour by the item's own snapshot; a name cell turns light
// green when the chart-capture list holds the stock too. The collection sends messages of
// its own, which the view follows instead of the generic ones.

#include <string>

#include "Client.VST.SPGrid.h"
#include "Data.SPLogicItems.h"
#include "Module.VST.CollectionList.h"

namespace vantora {

using TSPLogicRow = TItemRow<TSPLogicData>;

class TSPLogicVST : public TCollectionListVST<TSPLogicData, TSPLogicRow, TSPGridVST> {
 public:
  explicit TSPLogicVST(QObject* AParent = nullptr);
};

}  // namespace vantora
