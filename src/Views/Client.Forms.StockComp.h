#pragma once
// The compressed stocks window "상위1%-<expert> 전문가": the list-window pattern over the day
// lists of the user's expert, with expand-all and collapse-all on the tree's popup menu.

#include "Client.VST.StockComp.h"
#include "Module.ListForm.h"

namespace vantora {

class TViewRegistry;

class TStockCompForm : public TListFormBase {
  Q_OBJECT

 public:
  static constexpr const char* FormName = "StockCompForm";

  // The one window, created on first use (ShowForm shows it).
  static TStockCompForm* Instance();
  static bool Assigned();
  // Shows the window, or brings it to the front when it is showing.
  static TStockCompForm* ShowForm();
  static void Register(TViewRegistry& ARegistry);

  ~TStockCompForm() override;

  TStockCompVST* StockCompVST() const { return FStockCompVST; }

 private:
  TStockCompForm();

  TStockCompVST* FStockCompVST = nullptr;
};

}  // namespace vantora
