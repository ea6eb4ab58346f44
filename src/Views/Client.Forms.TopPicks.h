#pragma once
// The expert picks window "TOP공략주-<expert> 전문가": the list-window pattern over the picks
// of the user's expert; its count shows the rows the search leaves visible.

#include "Client.VST.TopPicks.h"
#include "Module.ListForm.h"

namespace vantora {

class TViewRegistry;

class TTopPicksForm : public TListFormBase {
  Q_OBJECT

 public:
  static constexpr const char* FormName = "TopPicksForm";

  // The one window, created on first use (ShowForm shows it).
  static TTopPicksForm* Instance();
  static bool Assigned();
  // Shows the window, or brings it to the front when it is showing.
  static TTopPicksForm* ShowForm();
  static void Register(TViewRegistry& ARegistry);

  ~TTopPicksForm() override;

  TTopPicksVST* TopPickVST() const { return FTopPickVST; }

 private:
  TTopPicksForm();

  TTopPicksVST* FTopPickVST = nullptr;
};

}  // namespace vantora
