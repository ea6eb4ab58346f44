// The account-service server of vantora-devserver, driven by the client's account
// transport with the client's own records.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "DevServerProcess.h"
#include "JO.Custom.Protocols.Data.h"
#include "JO.Custom.Protocols.h"
#include "JO.Module.WebSockets.Core.h"
#include "Platform.JsonRead.h"
#include "Platform.JsonWriter.h"
#include "Shared.Custom.Protocols.h"
#include "TestSupport.h"
#include "Utils.JsonHelper.h"

namespace vantora {
namespace {

using test::PumpFor;
using test::PumpUntil;

// One account-service connection that keeps every frame it receives.
class TAccountPeer {
 public:
  // The URL parameter selects the account-service path; OnCmd appends every incoming frame, so
  // Find sees everything received since the last clear.
  explicit TAccountPeer(uint16_t APort) {
    FClient.SetServerPort(APort);
    FClient.SetURLParameterText(test::TDevServerProcess::AccountPath);
    FClient.OnCmd = [this](jo::TMyWebSocketClient::TConnection*, json::object& AJO,
                           const jo::TMyWebSocketProtocol&) { Frames.push_back(AJO); };
  }
  bool Connect() {
    FClient.SetActive(true);
    // Returns false if the connection is not up before PumpUntil gives up.
    return PumpUntil([&] { return FClient.IsConnected(); });
  }
  // Sends a command and waits for the reply number; the reply frame.
  json::object Ask(int32_t ACmd, const std::string& AText, const json::object* AData,
                   int32_t AReply) {
    // Clearing first means Find sees only frames that arrive after this send. The reply number may
    // differ from the command (200 is answered by 202). On a timeout the failure is recorded and
    // an empty object is returned.
    Frames.clear();
    FClient.SendCmd(ACmd, 0, 0, 0, AText, AData);
    EXPECT_TRUE(PumpUntil([&] { return Find(AReply) != nullptr; })) << ACmd;
    const json::object* f = Find(AReply);
    return f ? *f : json::object{};
  }
  // Returns the first stored frame whose "c" matches; later frames with the same number are
  // ignored.
  const json::object* Find(int32_t ACmd) const {
    for (const auto& f : Frames)
      if (ReadInt(f, "c") == ACmd) return &f;
    return nullptr;
  }
  TLoginResp Login(const std::string& AId, const std::string& APwd, bool AForce = false) {
    const TLoginReq req = TLoginReq::Create(AId, APwd, AForce, TOpenApiType::oatNone);
    const json::object reply = Ask(101, ToJson(req), nullptr, 101);
    // The login answer is JSON text in the frame's "t" field.
    return FromJson<TLoginResp>(TLoginResp{}, ReadStr(reply, "t"));
  }
  // Sends without waiting for any reply.
  void Send(int32_t ACmd, const std::string& AText) { FClient.SendCmd(ACmd, 0, 0, 0, AText, nullptr); }
  void Stop() { FClient.SetActive(false); }

  std::vector<json::object> Frames;

 private:
  jo::TMyWebSocketClient FClient;
};

// Wraps the array under "+", the key the data-carrying commands read their rows from.
json::object PlusOf(json::array AArray) {
  json::object d;
  d["+"] = std::move(AArray);
  return d;
}

class DevServerAccountTest : public test::TVantoraTest {
 protected:
  void SetUp() override {
    TVantoraTest::SetUp();
    // A second user who has not been approved yet.
    const auto users = Base() / "users.json";
    // demo is approved; waiting has "approved":false, which drives the lrNotApprove case.
    std::ofstream(users) << R"({"users":[{"id":"demo","password":"demo1234","name":"데모"},)"
                         << R"({"id":"waiting","password":"pw","approved":false}]})";
    // Aborts the test with the server's output if it fails to start.
    ASSERT_TRUE(FServer.Start({"--users", users.string()})) << FServer.Output();
  }
  void TearDown() override {
    // TearDown needs a running server that exits with 0, so tests that stop it must start it
    // again.
    EXPECT_EQ(FServer.Stop(), 0) << FServer.Output();
    TVantoraTest::TearDown();
  }
  test::TDevServerProcess FServer;
};

TEST_F(DevServerAccountTest, LoginResultsFollowTheUsersFile) {
  TAccountPeer peer(FServer.AccountPort());
  ASSERT_TRUE(peer.Connect());
  struct TCase {
    std::string Id, Pwd;
    TLoginResult Result;
  };
  const TCase cases[] = {
      {"nobody", "x", TLoginResult::lrInvalidUserid},
      {"demo", "wrong", TLoginResult::lrInvalidUserPw},
      {"waiting", "pw", TLoginResult::lrNotApprove},
      {"demo", "demo1234", TLoginResult::lrSuccess},
  };
  // All four logins share one connection, so a refused login leaves the connection open.
  for (const TCase& c : cases) {
    const TLoginResp resp = peer.Login(c.Id, c.Pwd);
    EXPECT_EQ(resp.LoginResult, c.Result) << c.Id;
    EXPECT_EQ(resp.LoginRequest.UserId, c.Id);
  }
}

// A client logs in twice, each on its own connection: its account session and its messenger's
// with the same request. A login while an id holds both comes from elsewhere; forced, it
// kicks both, and that client's messenger then joins its account session again.
TEST_F(DevServerAccountTest, AccountAndMessengerSessionsSideBySideAndForcedLoginKicksBoth) {
  TAccountPeer account(FServer.AccountPort()), messenger(FServer.AccountPort());
  TAccountPeer elsewhere(FServer.AccountPort()), itsMessenger(FServer.AccountPort());
  for (TAccountPeer* p : {&account, &messenger, &elsewhere, &itsMessenger}) {
    ASSERT_TRUE(p->Connect());
  }
  ASSERT_TRUE(account.Login("demo", "demo1234").IsLgoinSuccess());
  ASSERT_TRUE(messenger.Login("demo", "demo1234").IsLgoinSuccess());
  // Two sessions per id are allowed; a third, unforced login is refused, and neither holder is
  // sent 102.
  EXPECT_TRUE(elsewhere.Login("demo", "demo1234").IsAlreadyExists());
  EXPECT_EQ(account.Find(102), nullptr);
  EXPECT_EQ(messenger.Find(102), nullptr);
  const TLoginResp forced = elsewhere.Login("demo", "demo1234", true);
  EXPECT_TRUE(forced.IsLgoinSuccess());
  EXPECT_EQ(forced.UserId, "demo");
  // The forced login sends 102 to both earlier sessions.
  EXPECT_TRUE(PumpUntil([&] { return account.Find(102) && messenger.Find(102); }));
  // The new client's messenger logs in with the kept (forced) request beside it.
  EXPECT_TRUE(itsMessenger.Login("demo", "demo1234", true).IsLgoinSuccess());
  PumpFor(200);
  // Joining the forced session beside it kicks nothing, so the forcing client gets no 102.
  EXPECT_EQ(elsewhere.Find(102), nullptr);
  for (TAccountPeer* p : {&account, &messenger, &elsewhere, &itsMessenger}) p->Stop();
}

TEST_F(DevServerAccountTest, UserInfoIsTheOwnRecordOnlyAndCarriesNoPassword) {
  TAccountPeer peer(FServer.AccountPort());
  ASSERT_TRUE(peer.Connect());
  ASSERT_TRUE(peer.Login("demo", "demo1234").IsLgoinSuccess());

  json::object reply = peer.Ask(125, R"({"UserId":"demo"})", nullptr, 125);
  auto resp = FromJson<TSelectUserInfoResp>(TSelectUserInfoResp{}, ReadStr(reply, "t"));
  EXPECT_TRUE(resp.IsSelectUserInfoSuccess());
  // The record arrives as the single row of "+" in the data object, apart from the reply text.
  const json::array* plus = FindArray(ReadObject(reply.at("d")), "+");
  ASSERT_TRUE(plus);
  ASSERT_EQ(plus->size(), 1u);
  const json::object& user = ReadObject((*plus)[0]);
  EXPECT_EQ(ReadStr(user, "ui"), "demo");
  EXPECT_EQ(ReadStr(user, "um"), "데모");
  EXPECT_FALSE(user.contains("up"));

  reply = peer.Ask(125, R"({"UserId":"waiting"})", nullptr, 125);
  resp = FromJson<TSelectUserInfoResp>(TSelectUserInfoResp{}, ReadStr(reply, "t"));
  // Asking for another user's record answers with the error value.
  EXPECT_TRUE(resp.IsSelectUserInfoError());
}

TEST_F(DevServerAccountTest, WatchListsAreKeptPerUserOnTheServer) {
  TAccountPeer peer(FServer.AccountPort());
  ASSERT_TRUE(peer.Connect());
  ASSERT_TRUE(peer.Login("demo", "demo1234").IsLgoinSuccess());
  auto request = [](int32_t ADataId, const std::string& AUid) {
    json::object o;
    o["uid"] = AUid;
    o["did"] = ADataId;
    // gid is derived from the data id: −1 for 5101 and −2 for 5102.
    o["gid"] = 5100 - ADataId;
    return o;
  };
  for (const char* code : {"000020", "000030"}) {
    json::object insert = request(5101, "demo");
    // Row layout: position first, stock code second; each code is inserted at position 0.
    insert["+"] = json::array{0, json::value(code), 0, "", 0, 0, ""};
    const json::object reply = peer.Ask(2002, "", &insert, 2002);
    EXPECT_TRUE(ReadBool(ReadObject(reply.at("d")), "result"));
  }
  // Another user's list cannot be changed from this session.
  json::object foreign = request(5101, "waiting");
  foreign["+"] = json::array{0, "000040", 0, "", 0, 0, ""};
  // A uid other than the logged-in user is refused.
  EXPECT_FALSE(ReadBool(ReadObject(peer.Ask(2002, "", &foreign, 2002).at("d")), "result"));

  json::object highlight = request(5101, "demo");
  highlight["idx"] = 1;
  highlight["hl"] = 1;
  // After the two inserts 000020 sits at index 1, the row being highlighted.
  highlight["sc"] = "000020";
  EXPECT_TRUE(ReadBool(ReadObject(peer.Ask(2006, "", &highlight, 2006).at("d")), "result"));

  const json::object all = request(5101, "demo");
  const json::object reply = peer.Ask(2001, "", &all, 2001);
  const json::array* rows = FindArray(ReadObject(reply.at("d")), "+");
  ASSERT_TRUE(rows);
  ASSERT_EQ(rows->size(), 2u);
  // Inserted at index 0 twice: the later row comes first; the rows are numbered again.
  EXPECT_EQ(ReadStr(ReadArray(*rows, 0), 1), "000030");
  EXPECT_EQ(ReadInt(ReadArray(*rows, 1), 0), 1);
  // Row 1, now 000020, is renumbered 1 and carries the highlight in column 4.
  EXPECT_EQ(ReadInt(ReadArray(*rows, 1), 4), 1);
  const json::object other = request(5102, "demo");
  // Lists are kept per data id, so 5102 is still empty.
  EXPECT_TRUE(FindArray(ReadObject(peer.Ask(2001, "", &other, 2001).at("d")), "+")->empty());
}

// With a watch-list file the lists outlive the server; moves to positions the list lacks are
// refused.
TEST_F(DevServerAccountTest, WatchListsOutliveARestartInTheirOwnFile) {
  EXPECT_EQ(FServer.Stop(), 0) << FServer.Output();
  const auto file = Base() / "watch.json";
  const auto users = Base() / "users.json";
  ASSERT_TRUE(FServer.Start({"--users", users.string(), "--watch-file", file.string()}));
  auto request = [](const std::string& AUid) {
    json::object o;
    o["uid"] = AUid;
    o["did"] = 5100;
    o["gid"] = 0;
    return o;
  };
  auto result = [](const json::object& AReply) {
    return ReadBool(ReadObject(AReply.at("d")), "result");
  };
  {
    TAccountPeer peer(FServer.AccountPort());
    ASSERT_TRUE(peer.Connect());
    ASSERT_TRUE(peer.Login("demo", "demo1234").IsLgoinSuccess());
    for (int i = 0; i < 3; ++i) {
      json::object insert = request("demo");
      // Inserting row i at position i builds 000000, 000001, 000002.
      insert["+"] = json::array{i, json::value("00000" + std::to_string(i)), 0, "", 0, 0, ""};
      EXPECT_TRUE(result(peer.Ask(2002, "", &insert, 2002)));
    }
    json::object move = request("demo");
    move["sc_idx"] = 2;
    move["tg_idx"] = 0;
    // Moving row 2 to position 0 gives 000002, 000000, 000001.
    EXPECT_TRUE(result(peer.Ask(2005, "", &move, 2005)));
    move["tg_idx"] = 3;  // no row 3
    EXPECT_FALSE(result(peer.Ask(2005, "", &move, 2005)));
    peer.Stop();
  }
  EXPECT_TRUE(std::filesystem::exists(file));
  EXPECT_EQ(FServer.Stop(), 0) << FServer.Output();
  ASSERT_TRUE(FServer.Start({"--users", users.string(), "--watch-file", file.string()}));
  TAccountPeer peer(FServer.AccountPort());
  ASSERT_TRUE(peer.Connect());
  ASSERT_TRUE(peer.Login("demo", "demo1234").IsLgoinSuccess());
  const json::object all = request("demo");
  const json::object reply = peer.Ask(2001, "", &all, 2001);
  const json::array* rows = FindArray(ReadObject(reply.at("d")), "+");
  ASSERT_TRUE(rows);
  ASSERT_EQ(rows->size(), 3u);
  EXPECT_EQ(ReadStr(ReadArray(*rows, 0), 1), "000002");
  EXPECT_EQ(ReadStr(ReadArray(*rows, 1), 1), "000000");
  // The restarted server read the moved order back, with positions renumbered.
  EXPECT_EQ(ReadInt(ReadArray(*rows, 2), 0), 2);
  // A file that cannot be read keeps the server from starting rather than losing it.
  EXPECT_EQ(FServer.Stop(), 0) << FServer.Output();
  std::ofstream(file) << "{not json";
  // A corrupt watch file makes the start fail instead of silently discarding it.
  EXPECT_FALSE(FServer.Start({"--users", users.string(), "--watch-file", file.string()}));
  // Restarted without the watch file so TearDown has a running server to stop.
  ASSERT_TRUE(FServer.Start({"--users", users.string()}));
}

TEST_F(DevServerAccountTest, PointsAreUsedFromTheBalanceAndListedInTheHistory) {
  TAccountPeer peer(FServer.AccountPort());
  ASSERT_TRUE(peer.Connect());
  ASSERT_TRUE(peer.Login("demo", "demo1234").IsLgoinSuccess());
  auto use = [&](int64_t APoints) {
    TPointUseReqData req;
    req.UserId = "demo";
    req.ReqType = TPointReqType::prtWithdraw;
    req.ReqPoint = APoints;
    json::array a;
    req.ToJA(&a);
    const json::object d = PlusOf(std::move(a));
    // The request goes out as 224 and the answer comes back as 225.
    const json::object reply = peer.Ask(224, "", &d, 225);
    TPointUseRespData resp;
    resp.FromJO(&ReadObject(reply.at("d")));
    return resp;
  };
  // The users file gives no points: nothing can be used until points are added.
  EXPECT_FALSE(use(10).ExecResult);
  TPointUpdateReqData add;
  add.UserId = "demo";
  add.DeltaPoint = 500;
  add.OpType = TPointOpType::poDeposit;
  json::array a;
  add.ToJA(&a);
  const json::object d = PlusOf(std::move(a));
  TPointUpdateRespData updated;
  // The deposit is sent as 220 and answered as 221.
  updated.FromJO(&ReadObject(peer.Ask(220, "", &d, 221).at("d")));
  EXPECT_TRUE(updated.Result);
  const TPointUseRespData used = use(200);
  EXPECT_TRUE(used.ExecResult) << used.ErrText;

  TPointHistoryReqData hist;
  hist.UserId = "demo";
  hist.Count = 10;
  json::array h;
  hist.ToJA(&h);
  const json::object hd = PlusOf(std::move(h));
  TPointHistoryRespData history;
  history.FromJO(&ReadObject(peer.Ask(222, "", &hd, 223).at("d")));
  // 500 deposited minus 200 used leaves 300; the refused withdrawal of 10 does not appear, so the
  // history holds two entries.
  EXPECT_EQ(history.Items.PointData.Point, 300);
  ASSERT_EQ(history.Items.Count(), 2);
  EXPECT_EQ(history.Items.Items[0].DeltaPoint, -200);  // newest first
}

TEST_F(DevServerAccountTest, SearchDetailsAndRecordOperations) {
  TAccountPeer peer(FServer.AccountPort());
  ASSERT_TRUE(peer.Connect());
  ASSERT_TRUE(peer.Login("demo", "demo1234").IsLgoinSuccess());

  // The search is sent as 200 and answered as 202; the partial code "00002" finds 000020 first,
  // and the reply carries the request's FormId back.
  json::object reply = peer.Ask(200, R"({"UserId":"demo","FormId":"F1","SearchText":"00002"})",
                                nullptr, 202);
  const auto found = FromJson<TSearchStockResp>(TSearchStockResp{}, ReadStr(reply, "t"));
  EXPECT_EQ(found.Req.FormId, "F1");
  ASSERT_FALSE(found.StockCodes.empty());
  EXPECT_EQ(found.StockCodes.front(), "000020");

  // Details are asked as 204 and answered as 206.
  reply = peer.Ask(204, R"({"UserId":"demo","FormId":"F1","StockCode":"000020"})", nullptr, 206);
  const auto details = FromJson<TSelectStockDetailsResp>(TSelectStockDetailsResp{}, ReadStr(reply, "t"));
  EXPECT_NE(details.Text.find("000020"), std::string::npos);

  // A list query answers success with a list; an operation whose data the server does not
  // keep answers with its error value.
  reply = peer.Ask(140, R"({"UserLevel":""})", nullptr, 140);
  EXPECT_TRUE(FromJson<TSelectTraderListResp>(TSelectTraderListResp{}, ReadStr(reply, "t"))
                  .IsSelectTraderListSuccess());
  EXPECT_TRUE(FindArray(ReadObject(reply.at("d")), "+"));
  reply = peer.Ask(131, R"({"ThemeCode":"T1","ThemeBodNum":"1","ThemeName":"x"})", nullptr, 131);
  EXPECT_TRUE(FromJson<TAddThemeResp>(TAddThemeResp{}, ReadStr(reply, "t")).IsAddThemeError());

  // The expert lists: the compressed day lists (two experts, five days of five stocks) and
  // the picks (two experts, eight each) of every expert, the push notices.
  for (const auto& [cmd, count] : {std::pair{2140, 50u}, {2145, 16u}, {2150, 10u}}) {
    // Each expert list is answered with the command number plus one.
    reply = peer.Ask(cmd, "", nullptr, cmd + 1);
    EXPECT_EQ(FindArray(ReadObject(reply.at("d")), "+")->size(), count) << cmd;
  }
}

TEST_F(DevServerAccountTest, StrictModeEndsTheServerOnAnUnknownAccountCommand) {
  TAccountPeer peer(FServer.AccountPort());
  ASSERT_TRUE(peer.Connect());
  ASSERT_TRUE(peer.Login("demo", "demo1234").IsLgoinSuccess());
  peer.Send(999, "{}");
  // Waits up to 10000 for the server process to end by itself after the unknown command 999.
  ASSERT_TRUE(PumpUntil([&] { return !FServer.Running(); }, 10000));
  EXPECT_EQ(FServer.ExitCode(), 3);
  // TearDown expects a clean exit: start again so it has one to stop.
  ASSERT_TRUE(FServer.Start());
}

}  // namespace
}  // namespace vantora
