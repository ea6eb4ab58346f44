#pragma once
// The real-time VI window "실시간 VI": the list-window pattern over the volatility
// interruption list. One window, created on first use.

#include "Client.VST.RealtimeVI.h"
#include "Module.ListForm.h"

namespace vantora {

class TRealtimeVIForm : public TSingleListForm<TRealtimeVIForm, /*AShowOnCreate=*/false> {
  Q_OBJECT

 public:
  static constexpr const char* FormName = "RealtimeVIForm";
  static constexpr const char* Caption = "실시간 VI";

  TRealtimeVIVST* VST() const { return FVST; }

  void acToggleVSTHeaderExecute();
  void acSaveDebugExecute();

 private:
  friend TSingleBase;
  TRealtimeVIForm();

  TRealtimeVIVST* FVST = nullptr;
};

}  // namespace vantora
