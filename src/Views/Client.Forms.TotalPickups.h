#pragma once
// The total pick-ups window "세박자": the list-window pattern over the one total pick-up list.

#include "Client.VST.TotalPickUp.h"
#include "Module.ListForm.h"

namespace vantora {

class TTotalPickupsForm : public TSingleListForm<TTotalPickupsForm> {
  Q_OBJECT

 public:
  static constexpr const char* FormName = "TotalPickupsForm";
  static constexpr const char* Caption = "세박자";

  TTotalPickUpVST* VST() const { return FVST; }

  void acTestExecute();
  void acToggleVSTHeaderExecute();

 private:
  friend TSingleBase;
  TTotalPickupsForm();

  TTotalPickUpVST* FVST = nullptr;
};

}  // namespace vantora
