/*
 * Reads system figures: CPU usage from /proc/stat, the local IPv4 address through a host-name
 * lookup, and network reachability. GetCPURUsage reads the text, ParseProcStat turns the "cpu"
 * line into idle and total ticks, and CpuUsagePercent compares them with the baseline kept in this
 * file, which is then replaced. Each call therefore measures the interval since the previous
 * successful call. IsInternetConnected prefers Qt's reachability backend and scans the interfaces
 * when that gives no answer.
 */
#include "Utils.System.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkInformation>
#include <QNetworkInterface>
#include <cmath>
#include <sstream>

#include "Platform.Files.h"

namespace vantora {

namespace {

// The previous sample; shared between callers without a lock, as only the figure suffers.
TCpuTimes GCpuBaseline;

}  // namespace

std::optional<TCpuTimes> TSystemUtils::ParseProcStat(std::string_view AText) {
  std::istringstream in{std::string(AText)};
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string name;
    fields >> name;
    if (name != "cpu") continue;
    uint64_t values[10] = {};
    int count = 0;
    while (count < 10 && fields >> values[count]) ++count;
    // Fewer than four fields lack the idle column, so the line counts as malformed; per-core lines
    // such as "cpu0" never match the name.
    if (count < 4) return std::nullopt;
    TCpuTimes t;
    // user nice system idle iowait irq softirq steal [guest guest_nice: already in user]
    for (int i = 0; i < std::min(count, 8); ++i) t.Total += values[i];
    t.Idle = values[3] + (count > 4 ? values[4] : 0);
    return t;
  }
  return std::nullopt;
}

double TSystemUtils::CpuUsagePercent(const TCpuTimes& APrev, const TCpuTimes& ACur) {
  // Counters that did not move or went back, for example two identical samples, give 0.
  if (ACur.Total <= APrev.Total || ACur.Idle < APrev.Idle) return 0;
  const double total = static_cast<double>(ACur.Total - APrev.Total);
  const double idle = static_cast<double>(ACur.Idle - APrev.Idle);
  // Example: Total 1000 to 1200 and Idle 800 to 950 give (200 - 150) * 100 / 200 = 25.
  const double busy = std::clamp((total - idle) * 100.0 / total, 0.0, 100.0);
  // Cut to whole percent: 37.9 becomes 37.
  return std::trunc(busy);
}

double TSystemUtils::GetCPURUsage() {
  std::string text;
  if (!TryReadFileText("/proc/stat", text)) return 0;
  const auto cur = ParseProcStat(text);
  if (!cur) return 0;
  const double result = CpuUsagePercent(GCpuBaseline, *cur);
  // The baseline moves only after a successful read; a failed read keeps it, so the next success
  // spans both intervals.
  GCpuBaseline = *cur;
  return result;
}

std::string TSystemUtils::GetLocalIP() {
  const QHostInfo info = QHostInfo::fromName(QHostInfo::localHostName());
  if (info.error() != QHostInfo::NoError) return "127.0.0.1";
  std::string result;
  for (const QHostAddress& a : info.addresses())
    if (a.protocol() == QAbstractSocket::IPv4Protocol) result = a.toString().toStdString();
  return result;
}

bool TSystemUtils::IsInternetConnected() {
  if (QNetworkInformation::instance() ||
      QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability)) {
    const auto r = QNetworkInformation::instance()->reachability();
    // Unknown falls through to the interface scan; any other state that is not Online or Site
    // returns false.
    if (r != QNetworkInformation::Reachability::Unknown)
      return r == QNetworkInformation::Reachability::Online ||
             r == QNetworkInformation::Reachability::Site;
  }
  // No reachability backend here: any running interface with a routable address counts.
  for (const QNetworkInterface& i : QNetworkInterface::allInterfaces()) {
    const auto flags = i.flags();
    if (!(flags & QNetworkInterface::IsUp) || !(flags & QNetworkInterface::IsRunning) ||
        (flags & QNetworkInterface::IsLoopBack))
      continue;
    for (const QNetworkAddressEntry& e : i.addressEntries()) {
      const QHostAddress& a = e.ip();
      if (!a.isLoopback() && !a.isLinkLocal() && !a.isNull()) return true;
    }
  }
  return false;
}

}  // namespace vantora
