/*
 * Writes log lines to per-tag rotating files through spdlog's asynchronous loggers. TMyLog holds
 * one TLogWriter, built lazily by CheckBuildLogWriter and guarded by FWriterLock. The writer keeps
 * one async logger per tag; all of them feed one queue of 8192 slots, served by a single thread
 * that calls each tag's TTagFileSink. Write stamps every line itself. Flush posts a numbered
 * barrier line to TBarrierSink after the tag flushes, then waits for the thread to reach it.
 * Callers copy the writer pointer under the lock and use it outside, so Reset or destruction can
 * drain the old writer while calls in flight keep theirs.
 */
#include "Utils.LogFile.h"

#include <spdlog/async.h>
#include <spdlog/async_logger.h>
#include <spdlog/details/thread_pool.h>
#include <spdlog/sinks/base_sink.h>

#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <map>

#include "Platform.BaseFolder.h"
#include "Platform.DateTime.h"
#include "Platform.Files.h"

namespace vantora {

namespace {

// One file set of one tag: "{module}.{NN}.{tag}.log", rotated by size.
class TTagFileSink final : public spdlog::sinks::base_sink<std::mutex> {
 public:
  // Counts and sizes below 1 are raised to 1, so FileName(FCount - 1) and the size test in
  // sink_it_ always have a usable bound.
  TTagFileSink(std::filesystem::path AFolder, std::string AModule, std::string ATag, int ACount,
               int64_t AMaxBytes)
      : FFolder(std::move(AFolder)),
        FModule(std::move(AModule)),
        FTag(std::move(ATag)),
        FCount(ACount < 1 ? 1 : ACount),
        FMaxBytes(AMaxBytes < 1 ? 1 : AMaxBytes) {}
  ~TTagFileSink() override { Close(); }

 protected:
  // Runs on the writing thread under base_sink's mutex. It builds header, payload and newline into
  // one line and opens file 00 if needed. It rotates first when the line would push a non-empty
  // file past FMaxBytes, so a line longer than the limit still goes whole into an empty file.
  // FSize grows only by lines that fwrite wrote completely.
  void sink_it_(const spdlog::details::log_msg& msg) override {
    std::string line;
    line.reserve(msg.payload.size() + 48);
    // The time point carries local wall-clock time (see TLogWriter::Write).
    const auto since = msg.time.time_since_epoch();
    const int64_t ms = std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
    time_t secs = static_cast<time_t>(ms / 1000);
    std::tm tm{};
    // gmtime_r reads the stamp back without a zone shift, so the fields printed are the local
    // wall-clock time that Write put in.
    gmtime_r(&secs, &tm);
    char head[80];
    // Trace, debug and any level not listed print as DEBUG.
    const char* level = "DEBUG";
    switch (msg.level) {
      case spdlog::level::info:
        level = "INFO";
        break;
      case spdlog::level::warn:
        level = "WARNING";
        break;
      case spdlog::level::err:
        level = "ERROR";
        break;
      case spdlog::level::critical:
        level = "FATAL";
        break;
      default:
        break;
    }
    // The millisecond field is ms % 1000, so 1234 ms prints second 1 and ":234". The thread id is
    // right-aligned in 8 columns and the level name left-aligned in 7.
    std::snprintf(head, sizeof head, "%.4d-%.2d-%.2d %.2d:%.2d:%.2d:%.3d [TID %8zu][%-7s] ",
                  tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
                  static_cast<int>(ms % 1000), msg.thread_id, level);
    line += head;
    line.append(msg.payload.data(), msg.payload.size());
    line += '\n';
    // A failed open leaves FFile null; each later line retries the open and is dropped while the
    // open keeps failing.
    if (!FFile) Open();
    if (!FFile) return;
    if (FSize > 0 && FSize + static_cast<int64_t>(line.size()) > FMaxBytes) {
      Rotate();
      if (!FFile) return;
    }
    if (std::fwrite(line.data(), 1, line.size(), FFile) == line.size())
      FSize += static_cast<int64_t>(line.size());
  }

  void flush_() override {
    if (FFile) std::fflush(FFile);
  }

 private:
  // %.2d pads to two digits, so 0 gives "{module}.00.{tag}.log"; numbers from 100 up take three
  // digits.
  std::filesystem::path FileName(int ANumber) const {
    char num[16];
    std::snprintf(num, sizeof num, "%.2d", ANumber);
    return FFolder / (FModule + "." + num + "." + FTag + ".log");
  }

  // Appends to file 00 and takes its current length as FSize, so a restart keeps filling the same
  // file; a failed ftell counts as 0.
  void Open() {
    if (!ForceDirectories(FFolder)) return;
    const auto name = FileName(0);
    FFile = std::fopen(name.c_str(), "ab");
    if (!FFile) return;
    std::fseek(FFile, 0, SEEK_END);
    FSize = std::ftell(FFile);
    if (FSize < 0) FSize = 0;
  }

  void Close() {
    if (FFile) std::fclose(FFile);
    FFile = nullptr;
    FSize = 0;
  }

  // Shifts the set up by one. With FCount 5, file 04 is deleted and 03..00 are renamed to 04..01
  // from the highest down, so no rename lands on a file not yet moved; then a fresh 00 is opened.
  // Errors go to ec and are not checked, so a failed rename leaves the old 00 in place and Open
  // appends to it.
  void Rotate() {
    Close();
    std::error_code ec;
    // With FCount 1 this already deletes file 00 itself, so the single file starts over empty.
    std::filesystem::remove(FileName(FCount - 1), ec);
    for (int i = FCount - 2; i >= 0; --i) {
      const auto from = FileName(i);
      if (std::filesystem::exists(from, ec)) std::filesystem::rename(from, FileName(i + 1), ec);
    }
    if (FCount == 1) std::filesystem::remove(FileName(0), ec);
    Open();
  }

  std::filesystem::path FFolder;
  std::string FModule;
  std::string FTag;
  int FCount;
  int64_t FMaxBytes;
  std::FILE* FFile = nullptr;
  // Bytes in the open file 00 as counted by this sink; 0 while no file is open.
  int64_t FSize = 0;
};

// Counts the barrier lines the writing thread has reached.
class TBarrierSink final : public spdlog::sinks::base_sink<std::mutex> {
 public:
  // Tickets are issued atomically, so concurrent Flush calls each get a distinct number.
  uint64_t Next() { return ++FIssued; }
  // Returns once the count of written barrier lines reaches the ticket, or after 10 seconds,
  // whichever comes first. On the timeout, earlier lines may still be queued.
  void WaitFor(uint64_t ATicket) {
    std::unique_lock lock(FWaitLock);
    FReached.wait_for(lock, std::chrono::seconds(10), [&] { return FSeen >= ATicket; });
  }

 protected:
  // Only FBarrierLogger feeds this sink, so FSeen counts barrier lines; the payload is not read.
  void sink_it_(const spdlog::details::log_msg&) override {
    std::lock_guard lock(FWaitLock);
    ++FSeen;
    FReached.notify_all();
  }
  void flush_() override {}

 private:
  std::atomic<uint64_t> FIssued{0};
  std::mutex FWaitLock;
  std::condition_variable FReached;
  uint64_t FSeen = 0;
};

}  // namespace

// The writer: one async logger per tag over one queue and one writing thread.
class TLogWriter {
 public:
  // AFileSizeKB is in kilobytes, so 50000 gives 51,200,000 bytes per file. Under the block policy,
  // callers wait for a free slot when all 8192 queue slots are taken. The barrier logger shares
  // the pool, so its line queues behind every tag's lines.
  TLogWriter(std::filesystem::path AFolder, int ACount, int AFileSizeKB)
      : FFolder(std::move(AFolder)),
        FModule(ExecutableName()),
        FCount(ACount),
        FMaxBytes(static_cast<int64_t>(AFileSizeKB) * 1024),
        FPool(std::make_shared<spdlog::details::thread_pool>(8192, 1)),
        FBarrier(std::make_shared<TBarrierSink>()),
        FBarrierLogger(std::make_shared<spdlog::async_logger>(
            "", FBarrier, FPool, spdlog::async_overflow_policy::block)) {}

  // Flushes first so queued lines reach disk, then drops the loggers before the pool, whose reset
  // stops the writing thread.
  ~TLogWriter() {
    Flush();
    std::lock_guard lock(FLock);
    FLoggers.clear();
    FBarrierLogger.reset();
    FPool.reset();  // joins the thread after the queue is drained
  }

  void Write(spdlog::level::level_enum ALevel, const std::string& ATag, const std::string& AText) {
    const auto logger = LoggerFor(ATag);
    // Stamp with the process clock's local wall-clock time, carried as if it were UTC.
    const double local = Now();
    // Days since the Unix epoch times milliseconds per day: a value 1.5 days past UnixDateDelta
    // gives 129,600,000 ms.
    const auto ms = static_cast<int64_t>(std::llround((local - UnixDateDelta) * MSecsPerDay));
    const spdlog::log_clock::time_point tp{std::chrono::milliseconds(ms)};
    // The explicit time point replaces spdlog's own clock, so the file shows the process clock's
    // time.
    logger->log(tp, spdlog::source_loc{}, ALevel, spdlog::string_view_t(AText));
  }

  void Flush() {
    // Loggers are copied under FLock and flushed outside it, so LoggerFor is not held up by a
    // flush.
    std::vector<std::shared_ptr<spdlog::async_logger>> all;
    {
      std::lock_guard lock(FLock);
      for (auto& [tag, l] : FLoggers) all.push_back(l);
    }
    for (auto& l : all) l->flush();
    // The one writing thread works in queue order: once the barrier line is seen,
    // everything queued before it is on disk.
    const uint64_t ticket = FBarrier->Next();
    FBarrierLogger->log(spdlog::level::info, "{}", ticket);
    FBarrier->WaitFor(ticket);
  }

  const std::filesystem::path& Folder() const { return FFolder; }

 private:
  // Makes one logger per tag on first use, under FLock. Trace level lets every line through, and
  // flush_on(err) flushes the tag's file after each error or fatal line.
  std::shared_ptr<spdlog::async_logger> LoggerFor(const std::string& ATag) {
    std::lock_guard lock(FLock);
    auto it = FLoggers.find(ATag);
    if (it != FLoggers.end()) return it->second;
    auto sink = std::make_shared<TTagFileSink>(FFolder, FModule, ATag, FCount, FMaxBytes);
    auto logger = std::make_shared<spdlog::async_logger>(ATag, sink, FPool,
                                                         spdlog::async_overflow_policy::block);
    logger->set_level(spdlog::level::trace);
    logger->flush_on(spdlog::level::err);
    FLoggers.emplace(ATag, logger);
    return logger;
  }

  std::filesystem::path FFolder;
  std::string FModule;
  int FCount;
  int64_t FMaxBytes;
  std::shared_ptr<spdlog::details::thread_pool> FPool;
  std::shared_ptr<TBarrierSink> FBarrier;
  std::shared_ptr<spdlog::async_logger> FBarrierLogger;
  std::mutex FLock;
  std::map<std::string, std::shared_ptr<spdlog::async_logger>> FLoggers;
};

// Any ".." inside the text is also refused, so "a..b" fails while "a.b" passes; bytes 0x80 and up
// are allowed.
bool IsPlainPathSegment(const std::string& AText) {
  if (AText.empty() || AText == "." || AText == "..") return false;
  for (unsigned char c : AText) {
    if (c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':') return false;
  }
  return AText.find("..") == std::string::npos;
}

TMyLog::TMyLog() : FRootFilePath(BaseFolder()) {}

TMyLog::TMyLog(int ARoateFileCount, int ALogFileSize)
    : FRotateFileCount(ARoateFileCount), FLogFileSize(ALogFileSize), FRootFilePath(BaseFolder()) {}

TMyLog::TMyLog(const std::string& APrefix, int ARoateFileCount, int ALogFileSize)
    : FPrefix(APrefix),
      FRotateFileCount(ARoateFileCount),
      FLogFileSize(ALogFileSize),
      FRootFilePath(BaseFolder()) {}

TMyLog::TMyLog(const std::filesystem::path& ARootFilePath, const std::string& APrefix,
               int ARoateFileCount, int ALogFileSize)
    : FPrefix(APrefix),
      FRotateFileCount(ARoateFileCount),
      FLogFileSize(ALogFileSize),
      FRootFilePath(ARootFilePath) {}

// FLog is moved out under the lock and the writer is destroyed after the lock is released, so its
// drain does not hold FWriterLock.
TMyLog::~TMyLog() {
  std::shared_ptr<TLogWriter> w;
  {
    std::lock_guard lock(FWriterLock);
    w = std::move(FLog);
  }
  w.reset();
}

void TMyLog::BuildWriter(const std::filesystem::path& AFolder) {
  FLog = std::make_shared<TLogWriter>(AFolder, FRotateFileCount, FLogFileSize);
}

// Does nothing once a writer exists. Otherwise it builds one under {root}/logs, or under
// {root}/logs/users/{id} for a plain id.
void TMyLog::CheckBuildLogWriter() {
  std::lock_guard lock(FWriterLock);
  if (FLog) return;
  std::filesystem::path folder = FRootFilePath / "logs";
  // An id that is not one plain folder name logs as if no user were set.
  if (!FUserId.empty() && IsPlainPathSegment(FUserId)) folder = folder / "users" / FUserId;
  BuildWriter(folder);
}

// Only an unbuilt log takes the given count, size and folder; the folder is used as given, with no
// logs or users part. When a writer already exists, all three arguments are ignored.
void TMyLog::CheckBuildLogWriter(int ARotateFileCount, int ALogFileSize,
                                 const std::filesystem::path& ALogFilePath) {
  std::lock_guard lock(FWriterLock);
  if (FLog) return;
  FRotateFileCount = ARotateFileCount;
  FLogFileSize = ALogFileSize;
  BuildWriter(ALogFilePath);
}

std::filesystem::path TMyLog::LogFolder() const {
  std::lock_guard lock(FWriterLock);
  return FLog ? FLog->Folder() : std::filesystem::path();
}

// Levels 0..3 raise their own event first, then OnLog is raised for every level. Handlers run on
// the caller's thread after the line is queued.
void TMyLog::Notify(int ALevel, const std::string& AMessage, const std::string& ATag) {
  const TMyLogEvent* per = nullptr;
  switch (ALevel) {
    case 0:
      per = &OnDebug;
      break;
    case 1:
      per = &OnInfo;
      break;
    case 2:
      per = &OnWarning;
      break;
    case 3:
      per = &OnError;
      break;
    default:
      break;
  }
  if (per && *per) (*per)(this, AMessage, ATag);
  if (OnLog) OnLog(this, ALevel, AMessage, ATag);
}

namespace {
// Values outside 1..4, including 0 and negatives, map to debug.
spdlog::level::level_enum LevelOf(int ALevel) {
  switch (ALevel) {
    case 1:
      return spdlog::level::info;
    case 2:
      return spdlog::level::warn;
    case 3:
      return spdlog::level::err;
    case 4:
      return spdlog::level::critical;
    default:
      return spdlog::level::debug;
  }
}
}  // namespace

// Until a writer is built, lines are dropped and no event fires. Exceptions from the write or from
// an event handler are swallowed by the catch below.
void TMyLog::WriteLine(int ALevel, const std::string& AMessage, const std::string& ATag) {
  if (FLogDisabled) return;
  try {
    std::shared_ptr<TLogWriter> w;
    {
      std::lock_guard lock(FWriterLock);
      w = FLog;
    }
    if (!w) return;
    w->Write(LevelOf(ALevel), ATag, AMessage);
    Notify(ALevel, AMessage, ATag);
  } catch (...) {
    // a line that cannot be written is lost without notice
  }
}

// Format runs here, so a format that does not fit its arguments throws before WriteLine and is
// caught below.
void TMyLog::WriteFmt(int ALevel, std::string_view AMessage, std::span<const TFormatArg> aParams,
                      const std::string& ATag) {
  if (FLogDisabled) return;
  try {
    WriteLine(ALevel, Format(AMessage, aParams), ATag);
  } catch (...) {
    // a format that does not fit its arguments loses the line
  }
}

void TMyLog::Debug(const std::string& AMessage, const std::string& ATag) {
  WriteLine(0, AMessage, ATag);
}
void TMyLog::DebugFmt(std::string_view AMessage, std::span<const TFormatArg> aParams,
                      const std::string& ATag) {
  WriteFmt(0, AMessage, aParams, ATag);
}
void TMyLog::Info(const std::string& AMessage, const std::string& ATag) {
  WriteLine(1, AMessage, ATag);
}
void TMyLog::InfoFmt(std::string_view AMessage, std::span<const TFormatArg> aParams,
                     const std::string& ATag) {
  WriteFmt(1, AMessage, aParams, ATag);
}
void TMyLog::Warn(const std::string& AMessage, const std::string& ATag) {
  WriteLine(2, AMessage, ATag);
}
void TMyLog::WarnFmt(std::string_view AMessage, std::span<const TFormatArg> aParams,
                     const std::string& ATag) {
  WriteFmt(2, AMessage, aParams, ATag);
}
void TMyLog::Error(const std::string& AMessage, const std::string& ATag) {
  WriteLine(3, AMessage, ATag);
}
void TMyLog::ErrorFmt(std::string_view AMessage, std::span<const TFormatArg> aParams,
                      const std::string& ATag) {
  WriteFmt(3, AMessage, aParams, ATag);
}

// Other types than 0..3 raise only OnLog (see Notify).
void TMyLog::Log(int aType, const std::string& AMessage, const std::string& ATag) {
  WriteLine(aType, AMessage, ATag);
}

// Does nothing if no writer was built. Otherwise the old writer is destroyed outside the lock,
// draining its files. A new one is then built by the no-argument CheckBuildLogWriter, so a writer
// first made with an explicit folder comes back under logs/.
void TMyLog::Reset() {
  std::shared_ptr<TLogWriter> old;
  {
    std::lock_guard lock(FWriterLock);
    if (!FLog) return;
    old = std::move(FLog);
  }
  old.reset();  // drains and closes the old files
  CheckBuildLogWriter();
}

// Copies the writer under the lock and waits outside it, so other threads can keep writing during
// the wait.
void TMyLog::Flush() {
  std::shared_ptr<TLogWriter> w;
  {
    std::lock_guard lock(FWriterLock);
    w = FLog;
  }
  if (w) w->Flush();
}

// Setting the same id does nothing. A new id rebuilds the writer in its folder, but only if a
// writer was already built.
void TMyLog::SetUserId(const std::string& AValue) {
  if (AValue == FUserId) return;
  FUserId = AValue;
  Reset();
}

// Today's date as yyyy-mm-dd text.
std::string TMyLog::DefaultDateTag() const { return FormatDateTime("yyyy-mm-dd", Now()); }

// Removes subfolders of logs/general whose full path, compared as a string, sorts before the path
// of the day FLogArchiveDay days back written as yyyymmdd. With 3 days, a folder named for the day
// four days back sorts below the cutoff and goes; the one three days back equals it and stays.
void TMyLog::DeleteOldLogFiles() {
  try {
    const std::filesystem::path general = FRootFilePath / "logs" / "general";
    const std::string folder = general.string() + "/";
    const std::string cutoff =
        folder + FormatDateTime("yyyymmdd", Now() - 24.0 * FLogArchiveDay / 24.0);
    std::error_code ec;
    if (!std::filesystem::is_directory(general, ec)) return;
    // Targets are collected first and removed after the scan, so the directory is not changed
    // while it is being iterated.
    std::vector<std::filesystem::path> doomed;
    for (const auto& e : std::filesystem::directory_iterator(general)) {
      if (!e.is_directory()) continue;
      const std::string p = folder + e.path().filename().string();
      if (p < cutoff) doomed.push_back(e.path());
    }
    for (const auto& p : doomed) std::filesystem::remove_all(p);
  } catch (...) {
    // any failure ends the clean-up silently
  }
}

}  // namespace vantora
