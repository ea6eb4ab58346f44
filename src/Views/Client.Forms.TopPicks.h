#pragma once
// The expert picks window "TOP공략주-<expert> 전문가": the list-window pattern over the picks
// of the user's expert; its count shows the rows the search leaves visible.

#include "Client.VST.TopPicks.h"
#include "Module.ListForm.h"

namespace vantora {

class TTopPicksForm : public TSingleListForm<TTopPicksForm, /*AShowOnCreate=*/false> {
  Q_OBJECT

 public:
  static constexpr const char* FormName = "TopPicksForm";
  static constexpr const char* Caption = "TOP공략주";

  ~TTopPicksForm() override;

  TTopPicksVST* TopPickVST() const { return FTopPickVST; }

 private:
  friend TSingleBase;
  TTopPicksForm();

  TTopPicksVST* FTopPickVST = nullptr;
};

}  // namespace vantora
