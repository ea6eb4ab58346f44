#pragma once
// The window that exists once: created with no owner on first use, then only shown and
// brought forward. It frees itself when closed and its destructor calls Forget(), so the
// next use creates a new one; a window still open at exit is freed by the singleton teardown.

#include <QPointer>
#include <string>

#include "App.ViewRegistry.h"
#include "Platform.Singletons.h"
#include "Utils.SysUtilsUi.h"

class QKeyEvent;
class QWidget;

namespace vantora {

// Escape closes the window: true when AEvent was Escape and the window was asked to close.
bool CloseOnEscape(QWidget* AForm, QKeyEvent* AEvent);

template <class T>
class TSingleInstanceForm {
 public:
  static QPointer<T>& Ptr() {
    static QPointer<T> p;
    return p;
  }

  // AMake creates the window (and first touches the services it saves into when it is
  // destroyed, so the singleton teardown frees the window before them).
  template <class TMake>
  static T* Instance(TMake AMake, bool AShowOnCreate = false) {
    if (!Ptr()) {
      Ptr() = AMake();
      TSingletonRegistry::Add(&Ptr(), [] { delete Ptr().data(); });
      if (AShowOnCreate) Ptr()->show();
    }
    return Ptr();
  }

  static bool Assigned() { return !Ptr().isNull(); }

  // For the window's destructor.
  static void Forget() { TSingletonRegistry::Remove(&Ptr()); }

  // Through T::Instance(), so the window's own creation steps run.
  static T* ShowForm() {
    const bool existed = Assigned();
    T* f = T::Instance();
    ShowOrRaiseForm(f, existed);
    return f;
  }

  // The opener runs T::ShowForm(), so a window's own additions to showing stay.
  static void Register(TViewRegistry& ARegistry, const std::string& AId,
                       const std::string& ACaption) {
    ARegistry.RegisterView(AId, ACaption, [] { return static_cast<QWidget*>(T::ShowForm()); });
  }
};

}  // namespace vantora
