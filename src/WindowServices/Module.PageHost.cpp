/*
 * Hosts a web view whose page accepts only about:blank, the allowed origin, and one data load
 * after LoadHtml. Other main-frame link clicks go to the system browser, but only when a mouse
 * press or release in the view was seen within ClickWindowMs. With the bridge on, an injected
 * script gives pages window.chrome.webview.postMessage, relayed over a web channel to
 * PostedFromPage, which checks the page's origin before handing the text or a JSON object to the
 * callbacks. Loading reports drive FState, and RequestPush runs FOnPush once the page is ready,
 * polling every 100 ms until then.
 */
#include "Module.PageHost.h"

#include <QChildEvent>
#include <QFile>
#include <QSet>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <boost/json.hpp>
#include <chrono>

#include "Client.WebLinks.h"
#include "Module.PageBridge.h"
#include "Platform.Format.h"
#include "Platform.Guard.h"
#include "Utils.MyDebug.h"

namespace vantora {

namespace {

constexpr int DeferPushIntervalMs = 100;
const char* const BridgeObjectName = "vantoraPageBridge";

void LogRefused(const char* AWhat, const std::string& AUrl) {
  // The origin only: a path or query may carry a token.
  const std::string origin = UrlOrigin(AUrl);
  TMyDebug::Instance().DebugOutput(
      "PageHost|%s|%s",
      {AWhat, LogSafeText(origin.empty() ? std::string("(no web origin)") : origin)}, false, true,
      "PageHost");
}

// Uses the steady clock, so changes to the wall clock cannot stretch or shrink the click window.
int64_t ClockMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

bool IsAboutBlank(const QUrl& AUrl) {
  return AUrl.scheme() == QLatin1String("about") && AUrl.path() == QLatin1String("blank");
}

// A page that stays on its origin, shows no script dialogs and grants no permission.
class TLockedPage final : public QWebEnginePage {
 public:
  // New-window requests never create a window: the URL goes to OpenOutside and is logged when no
  // recent click allows it. Every feature permission request is denied.
  TLockedPage(TPageHost* AHost, QObject* AParent) : QWebEnginePage(AParent), FHost(AHost) {
    connect(this, &QWebEnginePage::newWindowRequested, this,
            [this](QWebEngineNewWindowRequest& ARequest) {
              Guarded("TPageHost.NewWindow", [&] {
                // Never a window of our own: web links a person clicked go to the system
                // browser.
                const std::string url =
                    ARequest.requestedUrl().toString(QUrl::FullyEncoded).toStdString();
                if (!FHost->OpenOutside(url)) LogRefused("new window refused", url);
              });
            });
    connect(this, &QWebEnginePage::featurePermissionRequested, this,
            [this](const QUrl& AOrigin, QWebEnginePage::Feature AFeature) {
              setFeaturePermission(AOrigin, AFeature, QWebEnginePage::PermissionDeniedByUser);
            });
  }

  // LoadHtml shows server HTML through a data address once.
  void AllowNextDataLoad() { FAllowData = true; }
  // Keeps the main-frame addresses refused by acceptNavigationRequest, so OnLoadingChanged can
  // ignore the load reports they still produce.
  bool WasRefused(const QUrl& AUrl) const { return FRefused.contains(AUrl); }
  void ForgetRefused(const QUrl& AUrl) { FRefused.remove(AUrl); }

 protected:
  // Cases in order: about:blank is always accepted. On the allowed origin, subframes always pass,
  // while the main frame must pass the optional NavigationFilter. A main-frame data address passes
  // once after AllowNextDataLoad. Everything else is refused.
  bool acceptNavigationRequest(const QUrl& AUrl, NavigationType AType, bool AIsMainFrame) override {
    bool accept = false;
    Guarded("TPageHost.Navigation", [&] {
      // Encoded: a decoded space or other character is no valid address for the origin rule.
      const std::string url = AUrl.toString(QUrl::FullyEncoded).toStdString();
      if (IsAboutBlank(AUrl)) {
        accept = true;
      } else if (IsSameOrigin(url, FHost->AllowedOrigin())) {
        accept = !AIsMainFrame || !FHost->NavigationFilter() || FHost->NavigationFilter()(AUrl);
        if (!accept) {
          if (AIsMainFrame) FRefused.insert(AUrl);
          LogRefused("navigation refused", url);
        }
      } else if (AUrl.scheme() == QLatin1String("data") && AIsMainFrame && FAllowData) {
        // The first data load spends the flag, so a page cannot later navigate itself to another
        // data address.
        FAllowData = false;
        accept = true;
      } else {
        if (AIsMainFrame) FRefused.insert(AUrl);
        // Scripted navigations are reported as link clicks too: only a person's click counts.
        if (AIsMainFrame && AType == NavigationTypeLinkClicked && FHost->OpenOutside(url)) {
          LogRefused("opened outside", url);
        } else {
          LogRefused("navigation refused", url);
        }
      }
    });
    return accept;
  }
  // Alerts are dropped, confirms and prompts answer as cancelled, and console output is discarded.
  void javaScriptAlert(const QUrl&, const QString&) override {}
  bool javaScriptConfirm(const QUrl&, const QString&) override { return false; }
  bool javaScriptPrompt(const QUrl&, const QString&, const QString&, QString*) override {
    return false;
  }
  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int,
                                const QString&) override {}

 private:
  TPageHost* FHost;
  bool FAllowData = false;
  QSet<QUrl> FRefused;
};

}  // namespace

// The object behind window.chrome.webview.postMessage.
class TPageBridgeObject : public QObject {
  Q_OBJECT
 public:
  explicit TPageBridgeObject(TPageHost* AHost) : QObject(AHost), FHost(AHost) {}
  // Called over the web channel with the JSON text built by the injected post function, wrapped in
  // Guarded under this name.
  Q_INVOKABLE void postMessage(const QString& AText) {
    Guarded("TPageHost.WebMessage", [&] { FHost->PostedFromPage(AText); });
  }

 private:
  TPageHost* FHost;
};

QString PageBridgeScriptSource(const QString& AExtraScript) {
  // qwebchannel.js is read once from Qt's resources and embedded in every injected script. Posts
  // made before the channel connects are queued in waiting and sent once it does, and undefined is
  // sent as null. If defineProperty throws, webview is assigned plainly.
  static const QString channelJs = [] {
    QFile f(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }();
  return QStringLiteral("(function () {\n'use strict';\n") + channelJs +
         QStringLiteral(
             "\nvar objects = null, waiting = [];\n"
             "function onChannel(f) { if (objects) f(objects); else waiting.push(f); }\n"
             "if (typeof qt !== 'undefined' && qt.webChannelTransport) {\n"
             "  new QWebChannel(qt.webChannelTransport, function (ch) {\n"
             "    objects = ch.objects;\n"
             "    waiting.splice(0).forEach(function (f) { f(objects); });\n"
             "  });\n"
             "}\n"
             "function post(m) {\n"
             "  var t = JSON.stringify(m === undefined ? null : m);\n"
             "  onChannel(function (o) { o.") +
         QLatin1String(BridgeObjectName) +
         QStringLiteral(
             ".postMessage(t); });\n"
             "}\n"
             "var webview = { postMessage: post,\n"
             "  addEventListener: function () {}, removeEventListener: function () {} };\n"
             "if (typeof window.chrome !== 'object' || window.chrome === null) window.chrome = "
             "{};\n"
             "try { Object.defineProperty(window.chrome, 'webview', { value: webview }); }\n"
             "catch (e) { window.chrome.webview = webview; }\n") +
         AExtraScript + QStringLiteral("\n})();\n");
}

TPageHost::TPageHost(QWidget* AParent, TPageHostOptions AOptions)
    : QWidget(AParent), FOptions(AOptions) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  FView = new QWebEngineView(this);
  // The locked page is parented to the view and given this host, so it can consult the host's
  // origin, filter and click state.
  auto* page = new TLockedPage(this, FView);
  FView->setPage(page);
  FView->setContextMenuPolicy(Qt::NoContextMenu);
  layout->addWidget(FView);

  QWebEngineSettings* s = page->settings();
  // Error pages, window opening from script, clipboard access, local-content reach, plugins and
  // the PDF viewer are all off; script runs only when the options ask for it.
  s->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
  s->setAttribute(QWebEngineSettings::JavascriptEnabled, FOptions.JavaScript);
  s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
  s->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
  s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
  s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
  s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
  s->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);

  // The bridge needs script, so it is built only when both options are set. Otherwise FChannel
  // stays null and RegisterObject does nothing.
  if (FOptions.Bridge && FOptions.JavaScript) {
    FBridge = new TPageBridgeObject(this);
    FChannel = new QWebChannel(this);
    FChannel->registerObject(QLatin1String(BridgeObjectName), FBridge);
    page->setWebChannel(FChannel, QWebEngineScript::MainWorld);
    QWebEngineScript script;
    script.setName(QStringLiteral("vantora-page-bridge"));
    script.setSourceCode(PageBridgeScriptSource(FOptions.ExtraScript));
    // Injected into the main world at document creation, before the page's own scripts, so
    // window.chrome.webview exists when they first run; subframes get no copy.
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(false);
    page->scripts().insert(script);
  }

  // A person's clicks reach the widget inside the view that shows the page.
  WatchClicks(FView);
  // Children present now are watched here; children added later are picked up through ChildAdded
  // in eventFilter.
  for (QObject* child : FView->children()) WatchClicks(child);

  FDeferTimer = new QTimer(this);
  FDeferTimer->setInterval(DeferPushIntervalMs);
  connect(FDeferTimer, &QTimer::timeout, this,
          [this] { Guarded("TPageHost.DeferLoadJATimer", [&] { RequestPush(); }); });
  connect(page, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& AInfo) {
    Guarded("TPageHost.LoadingChanged", [&] { OnLoadingChanged(AInfo); });
  });
  FState = TPageState::psCreated;
}

TPageHost::~TPageHost() {
  // The page may still report while it goes away; nothing of ours should run then.
  FOnPush = nullptr;
  FOnWebMessage = nullptr;
  FOnWebText = nullptr;
  FOnLoadFinished = nullptr;
  if (FDeferTimer) FDeferTimer->stop();
}

QWebEnginePage* TPageHost::Page() const { return FView->page(); }

void TPageHost::SetAllowedOrigin(const std::string& AOrigin) {
  // Stored normalised. An address without a web origin stores empty text, which IsSameOrigin
  // treats as allowing nothing.
  FAllowedOrigin = UrlOrigin(AOrigin);
}

void TPageHost::LoadWebPage(const std::string& AUrl) {
  const QUrl url(QString::fromStdString(AUrl));
  if (!IsAboutBlank(url) && !IsSameOrigin(AUrl, FAllowedOrigin)) {
    LogRefused("navigation refused", AUrl);
    return;
  }
  FView->setVisible(true);
  // The same page still loading is not asked for again: a second navigation to it can
  // replace the document after its load was reported, taking what was pushed into it.
  if (FState == TPageState::psLoading && AUrl == FLoadingUrl) return;
  // The page shown is on its way out: nothing is pushed into it until the new one has loaded.
  if (WebViewEnabled()) FState = TPageState::psLoading;
  FLoadingUrl = AUrl;
  FView->load(url);
}

void TPageHost::LoadHtml(const std::string& AHtml, const std::string& ABaseUrl) {
  // Permits exactly one data navigation, the one setHtml starts; the view's page is the
  // TLockedPage installed by the constructor.
  static_cast<TLockedPage*>(FView->page())->AllowNextDataLoad();
  if (WebViewEnabled()) FState = TPageState::psLoading;
  // Cleared so a following LoadWebPage is not skipped as a repeat of an address still loading.
  FLoadingUrl.clear();
  FView->setHtml(QString::fromUtf8(AHtml), QUrl(QString::fromStdString(ABaseUrl)));
}

void TPageHost::ExecuteScript(const std::string& AScript) {
  if (!WebViewEnabled()) return;
  FView->page()->runJavaScript(QString::fromUtf8(AScript));
}

void TPageHost::App2Web(int32_t ACmd, const json::value& AValue) {
  if (!WebViewEnabled()) return;
  ExecuteScript(App2WebScript(ACmd, AValue));
}

// Returns false when the view is disabled or the text is not JSON. Only the command number is
// logged, never the text.
bool TPageHost::App2Web(int32_t ACmd, std::string_view AJsonText) {
  if (!WebViewEnabled()) return false;
  const auto script = App2WebScript(ACmd, AJsonText);
  if (!script) {
    TMyDebug::Instance().DebugOutput("PageHost|App2Web|not JSON|%d", {ACmd}, false, true,
                                     "PageHost");
    return false;
  }
  ExecuteScript(*script);
  return true;
}

void TPageHost::RegisterObject(const QString& AName, QObject* AObject) {
  if (FChannel) FChannel->registerObject(AName, AObject);
}

// Judged by the address the page shows now, not the one last requested.
bool TPageHost::FromAllowedOrigin() const {
  return IsSameOrigin(FView->page()->url().toString(QUrl::FullyEncoded).toStdString(),
                      FAllowedOrigin);
}

void TPageHost::RequestPush() {
  // FReady, when set, replaces PageLoaded as the readiness test. When the page is not ready, the
  // 100 ms timer starts once and each tick retries here; the timer stops as soon as a retry
  // succeeds and FOnPush runs.
  if (FReady ? FReady() : PageLoaded()) {
    FDeferTimer->stop();
    if (FOnPush) FOnPush();
  } else if (!FDeferTimer->isActive()) {
    FDeferTimer->start();
  }
}

bool TPageHost::PushPending() const { return FDeferTimer->isActive(); }

void TPageHost::PostedFromPage(const QString& AText) {
  if (!FromAllowedOrigin()) {
    LogRefused("message refused", FView->page()->url().toString(QUrl::FullyEncoded).toStdString());
    return;
  }
  // A text handler takes precedence and gets the raw text. Only without one is the message parsed,
  // and anything other than a JSON object is dropped.
  if (FOnWebText) {
    FOnWebText(AText.toStdString());
    return;
  }
  auto jo = ParseWebMessage(AText.toStdString());
  if (!jo) {
    TMyDebug::Instance().DebugOutput("PageHost|message refused|not a JSON object", false);
    return;
  }
  if (FOnWebMessage) FOnWebMessage(*jo);
}

void TPageHost::WatchClicks(QObject* AObject) {
  if (AObject->isWidgetType()) AObject->installEventFilter(this);
}

bool TPageHost::eventFilter(QObject* AWatched, QEvent* AEvent) {
  switch (AEvent->type()) {
    case QEvent::ChildAdded:
      if (AWatched == FView) WatchClicks(static_cast<QChildEvent*>(AEvent)->child());
      break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
      // A press and a release both refresh the time. The base filter's result is returned, so
      // events still reach their widget.
      FClickMs = ClockMs();
      break;
    default:
      break;
  }
  return QWidget::eventFilter(AWatched, AEvent);
}

bool TPageHost::OpenOutside(const std::string& AUrl) {
  // A click counts only within ClickWindowMs of the last press or release, and it is spent here
  // even when OpenWebLink then refuses the address, so one click opens at most one outside link.
  const bool clicked = FClickMs >= 0 && ClockMs() - FClickMs <= ClickWindowMs;
  if (!clicked) return false;
  FClickMs = -1;
  return OpenWebLink(AUrl);
}

void TPageHost::OnLoadingChanged(const QWebEngineLoadingInfo& AInfo) {
  // A navigation refused by the page's rule is reported as started and stopped, but the
  // page shown has not changed: its state stays.
  auto* page = static_cast<TLockedPage*>(FView->page());
  // The start report of a refused address is ignored and its entry kept; the stop or failure
  // report removes the entry.
  if (page->WasRefused(AInfo.url())) {
    if (AInfo.status() != QWebEngineLoadingInfo::LoadStartedStatus)
      page->ForgetRefused(AInfo.url());
    return;
  }
  if (AInfo.status() == QWebEngineLoadingInfo::LoadStartedStatus) {
    FState = TPageState::psLoading;
    return;
  }
  FLoadingUrl.clear();
  if (AInfo.status() == QWebEngineLoadingInfo::LoadSucceededStatus) {
    // A loaded about:blank keeps psLoading, so nothing is pushed into the blank page, though
    // FOnLoadFinished still reports success.
    FState = IsAboutBlank(AInfo.url()) ? TPageState::psLoading : TPageState::psLoaded;
    if (FOnLoadFinished) FOnLoadFinished(true);
    if (PageLoaded()) RequestPush();
    return;
  }
  // Stopped or failed: not loaded until the next navigation succeeds.
  FState = TPageState::psLoading;
  if (FOnLoadFinished) FOnLoadFinished(false);
}

}  // namespace vantora

#include "Module.PageHost.moc"
