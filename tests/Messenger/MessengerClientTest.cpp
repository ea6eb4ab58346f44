// The messenger client against a loopback account service: login, the company and expert
// lists, post lists, requests on the wire, bad replies, duplicate login, icon probes.
#include <gtest/gtest.h>

#include "AccountServer.h"
#include "Client.MySettings.h"
#include "JO.Module.WebSockets.Core.h"
#include "Messenger.Client.h"
#include "MessengerTestSupport.h"
#include "Platform.Application.h"
#include "Platform.JsonRead.h"
#include "Shared.Data.Items.h"
#include "TestHttpServer.h"
#include "Utils.JsonHelper.h"

namespace vantora {
namespace {

using test::PumpUntil;
using test::ServerFrame;
using test::TAccountServer;

// The tests check that this text never appears in any log file.
const char* const Password = "Msgr-Pw#77";

// Builds one post as four arrays. The first holds the message id, a timestamp, cp id, ch id and 1;
// the id is what the store is later read back by.
std::string PostJA(int64_t AMsgId, const std::string& ACpId, const std::string& AChId) {
  return "[[" + std::to_string(AMsgId) + R"(,"2026-03-02T01:00:00.000Z",")" + ACpId + R"(",")" +
         AChId + R"(",1],["t","2026-03-02T01:00:00.000Z","","b"],[],["img"]])";
}

class MessengerClient : public test::TMessengerTest {
 protected:
  void SetUp() override {
    TMessengerTest::SetUp();
    Dialogs = std::make_shared<test::TRecordingDialogService>();
    SetDialogService(Dialogs);
    // The hook counts terminations instead of ending the test process.
    SetApplicationTerminateHook([this] { ++Terminations; });
    ASSERT_TRUE(Server.Listen());
    Server.OnFrame = [this](TAccountServer& AServer, const std::string& AText) {
      Play(AServer, AText);
    };
    auto& s = TMySettings::Instance();
    // The client is pointed at the loopback server. The ping interval is long so no pings
    // interfere, and the reconnect delay is short so the reconnect test finishes quickly.
    s.SetAccountPort(Server.Port());
    s.SetAccountPingMs(60000);
    s.SetAccountReconnectMs(100);
  }
  void TearDown() override {
    // Clearing the singletons drops the client and the item stores, so no list, login or handler
    // carries over into the next test.
    TSingletonRegistry::DestroyAll();
    SetApplicationTerminateHook(nullptr);
    TMessengerTest::TearDown();
  }

  TMessengerClient& Client() { return TMessengerClient::Instance(); }

  // What the main window wires up: log in on connect, ask for the lists after a good login.
  void WireAsMainWindow() {
    Client().OnConnect = [](TMessengerClientBase* AClient) {
      // This mirrors the main window: log in as soon as the connection opens.
      AClient->SendLogin(TLoginReq::Create("kim", Password, false, TOpenApiType::oatNone));
    };
    Client().OnLogin = [this](const TLoginReq&, const TLoginResp& AResp) {
      // The company and expert lists are asked for only after a successful login.
      if (!AResp.IsLgoinSuccess()) return;
      Client().SendReqCompanyList();
      Client().SendReqExpertList();
    };
  }

  // The account service's messenger side.
  void Play(TAccountServer& AServer, const std::string& AText) {
    const auto frame = json::parse(AText).as_object();
    // The server answers 101 with a login reply, 216 with company list 217, and 212 with expert
    // list 213. It answers 2102 with a 2104 post list holding posts 11 and 12; other commands get
    // no reply.
    switch (ReadInt(frame, "c")) {
      case 101: {
        TLoginResp resp;
        resp.LoginRequest = FromJson(TLoginReq{}, ReadStr(frame, "t"));  // echoed, password too
        resp.UserId = resp.LoginRequest.UserId;
        resp.CpId = "CP1";
        resp.CpName = "한빛증권";
        resp.UserLevel = TUserLevel::ulAdmin;
        resp.LoginResult = TLoginResult::lrSuccess;
        AServer.Send(ServerFrame(101, ToJson(resp)));
        break;
      }
      case 216:
        AServer.Send(ServerFrame(
            217,
            R"({"result":true,"+":[{"ID":"CP1","NAME":"한빛증권"},{"ID":"CP2","NAME":"두리"}]})"));
        break;
      case 212:
        AServer.Send(ServerFrame(
            213,
            R"({"result":true,"+":[{"EXP_ID":"E1","EXP_NM":"김전문","CP_ID":"CP1","CP_NM":"한빛증권"},)"
            R"({"EXP_ID":"E2","EXP_NM":"이전문","CP_ID":"CP2","CP_NM":"두리"}]})"));
        break;
      case 2102: {
        // The request's "+" array holds cp id, ch id and the start time, in that order.
        const auto& req = ReadArray(frame.at("d").as_object().at("+"));
        json::object data{{"cp_id", ReadStr(req, 0)}, {"ch_id", ReadStr(req, 1)}};
        data["+"] = ParseJson("[" + PostJA(11, ReadStr(req, 0), ReadStr(req, 1)) + "," +
                              PostJA(12, ReadStr(req, 0), ReadStr(req, 1)) + "]");
        AServer.Send(ServerFrame(2104, "", &data));
        break;
      }
      default:
        break;
    }
  }

  void Connect() {
    Client().SetActive(true);
    // This waits for both sides, so a test starts only once the server also counts exactly one
    // open connection.
    ASSERT_TRUE(PumpUntil([&] { return Client().IsConnected() && Server.OpenConnections() == 1; }));
  }

  // Feeds one frame to the dispatcher as the transport would.
  void Feed(const std::string& AFrameText) {
    json::value v = ParseJson(AFrameText);
    jo::TMyWebSocketProtocol p;
    // The protocol header is read from the same object, then the frame is dispatched with no
    // connection, as the transport would.
    p.FromJO(&v.as_object());
    Client().ProcessCmd(nullptr, v.as_object(), p);
  }

  std::vector<std::string> Sent(int ACmd) const {
    std::vector<std::string> r;
    // Each received object for a command is serialised so whole frames can be compared as text.
    for (const auto& o : Server.ReceivedCmd(ACmd)) r.push_back(JsonWrite(o));
    return r;
  }

  TAccountServer Server;
  std::shared_ptr<test::TRecordingDialogService> Dialogs;
  int Terminations = 0;
};

TEST_F(MessengerClient, LogsInFillsItsListsAndNeverLogsThePassword) {
  WireAsMainWindow();
  Client().SetActive(true);
  // Two expert items can only appear after the login and both list replies have been handled.
  ASSERT_TRUE(PumpUntil([&] { return TExpertExItems::Instance().Count() == 2; }));
  // The client's connection path; this same path is checked below to be absent from the logs.
  EXPECT_EQ(Server.LastPath(), "/_RlixsqiEiuat_");
  EXPECT_EQ(Sent(101).size(), 1u);
  EXPECT_EQ(Sent(216),
            std::vector<std::string>{R"({"c":216,"s":0,"w":0,"l":0,"t":"","u":"","g":""})"});
  EXPECT_EQ(Sent(212),
            std::vector<std::string>{R"({"c":212,"s":0,"w":0,"l":0,"t":"","u":"","g":""})"});

  // The login reply and what is read from it.
  EXPECT_EQ(Client().UserId(), "kim");
  EXPECT_EQ(Client().LoginReq().UserPwd, Password);  // the reply's echo of the request
  EXPECT_TRUE(Client().IsAdmin());
  EXPECT_TRUE(Client().IsAdminGroup());
  EXPECT_FALSE(Client().IsMaster());
  EXPECT_EQ(Client().UserLevel(), 3);
  EXPECT_EQ(Client().MyCpIdEx(), "CP1");
  EXPECT_EQ(Client().MyCpName(), "한빛증권");

  // The lists with their icon links, each bracketed and announced once.
  const std::string icons = "http://127.0.0.1/Vantora/msg/icons/";
  auto cp = TCompanyItems::Instance().Item("CP2");
  ASSERT_TRUE(cp);
  EXPECT_EQ(cp->Data().Name, "두리");
  EXPECT_EQ(cp->Data().IconLink, icons + "cp-CP2.png");
  auto cpx = TCPExpertItems::Instance().Item(TCPExpertData::Key("CP1", "E1"));
  ASSERT_TRUE(cpx);
  EXPECT_EQ(cpx->Data().ExpName, "김전문");
  EXPECT_EQ(cpx->Data().CpName, "한빛증권");
  EXPECT_EQ(cpx->Data().IconLink, icons + "xp-E1.png");
  auto ex = TExpertExItems::Instance().Item("E2");
  ASSERT_TRUE(ex);
  EXPECT_EQ(ex->Data().CpId, "CP2");
  std::vector<std::string> order;
  // Per-item events are filtered out so that only the order of connect, login and the three loaded
  // announcements is compared.
  for (const auto& b : Bus)
    if (b.rfind("item", 0) != 0) order.push_back(b);
  EXPECT_EQ(order, (std::vector<std::string>{"connected first", "login kim", "loaded 168",
                                             "loaded 166", "loaded 172"}));

  // The log holds the login reply and the lists, never the password.
  const std::string logs = AllLogFiles();
  EXPECT_NE(logs.find("ProcessLogin|"), std::string::npos) << logs;
  EXPECT_NE(logs.find("ProcessCompanyList|"), std::string::npos);
  EXPECT_NE(logs.find("ProcessExpertList|ExpertExItems="), std::string::npos);
  EXPECT_NE(logs.find(R"("UserPwd":"***")"), std::string::npos) << logs;
  EXPECT_EQ(logs.find(Password), std::string::npos);
  EXPECT_EQ(logs.find("_RlixsqiEiuat_"), std::string::npos);
}

TEST_F(MessengerClient, APostListAsksForTwoDaysBackAndFillsTheStore) {
  // The fake clock fixes "now", so the requested start time is exact. It is local midnight two
  // days before the clock's day, minus the nine-hour offset, written as UTC text.
  test::TFakeClock clock(EncodeDateTime(2026, 3, 3, 10, 0, 0, 0));
  Connect();
  Client().SendReqMsgList("", "E1");
  ASSERT_TRUE(PumpUntil([&] { return !Bus.empty() && Bus.back() == "list |E1"; }));
  // Midnight starting 1 March, local (+9), as UTC text.
  EXPECT_EQ(
      Sent(2102),
      std::vector<std::string>{
          R"({"c":2102,"s":0,"w":0,"l":0,"t":"","d":{"+":["","E1","2026-02-28T15:00:00.000Z"]},"u":"","g":""})"});
  std::vector<int64_t> ids;
  // The store is walked for cp "" and ch "E1"; the ids come back in the order the reply listed
  // them.
  TMessengerMsgItemsCore::Instance().Iterate(
      "", "E1", true,
      [&](const std::string&, const std::string&, const TMessengerMsg& AMsg, bool&) {
        ids.push_back(AMsg.InfoData.MsgId);
      });
  EXPECT_EQ(ids, (std::vector<int64_t>{11, 12}));
}

TEST_F(MessengerClient, RequestsGoOutAsDocumentedFramesAndNothingWhileDown) {
  // Down: nothing is queued.
  Client().SendReqClearBrowserCache();
  Connect();
  Client().SendReqExpertList("CP1");
  // The id is above 2^53, and the expected frame shows every digit, so it travels as an integer,
  // not a double.
  Client().SendReqMsgDelete("CP1", "", 9007199254740993);
  json::array post = ParseJson("[" + PostJA(0, "CP1", "") + "]").as_array()[0].as_array();
  Client().SendMsg(post);
  const json::object* none = nullptr;
  // A null object pointer sends nothing: only two 2100 frames are expected.
  Client().SendMsg(none);
  json::object ready{{"+", json::array{1}}};
  Client().SendMsg(&ready);
  Client().SendReqClearBrowserCache();
  Client().SendLoginCmd(TLoginReq::Create("lee", "x", true, TOpenApiType::oatNone));
  EXPECT_EQ(Client().LoginReq().UserId, "");  // kept only from the reply's echo
  // The login frame is sent last, so once the server has it, the earlier frames on the same
  // connection have arrived too.
  ASSERT_TRUE(PumpUntil([&] { return Server.ReceivedCmd(101).size() == 1; }));
  EXPECT_EQ(Sent(212),
            std::vector<std::string>{R"({"c":212,"s":0,"w":0,"l":0,"t":"CP1","u":"","g":""})"});
  EXPECT_EQ(
      Sent(2110),
      std::vector<std::string>{
          R"({"c":2110,"s":0,"w":0,"l":0,"t":"","d":{"+":["CP1","",9007199254740993]},"u":"","g":""})"});
  const auto sends = Sent(2100);
  ASSERT_EQ(sends.size(), 2u);
  EXPECT_EQ(sends[0], R"({"c":2100,"s":0,"w":0,"l":0,"t":"","d":{"+":)" + JsonWrite(post) +
                          R"(},"u":"","g":""})");
  EXPECT_EQ(sends[1], R"({"c":2100,"s":0,"w":0,"l":0,"t":"","d":{"+":[1]},"u":"","g":""})");
  EXPECT_EQ(Sent(2114),
            std::vector<std::string>{R"({"c":2114,"s":0,"w":0,"l":0,"t":"","u":"","g":""})"});
}

TEST_F(MessengerClient, BadRepliesAreIgnoredOrLoggedAndNothingIsHalfDone) {
  // The company CP1 is seeded first so the end of the test can show that bad replies never remove
  // it.
  Feed(R"({"c":217,"t":"{\"result\":true,\"+\":[{\"ID\":\"CP1\",\"NAME\":\"A\"}]}"})");
  Bus.clear();
  struct TCase {
    std::string Frame;
    std::vector<std::string> Bus;
    const char* Logged;  // text of the exception line, "" for none
  };
  const TCase cases[] = {
      {R"({"c":101,"t":"not json"})", {}, ""},
      {R"({"c":101,"t":"{broken}"})", {}, "Error parsing JSON string"},
      {R"({"c":217,"t":""})", {}, ""},
      // "+" not an array: no elements, still announced
      {R"({"c":217,"t":"{\"result\":true,\"+\":5}"})", {"loaded 168"}, ""},
      // an element that is not an object: the rest is dropped, the bracket closed
      {R"({"c":217,"t":"{\"result\":true,\"+\":[{\"ID\":\"CP3\",\"NAME\":\"C\"},7,{\"ID\":\"CP4\"}]}"})",
       {"item 168 0 CP3"},
       "JSON value cannot be read as object"},
      // result false: unchanged, still announced
      {R"({"c":213,"t":"{\"result\":false,\"+\":[{\"EXP_ID\":\"E9\"}]}"})",
       {"loaded 166", "loaded 172"},
       ""},
      {R"({"c":2104,"d":{"cp_id":"CP1","ch_id":"","+":[]}})", {"list CP1|"}, ""},
      {R"({"c":2104})", {}, ""},
      {R"({"c":2104,"d":{"cp_id":"CP1","ch_id":"","+":[)" + PostJA(3, "CP1", "") + R"(,"x"]}})",
       {},
       "JSON value cannot be read as array"},
      {R"({"c":2106,"t":"x"})", {}, ""},
  };
  for (const auto& c : cases) {
    Bus.clear();
    Logs.clear();
    // Each case starts with an empty bus and log, and the bus is narrowed to the event kinds the
    // table lists.
    Feed(c.Frame);
    std::vector<std::string> bus;
    for (const auto& b : Bus)
      if (b.rfind("item", 0) == 0 || b.rfind("loaded", 0) == 0 || b.rfind("list", 0) == 0 ||
          b.rfind("login", 0) == 0)
        bus.push_back(b);
    EXPECT_EQ(bus, c.Bus) << c.Frame;
    const auto ex = ExceptionLogs();
    if (*c.Logged) {
      ASSERT_EQ(ex.size(), 1u) << c.Frame;
      EXPECT_NE(ex[0].find(c.Logged), std::string::npos) << ex[0];
    } else {
      EXPECT_TRUE(ex.empty()) << c.Frame << " " << ex.front();
    }
  }
  // Nothing lost: the earlier company and the one before the bad element stay, brackets closed.
  EXPECT_TRUE(TCompanyItems::Instance().Item("CP1"));
  EXPECT_TRUE(TCompanyItems::Instance().Item("CP3"));
  EXPECT_FALSE(TCompanyItems::Instance().Item("CP4"));
  EXPECT_FALSE(TCPExpertItems::Instance().Item(TCPExpertData::Key("", "E9")));
  // The post before the bad element was stored, the list was not announced.
  EXPECT_EQ(TMessengerMsgItemsCore::Instance().GetMsgArray("CP1", "", true).size(), 1u);
}

TEST_F(MessengerClient, RegisteredHandlersComeBeforeTheBuiltInOnes) {
  std::vector<std::string> seen;
  // A registered JA handler for 2104 receives the "+" array, or [] when "+" is absent.
  Client().AddCmdJAProc(2104, [&](TMessengerClientBase::TConnection*, json::object&,
                                  json::array& AJA, int32_t ACmd, const jo::TMyWebSocketProtocol&) {
    seen.push_back("ja " + std::to_string(ACmd) + " " + JsonWrite(AJA));
  });
  Feed(R"({"c":2104,"d":{"cp_id":"CP1","+":[[1]]}})");
  Feed(R"({"c":2104,"d":{"cp_id":"CP1"}})");
  // Once a plain handler is registered for the same command, only it runs: the third feed reaches
  // "proc" and not "ja".
  Client().AddCmdProc(2104, [&](TMessengerClientBase::TConnection*, json::object&,
                                const jo::TMyWebSocketProtocol& AProtocol) {
    seen.push_back("proc " + std::to_string(AProtocol.MainCmd));
  });
  Feed(R"({"c":2104,"d":{"cp_id":"CP1","+":[[1]]}})");
  EXPECT_EQ(seen, (std::vector<std::string>{"ja 2104 [[1]]", "ja 2104 []", "proc 2104"}));
  // The empty bus shows the built-in 2104 handling, which announces "list …", never ran.
  EXPECT_TRUE(Bus.empty());
}

TEST_F(MessengerClient, DuplicateLoginStopsShowsTheTimedBoxAndEndsTheProgram) {
  WireAsMainWindow();
  int appTerminate = 0;
  Client().OnAppTerminate = [&](TMessengerClientBase*) { ++appTerminate; };
  Client().SetActive(true);
  ASSERT_TRUE(PumpUntil([&] { return Client().UserId() == "kim"; }));
  // Command 102 from the server deactivates the client, fires `OnAppTerminate`, shows a
  // five-second timed box, and calls the terminate hook.
  Server.Send(ServerFrame(102));
  ASSERT_TRUE(PumpUntil([&] { return Terminations == 1; }));
  EXPECT_FALSE(Client().Active());
  EXPECT_EQ(appTerminate, 1);
  ASSERT_EQ(Dialogs->Calls.size(), 1u);
  EXPECT_EQ(Dialogs->Calls[0].Kind, "MessageBoxTimeout");
  EXPECT_EQ(Dialogs->Calls[0].Text, "다른 장치에서 로그인하였습니다.");
  EXPECT_EQ(Dialogs->Calls[0].Caption, "알림");
  EXPECT_EQ(Dialogs->Calls[0].Milliseconds, 5000u);
  // The connection stays closed.
  ASSERT_TRUE(PumpUntil([&] { return Server.OpenConnections() == 0; }));
  // No new connection appears within the 400 wait, so the client does not reconnect after a
  // duplicate login.
  EXPECT_FALSE(PumpUntil([&] { return Server.Connections() > 1; }, 400));
}

TEST_F(MessengerClient, AReconnectIsAnnouncedAsASecondConnection) {
  int connects = 0, disconnects = 0;
  Client().OnConnect = [&](TMessengerClientBase*) { ++connects; };
  Client().OnDisconnect = [&](TMessengerClientBase*) { ++disconnects; };
  Connect();
  // Dropping the server side triggers a reconnect after the short delay set in `SetUp`. The bus
  // tells the first connection from the later one.
  Server.DropAll();
  ASSERT_TRUE(PumpUntil([&] { return connects == 2 && Server.OpenConnections() == 1; }));
  EXPECT_EQ(disconnects, 1);
  EXPECT_EQ(Bus, (std::vector<std::string>{"connected first", "disconnected", "connected again"}));
  Client().SetActive(false);
  // A second deactivation is harmless and leaves the client inactive.
  Client().SetActive(false);
  EXPECT_FALSE(Client().Active());
}

// Market-condition records come from a known company, with its icon. Expert records come from a
// known cp and expert pair, with the expert icon. An unknown cp, swapped ids or `mtNone` give
// all-empty fields.
TEST_F(MessengerClient, ChannelRecordsComeFromTheCompanyOrTheExpertList) {
  Feed(R"({"c":217,"t":"{\"result\":true,\"+\":[{\"ID\":\"CP1\",\"NAME\":\"한빛\"}]}"})");
  Feed(
      R"({"c":213,"t":"{\"result\":true,\"+\":[{\"EXP_ID\":\"E1\",\"EXP_NM\":\"김\",\"CP_ID\":\"CP1\",\"CP_NM\":\"한빛\"}]}"})");
  const std::string icons = "http://127.0.0.1/Vantora/msg/icons/";
  struct TCase {
    std::string CpId, ChId;
    TMessengerMsgType Type;
    std::string Json;
  };
  const TCase cases[] = {
      {"CP1", "", TMessengerMsgType::mtMarketConditions,
       R"(["CP1","","","한빛",")" + icons + R"(cp-CP1.png"])"},
      {"CP1", "E1", TMessengerMsgType::mtExpert,
       R"(["","E1","김","",")" + icons + R"(xp-E1.png"])"},
      {"", "CP1", TMessengerMsgType::mtExpert, R"(["","","","",""])"},
      {"CP9", "", TMessengerMsgType::mtMarketConditions, R"(["","","","",""])"},
      {"CP1", "E1", TMessengerMsgType::mtNone, R"(["","","","",""])"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Client().GetCPExperData(c.CpId, c.ChId, c.Type).ToJson(), c.Json) << c.CpId << c.ChId;
}

TEST_F(MessengerClient, IconLinksAreProbedOncePerRunAndFallBackToTheDefault) {
  // The server answers 200 only for cp-CP1 and the default cp icon, 404 for every other path, and
  // never answers the SLOW expert icon.
  test::TTestHttpServer http([](const test::THttpRequest& ARequest) {
    test::THttpResponse r;
    if (ARequest.Target == "/Vantora/msg/icons/xp-SLOW.png")
      r.Silent = true;
    else if (ARequest.Target != "/Vantora/msg/icons/cp-CP1.png" &&
             ARequest.Target != "/Vantora/msg/icons/cp.png")
      r.Status = 404;
    return r;
  });
  TMySettings::Instance().SetWebPort(http.Port());
  auto& c = Client();
  // With a 300 ms probe timeout, the unanswered SLOW probe ends quickly and falls back to the
  // default.
  c.SetIconProbeTimeoutMs(300);
  const std::string icons =
      "http://127.0.0.1:" + std::to_string(http.Port()) + "/Vantora/msg/icons/";
  EXPECT_EQ(c.IconBaseUrl(), icons);
  EXPECT_EQ(c.GetMarketConditionsIconLink(), icons + "mc.png");
  // The cp id is percent-escaped inside the file name, so "/" and the space cannot leave the icon
  // folder.
  EXPECT_EQ(c.GetCpIconLink("../a b"), icons + "cp-..%2Fa%20b.png");
  // Only the expert id goes into the expert icon name; the cp id is not used.
  EXPECT_EQ(c.GetExpertIconLink("CP1", "E1"), icons + "xp-E1.png");

  EXPECT_EQ(c.GetCpIconLinkFinal("CP1"), icons + "cp-CP1.png");
  // The second call is answered from the first probe: cp-CP1 is requested once.
  EXPECT_EQ(c.GetCpIconLinkFinal("CP1"), icons + "cp-CP1.png");
  EXPECT_EQ(c.GetCpIconLinkFinal("CP9"), icons + "cp.png");
  // An empty cp id goes straight to the default, with no new request, since the default was
  // already probed for CP9.
  EXPECT_EQ(c.GetCpIconLinkNormalized(""), icons + "cp.png");
  EXPECT_EQ(c.GetExpertIconLinkFinal("CP1", "E1"), icons + "xp.png");
  EXPECT_EQ(c.GetExpertIconLinkFinal("SLOW"), icons + "xp.png");
  // A timed-out probe is also remembered: SLOW is requested and logged once.
  EXPECT_EQ(c.GetExpertIconLinkFinal("SLOW"), icons + "xp.png");
  std::vector<std::string> targets;
  for (const auto& r : http.Requests()) {
    EXPECT_EQ(r.Method, "HEAD");
    targets.push_back(r.Target);
  }
  // Every probe is a HEAD request, and the expert default itself is never probed.
  EXPECT_EQ(targets, (std::vector<std::string>{
                         "/Vantora/msg/icons/cp-CP1.png", "/Vantora/msg/icons/cp-CP9.png",
                         "/Vantora/msg/icons/cp.png", "/Vantora/msg/icons/xp-E1.png",
                         "/Vantora/msg/icons/xp-SLOW.png"}));
  EXPECT_EQ(LogsWith("DEBUG", "ProbeIconLink|" + icons + "xp-SLOW.png").size(), 1u);
}

}  // namespace
}  // namespace vantora
