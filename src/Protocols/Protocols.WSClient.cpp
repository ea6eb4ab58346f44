/*
 * Implements TWSClient. The constructor turns four message-manager messages into outgoing frames,
 * and the destructor ends those subscriptions. ApplyServerSettings copies the market endpoint and
 * timers into the WebSocket base. Each per-stock method builds a channel id with TMyProtocolsEx
 * and passes it to the base's SendChannelSubscribe or SendChannelUnsubscribe.
 */
#include "Protocols.WSClient.h"

#include "Client.MySettings.h"
#include "Data.Items.Rank.h"
#include "Protocols.h"

namespace vantora {

using P = TMyProtocolsEx;

TWSClient::TWSClient() {
  auto& mm = TMessageManager::DefaultManager();
  // The qualified call names the base's SendCmd, which takes the main command and data directly,
  // rather than any same-named member reachable through the family.
  FSubSendCmd = SubscribeScoped<TMsgSendCmd>(
      mm, [this](const TMsgSendCmd& m) { TMyWebSocketClient::SendCmd(m.MainCmd, m.DataJA); });
  // The three channel requests send the frame only; the channel memory stays as it is.
  FSubSendCmdChannel = SubscribeScoped<TMsgSendCmdChannel>(mm, [this](const TMsgSendCmdChannel& m) {
    // Arguments go main command first, then channel id; TMQTTClient::SendChannelCmd takes the
    // channel id first.
    SendChannelCmd(m.MainCmd, m.ChannelId, m.DataCmd, m.DataJA);
  });
  FSubSubscribe = SubscribeScoped<TMsgSendCmdChannelSubscribe>(
      mm, [this](const TMsgSendCmdChannelSubscribe& m) {
        SendChannelCmd(m.MainCmd, m.ChannelId, m.DataCmd, m.DataJA);
      });
  FSubUnsubscribe = SubscribeScoped<TMsgSendCmdChannelUnsubscribe>(
      mm, [this](const TMsgSendCmdChannelUnsubscribe& m) {
        SendChannelCmd(m.MainCmd, m.ChannelId, m.DataCmd, m.DataJA);
      });
}

TWSClient::~TWSClient() {
  // Each lambda captures this. The handles are reset first in the destructor, before any member or
  // base is destroyed.
  FSubSendCmd.Reset();
  FSubSendCmdChannel.Reset();
  FSubSubscribe.Reset();
  FSubUnsubscribe.Reset();
}

void TWSClient::ApplyServerSettings(const TMySettings& ASettings) {
  SetServerHost(ASettings.MarketHost());
  // The port is narrowed to 16 bits; for example, a setting of 70000 would become 4464.
  SetServerPort(static_cast<uint16_t>(ASettings.MarketPort()));
  SetURLParameterText(ASettings.MarketPath());
  // The reconnect setting drives the base's watchdog interval.
  SetWatchDogIntervalMs(ASettings.MarketReconnectMs());
  SetPingIntervalMs(ASettings.MarketPingMs());
}

void TWSClient::SendDataItems(int32_t ADataId) {
  if (ADataId != DailySPDataId) return;
  json::array items;
  // The items are serialized from the TDailySPItems singleton at call time and moved into the
  // family's two-argument SendDataItems.
  TDailySPItems::Instance().ToJA(items);
  TCmdSenderFamily::SendDataItems(DailySPDataId, std::move(items));
}

void TWSClient::SendChannelSubscribeCheDataFast(std::string_view AStockCode) {
  // For stock code XYZ this subscribes channel FC|XYZ.
  SendChannelSubscribe(P::ChannelIdFastCheData(AStockCode));
}
void TWSClient::SendChannelSubscribeCheDataSlow(std::string_view AStockCode) {
  SendChannelSubscribe(P::ChannelIdSlowCheData(AStockCode));
}
void TWSClient::SendChannelSubscribeCheData(std::string_view AStockCode) {
  // FastChannel decides which one of the two channels, FC| or SC|, is subscribed; the other is not
  // touched.
  if (FastChannel)
    SendChannelSubscribeCheDataFast(AStockCode);
  else
    SendChannelSubscribeCheDataSlow(AStockCode);
}
void TWSClient::SendChannelSubscribeDayMAItemChange(std::string_view AStockCode) {
  SendChannelSubscribe(P::ChannelIdDayMA(AStockCode));
}
void TWSClient::SendChannelSubscribeNewHighPriceData(std::string_view AStockCode) {
  SendChannelSubscribe(P::ChannelIdNewHighPriceData(AStockCode));
}
void TWSClient::SendChannelSubscribePrevDayCandle(std::string_view AStockCode) {
  SendChannelSubscribe(P::ChannelIdPrevDayCandle(AStockCode));
}
void TWSClient::SendChannelSubscribeRealtimeStock(std::string_view AStockCode) {
  SendChannelSubscribe(P::ChannelIdRealtimeStock(AStockCode));
}
void TWSClient::SendChannelUnSubscribeCheDataFast(std::string_view AStockCode) {
  SendChannelUnsubscribe(P::ChannelIdFastCheData(AStockCode));
}
void TWSClient::SendChannelUnSubscribeDayMAItemChange(std::string_view AStockCode) {
  SendChannelUnsubscribe(P::ChannelIdDayMA(AStockCode));
}
void TWSClient::SendChannelUnSubscribeNewHighPriceData(std::string_view AStockCode) {
  SendChannelUnsubscribe(P::ChannelIdNewHighPriceData(AStockCode));
}
void TWSClient::SendChannelUnSubscribePrevDayCandle(std::string_view AStockCode) {
  SendChannelUnsubscribe(P::ChannelIdPrevDayCandle(AStockCode));
}
void TWSClient::SendChannelUnSubscribeRealtimeStock(std::string_view AStockCode) {
  SendChannelUnsubscribe(P::ChannelIdRealtimeStock(AStockCode));
}

}  // namespace vantora
