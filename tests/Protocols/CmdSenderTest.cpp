// The typed send family on the WebSocket senders, against a loopback server.
#include <gtest/gtest.h>

#include "Client.MySettings.h"
#include "Data.SPItems.h"
#include "Data.StockItems.h"
#include "Data.StockTheme.h"
#include "Platform.JsonWriter.h"
#include "Protocols.Client.h"
#include "Protocols.h"
#include "TestServers.h"
#include "TestSupport.h"

namespace vantora {
namespace {

using test::PumpUntil;

// Each test talks to a fresh loopback WebSocket server. SetUp points the process-wide client at
// that server's port and sets a 50 ms watchdog interval so connecting is retried quickly. TearDown
// destroys every registered singleton before dropping the server, so the next Instance() call
// builds a new client.
class CmdSenderTest : public test::TVantoraTest {
 protected:
  void SetUp() override {
    TVantoraTest::SetUp();
    // FastChannel is cleared here and in TearDown because StockChannelsFollowTheQuoteFamily sets
    // it to true and the flag outlives a single test.
    FastChannel = false;
    FServer = std::make_unique<test::TLocalWebSocketServer>();
    auto& ws = TProtoClient::Instance().WSClient();
    ws.SetServerPort(FServer->Port());
    ws.SetWatchDogIntervalMs(50);
  }
  void TearDown() override {
    FastChannel = false;
    TSingletonRegistry::DestroyAll();
    FServer.reset();
    TVantoraTest::TearDown();
  }
  // Switches the client on and pumps the event loop until it reports connected; returns false if
  // PumpUntil gives up first.
  bool Connect() {
    TProtoClient::Instance().SetActive(true);
    return PumpUntil([] { return TProtoClient::Instance().IsConnected(); });
  }
  // The frames the server got after AFrom, once a marker frame has arrived.
  std::vector<std::string> Settle(size_t AFrom) {
    // The marker goes out after every frame under test, and frames on one connection arrive in
    // order. So once the marker is the last frame received, all earlier frames are in the list
    // too.
    TProtoClient::Instance().SendEchoTest("marker", 0);
    const std::string marker = R"([230,["marker",0]])";
    EXPECT_TRUE(PumpUntil([&] {
      const auto r = FServer->ReceivedOn(0);
      return !r.empty() && r.back() == marker;
    }));
    auto r = FServer->ReceivedOn(0);
    // Drops the marker so only the frames under test are returned.
    r.pop_back();
    // std::min clamps AFrom. An AFrom past the end gives an empty vector instead of an iterator
    // out of range.
    return std::vector<std::string>(r.begin() + static_cast<long>(std::min(AFrom, r.size())),
                                    r.end());
  }
  std::unique_ptr<test::TLocalWebSocketServer> FServer;
};

// Destroys the singletons built in SetUp. The client created below then takes its port, path and
// both timer intervals from the settings changed just before. The server sees the path with a
// leading slash.
TEST_F(CmdSenderTest, ReadsTheEndpointFromTheSettings) {
  TSingletonRegistry::DestroyAll();
  auto& s = TMySettings::Instance();
  s.SetMarketPort(FServer->Port());
  s.SetMarketPath("$Cmfxcgp$");
  auto& ws = TProtoClient::Instance().WSClient();
  EXPECT_EQ(ws.ServerHost(), "127.0.0.1");
  EXPECT_EQ(ws.ServerPort(), FServer->Port());
  EXPECT_EQ(ws.WatchDogIntervalMs(), s.MarketReconnectMs());
  EXPECT_EQ(ws.PingIntervalMs(), s.MarketPingMs());
  ASSERT_TRUE(Connect());
  EXPECT_EQ(FServer->LastPath(), "/$Cmfxcgp$");
}

TEST_F(CmdSenderTest, TypedMethodsSendTheirFrames) {
  ASSERT_TRUE(Connect());
  auto& p = TProtoClient::Instance();
  const auto icAdd = TItemChangeType::icAdd;
  struct TCase {
    std::function<void()> Call;
    std::string Frame;
  };
  const json::array keep{1, 2};
  TSPData sp;
  sp.S = "005930";
  const TStockFinanceData sfd;
  const TFinanceData fd;
  const std::vector<TCase> cases = {
      {[&] { p.SendReqStockItems(); }, "[20,[]]"},
      {[&] { p.SendReqStockItemsSimple(); }, "[26,[]]"},
      {[&] { p.SendReqSPItems(); }, "[30,[]]"},
      {[&] { p.SendReqDayCandles("005930"); }, R"([54,["005930"]])"},
      {[&] { p.SendReqDayCandlesMini("005930", 20); }, R"([56,["005930",20]])"},
      {[&] { p.SendReqDayMAItems(); }, "[60,[]]"},
      {[&] { p.SendReqPredDayCandle("005930"); }, R"([80,["005930"]])"},
      {[&] { p.SendReqPrevDayCandles(); }, "[84,[]]"},
      {[&] { p.SendFinanceData("005930", fd); }, R"([90,["005930",)" + JsonWrite(fd.ToJA()) + "]]"},
      {[&] { p.SendStockFinanceData("005930", sfd); },
       R"([92,["005930",)" + JsonWrite(sfd.ToJA()) + "]]"},
      {[&] { p.SendStockSPItemUpdate("005930", sp); },
       R"([130,["005930",)" + JsonWrite(sp.ToJA()) + "]]"},
      {[&] { p.SendReqWhiteCL(); }, "[100,[]]"},
      {[&] { p.SendReqBlackList(); }, "[110,[]]"},
      {[&] { p.SendReqSPLogicItems(); }, "[150,[]]"},
      {[&] { p.SendReqVPLogicItems(); }, "[160,[]]"},
      {[&] { p.SendReqMarketStatusData(); }, "[170,[]]"},
      {[&] { p.SendClearData(); }, "[180,[]]"},
      {[&] { p.SendReqDataItems(30, 100); }, "[190,[30,100]]"},
      {[&] { p.SendReqDailySPItems(50); }, "[190,[16,50]]"},
      {[&] { p.SendDataItems(30, keep); }, "[192,[30,[1,2]]]"},
      {[&] { p.SendReqDataItem(16, "005930", 1); }, R"([194,[16,"005930",1]])"},
      {[&] { p.SendDataItemChange(136, "", icAdd, keep); }, R"([196,[136,"",0,[1,2]]])"},
      {[&] { p.SendReqStockThemes(); }, "[200,[]]"},
      {[&] { p.SendReqCRRankLogicItems(); }, "[210,[]]"},
      {[&] { p.SendReqVolRankLogicItems(); }, "[215,[]]"},
      {[&] { p.SendValueChange("005930", 1, keep); }, R"([220,["005930",1,[1,2]]])"},
      {[&] { p.SendTermiateApp("bye"); }, R"([260,["bye"]])"},
      {[&] { p.SendReqStockItemsCompact(); }, "[270,[]]"},
      {[&] { p.SendUpdateStockItemStdPrice("005930", 70000); }, R"([280,["005930",70000]])"},
      {[&] { p.SendLoginReq(TLoginReqWS::Create("u", "p", false, "g", "1.13.8.1", 1)); },
       R"([290,["u","p",false,"g","1.13.8.1",1]])"},
      {[&] { p.SendReqTime(EncodeDateTime(2024, 3, 5, 9, 0, 0, 5)); },
       R"([330,["2024-03-05T00:00:00.005Z"]])"},
      {[&] { p.SendReqMarketTimeType(); }, "[340,[]]"},
      {[&] { p.SendLogout("u"); }, R"([354,["u"]])"},
      {[&] { p.SendCmd(12, keep); }, "[12,[1,2]]"},
      {[&] { p.SendProtocol(std::string("[13,[]]")); }, "[13,[]]"},
  };
  std::vector<std::string> expected;
  // Runs every call in order and appends its expected frame. The comparison therefore checks both
  // the text of each frame and the sending order.
  for (const auto& c : cases) {
    c.Call();
    expected.push_back(c.Frame);
  }
  EXPECT_EQ(Settle(0), expected);
  // keep is passed to several senders and still has two elements afterwards, so sending does not
  // consume the array.
  EXPECT_EQ(keep.size(), 2u);
}

// Builds one stock and one SP item, and captures their JSON before connecting so the expected
// frames use the same text the senders produce.
TEST_F(CmdSenderTest, StoreSendersSendTheirFrames) {
  auto& master = TStockItems::Instance();
  auto stock = std::make_shared<TStockItem>("005930", &master);
  TStockData d = stock->StockData();
  d.N = "Alpha";
  stock->SetStockData(d);
  master.Add(stock);
  json::array itemJA;
  stock->ToJA(&itemJA);
  const std::string item = JsonWrite(itemJA);
  TSPData spd;
  spd.S = "005930";
  const auto sp = TSPItems::Instance().AddOrUpdate(spd);
  const std::string spText = JsonWrite(spd.ToJA());
  ASSERT_TRUE(Connect());
  auto& p = TProtoClient::Instance();
  const auto icUpdate = TItemChangeType::icUpdate;
  // A null stock collection still sends an empty list, "[22,[]]". The null item-change, SP and
  // channel calls below send no frame at all.
  p.SendStockItems(nullptr);
  p.SendStockItems(&master);
  p.SendStockItemChange(icUpdate, nullptr);  // nothing
  p.SendStockItemChange(icUpdate, stock.get());
  p.SendSPItems(nullptr);  // nothing
  p.SendSPItems(&TSPItems::Instance());
  p.SendSPItemChange(icUpdate, nullptr);  // nothing
  p.SendSPItemChange(icUpdate, sp.get());
  p.SendChannelSPItemChange(icUpdate, nullptr);  // nothing
  p.SendChannelSPItemChange(icUpdate, sp.get());
  // A null theme collection sends "[202,[]]", while the real one sends its ToJson text as the
  // frame's second element.
  p.SendStockThemes(nullptr);
  p.SendStockThemes(&TStockThemesCore::Instance());
  const std::string themes = TStockThemesCore::Instance().ToJson();
  const std::vector<std::string> expected = {
      "[22,[]]",
      "[22,[" + item + "]]",
      R"([24,[1,"005930",)" + item + "]]",
      "[32,[" + spText + "]]",
      R"([34,[1,"005930",)" + spText + "]]",
      R"([3,"CP",34,[1,"005930",)" + spText + "]]",
      "[202,[]]",
      "[202," + themes + "]",
  };
  EXPECT_EQ(Settle(0), expected);
}

TEST_F(CmdSenderTest, StockMasterRequests) {
  auto& master = TStockItems::Instance();
  // Each added stock gets a candle, and only 000660 gets a nonzero SP.
  const auto add = [&](const char* ACode, int32_t ASP) {
    auto stock = std::make_shared<TStockItem>(ACode, &master);
    TStockData d = stock->StockData();
    d.N = ACode;
    d.SP = ASP;
    stock->SetStockData(d);
    stock->StockData().SetCandle(TCandle::Create(45300.5, 1000, 1010, 990, 1005, 10));
    master.Add(stock);
  };
  add("005930", 0);
  add("000660", 1000);
  add("035420", 0);
  // Reads the candle time back from the master, so the expected text matches whatever SetCandle
  // stored.
  const std::string t = JsonWrite(json::value(master.Find("000660")->Candle().T));
  ASSERT_TRUE(Connect());
  auto& p = TProtoClient::Instance();
  // An unknown code sends no frame. 005930 with SP 0 sends only its code. 000660 with SP 1000 also
  // sends the candle time t.
  p.SendReqStockItemSimple("999999");  // unknown: nothing
  p.SendReqStockItemSimple("005930");
  p.SendReqStockItemSimple("000660");
  p.WSClient().SendReqStockItemSimple("005930");
  // Sends one frame per stock in the master. The last field is 0, 0 and 1 in these expectations.
  p.SendReqDailySPItemAll();
  // Id 17 sends no frame; DailySPDataId sends the empty collection as "[192,[16,[]]]".
  p.WSClient().SendDataItems(17);  // only the daily supply/demand collection
  p.WSClient().SendDataItems(DailySPDataId);
  const std::vector<std::string> expected = {
      R"([29,["005930"]])",
      R"([29,["000660",)" + t + "]]",
      R"([29,["005930"]])",
      R"([194,[16,"005930",0]])",
      R"([194,[16,"000660",0]])",
      R"([194,[16,"035420",1]])",
      "[192,[16,[]]]",
  };
  EXPECT_EQ(Settle(0), expected);
}

TEST_F(CmdSenderTest, NothingIsSentAfterSwitchingOff) {
  ASSERT_TRUE(Connect());
  auto& p = TProtoClient::Instance();
  // After switching off, the sends below must produce nothing. The test waits until the server has
  // no open connection, then checks that nothing was received.
  p.SetActive(false);
  EXPECT_FALSE(p.IsConnected() && p.Active());
  p.SendReqStockItems();
  p.SendReqPredDayCandle("005930");
  p.SendCmd(12, {});
  ASSERT_TRUE(PumpUntil([&] { return FServer->OpenCount() == 0; }));
  EXPECT_TRUE(FServer->ReceivedOn(0).empty());
}

// Messages posted on the default manager become frames in posting order. The subscribe sent this
// way does not record "X" in the client's channel list.
TEST_F(CmdSenderTest, CommandRequestMessagesSendWithoutTouchingTheChannelMemory) {
  ASSERT_TRUE(Connect());
  auto& mm = TMessageManager::DefaultManager();
  mm.SendMessage(TMsgSendCmdChannelSubscribe("X", 20, json::array{1}));
  mm.SendMessage(TMsgSendCmdChannelUnsubscribe("Y", 0, {}));
  mm.SendMessage(TMsgSendCmd(26, {}));
  EXPECT_EQ(Settle(0),
            (std::vector<std::string>{R"([1,"X",20,[1]])", R"([2,"Y",0,[]])", "[26,[]]"}));
  EXPECT_FALSE(TProtoClient::Instance().WSClient().ClientChannel().Exists("X"));
}

TEST_F(CmdSenderTest, StockChannelsFollowTheQuoteFamily) {
  auto& ws = TProtoClient::Instance().WSClient();
  // While offline the subscription is only remembered. Its frame "SC|005930" is the first one the
  // server gets after connecting.
  ws.SendChannelSubscribeCheData("005930");  // offline: remembered
  ASSERT_TRUE(Connect());
  FastChannel = true;
  // With FastChannel set, the same call produces an "FC|" channel instead of "SC|".
  ws.SendChannelSubscribeCheData("005930");
  ws.SendChannelSubscribeRealtimeStock("000660");
  ws.SendChannelUnSubscribeRealtimeStock("000660");
  ws.SendChannelSubscribeDayMAItemChange("000660");
  EXPECT_EQ(Settle(0),
            (std::vector<std::string>{R"([1,"SC|005930",0,[]])", R"([1,"FC|005930",0,[]])",
                                      R"([1,"RS|000660",0,[]])", R"([2,"RS|000660",0,[]])",
                                      R"([1,"DA|000660",0,[]])"}));
  // The channel list keeps the subscribed channels in order; the RS channel is gone because it was
  // unsubscribed.
  EXPECT_EQ(ws.ClientChannel().Items(),
            (std::vector<std::string>{"SC|005930", "FC|005930", "DA|000660"}));
}

}  // namespace
}  // namespace vantora
