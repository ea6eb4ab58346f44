#pragma once
// The supply/demand capture window "수급포착": the list-window pattern over four grids on
// four tabs — the capture list and the three top supply/demand lists.

#include <QTabWidget>
#include <QTreeView>
#include <memory>

#include "Client.VST.SPLogic.h"
#include "Client.VST.TopSP.h"
#include "Module.ListForm.h"

namespace vantora {

class TSPLogicForm : public TSingleListForm<TSPLogicForm> {
  Q_OBJECT

 public:
  static constexpr const char* FormName = "SPLogicForm";
  static constexpr const char* Caption = "수급포착";

  TSPLogicVST* SPLogicVST() const { return FVST; }
  TTopSPVST* TopSPVST(TTopSPType AType) const;
  // Tabs: 0 capture, 1 foreign, 2 joint, 3 institutional (TabView, TabTree).

  // Debug and test actions.
  void acTestExecute();
  void acToggleVSTHeaderExecute();
  void acSaveDebugExecute();

 private:
  friend TSingleBase;
  TSPLogicForm();

  TSPLogicVST* FVST = nullptr;
  TTopSPVST* FTopSPFKVST = nullptr;
  TTopSPVST* FTopSPFVST = nullptr;
  TTopSPVST* FTopSPKVST = nullptr;
};

}  // namespace vantora
