// Live publications through the broker that vantora-devserver starts, received by the
// client's main MQTT session and applied to the stores; and the HTTP side (update service,
// clock, data files, pages).
#include <gtest/gtest.h>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <map>

#include "Client.MySettings.h"
#include "Data.Items.Index.h"
#include "Data.StockItems.h"
#include "DevServer.Sim.h"
#include "DevServerProcess.h"
#include "Platform.Format.h"
#include "Platform.JsonRead.h"
#include "Protocols.Client.h"
#include "Protocols.MQTTClient.h"
#include "Shared.Data.Items.h"
#include "TestServers.h"
#include "TestSupport.h"
#include "Utils.Http.h"

namespace vantora {
namespace {

using test::PumpUntil;

class DevServerLiveTest : public test::TVantoraTest {
 protected:
  void SetUp() override {
    TVantoraTest::SetUp();
    if (!test::TMosquittoBroker::Available()) GTEST_SKIP() << "no mosquitto";
    ASSERT_TRUE(FServer.Start({"--rate", "400"}, true)) << FServer.Output();
    auto& s = TMySettings::Instance();
    s.SetMarketPort(FServer.MarketPort());
    s.SetMarketPath(test::TDevServerProcess::MarketPath);
    s.SetPushPort(FServer.PushPort());
    s.SetPushUser(test::TDevServerProcess::PushUser);
    s.SetPushPassword(test::TDevServerProcess::PushPassword);
  }
  void TearDown() override {
    TSingletonRegistry::DestroyAll();
    if (FServer.Running()) {
      EXPECT_EQ(FServer.Stop(), 0) << FServer.Output();
    }
    TVantoraTest::TearDown();
  }
  test::TDevServerProcess FServer;
};

TEST_F(DevServerLiveTest, TicksAndDataChangesReachTheStoresThroughTheBroker) {
  // The stock master over the WebSocket first, as the client core loads it.
  json::array master;
  auto& ws = TProtoClient::Instance().WSClient();
  ws.OnCmd = [&](TWSConnection, const std::string&, const json::array&, int32_t ACmd,
                 const json::array& AData) {
    if (ACmd == 292) TProtoClient::Instance().SendReqStockItemsSimple();
    if (ACmd == 27) master = AData;
  };
  TProtoClient::Instance().SetActive(true);
  ASSERT_TRUE(PumpUntil([] { return TProtoClient::Instance().IsConnected(); }));
  TProtoClient::Instance().SendLoginReq(TLoginReqWS::Create("demo", "demo1234", false, "{g}", "1.13.8.1", 1));
  ASSERT_TRUE(PumpUntil([&] { return !master.empty(); }));
  auto& stocks = TStockItems::Instance();
  stocks.FromSimpleJA(&master);
  ASSERT_EQ(stocks.Count(), test::TDevServerProcess::StockCount);

  std::map<std::string, int32_t> lastPrice;
  int ticks = 0, changes = 0;
  auto& mq = TMQTTClient::Instance();
  mq.OnProcessChannelPublish = [&](TWSConnection, const std::string&, const json::array&,
                                   const std::string&, int32_t ADataCmd, const json::array& AData) {
    if (ADataCmd == 40) {
      TNetCheData che;
      che.FromJA(&AData);
      stocks.UpdateCheData(che);
      lastPrice[che.SC] = che.Candle.C;
      ++ticks;
    } else if (ADataCmd == 196 && ReadInt(AData, 0) == 90) {
      auto& index = TCompositeIndexItems::Instance();
      index.AddOrUpdate(index.ItemFromJA(ReadArray(AData, 3)));
      ++changes;
    }
  };
  mq.SetActive(true);
  ASSERT_TRUE(PumpUntil([&] { return mq.IsConnected(); }, 10000));
  mq.SubscribeSimpleSise();
  mq.SendChannelSubscribe("CD");
  ASSERT_TRUE(PumpUntil([&] { return ticks >= 50 && changes >= 1; }, 15000))
      << ticks << " ticks, " << changes << " changes";
  for (const auto& [code, price] : lastPrice) {
    const auto stock = stocks.Find(code);
    ASSERT_TRUE(stock) << code;
    EXPECT_EQ(stock->StockData().Candle().C, price) << code;
    EXPECT_GE(price, stock->StockData().DP);
    EXPECT_LE(price, stock->StockData().UP);
  }
  EXPECT_TRUE(TCompositeIndexItems::Instance().Item("0001") ||
              TCompositeIndexItems::Instance().Item("1001"));
  mq.SetActive(false);
}

// The index minute series move with the market clock: the minute's points of both markets
// are published on "CD" as item changes, and the client's series take them.
TEST_F(DevServerLiveTest, IndexMinutesArePublishedWithTheMarketClock) {
  auto& mq = TMQTTClient::Instance();
  std::map<int32_t, std::vector<std::string>> keys;
  mq.OnProcessChannelPublish = [&](TWSConnection, const std::string&, const json::array&,
                                   const std::string&, int32_t ADataCmd, const json::array& AData) {
    if (ADataCmd != 196) return;
    const int32_t id = ReadInt(AData, 0);
    if (id != 510 && id != 512) return;
    TMChartDataItems* series = TMChartDataItems::GetMChartDataItems(id);
    series->ProcessItemChange(static_cast<TItemChangeType>(ReadInt(AData, 2)), ReadArray(AData, 3),
                              ReadStr(AData, 1));
    series->SortEx();
    keys[id].push_back(ReadStr(AData, 1));
  };
  mq.SetActive(true);
  ASSERT_TRUE(PumpUntil([&] { return mq.IsConnected(); }, 10000));
  mq.SendChannelSubscribe("CD");
  ASSERT_TRUE(PumpUntil([&] { return keys[510].size() >= 2 && keys[512].size() >= 2; }, 15000));
  auto minuteText = [](TDateTime AAt) {
    const int32_t m = devserver::TMarketSim::MarketMinute(AAt);
    return Format("%.2d%.2d", {static_cast<int64_t>(m / 60), static_cast<int64_t>(m % 60)});
  };
  const TDateTime now = Now();
  for (int32_t id : {510, 512}) {
    const std::string last = TMChartDataItems::GetMChartDataItems(id)->LastestTimeText();
    EXPECT_TRUE(last == minuteText(now) || last == minuteText(IncMinute(now, -1))) << last;
    EXPECT_GT(TMChartDataItems::GetMChartDataItems(id)->LastestData().C, 0);
  }
  mq.SetActive(false);
}

// A chart window's request of a stock's supply/demand detail makes the server publish that
// stock's rows on its own channels ("SP/<code>", "SD/<code>") every second.
TEST_F(DevServerLiveTest, AskedStocksSupplyAndDemandArePublishedOnTheirChannels) {
  std::string code;
  bool replied = false;
  auto& ws = TProtoClient::Instance().WSClient();
  ws.OnCmd = [&](TWSConnection, const std::string&, const json::array&, int32_t ACmd,
                 const json::array& AData) {
    if (ACmd == 292) TProtoClient::Instance().SendReqStockItemsSimple();
    if (ACmd == 27 && code.empty() && !AData.empty()) {
      code = ReadStr(ReadArray(ReadArray(AData, 0), 0), 0);
      TProtoClient::Instance().SendReqDataItem(100, code, 0);
    }
    if (ACmd == 198 && ReadInt(AData, 0) == 100) replied = true;
  };
  TProtoClient::Instance().SetActive(true);
  ASSERT_TRUE(PumpUntil([] { return TProtoClient::Instance().IsConnected(); }));
  TProtoClient::Instance().SendLoginReq(
      TLoginReqWS::Create("demo", "demo1234", false, "{g}", "1.13.8.1", 1));
  ASSERT_TRUE(PumpUntil([&] { return replied; })) << code;

  std::map<int32_t, int> seen;
  auto& mq = TMQTTClient::Instance();
  mq.OnProcessChannelPublish = [&](TWSConnection, const std::string&, const json::array&,
                                   const std::string&, int32_t ADataCmd, const json::array& AData) {
    if (ADataCmd == 196 && ReadStr(AData, 1) == code) ++seen[ReadInt(AData, 0)];
  };
  mq.SetActive(true);
  ASSERT_TRUE(PumpUntil([&] { return mq.IsConnected(); }, 10000));
  mq.SendChannelSubscribeSPDetail(code);
  mq.SendChannelSubscribeDailySP(code);
  ASSERT_TRUE(PumpUntil([&] { return seen[100] >= 2 && seen[16] >= 2; }, 10000))
      << seen[100] << " detail, " << seen[16] << " daily";
  mq.SetActive(false);
}

class DevServerWebTest : public test::TVantoraTest {
 protected:
  void SetUp() override {
    TVantoraTest::SetUp();
    ASSERT_TRUE(FServer.Start({"--update-due"})) << FServer.Output();
  }
  void TearDown() override {
    EXPECT_EQ(FServer.Stop(), 0) << FServer.Output();
    TVantoraTest::TearDown();
  }
  std::string Url(const std::string& APath) const {
    return "http://127.0.0.1:" + std::to_string(FServer.WebPort()) + APath;
  }
  test::TDevServerProcess FServer;
};

TEST_F(DevServerWebTest, UpdateServiceAnswersInTheServiceLibrarysRestForm) {
  QNetworkAccessManager nam;
  QNetworkRequest req(QUrl(QString::fromStdString(Url("/_Vantora/UpdateHttpService.CheckUpdate2"))));
  req.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
  QNetworkReply* reply = nam.post(req, QByteArray(R"(["Vantora","1.13.8.1"])"));
  ASSERT_TRUE(PumpUntil([&] { return reply->isFinished(); }));
  const json::value v = ParseJson(reply->readAll().toStdString());
  reply->deleteLater();
  const json::array& result = ReadArray(v.as_object().at("result"));
  ASSERT_EQ(result.size(), 4u);
  EXPECT_TRUE(ReadBool(result, 0));
  const std::string downUrl = ReadStr(result, 1);
  const json::value out = ParseJson(ReadStr(result, 3));
  const int64_t size = ReadInt64(out.as_object(), "UpdateFileSize");
  EXPECT_GT(size, 0);
  // The installer is served at the given address, with the announced size.
  std::string bytes;
  HTTPGetStream(downUrl, &bytes, "");
  EXPECT_EQ(static_cast<int64_t>(bytes.size()), size);

  // A body that is not the argument array is refused.
  QNetworkReply* bad = nam.post(req, QByteArray("junk"));
  ASSERT_TRUE(PumpUntil([&] { return bad->isFinished(); }));
  EXPECT_EQ(bad->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 400);
  bad->deleteLater();
}

TEST_F(DevServerWebTest, TimeStampDataFilesAndPages) {
  // The clock sync answers the service library's time log of now (UTC): year in the top bits.
  const std::string stamp = HTTPGetText(Url("/_Vantora/TimeStamp"), "", "");
  ASSERT_FALSE(stamp.empty());
  const int64_t log = std::stoll(stamp);
  EXPECT_EQ(log >> 26, YearOf(LocalToUTC(Now())));

  // PC adverts: three sections separated by an empty CRLF line.
  const std::string ads = HTTPGetText(Url("/Vantora/DataFiles/PcAD.ini?46000.5"), "", "");
  size_t sections = 1;
  for (size_t p = ads.find("\r\n\r\n"); p != std::string::npos; p = ads.find("\r\n\r\n", p + 4)) ++sections;
  EXPECT_EQ(sections, 3u);
  EXPECT_NE(ads.find("ID=AD1\r\n"), std::string::npos);
  for (const char* name : {"TopStock.ini", "ExpertsCodes.ini", "StockComp.ini", "Theme_1.ini"})
    EXPECT_FALSE(HTTPGetText(Url(std::string("/Vantora/DataFiles/") + name), "", "").empty()) << name;
  EXPECT_TRUE(HTTPGetText(Url("/Vantora/DataFiles/Nope.ini"), "", "").empty());

  const std::string page = HTTPGetText(Url("/Vantora/Chart/real_index_Chart.html?ver=1"), "", "");
  EXPECT_NE(page.find("<html>"), std::string::npos);
  EXPECT_NE(HTTPGetText(Url("/ORVANE/DataFiles/StockInfo/000020.html?1"), "", "").find("000020"),
            std::string::npos);
}

}  // namespace
}  // namespace vantora
