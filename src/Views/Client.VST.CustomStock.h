#pragma once
// The callback-driven stock view: rows hold only stocks, filled by the window's load
// procedure and kept in step with the generic collection messages of one data id, whose keys
// are stock codes. The rank column set; an update re-stamps a row without highlighting it.

#include "Client.VST.Custom.h"

namespace vantora {

// A row of the stock view carries nothing beyond its stock.
struct TNoRecord {};

class TCustomStockVST : public TCustomVST<TNoRecord> {
 public:
  using TLoadProc = std::function<void(TCustomStockVST& AVST)>;

  TCustomStockVST(int32_t ADataId, int ASortColumnIdx, TSortDirection ASortDirection,
                  TLoadProc ALoadProc, QObject* AParent = nullptr);

  int AddOrUpdate(const TStockItemPtr& AStock, bool AUpdateHighlightTimeStamp) {
    return TCustomVST::AddOrUpdate(AStock, TNoRecord{}, AUpdateHighlightTimeStamp);
  }
  int AddOrUpdate(const std::string& AStockCode, bool AUpdateHighlightTimeStamp) {
    return TCustomVST::AddOrUpdate(AStockCode, TNoRecord{}, AUpdateHighlightTimeStamp);
  }
};

// The load procedure of the decline list (data id 140): every code of the list, in order.
void LoadTopDeclineStocks(TCustomStockVST& AVST);

}  // namespace vantora
