/*
 * Builds the login dialog and drives one login attempt. The constructor lays out the side page and
 * the form, fills the boxes from the settings, activates both client cores, starts the one-hour
 * close timer and subscribes to the event bus, the open-API events and the expert-check message. A
 * login click posts a request on the bus, disables the actions for five seconds and saves the
 * entries. The reply either hands the password on to the market-data core or shows why the login
 * failed. A successful user-info reply sends a valid expert-check result, and that result closes
 * the dialog as accepted.
 */
#include "Client.Forms.LoginEx.h"

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineView>

#include "Client.Core.h"
#include "Client.DM.Prod.h"
#include "Client.MySettings.h"
#include "Client.UpdateClient.h"
#include "JO.Client.Core.h"
#include "OpenApi.Messages.h"
#include "Platform.Format.h"
#include "Platform.Guard.h"
#include "Utils.MessageDlg.h"
#include "Utils.SysUtilsUi.h"

namespace vantora {

namespace {

// Short converters to QString; U is for the literal texts in this file, which are written as
// UTF-8.
QString Q(const std::string& AText) { return QString::fromStdString(AText); }
QString U(const char* AText) { return QString::fromUtf8(AText); }

// A page whose script dialogs never show.
class TQuietPage final : public QWebEnginePage {
 public:
  using QWebEnginePage::QWebEnginePage;

 protected:
  // Each script dialog returns at once: an alert shows nothing, and a confirm or a prompt answers
  // as if cancelled.
  void javaScriptAlert(const QUrl&, const QString&) override {}
  bool javaScriptConfirm(const QUrl&, const QString&) override { return false; }
  bool javaScriptPrompt(const QUrl&, const QString&, const QString&, QString*) override {
    return false;
  }
};

class TWebSidePage final : public ILoginSidePage {
 public:
  // The view is parented to AParent, so Qt deletes it together with that widget; this wrapper only
  // keeps a pointer to it.
  explicit TWebSidePage(QWidget* AParent) : FView(new QWebEngineView(AParent)) {
    // The page is a child of the view and is deleted with it.
    FView->setPage(new TQuietPage(FView));
    FView->setContextMenuPolicy(Qt::NoContextMenu);
  }
  QWidget* Widget() override { return FView; }
  void Load(const std::string& AUrl) override {
    const QUrl url(Q(AUrl));
    // Only web pages: a setting can never point the view at a local file.
    if (url.scheme() == QStringLiteral("http") || url.scheme() == QStringLiteral("https"))
      FView->load(url);
  }

 private:
  QWebEngineView* FView;
};

std::string WebPage(const std::string& ASetting, const char* APath) {
  if (!ASetting.empty()) return ASetting;
  const auto& s = TMySettings::Instance();
  return "http://" + s.WebHost() + ":" + std::to_string(s.WebPort()) + APath;
}

}  // namespace

// Set on first use of Instance and cleared by the destructor, so Assigned tells whether a dialog
// is alive.
TLoginFormEx* TLoginFormEx::FInstance = nullptr;

TLoginFormEx& TLoginFormEx::Instance() {
  // The dialog has no owner and deletes itself when closed; the next call after that builds a
  // fresh one.
  if (!FInstance) FInstance = new TLoginFormEx();
  return *FInstance;
}

TLoginSidePageFactory& TLoginFormEx::SidePageFactory() {
  // A function-local static that callers may replace; a replacement takes effect for every dialog
  // built after the assignment.
  static TLoginSidePageFactory factory = [](QWidget* AParent) {
    return std::unique_ptr<ILoginSidePage>(new TWebSidePage(AParent));
  };
  return factory;
}

std::string TLoginFormEx::HomePageUrl() {
  return WebPage(TMySettings::Instance().LoginHomeUrl(), "/pages/side.html");
}
std::string TLoginFormEx::SignUpUrl() {
  return WebPage(TMySettings::Instance().LoginSignUpUrl(), "/pages/signup.html");
}
std::string TLoginFormEx::LiveUrl() {
  return WebPage(TMySettings::Instance().LoginLiveUrl(), "/pages/live.html");
}

TLoginFormEx::TLoginFormEx()
    : QDialog(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("LoginFormEx"));
  // Closing deletes the object; the destructor then unregisters it and clears FInstance.
  setAttribute(Qt::WA_DeleteOnClose);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
  setFixedSize(828, 548);

  auto* root = new QHBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  root->setSpacing(0);
  auto* contents = new QWidget(this);
  contents->setObjectName(QStringLiteral("EdgeBrowserPanel"));
  auto* contentsLayout = new QVBoxLayout(contents);
  contentsLayout->setContentsMargins(0, 0, 0, 0);
  // FSidePage owns the wrapper for the dialog's lifetime, while the widget it returns is placed in
  // the contents panel's layout.
  FSidePage = SidePageFactory()(contents);
  FSidePage->Widget()->setObjectName(QStringLiteral("EdgeBrowser"));
  contentsLayout->addWidget(FSidePage->Widget());
  root->addWidget(contents, 1);

  auto* right = new QWidget(this);
  right->setFixedWidth(380);
  // The logo spans the column; the boxes and buttons below keep a wider margin.
  auto* column = new QVBoxLayout(right);
  column->setContentsMargins(2, 30, 2, 10);
  column->setSpacing(10);
  auto* panel = new QVBoxLayout();
  panel->setContentsMargins(38, 0, 38, 0);
  panel->setSpacing(10);
  LogoImage = new QLabel(right);
  LogoImage->setObjectName(QStringLiteral("LogoImage"));
  LogoImage->setAlignment(Qt::AlignCenter);
  LogoImage->setFixedSize(376, 73);
  // The product's login picture; without it the product name stands in.
  if (const QPixmap* logo = TProdDM::Instance().GetImage(TProdType::ptVantora, 0))
    LogoImage->setPixmap(*logo);
  else
    LogoImage->setText(QStringLiteral("Vantora"));
  UserIdEdit = new QLineEdit(right);
  UserIdEdit->setObjectName(QStringLiteral("UserIdEdit"));
  UserIdEdit->setPlaceholderText(U("아이디"));
  UserIdEdit->setInputMethodHints(Qt::ImhPreferLatin | Qt::ImhNoAutoUppercase);
  UserPwdEdit = new QLineEdit(right);
  UserPwdEdit->setObjectName(QStringLiteral("UserPwdEdit"));
  UserPwdEdit->setPlaceholderText(U("비밀번호"));
  UserPwdEdit->setEchoMode(QLineEdit::Password);
  AutoSaveCheckBox = new QCheckBox(U("아이디/비밀번호 저장하기"), right);
  UserIdLoginButton = new QPushButton(U("로그인"), right);
  UserIdLoginButton->setMinimumHeight(44);
  UserIdLoginButton->setDefault(true);
  rURLLabel4 = new QLabel(U("라이브방송"), right);
  rURLLabel4->setTextFormat(Qt::PlainText);
  rURLLabel4->setCursor(Qt::PointingHandCursor);
  rURLLabel4->setStyleSheet(QStringLiteral("color: #1a5fb4; text-decoration: underline;"));
  // A label has no click signal; eventFilter turns a mouse release on it into opening the live
  // page.
  rURLLabel4->installEventFilter(this);
  auto* bottom = new QHBoxLayout();
  RegUserButton = new QPushButton(U("회원가입"), right);
  CustomerCenterButton = new QPushButton(
      U("고객센터: ") + Q(TMySettings::Instance().CustomerCenterTel()), right);
  bottom->addWidget(RegUserButton, 1);
  bottom->addWidget(CustomerCenterButton, 1);
  MsgLabel = new QLabel(right);
  MsgLabel->setObjectName(QStringLiteral("MsgLabel"));
  MsgLabel->setTextFormat(Qt::PlainText);
  MsgLabel->setAlignment(Qt::AlignCenter);
  MsgLabel->setWordWrap(true);
  MsgLabel->setFixedHeight(50);
  column->addWidget(LogoImage, 0, Qt::AlignHCenter);
  column->addLayout(panel, 1);
  panel->addWidget(UserIdEdit);
  panel->addWidget(UserPwdEdit);
  panel->addWidget(AutoSaveCheckBox);
  panel->addWidget(UserIdLoginButton);
  panel->addWidget(rURLLabel4, 0, Qt::AlignRight);
  panel->addStretch(1);
  panel->addLayout(bottom);
  panel->addWidget(MsgLabel);
  root->addWidget(right);

  acLoginByUserId = new QAction(U("아이디 로그인"), this);
  acLoginByCert = new QAction(U("인증서 로그인"), this);
  // The action carries the login. The button and Enter in the password box both go through it, so
  // disabling the action blocks all three ways in.
  connect(acLoginByUserId, &QAction::triggered, this,
          [this] { Guarded("TLoginFormEx.acLoginByUserIdExecute", [&] { DoLoginByUserId(); }); });
  connect(UserIdLoginButton, &QPushButton::clicked, this, [this] {
    if (acLoginByUserId->isEnabled()) acLoginByUserId->trigger();
  });
  // Enter in the password box clicks the button, which triggers the action only while the action
  // is enabled.
  connect(UserPwdEdit, &QLineEdit::returnPressed, UserIdLoginButton, &QPushButton::click);
  connect(RegUserButton, &QPushButton::clicked, this,
          [] { Guarded("TLoginFormEx.RegUserButtonClick", [] { ShellOpen(SignUpUrl()); }); });

  // Started when a login is posted; after DeferUIIntervalMs (5000 ms) it enables the actions
  // again, and until then further clicks are ignored.
  DeferUITimer = new QTimer(this);
  DeferUITimer->setInterval(DeferUIIntervalMs);
  connect(DeferUITimer, &QTimer::timeout, this,
          [this] { Guarded("TLoginFormEx.DeferUITimerTimer", [&] { DoDeferUITimer(); }); });
  // Its interval is set further down, after the boxes are filled; on timeout the dialog closes as
  // rejected.
  TerminateTimer = new QTimer(this);
  connect(TerminateTimer, &QTimer::timeout, this,
          [this] { Guarded("TLoginFormEx.TerminateTimerTimer", [&] { DoTerminateTimer(); }); });

  // 1. The boxes from the settings.
  auto& settings = TMySettings::Instance();
  // With saving off, both boxes are cleared even when the settings still hold an id and a
  // password.
  AutoSaveCheckBox->setChecked(settings.AutoSaveUserInfo());
  if (settings.AutoSaveUserInfo()) {
    UserIdEdit->setText(Q(settings.YuantaUserId()));
    UserPwdEdit->setText(Q(settings.YuantaUserPwd()));
  } else {
    UserIdEdit->clear();
    UserPwdEdit->clear();
  }
  // 2. The caption.
  setWindowTitle(Q(Format("%s 로그인", {ProductTitle})));
  // 3. The account service.
  TJOClientCore::Instance().SetActive(true);
  // 4. The one-hour limit.
  TerminateTimer->setInterval(TerminateIntervalMs);
  // TerminateIntervalMs is 3600000 ms, one hour: a dialog left open that long closes itself as
  // rejected.
  TerminateTimer->start();
  // 6. The market-data service.
  TClientCore::Instance().SetActive(true);
  // 7. Replies and messages.
  TEventBusEx<>::Instance().RegisterSubscriber(this);
  // The subscription is kept as a member; resetting it in the destructor ends delivery to this
  // object.
  FExpertCheckSubscription = SubscribeScoped<TMsgExpertCheckResult>(
      TMessageManager::DefaultManager(), [this](const TMsgExpertCheckResult& AMsg) {
        Guarded("TLoginFormEx.OnExpertCheckResult", [&] { OnExpertCheckResult(AMsg); });
      });
  oa::TOpenApiEvents::Instance().RegisterSubscriber(this);
  // Records that all three registrations were made, so the destructor undoes them.
  FRegistered = true;
}

// Undoes the registrations. The open-API events singleton is only touched while TSingleton reports
// it as assigned.
TLoginFormEx::~TLoginFormEx() {
  if (FRegistered) {
    TEventBusEx<>::Instance().Unregister(this);
    FExpertCheckSubscription.Reset();
    if (TSingleton<oa::TOpenApiEvents>::Assigned())
      oa::TOpenApiEvents::Instance().Unregister(this);
  }
  // Cleared only when this object is the registered instance.
  if (FInstance == this) FInstance = nullptr;
}

// The bus delivers login replies and user-info replies to these two handlers.
void TLoginFormEx::GetSubscriptions(TEventSubscriptions& AList) {
  AList.Add(this, &TLoginFormEx::OnLoginResp);
  AList.Add(this, &TLoginFormEx::OnSelectUserInfoResp);
}

void TLoginFormEx::GetOpenApiSubscriptions(oa::TOpenApiSubscriptions& AList) {
  AList.Add(this, &TLoginFormEx::OnDisplayLog);
}

// Every show brings the window to the front. The side page loads only on the first show, so
// showing the window again keeps the page as it is.
void TLoginFormEx::showEvent(QShowEvent* AEvent) {
  QDialog::showEvent(AEvent);
  Guarded("TLoginFormEx.FormShow", [&] {
    ForceForegroundWindow(this);
    if (!FPageLoaded) {
      FPageLoaded = true;
      FSidePage->Load(HomePageUrl());
    }
  });
}

// Only a button release on the live label is consumed, and it hands the live page's address to
// ShellOpen; every other event goes on to the base class.
bool TLoginFormEx::eventFilter(QObject* AObject, QEvent* AEvent) {
  if (AObject == rURLLabel4 && AEvent->type() == QEvent::MouseButtonRelease) {
    Guarded("TLoginFormEx.rURLLabel4Click", [] { ShellOpen(LiveUrl()); });
    return true;
  }
  return QDialog::eventFilter(AObject, AEvent);
}

void TLoginFormEx::SetActionsEnabled(bool AValue) {
  acLoginByUserId->setEnabled(AValue);
  acLoginByCert->setEnabled(AValue);
}

// Checked again here because the action can be triggered directly. An empty id or password shows a
// message and posts nothing. Otherwise the request is posted, the actions are disabled and the
// timer started, and last the entries are saved.
void TLoginFormEx::DoLoginByUserId() {
  if (!acLoginByUserId->isEnabled()) return;
  const std::string id = UserIdEdit->text().toStdString();
  const std::string pwd = UserPwdEdit->text().toStdString();
  if (id.empty()) {
    TMyMessageDlg::MessageDlg("아이디를 입력하십시오.", TMsgDlgType::mtInformation,
                              Buttons(TMsgDlgBtn::mbOK), 0, TMsgDlgBtn::mbOK);
    return;
  }
  if (pwd.empty()) {
    TMyMessageDlg::MessageDlg("비밀번호를 입력하십시오.", TMsgDlgType::mtInformation,
                              Buttons(TMsgDlgBtn::mbOK), 0, TMsgDlgBtn::mbOK);
    return;
  }
  // A normal, not forced, request on the account-service bus; its reply arrives in OnLoginResp.
  TEventBusEx<>::Instance().Post(TLoginReq::Create(id, pwd, false, TOpenApiType::oatNone));
  SetActionsEnabled(false);
  DeferUITimer->start();
  // Saved right after posting and according to the check box, before the reply tells whether the
  // login worked.
  SaveUserInfo(id, pwd);
}

void TLoginFormEx::SaveUserInfo(const std::string& AUserId, const std::string& AUserPwd) {
  auto& settings = TMySettings::Instance();
  if (AutoSaveCheckBox->isChecked()) {
    settings.SetYuantaUserId(AUserId);
    settings.SetYuantaUserPwd(AUserPwd);  // stored scrambled
  } else {
    // Not to be kept: nothing of an earlier save stays behind in the file.
    settings.SetYuantaUserId("");
    settings.SetYuantaUserPwd("");
  }
  // The check box state is stored as well, so the next dialog knows whether to fill the boxes.
  settings.SetAutoSaveUserInfo(AutoSaveCheckBox->isChecked());
  settings.SaveToFile();
}

void TLoginFormEx::DoDeferUITimer() {
  DeferUITimer->stop();
  SetActionsEnabled(true);
}

// The timer is stopped first, so its timeout closes the dialog only once.
void TLoginFormEx::DoTerminateTimer() {
  TerminateTimer->stop();
  done(QDialog::Rejected);
}

// Only a pair of line feeds is changed: "a\n\nb" becomes "a\r\nb", while a single "\n" is copied
// as it is.
void TLoginFormEx::ShowMsg(const std::string& AText, bool AIsError) {
  std::string text;
  for (size_t i = 0; i < AText.size(); ++i) {
    if (AText[i] == '\n' && i + 1 < AText.size() && AText[i + 1] == '\n') {
      text += "\r\n";
      ++i;
    } else {
      text += AText[i];
    }
  }
  // Red for errors and black otherwise; each call replaces the label's whole style sheet.
  MsgLabel->setStyleSheet(AIsError ? QStringLiteral("color: red") : QStringLiteral("color: black"));
  MsgLabel->setText(Q(text));
}

// lrSuccess alone does not finish the login. LoginResultExt 0 passes the id and the requested
// password on to the market-data core, codes 1 to 3 show a notice saying why the account cannot be
// used, and any other code does nothing.
void TLoginFormEx::OnLoginResp(const TEventBusEx<TLoginResp>& AEvent) {
  Guarded("TLoginFormEx.OnLoginResp", [&] {
    const TLoginResp& r = AEvent.Data();
    auto info = [](const std::string& AText) {
      TMyMessageDlg::MessageDlg(AText, TMsgDlgType::mtInformation, Buttons(TMsgDlgBtn::mbOK), 0,
                                TMsgDlgBtn::mbOK);
    };
    switch (r.LoginResult) {
      case TLoginResult::lrSuccess:
        switch (r.LoginResultExt) {
          case 0:
            // The password comes from the request carried in the reply, not from the box, so an
            // edit made after posting has no effect.
            TClientCore::Instance().SendLoginReq(r.UserId, r.LoginRequest.UserPwd, false);
            break;
          case 1:
            info("서버 문제로 로그인이 되지 않았습니다.\r\n잠시 후 로그인해주시기 바랍니다.");
            break;
          case 2:
            info("가입되지 않은 서비스입니다.\r\n가입 후 이용 바랍니다.");
            break;
          case 3:
            info(Format("휴면계정입니다.\r\n%s으로 문의 바랍니다.",
                        {TMySettings::Instance().CustomerCenterTel()}));
            break;
          default:
            break;
        }
        break;
      // Asks whether to end the other session. Yes clears the status line and posts the same
      // request again with ForceLogin set; No leaves the error showing.
      case TLoginResult::lrAlreadyExists: {
        ShowMsg("이미 로그인 중입니다.", true);
        const int answer = TMyMessageDlg::MessageDlg(
            "이미 접속중입니다. 기존 접속을 해제하시겠습니까?", TMsgDlgType::mtConfirmation,
            Buttons(TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo), 0, TMsgDlgBtn::mbYes);
        if (answer == mrYes) {
          ShowMsg("", false);
          // A copy of the original request, so the id, the password and the API type stay the
          // same.
          TLoginReq req = r.LoginRequest;
          req.ForceLogin = true;
          TEventBusEx<>::Instance().Post(req);
        }
        break;
      }
      case TLoginResult::lrInvalidUserid:
        ShowMsg("로그인 실패하였습니다.\r\n가입되지 않은 아이디입니다.", true);
        // Focus moves only to a box that is enabled and visible.
        if (UserIdEdit->isEnabled() && UserIdEdit->isVisible()) UserIdEdit->setFocus();
        break;
      case TLoginResult::lrInvalidUserPw:
        ShowMsg("로그인 실패하였습니다.\r\n비밀번호가 맞지 않습니다.", true);
        if (UserPwdEdit->isEnabled() && UserPwdEdit->isVisible()) UserPwdEdit->setFocus();
        break;
      case TLoginResult::lrNotApprove:
        ShowMsg("로그인 실패하였습니다.\r\n가입 승인 진행 중입니다.", true);
        break;
      // lrNone, lrFail and any result not listed all get the generic failure text.
      case TLoginResult::lrNone:
      case TLoginResult::lrFail:
      default:
        ShowMsg("로그인 실패하였습니다.", true);
        break;
    }
  });
}

// A failed user-info reply does nothing. A successful one sends a valid expert-check result at
// once, and OnExpertCheckResult turns it into closing the dialog.
void TLoginFormEx::OnSelectUserInfoResp(const TEventBusEx<TSelectUserInfoResp>& AEvent) {
  Guarded("TLoginFormEx.OnSelectUserInfoResp", [&] {
    if (!AEvent.Data().IsSelectUserInfoSuccess()) return;
    TMessageManager::DefaultManager().SendMessage(TMsgExpertCheckResult(true, "", ""));
  });
}

// Open-API log lines appear on the status line, in red when they are flagged as errors.
void TLoginFormEx::OnDisplayLog(const oa::TOpenApiEvent<oa::TDisplayLog>& AEvent) {
  Guarded("TLoginFormEx.OnDisplayLog",
          [&] { ShowMsg(AEvent.Data().Text, AEvent.Data().IsError); });
}

// An invalid result is ignored and the dialog stays open; a valid one shows the success text and
// ends the dialog with Accepted.
void TLoginFormEx::OnExpertCheckResult(const TMsgExpertCheckResult& AMsg) {
  if (!AMsg.IsValid) return;
  ShowMsg("정상적으로 로그인하였습니다.", false);
  done(QDialog::Accepted);
}

}  // namespace vantora
