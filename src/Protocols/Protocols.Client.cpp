/*
 * Implements the market-data sender over the WebSocket client. Construction applies the server
 * settings, and teardown unhooks the client. Every send path serialises its JSON and ends in the
 * client's SendText.
 */
#include "Protocols.Client.h"

#include "Client.MySettings.h"
#include "Platform.JsonWriter.h"
#include "Protocols.h"

namespace vantora {

TProtoClient::TProtoClient() : FWSClient(std::make_unique<TWSClient>()) {
  FNetLibType = TNetLibType::ntWS;
  FWSClient->ApplyServerSettings(TMySettings::Instance());
}

// Deactivates the client first, then clears its handlers before freeing it, so nothing raised
// while it is destroyed calls back into this object.
TProtoClient::~TProtoClient() {
  if (!FWSClient) return;
  FWSClient->SetActive(false);
  FWSClient->OnConnect = nullptr;
  FWSClient->OnDisconnect = nullptr;
  FWSClient->OnError = nullptr;
  FWSClient->OnCmd = nullptr;
  FWSClient->OnCmdChannel = nullptr;
  FWSClient->OnCmdChannelPublish = nullptr;
  FWSClient.reset();
}

void TProtoClient::SetActive(bool AValue) {
  if (FNetLibType == TNetLibType::ntWS) FWSClient->SetActive(AValue);
}

void TProtoClient::SendProtocol(const std::string& AProtocolText) {
  if (FNetLibType == TNetLibType::ntWS) FWSClient->SendText(AProtocolText);
}

void TProtoClient::SendProtocol(const json::array& AProtocolJA) {
  SendProtocol(JsonWrite(AProtocolJA));
}

void TProtoClient::SendCmd(int32_t ACmd, const json::array& ADataJA) {
  try {
    SendProtocol(JsonWrite(TMyProtocols::NewCmdJA(ACmd, ADataJA)));
  } catch (...) {
  }
}

}  // namespace vantora
