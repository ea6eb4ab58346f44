// The MainMQ session: receive path, subscriptions and messages, against a real broker.
#include <gtest/gtest.h>

#include "Client.MySettings.h"
#include "Platform.JsonRead.h"
#include "Platform.JsonWriter.h"
#include "Protocols.MQTTClient.h"
#include "Protocols.h"
#include "Shared.Data.Types.h"
#include "TestServers.h"
#include "TestSupport.h"
#include "Utils.MyDebug.h"

namespace vantora {
namespace {

using test::PumpUntil;

// Fixture for the session tests. The debug log hook fills All with every logged message and fills
// Exceptions with those tagged "Exception". The two dispatch hooks that StartSession installs fill
// Events. Each test asserts on these three lists.
class MainMQTest : public test::TVantoraTest {
 protected:
  void SetUp() override {
    TVantoraTest::SetUp();
    // FastChannel is global, and one test sets it to pick the fast quote channel. Clearing it here
    // and again in TearDown keeps that choice from reaching the next test.
    FastChannel = false;
    // The hook captures this, so TearDown must clear it before the fixture goes away.
    TMyDebug::Instance().OnLog = [this](const void*, int, const std::string& m,
                                        const std::string& t) {
      if (t == "Exception") Exceptions.push_back(m);
      All.push_back(m);
    };
  }
  void TearDown() override {
    TMyDebug::Instance().OnLog = nullptr;
    FastChannel = false;
    // The log hook is cleared first. The registered singletons are then destroyed while the broker
    // is still running, and only after that is the broker released.
    TSingletonRegistry::DestroyAll();
    FBroker.reset();
    TVantoraTest::TearDown();
  }
  // A broker with the built-in account, and the session pointed at it through the settings.
  bool StartSession() {
    // Without a mosquitto broker this returns false, and every caller turns that into GTEST_SKIP
    // rather than a failure.
    if (!test::TMosquittoBroker::Available()) return false;
    auto& s = TMySettings::Instance();
    // The broker gets the push user name from the settings and a fixed password. Deliver's
    // publisher logs in with the same pair.
    FBroker = std::make_unique<test::TMosquittoBroker>(s.PushUser(), "#!quermal!#");
    if (!FBroker->Start()) return false;
    // The broker's port goes into the settings before ApplyServerSettings reads them, so the
    // session connects to this broker.
    s.SetPushPort(FBroker->Port());
    auto& mq = TMQTTClient::Instance();
    mq.ApplyServerSettings(s);
    mq.SetWatchDogIntervalMs(100);
    // Each command is recorded as "cmd <number> <data JSON>". It gets a "conn! " prefix when a
    // connection handle is passed, so a non-empty handle would break the exact Events comparisons.
    mq.OnProcessCmd = [this](TWSConnection c, const std::string&, const json::array&, int32_t ACmd,
                             const json::array& ADataJA) {
      Events.push_back((c ? "conn! " : "") + std::string("cmd ") + std::to_string(ACmd) + " " +
                       JsonWrite(ADataJA));
    };
    // For example, the frame [3,"CS",24,[0,"005930",[]]] is recorded as publish CS 24
    // [0,"005930",[]], carrying the data command 24 rather than 3.
    mq.OnProcessChannelPublish = [this](TWSConnection, const std::string&, const json::array&,
                                        const std::string& AChannelId, int32_t ADataCmd,
                                        const json::array& ADataJA) {
      Events.push_back("publish " + AChannelId + " " + std::to_string(ADataCmd) + " " +
                       JsonWrite(ADataJA));
    };
    mq.SetActive(true);
    return PumpUntil([&] { return mq.IsConnected(); });
  }
  // Publishes a payload on ATopic from a second client and waits until a marker behind it
  // has been handled.
  void Deliver(const std::string& ATopic, const std::string& APayload) {
    // The publisher is created on the first call and reused by later calls in the same test. An
    // ASSERT that fails in this helper only returns from Deliver, so the calling test keeps
    // running.
    if (!FPub) {
      FPub = std::make_unique<TMQTTClientBase>();
      FPub->SetServerPort(FBroker->Port());
      FPub->SetUserName(TMySettings::Instance().PushUser());
      FPub->SetPassword("#!quermal!#");
      FPub->SetActive(true);
      ASSERT_TRUE(PumpUntil([&] { return FPub->IsConnected(); }));
    }
    // A subscription sent may not be in place at the broker yet: a marker that comes through
    // before the payload shows it is; one behind the payload shows the payload was handled.
    for (const bool payload : {false, true}) {
      // Each pass sends up to 50 markers and waits 100 ms for each, about five seconds before
      // giving up. Only the second pass publishes the payload, once, ahead of its markers.
      if (payload) FPub->Publish(ATopic, APayload);
      bool got = false;
      for (int i = 0; i < 50 && !got; ++i) {
        FPub->Publish(ATopic, "[99,[]]");
        // Only the last event is compared, so whatever the payload produced stays just before the
        // marker.
        got = PumpUntil([&] { return !Events.empty() && Events.back() == "cmd 99 []"; }, 100);
      }
      // Retries can leave several markers queued behind the payload. All trailing markers are
      // popped, so Events keeps only what the payloads produced.
      ASSERT_TRUE(got);
      while (!Events.empty() && Events.back() == "cmd 99 []") Events.pop_back();
    }
  }

  std::unique_ptr<test::TMosquittoBroker> FBroker;
  std::unique_ptr<TMQTTClientBase> FPub;
  std::vector<std::string> Events, Exceptions, All;
};

// The channel frame reaches OnProcessChannelPublish and the plain command reaches OnProcessCmd, in
// the order they were published.
TEST_F(MainMQTest, ReceivedFramesReachTheDispatchHooks) {
  if (!StartSession()) GTEST_SKIP() << "no broker";
  auto& mq = TMQTTClient::Instance();
  mq.SendChannelSubscribe("CS");
  Deliver("CS", R"([3,"CS",24,[0,"005930",[]]])");
  Deliver("CS", "[212,[1,2]]");
  EXPECT_EQ(Events,
            (std::vector<std::string>{R"(publish CS 24 [0,"005930",[]])", "cmd 212 [1,2]"}));
  EXPECT_TRUE(Exceptions.empty());
  // No logged line may contain any part of the broker password.
  for (const auto& l : All) EXPECT_EQ(l.find("quermal"), std::string::npos) << l;
}

TEST_F(MainMQTest, MalformedPayloadsAreDroppedOrLoggedAndTheSessionStays) {
  if (!StartSession()) GTEST_SKIP() << "no broker";
  struct TCase {
    const char* Payload;
    const char* Logged;
  };
  // The first eight cases are dropped with no log at all. The next five parse as arrays and fail
  // inside ProcessProtocolJA. The last three fail in DoMQTTPublish before any array exists. Every
  // case must produce no hook event.
  const TCase cases[] = {
      {"abc", ""},
      {R"({"a":1})", ""},
      {" [12,[]]", ""},
      {"", ""},
      {"[7]", ""},
      {R"([3,"CS",24])", ""},
      {"[0,[]]", ""},
      {"[-5,[]]", ""},
      {R"([1,"CS",0,[]])", "TMQTTClient.ProcessProtocolJA|"},  // command 1, data no array
      {"[12,5]", "TMQTTClient.ProcessProtocolJA|"},
      {R"([3,["CS"],24,[]])", "TMQTTClient.ProcessProtocolJA|"},
      {R"(["x",[]])", "TMQTTClient.ProcessProtocolJA|"},
      {"[1e300,[]]", "TMQTTClient.ProcessProtocolJA|"},
      {"[12,[1]", "TMQTTClient.DoMQTTPublish|"},  // passes the text test, no valid JSON
      {"[1}", "TMQTTClient.DoMQTTPublish|"},
      {"[\xff\xfe]", "TMQTTClient.DoMQTTPublish|"},
  };
  auto& mq = TMQTTClient::Instance();
  mq.SendChannelSubscribe("CS");
  for (const auto& c : cases) {
    Events.clear();
    Exceptions.clear();
    // Deliver works for dropped payloads too, because its markers show that the payload was
    // processed, not that it produced anything.
    Deliver("CS", c.Payload);
    EXPECT_TRUE(Events.empty()) << c.Payload;
    if (*c.Logged) {
      ASSERT_EQ(Exceptions.size(), 1u) << c.Payload;
      // rfind with position 0 tests for a prefix. Logged exceptions read "<method>|<message>", as
      // the next test shows in full.
      EXPECT_EQ(Exceptions[0].rfind(c.Logged, 0), 0u) << Exceptions[0];
    } else {
      EXPECT_TRUE(Exceptions.empty()) << c.Payload;
    }
  }
  EXPECT_TRUE(mq.IsConnected());
  // None of the sixteen payloads changes the subscription memory; the single "CS" subscription
  // remains.
  EXPECT_EQ(mq.SubscribedCount(), 1u);
}

TEST_F(MainMQTest, AHookThatRaisesIsLogged) {
  if (!StartSession()) GTEST_SKIP() << "no broker";
  auto& mq = TMQTTClient::Instance();
  mq.SendChannelSubscribe("CS");
  Deliver("CS", "[5,[]]");  // the session works before the hook is replaced
  // The replacement hook must still record marker 99, since Deliver waits for "cmd 99 []" and
  // would fail without it.
  mq.OnProcessCmd = [this](TWSConnection, const std::string&, const json::array&, int32_t ACmd,
                           const json::array&) {
    if (ACmd == 99) Events.push_back("cmd 99 []");
    if (ACmd == 13) throw std::runtime_error("bad");
  };
  Exceptions.clear();
  // Deliver can only succeed if frames after the throwing command are still handled, so this also
  // shows the session survives the exception.
  Deliver("CS", "[13,[]]");
  ASSERT_EQ(Exceptions.size(), 1u);
  EXPECT_EQ(Exceptions[0], "TMQTTClient.ProcessProtocolJA|bad");
}

// Before connecting, a subscribe call is not remembered. Once connected, the quote channel follows
// FastChannel: SC| when false, FC| when true. Any id containing the wildcard + or # is refused,
// which leaves exactly the five channels listed below.
TEST_F(MainMQTest, SubscriptionsFollowTheQuoteFamilyAndRefuseWildcards) {
  auto& mq = TMQTTClient::Instance();
  mq.SendChannelSubscribeCheData("005930");  // not connected: nothing remembered
  EXPECT_EQ(mq.SubscribedCount(), 0u);
  if (!StartSession()) GTEST_SKIP() << "no broker";
  mq.SendChannelSubscribeCheData("005930");
  FastChannel = true;
  mq.SendChannelSubscribeCheData("005930");
  mq.SendChannelSubscribeRealtimeSise();
  mq.SendChannelSubscribeUserId("abc", "PC");
  mq.SubscribeSimpleSise();
  mq.SendChannelSubscribeRealtimeStock("+");
  mq.SendChannelSubscribeDailySP("00#");
  mq.SendChannelSubscribeUserId("a+b", "PC");
  for (const char* t : {"SC|005930", "FC|005930", "/sise/fast/", "UID|abc_PC", "smpl/sise"})
    EXPECT_TRUE(mq.IsSubscribed(t)) << t;
  EXPECT_EQ(mq.SubscribedCount(), 5u);
  mq.SendChannelUnSubscribeRealtimeSise();
  // The unsubscribe shows at once, without pumping.
  EXPECT_FALSE(mq.IsSubscribed("/sise/fast/"));
}

TEST_F(MainMQTest, ConnectionMessagesAndNoPublishingWithoutATopic) {
  int connected = 0, disconnected = 0, published = 0;
  auto& mm = TMessageManager::DefaultManager();
  // These subscriptions are made before StartSession, so the connect message cannot be missed.
  auto s1 = SubscribeScoped<TMsgPubSubClientConnected>(
      mm, [&](const TMsgPubSubClientConnected&) { ++connected; });
  auto s2 = SubscribeScoped<TMsgPubSubClientDisconnected>(
      mm, [&](const TMsgPubSubClientDisconnected&) { ++disconnected; });
  if (!StartSession()) GTEST_SKIP() << "no broker";
  EXPECT_EQ(connected, 1);
  auto& mq = TMQTTClient::Instance();
  mq.OnAfterPublish = [&](TMQTTClientBase*, const std::string&, const std::string&) {
    ++published;
  };
  mq.SendReqStockItems();
  mq.SendReqDataItems(30, 10);
  // None of the three requests publishes while the session has no default topic, including the
  // TMsgSendCmd sent through the default message manager.
  mm.SendMessage(TMsgSendCmd(26, {}));
  EXPECT_EQ(published, 0);
  mq.SetDefaultTopic("out");
  mq.SendReqStockItemSimple("005930");
  // With a default topic set, one request publishes exactly once, counted synchronously without
  // pumping.
  EXPECT_EQ(published, 1);
  mq.SetActive(false);
  // The disconnect message arrives asynchronously, hence the wait.
  ASSERT_TRUE(PumpUntil([&] { return disconnected == 1; }));
}

struct TResultCase {
  const char* Payload;
  bool Result;
};

// No session is started, so no hooks are set. The result does not mean success: [1,"CS",0,[]]
// raises and is logged in the malformed-payload test, yet it returns true here. False comes only
// for the shapes that the classification table treats as ignored.
TEST_F(MainMQTest, ResultOfTheSplit) {
  const TResultCase cases[] = {
      {R"([3,"CS",24,[0,"005930",[]]])", true},
      {R"([3,"CS",24])", false},
      {R"([1,"CS",0,[]])", true},
      {"[212,[1]]", true},
      {"[0,[]]", false},
      {"[7]", false},
  };
  auto& mq = TMQTTClient::Instance();
  for (const auto& c : cases) {
    const json::value v = ParseJson(c.Payload);
    EXPECT_EQ(mq.ProcessProtocolJA("t", c.Payload, v.as_array()), c.Result) << c.Payload;
  }
}

}  // namespace
}  // namespace vantora
