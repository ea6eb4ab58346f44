#include "Platform.Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "Platform.Types.h"

namespace vantora {

bool ForceDirectories(const std::filesystem::path& AFolder) {
  if (AFolder.empty()) return true;
  std::error_code ec;
  std::filesystem::create_directories(AFolder, ec);
  return std::filesystem::is_directory(AFolder, ec);
}

namespace {

std::string ErrnoText(int e) { return std::strerror(e); }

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

void WriteFileAtomic(const std::filesystem::path& AFileName, std::string_view AData,
                     bool AOwnerOnly) {
  if (!ForceDirectories(AFileName.parent_path()))
    throw EInOutError("Cannot create folder " + AFileName.parent_path().string());
  static std::atomic<unsigned> counter{0};
  auto tmp = AFileName;
  tmp += ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
  const int fd =
      ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, AOwnerOnly ? 0600 : 0644);
  if (fd < 0) throw EInOutError("Cannot create " + tmp.string() + ": " + ErrnoText(errno));
  const bool ok = WriteAll(fd, AData) && ::fsync(fd) == 0;
  const int err = errno;
  ::close(fd);
  if (!ok) {
    ::unlink(tmp.c_str());
    throw EInOutError("Cannot write " + AFileName.string() + ": " + ErrnoText(err));
  }
  if (::rename(tmp.c_str(), AFileName.c_str()) != 0) {
    const int e = errno;
    ::unlink(tmp.c_str());
    throw EInOutError("Cannot replace " + AFileName.string() + ": " + ErrnoText(e));
  }
}

bool TryWriteFileAtomic(const std::filesystem::path& AFileName, std::string_view AData,
                        bool AOwnerOnly) noexcept {
  try {
    WriteFileAtomic(AFileName, AData, AOwnerOnly);
    return true;
  } catch (...) {
    return false;
  }
}

bool TryReadFileText(const std::filesystem::path& AFileName, std::string& AText) noexcept {
  try {
    std::ifstream in(AFileName, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) return false;
    AText = std::move(ss).str();
    return true;
  } catch (...) {
    return false;
  }
}

std::string ReadFileText(const std::filesystem::path& AFileName) {
  std::string s;
  if (!TryReadFileText(AFileName, s)) throw EInOutError("Cannot read " + AFileName.string());
  return s;
}

std::string_view StripUtf8Bom(std::string_view AText) {
  if (AText.size() >= 3 && static_cast<unsigned char>(AText[0]) == 0xEF &&
      static_cast<unsigned char>(AText[1]) == 0xBB && static_cast<unsigned char>(AText[2]) == 0xBF)
    AText.remove_prefix(3);
  return AText;
}

}  // namespace vantora
