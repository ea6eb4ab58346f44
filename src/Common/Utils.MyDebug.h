#pragma once
// The single entry for diagnostic and exception lines. Every line goes to the log
// writer at level Debug under its tag; a tag is its own file set.

#include <exception>
#include <filesystem>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Platform.Format.h"
#include "Platform.Singletons.h"
#include "Utils.LogFile.h"

namespace vantora {

class TMyDebug {
  friend class TSingleton<TMyDebug>;

 public:
  static TMyDebug& Instance() { return TSingleton<TMyDebug>::Instance(); }
  ~TMyDebug();

  // The text unchanged, under the empty tag.
  void DebugOutput(const std::string& AText, bool ALogToFile = true);
  // Formats first, whatever ALogToFile is: a mismatch raises EConvertError to the caller.
  void DebugOutput(std::string_view AFormat, std::initializer_list<TFormatArg> Args,
                   bool ALogToFile);
  // The text as it stands under ALogTag (never a format).
  void DebugOutput(const std::string& AText, bool AShowDebug, bool ALogToFile,
                   const std::string& ALogTag);
  // A mismatch is swallowed and the line lost.
  void DebugOutput(std::string_view AFormat, std::initializer_list<TFormatArg> AArgs,
                   bool AShowDebug, bool ALogToFile, const std::string& ALogTag);
  void DebugOutput(std::string_view AFormat, std::span<const TFormatArg> AArgs, bool AShowDebug,
                   bool ALogToFile, const std::string& ALogTag);
  // The same line once into each tag's file.
  void DebugOutput(std::string_view AFormat, std::initializer_list<TFormatArg> AArgs,
                   bool AShowDebug, bool ALogToFile, const std::vector<std::string>& ALogTags);

  // Writes "AWhere|message" under ATag; the message is outside text: never a format, its
  // control characters escaped and its length capped.
  void LogException(std::string_view AWhere, const std::exception& E,
                    const std::string& ATag = "Exception");
  void LogException(std::string_view AWhere, std::string_view AMessage,
                    const std::string& ATag = "Exception");

  // Writes AText to AFileName when both are given, creating the folder.
  static void SaveTextToFile(const std::string& AText, const std::string& AFileName);

  TMyLogEventEx OnLog;

 private:
  TMyDebug();
};

// Short form used at every boundary: TMyDebug::Instance().LogException(...).
inline void LogExceptionLine(std::string_view AWhere, const std::exception& E,
                             const std::string& ATag = "Exception") {
  TMyDebug::Instance().LogException(AWhere, E, ATag);
}

// A failed file load or save: "AWhere|reason" under "Exception". The reason names the file
// (AFileName goes in front when it does not). Without AError it is the exception being
// handled, so call it inside the catch block.
void LogFileFailure(std::string_view AWhere, const std::filesystem::path& AFileName,
                    const std::string* AError = nullptr) noexcept;

}  // namespace vantora
