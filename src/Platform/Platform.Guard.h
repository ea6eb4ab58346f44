#pragma once
// The one boundary guard. Qt's event loop and the C libraries that call back into us
// (mosquitto, curl) cannot carry a C++ exception, so every slot, timer, socket callback
// and event handler runs its body through Guarded: whatever it throws is logged as
// "Class.Method|message" under the tag "Exception" (or the caller's tag) and goes no further.
//
//   QObject::connect(timer, &QTimer::timeout, ctx, [this] {
//     Guarded("TFoo.DoTimer", [&] { DoTimer(); });
//   });

#include <string>
#include <string_view>
#include <utility>

namespace vantora {

inline constexpr std::string_view GuardTag = "Exception";

// Where a caught exception is written. The log unit installs its writer; until then
// (or in a program without it) the line goes to stderr.
using TGuardReport = void (*)(std::string_view AWhere, std::string_view AMessage,
                              std::string_view ATag);
// Returns the writer it replaces.
TGuardReport SetGuardReport(TGuardReport AReport) noexcept;

// The text of the exception being handled ("unknown exception" for a non-standard one);
// call only inside a catch block.
std::string CurrentExceptionText() noexcept;

// Writes "AWhere|AMessage" under ATag through the installed writer; never throws.
void ReportGuarded(std::string_view AWhere, std::string_view AMessage,
                   std::string_view ATag = GuardTag) noexcept;

// Runs AFunc; an exception is reported as "AWhere|message" under ATag and swallowed.
template <class F>
void Guarded(std::string_view AWhere, F&& AFunc, std::string_view ATag = GuardTag) noexcept {
  try {
    std::forward<F>(AFunc)();
  } catch (...) {
    ReportGuarded(AWhere, CurrentExceptionText(), ATag);
  }
}

// The same for a boundary whose failure line has a documented form of its own: AOnError
// receives the exception text and writes it. If AOnError throws too, the guard reports
// that under AWhere.
template <class F, class H>
void GuardedWith(std::string_view AWhere, F&& AFunc, H&& AOnError) noexcept {
  try {
    std::forward<F>(AFunc)();
  } catch (...) {
    const std::string text = CurrentExceptionText();
    Guarded(AWhere, [&] { std::forward<H>(AOnError)(text); });
  }
}

}  // namespace vantora
