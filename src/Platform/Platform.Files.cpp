#include "Platform.Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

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

void WriteFileAtomic(const std::filesystem::path& AFileName, std::string_view AData,
                     bool AOwnerOnly) {
  std::string error;
  if (!ForceDirectories(AFileName.parent_path(), &error)) throw EInOutError(error);
  static std::atomic<unsigned> counter{0};
  auto tmp = AFileName;
  tmp += ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
  const int fd =
      ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, AOwnerOnly ? 0600 : 0644);
  if (fd < 0) throw EInOutError("Cannot create " + tmp.string() + ": " + ErrnoText(errno));
  const bool ok = WriteAll(fd, AData) && ::fsync(fd) == 0 && !Faulted(TFileWriteFault::Write);
  const int err = errno;
  ::close(fd);
  if (!ok) {
    ::unlink(tmp.c_str());
    throw EInOutError("Cannot write " + AFileName.string() + ": " + ErrnoText(err));
  }
  if (Faulted(TFileWriteFault::Rename) || ::rename(tmp.c_str(), AFileName.c_str()) != 0) {
    const int e = errno;
    ::unlink(tmp.c_str());
    throw EInOutError("Cannot replace " + AFileName.string() + ": " + ErrnoText(e));
  }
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
