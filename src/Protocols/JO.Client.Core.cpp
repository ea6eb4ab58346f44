/*
 * Client side of the account WebSocket protocol: sends request records and turns reply frames into
 * events and updates of shared data. The constructor builds the socket client from the settings
 * and hooks OnCmd, so each frame reaches ProcessCmd, which picks a handler by MainCmd. Requests
 * come from the event bus (login, login info, and the record operations expanded from
 * VANTORA_JO_RECORD_OPS) or from direct Send calls for points, searches, expert lists and watch
 * lists. Replies are parsed into response records and posted on the bus, kept in F*Resp and the
 * *JO list fields, or applied to the user info, expert and watch-list singletons. Log lines go
 * through the redaction helpers so passwords and personal fields are masked.
 */
#include "JO.Client.Core.h"

#include <QSysInfo>
#include <algorithm>
#include <array>
#include <boost/json/value.hpp>
#include <cctype>

#include "Client.MySettings.h"
#include "Data.Extra.h"
#include "Data.Items.Shared.h"
#include "JO.Module.WebSockets.Core.h"
#include "Platform.DateTime.h"
#include "Platform.Dialogs.h"
#include "Platform.JsonRead.h"
#include "Platform.JsonWriter.h"
#include "Protocols.Messages.h"
#include "Shared.Data.Items.h"
#include "Shared.WatchStockItems.h"
#include "Utils.JsonHelper.h"
#include "Utils.MyDebug.h"

namespace vantora {

namespace {

// Request and reply numbers of the protocol. Some replies reuse the request number (login, user
// info), others have their own (search 200 is answered by 202).
constexpr int32_t CMD_LOGIN = 101;
constexpr int32_t CMD_KICK_OUT = 102;
constexpr int32_t CMD_LOGIN_INFO_SAVE = 103;
constexpr int32_t CMD_SELECT_USER_INFO = 125;
constexpr int32_t CMD_SEARCH_STOCK = 200;
constexpr int32_t CMD_SEARCH_STOCK_RESP = 202;
constexpr int32_t CMD_STOCK_DETAILS = 204;
constexpr int32_t CMD_STOCK_DETAILS_RESP = 206;
constexpr int32_t CMD_MGR_LIST = 210;
constexpr int32_t CMD_MGR_LIST_RESP = 211;
constexpr int32_t CMD_POINT_UPDATE = 220;
constexpr int32_t CMD_POINT_UPDATE_RESP = 221;
constexpr int32_t CMD_POINT_HISTORY = 222;
constexpr int32_t CMD_POINT_HISTORY_RESP = 223;
constexpr int32_t CMD_POINT_USE = 224;
constexpr int32_t CMD_POINT_USE_RESP = 225;
constexpr int32_t CMD_WATCH_ITEMS = 2001;
constexpr int32_t CMD_WATCH_INSERT = 2002;
constexpr int32_t CMD_WATCH_REPLACE = 2003;
constexpr int32_t CMD_WATCH_REMOVE = 2004;
constexpr int32_t CMD_WATCH_MOVE = 2005;
constexpr int32_t CMD_WATCH_HIGHLIGHT = 2006;
constexpr int32_t CMD_WATCH_AVG_PRICE = 2007;
constexpr int32_t CMD_STOCK_COMP_EX = 2140;
constexpr int32_t CMD_STOCK_COMP_EX_RESP = 2141;
constexpr int32_t CMD_TOP_PICKS_EX = 2145;
constexpr int32_t CMD_TOP_PICKS_EX_RESP = 2146;
constexpr int32_t CMD_PUSH_EX = 2150;
constexpr int32_t CMD_PUSH_EX_RESP = 2151;

// Passwords, and the personal data of the user records (telephone number "tp" / "TelPhone",
// e-mail address "ma" / "Email"): a log line never shows them.
bool IsSecretKey(std::string_view AKey) {
  // The key is lowercased before the lookup and must match a whole entry. "UserPwd" is masked, but
  // a key such as "newpwd" is not in the list and is not.
  static constexpr std::array<std::string_view, 12> keys = {
      "up",     "userpwd",      "userpw", "pwd",      "pw", "password",
      "passwd", "pushpassword", "tp",     "telphone", "ma", "email"};
  // std::tolower is given an unsigned char, so bytes above 127 in a key are handled without
  // undefined behaviour.
  std::string lower(AKey);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return std::find(keys.begin(), keys.end(), lower) != keys.end();
}

// The tree is walked in place. A listed key with a scalar value becomes "***". A listed key that
// holds an object or array is walked into instead, so {"pw":{"a":1}} keeps its shape and only
// nested secret keys are masked.
void Redact(json::value& AValue) {
  if (AValue.is_object()) {
    for (auto& m : AValue.get_object()) {
      if (IsSecretKey(m.key()) && !m.value().is_object() && !m.value().is_array())
        m.value() = "***";
      else
        Redact(m.value());
    }
  } else if (AValue.is_array()) {
    for (auto& e : AValue.get_array()) Redact(e);
  }
}

// Gives "<product name> (<kernel type> <kernel version>, <build ABI>)" from Qt's QSysInfo; it is
// sent as the user's system with the login info.
std::string OperatingSystemText() {
  return QSysInfo::prettyProductName().toStdString() + " (" + QSysInfo::kernelType().toStdString() +
         " " + QSysInfo::kernelVersion().toStdString() + ", " + QSysInfo::buildAbi().toStdString() +
         ")";
}

// The frame's data object for a log line, passwords masked.
std::string DataText(const jo::TMyWebSocketProtocol& AProtocol) {
  return AProtocol.DataJO ? RedactedJsonText(*AProtocol.DataJO) : std::string("{}");
}

// The enum's zero value stands for success, as used by the record replies below.
template <class E>
bool IsSuccess(E AResult) {
  return static_cast<int>(AResult) == 0;
}

}  // namespace

std::string RedactedJsonText(const json::value& AValue) {
  // Redact works on a copy, so the caller's value keeps its secrets.
  json::value copy = AValue;
  Redact(copy);
  return JsonWrite(copy, false);
}

std::string RedactedJsonText(const json::object& AValue) {
  return RedactedJsonText(json::value(AValue));
}

// Reconnect and ping intervals are set only when the settings give a positive value; otherwise the
// socket client keeps its own defaults.
TJOClientCore::TJOClientCore() {
  FWebSocketClient = std::make_unique<jo::TMyWebSocketClient>();
  const auto& settings = TMySettings::Instance();
  FWebSocketClient->SetServerHost(settings.AccountHost());
  FWebSocketClient->SetServerPort(static_cast<uint16_t>(settings.AccountPort()));
  FWebSocketClient->SetURLParameterText(settings.AccountPath());
  if (settings.AccountReconnectMs() > 0)
    FWebSocketClient->SetReconnectInterval(settings.AccountReconnectMs());
  if (settings.AccountPingMs() > 0) FWebSocketClient->SetPingInterval(settings.AccountPingMs());
  // OnCmd is hooked here already, so frames are routed even before SetActive(true).
  HookCmdEvent();
  // The expert lists come whole; each collection is brought in line with the array.
  FWebSocketClient->AddCmdJAProc(
      CMD_STOCK_COMP_EX_RESP,
      [](jo::TMyWebSocketClient::TConnection*, json::object&, const jo::TMyWebSocketProtocol&,
         int32_t, json::array& AJA) { TStockCompExItems::Instance().FromJA(AJA); });
  FWebSocketClient->AddCmdJAProc(
      CMD_TOP_PICKS_EX_RESP,
      [](jo::TMyWebSocketClient::TConnection*, json::object&, const jo::TMyWebSocketProtocol&,
         int32_t, json::array& AJA) { TTopPicksExItems::Instance().FromJA(AJA); });
  FWebSocketClient->AddCmdJAProc(
      CMD_PUSH_EX_RESP,
      [](jo::TMyWebSocketClient::TConnection*, json::object&, const jo::TMyWebSocketProtocol&,
         int32_t, json::array& AJA) { TPushExItems::Instance().FromJA(AJA); });
  // The bus registration makes GetSubscriptions run, which links each request and reply type to
  // its handler below.
  TEventBusEx<>::Instance().RegisterSubscriber(this);
  // The scoped subscription is held in a member, so the handler is tied to this object's lifetime.
  FRequestUserinfoSubscription = SubscribeScoped<TMsgJORequestUserinfo>(
      TMessageManager::DefaultManager(),
      [this](const TMsgJORequestUserinfo&) { ProcessRequestUserinfo(); });
}

// Unregistering happens only while the bus singleton is still assigned, since it may already be
// gone during shutdown.
TJOClientCore::~TJOClientCore() {
  if (TSingleton<TEventBusEx<>>::Assigned()) TEventBusEx<>::Instance().Unregister(this);
  if (FWebSocketClient) {
    // OnCmd is cleared before the socket stops, so no frame handled during shutdown calls back
    // into this object.
    FWebSocketClient->OnCmd = nullptr;
    FWebSocketClient->SetActive(false);
    FWebSocketClient.reset();
  }
}

void TJOClientCore::HookCmdEvent() {
  FWebSocketClient->OnCmd = [this](jo::TMyWebSocketClient::TConnection*, json::object& AJO,
                                   const jo::TMyWebSocketProtocol& AProtocol) {
    ProcessCmd(AJO, AProtocol);
  };
}

void TJOClientCore::SetActive(bool AValue) {
  // A repeated value does nothing and fires no OnActive.
  if (AValue == FActive) return;
  FActive = AValue;
  if (AValue) {
    // OnCmd is hooked again because deactivation clears it.
    HookCmdEvent();
    FWebSocketClient->SetActive(true);
  } else {
    FWebSocketClient->OnCmd = nullptr;
    FWebSocketClient->SetActive(false);
  }
  if (OnActive) OnActive(AValue);
}

bool TJOClientCore::IsConnected() const {
  // With no socket client this is false rather than a null dereference.
  return FWebSocketClient && FWebSocketClient->IsConnnected();
}

void TJOClientCore::GetSubscriptions(TEventSubscriptions& AList) {
  // Each Add binds one event type to a handler, so posting that type on the bus reaches this
  // object.
  AList.Add(this, &TJOClientCore::OnLoginReqEvent);
  AList.Add(this, &TJOClientCore::OnLoginInfoSaveEvent);
// For each record operation in VANTORA_JO_RECORD_OPS, the request handler is subscribed here and
// the response handler below.
#define VANTORA_JO_SUB_REQ(Cmd, Base, Prop, TReq, TResp) \
  AList.Add(this, &TJOClientCore::On##Prop##ReqEvent);
  VANTORA_JO_RECORD_OPS(VANTORA_JO_SUB_REQ)
#undef VANTORA_JO_SUB_REQ
  AList.Add(this, &TJOClientCore::OnLoginResp);
#define VANTORA_JO_SUB_RESP(Cmd, Base, Prop, TReq, TResp) \
  AList.Add(this, &TJOClientCore::On##Prop##Resp);
  VANTORA_JO_RECORD_OPS(VANTORA_JO_SUB_RESP)
#undef VANTORA_JO_SUB_RESP
  AList.Add(this, &TJOClientCore::OnSimpleEvent);
}

// Sending -----------------------------------------------------------------------------

void TJOClientCore::SendRecordText(int32_t ACmd, const std::string& AText) {
  // Records go as the command's text parameter with no data object; SendDataObject is the other
  // way to send.
  FWebSocketClient->SendCmd(ACmd, 0, 0, 0, AText, nullptr);
}

void TJOClientCore::OnLoginReqEvent(const TEventBusEx<TLoginReq>& AEvent) {
  // The request is kept in FLoginReq before it is sent.
  FLoginReq = AEvent.Data();
  SendRecordText(CMD_LOGIN, ToJson(FLoginReq));
}

void TJOClientCore::OnLoginInfoSaveEvent(const TEventBusEx<TLoginInfoSave>& AEvent) {
  FLoginInfoSave = AEvent.Data();
  SendRecordText(CMD_LOGIN_INFO_SAVE, ToJson(FLoginInfoSave));
}

void TJOClientCore::OnLoginResp(const TEventBusEx<TLoginResp>& AEvent) {
  // Failed logins are not kept, so FLoginResp and the user level keep the last successful login.
  if (AEvent.Data().LoginResult != TLoginResult::lrSuccess) return;
  FLoginResp = AEvent.Data();
  TMySettings::Instance().SetUserLevel(static_cast<int32_t>(FLoginResp.UserLevel));
}

void TJOClientCore::OnSimpleEvent(const TEventBusEx<TSimpleEventData>&) {}

// Each record operation gets a request handler that keeps the request and sends it under its
// number. It also gets a response handler that keeps the response only when its result is the zero
// (success) value.
#define VANTORA_JO_IMPL(Cmd, Base, Prop, TReq, TResp)                         \
  void TJOClientCore::On##Prop##ReqEvent(const TEventBusEx<TReq>& AEvent) {   \
    F##Base##Req = AEvent.Data();                                             \
    SendRecordText(Cmd, ToJson(F##Base##Req));                                \
  }                                                                           \
  void TJOClientCore::On##Prop##Resp(const TEventBusEx<TResp>& AEvent) {      \
    if (IsSuccess(AEvent.Data().Base##Result)) F##Base##Resp = AEvent.Data(); \
  }
VANTORA_JO_RECORD_OPS(VANTORA_JO_IMPL)
#undef VANTORA_JO_IMPL

void TJOClientCore::RequestUserInfoData(const std::string& AUserId) {
  // FSelectUserInfoReq is a reused member: only its user id is set before it is posted, and its
  // request handler then sends it.
  FSelectUserInfoReq.UserId = AUserId;
  TEventBusEx<>::Instance().Post(FSelectUserInfoReq);
}

void TJOClientCore::RequestExpertList() {
  // An empty level is sent, with the rest of the reused request left as it was.
  FSelectTraderListReq.UserLevel.clear();
  TEventBusEx<>::Instance().Post(FSelectTraderListReq);
}

void TJOClientCore::RequestPrimaryData(const std::string& AUserId) {
  // The expert list is asked for before the user info.
  RequestExpertList();
  RequestUserInfoData(AUserId);
}

void TJOClientCore::SendLoginInfoSavePC() {
  TLoginInfoSave info;
  info.UserId = FLoginResp.UserId;
  // The record sent is built fresh each time, with the user id of the last successful login and
  // this client's system text.
  info.UserStatus = "1";
  info.ServerIp = FWebSocketClient->ServerHost();
  info.UserSystem = OperatingSystemText();
  info.LoginDevice = "PC";
  info.Version = "1.13.8.1";
  TEventBusEx<>::Instance().Post(info);
  TMyDebug::Instance().DebugOutput("TJOClientCore.SendLoginInfoSave|로그인 정보 저장|UserId=%s|끝",
                                   {LogSafeText(info.UserId)}, false);
}

void TJOClientCore::SendSearchStock(const std::string& AUserId, const std::string& AFormId,
                                    const std::string& ASearcgText) {
  // An empty search text sends nothing.
  if (ASearcgText.empty()) return;
  SendRecordText(CMD_SEARCH_STOCK, ToJson(TSearchStockReq{AUserId, AFormId, ASearcgText}));
}

void TJOClientCore::SendSelectStockDetails(const std::string& AUserId, const std::string& AFormId,
                                           const std::string& AStockCode) {
  if (AStockCode.empty()) return;
  SendRecordText(CMD_STOCK_DETAILS, ToJson(TSelectStockDetailsReq{AUserId, AFormId, AStockCode}));
}

// No parameters; the list comes back as CMD_MGR_LIST_RESP.
void TJOClientCore::SendCmdSelectMgrListReq() { SendRecordText(CMD_MGR_LIST, std::string()); }

void TJOClientCore::RequestWSLogin(const std::string& AUserId, const std::string& AUserPwd,
                                   bool AForceLogin) {
  // Login over the socket is delegated to the Links callback; without one the call does nothing.
  if (Links.RequestWSLogin) Links.RequestWSLogin(AUserId, AUserPwd, AForceLogin);
}

// Replies -----------------------------------------------------------------------------

json::object* TJOClientCore::ListField(int32_t ACmd) {
  // Reply numbers whose frame data is kept in a public list field. Every other number gives
  // nullptr and keeps nothing.
  switch (ACmd) {
    case 119:
      return &SelectUserListJO;
    case 125:
      return &SelectUserInfoJO;
    case 194:
      return &SelectGetDataJO;
    case 130:
      return &SelectThemeListJO;
    case 135:
      return &SelectThemeItemListJO;
    case 140:
      return &SelectTraderListJO;
    case 141:
      return &SelectTopStockItemListJO;
    case 150:
      return &SelectGroupListJO;
    case 154:
      return &SelectGroupUserListJO;
    case 157:
      return &SelectGroupAllUserListJO;
    case 161:
      return &SelectPushListJO;
    case 159:
      return &RecvPushListJO;
    default:
      return nullptr;
  }
}

template <class TResp>
void TJOClientCore::ProcessGenericReply(json::object&, const jo::TMyWebSocketProtocol& AProtocol) {
  // A reply whose text parameter is not JSON is dropped whole: no list field changes and nothing
  // is posted.
  if (!IsJsonText(AProtocol.CmdParamText)) return;
  // List rows are kept as a copy: the frame is gone once the reply has been handled.
  if (json::object* field = ListField(AProtocol.MainCmd))
    *field = AProtocol.DataJO ? *AProtocol.DataJO : json::object();
  // The response is parsed from the text parameter, while the list rows came from the frame's data
  // object.
  const TResp resp = FromJson(TResp{}, AProtocol.CmdParamText);
  TEventBusEx<>::Instance().Post(resp);
}

// Each frame from the socket client ends here through OnCmd and is handed to one handler by its
// MainCmd.
void TJOClientCore::ProcessCmd(json::object& AJO, const jo::TMyWebSocketProtocol& AProtocol) {
  switch (AProtocol.MainCmd) {
    case CMD_LOGIN:
      ProcessGenericReply<TLoginResp>(AJO, AProtocol);
      break;
    case CMD_KICK_OUT:
      ProcessKickOut();
      break;
// Each record operation's number becomes a case here. The user info reply has its own handler; the
// others go through ProcessGenericReply with their response type.
#define VANTORA_JO_CASE(Cmd, Base, Prop, TReq, TResp) \
  case Cmd:                                           \
    if (Cmd == CMD_SELECT_USER_INFO)                  \
      ProcessSelectUserInfo(AProtocol);               \
    else                                              \
      ProcessGenericReply<TResp>(AJO, AProtocol);     \
    break;
      VANTORA_JO_RECORD_OPS(VANTORA_JO_CASE)
#undef VANTORA_JO_CASE
    case CMD_SEARCH_STOCK_RESP:
      ProcessSearchStock(AProtocol);
      break;
    case CMD_STOCK_DETAILS_RESP:
      ProcessGenericReply<TSelectStockDetailsResp>(AJO, AProtocol);
      break;
    case CMD_MGR_LIST_RESP:
      ProcessSelectMgrList(AProtocol);
      break;
    case CMD_WATCH_ITEMS:
    case CMD_WATCH_INSERT:
    case CMD_WATCH_REPLACE:
    case CMD_WATCH_REMOVE:
    case CMD_WATCH_MOVE:
    case CMD_WATCH_HIGHLIGHT:
    case CMD_WATCH_AVG_PRICE:
      ProcessCmdWatchStocks(AProtocol);
      break;
    case CMD_POINT_UPDATE_RESP:
      ProcessPointUpdateResp(AProtocol);
      break;
    case CMD_POINT_HISTORY_RESP:
      ProcessPointHistoryResp(AProtocol);
      break;
    case CMD_POINT_USE_RESP:
      ProcessPointUseResp(AProtocol);
      break;
    default:
      break;  // requests and unknown numbers
  }
}

void TJOClientCore::ProcessSelectUserInfo(const jo::TMyWebSocketProtocol& AProtocol) {
  auto& debug = TMyDebug::Instance();
  debug.DebugOutput("ProcessSelectUserInfo|begin", false);
  if (!IsJsonText(AProtocol.CmdParamText)) return;
  if (!AProtocol.DataJO) return;
  SelectUserInfoJO = *AProtocol.DataJO;
  // The rows are the array under "+"; only the first row is read.
  const json::array* rows = FindArray(SelectUserInfoJO, "+");
  if (!rows || rows->empty()) return;
  // The shared user info is filled before any message goes out, so listeners that react to
  // TMsgUserInfoData read the new record.
  const json::object& record = ReadObject((*rows)[0]);
  TExtraDataCore::Instance().UserInfoData().FromJO(&record);
  debug.DebugOutput("ProcessSelectUserInfo|after ExtraDataCore", false);
  TMessageManager::DefaultManager().SendMessage(TMsgUserInfoData());
  const auto resp = FromJson(TSelectUserInfoResp{}, AProtocol.CmdParamText);
  TEventBusEx<>::Instance().Post(resp);
  // "ui" is the user id of the record and is compared with the logged-in user below.
  const std::string recordUserId = ReadStr(record, "ui");
  debug.DebugOutput("ProcessSelectUserInfo|before compare|UserId=%s|UserId=%s|",
                    {LogSafeText(recordUserId), LogSafeText(UserId())}, false);
  // Before login no record counts: an empty user id would match a record without one.
  if (!UserId().empty() && recordUserId == UserId() && !FIsUserInfoDataLoaded) {
    // The flag makes the loaded message go out at most once, however often the record is sent
    // again.
    FIsUserInfoDataLoaded = true;
    TMessageManager::DefaultManager().SendMessage(TMsgUserInfoDataLoaded());
  }
  // The record holds the user's password ("up"): it is masked before it is logged.
  debug.DebugOutput("ProcessSelectUserInfo|UserInfoData|%s", {RedactedJsonText(record)}, true);
}

void TJOClientCore::ProcessSearchStock(const jo::TMyWebSocketProtocol& AProtocol) {
  if (!IsJsonText(AProtocol.CmdParamText)) return;
  const auto resp = FromJson(TSearchStockResp{}, AProtocol.CmdParamText);
  TEventBusEx<>::Instance().Post(resp);
  // The response is posted even with no results, but a history entry is made only when stocks were
  // found.
  if (resp.StockCodes.empty()) return;
  TSearchKeywordHistoryData history;
  history.TimeStamp = Now();
  history.Keyword = resp.Req.SearchText;
  // The count is the number of codes found, and the codes themselves go with the entry.
  history.ResultCount = static_cast<int32_t>(resp.StockCodes.size());
  history.UserId = resp.Req.UserId;
  history.ResultArrays = resp.StockCodes;
  TMessageManager::DefaultManager().SendMessage(
      TMsgLocalSearchKeywordHistoryDataReceived(std::move(history)));
}

void TJOClientCore::ProcessSelectMgrList(const jo::TMyWebSocketProtocol& AProtocol) {
  if (!IsJsonText(AProtocol.CmdParamText)) return;
  TSelectMgrListResp resp;
  // The whole text parameter is read as one JSON object and passed on unchanged.
  resp.DataJO = ReadObject(ParseJson(AProtocol.CmdParamText));
  TEventBusEx<>::Instance().Post(resp);
}

void TJOClientCore::ProcessKickOut() {
  // The socket is stopped and OnCmd unhooked first; the user then sees a notice that closes itself
  // after 5000 ms.
  SetActive(false);
  DialogService().MessageBoxTimeout("다른 장치에서 로그인하였습니다.", "알림",
                                    MB::OK | MB::ICONINFORMATION, 5000);
}

// Points and expert lists ------------------------------------------------------------

void TJOClientCore::SendDataObject(int32_t ACmd, const json::object& AData) {
  // The data object is sent with an empty text parameter, the reverse of SendRecordText.
  FWebSocketClient->SendCmd(ACmd, 0, 0, 0, std::string(), &AData);
}

void TJOClientCore::SendCmdPointUpdateReq(const std::string& AUserId, int64_t ANewPoint,
                                          int64_t ADeltaPoint, const std::string& AOpId,
                                          TPointOpType AOpType, const std::string& AOpDesc) {
  TPointUpdateReqData req;
  req.UserId = AUserId;
  req.NewPoint = ANewPoint;
  req.DeltaPoint = ADeltaPoint;
  req.OpId = AOpId;
  req.OpType = AOpType;
  req.OpDesc = AOpDesc;
  json::object data;
  // The point records are sent as an array under "+" of the data object, the same layout the
  // watch-list replies use.
  req.ToJA(TJsonUtil::GetJA(&data, "+"));
  SendDataObject(CMD_POINT_UPDATE, data);
}

void TJOClientCore::SendCmdPointHistory(const std::string& AUserId, int32_t AOffset,
                                        int32_t ACount) {
  // Offset and count select the page of history asked for.
  TPointHistoryReqData req{AUserId, AOffset, ACount};
  json::object data;
  req.ToJA(TJsonUtil::GetJA(&data, "+"));
  SendDataObject(CMD_POINT_HISTORY, data);
}

void TJOClientCore::SendCmdPointUse(const std::string& AUserId, TPointReqType AReqType,
                                    int64_t AReqPoint, int64_t ATotalPoint) {
  TPointUseReqData req{AUserId, AReqType, AReqPoint, ATotalPoint};
  json::object data;
  req.ToJA(TJsonUtil::GetJA(&data, "+"));
  SendDataObject(CMD_POINT_USE, data);
}

void TJOClientCore::SendReqStockCompExItems(const std::string& AExpId) {
  SendRecordText(CMD_STOCK_COMP_EX, AExpId);
}

void TJOClientCore::SendReqTopPicksExItems() { SendRecordText(CMD_TOP_PICKS_EX, std::string()); }

void TJOClientCore::SendReqPushExItems() { SendRecordText(CMD_PUSH_EX, std::string()); }

void TJOClientCore::ProcessPointUpdateResp(const jo::TMyWebSocketProtocol& AProtocol) {
  TPointUpdateRespData resp;
  resp.FromJO(AProtocol.DataJO);
  if (resp.Req.ShowMsg)
    DialogService().MessageBoxTimeout(
        resp.Result ? "포인트 변경이 성공하였습니다." : "포인트 변경이 실패하였습니다.", "알림",
        MB::OK | MB::ICONINFORMATION, 2000);
  TEventBusEx<>::Instance().Post(resp);
  TMyDebug::Instance().DebugOutput("PointUpdateResp|%s", {DataText(AProtocol)}, true, true,
                                   "포인트");
}

void TJOClientCore::ProcessPointUseResp(const jo::TMyWebSocketProtocol& AProtocol) {
  TPointUseRespData resp;
  resp.FromJO(AProtocol.DataJO);
  TEventBusEx<>::Instance().Post(resp);
  TMyDebug::Instance().DebugOutput("ProcessPointUseResp|%s", {DataText(AProtocol)}, true, true,
                                   "포인트");
}

void TJOClientCore::ProcessPointHistoryResp(const jo::TMyWebSocketProtocol& AProtocol) {
  TPointHistoryRespData resp;
  resp.FromJO(AProtocol.DataJO);
  TEventBusEx<>::Instance().Post(resp);
  TMyDebug::Instance().DebugOutput("ProcessPointHistoryResp|%s", {DataText(AProtocol)}, true, true,
                                   "포인트_내역");
}

// Watch lists --------------------------------------------------------------------------

namespace {

// The listing request carries no group id. The edit requests add "gid" as 5100 minus the data id,
// so data id 100 gives group 5000.
json::object WatchRequest(const std::string& AUserId, int32_t ADataId, bool AWithGroup) {
  json::object o;
  o["uid"] = AUserId;
  o["did"] = ADataId;
  if (AWithGroup) o["gid"] = 5100 - ADataId;
  return o;
}

}  // namespace

void TJOClientCore::SendWatchStocksItems(const std::string& AUserId, int32_t ADataId) {
  SendDataObject(CMD_WATCH_ITEMS, WatchRequest(AUserId, ADataId, false));
}

void TJOClientCore::SendWatchStocksInsert(const std::string& AUserId, int32_t ADataId,
                                          const json::array& ADataJA) {
  auto o = WatchRequest(AUserId, ADataId, true);
  o["+"] = ADataJA;
  SendDataObject(CMD_WATCH_INSERT, o);
}

void TJOClientCore::SendWatchStocksReplace(const std::string& AUserId, int32_t ADataId,
                                           const json::array& ADataJA) {
  auto o = WatchRequest(AUserId, ADataId, true);
  o["+"] = ADataJA;
  SendDataObject(CMD_WATCH_REPLACE, o);
}

void TJOClientCore::SendWatchStocksRemove(const std::string& AUserId, int32_t ADataId,
                                          const json::array& ADataJA) {
  auto o = WatchRequest(AUserId, ADataId, true);
  o["+"] = ADataJA;
  SendDataObject(CMD_WATCH_REMOVE, o);
}

void TJOClientCore::SendWatchStocksMove(const std::string& AUserId, int32_t ADataId,
                                        int32_t ASourceIdx, int32_t ATargetIdx) {
  auto o = WatchRequest(AUserId, ADataId, true);
  o["sc_idx"] = ASourceIdx;
  o["tg_idx"] = ATargetIdx;
  SendDataObject(CMD_WATCH_MOVE, o);
}

void TJOClientCore::SendWatchStocksHighlighted(const std::string& AUserId, int32_t ADataId,
                                               int32_t AIdx, bool AIsHighlighted,
                                               const std::string& AStockCode) {
  auto o = WatchRequest(AUserId, ADataId, true);
  o["idx"] = AIdx;
  o["hl"] = AIsHighlighted ? 1 : 0;
  o["sc"] = AStockCode;
  SendDataObject(CMD_WATCH_HIGHLIGHT, o);
}

void TJOClientCore::SendWatchStocksAvgPrice(const std::string& AUserId, int32_t ADataId,
                                            int32_t AIdx, int32_t AAvgPrice,
                                            const std::string& AStockCode) {
  auto o = WatchRequest(AUserId, ADataId, true);
  o["idx"] = AIdx;
  o["ap"] = AAvgPrice;
  o["sc"] = AStockCode;
  SendDataObject(CMD_WATCH_AVG_PRICE, o);
}

void TJOClientCore::ProcessCmdWatchStocks(const jo::TMyWebSocketProtocol& AProtocol) {
  // A frame without data is read as an empty object, so every field below reads as false, 0 or "".
  static const json::object none;
  const json::object& data = AProtocol.DataJO ? *AProtocol.DataJO : none;
  const bool result = ReadBool(data, "result");
  // The reply echoes the request under ">>". The user id, data id and row fields are taken from
  // this echo.
  const json::object* echo = FindObject(data, ">>");
  const json::object& e = echo ? *echo : none;
  const std::string uid = ReadStr(e, "uid");
  const int32_t dataId = ReadInt(e, "did");
  // Only replies for the logged-in user may change the user's lists.
  if (UserId().empty() || uid != UserId()) {
    // Replies for another user or with no logged-in user are logged and dropped.
    TMyDebug::Instance().DebugOutput("TJOClientCore.ProcessCmdWatchStocks|ignored|cmd=%d|uid=%s",
                                     {AProtocol.MainCmd, LogSafeText(uid)}, true);
    return;
  }
  auto& registry = TWatchStockItemsCore::Instance();
  TWatchStockItems* list = registry.Items(dataId);
  // An unknown data id changes nothing.
  if (!list) return;
  const int32_t cmd = AProtocol.MainCmd;
  if (cmd == CMD_WATCH_ITEMS) {
    // The whole list, whatever "result" says.
    // Only a missing "+" reads as an empty list; a member of another kind is a malformed
    // frame and must not empty the user's list.
    static const json::array empty;
    // "+" is looked up on the reply itself, not on the echo.
    const json::value* plus = data.if_contains("+");
    if (plus && !plus->is_array()) {
      TMyDebug::Instance().DebugOutput(
          "TJOClientCore.ProcessCmdWatchStocks|malformed|cmd=%d|did=%d|'+' is not an array",
          {cmd, dataId}, true, true, "Exception");
      return;
    }
    // The whole list is replaced under the registry lock.
    std::lock_guard lock(registry.Lock());
    list->FromJA(plus ? plus->get_array() : empty);
    return;
  }
  // Edit replies change the local list only when "result" is true.
  if (!result) return;
  switch (cmd) {
    case CMD_WATCH_INSERT:
    case CMD_WATCH_REPLACE:
    case CMD_WATCH_REMOVE: {
      if (!echo) return;
      // Only the first element of "+" in the echo is read as the row; a missing or empty array
      // changes nothing.
      const json::array* rowJA = FindArray(e, "+");
      if (!rowJA || rowJA->empty()) return;
      TWatchStockData row;
      row.FromJA(rowJA);
      // The batch flag is saved and restored around the change, so a batch already running stays
      // in effect.
      const bool wasBatch = list->IsBatch();
      list->SetIsBatch(true);
      if (cmd == CMD_WATCH_INSERT)
        list->InsertEx(row);
      else if (cmd == CMD_WATCH_REPLACE)
        list->ReplaceEx(row);
      else
        list->RemoveEx(row);
      list->SetIsBatch(wasBatch);
      // Only an insert is announced, with the list's data id and the row's index.
      if (cmd == CMD_WATCH_INSERT)
        TMessageManager::DefaultManager().SendMessage(TMsgWatchStockAfterInsert(dataId, row.Idx));
      break;
    }
    case CMD_WATCH_MOVE: {
      std::lock_guard lock(registry.Lock());
      // The indexes come from the echo of the move request.
      list->MoveEx(ReadInt(e, "sc_idx"), ReadInt(e, "tg_idx"));
      break;
    }
    case CMD_WATCH_HIGHLIGHT: {
      std::lock_guard lock(registry.Lock());
      // The row is looked up by its index; a missing row changes nothing.
      if (auto item = list->Item(TWatchStockItems::Key(ReadInt(e, "idx")))) {
        const bool wasBatch = list->IsBatch();
        list->SetIsBatch(true);
        item->Data().IsHighlighted = ReadInt(e, "hl") != 0;
        list->Updated(item);
        list->SetIsBatch(wasBatch);
      }
      break;
    }
    case CMD_WATCH_AVG_PRICE: {
      std::lock_guard lock(registry.Lock());
      auto item = list->Item(TWatchStockItems::Key(ReadInt(e, "idx")));
      // The reply is applied only when the row now at that index still holds the stock code of the
      // request; a reply whose code differs is dropped.
      if (item && item->Data().StockCode == ReadStr(e, "sc")) {
        // A single-row change, announced as a batch like the highlight reply.
        const bool wasBatch = list->IsBatch();
        list->SetIsBatch(true);
        item->Data().AvgPrice = ReadInt(e, "ap");
        list->Updated(item);
        list->SetIsBatch(wasBatch);
      }
      break;
    }
    default:
      break;
  }
}

}  // namespace vantora
