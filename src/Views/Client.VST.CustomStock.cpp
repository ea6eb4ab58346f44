/*
 * Sets up the stock-only view on the rank columns, with a load procedure adapted to the typed
 * base, and fills it from the decline list.
 */
#include "Client.VST.CustomStock.h"

#include "Data.Items.Shared.h"

namespace vantora {

TCustomStockVST::TCustomStockVST(int32_t ADataId, int ASortColumnIdx, TSortDirection ASortDirection,
                                 TLoadProc ALoadProc, QObject* AParent)
    : TCustomVST(ADataId, ASortColumnIdx, ASortDirection, RankColumns(),
                 ALoadProc ? TCustomVST::TLoadProc([load = std::move(ALoadProc)](TCustomVST& AVST) {
                   load(static_cast<TCustomStockVST&>(AVST));
                 })
                           : TCustomVST::TLoadProc(),
                 {}, AParent) {
  // An update of an existing row keeps its highlight.
  FRestampOnUpdate = false;
}

void LoadTopDeclineStocks(TCustomStockVST& AVST) {
  TTopDeclineStockItems::Instance().Iterate(
      [&](const TCustomItemPtr<TTopDeclineStockData>& AItem, bool&) {
        AVST.AddOrUpdate(AItem->Data().StockCode, false);
      });
}

}  // namespace vantora
