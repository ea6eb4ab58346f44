/*
 * Implements the chat window: a web page hosted in TPageHost shows the posts of one company or
 * expert channel, and in admin mode an input panel sends text and pictures. Construction builds
 * the widgets and subscribes to messenger messages. ShowForm sets the channel and mode and loads
 * the page, then FormShow asks the server for the post list. When the list arrives, FLoadPending
 * and RequestPush lead to LoadMsgs, which replays the stored posts as script calls. Scripts are
 * dropped until the page has loaded. TMsgFormCore keeps one window per channel key and hands the
 * view registry the callbacks that open and query these windows.
 */
#include "Client.Forms.Msg.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDropEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <boost/json.hpp>
#include <filesystem>

#include "App.ViewRegistry.h"
#include "App.WindowRegistry.h"
#include "Client.Forms.Msg.Rules.h"
#include "Client.Forms.MsgImageViewer.h"
#include "Client.Forms.PreviewImage.h"
#include "Client.Forms.Toast.h"
#include "Messenger.Client.h"
#include "Messenger.ImageSend.h"
#include "Messenger.ImageSendUi.h"
#include "Messenger.MQTTClient.h"
#include "Messenger.Settings.h"
#include "Messenger.Utils.h"
#include "Module.PageBridge.h"
#include "Module.PageHost.h"
#include "Platform.DateTime.h"
#include "Platform.Dialogs.h"
#include "Platform.Files.h"
#include "Platform.Guard.h"
#include "Platform.JsonWriter.h"
#include "Platform.Text.h"
#include "Shared.Messenger.Messages.h"
#include "Utils.FormSizePosUi.h"
#include "Utils.MyDebug.h"
#include "Utils.SysUtilsUi.h"

namespace vantora {

namespace {

constexpr int TitleBarHeight = 38;
constexpr int InputAreaHeight = 162;
constexpr int MemoMaxLength = 4096;
constexpr int LoadTimerMs = 100;
constexpr int ToastAlpha = 200;
constexpr int ReconnectToastMs = 2000;
// This is the largest int, so the disconnect toast effectively stays until the next toast replaces
// it.
constexpr int DisconnectToastMs = 2147483647;

QString U(const char* AText) { return QString::fromUtf8(AText); }

bool NameTaken(const std::string& AName) {
  // A name counts as taken when any top-level widget already has it as its object name.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName().toStdString() == AName) return true;
  return false;
}

// The two switch pictures: a bell (sound) and a window (pop-up), crossed out when off.
QIcon SwitchIcon(bool ASound, bool AOn) {
  QPixmap pm(24, 24);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  // The icon is blue when the switch is on and grey when off; an off switch also gets a red
  // diagonal line.
  const QColor c = AOn ? QColor(0x25, 0x63, 0xEB) : QColor(0x9C, 0xA3, 0xAF);
  p.setPen(QPen(c, 2));
  if (ASound) {
    QPainterPath bell;
    bell.moveTo(5, 17);
    bell.cubicTo(7, 14, 6, 5, 12, 5);
    bell.cubicTo(18, 5, 17, 14, 19, 17);
    bell.closeSubpath();
    p.setBrush(c);
    p.drawPath(bell);
    p.drawEllipse(QPointF(12, 19.5), 2, 2);
  } else {
    p.setBrush(Qt::NoBrush);
    p.drawRect(4, 6, 16, 12);
    p.fillRect(4, 6, 16, 3, c);
  }
  if (!AOn) {
    p.setPen(QPen(QColor(0xDC, 0x26, 0x26), 2));
    p.drawLine(3, 21, 21, 3);
  }
  return QIcon(pm);
}

// Laid over the chat window's client area while the picture preview runs.
class TDimPanel : public QWidget {
 public:
  // The panel covers the parent's whole rect at creation and is raised above its siblings;
  // PreviewAndSendImage deletes it when the preview returns.
  explicit TDimPanel(QWidget* AParent) : QWidget(AParent) {
    setObjectName(QStringLiteral("DimPanel"));
    setGeometry(AParent->rect());
    show();
    raise();
  }

 protected:
  // Black with alpha 150 of 255 darkens the window without hiding it.
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(0, 0, 0, 150)); }
};

void LogDebug2(std::string_view AFormat, std::initializer_list<TFormatArg> AArgs) {
  TMyDebug::Instance().DebugOutput(AFormat, AArgs, false, true, "DEBUG2");
}

}  // namespace

// ---- the window ----------------------------------------------------------------------------

TMsgForm::TMsgForm(QWidget* AOwner) : QWidget(AOwner) {
  // Kept true while the constructor runs.
  FDisableEvent = true;
  setWindowFlag(Qt::Window, true);
  setAttribute(Qt::WA_DeleteOnClose);
  // The name is chosen before LoadFormSizePos because size and position are saved under it, so a
  // second window ("MsgForm_1") keeps its own geometry.
  setObjectName(QString::fromStdString(msgform::FreeFormName("MsgForm", NameTaken)));
  setWindowTitle(U("시황 브리핑"));
  resize(551, 893);
  if (const auto* forms = TMessengerSettings::Instance().FormsJO())
    TFormSizePos::LoadFormSizePos(this, objectName().toStdString(), forms);
  // This must be set before BuildUi, which takes the allowed origin and the navigation filter's
  // address from FTargetURL.
  FTargetURL = msgform::ChatPageUrl(msgform::ImageServerBase(), Now());
  BuildUi();
  SubscribeMessages();
  TWindowRegistry::Instance().Add(this);
  FDisableEvent = false;
}

TMsgForm::~TMsgForm() {
  Guarded("TMsgForm.FormDestroy", [&] {
    // Subscriptions are dropped first, so no messenger handler can reach the window while it is
    // being torn down.
    FSubscriptions.clear();
    if (FToastForm) {
      TToastForm* t = FToastForm;
      // The pointer is cleared before the delete, so the toast's close callback, if it runs during
      // the delete, finds no match.
      FToastForm = nullptr;
      delete t;
    }
    auto& ms = TMessengerSettings::Instance();
    if (auto* forms = ms.FormsJO())
      TFormSizePos::SaveFormSizePos(this, objectName().toStdString(), forms);
    ms.SaveSettings();
    // The registry entry is removed only while the core singleton still exists; WA_DeleteOnClose
    // makes closing the window reach this destructor.
    if (TSingleton<TMsgFormCore>::Assigned()) TMsgFormCore::Instance().RemoveForm(FCPExpertData);
  });
}

void TMsgForm::BuildUi() {
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  root->setSpacing(0);

  auto* title = new QWidget(this);
  title->setObjectName(QStringLiteral("TitleBarPanel"));
  title->setFixedHeight(TitleBarHeight);
  title->setAutoFillBackground(true);
  QPalette tp = title->palette();
  tp.setColor(QPalette::Window, QColor(0x1F, 0x27, 0x33));
  title->setPalette(tp);
  auto* tl = new QHBoxLayout(title);
  tl->setContentsMargins(10, 0, 8, 0);
  auto* titleLabel = new QLabel(title);
  titleLabel->setObjectName(QStringLiteral("TitleLabel"));
  titleLabel->setTextFormat(Qt::PlainText);
  QPalette lp = titleLabel->palette();
  lp.setColor(QPalette::WindowText, Qt::white);
  titleLabel->setPalette(lp);
  // The title label follows every setWindowTitle, including the caption set by UpdateCaption.
  connect(this, &QWidget::windowTitleChanged, titleLabel, &QLabel::setText);
  FSoundImage = new QToolButton(title);
  FSoundImage->setObjectName(QStringLiteral("SoundImage"));
  FSoundImage->setToolTip(U("소리 알림"));
  FPopupImage = new QToolButton(title);
  FPopupImage->setObjectName(QStringLiteral("PopupImage"));
  FPopupImage->setToolTip(U("자동 팝업"));
  for (QToolButton* b : {FSoundImage, FPopupImage}) {
    b->setAutoRaise(true);
    b->setIconSize(QSize(22, 22));
    b->setFocusPolicy(Qt::NoFocus);
  }
  connect(FSoundImage, &QToolButton::clicked, this, [this] {
    Guarded("TMsgForm.SoundImageClick", [&] {
      auto& ms = TMessengerSettings::Instance();
      const auto& d = FCPExpertData;
      // Each switch is stored per company and expert id, saved at once, and then redrawn from the
      // stored value.
      ms.SetSoundAlarmEnabled(d.CpId, d.ExpId, !ms.IsSoundAlarmEnabled(d.CpId, d.ExpId));
      ms.SaveSettings();
      UpdateSwitchImages();
    });
  });
  connect(FPopupImage, &QToolButton::clicked, this, [this] {
    Guarded("TMsgForm.PopupImageClick", [&] {
      auto& ms = TMessengerSettings::Instance();
      const auto& d = FCPExpertData;
      ms.SetAutoPopupEnabled(d.CpId, d.ExpId, !ms.IsAutoPopupEnabled(d.CpId, d.ExpId));
      ms.SaveSettings();
      UpdateSwitchImages();
    });
  });
  tl->addWidget(titleLabel, 1);
  tl->addWidget(FSoundImage);
  tl->addWidget(FPopupImage);
  root->addWidget(title);

  FPageControl = new QTabWidget(this);
  FPageControl->setObjectName(QStringLiteral("PageControl"));
  FMessengerPage = new QWidget(FPageControl);
  auto* mpl = new QVBoxLayout(FMessengerPage);
  mpl->setContentsMargins(0, 0, 0, 0);
  FPageControl->addTab(FMessengerPage, U("메신저"));
  // The other pages hold list and entry controls whose actions do nothing.
  struct TPage {
    const char* Caption;
    const char* Action;
  };
  for (const TPage& pg :
       {TPage{"종목압축", "추가"}, TPage{"Top공략주", "추가/수정"}, TPage{"PUSH", "전송"}}) {
    auto* page = new QWidget(FPageControl);
    auto* l = new QVBoxLayout(page);
    l->addWidget(new QListWidget(page), 1);
    auto* row = new QHBoxLayout();
    row->addWidget(new QLineEdit(page), 1);
    row->addWidget(new QPushButton(U(pg.Action), page));
    l->addLayout(row);
    FPageControl->addTab(page, U(pg.Caption));
    // Every page except PUSH is listed in FExpertPages, which ShowForm shows only for expert
    // windows.
    if (std::string_view(pg.Caption) != "PUSH") FExpertPages.push_back(page);
  }
  root->addWidget(FPageControl, 1);

  // The root panel starts in the top-level layout; ApplyAdminMode moves it into the messenger tab
  // or back out.
  FRootPanel = new QWidget(this);
  FRootPanel->setObjectName(QStringLiteral("RootPanel"));
  auto* rl = new QVBoxLayout(FRootPanel);
  rl->setContentsMargins(0, 0, 0, 0);
  rl->setSpacing(0);
  FBrowser = new TPageHost(FRootPanel);
  FBrowser->setObjectName(QStringLiteral("MsgBrowser"));
  rl->addWidget(FBrowser, 1);

  FInputPanel = new QWidget(FRootPanel);
  FInputPanel->setObjectName(QStringLiteral("InputPanel"));
  FInputPanel->setFixedHeight(InputAreaHeight);
  auto* il = new QVBoxLayout(FInputPanel);
  il->setContentsMargins(4, 4, 4, 4);
  FMemo = new QPlainTextEdit(FInputPanel);
  FMemo->setObjectName(QStringLiteral("Memo"));
  FMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  FMemo->installEventFilter(this);
  // The filter watches the memo for keys and its viewport for drag-and-drop.
  FMemo->viewport()->installEventFilter(this);  // drops arrive at the viewport
  connect(FMemo, &QPlainTextEdit::textChanged, this, [this] {
    Guarded("TMsgForm.MemoChange", [&] {
      const QString t = FMemo->toPlainText();
      if (t.size() <= MemoMaxLength) return;
      // Blocking signals stops setPlainText from running this handler again; for example, 4100
      // pasted characters are cut to the first 4096.
      QSignalBlocker block(FMemo);
      FMemo->setPlainText(t.left(MemoMaxLength));
      FMemo->moveCursor(QTextCursor::End);
    });
  });
  il->addWidget(FMemo, 1);
  auto* buttons = new QHBoxLayout();
  auto* sendButton = new QPushButton(U("전송"), FInputPanel);
  sendButton->setObjectName(QStringLiteral("SendButton"));
  auto* imageButton = new QPushButton(U("이미지"), FInputPanel);
  imageButton->setObjectName(QStringLiteral("ImageButton"));
  auto* deleteButton = new QPushButton(U("삭제(F8)"), FInputPanel);
  deleteButton->setObjectName(QStringLiteral("DeleteButton"));
  deleteButton->setToolTip(U("마지막 메시지를 삭제한다"));
  buttons->addWidget(imageButton);
  buttons->addStretch(1);
  buttons->addWidget(deleteButton);
  buttons->addWidget(sendButton);
  il->addLayout(buttons);
  rl->addWidget(FInputPanel);
  connect(sendButton, &QPushButton::clicked, this,
          [this] { Guarded("TMsgForm.acSend", [&] { SendAction(); }); });
  connect(deleteButton, &QPushButton::clicked, this,
          [this] { Guarded("TMsgForm.acDelete", [&] { DeleteLastAction(); }); });
  connect(imageButton, &QPushButton::clicked, this,
          [this] { Guarded("TMsgForm.acImage", [&] { ImageAction(); }); });
  root->addWidget(FRootPanel, 1);

  struct TKeyAction {
    const char* Caption;
    QKeySequence Key;
    void (TMsgForm::*Run)();
  };
  for (const TKeyAction& a :
       {TKeyAction{"전송", QKeySequence(Qt::CTRL | Qt::Key_F10), &TMsgForm::SendAction},
        TKeyAction{"새로고침", QKeySequence(Qt::Key_F5), &TMsgForm::RefreshAction},
        TKeyAction{"삭제(F8)", QKeySequence(Qt::Key_F8), &TMsgForm::DeleteLastAction},
        TKeyAction{"브라우저 캐시 삭제", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F11),
                   &TMsgForm::ClearCacheAction}}) {
    auto* action = new QAction(U(a.Caption), this);
    action->setShortcut(a.Key);
    // Shortcuts fire only while this window is active; each entry calls its member function
    // through the stored member pointer.
    action->setShortcutContext(Qt::WindowShortcut);
    const auto run = a.Run;
    connect(action, &QAction::triggered, this,
            [this, run] { Guarded("TMsgForm.Action", [&] { (this->*run)(); }); });
    addAction(action);
  }

  // The page host: only the chat page itself may be shown; every other address a person
  // clicked goes to the system browser (http and https only).
  FBrowser->SetAllowedOrigin(UrlOrigin(FTargetURL));
  FBrowser->SetNavigationFilter([this](const QUrl& AUrl) {
    const std::string url = AUrl.toString().toStdString();
    // Only a case-insensitive match of the trimmed address with FTargetURL may load in the host;
    // anything else is handed to OpenOutside and refused.
    if (text::SameNoCase(text::TrimView(url), text::TrimView(FTargetURL))) return true;
    FBrowser->OpenOutside(url);
    return false;
  });
  FBrowser->SetLoadFinishedHandler([this](bool AOk) {
    // A failed load leaves the flag unchanged, so RunScript keeps dropping scripts.
    if (AOk) FWebPageLoaded = true;
  });
  FBrowser->SetReadyPredicate([this] { return FWebPageLoaded; });
  FBrowser->SetPushHandler([this] {
    // FLoadPending is set once per received list, so extra pushes do not reload the posts again.
    if (!FLoadPending) return;
    FLoadPending = false;
    LoadMsgs();
  });
  FBrowser->SetWebTextHandler([this](const std::string& AText) {
    GuardedWith(
        "MsgBrowserWebMessageReceived", [&] { WebMessageReceived(AText); },
        [](const std::string& AError) {
          LogDebug2("MsgBrowserWebMessageReceived|Exception=%s", {LogSafeText(AError)});
        });
  });
}

void TMsgForm::SubscribeMessages() {
  auto& mm = TMessageManager::DefaultManager();
  FSubscriptions.push_back(
      SubscribeScoped<TMsgMessengerMsgAdded>(mm, [this](const TMsgMessengerMsgAdded& M) {
        Guarded("TMsgForm.DoMsgMessengerMsgAdded", [&] {
          const TMessengerMsg& post = M.Value2();
          // A post for another channel, or one that arrives before the page is ready, is ignored
          // here.
          if (!msgform::TakesPost(FMessengerMsgType, FCPExpertData, post.InfoData)) return;
          if (!FWebPageLoaded) return;
          RunScript(msgform::AddMsgScript(msgform::PostObject(post, IconFor(post.InfoData), Now()),
                                          false));
          RunScript(msgform::ScrollDownScript);
          // The taskbar alert is raised only when the window is not the active one.
          if (!isActiveWindow()) QApplication::alert(this);
        });
      }));
  FSubscriptions.push_back(SubscribeScoped<TMsgMessengerMsgListReceived>(
      mm, [this](const TMsgMessengerMsgListReceived& M) {
        Guarded("TMsgForm.DoMsgMessengerMsgListReceived", [&] {
          // Value1 and Value2 are compared with this window's company and expert ids.
          if (M.Value1() != FCPExpertData.CpId || M.Value2() != FCPExpertData.ExpId) return;
          // The load waits for the page host's push instead of running now, because the page may
          // not have finished loading.
          FLoadPending = true;
          FBrowser->RequestPush();
        });
      }));
  FSubscriptions.push_back(
      SubscribeScoped<TMsgMessengerMsgDelete>(mm, [this](const TMsgMessengerMsgDelete& M) {
        Guarded("TMsgForm.DoMsgMessengerMsgDelete", [&] {
          const TMessengerMsgDeleteResp& r = M.Value();
          if (r.CpId != FCPExpertData.CpId || r.ChId != FCPExpertData.ExpId) return;
          // The page is told to remove the post only once the server confirms the deletion through
          // this message.
          RunScript(msgform::DelMsgScript(r.CpId, r.ChId, r.MsgId));
          TMyDebug::Instance().DebugOutput("DoMsgMessengerMsgDelete|%s", {JsonWrite(r.ToJA())},
                                           false, true, "DEBUG");
        });
      }));
  FSubscriptions.push_back(
      SubscribeScoped<TMsgMessengerClearCache>(mm, [this](const TMsgMessengerClearCache&) {
        Guarded("TMsgForm.DoMsgMessengerClearCache", [&] { ClearCacheAction(); });
      }));
  FSubscriptions.push_back(
      SubscribeScoped<TMsgMessengerConnected>(mm, [this](const TMsgMessengerConnected& M) {
        Guarded("TMsgForm.DoMsgMessengerConnected", [&] {
          // The first connection of the run is no news.
          if (M.Value()) ShowConnectionToast("서버와 연결되었습니다.", ReconnectToastMs);
        });
      }));
  FSubscriptions.push_back(
      SubscribeScoped<TMsgMessengerDisconnected>(mm, [this](const TMsgMessengerDisconnected&) {
        Guarded("TMsgForm.DoMsgMessengerDisconnected",
                [&] { ShowConnectionToast("서버와 연결이 끊어졌습니다.", DisconnectToastMs); });
      }));
  FSubscriptions.push_back(
      SubscribeScoped<TMsgTradeItemsLoaded>(mm, [](const TMsgTradeItemsLoaded&) {}));
}

void TMsgForm::ShowForm(bool AIsAdminMode, TMessengerMsgType AMsgType, const TCPExpertData& AData) {
  // A visible window is only brought to the front; its mode and channel stay as they were.
  if (isVisible()) {
    ForceForegroundWindow(this);
    return;
  }
  FIsAdminMode = AIsAdminMode;
  FMessengerMsgType = AMsgType;
  FCPExpertData = AData;
  // The list and entry tabs are visible only for expert windows.
  for (QWidget* page : FExpertPages)
    FPageControl->setTabVisible(FPageControl->indexOf(page),
                                AMsgType == TMessengerMsgType::mtExpert);
  FPageControl->setCurrentWidget(FMessengerPage);
  // The fields above must be set first, because the caption, mode and switch icons read them.
  UpdateCaption();
  ApplyAdminMode();
  UpdateSwitchImages();
  show();
  FormShow();
}

void TMsgForm::FormShow() {
  // Asks the server for the list; the reply comes back as TMsgMessengerMsgListReceived and ends in
  // LoadMsgs.
  RefreshAction();
  if (!TMessengerMQTTClient::Instance().IsConnected())
    ShowConnectionToast("서버와 연결이 끊어졌습니다.", DisconnectToastMs);
}

void TMsgForm::ApplyAdminMode() {
  FInputPanel->setVisible(FIsAdminMode);
  FMemo->setAcceptDrops(FIsAdminMode);
  FMemo->viewport()->setAcceptDrops(FIsAdminMode);
  auto* root = static_cast<QVBoxLayout*>(layout());
  if (FIsAdminMode) {
    // In admin mode the chat panel moves into the messenger tab, and the tabs appear. Otherwise it
    // sits directly under the title bar and the tabs are hidden.
    FMessengerPage->layout()->addWidget(FRootPanel);
    FPageControl->setVisible(true);
  } else {
    root->addWidget(FRootPanel, 1);
    FPageControl->setVisible(false);
  }
  FRootPanel->setVisible(true);
  // The page is loaded again each time a hidden window is shown.
  FBrowser->LoadWebPage(FTargetURL);
}

void TMsgForm::UpdateCaption() {
  if (const auto caption = msgform::Caption(FIsAdminMode, FMessengerMsgType, FCPExpertData))
    setWindowTitle(QString::fromStdString(*caption));
}

void TMsgForm::UpdateSwitchImages() {
  const auto& ms = TMessengerSettings::Instance();
  const auto& d = FCPExpertData;
  FSoundImage->setIcon(SwitchIcon(true, ms.IsSoundAlarmEnabled(d.CpId, d.ExpId)));
  FPopupImage->setIcon(SwitchIcon(false, ms.IsAutoPopupEnabled(d.CpId, d.ExpId)));
}

void TMsgForm::RunScript(const std::string& AScript) {
  // Scripts sent before the page has loaded are dropped, not queued.
  if (!FWebPageLoaded) return;
  FBrowser->ExecuteScript(AScript);
}

std::string TMsgForm::IconFor(const TMessengerMsgInfo& AInfo) const {
  auto& mc = TMessengerClient::Instance();
  switch (AInfo.MsgType) {
    case TMessengerMsgType::mtMarketConditions:
    case TMessengerMsgType::mtNone:
      // mtNone posts take the company icon, the same as market posts.
      return mc.GetCpIconLinkFinal(AInfo.CpId);
    case TMessengerMsgType::mtExpert:
      return mc.GetExpertIconLinkFinal(AInfo.CpId, AInfo.ChId);
  }
  // Any other kind gets an empty link.
  return {};
}

void TMsgForm::LoadMsgs() {
  // The page is cleared first, so a repeated list replaces the posts rather than adding to them.
  RunScript(msgform::ClearScript);
  RunScript(msgform::BeginUpdateScript);
  try {
    const TDateTime now = Now();
    TMessengerMsgItemsCore::Instance().Iterate(
        FCPExpertData.CpId, FCPExpertData.ExpId, false,
        [&](const std::string&, const std::string&, const TMessengerMsg& AMsg, bool&) {
          std::optional<std::string> icon;
          const auto t = AMsg.InfoData.MsgType;
          // Only these three kinds get a "msgIcon"; other posts go in without one.
          if (t == TMessengerMsgType::mtMarketConditions || t == TMessengerMsgType::mtNone ||
              t == TMessengerMsgType::mtExpert)
            icon = IconFor(AMsg.InfoData);
          RunScript(msgform::AddMsgScript(msgform::PostObject(AMsg, icon, now), true));
        });
  } catch (const std::exception& E) {
    // An exception during iteration is logged, and EndUpdate still runs below, so the page does
    // not stay in update mode.
    TMyDebug::Instance().DebugOutput("TMsgForm.LoadMsgs|%s", {LogSafeText(E.what())}, false, true,
                                     "Exception");
  }
  RunScript(msgform::EndUpdateScript);
  // The scroll waits one event-loop turn, after the calls above.
  QTimer::singleShot(0, this, [this] {
    Guarded("TMsgForm.LoadMsgs", [&] { RunScript(msgform::ScrollDownScript); });
  });
}

void TMsgForm::WebMessageReceived(const std::string& APostedText) {
  const std::string url = msgform::PageMessageImageUrl(APostedText);
  // The viewer opens only for messages that carry an image link; every message is logged.
  if (!url.empty()) TMsgImageViewerForm::Open(url, windowTitle().toStdString());
  TMyDebug::Instance().DebugOutput("%s", {LogSafeText(msgform::PageMessageText(APostedText))},
                                   false, true, "DEBUG");
}

void TMsgForm::ShowConnectionToast(const std::string& AText, int AAutoCloseMs) {
  if (FToastForm) {
    TToastForm* old = FToastForm;
    FToastForm = nullptr;
    delete old;
  }
  FToastForm = TToastForm::ShowToast(this, AText, AAutoCloseMs, ToastAlpha, false,
                                     [this](TToastForm* AToast) {
                                       // The callback clears the pointer only if it still points
                                       // at this toast, so an older toast closing later does not
                                       // drop a newer one.
                                       if (FToastForm == AToast) FToastForm = nullptr;
                                     });
}

// ---- actions -------------------------------------------------------------------------------

void TMsgForm::SendAction() {
  // The text is read before TClear is set up; TClear empties the memo when SendAction returns,
  // even for empty text or when SendMsg throws.
  const std::string text = text::Trim(FMemo->toPlainText().toStdString());
  // The memo empties also when the send failed: the text is not sent twice.
  struct TClear {
    QPlainTextEdit* Memo;
    ~TClear() { Memo->clear(); }
  } clear{FMemo};
  SendMsg(text, "");
}

void TMsgForm::SendMsg(const std::string& AText, const std::string& AImageUrl) {
  // Nothing is sent outside admin mode, or when the trimmed text is empty and there is no image.
  if (!FIsAdminMode) return;
  if (text::Trim(AText).empty() && AImageUrl.empty()) return;
  const TMessengerMsg post =
      msgform::BuildPost(FMessengerMsgType, FCPExpertData, AText, AImageUrl, Now(),
                         [](const std::string& AURL, TMessengerMsgOGTagData& AOG) {
                           // The Open Graph fetch runs on this thread with a 3000 ms timeout, so
                           // sending a link can stall the window up to that long.
                           msg::FetchOGTagData(AURL, msgform::OGFetchTimeoutMs, AOG);
                         });
  TMessengerClient::Instance().SendMsg(post.ToJA());
}

void TMsgForm::RefreshAction() {
  TMessengerClient::Instance().SendReqMsgList(FCPExpertData.CpId, FCPExpertData.ExpId);
}

void TMsgForm::DeleteLastAction() {
  if (!FIsAdminMode) return;
  bool found = false;
  TMessengerMsgDeleteReq req;
  // AStop ends the iteration at the first post it yields, and that post becomes the one to delete.
  TMessengerMsgItemsCore::Instance().Iterate(FCPExpertData.CpId, FCPExpertData.ExpId, false,
                                             [&](const std::string& ACpId, const std::string& AChId,
                                                 const TMessengerMsg& AMsg, bool& AStop) {
                                               req.CpId = ACpId;
                                               req.ChId = AChId;
                                               req.MsgId = AMsg.InfoData.MsgId;
                                               found = true;
                                               AStop = true;
                                             });
  // With no stored post there is nothing to ask about.
  if (!found) return;
  const int answer =
      DialogService().MessageDlg("마지막 메시지를 삭제하시겠습니까?", TMsgDlgType::mtConfirmation,
                                 Buttons(TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo), TMsgDlgBtn::mbYes);
  if (answer != mrYes) return;
  // The page drops the post only when the server's delete message returns to the subscription.
  TMessengerClient::Instance().SendReqMsgDelete(req.CpId, req.ChId, req.MsgId);
}

void TMsgForm::ClearCacheAction() {
  // Errors are the browser's own; nothing depends on the cache being gone.
  FBrowser->Page()->profile()->clearHttpCache();
}

bool TMsgForm::eventFilter(QObject* AWatched, QEvent* AEvent) {
  if (AWatched == FMemo && AEvent->type() == QEvent::KeyPress && FIsAdminMode) {
    auto* key = static_cast<QKeyEvent*>(AEvent);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // Only Shift and Ctrl count, so Alt or other modifiers do not change how Enter is handled.
    const auto mods = key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
    if (enter && mods == Qt::NoModifier) {
      // After the key has been handled.
      QTimer::singleShot(0, this, [this] { Guarded("TMsgForm.acSend", [&] { SendAction(); }); });
      return true;
    }
    if (enter) {
      // Shift+Enter or Ctrl+Enter inserts a line break by hand.
      FMemo->insertPlainText(QStringLiteral("\n"));
      return true;
    }
    if (key->key() == Qt::Key_V && key->modifiers() == Qt::ControlModifier) {
      const QMimeData* clip = QGuiApplication::clipboard()->mimeData();
      // A clipboard without an image falls through to the memo's normal paste.
      if (clip && clip->hasImage()) {
        // The preview is modal: not inside the key handling.
        QTimer::singleShot(0, this,
                           [this] { Guarded("TMsgForm.PasteImage", [&] { PasteImage(); }); });
        return true;
      }
    }
  }
  // Drops are taken only in admin mode; MemoDropEvent returns false for drags without local files,
  // leaving them to the memo.
  if (AWatched == FMemo->viewport() && FIsAdminMode && MemoDropEvent(AEvent)) return true;
  return QWidget::eventFilter(AWatched, AEvent);
}

// ---- picture sending ------------------------------------------------------------------------

namespace {

// The local files a drag carries, in order.
std::vector<std::string> DroppedFiles(const QMimeData* AData) {
  std::vector<std::string> files;
  if (!AData || !AData->hasUrls()) return files;
  for (const QUrl& u : AData->urls())
    if (u.isLocalFile()) files.push_back(u.toLocalFile().toStdString());
  return files;
}

}  // namespace

bool TMsgForm::MemoDropEvent(QEvent* AEvent) {
  switch (AEvent->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      auto* e = static_cast<QDropEvent*>(AEvent);
      if (DroppedFiles(e->mimeData()).empty()) return false;
      // A proposed link action is kept; every other action becomes a copy.
      e->setDropAction(e->proposedAction() == Qt::LinkAction ? Qt::LinkAction : Qt::CopyAction);
      e->accept();
      return true;
    }
    case QEvent::Drop: {
      auto* e = static_cast<QDropEvent*>(AEvent);
      const auto files = DroppedFiles(e->mimeData());
      // A drop without local files is left to the memo, for example dropped text.
      if (files.empty()) return false;
      e->acceptProposedAction();
      // Only the first file; the preview runs after the drop has been handled.
      QTimer::singleShot(0, this, [this, file = files.front()] {
        Guarded("TMsgForm.MemoDrop", [&] { PreviewAndSendImage(file); });
      });
      return true;
    }
    default:
      return false;
  }
}

void TMsgForm::ImageAction() {
  if (!FIsAdminMode) return;
  const QString file = QFileDialog::getOpenFileName(
      this, QString(), QString(),
      U("이미지 파일(*.png, *.jpg, *.jpeg, *.gif) (*.png *.jpg *.jpeg *.gif)"));
  // A cancelled dialog returns an empty name and does nothing.
  if (!file.isEmpty()) PreviewAndSendImage(file.toStdString());
}

void TMsgForm::PreviewAndSendImage(const std::string& AFileName) {
  // Files that are not image files are ignored silently; PictureProblem failures are reported
  // instead.
  if (!msgimage::IsImageFile(AFileName)) return;
  // A file that is no picture, or one too large to decode, gets no preview.
  if (const std::string problem = msgimage::PictureProblem(AFileName); !problem.empty()) {
    TMyDebug::Instance().DebugOutput("TMsgForm.PreviewAndSendImage|%s|File=%s",
                                     {problem, LogSafeText(AFileName)}, false, true, "DEBUG");
    TellImageFailure(problem);
    return;
  }
  std::unique_ptr<TDimPanel> dim(new TDimPanel(this));
  TPreviewImageForm preview(this);
  // With the fixed 162-pixel input panel, the preview gets 152 pixels here.
  const int result = preview.ShowForm(AFileName, this, FInputPanel->height() - 10);
  // The dim panel is removed before the upload starts, whatever the preview returned.
  dim.reset();
  if (result == mrOk) ProcessImageFile(AFileName, preview.ImageDesc());
}

void TMsgForm::ProcessImageFile(const std::string& AFileName, const std::string& ADesc) {
  namespace fs = std::filesystem;
  // The file is checked again here, because it may have gone while the preview was open.
  if (!fs::exists(AFileName) || !msgimage::IsImageFile(AFileName)) return;
  // Every failure on the way (folder, picture, network, a refused upload) is logged and
  // told: the user must not take a picture that went nowhere for a sent one.
  bool posted = false;
  try {
    const fs::path folder = msgimage::WorkFolder();
    std::string error;
    if (!ForceDirectories(folder, &error)) throw EInOutError(error);
    // The working copy keeps the source's file name, so a later file with the same name overwrites
    // it.
    const fs::path work = folder / fs::path(AFileName).filename();
    // Scalable formats are written out resized to MaxImageSide; others are copied as they are.
    if (msgimage::IsScalableFile(AFileName)) {
      msgimage::ResizeImageFile(AFileName, work.string(), msgimage::MaxImageSide);
    } else {
      std::error_code ec;
      fs::copy_file(AFileName, work, fs::copy_options::overwrite_existing, ec);
      if (ec) throw EInOutError("Cannot copy " + AFileName + ": " + ec.message());
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct TCursor {
      // The destructor restores the cursor on every way out of the try block, throws included.
      ~TCursor() { QApplication::restoreOverrideCursor(); }
    } cursor;
    const auto r =
        msgimage::UploadImage(work.string(), FCPExpertData.CpId, FCPExpertData.ExpId, Now());
    TMyDebug::Instance().DebugOutput("ProcessImageFile|Result=%s", {LogSafeText(r.Reply)}, false,
                                     true, "DEBUG");
    // An empty URL counts as a refused upload and goes to the failure message.
    if (r.URL.empty()) throw EInOutError("the image server did not take the picture");
    // The description is sent as the text; an empty description still posts, because the image
    // link is set.
    SendMsg(ADesc, r.URL);
    posted = true;
  } catch (const std::exception& E) {
    TMyDebug::Instance().DebugOutput("TMsgForm.ProcessImageFile|%s|File=%s",
                                     {LogSafeText(E.what()), LogSafeText(AFileName)}, false, true,
                                     "Exception");
  }
  // posted is set only after SendMsg returns, so any throw before that shows the error dialog.
  if (!posted) TellImageFailure("이미지를 보내지 못했습니다.");
}

void TMsgForm::PasteImage() {
  namespace fs = std::filesystem;
  if (!FIsAdminMode) return;
  const QImage image = QGuiApplication::clipboard()->image();
  if (image.isNull()) return;
  // A fixed name in the temp folder is used, so each paste overwrites the previous file.
  const fs::path file = fs::path(QDir::tempPath().toStdString()) / msgimage::ClipboardFileName;
  // The pasted file goes afterwards, also when the preview or the upload failed.
  struct TRemove {
    fs::path File;
    // The file is removed on every return from PasteImage, including after a failed save.
    ~TRemove() {
      std::error_code ec;
      fs::remove(File, ec);
    }
  } remove{file};
  if (!image.save(QString::fromStdString(file.string()), "PNG")) {
    TMyDebug::Instance().DebugOutput("TMsgForm.PasteImage|Cannot write %s",
                                     {LogSafeText(file.string())}, false, true, "Exception");
    TellImageFailure("이미지를 보내지 못했습니다.");
    return;
  }
  // The pasted file goes through the same checks, preview and upload as a dropped file.
  PreviewAndSendImage(file.string());
}

void TMsgForm::TellImageFailure(const std::string& AText) {
  DialogService().MessageDlg(AText, TMsgDlgType::mtError, Buttons(TMsgDlgBtn::mbOK),
                             TMsgDlgBtn::mbOK);
}

// ---- the registry --------------------------------------------------------------------------

TMsgForm* TMsgFormCore::ShowForm(bool AIsAdminMode, TMessengerMsgType AMsgType,
                                 const TCPExpertData& AData) {
  const std::string key = AData.Key();
  TMsgForm* form = nullptr;
  // An entry whose pointer is null counts as missing, and a new window replaces it.
  if (auto it = FDic.find(key); it != FDic.end() && it->second) form = it->second;
  if (!form) {
    // The window has no parent; it deletes itself on close and removes its own entry.
    form = new TMsgForm(nullptr);
    FDic[key] = form;
  }
  form->ShowForm(AIsAdminMode, AMsgType, AData);
  return form;
}

TMsgForm* TMsgFormCore::Find(const TCPExpertData& AData) const {
  auto it = FDic.find(AData.Key());
  // This gives null both for an unknown key and for an entry whose window is gone.
  return it == FDic.end() ? nullptr : it->second.data();
}

bool TMsgFormCore::IsFormShowing(bool, TMessengerMsgType, const TCPExpertData& AData) const {
  const TMsgForm* form = Find(AData);
  return form && form->isVisible();
}

bool TMsgFormCore::IsFormActivated(bool AIsAdminMode, TMessengerMsgType AMsgType,
                                   const TCPExpertData& AData) const {
  const TMsgForm* form = Find(AData);
  // IsFormShowing runs first, so form is known to be non-null before isActiveWindow is called.
  return IsFormShowing(AIsAdminMode, AMsgType, AData) && form->isActiveWindow();
}

void TMsgFormCore::RemoveForm(const TCPExpertData& AData) { FDic.erase(AData.Key()); }

void TMsgFormCore::Register() {
  TViewRegistry::TChatTarget target;
  // The view registry gets two callbacks: one opens or raises the window for a channel, the other
  // reports whether it is visible.
  target.ShowForm = [](bool AIsAdminMode, TMessengerMsgType AType, const TCPExpertData& AData) {
    TMsgFormCore::Instance().ShowForm(AIsAdminMode, AType, AData);
  };
  target.IsFormShowing = [](bool AIsAdminMode, TMessengerMsgType AType,
                            const TCPExpertData& AData) {
    return TMsgFormCore::Instance().IsFormShowing(AIsAdminMode, AType, AData);
  };
  TViewRegistry::Instance().RegisterChatTarget(std::move(target));
}

}  // namespace vantora
