/*
 * Routes the program's diagnostic and exception lines to the TMyLogEx writer. At static start-up
 * it registers ReportToLog as the guard report, so guarded boundaries log through LogException.
 * The constructor forwards the writer's OnLog events to this object's OnLog, and the destructor
 * unhooks them. The DebugOutput overloads all end in DebugFmt, with plain texts passed as the
 * argument of a "%s" format.
 */
#include "Utils.MyDebug.h"

#include <filesystem>

#include "Platform.Files.h"
#include "Platform.Guard.h"
#include "Utils.LogFileEx.h"

namespace vantora {

namespace {

void ReportToLog(std::string_view AWhere, std::string_view AMessage, std::string_view ATag) {
  TMyDebug::Instance().LogException(AWhere, AMessage, std::string(ATag));
}

// Guarded boundaries write to the log from the first line of the program on.
[[maybe_unused]] const bool GGuardReportInstalled = (SetGuardReport(&ReportToLog), true);

}  // namespace

// The lambda captures this, which is why the destructor must clear the writer's handler before
// this object goes.
TMyDebug::TMyDebug() {
  TMyLogEx::Instance().OnLog = [this](const void* ASender, int ALogType,
                                      const std::string& AMessage, const std::string& ATag) {
    if (OnLog) OnLog(ASender, ALogType, AMessage, ATag);
  };
}

// Touches the writer only when its singleton reports itself assigned.
TMyDebug::~TMyDebug() {
  if (TSingleton<TMyLogEx>::Assigned()) TMyLogEx::Instance().OnLog = nullptr;
}

void TMyDebug::DebugOutput(const std::string& AText, bool ALogToFile) {
  if (ALogToFile) TMyLogEx::Instance().DebugFmt("%s", {AText}, "");
}

void TMyDebug::DebugOutput(std::string_view AFormat, std::initializer_list<TFormatArg> Args,
                           bool ALogToFile) {
  const std::string text = Format(AFormat, Args);
  DebugOutput(text, ALogToFile);
}

void TMyDebug::DebugOutput(const std::string& AText, bool /*AShowDebug*/, bool ALogToFile,
                           const std::string& ALogTag) {
  // The text may carry server, file or user text: it is never used as a format.
  if (ALogToFile) TMyLogEx::Instance().DebugFmt("%s", {AText}, ALogTag);
}

// Any exception from formatting or writing is swallowed; the line is lost and the caller goes on.
void TMyDebug::DebugOutput(std::string_view AFormat, std::span<const TFormatArg> AArgs,
                           bool /*AShowDebug*/, bool ALogToFile, const std::string& ALogTag) {
  if (!ALogToFile) return;
  try {
    TMyLogEx::Instance().DebugFmt(AFormat, AArgs, ALogTag);
  } catch (...) {
  }
}

void TMyDebug::DebugOutput(std::string_view AFormat, std::initializer_list<TFormatArg> AArgs,
                           bool AShowDebug, bool ALogToFile, const std::string& ALogTag) {
  DebugOutput(AFormat, std::span<const TFormatArg>(AArgs.begin(), AArgs.size()), AShowDebug,
              ALogToFile, ALogTag);
}

// One call per tag; an empty tag list writes nothing.
void TMyDebug::DebugOutput(std::string_view AFormat, std::initializer_list<TFormatArg> AArgs,
                           bool AShowDebug, bool ALogToFile,
                           const std::vector<std::string>& ALogTags) {
  for (const auto& tag : ALogTags) DebugOutput(AFormat, AArgs, AShowDebug, ALogToFile, tag);
}

void TMyDebug::LogException(std::string_view AWhere, const std::exception& E,
                            const std::string& ATag) {
  LogException(AWhere, std::string_view(E.what()), ATag);
}

void TMyDebug::LogException(std::string_view AWhere, std::string_view AMessage,
                            const std::string& ATag) {
  // Exception texts often quote what the server or a file sent.
  DebugOutput("%s|%s", {AWhere, LogSafeText(AMessage)}, true, true, ATag);
}

void LogFileFailure(std::string_view AWhere, const std::filesystem::path& AFileName,
                    const std::string* AError) noexcept {
  // Everything sits in try because the function is noexcept. With file data.ini and error "disk
  // full", the line carries "data.ini: disk full".
  try {
    std::string reason = AError ? *AError : CurrentExceptionText();
    if (reason.find(AFileName.string()) == std::string::npos)
      reason = AFileName.string() + ": " + reason;
    TMyDebug::Instance().LogException(AWhere, reason);
  } catch (...) {
  }
}

// Empty text or name writes nothing, and so does a folder that cannot be created.
void TMyDebug::SaveTextToFile(const std::string& AText, const std::string& AFileName) {
  if (AText.empty() || AFileName.empty()) return;
  const std::filesystem::path p(AFileName);
  if (!ForceDirectories(p.parent_path())) return;
  TryWriteFileAtomic(p, AText);
}

}  // namespace vantora
