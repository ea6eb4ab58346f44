/*
 * Runs the shared part of every brokerage core: two Qt timers whose ticks go through Guarded into
 * the virtual DoRequestTimer and DoAccountTimer, the start of the account requests for a verified
 * selected account, and name and price lookups in the trade-item store. The disconnected core
 * answers each order and cancel with a failed result and each password check with an unverified
 * event. A process-wide holder keeps the current core and makes a disconnected one on first use
 * when none is installed.
 */
#include "OpenApi.Core.h"

#include <QTimer>

#include "Platform.DateTime.h"
#include "Platform.Guard.h"
#include "Platform.Singletons.h"

namespace vantora::oa {

namespace {

// Three seconds between account refresh ticks.
constexpr int AccountTimerIntervalMs = 3000;

// Keeps the current core; made after the hub so the hub outlives the stores.
class TOpenApiCoreHolder {
  friend class TSingleton<TOpenApiCoreHolder>;

 public:
  static TOpenApiCoreHolder& Instance() { return TSingleton<TOpenApiCoreHolder>::Instance(); }
  std::shared_ptr<TOpenApiCore> Core;

 private:
  // The stores unregister from the hub in their destructors, so the hub must still exist when this
  // holder and its core go.
  TOpenApiCoreHolder() { OpenApiEvents(); }
};

}  // namespace

TOpenApiCore::TOpenApiCore(TOpenApiType AOpenApiType)
    : OpenApiType(AOpenApiType),
      Accounts(std::make_shared<TAccounts>(false)),
      TradeItems(std::make_shared<TTradeItems>(false)),
      MicheItems(std::make_shared<TMicheItems>(true)),
      JangoItems(std::make_shared<TJangoItems>(true)),
      TodayOrderItems(std::make_shared<TTodayOrderItems>(true)),
      FRequestTimer(std::make_unique<QTimer>()),
      FAccountTimer(std::make_unique<QTimer>()) {
  QObject::connect(FRequestTimer.get(), &QTimer::timeout, [this] {
    Guarded("TOpenApiCore.OnRequestTimer", [this] { DoRequestTimer(); });
  });
  FAccountTimer->setInterval(AccountTimerIntervalMs);
  QObject::connect(FAccountTimer.get(), &QTimer::timeout, [this] {
    Guarded("TOpenApiCore.OnAccountTimer", [this] { DoAccountTimer(); });
  });
}

TOpenApiCore::~TOpenApiCore() {
  // Deleting each QTimer stops it and drops its timeout connections.
  FRequestTimer.reset();
  FAccountTimer.reset();
}

void TOpenApiCore::StartRequestTimer() {
  // A running timer keeps its interval and RequestStartTime; only a start from stopped resets
  // them.
  if (FRequestTimer->isActive()) return;
  RequestStartTime = Now();
  // Pace per broker: 250 ms for Yuanta, 1000 ms for Kiwoom and Kyobo, 500 ms for any other; e.g. a
  // Kiwoom core gets one request tick per second.
  int interval = 500;
  if (OpenApiType == TOpenApiType::oatYuanta)
    interval = 250;
  else if (OpenApiType == TOpenApiType::oatKiwoom || OpenApiType == TOpenApiType::oatKyobo)
    interval = 1000;
  FRequestTimer->setInterval(interval);
  FRequestTimer->start();
}

bool TOpenApiCore::IsRequestTimerActive() const { return FRequestTimer->isActive(); }
int TOpenApiCore::RequestTimerInterval() const { return FRequestTimer->interval(); }
bool TOpenApiCore::IsAccountTimerActive() const { return FAccountTimer->isActive(); }

void TOpenApiCore::GetDepositInfo(TDepositInfo& ADepositInfo) const {
  ADepositInfo = TOpenApiLibData::Instance().DepositInfo();
}

void TOpenApiCore::StartAccountRequests() {
  // GetSelectedAcctNo picks the first account when none was chosen, so that account is the one
  // checked.
  if (!Accounts->IsSelectedAcctVerified()) return;
  FAccountTimer->start();
  // The two account states are asked first, then the request timer starts, then the Kiwoom-only
  // state and today's orders; the empty callbacks mean nothing waits on them.
  RequestAccountState1({});
  RequestAccountState2({});
  StartRequestTimer();
  if (OpenApiType == TOpenApiType::oatKiwoom) RequestKiwoomAccountState({});
  RequestTodayOrderItems(0);
}

void TOpenApiCore::SetMicheTabActive(bool AValue) {
  // The refresh is asked on every switch, on or off, while MicheTabActive still holds the old
  // value.
  if (AValue == MicheTabActive) return;
  RequestMicheItems(0);
  MicheTabActive = AValue;
}

void TOpenApiCore::SetTodayOrderTabActive(bool AValue) {
  if (AValue == TodayOrderTabActive) return;
  // As for the miche tab, the request goes out before TodayOrderTabActive takes the new value.
  RequestTodayOrderItems(0);
  TodayOrderTabActive = AValue;
}

std::string TOpenApiCore::GetStockName(const std::string& AItemCode) const {
  const auto item = TradeItems->Find(AItemCode);
  // An unknown code gives an empty name.
  return item ? item->Name : std::string();
}

int64_t TOpenApiCore::GetStdPrice(const std::string& AItemCode) const {
  const auto item = TradeItems->Find(AItemCode);
  // An unknown code gives 0.
  return item ? item->StdPrice : 0;
}

void TDisconnectedOpenApiCore::CheckAcctPwd(const TAcctPwdInParams& AParams) {
  TAcctPwdOutParams out;
  out.InParams = AParams;
  out.IsVerified = false;
  // The input is copied into the answer so subscribers can tell which account it is for.
  OpenApiEvents().Post(this, TOpenApiEventType::etNone, out);
}

void TDisconnectedOpenApiCore::SendOrder(const TOrderParams&, const TOrderResultProc& AOnResult) {
  // With no callback nothing happens; otherwise a failed result with order number 0 and the
  // not-connected message.
  if (AOnResult) AOnResult(TOrderResult{false, 0, NotConnectedText, {}, {}});
}

void TDisconnectedOpenApiCore::SendCancelOrder(const std::shared_ptr<TMicheItem>&,
                                               const TOrderResultProc& AOnResult) {
  if (AOnResult) AOnResult(TOrderResult{false, 0, NotConnectedText, {}, {}});
}

// Never null, because OpenApiCorePtr installs a disconnected core when the slot is empty.
TOpenApiCore& OpenApiCore() { return *OpenApiCorePtr(); }

std::shared_ptr<TOpenApiCore> OpenApiCorePtr() {
  auto& holder = TOpenApiCoreHolder::Instance();
  if (!holder.Core) holder.Core = std::make_shared<TDisconnectedOpenApiCore>();
  return holder.Core;
}

void SetOpenApiCore(std::shared_ptr<TOpenApiCore> ACore) {
  // Anyone still holding the old core's shared pointer keeps that core alive after the swap.
  TOpenApiCoreHolder::Instance().Core = std::move(ACore);
}

}  // namespace vantora::oa
