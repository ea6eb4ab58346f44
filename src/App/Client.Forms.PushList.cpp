/*
 * Builds the single notice-history window: a tree view over a TPushListVST model, with a status
 * bar that says whether the protocol client is connected. The list is asked for by posting a
 * TRecvPushListReq on the event bus, on ShowForm and on each TMsgPush message. When the
 * TRecvPushListResp event arrives, the rows are loaded from TJOClientCore's RecvPushListJO, not
 * from the event. A click on a row goes through the model's DoVSTClick to FOnItemClick, which
 * opens the notice pop-up. The constructor subscribes to messages and the bus; the destructor
 * drops those subscriptions before anything else.
 */
#include "Client.Forms.PushList.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPointer>
#include <QStatusBar>
#include <QTreeView>
#include <QVBoxLayout>

#include "App.SingleInstanceForm.h"
#include "App.ViewRegistry.h"
#include "App.WindowRegistry.h"
#include "Client.Forms.PushNotice.h"
#include "Client.MyPage.Rules.h"
#include "Client.MySettings.h"
#include "JO.Client.Core.h"
#include "Platform.Guard.h"
#include "Platform.Singletons.h"
#include "Platform.Text.h"
#include "Protocols.Client.h"
#include "Protocols.Messages.h"
#include "Utils.FormSizePosUi.h"

namespace vantora {

using TSingle = TSingleInstanceForm<TPushListForm>;

// Creates the window on the first call through the single-instance holder. The settings, protocol
// client and client core singletons are touched first, so they exist before this window and its
// handlers use them.
TPushListForm* TPushListForm::Instance() {
  return TSingle::Instance([] {
    TMySettings::Instance();
    TProtoClient::Instance();
    TJOClientCore::Instance();
    return new TPushListForm();
  });
}

bool TPushListForm::Assigned() { return TSingle::Assigned(); }

// Every call posts a fresh request after the holder shows the window, so reopening the window also
// refreshes its list.
TPushListForm* TPushListForm::ShowForm() {
  TPushListForm* f = TSingle::ShowForm();
  f->SendRequest();
  return f;
}

// Registers the window under FormName, with its title as the shown name.
void TPushListForm::Register(TViewRegistry& ARegistry) {
  TSingle::Register(ARegistry, FormName, "알림내역");
}

TPushListForm::TPushListForm() : QWidget(nullptr, Qt::Window) {
  setObjectName(QString::fromLatin1(FormName));
  setWindowTitle(QString::fromUtf8("알림내역"));
  // Closing destroys the object, so the destructor runs on each close and the next Instance call
  // builds a new window.
  setAttribute(Qt::WA_DeleteOnClose, true);
  setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                 Qt::WindowCloseButtonHint);
  QFont f(QString::fromUtf8("굴림"));
  f.setPixelSize(12);
  setFont(f);
  resize(572, 661);
  setMaximumWidth(590);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* panel = new QWidget(this);
  panel->setObjectName(QStringLiteral("VitalPointVSTPanel"));
  auto* pl = new QVBoxLayout(panel);
  pl->setContentsMargins(0, 0, 0, 0);
  FTree = new QTreeView(panel);
  FTree->setObjectName(QStringLiteral("PushListVST"));
  FTree->setRootIsDecorated(false);
  FTree->setUniformRowHeights(true);
  FTree->setSelectionBehavior(QAbstractItemView::SelectRows);
  FTree->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  FTree->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  FTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FTree->setStyleSheet(QStringLiteral(
      "QTreeView { background: white; border: none; gridline-color: rgb(221,221,221); }"
      "QTreeView::item { height: 35px; border-bottom: 1px solid rgb(221,221,221); }"
      "QHeaderView::section { background: rgb(59,56,56); color: white; font-weight: bold; "
      "height: 35px; border: 1px solid rgb(80,80,80); }"));
  FVST = new TPushListVST(this);
  FTree->setModel(FVST);
  // Headers are not clickable and sorting is off, so rows keep the order in which the model loads
  // them.
  FTree->header()->setSectionsClickable(false);
  FTree->setSortingEnabled(false);
  // Sets three columns; their widths and visibility come from TPushListVST's static tables.
  for (int c = 0; c < 3; ++c) {
    FTree->setColumnWidth(c, TPushListVST::ColumnWidth(c));
    FTree->setColumnHidden(c, !TPushListVST::ColumnVisible(c));
  }
  pl->addWidget(FTree);
  layout->addWidget(panel, 1);
  FStatusBar = new QStatusBar(this);
  FStatusBar->setObjectName(QStringLiteral("StatusBar"));
  layout->addWidget(FStatusBar);

  // Title and text are trimmed before the pop-up gets them.
  FVST->FOnItemClick = [](const std::string& ATitle, const std::string& AText) {
    TPushNoticeForm::Instance()->ShowForm(text::Trim(ATitle), text::Trim(AText));
  };
  // The view reports the clicked index, and the model works by row alone.
  connect(FTree, &QTreeView::clicked, this, [this](const QModelIndex& AIndex) {
    Guarded("TPushListVST.DoVSTClick", [&] { FVST->DoVSTClick(AIndex.row()); });
  });

  // Size and position are restored and the status text is written once here, so the bar is right
  // before any connected message arrives.
  TFormSizePos::LoadFormSizePos(this, FormName, &TMySettings::Instance().FormsJO());
  WriteConnectionText();
  auto& mm = TMessageManager::DefaultManager();
  // The scoped subscriptions are members, and the destructor resets them first, so no message
  // reaches a window that is being torn down.
  FConnectedSubscription =
      SubscribeScoped<TMsgWebSocketConnected>(mm, [this](const TMsgWebSocketConnected&) {
        Guarded("TPushListForm.OnWebSocketConnected", [&] { WriteConnectionText(); });
      });
  // Each push message asks for the list again, so the window follows new notices while it is open.
  FPushSubscription = SubscribeScoped<TMsgPush>(
      mm, [this](const TMsgPush&) { Guarded("TPushListForm.OnPush", [&] { SendRequest(); }); });
  // The bus takes its handlers from GetSubscriptions.
  TEventBusEx<>::Instance().RegisterSubscriber(this);
  TWindowRegistry::Instance().Add(this);
}

// Subscriptions and bus registration go first, so no handler runs during teardown. Settings are
// saved inside Guarded, so a failed save does not stop the steps after it. Forget lets the next
// Instance call create a new window.
TPushListForm::~TPushListForm() {
  FConnectedSubscription.Reset();
  FPushSubscription.Reset();
  TEventBusEx<>::Instance().Unregister(this);
  Guarded("TPushListForm.FormDestroy", [&] {
    TFormSizePos::SaveFormSizePos(this, FormName, &TMySettings::Instance().FormsJO());
    TMySettings::Instance().SaveToFile();
  });
  // The model is detached, so the view no longer refers to it while Qt deletes the children.
  FTree->setModel(nullptr);
  TSingle::Forget();
}

void TPushListForm::GetSubscriptions(TEventSubscriptions& AList) {
  AList.Add<TRecvPushListResp>(this, &TPushListForm::OnRecvPushListResp);
}

// Only construction and the connected message call this, so the text is refreshed at those two
// points only.
void TPushListForm::WriteConnectionText() {
  FStatusBar->showMessage(TProtoClient::Instance().IsConnected()
                              ? QString::fromUtf8("서버 접속 정상")
                              : QString::fromUtf8("서버 접속 끊김"));
}

void TPushListForm::SendRequest() {
  // Asked for the logged-in user, not for the id the login window may have kept.
  TRecvPushListReq req;
  // The user id is trimmed. The reply comes back as a TRecvPushListResp event, not as a return
  // value.
  req.UserId = text::Trim(LoggedInUserId());
  TEventBusEx<>::Instance().Post(req);
}

// The event's payload is not read: RecvPushListJO on the client core must already hold the reply
// when this runs.
void TPushListForm::OnRecvPushListResp(const TEventBusEx<TRecvPushListResp>&) {
  // A malformed reply keeps the rows before the bad element; it is logged, not raised.
  Guarded("TPushListForm.OnRecvPushListResp",
          [&] { FVST->LoadFromJO(TJOClientCore::Instance().RecvPushListJO); });
}

// Passes every key on to QWidget; this window adds no shortcut of its own.
void TPushListForm::keyPressEvent(QKeyEvent* AEvent) { QWidget::keyPressEvent(AEvent); }

}  // namespace vantora
