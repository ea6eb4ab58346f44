// JSON-array command frames over MQTT: the frame builders, the receive dispatch fed with
// payloads headless, and the senders against a real broker.
#include <gtest/gtest.h>

#include "Client.MySettings.h"
#include "MQTT.CmdClient.h"
#include "MessengerTestSupport.h"
#include "Platform.JsonRead.h"
#include "TestServers.h"

namespace vantora {
namespace {

using test::PumpUntil;

// A plain command is [cmd, data], with the user id added only when it is non-empty. Channel frames
// are [op, channel, cmd, data], with op 1 for subscribe, 2 for unsubscribe and 3 for publish. The
// Ex builders append three more fields. A null data pointer becomes [].
TEST(MyProtocolsJA, FramesCopyTheDataArrayAndAddOnlyWhatIsGiven) {
  const json::array data{1, "a"};
  struct TCase {
    json::array Frame;
    const char* Text;
  };
  const TCase cases[] = {
      {TMyProtocolsJA::NewCmdJA(101, &data, ""), R"([101,[1,"a"]])"},
      {TMyProtocolsJA::NewCmdJA(101, nullptr, "kim"), R"([101,[],"kim"])"},
      {TMyProtocolsJA::NewCmdChannelJA(2, "CH", 7, &data), R"([2,"CH",7,[1,"a"]])"},
      {TMyProtocolsJA::NewCmdChannelJAEx(3, "CH", 7, nullptr, 172, 1, "k|"),
       R"([3,"CH",7,[],172,1,"k|"])"},
      {TMyProtocolsJA::NewCmdChannelSubscribeJA("CH", 0, nullptr), R"([1,"CH",0,[]])"},
      {TMyProtocolsJA::NewCmdChannelUnsubscribeJA("CH", 0, nullptr), R"([2,"CH",0,[]])"},
      {TMyProtocolsJA::NewCmdChannelPublishJA("CH", 2101, &data), R"([3,"CH",2101,[1,"a"]])"},
      {TMyProtocolsJA::NewCmdChannelPublishJAEx("CH", 2147, &data, 222, 2, "E1|005930"),
       R"([3,"CH",2147,[1,"a"],222,2,"E1|005930"])"},
  };
  for (const auto& c : cases) EXPECT_EQ(JsonWrite(c.Frame), c.Text);
  // The source array is unchanged after being copied into every frame.
  EXPECT_EQ(JsonWrite(data), R"([1,"a"])");
}

// The receive path with recording handlers; no connection needed.
class CmdClientDispatch : public test::TMessengerTest {
 protected:
  void SetUp() override {
    TMessengerTest::SetUp();
    Client.OnCmd = [this](const std::string& AConn, const std::string&, const json::array&,
                          int32_t ACmd, const json::array& ADataJA) {
      // Each handler writes a tagged line ("cmd", "pub", "pubex") so that the tables can compare
      // which handler ran, and with what.
      Events.push_back(AConn + "cmd " + std::to_string(ACmd) + " " + JsonWrite(ADataJA));
    };
    Client.OnChannelPublish = [this](const std::string& AConn, const std::string&,
                                     const json::array&, const std::string& AChannelId,
                                     int32_t ADataCmd, const json::array& ADataJA) {
      Events.push_back(AConn + "pub " + AChannelId + " " + std::to_string(ADataCmd) + " " +
                       JsonWrite(ADataJA));
    };
    Client.OnChannelPublishEx = [this](const std::string& AConn, const std::string&,
                                       const json::array&, const std::string& AChannelId,
                                       int32_t ADataCmd, const json::array& ADataJA, int32_t AW,
                                       int32_t AL, const std::string& AText) {
      Events.push_back(AConn + "pubex " + AChannelId + " " + std::to_string(ADataCmd) + " " +
                       JsonWrite(ADataJA) + " " + std::to_string(AW) + " " + std::to_string(AL) +
                       " " + AText);
    };
  }
  TMQTTCmdClient Client;
  std::vector<std::string> Events;
};

// The payload is trimmed and must start with [ and end with ]. Anything else is dropped without a
// log, including "[1,[]] x". Heads of zero or below, missing data arrays, and extended frames cut
// before their text are also dropped silently. Text that looks like an array but fails to parse is
// logged from `ProcessPublish`. Wrong element types are logged from `ProcessProtocolJA`. Elements
// past the seventh are ignored.
TEST_F(CmdClientDispatch, EachPayloadReachesItsHandlerOrIsDroppedAsDocumented) {
  struct TCase {
    const char* Payload;
    const char* Event;   // "" for none
    const char* Logged;  // "" for no exception line
  };
  const TCase cases[] = {
      {"plain text", "", ""},
      {R"({"c":1})", "", ""},
      {"", "", ""},
      {"[]", "", ""},
      {"[1]", "", ""},
      {R"([3,"CH",2101])", "", ""},
      {R"([3,"CH",2101,[]])", "pub CH 2101 []", ""},
      {R"([3,"CH",2101,[[1]]] )", "pub CH 2101 [[1]]", ""},
      {R"( [3,"CH",2101,[]])", "pub CH 2101 []", ""},  // checked after trimming
      {"\t\r\n [1,[]]\n", "cmd 1 []", ""},
      {" {\"c\":1} ", "", ""},
      {"  ", "", ""},
      {R"([3,"CH",2147,[1],172,0,"E1|"])", "pubex CH 2147 [1] 172 0 E1|", ""},
      {R"([3,"CH",2147,[1],172,0,"E1|",99])", "pubex CH 2147 [1] 172 0 E1|", ""},
      {R"([3,"CH",2147,[1],172])", "", ""},
      {R"([3,"CH",2147,[1],172,0])", "", ""},
      {"[1,[]]", "cmd 1 []", ""},
      {"[2,[5]]", "cmd 2 [5]", ""},
      {"[212,[1,2],\"kim\"]", "cmd 212 [1,2]", ""},
      {"[0,[]]", "", ""},
      {"[-4,[]]", "", ""},
      {R"([3,"CH","x",[]])", "", "TMQTTCmdClient.ProcessProtocolJA|"},
      {R"([3,"CH",2101,{}])", "", "TMQTTCmdClient.ProcessProtocolJA|"},
      {R"([3,"CH",2147,[],"w",0,"k"])", "", "TMQTTCmdClient.ProcessProtocolJA|"},
      {"[12,5]", "", "TMQTTCmdClient.ProcessProtocolJA|"},
      {R"(["x",[]])", "", "TMQTTCmdClient.ProcessProtocolJA|"},
      {"[1}", "", "TMQTTCmdClient.ProcessPublish|Cmd|"},
      {"[1,[]", "", "TMQTTCmdClient.ProcessPublish|Cmd|"},
      {"[1,[]] x", "", ""},  // does not end like JSON text
  };
  for (const auto& c : cases) {
    // Both recorders are cleared per case, so each case is judged on its own events and logs.
    Events.clear();
    Logs.clear();
    // The receive path is driven directly with topic "/t/"; no connection is involved.
    Client.ProcessPublish("/t/", c.Payload);
    // An empty expectation string is detected by its first character being the terminating zero.
    if (*c.Event)
      EXPECT_EQ(Events, std::vector<std::string>{c.Event}) << c.Payload;
    else
      EXPECT_TRUE(Events.empty()) << c.Payload;
    const auto ex = ExceptionLogs();
    if (*c.Logged) {
      ASSERT_EQ(ex.size(), 1u) << c.Payload;
      EXPECT_NE(ex[0].find(c.Logged), std::string::npos) << ex[0];
    } else {
      EXPECT_TRUE(ex.empty()) << c.Payload << " " << (ex.empty() ? "" : ex[0]);
    }
  }
}

// A channel frame (head 3) counts as recognised once it has channel, command and data array; five-
// and six-element extended frames still count, even though the dispatch table shows no handler
// runs for them. Other positive heads only need a data array. Heads of zero or below are never
// recognised.
TEST_F(CmdClientDispatch, RecognisedFramesIncludeCutExtendedFramesButNotZeroHeads) {
  struct TCase {
    const char* Frame;
    bool Recognised;
  };
  const TCase cases[] = {
      {"[]", false},
      {"[5]", false},
      {"[0,[]]", false},
      {"[-4,[]]", false},
      {R"([3,"CH",1])", false},
      {R"([3,"CH",1,[]])", true},
      {R"([3,"CH",1,[],2])", true},
      {R"([3,"CH",1,[],2,3])", true},
      {R"([3,"CH",1,[],2,3,"t"])", true},
      {"[7,[]]", true},
  };
  for (const auto& c : cases) {
    const json::value v = ParseJson(c.Frame);
    // Every case here must parse as a JSON array, since `as_array` is called unchecked.
    EXPECT_EQ(Client.ProcessProtocolJA("/t/", c.Frame, v.as_array()), c.Recognised) << c.Frame;
  }
}

// The handler's exception is caught inside `ProcessProtocolJA`, logged with its method prefix, and
// the frame still returns true.
TEST_F(CmdClientDispatch, AFailingHandlerIsLoggedAndTheFrameStillCountsAsRecognised) {
  Client.OnChannelPublish = [](const std::string&, const std::string&, const json::array&,
                               const std::string&, int32_t,
                               const json::array&) { throw Exception("handler broke"); };
  const json::value v = ParseJson(R"([3,"CH",2101,[]])");
  EXPECT_TRUE(Client.ProcessProtocolJA("/t/", "", v.as_array()));
  EXPECT_EQ(ExceptionLogs(),
            std::vector<std::string>{"Exception: TMQTTCmdClient.ProcessProtocolJA|handler broke"});
}

// Senders against a real broker: what arrives on the wire.
class CmdClientBroker : public test::TMessengerTest {
 protected:
  // The clients are released before the broker so that they close while the broker still runs.
  void TearDown() override {
    Sender.reset();
    Receiver.reset();
    Broker.reset();
    TMessengerTest::TearDown();
  }
  bool Start() {
    // When no mosquitto binary is present this returns false, and the tests skip instead of
    // failing.
    if (!test::TMosquittoBroker::Available()) return false;
    Broker = std::make_unique<test::TMosquittoBroker>("u1", "p1");
    if (!Broker->Start()) return false;
    Sender = std::make_unique<TMQTTCmdClient>();
    Receiver = std::make_unique<TMQTTClientBase>();
    // Both sessions get the same port, credentials and wildcard permission. The cast gives the
    // initializer list a single element type.
    for (TMQTTClientBase* c : {static_cast<TMQTTClientBase*>(Sender.get()), Receiver.get()}) {
      c->SetServerPort(Broker->Port());
      c->SetUserName("u1");
      c->SetPassword("p1");
      c->SetAllowWildcardTopics(true);
    }
    // A plain session records the raw payloads.
    Receiver->OnPublish = [this](const std::string&, const std::string& AText) {
      Wire.push_back(AText);
    };
    // Subscribing to "#" on connect makes the receiver record every topic, including the marker
    // topic.
    Receiver->OnConnect = [this](TMQTTClientBase*) { Receiver->Subscribe("#", false); };
    Sender->OnClientConnect = [this](TMQTTCmdClient*, int ACode, const std::string&) {
      Connects.push_back(ACode);
    };
    Sender->SetActive(true);
    Receiver->SetActive(true);
    // Each wait can fail on its own; either failure makes `Start` return false and the test skip.
    if (!PumpUntil([&] { return Sender->IsConnected() && Receiver->IsConnected(); }) ||
        !PumpUntil([&] { return Receiver->IsSubscribed("#"); }))
      return false;
    // The subscription was sent, not yet taken by the broker: a marker that comes through
    // shows that it is in place (a failure here fails the test).
    Settle();
    // Anything other than markers that arrived before the test proper is discarded.
    Wire.clear();
    return true;
  }
  // Sends a marker behind whatever was sent and waits until it has arrived.
  void Settle() {
    bool got = false;
    // There are up to 50 tries, each resending the marker and pumping for a short wait. This
    // covers a subscription the broker had not yet taken when the first marker went out.
    for (int i = 0; i < 50 && !got; ++i) {
      Sender->SendCmd(std::string("[99,[]]"), "/mark/");
      got = PumpUntil([&] { return !Wire.empty() && Wire.back() == "[99,[]]"; }, 100);
    }
    // An `ASSERT` in a void helper only returns from `Settle`, but it still marks the test failed.
    ASSERT_TRUE(got);
    while (!Wire.empty() && Wire.back() == "[99,[]]") Wire.pop_back();
  }
  std::unique_ptr<test::TMosquittoBroker> Broker;
  std::unique_ptr<TMQTTCmdClient> Sender;
  std::unique_ptr<TMQTTClientBase> Receiver;
  std::vector<std::string> Wire;
  std::vector<int> Connects;
};

// The first three sends have neither a topic nor a default topic and produce nothing. After
// `SetDefaultTopic`, channel subscribe and channel command frames go out.
TEST_F(CmdClientBroker, SendersPublishTheirFramesOnTheirTopicsAndNothingWithoutOne) {
  if (!Start()) GTEST_SKIP() << "no broker";
  // One connect callback, with result code 0.
  EXPECT_EQ(Connects, std::vector<int>{0});
  const json::array data{5};
  // No topic and no default topic: nothing goes out.
  Sender->SendCmd(7, &data, "");
  Sender->SendChannelSubscribe("CH");
  Sender->SendChannelCmd("CH", 3, 2101, &data);
  // With a topic and a user id: a three-element command frame.
  Sender->SetUserId("kim");
  Sender->SendCmd(7, nullptr, "/a/");
  // The publish frame carries the given topic in its channel slot, as the expected
  // [3,"/b/",2101,[5]] shows.
  Sender->SendChannelPublish("/b/", 2101, &data);
  Sender->SendChannelPublishEx("/b/", 2147, nullptr, 222, 2, "E1|");
  const json::array* none = nullptr;
  // Passing a null array pointer to the raw `SendCmd` overload publishes nothing, whereas a null
  // pointer passed to the frame builders becomes [].
  Sender->SendCmd(none, "/a/");
  Sender->SetDefaultTopic("/d/");
  Sender->SendChannelSubscribe("CH");
  Sender->SendChannelCmdEx("CH", 3, 2152, nullptr, 224, 0, "9");
  Settle();
  EXPECT_EQ(Wire, (std::vector<std::string>{R"([7,[],"kim"])", R"([3,"/b/",2101,[5]])",
                                            R"([3,"/b/",2147,[],222,2,"E1|"])", R"([1,"CH",0,[]])",
                                            R"([3,"CH",2152,[],224,0,"9"])"}));
}

TEST_F(CmdClientBroker, NothingIsSentWhileDisconnected) {
  if (!Start()) GTEST_SKIP() << "no broker";
  Sender->SetActive(false);
  ASSERT_TRUE(PumpUntil([&] { return !Sender->IsConnected(); }));
  // Sends made while disconnected are dropped, not queued: nothing from them arrives after
  // reconnecting.
  Sender->SendCmd(std::string("[1,[]]"), "/a/");
  Sender->SendChannelPublish("/b/", 2101, nullptr);
  Sender->SetActive(true);
  ASSERT_TRUE(PumpUntil([&] { return Sender->IsConnected(); }));
  Settle();
  EXPECT_TRUE(Wire.empty()) << Wire.front();
}

}  // namespace
}  // namespace vantora
