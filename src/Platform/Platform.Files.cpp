#include "Platform.Files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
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
std::set<std::string> PendingTemps;

// "<target>.tmp<pid>_<n>", the temporary name WriteFileAtomic gives; its writer's pid.
bool IsOurTempName(const std::string& AName, pid_t& APid) {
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
      stale = ::kill(pid, 0) != 0 && errno == ESRCH;
    }
    if (stale) std::filesystem::remove(it->path(), fileEc);
  }
}

}  // namespace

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

void SetFileWriteFault(TFileWriteFault AFault, int AErrno) noexcept {
  GWriteFaultErrno = AErrno;
  GWriteFault = AFault;
}

TAtomicFileWriter::TAtomicFileWriter(const std::filesystem::path& AFileName, bool AOwnerOnly)
    : FFileName(AFileName) {
  std::string error;
  if (!ForceDirectories(AFileName.parent_path(), &error)) throw EInOutError(error);
  static std::atomic<unsigned> counter{0};
  auto tmp = AFileName;
  tmp += ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
  FTempName = tmp.string();
  {
    std::lock_guard lock(PendingLock);
    PendingTemps.insert(FTempName);
  }
  FFd = ::open(FTempName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC,
               AOwnerOnly ? 0600 : 0644);
  if (FFd < 0) {
    const int e = errno;
    std::lock_guard lock(PendingLock);
    PendingTemps.erase(FTempName);
    throw EInOutError("Cannot create " + FTempName + ": " + ErrnoText(e));
  }
}

TAtomicFileWriter::~TAtomicFileWriter() {
  if (FFd >= 0) {
    ::close(FFd);
    ::unlink(FTempName.c_str());
  }
  std::lock_guard lock(PendingLock);
  PendingTemps.erase(FTempName);
}

// A failed write is reported by Commit, so a writer can go on formatting without checks.
void TAtomicFileWriter::Flush() {
  if (FUsed == 0) return;
  if (!FFailed && !WriteAll(FFd, std::string_view(FBuffer.get(), FUsed))) {
    FFailed = true;
    FErrno = errno;
  }
  FUsed = 0;
}

char* TAtomicFileWriter::Room(size_t ASize) {
  if (FUsed + ASize > FCapacity) {
    Flush();
    if (ASize > FCapacity) {
      FCapacity = std::max<size_t>(ASize, size_t(1) << 20);
      FBuffer = std::make_unique_for_overwrite<char[]>(FCapacity);
    }
  }
  return FBuffer.get() + FUsed;
}

void TAtomicFileWriter::Write(std::string_view AData) {
  if (AData.size() >= (size_t(1) << 20)) {
    Flush();
    if (!FFailed && !WriteAll(FFd, AData)) {
      FFailed = true;
      FErrno = errno;
    }
    return;
  }
  if (AData.empty()) return;
  std::memcpy(Room(AData.size()), AData.data(), AData.size());
  Advance(AData.size());
}

void TAtomicFileWriter::Commit() {
  if (FFd < 0) throw EInOutError("Cannot write " + FFileName.string() + ": " + ErrnoText(EBADF));
  Flush();
  bool ok = !FFailed;
  if (ok) ok = ::fsync(FFd) == 0 && !Faulted(TFileWriteFault::Write);
  const int err = FFailed ? FErrno : errno;
  ::close(FFd);
  FFd = -1;
  if (!ok) {
    ::unlink(FTempName.c_str());
    throw EInOutError("Cannot write " + FFileName.string() + ": " + ErrnoText(err));
  }
  if (Faulted(TFileWriteFault::Rename) || ::rename(FTempName.c_str(), FFileName.c_str()) != 0) {
    const int e = errno;
    ::unlink(FTempName.c_str());
    throw EInOutError("Cannot replace " + FFileName.string() + ": " + ErrnoText(e));
  }
  {
    std::lock_guard lock(PendingLock);
    PendingTemps.erase(FTempName);
  }
  RemoveStaleTempFiles(FFileName.parent_path());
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

std::string_view StripUtf8Bom(std::string_view AText) {
  if (AText.size() >= 3 && static_cast<unsigned char>(AText[0]) == 0xEF &&
      static_cast<unsigned char>(AText[1]) == 0xBB && static_cast<unsigned char>(AText[2]) == 0xBF)
    AText.remove_prefix(3);
  return AText;
}

}  // namespace vantora
