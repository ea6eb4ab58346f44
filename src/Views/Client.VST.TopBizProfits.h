#pragma once
// The operating-profit ratio top list (data id 154) on the typed list view: the rank column
// set plus the operating profit, the quarter and the operating-profit ratio of each row's
// record, placed before the stock columns; sorted by the ratio, descending.

#include "Client.VST.Custom.h"
#include "Data.Items.Shared.h"

namespace vantora {

using TTopBizProfitsVST = TCustomVST<TTopBizProfitsData>;

namespace bizcol {
constexpr int BizProfit = 36;
constexpr int Quarter = 37;
constexpr int Ratio = 38;
}  // namespace bizcol

// The rank column set with columns 36..38 and the positions of this list.
const TVSTColumns& TopBizProfitsColumns();
// The view over TTopBizProfitsItems, not yet loaded.
TTopBizProfitsVST* NewTopBizProfitsVST(QObject* AParent = nullptr);

}  // namespace vantora
