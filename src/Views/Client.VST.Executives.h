#pragma once
// The executives (data id 142) and major-shareholder (144) grids of one stock: any code
// binds, the rows have no key, and every change notice of the bound stock's item empties
// the grid and adds its rows again, in the order the server sent them. A server data reset
// leaves the rows: it does not reset these data sets.

#include "Data.Items.Shared.h"
#include "Module.VST.StockDetail.h"

namespace vantora {

class TExecutivesVST : public TStockDetailListVST<TExecutivesDetail> {
 public:
  explicit TExecutivesVST(QObject* AParent = nullptr);
};

class TMajorStockHolderVST : public TStockDetailListVST<TMajorStockHolderDetail> {
 public:
  explicit TMajorStockHolderVST(QObject* AParent = nullptr);
};

}  // namespace vantora
