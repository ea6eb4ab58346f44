#pragma once
// The toast: a small borderless, semi-transparent notice over the lower part of a target
// window that never takes the focus and closes itself after a given time. Two messages
// close toasts: TMsgCloseToastForm closes every toast but the one it carries,
// TMsgCloseAllToastForm closes them all. Closing frees the toast. Main thread only.

#include <QWidget>
#include <functional>
#include <string>

#include "Platform.MessageManager.h"

class QLabel;
class QTimer;

namespace vantora {

class TToastForm;

// Closes every toast except the one carried.
class TMsgCloseToastForm : public TMessage<TToastForm*> {
 public:
  using TMessage<TToastForm*>::TMessage;
};
// Closes every toast.
class TMsgCloseAllToastForm : public TMessageBase {};

class TToastForm : public QWidget {
 public:
  using TToastFormDestroyEvent = std::function<void(TToastForm* AToast)>;

  static constexpr int ClientHeight = 33;
  static constexpr int DefaultAlpha = 150;

  TToastForm();
  ~TToastForm() override;

  // A new toast without owner, shown with ShowForm.
  static TToastForm* ShowToast(QWidget* ATargetForm, const std::string& AMsg, int AAutoCloseMs,
                               int AAlpha = DefaultAlpha, bool ACloseOtherToasts = true,
                               TToastFormDestroyEvent AOnDestroy = nullptr);
  void ShowForm(QWidget* ATargetForm, const std::string& AMsg, int AAutoCloseMs, int AAlpha,
                bool ACloseOtherToasts, TToastFormDestroyEvent AOnDestroy);

  // Where a toast of that size sits over a target of that frame: centred across, its bottom
  // a tenth of the target's height above the target's bottom.
  static QRect PlaceOver(const QRect& ATarget, int AWidth, int AHeight);

  const std::string& Msg() const { return FMsg; }
  QLabel* MsgLabel() const { return FMsgLabel; }
  QTimer* AutoCloseTimer() const { return FAutoCloseTimer; }

 private:
  std::string FMsg;
  QWidget* FTargetForm = nullptr;
  TToastFormDestroyEvent FFormDestroyEvent;
  QLabel* FMsgLabel = nullptr;
  QTimer* FAutoCloseTimer = nullptr;
  TMessageSubscription FCloseSub;
  TMessageSubscription FCloseAllSub;
};

}  // namespace vantora
