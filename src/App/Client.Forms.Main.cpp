/*
 * Builds and runs the main window, a frameless bar of tool buttons with a stock code box. Actions,
 * menus and buttons are made from the definition tables in that order and kept in maps by name;
 * every trigger goes through ExecuteAction, which opens a registered view, a theme, a briefing
 * chat or a command. FormCreate restores the size and starts the services and subscriptions,
 * FormShow sets the logo and starts the delayed reopening of the windows saved at the last close,
 * closing the bar quits the program, and the destructor saves state and stops the services. An
 * application-wide event filter handles quitting, shortcut conflicts and clicks outside the stock
 * list.
 */
#include "Client.Forms.Main.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStandardItemModel>
#include <QTimer>
#include <QTreeView>
#include <QWindow>
#include <boost/describe/enum_to_string.hpp>
#include <filesystem>

#include "App.ViewRegistry.h"
#include "App.WindowRegistry.h"
#include "Client.Core.Realtime.h"
#include "Client.Core.h"
#include "Client.DM.Prod.h"
#include "Client.Forms.Msg.h"
#include "Client.Forms.PushNotice.h"
#include "Client.Forms.StockList.h"
#include "Client.MySettings.h"
#include "Data.Extra.h"
#include "Data.StockItems.h"
#include "JO.Client.Core.h"
#include "JO.Custom.Protocols.h"
#include "Messenger.Client.h"
#include "Messenger.MQTTClient.h"
#include "Messenger.Settings.h"
#include "Module.ChartCore.h"
#include "P.Ad.Core.h"
#include "Platform.BaseFolder.h"
#include "Platform.Dialogs.h"
#include "Platform.Files.h"
#include "Platform.Format.h"
#include "Platform.Guard.h"
#include "Platform.JsonWriter.h"
#include "Platform.Text.h"
#include "Protocols.Client.h"
#include "Protocols.MQTTClient.h"
#include "Protocols.Messages.h"
#include "Protocols.h"
#include "Shared.Messenger.Messages.h"
#include "Utils.FormSizePosUi.h"
#include "Utils.MyDebug.h"
#include "Utils.PlaySound.h"

// Kept outside the namespace for Q_INIT_RESOURCE; it runs only when the shipped sound is needed.
static void InitSoundResources() { Q_INIT_RESOURCE(Sounds); }

namespace vantora {

namespace {

// A function-local static pointer: the constructor sets it, the destructor clears it, and Instance
// reads it, giving nullptr when no bar exists.
TMainForm*& InstancePtr() {
  static TMainForm* p = nullptr;
  return p;
}

const char* const kBarStyle =
    "#MainForm { background: #1f2530; }"
    // Narrow side padding: every button and the stock box fit in the bar's width whole.
    "QToolButton { color: #e8ecf2; background: transparent; border: 1px solid transparent;"
    " border-radius: 4px; padding: 2px 4px; }"
    "QToolButton:hover { background: #394252; border-color: #4b566a; }"
    "QToolButton:disabled { color: #6c7686; }"
    "QToolButton::menu-indicator { image: none; }";

// Every line goes to the debug output under the "MainForm" tag unless another tag is given; the
// messenger refusal passes an empty one.
void LogLine(std::string_view AFormat, std::initializer_list<TFormatArg> AArgs,
             const char* ATag = "MainForm") {
  TMyDebug::Instance().DebugOutput(AFormat, AArgs, false, true, ATag);
}

}  // namespace

// The type is registered on the first call and the same value is returned afterwards, so whoever
// posts the event and event() agree on it.
QEvent::Type TMainForm::DropDownMenuEventType() {
  static const int t = QEvent::registerEventType();
  return static_cast<QEvent::Type>(t);
}

const char* TMainForm::NotAvailableText() { return "이 버전에서는 사용할 수 없는 화면입니다."; }

TMainForm* TMainForm::Instance() { return InstancePtr(); }

std::string TMainForm::NewMsgSoundFileName() {
  return (BaseFolder() / "res" / "messenger_new_msg.wav").string();
}

// A regular file at res/messenger_new_msg.wav under the base folder takes precedence; otherwise
// the sound resources are registered and the path of the shipped sound is returned.
std::string TMainForm::NewMsgSound() {
  const std::string own = NewMsgSoundFileName();
  std::error_code ec;
  if (std::filesystem::is_regular_file(own, ec)) return own;
  InitSoundResources();
  return ShippedNewMsgSound;
}

// The instance pointer is set first. Actions, menus and the bar are then built in that order,
// because menus look actions up by name and the bar looks up both; FormCreate runs last. The stock
// list's pick callback selects the picked code.
TMainForm::TMainForm()
    : QWidget(nullptr), FStockList(nullptr, [this](const TStockItemPtr& AStock) {
        SelectStockCode(AStock->StockCode());
      }) {
  InstancePtr() = this;
  setObjectName(FormName);
  setAttribute(Qt::WA_StyledBackground);
  setStyleSheet(QString::fromUtf8(kBarStyle));
  CreateActions();
  CreateMenus();
  CreateBar();
  // The MRU checks codes and looks up names in the current stock list, so what it accepts depends
  // on what TStockItems holds at that moment.
  FMRU = std::make_unique<TStockCodeMRU>(
      [](const std::string& c) { return TStockItems::Instance().Exists(c); },
      [](const std::string& c) { return TStockItems::Instance().StockName(c); });
  // Single-shot. FormShow starts it with RestoreDelayMs, and IsRestorePending reports whether it
  // is still waiting.
  FRestoreTimer = new QTimer(this);
  FRestoreTimer->setSingleShot(true);
  connect(FRestoreTimer, &QTimer::timeout, this,
          [this] { Guarded("TMainForm.RestoreOpenForms", [&] { RestoreOpenForms(); }); });
  FormCreate();
}

TMainForm::~TMainForm() {
  Guarded("TMainForm.FormDestroy", [&] { FormDestroy(); });
  if (InstancePtr() == this) InstancePtr() = nullptr;
}

// ---- construction -------------------------------------------------------------------------

void TMainForm::CreateActions() {
  // One action per definition, named after it. A shortcut, if any, works across the application,
  // and the handler runs ExecuteAction with the action's name inside Guarded.
  for (const TMainActionDef& d : MainActionDefs()) {
    auto* a = new QAction(QString::fromUtf8(d.Caption), this);
    a->setObjectName(d.Name);
    if (*d.Shortcut) {
      a->setShortcut(QKeySequence(QString::fromUtf8(d.Shortcut)));
      // The bar is small and rarely focused: its keys work in every window of the program.
      a->setShortcutContext(Qt::ApplicationShortcut);
    }
    a->setProperty("category", QString::fromUtf8(d.Category));
    const std::string name = d.Name;
    connect(a, &QAction::triggered, this, [this, name] {
      Guarded("TMainForm." + name + "Execute", [&] { ExecuteAction(name); });
    });
    // Added to the bar as well, because Qt only matches an action's shortcut when the action
    // belongs to a widget.
    addAction(a);
    // A later definition with the same name replaces the earlier one in the map.
    FActions[d.Name] = a;
  }
}

void TMainForm::CreateMenus() {
  for (const TMainMenuDef& m : MainMenuDefs()) {
    auto* menu = new QMenu(this);
    menu->setObjectName(m.Name);
    for (const char* e : m.Entries) {
      if (std::string_view(e) == "-") {
        QAction* sep = menu->addSeparator();
        // At first every separator of the themes menu gets the split's name; the loop below takes
        // it off all but the right ones.
        if (std::string_view(m.Name) == "StockThemesPopupMenu")
          sep->setObjectName("SearchStockDetailSplitMenuItem");
      } else {
        menu->addAction(Action(e));
      }
    }
    FMenus[m.Name] = menu;
  }
  // Only the last separator of the market menu keeps the name of the split before the
  // keyword search entry.
  QMenu* themes = FMenus["StockThemesPopupMenu"];
  // For entries [sep, A, sep, acShowSearchStock] the first separator loses the name and the second
  // keeps it. A separator in last place is never visited, because the loop needs i + 1 < size, so
  // it keeps the name.
  const auto acts = themes->actions();
  for (int i = 0; i + 1 < acts.size(); ++i)
    if (acts[i]->isSeparator() && acts[i + 1]->objectName() != QLatin1String("acShowSearchStock"))
      acts[i]->setObjectName({});
}

// Buttons are added to the bar's layout in call order, so the calls in CreateBar fix the order
// from left to right. An empty AText keeps the action's caption, and the button is also registered
// by name for Button.
QToolButton* TMainForm::AddButton(const char* AName, QAction* AAction, const QString& AText) {
  auto* b = new QToolButton(this);
  b->setObjectName(AName);
  b->setAutoRaise(true);
  b->setFocusPolicy(Qt::NoFocus);
  if (AAction) b->setDefaultAction(AAction);
  if (!AText.isEmpty()) b->setText(AText);
  FButtons[AName] = b;
  layout()->addWidget(b);
  return b;
}

void TMainForm::CreateBar() {
  // The bar has no frame; it is moved by a left press on its background, its logo or its stock
  // panel, which hands the move to the window system.
  setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
  auto* lay = new QHBoxLayout(this);
  lay->setContentsMargins(6, 3, 6, 3);
  lay->setSpacing(2);

  FLogo = new QLabel(this);
  FLogo->setObjectName("LogoImage");
  FLogo->setFixedSize(114, 29);
  lay->addWidget(FLogo);

  FStockPanel = new QWidget(this);
  FStockPanel->setObjectName("StockPanel");
  auto* sl = new QHBoxLayout(FStockPanel);
  sl->setContentsMargins(4, 0, 4, 0);
  sl->setSpacing(2);
  FStockComboBox = new QComboBox(FStockPanel);
  FStockComboBox->setObjectName("StockComboBox");
  FStockComboBox->setEditable(true);
  FStockComboBox->setInsertPolicy(QComboBox::NoInsert);
  FStockComboBox->setMaxVisibleItems(20);
  FStockComboBox->setFixedWidth(130);
  FStockComboBox->setAttribute(Qt::WA_InputMethodEnabled);
  // Codes in the first column (the box's text), names beside them in the drop-down.
  auto* model = new QStandardItemModel(0, 2, FStockComboBox);
  // Two columns: column 0 holds the code that becomes the box's text, and column 1 the name, shown
  // only in the drop-down view.
  auto* view = new QTreeView(FStockComboBox);
  view->setHeaderHidden(true);
  view->setRootIsDecorated(false);
  view->setMinimumWidth(220);
  FStockComboBox->setModel(model);
  FStockComboBox->setView(view);
  FStockComboBox->setModelColumn(0);
  // The installed keys get a callback that opens a chart for the typed text.
  InstallStockBoxKeys(FStockComboBox, FStockList, [this] {
    OpenChartForText(FStockComboBox->currentText().trimmed().toStdString());
  });
  // Every text change goes through DoStockBoxChange, which does nothing while FDisableEvent is
  // set.
  connect(FStockComboBox, &QComboBox::editTextChanged, this, [this](const QString& t) {
    Guarded("TMainForm.StockComboBoxChange", [&] { DoStockBoxChange(t); });
  });
  sl->addWidget(FStockComboBox);
  FSearchStockButton = new QToolButton(FStockPanel);
  FSearchStockButton->setObjectName("SearchStockButton");
  FSearchStockButton->setFocusPolicy(Qt::NoFocus);
  FSearchStockButton->setText(QString::fromUtf8("검색"));
  // With the list open the button takes the list's selection; otherwise it opens a chart for the
  // typed text as it stands.
  connect(FSearchStockButton, &QToolButton::clicked, this, [this] {
    Guarded("TMainForm.SearchStockButtonClick", [&] {
      if (FStockList.IsShowing())
        FStockList.Form()->SelectAndClose();
      else
        OpenChartForText(FStockComboBox->currentText().trimmed().toStdString());
    });
  });
  sl->addWidget(FSearchStockButton);
  lay->addWidget(FStockPanel);

  // MenuButtonPopup: a click on the button runs the action and the arrow opens the menu.
  QToolButton* trading = AddButton("TradingButton", Action("acShowOrvaneTrading"));
  trading->setMenu(PopupMenu("TradingPopupMenu"));
  trading->setPopupMode(QToolButton::MenuButtonPopup);
  // InstantPopup: a click only opens the menu.
  QToolButton* tree = AddButton("TreeMapChartButton", nullptr, QString::fromUtf8("증시전광판▼"));
  tree->setMenu(PopupMenu("TreeMapChartPopupMenu"));
  tree->setPopupMode(QToolButton::InstantPopup);
  AddButton("TotalPickupsButton", Action("acShowTotalPickups"));
  AddButton("SPLogicButton", Action("acShowSPLogicForm"));
  AddButton("VPLogicButton", Action("acShowVPLogicForm"));
  AddButton("PerfGoldLogicButton", Action("acShowPerfGoldLogicForm"));
  AddButton("StockScoreButton", Action("acShowStockScore"));
  // The drop-down buttons show their own captions; their actions have no work.
  QToolButton* menus = AddButton("MenuListButton", nullptr, QString::fromUtf8("시장분석▼"));
  menus->setMenu(PopupMenu("StockThemesPopupMenu"));
  menus->setPopupMode(QToolButton::InstantPopup);
  QToolButton* index = AddButton("IndexChartButton", nullptr, QString::fromUtf8("지수분석▼"));
  index->setMenu(PopupMenu("IndexChartPopupMenu"));
  index->setPopupMode(QToolButton::InstantPopup);
  AddButton("WatchStocksButton", Action("acShowWatchStocksForm"));
  QToolButton* experts = AddButton("ExpertsButton", nullptr, QString::fromUtf8("전문가▼"));
  experts->setMenu(PopupMenu("TopPicksPopupMenu"));
  experts->setPopupMode(QToolButton::InstantPopup);
  AddButton("MyMenuButton", Action("acMyPage"));
  lay->addStretch(1);
  QToolButton* notice = AddButton("NoticeViewButton", nullptr, QString::fromUtf8("알림"));
  notice->setToolTip(QString::fromUtf8("알림내역"));
  connect(notice, &QToolButton::clicked, this, [] {
    Guarded("TMainForm.NoticeViewButtonClick",
            [] { TViewRegistry::Instance().Open(viewid::PushListForm); });
  });
  // Enabled only when the registry has the push list view; otherwise the tooltip shows the
  // not-available text.
  notice->setEnabled(TViewRegistry::Instance().HasView(viewid::PushListForm));
  if (!notice->isEnabled()) notice->setToolTip(QString::fromUtf8(NotAvailableText()));
  QToolButton* minimise = AddButton("MinimizeButton", nullptr, QStringLiteral("_"));
  // Minimises every visible top-level window, not just the bar.
  connect(minimise, &QToolButton::clicked, this, [] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible()) w->showMinimized();
  });
  QToolButton* closeB = AddButton("CloseButton", nullptr, QStringLiteral("X"));
  connect(closeB, &QToolButton::clicked, this, &QWidget::close);
  FLogo->installEventFilter(this);
  FStockPanel->installEventFilter(this);
  // The width starts at DesignWidth and is changed in FormShow; only the height is fixed.
  resize(DesignWidth, DesignHeight);
  setFixedHeight(DesignHeight);
}

// ---- life ---------------------------------------------------------------------------------

void TMainForm::FormCreate() {
  // The saved size is restored first, then the target width without the trading button is worked
  // out, then services and subscriptions start, and the action states are set last.
  TMySettings& s = TMySettings::Instance();
  TFormSizePos::LoadFormSizePos(this, FormName, &s.FormsJO(), true, false);
  QToolButton* trading = Button("TradingButton");
  // The trading button is hidden in FormShow, so its width and two spacings are taken off:
  // DesignWidth 1000, a button 80 wide and spacing 2 give 916.
  FOrgFormWidth = DesignWidth - trading->sizeHint().width() - layout()->spacing() * 2;
  // Disabled here and again in every UpdateActionStates, whatever the registry reports.
  Action("acShowBusinessCategory")->setEnabled(false);
  setWindowTitle(QStringLiteral("Vantora "));
  ApplyStayOnTop(s.MenubarStayOnTopEnabled());
  if (ServicesEnabled) TClientCore::Instance().SetActive(true);
  s.SetStockInfoTabIdx(0);
  FStockCodeMRUFileName = (DataFolder() / "stock_history_main.data").string();
  TPcAdCore::Instance().Execute();
  Action("acShowSearchStock")->setVisible(true);
  // The keyword search entry and the separator named before it are made visible.
  for (QAction* a : PopupMenu("StockThemesPopupMenu")->actions())
    if (a->objectName() == QLatin1String("SearchStockDetailSplitMenuItem")) a->setVisible(true);
  // The messenger settings live inside the main settings' JSON; every change saves the whole
  // settings file.
  TMessengerSettings::Instance().Init(&s.MessengerJO(),
                                      [] { TMySettings::Instance().SaveToFile(); });
  if (ServicesEnabled) StartMessenger();
  SubscribeMessages();
  TEventBusEx<>::Instance().RegisterSubscriber(this);
  oa::TOpenApiEvents::Instance().RegisterSubscriber(this);
  // Installed on the whole application: eventFilter watches quit requests, shortcut overrides and
  // mouse presses in every window.
  qApp->installEventFilter(this);
  // Changes of the application state are broadcast as messages; the bar's own subscription handles
  // deactivation.
  connect(qApp, &QGuiApplication::applicationStateChanged, this, [](Qt::ApplicationState st) {
    Guarded("TMainForm.ApplicationStateChanged", [&] {
      if (st == Qt::ApplicationActive)
        TMessageManager::DefaultManager().SendMessage(TMsgApplicationActivated());
      else if (st == Qt::ApplicationInactive)
        TMessageManager::DefaultManager().SendMessage(TMsgApplicationDeactivated());
    });
  });
  UpdateActionStates();
}

// The messenger logs in only after connecting, using the account-service login request; a
// successful reply then asks for the company and expert lists.
void TMainForm::StartMessenger() {
  TMessengerClient& mc = TMessengerClient::Instance();
  mc.OnConnect = [](TMessengerClientBase* AClient) {
    AClient->SendLogin(TJOClientCore::Instance().LoginReq());
  };
  mc.OnLogin = [](const TLoginReq& AReq, const TLoginResp& AResp) {
    if (!AResp.IsLgoinSuccess()) {
      // Without the lists no briefing window opens; say why once.
      LogLine(
          "Messenger.Login|refused|UserId=%s|LoginResult=%s|no company or expert list, "
          "the briefing windows stay closed",
          {LogSafeText(AReq.UserId), boost::describe::enum_to_string(AResp.LoginResult, "?")}, "");
      return;
    }
    TMessengerClient::Instance().SendReqCompanyList();
    TMessengerClient::Instance().SendReqExpertList();
  };
  mc.SetActive(true);
  TMessengerMQTTClient::Instance().SetActive(true);
}

void TMainForm::SubscribeMessages() {
  auto& mm = TMessageManager::DefaultManager();
  FSubscriptions.push_back(SubscribeScoped<TMsgSPItemsLoaded>(mm, [](const TMsgSPItemsLoaded&) {}));
  // The day candles go to every chart window of that stock (showing or not).
  FSubscriptions.push_back(SubscribeScoped<TMsgDayCandles>(mm, [](const TMsgDayCandles& M) {
    Guarded("TMainForm.OnDayCandles", [&] {
      // Nothing is updated until the chart core exists.
      if (!TChartCore::Assigned()) return;
      TChartCore::Instance().Iterate([&](IChartWindow* w) {
        // Only windows showing this stock's code get the candles.
        if (w->CurrentStockCode() == M.StockCode)
          w->UpdateChartJA(M.StockCode, M.StockName, M.DayCandlesJA);
      });
    });
  }));
  FSubscriptions.push_back(
      SubscribeScoped<TMsgWebSocketConnected>(mm, [](const TMsgWebSocketConnected&) {}));
  // Each live tick's day candle goes to every showing chart window.
  FSubscriptions.push_back(SubscribeScoped<TMsgCheDataRemote>(mm, [](const TMsgCheDataRemote& M) {
    Guarded("TMainForm.OnCheDataRemote", [&] {
      if (!TChartCore::Assigned()) return;
      const std::string& code = M.Value().SC;
      // Only the last day candle of each item with that code is sent; an item without one is
      // skipped.
      TStockItems::Instance().IterateItem(code, [&](const TStockItemPtr& AItem) {
        const auto candle = AItem->LastDayCandle();
        if (!candle) return;
        const json::array ja = candle->ToChartJA();
        TChartCore::Instance().Iterate([&](IChartWindow* w) {
          if (w->IsShowing()) w->CheckRealtimeChartJA(code, AItem->StockName(), ja);
        });
      });
    });
  }));
  // Once the stock list arrives, the saved history can be checked against it and loaded.
  FSubscriptions.push_back(SubscribeScoped<TMsgStockItemsReceived>(
      mm, [this](const TMsgStockItemsReceived&) { LoadStockCodeMRU(); }));
  FSubscriptions.push_back(SubscribeScoped<TMsgTerminateApp>(
      mm, [this](const TMsgTerminateApp&) { QTimer::singleShot(0, this, [this] { close(); }); }));
  FSubscriptions.push_back(
      SubscribeScoped<TMsgApplicationDeactivated>(mm, [this](const TMsgApplicationDeactivated&) {
        FStockComboBox->lineEdit()->end(false);
        FStockList.Free(true);
        FDisableEvent = true;
        FStockComboBox->setEditText(QString::fromStdString(FStockCode));
        FDisableEvent = false;
      }));
  // Each push message shows in the notice window, with its title and body trimmed.
  FSubscriptions.push_back(SubscribeScoped<TMsgPush>(mm, [](const TMsgPush& m) {
    TPushNoticeForm::Instance()->ShowForm(text::Trim(m.Title), text::Trim(m.BodyText));
  }));
  FSubscriptions.push_back(SubscribeScoped<TMsgMessengerMsgAdded>(
      mm, [this](const TMsgMessengerMsgAdded& m) { DoMessengerMsgAdded(m); }));
}

// Only user-info replies reach the bar through the bus; its open-API list stays empty.
void TMainForm::GetSubscriptions(TEventSubscriptions& AList) {
  AList.Add(this, &TMainForm::OnSelectUserInfoResp);
}

void TMainForm::GetOpenApiSubscriptions(oa::TOpenApiSubscriptions&) {}

void TMainForm::OnSelectUserInfoResp(const TEventBusEx<TSelectUserInfoResp>&) {
  UpdateExpertsButton();
}

// Spontaneous shows, sent by the window system, are skipped, so FormShow runs only for shows the
// program makes.
void TMainForm::showEvent(QShowEvent* AEvent) {
  QWidget::showEvent(AEvent);
  if (AEvent->spontaneous()) return;
  Guarded("TMainForm.FormShow", [&] { FormShow(); });
}

void TMainForm::FormShow() {
  TPcAdCore::Instance().SetActive(true);
  UpdateExpertsButton();
  // Index 1 is the 114x29 main logo; without it the label stays empty.
  if (const QPixmap* logo = TProdDM::Instance().GetImage(TProdType::ptVantora, 1))
    FLogo->setPixmap(*logo);
  // The trading button stays hidden in this product.
  Button("TradingButton")->hide();
  // 100 ms after the show, the bar gets FOrgFormWidth as its minimum width and is resized to it.
  QTimer::singleShot(100, this, [this] {
    setMinimumWidth(FOrgFormWidth);
    resize(FOrgFormWidth, height());
  });
  Action("acShowTotalPickups")->setText(QString::fromUtf8("세박자"));
  Action("acShowStockComp")->setText(QString::fromUtf8("상위1%"));
  UpdateActionStates();
  // The windows saved at the last close reopen when this delay ends.
  FRestoreTimer->start(RestoreDelayMs);
}

bool TMainForm::IsRestorePending() const { return FRestoreTimer->isActive(); }

// Without an expert id the experts button is hidden and the width loses that button and two
// spacings; the width is never set below the minimum width.
void TMainForm::UpdateExpertsButton() {
  const bool has = !TExtraDataCore::Instance().UserInfoData().ExpId.empty();
  QToolButton* b = Button("ExpertsButton");
  b->setVisible(has);
  const int w =
      has ? FOrgFormWidth : FOrgFormWidth - b->sizeHint().width() - layout()->spacing() * 2;
  resize(std::max(w, minimumWidth()), height());
}

// Qt hides a shown widget when its window flags change, so a bar that was visible is shown again.
void TMainForm::ApplyStayOnTop(bool AStayOnTop) {
  const bool visible = isVisible();
  setWindowFlag(Qt::WindowStaysOnTopHint, AStayOnTop);
  if (visible) show();
}

// Open windows are saved before the base handler decides the close, so they are saved even when
// the close is refused.
void TMainForm::closeEvent(QCloseEvent* AEvent) {
  Guarded("TMainForm.FormClose", [&] { SaveOpenForms(); });
  QWidget::closeEvent(AEvent);
  if (!AEvent->isAccepted()) return;
  // Closing the bar ends the program, whatever other windows are still open. The request is
  // queued so this close finishes first; outside the program's loop it does nothing.
  FClosed = true;
  QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

// Runs only once. The bar's size and the settings are saved first, then the subscriptions, the
// filter and the registrations go, then the services stop and the other windows close.
void TMainForm::FormDestroy() {
  if (FDestroyed) return;
  FDestroyed = true;
  TMySettings& s = TMySettings::Instance();
  TFormSizePos::SaveFormSizePos(this, FormName, &s.FormsJO());
  s.SaveToFile();
  FSubscriptions.clear();
  qApp->removeEventFilter(this);
  TEventBusEx<>::Instance().Unregister(this);
  oa::TOpenApiEvents::Instance().Unregister(this);
  TPcAdCore::Instance().Stop();
  FStockList.Free(true);
  if (ServicesEnabled) {
    // The logout is sent now; the connection is stopped by a zero timer on qApp, after this call
    // has returned.
    TProtoClient::Instance().SendLogout(TClientCore::Instance().UserId());
    QTimer::singleShot(0, qApp, [] {
      Guarded("TMainForm.StopMarketData", [] { TProtoClient::Instance().SetActive(false); });
    });
  }
  TWindowRegistry::Instance().CloseAllOtherForms(this);
  if (ServicesEnabled) {
    // The program is ending: a session that fails to stop has nothing left to tell anyone.
    try {
      TMessengerMQTTClient::Instance().SetActive(false);
    } catch (...) {
    }
    try {
      TMQTTClient::Instance().SetActive(false);
    } catch (...) {
    }
  }
}

// ---- actions ------------------------------------------------------------------------------

QAction* TMainForm::Action(const std::string& AName) const {
  // nullptr for an unknown name; callers such as CreateBar and FormCreate use the result directly,
  // so the names they pass must be in the definition table.
  const auto it = FActions.find(AName);
  return it == FActions.end() ? nullptr : it->second;
}

// One entry per definition, in table order.
std::vector<QAction*> TMainForm::Actions() const {
  std::vector<QAction*> out;
  for (const TMainActionDef& d : MainActionDefs()) out.push_back(Action(d.Name));
  return out;
}

QMenu* TMainForm::PopupMenu(const std::string& AName) const {
  const auto it = FMenus.find(AName);
  return it == FMenus.end() ? nullptr : it->second;
}

QToolButton* TMainForm::Button(const std::string& AName) const {
  const auto it = FButtons.find(AName);
  return it == FButtons.end() ? nullptr : it->second;
}

// Each action's availability comes from the view registry according to its kind; Menu and Command
// kinds are always available. The tooltip is the caption, or the not-available text when the
// action is off.
void TMainForm::UpdateActionStates() {
  const TViewRegistry& r = TViewRegistry::Instance();
  for (const TMainActionDef& d : MainActionDefs()) {
    QAction* a = Action(d.Name);
    bool available = true;
    switch (d.Kind) {
      case TMainActionKind::View:
        available = r.HasView(d.ViewId);
        break;
      case TMainActionKind::Theme:
        available = r.HasStockTarget(targetid::ThemeShowForm);
        break;
      case TMainActionKind::Chat:
        available = r.HasChatTarget();
        break;
      default:
        break;
    }
    if (std::string_view(d.Name) == "acShowBusinessCategory") {
      a->setEnabled(false);
    } else {
      a->setEnabled(available);
    }
    a->setToolTip(available ? a->text() : QString::fromUtf8(NotAvailableText()));
  }
}

// An unknown name or a disabled action does nothing, so RestoreOpenForms cannot reopen a screen
// whose action is off.
void TMainForm::ExecuteAction(const std::string& AName) {
  const TMainActionDef* d = FindMainAction(AName);
  if (!d) return;
  QAction* a = Action(AName);
  if (a && !a->isEnabled()) return;
  TViewRegistry& r = TViewRegistry::Instance();
  switch (d->Kind) {
    case TMainActionKind::View:
      // The expert screen needs the user's expert id; without one a notice is shown instead.
      if (AName == "acShowExpert" && TExtraDataCore::Instance().UserInfoData().ExpId.empty()) {
        DialogService().ShowMessage("전문가가 등록되어 있지 않습니다.", "알림");
        return;
      }
      r.Open(d->ViewId);
      return;
    case TMainActionKind::Theme:
      r.OpenStock(targetid::ThemeShowForm, d->ViewId);
      return;
    case TMainActionKind::Chat:
      // ViewId "0" picks the market briefing; any other value picks the expert briefing.
      DoBriefing(std::string_view(d->ViewId) == "0" ? TMessengerMsgType::mtMarketConditions
                                                    : TMessengerMsgType::mtExpert);
      return;
    case TMainActionKind::Menu:
      return;
    case TMainActionKind::Command:
      RunCommand(AName);
      return;
  }
}

void TMainForm::DoBriefing(TMessengerMsgType AType) {
  TCPExpertData data;
  // The market briefing uses the user's own company item and the expert briefing the user's expert
  // item; if the item is missing, nothing opens.
  if (AType == TMessengerMsgType::mtMarketConditions) {
    const auto item = TCompanyItems::Instance().Item(TJOClientCore::Instance().MyCpId());
    if (!item) return;
    data.CpId = item->Data().Id;
    data.CpName = item->Data().Name;
    data.IconLink = item->Data().IconLink;
  } else {
    const std::string expId = TExtraDataCore::Instance().UserInfoData().ExpId;
    if (expId.empty()) return;
    const auto item = TExpertExItems::Instance().Item(expId);
    if (!item) return;
    data.ExpId = item->Data().ExpId;
    data.ExpName = item->Data().ExpName;
    data.IconLink = item->Data().IconLink;
  }
  TViewRegistry::Instance().ShowChat(ChatAdminMode(), AType, data);
}

bool TMainForm::ChatAdminMode() {
  // Administrators and masters of the messenger post in their briefings.
  return TMessengerClient::Instance().IsAdminGroup();
}

void TMainForm::RunCommand(const std::string& AName) {
  // Command names are matched in turn; an unknown one does nothing.
  if (AName == "acToggleSieChannel") {
    // Switching the channel clears the realtime data and logs the new setting.
    FastChannel = !FastChannel;
    TRealtimeCore::Instance().Clear();
    TMyDebug::Instance().DebugOutput("시세채널|FastChannel=%d", {FastChannel ? 1 : 0}, false, true,
                                     "시세채널");
  } else if (AName == "acReqStockItems") {
    TProtoClient::Instance().SendReqStockItemsSimple();
  } else if (AName == "acClearStockItems") {
    TStockItems::Instance().Clear();
  } else if (AName == "acTestClearData") {
    TClientCore::Instance().ProcessClearData(nullptr, {}, {});
  } else if (AName == "acReqStockDailySP") {
    TProtoClient::Instance().SendReqDataItem(16, "005930", 20);
  } else if (AName == "acReqCorpPerf") {
    TProtoClient::Instance().SendReqDataItem(39, "265520", 0);
    TProtoClient::Instance().SendReqDataItem(40, "265520", 0);
  } else if (AName == "acTestCtrlShiftF7") {
    RestoreOpenForms();
  } else if (AName == "acTestCtrlShiftF8") {
    SaveOpenForms();
  } else if (AName == "acTestSound") {
    PlayNewMsgSound();
  }
}

// ---- stock box ----------------------------------------------------------------------------

TStockListForm* TMainForm::StockListForm() const { return FStockList.Form(); }

// Exactly six characters naming a known stock close the list and select that stock; any other
// text, including an unknown six-character code, filters the list instead.
void TMainForm::DoStockBoxChange(const QString& AText) {
  if (FDisableEvent) return;
  const std::string text = AText.trimmed().toStdString();
  if (text.size() == 6 && TStockItems::Instance().Exists(text)) {
    FStockList.Close();
    SelectStockCode(text);
  } else {
    ShowOrFilterStockList(AText.trimmed());
  }
  FStockComboBox->hidePopup();
}

void TMainForm::ShowOrFilterStockList(const QString& AText) {
  // A list that is about to open is first given a height of 320.
  if (!FStockList.IsShowing()) FStockList.Ensure()->resize(FStockList.Ensure()->width(), 320);
  FStockList.ShowOrFilter(FStockComboBox, AText, 4);
}

void TMainForm::OpenChartForText(const std::string& AText) {
  if (AText.empty()) return;
  TViewRegistry::Instance().OpenStock(TViewRegistry::ChartShowForm, AText);
}

// The same code again does nothing. A code missing from the stock list is still recorded as
// selected but opens nothing. Otherwise the chart opens, the history is updated and saved, and the
// change is announced unless events are off.
void TMainForm::SelectStockCode(const std::string& AStockCode) {
  if (AStockCode == FStockCode) return;
  FStockCode = AStockCode;
  if (!TStockItems::Instance().Exists(AStockCode)) return;
  TViewRegistry::Instance().OpenStock(TViewRegistry::ChartShowForm, AStockCode);
  AddStockCodeMRU(AStockCode);
  SaveStockCodeMRU();
  if (!FDisableEvent)
    TMessageManager::DefaultManager().SendMessage(TMsgStockCodeChanged(AStockCode));
}

// Rows are rebuilt from the MRU's codes and names, paired by index.
void TMainForm::RebuildStockCombo(bool ASelectTop) {
  auto* model = static_cast<QStandardItemModel*>(FStockComboBox->model());
  model->removeRows(0, model->rowCount());
  const auto& codes = FMRU->Codes();
  const auto& names = FMRU->Names();
  for (size_t i = 0; i < codes.size(); ++i)
    model->appendRow({new QStandardItem(QString::fromStdString(codes[i])),
                      new QStandardItem(QString::fromStdString(names[i]))});
  if (ASelectTop && !codes.empty()) FStockComboBox->setCurrentIndex(0);
}

// FDisableEvent stays set while the box is rebuilt, so its text change does not come back into
// DoStockBoxChange; the previous value is restored afterwards, so an outer caller that had set it
// keeps it set.
void TMainForm::AddStockCodeMRU(const std::string& AStockCode) {
  const bool old = FDisableEvent;
  FDisableEvent = true;
  Guarded("TMainForm.AddStockCodeMRU", [&] {
    FStockComboBox->lineEdit()->setPlaceholderText({});
    const bool wasListed =
        std::find(FMRU->Codes().begin(), FMRU->Codes().end(), AStockCode) != FMRU->Codes().end();
    // If the MRU refuses the code, nothing else changes.
    if (!FMRU->Add(AStockCode)) return;
    RebuildStockCombo(true);
    // A newly listed code shows its name as the placeholder; a code that was already listed leaves
    // the placeholder empty.
    if (!wasListed)
      FStockComboBox->lineEdit()->setPlaceholderText(QString::fromStdString(FMRU->Names().front()));
    TMySettings::Instance().SetLastStockCode(AStockCode);
    SaveStockCodeMRU();
  });
  FDisableEvent = old;
}

void TMainForm::SaveStockCodeMRU() {
  std::string err;
  // Written atomically; a failure is only logged.
  if (!TryWriteFileAtomic(FStockCodeMRUFileName, FMRU->Text(), false, &err))
    LogLine("SaveStockCodeMRU|%s", {LogSafeText(err)});
}

// A missing or unreadable file leaves the history as it is and logs why. Lines the MRU rejects are
// logged, cut to 40 characters, and skipped.
void TMainForm::LoadStockCodeMRU() {
  std::error_code ec;
  if (!std::filesystem::exists(FStockCodeMRUFileName, ec)) {
    LogLine("LoadStockCodeMRU|no history file", {});
    return;
  }
  std::string text, err;
  if (!TryReadFileText(FStockCodeMRUFileName, text, &err)) {
    LogLine("LoadStockCodeMRU|%s", {LogSafeText(err)});
    return;
  }
  const bool old = FDisableEvent;
  FDisableEvent = true;
  FMRU->LoadText(StripUtf8Bom(text), [](const std::string& ALine, const char* AReason) {
    LogLine("LoadStockCodeMRU|skipped|%s|%s", {LogSafeText(ALine, 40), AReason});
  });
  RebuildStockCombo(true);
  FStockComboBox->lineEdit()->setPlaceholderText(
      FMRU->Names().empty() ? QString() : QString::fromStdString(FMRU->Names().front()));
  // The first code of the loaded history becomes the last stock code in the settings.
  if (!FMRU->Codes().empty()) TMySettings::Instance().SetLastStockCode(FMRU->Codes().front());
  FDisableEvent = old;
  // The file is written only when a code is added: a stock list that lacks the saved codes
  // (empty, malformed, another market) must not wipe the history.
}

// ---- open windows -------------------------------------------------------------------------

void TMainForm::SaveOpenForms() {
  // Each visible window other than the bar becomes one text entry, and an empty entry is left out.
  // The array replaces the saved list and the settings file is written.
  json::array ja;
  for (QWidget* w : TWindowRegistry::Instance().Forms()) {
    if (!w->isVisible() || w == this) continue;
    // A chat window is saved by its kind: its name only tells its placement.
    const auto* chat = dynamic_cast<const TMsgForm*>(w);
    const std::string entry =
        chat ? Format("MsgForm_%d", {static_cast<int>(chat->MessengerMsgType())})
             : EncodeOpenFormEntry(w->objectName().toStdString());
    if (!entry.empty()) ja.emplace_back(entry);
  }
  TMyDebug::Instance().DebugOutput("%s", {JsonWrite(ja)}, false, true, "DEBUG");
  TMySettings& s = TMySettings::Instance();
  s.OpenFormsJA() = std::move(ja);
  s.SaveToFile();
}

void TMainForm::RestoreOpenForms() {
  // A copy: reopening a window may save the settings.
  const json::array entries = TMySettings::Instance().OpenFormsJA();
  TViewRegistry& r = TViewRegistry::Instance();
  for (const json::value& v : entries) {
    if (!v.is_string()) {
      LogLine("RestoreOpenForms|skipped|no text entry", {});
      continue;
    }
    const std::string entry(v.as_string());
    const TOpenFormTarget t = DecodeOpenFormEntry(entry);
    // Chart entries are passed over: nothing reopens them here.
    switch (t.Kind) {
      case TOpenFormKind::None:
        LogLine("RestoreOpenForms|skipped|%s", {LogSafeText(entry, 80)});
        break;
      case TOpenFormKind::Chart:
        break;
      case TOpenFormKind::StockTheme:
        r.OpenStock(targetid::ThemeShowForm, t.Arg);
        break;
      case TOpenFormKind::SearchStockKeyword:
        // This goes through ExecuteAction, so a disabled action reopens nothing.
        ExecuteAction("acShowSearchStock");
        break;
      case TOpenFormKind::MsgMarket:
        ExecuteAction("acMCBriefing");
        break;
      case TOpenFormKind::MsgExpert:
        ExecuteAction("acXPBriefing");
        break;
      case TOpenFormKind::CompIndexKospi:
        ExecuteAction("acIndexChartKospi");
        break;
      case TOpenFormKind::CompIndexKosdaq:
        ExecuteAction("acIndexChartKosdaq");
        break;
      default:
        // Single windows, the market boards and the order windows reopen by their view ids
        // (the picks window without the expert check).
        r.Open(OpenFormViewId(t.Kind));
        break;
    }
  }
}

// ---- messenger alert ----------------------------------------------------------------------

void TMainForm::PlayNewMsgSound() {
  TPlaySoundMan::Instance().PlayWave(NewMsgSound(), true, false);
}

// Ignored unless relevant to the user's company or expert id. Auto-popup opens the chat, and the
// sound plays only if that chat is showing afterwards, so a closed chat without auto-popup stays
// silent.
void TMainForm::DoMessengerMsgAdded(const TMsgMessengerMsgAdded& AMsg) {
  const TMessengerMsgInfo& info = AMsg.Value2().InfoData;
  if (!IsMessengerMsgRelevant(info, TJOClientCore::Instance().MyCpId(),
                              TExtraDataCore::Instance().UserInfoData().ExpId))
    return;
  TMessengerSettings& ms = TMessengerSettings::Instance();
  const bool autoPopup = ms.IsAutoPopupEnabled(info.CpId, info.ChId);
  const bool sound = ms.IsSoundAlarmEnabled(info.CpId, info.ChId);
  const TCPExpertData data =
      TMessengerClient::Instance().GetCPExperData(info.CpId, info.ChId, info.MsgType);
  // Without valid company or expert data nothing opens and no sound plays.
  if (!data.IsValid()) return;
  TViewRegistry& r = TViewRegistry::Instance();
  if (autoPopup) r.ShowChat(ChatAdminMode(), info.MsgType, data);
  if (sound && r.IsChatShowing(ChatAdminMode(), info.MsgType, data)) PlayNewMsgSound();
}

// ---- events -------------------------------------------------------------------------------

bool TMainForm::event(QEvent* AEvent) {
  if (AEvent->type() == QEvent::ScreenChangeInternal) {
    // A monitor of another DPI: the buttons lay themselves out again.
    TMyDebug::Instance().DebugOutput("==============> DPI Changed", true, false, "");
    for (QToolButton* b : findChildren<QToolButton*>()) b->updateGeometry();
  }
  // This event type opens the market menu just below its button and is consumed.
  if (AEvent->type() == DropDownMenuEventType()) {
    Guarded("TMainForm.DropDownMenu", [&] {
      QToolButton* b = Button("MenuListButton");
      b->menu()->popup(b->mapToGlobal(QPoint(0, b->height())));
    });
    return true;
  }
  return QWidget::event(AEvent);
}

// A left press on the bar's background hands the move to the window system, since the window has
// no frame.
void TMainForm::mousePressEvent(QMouseEvent* AEvent) {
  if (AEvent->button() == Qt::LeftButton && windowHandle()) {
    windowHandle()->startSystemMove();
    AEvent->accept();
    return;
  }
  QWidget::mousePressEvent(AEvent);
}

bool TMainForm::eventFilter(QObject* AWatched, QEvent* AEvent) {
  // Once the bar is closed, the quit request ends the loop at once: left to the toolkit, it
  // would first ask every window to close, and a window that refuses (a notice) would keep
  // the program running without its bar.
  if (AEvent->type() == QEvent::Quit && AWatched == qApp && FClosed) {
    // Ends the loop at once with exit code 0 and consumes the quit event.
    QCoreApplication::exit(0);
    return true;
  }
  if (AEvent->type() == QEvent::ShortcutOverride) {
    // Sent to the focused widget before the key is looked up among the shortcuts.
    Guarded("TMainForm.ShortcutOverride",
            [&] { ArmShortcuts(QKeySequence(static_cast<QKeyEvent*>(AEvent)->keyCombination())); });
    return QWidget::eventFilter(AWatched, AEvent);
  }
  // Installed on the application: everything but presses passes.
  if (AEvent->type() != QEvent::MouseButtonPress) return QWidget::eventFilter(AWatched, AEvent);
  bool handled = false;
  Guarded("TMainForm.eventFilter", [&] {
    auto* me = static_cast<QMouseEvent*>(AEvent);
    if (me->button() != Qt::LeftButton) return;
    // Any left press anywhere gives the stock list and the chart core's list the chance to close
    // themselves.
    if (FStockList.IsShowing()) FStockList.Form()->CheckFormClose();
    if (TChartCore::Assigned()) TChartCore::Instance().CheckCloseStockListForm();
    // The logo and the stock panel's background move the window like the bar itself.
    if ((AWatched == FLogo || AWatched == FStockPanel) && windowHandle()) {
      windowHandle()->startSystemMove();
      handled = true;
    }
  });
  // Only a press that started a window move is consumed.
  return handled || QWidget::eventFilter(AWatched, AEvent);
}

// ---- keys ---------------------------------------------------------------------------------

namespace {

// Whether AWindow (active) has a live action of its own on AKey: an enabled action of one of
// its shown widgets, in a shortcut context that holds where the focus is.
bool WindowBindsKey(QWidget* AWindow, const QKeySequence& AKey) {
  // A dialog with an enabled Ctrl+F action on a visible button, in the default window context,
  // binds Ctrl+F; the same action on a hidden widget or in a menu does not.
  if (!AWindow || AKey.isEmpty()) return false;
  const QWidget* focus = QApplication::focusWidget();
  auto live = [&](QWidget* AWidget, const QAction* AAction) {
    if (!AAction->isEnabled() || !AAction->shortcuts().contains(AKey)) return false;
    // Menus show actions; their keys come from the widgets the actions are added to.
    if (qobject_cast<QMenu*>(AWidget) || !AWidget->isVisible() || !AWidget->isEnabled())
      return false;
    switch (AAction->shortcutContext()) {
      case Qt::WidgetShortcut:
        return focus == AWidget;
      case Qt::WidgetWithChildrenShortcut:
        return focus && (focus == AWidget || AWidget->isAncestorOf(focus));
      default:
        return true;
    }
  };
  QList<QWidget*> widgets = AWindow->findChildren<QWidget*>();
  // The window itself is checked first, then its children.
  widgets.prepend(AWindow);
  for (QWidget* w : widgets) {
    if (w->window() != AWindow) continue;  // a window of its own (a pop-up) answers for itself
    for (const QAction* a : w->actions())
      if (live(w, a)) return true;
  }
  return false;
}

}  // namespace

// Runs for every key before the shortcut lookup. The active window is checked once, and only if
// one of the bar's actions uses this key. If that window binds the key itself, the bar's actions
// drop to WindowShortcut so the window's own action runs; otherwise they go back to
// ApplicationShortcut.
void TMainForm::ArmShortcuts(const QKeySequence& AKey) {
  QWidget* active = QApplication::activeWindow();
  bool yield = false;
  bool checked = false;
  for (QAction* a : Actions()) {
    if (a->shortcut() != AKey) continue;
    if (!checked) {
      yield = active && active != this && WindowBindsKey(active, AKey);
      checked = true;
    }
    // Yielding, the key works in the bar's own window only: two live shortcuts on one key
    // would make Qt run neither.
    const Qt::ShortcutContext context = yield ? Qt::WindowShortcut : Qt::ApplicationShortcut;
    // The context is set only when it changes.
    if (a->shortcutContext() != context) a->setShortcutContext(context);
  }
}

}  // namespace vantora
