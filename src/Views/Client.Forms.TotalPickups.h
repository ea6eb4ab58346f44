#pragma once
// The total pick-ups window "세박자": the list-window pattern over the one total pick-up list.

#include "Client.VST.TotalPickUp.h"
#include "Module.ListForm.h"

namespace vantora {

class TViewRegistry;

class TTotalPickupsForm : public TListFormBase {
  Q_OBJECT

 public:
  static constexpr const char* FormName = "TotalPickupsForm";

  // The one window, created (and shown) on first use.
  static TTotalPickupsForm* Instance();
  static bool Assigned();
  // Shows the window, or brings it to the front when it is showing.
  static TTotalPickupsForm* ShowForm();
  static void Register(TViewRegistry& ARegistry);

  ~TTotalPickupsForm() override;

  TTotalPickUpVST* VST() const { return FVST; }

  void acTestExecute();
  void acToggleVSTHeaderExecute();

 protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

 private:
  TTotalPickupsForm();

  TTotalPickUpVST* FVST = nullptr;
};

}  // namespace vantora
