#pragma once
// Small borderless notices stacked in the bottom-right corner of the screen. The stack
// owns their order and places; each window owns its close timers and its slide animation,
// so nothing of a window runs once it is gone.

#include <QPointer>
#include <QRect>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "Client.NotiData.h"
#include "OpenApi.Types.h"
#include "Platform.Singletons.h"
#include "Platform.Types.h"

class QLabel;
class QProgressBar;
class QPropertyAnimation;
class QPushButton;
class QStackedWidget;
class QTimer;

namespace vantora {

class TNotificationStack;

class TNotificationWindow : public QWidget {
  friend class TNotificationStack;

 public:
  // Delay ids of the close schedule and the slide animation.
  static constexpr int CloseDelayId = 779;
  static constexpr int PositionAnimationId = 123;
  static constexpr int NoticeCloseTimeout = 10000;

  TNotificationWindow(QWidget* AOwner, const TNotiData& AData, bool AIsCloseAllMode);
  ~TNotificationWindow() override;

  int CloseTimeout() const { return FCloseTimeout; }
  void SetCloseTimeout(int AValue);
  TNotificationStack* Stack() const { return FStack; }
  bool IsCloseAllMode() const { return FIsCloseAllMode; }
  bool Closed() const { return FClosed; }
  const TNotiData& NotiData() const { return FNotiData; }
  TDateTime StartTime() const { return FStartTime; }

  // Closes this window through its stack.
  void Close();
  void StepDownProgress();
  // The time-out bar's last computed position (milliseconds left).
  int ProgressPosition() const { return FProgressPosition; }

  // The window may close itself; a descendant may hold it open.
  virtual bool CanAutoClose();

  QLabel* TitleLabel() const { return FTitleLabel; }
  QLabel* DetailLabel(int AIndex) const;
  QPushButton* CloseAllButton() const { return FCloseAllButton; }
  QPropertyAnimation* PositionAnimation() const { return FAnimation; }
  bool CloseScheduled() const;

 protected:
  void keyPressEvent(QKeyEvent* AEvent) override;
  void mousePressEvent(QMouseEvent* AEvent) override;
  void closeEvent(QCloseEvent* AEvent) override;

 private:
  void UpdateCloseTimeout();
  void DoTimeoutStep();
  void AnimateTo(const QRect& ABounds, int ADuration);
  // Stops the close schedule and the animation; used when the window leaves the stack.
  void StopActivity();
  void ShowTexts();

  int FCloseTimeout = 0;
  TNotificationStack* FStack = nullptr;
  bool FClosed = false;
  TDateTime FStartTime = 0;
  bool FIsCloseAllMode = false;
  TNotiData FNotiData;
  int FProgressPosition = 0;

  QTimer* FCloseTimer = nullptr;  // delay id 779
  QTimer* FPollTimer = nullptr;   // the 100 ms poll while the window is held open
  QPropertyAnimation* FAnimation = nullptr;
  QStackedWidget* FPageControl = nullptr;
  QLabel* FTitleLabel = nullptr;
  QLabel* FDetailLabels[3] = {nullptr, nullptr, nullptr};
  QPushButton* FCloseAllButton = nullptr;
  QProgressBar* FTimeoutProgressBar = nullptr;
};

class TNotificationStack {
  friend class TSingleton<TNotificationStack>;

 public:
  static TNotificationStack& Instance() { return TSingleton<TNotificationStack>::Instance(); }
  ~TNotificationStack();
  TNotificationStack(const TNotificationStack&) = delete;
  TNotificationStack& operator=(const TNotificationStack&) = delete;

  TNotificationWindow* New(const TNotiData& ANotiData, bool AIsCloseAllMode);
  TNotificationWindow* New(const TNotiData& ANotiData) { return New(ANotiData, false); }
  TNotificationWindow* New(bool AIsCloseAllMode) { return New(TNotiData{}, AIsCloseAllMode); }
  TNotificationWindow* NewCloseAllWindow() { return New(TNotiData{}, true); }
  void Add(TNotificationWindow* ANotificationWindow);
  void CloseAll(bool AAnimate);
  void RemoveWindow(TNotificationWindow* AWindow);
  void UpdatePositions();

  int InPositionAnimationDuration() const { return FInPositionAnimationDuration; }
  void SetInPositionAnimationDuration(int AValue) { FInPositionAnimationDuration = AValue; }
  QTimer* TimeoutProgressTimer() const { return FTimeoutProgressTimer; }

  // The windows in stack order (close-all bar first).
  std::vector<TNotificationWindow*> Windows() const;
  int Count() const { return static_cast<int>(FList.size()); }

  // The work area and full bounds of the monitor that shows the main window. Tests and
  // the main window may give their own.
  std::function<QRect()> WorkAreaProvider;
  std::function<QRect()> ScreenBoundsProvider;
  QRect WorkArea() const;
  QRect ScreenBounds() const;

 private:
  TNotificationStack();
  void ProgressTick();

  std::vector<QPointer<TNotificationWindow>> FList;
  int FInPositionAnimationDuration = 1000;
  QTimer* FTimeoutProgressTimer = nullptr;
};

}  // namespace vantora
