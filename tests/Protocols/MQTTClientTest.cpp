// The MQTT session base against a real mosquitto broker on loopback.
#include <gtest/gtest.h>

#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <functional>

#include "MQTT.Client.h"
#include "TestServers.h"
#include "TestSupport.h"
#include "Utils.MyDebug.h"

namespace vantora {
namespace {

using test::PumpUntil;

size_t OpenDescriptors() {
  size_t n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
  return n;
}

const std::string User = "dorvask";
const std::string Password = "#!quermal!#";

class TRecordingClient : public TMQTTClientBase {
 public:
  std::vector<int> ConnAcks;
  std::vector<std::pair<std::string, std::string>> Received;
  int Connects = 0, Disconnects = 0;
  TRecordingClient(uint16_t APort, const std::string& APassword = Password) {
    SetName("TestMQ");
    SetServerHost("127.0.0.1");
    SetServerPort(APort);
    SetUserName(User);
    SetPassword(APassword);
    SetWatchDogIntervalMs(100);
    OnConnect = [this](TMQTTClientBase*) { ++Connects; };
    OnDisconnect = [this](TMQTTClientBase*) { ++Disconnects; };
    OnPublish = [this](const std::string& t, const std::string& x) { Received.emplace_back(t, x); };
  }
  bool Got(const std::string& ATopic, const std::string& AText) const {
    for (const auto& r : Received)
      if (r.first == ATopic && r.second == AText) return true;
    return false;
  }

 protected:
  void DoMQTTConnect(int AReasonCode, const std::string& AReasonName) override {
    ConnAcks.push_back(AReasonCode);
    TMQTTClientBase::DoMQTTConnect(AReasonCode, AReasonName);
  }
};

class MQTTClientTest : public test::TVantoraTest {
 protected:
  void SetUp() override {
    TVantoraTest::SetUp();
    if (!test::TMosquittoBroker::Available()) GTEST_SKIP() << "mosquitto is not installed";
    FBroker = std::make_unique<test::TMosquittoBroker>(User, Password);
    ASSERT_TRUE(FBroker->Start());
    TMyDebug::Instance().OnLog = [this](const void*, int, const std::string& m,
                                        const std::string&) { Log.push_back(m); };
  }
  void TearDown() override {
    TMyDebug::Instance().OnLog = nullptr;
    FBroker.reset();
    TVantoraTest::TearDown();
  }
  // Publishes from APublisher until AReceiver has the text (the subscription may still be
  // on its way to the broker when the first one goes out).
  static bool Deliver(TMQTTClientBase& APublisher, TRecordingClient& AReceiver,
                      const std::string& ATopic, const std::string& AText) {
    for (int i = 0; i < 50; ++i) {
      APublisher.Publish(ATopic, AText);
      if (PumpUntil([&] { return AReceiver.Got(ATopic, AText); }, 100)) return true;
    }
    return false;
  }

  std::unique_ptr<test::TMosquittoBroker> FBroker;
  std::vector<std::string> Log;
};

TEST_F(MQTTClientTest, SubscribePublishAndReceive) {
  TRecordingClient sub(FBroker->Port()), pub(FBroker->Port());
  sub.OnConnect = [&](TMQTTClientBase* c) {
    ++sub.Connects;
    c->Subscribe("CS");
  };
  sub.SetActive(true);
  pub.SetActive(true);
  ASSERT_TRUE(PumpUntil([&] { return sub.IsConnected() && pub.IsConnected(); }));
  EXPECT_EQ(sub.ConnAcks, std::vector<int>{0});
  EXPECT_TRUE(sub.IsSubscribed("CS"));
  ASSERT_TRUE(Deliver(pub, sub, "CS", R"([3,"CS",24,[]])"));
  // A second subscribe of a remembered topic sends nothing new; unsubscribe stops delivery.
  sub.Subscribe("CS");
  EXPECT_EQ(sub.SubscribedCount(), 1u);
  sub.UnSubscribe("CS");
  EXPECT_FALSE(sub.IsSubscribed("CS"));
  for (const auto& l : Log) EXPECT_EQ(l.find(Password), std::string::npos) << l;
}

TEST_F(MQTTClientTest, ABurstArrivesWholeAndInOrder) {
  // Large and small publications back to back: several packets per read of the socket,
  // some of them split across reads.
  TRecordingClient sub(FBroker->Port()), pub(FBroker->Port());
  sub.OnConnect = [&](TMQTTClientBase* c) {
    ++sub.Connects;
    c->Subscribe("B");
  };
  sub.SetActive(true);
  pub.SetActive(true);
  ASSERT_TRUE(PumpUntil([&] { return sub.IsConnected() && pub.IsConnected(); }));
  ASSERT_TRUE(Deliver(pub, sub, "B", "start"));
  sub.Received.clear();
  std::vector<std::string> sent;
  for (int i = 0; i < 300; ++i)
    sent.push_back(std::to_string(i) + std::string(i % 7 == 0 ? 70000 : i % 50, 'x'));
  for (const auto& t : sent) pub.Publish("B", t);
  ASSERT_TRUE(PumpUntil([&] { return sub.Received.size() >= sent.size(); }, 20000))
      << sub.Received.size();
  std::vector<std::string> got;
  for (const auto& r : sub.Received) got.push_back(r.second);
  EXPECT_EQ(got, sent);
  EXPECT_TRUE(sub.IsConnected());
}

TEST_F(MQTTClientTest, AHandlerMayEndTheSessionInTheMiddleOfABurst) {
  // Publications are handed on as the read that found them ends: a handler that destroys
  // its session there takes the rest of the burst with it, and nothing runs on afterwards.
  auto sub = std::make_unique<TRecordingClient>(FBroker->Port());
  TRecordingClient pub(FBroker->Port());
  sub->OnConnect = [](TMQTTClientBase* c) { c->Subscribe("E"); };
  sub->SetActive(true);
  pub.SetActive(true);
  ASSERT_TRUE(PumpUntil([&] { return sub->IsConnected() && pub.IsConnected(); }));
  ASSERT_TRUE(Deliver(pub, *sub, "E", "start"));
  int seen = 0;
  sub->OnPublish = [&](const std::string&, const std::string& AText) {
    if (AText == "start") return;
    ++seen;
    if (seen == 3) sub.reset();
  };
  for (int i = 0; i < 200; ++i) pub.Publish("E", std::to_string(i));
  ASSERT_TRUE(PumpUntil([&] { return sub == nullptr; }, 10000));
  test::PumpFor(300);
  EXPECT_EQ(seen, 3);
  // The publisher's own session is unharmed.
  TRecordingClient other(FBroker->Port());
  other.OnConnect = [](TMQTTClientBase* c) { c->Subscribe("E"); };
  other.SetActive(true);
  ASSERT_TRUE(PumpUntil([&] { return other.IsConnected(); }));
  EXPECT_TRUE(Deliver(pub, other, "E", "after"));
}

TEST_F(MQTTClientTest, AWrongPasswordIsRefusedAndRetried) {
  TRecordingClient c(FBroker->Port(), "wrong");
  c.SetActive(true);
  ASSERT_TRUE(PumpUntil([&] { return c.ConnAcks.size() >= 2; }));
  EXPECT_EQ(c.ConnAcks[0], 135);  // not authorized
  EXPECT_FALSE(c.IsConnected());
  // Retries reuse the handle: no descriptors pile up.
  const size_t fds = OpenDescriptors();
  ASSERT_TRUE(PumpUntil([&] { return c.ConnAcks.size() >= 8; }));
  EXPECT_LE(OpenDescriptors(), fds + 1);
  EXPECT_EQ(c.Connects, 0);
  c.SetActive(false);
  for (const auto& l : Log) EXPECT_EQ(l.find("wrong"), std::string::npos) << l;
}

// How often the broker logged a SUBSCRIBE packet, and how often each topic was in one.
struct TSubscribeCount {
  size_t Packets = 0;
  std::map<std::string, int> Topics;
};
TSubscribeCount CountSubscribes(const std::string& ALog) {
  TSubscribeCount r;
  std::istringstream lines(ALog);
  std::string line;
  bool inSubscribe = false;
  while (std::getline(lines, line)) {
    if (line.find("Received SUBSCRIBE from") != std::string::npos) {
      ++r.Packets;
      inSubscribe = true;
      continue;
    }
    const size_t tab = line.find(": \t");
    const size_t qos = line.rfind(" (QoS ");
    if (inSubscribe && tab != std::string::npos && qos != std::string::npos && qos > tab + 3)
      ++r.Topics[line.substr(tab + 3, qos - tab - 3)];
    else
      inSubscribe = false;
  }
  return r;
}

// The broker dies hard (SIGKILL) under a client with many topics. After it is back, every
// remembered topic is subscribed again exactly once, though the owner subscribes only on
// the first connect.
TEST_F(MQTTClientTest, AfterTheBrokerIsKilledEveryTopicIsSubscribedOnceAgain) {
  std::vector<std::string> topics;
  for (int i = 0; i < 60; ++i) topics.push_back("/sise/fast/" + std::to_string(100000 + i) + "/");
  TRecordingClient sub(FBroker->Port());
  sub.OnConnect = [&](TMQTTClientBase* c) {
    if (++sub.Connects == 1)
      for (const auto& t : topics) c->Subscribe(t);
  };
  sub.SetActive(true);
  ASSERT_TRUE(PumpUntil([&] { return CountSubscribes(FBroker->Log()).Packets == topics.size(); }));

  FBroker->Kill();
  ASSERT_TRUE(PumpUntil([&] { return sub.Disconnects == 1; }));
  EXPECT_FALSE(sub.IsConnected());
  // A few refused retries while the broker is away.
  auto retries = [&] {
    return std::count_if(Log.begin(), Log.end(), [](const std::string& l) {
      return l.find("WatchDogTimer|Active=True") != std::string::npos;
    });
  };
  const auto before = retries();
  ASSERT_TRUE(PumpUntil([&] { return retries() >= before + 3; }));
  ASSERT_TRUE(FBroker->Start());
  ASSERT_TRUE(PumpUntil([&] { return sub.Connects == 2; }, 10000));
  ASSERT_TRUE(PumpUntil([&] { return CountSubscribes(FBroker->Log()).Packets >= topics.size(); }));

  // Deliveries on the first and last topic: the link is whole, and anything the client
  // sent after its subscriptions has reached the broker's log by now.
  TRecordingClient pub(FBroker->Port());
  pub.SetActive(true);
  ASSERT_TRUE(PumpUntil([&] { return pub.IsConnected(); }));
  EXPECT_TRUE(Deliver(pub, sub, topics.front(), "[332,[]]"));
  EXPECT_TRUE(Deliver(pub, sub, topics.back(), "[154,[]]"));
  TSubscribeCount count = CountSubscribes(FBroker->Log());
  EXPECT_EQ(count.Packets, topics.size());
  EXPECT_EQ(count.Topics.size(), topics.size());
  for (const auto& t : topics) EXPECT_EQ(count.Topics[t], 1) << t;
}

TEST_F(MQTTClientTest, SubscriptionsNeedAConnectionAndAPlainTopic) {
  TRecordingClient c(FBroker->Port());
  c.Subscribe("CS");  // offline: not remembered
  EXPECT_FALSE(c.IsSubscribed("CS"));
  c.SetActive(true);
  ASSERT_TRUE(PumpUntil([&] { return c.IsConnected(); }));
  for (const char* t : {"FC|+", "#", "smpl#", "a/+/b", ""}) {
    c.Subscribe(t);
    EXPECT_FALSE(c.IsSubscribed(t)) << t;
  }
  c.UnSubscribe("never");  // nothing to forget
  c.SetActive(false);
  EXPECT_FALSE(c.IsConnected() && c.Active());
  ASSERT_TRUE(PumpUntil([&] { return !c.IsConnected(); }));
  EXPECT_EQ(c.Disconnects, 1);
}

TEST_F(MQTTClientTest, ReconnectWithADelayStartsAgain) {
  TRecordingClient c(FBroker->Port());
  c.SetActive(true);
  ASSERT_TRUE(PumpUntil([&] { return c.IsConnected(); }));
  c.Reconnect(50);
  EXPECT_FALSE(c.Active());
  ASSERT_TRUE(PumpUntil([&] { return c.Connects == 2; }));
  EXPECT_TRUE(c.Active());
}

// A peer that accepts TCP and never answers CONNECT: the attempt is given up after
// ConnectTimeoutMs (3 s) and tried again every watchdog interval (5 s), from Start on.
TEST_F(MQTTClientTest, AnUnansweredConnectIsGivenUpAndRetried) {
  test::TMuteTcpServer mute;
  TRecordingClient c(mute.Port());
  c.SetWatchDogIntervalMs(TMQTTClientBase::DefaultWatchDogIntervalMs);
  c.SetActive(true);
  ASSERT_TRUE(PumpUntil([&] { return mute.Connections().size() >= 2; }, 9000));
  const auto& conns = mute.Connections();
  ASSERT_GE(conns[0].ClosedMs, 0);
  const int64_t gaveUp = conns[0].ClosedMs - conns[0].AcceptedMs;
  EXPECT_GE(gaveUp, TMQTTClientBase::ConnectTimeoutMs - 500);
  EXPECT_LE(gaveUp, TMQTTClientBase::ConnectTimeoutMs + 1000);
  const int64_t retry = conns[1].AcceptedMs - conns[0].AcceptedMs;
  EXPECT_GE(retry, TMQTTClientBase::DefaultWatchDogIntervalMs - 500);
  EXPECT_LE(retry, TMQTTClientBase::DefaultWatchDogIntervalMs + 1500);
  EXPECT_FALSE(c.IsConnected());
}

// A host name is looked up off the main thread: the event loop runs on during a slow
// lookup, and the client connects to the address the lookup gave.
class TSlowLookupClient : public TRecordingClient {
 public:
  using TRecordingClient::TRecordingClient;
  std::vector<std::string> Lookups;

 protected:
  void ResolveHost(const std::string& AHost,
                   std::function<void(const std::string&)> ADone) override {
    Lookups.push_back(AHost);
    QTimer::singleShot(1500, &FContext, [ADone] { ADone("127.0.0.1"); });
  }

 private:
  QObject FContext;
};

TEST_F(MQTTClientTest, AHostNameIsLookedUpWithoutBlocking) {
  TSlowLookupClient c(FBroker->Port());
  c.SetServerHost("broker.vantora.test");
  int ticks = 0;
  QTimer tick;
  QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
  tick.start(20);
  c.SetActive(true);
  EXPECT_EQ(c.Lookups, std::vector<std::string>{"broker.vantora.test"});
  ASSERT_TRUE(PumpUntil([&] { return c.IsConnected(); }, 5000));
  EXPECT_GE(ticks, 30);  // the loop kept turning while the name was looked up
  EXPECT_EQ(c.Lookups.size(), 1u);
  // The real lookup of a name from the hosts file.
  TRecordingClient local(FBroker->Port());
  local.SetServerHost("localhost");
  local.SetActive(true);
  ASSERT_TRUE(PumpUntil([&] { return local.IsConnected(); }));
}

TEST(MQTTChannelIds, LastPartAndSameness) {
  EXPECT_EQ(TMQTTClientBase::GetLastChannelId("/sise/fast/005930/"), "005930");
  EXPECT_EQ(TMQTTClientBase::GetLastChannelId("sise/fast/005930"), "005930");
  EXPECT_EQ(TMQTTClientBase::GetLastChannelId("CS"), "CS");
  EXPECT_EQ(TMQTTClientBase::GetLastChannelId(""), "");
  EXPECT_FALSE(TMQTTClientBase::IsChannelSame("", ""));
  EXPECT_TRUE(TMQTTClientBase::IsChannelSame("CS", "CS"));
  EXPECT_FALSE(TMQTTClientBase::IsChannelSame("CS", "cs"));
}

}  // namespace
}  // namespace vantora
