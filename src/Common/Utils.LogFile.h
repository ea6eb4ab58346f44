/*
 * Declares TMyLog, which queues lines to per-tag file sets under a root folder and passes each
 * line to optional event handlers. CheckBuildLogWriter builds its writer lazily and Reset replaces
 * it. IsPlainPathSegment checks a user id before it becomes a folder name.
 */
#pragma once
// The general log class: one set of rotating UTF-8 files per tag in the logs folder.
// Writing is queued and done by the logging thread; a call never waits for the disk.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <span>
#include <string>

#include "Platform.Format.h"

namespace vantora {

// The numbers are the ALevel values WriteLine takes: 0..3 also raise a per-level event, while 4
// raises only OnLog and writes as FATAL.
enum class TLogType : int { Debug = 0, Info = 1, Warning = 2, Error = 3, Fatal = 4 };

using TMyLogEvent =
    std::function<void(const void* ASender, const std::string& AMessage, const std::string& ATag)>;
using TMyLogEventEx = std::function<void(const void* ASender, int ALogType,
                                         const std::string& AMessage, const std::string& ATag)>;

class TLogWriter;

// Copying is deleted; the writer is shared only with calls in flight.
class TMyLog {
 public:
  TMyLog();
  TMyLog(int ARoateFileCount, int ALogFileSize);
  TMyLog(const std::string& APrefix, int ARoateFileCount, int ALogFileSize);
  TMyLog(const std::filesystem::path& ARootFilePath, const std::string& APrefix,
         int ARoateFileCount, int ALogFileSize);
  virtual ~TMyLog();
  TMyLog(const TMyLog&) = delete;
  TMyLog& operator=(const TMyLog&) = delete;

  // Nothing is written until one of these builds the writer.
  void CheckBuildLogWriter();
  void CheckBuildLogWriter(int ARotateFileCount, int ALogFileSize,
                           const std::filesystem::path& ALogFilePath);

  virtual void Debug(const std::string& AMessage, const std::string& ATag);
  virtual void DebugFmt(std::string_view AMessage, std::span<const TFormatArg> aParams,
                        const std::string& ATag);
  virtual void Info(const std::string& AMessage, const std::string& ATag);
  virtual void InfoFmt(std::string_view AMessage, std::span<const TFormatArg> aParams,
                       const std::string& ATag);
  virtual void Warn(const std::string& AMessage, const std::string& ATag);
  virtual void WarnFmt(std::string_view AMessage, std::span<const TFormatArg> aParams,
                       const std::string& ATag);
  virtual void Error(const std::string& AMessage, const std::string& ATag);
  virtual void ErrorFmt(std::string_view AMessage, std::span<const TFormatArg> aParams,
                        const std::string& ATag);
  virtual void Log(int aType, const std::string& AMessage, const std::string& ATag);

  // Only DebugFmt has a braced-list overload; the other Fmt methods take a span.
  void DebugFmt(std::string_view AMessage, std::initializer_list<TFormatArg> aParams,
                const std::string& ATag) {
    DebugFmt(AMessage, std::span<const TFormatArg>(aParams.begin(), aParams.size()), ATag);
  }

  void Reset();
  // Waits until every queued line is on disk.
  void Flush();

  std::string DefaultDateTag() const;
  void DeleteOldLogFiles();

  int RotateFileCount() const { return FRotateFileCount; }
  // Count and size apply only to a writer built later, for example after Reset.
  void SetRotateFileCount(int AValue) { FRotateFileCount = AValue; }
  int LogFileSize() const { return FLogFileSize; }
  void SetLogFileSize(int AValue) { FLogFileSize = AValue; }
  bool LogDisabled() const { return FLogDisabled; }
  // Read on each write, so disabling takes effect from the next line.
  void SetLogDisabled(bool AValue) { FLogDisabled = AValue; }
  int LogArchiveDay() const { return FLogArchiveDay; }
  void SetLogArchiveDay(int AValue) { FLogArchiveDay = AValue; }
  const std::string& UserId() const { return FUserId; }
  void SetUserId(const std::string& AValue);
  const std::string& Prefix() const { return FPrefix; }
  const std::filesystem::path& RootFilePath() const { return FRootFilePath; }
  // The folder the current writer writes into (empty before the writer is built).
  std::filesystem::path LogFolder() const;

  // Invoked on the thread that writes the line, after the line is queued.
  TMyLogEvent OnDebug, OnWarning, OnInfo, OnError;
  TMyLogEventEx OnLog;

 protected:
  void WriteLine(int ALevel, const std::string& AMessage, const std::string& ATag);
  void WriteFmt(int ALevel, std::string_view AMessage, std::span<const TFormatArg> aParams,
                const std::string& ATag);
  void BuildWriter(const std::filesystem::path& AFolder);
  void Notify(int ALevel, const std::string& AMessage, const std::string& ATag);

  // Shared so that a call in flight keeps the writer alive across Reset.
  std::shared_ptr<TLogWriter> FLog;
  mutable std::mutex FWriterLock;
  std::string FPrefix;
  int FRotateFileCount = 2;
  // Kilobytes per file; 50000 is 51,200,000 bytes.
  int FLogFileSize = 50000;
  bool FLogDisabled = false;
  std::filesystem::path FRootFilePath;
  std::string FUserId;
  // Days of folders that DeleteOldLogFiles keeps.
  int FLogArchiveDay = 3;
};

// True when the id can name one folder: no separators, no "." or "..", no control characters.
bool IsPlainPathSegment(const std::string& AText);

}  // namespace vantora
