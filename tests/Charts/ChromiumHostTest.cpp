// The Chromium-host path: the page functions "register" and "web2app", the named channels,
// popups and the navigation rule, and a chart window built on it.

#include <QTest>
#include <QVariant>
#include <QWebEnginePage>
#include <boost/json.hpp>

#include "ChartsTestSupport.h"
#include "Client.ChartDocs.h"
#include "Client.Forms.Chart.CompositeIndex2.Rules.h"
#include "Client.Forms.Chart.CompositeIndex2.h"
#include "Client.Forms.Chart.h"
#include "Client.PubSub.h"
#include "Client.WebLinks.h"
#include "Data.Items.Index.h"
#include "Data.StockItems.h"
#include "Module.BrowserHelper.Messages.h"
#include "Module.ChartCore.h"
#include "Module.ChromiumHost.h"
#include "Module.PageBridge.h"
#include "Platform.JsonRead.h"
#include "Utils.JsonHelper.h"

namespace vantora::test {
namespace {

namespace json = boost::json;

class ChromiumHostTest : public TChartsTest {
 protected:
  void SetUp() override {
    TChartsTest::SetUp();
    ServePage("/p.html", RecordingPageHtml());
    ServePage("/other.html", RecordingPageHtml());
  }
  void Load(TChromiumEx& AHost) {
    AHost.SetAllowedOrigin(Origin());
    AHost.LoadURLEx("  " + PageUrl("/p.html") + " ");
    ASSERT_TRUE(WaitLoaded(AHost));
  }
};

TEST_F(ChromiumHostTest, PageFunctionsReachTheApplication) {
  TChromiumEx host;
  Load(host);
  EXPECT_EQ(host.TargetURL(), PageUrl("/p.html"));
  struct TCall {
    int32_t Cmd;
    std::string Params;
    bool Object;
  };
  std::vector<TCall> calls;
  TCEFApplicationEx::Instance().FOnWeb2App = [&](int32_t ACmd, const std::string& AParams,
                                                 const json::object* AJO) {
    calls.push_back({ACmd, AParams, AJO != nullptr});
  };
  EXPECT_EQ(Eval(host, "web2app(40, '{\"a\":1}')").toString(),
            QStringLiteral("Cmd=40, Params={\"a\":1}"));
  EXPECT_FALSE(Eval(host, "web2app(41)").isValid());  // one argument: refused
  Eval(host, "web2app('60', 'not json'); 0");
  ASSERT_TRUE(PumpUntil([&] { return calls.size() == 2; }));
  PumpFor(200);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].Cmd, 40);
  EXPECT_TRUE(calls[0].Object);
  EXPECT_EQ(calls[1].Cmd, 60);
  EXPECT_FALSE(calls[1].Object);

  // A registered page function answers the application's calls.
  std::vector<QVariant> results;
  TCEFApplicationEx::Instance().FOnExecFuncResult = [&](const QVariant& V) {
    results.push_back(V);
  };
  EXPECT_FALSE(Eval(host, "register(1, 2)").isValid());
  EXPECT_TRUE(Eval(host, "register(function (c, p) { return c + ':' + p; })").toBool());
  ASSERT_TRUE(PumpUntil([&] { return host.HasRegisteredFunction(); }));
  host.ExecCmdByMsg(7, "x\"');");
  ASSERT_TRUE(PumpUntil([&] { return !results.empty(); }));
  EXPECT_EQ(results[0].toString(), QStringLiteral("7:x\"');"));
  TCEFApplicationEx::Instance().FOnWeb2App = nullptr;
  TCEFApplicationEx::Instance().FOnExecFuncResult = nullptr;
}

TEST_F(ChromiumHostTest, PopupsGoOutsideAndNavigationStaysOnTheTarget) {
  std::vector<std::string> opened;
  SetWebLinkOpener([&](const std::string& AUrl) { opened.push_back(AUrl); });
  // A popup a person asked for (a click on a button that opens one) goes to the system
  // browser; one the page's script opens on its own goes nowhere.
  ServePage("/p.html", RecordingPageHtml(
                           "<button id=\"b\" onclick=\"window.open('http://127.0.0.1:9/news.html');"
                           " window.open('file:///etc/hostname')\">news</button>"));
  TChromiumEx host;
  host.resize(640, 400);
  host.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
  Load(host);
  Eval(host, "window.open('http://127.0.0.1:9/script.html'); 0");
  PumpFor(300);
  EXPECT_TRUE(opened.empty()) << ::testing::PrintToString(opened);
  ASSERT_TRUE(ClickElementUntil(host, "b", [&] { return !opened.empty(); }));
  PumpFor(300);
  EXPECT_EQ(opened, std::vector<std::string>{"http://127.0.0.1:9/news.html"});

  // Same server, another page: not part of the target address, so refused.
  Eval(host, "location.href = '" + PageUrl("/other.html") + "'; 0");
  PumpFor(500);
  EXPECT_EQ(host.Page()->url().toString().toStdString(), PageUrl("/p.html"));
  EXPECT_TRUE(host.PageLoaded());
}

TEST_F(ChromiumHostTest, BrowserHelperChannels) {
  TChromiumEx host;
  TBrowserHelper helper(&host);
  host.SetAllowedOrigin(Origin());
  helper.App2Web(232, "{}");  // before the document is ready: nothing
  helper.LoadURL(PageUrl("/p.html"));
  ASSERT_TRUE(PumpUntil([&] { return helper.DocumentReady(); }, 10000));
  EXPECT_EQ(Eval(host, "window.received.length").toInt(), 0);
  // Another component asks every Chromium page to run a command; an empty text is {}.
  TPubSubMsgManEx::Instance().PubSubMsg("App2Web").SendMessage(TMsgApp2Web(77, ""));
  helper.App2Web(78, "1); window.hacked = (1");
  ASSERT_TRUE(PumpUntil([&] { return Eval(host, "window.received.length").toInt() == 1; }));
  EXPECT_EQ(Eval(host, "JSON.stringify(window.received)").toString(), QStringLiteral("[[77,{}]]"));
  EXPECT_FALSE(Eval(host, "window.hacked === 1").toBool());

  std::vector<std::pair<int32_t, std::string>> seen;
  auto sub = SubscribeScoped<TMsgWeb2App>(
      TPubSubMsgManEx::Instance().PubSubMsg("Web2App"), [&](const TMsgWeb2App& M) {
        seen.emplace_back(M.Cmd, M.ParamJO ? json::serialize(*M.ParamJO) : "null");
        EXPECT_EQ(TBrowserHelper::Sending(), &helper);
      });
  EXPECT_EQ(helper.Web2App(60, R"( {"UI":[1]} )"), "{}");
  helper.Web2App(50, "  ");
  helper.Web2App(61, "{broken");
  EXPECT_EQ(seen, (std::vector<std::pair<int32_t, std::string>>{
                      {60, R"({"UI":[1]})"}, {50, "null"}, {61, "{}"}}));
  EXPECT_EQ(TBrowserHelper::Sending(), nullptr);
}

TEST_F(ChromiumHostTest, ChartWindowOnTheChromiumHost) {
  ServePage(StockChartPagePath, RecordingPageHtml());
  TChartCoreSenders s;
  s.ReqDayCandles = [](const std::string&) {};
  s.ReqDataItem = [](int32_t, const std::string&, int32_t) {};
  s.Subscribe = s.Unsubscribe = [](const std::string&) {};
  TChartCore::SetSenders(s);
  auto stock = std::make_shared<TStockItem>("005930", &TStockItems::Instance());
  TStockData d = stock->StockData();
  d.N = "삼성전자";
  stock->SetStockData(d);
  TStockItems::Instance().Add(stock);

  TChartForm form(nullptr, 0, TChartHostKind::hkChromium);
  ASSERT_NE(form.Chromium(), nullptr);
  form.ShowForm("005930", false);
  const json::array candles{json::array{static_cast<int64_t>(DateToUnix(Date())), 1, 2, 1, 2, 10}};
  form.UpdateChartJA("005930", "삼성전자", &candles);
  ASSERT_TRUE(PumpUntil([&] { return form.BrowserHelper()->DocumentReady(); }, 10000));
  ASSERT_TRUE(
      PumpUntil([&] { return Eval(*form.PageHost(), "window.received.length").toInt() >= 3; }));
  PumpFor(300);
  EXPECT_EQ(
      Eval(*form.PageHost(), "JSON.stringify(window.received.map(function (r) { return r[0]; }))")
          .toString(),
      QStringLiteral("[232,228,260]"));
  // The page's settings through web2app(60, ...).
  Eval(*form.PageHost(), "web2app(60, JSON.stringify({UI: ['c']})); 0");
  ASSERT_TRUE(PumpUntil([&] { return ReadText(ChartSettingsFileName()) == R"(["c"])"; }));
  TSingleton<TChartCore>::FreeInstance();
  TChartCore::SetSenders({});
}

// The composite-index window on the Chromium host: it listens on "Web2App" as the stock
// chart window does (50: the page is ready and the window leaves its loading state; 60: the
// page's settings), pushes through the page bridge object, and the chart ends the loading
// state too.
TEST_F(ChromiumHostTest, CompositeIndexWindowOnTheChromiumHost) {
  ServePage("/Vantora/Chart/real_Jisu_Chart.html", RecordingPageHtml());
  TUpjongItems::Instance().AddOrUpdate(TUpjongData{TMarketType::mtKOSPI, "01", "코스피"});
  TCompIndexChartForm2 form(TMarketType::mtKOSPI, TChartHostKind::hkChromium);
  ASSERT_NE(form.Chromium(), nullptr);
  ASSERT_NE(form.BrowserHelper(), nullptr);
  form.ShowForm(TMarketType::mtKOSPI);
  ASSERT_TRUE(PumpUntil([&] { return form.BrowserHelper()->DocumentReady(); }, 10000));

  // Another page's commands on the channel are not this window's.
  TChromiumEx other;
  other.SetAllowedOrigin(Origin());
  auto* otherHelper = new TBrowserHelper(&other);
  form.setWindowOpacity(0.0);
  otherHelper->Web2App(50, "");
  EXPECT_EQ(form.windowOpacity(), 0.0);
  // The page says it is ready: the window shows.
  Eval(*form.EdgeBrowser(), "web2app(50, ''); 0");
  ASSERT_TRUE(PumpUntil([&] { return form.windowOpacity() == 1.0; }));
  // Its settings through web2app(60, ...).
  Eval(*form.EdgeBrowser(), "web2app(60, JSON.stringify({UIJISU: ['j']})); 0");
  ASSERT_TRUE(PumpUntil([&] { return ReadText(compindex::UiSettingsFileName()) == R"(["j"])"; }));

  // The composite's candles arrive while the window still loads: it shows, and the chart
  // and the investor flows reach the page through the bridge object.
  form.setWindowOpacity(0.0);
  json::array rows;
  for (int i = 11; i >= 0; --i)
    rows.push_back(json::array{TCandle::Create(Date() - i, 100, 200, 100, 200, 10).ToJA()});
  TUpjongChartCore::Instance().AddOrUpdate("01", TMarketType::mtKOSPI);
  TUpjongChartCore::Instance().ChartItems(10001)->FromJA(rows);
  ASSERT_TRUE(form.RespUpjongItem());
  EXPECT_EQ(form.windowOpacity(), 1.0);
  ASSERT_TRUE(PumpUntil([&] {
    return Eval(*form.EdgeBrowser(),
                "JSON.stringify(window.received.map(function (r) { return r[0]; }))")
               .toString() == QStringLiteral("[232,236]");
  }));
}

}  // namespace
}  // namespace vantora::test
