/*
 * Derives every folder from the executable's path, read through the Linux /proc/self/exe link;
 * VANTORA_HOME is read again on each call.
 */
#include "Platform.BaseFolder.h"

#include <cstdlib>
#include <system_error>

namespace vantora {

std::filesystem::path ExecutablePath() {
  std::error_code ec;
  auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
  // If the link cannot be read, the path becomes the current folder plus "vantora", so BaseFolder
  // then gives the current folder.
  if (ec) return std::filesystem::current_path(ec) / "vantora";
  return p;
}

std::string ExecutableName() { return ExecutablePath().stem().string(); }

std::filesystem::path BaseFolder() {
  if (const char* home = std::getenv("VANTORA_HOME"); home && *home)
    return std::filesystem::path(home);
  return ExecutablePath().parent_path();
}

std::filesystem::path DataFolder() { return BaseFolder() / "data"; }
std::filesystem::path LogsFolder() { return BaseFolder() / "logs"; }

}  // namespace vantora
