/*
 * Bridges the program to the broker library reached through TYuantaApi: it loads and initializes
 * the library, logs in, and turns the library's window messages, which TYoaMessageSink hands to
 * ApiWndProc, into handlers for system notices, login results, request errors, responses and
 * realtime records. A login is asynchronous: Login only sends the request, and FIsLoggedin is set
 * later, when WMU_RECEIVE_LOGIN_RESULT reaches ProcessApiMsgLogin. Realtime ("auto") feeds are
 * tracked by key "autoId|stockCode". FAutoList holds the live keys and FAutoRegDic holds the keys
 * waiting to be registered, which a 500 ms timer retries only while logged in. Init or CheckInit
 * must succeed before Login can send anything.
 */
#include "Yuanta.Lib.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstring>
#include <mutex>
#include <utility>

#include "Platform.Application.h"
#include "Platform.DateTime.h"
#include "Platform.Diagnostics.h"
#include "Platform.Format.h"
#include "Platform.Guard.h"
#include "Utils.MyDebug.h"
#include "Yuanta.DSOIdMan.h"
#include "Yuanta.Requests.Base.h"

namespace vantora::yuanta {

namespace {

// Guards RealHost and SimulHost; each accessor copies the string while holding it, so a reader
// never sees one half-assigned.
std::mutex HostsLock;
// Both hosts are the loopback address until SetServerHosts replaces them.
std::string RealHost = "127.0.0.1";
std::string SimulHost = "127.0.0.1";

}  // namespace

// Gives "<application dir>/Yuanta/", or "./Yuanta/" when no QCoreApplication exists yet.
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

// The sink forwards every library message to ApiWndProc. The three timers are created stopped: a 1
// s restart delay, a 500 ms registration retry and a 60 s stale-feed check. Each timeout runs
// through Guarded under its own label.
TYuantaLibBase::TYuantaLibBase(TYuantaApi& AApi)
    : FApi(AApi),
      FSink(std::make_unique<TYoaMessageSink>(
          [this](uint32_t AMsg, uintptr_t AWParam, intptr_t ALParam) {
            return ApiWndProc(AMsg, AWParam, ALParam);
          })),
      FExitProgramTimer(std::make_unique<QTimer>()),
      FAutoRegTimer(std::make_unique<QTimer>()),
      FStaleRealtimeCheckTimer(std::make_unique<QTimer>()) {
  FExitProgramTimer->setInterval(1000);
  QObject::connect(FExitProgramTimer.get(), &QTimer::timeout, [this] {
    Guarded("TYuantaLib.OnExitProgramTimer", [this] {
      // The timer stops before the restart, so a start made by system notice 26 gives exactly one
      // restart, one second later.
      FExitProgramTimer->stop();
      FApi.Restart();
    });
  });
  FAutoRegTimer->setInterval(500);
  QObject::connect(FAutoRegTimer.get(), &QTimer::timeout, [this] {
    Guarded("TYuantaLib.OnAutoRegTimer", [this] { RetryAutoRegistrations(); });
  });
  FStaleRealtimeCheckTimer->setInterval(60000);
  QObject::connect(FStaleRealtimeCheckTimer.get(), &QTimer::timeout, [this] {
    Guarded("TYuantaLib.OnStaleRealtimeCheckTimer", [this] { CheckStaleRealtime(); });
  });
}

// FIsDestroying makes ApiWndProc drop anything arriving during teardown. The timers go first, so
// none fires into a half-destroyed object; FAutoRegTimer is null when UnloadLib runs, which its
// null check allows for. The sink is released last, so messages raised while the library logs out
// still reach ApiWndProc and are ignored there.
TYuantaLibBase::~TYuantaLibBase() {
  FIsDestroying = true;
  FStaleRealtimeCheckTimer.reset();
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

// This does nothing once initialized. Success means Initial returned YOA_OK for the sink's handle
// with messages based at YOA_START_MSG_ID, and only then is the 20 s timeout set. A failure leaves
// the flag false, so a later CheckInit tries again.
void TYuantaLibBase::Init() {
  if (FIsInitialized) return;
  FApi.SetDllPath(FInitInfo.DllPath);
  FIsInitialized = FApi.Initial(FInitInfo.HtsServerUrl, Handle(), FInitInfo.DllPath,
                                YOA_START_MSG_ID, 1) == YOA_OK;
  if (FIsInitialized) FApi.SetTimeout(20000);
}

// Reloads the DLL path and calls Init when not yet initialized, or when AForce is set and
// CheckLoadLib reports the library loaded. Init still returns early if the flag is already true.
// The result is the initialized flag afterwards.
bool TYuantaLibBase::CheckInit(bool AForce) {
  if (!FIsInitialized || AForce) {
    FApi.SetDllPath(FInitInfo.DllPath);
    if (FApi.CheckLoadLib()) Init();
  }
  return FIsInitialized;
}

// Each key is split at its first '|', so "11|005930" becomes AutoID "11" and StockCode "005930".
// emplace leaves an existing waiting entry for the same key as it is. The retry timer starts here,
// but RetryAutoRegistrations waits until a later login has set FIsLoggedin.
void TYuantaLibBase::UnloadLib() {
  // The library forgets every feed with its session: the live keys wait to be registered
  // again after the next login.
  for (const auto& key : FAutoList) {
    const size_t bar = key.find('|');
    FAutoRegDic.emplace(key, TAutoRegInfo{key.substr(0, bar), key.substr(bar + 1)});
  }
  FAutoList.clear();
  if (!FAutoRegDic.empty() && FAutoRegTimer && !FAutoRegTimer->isActive()) FAutoRegTimer->start();
  // The library is shut down only when it is loaded, but both flags are cleared either way.
  if (FApi.IsLibLoaded()) {
    FApi.Logout(Handle());
    FApi.Disconnect();
    FApi.UnInitial();
    FApi.UnloadLib();
  }
  FIsInitialized = false;
  FIsLoggedin = false;
}

// The simulation host is used when this is not a certificate login and either AIsSimul is set or
// no certificate password is given. For example, AIsSimul false with ACertiPwd "" still picks
// SimulServerHost. A host different from the current one forces CheckInit. A true result only
// means the library accepted the request; the outcome comes later through ProcessApiMsgLogin.
bool TYuantaLibBase::Login(const std::string& AUserId, const std::string& AUserPwd,
                           const std::string& ACertiPwd, bool AIsSimul, bool AIsCertLogin) {
  const bool simul = !AIsCertLogin && (AIsSimul || ACertiPwd.empty());
  FInitInfo.DllPath = DefaultYuantaDllPath();
  const std::string host = simul ? SimulServerHost() : RealServerHost();
  const bool force = host != FInitInfo.HtsServerUrl;
  FInitInfo.HtsServerUrl = host;
  // A live session is torn down first, so the new login starts from a freshly initialized library.
  if (FIsLoggedin) {
    FIsLoggedin = false;
    FUserInfo = TUserInfo{};
    UnloadLib();
  }
  if (!CheckInit(force) || FIsLoggedin) return false;
  FLoginResult.Clear();
  if (AIsCertLogin) {
    // A certificate login sends CertLoginUserId with a 4-space password and an 8-space certificate
    // password, and is never marked as simulation.
    FUserInfo = TUserInfo{CertLoginUserId, "    ", "        ", false, true};
  } else {
    FUserInfo = TUserInfo{AUserId, AUserPwd, ACertiPwd, simul, false};
  }
  BeforeLibraryLogin();
  const int32_t code = FApi.Login(Handle(), FUserInfo.UserId, FUserInfo.UserPwd, FUserInfo.CertPwd);
  std::string text;
  // The message is fetched for every code, YOA_OK included, and any non-empty text goes to
  // ReportLoginRefused.
  FApi.GetErrorMessage(code, text, 2048);
  if (!text.empty()) ReportLoginRefused(code, text);
  TMyDebug::Instance().DebugOutput("TYuantaLib.Login|ErrNo=%d|ErrMsg=%s", {code, LogSafeText(text)},
                                   false, true, "");
  return code == YOA_OK;
}

// True only when GetAccountInfo2 returns YOA_OK for the id and password; the returned info text is
// discarded.
bool TYuantaLibBase::IsValidAccount(const std::string& AAccId, const std::string& AAccPwd) {
  std::string info;
  return FApi.GetAccountInfo2(0, AAccId, AAccPwd, info, 1024) == YOA_OK;
}

// The user is copied first because Login takes its arguments by reference and reassigns FUserInfo
// from them. The relogin always passes false for certificate login.
bool TYuantaLibBase::ExecRelogin() {
  const TUserInfo user = FUserInfo;
  UnloadLib();
  CheckInit(false);
  // Stored credentials.
  const bool sent = Login(user.UserId, user.UserPwd, user.CertPwd, user.IsSimul, false);
  TMyDebug::Instance().DebugOutput("====> Login|Result=%d|Msg=%s",
                                   {sent ? 1 : 0, LogSafeText(LastErrMsg())}, false, true, "");
  // Bounded: a login that fails would otherwise keep the caller here for ever.
  QElapsedTimer waited;
  waited.start();
  // Pumps events in slices of 10 ms so the login-result message can arrive and set FIsLoggedin.
  // The wait ends early if the library reports a restart reserved, and gives up after
  // ReloginWaitMs.
  while (!FIsLoggedin && !FApi.IsRestartReserved() && waited.elapsed() < ReloginWaitMs)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  if (!FIsLoggedin)
    TMyDebug::Instance().DebugOutput("TYuantaLib.ExecRelogin|재로그인 실패|WaitedMs=%d",
                                     {static_cast<int64_t>(waited.elapsed())}, false, true,
                                     "Error");
  return FIsLoggedin;
}

// ConnectedChanged fires only on a real change, so repeated notices of the same state notify once.
void TYuantaLibBase::SetIsHtsConnected(bool AValue) {
  if (AValue == FIsHtsConnected) return;
  FIsHtsConnected = AValue;
  ConnectedChanged(AValue);
}

// Every message returns 0. Data and error messages carry the request id in WParam; realtime
// messages carry a record pointer in LParam.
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

// A return value above YOA_OK counts as sent and becomes the request's id; *AResult gets the raw
// value either way. A failure whose library text contains the request-count phrase is reported
// through ASendErrorType as setLimit.
bool TYuantaLibBase::SendRequest(TRequestBase* ARequest, bool AReleaseData, int32_t ANextReqId,
                                 hts::TSendErrType& ASendErrorType, int32_t* AResult) {
  ASendErrorType = hts::TSendErrType::setUnknown;
  if (AResult) *AResult = 0;
  if (!ARequest) return false;
  const int32_t r = FApi.Request(Handle(), ARequest->DSOId(), AReleaseData, ANextReqId);
  if (AResult) *AResult = r;
  const bool sent = r > YOA_OK;
  if (sent) ARequest->SetReqId(r);
  // The library's text for its answer: what a failed send reports, and where the
  // request-count limit shows.
  const std::string errorText = sent ? std::string() : FApi.GetErrorMessage(r);
  const std::string text = GetRequestResultText(*ARequest, sent, errorText);
  if (!text.empty())
    TMyDebug::Instance().DebugOutput("[%s.SendRequest] %s", {ClassName(), LogSafeText(text)},
                                     false, true, "");
  if (!sent && errorText.find("요청 카운트") != std::string::npos) {
    ASendErrorType = hts::TSendErrType::setLimit;
    TMyDebug::Instance().DebugOutput("[%s.SendRequest] 요청 카운트 오류|%s",
                                     {ClassName(), LogSafeText(text)}, false, true, "REQUEST");
  }
  return sent;
}

// Order ids 100001, 100002 and 100004 give text both when sent and when failed. Other ids give
// text only on failure, so SendRequest logs nothing for a successful inquiry.
std::string TYuantaLibBase::GetRequestResultText(const TRequestBase& ARequest, bool ASent,
                                                 const std::string& AErrorText) {
  const std::string& id = ARequest.DSOId();
  const std::string desc = DSOIds().Desc(id);
  if (id == "100001" || id == "100002" || id == "100004") {
    if (ASent)
      return Format("[ReqID:%d] [%s] %s 주문을 요청 하였습니다.", {ARequest.ReqId(), id, desc});
    return Format("[%s] %s 주문 요청중 오류가 발생하였습니다(Error: %s)", {id, desc, AErrorText});
  }
  if (ASent) return {};
  return Format("[%s] %s 조회 오류가 발생하였습니다(오류: %s)", {id, desc, AErrorText});
}

void TYuantaLibBase::ProcessResponse(int32_t AReqId) { Requests().ProcessResponse(AReqId); }

// The request is looked up so its DSO id and Seq can be logged; an unknown id logs empty fields
// and Seq 0. Kind 104 is handled as a timeout and 201 as a failure. Any other kind returns here,
// with no log and nothing passed to the queue or to AfterRequestError.
void TYuantaLibBase::ProcessApiMsgError(int32_t AReqId, intptr_t AKind) {
  const auto request = Requests().FindActive(AReqId);
  const std::string dsoId = request ? request->DSOId() : std::string();
  const int32_t seq = request ? request->Seq() : 0;
  const std::string desc = dsoId.empty() ? std::string() : DSOIds().Desc(dsoId);
  const std::string label = dsoId.empty() ? std::string() : Format("[%s] %s", {dsoId, desc});
  const std::string libText = FApi.GetErrorMessage(AReqId);
  const char* line = nullptr;
  std::string msg;
  if (AKind == 104) {
    msg = Format("\"%s\" 요청에 대한 응답이 없습니다.(Timeout)", {label});
    line = "=============> 타임아웃|Seq=%d|ReqId=%d|DSOId=%s|DSODesc=%s|Msg=%s|ErrorMsg=%s";
  } else if (AKind == 201) {
    msg = Format("\"%s\" 요청이 실패하였습니다.", {label});
    line = "=============> 요청실패|Seq=%d|ReqId=%d|DSOId=%s|DSODesc=%s|Msg=%s|ErrorMsg=%s";
  } else {
    return;  // informational ("... 요청 성공.")
  }
  TMyDebug::Instance().DebugOutput(
      line, {seq, AReqId, dsoId, desc, LogSafeText(msg), LogSafeText(libText)}, false, true,
      RequestErrorTags());
  // An id the queue does not hold is ignored there.
  Requests().ProcessError(AReqId, static_cast<int32_t>(AKind), libText);
  AfterRequestError();
}

// FTestAuto11 is true only while RunTestAuto11 runs; an exception clears it before being rethrown.
void TYuantaLibBase::TestAuto11(const std::string& AStockCode, int32_t APrice) {
  FTestAuto11 = true;
  TMyDebug::Instance().DebugOutput("=========> 실시간 체결 테스트 <===========", {}, false, true, "");
  FTestAuto11_JongCode = AStockCode;
  FTestAuto11_Price = APrice;
  try {
    RunTestAuto11();
  } catch (...) {
    FTestAuto11 = false;
    throw;
  }
  FTestAuto11 = false;
}

// Runs the check now and again at about 100 ms, 2100 ms and 2200 ms. The timers take FTestContext
// as their context, so Qt drops any pending callback if that object is destroyed.
void TYuantaLibBase::TestAuto74() {
  RunTestAuto74();
  // The pauses run on the event loop, so the window stays responsive meanwhile.
  if (!FTestContext) FTestContext = std::make_unique<QObject>();
  QObject* ctx = FTestContext.get();
  QTimer::singleShot(100, ctx, [this, ctx] {
    Guarded("TYuantaLib.TestAuto74", [this] { RunTestAuto74(); });
    QTimer::singleShot(2000, ctx, [this, ctx] {
      Guarded("TYuantaLib.TestAuto74", [this] { RunTestAuto74(); });
      QTimer::singleShot(100, ctx, [this] {
        Guarded("TYuantaLib.TestAuto74", [this] { RunTestAuto74(); });
      });
    });
  });
}

// Runs RunTestAuto1B on the application thread. It runs directly when already there or when no
// application exists; otherwise the caller blocks until the queued call finishes. On the queued
// path Guarded handles any exception, so the caller's catch never sees it.
void TYuantaLibBase::RunTestAuto1BOnMainThread() {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || QThread::currentThread() == app->thread()) {
    RunTestAuto1B();
    return;
  }
  QMetaObject::invokeMethod(
      app, [this] { Guarded("TYuantaLib.TestAuto1B", [this] { RunTestAuto1B(); }); },
      Qt::BlockingQueuedConnection);
}

// The stock code gets six leading zeros, so "005930" becomes "000000005930". The time is minutes
// and seconds of now, and the given price is stored as the previous value against a current value
// of 0.
void TYuantaLibBase::TestAuto1B_Buy(const char* ALine, const char* AType,
                                    const std::string& AStockCode, int32_t APrice) {
  FTestAuto1B = true;
  TMyDebug::Instance().DebugOutput(ALine, {}, false, true, "");
  FTestAuto1B_JongCodeOrg = "000000" + AStockCode;
  FTestAuto1B_Type = AType;
  FTestAuto1B_Time = FormatDateTime("nn:ss", Now());
  FTestAuto1B_Value = 0;
  FTestAuto1B_ValueBef = APrice;
  try {
    RunTestAuto1BOnMainThread();
  } catch (...) {
    FTestAuto1B = false;
    throw;
  }
  FTestAuto1B = false;
}

void TYuantaLibBase::TestAuto1B_Finder_Buy(const std::string& AStockCode, int32_t APrice) {
  TestAuto1B_Buy("=========> Finder 매수 신호 <===========", "D", AStockCode, APrice);
}

void TYuantaLibBase::TestAuto1B_369Pro_Buy(const std::string& AStockCode, int32_t APrice) {
  TestAuto1B_Buy("=========> 369프로 매수 신호 <===========", "B", AStockCode, APrice);
}

// Two runs share one flag. The first uses code "F000101P3000" with value 75; the second changes
// only the code to "F000" and the value to 50, keeping type "2", the empty time and the previous
// value of 0.
void TYuantaLibBase::TestAuto1B_Future60() {
  FTestAuto1B = true;
  try {
    TMyDebug::Instance().DebugOutput("=========> 60분봉 테스트(1) <===========", {}, false, true,
                                     "");
    // Short literals; GCC's copy-size warning on these assignments is a false positive.
    VANTORA_STRING_COPY_FALSE_POSITIVE_BEGIN
    FTestAuto1B_JongCodeOrg = "F000101P3000";
    FTestAuto1B_Type = "2";
    VANTORA_STRING_COPY_FALSE_POSITIVE_END
    FTestAuto1B_Time.clear();
    FTestAuto1B_Value = 75;
    FTestAuto1B_ValueBef = 0;
    RunTestAuto1BOnMainThread();
    TMyDebug::Instance().DebugOutput("=========> 60분봉 테스트(2) <===========", {}, false, true,
                                     "");
    FTestAuto1B_JongCodeOrg = "F000";
    FTestAuto1B_Value = 50;
    RunTestAuto1BOnMainThread();
  } catch (...) {
    FTestAuto1B = false;
    throw;
  }
  FTestAuto1B = false;
}

// Code 25 ends the program only when HandlesTerminateNotice agrees. Code 26 marks a restart and
// starts the exit timer, which restarts the API one second later. Codes 34 and 35 switch the
// connection state. Unlisted codes return without any report.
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

// WParam 2 means success, and a timeout is a failure whose LParam equals YOA_ERR_TIMEOUT.
// FIsLoggedin is set before ProcessLoggedIn and OnLogin run, so both see the session state, and
// setting it also ends ExecRelogin's wait.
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

// "11" and "005930" give "11|005930"; UnloadLib splits keys back at the first '|'.
std::string TYuantaLibBase::AutoKey(const std::string& AAutoId, const std::string& AStockCode) {
  return AAutoId + "|" + AStockCode;
}

// Linear search. RegisterAuto pushes a key only when it is not already live, so each key appears
// at most once.
bool TYuantaLibBase::IsAutoLive(const std::string& AKey) const {
  return std::find(FAutoList.begin(), FAutoList.end(), AKey) != FAutoList.end();
}

bool TYuantaLibBase::IsAutoRegTimerActive() const {
  return FAutoRegTimer && FAutoRegTimer->isActive();
}

// Maps the fill notice's kind character; any character not listed falls to the last caption.
std::string TYuantaLibBase::FillNoticeKind(char AGubun) {
  switch (AGubun) {
    case '4':
      return "매수";
    case '5':
      return "매도(차입체결)";
    case '8':
      return "매도";
    case '9':
      return "매도(대여체결)";
    default:
      return "비체결통보";
  }
}

// The checks run in order and the first match wins; each needs both phrases to appear anywhere in
// the message.
hts::TMarketStatus TYuantaLibBase::MarketStatusOfNotice(const std::string& AMsg) {
  const auto has = [&](const char* AText) { return AMsg.find(AText) != std::string::npos; };
  if (has("정규장") && has("장시작")) return hts::TMarketStatus::msOpened;
  if (has("단일가격 호가접수") && has("시작")) return hts::TMarketStatus::msSHogaTime;
  if (has("정규장") && has("장종료")) return hts::TMarketStatus::msClosed;
  return hts::TMarketStatus::msNone;
}

// Ids not in the table, such as "19", give an empty string.
std::string TYuantaLibBase::AutoIdDesc(const std::string& AAutoId) const {
  static const std::pair<const char*, const char*> captions[] = {
      {"11", "[11] 주식 실시간체결"}, {"12", "[12] 주식 실시간호가"},
      {"70", "[70] 주식 실시간체결"}, {"74", "[74] 주식 실시간잔고"},
      {"78", "[78] 실시간 장운영"},   {"1b", "[1b] 기타 실시간"}};
  for (const auto& [id, caption] : captions)
    if (AAutoId == id) return caption;
  return {};
}

bool TYuantaLibBase::IsStaleRealtimeCheckActive() const {
  return FStaleRealtimeCheckTimer->isActive();
}

// Checks only while the market is open or in single-price quoting. Each feed is measured from its
// last received time, or from the first registration when none has arrived yet, and is skipped
// when both are zero. For example, a last execution at 09:10 checked at 09:45 gives 35 minutes and
// is logged. The log repeats at each one-minute tick while the delay lasts.
void TYuantaLibBase::CheckStaleRealtime() {
  if (FMarketStatus != hts::TMarketStatus::msOpened &&
      FMarketStatus != hts::TMarketStatus::msSHogaTime)
    return;
  const TDateTime now = Now();
  const auto check = [&](TDateTime ALast, const char* ALine) {
    const TDateTime from = ALast > 0 ? ALast : FRegAutoTime;
    if (from <= 0) return;
    const int64_t minutes = MinutesBetween(now, from);
    if (minutes >= 30)
      TMyDebug::Instance().DebugOutput(ALine, {static_cast<double>(minutes)}, false, true,
                                       StaleRealtimeTag());
  };
  check(FLastRealtimeChekyeolTime, "=======>실시간지연|체결|지연시간(분)=%.0n");
  check(FLastRealtimeHogaTime, "=======>실시간지연|호가|지연시간(분)=%.0n");
}

// The first call stamps FRegAutoTime, which is the stale check's fallback start. Feed "19" takes
// its code in "upcode" and every other feed in "jongcode". A key that is already live skips the
// library call. A failed registration waits in FAutoRegDic, and the result says whether the key is
// live now.
bool TYuantaLibBase::RegisterAuto(const std::string& AAutoId, const std::string& AStockCode) {
  if (FRegAutoTime == 0) FRegAutoTime = Now();
  const std::string key = AutoKey(AAutoId, AStockCode);
  if (!IsAutoLive(key)) {
    FApi.SetTRFieldString(AAutoId, "InBlock1", AAutoId == "19" ? "upcode" : "jongcode", AStockCode,
                          0);
    const int32_t r = FApi.RegistAuto(Handle(), AAutoId);
    if (r > YOA_OK) {
      FAutoList.push_back(key);
    } else {
      const int32_t code = FApi.GetLastError();
      const std::string text = FApi.GetErrorMessage(code);
      FAutoRegDic.emplace(key, TAutoRegInfo{AAutoId, AStockCode});
      TMyDebug::Instance().DebugOutput(
          "%s Auto 등록이 실패하였습니다.(AutoId:%s, StockCode:%s, ErrCode:%d, ErrMsg:%s)",
          {AutoIdDesc(AAutoId), AAutoId, key, code, LogSafeText(text)}, false, true, AutoFailTag());
    }
  }
  // The stale check watches the per-stock feeds, so it starts with the first of them.
  if (!AStockCode.empty() && !FStaleRealtimeCheckTimer->isActive())
    FStaleRealtimeCheckTimer->start();
  const bool live = IsAutoLive(key);
  if (!FAutoRegDic.empty() && FAutoRegTimer && !FAutoRegTimer->isActive()) FAutoRegTimer->start();
  return live;
}

// The key leaves FAutoList whatever the library answers. FAutoRegDic is not touched, so a key
// still waiting there is registered by the next retry.
void TYuantaLibBase::UnRegisterAuto(const std::string& AAutoId, const std::string& AStockCode) {
  const std::string key = AutoKey(AAutoId, AStockCode);
  std::erase(FAutoList, key);
  if (FApi.UnregistAutoWithKey(Handle(), AAutoId, AStockCode) == YOA_OK)
    TMyDebug::Instance().DebugOutput("UnRegisterAuto|%s|%s|주식 실시간 조회가 해지되었습니다. ",
                                     {AAutoId, key}, false, true, "REALTIME");
  else
    TMyDebug::Instance().DebugOutput("UnRegisterAuto|Error:%s", {LogSafeText(LastErrMsg())}, false,
                                     true, "REALTIME");
}

// The timer stops itself once nothing is waiting. Iterating a snapshot keeps the loop valid while
// RegisterAuto inserts into FAutoRegDic. Entries are taken in reverse of the dictionary's order
// and removed only when their key becomes live.
void TYuantaLibBase::RetryAutoRegistrations() {
  if (FAutoRegDic.empty()) {
    FAutoRegTimer->stop();
    return;
  }
  // Registering needs a session; the keys wait for the next login.
  if (!FIsLoggedin) return;
  const std::vector<std::pair<std::string, TAutoRegInfo>> snapshot(FAutoRegDic.begin(),
                                                                   FAutoRegDic.end());
  for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it)
    if (RegisterAuto(it->second.AutoID, it->second.StockCode)) FAutoRegDic.erase(it->first);
}

// The id is read from offset 12 of the record, up to 26 bytes or the first NUL, with bytes at or
// below ' ' trimmed from both ends. For example, "  11   " gives "11".
std::string TYuantaLibBase::ReadAutoId(const void* ARecord) {
  if (!ARecord) return {};
  const char* p = static_cast<const char*>(ARecord) + 12;
  const size_t n = strnlen(p, 26);
  size_t b = 0;
  size_t e = n;
  while (b < e && static_cast<unsigned char>(p[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(p[e - 1]) <= ' ') --e;
  return std::string(p + b, e - b);
}

// A null record or a blank id is dropped; any other id goes to DispatchAuto.
void TYuantaLibBase::ProcessApiMsgRealtime(intptr_t ARecord) {
  if (!ARecord) return;
  const std::string autoId = ReadAutoId(reinterpret_cast<const void*>(ARecord));
  if (!autoId.empty()) DispatchAuto(autoId);
}

}  // namespace vantora::yuanta
