#pragma once
// The Chromium page host: the alternative transport of the page bridge, selected at build
// time (VANTORA_CHROMIUM_HOST, off by default). Built on the same Qt WebEngine (itself
// Chromium): pages call the application through the script functions "register" and
// "web2app", commands travel on the named channels "Web2App" and "App2Web", popups go to
// the system browser (http and https only) and a page stays on the address it was loaded
// with. Main thread only.

#include <QObject>
#include <QTimer>
#include <boost/json/fwd.hpp>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Module.PageHost.h"
#include "Platform.MessageManager.h"
#include "Platform.Singletons.h"

class QVariant;

namespace vantora {

class TChromiumEx;

// Whether the build selected the Chromium host for the chart windows
// (VANTORA_CHROMIUM_HOST, off by default).
bool ChromiumHostSelected();

class TCEFApplicationEx {
  friend class TSingleton<TCEFApplicationEx>;

 public:
  using TOnWeb2App =
      std::function<void(int32_t ACmd, const std::string& AParams, const boost::json::object* AJO)>;
  static TCEFApplicationEx& Instance() { return TSingleton<TCEFApplicationEx>::Instance(); }

  // Qt WebEngine has no separate main process to start; this makes sure its profile can be
  // made, which is what the program needs before any page window.
  bool StartMainProcess();
  bool StartMainProcessSuccess() const { return FStartMainProcessSuccess; }
  // "<executable folder>/cef/": kept for the layout of the framework files.
  const std::string& RootPath() const { return FRootPath; }

  // A page called "web2app": the browser's own handler when it has one, else FOnWeb2App;
  // the parameters parsed as an object (nullptr when they are not one).
  void ExecWeb2App(int32_t ACmd, const std::string& AParams, TChromiumEx* ABrowser = nullptr);

  TOnWeb2App FOnWeb2App;
  std::function<void(const QVariant&)> FOnExecFuncResult;

 private:
  TCEFApplicationEx();
  std::string FRootPath;
  bool FStartMainProcessSuccess = false;
};

class TChromiumEx : public TPageHost {
 public:
  explicit TChromiumEx(QWidget* AParent = nullptr);
  ~TChromiumEx() override;

  // Trims and keeps the address, then loads it; later navigations must lie within it.
  void LoadURLEx(const std::string& ATargetURL);
  const std::string& TargetURL() const { return FTargetURL; }
  void Reload();
  // Calls the function the page registered with (command, parameters); its value goes to
  // TCEFApplicationEx::FOnExecFuncResult.
  void ExecCmdByMsg(int32_t ACmd, const std::string& AParams);
  // Whether the page has registered a function.
  bool HasRegisteredFunction() const { return FRegistered; }

  TCEFApplicationEx::TOnWeb2App OnWeb2App;

  static const std::vector<TChromiumEx*>& Instances();

  // The channel object's entries.
  void PageRegistered() { FRegistered = true; }
  void PageWeb2App(int32_t ACmd, const QString& AParams);

 private:
  std::string FTargetURL;
  bool FRegistered = false;
};

// The page bridge object over one Chromium host.
class TBrowserHelper : public QObject {
 public:
  explicit TBrowserHelper(TChromiumEx* AChromiumEx, bool ARefreshEnabled = true,
                          bool AScrollbarEnabled = false);
  ~TBrowserHelper() override;

  // processApp2Web(ACmd, AParam) while the document is ready; a parameter that is not JSON
  // is refused and logged.
  void App2Web(int32_t ACmd, const std::string& AParam);
  // Sends TMsgWeb2App on "Web2App" with the parsed object (nullptr for an empty text, an
  // empty object when it does not parse); the answer is "{}".
  std::string Web2App(int32_t ACmd, const std::string& AParam);
  void EnableDocumentReady();
  void SetDocumentReady() { FDocumentReady = true; }
  void LoadURL(const std::string& AUrl, bool ANewTab = false);
  bool DocumentReady() const { return FDocumentReady; }
  TChromiumEx* ChromiumEx() const { return FChromiumEx; }
  void SetDebugMode(bool AValue);
  // The helper whose Web2App is delivering right now (nullptr otherwise), so a window acts
  // only on its own page's commands.
  static TBrowserHelper* Sending();
  // Follows the "Web2App" commands of this helper's own page for the window AWindow: 50
  // (the page is ready) marks the document ready and shows the window whole, 60 hands its
  // settings object to AOnSettings. AWhere names the window in exception log lines.
  TMessageSubscription SubscribeOwnPage(QWidget* AWindow, const std::string& AWhere,
                                        std::function<void(const json::object&)> AOnSettings);

 private:
  TChromiumEx* FChromiumEx;
  bool FDocumentReady = false;
  QTimer* FDocumentReadyTimer = nullptr;
  bool FRefreshEnabled = true;
  bool FScrollbarEnabled = false;
  bool FIsDebugMode = false;
  TMessageSubscription FApp2WebSub;
};

}  // namespace vantora
