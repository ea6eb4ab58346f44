/*
 * Writes files crash-safely and reads whole files, turning system errors into texts that name the
 * file. TAtomicFileWriter builds a temporary name "<target>.tmp<pid>_<n>", records it in
 * PendingTemps and opens it. Write, Room and Advance fill a buffer; Flush swaps that buffer with a
 * spare and gives it to an asynchronous task. Commit waits for the task, syncs, closes and renames
 * the temporary over the target, then sweeps stale temporaries from the folder. A writer dropped
 * without Commit unlinks its temporary; the fault hook makes the sync or rename step fail on
 * demand.
 */
#include "Platform.Files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <future>
#include <system_error>
#include <mutex>
#include <set>

#include "Platform.Types.h"

namespace vantora {

namespace {

std::string ErrnoText(int e) { return std::strerror(e); }

std::atomic<TFileWriteFault> GWriteFault{TFileWriteFault::None};
std::atomic<int> GWriteFaultErrno{ENOSPC};

// Whether the test hook fails this step; sets errno as the system would.
bool Faulted(TFileWriteFault AStep) {
  if (GWriteFault.load() != AStep) return false;
  errno = GWriteFaultErrno.load();
  return true;
}

// Loops because write may store fewer bytes than asked; EINTR repeats the call, and any other
// error returns false with errno left for the caller.
bool WriteAll(int fd, std::string_view data) {
  const char* p = data.data();
  size_t left = data.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

// Temporary files this process is writing now; any other of our naming is stale.
std::mutex PendingLock;
// Full temporary paths, inserted before the open and erased on commit, failure or destruction; the
// sweep spares those of this pid that are listed here.
std::set<std::string> PendingTemps;

// "<target>.tmp<pid>_<n>", the temporary name WriteFileAtomic gives; its writer's pid.
bool IsOurTempName(const std::string& AName, pid_t& APid) {
  // For "data.json.tmp1234_7" the last ".tmp" is at 9, the digits 1234 end at '_', the count 7
  // runs to the end, and APid becomes 1234. A name starting with ".tmp", an empty or
  // over-nine-digit pid, no '_' or a non-digit after the count is rejected; nine digits keep stol
  // within the pid range.
  const size_t at = AName.rfind(".tmp");
  if (at == std::string::npos || at == 0) return false;
  size_t i = at + 4;
  const size_t pidStart = i;
  while (i < AName.size() && AName[i] >= '0' && AName[i] <= '9') ++i;
  if (i == pidStart || i - pidStart > 9 || i >= AName.size() || AName[i] != '_') return false;
  const size_t countStart = ++i;
  while (i < AName.size() && AName[i] >= '0' && AName[i] <= '9') ++i;
  if (i == countStart || i != AName.size()) return false;
  APid = static_cast<pid_t>(std::stol(AName.substr(pidStart, countStart - 1 - pidStart)));
  return true;
}

// A write killed half-way leaves its temporary file behind; the next write into the
// folder removes such leftovers of processes that are gone (and of ours not in flight).
void RemoveStaleTempFiles(const std::filesystem::path& AFolder) {
  std::error_code ec;
  // A bare file name has an empty parent path, meaning the current directory; an iteration error
  // just ends the sweep.
  std::filesystem::directory_iterator it(AFolder.empty() ? "." : AFolder, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    pid_t pid = 0;
    if (!IsOurTempName(it->path().filename().string(), pid)) continue;
    std::error_code fileEc;
    if (!it->is_regular_file(fileEc)) continue;
    bool stale;
    if (pid == ::getpid()) {
      std::lock_guard lock(PendingLock);
      stale = PendingTemps.count(it->path().string()) == 0;
    } else {
      // Signal 0 sends nothing and only probes the pid; only ESRCH (no such process) marks the
      // file stale, so a living process of another user (EPERM) keeps its file.
      stale = ::kill(pid, 0) != 0 && errno == ESRCH;
    }
    if (stale) std::filesystem::remove(it->path(), fileEc);
  }
}

}  // namespace

// The error of create_directories is not trusted on its own: success is judged by is_directory
// afterwards, so a folder that already exists counts as made. When the path exists as a file and
// no error was reported, not_a_directory gives the reason.
bool ForceDirectories(const std::filesystem::path& AFolder, std::string* AError) {
  if (AFolder.empty()) return true;
  std::error_code ec;
  std::filesystem::create_directories(AFolder, ec);
  std::error_code ec2;
  if (std::filesystem::is_directory(AFolder, ec2)) return true;
  if (AError) {
    if (!ec) ec = std::make_error_code(std::errc::not_a_directory);
    *AError = "Cannot create folder " + AFolder.string() + ": " + ec.message();
  }
  return false;
}

// The errno is stored before the step, so Faulted, seeing the new step, also sees its errno.
void SetFileWriteFault(TFileWriteFault AFault, int AErrno) noexcept {
  GWriteFaultErrno = AErrno;
  GWriteFault = AFault;
}

namespace {
// 2 << 20 = 2,097,152 bytes: the size of a fresh buffer and the threshold above which Write
// bypasses buffering.
constexpr size_t WriterChunk = size_t(2) << 20;
}  // namespace

// Failed and Errno are written by the chunk task and read by the owner only after Wait, whose
// future.get orders the two threads.
struct TAtomicFileWriter::TState {
  std::filesystem::path FileName;
  std::string TempName;
  int Fd = -1;
  // Set by the chunk writer; read after waiting for it.
  bool Failed = false;
  int Errno = 0;
  std::unique_ptr<char[]> Spare;
  size_t SpareCapacity = 0;
  std::future<void> Pending;

  void WriteChunk(const char* AData, size_t ASize) {
    // After the first failure later chunks are skipped, so Errno keeps the first reason.
    if (Failed) return;
    if (!WriteAll(Fd, std::string_view(AData, ASize))) {
      Failed = true;
      Errno = errno;
      return;
    }
  }
  void Wait() {
    // get leaves the future invalid, so a second Wait returns at once.
    if (Pending.valid()) Pending.get();
  }
};

TAtomicFileWriter::TAtomicFileWriter(const std::filesystem::path& AFileName, bool AOwnerOnly)
    : FState(std::make_unique<TState>()) {
  TState& s = *FState;
  s.FileName = AFileName;
  std::string error;
  if (!ForceDirectories(AFileName.parent_path(), &error)) throw EInOutError(error);
  // The counter keeps names of writers in this process distinct; the name is registered before the
  // open so a sweep running meanwhile leaves it alone.
  static std::atomic<unsigned> counter{0};
  auto tmp = AFileName;
  tmp += ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
  s.TempName = tmp.string();
  {
    std::lock_guard lock(PendingLock);
    PendingTemps.insert(s.TempName);
  }
  s.Fd = ::open(s.TempName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC,
                AOwnerOnly ? 0600 : 0644);
  if (s.Fd < 0) {
    const int e = errno;
    std::lock_guard lock(PendingLock);
    PendingTemps.erase(s.TempName);
    throw EInOutError("Cannot create " + s.TempName + ": " + ErrnoText(e));
  }
}

// Waits first so the task never writes into a closed descriptor; Fd is still open only when Commit
// did not run or did not reach its close, and then the temporary is unlinked.
TAtomicFileWriter::~TAtomicFileWriter() {
  TState& s = *FState;
  s.Wait();
  if (s.Fd >= 0) {
    ::close(s.Fd);
    ::unlink(s.TempName.c_str());
  }
  std::lock_guard lock(PendingLock);
  PendingTemps.erase(s.TempName);
}

// Hands the buffered text to the chunk writer and goes on in the spare buffer. A failed
// write is reported by Commit, so a writer can go on formatting without checks.
void TAtomicFileWriter::Flush() {
  if (FUsed == 0) return;
  TState& s = *FState;
  // Waits before the swap because Spare is the buffer the previous task may still be reading. On
  // the first flush Spare is empty with capacity 0, so FCapacity becomes 0 and Room allocates
  // afresh.
  s.Wait();
  const size_t size = FUsed;
  FUsed = 0;
  // After a failure the text is dropped and FUsed reset, so callers keep formatting into the same
  // buffer until Commit reports the error.
  if (s.Failed) return;
  std::swap(FBuffer, s.Spare);
  std::swap(FCapacity, s.SpareCapacity);
  const char* data = s.Spare.get();
  try {
    // The task holds s by reference; the destructor and Commit wait before TState goes away.
    s.Pending = std::async(std::launch::async, [&s, data, size] { s.WriteChunk(data, size); });
  } catch (const std::system_error&) {
    s.WriteChunk(data, size);  // no thread to spare: write it here
  }
}

// With FCapacity 2,097,152, FUsed 2,000,000 and ASize 200,000 the buffer is flushed; if the
// swapped-in buffer is smaller than 200,000 a new one of max(200,000, 2,097,152) bytes is made.
// The pointer holds until the next Room, Write or Flush.
char* TAtomicFileWriter::Room(size_t ASize) {
  if (FUsed + ASize > FCapacity) {
    Flush();
    if (ASize > FCapacity) {
      FCapacity = std::max(ASize, WriterChunk);
      FBuffer = std::make_unique_for_overwrite<char[]>(FCapacity);
    }
  }
  return FBuffer.get() + FUsed;
}

void TAtomicFileWriter::Write(std::string_view AData) {
  // Text of a chunk or more skips the buffer: queued text is flushed and waited for first so bytes
  // stay in order, then written on this thread.
  if (AData.size() >= WriterChunk) {
    Flush();
    FState->Wait();
    FState->WriteChunk(AData.data(), AData.size());
    return;
  }
  if (AData.empty()) return;
  std::memcpy(Room(AData.size()), AData.data(), AData.size());
  Advance(AData.size());
}

void TAtomicFileWriter::Commit() {
  TState& s = *FState;
  // A second Commit finds Fd closed and raises EBADF.
  if (s.Fd < 0) throw EInOutError("Cannot write " + s.FileName.string() + ": " + ErrnoText(EBADF));
  Flush();
  s.Wait();
  bool ok = !s.Failed;
  // fsync before rename puts the data on disk before the name points at them; the Write fault is
  // checked only after a successful fsync.
  if (ok) ok = ::fsync(s.Fd) == 0 && !Faulted(TFileWriteFault::Write);
  // The chunk task's saved error wins; otherwise the reason is errno left by fsync or the hook.
  const int err = s.Failed ? s.Errno : errno;
  ::close(s.Fd);
  s.Fd = -1;
  if (!ok) {
    ::unlink(s.TempName.c_str());
    throw EInOutError("Cannot write " + s.FileName.string() + ": " + ErrnoText(err));
  }
  // The Rename fault skips the rename itself; either way the temporary is removed and the target
  // kept.
  if (Faulted(TFileWriteFault::Rename) || ::rename(s.TempName.c_str(), s.FileName.c_str()) != 0) {
    const int e = errno;
    ::unlink(s.TempName.c_str());
    throw EInOutError("Cannot replace " + s.FileName.string() + ": " + ErrnoText(e));
  }
  {
    std::lock_guard lock(PendingLock);
    PendingTemps.erase(s.TempName);
  }
  // Runs only after a successful rename, with this writer's name already unregistered.
  RemoveStaleTempFiles(s.FileName.parent_path());
}

void WriteFileAtomic(const std::filesystem::path& AFileName, std::string_view AData,
                     bool AOwnerOnly) {
  TAtomicFileWriter writer(AFileName, AOwnerOnly);
  writer.Write(AData);
  writer.Commit();
}

bool TryWriteFileAtomic(const std::filesystem::path& AFileName, std::string_view AData,
                        bool AOwnerOnly, std::string* AError) noexcept {
  try {
    WriteFileAtomic(AFileName, AData, AOwnerOnly);
    return true;
  } catch (const std::exception& E) {
    if (AError) *AError = E.what();
  } catch (...) {
    if (AError) *AError = "Cannot write " + AFileName.string();
  }
  return false;
}

bool TryReadFileText(const std::filesystem::path& AFileName, std::string& AText,
                     std::string* AError) noexcept {
  // Building the message can throw; that is swallowed to keep noexcept, leaving AError unchanged.
  const auto fail = [&](int AErr) noexcept {
    try {
      if (AError) *AError = "Cannot read " + AFileName.string() + ": " + ErrnoText(AErr);
    } catch (...) {
    }
    return false;
  };
  const int fd = ::open(AFileName.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return fail(errno);
  try {
    std::string text;
    struct stat st {};
    // The size is trusted only for regular files; the read loop still runs to end of file, so a
    // file growing meanwhile is read whole.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) text.reserve(static_cast<size_t>(st.st_size));
    char buf[65536];
    for (;;) {
      const ssize_t n = ::read(fd, buf, sizeof buf);
      if (n == 0) break;
      if (n < 0) {
        if (errno == EINTR) continue;
        const int err = errno;
        ::close(fd);
        return fail(err);
      }
      text.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    AText = std::move(text);
    return true;
  } catch (...) {
    ::close(fd);
    return fail(ENOMEM);
  }
}

std::string ReadFileText(const std::filesystem::path& AFileName) {
  std::string s, error;
  if (!TryReadFileText(AFileName, s, &error)) throw EInOutError(error);
  return s;
}

// Only a complete three-byte mark is removed; the result is a view into the caller's text.
std::string_view StripUtf8Bom(std::string_view AText) {
  if (AText.size() >= 3 && static_cast<unsigned char>(AText[0]) == 0xEF &&
      static_cast<unsigned char>(AText[1]) == 0xBB && static_cast<unsigned char>(AText[2]) == 0xBF)
    AText.remove_prefix(3);
  return AText;
}

}  // namespace vantora
