/*
 * Implements the trading core. The constructor wires the real-time check timer and registers with
 * the event hub, and the destructor undoes both. Each real-time order event passes through
 * BuildNotice, which checks the windows stored by SetOrderWindow, and a built notice goes to the
 * installed sink. CheckRealtimes collects the stock codes the core still needs and asks the core
 * to drop every other real-time registration.
 */
#include "Client.Trading.Core.h"

#include <set>

#include "OpenApi.Core.h"
#include "Platform.Format.h"
#include "Platform.Guard.h"
#include "Platform.Text.h"

namespace vantora {

using namespace oa;

TTradingCore::TTradingCore() : FRealtimeCheckTimer(std::make_unique<QTimer>()) {
  // Set up but never started: nothing in the client enables the pruning yet.
  FRealtimeCheckTimer->setInterval(RealtimeCheckIntervalMs);
  QObject::connect(FRealtimeCheckTimer.get(), &QTimer::timeout, [this] {
    Guarded("TTradingCore.CheckRealtimes", [this] { CheckRealtimes(); });
  });
  OpenApiEvents().RegisterSubscriber(this);
}

TTradingCore::~TTradingCore() {
  // The timer is destroyed first, so its timeout lambda, which captures this, cannot fire during
  // the rest of destruction.
  FRealtimeCheckTimer.reset();
  OpenApiEvents().Unregister(this);
}

void TTradingCore::GetOpenApiSubscriptions(TOpenApiSubscriptions& AList) {
  AList.Add(this, &TTradingCore::OnRTOrderData);
}

// Any kind other than owkComplex fills the simple slot; passing nullptr empties that slot.
void TTradingCore::SetOrderWindow(TOrderWindowKind AKind, ITradingOrderWindow* AWindow) {
  (AKind == TOrderWindowKind::owkComplex ? FComplexWindow : FSimpleWindow) = AWindow;
}

ITradingOrderWindow* TTradingCore::OrderWindow(TOrderWindowKind AKind) const {
  return AKind == TOrderWindowKind::owkComplex ? FComplexWindow : FSimpleWindow;
}

bool TTradingCore::BuildNotice(const TRTOrderData& AData, TNotiData& ANotice) const {
  bool shown = false;
  // A match in either window is enough, so two windows showing the same account still yield one
  // notice; the account comparison ignores case.
  for (const ITradingOrderWindow* w : {FComplexWindow, FSimpleWindow}) {
    if (!w || !w->IsShowing()) continue;
    const std::string acct = w->SelectedAcctNo();
    // An account the broker has not verified counts as no account.
    if (acct.empty() || !OpenApiCore().Accounts->IsVerified(acct)) continue;
    if (text::SameNoCase(acct, AData.AcctNo)) shown = true;
  }
  // Only executions (rosChekeyol) become notices; other statuses of a shown account return false.
  if (!shown || AData.OrderStatus != TRTOrderStatus::rosChekeyol) return false;
  const std::string side(TOrderTypeHelper::Caption(AData.OrderType));
  ANotice = TNotiData{AData.ItemCode,
                      AData.ItemName,
                      AData.OrderType,
                      Format("[%s체결]", {side}),
                      Format("%s", {AData.ItemName}),
                      Format("%.0n원 %.0n주", {AData.ChePrice, AData.CheQty}),
                      Format("%s체결 되었습니다.", {side})};
  return true;
}

void TTradingCore::OnRTOrderData(const TOpenApiEvent<TRTOrderData>& AEvent) {
  const TRTOrderData data = AEvent.Data();
  TNotiData notice;
  if (!BuildNotice(data, notice)) return;
  // With no sink installed, a built notice is dropped.
  if (FNoticeSink) FNoticeSink(notice);
}

void TTradingCore::CheckRealtimes() {
  std::set<std::string> needed;
  for (const ITradingOrderWindow* w : {FComplexWindow, FSimpleWindow})
    if (w && w->IsShowing()) needed.insert(w->StockCode());
  TOpenApiCore& core = OpenApiCore();
  core.JangoItems->Iterate(
      [&](auto&, const auto& AItem, bool&, int32_t, int32_t) { needed.insert(AItem->ItemCode); });
  core.MicheItems->Iterate(
      [&](auto&, const auto& AItem, bool&, int32_t, int32_t) { needed.insert(AItem->ItemCode); });
  // Codes in needed return true untouched; any other code goes with its extra value to
  // UnregisterRealtime, whose result is handed back to the iteration.
  core.IterateRealtimeCodes([&](const std::string& ACode, int64_t AExtra) {
    if (needed.count(ACode) > 0) return true;
    return OpenApiCore().UnregisterRealtime(AExtra, ACode);
  });
}

}  // namespace vantora
