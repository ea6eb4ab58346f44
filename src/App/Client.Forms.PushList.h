#pragma once
// The notice history window ("알림내역"): asks the account service for the notices the
// logged-in user received and lists them; a click on one shows it in the notice pop-up.

#include <QWidget>

#include "Client.VST.PushList.h"
#include "JO.Custom.Protocols.h"
#include "Module.Events.h"
#include "Platform.MessageManager.h"

class QStatusBar;
class QTreeView;

namespace vantora {

class TViewRegistry;

class TPushListForm : public QWidget, public IEventSubscriber {
 public:
  static constexpr const char* FormName = "PushListForm";

  static TPushListForm* Instance();
  static bool Assigned();
  static TPushListForm* ShowForm();
  static void Register(TViewRegistry& ARegistry);
  ~TPushListForm() override;

  // Posts the history request for the logged-in user.
  void SendRequest();
  void OnRecvPushListResp(const TEventBusEx<TRecvPushListResp>& AEvent);

  TPushListVST* VST() const { return FVST; }
  QTreeView* PushListVST() const { return FTree; }
  QStatusBar* StatusBar() const { return FStatusBar; }

 protected:
  void GetSubscriptions(TEventSubscriptions& AList) override;
  void keyPressEvent(QKeyEvent* AEvent) override;

 private:
  TPushListForm();
  void WriteConnectionText();

  QTreeView* FTree = nullptr;
  TPushListVST* FVST = nullptr;
  QStatusBar* FStatusBar = nullptr;
  TMessageSubscription FConnectedSubscription;
  TMessageSubscription FPushSubscription;
};

}  // namespace vantora
