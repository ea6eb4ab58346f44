#pragma once
// The compressed stocks window "상위1%-<expert> 전문가": the list-window pattern over the day
// lists of the user's expert, with expand-all and collapse-all on the tree's popup menu.

#include "Client.VST.StockComp.h"
#include "Module.ListForm.h"

namespace vantora {

class TStockCompForm : public TSingleListForm<TStockCompForm, /*AShowOnCreate=*/false> {
  Q_OBJECT

 public:
  static constexpr const char* FormName = "StockCompForm";
  static constexpr const char* Caption = "종목압축";

  ~TStockCompForm() override;

  TStockCompVST* StockCompVST() const { return FStockCompVST; }

 private:
  friend TSingleBase;
  TStockCompForm();

  TStockCompVST* FStockCompVST = nullptr;
};

}  // namespace vantora
