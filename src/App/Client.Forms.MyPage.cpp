/*
 * Builds and runs the account window: an id header, a point panel with balance and request
 * buttons, a referral panel, white action rows, an expert row, and an amount box floating over the
 * page. The single instance is created through TSingleInstanceForm after the settings, extra data
 * and client core singletons are touched. User data arrives from a user-info request posted by the
 * constructor, a scoped TMsgUserInfoData subscription and the event-bus handlers listed in
 * GetSubscriptions. History replies set the balance; pay and withdrawal requests are confirmed,
 * then sent through the client core.
 */
#include "Client.Forms.MyPage.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "App.SingleInstanceForm.h"
#include "App.ViewRegistry.h"
#include "App.WindowRegistry.h"
#include "Client.Forms.PointHistory.h"
#include "Client.MyPage.Rules.h"
#include "Client.MySettings.h"
#include "Client.WebLinks.h"
#include "Data.Extra.h"
#include "JO.Client.Core.h"
#include "Platform.Format.h"
#include "Platform.Guard.h"
#include "Platform.Singletons.h"
#include "Protocols.Messages.h"
#include "UI.UpDownEditEx.h"
#include "Utils.MessageDlg.h"

namespace vantora {

using TSingle = TSingleInstanceForm<TMyPageForm>;

std::string TMyPageForm::PointTermsUrl;

namespace {

// Title of the timed message dialogs this form shows.
const char* const Caption = "알림";

// Makes a fixed-height strip whose own stylesheet fills its background with the given colour;
// callers add it to the form's layout themselves.
QWidget* Row(QWidget* AParent, int AHeight, const char* AColour) {
  auto* w = new QWidget(AParent);
  w->setFixedHeight(AHeight);
  w->setAutoFillBackground(true);
  w->setStyleSheet(QString::fromLatin1("background: %1;").arg(QLatin1String(AColour)));
  return w;
}

QPushButton* RedButton(const char* AText, QWidget* AParent) {
  auto* b = new QPushButton(QString::fromUtf8(AText), AParent);
  b->setStyleSheet(QStringLiteral(
      "QPushButton { background: rgb(255,74,74); color: white; font-weight: bold; border: none; "
      "height: 32px; }"));
  return b;
}

// A non-empty setting wins; otherwise the address is built from the configured web host and port
// with APath appended, so APath must start with a slash.
std::string WebServerPage(const std::string& ASetting, const char* APath) {
  if (!ASetting.empty()) return ASetting;
  const TMySettings& s = TMySettings::Instance();
  return "http://" + s.WebHost() + ":" + std::to_string(s.WebPort()) + APath;
}

// Finds the main window among top-level widgets by object name, so this form needs no link to the
// main form class; returns null when no widget has that name.
QWidget* FindMainWindow() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == QLatin1String("MainForm")) return w;
  return nullptr;
}

}  // namespace

std::string TMyPageForm::NoticePageUrl() {
  return WebServerPage(TMySettings::Instance().NoticePageUrl(), "/pages/board.html");
}

std::string TMyPageForm::BroadcastPageUrl() {
  return WebServerPage(TMySettings::Instance().BroadcastPageUrl(), "/pages/schedule.html");
}

TMyPageForm* TMyPageForm::Instance() {
  return TSingle::Instance([] {
    // These singletons are touched before the form is built so they exist when the constructor
    // reads settings and posts the user-info request and when the show handler sends history
    // commands.
    TMySettings::Instance();
    TExtraDataCore::Instance();
    TJOClientCore::Instance();
    return new TMyPageForm();
  });
}

bool TMyPageForm::Assigned() { return TSingle::Assigned(); }

TMyPageForm* TMyPageForm::ShowForm() { return TSingle::ShowForm(); }

void TMyPageForm::Register(TViewRegistry& ARegistry) {
  TSingle::Register(ARegistry, FormName, "마이메뉴");
}

TMyPageForm::TMyPageForm() : QWidget(nullptr, Qt::Window) {
  setObjectName(QString::fromLatin1(FormName));
  setWindowTitle(QString::fromUtf8("마이페이지"));
  setAttribute(Qt::WA_DeleteOnClose, true);
  setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  QFont f(QString::fromUtf8("굴림체"));
  f.setPixelSize(12);
  setFont(f);
  setStyleSheet(QStringLiteral("TMyPageForm { background: rgb(238,238,238); }"));
  resize(446, 725);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  QFont big(QString::fromUtf8("맑은 고딕"));
  big.setPixelSize(22);
  big.setBold(true);
  // The id row is 56 pixels high; this height is also the first part of the amount box's y offset.
  auto* idRow = Row(this, 56, "rgb(238,238,238)");
  auto* idl = new QHBoxLayout(idRow);
  FMyIdLabel = new QLabel(idRow);
  FMyIdLabel->setObjectName(QStringLiteral("MyIdLabel"));
  FMyIdLabel->setFixedWidth(160);
  FMyIdLabel->setFont(big);
  FMyIdLabel->setAlignment(Qt::AlignCenter);
  FMyIdLabel->setTextFormat(Qt::PlainText);
  FMyIdLabel->setStyleSheet(QStringLiteral("color: rgb(68,68,68);"));
  idl->addWidget(FMyIdLabel);
  idl->addStretch(1);
  layout->addWidget(idRow);

  // The point panel is 186 pixels high; with the id row above it and zero margins and spacing, its
  // bottom edge lies at 242.
  FPointBasePanel = Row(this, 186, "rgb(252,232,233)");
  FPointBasePanel->setObjectName(QStringLiteral("PointBasePanel"));
  auto* pl = new QVBoxLayout(FPointBasePanel);
  auto* titleRow = new QHBoxLayout();
  auto* pt = new QLabel(QString::fromUtf8("ORVANE 포인트"), FPointBasePanel);
  pt->setFont(big);
  pt->setStyleSheet(QStringLiteral("color: rgb(226,30,40);"));
  titleRow->addWidget(pt);
  auto* terms = new QToolButton(FPointBasePanel);
  terms->setObjectName(QStringLiteral("PointTermsImage"));
  terms->setFixedSize(24, 25);
  terms->setText(QStringLiteral("?"));
  terms->setCursor(Qt::PointingHandCursor);
  titleRow->addWidget(terms);
  titleRow->addStretch(1);
  pl->addLayout(titleRow);
  auto* balanceRow = new QHBoxLayout();
  balanceRow->addStretch(1);
  FPointLabel = new QLabel(QStringLiteral("0"), FPointBasePanel);
  FPointLabel->setObjectName(QStringLiteral("Pointabel"));
  QFont huge = big;
  huge.setPixelSize(37);
  FPointLabel->setFont(huge);
  FPointLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  balanceRow->addWidget(FPointLabel);
  auto* pp = new QLabel(QStringLiteral("P"), FPointBasePanel);
  pp->setFont(huge);
  pp->setStyleSheet(QStringLiteral("color: rgb(226,30,40);"));
  balanceRow->addWidget(pp);
  pl->addLayout(balanceRow);
  auto* buttons = new QHBoxLayout();
  auto* payButton = RedButton("ORVANE결제", FPointBasePanel);
  auto* withdrawButton = RedButton("포인트출금", FPointBasePanel);
  FHistoryButton = RedButton("포인트내역", FPointBasePanel);
  FHistoryButton->setObjectName(QStringLiteral("PointHistoryButton"));
  buttons->addWidget(payButton);
  buttons->addWidget(withdrawButton);
  buttons->addWidget(FHistoryButton);
  pl->addLayout(buttons);
  layout->addWidget(FPointBasePanel);

  FRefCodeBasePanel = Row(this, 58, "rgb(252,232,233)");
  FRefCodeBasePanel->setObjectName(QStringLiteral("RefCodeBasePanel"));
  auto* rl = new QHBoxLayout(FRefCodeBasePanel);
  auto* rt = new QLabel(QString::fromUtf8("추천인 코드"), FRefCodeBasePanel);
  rt->setStyleSheet(QStringLiteral("color: rgb(226,30,40);"));
  rl->addWidget(rt);
  FMyRefCdLabel = new QLabel(QStringLiteral("____"), FRefCodeBasePanel);
  FMyRefCdLabel->setObjectName(QStringLiteral("MyRefCdLabel"));
  FMyRefCdLabel->setTextFormat(Qt::PlainText);
  rl->addWidget(FMyRefCdLabel, 1);
  layout->addWidget(FRefCodeBasePanel);

  // Each row widget is created without a parent and reparented here into a white 48-pixel strip,
  // where it stretches across the row.
  auto addRow = [&](QWidget* AContent) {
    auto* r = Row(this, 48, "white");
    auto* l = new QHBoxLayout(r);
    AContent->setParent(r);
    l->addWidget(AContent, 1);
    layout->addWidget(r);
    return r;
  };
  auto* menusButton = new QPushButton(QString::fromUtf8("종합메뉴(단축키 F1)"));
  addRow(menusButton);
  auto* stayRow = new QWidget();
  auto* sl = new QHBoxLayout(stayRow);
  sl->setContentsMargins(0, 0, 0, 0);
  FStayOnTopCheck = new QToolButton(stayRow);
  FStayOnTopCheck->setObjectName(QStringLiteral("StayOnTopCheckImage"));
  FStayOnTopCheck->setCheckable(false);
  sl->addWidget(FStayOnTopCheck);
  auto* stayButton = new QPushButton(QString::fromUtf8("메뉴바 맨앞으로 고정"), stayRow);
  sl->addWidget(stayButton, 1);
  addRow(stayRow);
  auto* noticeButton = new QPushButton(QString::fromUtf8("공지사항"));
  addRow(noticeButton);
  auto* broadcastButton = new QPushButton(QString::fromUtf8("방송편성표"));
  addRow(broadcastButton);
  FCSPhoneNumberLabel = new QLabel();
  FCSPhoneNumberLabel->setObjectName(QStringLiteral("CSPhoneNumberLabel"));
  QFont cs = big;
  cs.setPixelSize(20);
  FCSPhoneNumberLabel->setFont(cs);
  addRow(FCSPhoneNumberLabel);

  auto* expertRow = Row(this, 58, "rgb(238,238,238)");
  auto* el = new QHBoxLayout(expertRow);
  auto* et = new QLabel(QString::fromUtf8("지정 전문가"), expertRow);
  et->setStyleSheet(QStringLiteral("color: rgb(226,30,40);"));
  el->addWidget(et);
  FExpertLabel = new QLabel(expertRow);
  FExpertLabel->setObjectName(QStringLiteral("ExpertLabel"));
  FExpertLabel->setTextFormat(Qt::PlainText);
  el->addWidget(FExpertLabel, 1);
  layout->addWidget(expertRow);
  layout->addStretch(1);

  // The amount box lies over the page below the point buttons.
  FPointAmtPanel = new QWidget(this);
  FPointAmtPanel->setObjectName(QStringLiteral("PointAmtPanel"));
  FPointAmtPanel->setStyleSheet(
      QStringLiteral("QWidget#PointAmtPanel { background: white; border: 1px solid gray; }"));
  // Placed by hand rather than by the layout, so it overlaps whatever lies at y = 56 + 186 = 242,
  // the bottom edge of the point panel, until it is hidden again.
  FPointAmtPanel->setGeometry(30, 56 + 186, 386, 41);
  auto* al = new QHBoxLayout(FPointAmtPanel);
  al->setContentsMargins(4, 4, 4, 4);
  al->addWidget(new QLabel(QString::fromUtf8("포인트"), FPointAmtPanel));
  FPointAmtEdit = new TUpDownEditEx(FPointAmtPanel);
  FPointAmtEdit->setObjectName(QStringLiteral("PointAmtEdit"));
  // Each spin step changes the amount by 1000; the maximum set here is replaced by the balance
  // each time the box opens.
  FPointAmtEdit->SpinOptions().Increment = 1000;
  FPointAmtEdit->SpinOptions().MaxValue = 99999999;
  al->addWidget(FPointAmtEdit, 1);
  FPointUseReqButton = new QPushButton(QString::fromUtf8("신청"), FPointAmtPanel);
  FPointUseReqButton->setObjectName(QStringLiteral("PointUseReqButton"));
  al->addWidget(FPointUseReqButton);
  auto* amtClose = new QToolButton(FPointAmtPanel);
  amtClose->setObjectName(QStringLiteral("PngSpeedButton1"));
  amtClose->setText(QStringLiteral("\u2715"));
  al->addWidget(amtClose);
  FPointAmtPanel->hide();

  // Wraps each slot so its body runs inside Guarded under its own tag; the wrapped function is
  // copied into the connection.
  auto guarded = [this](const char* AWhere, auto AFunc) {
    return [AWhere, AFunc] { Guarded(AWhere, AFunc); };
  };
  connect(payButton, &QPushButton::clicked, this,
          guarded("TMyPageForm.acShowPayPointAmtUI",
                  [this] { ShowPointAmtUI(TPointReqType::prtPay); }));
  connect(withdrawButton, &QPushButton::clicked, this,
          guarded("TMyPageForm.acShowWithdrawPointAmtUI",
                  [this] { ShowPointAmtUI(TPointReqType::prtWithdraw); }));
  connect(FHistoryButton, &QPushButton::clicked, this,
          guarded("TMyPageForm.acRequestPointHistory", [this] { RequestPointHistory(); }));
  connect(FPointUseReqButton, &QPushButton::clicked, this,
          guarded("TMyPageForm.acRequestWithraw", [this] { RequestPointUse(); }));
  connect(amtClose, &QToolButton::clicked, this,
          guarded("TMyPageForm.ClosePointAmtUI", [this] { ClosePointAmtUI(); }));
  // Escape reported by the amount field closes the box and resets its type and value.
  FPointAmtEdit->OnEscape = [this](QObject*) { ClosePointAmtUI(); };
  // The icon and the text button both flip the same setting.
  connect(FStayOnTopCheck, &QToolButton::clicked, this,
          guarded("TMyPageForm.StayOnTop", [this] { ToggleStayOnTop(); }));
  connect(stayButton, &QPushButton::clicked, this,
          guarded("TMyPageForm.StayOnTop", [this] { ToggleStayOnTop(); }));
  // The all-menus window is opened through the view registry by its id, not by calling TMenusForm
  // directly.
  connect(menusButton, &QPushButton::clicked, this,
          guarded("TMyPageForm.ShowMenus", [] { TViewRegistry::Instance().Open(MenusFormId); }));
  connect(noticeButton, &QPushButton::clicked, this,
          guarded("TMyPageForm.Notice", [] { OpenWebLink(NoticePageUrl()); }));
  connect(broadcastButton, &QPushButton::clicked, this,
          guarded("TMyPageForm.Broadcast", [] { OpenWebLink(BroadcastPageUrl()); }));
  connect(terms, &QToolButton::clicked, this,
          guarded("TMyPageForm.PointTerms", [] { OpenWebLink(PointTermsUrl); }));

  // Creation.
  FCSPhoneNumberLabel->setText(
      QString::fromStdString(Format("고객센터 %s", {TMySettings::Instance().CustomerCenterTel()})));
  // Asks for the logged-in user's info; the reply comes back through OnSelectUserInfoResp or the
  // TMsgUserInfoData subscription, and both refresh the labels through ShowUserInfo.
  TSelectUserInfoReq req;
  req.UserId = LoggedInUserId();
  TEventBusEx<>::Instance().Post(req);
  // Brings the icon and the main window's stay-on-top flag in line with the saved setting at
  // start.
  ApplyStayOnTop();
  FUserInfoSubscription = SubscribeScoped<TMsgUserInfoData>(
      TMessageManager::DefaultManager(), [this](const TMsgUserInfoData&) {
        Guarded("TMyPageForm.OnUserInfoData", [&] { ShowUserInfo(); });
      });
  TEventBusEx<>::Instance().RegisterSubscriber(this);
  TWindowRegistry::Instance().Add(this);
  // Until this point ToggleStayOnTop returns at once, so nothing during construction can flip or
  // save the setting.
  FDisableEvent = false;
}

// The subscription and the event-bus registration are dropped before the instance is forgotten, so
// no user-info or point reply reaches a form being destroyed.
TMyPageForm::~TMyPageForm() {
  FUserInfoSubscription.Reset();
  TEventBusEx<>::Instance().Unregister(this);
  TSingle::Forget();
}

void TMyPageForm::GetSubscriptions(TEventSubscriptions& AList) {
  AList.Add<TSelectUserInfoResp>(this, &TMyPageForm::OnSelectUserInfoResp);
  AList.Add<TPointHistoryRespData>(this, &TMyPageForm::OnPointHistoryRespData);
  AList.Add<TPointUseRespData>(this, &TMyPageForm::OnPointUseRespData);
}

// Fills the labels from the shared user info; the user name goes only into the id label's tooltip.
void TMyPageForm::ShowUserInfo() {
  const TUserInfoData& u = TExtraDataCore::Instance().UserInfoData();
  FMyIdLabel->setText(QString::fromStdString(u.UserId));
  FMyIdLabel->setToolTip(QString::fromStdString(u.UserName));
  FMyRefCdLabel->setText(QString::fromStdString(u.MyRefCd));
  FExpertLabel->setText(QString::fromStdString(u.ExpName));
}

// Runs on every show, spontaneous or not: refreshes the user fields, asks for the first 100
// history entries from offset 0, whose reply sets the balance, then applies the product layout.
void TMyPageForm::showEvent(QShowEvent* AEvent) {
  QWidget::showEvent(AEvent);
  Guarded("TMyPageForm.FormShow", [&] {
    ShowUserInfo();
    const std::string user = TExtraDataCore::Instance().UserInfoData().UserId;
    if (OnSendPointHistory) OnSendPointHistory(user, 0, 100);
    TJOClientCore::Instance().SendCmdPointHistory(user, 0, 100);
    ApplyProdTypeUI();
  });
}

void TMyPageForm::ApplyProdTypeUI() {
  // The body runs once per window: after both panels are hidden, later shows return here and keep
  // the current height.
  if (FPointBasePanel->isHidden() && FRefCodeBasePanel->isHidden()) return;
  // The target height is taken before hiding; at the initial height of 725 it is 725 - 186 - 58 =
  // 481.
  const int h = height() - FPointBasePanel->height() - FRefCodeBasePanel->height();
  FPointBasePanel->hide();
  FRefCodeBasePanel->hide();
  // After the show has finished.
  QTimer::singleShot(0, this, [this, h] { resize(width(), h); });
}

void TMyPageForm::OnSelectUserInfoResp(const TEventBusEx<TSelectUserInfoResp>&) { ShowUserInfo(); }

void TMyPageForm::OnPointHistoryRespData(const TEventBusEx<TPointHistoryRespData>& AEvent) {
  const TPointHistoryRespData& r = AEvent.Data();
  // Only replies to a request for the current user count; a history request sent for another id
  // leaves this balance alone.
  if (r.Req.UserId != TExtraDataCore::Instance().UserInfoData().UserId) return;
  // The whole reply is kept; Balance reads its PointData.Point, so the label and every later point
  // check follow the latest history reply.
  FPointHistoryItemsData = r.Items;
  FPointLabel->setText(QString::fromStdString(CommaText(static_cast<double>(Balance()))));
}

void TMyPageForm::ShowPointAmtUI(TPointReqType AType) {
  // Opens only when PointsUsable accepts the current balance and the type is valid; otherwise the
  // click does nothing.
  if (!PointsUsable(Balance()) || !TPointReqTypeHelper::IsValid(AType)) return;
  FPointReqType = AType;
  FPointUseReqButton->setText(
      QString::fromStdString(Format("%s 신청", {TPointReqTypeHelper::ToText(AType)})));
  // Cap and starting value are both the balance: with 12000 points the box opens at 12000 and
  // cannot be spun above it.
  FPointAmtEdit->SpinOptions().MaxValue = static_cast<double>(Balance());
  FPointAmtEdit->SetValueAsInteger(Balance());
  FPointAmtPanel->show();
  FPointAmtPanel->raise();
}

void TMyPageForm::ClosePointAmtUI() {
  // Resetting the type to prtNone makes RequestPointUse return early until the box is opened
  // again.
  FPointReqType = TPointReqType::prtNone;
  FPointAmtPanel->hide();
  FPointAmtEdit->SetValueAsInteger(0);
}

void TMyPageForm::RequestPointUse() {
  // Type and balance are checked again because a history reply may have changed the balance since
  // the box opened.
  if (!TPointReqTypeHelper::IsValid(FPointReqType) || !PointsUsable(Balance())) return;
  const double typed = FPointAmtEdit->ValueAsExtended();
  // Maps the typed value to a whole amount: NaN, infinities, zero, negatives and values at or
  // above 9.2e18 become 0, and 5000.7 becomes 5000; CheckPointAmount then rules on the result.
  const int64_t amount =
      std::isfinite(typed) && typed > 0 && typed < 9.2e18 ? static_cast<int64_t>(typed) : 0;
  const TPointAmountCheck check = CheckPointAmount(FPointReqType, amount, Balance());
  if (!check.Ok) {
    // A failed check that carries no message returns silently.
    if (!check.Message.empty()) TMyMessageDlg::MessageDlg(check.Message, Caption, 3000);
    return;
  }
  const std::string typeText = TPointReqTypeHelper::ToText(FPointReqType);
  const std::string question =
      Format("%.0n 포인트를 %s 요청하시겠습니까?", {static_cast<double>(amount), typeText});
  const int answer =
      TMyMessageDlg::MessageDlg(question, TMsgDlgType::mtConfirmation,
                                Buttons(TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo), 0, TMsgDlgBtn::mbYes);
  // Any answer other than Yes cancels without sending.
  if (answer != mrYes) return;
  const std::string user = TExtraDataCore::Instance().UserInfoData().UserId;
  // The amount goes out negated, together with the current balance: 5000 points from a balance of
  // 12000 are sent as -5000 and 12000. The test hook sees the same values as the client core.
  if (OnSendPointUse) OnSendPointUse(user, FPointReqType, -amount, Balance());
  TJOClientCore::Instance().SendCmdPointUse(user, FPointReqType, -amount, Balance());
  // Only the typed amount is cleared; the box stays open until a successful reply closes it.
  FPointAmtEdit->SetValueAsInteger(0);
}

void TMyPageForm::OnPointUseRespData(const TEventBusEx<TPointUseRespData>& AEvent) {
  const TPointUseRespData& r = AEvent.Data();
  if (r.Req.UserId != TExtraDataCore::Instance().UserInfoData().UserId) return;
  const std::string typeText = TPointReqTypeHelper::ToText(r.Req.ReqType);
  // The result is reported with the reply's own request type; only success closes the box, so
  // after a failure the user can try again with a new amount.
  TMyMessageDlg::MessageDlg(r.ExecResult ? Format("포인트 %s 신청을 완료하였습니다.", {typeText})
                                         : Format("포인트 %s 신청이 실패하였습니다.", {typeText}),
                            Caption, 2000);
  if (r.ExecResult) ClosePointAmtUI();
}

void TMyPageForm::RequestPointHistory() {
  // Opens the history window for the current user with up to 200 entries from offset 0, in the
  // user layout, placed beside the history button.
  TPointHistoryForm::Instance()->ShowForm(TExtraDataCore::Instance().UserInfoData().UserId, 0, 200,
                                          FHistoryButton, TPointHistoryForm::TFormType::phUser);
}

void TMyPageForm::ToggleStayOnTop() {
  if (FDisableEvent) return;
  auto& s = TMySettings::Instance();
  // The setting is flipped and written to file before it is applied, so the choice outlasts this
  // session.
  s.SetMenubarStayOnTopEnabled(!s.MenubarStayOnTopEnabled());
  s.SaveToFile();
  ApplyStayOnTop();
}

void TMyPageForm::ApplyStayOnTop() {
  const bool on = TMySettings::Instance().MenubarStayOnTopEnabled();
  FStayOnTopCheck->setText(on ? QStringLiteral("\u2611") : QStringLiteral("\u2610"));
  // The ImageIndex property follows the glyph: 1 when on, 0 when off.
  FStayOnTopCheck->setProperty("ImageIndex", on ? 1 : 0);
  if (QWidget* main = FindMainWindow()) {
    const bool visible = main->isVisible();
    // Changing window flags hides a shown window, so a main window that was visible is shown
    // again; one that was hidden stays hidden.
    main->setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (visible) main->show();
  }
}

void TMyPageForm::closeEvent(QCloseEvent* AEvent) {
  // Closes the point history window only if one exists and is visible; none is created here.
  Guarded("TMyPageForm.FormClose", [] { TPointHistoryForm::CloseIfShowing(); });
  QWidget::closeEvent(AEvent);
}

void TMyPageForm::keyPressEvent(QKeyEvent* AEvent) {
  if (!CloseOnEscape(this, AEvent)) QWidget::keyPressEvent(AEvent);
}

}  // namespace vantora
