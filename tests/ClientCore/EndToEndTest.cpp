// The whole login against loopback peers: the account service, the market-data WebSocket
// server and a real mosquitto broker; then live publications reach the stores.
#include <gtest/gtest.h>

#include "AccountServer.h"
#include "Client.MySettings.h"
#include "ClientCoreTestSupport.h"
#include "Data.Custom.h"
#include "Data.Extra.h"
#include "JO.Client.Core.h"
#include "JO.Custom.Protocols.Data.h"
#include "Module.Events.h"
#include "OpenApi.Messages.h"
#include "Platform.JsonRead.h"
#include "Platform.JsonWriter.h"
#include "Protocols.Client.h"
#include "Protocols.MQTTClient.h"
#include "Protocols.Messages.h"
#include "Protocols.h"
#include "Shared.ExpertItems.h"
#include "TestLoginWindow.h"
#include "TestServers.h"
#include "Utils.JsonHelper.h"

namespace vantora::test {
namespace {

// The password the login window submits.
const char* const Password = "Pw-1234!";

// The topics of the SUBSCRIBE packets in a broker log, in order.
std::vector<std::string> SubscribedTopics(const std::string& ALog) {
  // Each tab starts a candidate topic that runs up to the next " (QoS " on the same line. For
  // example, "...\tsmpl/nh (QoS 0)\n" yields "smpl/nh".
  std::vector<std::string> topics;
  size_t pos = 0;
  while ((pos = ALog.find('\t', pos)) != std::string::npos) {
    const size_t end = ALog.find(" (QoS ", pos);
    const size_t eol = ALog.find('\n', pos);
    // Skips a tab whose line has no " (QoS ", so the search cannot take a topic end from a later
    // line.
    if (end != std::string::npos && (eol == std::string::npos || end < eol))
      topics.push_back(ALog.substr(pos + 1, end - pos - 1));
    ++pos;
  }
  return topics;
}

class EndToEndTest : public TClientCoreTest {
 protected:
  // Drops the singletons first, which include MainMQ and the cores, then the second publisher, the
  // market server and the broker, and only then the base teardown.
  void TearDown() override {
    TSingletonRegistry::DestroyAll();
    FPub.reset();
    Market.reset();
    Broker.reset();
    TClientCoreTest::TearDown();
  }

  // The account service answers the login and the user information.
  void PlayAccount(TAccountServer& AServer, const std::string& AText) {
    // Answers 101 with a successful login that echoes the user id, and 125 with one user row. Its
    // EXP_ID E7 is the expert id the login window is given, and the test expects the expert check
    // to pass. Other commands get no answer, though the server still records them for ReceivedCmd.
    const auto frame = json::parse(AText).as_object();
    const int cmd = ReadInt(frame, "c");
    if (cmd == 101) {
      const auto req = FromJson(TLoginReq{}, ReadStr(frame, "t"));
      TLoginResp resp;
      resp.LoginRequest = req;
      resp.UserId = req.UserId;
      resp.LoginResult = TLoginResult::lrSuccess;
      AServer.Send(ServerFrame(101, ToJson(resp)));
    } else if (cmd == 125) {
      const auto req = FromJson(TSelectUserInfoReq{}, ReadStr(frame, "t"));
      TSelectUserInfoResp resp;
      resp.SelectUserInfoRequest = req;
      json::object data;
      data["+"] = json::array{json::object{{"ui", req.UserId}, {"um", "김철수"}, {"EXP_ID", "E7"}}};
      AServer.Send(ServerFrame(125, ToJson(resp), &data));
    }
  }

  // The market-data server answers the login, the stock master and one data set.
  void PlayMarket(const std::string& AText) {
    // Records every command, with a 190 recorded together with its data id (e.g. "190/60"). It
    // answers only 290 with the 292 login echo, 26 with a two-stock master, and 190 for data set
    // 60 with one expert E7.
    const json::value v = ParseJson(AText);
    const json::array& a = v.as_array();
    const int32_t cmd = ReadInt(a, 0);
    MarketCmds.push_back(cmd == 190 ? "190/" + std::to_string(ReadInt(ReadArray(a, 1), 0))
                                    : std::to_string(cmd));
    if (cmd == 290) {
      TLoginReqWS req;
      req.FromJA(&ReadArray(a, 1));
      Market->SendToAll(JsonWrite(json::array{
          292, json::array{req.LoginId, req.LoginPwd, 1, 0, "{}"}}));
    } else if (cmd == 26) {
      Market->SendToAll(JsonWrite(json::array{
          27, json::array{json::array{StockDataJA("005930", "삼성전자", 70000, 70000)},
                          json::array{StockDataJA("000660", "SK하이닉스", 100000, 100000)}}}));
    } else if (cmd == 190 && ReadInt(ReadArray(a, 1), 0) == 60) {
      TExpertData e;
      e.FId = "E7";
      e.FName = "전문가";
      Market->SendToAll(JsonWrite(json::array{
          192, json::array{60, json::array{TExpertItems::Instance().ItemToJA(e)}}}));
    }
  }

  // Publishes a frame from a second broker client.
  void Publish(const std::string& ATopic, const json::array& AFrame) {
    // The publisher is created and connected on first use with the push credentials, then reused
    // for later frames.
    if (!FPub) {
      FPub = std::make_unique<TMQTTClientBase>();
      FPub->SetServerPort(Broker->Port());
      FPub->SetUserName(TMySettings::Instance().PushUser());
      FPub->SetPassword(TMySettings::Instance().PushPassword());
      FPub->SetActive(true);
      ASSERT_TRUE(PumpUntil([&] { return FPub->IsConnected(); }));
    }
    FPub->Publish(ATopic, JsonWrite(AFrame));
  }

  std::unique_ptr<TMosquittoBroker> Broker;
  std::unique_ptr<TLocalWebSocketServer> Market;
  std::unique_ptr<TMQTTClientBase> FPub;
  // Every command the market server received, in arrival order, in PlayMarket's notation.
  std::vector<std::string> MarketCmds;
};

TEST_F(EndToEndTest, WholeLoginThenLivePublicationsReachTheStores) {
  if (!TMosquittoBroker::Available()) GTEST_SKIP() << "no mosquitto";
  auto& s = TMySettings::Instance();
  Broker = std::make_unique<TMosquittoBroker>(s.PushUser(), s.PushPassword());
  ASSERT_TRUE(Broker->Start());
  Market = std::make_unique<TLocalWebSocketServer>();
  Market->OnText = [this](const std::string& AText) { PlayMarket(AText); };
  TAccountServer account;
  ASSERT_TRUE(account.Listen());
  account.OnFrame = [this](TAccountServer& AServer, const std::string& AText) {
    PlayAccount(AServer, AText);
  };
  // Every service is pointed at loopback. The padded user id " kimy " is still expected to appear
  // later as "/push/kimy".
  s.SetPushPort(Broker->Port());
  s.SetMarketHost("127.0.0.1");
  s.SetMarketPort(Market->Port());
  s.SetAccountHost("127.0.0.1");
  s.SetAccountPort(account.Port());
  s.SetAccountPingMs(60000);
  s.SetYuantaUserId(" kimy ");
  // A short push reconnect delay keeps the broker restart at the end of the test quick.
  s.SetPushReconnectMs(200);

  // The application switches both cores on; the login window logs in.
  Core().SetActive(true);
  auto& jo = TJOClientCore::Instance();
  jo.SetActive(true);
  // The two commands awaited are the pair of 330 frames at the head of the expected list below.
  ASSERT_TRUE(PumpUntil([&] {
    return TProtoClient::Instance().IsConnected() && jo.IsConnected() && MarketCmds.size() >= 2;
  }));
  // Armed before the login so that the connected message it produces is captured.
  TMsgRecorder<TMsgWebSocketConnected> connected;
  TLoginWindow window("A-1", "E7");
  window.Login("kim", Password);

  // 101 -> 290/292 -> 125 -> expert check -> 103, 26, MainMQ connect -> the request sequence.
  auto& mq = TMQTTClient::Instance();
  ASSERT_TRUE(PumpUntil([&] { return mq.IsConnected(); }, 10000));
  ASSERT_TRUE(PumpUntil([&] { return !account.ReceivedCmd(103).empty(); }));
  // 4+2+3+3+19+4 = 35, the length of want below: 12 fixed entries plus 23 requests of kind 190.
  ASSERT_TRUE(PumpUntil([&] { return MarketCmds.size() >= 4 + 2 + 3 + 3 + 19 + 4; }, 10000));
  ASSERT_TRUE(PumpUntil([&] { return !Core().ReqSequenceRunning(); }));
  EXPECT_EQ(Core().UserId(), "kim");
  EXPECT_TRUE(Core().IsExpertCheckValid());
  EXPECT_FALSE(account.ReceivedCmd(101).empty());
  EXPECT_FALSE(account.ReceivedCmd(125).empty());
  // The user is an expert: the three expert lists are asked for.
  for (int cmd : {2140, 2145, 2150}) EXPECT_FALSE(account.ReceivedCmd(cmd).empty()) << cmd;
  std::vector<std::string> want = {"330", "330", "290", "26", "150", "160", "200", "210", "215",
                                   "190/90", "190/80", "190/82"};
  for (int id : {22, 24, 26, 28, 60, 106, 108, 136, 140, 150, 152, 154, 156, 160, 162, 164, 200,
                 202, 204, 30, 32, 34, 226})
    want.push_back("190/" + std::to_string(id));
  EXPECT_EQ(MarketCmds, want);
  // The two stocks of the 27 answer to command 26.
  EXPECT_EQ(Master().Count(), 2);
  EXPECT_EQ(TExpertItems::Instance().Count(), 1);  // the 192 answer to the sequence
  // Every subscription of the connection, the user's channel and the simple topics.
  for (const std::string& c : TClientCore::FixedChannels(" kimy "))
    EXPECT_TRUE(mq.IsSubscribed(c)) << c;
  EXPECT_TRUE(mq.IsSubscribed("/push/kimy"));
  EXPECT_TRUE(mq.IsSubscribed(TMyProtocolsEx::ChannelIdUserId("kim", "PC")));
  EXPECT_TRUE(mq.IsSubscribed("smpl/sise"));
  EXPECT_TRUE(mq.IsSubscribed("smpl/rs"));
  EXPECT_TRUE(mq.IsSubscribed("smpl/nh"));
  // The fixed channels number 36 (the push channel "/push/kimy" is among them, since the order
  // check below lists no separate push entry), plus the user channel and the three simple topics.
  EXPECT_EQ(mq.SubscribedCount(), 36u + 1 + 3);
  // In their order, as the broker received them.
  std::vector<std::string> order = {TMyProtocolsEx::ChannelIdUserId("kim", "PC")};
  for (const std::string& c : TClientCore::FixedChannels(" kimy ")) order.push_back(c);
  for (const char* t : {"smpl/sise", "smpl/rs", "smpl/nh"}) order.emplace_back(t);
  // The user channel is subscribed first, then the fixed channels, then the simple topics.
  EXPECT_EQ(SubscribedTopics(Broker->Log()), order);
  ASSERT_FALSE(connected.Items.empty());
  EXPECT_TRUE(connected.Items.back().Value());

  // Live publications through the broker, seen through the stores' own messages.
  std::vector<std::string> stockChanges;
  // Records code and close of each stock change, so later checks can find the new-high update for
  // 000660.
  auto stockSub = SubscribeScoped<TMsgStockItemChange>(
      TMessageManager::DefaultManager(), [&](const TMsgStockItemChange& m) {
        stockChanges.push_back(m.StockItem->StockCode() + ":" +
                               std::to_string(m.StockItem->StockData().Candle().C));
      });
  TMsgRecorder<TMsgCustomItemChange> itemChanges;
  TMsgRecorder<TMsgRTCandleChanged> candles;
  TMsgRecorder<TMsgCheDataRemote> ticks;
  // A tick on the shared quote topic.
  Publish("smpl/sise", TMyProtocolsEx::NewCmdChannelSlowCheData(
                           TNetCheData::Create("005930", Now(), 70000, 71500, 69900, 71000, 1234)));
  // The tick's close of 71000 must show in the real-time candle, in exactly one remote tick
  // message and in the master's close.
  ASSERT_TRUE(PumpUntil([&] { return candles.Count() > 0; }));
  EXPECT_EQ(candles.Items.back().Value()->StockCode(), "005930");
  EXPECT_EQ(candles.Items.back().Value()->Candle().C, 71000);
  ASSERT_EQ(ticks.Count(), 1u);
  EXPECT_EQ(Master().GetC("005930"), 71000);
  // An item change of a data set on the data channel.
  TExpertData e;
  e.FId = "E8";
  e.FName = "새 전문가";
  // Adds expert E8 to data set 60; the store then holds E7 from the request sequence and E8.
  Publish("CD", TMyProtocolsEx::NewCmdChannelDataItemChange(60, "E8", TItemChangeType::icAdd,
                                                            TExpertItems::Instance().ItemToJA(e)));
  ASSERT_TRUE(PumpUntil([&] { return itemChanges.Count() > 0; }));
  EXPECT_EQ(itemChanges.Items.back().DataId, 60);
  EXPECT_EQ(itemChanges.Items.back().ItemId, "E8");
  EXPECT_EQ(TExpertItems::Instance().Count(), 2);
  // New highs on the shared new-high topic.
  TNewHighPriceData nh{};
  nh.W52 = 71500;
  const size_t before = stockChanges.size();
  Publish("smpl/nh", TMyProtocolsEx::NewCmdChannelNewHighPriceData("000660", nh));
  // The new-high frame shows up only as a stock change for 000660 carrying the published W52.
  ASSERT_TRUE(PumpUntil([&] { return stockChanges.size() > before; }));
  EXPECT_EQ(stockChanges.back().substr(0, 6), "000660");
  EXPECT_EQ(Master().Find("000660")->NewHighPriceData().W52, 71500);

  // A reconnection of MainMQ asks for the stock master again.
  MarketCmds.clear();
  // The broker is stopped and MainMQ must see the drop before the restart, so the reconnection is
  // a real new connection. After it, the first market command recorded must be 26.
  Broker->Stop();
  ASSERT_TRUE(PumpUntil([&] { return !mq.IsConnected(); }));
  ASSERT_TRUE(Broker->Start());
  ASSERT_TRUE(PumpUntil([&] { return mq.IsConnected(); }, 15000));
  ASSERT_TRUE(PumpUntil([&] { return !MarketCmds.empty() && MarketCmds[0] == "26"; }));
}

TEST_F(EndToEndTest, OutsideIdsWithWildcardsAreNeverSubscribed) {
  if (!TMosquittoBroker::Available()) GTEST_SKIP() << "no mosquitto";
  auto& s = TMySettings::Instance();
  Broker = std::make_unique<TMosquittoBroker>(s.PushUser(), s.PushPassword());
  ASSERT_TRUE(Broker->Start());
  s.SetPushPort(Broker->Port());
  // "#" and "+" are MQTT wildcards, so both the push id "x/#" and the user id "a+b" would widen a
  // subscription.
  s.SetYuantaUserId("x/#");
  Core();
  TExtraDataCore::Instance().UserInfoData().UserId = "a+b";
  auto& mq = TMQTTClient::Instance();
  mq.ApplyServerSettings(s);
  TLogCapture log;
  // Only MainMQ is switched on; the core is built but not activated.
  mq.SetActive(true);
  // smpl/nh is the last topic subscribed, so by then every subscription has been made.
  ASSERT_TRUE(PumpUntil([&] { return mq.IsConnected() && mq.IsSubscribed("smpl/nh"); }));
  EXPECT_FALSE(mq.IsSubscribed("UID|a+b_PC"));
  EXPECT_FALSE(mq.IsSubscribed("/push/x/#"));
  EXPECT_TRUE(mq.IsSubscribed("/push/alluser"));
  // The fixed channels minus the refused push channel, plus the three simple topics; no user
  // channel.
  EXPECT_EQ(mq.SubscribedCount(), 35u + 3);
  EXPECT_TRUE(log.Has("user channel not subscribed", "MQ_EX"));
  EXPECT_TRUE(log.Has("push channel not subscribed", "MQ_EX"));
  // The first connection does not ask for the stock master.
  EXPECT_FALSE(TProtoClient::Instance().IsConnected());
}

}  // namespace
}  // namespace vantora::test
