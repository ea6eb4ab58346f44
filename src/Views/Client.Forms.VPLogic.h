#pragma once
// The chart capture window "차트포착": the list-window pattern over the one chart capture
// list, counting the collection's items (not the rows a search leaves visible).

#include "Client.VST.VPLogic.h"
#include "Module.ListForm.h"

namespace vantora {

class TVPLogicForm : public TSingleListForm<TVPLogicForm> {
  Q_OBJECT

 public:
  static constexpr const char* FormName = "VPLogicForm";
  static constexpr const char* Caption = "차트포착";
  static constexpr int TreeMaxWidth = 590;

  TVPLogicVST* VPLogicVST() const { return FVST; }

  void acToggleVSTHeaderExecute();
  void acToggleFilteredNodesExecute();
  void acSaveDebugExecute();

 private:
  friend TSingleBase;
  TVPLogicForm();

  TVPLogicVST* FVST = nullptr;
};

}  // namespace vantora
