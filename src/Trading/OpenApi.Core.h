#pragma once
// The brokerage core: the one object between the trading windows and a brokerage library.
// It owns the brokerage stores, takes orders and requests, and posts what it learns on the
// brokerage event hub. One core is current at a time, reached through OpenApiCore(); until
// a broker's core is installed a disconnected core stands in, so order windows and trading
// views always find one.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "OpenApi.Core.Types.h"
#include "OpenApi.Data.Accounts.h"
#include "OpenApi.Data.JangoItems.h"
#include "OpenApi.Data.MicheItems.h"
#include "OpenApi.Data.TodayOrderItems.h"
#include "OpenApi.Data.TradeItems.h"
#include "OpenApi.Libs.Types.h"
#include "OpenApi.Types.h"
#include "Platform.Types.h"

class QTimer;

namespace vantora::oa {

class TOpenApiCore : public TOpenApiObject {
 public:
  using TOrderResultProc = std::function<void(const TOrderResult& AResult)>;
  using TDoneProc = std::function<void()>;
  // For each registered code and its extra value; true keeps the registration.
  using TRealtimeCodeProc = std::function<bool(const std::string& ACode, int64_t AExtra)>;

  explicit TOpenApiCore(TOpenApiType AOpenApiType);
  ~TOpenApiCore() override;
  TOpenApiCore(const TOpenApiCore&) = delete;
  TOpenApiCore& operator=(const TOpenApiCore&) = delete;

  // The answer comes as a TAcctPwdOutParams event.
  virtual void CheckAcctPwd(const TAcctPwdInParams& AParams) = 0;
  virtual void RequestMicheItems(int32_t AExtra) = 0;
  virtual void RequestKiwoomAccountState(const TDoneProc& AOnDone) = 0;
  virtual void RequestAccountState1(const TDoneProc& AOnDone) = 0;
  virtual void RequestAccountState2(const TDoneProc& AOnDone) = 0;
  virtual void SendOrder(const TOrderParams& AParams, const TOrderResultProc& AOnResult) = 0;
  virtual void SendCancelOrder(const std::shared_ptr<TMicheItem>& AItem,
                               const TOrderResultProc& AOnResult) = 0;
  // Kinds 0 and 1 are asked on each stock change of an order window.
  virtual void RequestItemData(uint8_t AKind, const std::string& AItemCode, int32_t AExtra) = 0;
  virtual bool UnregisterRealtime(int64_t AExtra, const std::string& AItemCode) = 0;
  virtual void IterateRealtimeCodes(const TRealtimeCodeProc& AProc) = 0;
  virtual void RequestTodayOrderItems(int32_t AExtra) = 0;
  virtual void ShowAcctPwdDialog() = 0;

  // Nothing while the request timer runs; else starts it at the broker's pace.
  void StartRequestTimer();
  bool IsRequestTimerActive() const;
  int RequestTimerInterval() const;
  bool IsAccountTimerActive() const;
  void GetDepositInfo(TDepositInfo& ADepositInfo) const;
  // Only for a verified selected account: the account requests and timers.
  void StartAccountRequests();
  void SetMicheTabActive(bool AValue);
  void SetTodayOrderTabActive(bool AValue);
  std::string GetStockName(const std::string& AItemCode) const;
  int64_t GetStdPrice(const std::string& AItemCode) const;

  TOpenApiType OpenApiType;
  std::shared_ptr<TAccounts> Accounts;
  std::shared_ptr<TTradeItems> TradeItems;
  std::shared_ptr<TMicheItems> MicheItems;
  std::shared_ptr<TJangoItems> JangoItems;
  std::shared_ptr<TTodayOrderItems> TodayOrderItems;
  TDateTime RequestStartTime = 0;
  TConnOpenApiStatus ConnStatus = TConnOpenApiStatus::oasDisconnected;
  bool LoginPanelFlag = false;  // flipped by the login window; read by nothing here
  bool TodayOrderTabActive = false;
  bool MicheTabActive = false;

 protected:
  // Timer ticks; a broker's core paces its queued requests and account refreshes here.
  virtual void DoRequestTimer() {}
  virtual void DoAccountTimer() {}

 private:
  std::unique_ptr<QTimer> FRequestTimer;
  std::unique_ptr<QTimer> FAccountTimer;
};

// The core before any broker is connected: it holds empty stores, answers every order
// with a failure and every password check with "not verified".
class TDisconnectedOpenApiCore : public TOpenApiCore {
 public:
  TDisconnectedOpenApiCore() : TOpenApiCore(TOpenApiType::oatNone) {}

  static constexpr const char* NotConnectedText = "증권사에 연결되어 있지 않습니다.";

  void CheckAcctPwd(const TAcctPwdInParams& AParams) override;
  void RequestMicheItems(int32_t) override {}
  void RequestKiwoomAccountState(const TDoneProc& AOnDone) override { Done(AOnDone); }
  void RequestAccountState1(const TDoneProc& AOnDone) override { Done(AOnDone); }
  void RequestAccountState2(const TDoneProc& AOnDone) override { Done(AOnDone); }
  void SendOrder(const TOrderParams& AParams, const TOrderResultProc& AOnResult) override;
  void SendCancelOrder(const std::shared_ptr<TMicheItem>& AItem,
                       const TOrderResultProc& AOnResult) override;
  void RequestItemData(uint8_t, const std::string&, int32_t) override {}
  bool UnregisterRealtime(int64_t, const std::string&) override { return true; }
  void IterateRealtimeCodes(const TRealtimeCodeProc&) override {}
  void RequestTodayOrderItems(int32_t) override {}
  void ShowAcctPwdDialog() override {}

 private:
  static void Done(const TDoneProc& AOnDone) {
    if (AOnDone) AOnDone();
  }
};

// The current core; a disconnected one is made on first use when none is installed.
TOpenApiCore& OpenApiCore();
std::shared_ptr<TOpenApiCore> OpenApiCorePtr();
// Installs a core (nullptr: back to a disconnected one on next use).
void SetOpenApiCore(std::shared_ptr<TOpenApiCore> ACore);

}  // namespace vantora::oa
