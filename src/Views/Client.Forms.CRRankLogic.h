#pragma once
// The TOP 100 window: the list-window pattern over four rank lists on four tabs — rise rate,
// volume, decline rate and operating-profit ratio — all with the rank column set.

#include "Client.VST.CRRankLogic.h"
#include "Client.VST.CustomStock.h"
#include "Client.VST.TopBizProfits.h"
#include "Client.VST.VolRankLogic.h"
#include "Module.ListForm.h"

namespace vantora {

class TRankLogicForm : public TSingleListForm<TRankLogicForm, /*AShowOnCreate=*/false> {
  Q_OBJECT

 public:
  static constexpr const char* FormName = "RankLogicForm";
  static constexpr const char* Caption = "TOP 100";

  // Tabs: 0 rise rate, 1 volume, 2 decline rate, 3 operating-profit ratio.
  TCRRankLogicVST* CRVST() const { return FCRVST; }
  TVolRankLogicVST* VolVST() const { return FVolVST; }
  TCustomStockVST* TopDeclineStockVST() const { return FTopDeclineStockVST; }
  TTopBizProfitsVST* TopBizProfitsVST() const { return FTopBizProfitsVST; }

  void acToggleVSTHeaderExecute();
  void acToggleFilteredNodesExecute();
  void acSaveDebugExecute();

 private:
  friend TSingleBase;
  TRankLogicForm();

  TCRRankLogicVST* FCRVST = nullptr;
  TVolRankLogicVST* FVolVST = nullptr;
  TCustomStockVST* FTopDeclineStockVST = nullptr;
  TTopBizProfitsVST* FTopBizProfitsVST = nullptr;
};

}  // namespace vantora
