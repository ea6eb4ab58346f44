/*
 * A loopback page server for the chart tests. SetUp starts it and points the settings' web host
 * and port at it. Its handler strips the query from the target and looks the path up in FPages
 * under FLock, answering with the stored HTML or a 404. ServePage fills that map. The helpers run
 * scripts through EvalPage, wait for the page to load, and click an element at its on-screen
 * centre.
 */
#include "ChartsTestSupport.h"

#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

#include "Client.MySettings.h"
#include "Client.WebLinks.h"
#include "Module.PageHost.h"
#include "PageEval.h"

namespace vantora::test {

std::string RecordingPageHtml(const std::string& ABody) {
  return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><script>\n"
         "window.received = [];\n"
         "function processApp2Web(cmd, value) { window.received.push([cmd, value]); }\n"
         "</script></head><body>" +
         ABody + "</body></html>";
}

void TChartsTest::SetUp() {
  TVantoraTest::SetUp();
  FServer = std::make_unique<TTestHttpServer>([this](const THttpRequest& ARequest) {
    THttpResponse r;
    // "/p.html?x=1" becomes "/p.html"; with no '?', find gives npos and the whole target is kept.
    std::string path = ARequest.Target.substr(0, ARequest.Target.find('?'));
    // FPages is shared with ServePage, which tests may call while pages are being served.
    std::lock_guard g(FLock);
    auto it = FPages.find(path);
    if (it == FPages.end()) {
      r.Status = 404;
      r.Body = "not found";
      return r;
    }
    r.ContentType = "text/html; charset=utf-8";
    r.Body = it->second;
    return r;
  });
  auto& s = TMySettings::Instance();
  s.SetWebHost("127.0.0.1");
  s.SetWebPort(FServer->Port());
}

void TChartsTest::TearDown() {
  SetWebLinkOpener(nullptr);
  FServer.reset();
  TVantoraTest::TearDown();
}

void TChartsTest::ServePage(const std::string& APath, const std::string& AHtml) {
  std::lock_guard g(FLock);
  FPages[APath] = AHtml;
}

std::string TChartsTest::Origin() const {
  return "http://127.0.0.1:" + std::to_string(FServer->Port());
}

QVariant TChartsTest::Eval(TPageHost& AHost, const std::string& AScript, int ATimeoutMs) {
  return EvalPage(AHost, AScript, ATimeoutMs);
}

bool TChartsTest::WaitLoaded(TPageHost& AHost, int ATimeoutMs) {
  return PumpUntil([&] { return AHost.PageLoaded(); }, ATimeoutMs);
}

bool TChartsTest::ClickElement(TPageHost& AHost, const std::string& AId) {
  // The script returns the element's centre in page coordinates; a missing id throws, so the
  // result is not a two-item list.
  const QVariant at = Eval(AHost, "(function () { var r = document.getElementById('" + AId +
                                      "').getBoundingClientRect();"
                                      " return [r.left + r.width / 2, r.top + r.height / 2]; })()");
  const QVariantList xy = at.toList();
  if (xy.size() != 2) return false;
  // The page is drawn by a widget inside the view, which takes the mouse.
  QWidget* target = AHost.View()->focusProxy() ? AHost.View()->focusProxy() : AHost.View();
  const QPoint point(qRound(xy[0].toDouble()), qRound(xy[1].toDouble()));
  QTest::mouseClick(target, Qt::LeftButton, {}, point);
  return true;
}

bool TChartsTest::ClickElementUntil(TPageHost& AHost, const std::string& AId,
                                    const std::function<bool()>& ADone) {
  // Up to three clicks, each given 3000 ms for ADone; an element that cannot be located ends the
  // loop at once.
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (!ClickElement(AHost, AId)) return false;
    if (PumpUntil(ADone, 3000)) return true;
  }
  return false;
}

}  // namespace vantora::test
