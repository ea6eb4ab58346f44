/*
 * Tests the account client core against a local account server that the fixture plays: plain and
 * forced logins, user-information replies and when they count as loaded, which replies are kept,
 * which requests go out while connected, and the kick-out frame. The fixture points the account
 * port at the server, replaces the market-data login with a recorder and counts the
 * user-information and keyword-history messages. Tests drive the core by posting requests on the
 * event bus or calling it directly, then pump the event loop until a condition holds. Settle sends
 * a marker frame, so checks about frames that change nothing run only after those frames were
 * handled.
 */
#include <gtest/gtest.h>

#include <boost/json.hpp>

#include "AccountServer.h"
#include "Client.MySettings.h"
#include "Data.Extra.h"
#include "Data.Items.Shared.h"
#include "JO.Client.Core.h"
#include "JO.Module.WebSockets.Core.h"
#include "Platform.JsonRead.h"
#include "Protocols.Messages.h"
#include "TestSupport.h"
#include "Utils.JsonHelper.h"

using namespace vantora;
using vantora::test::PumpUntil;
using vantora::test::ServerFrame;
using vantora::test::TAccountServer;

namespace {

// Collects every reply record of one type that reaches the bus.
template <class T>
class TReplyRecorder : public IEventSubscriber {
 public:
  TReplyRecorder() { TEventBusEx<>::Instance().RegisterSubscriber(this); }
  ~TReplyRecorder() override { TEventBusEx<>::Instance().Unregister(this); }
  void GetSubscriptions(TEventSubscriptions& AList) override {
    AList.Add<T>([this](const TEventBusEx<T>& e) {
      // The record is stored before OnRecord runs, so a hook sees a count that already includes
      // it.
      Records.push_back(e.Data());
      if (OnRecord) OnRecord(e.Data());
    });
  }
  std::vector<T> Records;
  std::function<void(const T&)> OnRecord;
};

// Plays the login window: posts the request, answers "already logged in" with a forced
// login, starts the market-data login on success, and closes (unregisters) when done.
class TLoginWindow : public IEventSubscriber {
 public:
  TLoginWindow() { TEventBusEx<>::Instance().RegisterSubscriber(this); }
  ~TLoginWindow() override { TEventBusEx<>::Instance().Unregister(this); }
  void GetSubscriptions(TEventSubscriptions& AList) override {
    // Only login replies reach the window, and each is recorded before it is acted on.
    AList.Add(this, &TLoginWindow::OnLoginResp);
  }
  void Login(const std::string& AId, const std::string& APwd) {
    FReq = TLoginReq::Create(AId, APwd, false, TOpenApiType::oatNone);
    TEventBusEx<>::Instance().Post(FReq);
  }
  void OnLoginResp(const TEventBusEx<TLoginResp>& AEvent) {
    const auto& r = AEvent.Data();
    Results.push_back(r.LoginResult);
    // Only a plain success starts the market-data login, with the password kept in the request
    // FReq holds.
    if (r.IsLgoinSuccess() && r.LoginResultExt == 0) {
      TJOClientCore::Instance().RequestWSLogin(r.UserId, FReq.UserPwd, false);
      TEventBusEx<>::Instance().Unregister(this);  // the window closes
    } else if (r.IsAlreadyExists()) {
      FReq.ForceLogin = true;  // the user agreed to break the other connection
      // The same request goes out again with ForceLogin set, which the fake server answers with
      // success.
      TEventBusEx<>::Instance().Post(FReq);
    }
  }
  std::vector<TLoginResult> Results;

 private:
  TLoginReq FReq;
};

const char* const Password = "S3cret-Pw!";

class AccountCore : public test::TVantoraTest {
 protected:
  void SetUp() override {
    TVantoraTest::SetUp();
    Dialogs = std::make_shared<test::TRecordingDialogService>();
    SetDialogService(Dialogs);
    ASSERT_TRUE(Server.Listen());
    // Every text frame from the client reaches Play.
    Server.OnFrame = [this](TAccountServer& AServer, const std::string& AText) {
      Play(AServer, AText);
    };
    auto& settings = TMySettings::Instance();
    settings.SetAccountPort(Server.Port());
    settings.SetAccountPingMs(60000);
    // The market-data login is replaced by a recorder, so a test sees each call as
    // "id/password/force" or "id/password/plain".
    Core().Links.RequestWSLogin = [this](const std::string& AId, const std::string& APwd,
                                         bool AForce) {
      WSLogins.push_back(AId + "/" + APwd + "/" + (AForce ? "force" : "plain"));
    };
    InfoSub =
        SubscribeScoped<TMsgUserInfoData>(TMessageManager::DefaultManager(),
                                          [this](const TMsgUserInfoData&) { ++UserInfoDataCount; });
    LoadedSub = SubscribeScoped<TMsgUserInfoDataLoaded>(
        TMessageManager::DefaultManager(),
        [this](const TMsgUserInfoDataLoaded&) { ++UserInfoLoadedCount; });
    HistorySub = SubscribeScoped<TMsgLocalSearchKeywordHistoryDataReceived>(
        TMessageManager::DefaultManager(),
        [this](const TMsgLocalSearchKeywordHistoryDataReceived& AMsg) {
          const auto& h = AMsg.Value();
          Histories.push_back(h.Keyword + "|" + h.UserId + "|" + std::to_string(h.ResultCount));
        });
  }

  TJOClientCore& Core() { return TJOClientCore::Instance(); }

  void Connect() {
    Core().SetActive(true);
    ASSERT_TRUE(PumpUntil([&] { return Core().IsConnected() && Server.OpenConnections() == 1; }));
  }

  // The account service: answers logins by user id, and the user information.
  void Play(TAccountServer& AServer, const std::string& AText) {
    const auto frame = json::parse(AText).as_object();
    const int cmd = ReadInt(frame, "c");
    if (cmd == 101) {
      // Frame 101 carries a login request as JSON text in "t". Every reply has CP01 and ulAdmin;
      // the result goes by user id: "bad" fails, "dup" without ForceLogin is already logged in,
      // and any other id succeeds.
      const auto req = FromJson(TLoginReq{}, ReadStr(frame, "t"));
      TLoginResp resp;
      resp.LoginRequest = req;
      resp.UserId = req.UserId;
      resp.CpId = "CP01";
      resp.UserLevel = TUserLevel::ulAdmin;
      if (req.UserId == "bad")
        resp.LoginResult = TLoginResult::lrFail;
      else if (req.UserId == "dup" && !req.ForceLogin)
        resp.LoginResult = TLoginResult::lrAlreadyExists;
      else
        resp.LoginResult = TLoginResult::lrSuccess;
      AServer.Send(ServerFrame(101, ToJson(resp)));
    } else if (cmd == 125) {
      const auto req = FromJson(TSelectUserInfoReq{}, ReadStr(frame, "t"));
      TSelectUserInfoResp resp;
      resp.SelectUserInfoRequest = req;
      json::object data;
      // Frame 125 answers with one row whose "ui" is the requested id; its "up", "tp" and "ma"
      // fields are the ones the first test expects masked in the log.
      data["+"] = json::array{json::object{{"ui", req.UserId},
                                           {"um", "김철수"},
                                           {"up", Password},
                                           {"EXP_ID", "E7"},
                                           {"tp", "010-2345-6789"},
                                           {"ma", "kim@example.com"}}};
      AServer.Send(ServerFrame(125, ToJson(resp), &data));
    }
  }

  // A marker frame behind the others: once it is handled, every frame before it is too.
  void Settle() {
    // The counter is static, so markers stay distinct across tests run in one process.
    static int count = 0;
    const int mark = ++count;
    json::object data{{"settle", mark}};
    Server.Send(ServerFrame(125, ToJson(TSelectUserInfoResp{}), &data));
    // Frames are handled in order, so once the core's kept user-information object shows this
    // marker, every frame sent before it has been handled.
    ASSERT_TRUE(PumpUntil([&] { return ReadInt(Core().SelectUserInfoJO, "settle", 0) == mark; }));
  }
  std::string AllLogs() {
    FlushLogs();
    // Flushes first so that every log line written so far is in the files read.
    std::string all;
    for (const auto& f : test::ListFiles(Base() / "logs"))
      all += test::ReadText(Base() / "logs" / f);
    return all;
  }

  TAccountServer Server;
  std::shared_ptr<test::TRecordingDialogService> Dialogs;
  std::vector<std::string> WSLogins;
  TMessageSubscription HistorySub;
  TMessageSubscription InfoSub;
  TMessageSubscription LoadedSub;
  int UserInfoDataCount = 0;
  int UserInfoLoadedCount = 0;
  std::vector<std::string> Histories;
};

}  // namespace

TEST_F(AccountCore, LoginSuccessThenUserInformation) {
  Connect();
  EXPECT_EQ(Server.LastPath(), "/_RlixsqiEiuat_");
  TLoginWindow window;
  window.Login("kim", Password);
  // Only the window's success branch fills the recorder, so waiting on it waits for the whole
  // login.
  ASSERT_TRUE(PumpUntil([&] { return !WSLogins.empty(); }));
  EXPECT_EQ(window.Results, (std::vector<TLoginResult>{TLoginResult::lrSuccess}));
  EXPECT_EQ(WSLogins, (std::vector<std::string>{std::string("kim/") + Password + "/plain"}));
  EXPECT_FALSE(TEventBusEx<>::Instance().IsRegistered(&window));  // closed from its handler
  // Exactly one login request was sent, and its JSON matches the request the window built.
  const auto sent = Server.ReceivedCmd(101);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(ReadStr(sent[0], "t"),
            ToJson(TLoginReq::Create("kim", Password, false, TOpenApiType::oatNone)));
  EXPECT_EQ(Core().UserId(), "kim");
  EXPECT_EQ(Core().MyCpId(), "CP01");
  EXPECT_EQ(Core().UserLevel(), 3);
  EXPECT_EQ(TMySettings::Instance().UserLevel(), 2);  // the ordinal of ulAdmin
  EXPECT_EQ(Core().LoginReq().UserId, "kim");

  TReplyRecorder<TSelectUserInfoResp> infos;
  Core().RequestUserInfoData("kim");
  // The user-information request goes out as frame 125, and the fake server's reply is recorded
  // once.
  ASSERT_TRUE(PumpUntil([&] { return infos.Records.size() == 1; }));
  EXPECT_EQ(TExtraDataCore::Instance().UserInfoData().UserName, "김철수");
  EXPECT_EQ(TExtraDataCore::Instance().UserInfoData().ExpId, "E7");
  // One data message and one loaded message come for the logged-in user's first record.
  EXPECT_EQ(UserInfoDataCount, 1);
  EXPECT_EQ(UserInfoLoadedCount, 1);
  EXPECT_EQ(Core().SelectUserInfoReq().UserId, "kim");
  EXPECT_TRUE(Core().SelectUserInfoResp().IsSelectUserInfoSuccess());

  // The application's request message asks again for the logged-in user.
  TMessageManager::DefaultManager().SendMessage(TMsgJORequestUserinfo());
  ASSERT_TRUE(PumpUntil([&] { return infos.Records.size() == 2; }));
  EXPECT_EQ(UserInfoDataCount, 2);
  // A second record for the same user sends the data message again but no second loaded message.
  EXPECT_EQ(UserInfoLoadedCount, 1);

  Core().SendLoginInfoSavePC();
  // Frame 103 carries the login-info record; the fields checked are those the core fills from the
  // session and the connection.
  ASSERT_TRUE(PumpUntil([&] { return Server.ReceivedCmd(103).size() == 1; }));
  const auto info = FromJson(TLoginInfoSave{}, ReadStr(Server.ReceivedCmd(103)[0], "t"));
  EXPECT_EQ(info.UserId, "kim");
  EXPECT_EQ(info.UserStatus, "1");
  EXPECT_EQ(info.LoginDevice, "PC");
  EXPECT_EQ(info.Version, "1.13.8.1");
  EXPECT_EQ(info.ServerIp, "127.0.0.1");
  EXPECT_FALSE(info.UserSystem.empty());

  // The log holds the account record, but never the password, the telephone number or the
  // e-mail address.
  const std::string logs = AllLogs();
  EXPECT_NE(logs.find("ProcessSelectUserInfo|UserInfoData|"), std::string::npos) << logs;
  EXPECT_NE(logs.find(R"("up":"***")"), std::string::npos) << logs;
  EXPECT_EQ(logs.find(Password), std::string::npos) << logs;
  EXPECT_NE(logs.find(R"("tp":"***")"), std::string::npos) << logs;
  EXPECT_NE(logs.find(R"("ma":"***")"), std::string::npos) << logs;
  EXPECT_EQ(logs.find("2345-6789"), std::string::npos) << logs;
  EXPECT_EQ(logs.find("kim@example"), std::string::npos) << logs;
}

TEST_F(AccountCore, AlreadyLoggedInThenForcedLogin) {
  Connect();
  TLoginWindow window;
  window.Login("dup", "pw");
  ASSERT_TRUE(PumpUntil([&] { return !WSLogins.empty(); }));
  // Two replies reach the window: the refusal, then success for the forced request.
  EXPECT_EQ(window.Results,
            (std::vector<TLoginResult>{TLoginResult::lrAlreadyExists, TLoginResult::lrSuccess}));
  const auto sent = Server.ReceivedCmd(101);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_FALSE(FromJson(TLoginReq{}, ReadStr(sent[0], "t")).ForceLogin);
  EXPECT_TRUE(FromJson(TLoginReq{}, ReadStr(sent[1], "t")).ForceLogin);
  // The core keeps the last login request sent, which is the forced one.
  EXPECT_TRUE(Core().LoginReq().ForceLogin);
  EXPECT_EQ(Core().UserId(), "dup");
}

TEST_F(AccountCore, FailedLoginLeavesTheSessionAlone) {
  Connect();
  TLoginWindow window;
  window.Login("bad", "pw");
  ASSERT_TRUE(PumpUntil([&] { return !window.Results.empty(); }));
  EXPECT_EQ(window.Results.front(), TLoginResult::lrFail);
  // No market-data login starts, and the core's session fields keep their empty defaults, with the
  // stored reply still lrNone.
  EXPECT_TRUE(WSLogins.empty());
  EXPECT_EQ(Core().UserId(), "");
  EXPECT_EQ(Core().MyCpId(), "");
  EXPECT_EQ(Core().LoginResp().LoginResult, TLoginResult::lrNone);
}

TEST_F(AccountCore, UserLevelReadsThreeOnlyForAdministrators) {
  struct Case {
    TUserLevel Level;
    int Expected;
  } cases[] = {{TUserLevel::ulAdmin, 3}, {TUserLevel::ulMaster, 0}, {TUserLevel::ulExpert, 0}};
  for (const auto& c : cases) {
    TLoginResp r;
    r.LoginResult = TLoginResult::lrSuccess;
    r.UserLevel = c.Level;
    // Post delivers at once here: the checks follow without pumping, and no connection is needed.
    TEventBusEx<>::Instance().Post(r);
    EXPECT_EQ(Core().UserLevel(), c.Expected);
    EXPECT_EQ(TMySettings::Instance().UserLevel(), static_cast<int>(c.Level));
  }
}

TEST_F(AccountCore, UserInformationReplies) {
  Connect();
  TLoginResp login;
  login.LoginResult = TLoginResult::lrSuccess;
  login.UserId = "kim";
  TEventBusEx<>::Instance().Post(login);
  TReplyRecorder<TSelectUserInfoResp> infos;
  const std::string text = ToJson(TSelectUserInfoResp{});

  json::object noRows{{"x", 1}};
  Server.Send(ServerFrame(125, text, &noRows));  // no "+": nothing posted or sent
  json::object other{{"+", json::array{json::object{{"ui", "lee"}}}}};
  Server.Send(ServerFrame(125, text, &other));  // another user: data, not "loaded"
  json::object mine{{"+", json::array{json::object{{"ui", "kim"}}}}};
  Server.Send(ServerFrame(125, text, &mine));
  Server.Send(ServerFrame(125, text, &mine));
  // Three frames have rows, so three records; only kim's first row counts as loaded, not lee's row
  // or the repeat.
  ASSERT_TRUE(PumpUntil([&] { return infos.Records.size() == 3; }));
  EXPECT_EQ(UserInfoDataCount, 3);
  EXPECT_EQ(UserInfoLoadedCount, 1);
  // The kept user information comes from the last row, kim's.
  EXPECT_EQ(TExtraDataCore::Instance().UserInfoData().UserId, "kim");

  Server.Send(ServerFrame(125, text, &noRows));
  Server.Send(ServerFrame(125, "not json", &mine));  // not JSON text: ignored
  Server.Send(ServerFrame(999));
  // The frame without rows is still kept as the core's object, so its "x" shows the first of these
  // three was handled; Settle then waits for the other two.
  ASSERT_TRUE(PumpUntil([&] { return Core().SelectUserInfoJO.contains("x"); }));
  Settle();
  // Neither the frame without rows, the non-JSON text nor the unknown command added a record or a
  // data message.
  EXPECT_EQ(infos.Records.size(), 3u);
  EXPECT_EQ(UserInfoDataCount, 3);
}

// Before login no account record counts as the user's own, not even one without a user id;
// the real user's record after login is the one that says "loaded".
TEST_F(AccountCore, UserDataLoadedWaitsForLogin) {
  Connect();
  TReplyRecorder<TSelectUserInfoResp> infos;
  const std::string text = ToJson(TSelectUserInfoResp{});
  json::object noId{{"+", json::array{json::object{{"un", "nobody"}}}}};
  json::object emptyId{{"+", json::array{json::object{{"ui", ""}}}}};
  Server.Send(ServerFrame(125, text, &noId));
  Server.Send(ServerFrame(125, text, &emptyId));
  // Both rows without a usable user id still post a record.
  ASSERT_TRUE(PumpUntil([&] { return infos.Records.size() == 2; }));
  // Before login neither row counts as loaded, not even the one with an empty id.
  EXPECT_EQ(UserInfoLoadedCount, 0);

  TLoginResp login;
  login.LoginResult = TLoginResult::lrSuccess;
  login.UserId = "kim";
  TEventBusEx<>::Instance().Post(login);
  json::object mine{{"+", json::array{json::object{{"ui", "kim"}}}}};
  Server.Send(ServerFrame(125, text, &mine));
  ASSERT_TRUE(PumpUntil([&] { return infos.Records.size() == 3; }));
  // After the login reply, the row with the user's id is the first to count as loaded.
  EXPECT_EQ(UserInfoLoadedCount, 1);
}

TEST_F(AccountCore, RecordRepliesKeepOnlySuccess) {
  Connect();
  TReplyRecorder<TIDCheckResp> replies;
  TIDCheckResp fail;
  fail.IDCheckRequest.UserId = "taken";
  fail.IDCheckResult = TIDCheckResult::crAlreadyExists;
  TIDCheckResp ok;
  ok.IDCheckRequest.UserId = "free";
  Server.Send(ServerFrame(121, ToJson(ok)));
  Server.Send(ServerFrame(121, ToJson(fail)));
  Server.Send(ServerFrame(134, ToJson(ok)));  // not a reply number
  Server.Send(ServerFrame(103, ToJson(ok)));  // a request number
  Server.Send(ServerFrame(121, "{broken}"));  // JSON-looking text that fails: logged
  Server.Send(ServerFrame(121, R"({"IDCheckResult":"crUnknown"})"));  // logged
  Server.Send(ServerFrame(121, "plain text"));                        // not JSON text: ignored
  Server.Send(ServerFrame(556));
  // The success and the failure both reach the bus; none of the other frames adds a record.
  ASSERT_TRUE(PumpUntil([&] { return replies.Records.size() == 2; }));
  Settle();
  ASSERT_EQ(replies.Records.size(), 2u);
  EXPECT_TRUE(replies.Records[1].IsIDAlreadyExists());
  // The core keeps the successful reply even though the failure came after it.
  EXPECT_EQ(Core().IDCheckResp().IDCheckRequest.UserId, "free");  // the failure is not kept
  const std::string logs = AllLogs();
  EXPECT_NE(logs.find("Error parsing JSON string"), std::string::npos) << logs;
  EXPECT_NE(logs.find("crUnknown"), std::string::npos) << logs;
  // Broken and unknown replies are logged or dropped without closing the connection.
  EXPECT_TRUE(Core().IsConnected());
}

TEST_F(AccountCore, ListRepliesKeepTheirOwnCopy) {
  Connect();
  TReplyRecorder<TSelectUserListResp> lists;
  std::string seenDuringPost;
  lists.OnRecord = [&](const TSelectUserListResp&) {
    // Read during delivery: the core's copy of the frame's data is set before the record is
    // posted.
    seenDuringPost = JsonWrite(Core().SelectUserListJO);
  };
  json::object rows{{"+", json::array{json::array{"kim", 1}, json::array{"lee", 2}}}};
  Server.Send(ServerFrame(119, ToJson(TSelectUserListResp{}), &rows));
  ASSERT_TRUE(PumpUntil([&] { return lists.Records.size() == 1; }));
  EXPECT_EQ(seenDuringPost, R"({"+":[["kim",1],["lee",2]]})");
  Settle();  // the frame is long gone; the copy stays
  EXPECT_EQ(JsonWrite(Core().SelectUserListJO), R"({"+":[["kim",1],["lee",2]]})");
}

TEST_F(AccountCore, RequestsGoOutOnlyWhileConnected) {
  TAddThemeReq theme{"T1", "1", "반도체"};
  TEventBusEx<>::Instance().Post(theme);  // not connected: dropped, still remembered
  EXPECT_EQ(Core().AddThemeReq().ThemeName, "반도체");
  Connect();
  TEventBusEx<>::Instance().Post(TDataGetReq{"kim", "layout"});
  Core().SendSearchStock("kim", "F1", "");  // empty text: nothing
  Core().SendSearchStock("kim", "F1", "삼성");
  Core().SendSelectStockDetails("kim", "F1", "");
  Core().SendSelectStockDetails("kim", "F1", "005930");
  Core().SendCmdSelectMgrListReq();
  Core().RequestPrimaryData("kim");
  Core().SendCmdSelectMgrListReq();  // a marker behind them: nothing else went out between
  // RequestPrimaryData sends two frames, 140 and 125, which makes seven in all: the two calls with
  // empty text send nothing.
  ASSERT_TRUE(PumpUntil([&] { return Server.Received().size() >= 7; }));
  const auto& r = Server.Received();
  ASSERT_EQ(r.size(), 7u);
  // Both manager-list requests are bare frames, so the last one equals the earlier one.
  EXPECT_EQ(r[6], R"({"c":210,"s":0,"w":0,"l":0,"t":"","u":"","g":""})");
  EXPECT_EQ(
      r[0],
      R"({"c":194,"s":0,"w":0,"l":0,"t":"{\"UserId\":\"kim\",\"DataKey\":\"layout\"}","u":"","g":""})");
  EXPECT_EQ(
      r[1],
      R"({"c":200,"s":0,"w":0,"l":0,"t":"{\"UserId\":\"kim\",\"FormId\":\"F1\",\"SearchText\":\"삼성\"}","u":"","g":""})");
  EXPECT_NE(r[2].find(R"("c":204)"), std::string::npos);
  EXPECT_EQ(r[3], R"({"c":210,"s":0,"w":0,"l":0,"t":"","u":"","g":""})");
  EXPECT_EQ(r[4], R"({"c":140,"s":0,"w":0,"l":0,"t":"{\"UserLevel\":\"\"}","u":"","g":""})");
  EXPECT_NE(r[5].find(R"("c":125)"), std::string::npos);
  // The core keeps the data request it sent.
  EXPECT_EQ(Core().GetDataReq().DataKey, "layout");
}

TEST_F(AccountCore, SearchStockAndManagerList) {
  Connect();
  TReplyRecorder<TSearchStockResp> searches;
  TReplyRecorder<TSelectStockDetailsResp> details;
  TReplyRecorder<TSelectMgrListResp> managers;
  TSearchStockResp empty;
  empty.Req.SearchText = "없음";
  TSearchStockResp found;
  found.Req.SearchText = "삼성";
  found.Req.UserId = "kim";
  found.StockCodes = {"005930"};
  // A search reply without stock codes is recorded but adds no history entry.
  Server.Send(ServerFrame(202, ToJson(empty)));
  Server.Send(ServerFrame(202, ToJson(found)));
  Server.Send(ServerFrame(206, R"({"Html":"<b>x</b>","Req":{"StockCode":"005930"}})"));
  Server.Send(ServerFrame(211, R"({"+":[{"MGR_ID":"m1"}]})"));
  ASSERT_TRUE(PumpUntil([&] { return managers.Records.size() == 1; }));
  EXPECT_EQ(searches.Records.size(), 2u);
  EXPECT_EQ(Histories,
            (std::vector<std::string>{"삼성|kim|1"}));  // only a search that found stocks
  ASSERT_EQ(details.Records.size(), 1u);
  EXPECT_EQ(details.Records[0].Req.StockCode, "005930");
  // The manager list keeps the frame's data object as it came.
  EXPECT_EQ(JsonWrite(managers.Records[0].DataJO), R"({"+":[{"MGR_ID":"m1"}]})");
}

TEST_F(AccountCore, KickOutSwitchesOffBeforeTheMessage) {
  Connect();
  bool activeAtMessage = true;
  bool connectedAtMessage = true;
  std::vector<bool> activeEvents;
  Core().OnActive = [&](bool AActive) { activeEvents.push_back(AActive); };
  // The probe reads the core's state at the moment the message box is shown.
  struct TProbe : test::TRecordingDialogService {
    std::function<void()> Before;
    int MessageBoxTimeout(const std::string& AText, const std::string& ACaption, uint32_t AType,
                          uint32_t AMs) override {
      Before();
      return TRecordingDialogService::MessageBoxTimeout(AText, ACaption, AType, AMs);
    }
  };
  auto probe = std::make_shared<TProbe>();
  probe->Before = [&] {
    activeAtMessage = Core().Active();
    connectedAtMessage = Core().IsConnected();
  };
  SetDialogService(probe);
  // Frame 102 from the server is the kick-out.
  Server.Send(ServerFrame(102));
  ASSERT_TRUE(PumpUntil([&] { return !probe->Calls.empty(); }));
  EXPECT_EQ(probe->Calls[0].Text, "다른 장치에서 로그인하였습니다.");
  EXPECT_EQ(probe->Calls[0].Caption, "알림");
  // The message box closes by itself after 5000 ms.
  EXPECT_EQ(probe->Calls[0].Milliseconds, 5000u);
  // By the time the message shows, the core is already inactive and disconnected.
  EXPECT_FALSE(activeAtMessage);
  EXPECT_FALSE(connectedAtMessage);
  // The active hook fired once, with false.
  EXPECT_EQ(activeEvents, (std::vector<bool>{false}));
  // Switched off for good: no reconnect, and requests are dropped.
  ASSERT_TRUE(PumpUntil([&] { return Server.OpenConnections() == 0; }));
  TEventBusEx<>::Instance().Post(TIDCheckReq{"kim"});
  // Nothing is left that could start an attempt: the transport is off, its timer stopped.
  EXPECT_FALSE(Core().Active());
  EXPECT_FALSE(Core().WebSocketClient().Active());
  EXPECT_FALSE(Core().WebSocketClient().IsReconnectTimerActive());
  // Only one connection was ever made, so there was no reconnect after the kick-out.
  EXPECT_EQ(Server.Connections(), 1);
  // The ID check request posted after the kick-out never reached the server.
  EXPECT_TRUE(Server.ReceivedCmd(121).empty());
}
