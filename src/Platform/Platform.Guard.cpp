/*
 * Keeps the process-wide exception writer in an atomic function pointer and falls back to stderr
 * when none is installed or the installed one throws. CurrentExceptionText rethrows the active
 * exception to read its text, and ReportGuarded delivers the line.
 */
#include "Platform.Guard.h"

#include <atomic>
#include <cstdio>
#include <exception>

namespace vantora {

namespace {

std::atomic<TGuardReport> GReport{nullptr};

void ReportToStderr(std::string_view AWhere, std::string_view AMessage, std::string_view ATag) {
  std::fprintf(stderr, "[%.*s] %.*s|%.*s\n", static_cast<int>(ATag.size()), ATag.data(),
               static_cast<int>(AWhere.size()), AWhere.data(), static_cast<int>(AMessage.size()),
               AMessage.data());
}

}  // namespace

TGuardReport SetGuardReport(TGuardReport AReport) noexcept { return GReport.exchange(AReport); }

std::string CurrentExceptionText() noexcept {
  try {
    try {
      // Rethrowing the exception being handled lets the catches below tell a std::exception from
      // any other; the outer try catches a failure to build the returned string.
      throw;
    } catch (const std::exception& E) {
      return E.what();
    } catch (...) {
      return "unknown exception";
    }
  } catch (...) {
    return {};  // not even the text could be built (out of memory)
  }
}

void ReportGuarded(std::string_view AWhere, std::string_view AMessage,
                   std::string_view ATag) noexcept {
  try {
    if (TGuardReport report = GReport.load())
      report(AWhere, AMessage, ATag);
    else
      ReportToStderr(AWhere, AMessage, ATag);
  } catch (...) {
    ReportToStderr(AWhere, AMessage, ATag);
  }
}

}  // namespace vantora
