/*
 * Runs the market-data session of the process. The constructor wires the WebSocket and MainMQ
 * callbacks into ProcessCmd and ProcessChannelPublish, and it builds five timers owned by
 * FContext. It also registers four scheduled jobs and subscribes to application messages. Login
 * proceeds in steps: ProcessLoginResp stores a successful response, and a valid expert check then
 * calls DoLoginCompleted, which loads the stock master and switches MainMQ on. A MainMQ connect
 * subscribes the push channels, and a received stock master starts a timed request sequence. The
 * destructor detaches every callback before deleting the timers.
 */
#include "Client.Core.h"

#include <QCoreApplication>
#include <QObject>
#include <QTimer>
#include <algorithm>
#include <random>

#include "Client.Core.Realtime.h"
#include "Client.MySettings.h"
#include "Data.Ext.h"
#include "Data.Extra.h"
#include "Data.Items.Detail.h"
#include "Data.Items.HPrice.h"
#include "Data.Items.Market.h"
#include "Data.Items.Rank.h"
#include "Data.Items.Shared.h"
#include "Data.SPItems.h"
#include "Data.SPLogicItems.h"
#include "Data.StockItems.h"
#include "Data.StockTheme.h"
#include "Data.VPLogicItems.h"
#include "JO.Client.Core.h"
#include "Module.Schedulers.h"
#include "OpenApi.Messages.h"
#include "Platform.DateTime.h"
#include "Platform.Guard.h"
#include "Platform.JsonWriter.h"
#include "Protocols.Client.h"
#include "Protocols.MQTTClient.h"
#include "Protocols.Messages.h"
#include "Protocols.h"
#include "Shared.Data.Items.h"
#include "Shared.Data.Types.h"
#include "Utils.MessageDlg.h"
#include "Utils.MyDebug.h"
#include "Utils.SysUtils.h"

namespace vantora {

namespace {

// Strips spaces, tabs, CR and LF at both ends, so "  ab \n" gives "ab"; an empty or all-blank text
// gives an empty string.
std::string TrimText(const std::string& AText) {
  const auto b = AText.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  const auto e = AText.find_last_not_of(" \t\r\n");
  return AText.substr(b, e - b + 1);
}

// The timer is a child of AOwner and is deleted with it. AWhere is captured as a pointer, so it
// must outlive the timer; every call here passes a string literal. The timer starts only when
// AEnabled is true.
QTimer* NewTimer(QObject* AOwner, int AIntervalMs, bool AEnabled, const char* AWhere,
                 std::function<void()> AProc) {
  auto* t = new QTimer(AOwner);
  t->setInterval(AIntervalMs);
  QObject::connect(t, &QTimer::timeout, AOwner,
                   [AWhere, proc = std::move(AProc)] { Guarded(AWhere, proc); });
  if (AEnabled) t->start();
  return t;
}

}  // namespace

// A function-local static that callers can replace through the returned reference. By default it
// asks a running application to quit through a queued call, so quitting happens after the current
// event handler returns; without an application it does nothing.
std::function<void()>& TClientCore::ApplicationTerminate() {
  static std::function<void()> hook = [] {
    if (auto* app = QCoreApplication::instance())
      QMetaObject::invokeMethod(app, &QCoreApplication::quit, Qt::QueuedConnection);
  };
  return hook;
}

namespace {
// An empty hook is skipped, so clearing it turns every terminate path into a no-op.
void Terminate() {
  if (auto& hook = TClientCore::ApplicationTerminate()) hook();
}
}  // namespace

// Rejects the MQTT wildcard characters + and #, which would widen a subscription beyond the one
// topic.
bool TClientCore::IsSafeTopicPart(std::string_view AText) {
  return AText.find_first_of("+#") == std::string_view::npos;
}

// The user id is trimmed but not checked here, so a blank id gives the bare topic "/push/";
// DoMainMQConnect filters out any entry that contains wildcards.
std::vector<std::string> TClientCore::FixedChannels(const std::string& AYuantaUserId) {
  return {"CS",   "LSP",  "LVP",  "LCR",  "ST",   "DC",
          "CD",   "SCR",  "SYS",  "XP",   "TC",   "/push/alluser",
          "/push/" + TrimText(AYuantaUserId),
          "/time/alarm/",     "/markettime/",     "/hprice/", "PAD",  "DJSP",
          "LVL",  "SKWD", "TDS",  "XCS",  "MSH",  "PGL",
          "TSP",  "TBP",  "RVI",  "TMC",  "/TodayCompIndex/", "/StockIndexData/",
          "/scx/", "/tpx/", "/psx/", "/TPU/", "/CMK/", "/CMQ/"};
}

// ---------------------------------------------------------------------------------------
// Creation and destruction

TClientCore::TClientCore() : FContext(std::make_unique<QObject>()) {
  // 1. Identity of this process's session.
  FCreateTime = Now();
  // One GUID per process, sent with every login request built by this class.
  FClientGuid = NewGuidText();
  FLoginReq = TLoginReqWS{};
  FLoginResp = TLoginRespWS{};

  const TMySettings& settings = TMySettings::Instance();

  // 2. The WebSocket client.
  auto& ws = TProtoClient::Instance().WSClient();
  // Connect and disconnect are handled inside Guarded, while errors and exceptions are only
  // logged.
  ws.ApplyServerSettings(settings);
  ws.OnConnect = [this](TWSConnection) { Guarded("TClientCore.DoClientConnnect", [this] { DoClientConnnect(); }); };
  ws.OnDisconnect = [this](TWSConnection, int32_t) {
    Guarded("TClientCore.DoClientDisconnect", [this] { DoClientDisconnect(); });
  };
  ws.OnError = [this](TWSConnection, const std::string& AError) { DoClientError(AError); };
  ws.OnException = [this](TWSConnection, const std::exception& E) { DoClientException(E); };
  // Errors in the dispatch are the transport's frame guard's to catch and log.
  ws.OnCmd = [this](TWSConnection, const std::string& AText, const json::array& AProtocolJA,
                    int32_t ACmd, const json::array& ADataJA) {
    // Plain commands carry no channel ids, so both are passed empty.
    ProcessCmd(AText, AProtocolJA, ACmd, &ADataJA, {}, {});
  };
  // Channel command frames from the WebSocket are accepted and dropped.
  ws.OnCmdChannel = [](TWSConnection, const std::string&, const json::array&, int32_t,
                       const std::string&, int32_t, const json::array&) {};
  ws.OnCmdChannelPublish = [this](TWSConnection, const std::string& AText,
                                  const json::array& AProtocolJA, const std::string& AChannelId,
                                  int32_t ADataCmd, const json::array& ADataJA) {
    ProcessChannelPublish(AText, AProtocolJA, AChannelId, ADataCmd, &ADataJA);
  };

  // 3. The MainMQ session.
  auto& mq = TMQTTClient::Instance();
  // The name appears in the connect and disconnect log lines.
  mq.SetName("MainMQ");
  mq.ApplyServerSettings(settings);
  // The connection events are wired separately because Deactivate clears them later, while the two
  // dispatch hooks below stay set.
  WireMainMQEvents();
  mq.OnProcessCmd = [this](TWSConnection, const std::string& AText,
                           const json::array& AProtocolJA, int32_t ACmd,
                           const json::array& ADataJA) {
    ProcessCmd(AText, AProtocolJA, ACmd, &ADataJA, {}, {});
  };
  mq.OnProcessChannelPublish = [this](TWSConnection, const std::string& AText,
                                      const json::array& AProtocolJA,
                                      const std::string& AChannelId, int32_t ADataCmd,
                                      const json::array& ADataJA) {
    ProcessChannelPublish(AText, AProtocolJA, AChannelId, ADataCmd, &ADataJA);
  };

  // The account core forwards the market-data login through this hook.
  TJOClientCore::Instance().Links.RequestWSLogin =
      [this](const std::string& AUserId, const std::string& AUserPwd, bool AForceLogin) {
        // Goes through SendLoginReq, so FIsExpertCheckValid is reset and login completion waits
        // for a new expert check.
        SendLoginReq(AUserId, AUserPwd, AForceLogin);
      };

  // 4. Timers.
  QObject* ctx = FContext.get();
  // Theme calculation starts running at once and repeats for the life of the object.
  FCalcStockThemesTimer = NewTimer(ctx, CalcStockThemesIntervalMs, true,
                                   "TClientCore.DoCalcStockThemesTimer",
                                   [this] { DoCalcStockThemesTimer(); });
  // Stopped on each WebSocket connect and started on each disconnect, so the process ends if no
  // reconnect arrives within TerminateIntervalMs.
  FTerminateTimer = NewTimer(ctx, TerminateIntervalMs, false, "TClientCore.DoTerminateTimer",
                             [this] { DoTerminateTimer(); });
  // The seed mixes random_device with the current time in milliseconds, so processes started
  // together still draw different delays.
  std::mt19937 random(static_cast<uint32_t>(std::random_device{}() ^
                                            static_cast<uint32_t>(static_cast<uint64_t>(Now() * MSecsPerDay))));
  // A delay of 0 to 599 seconds, for example 125 giving a 125000 ms interval; the timer is started
  // only by DoMorningScheduledEvent.
  const int delaySec = std::uniform_int_distribution<int>(0, 599)(random);
  FLoadStockItemsTimer = NewTimer(ctx, delaySec * 1000, false, "TClientCore.DoLoadStockItemsTimer",
                                  [this] { DoLoadStockItemsTimer(); });
  // The first ad load uses the short first interval; the handler then switches to
  // LoadPcAdIntervalMs.
  FLoadPcAdTimer = NewTimer(ctx, LoadPcAdFirstIntervalMs, true, "TClientCore.DoLoadPcAdTimer",
                            [this] { DoLoadPcAdTimer(); });
  FReqSequence = 0;
  // The sequence timer stays idle until StartReqSequence.
  FReqSequenceTimer = NewTimer(ctx, ReqSequenceIntervalMs, false, "TClientCore.DoReqSequenceTimer",
                               [this] { DoReqSequenceTimer(); });

  // 5. Scheduled jobs, run on the main thread.
  auto& sch = TSchedulers::Instance();
  // The handlers here start the delayed master reload, quit the application, quit on a date
  // change, and recompute keyword averages, in that order.
  sch.AddScheduler("", "0 30 8 * * * *", TSignalType::stQueue,
                   [this](TScheduledEvent&) { DoMorningScheduledEvent(); }, true);
  sch.AddScheduler("앱 종료", "0 0 0 * * * *", TSignalType::stQueue,
                   [this](TScheduledEvent&) { DoTerminateScheduledEvent(); }, true);
  sch.AddScheduler("날짜 확인", "*/10 * * * * * *", TSignalType::stQueue,
                   [this](TScheduledEvent&) { DoCheckDateScheduledEvent(); }, true);
  sch.AddScheduler("종목검색계산", "*/2 * * * * * *", TSignalType::stQueue,
                   [this](TScheduledEvent&) { DoCalcSearchKeywordHistoryItemsScheduledEvent(); },
                   true);

  // 6. Messages.
  SubscribeMessages();
}

// Each singleton is touched only if Assigned, so shutdown never creates one just to detach from
// it. MainMQ is switched off before its handlers are cleared. The schedulers are cleared because
// every job captures this.
TClientCore::~TClientCore() {
  if (TSingleton<TMQTTClient>::Assigned()) {
    auto& mq = TMQTTClient::Instance();
    mq.SetActive(false);
    mq.OnProcessCmd = nullptr;
    mq.OnProcessChannelPublish = nullptr;
    mq.OnConnect = nullptr;
    mq.OnDisconnect = nullptr;
    mq.OnPublish = nullptr;
  }
  if (TSingleton<TProtoClient>::Assigned()) {
    auto& ws = TProtoClient::Instance().WSClient();
    ws.OnConnect = nullptr;
    ws.OnDisconnect = nullptr;
    ws.OnError = nullptr;
    ws.OnException = nullptr;
    ws.OnCmd = nullptr;
    ws.OnCmdChannel = nullptr;
    ws.OnCmdChannelPublish = nullptr;
  }
  if (TSingleton<TJOClientCore>::Assigned())
    TJOClientCore::Instance().Links.RequestWSLogin = nullptr;
  // Deletes all five timers, which are children of FContext, before the schedulers and the message
  // subscriptions go.
  FContext.reset();  // the five timers
  if (TSingleton<TSchedulers>::Assigned()) TSchedulers::Instance().Clear();
  UnsubscribeMessages();
}

void TClientCore::WireMainMQEvents() {
  auto& mq = TMQTTClient::Instance();
  mq.OnConnect = [this](TMQTTClientBase*) {
    Guarded("TClientCore.DoMainMQConnect", [this] { DoMainMQConnect(); });
  };
  mq.OnDisconnect = [this](TMQTTClientBase*) {
    Guarded("TClientCore.DoMainMQDisconnect", [this] { DoMainMQDisconnect(); });
  };
  // Publish notifications are accepted and ignored.
  mq.OnPublish = [](const std::string&, const std::string&) {};
}

void TClientCore::SubscribeMessages() {
  auto& mm = TMessageManager::DefaultManager();
  // Four subscriptions use empty handlers; each scoped handle stays in FSubscriptions until
  // UnsubscribeMessages resets it.
  FSubscriptions.push_back(SubscribeScoped<TMsgSPLogicItemChange>(mm, [](const auto&) {}));
  FSubscriptions.push_back(SubscribeScoped<TMsgVPLogicItemChange>(mm, [](const auto&) {}));
  FSubscriptions.push_back(SubscribeScoped<TMsgSPLogicItemsLoaded>(mm, [](const auto&) {}));
  FSubscriptions.push_back(SubscribeScoped<TMsgVPLogicItemsLoaded>(mm, [](const auto&) {}));
  FSubscriptions.push_back(SubscribeScoped<TMsgStockItemsReceived>(
      mm, [this](const TMsgStockItemsReceived&) { FIsStockItemsReceived = true; }));
  FSubscriptions.push_back(SubscribeScoped<TMsgExpertCheckResult>(
      mm, [this](const TMsgExpertCheckResult& m) { OnMsgExpertCheckResult(m); }));
  FSubscriptions.push_back(SubscribeScoped<TMsgLocalSearchKeywordHistoryDataReceived>(
      mm, [this](const TMsgLocalSearchKeywordHistoryDataReceived& m) {
        OnMsgLocalSearchKeywordHistoryDataReceived(m);
      }));
  FSubscriptions.push_back(SubscribeScoped<TMsgUserInfoDataLoaded>(
      mm, [this](const TMsgUserInfoDataLoaded&) { OnMsgUserInfoDataLoaded(); }));
}

void TClientCore::UnsubscribeMessages() {
  for (auto& s : FSubscriptions) s.Reset();
  FSubscriptions.clear();
}

// ---------------------------------------------------------------------------------------
// Switching on and off

void TClientCore::SetActive(bool AValue) {
  // Repeating the current state does nothing.
  if (AValue == FActive) return;
  if (AValue)
    Activate();
  else
    Deactivate();
}

void TClientCore::Activate() {
  if (FActive) return;
  FActive = true;
  // Activation switches on only the WebSocket client; MainMQ is switched on later by
  // DoLoginCompleted.
  TProtoClient::Instance().SetActive(true);
}

void TClientCore::Deactivate() {
  if (!FActive) return;
  FActive = false;
  TProtoClient::Instance().SetActive(false);
  auto& mq = TMQTTClient::Instance();
  mq.SetActive(false);
  // Never wired again in this process.
  mq.OnConnect = nullptr;
  mq.OnDisconnect = nullptr;
  mq.OnPublish = nullptr;
  FMainMQEventsDetached = true;
}

// ---------------------------------------------------------------------------------------
// Requests

void TClientCore::SendProtocol(const std::string& AText) { TProtoClient::Instance().SendProtocol(AText); }

void TClientCore::SendCmd(int32_t ACmd, const json::array& ADataJA) {
  // Any exception while building or sending is swallowed, and the caller is not told.
  try {
    SendProtocol(JsonWrite(TMyProtocols::NewCmdJA(ACmd, ADataJA)));
  } catch (...) {
    // A request that cannot be built or sent is lost.
  }
}

void TClientCore::LoadStockItems() { TProtoClient::Instance().SendReqStockItemsSimple(); }

void TClientCore::RegNormalStockRealtimeAll() {
  // In SimpleChannelMode quotes arrive on shared topics, so no stock is queued.
  if (SimpleChannelMode) return;
  auto& rt = TRealtimeCore::Instance();
  TStockItems::Instance().Iterate([&rt](const TStockItemPtr& AItem) {
    // CheckAdd queues only codes new to the pump, so repeated calls mainly refresh timestamps.
    if (AItem && AItem->IsNormalStockEx()) rt.CheckAdd(AItem->StockCode());
  });
}

void TClientCore::SendLoginReq(const TLoginReqWS& ALoginReq) {
  // Cleared before sending so that DoLoginCompleted waits for the expert check that belongs to
  // this login.
  FIsExpertCheckValid = false;
  TProtoClient::Instance().SendLoginReq(ALoginReq);
}

void TClientCore::SendLoginReq(const std::string& ALoginId, const std::string& ALoginPwd,
                               bool AForceLogin) {
  // Builds the request with this process's GUID, the compiled ClientVersion and device type 1.
  SendLoginReq(TLoginReqWS::Create(ALoginId, ALoginPwd, AForceLogin, FClientGuid,
                                   std::string(ClientVersion), 1));
}

void TClientCore::SendForceLoginReq() {
  // Reuses the credentials kept from the last login response, with device type 1.
  FLoginReq.ForceLogin = true;
  FLoginReq.ClientGuid = FClientGuid;
  FLoginReq.ClientVer = std::string(ClientVersion);
  FLoginReq.DeviceType = 1;
  SendLoginReq(FLoginReq);
}

void TClientCore::SendReLoginReq() {
  // Same as SendForceLoginReq, except that DeviceType keeps whatever value FLoginReq holds.
  FLoginReq.ForceLogin = true;
  FLoginReq.ClientGuid = FClientGuid;
  FLoginReq.ClientVer = std::string(ClientVersion);
  SendLoginReq(FLoginReq);
}

void TClientCore::SendReqTime(TDateTime ALocalDT) {
  json::array data;
  // The only data element is the local time as text.
  data.emplace_back(TMyProtocolsEx::DateTimeText(ALocalDT));
  SendCmd(cmd::ReqTime, data);
}

void TClientCore::ReconnectMQTTClient(int ADelayMS) { TMQTTClient::Instance().Reconnect(ADelayMS); }

// ---------------------------------------------------------------------------------------
// Login

void TClientCore::OnMsgExpertCheckResult(const TMsgExpertCheckResult& AMsg) {
  // The result is stored even when it is invalid, so a later failed check blocks completion again.
  FIsExpertCheckValid = AMsg.IsValid;
  if (!FIsExpertCheckValid) return;
  TJOClientCore::Instance().SendLoginInfoSavePC();
  DoLoginCompleted();
}

void TClientCore::DoLoginCompleted() {
  // Both gates must hold: a valid expert check and a stored successful login response.
  if (!FIsExpertCheckValid || FLoginResp.LoginResultType != TLoginResultWSType::lrSuccess) return;
  LoadStockItems();
  auto& mq = TMQTTClient::Instance();
  mq.SetActive(true);
  TJOClientCore::Instance().RequestPrimaryData(FLoginReq.LoginId);
}

void TClientCore::OnMsgUserInfoDataLoaded() {
  // The extra item requests are sent only for users whose info has an expert id.
  if (TExtraDataCore::Instance().UserInfoData().ExistsExpId()) RequestUserExItems();
}

void TClientCore::RequestUserExItems() {
  auto& jo = TJOClientCore::Instance();
  jo.SendReqStockCompExItems("");
  jo.SendReqTopPicksExItems();
  jo.SendReqPushExItems();
}

void TClientCore::ProcessLoginResp(const json::array* ADataJA) {
  // A null payload leaves all login state unchanged.
  if (!ADataJA) return;
  TLoginRespWS resp;
  resp.FromJA(ADataJA);
  // FLoginReq is rebuilt from the response with ForceLogin set, so SendForceLoginReq and
  // SendReLoginReq reuse these credentials.
  FLoginReq = TLoginReqWS{};
  FLoginReq.LoginId = resp.LoginId;
  FLoginReq.LoginPwd = resp.LoginPwd;
  FLoginReq.ForceLogin = true;
  FLoginReq.ClientGuid = FClientGuid;
  if (resp.LoginResultType == TLoginResultWSType::lrSuccess) {
    FWasLoggedIn = true;
    // FLoginResp changes only on success, so a failed response leaves the previous one in place.
    FLoginResp = resp;
    TJOClientCore::Instance().RequestUserInfoData(FLoginReq.LoginId);
  } else if (resp.LoginResultType == TLoginResultWSType::lrFail) {
    const auto ok = Buttons(TMsgDlgBtn::mbOK);
    switch (resp.LoginResultFailType) {
      case TLoginResultWSFailType::lfNone:
        TMyMessageDlg::MessageDlg("로그인 과정에 문제가 발생하였습니다.",
                                  TMsgDlgType::mtInformation, ok, 0, TMsgDlgBtn::mbOK);
        break;
      case TLoginResultWSFailType::lfInvaild:
        TMyMessageDlg::MessageDlg("로그인 계정에 문제가 있습니다.", TMsgDlgType::mtInformation, ok,
                                  0, TMsgDlgBtn::mbOK);
        break;
      case TLoginResultWSFailType::lfAlreadExists:
        // Only this failure kind asks the user; answering yes sends a forced login at once.
        if (TMyMessageDlg::MessageDlg("이미 접속중입니다. 기존 접속을 끊고 다시 접속하시겠습니까?",
                                      TMsgDlgType::mtConfirmation,
                                      Buttons(TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo), 0,
                                      TMsgDlgBtn::mbYes) == mrYes)
          SendForceLoginReq();
        break;
      case TLoginResultWSFailType::lfVersionInvalid:
        TMyMessageDlg::MessageDlg("버전이 맞지 않습니다.", TMsgDlgType::mtInformation, ok, 0,
                                  TMsgDlgBtn::mbOK);
        break;
    }
  }
  // Logged for every response, whatever its result.
  TMyDebug::Instance().DebugOutput("LoginResp|ExtraJson=%s|ExtraJsonText=%s",
                                   {resp.ExtraJson, resp.ExtraJsonText()}, false, true,
                                   std::string("DEBUG2"));
}

void TClientCore::ProcessKickout() {
  TMyDebug::Instance().DebugOutput("=========>Kickout|다른 디바이스에서 로그인하였습니다.");
  auto& settings = TMySettings::Instance();
  // The saved passwords are cleared and written to disk before the session goes down and the
  // termination message is sent.
  settings.SetYuantaUserPwd("");
  settings.SetYuantaCertPwd("");
  settings.SetAutoSaveUserInfo(true);
  settings.SaveToFile();
  // Turns the session off, which also detaches the MainMQ events for good.
  SetActive(false);
  TMyMessageDlg::MessageDlg("다른 디바이스에서 로그인하였습니다.", TMsgDlgType::mtInformation,
                            Buttons(TMsgDlgBtn::mbOK), 0, TMsgDlgBtn::mbOK);
  TMessageManager::DefaultManager().SendMessage(TMsgTerminateApp());
}

// ---------------------------------------------------------------------------------------
// Connection events

void TClientCore::SendMsgWebSocketConnected() {
  // Reported as connected only when both the WebSocket and MainMQ are up.
  const bool connected =
      TProtoClient::Instance().IsConnected() && TMQTTClient::Instance().IsConnected();
  TMessageManager::DefaultManager().SendMessage(TMsgWebSocketConnected(connected));
}

void TClientCore::DoClientConnnect() {
  TMyDebug::Instance().DebugOutput("====================> 소켓 연결");
  // A connect cancels the pending termination started by a disconnect.
  FTerminateTimer->stop();
  // After the connect event has returned.
  QMetaObject::invokeMethod(
      FContext.get(),
      [this] {
        // The flag is never reset in this class, so the time requests are sent on the first
        // connect only. Both a command built here and the protocol client's own time request go
        // out.
        Guarded("TClientCore.DoClientConnnect", [this] {
          if (!FIsStockItemsRequeted) {
            FIsStockItemsRequeted = true;
            SendReqTime(Now());
            TProtoClient::Instance().SendReqTime(Now());
          }
          FWasConnected = true;
        });
      },
      Qt::QueuedConnection);
  SendMsgWebSocketConnected();
}

void TClientCore::DoClientDisconnect() {
  TMyDebug::Instance().DebugOutput("====================> 소켓 연결 끊김");
  // Starts the countdown to termination; the null check covers a disconnect event that arrives
  // before the timer exists.
  if (FTerminateTimer) FTerminateTimer->start();
  SendMsgWebSocketConnected();
}

void TClientCore::DoClientError(const std::string& AError) {
  TMyDebug::Instance().DebugOutput("====================> 소켓 에러|%s", {AError}, false, true,
                                   std::string("Error"));
}

void TClientCore::DoClientException(const std::exception& E) {
  TMyDebug::Instance().DebugOutput("====================> 소켓 Exception|%s",
                                   {std::string_view(E.what())}, false, true,
                                   std::string("Exception"));
}

void TClientCore::DoMainMQConnect() {
  auto& mq = TMQTTClient::Instance();
  TMyDebug::Instance().DebugOutput("========>%s|연결|서버=%s|포트=%d",
                                   {mq.Name(), mq.ServerHost(), static_cast<int>(mq.ServerPort())},
                                   false, true, std::vector<std::string>{"MQ_EX"});
  const std::string& userId = TExtraDataCore::Instance().UserInfoData().UserId;
  // The user channel is subscribed only for a non-empty id without + or #.
  if (!userId.empty()) {
    if (IsSafeTopicPart(userId))
      mq.SendChannelSubscribeUserId(userId, ToString(TDeviceType::dtPC));
    else
      TMyDebug::Instance().DebugOutput("MainMQ|user channel not subscribed|wildcard in user id",
                                       false, true, std::string("MQ_EX"));
  }
  for (const std::string& channel : FixedChannels(TMySettings::Instance().YuantaUserId())) {
    // Every literal entry passes this check, so only the "/push/" entry built from the user id can
    // be skipped.
    if (!IsSafeTopicPart(channel)) {
      TMyDebug::Instance().DebugOutput("MainMQ|push channel not subscribed|wildcard in user id",
                                       false, true, std::string("MQ_EX"));
      continue;
    }
    mq.SendChannelSubscribe(channel);
  }
  if (!SimpleChannelMode) RegNormalStockRealtimeAll();
  // On a reconnect the stock master is loaded again; the first connect skips this because
  // DoLoginCompleted already requested it.
  if (FMQTTWasConnected) LoadStockItems();
  FMQTTWasConnected = true;
  SendMsgWebSocketConnected();
  // The shared simple topics are subscribed after the connection status message has gone out.
  if (SimpleChannelMode) {
    mq.SubscribeSimpleSise();
    mq.SubscribeSimpleRealtimeStock();
    mq.SubscribeSimpleNewHighPriceData();
  }
}

void TClientCore::DoMainMQDisconnect() {
  // Clearing the pump makes every code count as new, so it is queued and subscribed twice again
  // after the next connect.
  TRealtimeCore::Instance().Clear();
  SendMsgWebSocketConnected();
  TMessageManager::DefaultManager().SendMessage(TMsgPubSubClientDisconnected());
  auto& mq = TMQTTClient::Instance();
  TMyDebug::Instance().DebugOutput("========>%s|연결끊김|서버=%s|포트=%d",
                                   {mq.Name(), mq.ServerHost(), static_cast<int>(mq.ServerPort())},
                                   false, true, std::vector<std::string>{"MQ_EX"});
}

// ---------------------------------------------------------------------------------------
// Stock master received, request sequence

void TClientCore::DoStockItemsReceived() {
  RegNormalStockRealtimeAll();
  StartReqSequence();
}

void TClientCore::StartReqSequence() {
  // Every master restarts the sequence from step 0, even while the timer is running.
  FReqSequence = 0;
  // A running timer keeps its phase: restarting it on every master would starve the
  // sequence whenever masters come faster than the steps.
  if (!FReqSequenceTimer->isActive()) FReqSequenceTimer->start();
}

void TClientCore::StopReqSequence() {
  FReqSequenceTimer->stop();
  FReqSequence = 0;
}

bool TClientCore::ReqSequenceRunning() const { return FReqSequenceTimer->isActive(); }

void TClientCore::ProcessReqSequence() {
  auto& pc = TProtoClient::Instance();
  // One step per timer tick: steps 0 to 4 send requests, and the sixth tick stops the timer.
  // StopReqSequence sets the step to 0 and the increment below then makes it 1, so
  // StartReqSequence resets it before the next run.
  switch (FReqSequence) {
    case 0:
      pc.SendReqSPLogicItems();
      pc.SendReqVPLogicItems();
      break;
    case 1:
      pc.SendReqStockThemes();
      pc.SendReqCRRankLogicItems();
      pc.SendReqVolRankLogicItems();
      break;
    case 2:
      // Each call passes a data id and a second number exactly as listed.
      pc.SendReqDataItems(90, 0);
      pc.SendReqDataItems(80, 400);
      pc.SendReqDataItems(82, 400);
      break;
    case 3:
      for (int32_t id : {22, 24, 26, 28, 60, 106, 108, 136, 140, 150, 152, 154, 156, 160, 162,
                         164, 200, 202, 204})
        pc.SendReqDataItems(id, 0);
      break;
    case 4:
      for (int32_t id : {30, 32, 34, 226}) pc.SendReqDataItems(id, 0);
      break;
    default:
      StopReqSequence();
      break;
  }
  ++FReqSequence;
}

// ---------------------------------------------------------------------------------------
// Timers and scheduled jobs

bool TClientCore::TerminateTimerEnabled() const { return FTerminateTimer->isActive(); }
bool TClientCore::LoadStockItemsTimerEnabled() const { return FLoadStockItemsTimer->isActive(); }
int TClientCore::LoadStockItemsTimerIntervalMs() const { return FLoadStockItemsTimer->interval(); }
int TClientCore::LoadPcAdTimerIntervalMs() const { return FLoadPcAdTimer->interval(); }
bool TClientCore::CalcStockThemesTimerEnabled() const { return FCalcStockThemesTimer->isActive(); }

void TClientCore::DoCalcStockThemesTimer() {
  // A failed calculation is logged, and the timer keeps its schedule.
  try {
    TStockThemesCore::Instance().ExecuteCalc();
  } catch (const std::exception& e) {
    TMyDebug::Instance().DebugOutput("TClientCore.DoCalcStockThemesTimer|%s",
                                     {std::string_view(e.what())}, false, true,
                                     std::string("오류찾기"));
  }
}

void TClientCore::DoTerminateTimer() {
  // One shot: stopped before terminating so that it cannot fire twice.
  FTerminateTimer->stop();
  Terminate();
}

void TClientCore::DoLoadStockItemsTimer() {
  // Stopped first, so each morning start gives exactly one reload; any failure is swallowed.
  FLoadStockItemsTimer->stop();
  try {
    LoadStockItems();
  } catch (...) {
  }
}

void TClientCore::DoLoadPcAdTimer() {
  // The interval changes on the first tick, so later ticks run at the regular rate.
  FLoadPcAdTimer->setInterval(LoadPcAdIntervalMs);
  // A failed download must not leave the timer's handler (the next hour tries again).
  try {
    RequestPcAdData();
  } catch (const std::exception& e) {
    LogExceptionLine("TClientCore.DoLoadPcAdTimer", e);
  }
}

void TClientCore::RequestPcAdData() {
  // The completion callback logs and announces the loaded ads; nothing else waits on it.
  TExtDataCore::Instance().Request(TExtDataType::dtPcAds, [](TExtDataType) {
    TMyDebug::Instance().DebugOutput("=====> 광고 불러오기 완료");
    TMessageManager::DefaultManager().SendMessage(TMsgPcAdItemsLoaded());
  });
}

void TClientCore::DoMorningScheduledEvent() { FLoadStockItemsTimer->start(); }

void TClientCore::DoTerminateScheduledEvent() { Terminate(); }

void TClientCore::DoCheckDateScheduledEvent() {
  const TDateTime today = Date();
  // TDateTime counts days, so the object stays alive only while its creation time is inside
  // [today, today + 1). For example, created at 45000.9, it quits once Date() returns 45001.
  if (FCreateTime >= today && FCreateTime < today + 1) return;
  // The notice is shown with a 5000 ms argument before the application terminates.
  TMyMessageDlg::MessageDlg("날짜가 변경되어 종료합니다.\r\n잠시 후 프로그램을 다시 실행하십시오.",
                            "알림", 5000);
  Terminate();
}

void TClientCore::DoCalcSearchKeywordHistoryItemsScheduledEvent() {
  auto& stocks = TStockItems::Instance();
  TSearchKeywordHistoryItems::Instance().Iterate(
      [&stocks](const TSearchKeywordHistoryItems::TItemPtr& AItem, bool&) {
        // For each keyword item, the result codes are looked up, unknown ones are skipped, and the
        // matches are sorted by change rate in descending order. The top average uses at most ten
        // of them. For example, rates 5, 2 and -1 give 2, and no matches give 0.
        if (!AItem) return;
        std::vector<TStockItemPtr> found;
        for (const std::string& code : AItem->Data().ResultArrays)
          if (TStockItemPtr s = stocks.StockItem(code)) found.push_back(std::move(s));
        // stable_sort keeps the original result order among stocks with equal rates.
        std::stable_sort(found.begin(), found.end(), [](const auto& A, const auto& B) {
          return A->StockData().ChangeRate() > B->StockData().ChangeRate();
        });
        const size_t n = std::min<size_t>(found.size(), 10);
        double sum = 0;
        for (size_t i = 0; i < n; ++i) sum += found[i]->ChangeRatePercnt();
        AItem->Data().SetTopAvg(n == 0 ? 0 : sum / static_cast<double>(n));
      });
}

void TClientCore::OnMsgLocalSearchKeywordHistoryDataReceived(
    const TMsgLocalSearchKeywordHistoryDataReceived& AMsg) {
  auto& items = TSearchKeywordHistoryItems::Instance();
  // The received value is sent back as an add change with an empty item id.
  TProtoClient::Instance().SendDataItemChange(items.DataId(), "", TItemChangeType::icAdd,
                                              items.ItemToJA(AMsg.Value()));
}

// ---------------------------------------------------------------------------------------
// Clearing the market stores

void TClientCore::ClearItems() {
  // The stores are cleared in this order; an exception stops the remaining steps and is swallowed.
  try {
    TSPItems::Instance().Clear();
    TSPLogicItems::Instance().Clear(false);
    TVPLogicItems::Instance().Clear(false);
    TStockItems::Instance().Iterate([](const TStockItemPtr& AItem) {
      // Stock items stay in the store, and only their prices and SP data are reset.
      AItem->ClearSPData();
      AItem->InitPrices();
    });
    TCRRankLogicItems::Instance().Clear(false);
    TVolRankLogicItems::Instance().Clear(false);
    TStockScoreTotalItems::Instance().Clear(false);
    TStockScoreChartItems::Instance().Clear(false);
    TStockScoreSPItems::Instance().Clear(false);
    TTopSPItems::InstanceFK().Clear(false);
    TTopSPItems::InstanceF().Clear(false);
    TTopSPItems::InstanceK().Clear(false);
    THPriceItemsCore::Instance().Clear();
    TTopDeclineStockItems::Instance().Clear(false);
    TPerfGoldLogicItems::Instance().Clear(false);
    TTopBizProfitsItems::Instance().Clear(false);
    TPFTurnAroundLogicItems::Instance().Clear(false);
    TMChartDataItems::InstanceKospi().Clear(false);
    TMChartDataItems::InstanceKosdaq().Clear(false);
  } catch (...) {
    // The rest is left as it is.
  }
}

}  // namespace vantora
