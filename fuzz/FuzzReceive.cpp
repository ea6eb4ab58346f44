// Arbitrary text into the receive paths of both market-data transports: the WebSocket
// client's frame check, parse and split, and the MainMQ session's payload path, each with
// dispatch hooks that read what they are given.
#include <stdlib.h>

#include <QCoreApplication>
#include <QObject>
#include <cstdint>
#include <filesystem>
#include <string>

#include "Module.WebSockets.Core.h"
#include "Protocols.MQTTClient.h"
#include "Utils.LogFileEx.h"

namespace {

using namespace vantora;

size_t Sink = 0;

void Touch(const json::array& AJA) {
  Sink += AJA.size();
  for (const auto& v : AJA)
    if (v.is_array()) Sink += v.get_array().size();
}

struct TTargets {
  QObject Connection;
  TMyWebSocketClient WS;
  TTargets() {
    WS.OnCmd = [](TWSConnection, const std::string& AText, const json::array& AProtocolJA,
                  int32_t ACmd, const json::array& ADataJA) {
      Sink += AText.size() + AProtocolJA.size() + static_cast<size_t>(ACmd);
      Touch(ADataJA);
    };
    WS.OnCmdChannel = [](TWSConnection, const std::string&, const json::array&, int32_t,
                         const std::string& AChannelId, int32_t, const json::array& ADataJA) {
      Sink += AChannelId.size();
      Touch(ADataJA);
    };
    WS.OnCmdChannelPublish = [](TWSConnection, const std::string&, const json::array&,
                                const std::string& AChannelId, int32_t ADataCmd,
                                const json::array& ADataJA) {
      Sink += AChannelId.size() + static_cast<size_t>(ADataCmd);
      Touch(ADataJA);
    };
    auto& mq = TMQTTClient::Instance();
    mq.OnProcessCmd = WS.OnCmd;
    mq.OnProcessChannelPublish = WS.OnCmdChannelPublish;
  }
};

TTargets* Targets = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  // Settings and logs go to a scratch folder; file logging is off so the run stays fast.
  const auto home = std::filesystem::temp_directory_path() / "vantora-fuzz-home";
  std::filesystem::create_directories(home);
  ::setenv("VANTORA_HOME", home.c_str(), 1);
  static QCoreApplication app(*argc, *argv);
  TMyLogEx::Instance().SetLogDisabled(true);
  Targets = new TTargets();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  const std::string text(reinterpret_cast<const char*>(AData), ASize);
  Targets->WS.ProcessFrameText(&Targets->Connection, text);
  TMQTTClient::Instance().ProcessPayload("CS", text);
  // Server frames may change the channel memory; keep it from growing without bound.
  if (Targets->WS.ClientChannel().Count() > 1000) Targets->WS.ClientChannel().Clear();
  return 0;
}
