/*
 * Runs the market WebSocket service on top of TWsSessionServer. Each text frame is parsed as a
 * JSON array [command, data], checked step by step, and sent to channel handling, login or
 * HandleCmd. HandleCmd answers from the market simulation under a reply command number. Frames
 * that fail a check go to the shared TFrameJudge and get no answer. Sessions carry login state,
 * user id and channel subscriptions. The keyword-search history is kept in memory and broadcast to
 * every logged-in session.
 */
#include "DevServer.Market.h"

#include <QDateTime>
#include <QWebSocket>
#include <algorithm>
#include <boost/json.hpp>

#include "Data.Types.Base.h"
#include "DevServer.Sim.h"
#include "DevServer.Users.h"
#include "Platform.DateTime.h"
#include "Platform.JsonRead.h"
#include "Platform.JsonWriter.h"
#include "Protocols.h"

namespace vantora::devserver {

namespace {

constexpr const char* kTag = "market";

// Commands a client may send on this connection; any other number is unknown.
bool IsKnownCmd(int32_t ACmd) {
  // The accepted command numbers; channel commands 1–3 are handled before this check is reached.
  static const std::set<int32_t> known = {
      20,  22,  24,  26,  29,  30,  32,  34,  40,  50,  54,  56,  60,  62,  64,  80,  82,  84,
      90,  92,  100, 102, 110, 112, 130, 140, 142, 150, 152, 154, 160, 162, 164, 170, 172, 180,
      190, 192, 194, 196, 198, 200, 202, 210, 212, 214, 215, 216, 217, 220, 230, 260, 270, 280,
      290, 330, 340, 342, 354};
  return known.count(ACmd) != 0;
}

// Commands answered before a login.
bool IsSessionCmd(int32_t ACmd) { return ACmd == 290 || ACmd == 330 || ACmd == 354; }

}  // namespace

TMarketServer::TMarketServer(const TDevServerOptions& AOptions, TMarketSim& ASim, TDevUsers& AUsers,
                             TFrameJudge& AJudge)
    : TWsSessionServer(kTag, "TMarketServer", AJudge),
      FOptions(AOptions),
      FSim(ASim),
      FUsers(AUsers) {}

TMarketServer::~TMarketServer() = default;

bool TMarketServer::Listen(std::string& AError) {
  // Host, port and path come from the options; TWsSessionServer does the listening.
  return ListenOn(FOptions.Host, FOptions.MarketPort, FOptions.MarketPath, AError);
}

size_t TMarketServer::LoggedInCount() const {
  return static_cast<size_t>(std::count_if(FSessions.begin(), FSessions.end(),
                                           [](const auto& s) { return s->LoggedIn; }));
}

void TMarketServer::Send(TSession& ASession, const json::array& AFrame) {
  // A session whose socket is already gone is skipped silently.
  if (!ASession.Socket) return;
  SendText(ASession, JsonWrite(AFrame));
}

void TMarketServer::SendCmd(TSession& ASession, int32_t ACmd, json::array AData) {
  Send(ASession, TMyProtocols::NewCmdJA(ACmd, std::move(AData)));
}

void TMarketServer::OnText(TSession* ASession, const std::string& AText) {
  // Checks run in this order: JSON, array, at least two elements with a numeric first, readable
  // command number, channel commands, known command, array data, then login.
  DevLogVerbose(kTag, "recv " + ShownText(AText));
  boost::system::error_code ec;
  const json::value v = json::parse(AText, ec);
  if (ec || !v.is_array()) {
    FJudge.Bad(kTag, ec ? "not JSON" : "not a JSON array", AText);
    return;
  }
  const json::array& frame = v.get_array();
  if (frame.size() < 2 || !frame[0].is_number()) {
    FJudge.Bad(kTag, "too short or no command number", AText);
    return;
  }
  int32_t cmd = 0;
  try {
    cmd = ReadInt(frame, 0);
  } catch (const std::exception&) {
    FJudge.Bad(kTag, "command number unreadable", AText);
    return;
  }
  // Channel frames have their own shape and are handled even before login; only PublishChannel
  // checks LoggedIn.
  if (cmd >= 1 && cmd <= 3) {
    HandleChannel(*ASession, cmd, frame, AText);
    return;
  }
  if (!IsKnownCmd(cmd)) {
    FJudge.Bad(kTag, "unknown command " + std::to_string(cmd), AText);
    return;
  }
  if (!frame[1].is_array()) {
    FJudge.Bad(kTag, "data is not an array", AText);
    return;
  }
  // Before login, only 290, 330 and 354 are answered. Other commands are logged but not passed to
  // the judge, so strict mode does not end the server for them.
  if (!ASession->LoggedIn && !IsSessionCmd(cmd)) {
    DevLog(kTag, "command " + std::to_string(cmd) + " before login: not answered");
    return;
  }
  try {
    // ReadInt and ReadStr throw on a wrong element type; catching here turns that into a bad frame
    // instead of an exception leaving the socket callback.
    HandleCmd(*ASession, cmd, frame[1].get_array(), AText);
  } catch (const std::exception& E) {
    // A data array of the wrong shape for its command.
    FJudge.Bad(kTag, "command " + std::to_string(cmd) + ": " + E.what(), AText);
  }
}

void TMarketServer::HandleChannel(TSession& ASession, int32_t AChannelCmd, const json::array& AFrame,
                                  const std::string& AText) {
  // Expected shape is [command, channel name, number, data array]; on publication the whole frame
  // is forwarded unchanged.
  if (AFrame.size() < 4 || !AFrame[1].is_string() || !AFrame[2].is_number() ||
      !AFrame[3].is_array()) {
    FJudge.Bad(kTag, "channel frame of the wrong shape", AText);
    return;
  }
  const std::string channel(AFrame[1].get_string());
  switch (AChannelCmd) {
    case TMyProtocols::ChannelSubscribe:
      ASession.Channels.insert(channel);
      break;
    case TMyProtocols::ChannelUnsubscribe:
      ASession.Channels.erase(channel);
      break;
    default:
      // A client's publication reaches the other subscribers of the channel.
      for (auto& s : FSessions)
        if (s.get() != &ASession && s->Channels.count(channel)) Send(*s, AFrame);
      break;
  }
}

// The reply starts as a failure and becomes a success only when every check passes, in this order:
// at least 5 data elements, client version equal to the configured one, an approved user with a
// matching password, then no other logged-in session with the same id unless ForceLogin is set.
// Every path sends the reply as command 292.
void TMarketServer::HandleLogin(TSession& ASession, const json::array& AData) {
  TLoginReqWS req;
  req.FromJA(&AData);
  TLoginRespWS resp;
  resp.LoginId = req.LoginId;
  resp.LoginResultType = TLoginResultWSType::lrFail;
  TDevUser* user = FUsers.Find(req.LoginId);
  if (AData.size() < 5) {
    resp.LoginResultFailType = TLoginResultWSFailType::lfNone;
  } else if (req.ClientVer != FOptions.ClientVersion) {
    resp.LoginResultFailType = TLoginResultWSFailType::lfVersionInvalid;
  } else if (!user || !user->Approved || !FUsers.CheckPassword(*user, req.LoginPwd)) {
    resp.LoginResultFailType = TLoginResultWSFailType::lfInvaild;
  } else if (TSession* older = LoggedInSessionOf(req.LoginId, &ASession); older && !req.ForceLogin) {
    resp.LoginResultFailType = TLoginResultWSFailType::lfAlreadExists;
    // The client's forced re-login takes id and password from this reply.
    resp.LoginPwd = req.LoginPwd;
  } else {
    if (older) {
      DevLog(kTag, "forced login of " + req.LoginId + ": kicking the older session");
      // The older session is sent command 294 and closed before this one is marked logged in.
      SendCmd(*older, 294, json::array{});
      LogOutAndClose(*older);
    }
    ASession.LoggedIn = true;
    ASession.UserId = req.LoginId;
    resp.LoginResultType = TLoginResultWSType::lrSuccess;
    resp.LoginResultFailType = TLoginResultWSFailType::lfNone;
    json::object extra;
    // user is non-null here, because a null user took the lfInvaild branch above.
    extra["UserName"] = user->Name;
    extra["ServerTime"] = TMyProtocolsEx::DateTimeText(Now());
    resp.ExtraJson = JsonWrite(extra);
  }
  DevLog(kTag, "login " + ShownText(req.LoginId, 40) + ": " +
                   (resp.IsLoginSuccess() ? std::string("success")
                                          : "fail " + std::to_string(static_cast<int>(resp.LoginResultFailType))));
  SendCmd(ASession, 292, resp.ToJA());
}

void TMarketServer::HandleCmd(TSession& ASession, int32_t ACmd, const json::array& AData,
                              const std::string& AText) {
  // Reads a stock code at AIndex and looks it up. A missing element or unknown code gives nullptr,
  // and the command then sends nothing.
  auto stockOf = [&](size_t AIndex) -> const TSimStock* {
    if (AData.size() <= AIndex) return nullptr;
    const std::string code = ReadStr(AData, AIndex);
    const TSimStock* s = FSim.Find(code);
    if (!s) DevLog(kTag, "command " + std::to_string(ACmd) + " for unknown stock " + ShownText(code, 20));
    return s;
  };
  switch (ACmd) {
    case 290:
      HandleLogin(ASession, AData);
      return;
    case 330: {
      // [server time, the local send time as the client sent it]
      json::array reply{json::value(TMyProtocolsEx::DateTimeText(Now()))};
      // The second element repeats the client's own first data element; without one, the server
      // time is repeated.
      reply.push_back(AData.empty() ? json::value(TMyProtocolsEx::DateTimeText(Now())) : AData[0]);
      SendCmd(ASession, 331, std::move(reply));
      return;
    }
    case 354:
      DevLog(kTag, "logout " + ShownText(ASession.UserId, 40));
      // Only the flag is cleared. The connection and its subscriptions stay, but PublishChannel
      // skips the session until the next login.
      ASession.LoggedIn = false;
      return;
    case 20:
      SendCmd(ASession, 22, FSim.FullStockItemsJA());
      return;
    case 26:
      SendCmd(ASession, 27, FSim.SimpleStockItemsJA());
      return;
    case 270:
      SendCmd(ASession, 272, FSim.CompactStockItemsJA());
      return;
    case 29:
      // Reply 28 is [0, code, simple stock data].
      if (const TSimStock* s = stockOf(0))
        SendCmd(ASession, 28, json::array{0, json::value(s->Code), FSim.SimpleStockJA(*s)});
      return;
    case 54:
      if (const TSimStock* s = stockOf(0)) SendCmd(ASession, 52, FSim.DayCandlesJA(*s, -1));
      return;
    case 56:
      // A negative count from the client is raised to 0 and a missing one means 0, while command
      // 54 passes -1.
      if (const TSimStock* s = stockOf(0))
        SendCmd(ASession, 52, FSim.DayCandlesJA(*s, AData.size() > 1 ? std::max(0, ReadInt(AData, 1)) : 0));
      return;
    case 80:
      if (const TSimStock* s = stockOf(0)) SendCmd(ASession, 82, FSim.PrevDayCandleJA(*s));
      return;
    case 100:
      SendCmd(ASession, 102, FSim.WhiteListJA());
      return;
    case 110:
      SendCmd(ASession, 112, FSim.BlackListJA());
      return;
    case 150:
      SendCmd(ASession, 152, FSim.SPLogicItemsJA());
      return;
    case 160:
      SendCmd(ASession, 162, FSim.VPLogicItemsJA());
      return;
    case 210:
      SendCmd(ASession, 212, FSim.CRRankItemsJA());
      return;
    case 215:
      SendCmd(ASession, 216, FSim.VolRankItemsJA());
      return;
    case 200:
      SendCmd(ASession, 202, FSim.StockThemesJA());
      return;
    case 170:
      SendCmd(ASession, 172, FSim.MarketStatusJA());
      return;
    case 340:
      SendCmd(ASession, 340, FSim.MarketTimeJA());
      return;
    case 190: {
      if (AData.size() < 2) {
        FJudge.Bad(kTag, "190 needs [DataId, MaxCount]", AText);
        return;
      }
      const int32_t dataId = ReadInt(AData, 0);
      // The keyword history is served from memory; every other data id comes from the simulation,
      // limited to the requested count.
      if (dataId == kKeywordHistoryId) {
        json::array items;
        for (const json::array& item : FKeywordHistory) items.push_back(item);
        SendCmd(ASession, 192, json::array{dataId, std::move(items)});
        return;
      }
      SendCmd(ASession, 192, json::array{dataId, FSim.DataItemsJA(dataId, ReadInt(AData, 1))});
      return;
    }
    case 194: {
      if (AData.size() < 3) {
        FJudge.Bad(kTag, "194 needs [DataId, ItemId, ExtraI]", AText);
        return;
      }
      const int32_t dataId = ReadInt(AData, 0);
      const std::string itemId = ReadStr(AData, 1);
      const int32_t extra = ReadInt(AData, 2);
      // A chart window asks its stock's supply/demand: publish them live from now on.
      if (dataId == 16 || dataId == 100)
        FSim.NoteShown(itemId, QDateTime::currentMSecsSinceEpoch());
      json::array item;
      // No reply is sent when the simulation has no item for that id.
      if (FSim.DataItemJA(dataId, itemId, extra, item))
        SendCmd(ASession, 198, json::array{dataId, json::value(itemId), std::move(item), extra});
      return;
    }
    case 196: {
      // A change the client makes (keyword-search history): the server echoes it; the
      // history is kept for the run and goes to every logged-in client.
      if (AData.size() < 4) {
        FJudge.Bad(kTag, "196 needs [DataId, ItemId, ChangeType, ItemJA]", AText);
        return;
      }
      // Any other data id, or an item that is not an array, is echoed to the sender only and not
      // stored.
      if (ReadInt(AData, 0) != kKeywordHistoryId || !AData[3].is_array()) {
        SendCmd(ASession, 196, AData);
        return;
      }
      FKeywordHistory.push_back(AData[3].as_array());
      // Keeps at most kKeywordHistoryMax entries by dropping the oldest.
      if (FKeywordHistory.size() > kKeywordHistoryMax)
        FKeywordHistory.erase(FKeywordHistory.begin());
      // The sender gets its own change back together with every other logged-in session.
      for (auto& s : FSessions)
        if (s->LoggedIn) SendCmd(*s, 196, AData);
      return;
    }
    default:
      // Known commands this server does not answer (frames the client only builds).
      DevLogVerbose(kTag, "command " + std::to_string(ACmd) + " not answered");
      return;
  }
}

// Sends a server-side frame to each logged-in subscriber of the channel; no session is excluded,
// unlike a client's publication.
void TMarketServer::PublishChannel(const std::string& AChannelId, const json::array& AFrame) {
  for (auto& s : FSessions)
    if (s->LoggedIn && s->Channels.count(AChannelId)) Send(*s, AFrame);
}

// True when any logged-in session holds at least one subscription, on any channel.
bool TMarketServer::HasChannelSubscribers() const {
  return std::any_of(FSessions.begin(), FSessions.end(),
                     [](const auto& s) { return s->LoggedIn && !s->Channels.empty(); });
}

}  // namespace vantora::devserver
