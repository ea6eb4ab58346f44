#pragma once
// The main window: a slim frameless bar that stays on top. Its buttons, drop-down menus and
// application-wide shortcuts run the actions of the action list; every view opens through
// the view registry (an action whose view is not registered is disabled). The stock box
// opens a stock's chart and keeps the history of recently opened stocks. It starts the
// messenger, remembers the open windows between runs and handles the application messages.

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QToolButton>
#include <QWidget>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "App.MainForm.Rules.h"
#include "Client.Forms.StockList.h"
#include "Module.Events.h"
#include "OpenApi.Events.h"
#include "Platform.MessageManager.h"
#include "Shared.Messenger.Types.h"

namespace vantora {

struct TSelectUserInfoResp;
class TMsgMessengerMsgAdded;

class TMainForm : public QWidget, public IEventSubscriber, public oa::IOpenApiSubscriber {
  Q_OBJECT

 public:
  static constexpr int DesignWidth = 1340;
  static constexpr int DesignHeight = 37;
  static constexpr const char* FormName = "MainForm";
  // Posted to the window: drop the "시장분석" menu down below its button.
  static constexpr int DropDownMenuMessage = 0x8001;
  static QEvent::Type DropDownMenuEventType();
  // Tooltip of an action whose view this build does not have.
  static const char* NotAvailableText();

  // Switches the services (market-data core, messenger, MQTT sessions) on creation and off
  // on destruction; tests that run no servers turn this off before creating the window.
  static inline bool ServicesEnabled = true;
  // Delay of the restore of the open windows after the first show.
  static inline int RestoreDelayMs = 3000;

  TMainForm();
  ~TMainForm() override;
  // The one main window while it exists.
  static TMainForm* Instance();

  // --- actions
  QAction* Action(const std::string& AName) const;
  std::vector<QAction*> Actions() const;
  QMenu* PopupMenu(const std::string& AName) const;
  // Runs the action's work (what its button, menu entry and shortcut run).
  void ExecuteAction(const std::string& AName);
  // Enabled state and tooltip of each action from the view registry.
  void UpdateActionStates();
  // The bar's shortcuts work in every window of the program, but a key that the active window
  // binds for itself runs that window's action: right before Qt looks a key up (the override
  // check sent to the focused widget), the bar's actions on that key yield to the active
  // window's live action on it, or take the key application-wide again when there is none.
  void ArmShortcuts(const QKeySequence& AKey);

  // --- stock box
  QComboBox* StockComboBox() const { return FStockComboBox; }
  QToolButton* SearchStockButton() const { return FSearchStockButton; }
  TStockListForm* StockListForm() const;
  const std::string& StockCode() const { return FStockCode; }
  const TStockCodeMRU& StockCodeMRU() const { return *FMRU; }
  const std::string& StockCodeMRUFileName() const { return FStockCodeMRUFileName; }
  void SelectStockCode(const std::string& AStockCode);
  void AddStockCodeMRU(const std::string& AStockCode);
  void SaveStockCodeMRU();
  void LoadStockCodeMRU();

  // --- open windows
  void SaveOpenForms();
  void RestoreOpenForms();
  bool IsRestorePending() const;

  // --- bar
  QToolButton* Button(const std::string& AName) const;
  QLabel* Logo() const { return FLogo; }
  int OrgFormWidth() const { return FOrgFormWidth; }
  void UpdateExpertsButton();
  void ApplyStayOnTop(bool AStayOnTop);
  // The messenger's new-message sound: a site's own file "res/messenger_new_msg.wav" under
  // the base folder (NewMsgSoundFileName) when there is one, else the chime the program
  // ships with (a resource built into it).
  static constexpr const char* ShippedNewMsgSound = ":/sounds/messenger_new_msg.wav";
  static std::string NewMsgSoundFileName();
  static std::string NewMsgSound();
  void PlayNewMsgSound();
  void DoMessengerMsgAdded(const TMsgMessengerMsgAdded& AMsg);

  // IEventSubscriber / IOpenApiSubscriber
  void GetSubscriptions(TEventSubscriptions& AList) override;
  void GetOpenApiSubscriptions(oa::TOpenApiSubscriptions& AList) override;

 protected:
  bool event(QEvent* AEvent) override;
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;
  void showEvent(QShowEvent* AEvent) override;
  void closeEvent(QCloseEvent* AEvent) override;
  void mousePressEvent(QMouseEvent* AEvent) override;

 private:
  void CreateActions();
  void CreateMenus();
  void CreateBar();
  void FormCreate();
  void FormShow();
  void FormDestroy();
  void SubscribeMessages();
  QToolButton* AddButton(const char* AName, QAction* AAction, const QString& AText = {});
  void DoStockBoxChange(const QString& AText);
  void ShowOrFilterStockList(const QString& AText);
  void OpenChartForText(const std::string& AText);
  void RebuildStockCombo(bool ASelectTop);
  void DoBriefing(TMessengerMsgType AType);
  // Whether the briefing windows open in administrator mode (messenger admins and masters).
  static bool ChatAdminMode();
  void RunCommand(const std::string& AName);
  void OnSelectUserInfoResp(const TEventBusEx<TSelectUserInfoResp>& AEvent);
  void StartMessenger();

  std::map<std::string, QAction*> FActions;
  std::map<std::string, QMenu*> FMenus;
  std::map<std::string, QToolButton*> FButtons;
  QWidget* FStockPanel = nullptr;
  QComboBox* FStockComboBox = nullptr;
  QToolButton* FSearchStockButton = nullptr;
  QLabel* FLogo = nullptr;
  TStockListPopup FStockList;
  std::unique_ptr<TStockCodeMRU> FMRU;
  bool FDisableEvent = false;
  std::string FStockCode;
  std::string FStockCodeMRUFileName;
  int FOrgFormWidth = 0;
  bool FDestroyed = false;
  bool FClosed = false;  // the bar has been closed: the program is ending
  class QTimer* FRestoreTimer = nullptr;
  std::vector<TMessageSubscription> FSubscriptions;
};

}  // namespace vantora
