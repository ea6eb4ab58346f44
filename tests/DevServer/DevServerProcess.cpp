#include "DevServerProcess.h"

#include <QStringList>
#include <cstdlib>

#include "TestServers.h"
#include "TestSupport.h"

namespace vantora::test {

TDevServerProcess::TDevServerProcess() = default;

TDevServerProcess::~TDevServerProcess() { Stop(); }

bool TDevServerProcess::Start(const std::vector<std::string>& AExtraArgs, bool AWithBroker) {
  // A port found free can be taken by another test process before the server binds it; such a
  // start is tried again on fresh ports.
  for (int attempt = 0;; ++attempt) {
    if (StartOnce(AExtraArgs, AWithBroker)) return true;
    if (attempt == 2 || FOutput.find("already in use") == std::string::npos) return false;
  }
}

bool TDevServerProcess::StartOnce(const std::vector<std::string>& AExtraArgs, bool AWithBroker) {
  FMarketPort = FreeLoopbackPort();
  FAccountPort = FreeLoopbackPort();
  FWebPort = FreeLoopbackPort();
  FPushPort = FreeLoopbackPort();
  QStringList args = {"--strict",
                      "--stocks",
                      QString::number(StockCount),
                      "--candles",
                      "300",
                      "--seed",
                      "7",
                      "--market-port",
                      QString::number(FMarketPort),
                      "--account-port",
                      QString::number(FAccountPort),
                      "--web-port",
                      QString::number(FWebPort),
                      "--push-port",
                      QString::number(FPushPort),
                      "--upload-port",
                      "0"};
  if (!AWithBroker) args << "--no-broker";
  for (const auto& a : AExtraArgs) args << QString::fromStdString(a);
  FOutput.clear();
  FProcess = std::make_unique<QProcess>();
  FProcess->setProcessChannelMode(QProcess::MergedChannels);
  QObject::connect(FProcess.get(), &QProcess::readyRead, FProcess.get(),
                   [this] { FOutput += FProcess->readAll().toStdString(); });
  FProcess->start(QStringLiteral(VANTORA_DEVSERVER_EXE), args);
  const bool ready = PumpUntil(
      [this] {
        return FOutput.find("READY ") != std::string::npos ||
               FProcess->state() == QProcess::NotRunning;
      },
      20000);
  // The upload port is the system's choice: the ready line names it.
  if (const size_t at = FOutput.find(" upload="); at != std::string::npos)
    FUploadPort = static_cast<uint16_t>(std::atoi(FOutput.c_str() + at + 8));
  return ready && FProcess->state() == QProcess::Running;
}

bool TDevServerProcess::Running() const {
  return FProcess && FProcess->state() != QProcess::NotRunning;
}

int TDevServerProcess::ExitCode() const {
  if (!FProcess || Running()) return -1;
  return FProcess->exitStatus() == QProcess::NormalExit ? FProcess->exitCode() : -1;
}

int TDevServerProcess::Stop() {
  if (!FProcess) return -1;
  if (Running()) {
    FProcess->terminate();
    PumpUntil([this] { return !Running(); }, 10000);
    if (Running()) {
      FProcess->kill();
      FProcess->waitForFinished(5000);
      FProcess.reset();
      return -1;
    }
  }
  FOutput += FProcess->readAll().toStdString();
  const int code = ExitCode();
  FProcess.reset();
  return code;
}

}  // namespace vantora::test
