/*
 * TWSClient joins the market-data WebSocket client with TCmdSenderFamily. The family builds frames
 * and hands each one to SendFrame, which passes it unchanged to the base's SendCmd. The family's
 * connection test is FamilyConnected, which answers with the base's IsConnected. Protected
 * inheritance keeps the family hidden except for the senders re-exported by using-declarations.
 * The constructor registers message-manager listeners that capture this, and the destructor resets
 * them.
 */
#pragma once
// The market-data WebSocket transport with the typed send family, the per-stock channel
// subscriptions and listeners for the command-request messages.

#include <string_view>

#include "Module.WebSockets.Core.h"
#include "Platform.MessageManager.h"
#include "Protocols.CmdSender.h"

namespace vantora {

class TMySettings;

class TWSClient : public TMyWebSocketClient, protected TCmdSenderFamily {
 public:
  TWSClient();
  ~TWSClient() override;

  // Endpoint and intervals from the settings' section "Servers".
  void ApplyServerSettings(const TMySettings& ASettings);

  // Subscriptions are remembered also while offline and sent on every connect.
  void SendChannelSubscribeCheDataFast(std::string_view AStockCode);
  void SendChannelSubscribeCheDataSlow(std::string_view AStockCode);
  // Subscribes either the fast or the slow channel, chosen by the FastChannel flag, never both.
  void SendChannelSubscribeCheData(std::string_view AStockCode);
  // Channel DA|code, on which NewCmdChannelDayMAItemChange publishes.
  void SendChannelSubscribeDayMAItemChange(std::string_view AStockCode);
  // Channel NH|code, on which NewCmdChannelNewHighPriceData publishes.
  void SendChannelSubscribeNewHighPriceData(std::string_view AStockCode);
  // Channel PC|code, on which NewCmdChannelPrevDayCandle publishes.
  void SendChannelSubscribePrevDayCandle(std::string_view AStockCode);
  // Channel RS|code, which also carries the finance-data publications built by TMyProtocolsEx.
  void SendChannelSubscribeRealtimeStock(std::string_view AStockCode);
  void SendChannelUnSubscribeCheDataFast(std::string_view AStockCode);
  void SendChannelUnSubscribeDayMAItemChange(std::string_view AStockCode);
  void SendChannelUnSubscribeNewHighPriceData(std::string_view AStockCode);
  void SendChannelUnSubscribePrevDayCandle(std::string_view AStockCode);
  void SendChannelUnSubscribeRealtimeStock(std::string_view AStockCode);

  using TCmdSenderFamily::SendChannelSPItemChange;
  // Only the daily supply/demand collection (data id 16) is sent; other ids send nothing.
  void SendDataItems(int32_t ADataId);
  using TCmdSenderFamily::SendClearData;
  using TCmdSenderFamily::SendCRRankLogicItemChange;
  using TCmdSenderFamily::SendCRRankLogicItems;
  using TCmdSenderFamily::SendDataItemChange;
  using TCmdSenderFamily::SendDataItems;
  using TCmdSenderFamily::SendEchoTest;
  using TCmdSenderFamily::SendFinanceData;
  using TCmdSenderFamily::SendLoginReq;
  using TCmdSenderFamily::SendMarketStatusData;
  using TCmdSenderFamily::SendNetCheData;
  using TCmdSenderFamily::SendReqBlackList;
  using TCmdSenderFamily::SendReqCRRankLogicItems;
  using TCmdSenderFamily::SendReqDailySPItemAll;
  using TCmdSenderFamily::SendReqDailySPItems;
  using TCmdSenderFamily::SendReqDataItem;
  using TCmdSenderFamily::SendReqDataItems;
  using TCmdSenderFamily::SendReqDayCandles;
  using TCmdSenderFamily::SendReqDayCandlesMini;
  using TCmdSenderFamily::SendReqDayMAItems;
  using TCmdSenderFamily::SendReqMarketStatusData;
  using TCmdSenderFamily::SendReqMarketTimeType;
  using TCmdSenderFamily::SendReqMarketTimeTypeUpdate;
  using TCmdSenderFamily::SendReqPredDayCandle;
  using TCmdSenderFamily::SendReqPrevDayCandles;
  using TCmdSenderFamily::SendReqSPItems;
  using TCmdSenderFamily::SendReqSPLogicItems;
  using TCmdSenderFamily::SendReqStockItems;
  using TCmdSenderFamily::SendReqStockItemsCompact;
  using TCmdSenderFamily::SendReqStockItemSimple;
  using TCmdSenderFamily::SendReqStockItemsSimple;
  using TCmdSenderFamily::SendReqStockThemes;
  using TCmdSenderFamily::SendReqTime;
  using TCmdSenderFamily::SendReqVPLogicItems;
  using TCmdSenderFamily::SendReqWhiteCL;
  using TCmdSenderFamily::SendSPItemChange;
  using TCmdSenderFamily::SendSPItems;
  using TCmdSenderFamily::SendSPLogicItemChange;
  using TCmdSenderFamily::SendSPLogicItems;
  using TCmdSenderFamily::SendStockFinanceData;
  using TCmdSenderFamily::SendStockItemChange;
  using TCmdSenderFamily::SendStockItems;
  using TCmdSenderFamily::SendStockSPItemUpdate;
  using TCmdSenderFamily::SendStockThemes;
  using TCmdSenderFamily::SendTermiateApp;
  using TCmdSenderFamily::SendUpdateStockItemStdPrice;
  using TCmdSenderFamily::SendValueChange;
  using TCmdSenderFamily::SendVPLogicItemChange;
  using TCmdSenderFamily::SendVPLogicItems;

 protected:
  // Family frames go to the base's SendCmd unchanged and without a topic.
  void SendFrame(const json::array& AFrame) override { SendCmd(AFrame); }
  // Family sends test the live WebSocket connection.
  bool FamilyConnected() const override { return IsConnected(); }

 private:
  // Handles for the four command-request listeners, reset in the destructor.
  TMessageSubscription FSubSendCmd, FSubSendCmdChannel, FSubSubscribe, FSubUnsubscribe;
};

}  // namespace vantora
