#pragma once
// The top market-cap lists (data ids 160 all, 162 KOSPI, 164 KOSDAQ): the capture-logic
// list's stock columns over one market-cap list, with the market cap and the rank; each view
// stays bound to its list and starts in rank order.

#include "Client.VST.PerfGoldLogic.h"
#include "Shared.Data.Items.h"

namespace vantora {

namespace mcapcol {
constexpr int MarketCap = 33;  // "시총(백만)"
constexpr int Rank = 34;       // "순위"
constexpr int FirstDebug = 9;
constexpr int LastDebug = 32;
}  // namespace mcapcol

using TTopMarketCapRow = TItemRow<TTopMarketCapData>;

// The 35 columns of the market-cap trees.
const TVSTColumns& TopMarketCapColumns();

class TTopMarketCapVST : public TCollectionListVST<TTopMarketCapData, TTopMarketCapRow> {
 public:
  explicit TTopMarketCapVST(TTopMarketCapType ATopMarketCapType, QObject* AParent = nullptr);
  TTopMarketCapType TopMarketCapType() const { return FTopMarketCapType; }

 private:
  TTopMarketCapType FTopMarketCapType;
};

}  // namespace vantora
