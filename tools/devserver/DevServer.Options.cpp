/*
 * Turns the command line into TDevServerOptions through a table of setters for options that take a
 * value, a table of boolean flags, and one loop that accepts each option as "--name value" or
 * "--name=value". Each setter stores the text and reports whether it is acceptable, so the first
 * unknown, valueless or bad option stops parsing with a message in AError. The number parsers
 * insist that the whole text is consumed, and IsLoopbackHost limits the listen address to IPv4
 * loopback. UsageText lists the options and their defaults for the help output.
 */
#include "DevServer.Options.h"

#include <QHostAddress>
#include <QString>
#include <charconv>
#include <functional>
#include <map>

namespace vantora::devserver {

namespace {

// Reads into an unsigned and checks the range itself, so "70000" fails instead of wrapping; "",
// "80x" and "-1" fail because from_chars takes no sign and all text must be used.
bool ToU16(const std::string& AText, uint16_t& AOut) {
  unsigned v = 0;
  auto [p, ec] = std::from_chars(AText.data(), AText.data() + AText.size(), v);
  if (ec != std::errc() || p != AText.data() + AText.size() || v > 65535) return false;
  AOut = static_cast<uint16_t>(v);
  return true;
}

// Out-of-range text also fails: from_chars reports it through ec and leaves AOut unchanged.
bool ToI32(const std::string& AText, int32_t& AOut) {
  auto [p, ec] = std::from_chars(AText.data(), AText.data() + AText.size(), AOut);
  return ec == std::errc() && p == AText.data() + AText.size();
}

bool ToU64(const std::string& AText, uint64_t& AOut) {
  auto [p, ec] = std::from_chars(AText.data(), AText.data() + AText.size(), AOut);
  return ec == std::errc() && p == AText.data() + AText.size();
}

// stod may skip leading blanks, but trailing text fails the used check and negatives are refused,
// so "2.5" passes while "2.5/s" and "-1" fail; stod's throw on text with no number becomes false.
bool ToDouble(const std::string& AText, double& AOut) {
  try {
    size_t used = 0;
    AOut = std::stod(AText, &used);
    return used == AText.size() && AOut >= 0;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

bool IsLoopbackHost(const std::string& AHost) {
  QHostAddress a;
  if (!a.setAddress(QString::fromStdString(AHost))) return false;
  return a.protocol() == QAbstractSocket::IPv4Protocol && a.isLoopback();
}

std::string UsageText() {
  return "vantora-devserver: the local server side of every protocol (loopback only)\n"
         "  --host ADDR            listen address in 127.0.0.0/8 (127.0.0.1)\n"
         "  --market-port N        market-data WebSocket (19001)\n"
         "  --market-path TEXT     its request target without \"/\" ($Cmfxcgp$)\n"
         "  --account-port N       account-service WebSocket (19002)\n"
         "  --account-path TEXT    its request target (_RlixsqiEiuat_)\n"
         "  --web-port N           HTTP: update service, time stamp, data files, pages (19080)\n"
         "  --upload-port N        HTTP: the messenger's picture upload (19005)\n"
         "  --upload-user TEXT     its Basic user (dorvask)\n"
         "  --upload-password TEXT its Basic password (the settings' default)\n"
         "  --push-port N          MQTT broker (19003)\n"
         "  --push-user TEXT       broker user (dorvask)\n"
         "  --push-password TEXT   broker password (the settings' default)\n"
         "  --no-broker            publish to a broker that is already running\n"
         "  --mosquitto PATH       broker program (/usr/sbin/mosquitto)\n"
         "  --users FILE           users file (JSON); without it the demo user\n"
         "  --watch-file FILE      keeps the users' watch lists across restarts\n"
         "  --client-version TEXT  version a market login must carry (1.13.8.1)\n"
         "  --seed N               simulator seed (20240101)\n"
         "  --stocks N             number of stocks (2500)\n"
         "  --candles N            daily candles per stock (1300)\n"
         "  --rate N               live publications per second (200)\n"
         "  --soak-rate N          soak mode: frames per second (e.g. 10000)\n"
         "  --soak-seconds N       soak mode: for how long\n"
         "  --update-due           the update service says an update is due\n"
         "  --update-file PATH     the installer served when an update is due\n"
         "  --ready-file PATH      written once every endpoint listens\n"
         "  --strict               exit non-zero when a received frame did not parse or\n"
         "                         named an unknown command\n"
         "  --verbose              log every frame\n";
}

// AHelp is cleared first; everything not named on the command line keeps the value O already
// holds.
bool ParseOptions(const std::vector<std::string>& AArgs, TDevServerOptions& O, std::string& AError,
                  bool& AHelp) {
  AHelp = false;
  using TSetter = std::function<bool(const std::string&)>;
  // One option a line.
  // clang-format off
  const std::map<std::string, TSetter> valued = {
      {"--host", [&](const std::string& v) { O.Host = v; return IsLoopbackHost(v); }},
      {"--market-port", [&](const std::string& v) { return ToU16(v, O.MarketPort); }},
      {"--market-path", [&](const std::string& v) { O.MarketPath = v; return true; }},
      {"--account-port", [&](const std::string& v) { return ToU16(v, O.AccountPort); }},
      {"--account-path", [&](const std::string& v) { O.AccountPath = v; return true; }},
      {"--web-port", [&](const std::string& v) { return ToU16(v, O.WebPort); }},
      {"--push-port", [&](const std::string& v) { return ToU16(v, O.PushPort); }},
      {"--upload-port", [&](const std::string& v) { return ToU16(v, O.UploadPort); }},
      {"--upload-user", [&](const std::string& v) { return !(O.UploadUser = v).empty(); }},
      {"--upload-password", [&](const std::string& v) { return (O.UploadPassword = v), true; }},
      {"--push-user", [&](const std::string& v) { O.PushUser = v; return !v.empty(); }},
      {"--push-password", [&](const std::string& v) { O.PushPassword = v; return true; }},
      {"--mosquitto", [&](const std::string& v) { O.MosquittoPath = v; return true; }},
      {"--mosquitto-passwd", [&](const std::string& v) { O.MosquittoPasswdPath = v; return true; }},
      {"--users", [&](const std::string& v) { O.UsersFile = v; return true; }},
      {"--watch-file", [&](const std::string& v) { O.WatchFile = v; return true; }},
      {"--client-version", [&](const std::string& v) { O.ClientVersion = v; return true; }},
      {"--seed", [&](const std::string& v) { return ToU64(v, O.Seed); }},
      {"--stocks", [&](const std::string& v) { return ToI32(v, O.StockCount) && O.StockCount > 0; }},
      {"--candles", [&](const std::string& v) { return ToI32(v, O.CandleCount) && O.CandleCount > 0; }},
      {"--rate", [&](const std::string& v) { return ToDouble(v, O.TickRate); }},
      {"--soak-rate", [&](const std::string& v) { return ToDouble(v, O.SoakRate); }},
      {"--soak-seconds", [&](const std::string& v) { return ToDouble(v, O.SoakSeconds); }},
      {"--update-file", [&](const std::string& v) { O.UpdateFile = v; return true; }},
      {"--ready-file", [&](const std::string& v) { O.ReadyFile = v; return true; }},
  };
  // clang-format on
  const std::map<std::string, bool*> flags = {
      {"--strict", &O.Strict}, {"--verbose", &O.Verbose}, {"--update-due", &O.UpdateDue}};
  // Starts at 1 because AArgs[0] is the program name.
  for (size_t i = 1; i < AArgs.size(); ++i) {
    std::string name = AArgs[i], value;
    bool hasValue = false;
    // Only the first "=" splits, so "--users=a=b.json" gives the value "a=b.json".
    if (const size_t eq = name.find('='); eq != std::string::npos) {
      value = name.substr(eq + 1);
      name.resize(eq);
      hasValue = true;
    }
    // Help ends parsing at once with success, so later arguments are never checked.
    if (name == "--help" || name == "-h") {
      AHelp = true;
      return true;
    }
    if (name == "--no-broker") {
      O.StartBroker = false;
      continue;
    }
    // Flags take no value; any text after "=" on a flag is dropped and the flag is set to true.
    if (auto f = flags.find(name); f != flags.end()) {
      *f->second = true;
      continue;
    }
    auto s = valued.find(name);
    if (s == valued.end()) {
      AError = "unknown option " + name;
      return false;
    }
    // Without "=", the next argument is taken whatever it is, so "--users --strict" reads
    // "--strict" as the file name.
    if (!hasValue) {
      if (i + 1 >= AArgs.size()) {
        AError = "option " + name + " needs a value";
        return false;
      }
      value = AArgs[++i];
    }
    // Setters write into O before they validate, so after a bad value the field may already hold
    // it, e.g. "--stocks 0" leaves StockCount at 0 while returning false.
    if (!s->second(value)) {
      AError = "bad value for " + name;
      return false;
    }
  }
  return true;
}

}  // namespace vantora::devserver
