// The market-data server of vantora-devserver, driven by the client's own WebSocket
// transport and command sender.
#include <gtest/gtest.h>

#include <QWebSocket>

#include "Client.MySettings.h"
#include "Data.Items.Index.h"
#include "Data.Items.Market.h"
#include "Data.Items.Rank.h"
#include "Data.Items.Shared.h"
#include "Data.SPLogicItems.h"
#include "Data.StockItems.h"
#include "Data.StockTheme.h"
#include "Data.Types.h"
#include "Data.VPLogicItems.h"
#include "DevServer.Sim.h"
#include "DevServerProcess.h"
#include "Platform.JsonRead.h"
#include "Platform.JsonWriter.h"
#include "Protocols.Client.h"
#include "Protocols.h"
#include "Shared.Data.Items.h"
#include "Shared.ExpertItems.h"
#include "TestSupport.h"

namespace vantora {
namespace {

using test::PumpUntil;

// Command frames a transport received, in order.
struct TReceived {
  std::vector<std::pair<int32_t, json::array>> Cmds;
  void Attach(TMyWebSocketClient& AClient) {
    AClient.OnCmd = [this](TWSConnection, const std::string&, const json::array&, int32_t ACmd,
                           const json::array& ADataJA) { Cmds.emplace_back(ACmd, ADataJA); };
  }
  const json::array* Last(int32_t ACmd) const {
    for (auto it = Cmds.rbegin(); it != Cmds.rend(); ++it)
      if (it->first == ACmd) return &it->second;
    return nullptr;
  }
  bool Has(int32_t ACmd) const { return Last(ACmd) != nullptr; }
};

TLoginReqWS LoginOf(const std::string& AId, const std::string& APwd, bool AForce = false,
                    const std::string& AVersion = "1.13.8.1") {
  return TLoginReqWS::Create(AId, APwd, AForce, "{guid}", AVersion, 1);
}

class DevServerMarketTest : public test::TVantoraTest {
 protected:
  void SetUp() override {
    TVantoraTest::SetUp();
    ASSERT_TRUE(FServer.Start()) << FServer.Output();
    auto& s = TMySettings::Instance();
    s.SetMarketPort(FServer.MarketPort());
    s.SetMarketPath(test::TDevServerProcess::MarketPath);
    FReceived.Attach(TProtoClient::Instance().WSClient());
  }
  void TearDown() override {
    TSingletonRegistry::DestroyAll();
    if (FExpectCleanExit) {
      EXPECT_EQ(FServer.Stop(), 0) << FServer.Output();
    }
    TVantoraTest::TearDown();
  }
  bool Connect() {
    TProtoClient::Instance().SetActive(true);
    return PumpUntil([] { return TProtoClient::Instance().IsConnected(); });
  }
  // Logs in as the demo user and returns the reply.
  TLoginRespWS Login(const TLoginReqWS& AReq) {
    const size_t before = FReceived.Cmds.size();
    TProtoClient::Instance().SendLoginReq(AReq);
    EXPECT_TRUE(PumpUntil([&] { return FReceived.Cmds.size() > before && FReceived.Has(292); }));
    TLoginRespWS resp;
    if (const json::array* a = FReceived.Last(292)) resp.FromJA(a);
    return resp;
  }
  // Sends a command and waits for the reply number.
  const json::array* Ask(int32_t ACmd, const json::array& AData, int32_t AReply) {
    FReceived.Cmds.clear();
    TProtoClient::Instance().SendCmd(ACmd, AData);
    EXPECT_TRUE(PumpUntil([&] { return FReceived.Has(AReply); }, 10000)) << ACmd;
    return FReceived.Last(AReply);
  }

  test::TDevServerProcess FServer;
  TReceived FReceived;
  bool FExpectCleanExit = true;
};

TEST_F(DevServerMarketTest, LoginRepliesByUserPasswordAndVersion) {
  ASSERT_TRUE(Connect());
  struct TCase {
    TLoginReqWS Req;
    TLoginResultWSType Result;
    TLoginResultWSFailType Fail;
  };
  const TCase cases[] = {
      {LoginOf("demo", "wrong"), TLoginResultWSType::lrFail, TLoginResultWSFailType::lfInvaild},
      {LoginOf("nobody", "demo1234"), TLoginResultWSType::lrFail,
       TLoginResultWSFailType::lfInvaild},
      {LoginOf("demo", "demo1234", false, "1.0.0.0"), TLoginResultWSType::lrFail,
       TLoginResultWSFailType::lfVersionInvalid},
      {LoginOf("demo", "demo1234"), TLoginResultWSType::lrSuccess, TLoginResultWSFailType::lfNone},
  };
  for (const TCase& c : cases) {
    const TLoginRespWS resp = Login(c.Req);
    EXPECT_EQ(resp.LoginResultType, c.Result) << c.Req.LoginId << " " << c.Req.ClientVer;
    EXPECT_EQ(resp.LoginResultFailType, c.Fail) << c.Req.LoginId << " " << c.Req.ClientVer;
    EXPECT_EQ(resp.LoginId, c.Req.LoginId);
    // Only the already-logged-in answer carries the password back (for the forced login).
    EXPECT_TRUE(resp.LoginPwd.empty());
  }
}

TEST_F(DevServerMarketTest, SecondLoginIsRefusedUntilForcedThenTheOlderSessionIsKicked) {
  ASSERT_TRUE(Connect());
  ASSERT_TRUE(Login(LoginOf("demo", "demo1234")).IsLoginSuccess());

  TMyWebSocketClient second;
  second.SetServerPort(FServer.MarketPort());
  second.SetURLParameterText(test::TDevServerProcess::MarketPath);
  TReceived got;
  got.Attach(second);
  second.SetActive(true);
  ASSERT_TRUE(PumpUntil([&] { return second.IsConnected(); }));

  second.SendCmd(TMyProtocolsEx::NewCmdLoginReq(LoginOf("demo", "demo1234")));
  ASSERT_TRUE(PumpUntil([&] { return got.Has(292); }));
  TLoginRespWS resp;
  resp.FromJA(got.Last(292));
  EXPECT_EQ(resp.LoginResultFailType, TLoginResultWSFailType::lfAlreadExists);
  EXPECT_EQ(resp.LoginPwd, "demo1234");
  EXPECT_FALSE(FReceived.Has(294));

  got.Cmds.clear();
  second.SendCmd(TMyProtocolsEx::NewCmdLoginReq(LoginOf(resp.LoginId, resp.LoginPwd, true)));
  ASSERT_TRUE(PumpUntil([&] { return got.Has(292) && FReceived.Has(294); }));
  resp.FromJA(got.Last(292));
  EXPECT_TRUE(resp.IsLoginSuccess());
  second.SetActive(false);
}

TEST_F(DevServerMarketTest, NothingButSessionCommandsIsAnsweredBeforeLogin) {
  ASSERT_TRUE(Connect());
  TProtoClient::Instance().SendReqStockItemsSimple();
  const json::array* time = Ask(330, json::array{json::value(TMyProtocolsEx::DateTimeText(Now()))}, 331);
  ASSERT_TRUE(time);
  ASSERT_EQ(time->size(), 2u);
  EXPECT_GT(IsoTextToLocal(ReadStr(*time, 0)), 0);
  EXPECT_FALSE(FReceived.Has(27));
}

TEST_F(DevServerMarketTest, StockMasterAndCandlesFillTheClientStores) {
  ASSERT_TRUE(Connect());
  ASSERT_TRUE(Login(LoginOf("demo", "demo1234")).IsLoginSuccess());

  const json::array* simple = Ask(26, {}, 27);
  ASSERT_TRUE(simple);
  auto& stocks = TStockItems::Instance();
  stocks.FromSimpleJA(simple);
  ASSERT_EQ(stocks.Count(), test::TDevServerProcess::StockCount);
  int kospi = 0;
  for (const auto& s : stocks.ToArray()) {
    EXPECT_EQ(s->StockCode().size(), 6u);
    EXPECT_FALSE(s->StockName().empty());
    const TStockData& d = s->StockData();
    EXPECT_GT(d.SP, 0);
    EXPECT_LE(d.DP, d.Candle().C);
    EXPECT_GE(d.UP, d.Candle().C);
    if (s->IsKospi()) ++kospi;
  }
  EXPECT_GT(kospi, 0);
  EXPECT_LT(kospi, test::TDevServerProcess::StockCount);

  const std::string code = stocks.ToArray().front()->StockCode();
  const json::array* candles = Ask(54, json::array{json::value(code)}, 52);
  ASSERT_TRUE(candles);
  ASSERT_EQ(candles->size(), 2u);
  EXPECT_EQ(ReadStr(*candles, 0), code);
  const json::array& list = ReadArray(*candles, 1);
  ASSERT_EQ(list.size(), 300u);
  TDayCandle first, last;
  first.FromChartJA(&ReadArray(list, 0));
  last.FromChartJA(&ReadArray(list, list.size() - 1));
  EXPECT_TRUE(first.IsValid());
  EXPECT_LT(first.T(), last.T());
  // Yesterday's close is today's standard price.
  EXPECT_EQ(last.C, stocks.Find(code)->StockData().SP);

  // The full master carries the same stocks.
  const json::array* full = Ask(20, {}, 22);
  ASSERT_TRUE(full);
  EXPECT_EQ(full->size(), static_cast<size_t>(test::TDevServerProcess::StockCount));
}

// Every data set the client asks for after login reaches its store with plausible content.
TEST_F(DevServerMarketTest, DataSetsOfTheRequestSequenceFillTheirStores) {
  ASSERT_TRUE(Connect());
  ASSERT_TRUE(Login(LoginOf("demo", "demo1234")).IsLoginSuccess());
  TStockItems::Instance().FromSimpleJA(Ask(26, {}, 27));

  struct TCase {
    int32_t DataId;
    int32_t MaxCount;
    std::function<int32_t(const json::array&)> Apply;
    int32_t MinCount;
  };
  auto into = [](auto& AItems) {
    return [&AItems](const json::array& AJA) {
      AItems.FromJA(AJA);
      return AItems.Count();
    };
  };
  const TCase cases[] = {
      {90, 0, into(TCompositeIndexItems::Instance()), 2},
      {80, 400, into(TCompositeIndexChartItems::InstanceKospi()), 300},
      {82, 400, into(TCompositeIndexChartItems::InstanceKosdaq()), 300},
      {22, 0, into(TStockScoreTotalItems::Instance()), 50},
      {24, 0, into(TStockScoreChartItems::Instance()), 50},
      {26, 0, into(TStockScoreSPItems::Instance()), 50},
      {28, 0, into(TStockScoreChangeItems::Instance()), 50},
      {60, 0, into(TExpertItems::Instance()), 3},
      {106, 0, into(TPcAdItems::Instance()), 3},
      {108, 0, into(TUpjongItems::Instance()), 10},
      {140, 0, into(TTopDeclineStockItems::Instance()), 30},
      {150, 0, into(TPerfGoldLogicItems::Instance()), 1},
      {152, 0, into(TPFTurnAroundLogicItems::Instance()), 1},
      {154, 0, into(TTopBizProfitsItems::Instance()), 1},
      {156, 0, into(TRealtimeVIItems::Instance()), 1},
      {160, 0, into(TTopMarketCapItems::InstanceAll()), 100},
      {162, 0, into(TTopMarketCapItems::InstanceKospi()), 50},
      {164, 0, into(TTopMarketCapItems::InstanceKosdaq()), 100},
      {200, 0, into(TTodayCompIndexItems::Instance()), 2},
      {202, 0, into(TStockIndexDataItems::InstanceKospi()), 20},
      {204, 0, into(TStockIndexDataItems::InstanceKosdaq()), 20},
      {30, 0, into(TTopSPItems::InstanceFK()), 50},
      {32, 0, into(TTopSPItems::InstanceF()), 50},
      {34, 0, into(TTopSPItems::InstanceK()), 50},
      {226, 0, into(TTotalPickUpItems::Instance()), 1},
      {16, 20, into(TDailySPItems::Instance()), test::TDevServerProcess::StockCount},
      {120, 0, into(TDailyJisuSPItems::Instance()), 2},
      {510, 0, into(TMChartDataItems::InstanceKospi()), 1},
  };
  for (const TCase& c : cases) {
    const json::array* reply = Ask(190, json::array{c.DataId, c.MaxCount}, 192);
    ASSERT_TRUE(reply) << c.DataId;
    ASSERT_EQ(reply->size(), 2u) << c.DataId;
    EXPECT_EQ(ReadInt(*reply, 0), c.DataId);
    EXPECT_GE(c.Apply(ReadArray(*reply, 1)), c.MinCount) << c.DataId;
  }
  // The KOSPI composite quote is a real number near the simulated index.
  const auto kospi = TCompositeIndexItems::Instance().Item("0001");
  ASSERT_TRUE(kospi);
  EXPECT_GT(kospi->Data().C, 100);

  // One stock's items (198) for the stock-level data sets.
  const std::string code = TStockItems::Instance().ToArray().front()->StockCode();
  for (int32_t dataId : {16, 39, 40, 100, 102, 142, 144}) {
    const json::array* item = Ask(194, json::array{dataId, json::value(code), 1}, 198);
    ASSERT_TRUE(item) << dataId;
    ASSERT_EQ(item->size(), 4u) << dataId;
    EXPECT_EQ(ReadStr(*item, 1), code);
    EXPECT_FALSE(ReadArray(*item, 2).empty()) << dataId;
    EXPECT_EQ(ReadInt(*item, 3), 1);
  }

  // Items of the list data sets are found by their key.
  const std::string top = ReadStr(ReadArray(ReadArray(*Ask(190, json::array{160, 0}, 192), 1), 0), 0);
  const json::array* cap = Ask(194, json::array{160, json::value(top), 0}, 198);
  ASSERT_TRUE(cap);
  EXPECT_EQ(ReadStr(ReadArray(*cap, 2), 0), top);

  // The screening lists and the theme tree.
  TSPLogicItems::Instance().FromJA(*Ask(150, {}, 152));
  EXPECT_GT(TSPLogicItems::Instance().Count(), 0);
  TVPLogicItems::Instance().FromJA(*Ask(160, {}, 162));
  EXPECT_GT(TVPLogicItems::Instance().Count(), 0);
  TCRRankLogicItems::Instance().FromJA(*Ask(210, {}, 212));
  EXPECT_EQ(TCRRankLogicItems::Instance().Count(), 100);
  TVolRankLogicItems::Instance().FromJA(*Ask(215, {}, 216));
  EXPECT_EQ(TVolRankLogicItems::Instance().Count(), 100);
  const json::array* themes = Ask(200, {}, 202);
  ASSERT_TRUE(themes);
  TStockThemesCore::Instance().FromJA(themes);
  // The four theme groups of the main window and the sectors.
  EXPECT_EQ(TStockThemesCore::Instance().Count(), 5);
}

TEST_F(DevServerMarketTest, StrictModeEndsTheServerOnAnUnknownCommand) {
  ASSERT_TRUE(Connect());
  ASSERT_TRUE(Login(LoginOf("demo", "demo1234")).IsLoginSuccess());
  TProtoClient::Instance().SendProtocol(std::string(R"([4711,[]])"));
  ASSERT_TRUE(PumpUntil([&] { return !FServer.Running(); }, 10000));
  EXPECT_EQ(FServer.ExitCode(), 3);
  EXPECT_NE(FServer.Output().find("unknown command 4711"), std::string::npos);
  FExpectCleanExit = false;
}

TEST_F(DevServerMarketTest, StrictModeEndsTheServerOnTextThatIsNoJson) {
  ASSERT_TRUE(Connect());
  TProtoClient::Instance().SendProtocol(std::string("[1,2"));
  ASSERT_TRUE(PumpUntil([&] { return !FServer.Running(); }, 10000));
  EXPECT_EQ(FServer.ExitCode(), 3);
  FExpectCleanExit = false;
}

}  // namespace
}  // namespace vantora

namespace vantora {
namespace {

// Keyword searches that found something come back as history rows (data id 136): the server
// keeps them for the run and lists them to whoever asks.
TEST_F(DevServerMarketTest, KeywordHistoryIsKeptForTheRun) {
  ASSERT_TRUE(Connect());
  ASSERT_TRUE(Login(LoginOf("demo", "demo1234")).IsLoginSuccess());
  EXPECT_TRUE(ReadArray(*Ask(190, json::array{136, 0}, 192), 1).empty());
  TSearchKeywordHistoryData h;
  h.TimeStamp = Now();
  h.Keyword = "원통형 배터리";
  h.ResultCount = 2;
  h.UserId = "demo";
  h.ResultArrays = {"005930", "000660"};
  json::array item;
  h.ToJA(&item);
  const json::array* echo = Ask(196, json::array{136, "", 0, item}, 196);
  ASSERT_TRUE(echo);
  EXPECT_EQ(ReadInt(*echo, 0), 136);
  const json::array listed = ReadArray(*Ask(190, json::array{136, 0}, 192), 1);
  ASSERT_EQ(listed.size(), 1u);
  TSearchKeywordHistoryData back;
  back.FromJA(&listed[0].as_array());
  EXPECT_EQ(back.Keyword, "원통형 배터리");
  EXPECT_EQ(back.ResultArrays, h.ResultArrays);
}

// A live VI starts without a release time; the same stock's VI of that type is released at
// its next turn with the start time kept.
TEST(DevServerSimTest, VolatilityInterruptionsStartAndAreReleased) {
  devserver::TMarketSim::TOptions o;
  o.StockCount = 20;
  o.CandleCount = 10;
  const devserver::TMarketSim sim(o);
  std::vector<TRealtimeVIData> vis;
  for (int64_t counter = 0; counter < 32; ++counter) {
    int32_t dataId = 0;
    std::string itemId;
    json::array item;
    if (!sim.LiveDataItemChange(counter, dataId, itemId, item) || dataId != 156) continue;
    TRealtimeVIData d;
    d.FromJA(&item);
    EXPECT_EQ(d.StockCode, itemId);
    vis.push_back(d);
  }
  ASSERT_EQ(vis.size(), 8u);
  for (size_t i = 0; i + 1 < vis.size(); i += 2) {
    const TRealtimeVIData& start = vis[i];
    const TRealtimeVIData& release = vis[i + 1];
    EXPECT_EQ(TRealtimeVIItems::ItemKeyEx(start), TRealtimeVIItems::ItemKeyEx(release));
    EXPECT_FALSE(start.FTimeInText.empty());
    EXPECT_TRUE(start.FTimeOutText.empty());
    EXPECT_EQ(release.FTimeInText, start.FTimeInText);
    EXPECT_FALSE(release.FTimeOutText.empty());
    EXPECT_NE(release.VIDispRate, start.VIDispRate);
  }
}

}  // namespace
}  // namespace vantora
