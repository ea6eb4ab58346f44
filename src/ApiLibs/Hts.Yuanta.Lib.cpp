/*
 * Binds the HTS build to the shared broker-library core. The constructor wires three Qt timers to
 * lambdas run through Guarded. BeforeLibraryLogin arms the login watchdog and sets two library
 * configuration pairs. The Report overrides turn login and notice callbacks into process-wide
 * messages. Both account-notice timers stamp FLastAuto74Time just before calling their virtual
 * request hook, which lets the refresh timer skip a run once a newer refresh has happened.
 */
#include "Hts.Yuanta.Lib.h"

#include <QTimer>

#include "Hts.DSOIdMan.h"
#include "Hts.RunParams.h"
#include "Hts.Yuanta.Requests.h"
#include "Platform.Application.h"
#include "Platform.DateTime.h"
#include "Platform.Guard.h"
#include "Utils.MyDebug.h"

namespace vantora::hts {

TYuantaLib::TYuantaLib()
    : TYuantaLibBase(hts::TYuantaApi::Instance()),
      FCheckLoginTimer(std::make_unique<QTimer>()),
      FAuto74Timer(std::make_unique<QTimer>()),
      FAuto74DeferTimer(std::make_unique<QTimer>()) {
  // Fires once per start: BeforeLibraryLogin starts it, and if FIsLoggedin is still false at the
  // timeout the process ends.
  FCheckLoginTimer->setSingleShot(true);
  QObject::connect(FCheckLoginTimer.get(), &QTimer::timeout, [this] {
    Guarded("TYuantaLib.OnCheckLoginTimer", [this] {
      if (FIsLoggedin) return;
      TMyDebug::Instance().DebugOutput("종료|사유=로그인지연", {}, false, true,
                                       std::vector<std::string>{"", "종료"});
      ApplicationTerminate();
    });
  });
  FAutoRegTimer->start();
  FAuto74Timer->setInterval(1000);
  QObject::connect(FAuto74Timer.get(), &QTimer::timeout, [this] {
    Guarded("TYuantaLib.OnAuto74Timer", [this] {
      // Stopping first turns this repeating timer into one run per start, so each start yields at
      // most one refresh.
      FAuto74Timer->stop();
      if (FLastAuto74Time > FDeferAuto74Time) return;  // a refresh ran meanwhile
      TMyDebug::Instance().DebugOutput("---------> Auto74(실시간계좌) 연속 요청 지연 조회 실시", {},
                                       false, true, "");
      FLastAuto74Time = Now();
      RequestAccountData();
    });
  });
  FAuto74DeferTimer->setInterval(5000);
  QObject::connect(FAuto74DeferTimer.get(), &QTimer::timeout, [this] {
    Guarded("TYuantaLib.OnAuto74DeferTimer", [this] {
      FAuto74DeferTimer->stop();
      // Stamping here means a refresh-timer timeout that follows skips its query whenever
      // FDeferAuto74Time is older than this stamp.
      FLastAuto74Time = Now();
      TMyDebug::Instance().DebugOutput(
          "---------> Auto74(실시간계좌) D+2예수금 때문에 지연 조회 실시", {}, false, true, "");
      RequestDeferredBalance();
    });
  });
}

TYuantaLib::~TYuantaLib() {
  // Destroys the timers before the other members go, so no connected lambda capturing this is left
  // against partly destroyed state.
  FCheckLoginTimer.reset();
  FAuto74Timer.reset();
  FAuto74DeferTimer.reset();
}

bool TYuantaLib::LoginByCert() {
  return Login(yuanta::CertLoginUserId, "    ", "        ", false, true);
}

bool TYuantaLib::IsTradeTime() const {
  if (TRunParams::Instance().IsExptLogic())
    return FMarketStatus == TMarketStatus::msOpened && !TradeDisabled;
  return FMarketStatus == TMarketStatus::msOpened || FMarketStatus == TMarketStatus::msSHogaTime;
}

bool TYuantaLib::IsLoginWatchdogActive() const { return FCheckLoginTimer->isActive(); }

void TYuantaLib::BeforeLibraryLogin() {
  // The interval is read at every login, so a new LoginWatchdogMs takes effect on the next login;
  // starting again also restarts a running countdown.
  FCheckLoginTimer->setInterval(LoginWatchdogMs);
  FCheckLoginTimer->start();
  FApi.SetConfig(510, 221);
  FApi.SetConfig(419, 1);
}

void TYuantaLib::ReportLoginRefused(int32_t, const std::string& AText) {
  // The refusal code is dropped; receivers see a failure that is not a timeout, with the library's
  // text.
  TMessageManager::DefaultManager().SendMessage(TMsgYuantaLoginResult(false, false, AText));
}

void TYuantaLib::ReportSystemNotice(const std::string& AText) {
  TMyDebug::Instance().DebugOutput("[ProcessApiMsgSystemMessage] %s", {AText}, false, true, "");
  TMessageManager::DefaultManager().SendMessage(TMsgYuantaMsg(AText));
}

void TYuantaLib::ReportLoginResult(bool ASuccess, bool ATimeOut, const std::string& AText) {
  TMessageManager::DefaultManager().SendMessage(TMsgYuantaLoginResult(ASuccess, ATimeOut, AText));
}

std::string TYuantaLib::AutoIdDesc(const std::string& AAutoId) const {
  if (AAutoId == "19") return "[19] 실시간업종지수";  // the sector index feed is this copy's own
  return TYuantaLibBase::AutoIdDesc(AAutoId);
}

void TYuantaLib::ConnectedChanged(bool AConnected) {
  // Only a lost connection is passed on, and only when OnDisconnected is set; a reconnect produces
  // no call.
  if (!AConnected && OnDisconnected) OnDisconnected();
}

yuanta::IRequestQueue& TYuantaLib::Requests() { return TRequests::Instance(); }

const yuanta::TDSOIdManBase& TYuantaLib::DSOIds() const { return TDSOIdMan::Instance(); }

}  // namespace vantora::hts
