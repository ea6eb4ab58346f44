/*
 * Shows pop-ups carrying order data, right-aligned in the work area, each counting down to an
 * automatic close, plus a close-all bar whenever message windows are listed. TNotificationStack
 * owns the list as guarded pointers and decides placement: Add puts a new window just below the
 * screen and calls UpdatePositions, which adds or drops the close-all bar, computes tops with
 * NotiStackTops and animates each window to its slot. A listed window never closes on its own;
 * Close, Escape, a click or a close request all route through RemoveWindow, which unlists, hides,
 * restacks and deletes it later. One stack-owned timer drives each message window's
 * StepDownProgress, while each window owns its close and poll timers.
 */
#include "Client.Forms.NotificationWindows.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <climits>
#include <cmath>

#include "Client.NotificationLayout.h"
#include "Platform.DateTime.h"
#include "Platform.Guard.h"
#include "Utils.MessageDlgUi.h"

namespace vantora {

using oa::TOrderType;

namespace {

constexpr int ClientWidth = 238;
constexpr int ClientHeight = 72;
constexpr int BorderWidth = 1;
constexpr int CloseAllHeight = 30;

// Maps the order side to the change type handed to SetChangeLabel, so all four labels of a window
// share one colour choice.
int NoticeChangeType(TOrderType AType) {
  switch (AType) {
    case TOrderType::otSell:
      return 1;  // blue
    case TOrderType::otBuy:
      return 2;  // red
    default:
      return 0;
  }
}

// Grid cells forward a click to the window (a click on the message closes it).
class TClickLabel : public QLabel {
 public:
  using QLabel::QLabel;

 protected:
  // Ignoring the press lets it propagate to the parent widgets up to the window, whose
  // mousePressEvent then closes it.
  void mousePressEvent(QMouseEvent* AEvent) override { AEvent->ignore(); }
};

}  // namespace

// Tool, frameless and stay-on-top flags plus WA_ShowWithoutActivating keep the pop-up from taking
// focus when it is shown.
TNotificationWindow::TNotificationWindow(QWidget* AOwner, const TNotiData& AData,
                                         bool AIsCloseAllMode)
    : QWidget(AOwner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      FIsCloseAllMode(AIsCloseAllMode),
      FNotiData(AData) {
  setObjectName(QStringLiteral("NotificationWindow"));
  setAttribute(Qt::WA_ShowWithoutActivating, true);
  QFont f(QString::fromUtf8("맑은 고딕"));
  f.setPixelSize(12);
  setFont(f);
  setAutoFillBackground(true);
  setStyleSheet(QStringLiteral("TNotificationWindow, QWidget#BGPanel { background: white; }"));

  // Timers and the animation are children: they go with the window.
  FCloseTimer = new QTimer(this);
  // Single-shot: each arming by UpdateCloseTimeout produces exactly one DoTimeoutStep.
  FCloseTimer->setSingleShot(true);
  connect(FCloseTimer, &QTimer::timeout, this,
          [this] { Guarded("TNotificationWindow.DoTimeoutStep", [&] { DoTimeoutStep(); }); });
  FPollTimer = new QTimer(this);
  // When closing is deferred, the poll timer re-checks CanAutoClose every 100 ms.
  FPollTimer->setSingleShot(true);
  FPollTimer->setInterval(100);
  connect(FPollTimer, &QTimer::timeout, this, [this] {
    Guarded("TNotificationWindow.UpdateCloseTimeout", [&] { UpdateCloseTimeout(); });
  });
  // Animates the geometry property so UpdatePositions can slide the window into its slot; OutBack
  // overshoots slightly before settling.
  FAnimation = new QPropertyAnimation(this, "geometry", this);
  FAnimation->setEasingCurve(QEasingCurve::OutBack);

  auto* outer = new QVBoxLayout(this);
  // This 1-pixel margin on every side is why the fixed sizes below add 2 * BorderWidth.
  outer->setContentsMargins(BorderWidth, BorderWidth, BorderWidth, BorderWidth);
  outer->setSpacing(0);
  auto* bg = new QFrame(this);
  bg->setObjectName(QStringLiteral("BGPanel"));
  bg->setStyleSheet(QStringLiteral("QFrame#BGPanel { border: 1px solid #E0E0E0; }"));
  outer->addWidget(bg);
  auto* bgLayout = new QVBoxLayout(bg);
  bgLayout->setContentsMargins(0, 0, 0, 0);
  bgLayout->setSpacing(0);
  FPageControl = new QStackedWidget(bg);
  FPageControl->setObjectName(QStringLiteral("PageControl"));
  bgLayout->addWidget(FPageControl);
  FTimeoutProgressBar = new QProgressBar(bg);
  FTimeoutProgressBar->setObjectName(QStringLiteral("TimeoutProgressBar"));
  FTimeoutProgressBar->setFixedHeight(2);
  FTimeoutProgressBar->setTextVisible(false);
  FTimeoutProgressBar->setRange(0, 100);
  FTimeoutProgressBar->hide();
  bgLayout->addWidget(FTimeoutProgressBar);

  auto* msgPage = new QWidget(FPageControl);
  msgPage->setObjectName(QStringLiteral("MsgTabSheet"));
  auto* grid = new QGridLayout(msgPage);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(0);
  // The title takes column 0 of row 0; the three detail labels fill rows 0-2 of column 1, which
  // takes all spare width.
  grid->setColumnMinimumWidth(0, 70);
  grid->setColumnStretch(1, 1);
  FTitleLabel = new TClickLabel(QString::fromUtf8("체결"), msgPage);
  FTitleLabel->setObjectName(QStringLiteral("TitleLabel"));
  FTitleLabel->setFixedWidth(70);
  FTitleLabel->setAlignment(Qt::AlignCenter);
  QFont bold = f;
  bold.setBold(true);
  FTitleLabel->setFont(bold);
  FTitleLabel->setTextFormat(Qt::PlainText);
  grid->addWidget(FTitleLabel, 0, 0);
  const char* names[3] = {"Detail1Label", "Detail2Label", "Detail3Label"};
  const char* captions[3] = {"종목명", "체결정보", "체결정보2"};
  for (int i = 0; i < 3; ++i) {
    FDetailLabels[i] = new TClickLabel(QString::fromUtf8(captions[i]), msgPage);
    FDetailLabels[i]->setObjectName(QString::fromLatin1(names[i]));
    FDetailLabels[i]->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    FDetailLabels[i]->setTextFormat(Qt::PlainText);
    grid->addWidget(FDetailLabels[i], i, 1);
    grid->setRowStretch(i, 1);
  }
  // The message page is index 0, and the close-all page added next is index 1, matching the
  // setCurrentIndex calls below.
  FPageControl->addWidget(msgPage);

  auto* closeAllPage = new QWidget(FPageControl);
  closeAllPage->setObjectName(QStringLiteral("CloseAllTabSheet"));
  auto* cl = new QVBoxLayout(closeAllPage);
  cl->setContentsMargins(0, 0, 0, 0);
  FCloseAllButton = new QPushButton(QString::fromUtf8("모두 닫기"), closeAllPage);
  FCloseAllButton->setObjectName(QStringLiteral("CloseAllButton"));
  FCloseAllButton->setFocusPolicy(Qt::NoFocus);
  FCloseAllButton->setStyleSheet(QStringLiteral("color: rgb(68,68,68); font-size: 13px;"));
  FCloseAllButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  cl->addWidget(FCloseAllButton);
  FPageControl->addWidget(closeAllPage);
  // The button only acts while the bar is listed in a stack; once detached, a click does nothing.
  connect(FCloseAllButton, &QPushButton::clicked, this, [this] {
    Guarded("TNotificationWindow.CloseAllButtonClick", [&] {
      if (FStack) FStack->CloseAll(false);
    });
  });

  // A close-all bar is 30 pixels high and arms no close timer, so it stays until the stack removes
  // it; a message window gets the full size and starts the NoticeCloseTimeout countdown.
  if (FIsCloseAllMode) {
    FPageControl->setCurrentIndex(1);
    setFixedSize(ClientWidth + 2 * BorderWidth, CloseAllHeight);
    FTimeoutProgressBar->hide();
  } else {
    FPageControl->setCurrentIndex(0);
    setFixedSize(ClientWidth + 2 * BorderWidth, ClientHeight + 2 * BorderWidth);
    SetCloseTimeout(NoticeCloseTimeout);
  }
  // StepDownProgress measures elapsed time from this moment.
  FStartTime = Now();
  ShowTexts();
}

TNotificationWindow::~TNotificationWindow() {
  // The stack forgets a window that goes away by any path (its list holds guarded pointers).
  StopActivity();
}

// An out-of-range index yields nullptr instead of reading past the three labels.
QLabel* TNotificationWindow::DetailLabel(int AIndex) const {
  return AIndex >= 0 && AIndex < 3 ? FDetailLabels[AIndex] : nullptr;
}

// Either timer counts, so a close deferred to polling is still reported as scheduled.
bool TNotificationWindow::CloseScheduled() const {
  return FCloseTimer->isActive() || FPollTimer->isActive();
}

void TNotificationWindow::ShowTexts() {
  const int changeType = NoticeChangeType(FNotiData.OrderType);
  SetChangeLabel(FTitleLabel, changeType, FNotiData.TitleText, false, true, false);
  SetChangeLabel(FDetailLabels[0], changeType, FNotiData.DetailText1, false, true, false);
  SetChangeLabel(FDetailLabels[1], changeType, FNotiData.DetailText2, false, true, false);
  SetChangeLabel(FDetailLabels[2], changeType, FNotiData.DetailText3, false, true, false);
}

void TNotificationWindow::SetCloseTimeout(int AValue) {
  // Setting the same value is a no-op and does not restart the countdown.
  if (AValue == FCloseTimeout) return;
  FCloseTimeout = AValue == INT_MAX ? INT_MAX - 1 : AValue;
  UpdateCloseTimeout();
}

bool TNotificationWindow::CanAutoClose() { return true; }

void TNotificationWindow::UpdateCloseTimeout() {
  // Stopping first makes each call restart the full timeout; a closed window, or a timeout of zero
  // or less, is left with no timer running.
  FCloseTimer->stop();
  if (FClosed || FCloseTimeout <= 0) return;
  if (CanAutoClose()) {
    FCloseTimer->start(FCloseTimeout);
  } else {
    FPollTimer->start();
  }
}

void TNotificationWindow::DoTimeoutStep() {
  // Ignores a timer that fires after Close has already run.
  if (FClosed) return;
  if (CanAutoClose())
    Close();
  else
    UpdateCloseTimeout();
}

void TNotificationWindow::StopActivity() {
  if (FCloseTimer) FCloseTimer->stop();
  if (FPollTimer) FPollTimer->stop();
  if (FAnimation) FAnimation->stop();
}

void TNotificationWindow::AnimateTo(const QRect& ABounds, int ADuration) {
  FAnimation->stop();
  // Negative durations are clamped to 0; the slide starts from the current geometry, so an
  // interrupted slide continues from wherever it stopped.
  FAnimation->setDuration(std::max(0, ADuration));
  FAnimation->setStartValue(geometry());
  FAnimation->setEndValue(ABounds);
  FAnimation->start();
}

void TNotificationWindow::Close() {
  // FClosed is set before anything else so that closeEvent and DoTimeoutStep, if reached again,
  // return early.
  FClosed = true;
  StopActivity();
  // In a stack, the stack hides, restacks and deletes the window; a detached window hides itself
  // and schedules its own deletion.
  if (FStack) {
    FStack->RemoveWindow(this);
  } else {
    hide();
    deleteLater();
  }
}

void TNotificationWindow::StepDownProgress() {
  // Without a start time the bar is left as it is.
  if (FStartTime <= 0) return;
  // The time difference is scaled by MSecsPerDay into milliseconds; the 1e-6 lifts a value like
  // 1499.9999999 to 1500 before flooring, so 1.5 s elapsed gives 1500.
  const auto elapsed =
      static_cast<long long>(std::floor((Now() - FStartTime) * MSecsPerDay + 1e-6));
  // NotiProgressPosition turns the timeout and elapsed milliseconds into a position on the bar's
  // 0..100 range.
  FProgressPosition = NotiProgressPosition(FCloseTimeout, elapsed);
  FTimeoutProgressBar->setValue(FProgressPosition);
}

void TNotificationWindow::keyPressEvent(QKeyEvent* AEvent) {
  // Escape closes through Close so the stack can restack; any other key goes to the default
  // handler.
  if (AEvent->key() == Qt::Key_Escape) {
    AEvent->accept();
    Guarded("TNotificationWindow.FormKeyPress", [&] { Close(); });
    return;
  }
  QWidget::keyPressEvent(AEvent);
}

void TNotificationWindow::mousePressEvent(QMouseEvent* AEvent) {
  AEvent->accept();
  // The close-all bar ignores clicks outside its button; a message window closes on any click,
  // including those forwarded by its labels.
  if (FIsCloseAllMode) return;
  Guarded("TNotificationWindow.MainGridPanelClick", [&] { Close(); });
}

void TNotificationWindow::closeEvent(QCloseEvent* AEvent) {
  // The form never closes itself: a close request leaves through the stack.
  AEvent->ignore();
  // Once closed, any further close request does nothing.
  if (FClosed) return;
  Guarded("TNotificationWindow.FormClose", [&] { Close(); });
}

// ---------------------------------------------------------------------------------------

TNotificationStack::TNotificationStack() {
  // The timer has no parent, so the destructor deletes it; the timer itself is the connection's
  // context, so the connection ends with it.
  FTimeoutProgressTimer = new QTimer();
  FTimeoutProgressTimer->setInterval(33);
  QObject::connect(FTimeoutProgressTimer, &QTimer::timeout, FTimeoutProgressTimer, [this] {
    Guarded("TNotificationStack.TimeoutProgressTimerTimer", [&] { ProgressTick(); });
  });
}

TNotificationStack::~TNotificationStack() {
  // Deleted first so ProgressTick cannot run during teardown.
  delete FTimeoutProgressTimer;
  FTimeoutProgressTimer = nullptr;
  // The windows still listed go now; nothing of them may run later.
  auto list = std::move(FList);
  FList.clear();
  for (auto& w : list) {
    if (!w) continue;
    // Clearing FStack first keeps the window's destructor and handlers from reaching this stack;
    // deletion here is immediate, not deleteLater.
    w->FStack = nullptr;
    w->StopActivity();
    delete w.data();
  }
}

TNotificationWindow* TNotificationStack::New(const TNotiData& ANotiData, bool AIsCloseAllMode) {
  // Created without an owner: the stack, not a parent widget, controls its lifetime.
  auto* w = new TNotificationWindow(nullptr, ANotiData, AIsCloseAllMode);
  Add(w);
  return w;
}

std::vector<TNotificationWindow*> TNotificationStack::Windows() const {
  std::vector<TNotificationWindow*> r;
  for (const auto& w : FList)
    if (w) r.push_back(w.data());
  return r;
}

QRect TNotificationStack::WorkArea() const {
  // An installed provider wins; otherwise the active window's screen, then the primary screen,
  // then a fixed 1024x768 rectangle.
  if (WorkAreaProvider) return WorkAreaProvider();
  QScreen* s = QGuiApplication::primaryScreen();
  if (QWidget* main = QApplication::activeWindow()) s = main->screen();
  return s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
}

QRect TNotificationStack::ScreenBounds() const {
  if (ScreenBoundsProvider) return ScreenBoundsProvider();
  QScreen* s = QGuiApplication::primaryScreen();
  if (QWidget* main = QApplication::activeWindow()) s = main->screen();
  return s ? s->geometry() : QRect(0, 0, 1024, 768);
}

void TNotificationStack::Add(TNotificationWindow* ANotificationWindow) {
  if (!ANotificationWindow) return;
  const QRect work = WorkArea();
  const int count = Count();
  // When NotiStackNeedsRoom reports the new window would not fit, the oldest message window, the
  // first non-close-all entry, is removed first.
  if (NotiStackNeedsRoom(count, ANotificationWindow->height(), work.height())) {
    for (const auto& w : FList) {
      if (w && !w->IsCloseAllMode()) {
        RemoveWindow(w.data());
        break;
      }
    }
  }
  ANotificationWindow->FStack = this;
  // The close-all bar always sits at the front of the list; message windows are appended, newest
  // last.
  if (ANotificationWindow->IsCloseAllMode())
    FList.insert(FList.begin(), ANotificationWindow);
  else
    FList.emplace_back(ANotificationWindow);
  const QRect screen = ScreenBounds();
  // Starts right-aligned just below the screen's bottom edge, so the animation in UpdatePositions
  // slides it up into place.
  ANotificationWindow->move(work.x() + work.width() - ANotificationWindow->width(),
                            screen.y() + screen.height());
  ANotificationWindow->show();
  UpdatePositions();
  // The shared progress timer runs while any window is listed; UpdatePositions and CloseAll stop
  // it once the list empties.
  if (!FTimeoutProgressTimer->isActive()) FTimeoutProgressTimer->start();
}

void TNotificationStack::UpdatePositions() {
  Guarded("TNotificationStack.UpdatePositions", [&] {
    // Drop windows that went away by other means.
    std::erase_if(FList, [](const QPointer<TNotificationWindow>& w) { return w.isNull(); });
    // A message window at the front means no bar exists yet, so one is created; a bar left on its
    // own with no messages is removed.
    if (!FList.empty() && !FList.front()->IsCloseAllMode()) {
      NewCloseAllWindow();
    } else if (FList.size() == 1 && FList.front()->IsCloseAllMode()) {
      RemoveWindow(FList.front().data());
    }
    std::vector<TNotificationWindow*> walk;
    // Walked from the back, so the newest window comes first in walk and the close-all bar last;
    // closed windows get no slot.
    for (auto it = FList.rbegin(); it != FList.rend(); ++it)
      if (*it && !(*it)->Closed()) walk.push_back(it->data());
    if (walk.empty()) {
      FTimeoutProgressTimer->stop();
      return;
    }
    // Every running slide is stopped first, so each new slide starts from the window's current
    // geometry.
    for (auto* w : walk) w->FAnimation->stop();
    std::vector<int> heights;
    for (auto* w : walk) heights.push_back(w->height());
    const QRect work = WorkArea();
    // Tops are computed from the work area's bottom edge for the heights in walk order; index i
    // also chooses the slide duration together with FInPositionAnimationDuration.
    const std::vector<int> tops = NotiStackTops(heights, work.y() + work.height());
    for (size_t i = 0; i < walk.size(); ++i) {
      TNotificationWindow* w = walk[i];
      Guarded("TNotificationStack.UpdatePositions.Animate", [&] {
        const QRect target(work.x() + work.width() - w->width(), tops[i], w->width(), w->height());
        w->AnimateTo(target,
                     NotiStackSlideDuration(static_cast<int>(i), FInPositionAnimationDuration));
      });
    }
  });
}

void TNotificationStack::RemoveWindow(TNotificationWindow* AWindow) {
  Guarded("TNotificationStack.RemoveWindow", [&] {
    if (!AWindow) return;
    // Timers stop even for a window that turns out not to be in this stack.
    AWindow->StopActivity();
    const auto it = std::find(FList.begin(), FList.end(), AWindow);
    // A window not in the list is neither restacked nor deleted here.
    if (it == FList.end()) return;
    const auto index = static_cast<int>(it - FList.begin());
    FList.erase(it);
    // Cleared so the window's own Close no longer routes back here.
    AWindow->FStack = nullptr;
    const bool wasActive = QApplication::activeWindow() == AWindow;
    AWindow->hide();
    // If the removed window had focus, focus goes to the entry before it, or to the first entry:
    // removing index 2 activates the new index 1, and removing index 0 activates index 0.
    if (wasActive && !FList.empty()) {
      const int next = std::max(0, index - 1);
      if (next < Count() && FList[static_cast<size_t>(next)])
        FList[static_cast<size_t>(next)]->activateWindow();
    }
    // Restacks the remaining windows, which may also drop a close-all bar left on its own.
    UpdatePositions();
    // Destroyed once the events already queued for it (its own click) are handled.
    AWindow->deleteLater();
  });
}

void TNotificationStack::CloseAll(bool AAnimate) {
  // Walked from the back so that erasing index i leaves the lower indices valid.
  for (int i = Count() - 1; i >= 0; --i) {
    if (i >= Count()) continue;  // an earlier close took more than one window
    // Held as a QPointer so a window destroyed by an earlier close reads as null.
    QPointer<TNotificationWindow> w = FList[static_cast<size_t>(i)];
    if (!w) {
      FList.erase(FList.begin() + i);
      continue;
    }
    if (AAnimate) {
      // Close goes through RemoveWindow, which restacks the windows that remain.
      w->Close();
    } else {
      // At once, without restacking; nothing of the window runs any more, and it is
      // destroyed after the handler that may have called us (the bar's own click) returns.
      FList.erase(FList.begin() + i);
      w->FClosed = true;
      w->FStack = nullptr;
      w->StopActivity();
      w->hide();
      w->deleteLater();
    }
  }
  // The immediate branch never calls UpdatePositions, so the timer is stopped here once nothing is
  // left.
  if (FList.empty()) FTimeoutProgressTimer->stop();
}

void TNotificationStack::ProgressTick() {
  for (const auto& w : FList)
    if (w && !w->IsCloseAllMode()) w->StepDownProgress();
}

}  // namespace vantora
