/*
 * Small system helpers: deferred calls run on the application thread, decimal truncation toward
 * zero, and GUID and date-time texts.
 */
#include "Utils.SysUtils.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <QTimer>
#include <QUuid>
#include <cmath>

#include "Platform.DateTime.h"
#include "Platform.Guard.h"
#include "Utils.MyDebug.h"

namespace vantora {

namespace {

// Exceptions from the deferred procedure are logged under Exception rather than passed on.
void RunDelayed(const std::function<void()>& AProc) {
  GuardedWith("AsyncCallEx", AProc, [](const std::string& AError) {
    TMyDebug::Instance().DebugOutput("AsyncCallEx|Exception=%s", {LogSafeText(AError)}, false, true,
                                     "Exception");
  });
}

}  // namespace

// A call from another thread is posted to the application thread, which arms the timer there;
// negative delays run as 0, and without an application object the call is dropped.
void AsyncCallEx(int32_t ADelayMs, std::function<void()> AProc) {
  if (!AProc) return;
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return;  // no main loop to run it on
  const int delay = ADelayMs > 0 ? ADelayMs : 0;
  auto start = [delay, app, proc = std::move(AProc)]() mutable {
    QTimer::singleShot(delay, Qt::PreciseTimer, app,
                       [proc = std::move(proc)] { RunDelayed(proc); });
  };
  if (QThread::currentThread() == app->thread())
    start();
  else
    QMetaObject::invokeMethod(
        app, [start = std::move(start)]() mutable { Guarded("AsyncCallEx", start); },
        Qt::QueuedConnection);
}

// Cuts toward zero: ADecimals 2 and -1.239 give -123.9, cut to -123, then -1.23.
double TruncDecimals(int32_t ADecimals, double AValue) {
  const double factor = static_cast<double>(std::pow(10.0f, static_cast<float>(ADecimals)));
  if (!(factor > 0) || !std::isfinite(factor) || !std::isfinite(AValue)) return AValue;
  // Snap to a 1e-9 grid first, so 0.29 * 100 = 28.999999999999996 still cuts to 29.
  const double scaled = std::round(AValue * factor * 1e9) / 1e9;
  // Past the int64 range the cast cannot hold the value, so it is returned unchanged.
  if (std::fabs(scaled) >= 9.2e18) return AValue;
  return static_cast<double>(static_cast<int64_t>(scaled)) / factor;
}

std::string NewGuidText() {
  return QUuid::createUuid().toString(QUuid::WithBraces).toUpper().toStdString();
}

std::string FormatDateTimeText(bool AWithMSec, TDateTime AValue) {
  return FormatDateTime(AWithMSec ? "yyyy-mm-dd hh:nn:ss.zzz" : "yyyy-mm-dd hh:nn:ss", AValue);
}

}  // namespace vantora
