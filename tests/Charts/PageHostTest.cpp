// The page host: script literals, the origin rule, load states, the deferred push and the
// messages a page posts back, against pages served on loopback.

#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <boost/json.hpp>

#include "ChartsTestSupport.h"
#include "Client.WebLinks.h"
#include "Module.PageBridge.h"
#include "Module.PageHost.h"
#include "Platform.JsonRead.h"
#include "Utils.MyDebug.h"

namespace vantora::test {
namespace {

namespace json = boost::json;

TEST(PageBridgeTest, ScriptLiteralsAreJsonValues) {
  struct TCase {
    std::string Text;
    std::optional<std::string> Literal;
  } cases[] = {
      {R"({"#":"005930","+":[[1,2]]})", R"({"#":"005930","+":[[1,2]]})"},
      {R"( { "a" : 1.5 } )", R"({"a":1.5})"},
      // Text that would close the call and run code of its own is not JSON.
      {R"({}); alert(1); ({)", std::nullopt},
      {"processApp2Web", std::nullopt},
      {"", std::nullopt},
      // Line separators inside strings are escaped for the script engine.
      {"[\"a\xE2\x80\xA8"
       "b\xE2\x80\xA9\"]",
       R"(["a\u2028b\u2029"])"},
  };
  for (const auto& c : cases) EXPECT_EQ(ScriptJsonLiteral(c.Text), c.Literal) << c.Text;

  json::object jo{{"@", "삼성\"전자');x('"}};
  EXPECT_EQ(App2WebScript(232, jo), R"(processApp2Web(232, {"@":"삼성\"전자');x('"}))");
  EXPECT_EQ(App2WebScript(228, std::string_view("{}")), "processApp2Web(228, {})");
}

TEST(PageBridgeTest, WebMessagesMustBeObjects) {
  EXPECT_TRUE(ParseWebMessage(R"({"UI":[1,"a"]})"));
  for (const char* bad : {"", "null", "\"UI\"", "[1]", "{\"UI\":", "UI=1"})
    EXPECT_FALSE(ParseWebMessage(bad)) << bad;
}

TEST(PageBridgeTest, OriginRule) {
  struct TCase {
    const char* Url;
    const char* Origin;
    bool Same;
  } cases[] = {
      {"http://127.0.0.1:19080/Vantora/Chart/a.html?ver=1", "http://127.0.0.1:19080", true},
      {"HTTP://Example.COM/x", "http://example.com:80", true},
      {"https://example.com/x", "http://example.com", false},
      {"http://127.0.0.1:19081/x", "http://127.0.0.1:19080", false},
      {"http://127.0.0.1.evil.test:19080/x", "http://127.0.0.1:19080", false},
      {"http://user@127.0.0.1:19080/x", "http://127.0.0.1:19080", true},
      {"file:///etc/passwd", "file:///etc", false},
      {"about:blank", "about:blank", false},
      {"data:text/html,<b>", "http://127.0.0.1", false},
      {"http://127.0.0.1/x", "", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsSameOrigin(c.Url, c.Origin), c.Same) << c.Url;
}

TEST(PageBridgeTest, ChartPageAddress) {
  const TDateTime now = EncodeDateTime(2026, 12, 13, 9, 5, 7, 0);
  EXPECT_EQ(ChartPageUrl("http://h/p.html", now, {}), "http://h/p.html?ver=20261213090507");
  EXPECT_EQ(ChartPageUrl("http://h/p.html", now, {"https://o/x.html"}), "https://o/x.html");
  // Case-sensitive, as the program's argument rule is.
  EXPECT_EQ(ChartPageUrl("http://h/p.html", now, {"HTTP://o"}),
            "http://h/p.html?ver=20261213090507");
}

class PageHostTest : public TChartsTest {};

TEST_F(PageHostTest, PageSettingsAreLockedDown) {
  TPageHost host;
  EXPECT_EQ(host.View()->contextMenuPolicy(), Qt::NoContextMenu);
  auto* s = host.Page()->settings();
  EXPECT_FALSE(s->testAttribute(QWebEngineSettings::ErrorPageEnabled));
  EXPECT_FALSE(s->testAttribute(QWebEngineSettings::JavascriptCanOpenWindows));
  EXPECT_EQ(host.State(), TPageState::psCreated);

  // Script dialogs never show: the script goes on past them at once.
  ServePage("/p.html", RecordingPageHtml());
  host.SetAllowedOrigin(Origin());
  host.LoadWebPage(PageUrl("/p.html"));
  ASSERT_TRUE(WaitLoaded(host));
  EXPECT_EQ(Eval(host, "alert('x'); confirm('y') === false && prompt('z') === null").toBool(),
            true);
}

TEST_F(PageHostTest, DocumentKeptBeforeLoadArrivesOnceAfterIt) {
  ServePage("/p.html", RecordingPageHtml());
  TPageHost host;
  host.SetAllowedOrigin(Origin());
  int pushes = 0;
  json::object doc{{"#", "005930"}, {"@", "a\"b</script>'); x('"}, {"+", json::array{1, 2}}};
  host.SetPushHandler([&] {
    ++pushes;
    host.App2Web(232, doc);
  });
  host.RequestPush();  // page not loaded: only kept
  EXPECT_TRUE(host.PushPending());
  EXPECT_EQ(pushes, 0);
  host.LoadWebPage(PageUrl("/p.html"));
  ASSERT_TRUE(WaitLoaded(host));
  PumpUntil([&] { return Eval(host, "window.received.length").toInt() > 0; });
  PumpFor(350);  // three more ticks of the retry timer would show a second push
  EXPECT_EQ(pushes, 1);
  EXPECT_FALSE(host.PushPending());
  const auto got =
      ParseJson(Eval(host, "JSON.stringify(window.received)").toString().toStdString());
  ASSERT_EQ(got.as_array().size(), 1u);
  EXPECT_EQ(got.as_array()[0], (json::array{232, doc}));
  // An object literal, never a string.
  EXPECT_EQ(Eval(host, "typeof window.received[0][1]").toString(), QStringLiteral("object"));
  // The text form refuses what is not JSON.
  EXPECT_FALSE(host.App2Web(232, std::string_view("1); window.hacked = (1")));
  EXPECT_TRUE(host.App2Web(234, std::string_view(R"({"#":"005930"})")));
  PumpUntil([&] { return Eval(host, "window.received.length").toInt() == 2; });
  EXPECT_FALSE(Eval(host, "window.hacked === 1").toBool());
}

TEST_F(PageHostTest, AskingAgainForAPageStillLoadingKeepsWhatIsPushed) {
  ServePage("/p.html", RecordingPageHtml());
  TPageHost host;
  host.SetAllowedOrigin(Origin());
  host.SetPushHandler([&] { host.App2Web(232, json::object{{"#", "005930"}}); });
  host.LoadWebPage(PageUrl("/p.html"));
  ASSERT_TRUE(WaitLoaded(host));
  // A window shown twice in a row: the page it shows is not taken for loaded meanwhile,
  // and the second show does not navigate again over the push of the first load.
  for (int i = 0; i < 3; ++i) {
    host.LoadWebPage(PageUrl("/p.html"));
    EXPECT_FALSE(host.PageLoaded());
    host.LoadWebPage(PageUrl("/p.html"));
    ASSERT_TRUE(WaitLoaded(host));
    PumpFor(300);
    EXPECT_EQ(Eval(host, "window.received.length").toInt(), 1) << i;
  }
}

TEST_F(PageHostTest, PostedMessagesFromTheAllowedOriginOnly) {
  ServePage("/p.html", RecordingPageHtml());
  TPageHost host;
  host.SetAllowedOrigin(Origin());
  std::vector<std::string> got;
  host.SetWebMessageHandler([&](const json::object& AJO) { got.push_back(json::serialize(AJO)); });
  host.LoadWebPage(PageUrl("/p.html"));
  ASSERT_TRUE(WaitLoaded(host));
  Eval(host,
       "chrome.webview.postMessage({UI: [1, 'a']}); chrome.webview.postMessage('text');"
       "chrome.webview.postMessage([1]); 0");
  ASSERT_TRUE(PumpUntil([&] { return !got.empty(); }));
  PumpFor(200);
  EXPECT_EQ(got, (std::vector<std::string>{R"({"UI":[1,"a"]})"}));

  // The same page no longer counts once the window expects another server.
  host.SetAllowedOrigin("http://127.0.0.2:1");
  Eval(host, "chrome.webview.postMessage({UI: [2]}); 0");
  PumpFor(300);
  EXPECT_EQ(got.size(), 1u);
}

TEST_F(PageHostTest, NavigationStaysOnTheOrigin) {
  std::vector<std::string> opened;
  SetWebLinkOpener([&](const std::string& AUrl) { opened.push_back(AUrl); });
  TTestHttpServer other([](const THttpRequest&) {
    THttpResponse r;
    r.ContentType = "text/html";
    r.Body = "<html><body>other</body></html>";
    return r;
  });
  const std::string otherUrl = other.Url("/elsewhere.html");
  ServePage("/p.html",
            RecordingPageHtml("<a id=\"web\" href=\"" + otherUrl +
                              "\">w</a><br><a id=\"file\" href=\"file:///etc/hostname\">f</a>"));
  TPageHost host;
  host.resize(640, 400);
  host.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
  host.SetAllowedOrigin(Origin());

  // The window itself never loads another server's page.
  host.LoadWebPage(otherUrl);
  PumpFor(300);
  EXPECT_EQ(host.State(), TPageState::psCreated);

  host.LoadWebPage(PageUrl("/p.html"));
  ASSERT_TRUE(WaitLoaded(host));
  ASSERT_TRUE(ClickElementUntil(host, "web", [&] { return !opened.empty(); }));
  EXPECT_EQ(opened, (std::vector<std::string>{otherUrl}));
  ASSERT_TRUE(ClickElement(host, "file"));
  PumpFor(500);
  EXPECT_EQ(opened.size(), 1u) << ::testing::PrintToString(opened);  // a file link opens nowhere
  // A refused navigation leaves the page as it was: still loaded, still pushed to.
  EXPECT_TRUE(host.PageLoaded());
  Eval(host, "location.href = 'file:///etc/hostname'; 0");
  PumpFor(300);
  EXPECT_EQ(opened.size(), 1u);
  EXPECT_TRUE(host.PageLoaded());
  EXPECT_TRUE(host.Page()->url().toString().toStdString().starts_with(PageUrl("/p.html")));
  EXPECT_TRUE(other.Requests().empty());
}

TEST_F(PageHostTest, AHostilePageNeverOpensTheSystemBrowserOnItsOwn) {
  std::vector<std::string> opened, logged;
  SetWebLinkOpener([&](const std::string& AUrl) { opened.push_back(AUrl); });
  TMyDebug::Instance().OnLog = [&](const void*, int, const std::string& AMessage,
                                   const std::string&) {
    if (AMessage.starts_with("PageHost|")) logged.push_back(AMessage);
  };
  TTestHttpServer other([](const THttpRequest&) { return THttpResponse{}; });
  const std::string otherUrl = other.Url("/x.html");
  // Sends itself elsewhere five times a second: by address, by a new window and by a
  // scripted click on its own link.
  ServePage("/hostile.html",
            RecordingPageHtml("<a id=\"web\" href=\"" + otherUrl +
                              "\">a link</a><script>window.n = 0;"
                              "var t = setInterval(function () { ++window.n;"
                              " location.href = '" +
                              otherUrl +
                              "?h' + window.n;"
                              " window.open('" +
                              otherUrl +
                              "?w' + window.n);"
                              " document.getElementById('web').click();"
                              " if (window.n >= 5) clearInterval(t); }, 100);</script>"));
  TPageHost host;
  host.resize(640, 400);
  host.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
  host.SetAllowedOrigin(Origin());
  host.LoadWebPage(PageUrl("/hostile.html"));
  ASSERT_TRUE(WaitLoaded(host));
  ASSERT_TRUE(PumpUntil([&] { return Eval(host, "window.n").toInt() >= 5; }, 10000));
  PumpFor(300);
  EXPECT_TRUE(opened.empty()) << ::testing::PrintToString(opened);
  // Each attempt refused with a line of its own, naming the other server only.
  const std::string refused = "PageHost|navigation refused|" + UrlOrigin(otherUrl);
  EXPECT_GE(std::count(logged.begin(), logged.end(), refused), 5)
      << ::testing::PrintToString(logged);
  EXPECT_TRUE(host.PageLoaded());

  // A person's click on the link opens it, once: the script's next try right after finds
  // the click used up.
  ASSERT_TRUE(ClickElementUntil(host, "web", [&] { return !opened.empty(); }));
  Eval(host, "location.href = '" + otherUrl + "?after'; window.open('" + otherUrl + "?after'); 0");
  PumpFor(500);
  TMyDebug::Instance().OnLog = nullptr;
  EXPECT_EQ(opened, (std::vector<std::string>{otherUrl}));
  EXPECT_TRUE(other.Requests().empty());
}

TEST_F(PageHostTest, FailedLoadKeepsRetryingThePush) {
  TPageHost host;
  const std::string dead = "http://127.0.0.1:" + std::to_string(TTestHttpServer::UnusedPort());
  host.SetAllowedOrigin(dead);
  bool finished = false, ok = true;
  host.SetLoadFinishedHandler([&](bool AOk) {
    finished = true;
    ok = AOk;
  });
  int pushes = 0;
  host.SetPushHandler([&] { ++pushes; });
  host.RequestPush();
  host.LoadWebPage(dead + "/p.html");
  ASSERT_TRUE(PumpUntil([&] { return finished; }, 10000));
  EXPECT_FALSE(ok);
  EXPECT_FALSE(host.PageLoaded());
  EXPECT_TRUE(host.PushPending());
  EXPECT_EQ(pushes, 0);
}

}  // namespace
}  // namespace vantora::test
