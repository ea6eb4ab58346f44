#pragma once
// The volume top 100 (data id 15): the rank column set over the volume list, which announces
// its changes with the generic collection messages; sorted by volume, descending.

#include "Client.VST.CRRankLogic.h"
#include "Data.Items.Market.h"

namespace vantora {

using TVolRankLogicRow = TItemRow<TVolRankLogicData>;

class TVolRankLogicVST : public TCollectionListVST<TVolRankLogicData, TVolRankLogicRow> {
 public:
  explicit TVolRankLogicVST(QObject* AParent = nullptr);
};

}  // namespace vantora
