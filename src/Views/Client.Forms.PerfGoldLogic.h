#pragma once
// The performance capture window "실적포착": the list-window pattern over the two earnings
// lists on two tabs — the performance capture list and the turnaround list.

#include "Client.VST.PFTurnAroundLogic.h"
#include "Client.VST.PerfGoldLogic.h"
#include "Module.ListForm.h"

namespace vantora {

class TPerfGoldLogicForm : public TSingleListForm<TPerfGoldLogicForm> {
  Q_OBJECT

 public:
  static constexpr const char* FormName = "PerfGoldLogicForm";
  static constexpr const char* Caption = "실적포착";

  // Tabs: 0 performance capture, 1 turnaround.
  TPerfGoldLogicVST* PFVST() const { return FPFVST; }
  TPFTurnAroundLogicVST* PFTAVST() const { return FPFTAVST; }

  void acTestExecute();
  void acToggleVSTHeaderExecute();
  void acSaveDebugExecute();

 private:
  friend TSingleBase;
  TPerfGoldLogicForm();

  TPerfGoldLogicVST* FPFVST = nullptr;
  TPFTurnAroundLogicVST* FPFTAVST = nullptr;
};

}  // namespace vantora
