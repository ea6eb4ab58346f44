/*
 * Drives the JSON-over-WebSocket client against a local TAccountServer and checks what crosses the
 * wire in both directions. The fixture starts the server listening, creates a client aimed at its
 * port and URL parameter, and records every frame that reaches the catch-all OnCmd handler. Each
 * test advances both sides by pumping the event loop with PumpUntil until a condition holds.
 * Because all frames share one connection in order, waiting for the last frame sent proves that
 * every earlier frame was handled. The tests cover defaults and frame builders, pings, sending,
 * dispatch by command id, channel commands, the reconnect timer and malformed input.
 */
#include <gtest/gtest.h>

#include <boost/json.hpp>

#include "AccountServer.h"
#include "JO.Module.WebSockets.Core.h"
#include "Platform.JsonRead.h"
#include "Platform.JsonWriter.h"
#include "TestSupport.h"

using namespace vantora;
using namespace vantora::jo;
using vantora::test::PumpUntil;
using vantora::test::ServerFrame;
using vantora::test::TAccountServer;

namespace {

// The exact text of a client ping: command 3, every other number zero and every text empty. It is
// compared byte for byte, so the key order matters as well as the values.
const char* const PingText = R"({"c":3,"s":0,"w":0,"l":0,"t":"","u":"","g":""})";

class AccountTransport : public test::TVantoraTest {
 protected:
  void SetUp() override {
    TVantoraTest::SetUp();
    // The port is only known once listening succeeds, and the client reads that port on the next
    // lines.
    ASSERT_TRUE(Server.Listen());
    Client = std::make_unique<TMyWebSocketClient>();
    Client->SetServerPort(Server.Port());
    Client->SetURLParameterText("_RlixsqiEiuat_");
    // OnCmd only receives frames that no registered command handler took. DispatchesByCommandId
    // relies on this, since there only command 777 reaches it.
    Client->OnCmd = [this](TMyWebSocketClient::TConnection*, json::object& AJO,
                           const TMyWebSocketProtocol& AProtocol) {
      // Tests count commands through Cmds, and LastFrame keeps the newest unhandled frame so its
      // fields can be checked.
      Cmds.push_back(AProtocol.MainCmd);
      LastFrame = AJO;
    };
  }
  void TearDown() override {
    // The client is destroyed before the base teardown runs, so its connection and timers are gone
    // by then.
    Client.reset();
    TVantoraTest::TearDown();
  }
  void Connect() {
    Client->SetActive(true);
    // Both sides must agree: the client reports itself connected and the server counts exactly one
    // open connection.
    ASSERT_TRUE(PumpUntil([&] { return Client->IsConnnected() && Server.OpenConnections() == 1; }));
  }
  std::string AllLogs() {
    // Log output is flushed first, so lines written just before this call are in the files that
    // are read.
    FlushLogs();
    std::string all;
    for (const auto& f : test::ListFiles(Base() / "logs"))
      all += test::ReadText(Base() / "logs" / f);
    return all;
  }

  TAccountServer Server;
  std::unique_ptr<TMyWebSocketClient> Client;
  std::vector<int> Cmds;
  json::object LastFrame;
};

}  // namespace

TEST_F(AccountTransport, DefaultsAndFrameBuilders) {
  TMyWebSocketClient c;
  EXPECT_EQ(c.ServerPort(), 80);
  EXPECT_EQ(c.ServerHost(), "127.0.0.1");
  EXPECT_EQ(c.PingInterval(), 1000);
  EXPECT_EQ(c.ReconnectInterval(), 5000);
  EXPECT_FALSE(c.Active());
  EXPECT_FALSE(c.IsConnnected());

  json::object data{{"+", json::array{1, "a"}}};
  // The builder writes c, s, w, l, t and then d. It writes no "u" or "g", unlike ToJO further
  // down.
  auto f = TMyProtocols::NewCmdJO(2002, 0, 0, 0, "", &data);
  EXPECT_EQ(JsonWrite(f), R"({"c":2002,"s":0,"w":0,"l":0,"t":"","d":{"+":[1,"a"]}})");
  // The channel builder uses command 16 and puts the channel id into "t". A null data pointer
  // leaves "d" out.
  EXPECT_EQ(JsonWrite(TMyProtocols::NewCmdChannelJO("ch", 1, 2, 3, nullptr)),
            R"({"c":16,"s":1,"w":2,"l":3,"t":"ch"})");

  TMyWebSocketProtocol p;
  json::object bare = json::parse(R"({"t":"x"})").as_object();
  // With only "t" present, the missing numbers read as 0. FromJO also adds an empty "d" object to
  // the source, which is why DataJO is non-null.
  p.FromJO(&bare);
  EXPECT_EQ(p.MainCmd, 0);
  EXPECT_EQ(p.CmdParamText, "x");
  ASSERT_NE(p.DataJO, nullptr);
  EXPECT_TRUE(bare.contains("d"));  // the empty data object was added
  EXPECT_EQ(p.DataJsonText(), "{}");
  json::object out;
  p.ToJO(&out);
  // ToJO writes "u" and "g" after "d", and those fields are empty here.
  EXPECT_EQ(JsonWrite(out), R"({"c":0,"s":0,"w":0,"l":0,"t":"x","d":{},"u":"","g":""})");
}

TEST_F(AccountTransport, ConnectsToTheParameterPathAndPings) {
  Connect();
  // The request path is "/" followed by the URL parameter text set in SetUp.
  EXPECT_EQ(Server.LastPath(), "/_RlixsqiEiuat_");
  EXPECT_TRUE(Client->IsConnected());
  EXPECT_TRUE(Client->WasConnected());
  // No ping interval is set here, so the default of 1000 ms applies and a ping should arrive well
  // inside the 3000 ms limit.
  ASSERT_TRUE(PumpUntil([&] { return !Server.Received().empty(); }, 3000));
  // Nothing else is sent, so the first received frame must be the ping.
  EXPECT_EQ(Server.Received().front(), PingText);
}

TEST_F(AccountTransport, SendsFramesInKeyOrderOnlyWhileConnected) {
  json::object data{{"uid", "kim"}};
  // This frame is dropped rather than queued: after connecting, only the two later frames reach
  // the server.
  Client->SendCmd(2001, 0, &data);  // not connected: dropped
  // A 60-second interval keeps pings out of Received, so the indices checked below stay fixed.
  Client->SetPingInterval(60000);
  Connect();
  // This overload carries raw text in "t", so the JSON inside it arrives as an escaped string, not
  // as an object.
  Client->SendCmd(101, 0, 0, 0, R"({"UserId":"kim"})", nullptr);
  Client->SendCmd(2001, 0, &data);
  ASSERT_TRUE(PumpUntil([&] { return Server.Received().size() == 2; }));
  EXPECT_EQ(Server.Received()[0],
            R"({"c":101,"s":0,"w":0,"l":0,"t":"{\"UserId\":\"kim\"}","u":"","g":""})");
  EXPECT_EQ(Server.Received()[1],
            R"({"c":2001,"s":0,"w":0,"l":0,"t":"","d":{"uid":"kim"},"u":"","g":""})");
}

TEST_F(AccountTransport, DispatchesByCommandId) {
  Client->SetPingInterval(60000);
  std::vector<std::string> calls;
  // A second registration for 500 replaces this one, so "first" never appears in calls.
  Client->AddCmdProc(
      500, [&](auto*, json::object&, const TMyWebSocketProtocol&) { calls.push_back("first"); });
  Client->AddCmdProc(500, [&](auto*, json::object&, const TMyWebSocketProtocol& p) {
    calls.push_back("obj:" + p.CmdParamText);
  });
  // An array handler receives the "+" array from "d" along with the command id. When "d" is
  // missing, the handler gets an empty array, giving "ja:2141:0".
  Client->AddCmdJAProc(
      2141, [&](auto*, json::object&, const TMyWebSocketProtocol&, int32_t ACmd, json::array& AJA) {
        calls.push_back("ja:" + std::to_string(ACmd) + ":" + std::to_string(AJA.size()));
      });
  // A handler for command 0 catches frames that carry no "c" member at all.
  Client->AddCmdProc(
      0, [&](auto*, json::object&, const TMyWebSocketProtocol&) { calls.push_back("zero"); });
  Connect();
  Server.Send(ServerFrame(500, "t1"));
  Server.Send(R"({"c":2141})");  // no "d": an empty array
  Server.Send(R"({"c":2141,"d":{"+":[[1],[2]]}})");
  Server.Send(R"({"t":"no command"})");  // command 0
  Server.Send(ServerFrame(777, "other"));
  // Command 777 is sent last and has no handler, so it is the first entry in Cmds. Once it
  // arrives, every earlier frame has been dispatched.
  ASSERT_TRUE(PumpUntil([&] { return Cmds.size() == 1; }));
  EXPECT_EQ(calls, (std::vector<std::string>{"obj:t1", "ja:2141:0", "ja:2141:2", "zero"}));
  EXPECT_EQ(Cmds, (std::vector<int>{777}));
  EXPECT_EQ(ReadStr(LastFrame, "t"), "other");
}

TEST_F(AccountTransport, ServerChannelCommands) {
  Client->SetPingInterval(60000);
  std::vector<std::string> channels;
  // Commands 12, 14 and 16 are reported here with the channel id read from "t". Each one is
  // reported even when nothing is sent back.
  Client->OnCmdChannel = [&](auto*, json::object&, const TMyWebSocketProtocol& p,
                             const std::string& AId) {
    channels.push_back(std::to_string(p.MainCmd) + ":" + AId);
  };
  Connect();
  // The first 12 for an unknown id adds "X" to the client channel list and sends a 12 back. That
  // reply is the single frame the server receives.
  Server.Send(ServerFrame(12, "X"));
  Server.Send(ServerFrame(12, "X"));  // known already: nothing sent
  Server.Send(ServerFrame(14, "Y"));  // unknown: nothing sent, still reported
  // Command 16 for a known id is still reported, and "X" remains in the list afterwards.
  Server.Send(ServerFrame(16, "X"));
  Server.Send(ServerFrame(777));  // behind the others: once it is handled, they all are
  ASSERT_TRUE(PumpUntil([&] { return Cmds.size() == 1; }));
  EXPECT_EQ(channels, (std::vector<std::string>{"12:X", "12:X", "14:Y", "16:X"}));
  // The ping interval was raised, so only the one subscription reply can be in Received.
  ASSERT_EQ(Server.Received().size(), 1u);
  EXPECT_EQ(Server.Received()[0], R"({"c":12,"s":0,"w":0,"l":0,"t":"X","u":"","g":""})");
  EXPECT_TRUE(Client->ClientChannel().Exists("X"));
  EXPECT_EQ(Cmds, std::vector<int>{777});
}

// Remove may be handed an id that lives in the memory itself.
TEST(AccountClientChannel, RemoveWithAnIdFromTheMemory) {
  // OnChange reports every add and remove, and only removals are collected here.
  jo::TClientChannel channels;
  std::vector<std::string> removed;
  channels.OnChange = [&](const std::string& AId, jo::TClientChannelChangeAction AAction) {
    if (AAction == jo::TClientChannelChangeAction::caRemove) removed.push_back(AId);
  };
  for (const char* id : {"AAAAAAAAAAAAAAAAAAAAAAAA", "BBBBBBBBBBBBBBBBBBBBBBBB", "CCCC"})
    channels.Add(id);
  // The id passed in is a reference to the list's own first element. The removal must still report
  // that id intact, then leave the remaining order and lookups correct.
  channels.Remove(channels.Items().front());
  EXPECT_EQ(removed, std::vector<std::string>{"AAAAAAAAAAAAAAAAAAAAAAAA"});
  EXPECT_EQ(channels.Items(),
            (std::vector<std::string>{"BBBBBBBBBBBBBBBBBBBBBBBB", "CCCC"}));
  EXPECT_TRUE(channels.Exists("BBBBBBBBBBBBBBBBBBBBBBBB"));
  // Re-adding the removed id works and brings the count back to three.
  channels.Add("AAAAAAAAAAAAAAAAAAAAAAAA");
  EXPECT_EQ(channels.Count(), 3);
}

TEST_F(AccountTransport, ReconnectsAfterTheServerDrops) {
  Client->SetReconnectInterval(300);
  Client->SetPingInterval(60000);
  // Channels added before connecting are kept and subscribed on each connect.
  Client->ClientChannel().Add("A");
  Client->ClientChannel().Add("B");
  int disconnects = 0;
  Client->OnDisconnect = [&](auto*) { ++disconnects; };
  Connect();
  // Remembered channels are subscribed again on every connect, the latest first.
  ASSERT_TRUE(PumpUntil([&] { return Server.Received().size() == 2; }));
  // "B" was added last, so with the latest-first order its subscription is the first frame
  // received.
  EXPECT_NE(Server.Received()[0].find(R"("t":"B")"), std::string::npos);
  // Closing the connection from the server side is what triggers OnDisconnect and arms the
  // reconnect timer.
  Server.DropAll();
  ASSERT_TRUE(PumpUntil([&] { return disconnects == 1; }));
  EXPECT_FALSE(Client->IsConnected());
  EXPECT_TRUE(Client->IsReconnectTimerActive());
  // This is checked right after the disconnect, before the 300 ms interval can pass, so no second
  // connection exists yet.
  EXPECT_EQ(Server.Connections(), 1);  // no attempt before the interval
  ASSERT_TRUE(PumpUntil([&] { return Client->IsConnnected(); }, 3000));
  EXPECT_EQ(Server.Connections(), 2);
  // After a successful reconnect the timer stops again.
  ASSERT_TRUE(PumpUntil([&] { return !Client->IsReconnectTimerActive(); }, 3000));
}

TEST_F(AccountTransport, RetriesWhileTheServerStaysAwayAndNotAfterStop) {
  Client->SetReconnectInterval(200);
  Client->SetPingInterval(60000);
  int errors = 0;
  Client->OnError = [&](TMyWebSocketClient::TConnection*, const std::string&) { ++errors; };
  Connect();
  // The port is saved so the server can listen on the same one later, where the client still
  // points.
  const uint16_t port = Server.Port();
  // The server stops listening before it drops connections, so every reconnect attempt fails and
  // raises OnError.
  Server.StopListening();
  Server.DropAll();
  ASSERT_TRUE(PumpUntil([&] { return Client->IsReconnectTimerActive(); }));
  // Several failed attempts; the timer keeps going.
  const int before = errors;
  // Three more failures at a 200 ms interval show that the timer keeps retrying instead of giving
  // up.
  ASSERT_TRUE(PumpUntil([&] { return errors >= before + 3; }));
  EXPECT_TRUE(Client->IsReconnectTimerActive());
  EXPECT_TRUE(Client->Active());

  // Deactivating stops the timer at once, with no event loop pumping needed.
  Client->SetActive(false);
  EXPECT_FALSE(Client->IsReconnectTimerActive());
  ASSERT_TRUE(Server.Listen(port));
  // Nothing is left that could start an attempt: no timer, not active, no socket open.
  EXPECT_FALSE(Client->Active());
  EXPECT_FALSE(Client->IsReconnectTimerActive());
  EXPECT_FALSE(Client->IsConnnected());
  // The server listens again, yet its connection count stays at the single first connection, so no
  // attempt was made after the stop.
  EXPECT_EQ(Server.Connections(), 1);

  // Reactivating connects directly, without waiting for a timer.
  Client->SetActive(true);
  ASSERT_TRUE(PumpUntil([&] { return Client->IsConnnected(); }));
}

TEST_F(AccountTransport, StopWhileConnectedDoesNotReconnect) {
  Client->SetReconnectInterval(200);
  Client->SetPingInterval(60000);
  Connect();
  Client->SetActive(false);
  // The wait covers both sides: the server has seen the close and the client reports itself
  // disconnected.
  ASSERT_TRUE(PumpUntil([&] { return Server.OpenConnections() == 0 && !Client->IsConnected(); }));
  // The close did not arm the reconnect timer, the only thing that could start an attempt.
  EXPECT_FALSE(Client->IsReconnectTimerActive());
  EXPECT_FALSE(Client->Active());
  EXPECT_EQ(Server.Connections(), 1);
}

TEST_F(AccountTransport, MalformedFramesDoNoHarm) {
  Client->SetPingInterval(60000);
  Client->AddCmdJAProc(
      2141, [](auto*, json::object&, const TMyWebSocketProtocol&, int32_t, json::array&) {});
  // The thrown EConvertError is caught inside the client's command processing and logged. It does
  // not close the connection.
  Client->AddCmdProc(900, [](auto*, json::object&, const TMyWebSocketProtocol&) {
    throw EConvertError("handler failed");
  });
  Connect();
  // Cmd is -1 for a frame dropped before dispatch and -2 for a frame taken by a handler that
  // fails. Otherwise it is the command that reaches OnCmd.
  struct Case {
    const char* Text;
    int Cmd;  // -1: dropped before dispatch
    const char* ParamText;
  } cases[] = {
      {"not json", -1, ""},
      {"{broken", -1, ""},
      {"{\"c\":1", -1, ""},              // starts like JSON, fails to parse
      {"[101,0,0]", -1, ""},             // an array, not an object
      {R"({"c":"abc"})", -1, ""},        // a number member holding other text
      {R"({"c":{"x":1}})", -1, ""},      // a number member holding an object
      {R"({"c":101,"d":[1]})", -1, ""},  // "d" not an object
      {R"({"c":"101"})", 101, ""},       // numeric text is read as the number
      {R"({"c":102,"t":5})", 102, "5"},  // a number where text is expected
      {R"({"c":103,"s":null})", 103, ""},
      {R"({})", 0, ""},                        // every member missing
      {R"({"c":2141,"d":{"+":{}}})", -2, ""},  // "+" not an array: caught and logged
      {R"({"c":900})", -2, ""},                // a failing handler: caught and logged
  };
  for (const auto& c : cases) {
    Cmds.clear();
    Server.Send(std::string(c.Text));
    // The marker frame travels behind each bad frame on the same connection. Its arrival shows the
    // bad frame was processed and the client survived it.
    Server.Send(ServerFrame(555));  // the client is still alive after each bad frame
    ASSERT_TRUE(PumpUntil([&] { return !Cmds.empty() && Cmds.back() == 555; })) << c.Text;
    if (c.Cmd >= 0) {
      // The bad frame's own command is recorded first, followed by the marker 555.
      ASSERT_EQ(Cmds.size(), 2u) << c.Text;
      EXPECT_EQ(Cmds[0], c.Cmd) << c.Text;
    } else {
      // For -1 and -2 cases only the marker is recorded: the frame was dropped, or it went to a
      // registered handler instead of OnCmd.
      EXPECT_EQ(Cmds.size(), 1u) << c.Text;
    }
  }
  const std::string logs = AllLogs();
  // The failing handler leaves a log line made of the processing method's name and the exception
  // text.
  EXPECT_NE(logs.find("TMyWebSocketClient.ProcessCmd|handler failed"), std::string::npos) << logs;
  EXPECT_TRUE(Client->IsConnnected());
}
