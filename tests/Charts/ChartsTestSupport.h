#pragma once
// Fixture of the page-window tests: a loopback HTTP server that plays the chart pages,
// the settings pointed at it, and helpers that read a page's state back.

#include <QVariant>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "TestHttpServer.h"
#include "TestSupport.h"

namespace vantora {
class TPageHost;
}

namespace vantora::test {

// A page that records every processApp2Web call in window.received (as [cmd, value]).
std::string RecordingPageHtml(const std::string& ABody = {});

class TChartsTest : public TVantoraTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Serves APath with AHtml (text/html) from the page server.
  void ServePage(const std::string& APath, const std::string& AHtml);
  std::string PageUrl(const std::string& APath) const { return FServer->Url(APath); }
  std::string Origin() const;
  // Runs a script in the page and returns its value (invalid on a time-out).
  static QVariant Eval(TPageHost& AHost, const std::string& AScript, int ATimeoutMs = 5000);
  // Waits until the host's page is loaded.
  static bool WaitLoaded(TPageHost& AHost, int ATimeoutMs = 10000);
  // A person's mouse click on the middle of the page's element AId (the host must be shown).
  static bool ClickElement(TPageHost& AHost, const std::string& AId);
  // Clicks AId until ADone holds: a click that lands before the page's first frame is drawn
  // reaches nothing, which a loaded machine shows now and then.
  static bool ClickElementUntil(TPageHost& AHost, const std::string& AId,
                                const std::function<bool()>& ADone);

  std::unique_ptr<TTestHttpServer> FServer;
  std::mutex FLock;
  std::map<std::string, std::string> FPages;
};

}  // namespace vantora::test
