// The messenger MQTT session: its data commands fed headless, then one run through a real
// broker that checks the store, the bus messages and the subscriptions after a restart.
#include <gtest/gtest.h>

#include "Client.MySettings.h"
#include "Messenger.MQTTClient.h"
#include "MessengerTestSupport.h"
#include "Platform.DateTime.h"
#include "Shared.Data.Items.h"
#include "Shared.Messenger.Types.h"
#include "TestServers.h"

namespace vantora {
namespace {

using test::PumpUntil;

// A whole post as it travels: info, data, Open Graph tag, image.
std::string PostJA(int64_t AMsgId, const std::string& ACpId, const std::string& AChId,
                   const std::string& ABody) {
  return "[[" + std::to_string(AMsgId) + R"(,"2026-03-03T01:00:00.000Z",")" + ACpId + R"(",")" +
         AChId + R"(",0,"회사","채널"],["제목","2026-03-03T01:00:00.000Z","",")" + ABody +
         R"("],["","","","","","",0,0],[""]])";
}

std::vector<int64_t> StoredIds(const std::string& ACpId, const std::string& AChId) {
  std::vector<int64_t> ids;
  TMessengerMsgItemsCore::Instance().Iterate(
      ACpId, AChId, true,
      [&](const std::string&, const std::string&, const TMessengerMsg& AMsg, bool&) {
        ids.push_back(AMsg.InfoData.MsgId);
      });
  return ids;
}

class MessengerMQ : public test::TMessengerTest {
 protected:
  TMessengerMQTTClient& MQ() { return TMessengerMQTTClient::Instance(); }
  void Feed(const std::string& APayload) {
    MQ().MQTTClient().ProcessPublish("/msg/root/1", APayload);
  }
};

TEST_F(MessengerMQ, ConnectionSettingsComeFromTheMarketDataSessionSettings) {
  auto& s = TMySettings::Instance();
  s.SetPushHost("127.0.0.9");
  s.SetPushPort(19555);
  s.SetPushUser("someone");
  auto& c = MQ().MQTTClient();
  EXPECT_EQ(c.Name(), "MessengerMQ");
  EXPECT_EQ(c.ServerHost(), "127.0.0.9");
  EXPECT_EQ(c.ServerPort(), 19555);
  EXPECT_EQ(c.UserName(), "someone");
  EXPECT_FALSE(c.IsThreaded());
  EXPECT_FALSE(MQ().Active());
  EXPECT_EQ(TMessengerMQTTClient::Topics(),
            (std::vector<std::string>{"/msg/root/#", "/scx/", "/tpx/", "/psx/"}));
}

TEST_F(MessengerMQ, APostIsStoredBeforeItIsAnnounced) {
  std::vector<int64_t> seenInStore;
  Subs.push_back(SubscribeScoped<TMsgMessengerMsgAdded>(
      TMessageManager::DefaultManager(),
      [&](const TMsgMessengerMsgAdded&) { seenInStore = StoredIds("CP1", ""); }));
  Feed(R"([3,"/msg/root/CP1/",2101,)" + PostJA(77, "CP1", "", "본문") + "]");
  EXPECT_EQ(StoredIds("CP1", ""), std::vector<int64_t>{77});
  EXPECT_EQ(seenInStore, std::vector<int64_t>{77});
  ASSERT_EQ(Bus.size(), 1u);
  EXPECT_EQ(Bus[0].rfind("added /msg/root/CP1/ [[77,", 0), 0u) << Bus[0];
  EXPECT_NE(Bus[0].find("본문"), std::string::npos);
  // The same post again replaces it: still one post.
  Feed(R"([3,"/msg/root/CP1/",2101,)" + PostJA(77, "CP1", "", "고침") + "]");
  EXPECT_EQ(StoredIds("CP1", ""), std::vector<int64_t>{77});
  EXPECT_TRUE(ExceptionLogs().empty());
}

TEST_F(MessengerMQ, ChannelDataCommandsAsATable) {
  Feed(R"([3,"C",2101,)" + PostJA(5, "CP1", "", "a") + "]");
  Feed(R"([3,"C",2101,)" + PostJA(6, "CP1", "", "b") + "]");
  Bus.clear();
  struct TCase {
    std::string Payload;
    std::vector<std::string> Bus;
    std::vector<int64_t> Stored;  // posts of channel CP1| afterwards
    bool Logged;
  };
  const TCase cases[] = {
      // deletion of post 5, announced with the response
      {R"([3,"C",2112,["CP1","",5]])", {R"(delete ["CP1","",5])"}, {6}, false},
      // a two-element response deletes nothing useful but is still announced
      {R"([3,"C",2112,["CP1",""]])", {R"(delete ["","",0])"}, {6}, false},
      {R"([3,"C",2114,[]])", {"clear"}, {6}, false},
      // unknown data commands and plain commands are ignored without a line
      {R"([3,"C",2106,[1]])", {}, {6}, false},
      {R"([2101,[]])", {}, {6}, false},
      // a post array of fewer than four parts: a cleared post, still stored and announced
      {R"([3,"C",2101,[[9,"x","CP1","",0]]])", {"added C " + TMessengerMsg().ToJson()}, {6}, false},
      // a part that is no array: logged, nothing stored or announced
      {R"([3,"C",2101,[[10,"x","CP1","",0],"no",[],[]]])", {}, {6}, true},
      // a frame cut to five elements calls nothing
      {R"([3,"C",2112,["CP1","",6],1])", {}, {6}, false},
  };
  for (const auto& c : cases) {
    Bus.clear();
    Logs.clear();
    Feed(c.Payload);
    EXPECT_EQ(Bus, c.Bus) << c.Payload;
    EXPECT_EQ(StoredIds("CP1", ""), c.Stored) << c.Payload;
    EXPECT_EQ(!ExceptionLogs().empty(), c.Logged) << c.Payload;
  }
}

TEST_F(MessengerMQ, ExtendedFramesChangeThePushedListsByChangeKind) {
  struct TCase {
    std::string Payload;
    std::vector<std::string> Bus;
  };
  const TCase cases[] = {
      {R"([3,"/scx/",2142,["E1",46000,"005930","삼성전자",1],220,0,"k"])",
       {"item 220 0 E1|2025-12-09|005930|1|"}},
      {R"([3,"/tpx/",2147,["E1","005930","삼성전자",70000,3],222,0,"k"])",
       {"item 222 0 E1|005930"}},
      {R"([3,"/tpx/",2147,["E1","005930","삼성전자",68000,3],222,1,"k"])",
       {"item 222 1 E1|005930"}},
      // change kind 3: nothing
      {R"([3,"/tpx/",2147,["E1","000660","하이닉스",1,4],222,3,"k"])", {}},
      {R"([3,"/psx/",2152,[46000.5,"G1","그룹","제목","본문",12],224,0,"12"])", {"item 224 0 12"}},
      {R"([3,"/psx/",2152,[46000.5,"G1","그룹","제목","본문",12],224,2,"12"])", {"item 224 2 12"}},
      {R"([3,"/tpx/",2147,["E1","005930","",0,0],222,2,"k"])", {"item 222 2 E1|005930"}},
      // an item array too short for its record: left out, with a line
      {R"([3,"/tpx/",2147,["E1","005930"],222,0,"k"])", {}},
      // other data commands on extended frames: nothing
      {R"([3,"/tpx/",2101,["E1","005930","",0,0],222,0,"k"])", {}},
  };
  for (const auto& c : cases) {
    Bus.clear();
    Feed(c.Payload);
    EXPECT_EQ(Bus, c.Bus) << c.Payload;
  }
  EXPECT_EQ(TStockCompExItems::Instance().Count(), 1);
  EXPECT_EQ(TTopPicksExItems::Instance().Count(), 0);
  EXPECT_EQ(TPushExItems::Instance().Count(), 0);
  EXPECT_EQ(LogsWith("DEBUG", "ProcessItemChange|").size(), 1u);
  EXPECT_TRUE(ExceptionLogs().empty()) << ExceptionLogs().front();
}

// One run through a real broker.
class MessengerMQBroker : public test::TMessengerTest {
 protected:
  void TearDown() override {
    TSingletonRegistry::DestroyAll();
    Pub.reset();
    Broker.reset();
    TMessengerTest::TearDown();
  }
  bool Start() {
    if (!test::TMosquittoBroker::Available()) return false;
    auto& s = TMySettings::Instance();
    // The market-data session's account: the messenger must log in with exactly it.
    Broker = std::make_unique<test::TMosquittoBroker>(s.PushUser(), "#!quermal!#");
    if (!Broker->Start()) return false;
    s.SetPushPort(Broker->Port());
    s.SetPushReconnectMs(100);
    auto& mq = TMessengerMQTTClient::Instance();
    mq.SetActive(true);
    mq.SetActive(true);
    if (!PumpUntil([&] { return mq.IsConnected() && mq.MQTTClient().SubscribedCount() == 4; }))
      return false;
    Pub = std::make_unique<TMQTTCmdClient>();
    Pub->SetServerPort(Broker->Port());
    Pub->SetUserName(s.PushUser());
    Pub->SetPassword("#!quermal!#");
    Pub->SetWatchDogIntervalMs(100);
    Pub->SetActive(true);
    return PumpUntil([&] { return Pub->IsConnected(); });
  }
  // Publishes until the bus shows the expected number of lines (the broker may take a
  // moment to apply the subscriptions after a reconnect).
  bool PublishUntil(const std::string& ATopic, const std::string& APayload, size_t ABusSize) {
    for (int i = 0; i < 50; ++i) {
      Pub->SendCmd(APayload, ATopic);
      if (PumpUntil([&] { return Bus.size() >= ABusSize; }, 100)) return true;
    }
    return false;
  }
  std::unique_ptr<test::TMosquittoBroker> Broker;
  std::unique_ptr<TMQTTCmdClient> Pub;
};

TEST_F(MessengerMQBroker, PostsAndDeletionsArriveThroughTheBrokerAndSurviveARestart) {
  if (!Start()) GTEST_SKIP() << "no broker";
  auto& mq = TMessengerMQTTClient::Instance();
  const std::string post = R"([3,"/msg/root/CP1/",2101,)" + PostJA(41, "CP1", "", "안녕") + "]";
  ASSERT_TRUE(PublishUntil("/msg/root/CP1/", post, 1));
  EXPECT_EQ(StoredIds("CP1", ""), std::vector<int64_t>{41});
  EXPECT_EQ(Bus[0].rfind("added /msg/root/CP1/ [[41,", 0), 0u) << Bus[0];

  // A restart of the broker: the session comes back with the same four topics, once each.
  Broker->Stop();
  ASSERT_TRUE(PumpUntil([&] { return !mq.IsConnected(); }));
  ASSERT_TRUE(Broker->Start());
  ASSERT_TRUE(PumpUntil([&] { return mq.IsConnected() && Pub->IsConnected(); }, 10000));
  EXPECT_EQ(mq.MQTTClient().SubscribedCount(), 4u);
  Bus.clear();
  ASSERT_TRUE(PublishUntil("/scx/", R"([3,"/scx/",2112,["CP1","",41]])", 1));
  EXPECT_EQ(Bus[0], R"(delete ["CP1","",41])");
  EXPECT_TRUE(StoredIds("CP1", "").empty());

  // An item change published by the session itself comes back on its pushed-list topic.
  const json::array pick{"E1", "005930", "삼성전자", 70000, 3};
  bool got = false;
  for (int i = 0; i < 50 && !got; ++i) {
    mq.PublishItemChange("/tpx/", msgcmd::TopPicksExChange, &pick, 222, TItemChangeType::icAdd,
                         "E1|005930");
    got = PumpUntil([&] { return TTopPicksExItems::Instance().Count() == 1; }, 100);
  }
  ASSERT_TRUE(got);
  EXPECT_EQ(TTopPicksExItems::Instance().Item("E1|005930")->Data().StopLossPrice, 70000);

  EXPECT_TRUE(ExceptionLogs().empty()) << ExceptionLogs().front();
  for (const auto& l : Logs) EXPECT_EQ(l.find("quermal"), std::string::npos) << l;

  mq.SetActive(false);
  ASSERT_TRUE(PumpUntil([&] { return !mq.IsConnected(); }));
  mq.SetActive(false);
  EXPECT_FALSE(mq.Active());
}

}  // namespace
}  // namespace vantora
