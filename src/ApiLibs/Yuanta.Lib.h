#pragma once
// What both bridge cores share: initialising the broker's library against a server host,
// logging in (password or certificate), the message window and the dispatch of the
// library's messages, the connection state, and the bounded re-login. The flavours
// (hts::TYuantaLib, oalib::TYuantaLib) decide what a login needs, how notices and login
// results are reported, and what follows a login. Requests and real-time records are
// handed to virtual hooks for the request framework and the parsers.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Platform.Types.h"
#include "Yuanta.Dll.Api.h"
#include "Yuanta.Lib.Types.h"
#include "Yuanta.MessageSink.h"

class QObject;
class QTimer;

namespace vantora::yuanta {

class TRequestBase;
class TDSOIdManBase;
class IRequestQueue;

struct TUserInfo {
  std::string UserId;
  std::string UserPwd;  // memory only; never logged
  std::string CertPwd;  // memory only; never logged
  bool IsSimul = false;
  bool IsCertLogin = false;
};

struct TInitInfo {
  std::string HtsServerUrl;
  std::string DllPath;
};

struct TLoginResult {
  bool LoginSuccess = false;
  bool LoginFailTimeOut = false;
  std::string LoginFailMsg;
  void Clear() { *this = TLoginResult{}; }
  void Update(bool ALoginSuccess, bool ALoginFailTimeOut, const std::string& ALoginFailMsg) {
    LoginSuccess = ALoginSuccess;
    LoginFailTimeOut = ALoginFailTimeOut;
    LoginFailMsg = ALoginFailMsg;
  }
};

struct TAutoRegInfo {
  std::string AutoID;
  std::string StockCode;
};

inline constexpr const char* CertLoginUserId = "YOA_CERT_LOGIN";

class TYuantaLibBase {
 public:
  using TLoginEvent =
      std::function<void(bool AIsLoginSuccess, bool AIsLoginFailTimeOut, const std::string& AMsg)>;

  explicit TYuantaLibBase(TYuantaApi& AApi);
  virtual ~TYuantaLibBase();
  TYuantaLibBase(const TYuantaLibBase&) = delete;
  TYuantaLibBase& operator=(const TYuantaLibBase&) = delete;

  // The broker's two API hosts are configuration (both default to the loopback address).
  static void SetServerHosts(const std::string& ARealHost, const std::string& ASimulHost);
  static std::string RealServerHost();
  static std::string SimulServerHost();

  void Init(const std::string& AHtsServerUrl, const std::string& ADllPath);
  void Init();
  bool CheckInit(bool AForce);
  // Both flavours log in alike; the flavour's hooks add its watchdog and configuration.
  // False when the library cannot be initialised.
  bool Login(const std::string& AUserId, const std::string& AUserPwd,
             const std::string& ACertiPwd, bool AIsSimul, bool AIsCertLogin);
  void UnloadLib();
  // Logs in again with the stored credentials and waits, processing events, until the login
  // succeeds, a restart is reserved, or ReloginWaitMs passed; true when logged in.
  bool ExecRelogin();
  void Restart() { FApi.Restart(); }

  HWND Handle() { return FSink->Handle(); }
  TYuantaApi& Api() { return FApi; }
  const TInitInfo& InitInfo() const { return FInitInfo; }
  const TUserInfo& UserInfo() const { return FUserInfo; }
  bool IsInitialized() const { return FIsInitialized; }
  bool IsConnected() { return FApi.IsConnected(); }
  const TLoginResult& LoginResult() const { return FLoginResult; }
  bool IsDestroying() const { return FIsDestroying; }
  bool IsRestarting() const { return FIsRestarting; }
  bool IsLoggedin() const { return FIsLoggedin; }
  void SetIsLoggedin(bool AValue) { FIsLoggedin = AValue; }
  std::string LastErrMsg() { return FApi.GetErrorMessage(); }
  // The code part of the library's "code / name" stock text.
  static std::string GetStockCode(const std::string& AStkName) {
    return TYuantaApi::MyStkNameToStocCode(AStkName);
  }
  // The library accepts the account's password (account information of kind 0).
  bool IsValidAccount(const std::string& AAccId, const std::string& AAccPwd);
  bool IsHtsRealServer() const { return FInitInfo.HtsServerUrl == RealServerHost(); }
  bool IsHtsConnected() const { return FIsHtsConnected; }
  // Unchanged: nothing. Otherwise stored and reported (ConnectedChanged).
  void SetIsHtsConnected(bool AValue);

  // How long ExecRelogin waits at most (the HTS login watchdog's span by default).
  int ReloginWaitMs = 120000;

  TLoginEvent OnLogin;
  std::function<void()> OnDisconnected;

  // The library's messages, on the main thread.
  intptr_t ApiWndProc(uint32_t AMsg, uintptr_t AWParam, intptr_t ALParam);

  // Hands a request to the library (release flag, next-page id). An answer above 1000 is the
  // new request id, stored into the request: true. Otherwise false, and ASendErrorType tells
  // the library's request-count limit. AResult (when given) receives the library's answer.
  bool SendRequest(TRequestBase* ARequest, bool AReleaseData, int32_t ANextReqId,
                   hts::TSendErrType& ASendErrorType, int32_t* AResult = nullptr);
  // The text a send leaves in the log: orders always, queries only when they failed.
  std::string GetRequestResultText(const TRequestBase& ARequest, bool ASent,
                                   const std::string& AErrorText);

  // --- real-time feeds ("auto" data) registered on the core's window, keyed "%s|%s" of
  // the auto id and the stock or sector code ("78|" without a key). A failed registration
  // waits in a pending list and is retried every 500 ms while logged in.
  static std::string AutoKey(const std::string& AAutoId, const std::string& AStockCode);
  bool RegisterAuto(const std::string& AAutoId, const std::string& AStockCode);
  void UnRegisterAuto(const std::string& AAutoId, const std::string& AStockCode);
  void UnRegistAutoAll() {}
  bool IsAutoLive(const std::string& AKey) const;
  const std::vector<std::string>& AutoList() const { return FAutoList; }
  size_t PendingAutoCount() const { return FAutoRegDic.size(); }
  bool IsAutoRegTimerActive() const;
  // The auto id of a library real-time record: the text at byte 12, at most 26 bytes, up
  // to its first zero byte, trimmed.
  static std::string ReadAutoId(const void* ARecord);

  // The kind of a fill notice (feed 70) by the first character of its gubun48 field.
  static std::string FillNoticeKind(char AGubun);
  // The market status a market-operation notice's text (feed 78) announces; msNone when the
  // text announces none.
  static hts::TMarketStatus MarketStatusOfNotice(const std::string& AMsg);

  hts::TMarketStatus MarketStatus() const { return FMarketStatus; }
  TDateTime LastRealtimeChekyeolTime() const { return FLastRealtimeChekyeolTime; }
  TDateTime LastRealtimeHogaTime() const { return FLastRealtimeHogaTime; }
  TDateTime LastAuto70Time() const { return FLastAuto70Time; }
  TDateTime LastAuto74Time() const { return FLastAuto74Time; }
  // Warns when trades or order books have not come for 30 minutes or more while the market
  // runs; ticks every 60 s from the first per-stock registration on.
  void CheckStaleRealtime();
  bool IsStaleRealtimeCheckActive() const;

  // --- debug aids: run a parser with made-up values. The trade and account hooks run on the
  // calling thread, the signal hooks on the main thread (the caller waits).
  void TestAuto11(const std::string& AStockCode, int32_t APrice);
  // Four account notices: at once, after 100 ms, 2 s later, 100 ms later.
  void TestAuto74();
  void TestAuto1B_Finder_Buy(const std::string& AStockCode, int32_t APrice);
  void TestAuto1B_369Pro_Buy(const std::string& AStockCode, int32_t APrice);
  void TestAuto1B_Future60();
  void TestAuto1B_Finder_Sell(const std::string& /*AStockCode*/, int32_t /*APrice*/) {}
  void TestAuto1B_369Pro_Sell(const std::string& /*AStockCode*/, int32_t /*APrice*/,
                              const std::string& /*ASearchType*/) {}
  void TestAuto1B_TP_Buy(const std::string& /*AStockCode*/, int32_t /*APrice*/) {}
  void TestAuto1B_TP_Sell(const std::string& /*AStockCode*/, int32_t /*APrice*/) {}

 protected:
  virtual std::string ClassName() const = 0;
  virtual void BeforeLibraryLogin() = 0;  // watchdog, configuration
  virtual void ReportLoginRefused(int32_t ACode, const std::string& AText) = 0;
  virtual void ReportSystemNotice(const std::string& AText) = 0;
  virtual void ReportLoginResult(bool ASuccess, bool ATimeOut, const std::string& AText) = 0;
  virtual void ConnectedChanged(bool AConnected) = 0;
  // 25: whether this flavour ends the program on the library's terminate notice.
  virtual bool HandlesTerminateNotice() const = 0;
  virtual void ProcessLoggedIn() {}
  // A request's error or time-out (2029): logged with the active request's id and handed to
  // the flavour's queue.
  void ProcessApiMsgError(int32_t AReqId, intptr_t AKind);
  // Data ready (2030) for AReqId: the queue lets the request read its reply.
  void ProcessResponse(int32_t AReqId);
  // --- the flavour's request queue ---
  virtual IRequestQueue& Requests() = 0;
  virtual const TDSOIdManBase& DSOIds() const = 0;
  // After the queue handled a request's error or time-out.
  virtual void AfterRequestError() {}
  // The tags of the request error line ("" = the untagged line).
  virtual std::vector<std::string> RequestErrorTags() const = 0;
  // The auto id's caption for log lines ("" for an id the flavour does not know); the
  // feeds both flavours register.
  virtual std::string AutoIdDesc(const std::string& AAutoId) const;
  // The tag of the registration-failure line ("Error"; the trading copy logs untagged).
  virtual std::string AutoFailTag() const { return "Error"; }
  // The tag of the stale real-time warning ("Warning"; the trading copy logs untagged).
  virtual std::string StaleRealtimeTag() const { return "Warning"; }
  // A real-time record of that auto id arrived; the parsers plug in here.
  virtual void DispatchAuto(const std::string& /*AAutoId*/) {}
  void ProcessApiMsgRealtime(intptr_t ARecord);
  // The parsers the debug aids run.
  virtual void RunTestAuto11() {}
  virtual void RunTestAuto74() {}
  virtual void RunTestAuto1B() {}
  void RetryAutoRegistrations();

  void ProcessApiMsgSystemMessage(uintptr_t ACode);
  void ProcessApiMsgLogin(uintptr_t AWParam, intptr_t ALParam);

  TYuantaApi& FApi;
  std::unique_ptr<TYoaMessageSink> FSink;
  TUserInfo FUserInfo;
  bool FIsLoggedin = false;
  TInitInfo FInitInfo;
  bool FIsInitialized = false;
  TLoginResult FLoginResult;
  bool FIsDestroying = false;
  bool FIsRestarting = false;
  bool FIsHtsConnected = false;
  std::unique_ptr<QTimer> FExitProgramTimer;
  std::unique_ptr<QTimer> FAutoRegTimer;
  std::unique_ptr<QTimer> FStaleRealtimeCheckTimer;
  hts::TMarketStatus FMarketStatus = hts::TMarketStatus::msNone;
  TDateTime FLastRealtimeChekyeolTime = 0;
  TDateTime FLastRealtimeHogaTime = 0;
  TDateTime FLastAuto70Time = 0;
  TDateTime FLastAuto74Time = 0;
  std::vector<std::string> FAutoList;
  std::map<std::string, TAutoRegInfo> FAutoRegDic;
  TDateTime FRegAutoTime = 0;
  // What the debug aids hand the parsers instead of the record's values.
  bool FTestAuto1B = false;
  bool FTestAuto11 = false;
  std::string FTestAuto1B_JongCodeOrg;
  std::string FTestAuto1B_Type;
  std::string FTestAuto1B_Time;
  int32_t FTestAuto1B_Value = 0;
  int32_t FTestAuto1B_ValueBef = 0;
  std::string FTestAuto11_JongCode;
  int32_t FTestAuto11_Price = 0;

 private:
  void RunTestAuto1BOnMainThread();
  void TestAuto1B_Buy(const char* ALine, const char* AType, const std::string& AStockCode,
                      int32_t APrice);
  std::unique_ptr<QObject> FTestContext;  // owns the account-notice test's pending steps
};

// The library's folder below the program's: "<exe folder>/Yuanta/".
std::string DefaultYuantaDllPath();

}  // namespace vantora::yuanta
