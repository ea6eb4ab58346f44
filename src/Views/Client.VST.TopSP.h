#pragma once
// The three top supply/demand lists ("양매수" 30, "외국인 매집" 32, "기관 매집" 34) on the
// 36-column supply/demand grid. The supply/demand columns show, sort and colour the stock's
// live record; each list is sorted by its own investor column.

#include <string>

#include "Client.VST.SPGrid.h"
#include "Data.Items.Rank.h"
#include "Module.VST.CollectionList.h"

namespace vantora {

class TTopSPVST : public TCollectionListVST<TTopSPData, TItemRow<TTopSPData>, TSPGridVST> {
 public:
  TTopSPVST(TTopSPType ATopSPType, QObject* AParent = nullptr);

  TTopSPType TopSPType() const { return FTopSPType; }
  // The type's own column: 1 for tsFK, 3 for tsF, 4 for tsK.
  static int OwnColumn(TTopSPType AType);

 private:
  TTopSPType FTopSPType;
};

}  // namespace vantora
