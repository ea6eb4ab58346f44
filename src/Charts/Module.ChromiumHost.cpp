/*
 * Hosts bridge pages in a Qt WebEngine view and connects them to the application's named channels.
 * An injected script defines the page functions, and their calls reach TChromiumBridgeObject,
 * which forwards them to TChromiumEx; there the origin is checked and ExecWeb2App picks the
 * browser's own handler or the application-wide one. In the other direction, ExecCmdByMsg calls
 * the function the page registered and passes its result to FOnExecFuncResult. TBrowserHelper
 * relays "App2Web" messages into the page once its document is ready, and publishes the page's
 * commands on "Web2App" while marking itself as the sender, so SubscribeOwnPage can keep to its
 * own page.
 */
#include "Module.ChromiumHost.h"

#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWidget>
#include <algorithm>
#include <boost/json.hpp>

#include "Client.PubSub.h"
#include "Module.BrowserHelper.Messages.h"
#include "Module.PageBridge.h"
#include "Platform.BaseFolder.h"
#include "Platform.Format.h"
#include "Platform.Guard.h"
#include "Platform.JsonRead.h"
#include "Platform.JsonWriter.h"
#include "Platform.Text.h"
#include "Utils.MyDebug.h"

namespace vantora {

namespace {

// This must match the name the script reaches as o.vantoraChromium.
constexpr const char* ChromiumObjectName = "vantoraChromium";

// "register" and "web2app" as the page sees them; refused calls return nothing.
const char* const ChromiumScript = R"JS(
var registered = null;
function define(name, fn) {
  try { Object.defineProperty(window, name, { value: fn }); } catch (e) { window[name] = fn; }
}
define('register', function (fn) {
  if (arguments.length !== 1 || typeof fn !== 'function') return undefined;
  registered = fn;
  onChannel(function (o) { o.vantoraChromium.registered(); });
  return true;
});
define('web2app', function (cmd, params) {
  if (arguments.length !== 2) return undefined;
  var c = parseInt(cmd, 10) | 0, p = String(params);
  onChannel(function (o) { o.vantoraChromium.web2app(c, p); });
  return 'Cmd=' + c + ', Params=' + p;
});
define('__vantoraExec', function (cmd, params) {
  return registered ? registered(cmd, params) : undefined;
});
)JS";

// Holds every live TChromiumEx; each is added in its constructor and removed in its destructor.
std::vector<TChromiumEx*>& InstanceList() {
  static std::vector<TChromiumEx*> list;
  return list;
}

// Non-null only while a helper's Web2App is publishing; Web2App puts the previous value back
// afterwards, so nested deliveries unwind in order.
TBrowserHelper*& SendingHelper() {
  static TBrowserHelper* h = nullptr;
  return h;
}

}  // namespace

// The object behind "register" and "web2app".
class TChromiumBridgeObject : public QObject {
  Q_OBJECT
 public:
  // Parented to the host, so it is destroyed with it and FHost stays valid for the object's whole
  // life.
  explicit TChromiumBridgeObject(TChromiumEx* AHost) : QObject(AHost), FHost(AHost) {}
  // A call from a page whose origin the host does not allow is ignored, which leaves
  // HasRegisteredFunction false.
  Q_INVOKABLE void registered() {
    Guarded("TChromiumEx.Register", [&] {
      if (FHost->FromAllowedOrigin()) FHost->PageRegistered();
    });
  }
  Q_INVOKABLE void web2app(int ACmd, const QString& AParams) {
    Guarded("TChromiumEx.Web2App", [&] { FHost->PageWeb2App(ACmd, AParams); });
  }

 private:
  TChromiumEx* FHost;
};

bool ChromiumHostSelected() {
#if defined(VANTORA_CHROMIUM_HOST) && VANTORA_CHROMIUM_HOST
  return true;
#else
  return false;
#endif
}

// ---- TCEFApplicationEx ----------------------------------------------------------------------

TCEFApplicationEx::TCEFApplicationEx() : FRootPath((BaseFolder() / "cef").string() + "/") {}

bool TCEFApplicationEx::StartMainProcess() {
  FStartMainProcessSuccess = QWebEngineProfile::defaultProfile() != nullptr;
  return FStartMainProcessSuccess;
}

void TCEFApplicationEx::ExecWeb2App(int32_t ACmd, const std::string& AParams,
                                    TChromiumEx* ABrowser) {
  // A browser with an empty OnWeb2App falls back to the application-wide handler; with neither
  // set, the call is dropped before any parsing.
  const TOnWeb2App& handler = ABrowser && ABrowser->OnWeb2App ? ABrowser->OnWeb2App : FOnWeb2App;
  if (!handler) return;
  auto jo = ParseWebMessage(AParams);
  // The raw text goes along with the parsed object, so a handler can still read parameters that
  // are not a JSON object, when jo is null.
  handler(ACmd, AParams, jo.get());
}

// ---- TChromiumEx ------------------------------------------------------------------------------

TChromiumEx::TChromiumEx(QWidget* AParent)
    : TPageHost(AParent, TPageHostOptions{true, true, QString::fromUtf8(ChromiumScript)}) {
  InstanceList().push_back(this);
  // Popups are the page's way to open outside pages: they reach newWindowRequested, which
  // hands http and https addresses to the system browser and opens nothing itself.
  Page()->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);
  // The bridge object is parented to this host, and the script's calls reach it under
  // ChromiumObjectName.
  RegisterObject(QLatin1String(ChromiumObjectName), new TChromiumBridgeObject(this));
  // The check is containment of the request within the target, with both lower-cased: with target
  // "a/b?c", a request for "a/b" passes, while "a/x" and an empty request are refused.
  SetNavigationFilter([this](const QUrl& AUrl) {
    // Held to the target address: the request must lie within it.
    const std::string want = text::Lower(FTargetURL);
    const std::string got = text::Lower(text::Trim(AUrl.toString().toStdString()));
    return !got.empty() && want.find(got) != std::string::npos;
  });
}

TChromiumEx::~TChromiumEx() {
  auto& l = InstanceList();
  l.erase(std::remove(l.begin(), l.end(), this), l.end());
}

const std::vector<TChromiumEx*>& TChromiumEx::Instances() { return InstanceList(); }

void TChromiumEx::LoadURLEx(const std::string& ATargetURL) {
  FTargetURL = text::Trim(ATargetURL);
  // A new document must call register again before ExecCmdByMsg has a function to reach; Reload
  // resets the flag for the same reason.
  FRegistered = false;
  LoadWebPage(FTargetURL);
}

void TChromiumEx::Reload() {
  FRegistered = false;
  Page()->triggerAction(QWebEnginePage::Reload);
}

void TChromiumEx::ExecCmdByMsg(int32_t ACmd, const std::string& AParams) {
  if (!PageLoaded()) {
    TMyDebug::Instance().DebugOutput("ExecCmdByMsg|오류!!!", false);
    return;
  }
  std::string script = "window.__vantoraExec(" + std::to_string(ACmd) + ", ";
  AppendJsonString(script, AParams);
  script += ")";
  // The result arrives later in this callback. An invalid QVariant is dropped, and the Assigned
  // check keeps a late result from creating the singleton.
  Page()->runJavaScript(QString::fromStdString(script), [](const QVariant& AValue) {
    Guarded("TChromiumEx.ExecFuncResult", [&] {
      if (AValue.isValid() && TSingleton<TCEFApplicationEx>::Assigned() &&
          TCEFApplicationEx::Instance().FOnExecFuncResult)
        TCEFApplicationEx::Instance().FOnExecFuncResult(AValue);
    });
  });
}

void TChromiumEx::PageWeb2App(int32_t ACmd, const QString& AParams) {
  // Commands from a page whose origin is not allowed are logged and dropped here, which covers the
  // bridge object's web2app entry.
  if (!FromAllowedOrigin()) {
    TMyDebug::Instance().DebugOutput("웹명령|refused|not the page's server", false);
    return;
  }
  TCEFApplicationEx::Instance().ExecWeb2App(ACmd, AParams.toStdString(), this);
}

// ---- TBrowserHelper ---------------------------------------------------------------------------

TBrowserHelper* TBrowserHelper::Sending() { return SendingHelper(); }

TBrowserHelper::TBrowserHelper(TChromiumEx* AChromiumEx, bool ARefreshEnabled,
                               bool AScrollbarEnabled)
    : QObject(AChromiumEx),
      FChromiumEx(AChromiumEx),
      FRefreshEnabled(ARefreshEnabled),
      FScrollbarEnabled(AScrollbarEnabled) {
  // EnableDocumentReady starts this timer, so readiness comes one second later; restarting it
  // pushes readiness out by another second.
  FDocumentReadyTimer = new QTimer(this);
  FDocumentReadyTimer->setSingleShot(true);
  FDocumentReadyTimer->setInterval(1000);
  connect(FDocumentReadyTimer, &QTimer::timeout, this, [this] {
    FDocumentReadyTimer->stop();
    FDocumentReady = true;
  });
  // The document is ready only when the load succeeded and the view is on the target address,
  // compared without case; any other final address leaves it not ready.
  connect(FChromiumEx->Page(), &QWebEnginePage::loadFinished, this, [this](bool AOk) {
    Guarded("TBrowserHelper.LoadEnd", [&] {
      const std::string url = FChromiumEx->Page()->url().toString().toStdString();
      if (AOk && text::SameNoCase(url, FChromiumEx->TargetURL())) FDocumentReady = true;
    });
  });
  // An empty parameter text is sent as "{}", so the page always receives object text.
  FApp2WebSub = SubscribeScoped<TMsgApp2Web>(
      TPubSubMsgManEx::Instance().PubSubMsg("App2Web"), [this](const TMsgApp2Web& M) {
        Guarded("TBrowserHelper.OnApp2Web",
                [&] { App2Web(M.Cmd, M.ParamText.empty() ? std::string("{}") : M.ParamText); });
      });
}

TBrowserHelper::~TBrowserHelper() {
  if (SendingHelper() == this) SendingHelper() = nullptr;
}

void TBrowserHelper::App2Web(int32_t ACmd, const std::string& AParam) {
  // Messages that arrive before the document is ready are dropped, not queued.
  if (!FDocumentReady) return;
  if (!FChromiumEx->App2Web(ACmd, std::string_view(AParam)))
    TMyDebug::Instance().DebugOutput("앱명령|커맨드=%d|파라미터=%s|Exception=%s",
                                     {ACmd, LogSafeText(AParam), "not JSON"}, false);
}

std::string TBrowserHelper::Web2App(int32_t ACmd, const std::string& AParam) {
  try {
    // Empty text publishes a null ParamJO, and text that does not parse publishes an empty object,
    // so listeners can tell missing parameters from bad ones.
    const std::string text = text::Trim(AParam);
    std::shared_ptr<const json::object> jo;
    if (!text.empty()) {
      auto parsed = ParseWebMessage(text);
      jo = parsed ? std::shared_ptr<const json::object>(std::move(parsed))
                  : std::make_shared<const json::object>();
    }
    // TRestore puts the previous sender back even if SendMessage throws, so a Web2App called from
    // inside a listener unwinds to the outer helper.
    TBrowserHelper* before = SendingHelper();
    SendingHelper() = this;
    struct TRestore {
      TBrowserHelper* Old;
      ~TRestore() { SendingHelper() = Old; }
    } restore{before};
    TPubSubMsgManEx::Instance().PubSubMsg("Web2App").SendMessage(TMsgWeb2App(ACmd, jo));
  } catch (const std::exception& E) {
    TMyDebug::Instance().DebugOutput("웹명령|에러=%s", {LogSafeText(E.what())}, false);
  }
  return "{}";
}

void TBrowserHelper::EnableDocumentReady() { FDocumentReadyTimer->start(); }

// The second parameter is ignored: the load always replaces the current page.
void TBrowserHelper::LoadURL(const std::string& AUrl, bool) {
  // Until the new document has loaded (the page cannot leave its target address).
  FDocumentReady = false;
  FChromiumEx->LoadURLEx(AUrl);
}

void TBrowserHelper::SetDebugMode(bool AValue) {
  FIsDebugMode = AValue;
  // Turning debug mode on forces refresh on; turning it off does not switch refresh back off.
  if (AValue) FRefreshEnabled = true;
}

TMessageSubscription TBrowserHelper::SubscribeOwnPage(
    QWidget* AWindow, const std::string& AWhere,
    std::function<void(const json::object&)> AOnSettings) {
  // The lambda keeps raw this and AWindow, so the returned subscription must not outlive either of
  // them.
  return SubscribeScoped<TMsgWeb2App>(
      TPubSubMsgManEx::Instance().PubSubMsg("Web2App"),
      [this, AWindow, AWhere, AOnSettings = std::move(AOnSettings)](const TMsgWeb2App& M) {
        Guarded(AWhere + ".OnWeb2App", [&] {
          // Every page's commands pass this channel: only this helper's page counts.
          if (Sending() != this) return;
          // Command 50 sets readiness only when it is not already set and makes the window fully
          // opaque; command 60 without parameters is ignored.
          if (M.Cmd == 50) {
            if (!DocumentReady()) SetDocumentReady();
            AWindow->setWindowOpacity(1.0);
          } else if (M.Cmd == 60 && M.ParamJO) {
            AOnSettings(*M.ParamJO);
          }
        });
      });
}

}  // namespace vantora

#include "Module.ChromiumHost.moc"
