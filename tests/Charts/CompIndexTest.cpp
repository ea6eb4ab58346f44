// The composite-index window ("코스피 차트" / "코스닥 차트"): its page documents, the change
// routing, the recent sectors and the typing rule (headless), both windows opened from the
// view registry against the local server's page (under Xvfb), and the KOSPI window fed by the
// local server through the client's own connection, as in a demo run.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QWebEnginePage>
#include <boost/json.hpp>

#include "App.MainForm.Rules.h"
#include "App.ViewRegistry.h"
#include "Client.ChartDocs.h"
#include "Client.Core.h"
#include "Client.Forms.Chart.CompositeIndex2.Rules.h"
#include "Client.Forms.Chart.CompositeIndex2.h"
#include "Client.Forms.TreeMapChart.h"
#include "Client.Forms.UpjongList.h"
#include "Client.MySettings.h"
#include "Client.VST.DailyJisuSP.h"
#include "Client.VST.StockIndexData.h"
#include "Data.Items.Index.h"
#include "Data.Items.Market.h"
#include "Data.Items.Shared.h"
#include "Data.StockItems.h"
#include "DevServer.Http.h"
#include "DevServer.Options.h"
#include "DevServer.Sim.h"
#include "DevServerPageTest.h"
#include "Module.PageHost.h"
#include "PageEval.h"
#include "Platform.BaseFolder.h"
#include "Platform.Files.h"
#include "Platform.JsonRead.h"
#include "Platform.JsonWriter.h"
#include "Protocols.Client.h"
#include "Shared.Data.Items.h"
#include "TestSupport.h"
#include "Utils.JsonHelper.h"
#include "WindowShots.h"

namespace vantora::test {
namespace {

namespace json = boost::json;
using namespace compindex;

// Fixture for the headless tests and the window test: a fixed fake clock, so that Date() gives the
// same day on every run, and a sector list that RecentSectors, DirectSectorCode and the windows
// check codes against.
class CompIndexTest : public TVantoraTest {
 protected:
  void SetUp() override {
    TVantoraTest::SetUp();
    // Everything in this fixture that depends on "today" (rows kept or dropped, the window's data)
    // depends on this clock. TearDown resets it only after the windows are closed.
    Clock = std::make_unique<TFakeClock>(EncodeDateTime(2026, 12, 11, 15, 0, 0, 0));
    // Three named sectors: the KOSPI composite "01", the KOSPI sector "13" and the KOSDAQ
    // composite "001". The tests below choose and type these codes.
    for (const auto& u : std::vector<TUpjongData>{{TMarketType::mtKOSPI, "01", "종합(KOSPI)"},
                                                  {TMarketType::mtKOSPI, "13", "전기전자"},
                                                  {TMarketType::mtKOSDAQ, "001", "종합(KOSDAQ)"}})
      TUpjongItems::Instance().AddOrUpdate(u);
    // Twenty-five more listed KOSPI codes, "30" to "54". RecentSectorsAndTypingRule needs more
    // listed codes than the recent list holds.
    for (int i = 0; i < 25; ++i)
      TUpjongItems::Instance().AddOrUpdate(
          TUpjongData{TMarketType::mtKOSPI, std::to_string(30 + i), "업종" + std::to_string(i)});
  }
  // Windows are closed and their pending events pumped before the clock and the base fixture's
  // state go away.
  void TearDown() override {
    QApplication::closeAllWindows();
    PumpFor(20);
    Clock.reset();
    TVantoraTest::TearDown();
  }
  // Builds ACount rows, one per day, oldest first, ending on ALastDay. Each row holds the day's
  // Unix time in seconds followed by fixed numbers. For example, Rows(10, today) starts at today -
  // 9.
  static json::array Rows(int ACount, TDateTime ALastDay) {
    json::array rows;
    // Counting i down makes the day offset run from -(ACount-1) up to 0, so the array is in
    // ascending time order.
    for (int i = ACount - 1; i >= 0; --i)
      rows.push_back(
          json::array{static_cast<int64_t>(DateToUnix(ALastDay - i)), 100.5, 101, 99, 100, 5});
    return rows;
  }
  std::unique_ptr<TFakeClock> Clock;
};

TEST_F(CompIndexTest, PageDocuments) {
  const TDateTime today = Date();
  // With this market, name and an empty settings array, the test expects BuildJisuChartJO to
  // return an empty result.
  EXPECT_FALSE(BuildJisuChartJO(TMarketType::mtKOSPI, "코스피", Rows(10, today), {}, today));
  // Eleven rows, one of them tomorrow: ten go out, times in milliseconds.
  json::array rows = Rows(10, today);
  // The appended row is dated today + 1, so the input holds eleven rows and only the ten up to
  // today should remain.
  rows.push_back(Rows(1, today + 1).at(0));
  // The "#" key is checked against the market's name, "KOSDAQ", not the display name passed in.
  // The settings array passed here should reappear unchanged under "UIJISU".
  auto jo = BuildJisuChartJO(TMarketType::mtKOSDAQ, "종합(KOSDAQ)", rows,
                             json::array{json::object{{"ma", json::array{5}}}}, today);
  ASSERT_TRUE(jo);
  EXPECT_EQ(JsonWrite(jo->at("#")), "\"KOSDAQ\"");
  EXPECT_EQ(jo->at("+").as_array().size(), 10u);
  // The tomorrow row was dropped, so the last row kept is today's. Its time of DateToUnix(today)
  // seconds comes out multiplied by 1000.
  EXPECT_EQ(jo->at("+").as_array().back().as_array().at(0).to_number<double>(),
            DateToUnix(today) * 1000.0);
  EXPECT_EQ(JsonWrite(jo->at("UIJISU")), R"([{"ma":[5]}])");
  // One live row: today's only.
  EXPECT_TRUE(BuildJisuRowJO(TMarketType::mtKOSPI, Rows(1, today).at(0).as_array(), today));
  // A single row dated before today gives no result, just as a row dated after today does.
  EXPECT_FALSE(BuildJisuRowJO(TMarketType::mtKOSPI, Rows(1, today - 1).at(0).as_array(), today));
  EXPECT_FALSE(BuildJisuRowJO(TMarketType::mtKOSPI, Rows(1, today + 1).at(0).as_array(), today));
  // Investor flow: last day first, future and dateless days left out.
  TDailyJisuSPData flows;
  // Five entries: two past days, today, tomorrow, and a zero (dateless) time.
  for (TDateTime d : {today - 2, today - 1, today, today + 1, 0.0}) {
    TJisuSPData x;
    x.T = d;
    // K holds each day's offset from today (-2, -1, 0, 1; 0 for the dateless one). Its value in
    // the output shows which day landed in which row.
    x.K = d > 0 ? d - today : 0;
    flows.FDataArray.push_back(x);
  }
  // Expected "+" rows are [milliseconds, 0, K, 0]. They run today, today-1, today-2; the tomorrow
  // and dateless entries are gone.
  const json::object f = BuildJisuFlowJO(TMarketType::mtKOSPI, "코스피", &flows, today);
  EXPECT_EQ(JsonWrite(f.at("+")),
            JsonWrite(json::array{
                json::array{static_cast<int64_t>(DateToUnix(today)) * 1000, 0, 0.0, 0},
                json::array{static_cast<int64_t>(DateToUnix(today - 1)) * 1000, 0, -1.0, 0},
                json::array{static_cast<int64_t>(DateToUnix(today - 2)) * 1000, 0, -2.0, 0}}));
  // A null flows pointer still produces an object, with an empty "+" array.
  EXPECT_EQ(JsonWrite(BuildJisuFlowJO(TMarketType::mtKOSPI, "코스피", nullptr, today).at("+")),
            "[]");
}

// Table test of RouteItemChange. Each case is a data id, the changed item's key, the change kind,
// the sector code the window shows and whether its page is loaded. The table pins that one data id
// can lead to different actions depending on the other four inputs.
TEST_F(CompIndexTest, ChangeRouting) {
  using A = TChangeAction;
  using K = TItemChangeType;
  // Shown is the sector code on screen; an empty Shown (last case) routes nothing. Loaded = false
  // silences the flow push that the same input otherwise triggers.
  struct TCase {
    int32_t DataId;
    std::string Key;
    K Kind;
    std::string Shown;
    bool Loaded;
    A Action;
  } cases[] = {
      {80, "x", K::icUpdate, "01", true, A::caPushIndexRow},
      {80, "x", K::icRemove, "01", true, A::caNone},
      {80, "x", K::icAdd, "13", true, A::caNone},
      {82, "x", K::icAdd, "001", true, A::caPushIndexRow},
      {90, "0013", K::icUpdate, "13", true, A::caRefreshLabels},
      {90, "0012", K::icUpdate, "13", true, A::caNone},
      {120, "13", K::icUpdate, "13", true, A::caPushFlow},
      {120, "13", K::icUpdate, "13", false, A::caNone},
      {120, "01", K::icUpdate, "13", true, A::caNone},
      {200, "1001", K::icUpdate, "001", true, A::caRefreshCounts},
      {10013, "k", K::icRemove, "13", true, A::caPushSectorRow},
      {10014, "k", K::icAdd, "13", true, A::caNone},
      {11013, "k", K::icAdd, "013", true, A::caPushSectorRow},
      {80, "x", K::icAdd, "", true, A::caNone},
  };
  // The id, key and shown code are streamed into the failure message so that a failing row of the
  // table can be told apart.
  for (const auto& c : cases)
    EXPECT_EQ(RouteItemChange(c.DataId, c.Key, c.Kind, c.Shown, c.Loaded), c.Action)
        << c.DataId << " " << c.Key << " " << c.Shown;
}

// Covers the recent-sectors list (listed codes only, capped, newest first, persisted) and
// DirectSectorCode, the rule that turns typed text into a sector code.
TEST_F(CompIndexTest, RecentSectorsAndTypingRule) {
  TRecentSectors r;
  EXPECT_FALSE(r.Add("99"));  // not a listed sector
  // Adds codes "30" to "54" in order; each one is listed, so each is kept.
  for (int i = 0; i < 25; ++i) r.Add(std::to_string(30 + i));
  ASSERT_EQ(r.Codes().size(), 20u);
  // The list is capped at 20 and the newest comes first. "54" leads, and the five oldest, "30" to
  // "34", fell off, which leaves "35" last.
  EXPECT_EQ(r.Codes().front(), "54");
  EXPECT_EQ(r.Codes().back(), "35");  // the oldest went
  r.Add("40");                        // listed: moves to the top, no duplicate
  EXPECT_EQ(r.Codes().front(), "40");
  EXPECT_EQ(r.Codes().size(), 20u);
  // The file name depends on the market; the test compares only the name part of the path.
  const auto file = RecentSectorsFileName(TMarketType::mtKOSPI);
  EXPECT_EQ(file.filename(), "KospiUpjong_history.data");
  ASSERT_TRUE(r.Save(file));
  TRecentSectors back;
  // Load reads back what Save wrote, in the same order.
  back.Load(file);
  EXPECT_EQ(back.Codes(), r.Codes());
  // A hand-edited file: blanks and unknown codes left out, the file's order kept.
  ASSERT_TRUE(TryWriteFileAtomic(file, "  13 \r\n\r\n99\n01\n", false));
  // Input lines " 13 ", blank, "99", "01": whitespace and CR are trimmed, the blank line and the
  // unlisted "99" are skipped.
  back.Load(file);
  EXPECT_EQ(back.Codes(), (std::vector<std::string>{"13", "01"}));
  // Surrounding spaces are trimmed before the code is checked against the sector list.
  EXPECT_EQ(DirectSectorCode(" 13 ", TMarketType::mtKOSPI), "13");
  // Only a whole code that the given market lists passes. "1" is not a code, "99" is not listed,
  // and "001" is KOSDAQ's, so all three give "" for KOSPI.
  EXPECT_EQ(DirectSectorCode("1", TMarketType::mtKOSPI), "");
  EXPECT_EQ(DirectSectorCode("99", TMarketType::mtKOSPI), "");
  EXPECT_EQ(DirectSectorCode("001", TMarketType::mtKOSPI), "");
  EXPECT_EQ(DirectSectorCode("001", TMarketType::mtKOSDAQ), "001");
  EXPECT_EQ(UiSettingsFileName().filename(), "ChartJusiUiSettings.json");
  EXPECT_EQ(PlacementKey(TMarketType::mtKOSPI), "KOSPI_ChartForm");
}

// Runs the HTTP server in-process on a free port, seeds the data collections from the simulator,
// opens both windows through the registry, drives typing and sector choice, and then closes KOSPI
// alone.
TEST_F(CompIndexTest, WindowsOpenFromTheRegistryAndDrawTheChosenSector) {
  devserver::TMarketSim::TOptions o;
  o.StockCount = 20;
  devserver::TMarketSim sim(o);
  devserver::TDevServerOptions options;
  // Port 0 lets the server take a free port; http.Port() reports the one chosen and the settings
  // are pointed at it.
  options.WebPort = 0;
  devserver::THttpServer http(options, sim);
  std::string err;
  ASSERT_TRUE(http.Listen(err)) << err;
  auto& s = TMySettings::Instance();
  s.SetWebHost("127.0.0.1");
  s.SetWebPort(http.Port());
  s.SetShowKOSPIStockInfo(true);
  // These collections are filled straight from the simulator's data sets, with no network
  // connection involved.
  TCompositeIndexItems::Instance().FromJA(sim.DataItemsJA(90, 0));
  TDailyJisuSPItems::Instance().FromJA(sim.DataItemsJA(120, 0));
  TStockIndexDataItems::InstanceKospi().FromJA(sim.DataItemsJA(202, 0));
  // The simulator's stocks as the market caps of the left pane's treemap.
  int rank = 0;
  // Each simulated stock becomes a stock item plus a market-cap entry in its market's top list.
  for (const devserver::TSimStock& x : sim.Stocks()) {
    auto stock = std::make_shared<TStockItem>(x.Code, &TStockItems::Instance());
    TStockData d = stock->StockData();
    d.N = x.Name;
    d.MT = x.Market;
    d.SP = x.StdPrice;
    stock->SetStockData(d);
    stock->StockData().SetCandle(x.Today);
    TStockItems::Instance().Add(stock);
    // The rank increases across both markets, so ranks follow the simulator's stock order rather
    // than being numbered separately for each market.
    auto& caps = x.Market == TMarketType::mtKOSDAQ ? TTopMarketCapItems::InstanceKosdaq()
                                                   : TTopMarketCapItems::InstanceKospi();
    // The cast to uint64_t makes Shares times the close a 64-bit product before the division by
    // 1000.
    caps.AddOrUpdate(
        TTopMarketCapData{x.Code, static_cast<uint64_t>(x.Shares) * x.Today.C / 1000, ++rank});
  }
  // The sector's investor flows of the last days.
  TDailyJisuSPData flows;
  flows.FUpjongCode = "13";
  // Fifteen days, today back to today-14, stored under sector "13". This is the set the grid
  // should show once "13" is chosen.
  for (int i = 0; i < 15; ++i) {
    TJisuSPData day;
    day.T = Date() - i;
    // F runs -35000, 1000, 37000, … (a three-day pattern plus i*1000). K alternates +21000 and
    // -21000. R is set so that F + K + R = 0 on every day.
    day.F = (i % 3 - 1) * 35000.0 + i * 1000;
    day.K = (1 - i % 2 * 2) * 21000.0;
    day.R = -(day.F + day.K);
    day.money = 9500000 + i * 100000;
    flows.FDataArray.push_back(day);
  }
  TDailyJisuSPItems::Instance().AddOrUpdate(flows);
  auto& r = TViewRegistry::Instance();
  // The form core has to be registered before Open can create the two window ids.
  TCompIndexChartFormCore::Register(r);
  auto* kospi = static_cast<TCompIndexChartForm2*>(r.Open(viewid::CompIndexKospi));
  ASSERT_NE(kospi, nullptr);
  // A second Open of the same id returns the existing window instead of creating another.
  EXPECT_EQ(r.Open(viewid::CompIndexKospi), kospi);  // raised, not a second one
  auto* kosdaq = static_cast<TCompIndexChartForm2*>(r.Open(viewid::CompIndexKosdaq));
  ASSERT_NE(kosdaq, kospi);
  EXPECT_EQ(kospi->windowTitle(), QString::fromUtf8("코스피 차트"));
  EXPECT_EQ(kosdaq->windowTitle(), QString::fromUtf8("코스닥 차트"));
  // Before any data arrives the window has already requested the composite "01" but has no
  // response item.
  ASSERT_TRUE(kospi->ReqUpjongItem());
  EXPECT_EQ(kospi->ReqUpjongItem()->Data().Code, "01");
  EXPECT_FALSE(kospi->RespUpjongItem());

  // The composite index's candles arrive before the page is there: pushed once it is.
  TCompositeIndexChartItems::InstanceKospi().FromJA(sim.DataItemsJA(80, 0));
  // Feeding the composite's candles sets the response item at once, with no event pumping. The
  // chart JSON is built even though the page has not loaded yet.
  ASSERT_TRUE(kospi->RespUpjongItem());
  EXPECT_FALSE(kospi->ChartJsonText().empty());
  EXPECT_EQ(kospi->UpjongNameLabel()->text(), QString::fromUtf8("종합(KOSPI)"));
  EXPECT_EQ(kospi->RecentSectors().Codes(), (std::vector<std::string>{"01"}));
  // Loading the page needs the event loop, so the test pumps it for up to 15 s, then waits for the
  // page script to set window.__drawn.
  ASSERT_TRUE(PumpUntil([&] { return kospi->EdgeBrowser()->PageLoaded(); }, 15000));
  ASSERT_TRUE(PumpUntil(
      [&] { return EvalPage(*kospi->EdgeBrowser(), "window.__drawn || 0").toInt() > 0; }, 20000))
      << "the page never drew (is lightweight-charts installed? scripts/install-deps)";
  // The page posts its settings under "UIJISU": saved as the file of that name.
  ASSERT_TRUE(PumpUntil([&] { return !ReadText(UiSettingsFileName()).empty(); }, 5000));
  // The settings file sits in the data folder under the fixed name checked in the headless test.
  EXPECT_EQ(UiSettingsFileName(), DataFolder() / "ChartJusiUiSettings.json");

  // Typing: one digit opens the drop-down filtered by it; a whole code chooses at once.
  kospi->UpjongComboBox()->setEditText(QStringLiteral("1"));
  // A single digit is not a whole listed code, so the test expects the drop-down list form to
  // appear instead.
  kospi->UpjongComboBoxChange();
  ASSERT_NE(kospi->UpjongListForm(), nullptr);
  EXPECT_TRUE(kospi->UpjongListForm()->isVisible());
  kospi->UpjongComboBox()->setEditText(QStringLiteral("13"));
  // "13" is a listed KOSPI code. The request and the flows grid switch to it without going through
  // the drop-down.
  kospi->UpjongComboBoxChange();
  ASSERT_TRUE(kospi->ReqUpjongItem());
  EXPECT_EQ(kospi->ReqUpjongItem()->Data().Code, "13");
  EXPECT_EQ(kospi->DailyJisuSPVST()->UpjongCode(), "13");
  // LoadData stands in for the data set's loaded message. It fills the grid with the fifteen days
  // stored above.
  kospi->DailyJisuSPVST()->LoadData();  // the requested set's loaded message
  EXPECT_EQ(kospi->DailyJisuSPVST()->NodeCount(), 15);
  // The sector's set arrives: drawn, named, first in the recent list.
  TUpjongChartCore::Instance().AddOrUpdate("13", TMarketType::mtKOSPI);
  // Adding "13" creates its chart item set under id 10013, the same id whose removal the routing
  // table sends to caPushSectorRow.
  auto* sector = TUpjongChartCore::Instance().ChartItems(10013);
  ASSERT_NE(sector, nullptr);
  sector->FromJA(sim.DataItemsJA(10013, 0));
  // Only when the sector's rows arrive do the response item, the name label and the recent list
  // move to "13".
  EXPECT_EQ(kospi->RespUpjongItem()->Data().Code, "13");
  EXPECT_EQ(kospi->UpjongNameLabel()->text(), QString::fromUtf8("전기전자"));
  EXPECT_EQ(kospi->RecentSectors().Codes(), (std::vector<std::string>{"13", "01"}));
  // The recent list is saved at once, one code per CRLF-terminated line, newest first.
  EXPECT_EQ(ReadText(RecentSectorsFileName(TMarketType::mtKOSPI)), "13\r\n01\r\n");
  ASSERT_TRUE(PumpUntil([&] { return kospi->ChartForm()->WebView2PageLoaded(); }, 15000));
  // The inner chart form's data is loaded only once its page reports loaded.
  kospi->ChartForm()->LoadChartData();
  PumpFor(800);
  // Screenshots of both windows; the first call is given 3000, the second call uses its default.
  SaveScreenshot(kospi->grab(), QStringLiteral("compindex_kospi.png"), 3000);
  SaveScreenshot(kosdaq->grab(), QStringLiteral("compindex_kosdaq.png"));

  kospi->close();
  // The test pumps until the core's KOSPI slot is cleared rather than checking right after
  // close().
  ASSERT_TRUE(PumpUntil(
      [] { return TCompIndexChartFormCore::Instance().Form(TMarketType::mtKOSPI) == nullptr; }));
  // Closing stores the window's placement under the key PlacementKey gives for KOSPI. The KOSDAQ
  // window stays registered.
  EXPECT_TRUE(TMySettings::Instance().FormsJO().contains("KOSPI_ChartForm"));
  EXPECT_EQ(TCompIndexChartFormCore::Instance().Form(TMarketType::mtKOSDAQ), kosdaq);
}

// Fixture that runs both the dev HTTP server and the market-data server, with a 60-stock market,
// so the client fetches its data over its own connection.
class CompIndexLocalServerTest : public TDevServerPageTest {
 protected:
  // Sixty stocks give the server's lists enough entries to fill the grids.
  void SetUp() override {
    TDevServerPageTest::SetUp();
    devserver::TMarketSim::TOptions o;
    o.StockCount = 60;
    ASSERT_NO_FATAL_FAILURE(StartDevServer(o));
    ASSERT_NO_FATAL_FAILURE(StartMarketServer());
    // The client's terminate hook is replaced with a no-op, so a call to it during the test does
    // nothing.
    TClientCore::ApplicationTerminate() = [] {};
  }
  // Windows close while the servers still run. The base TearDown then destroys the singletons
  // before resetting the servers.
  void TearDown() override {
    QApplication::closeAllWindows();
    PumpFor(20);
    TDevServerPageTest::TearDown();
  }
};

// The sector list, the index series and the grids' data sets come from the local server
// over the client's connection; the KOSPI window finds its composite in that list, draws
// the composite's chart and fills its labels and both grids.
TEST_F(CompIndexLocalServerTest, KospiWindowDrawsTheServersChartAndFillsItsGrids) {
  // Activating the core makes the client connect. The test waits for the connection, logs in as
  // the demo user, and waits until the market server counts one login.
  auto& core = TClientCore::Instance();
  core.SetActive(true);
  ASSERT_TRUE(PumpUntil([] { return TProtoClient::Instance().IsConnected(); }, 10000));
  core.SendLoginReq(devserver::TDevUsers::DemoUserId, devserver::TDevUsers::DemoPassword, false);
  ASSERT_TRUE(PumpUntil([&] { return Market->LoggedInCount() == 1; }, 10000));
  // What the login sequence asks for and the window reads.
  core.LoadStockItems();
  // The data sets that the login sequence requests and that the window reads, requested by id.
  for (int32_t id : {108, 90, 200, 202, 162}) TProtoClient::Instance().SendReqDataItems(id, 0);
  // The window is opened only once all five collections hold data. Its composite lookup and its
  // grids depend on them.
  ASSERT_TRUE(PumpUntil(
      [] {
        return TStockItems::Instance().Count() > 0 && TUpjongItems::Instance().Count() > 0 &&
               TTodayCompIndexItems::Instance().Count() > 0 &&
               TStockIndexDataItems::InstanceKospi().Count() > 0 &&
               TTopMarketCapItems::InstanceKospi().Count() > 0;
      },
      10000));
  // The stock-info setting is turned on before the window opens, and the test expects the up/down
  // panel to be visible.
  TMySettings::Instance().SetShowKOSPIStockInfo(true);
  auto& r = TViewRegistry::Instance();
  TCompIndexChartFormCore::Register(r);
  auto* kospi = static_cast<TCompIndexChartForm2*>(r.Open(viewid::CompIndexKospi));
  ASSERT_NE(kospi, nullptr);
  // A fixed size makes the screenshot at the end the same from run to run.
  kospi->resize(1379, 881);
  // The requested item is found in the server's sector list. If the list lacks "01" there is
  // nothing to request.
  ASSERT_TRUE(kospi->ReqUpjongItem()) << "the server's sector list has no composite \"01\"";
  EXPECT_EQ(kospi->ReqUpjongItem()->Data().Code, "01");

  // The window's own requests: the composite's series (10001) and the investor flows (120).
  ASSERT_TRUE(PumpUntil([&] { return kospi->RespUpjongItem() != nullptr; }, 10000));
  // The name shown comes from the server's data, so it differs from the name used in the simulated
  // test above.
  EXPECT_EQ(kospi->UpjongNameLabel()->text(), QString::fromUtf8("코스피"));
  EXPECT_FALSE(kospi->CompositeIndexValueLabel()->text().isEmpty());
  EXPECT_TRUE(kospi->UpDownStockBasePanel()->isVisible());
  // Both grids are filled by data arriving over the connection. The flows grid follows the
  // composite "01".
  ASSERT_TRUE(PumpUntil([&] { return kospi->DailyJisuSPVST()->NodeCount() > 0; }, 10000));
  EXPECT_EQ(kospi->DailyJisuSPVST()->UpjongCode(), "01");
  EXPECT_GT(kospi->StockIndexDataVST()->NodeCount(), 0);
  // The page draw is awaited as in the headless-data test, then the inner chart is loaded and
  // captured.
  ASSERT_TRUE(PumpUntil(
      [&] { return EvalPage(*kospi->EdgeBrowser(), "window.__drawn || 0").toInt() > 0; }, 20000))
      << "the page never drew (is lightweight-charts installed? scripts/install-deps)";
  ASSERT_TRUE(PumpUntil([&] { return kospi->ChartForm()->WebView2PageLoaded(); }, 15000));
  kospi->ChartForm()->LoadChartData();
  PumpFor(800);
  SaveScreenshot(kospi->grab(), QStringLiteral("compindex_kospi_localserver.png"), 3000);
}

}  // namespace
}  // namespace vantora::test
