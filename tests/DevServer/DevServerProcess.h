#pragma once
// Runs vantora-devserver as its own process on free loopback ports, in strict mode, so a
// test fails when the client side sends a frame the server cannot parse or does not know.

#include <QProcess>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vantora::test {

class TDevServerProcess {
 public:
  TDevServerProcess();
  ~TDevServerProcess();

  // Starts with the given extra arguments and waits for the ready line.
  bool Start(const std::vector<std::string>& AExtraArgs = {}, bool AWithBroker = false);
  // Ends it with SIGTERM; the exit code (-1 when it crashed or did not end).
  int Stop();
  bool Running() const;
  // The exit code after the process ended by itself (-1 while running).
  int ExitCode() const;

  uint16_t MarketPort() const { return FMarketPort; }
  uint16_t AccountPort() const { return FAccountPort; }
  uint16_t WebPort() const { return FWebPort; }
  uint16_t PushPort() const { return FPushPort; }
  uint16_t UploadPort() const { return FUploadPort; }
  const std::string& Output() const { return FOutput; }

  static constexpr const char* MarketPath = "$Cmfxcgp$";
  static constexpr const char* AccountPath = "_RlixsqiEiuat_";
  static constexpr const char* PushUser = "dorvask";
  static constexpr const char* PushPassword = "#!quermal!#";
  static constexpr int StockCount = 300;

 private:
  bool StartOnce(const std::vector<std::string>& AExtraArgs, bool AWithBroker);
  std::unique_ptr<QProcess> FProcess;
  std::string FOutput;
  uint16_t FMarketPort = 0, FAccountPort = 0, FWebPort = 0, FPushPort = 0, FUploadPort = 0;
};

}  // namespace vantora::test
