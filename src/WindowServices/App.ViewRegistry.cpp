/*
 * Keeps three lookup tables the main window opens things through: views by id, text-argument
 * targets by id, and a single chat target. Each table is a plain list searched linearly, so
 * registering an existing id overwrites that entry in place and keeps registration order. Every
 * call into a registered callable runs inside Guarded with a label naming the call, and a missing
 * view or stock target is written to the debug log with its arguments passed through LogSafeText.
 */
#include "App.ViewRegistry.h"

#include "Platform.Guard.h"
#include "Utils.MyDebug.h"

namespace vantora {

TViewRegistry::TViewRegistry() = default;

// The same id updates caption and opener in place; only a first registration appends, so ViewIds()
// order follows first registration.
void TViewRegistry::RegisterView(const std::string& AId, const std::string& ACaption, TOpen AOpen) {
  for (TEntry& e : FViews)
    if (e.Id == AId) {
      e.Caption = ACaption;
      e.Open = std::move(AOpen);
      return;
    }
  FViews.push_back({AId, ACaption, std::move(AOpen)});
}

// True for any registered id, even one whose opener is empty, whereas Open passes such an entry
// over.
bool TViewRegistry::HasView(const std::string& AId) const {
  for (const TEntry& e : FViews)
    if (e.Id == AId) return true;
  return false;
}

QWidget* TViewRegistry::Open(const std::string& AId) const {
  for (const TEntry& e : FViews) {
    // An entry with an empty opener is skipped; if no usable entry matches, the id falls through
    // to the not-registered log line.
    if (e.Id != AId || !e.Open) continue;
    QWidget* w = nullptr;
    // w is only set once the opener returns, so nullptr comes back if the opener does not
    // complete.
    Guarded("TViewRegistry.Open", [&] { w = e.Open(); });
    return w;
  }
  TMyDebug::Instance().DebugOutput("ViewRegistry|Open|%s|not registered", {LogSafeText(AId)}, false,
                                   true, "");
  return nullptr;
}

std::vector<std::string> TViewRegistry::ViewIds() const {
  std::vector<std::string> out;
  for (const TEntry& e : FViews) out.push_back(e.Id);
  return out;
}

std::string TViewRegistry::Caption(const std::string& AId) const {
  for (const TEntry& e : FViews)
    if (e.Id == AId) return e.Caption;
  return {};
}

void TViewRegistry::RegisterStockTarget(const std::string& AId, TStockTarget ATarget) {
  for (auto& t : FTargets)
    if (t.first == AId) {
      t.second = std::move(ATarget);
      return;
    }
  FTargets.emplace_back(AId, std::move(ATarget));
}

// Unlike HasView, an id whose target is empty counts as absent.
bool TViewRegistry::HasStockTarget(const std::string& AId) const {
  for (const auto& t : FTargets)
    if (t.first == AId && t.second) return true;
  return false;
}

bool TViewRegistry::ShowChat(bool AIsAdminMode, TMessengerMsgType AType,
                             const TCPExpertData& AData) const {
  // Only ShowForm is checked; IsFormShowing can be empty independently of it.
  if (!FChat.ShowForm) return false;
  Guarded("TViewRegistry.ShowChat", [&] { FChat.ShowForm(AIsAdminMode, AType, AData); });
  return true;
}

bool TViewRegistry::IsChatShowing(bool AIsAdminMode, TMessengerMsgType AType,
                                  const TCPExpertData& AData) const {
  bool r = false;
  // Without an IsFormShowing callable the answer stays false.
  if (FChat.IsFormShowing)
    Guarded("TViewRegistry.IsChatShowing",
            [&] { r = FChat.IsFormShowing(AIsAdminMode, AType, AData); });
  return r;
}

bool TViewRegistry::OpenStock(const std::string& AId, const std::string& AStockCode) const {
  for (const auto& t : FTargets) {
    // True as soon as the matching target has been invoked, whatever the target then did.
    if (t.first != AId || !t.second) continue;
    Guarded("TViewRegistry.OpenStock", [&] { t.second(AStockCode); });
    return true;
  }
  TMyDebug::Instance().DebugOutput("ViewRegistry|OpenStock|%s|%s|not registered",
                                   {LogSafeText(AId), LogSafeText(AStockCode)}, false, true, "");
  return false;
}

}  // namespace vantora
