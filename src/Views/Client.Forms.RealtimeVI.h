#pragma once
// The real-time VI window "실시간 VI": the list-window pattern over the volatility
// interruption list. One window, created on first use.

#include "Client.VST.RealtimeVI.h"
#include "Module.ListForm.h"

namespace vantora {

class TViewRegistry;

class TRealtimeVIForm : public TListFormBase {
  Q_OBJECT

 public:
  static constexpr const char* FormName = "RealtimeVIForm";

  static TRealtimeVIForm* Instance();
  static bool Assigned();
  // Shows the window, or brings it to the front when it is showing.
  static TRealtimeVIForm* ShowForm();
  static void Register(TViewRegistry& ARegistry);

  ~TRealtimeVIForm() override;

  TRealtimeVIVST* VST() const { return FVST; }

  void acToggleVSTHeaderExecute();
  void acToggleFilteredNodesExecute();
  void acSaveDebugExecute();

 protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

 private:
  TRealtimeVIForm();

  TRealtimeVIVST* FVST = nullptr;
};

}  // namespace vantora
