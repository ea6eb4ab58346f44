#include "Yuanta.Lib.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <mutex>

#include "Platform.Application.h"
#include "Platform.Guard.h"
#include "Utils.MyDebug.h"

namespace vantora::yuanta {

namespace {

std::mutex HostsLock;
std::string RealHost = "127.0.0.1";
std::string SimulHost = "127.0.0.1";

}  // namespace

std::string DefaultYuantaDllPath() {
  const QString dir =
      QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString(".");
  return (dir + "/Yuanta/").toStdString();
}

void TYuantaLibBase::SetServerHosts(const std::string& ARealHost, const std::string& ASimulHost) {
  std::lock_guard g(HostsLock);
  RealHost = ARealHost;
  SimulHost = ASimulHost;
}
std::string TYuantaLibBase::RealServerHost() {
  std::lock_guard g(HostsLock);
  return RealHost;
}
std::string TYuantaLibBase::SimulServerHost() {
  std::lock_guard g(HostsLock);
  return SimulHost;
}

TYuantaLibBase::TYuantaLibBase(TYuantaApi& AApi)
    : FApi(AApi),
      FSink(std::make_unique<TYoaMessageSink>(
          [this](uint32_t AMsg, uintptr_t AWParam, intptr_t ALParam) {
            return ApiWndProc(AMsg, AWParam, ALParam);
          })),
      FExitProgramTimer(std::make_unique<QTimer>()),
      FAutoRegTimer(std::make_unique<QTimer>()) {
  FExitProgramTimer->setInterval(1000);
  QObject::connect(FExitProgramTimer.get(), &QTimer::timeout, [this] {
    Guarded("TYuantaLib.OnExitProgramTimer", [this] {
      FExitProgramTimer->stop();
      FApi.Restart();
    });
  });
  // Retries of failed real-time registrations tick here (the parsers plug in later).
  FAutoRegTimer->setInterval(500);
}

TYuantaLibBase::~TYuantaLibBase() {
  FIsDestroying = true;
  FExitProgramTimer.reset();
  FAutoRegTimer.reset();
  UnloadLib();
  FSink.reset();
}

void TYuantaLibBase::Init(const std::string& AHtsServerUrl, const std::string& ADllPath) {
  FInitInfo.HtsServerUrl = AHtsServerUrl;
  FInitInfo.DllPath = ADllPath;
  Init();
}

void TYuantaLibBase::Init() {
  if (FIsInitialized) return;
  FApi.SetDllPath(FInitInfo.DllPath);
  FIsInitialized = FApi.Initial(FInitInfo.HtsServerUrl, Handle(), FInitInfo.DllPath,
                                YOA_START_MSG_ID, 1) == YOA_OK;
  if (FIsInitialized) FApi.SetTimeout(20000);
}

bool TYuantaLibBase::CheckInit(bool AForce) {
  if (!FIsInitialized || AForce) {
    FApi.SetDllPath(FInitInfo.DllPath);
    if (FApi.CheckLoadLib()) Init();
  }
  return FIsInitialized;
}

void TYuantaLibBase::UnloadLib() {
  if (FApi.IsLibLoaded()) {
    FApi.Logout(Handle());
    FApi.Disconnect();
    FApi.UnInitial();
    FApi.UnloadLib();
  }
  FIsInitialized = false;
  FIsLoggedin = false;
}

bool TYuantaLibBase::DoLogin(const std::string& AUserId, const std::string& AUserPwd,
                             const std::string& ACertiPwd, bool AIsSimul, bool AIsCertLogin) {
  const bool simul = !AIsCertLogin && (AIsSimul || ACertiPwd.empty());
  FInitInfo.DllPath = DefaultYuantaDllPath();
  const std::string host = simul ? SimulServerHost() : RealServerHost();
  const bool force = host != FInitInfo.HtsServerUrl;
  FInitInfo.HtsServerUrl = host;
  if (FIsLoggedin) {
    FIsLoggedin = false;
    FUserInfo = TUserInfo{};
    UnloadLib();
  }
  if (!CheckInit(force) || FIsLoggedin) return false;
  FLoginResult.Clear();
  if (AIsCertLogin) {
    FUserInfo = TUserInfo{CertLoginUserId, "    ", "        ", false, true};
  } else {
    FUserInfo = TUserInfo{AUserId, AUserPwd, ACertiPwd, simul, false};
  }
  BeforeLibraryLogin();
  const int32_t code = FApi.Login(Handle(), FUserInfo.UserId, FUserInfo.UserPwd, FUserInfo.CertPwd);
  std::string text;
  FApi.GetErrorMessage(code, text, 2048);
  if (!text.empty()) ReportLoginRefused(code, text);
  TMyDebug::Instance().DebugOutput("TYuantaLib.Login|ErrNo=%d|ErrMsg=%s", {code, text}, false, true,
                                   "");
  return code == YOA_OK;
}

bool TYuantaLibBase::ExecRelogin() {
  const TUserInfo user = FUserInfo;
  UnloadLib();
  CheckInit(false);
  // Stored credentials; the flavour's Login is reached through DoLogin.
  const bool sent = DoLogin(user.UserId, user.UserPwd, user.CertPwd, user.IsSimul, false);
  TMyDebug::Instance().DebugOutput("====> Login|Result=%d|Msg=%s", {sent ? 1 : 0, LastErrMsg()},
                                   false, true, "");
  // Bounded: a login that fails would otherwise keep the caller here for ever.
  QElapsedTimer waited;
  waited.start();
  while (!FIsLoggedin && !FApi.IsRestartReserved() && waited.elapsed() < ReloginWaitMs)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  if (!FIsLoggedin)
    TMyDebug::Instance().DebugOutput("TYuantaLib.ExecRelogin|재로그인 실패|WaitedMs=%d",
                                     {static_cast<int64_t>(waited.elapsed())}, false, true,
                                     "Error");
  return FIsLoggedin;
}

void TYuantaLibBase::SetIsHtsConnected(bool AValue) {
  if (AValue == FIsHtsConnected) return;
  FIsHtsConnected = AValue;
  ConnectedChanged(AValue);
}

intptr_t TYuantaLibBase::ApiWndProc(uint32_t AMsg, uintptr_t AWParam, intptr_t ALParam) {
  if (FIsDestroying) return 0;
  switch (AMsg) {
    case WMU_RECEIVE_SYSTEM_MESSAGE:
      TMyDebug::Instance().DebugOutput(
          "ApiWndProc|WMU_RECEIVE_SYSTEM_MESSAGE|Msg:%d|WParam:%d|LParam:%d",
          {AMsg, static_cast<uint64_t>(AWParam), static_cast<int64_t>(ALParam)}, false, true, "");
      ProcessApiMsgSystemMessage(AWParam);
      return 0;
    case WMU_RECEIVE_LOGIN_RESULT:
      ProcessApiMsgLogin(AWParam, ALParam);
      return 0;
    case WMU_RECEIVE_LOGOUT:
      TMyDebug::Instance().DebugOutput("===========================> 로그아웃", {}, false, true,
                                       "");
      return 0;
    case WMU_RECEIVE_ERROR:
      ProcessApiMsgError(static_cast<int32_t>(AWParam), ALParam);
      return 0;
    case WMU_RECEIVE_DATA:
      ProcessResponse(static_cast<int32_t>(AWParam));
      return 0;
    case WMU_RECEIVE_REAL_DATA:
      ProcessApiMsgRealtime(ALParam);
      return 0;
    case WMU_MY_CLOSE:
      TMyDebug::Instance().DebugOutput(
          "ApiWndProc|WMU_MY_CLOSE|Msg:%d|WParam:%d|LParam:%d",
          {AMsg, static_cast<uint64_t>(AWParam), static_cast<int64_t>(ALParam)}, false, true, "");
      ApplicationTerminate();
      return 0;
    default:
      return 0;
  }
}

void TYuantaLibBase::ProcessApiMsgSystemMessage(uintptr_t ACode) {
  std::string text;
  switch (ACode) {
    case 25:
      if (!HandlesTerminateNotice()) return;
      TMyDebug::Instance().DebugOutput("ProcessApiMsgSystemMessage|종료", {}, false, true, "");
      ApplicationTerminate();
      return;
    case 26:
      text = "모듈 변경에 따른 재시작 필요";
      FIsRestarting = true;
      FExitProgramTimer->start();
      break;
    case 27:
      text = "로그인을 시작합니다.";
      break;
    case 28:
      text = "사용자 정보를 요청합니다.";
      break;
    case 29:
      text = "사용자 정보를 수신했습니다.";
      break;
    case 30:
      text = "파일 다운로드를 시작합니다.";
      break;
    case 31:
      text = "파일 다운로드가 완료되었습니다.";
      break;
    case 34:
      text = "소켓 종료 감지, 재연결 시도중입니다.";
      SetIsHtsConnected(false);
      break;
    case 35:
      text = "재연결되었습니다.";
      SetIsHtsConnected(true);
      break;
    default:
      return;
  }
  ReportSystemNotice(text);
}

void TYuantaLibBase::ProcessApiMsgLogin(uintptr_t AWParam, intptr_t ALParam) {
  const bool success = AWParam == 2;
  const bool timeOut = !success && ALParam == YOA_ERR_TIMEOUT;
  const std::string text =
      success ? std::string() : FApi.GetErrorMessage(static_cast<int32_t>(ALParam));
  FIsLoggedin = success;
  FLoginResult.Update(success, timeOut, text);
  if (success) ProcessLoggedIn();
  if (OnLogin) OnLogin(success, timeOut, text);
  SetIsHtsConnected(success);
  ReportLoginResult(success, timeOut, text);
}

}  // namespace vantora::yuanta
