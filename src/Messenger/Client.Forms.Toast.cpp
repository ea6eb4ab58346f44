/*
 * Builds and places toast notices. ShowToast creates a parentless toast, and ShowForm sizes it to
 * its text, centres it over the target, starts the auto-close timer and, if asked, tells the other
 * toasts to close through the default message manager. Each toast listens for both close messages.
 * Closing deletes the toast, and its destructor drops the subscriptions before running the destroy
 * callback.
 */
#include "Client.Forms.Toast.h"

#include <QFontMetrics>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

#include "Platform.Guard.h"
#include "Utils.MessageDlgUi.h"

namespace vantora {

TToastForm::TToastForm() : QWidget(nullptr) {
  setObjectName(QStringLiteral("ToastForm"));
  setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                 Qt::WindowDoesNotAcceptFocus);
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAttribute(Qt::WA_DeleteOnClose);
  setFocusPolicy(Qt::NoFocus);
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, QColor(68, 68, 68));
  p.setColor(QPalette::WindowText, Qt::white);
  setPalette(p);
  // The label's font is the toast's own, so the measured width fits the shown text.
  QFont f;
  f.setFamilies({QStringLiteral("맑은 고딕"), QStringLiteral("Noto Sans CJK KR")});
  f.setPixelSize(13);
  f.setBold(true);
  setFont(f);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  FMsgLabel = new QLabel(QStringLiteral("메시지"), this);
  FMsgLabel->setObjectName(QStringLiteral("MsgLabel"));
  FMsgLabel->setAlignment(Qt::AlignCenter);
  // Server and program texts alike are shown as they stand.
  FMsgLabel->setTextFormat(Qt::PlainText);
  layout->addWidget(FMsgLabel);
  resize(200, ClientHeight);
  FAutoCloseTimer = new QTimer(this);
  FAutoCloseTimer->setSingleShot(true);
  connect(FAutoCloseTimer, &QTimer::timeout, this,
          [this] { Guarded("TToastForm.AutoCloseTimer", [&] { close(); }); });
  auto& mm = TMessageManager::DefaultManager();
  FCloseSub = SubscribeScoped<TMsgCloseToastForm>(mm, [this](const TMsgCloseToastForm& M) {
    Guarded("TToastForm.OnCloseToastForm", [&] {
      // The toast carried in the message ignores it, so the sender survives its own broadcast.
      // With WA_DeleteOnClose, close defers the deletion, so the toast is not freed in the middle
      // of dispatch.
      if (M.Value() != this) close();
    });
  });
  FCloseAllSub = SubscribeScoped<TMsgCloseAllToastForm>(mm, [this](const TMsgCloseAllToastForm&) {
    Guarded("TToastForm.OnCloseAllToastForm", [&] { close(); });
  });
}

TToastForm::~TToastForm() {
  // Dropped first, so no close message reaches a toast that is being destroyed while its callback
  // runs.
  FCloseSub.Reset();
  FCloseAllSub.Reset();
  if (FFormDestroyEvent) Guarded("TToastForm.FormDestroy", [&] { FFormDestroyEvent(this); });
}

TToastForm* TToastForm::ShowToast(QWidget* ATargetForm, const std::string& AMsg, int AAutoCloseMs,
                                  int AAlpha, bool ACloseOtherToasts,
                                  TToastFormDestroyEvent AOnDestroy) {
  auto* toast = new TToastForm();
  toast->ShowForm(ATargetForm, AMsg, AAutoCloseMs, AAlpha, ACloseOtherToasts,
                  std::move(AOnDestroy));
  return toast;
}

QRect TToastForm::PlaceOver(const QRect& ATarget, int AWidth, int AHeight) {
  const int left = ATarget.left() + (ATarget.width() - AWidth) / 2;
  // Example: for a target at (0, 0) of 800 by 600 and a 120 by 33 toast, left is 340 and top is
  // 600 - (60 + 33) = 507.
  const int top = ATarget.top() + ATarget.height() - (ATarget.height() / 10 + AHeight);
  return QRect(left, top, AWidth, AHeight);
}

void TToastForm::ShowForm(QWidget* ATargetForm, const std::string& AMsg, int AAutoCloseMs,
                          int AAlpha, bool ACloseOtherToasts, TToastFormDestroyEvent AOnDestroy) {
  FTargetForm = ATargetForm;
  FFormDestroyEvent = std::move(AOnDestroy);
  FMsg = AMsg;
  const QString text = QString::fromStdString(AMsg);
  const int width =
      static_cast<int>(std::trunc(1.2 * QFontMetrics(font()).horizontalAdvance(text)));
  // Without a target the rectangle is empty at the origin, so the toast is placed relative to the
  // screen's top-left.
  const QRect target = ATargetForm ? ATargetForm->frameGeometry() : QRect();
  setGeometry(PlaceOver(target, width, ClientHeight));
  FAutoCloseTimer->setInterval(AAutoCloseMs);
  FAutoCloseTimer->start();
  FMsgLabel->setText(text);
  // Sent once geometry and timer are set. This toast receives it too but ignores it because it is
  // the one carried.
  if (ACloseOtherToasts) TMessageManager::DefaultManager().SendMessage(TMsgCloseToastForm(this));
  SetRoundWindowRegion(this, 5, 5);
  // The alpha is clamped to 0–255 and then mapped to opacity, so the default 150 gives about 0.59.
  setWindowOpacity(std::clamp(AAlpha, 0, 255) / 255.0);
  show();
}

}  // namespace vantora
