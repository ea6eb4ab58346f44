#pragma once
// The window side of trading: turns the broker's real-time order notices into pop-up
// execution notices for the accounts that the open order windows show, and can prune the
// core's real-time registrations to the stocks still needed. One per process, made when an
// order window is first shown. Main thread only.
//
// The order windows tell it what they show through ITradingOrderWindow (one slot for the
// full window, one for the compact one); the notice itself goes to a sink the window half
// installs (the notification stack), so this unit needs no widget.

#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Client.NotiData.h"
#include "OpenApi.Core.Types.h"
#include "OpenApi.Events.h"
#include "Platform.Singletons.h"

namespace vantora {

// What an order window tells the trading core.
class ITradingOrderWindow {
 public:
  virtual ~ITradingOrderWindow() = default;
  virtual bool IsShowing() const = 0;
  virtual std::string SelectedAcctNo() const = 0;
  virtual std::string StockCode() const = 0;
};

enum class TOrderWindowKind : uint8_t { owkComplex, owkSimple };

class TTradingCore : public oa::IOpenApiSubscriber {
  friend class TSingleton<TTradingCore>;

 public:
  static constexpr int RealtimeCheckIntervalMs = 10000;

  static TTradingCore& Instance() { return TSingleton<TTradingCore>::Instance(); }
  ~TTradingCore() override;
  TTradingCore(const TTradingCore&) = delete;
  TTradingCore& operator=(const TTradingCore&) = delete;

  bool Active() const { return FActive; }
  void SetActive(bool AValue) { FActive = AValue; }
  QTimer* RealtimeCheckTimer() const { return FRealtimeCheckTimer.get(); }

  // The order windows register here while they exist (nullptr: gone).
  void SetOrderWindow(TOrderWindowKind AKind, ITradingOrderWindow* AWindow);
  ITradingOrderWindow* OrderWindow(TOrderWindowKind AKind) const;
  // Where notices go; the window half installs the notification stack.
  void SetNoticeSink(std::function<void(const TNotiData&)> ASink) {
    FNoticeSink = std::move(ASink);
  }

  // The notice of one execution, or nothing when the notice is not an execution of an
  // account shown (and verified) in a visible order window.
  bool BuildNotice(const oa::TRTOrderData& AData, TNotiData& ANotice) const;
  void OnRTOrderData(const oa::TOpenApiEvent<oa::TRTOrderData>& AEvent);

  // Keeps the real-time registrations of stocks shown, held or with open orders; asks the
  // core to drop the others.
  void CheckRealtimes();

  void GetOpenApiSubscriptions(oa::TOpenApiSubscriptions& AList) override;

 private:
  TTradingCore();

  std::unique_ptr<QTimer> FRealtimeCheckTimer;
  bool FActive = false;
  ITradingOrderWindow* FComplexWindow = nullptr;  // not owned
  ITradingOrderWindow* FSimpleWindow = nullptr;   // not owned
  std::function<void(const TNotiData&)> FNoticeSink;
};

}  // namespace vantora
