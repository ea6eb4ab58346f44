// Arbitrary text into the receive paths of both market-data transports: the WebSocket
// client's frame check, parse and split, and the MainMQ session's payload path, each
// handing on to the market-data core's dispatch and from there into the stores.
#include <stdlib.h>

#include <QCoreApplication>
#include <QObject>
#include <cstdint>
#include <filesystem>
#include <string>

#include "Client.Core.h"
#include "Data.StockItems.h"
#include "Module.WebSockets.Core.h"
#include "Protocols.MQTTClient.h"
#include "Utils.LogFileEx.h"

namespace {

using namespace vantora;

struct TTargets {
  QObject Connection;
  TMyWebSocketClient WS;
  TTargets() {
    auto& core = TClientCore::Instance();  // wires the MainMQ session's dispatch hooks
    WS.OnCmd = [&core](TWSConnection, const std::string& AText, const json::array& AProtocolJA,
                       int32_t ACmd, const json::array& ADataJA) {
      core.ProcessCmd(AText, AProtocolJA, ACmd, &ADataJA, {}, {});
    };
    WS.OnCmdChannelPublish = [&core](TWSConnection, const std::string& AText,
                                     const json::array& AProtocolJA, const std::string& AChannelId,
                                     int32_t ADataCmd, const json::array& ADataJA) {
      core.ProcessChannelPublish(AText, AProtocolJA, AChannelId, ADataCmd, &ADataJA);
    };
  }
};

TTargets* Targets = nullptr;
size_t Runs = 0;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  // Settings, data files and logs go to a scratch folder; file logging is off so the run
  // stays fast.
  const auto home = std::filesystem::temp_directory_path() / "vantora-fuzz-home";
  std::filesystem::create_directories(home);
  ::setenv("VANTORA_HOME", home.c_str(), 1);
  static QCoreApplication app(*argc, *argv);
  TMyLogEx::Instance().SetLogDisabled(true);
  // The server's order to end must not end the run.
  TClientCore::ApplicationTerminate() = [] {};
  Targets = new TTargets();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  const std::string text(reinterpret_cast<const char*>(AData), ASize);
  Targets->WS.ProcessFrameText(&Targets->Connection, text);
  TMQTTClient::Instance().ProcessPayload("CS", text);
  // Server frames may change the channel memory and grow the stores; keep both bounded.
  if (Targets->WS.ClientChannel().Count() > 1000) Targets->WS.ClientChannel().Clear();
  if (++Runs % 4096 == 0 || TStockItems::Instance().Count() > 5000) {
    TClientCore::Instance().ClearItems();
    TStockItems::Instance().Clear();
  }
  return 0;
}
