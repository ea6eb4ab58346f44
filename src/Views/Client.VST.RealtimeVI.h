#pragma once
// The real-time volatility interruption list (data id 156) on the collection list view: one
// row per stock and VI type (a static and a dynamic interruption of one stock are two rows),
// the shared stock columns, then the type, the trigger price, its distance from the base
// price, the disparity rate and the start and release times as the server sends them.
// Sorted by the start time, ascending; a row added or updated by the server glows red for a
// minute. Rows of a stock that leaves the master go with it.

#include "Data.Items.Shared.h"
#include "Module.VST.CollectionList.h"

namespace vantora {

using TRealtimeVIRow = TItemRow<TRealtimeVIData>;

namespace vicol {
constexpr int Name = 0;
constexpr int Type = 9;
constexpr int VIPrice = 10;
constexpr int VIChangeRate = 11;
constexpr int VIDispRate = 12;
constexpr int TimeIn = 13;
constexpr int TimeOut = 14;
}  // namespace vicol

// (AVIPrice - base price) / base price * 100; 0 when the base price is not above 0.
double VIChangeRate(int64_t AVIPrice, int64_t AStdPrice);

class TRealtimeVIVST : public TCollectionListVST<TRealtimeVIData, TRealtimeVIRow> {
 public:
  explicit TRealtimeVIVST(QObject* AParent = nullptr);

  // No filter-flag column and no extra filters: showing filtered rows has nothing to show.
  void ToggleShowFilteredNodes() {}
};

}  // namespace vantora
