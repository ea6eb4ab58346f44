#pragma once
// The login window: id and password of the account service, the partner's page beside it.
// Starts both server connections, posts the login on the account-service bus, reads the
// reply, and closes with OK once the market-data login is done and the user's data arrived.
// One instance at a time; it frees itself when closed.

#include <QDialog>
#include <functional>
#include <memory>
#include <string>

#include "JO.Custom.Protocols.h"
#include "Shared.Custom.Protocols.h"
#include "Module.Events.h"
#include "OpenApi.Events.h"
#include "Platform.MessageManager.h"

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace vantora {

class TMsgExpertCheckResult;

// The page beside the login panel; the real one is a web view, tests put a stub in.
class ILoginSidePage {
 public:
  virtual ~ILoginSidePage() = default;
  virtual QWidget* Widget() = 0;
  virtual void Load(const std::string& AUrl) = 0;
};
using TLoginSidePageFactory = std::function<std::unique_ptr<ILoginSidePage>(QWidget* AParent)>;

class TLoginFormEx : public QDialog, public IEventSubscriber, public oa::IOpenApiSubscriber {
 public:
  static constexpr int DeferUIIntervalMs = 5000;
  static constexpr int TerminateIntervalMs = 3600000;

  // Creates the window (no owner) on first use.
  static TLoginFormEx& Instance();
  static bool Assigned() { return FInstance != nullptr; }
  // What makes the side page (a web view unless replaced).
  static TLoginSidePageFactory& SidePageFactory();
  ~TLoginFormEx() override;

  // The partner's pages, from the settings or the web server's stand-ins.
  static std::string HomePageUrl();
  static std::string SignUpUrl();
  static std::string LiveUrl();

  void GetSubscriptions(TEventSubscriptions& AList) override;
  void GetOpenApiSubscriptions(oa::TOpenApiSubscriptions& AList) override;

  void OnLoginResp(const TEventBusEx<TLoginResp>& AEvent);
  void OnSelectUserInfoResp(const TEventBusEx<TSelectUserInfoResp>& AEvent);
  void OnDisplayLog(const oa::TOpenApiEvent<oa::TDisplayLog>& AEvent);

  // The login action (the login button).
  void DoLoginByUserId();
  void DoDeferUITimer();
  void DoTerminateTimer();
  // Status line; line-feed pairs become line breaks.
  void ShowMsg(const std::string& AText, bool AIsError);

  ILoginSidePage* SidePage() const { return FSidePage.get(); }

  QLineEdit* UserIdEdit = nullptr;
  QLineEdit* UserPwdEdit = nullptr;
  QCheckBox* AutoSaveCheckBox = nullptr;
  QPushButton* UserIdLoginButton = nullptr;
  QLabel* rURLLabel4 = nullptr;
  QPushButton* RegUserButton = nullptr;
  QPushButton* CustomerCenterButton = nullptr;
  QLabel* MsgLabel = nullptr;
  QLabel* LogoImage = nullptr;
  QAction* acLoginByUserId = nullptr;
  QAction* acLoginByCert = nullptr;
  QTimer* DeferUITimer = nullptr;
  QTimer* TerminateTimer = nullptr;

 protected:
  void showEvent(QShowEvent* AEvent) override;
  bool eventFilter(QObject* AObject, QEvent* AEvent) override;

 private:
  TLoginFormEx();
  void OnExpertCheckResult(const TMsgExpertCheckResult& AMsg);
  void SaveUserInfo(const std::string& AUserId, const std::string& AUserPwd);
  void SetActionsEnabled(bool AValue);

  static TLoginFormEx* FInstance;
  std::unique_ptr<ILoginSidePage> FSidePage;
  TMessageSubscription FExpertCheckSubscription;
  bool FRegistered = false;
  bool FPageLoaded = false;
};

}  // namespace vantora
