#pragma once
// The performance capture window "실적포착": the list-window pattern over the two earnings
// lists on two tabs — the performance capture list and the turnaround list.

#include "Client.VST.PFTurnAroundLogic.h"
#include "Client.VST.PerfGoldLogic.h"
#include "Module.ListForm.h"

namespace vantora {

class TViewRegistry;

class TPerfGoldLogicForm : public TListFormBase {
  Q_OBJECT

 public:
  static constexpr const char* FormName = "PerfGoldLogicForm";

  // The one window, created (and shown) on first use.
  static TPerfGoldLogicForm* Instance();
  static bool Assigned();
  // Shows the window, or brings it to the front when it is showing.
  static TPerfGoldLogicForm* ShowForm();
  static void Register(TViewRegistry& ARegistry);

  ~TPerfGoldLogicForm() override;

  // Tabs: 0 performance capture, 1 turnaround.
  TPerfGoldLogicVST* PFVST() const { return FPFVST; }
  TPFTurnAroundLogicVST* PFTAVST() const { return FPFTAVST; }

  void acTestExecute();
  void acToggleVSTHeaderExecute();
  void acSaveDebugExecute();

 protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

 private:
  TPerfGoldLogicForm();

  TPerfGoldLogicVST* FPFVST = nullptr;
  TPFTurnAroundLogicVST* FPFTAVST = nullptr;
};

}  // namespace vantora
