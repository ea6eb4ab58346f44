/*
 * Keeps one replaceable terminate hook in a function-local static behind a mutex;
 * ApplicationTerminate copies the hook under the lock and runs the copy after releasing it, so a
 * hook may itself call SetApplicationTerminateHook without deadlock.
 */
#include "Platform.Application.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <mutex>

namespace vantora {

namespace {

std::mutex& HookLock() {
  static std::mutex m;
  return m;
}

TApplicationTerminateHook& Hook() {
  static TApplicationTerminateHook h;
  return h;
}

}  // namespace

void SetApplicationTerminateHook(TApplicationTerminateHook AHook) {
  std::lock_guard g(HookLock());
  Hook() = std::move(AHook);
}

void ApplicationTerminate() {
  TApplicationTerminateHook hook;
  {
    std::lock_guard g(HookLock());
    hook = Hook();
  }
  if (hook) {
    hook();
    return;
  }
  // Queued, so the message being handled now finishes first.
  if (QCoreApplication* app = QCoreApplication::instance())
    QMetaObject::invokeMethod(app, &QCoreApplication::quit, Qt::QueuedConnection);
}

}  // namespace vantora
