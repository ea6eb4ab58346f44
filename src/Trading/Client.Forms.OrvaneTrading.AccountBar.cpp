// The order window's account bar: the account, its password and the connection line.

#include "Client.Forms.OrvaneTrading.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "Client.Forms.OrvaneTrading.Parts.h"
#include "OpenApi.Core.h"
#include "Platform.Guard.h"
#include "Platform.Text.h"

namespace vantora {

using namespace orvaneform;
using oa::OpenApiCore;

namespace {

// A null combo gives an empty number. Otherwise AcctNoOfText turns the shown text into an account
// number, because the items may show AcctNoForDisp instead.
std::string SelectedAcctNoOf(const QComboBox* ABox) {
  return ABox ? orvane::AcctNoOfText(ABox->currentText().toStdString()) : std::string();
}

}  // namespace

std::string TOrvaneTradingForm::SelectedAcctNo() const { return SelectedAcctNoOf(FAcctNoCombBox); }

QWidget* TOrvaneTradingForm::BuildAccountBar() {
  // The bar and all its children are parented to FTradeMainPanel, which owns them through Qt.
  auto* bar = new QWidget(FTradeMainPanel);
  bar->setObjectName(QStringLiteral("AcctPanel"));
  auto* h = new QHBoxLayout(bar);
  h->setContentsMargins(0, 0, 0, 0);
  FSecuritiesCompLabel = MakeLabel(bar, "SecuritiesCompLabel", "증권사", Qt::AlignCenter);
  FSecuritiesCompLabel->setMinimumWidth(44);
  FUserNameLabel = MakeLabel(bar, "UserNameLabel", "이름", Qt::AlignCenter);
  FUserNameLabel->setMinimumWidth(60);
  FAcctNoCombBox = new QComboBox(bar);
  FAcctNoCombBox->setObjectName(QStringLiteral("AcctNoCombBox"));
  FAcctNoCombBox->setMinimumWidth(130);
  FAccPwdPanel = new QWidget(bar);
  FAccPwdPanel->setObjectName(QStringLiteral("AccPwdPanel"));
  // The panel must fill its background for the colour from ApplyPwdColor to show around the edit.
  FAccPwdPanel->setAutoFillBackground(true);
  auto* ph = new QHBoxLayout(FAccPwdPanel);
  ph->setContentsMargins(2, 2, 2, 2);
  FAcctPwdEdit = new QLineEdit(FAccPwdPanel);
  FAcctPwdEdit->setObjectName(QStringLiteral("AcctPwdEdit"));
  FAcctPwdEdit->setEchoMode(QLineEdit::Password);
  FAcctPwdEdit->setPlaceholderText(U("비밀번호"));
  FAcctPwdEdit->setToolTip(U("비밀번호"));
  FAcctPwdEdit->setFixedWidth(80);
  // Nothing of the password may leave the edit: no context menu (copy), no drag.
  FAcctPwdEdit->setContextMenuPolicy(Qt::NoContextMenu);
  FAcctPwdEdit->setDragEnabled(false);
  ph->addWidget(FAcctPwdEdit);
  FAcctPwdInputButton = MakeButton(bar, "AcctPwdInputButton", "입력");
  FKiwoomAcctPwdButton = MakeButton(bar, "KiwoomAcctPwdButton", "비밀번호 입력");
  FConnStatusLabel =
      MakeLabel(bar, "ConnStatusLabel", "연결 상태", Qt::AlignLeft | Qt::AlignVCenter);
  // The connection line is drawn in red text.
  FConnStatusLabel->setStyleSheet(QStringLiteral("color:#FF4A4A"));
  for (QWidget* w : std::initializer_list<QWidget*>{
           FSecuritiesCompLabel, FUserNameLabel, FAcctNoCombBox, FAccPwdPanel, FAcctPwdInputButton,
           FKiwoomAcctPwdButton, FConnStatusLabel})
    h->addWidget(w);
  // The trailing stretch keeps the controls packed to the left.
  h->addStretch(1);
  connect(FAcctNoCombBox, &QComboBox::currentIndexChanged, this, [this] {
    Guarded("TOrvaneTradingForm.AcctNoCombBoxChange", [&] {
      // FDisableEvent suppresses this handler while UpdateAcctNoComboBox or RestoreAcctPwd change
      // the selection from code.
      if (FDisableEvent) return;
      // Yuanta and Kyobo restore a verified password, Kiwoom selects the account and checks it,
      // and other brokers do nothing.
      switch (OpenApiCore().OpenApiType) {
        case TOpenApiType::oatYuanta:
        case TOpenApiType::oatKyobo:
          RestoreAcctPwd();
          break;
        case TOpenApiType::oatKiwoom:
          OpenApiCore().Accounts->SetSelectedAcctNo(SelectedAcctNo());
          RequestAcctPwdCheck();
          break;
        default:
          break;
      }
    });
  });
  connect(FAcctPwdInputButton, &QPushButton::clicked, this, [this] {
    Guarded("TOrvaneTradingForm.AcctPwdInputButtonClick", [&] { RequestAcctPwdCheck(); });
  });
  connect(FKiwoomAcctPwdButton, &QPushButton::clicked, this, [this] {
    Guarded("TOrvaneTradingForm.KiwoomAcctPwdButtonClick",
            [&] { OpenApiCore().ShowAcctPwdDialog(); });
  });
  // This form then sees the password edit's events in its own event filter.
  FAcctPwdEdit->installEventFilter(this);
  return bar;
}

void TOrvaneTradingForm::ApplyPwdColor(bool AVerified) {
  // One colour marks a verified password and the other an unverified one. Both are applied to the
  // panel, the edit and the Kiwoom button.
  const QString bg = AVerified ? QStringLiteral("#B8E3FE") : QStringLiteral("#FEF395");
  // The selector names the panel, so its children do not inherit the background.
  FAccPwdPanel->setStyleSheet(QStringLiteral("QWidget#AccPwdPanel{background:%1}").arg(bg));
  FAcctPwdEdit->setStyleSheet(QStringLiteral("background:%1").arg(bg));
  FKiwoomAcctPwdButton->setStyleSheet(QStringLiteral("background:%1").arg(bg));
}

void TOrvaneTradingForm::ApplyPwdControlsByBroker() {
  const TOpenApiType t = OpenApiCore().OpenApiType;
  // The edit, its panel and the input button show only for Yuanta and Kyobo, and the dialog button
  // only for Kiwoom. Other brokers hide all four.
  const bool edit = t == TOpenApiType::oatYuanta || t == TOpenApiType::oatKyobo;
  FAcctPwdEdit->setVisible(edit);
  FAccPwdPanel->setVisible(edit);
  FAcctPwdInputButton->setVisible(edit);
  FKiwoomAcctPwdButton->setVisible(t == TOpenApiType::oatKiwoom);
}

void TOrvaneTradingForm::UpdateTradeUI() {
  oa::TOpenApiCore& core = OpenApiCore();
  SetText(FSecuritiesCompLabel, std::string(oa::TOpenApiTypeHelper::Caption(core.OpenApiType)));
  // Without a selected account the name label keeps its previous text.
  if (const auto a = core.Accounts->SelectedAccount()) SetText(FUserNameLabel, a->AcctName);
  UpdateAcctNoComboBox();
  UpdateBuyAvail();
  // An empty balance list resets the sell side.
  if (core.JangoItems->Count() == 0) SellInit();
}

void TOrvaneTradingForm::UpdateAcctNoComboBox() {
  oa::TAccounts& accounts = *OpenApiCore().Accounts;
  const std::string selected = accounts.GetSelectedAcctNo();
  const bool old = FDisableEvent;
  // The old value is saved and restored rather than cleared, so a caller's suppression still holds
  // afterwards.
  FDisableEvent = true;
  FAcctNoCombBox->clear();
  int index = -1;
  accounts.Iterate([&](auto&, const std::shared_ptr<oa::TAccount>& AItem, bool&, int32_t, int32_t) {
    // The index is taken before addItem, so it equals the position of the item about to be added.
    if (AItem->AcctNo == selected) index = FAcctNoCombBox->count();
    FAcctNoCombBox->addItem(Q(AItem->AcctNoForDisp.empty() ? AItem->AcctNo : AItem->AcctNoForDisp));
  });
  // If the selected account is missing, the first item is chosen. An empty combo keeps -1, which
  // means no selection.
  if (index < 0 && FAcctNoCombBox->count() > 0) index = 0;
  FAcctNoCombBox->setCurrentIndex(index);
  FDisableEvent = old;
  // The password is restored here, since the selection change was suppressed while the combo was
  // refilled.
  RestoreAcctPwd();
}

void TOrvaneTradingForm::RestoreAcctPwd() {
  const bool old = FDisableEvent;
  FDisableEvent = true;
  oa::TOpenApiCore& core = OpenApiCore();
  const auto account = core.Accounts->Find(SelectedAcctNo());
  const bool verified = account && account->IsVerified;
  // Only a verified account fills the edit with its stored password, becomes the selected account
  // and starts its requests. Otherwise the edit is cleared.
  if (verified) {
    FAcctPwdEdit->setText(Q(account->AcctPwd));
    core.Accounts->SetSelectedAcctNo(account->AcctNo);
    core.StartAccountRequests();
  } else {
    FAcctPwdEdit->clear();
  }
  ApplyPwdColor(verified);
  FDisableEvent = old;
}

void TOrvaneTradingForm::RequestAcctPwdCheck() {
  oa::TOpenApiCore& core = OpenApiCore();
  const std::string acct = SelectedAcctNo();
  // An account that is already verified only gets the verified colour, and no check is sent.
  if (core.Accounts->IsVerified(acct)) {
    ApplyPwdColor(true);
    return;
  }
  oa::TAcctPwdInParams in;
  in.AcctNo = acct;
  // The typed password is trimmed, and only a wrong password brings up a dialog.
  in.AcctPwd = text::Trim(FAcctPwdEdit->text().toStdString());
  in.ShowCorrectPwdDialog = false;
  in.ShowIncorrectPwdDialog = true;
  core.CheckAcctPwd(in);
  // The change is announced as soon as the check is sent, whatever its result.
  TMessageManager::DefaultManager().SendMessage(TMsgAcctNoPwdChanged(this));
}

bool TOrvaneTradingForm::CheckSelectedAcctVerified(bool AShowMsg) {
  const bool verified = OpenApiCore().Accounts->IsVerified(SelectedAcctNo());
  // Shows a dialog only when asked to, but the colour is updated in every case.
  if (!verified && AShowMsg) InfoDialog(orvane::EnterPwdText);
  ApplyPwdColor(verified);
  return verified;
}

void TOrvaneTradingForm::UpdateConnStatus(oa::TConnOpenApiStatus AStatus) {
  const orvane::TConnStatusLine line = orvane::ConnStatusLine(AStatus);
  // Both status labels get the same text and visibility.
  for (QLabel* l : {FConnStatusLabel, FConnStatusLabel2}) {
    SetText(l, line.Text);
    l->setVisible(line.Visible);
  }
}

// ---- brokerage events ---------------------------------------------------------------------

void TOrvaneTradingForm::OnAccountItemEvent(const oa::TOpenApiEvent<oa::TAccount>& AEvent) {
  using E = oa::TOpenApiEventType;
  const E t = AEvent.EventType();
  // Only adds, updates and deletes refresh the bar, and only while the form is showing.
  if ((t == E::etAdd || t == E::etUpdate || t == E::etDelete) && IsShowing()) UpdateTradeUI();
}

void TOrvaneTradingForm::OnAcctPwdOutParamsEvent(
    const oa::TOpenApiEvent<oa::TAcctPwdOutParams>& AEvent) {
  if (!IsShowing()) return;
  const oa::TAcctPwdOutParams& out = AEvent.Data();
  // Replies for an account other than the one selected are ignored.
  if (out.InParams.AcctNo != SelectedAcctNo()) return;
  ApplyPwdColor(out.IsVerified);
  if (!out.IsVerified) InfoDialog(orvane::PwdMismatchText(out.ErrCount));
}

void TOrvaneTradingForm::OnConnOpenApiStatusEvent(
    const oa::TOpenApiEvent<oa::TConnOpenApiStatus>& AEvent) {
  UpdateConnStatus(AEvent.Data());
}

}  // namespace vantora
