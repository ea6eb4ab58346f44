/*
 * Runs the messenger's request and reply cycle over the account-service WebSocket connection. The
 * constructor routes the socket's connect, disconnect and command events to DoConnect,
 * DoDisconnect and ProcessCmd, and Start copies host, port and URL parameter text into the socket
 * before activating it. Requests pass through SendDataCmd as a command with parameter text or a
 * data object whose "+" member holds the payload array. Replies try handlers registered with
 * AddCmdProc, then AddCmdJAProc, then the built-in switch, which refills the company, expert and
 * post stores and posts bus messages. Icon links are built from the image server's host and port
 * and probed once per link through a cache map.
 */
#include "Messenger.Client.h"

#include <QByteArray>
#include <QUrl>

#include "Client.MySettings.h"
#include "JO.Client.Core.h"
#include "JO.Module.WebSockets.Core.h"
#include "Platform.Application.h"
#include "Platform.DateTime.h"
#include "Platform.Diagnostics.h"
#include "Platform.JsonRead.h"
#include "Platform.MessageManager.h"
#include "Shared.Messenger.Messages.h"
#include "Utils.Http.h"
#include "Utils.Json.h"
#include "Utils.JsonHelper.h"
#include "Utils.MessageDlg.h"
#include "Utils.MyDebug.h"

namespace vantora {

namespace {

// Runs AEnd when the scope ends, also through an exception.
template <class F>
class TFinally {
 public:
  explicit TFinally(F AEnd) : FEnd(std::move(AEnd)) {}
  // Any exception from the end action is swallowed, because a destructor that throws while another
  // exception is unwinding would end the program with std::terminate.
  ~TFinally() {
    try {
      FEnd();
    } catch (...) {
    }
  }
  // Copying is deleted so that the end action runs exactly once, from the one object that owns it.
  TFinally(const TFinally&) = delete;
  TFinally& operator=(const TFinally&) = delete;

 private:
  F FEnd;
};

// Ids from the server go into a link path: escaped, so an id can only name one file.
std::string PathPart(const std::string& AText) {
  // Percent-encodes everything outside letters, digits and "-._~", so "a/b" becomes "a%2Fb" and
  // cannot reach another directory of the icon path.
  return QUrl::toPercentEncoding(QString::fromStdString(AText)).toStdString();
}

// The "+" array of a list reply; nullptr when it is missing, logged when it is no array.
const json::array* ListArray(const json::object& AJO, std::string_view AWhere) {
  const json::value* v = AJO.if_contains("+");
  // A JSON null is treated like a missing member and is not logged; only a present value of
  // another type is logged.
  if (!v || v->is_null()) return nullptr;
  if (!v->is_array()) {
    TMyDebug::Instance().DebugOutput("%s|+ 배열 아님", {AWhere}, false, true, "DEBUG");
    return nullptr;
  }
  return &v->get_array();
}

void LogDebug(std::string_view AFormat, std::initializer_list<TFormatArg> AArgs) {
  TMyDebug::Instance().DebugOutput(AFormat, AArgs, true, true, "DEBUG");
}

}  // namespace

TMessengerClientBase::TMessengerClientBase()
    : FWebSocketClient(std::make_unique<jo::TMyWebSocketClient>()) {
  // The lambdas capture this, so the destructor clears them before it shuts the socket down.
  FWebSocketClient->OnConnect = [this](TConnection*) { DoConnect(); };
  FWebSocketClient->OnDisconnect = [this](TConnection*) { DoDisconnect(); };
  FWebSocketClient->OnCmd = [this](TConnection* AConnection, json::object& AJO,
                                   const jo::TMyWebSocketProtocol& AProtocol) {
    ProcessCmd(AConnection, AJO, AProtocol);
  };
}

TMessengerClientBase::~TMessengerClientBase() {
  if (FWebSocketClient) {
    // The events are cleared before deactivation so that nothing the deactivation raises can reach
    // DoDisconnect or ProcessCmd of an object being destroyed.
    FWebSocketClient->OnConnect = nullptr;
    FWebSocketClient->OnDisconnect = nullptr;
    FWebSocketClient->OnCmd = nullptr;
    FWebSocketClient->SetActive(false);
    FWebSocketClient.reset();
  }
}

bool TMessengerClientBase::IsConnected() const {
  return FWebSocketClient && FWebSocketClient->IsConnnected();
}

void TMessengerClientBase::SetActive(bool AValue) {
  // Start and Stop repeat the FActive guard, so calling them directly twice is harmless as well.
  if (AValue == FActive) return;
  if (AValue)
    Start();
  else
    Stop();
}

void TMessengerClientBase::Start() {
  if (FActive) return;
  FActive = true;
  // Host, port and URL parameter are copied only here; changing them while active takes effect
  // after a Stop and a new Start.
  FWebSocketClient->SetServerHost(FServerHost);
  FWebSocketClient->SetServerPort(FServerPort);
  FWebSocketClient->SetURLParameterText(FWebSocketParameter);
  FWebSocketClient->SetActive(true);
}

void TMessengerClientBase::Stop() {
  if (!FActive) return;
  FActive = false;
  FWebSocketClient->SetActive(false);
}

void TMessengerClientBase::DoConnect() {
  if (OnConnect) OnConnect(this);
  // The flag tells bus receivers whether this is a reconnection: the first connect sends false,
  // every later one sends true. OnConnect runs before the flag changes.
  const bool wasConnected = FWasConnected;
  FWasConnected = true;
  TMessageManager::DefaultManager().SendMessage(TMsgMessengerConnected(wasConnected));
}

void TMessengerClientBase::DoDisconnect() {
  if (OnDisconnect) OnDisconnect(this);
  TMessageManager::DefaultManager().SendMessage(TMsgMessengerDisconnected());
}

void TMessengerClientBase::DoLogin(const TLoginReq& ALoginReq, const TLoginResp& ALoginResp) {
  if (OnLogin) OnLogin(ALoginReq, ALoginResp);
}

void TMessengerClientBase::DoAppTerminate() {
  if (OnAppTerminate) OnAppTerminate(this);
}

// ---- requests -------------------------------------------------------------------------

void TMessengerClientBase::SendDataCmd(int32_t ACmd, const std::string& AText,
                                       const json::object* ADataJO) {
  FWebSocketClient->SendCmd(ACmd, 0, 0, 0, AText, ADataJO);
}

void TMessengerClientBase::SendLogin(const TLoginReq& ALoginReq) {
  // The request is recorded before sending; ProcessLogin later replaces it with the request the
  // server echoes. SendLoginCmd is virtual, so a subclass can change what goes out while this
  // still records it.
  FLoginReq = ALoginReq;
  SendLoginCmd(ALoginReq);
}

void TMessengerClientBase::SendLoginCmd(const TLoginReq& ALoginReq) {
  SendDataCmd(mcmd::Login, ToJson(ALoginReq), nullptr);
}

void TMessengerClientBase::SendReqCompanyList() {
  SendDataCmd(mcmd::ReqCompanyList, std::string(), nullptr);
}

void TMessengerClientBase::SendReqExpertList() {
  SendDataCmd(mcmd::ReqExpertList, std::string(), nullptr);
}

void TMessengerClientBase::SendReqExpertList(const std::string& ACpId) {
  // The company id travels as the command's parameter text, not in a data object.
  SendDataCmd(mcmd::ReqExpertList, ACpId, nullptr);
}

void TMessengerClientBase::SendReqMsgList(const std::string& ACpId, const std::string& AChId) {
  TMessengerMsgListReq req;
  req.CpId = ACpId;
  req.ChId = AChId;
  // The start is two days back from today's date, e.g. a request made on the 10th asks for posts
  // since the 8th.
  req.LastDate = IncDay(Date(), -2);
  SendReqMsgList(req);
}

void TMessengerClientBase::SendReqMsgList(const TMessengerMsgListReq& AReq) {
  json::object data;
  // The request array goes under "+", the same member that ListArray reads from replies.
  data["+"] = AReq.ToJA();
  SendDataCmd(mcmd::ReqMsgList, std::string(), &data);
}

void TMessengerClientBase::SendReqMsgDelete(const std::string& ACpId, const std::string& AChId,
                                            int64_t AMsgId) {
  TMessengerMsgDeleteReq req;
  req.CpId = ACpId;
  req.ChId = AChId;
  req.MsgId = AMsgId;
  json::object data;
  data["+"] = req.ToJA();
  SendDataCmd(mcmd::ReqMsgDelete, std::string(), &data);
}

void TMessengerClientBase::SendMsg(json::array AMsgJA) {
  json::object data;
  data["+"] = std::move(AMsgJA);
  SendDataCmd(mcmd::SendMsg, std::string(), &data);
}

void TMessengerClientBase::SendMsg(const json::object* ADataJO) {
  // A null data object sends nothing at all, unlike the other senders, which pass nullptr through.
  if (!ADataJO) return;
  SendDataCmd(mcmd::SendMsg, std::string(), ADataJO);
}

void TMessengerClientBase::SendReqClearBrowserCache() {
  SendDataCmd(mcmd::ReqClearBrowserCache, std::string(), nullptr);
}

void TMessengerClientBase::AddCmdProc(int32_t ACmd, TCmdProc AProc) {
  // A later registration for the same command replaces the earlier one; a handler registered for a
  // built-in command takes over from the switch below.
  FCmdProcDic[ACmd] = std::move(AProc);
}

void TMessengerClientBase::AddCmdJAProc(int32_t ACmd, TCmdJAProc AProc) {
  FCmdJAProcDic[ACmd] = std::move(AProc);
}

// ---- replies --------------------------------------------------------------------------

void TMessengerClientBase::ProcessCmd(TConnection* AConnection, json::object& AJO,
                                      const jo::TMyWebSocketProtocol& AProtocol) {
  try {
    const int32_t cmd = AProtocol.MainCmd;
    // The order is fixed: a TCmdProc wins over a TCmdJAProc for the same command, and either one
    // hides the built-in case. An empty std::function falls through to the next stage.
    if (auto it = FCmdProcDic.find(cmd); it != FCmdProcDic.end() && it->second) {
      it->second(AConnection, AJO, AProtocol);
      return;
    }
    if (auto it = FCmdJAProcDic.find(cmd); it != FCmdJAProcDic.end() && it->second) {
      // The protocol's parsed data object is preferred; otherwise the data object is taken from
      // the raw frame, and its "+" array is handed to the handler.
      json::object* data = AProtocol.DataJO ? AProtocol.DataJO : jo::TMyProtocols::DataJO(&AJO);
      it->second(AConnection, AJO, *TJsonUtil::GetJA(data, "+"), cmd, AProtocol);
      return;
    }
    switch (cmd) {
      case mcmd::Login:
        ProcessLogin(AProtocol);
        break;
      case mcmd::DuplicateLogin:
        ProcessDuplicateLogin(AProtocol);
        break;
      case mcmd::ExpertList:
        ProcessExpertListCmd(AProtocol);
        break;
      case mcmd::CompanyList:
        ProcessCompanyListCmd(AProtocol);
        break;
      case mcmd::MsgList:
        ProcessMsgList(AProtocol);
        break;
      default:
        break;
    }
  } catch (const std::exception& e) {
    TMyDebug::Instance().DebugOutput("%s", {LogSafeText(e.what())}, false, true, "Exception");
  }
}

void TMessengerClientBase::ProcessLogin(const jo::TMyWebSocketProtocol& AProtocol) {
  const std::string& text = AProtocol.CmdParamText;
  // A reply whose text is not JSON leaves the previous login response and request untouched.
  if (!IsJsonText(text)) return;
  FLoginResp = FromJson(TLoginResp{}, text);
  FLoginReq = FLoginResp.LoginRequest;
  // The bus message goes out before the OnLogin handler runs, both with the stored copies.
  TMessageManager::DefaultManager().SendMessage(TMsgLogin(FLoginReq, FLoginResp));
  DoLogin(FLoginReq, FLoginResp);
  // The reply echoes the request: every password member is masked before it is logged.
  LogDebug("ProcessLogin|%s", {RedactedJsonText(ParseJson(text))});
}

void TMessengerClientBase::ProcessDuplicateLogin(const jo::TMyWebSocketProtocol&) {
  // The client is deactivated first so that no reconnect starts while the notice shows; then the
  // terminate hook runs, then the application ends.
  SetActive(false);
  TMyMessageDlg::MessageDlg("다른 장치에서 로그인하였습니다.", "알림", 5000);
  DoAppTerminate();
  ApplicationTerminate();
}

void TMessengerClientBase::ProcessCompanyListCmd(const jo::TMyWebSocketProtocol& AProtocol) {
  if (!IsJsonText(AProtocol.CmdParamText)) return;
  // The parsed value stays alive on the stack because ReadObject returns a reference into it, and
  // the handler's pointer is valid only during the call.
  const json::value v = ParseJson(AProtocol.CmdParamText);
  ProcessCompanyList(&ReadObject(v));
}

void TMessengerClientBase::ProcessExpertListCmd(const jo::TMyWebSocketProtocol& AProtocol) {
  if (!IsJsonText(AProtocol.CmdParamText)) return;
  const json::value v = ParseJson(AProtocol.CmdParamText);
  ProcessExpertList(&ReadObject(v));
}

void TMessengerClientBase::ProcessCompanyList(const json::object* AJO) {
  if (!AJO) return;
  auto& items = TCompanyItems::Instance();
  // The bracket messages only: the collection's own bracket would drop every company the
  // reply does not name (all of them for a failed reply); they stay.
  items.SendMsgBeginUpadate();
  // The end bracket is sent even when a row throws; the exception then goes on to ProcessCmd,
  // which logs it.
  TFinally end([&] { items.SendMsgEndUpdate(); });
  // A failed or empty reply adds no companies but still sends the loaded message, so listeners
  // stop waiting.
  if (ReadBool(*AJO, "result")) {
    if (const json::array* list = ListArray(*AJO, "ProcessCompanyList")) {
      for (const auto& e : *list) {
        const json::object& o = ReadObject(e);
        const std::string id = ReadStr(o, "ID");
        // The stored icon link is the built link without a probe; GetCpIconLinkFinal is the
        // probing form.
        items.AddOrUpdate(TCompanyData::Create(id, ReadStr(o, "NAME"), GetCpIconLink(id)));
      }
    }
  }
  items.SendMsgItemsLoaded();
  LogDebug("ProcessCompanyList|%s", {items.ToJson(true)});
}

void TMessengerClientBase::ProcessExpertList(const json::object* AJO) {
  if (!AJO) return;
  const bool ok = ReadBool(*AJO, "result");
  // The list is found once and feeds two stores, each of which gets its begin, loaded and end
  // messages even when there is no list.
  const json::array* list = ok ? ListArray(*AJO, "ProcessExpertList") : nullptr;
  {
    auto& items = TCPExpertItems::Instance();
    items.SendMsgBeginUpadate();
    TFinally end([&] { items.SendMsgEndUpdate(); });
    if (list) {
      for (const auto& e : *list) {
        const json::object& o = ReadObject(e);
        const std::string expId = ReadStr(o, "EXP_ID");
        items.AddOrUpdate(TCPExpertData::Create(ReadStr(o, "CP_ID"), expId, ReadStr(o, "EXP_NM"),
                                                ReadStr(o, "CP_NM"), GetExpertIconLink(expId)));
      }
    }
    items.SendMsgItemsLoaded();
    LogDebug("ProcessExpertList|CPExpertItems=%s", {items.ToJson(true)});
  }
  {
    auto& items = TExpertExItems::Instance();
    items.SendMsgBeginUpadate();
    TFinally end([&] { items.SendMsgEndUpdate(); });
    if (list) {
      for (const auto& e : *list) {
        const json::object& o = ReadObject(e);
        const std::string expId = ReadStr(o, "EXP_ID");
        items.AddOrUpdate(TExpertExData::Create(expId, ReadStr(o, "EXP_NM"),
                                                GetExpertIconLink(expId), ReadStr(o, "CP_ID"),
                                                ReadStr(o, "CP_NM")));
      }
    }
    items.SendMsgItemsLoaded();
    LogDebug("ProcessExpertList|ExpertExItems=%s", {items.ToJson(true)});
  }
}

void TMessengerClientBase::ProcessMsgList(const jo::TMyWebSocketProtocol& AProtocol) {
  // The transport adds an empty data object to a frame without one: that names no channel.
  if (!AProtocol.DataJO || AProtocol.DataJO->empty()) return;
  const json::object& data = *AProtocol.DataJO;
  const std::string cpId = ReadStr(data, "cp_id");
  const std::string chId = ReadStr(data, "ch_id");
  // Without a "+" array nothing is stored, but the received message for the channel still goes
  // out.
  if (const json::array* list = ListArray(data, "ProcessMsgList")) {
    auto& store = TMessengerMsgItemsCore::Instance();
    for (const auto& e : *list) {
      TMessengerMsg msg;
      msg.FromJA(ReadArray(e));
      store.AddOrUpdate(msg);
    }
  }
  TMessageManager::DefaultManager().SendMessage(TMsgMessengerMsgListReceived(cpId, chId));
}

// ---- channels and icons ---------------------------------------------------------------

TCPExpertData TMessengerClientBase::GetCPExperData(const std::string& ACpId,
                                                   const std::string& AChId,
                                                   TMessengerMsgType AMsgType) const {
  TCPExpertData result;
  // A market briefing is found by company id and an expert briefing by channel id; for any other
  // type, or when no item matches, the default record is returned.
  if (AMsgType == TMessengerMsgType::mtMarketConditions) {
    TCompanyItems::Instance().IterateItem(
        ACpId, [&](const std::string&, const TCompanyItems::TItemPtr& AItem) {
          const auto& d = AItem->Data();
          result = TCPExpertData::Create(d.Id, "", "", d.Name, d.IconLink);
        });
  } else if (AMsgType == TMessengerMsgType::mtExpert) {
    TExpertExItems::Instance().IterateItem(
        AChId, [&](const std::string&, const TExpertExItems::TItemPtr& AItem) {
          const auto& d = AItem->Data();
          result = TCPExpertData::Create("", d.ExpId, d.ExpName, "", d.IconLink);
        });
  }
  return result;
}

std::string TMessengerClientBase::IconBaseUrl() const {
  std::string url = "http://" + FImageServerHost;
  // The port text is at most five digits; GCC's copy-size warning here is a false positive.
  VANTORA_STRING_COPY_FALSE_POSITIVE_BEGIN
  if (FImageServerPort != 80) url += ":" + std::to_string(FImageServerPort);
  VANTORA_STRING_COPY_FALSE_POSITIVE_END
  return url + "/Vantora/msg/icons/";
}

std::string TMessengerClientBase::GetCpIconLink() const { return IconBaseUrl() + "cp.png"; }

std::string TMessengerClientBase::GetCpIconLink(const std::string& ACpId) const {
  // A company id "a b" gives "cp-a%20b.png" under the base URL.
  return IconBaseUrl() + "cp-" + PathPart(ACpId) + ".png";
}

std::string TMessengerClientBase::GetExpertIconLink() const { return IconBaseUrl() + "xp.png"; }

std::string TMessengerClientBase::GetExpertIconLink(const std::string& AExpId) const {
  return IconBaseUrl() + "xp-" + PathPart(AExpId) + ".png";
}

// The company id is ignored; the link depends on the expert id only.
std::string TMessengerClientBase::GetExpertIconLink(const std::string&,
                                                    const std::string& AExpId) const {
  return GetExpertIconLink(AExpId);
}

std::string TMessengerClientBase::GetMarketConditionsIconLink() const {
  return IconBaseUrl() + "mc.png";
}

std::string TMessengerClientBase::ProbeIconLink(std::map<std::string, std::string>& ACache,
                                                const std::string& ALink,
                                                const std::string& ADefault) {
  // A cached link returns without any network access. The cache stores the result, not the probe,
  // so a link that failed once keeps returning the default for the rest of the run.
  if (auto it = ACache.find(ALink); it != ACache.end()) return it->second;
  bool exists = false;
  try {
    // Runs on the calling thread and can block it for up to FIconProbeTimeoutMs for each uncached
    // link.
    exists = HTTPUrlExists(ALink, FIconProbeTimeoutMs);
  } catch (const std::exception& e) {
    TMyDebug::Instance().DebugOutput("TMessengerClientBase.ProbeIconLink|%s|%s",
                                     {LogSafeText(ALink), LogSafeText(e.what())}, false, true, "DEBUG");
  }
  // A probe that threw counts as a missing icon, so the default is returned and cached.
  std::string result = exists ? ALink : ADefault;
  ACache[ALink] = result;
  return result;
}

std::string TMessengerClientBase::GetCpIconLinkNormalized(const std::string& ALink) {
  // An empty link becomes the default company icon, which is then probed like any other link; if
  // that probe fails, the result is still the same default link.
  const std::string link = ALink.empty() ? GetCpIconLink() : ALink;
  return ProbeIconLink(FCpLinkDic, link, GetCpIconLink());
}

std::string TMessengerClientBase::GetExpertIconLinkNormalized(const std::string& ALink) {
  // Expert and company links are cached in separate maps, so the same link may be probed once for
  // each map.
  return ProbeIconLink(FIconLinkDic, ALink, GetExpertIconLink());
}

std::string TMessengerClientBase::GetCpIconLinkFinal(const std::string& ACpId) {
  return GetCpIconLinkNormalized(GetCpIconLink(ACpId));
}

std::string TMessengerClientBase::GetExpertIconLinkFinal(const std::string& AExpId) {
  return GetExpertIconLinkNormalized(GetExpertIconLink(AExpId));
}

std::string TMessengerClientBase::GetExpertIconLinkFinal(const std::string&,
                                                         const std::string& AExpId) {
  return GetExpertIconLinkFinal(AExpId);
}

// ---- the process-wide client ----------------------------------------------------------

TMessengerClient::TMessengerClient() { ApplyServerSettings(TMySettings::Instance()); }

void TMessengerClient::ApplyServerSettings(const TMySettings& ASettings) {
  SetServerHost(ASettings.AccountHost());
  SetServerPort(static_cast<uint16_t>(ASettings.AccountPort()));
  SetServerWebSocketParameter(ASettings.AccountPath());
  // Zero or a negative value keeps the socket's own reconnect interval, and the same holds for the
  // ping interval below.
  if (ASettings.AccountReconnectMs() > 0)
    WebSocketClient().SetReconnectInterval(ASettings.AccountReconnectMs());
  if (ASettings.AccountPingMs() > 0) WebSocketClient().SetPingInterval(ASettings.AccountPingMs());
  SetImageServerHost(ASettings.WebHost());
  SetImageServerPort(static_cast<uint16_t>(ASettings.WebPort()));
}

}  // namespace vantora
