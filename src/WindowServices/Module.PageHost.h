#pragma once
// The one page host of every page window (charts, treemaps, the chat): a locked-down
// Qt WebEngine view, its load states, the script calls that hand documents to the page,
// the deferred push of kept documents, and the messages the page posts back.
//
// Pages post with window.chrome.webview.postMessage(value) (an injected script carries
// it over a QWebChannel); a message is acted on only while the page shown is from the
// allowed origin. Navigation stays on that origin: an http or https link elsewhere opens
// in the system browser when a person clicked in the view just before (a page's script
// never opens it on its own), anything else is refused. Main thread only.

#include <QUrl>
#include <QWidget>
#include <boost/json/fwd.hpp>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

class QTimer;
class QWebEnginePage;
class QWebEngineView;
class QWebChannel;
class QWebEngineLoadingInfo;

namespace vantora {

namespace json = boost::json;

class TPageBridgeObject;

enum class TPageState { psNoBrowser, psCreated, psLoading, psLoaded };

struct TPageHostOptions {
  // Scripts run in the page (off for pages that only show server HTML).
  bool JavaScript = true;
  // The message entry (window.chrome.webview) is injected and posted messages are read.
  bool Bridge = true;
  // More script run inside the injected bridge, where onChannel(function (objects) {...})
  // runs its callback once the channel's objects are there (in call order).
  QString ExtraScript;
};

class TPageHost : public QWidget {
 public:
  explicit TPageHost(QWidget* AParent = nullptr, TPageHostOptions AOptions = {});
  ~TPageHost() override;

  // "scheme://host[:port]" whose pages may be shown and may message the window.
  void SetAllowedOrigin(const std::string& AOrigin);
  const std::string& AllowedOrigin() const { return FAllowedOrigin; }

  // Navigates to an address of the allowed origin (anything else is refused and logged).
  void LoadWebPage(const std::string& AUrl);
  // Shows HTML as if it came from ABaseUrl (relative links resolve there).
  void LoadHtml(const std::string& AHtml, const std::string& ABaseUrl);

  TPageState State() const { return FState; }
  bool WebViewEnabled() const { return FState != TPageState::psNoBrowser; }
  bool PageLoaded() const { return FState == TPageState::psLoaded; }

  // Runs a script in the page without waiting for it; errors are the page's.
  void ExecuteScript(const std::string& AScript);
  // processApp2Web(ACmd, literal): the JSON goes in as an encoded literal. The text form
  // refuses (false, logged) a text that is not JSON.
  void App2Web(int32_t ACmd, const json::value& AValue);
  bool App2Web(int32_t ACmd, std::string_view AJsonText);

  // Deferred push: RequestPush calls the push handler at once when the page is loaded and
  // otherwise retries every 100 ms until it is; every successful load pushes as well.
  void SetPushHandler(std::function<void()> AHandler) { FOnPush = std::move(AHandler); }
  void RequestPush();
  bool PushPending() const;

  // A posted message of the allowed origin that parsed as a JSON object.
  void SetWebMessageHandler(std::function<void(const json::object&)> AHandler) {
    FOnWebMessage = std::move(AHandler);
  }
  // Instead of the object handler: a posted message of the allowed origin in its JSON form
  // as the page sent it, for pages that post other values than objects.
  void SetWebTextHandler(std::function<void(const std::string&)> AHandler) {
    FOnWebText = std::move(AHandler);
  }
  // Called after each finished navigation with its success flag.
  void SetLoadFinishedHandler(std::function<void(bool)> AHandler) {
    FOnLoadFinished = std::move(AHandler);
  }

  // Main-frame navigations of the allowed origin must also pass this (none: all pass).
  void SetNavigationFilter(std::function<bool(const QUrl&)> AFilter) {
    FNavigationFilter = std::move(AFilter);
  }
  const std::function<bool(const QUrl&)>& NavigationFilter() const { return FNavigationFilter; }
  // What "ready for the push" means (default: the page is loaded).
  void SetReadyPredicate(std::function<bool()> APredicate) { FReady = std::move(APredicate); }
  // Another object on the page's channel (before the page loads).
  void RegisterObject(const QString& AName, QObject* AObject);
  // True while the page shown is from the allowed origin.
  bool FromAllowedOrigin() const;

  QWebEngineView* View() const { return FView; }
  QWebEnginePage* Page() const;

  // Test hook and the bridge object's entry: a text posted by the page.
  void PostedFromPage(const QString& AText);

  // Hands an http or https address to the system browser when a person clicked in the view
  // within the last ClickWindowMs; the click is used up by it. False when it was not opened.
  bool OpenOutside(const std::string& AUrl);
  static constexpr int64_t ClickWindowMs = 1000;

 protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

 private:
  void OnLoadingChanged(const QWebEngineLoadingInfo& AInfo);
  void WatchClicks(QObject* AObject);

  TPageHostOptions FOptions;
  std::string FAllowedOrigin;
  std::string FLoadingUrl;  // asked for and not yet finished
  TPageState FState = TPageState::psNoBrowser;
  QWebEngineView* FView = nullptr;
  QWebChannel* FChannel = nullptr;
  TPageBridgeObject* FBridge = nullptr;
  QTimer* FDeferTimer = nullptr;
  std::function<void()> FOnPush;
  std::function<void(const json::object&)> FOnWebMessage;
  std::function<void(const std::string&)> FOnWebText;
  std::function<void(bool)> FOnLoadFinished;
  std::function<bool(const QUrl&)> FNavigationFilter;
  std::function<bool()> FReady;
  // When a person last pressed or released a mouse button in the view (-1: not since the
  // last outside open).
  int64_t FClickMs = -1;
};

// The injected script that gives pages window.chrome.webview.postMessage (exposed for
// the Chromium-host bridge, which adds its own functions after it).
QString PageBridgeScriptSource(const QString& AExtraScript = {});

}  // namespace vantora
