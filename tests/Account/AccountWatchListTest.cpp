/*
 * Checks that the client core's watch-stock list requests, commands 2001 to 2007, are applied only
 * when the account server confirms them. A local TAccountServer answers each request by echoing
 * its "d" under ">>", together with a "result" flag taken from Accept. SetUp points the settings
 * at that server, subscribes to insert notices, activates the TJOClientCore singleton and waits
 * for it to connect. A reply changes a list only when the echoed uid matches the logged-in user.
 * Single-row replies also need a true result, while a whole-list reply is applied regardless of
 * the flag. Settle and SettleReplies send a marker frame behind the answers, and its echo proves
 * that every earlier reply was handled, since all of them share one connection in order.
 */
#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <optional>

#include "AccountServer.h"
#include "Client.MySettings.h"
#include "Data.Custom.h"
#include "JO.Client.Core.h"
#include "Platform.JsonRead.h"
#include "Platform.JsonWriter.h"
#include "Shared.WatchStockItems.h"
#include "TestSupport.h"
#include "Utils.JsonHelper.h"

using namespace vantora;
using vantora::test::PumpUntil;
using vantora::test::ServerFrame;
using vantora::test::TAccountServer;

namespace {

// The account service carries every watch-list request out and echoes it with "result".
class AccountWatchList : public test::TVantoraTest {
 protected:
  void SetUp() override {
    TVantoraTest::SetUp();
    ASSERT_TRUE(Server.Listen());
    // Pings and any other commands outside 2001 to 2007 get no answer, so Received holds only the
    // frames each test counts on.
    Server.OnFrame = [this](TAccountServer& AServer, const std::string& AText) {
      const auto frame = json::parse(AText).as_object();
      const int cmd = ReadInt(frame, "c");
      if (cmd < 2001 || cmd > 2007) return;
      json::object data;
      data["result"] = Accept;
      // The request's data is echoed whole. The client matches the reply to a user and list
      // through the uid and did inside it.
      data[">>"] = *FindObject(frame, "d");
      // A whole-list request is answered with one row at index 0, which is why such a list ends
      // with exactly one item.
      if (cmd == 2001) data["+"] = json::array{json::array{0, "005930", 70000, "", 0, 0, ""}};
      AServer.Send(ServerFrame(cmd, "", &data));
    };
    // The settings must be in place before SetActive, so the core connects to this server with a
    // 60-second ping that keeps pings out of Received.
    TMySettings::Instance().SetAccountPort(Server.Port());
    TMySettings::Instance().SetAccountPingMs(60000);
    // The subscription is held in a member, so it stays live until the fixture is destroyed.
    Sub = SubscribeScoped<TMsgWatchStockAfterInsert>(
        TMessageManager::DefaultManager(), [this](const TMsgWatchStockAfterInsert& AMsg) {
          Inserted.push_back(std::to_string(AMsg.DataId) + ":" + std::to_string(AMsg.Idx));
        });
    Core().SetActive(true);
    ASSERT_TRUE(PumpUntil([&] { return Core().IsConnected(); }));
  }
  TJOClientCore& Core() { return TJOClientCore::Instance(); }
  void Login(const std::string& AUserId) {
    TLoginResp r;
    r.LoginResult = TLoginResult::lrSuccess;
    r.UserId = AUserId;
    // Posting a successful login response is what gives the core the user id that replies are
    // compared against. Before this call every reply is ignored.
    TEventBusEx<>::Instance().Post(r);
  }
  TWatchStockItems& List(int32_t ADataId) {
    return *TWatchStockItemsCore::Instance().Items(ADataId);
  }
  // "code" per row, in row order.
  std::string Rows(int32_t ADataId) {
    std::string s;
    auto& l = List(ADataId);
    for (int i = 0; i < l.Count(); ++i) {
      // Rows are looked up through the key of position i. A missing row shows as "?" so gaps
      // become visible.
      auto item = l.Item(TWatchStockItems::Key(i));
      s += (item ? item->Data().StockCode : std::string("?")) + ",";
    }
    return s;
  }
  void Insert(int32_t ADataId, int AIdx, const std::string& ACode) {
    json::array row;
    TWatchStockData::Create(AIdx, ACode, TWatchStockNodeType::ntStock, 0, "", false, "").ToJA(&row);
    // The user id sent here must match the logged-in user for the echoed reply to be applied.
    Core().SendWatchStocksInsert("kim", ADataId, row);
  }
  // Waits until the server answered everything it received and the client handled it: a
  // marker frame sent behind the answers comes back last.
  void Settle(size_t AFrames) {
    // The marker must go out only after all AFrames requests have reached the server. The server
    // answers each request as it receives it, so those answers are queued ahead of the marker.
    ASSERT_TRUE(PumpUntil([&] { return Server.Received().size() >= AFrames; }));
    SettleReplies();
  }
  void SettleReplies() {
    // A static counter gives each marker a new value across tests, so a marker left from an
    // earlier call cannot satisfy the wait.
    static int count = 0;
    const int mark = ++count;
    json::object data{{"settle", mark}};
    Server.Send(ServerFrame(125, ToJson(TSelectUserInfoResp{}), &data));
    // The core keeps the data object of command 125 in SelectUserInfoJO, so the echoed "settle"
    // number there shows the marker was processed.
    ASSERT_TRUE(PumpUntil([&] { return ReadInt(Core().SelectUserInfoJO, "settle", 0) == mark; }));
  }

  TAccountServer Server;
  bool Accept = true;
  TMessageSubscription Sub;
  std::vector<std::string> Inserted;
};

}  // namespace

TEST_F(AccountWatchList, InsertMoveAndRemoveConfirmedByTheServer) {
  Login("kim");
  Insert(5101, 0, "005930");
  Insert(5101, 1, "000660");
  Insert(5101, 2, "035420");
  ASSERT_TRUE(PumpUntil([&] { return List(5101).Count() == 3; }));
  EXPECT_EQ(Rows(5101), "005930,000660,035420,");
  // One insert notice arrives per row, in the form list id:row index.
  EXPECT_EQ(Inserted, (std::vector<std::string>{"5101:0", "5101:1", "5101:2"}));
  const auto sent = Server.ReceivedCmd(2002);
  ASSERT_EQ(sent.size(), 3u);
  // The insert request carries uid, did, a gid of -1 and the row array under "+".
  EXPECT_EQ(JsonWrite(*FindObject(sent[0], "d")),
            R"({"uid":"kim","did":5101,"gid":-1,"+":[0,"005930",0,"",0,0,""]})");

  // Moving row 0 to position 2 sends the first code to the end.
  Core().SendWatchStocksMove("kim", 5101, 0, 2);
  ASSERT_TRUE(PumpUntil([&] { return Rows(5101) == "000660,035420,005930,"; }));

  Core().SendWatchStocksHighlighted("kim", 5101, 1, true, "035420");
  Core().SendWatchStocksAvgPrice("kim", 5101, 0, 120000, "000660");
  Core().SendWatchStocksAvgPrice("kim", 5101, 1, 999, "005930");  // another code: nothing
  Core().SendWatchStocksHighlighted("kim", 5101, 40, true, "");   // no such row: nothing
  // Eight frames are expected: three inserts, the move and the four updates.
  Settle(8);
  // Rows are keyed by their index as text. After the move, row "1" holds the code whose highlight
  // was set.
  EXPECT_TRUE(List(5101).Item("1")->Data().IsHighlighted);
  EXPECT_EQ(List(5101).Item("0")->Data().AvgPrice, 120000);
  // Row "1" keeps an average price of 0 because the update named a different code.
  EXPECT_EQ(List(5101).Item("1")->Data().AvgPrice, 0);

  json::array row;
  List(5101).Item("1")->Data().ToJA(&row);
  // Removal sends the row exactly as the list holds it.
  Core().SendWatchStocksRemove("kim", 5101, row);
  ASSERT_TRUE(PumpUntil([&] { return List(5101).Count() == 2; }));
  EXPECT_EQ(Rows(5101), "000660,005930,");
}

TEST_F(AccountWatchList, RefusedRepliesChangeNothing) {
  Login("kim");
  Accept = false;
  Insert(5100, 0, "005930");
  // With Accept false the insert reply carries a false result, and no row or notice follows.
  Settle(1);
  EXPECT_EQ(List(5100).Count(), 0);
  EXPECT_TRUE(Inserted.empty());
  // The whole list is applied whatever "result" says; an empty "+" empties it.
  Core().SendWatchStocksItems("kim", 5102);
  ASSERT_TRUE(PumpUntil([&] { return List(5102).Count() == 1; }));
  // A whole-list request carries only the user id and the list id.
  EXPECT_EQ(JsonWrite(*FindObject(Server.ReceivedCmd(2001)[0], "d")),
            R"({"uid":"kim","did":5102})");
  // This reply is hand-made: a true result, a matching echo and an empty "+".
  json::object empty{
      {"result", true}, {">>", json::object{{"uid", "kim"}, {"did", 5102}}}, {"+", json::array{}}};
  Server.Send(ServerFrame(2001, "", &empty));
  ASSERT_TRUE(PumpUntil([&] { return List(5102).Count() == 0; }));
}

TEST_F(AccountWatchList, RepliesForAnotherUserAreIgnored) {
  // Before login every watch-list reply is ignored.
  Insert(5100, 0, "005930");
  Settle(1);
  EXPECT_EQ(List(5100).Count(), 0);

  Login("kim");
  struct Case {
    const char* Uid;
    bool Applied;
  } cases[] = {{"lee", false}, {"KIM", false}, {"kim ", false}, {"", false}, {"kim", true}};
  for (const auto& c : cases) {
    json::object reply{{"result", true},
                       {">>", json::object{{"uid", c.Uid},
                                           {"did", 5100},
                                           {"gid", 0},
                                           {"+", json::array{0, "000660", 0, "", 0, 0, ""}}}}};
    Server.Send(ServerFrame(2002, "", &reply));
    // A reply with no "d", and so no echo, is ignored as well. It must not throw or apply
    // anything.
    Server.Send(ServerFrame(2001));  // no echo at all: ignored as well
    SettleReplies();
    // List 5100 reaches one row only in the last case, because every earlier reply was ignored.
    EXPECT_EQ(List(5100).Count(), c.Applied ? 1 : 0) << c.Uid;
  }
  FlushLogs();
  std::string logs;
  for (const auto& f : test::ListFiles(Base() / "logs"))
    logs += test::ReadText(Base() / "logs" / f);
  // An ignored reply is logged with its command and the echoed uid.
  EXPECT_NE(logs.find("TJOClientCore.ProcessCmdWatchStocks|ignored|cmd=2002|uid=lee"),
            std::string::npos)
      << logs;
}

// A whole-list reply whose "+" is of the wrong kind is malformed: the list stays as it is.
// Only a missing "+" reads as an empty list.
TEST_F(AccountWatchList, WholeListWithAPlusOfTheWrongKindChangesNothing) {
  Login("kim");
  Core().SendWatchStocksItems("kim", 5102);
  ASSERT_TRUE(PumpUntil([&] { return List(5102).Count() == 1; }));
  // Leaving APlus empty omits "+" entirely, which is the one form that reads as an empty list.
  auto wholeList = [&](int32_t ADataId, std::optional<json::value> APlus) {
    json::object data{{"result", true},
                      {">>", json::object{{"uid", "kim"}, {"did", ADataId}}}};
    if (APlus) data["+"] = *APlus;
    Server.Send(ServerFrame(2001, "", &data));
  };
  // An object, a string, a null, a number and a boolean: none of them is an array of rows.
  const json::value wrongKinds[] = {json::object{{"x", 1}}, "005930", nullptr, 5, false};
  int marker = 0;
  for (const auto& plus : wrongKinds) {
    wholeList(5102, plus);
    // A reply behind it on the same link shows the first one was handled.
    ++marker;
    json::array rows;
    // List 5101 grows by one row each round, so each wait can only be met by the newest reply.
    for (int i = 0; i < marker; ++i) rows.push_back(json::array{i, "000660", 0, "", 0, 0, ""});
    wholeList(5101, json::value(rows));
    ASSERT_TRUE(PumpUntil([&] { return List(5101).Count() == marker; }));
    // List 5102 still holds the single row from the first request after every malformed reply.
    EXPECT_EQ(List(5102).Count(), 1) << JsonWrite(plus);
  }
  FlushLogs();
  std::string logs;
  for (const auto& f : test::ListFiles(Base() / "logs"))
    logs += test::ReadText(Base() / "logs" / f);
  // A malformed whole-list reply is logged with its command and list id.
  EXPECT_NE(logs.find("TJOClientCore.ProcessCmdWatchStocks|malformed|cmd=2001|did=5102"),
            std::string::npos)
      << logs;

  wholeList(5102, std::nullopt);
  ASSERT_TRUE(PumpUntil([&] { return List(5102).Count() == 0; }));
}

// Every single-row reply changes its row inside a batch, the average price as the highlight.
TEST_F(AccountWatchList, SingleRowRepliesAreBatched) {
  Login("kim");
  Insert(5101, 0, "005930");
  ASSERT_TRUE(PumpUntil([&] { return List(5101).Count() == 1; }));
  std::vector<std::string> updates;
  // For each update of list 5101, the subscriber records whether the list was inside a batch at
  // that moment.
  auto sub = SubscribeScoped<TMsgCustomItemChange>(
      TMessageManager::DefaultManager(), [&](const TMsgCustomItemChange& AMsg) {
        if (AMsg.DataId == 5101 && AMsg.ChangeType == TItemChangeType::icUpdate)
          updates.push_back(List(5101).IsBatch() ? "batch" : "single");
      });
  Core().SendWatchStocksHighlighted("kim", 5101, 0, true, "005930");
  Core().SendWatchStocksAvgPrice("kim", 5101, 0, 71000, "005930");
  ASSERT_TRUE(PumpUntil([&] { return updates.size() == 2; }));
  // Both the highlight and the average price updates arrive inside a batch.
  EXPECT_EQ(updates, (std::vector<std::string>{"batch", "batch"}));
  // Each batch is closed again once its reply has been applied.
  EXPECT_FALSE(List(5101).IsBatch());
  EXPECT_EQ(List(5101).Item("0")->Data().AvgPrice, 71000);
}

// An uid echoed by the server is outside text: it cannot forge a log line.
TEST_F(AccountWatchList, EchoedUidIsEscapedInTheLog) {
  Login("kim");
  // The echoed uid contains a line break that would otherwise start a new log line.
  json::object reply{{"result", true},
                     {">>", json::object{{"uid", "lee\n2024-01-01 [forged]"}, {"did", 5100}}}};
  Server.Send(ServerFrame(2002, "", &reply));
  std::string logs;
  ASSERT_TRUE(PumpUntil([&] {
    FlushLogs();
    logs.clear();
    for (const auto& f : test::ListFiles(Base() / "logs"))
      logs += test::ReadText(Base() / "logs" / f);
    return logs.find("ProcessCmdWatchStocks|ignored|cmd=2002") != std::string::npos;
  }));
  // The break appears in the log as an escaped backslash-n, on the same line as the rest of the
  // entry.
  EXPECT_NE(logs.find(R"(|uid=lee\n2024-01-01 [forged])"), std::string::npos) << logs;
  // No raw line break followed by the injected text exists anywhere in the logs.
  EXPECT_EQ(logs.find("\n2024-01-01 [forged]"), std::string::npos) << logs;
}
