#pragma once
// The chart capture window "차트포착": the list-window pattern over the one chart capture
// list, counting the collection's items (not the rows a search leaves visible).

#include "Client.VST.VPLogic.h"
#include "Module.ListForm.h"

namespace vantora {

class TViewRegistry;

class TVPLogicForm : public TListFormBase {
  Q_OBJECT

 public:
  static constexpr const char* FormName = "VPLogicForm";
  static constexpr int TreeMaxWidth = 590;

  // The one window, created (and shown) on first use.
  static TVPLogicForm* Instance();
  static bool Assigned();
  // Shows the window, or brings it to the front when it is showing.
  static TVPLogicForm* ShowForm();
  static void Register(TViewRegistry& ARegistry);

  ~TVPLogicForm() override;

  TVPLogicVST* VPLogicVST() const { return FVST; }

  void acToggleVSTHeaderExecute();
  void acToggleFilteredNodesExecute();
  void acSaveDebugExecute();

 protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

 private:
  TVPLogicForm();

  TVPLogicVST* FVST = nullptr;
};

}  // namespace vantora
