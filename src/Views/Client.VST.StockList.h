#pragma once
// The stock picker's list: every plain common share of the stock master (name, code, change
// rate), narrowed by the typed text. Header clicks cycle descending, ascending, unsorted.

#include <string>

#include "Module.VST.KeyedList.h"

namespace vantora {

class TStockListVST : public TKeyedListVST {
  Q_OBJECT

 public:
  static constexpr int ColumnName = 0;
  static constexpr int ColumnCode = 1;
  static constexpr int ColumnChangeRate = 2;

  explicit TStockListVST(QObject* AParent = nullptr);
  ~TStockListVST() override;

  // Whether the picker lists a stock: a name, a standard price above 0, and neither a
  // preferred share, an exchange-traded product, an ETF nor a SPAC.
  static bool IsListed(const TStockItem& AStock);
  void LoadData();
  void HeaderClick(int AColumn) override { CycleSort(AColumn, true); }

 protected:
  void FillCellArgs(const TVSTRow&, TStockCellArgs& AArgs) const override {
    AArgs.GreyStateNames = true;
  }
};

}  // namespace vantora
