/*
 * Serves the account side of the development server over WebSocket: each text frame is parsed as a
 * JSON object, decoded into the protocol record and dispatched by its command id. Channel commands
 * and login work for any session; every other command goes unanswered until the session has logged
 * in. Logged-in requests go to handlers for user info, stock search and details, points, watch
 * lists, expert lists and the messenger, whose replies come from the market simulation and the
 * user store, and any remaining record operation gets a generic reply. Malformed frames and
 * unknown commands are reported to the frame judge instead of being answered.
 */
#include "DevServer.Account.h"

#include <QWebSocket>
#include <algorithm>
#include <boost/describe.hpp>
#include <boost/json.hpp>
#include <boost/mp11.hpp>

#include "DevServer.Sim.h"
#include "DevServer.Users.h"
#include "JO.Custom.Protocols.Data.h"
#include "JO.Custom.Protocols.h"
#include "JO.Module.WebSockets.Core.h"
#include "Platform.DateTime.h"
#include "Platform.JsonRead.h"
#include "Platform.JsonWriter.h"
#include "Shared.Custom.Protocols.h"
#include "Shared.Data.Items.h"
#include "Utils.JsonHelper.h"

namespace vantora::devserver {

namespace {

constexpr const char* kTag = "account";

// A client holds two sessions of one id, each on its own connection: its account session and
// its messenger's, which logs in with the same request once the account session is up. A
// login while both are taken comes from elsewhere: refused, or with a forced login it
// replaces them.
constexpr size_t kSessionsPerClient = 2;

// Record operations that are list queries: answered with success and a list under "+".
bool IsListQuery(int32_t ACmd) {
  // Membership decides the reply in HandleRecordOp: listed operations succeed with an empty list,
  // all others get the error result.
  static const std::set<int32_t> lists = {119, 130, 135, 140, 141, 150, 154, 157, 159, 161, 194};
  return lists.count(ACmd) != 0;
}

bool IsJsonText(const std::string& AText) {
  // Trims spaces, tabs and line breaks, then requires the first character to open an object or
  // array and the last to close one; only the outer characters are checked. Empty or blank text is
  // never JSON text.
  size_t b = AText.find_first_not_of(" \t\r\n");
  size_t e = AText.find_last_not_of(" \t\r\n");
  if (b == std::string::npos) return false;
  return (AText[b] == '{' || AText[b] == '[') && (AText[e] == '}' || AText[e] == ']');
}

// The reply record of an operation: the request carried back and the result (success, or
// the error value 1 of every result enumeration).
template <class TReq, class TResp>
std::string ReplyText(const std::string& AReqText, bool ASuccess) {
  // Walks the public members of TResp: the first member of type TReq receives the decoded request,
  // and each enum member gets 0 or 1; all other members keep their value-initialized state. E.g. a
  // response holding the request and one result enum, asked with ASuccess false, comes back with
  // the request echoed and the result 1.
  const TReq req = FromJson<TReq>(TReq{}, AReqText);
  TResp resp{};
  bool requestSet = false;
  boost::mp11::mp_for_each<boost::describe::describe_members<TResp, boost::describe::mod_public>>(
      [&](auto D) {
        using TMember = std::remove_reference_t<decltype(resp.*D.pointer)>;
        if constexpr (std::is_same_v<TMember, TReq>) {
          if (!requestSet) resp.*D.pointer = req, requestSet = true;
        } else if constexpr (std::is_enum_v<TMember>) {
          resp.*D.pointer = static_cast<TMember>(ASuccess ? 0 : 1);
        }
      });
  return ToJson(resp);
}

json::object PlusData(json::array AItems) {
  json::object d;
  d["+"] = std::move(AItems);
  return d;
}

// A watch-list row as the client lays it out: [Idx, StockCode, AvgPrice, Memo,
// IsHighlighted, NodeType, BlankText].
json::array NormalRow(const json::array& ARow) {
  // Pads a short row to seven cells, with 0 at the numeric positions 0, 2, 4 and 5 and empty text
  // elsewhere; e.g. [3, "A001"] becomes [3, "A001", 0, "", 0, 0, ""]. Rows of seven or more cells
  // are kept as they are.
  json::array r = ARow;
  while (r.size() < 7) {
    switch (r.size()) {
      case 0: case 2: case 4: case 5: r.push_back(0); break;
      default: r.push_back(""); break;
    }
  }
  return r;
}

void Renumber(std::vector<json::array>& ARows) {
  // Keeps each row's Idx cell equal to its position after inserts, erases and moves.
  for (size_t i = 0; i < ARows.size(); ++i) ARows[i][0] = static_cast<int64_t>(i);
}

}  // namespace

TAccountServer::TAccountServer(const TDevServerOptions& AOptions, TMarketSim& ASim,
                               TDevUsers& AUsers, TFrameJudge& AJudge)
    : TWsSessionServer(kTag, "TAccountServer", AJudge),
      FOptions(AOptions),
      FSim(ASim),
      FUsers(AUsers) {}

TAccountServer::~TAccountServer() = default;

bool TAccountServer::Listen(std::string& AError) {
  return ListenOn(FOptions.Host, FOptions.AccountPort, FOptions.AccountPath, AError);
}

void TAccountServer::Send(TSession& ASession, int32_t ACmd, const std::string& AParamText,
                          const json::object* AData) {
  // Does nothing for a session whose socket is gone; every frame sent carries empty "u" and "g"
  // members.
  if (!ASession.Socket) return;
  json::object frame = jo::TMyProtocols::NewCmdJO(ACmd, 0, 0, 0, AParamText, AData);
  frame["u"] = "";
  frame["g"] = "";
  SendText(ASession, JsonWrite(frame));
}

TDevUser* TAccountServer::SessionUser(TSession& ASession, const std::string& AUserId) {
  // Returns the user only for a logged-in session asking about its own id; any other id yields
  // null, which the handlers turn into an error reply or a refusal.
  if (!ASession.LoggedIn || ASession.UserId != AUserId) return nullptr;
  return FUsers.Find(AUserId);
}

void TAccountServer::OnText(TSession* ASession, const std::string& AText) {
  DevLogVerbose(kTag, "recv " + ShownText(AText));
  boost::system::error_code ec;
  json::value v = json::parse(AText, ec);
  // Checks run in order, a JSON object, members of the right kinds, then a "c" member, and each
  // failure reports to the judge and drops the frame.
  if (ec || !v.is_object()) {
    FJudge.Bad(kTag, ec ? "not JSON" : "not a JSON object", AText);
    return;
  }
  json::object& frame = v.get_object();
  jo::TMyWebSocketProtocol p;
  try {
    p.FromJO(&frame);
  } catch (const std::exception& E) {
    FJudge.Bad(kTag, std::string("frame members of the wrong kind: ") + E.what(), AText);
    return;
  }
  if (!frame.contains("c")) {
    FJudge.Bad(kTag, "no command id", AText);
    return;
  }
  // Exceptions thrown by any handler, such as the JSON-text checks of login and record operations,
  // are caught here and reported the same way.
  try {
    HandleCmd(*ASession, p.MainCmd, p.CmdParamText, p.DataJO ? *p.DataJO : json::object{}, frame,
              AText);
  } catch (const std::exception& E) {
    FJudge.Bad(kTag, "command " + std::to_string(p.MainCmd) + ": " + E.what(), AText);
  }
}

void TAccountServer::HandleCmd(TSession& ASession, int32_t ACmd, const std::string& AParamText,
                               const json::object& AData, const json::object& AFrame,
                               const std::string& AText) {
  // Dispatch runs in stages: commands allowed before login, fixed commands for logged-in sessions,
  // the watch-list range 2001 to 2007, and finally the generic record operations.
  switch (ACmd) {
    case jo::CMD_PING:
      return;
    case jo::CMD_CHANNEL_SUBSCRIBE:
      ASession.Channels.insert(AParamText);
      return;
    case jo::CMD_CHANNEL_UNSUBSCRIBE:
      ASession.Channels.erase(AParamText);
      return;
    case jo::CMD_CHANNEL_PUBLISH:
      // Publishing relays the raw frame text unchanged to every other session subscribed to that
      // channel; the sender does not get its own message back.
      for (auto& s : FSessions)
        if (s.get() != &ASession && s->Channels.count(AParamText) && s->Socket)
          s->Socket->sendTextMessage(QString::fromStdString(AText));
      return;
    case 101:
      HandleLogin(ASession, AParamText);
      return;
    default:
      break;
  }
  if (!ASession.LoggedIn) {
    DevLog(kTag, "command " + std::to_string(ACmd) + " before login: not answered");
    return;
  }
  switch (ACmd) {
    case 103:
      // The client's login record (device, version); kept in the log only.
      FromJson<TLoginInfoSave>(TLoginInfoSave{}, AParamText);
      DevLog(kTag, "login information of " + ASession.UserId);
      return;
    case 125:
      HandleUserInfo(ASession, AParamText);
      return;
    case 200: {
      TSearchStockResp resp;
      resp.Req = FromJson<TSearchStockReq>(TSearchStockReq{}, AParamText);
      // Search results are capped at 50 codes.
      resp.StockCodes = FSim.Search(resp.Req.SearchText, 50);
      Send(ASession, 202, ToJson(resp));
      return;
    }
    case 204: {
      TSelectStockDetailsResp resp;
      resp.Req = FromJson<TSelectStockDetailsReq>(TSelectStockDetailsReq{}, AParamText);
      // An unknown stock code leaves Text and Html empty but still gets a reply.
      if (const TSimStock* s = FSim.Find(resp.Req.StockCode)) {
        resp.Text = s->Name + " (" + s->Code + ") " + (s->Market == TMarketType::mtKOSPI ? "코스피" : "코스닥") +
                    ", 업종: " + TMarketSim::SectorNames()[s->SectorIdx];
        resp.Html = "<p>" + resp.Text + "</p>";
      }
      Send(ASession, 206, ToJson(resp));
      return;
    }
    case 210:
      Send(ASession, 211, JsonWrite(PlusData({})));
      return;
    case 220:
    case 222:
    case 224:
      HandlePoints(ASession, ACmd, AData);
      return;
    case 2140:
    case 2145:
    case 2150:
      HandleExpertList(ASession, ACmd);
      return;
    case 212:
    case 216:
    case 2100:
    case 2102:
    case 2110:
      HandleMessenger(ASession, ACmd, AData);
      return;
    default:
      break;
  }
  if (ACmd >= 2001 && ACmd <= 2007) {
    HandleWatchList(ASession, ACmd, AData);
    return;
  }
  if (!HandleRecordOp(ASession, ACmd, AParamText)) {
    (void)AFrame;
    FJudge.Bad(kTag, "unknown command " + std::to_string(ACmd), AText);
  }
}

void TAccountServer::HandleLogin(TSession& ASession, const std::string& AParamText) {
  if (!IsJsonText(AParamText)) throw std::runtime_error("login record is no JSON text");
  const TLoginReq req = FromJson<TLoginReq>(TLoginReq{}, AParamText);
  TLoginResp resp;
  resp.LoginRequest = req;
  resp.OpenApiType = req.OpenApiType;
  // The checks run in order and the first one that fails sets the result: unknown id, wrong
  // password, not approved, then too many sessions. The session count leaves this session out, so
  // with the account and messenger sessions both logged in, a login from a third connection gets
  // lrAlreadyExists, or with ForceLogin sends 102 to both and closes them before this one takes
  // over.
  TDevUser* user = FUsers.Find(req.UserId);
  if (!user) {
    resp.LoginResult = TLoginResult::lrInvalidUserid;
  } else if (!FUsers.CheckPassword(*user, req.UserPwd)) {
    resp.LoginResult = TLoginResult::lrInvalidUserPw;
  } else if (!user->Approved) {
    resp.LoginResult = TLoginResult::lrNotApprove;
  } else if (const auto others = LoggedInSessionsOf(req.UserId, &ASession);
             others.size() >= kSessionsPerClient && !req.ForceLogin) {
    resp.LoginResult = TLoginResult::lrAlreadyExists;
  } else {
    if (others.size() >= kSessionsPerClient) {
      DevLog(kTag, "forced login of " + req.UserId + ": kicking the older sessions");
      for (TSession* older : others) {
        Send(*older, 102, "");
        LogOutAndClose(*older);
      }
    }
    ASession.LoggedIn = true;
    ASession.UserId = user->Id;
    resp.LoginResult = TLoginResult::lrSuccess;
    resp.UserId = user->Id;
    // Levels outside 0 to 3 are clamped, e.g. 7 becomes 3 and -1 becomes 0.
    resp.UserLevel = static_cast<TUserLevel>(std::clamp(user->Level, 0, 3));
    resp.UserLevelId = TUserLevelHelper::ToUserLevelId(resp.UserLevel);
    resp.CpId = "CP001";
    resp.CpName = "데모증권";
  }
  DevLog(kTag, "login " + ShownText(req.UserId, 40) + ": " +
                   std::string(boost::describe::enum_to_string(resp.LoginResult, "?")));
  // Every outcome, failures included, is answered on 101 with the result.
  Send(ASession, 101, ToJson(resp));
}

void TAccountServer::HandleUserInfo(TSession& ASession, const std::string& AParamText) {
  const TSelectUserInfoReq req = FromJson<TSelectUserInfoReq>(TSelectUserInfoReq{}, AParamText);
  TSelectUserInfoResp resp;
  resp.SelectUserInfoRequest = req;
  // Only the logged-in user's own record is handed out.
  TDevUser* user = SessionUser(ASession, req.UserId);
  // A refused request still gets a reply on 125, without the "+" user data.
  if (!user) {
    resp.SelectUserInfoResult = TSelectUserInfoResult::suiError;
    Send(ASession, 125, ToJson(resp));
    return;
  }
  json::object u;
  u["um"] = user->Name;
  u["ui"] = user->Id;
  u["tp"] = user->Mobile;
  u["ma"] = user->Email;
  u["jd"] = "2024-01-02T00:00:00.000Z";
  u["ul"] = std::to_string(TUserLevelHelper::ToUserLevelId(static_cast<TUserLevel>(std::clamp(user->Level, 0, 3))));
  u["ap"] = user->Approved ? "1" : "0";
  u["POINT"] = user->Point;
  u["MGR_ID"] = "";
  u["MGR_NM"] = "";
  u["EXP_ID"] = user->ExpertId;
  u["EXP_NM"] = user->ExpertName;
  u["MY_REF_CD"] = "";
  const json::object d = PlusData(json::array{std::move(u)});
  Send(ASession, 125, ToJson(resp), &d);
}

void TAccountServer::HandlePoints(TSession& ASession, int32_t ACmd, const json::object& AData) {
  // All three commands read their request from the "+" array, empty when absent, and reply on the
  // next command id with the response under "+".
  const json::array* plus = FindArray(AData, "+");
  const json::array empty;
  const json::array& arr = plus ? *plus : empty;
  const std::string denied = "권한이 없습니다.";
  auto history = [&](TDevUser& AUser, TPointOpType AOp, int64_t AReq, int64_t ADelta,
                     const std::string& AOpId, const std::string& ADesc) {
    TPointHistoryItemData h;
    // History rows go in at the front, so index 0 is the newest; No counts up from 1 with each
    // entry, and Point holds the balance after the change.
    h.No = static_cast<int32_t>(AUser.PointHistory.size()) + 1;
    h.OpType = AOp;
    h.Point = AUser.Point;
    h.ReqPoint = AReq;
    h.DeltaPoint = ADelta;
    h.OpId = AOpId;
    h.OpName = TPointOpTypeHelper::ToText(AOp);
    h.OpDesc = ADesc;
    h.OpTime = Now();
    json::array a;
    h.ToJA(&a);
    AUser.PointHistory.insert(AUser.PointHistory.begin(), std::move(a));
  };
  if (ACmd == 220) {
    TPointUpdateRespData resp;
    resp.Req.FromJA(&arr);
    if (TDevUser* user = SessionUser(ASession, resp.Req.UserId)) {
      const int64_t before = user->Point;
      // A nonzero DeltaPoint is added to the balance and a zero one sets it to NewPoint. E.g.
      // balance 100 with delta -30 gives 70; delta 0 with NewPoint 500 gives 500, recorded as a
      // change of +400.
      user->Point = resp.Req.DeltaPoint != 0 ? user->Point + resp.Req.DeltaPoint : resp.Req.NewPoint;
      history(*user, resp.Req.OpType, resp.Req.ReqPoint, user->Point - before, resp.Req.OpId,
              resp.Req.OpDesc);
      resp.Result = true;
    } else {
      resp.ErrText = denied;
    }
    json::array a;
    resp.ToJA(&a);
    const json::object d = PlusData(std::move(a));
    Send(ASession, 221, "", &d);
  } else if (ACmd == 222) {
    TPointHistoryRespData resp;
    resp.Req.FromJA(&arr);
    if (TDevUser* user = SessionUser(ASession, resp.Req.UserId)) {
      resp.Items.PointData.UserId = user->Id;
      resp.Items.PointData.UserName = user->Name;
      resp.Items.PointData.Point = user->Point;
      resp.Items.PointData.TimeStamp = Now();
      // A negative Offset starts at the newest entry and a Count of 0 or less means 20; e.g.
      // Offset 5 with Count 10 over 12 entries returns entries 5 to 11.
      const size_t from = static_cast<size_t>(std::max(0, resp.Req.Offset));
      const size_t count = resp.Req.Count > 0 ? static_cast<size_t>(resp.Req.Count) : 20;
      for (size_t i = from; i < user->PointHistory.size() && i < from + count; ++i) {
        TPointHistoryItemData h;
        h.FromJA(&user->PointHistory[i].as_array());
        resp.Items.AddItem(h);
      }
    }
    json::array a;
    resp.ToJA(&a);
    const json::object d = PlusData(std::move(a));
    Send(ASession, 223, "", &d);
  } else {
    TPointUseRespData resp;
    resp.Req.FromJA(&arr);
    if (TDevUser* user = SessionUser(ASession, resp.Req.UserId)) {
      // A use needs a valid request type and a positive amount no larger than the balance; the
      // amount is then subtracted and recorded as a pay or withdraw entry with a negative delta.
      if (!TPointReqTypeHelper::IsValid(resp.Req.ReqType) || resp.Req.ReqPoint <= 0) {
        resp.ErrText = "요청이 올바르지 않습니다.";
      } else if (resp.Req.ReqPoint > user->Point) {
        resp.ErrText = "포인트가 부족합니다.";
      } else {
        user->Point -= resp.Req.ReqPoint;
        history(*user,
                resp.Req.ReqType == TPointReqType::prtPay ? TPointOpType::poPayReq
                                                          : TPointOpType::poWithdrawReq,
                resp.Req.ReqPoint, -resp.Req.ReqPoint, "", "");
        resp.ExecResult = true;
      }
    } else {
      resp.ErrText = denied;
    }
    json::array a;
    resp.ToJA(&a);
    const json::object d = PlusData(std::move(a));
    Send(ASession, 225, "", &d);
  }
}

void TAccountServer::HandleWatchList(TSession& ASession, int32_t ACmd, const json::object& AData) {
  // The reply echoes the request under ">>" and carries "result"; only lists 5100 to 5102 of the
  // session's own user are touched, and every other case answers false.
  json::object reply;
  reply[">>"] = AData;
  const std::string uid = ReadStr(AData, "uid");
  const int32_t did = ReadInt(AData, "did");
  TDevUser* user = SessionUser(ASession, uid);
  bool result = false;
  if (user && did >= 5100 && did <= 5102) {
    std::vector<json::array>& rows = user->WatchLists[did];
    const json::array* row = FindArray(AData, "+");
    // Maps an out-of-range index to rows.size(), which each caller treats as not found.
    auto indexOf = [&](int32_t AIdx) -> size_t {
      return AIdx >= 0 && static_cast<size_t>(AIdx) < rows.size() ? static_cast<size_t>(AIdx)
                                                                 : rows.size();
    };
    switch (ACmd) {
      case 2001:
        result = true;
        break;
      case 2002:
        // Inserts are limited to 100 rows; the wanted index is clamped into 0 to size, so a
        // negative one inserts at the front and a too-large one appends, e.g. index 9 into 3 rows
        // lands at 3.
        if (row && !row->empty() && rows.size() < 100) {
          json::array r = NormalRow(*row);
          const size_t at = std::min(rows.size(), static_cast<size_t>(std::max(0, ReadInt(r, 0))));
          rows.insert(rows.begin() + static_cast<long>(at), std::move(r));
          Renumber(rows);
          result = true;
        }
        break;
      case 2003:
        if (row && !row->empty()) {
          json::array r = NormalRow(*row);
          const size_t at = indexOf(ReadInt(r, 0));
          if (at < rows.size()) rows[at] = std::move(r), result = true;
        }
        break;
      case 2004:
        if (row && !row->empty()) {
          const size_t at = indexOf(ReadInt(NormalRow(*row), 0));
          if (at < rows.size()) {
            rows.erase(rows.begin() + static_cast<long>(at));
            Renumber(rows);
            result = true;
          }
        }
        break;
      case 2005: {
        // Moving erases at from and then inserts at to in the shortened list, so to is the final
        // position; e.g. rows 0 to 3 with from 0 and to 2 end in the order 1, 2, 0, 3.
        const size_t from = indexOf(ReadInt(AData, "sc_idx"));
        const size_t to = indexOf(ReadInt(AData, "tg_idx"));
        if (from < rows.size() && to < rows.size()) {
          json::array r = std::move(rows[from]);
          rows.erase(rows.begin() + static_cast<long>(from));
          rows.insert(rows.begin() + static_cast<long>(to), std::move(r));
          Renumber(rows);
          result = true;
        }
        break;
      }
      case 2006: {
        const size_t at = indexOf(ReadInt(AData, "idx"));
        // The highlight flag is stored as 0 or 1 in cell 4.
        if (at < rows.size()) rows[at][4] = ReadInt(AData, "hl") != 0 ? 1 : 0, result = true;
        break;
      }
      case 2007: {
        const size_t at = indexOf(ReadInt(AData, "idx"));
        // The average price in cell 2 changes only when the stock code in cell 1 matches, so an
        // index now pointing at another stock changes nothing.
        if (at < rows.size() && ReadStr(rows[at], 1) == ReadStr(AData, "sc"))
          rows[at][2] = ReadInt(AData, "ap"), result = true;
        break;
      }
    }
    if (ACmd == 2001) {
      json::array all;
      for (const json::array& r : rows) all.push_back(r);
      reply["+"] = std::move(all);
    }
  }
  reply["result"] = result;
  // Each successful change is written to the watch file; listing (2001) saves nothing, and a
  // failed save is only logged while the reply still reports success.
  if (result && ACmd != 2001) {
    std::string error;
    if (!FUsers.SaveWatchLists(FOptions.WatchFile, error)) DevLog("account", error);
  }
  Send(ASession, ACmd, "", &reply);
}

void TAccountServer::HandleExpertList(TSession& ASession, int32_t ACmd) {
  // The compressed lists and the picks of every expert: the client keeps its expert's.
  if (ACmd == 2140 || ACmd == 2145) {
    // 2140 and 2145 pass 220 or 222 to the simulation and reply on the next command id.
    const json::object d = PlusData(FSim.ExpertListJA(ACmd == 2140 ? 220 : 222));
    Send(ASession, ACmd + 1, "", &d);
    return;
  }
  const auto& stocks = FSim.Stocks();
  json::array items;
  // The picks are the first ten entries of ByChangeRate, or fewer when the simulation has fewer
  // stocks, numbered 0 upward.
  const std::vector<size_t> top = FSim.ByChangeRate();
  for (size_t k = 0; k < std::min<size_t>(10, top.size()); ++k) {
    const TSimStock& s = stocks[top[k]];
    json::array a;
    TPushExData::Create(Now(), "G001", "데모 그룹", s.Name + " 관심",
                        s.Name + "(" + s.Code + ") 주목", static_cast<int32_t>(k))
        .ToJA(&a);
    items.push_back(std::move(a));
  }
  const json::object d = PlusData(std::move(items));
  Send(ASession, ACmd + 1, "", &d);
}

void TAccountServer::HandleMessenger(TSession& ASession, int32_t ACmd, const json::object& AData) {
  const json::array* plus = FindArray(AData, "+");
  const json::array empty;
  const json::array& arr = plus ? *plus : empty;
  switch (ACmd) {
    case 212:
      Send(ASession, 213, FMessenger.ExpertListText());
      return;
    case 216:
      Send(ASession, 217, FMessenger.CompanyListText());
      return;
    case 2102: {
      const json::object d = FMessenger.MsgList(arr);
      // The message list is answered on 2104, not on the next command id.
      Send(ASession, 2104, "", &d);
      return;
    }
    default:
      break;
  }
  // Posting and deleting: the session's own user, with the right to do so.
  const TDevUser* user = FUsers.Find(ASession.UserId);
  std::string why;
  const bool done = user && (ACmd == 2100 ? FMessenger.Post(*user, arr, why)
                                          : FMessenger.Delete(*user, arr, why));
  // Posting (2100) and deleting (2110) send no reply; a refusal shows up only in the log, with its
  // reason.
  if (!done)
    DevLog(kTag, "command " + std::to_string(ACmd) + " of " + ASession.UserId +
                     " refused: " + (user ? why : std::string("no user")));
}

bool TAccountServer::HandleRecordOp(TSession& ASession, int32_t ACmd, const std::string& AParamText) {
  // The macro adds one branch per operation listed in VANTORA_JO_RECORD_OPS, each answering on its
  // own command id: list queries succeed with an empty "+" list, and the rest get the error result
  // and a log line. The result stays false when no branch matched, which HandleCmd reports as an
  // unknown command.
  if (!IsJsonText(AParamText)) throw std::runtime_error("record text is no JSON text");
  bool handled = false;
#define VANTORA_DEVSERVER_OP(N, F, P, TReq, TResp)                                        \
  if (ACmd == N) {                                                                        \
    const bool list = IsListQuery(N);                                                     \
    if (!list) DevLog(kTag, "command " #N ": not kept by this server, answered as error"); \
    const json::object d = PlusData({});                                                  \
    Send(ASession, N, ReplyText<TReq, TResp>(AParamText, list), list ? &d : nullptr);     \
    handled = true;                                                                       \
  }
  VANTORA_JO_RECORD_OPS(VANTORA_DEVSERVER_OP)
#undef VANTORA_DEVSERVER_OP
  return handled;
}

}  // namespace vantora::devserver
