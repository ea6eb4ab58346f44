#pragma once
// System figures: CPU usage, the local IPv4 address, whether a network is up.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vantora {

// Cumulative CPU times of the whole system (the first "cpu" line of /proc/stat), in ticks.
struct TCpuTimes {
  uint64_t Idle = 0;   // idle + iowait
  uint64_t Total = 0;  // every field
};

class TSystemUtils {
 public:
  // System-wide CPU usage in whole percent (0..100) since the previous call; the first
  // call measures since boot.
  static double GetCPURUsage();
  // The last IPv4 address the host name resolves to; "127.0.0.1" when the name does not
  // resolve; empty when it resolves to no IPv4 address.
  static std::string GetLocalIP();
  // True when the system reports a network connection.
  static bool IsInternetConnected();

  // Reads the "cpu" line of /proc/stat text; nothing when it is missing or malformed.
  static std::optional<TCpuTimes> ParseProcStat(std::string_view AText);
  // Whole percent busy between two samples; 0 when no time passed.
  static double CpuUsagePercent(const TCpuTimes& APrev, const TCpuTimes& ACur);
};

}  // namespace vantora
