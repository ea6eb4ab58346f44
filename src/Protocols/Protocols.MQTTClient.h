/*
 * A singleton MQTT client that joins the broker session of TMQTTClientBase with the frame builders
 * of TCmdSenderFamily, which it inherits protected so that only the senders named by
 * using-declarations are public. Frames built by the family come back to SendFrame, which
 * publishes them through SendCmd with an empty topic, so they follow the DefaultTopic rule.
 * FamilyConnected answers the family's connection test from the base's IsConnected. Incoming topic
 * and text arrive through the DoMQTTPublish override, and ProcessProtocolJA tells commands from
 * publications for the two hooks. FUserId and FDefaultTopic are plain state that the client core
 * sets through the accessors.
 */
#pragma once
// The market-data MQTT session "MainMQ": receives command frames and channel publications
// on its topics and hands them to the client core through two callbacks; subscribes the
// channel identifiers as topics. Main thread only.

#include <boost/json/array.hpp>
#include <string>
#include <string_view>

#include "MQTT.Client.h"
#include "Module.WebSockets.Core.h"
#include "Platform.JsonRead.h"
#include "Platform.MessageManager.h"
#include "Platform.Singletons.h"
#include "Protocols.CmdSender.h"

namespace vantora {

class TMySettings;

// Protected inheritance keeps the family's send interface out of reach for users of the class; the
// family talks back through the virtual overrides in the protected section.
class TMQTTClient : public TMQTTClientBase, protected TCmdSenderFamily {
  // Lets TSingleton call the protected constructor, so Instance is the way to obtain the object.
  friend class TSingleton<TMQTTClient>;

 public:
  // Every caller gets the same object, so a user id, default topic or hook set through one
  // reference is seen by all others.
  static TMQTTClient& Instance() { return TSingleton<TMQTTClient>::Instance(); }
  ~TMQTTClient() override;

  // Broker endpoint, account and retry interval from the settings' section "Servers".
  void ApplyServerSettings(const TMySettings& ASettings);

  const std::string& UserId() const { return FUserId; }
  void SetUserId(const std::string& AValue) { FUserId = AValue; }
  // Empty until SetDefaultTopic is called. Because SendFrame passes an empty topic, every frame
  // sent through the inherited senders goes to this topic.
  const std::string& DefaultTopic() const { return FDefaultTopic; }
  void SetDefaultTopic(const std::string& AValue) { FDefaultTopic = AValue; }

  // Dispatch hooks set by the client core; the connection argument is always nullptr.
  TProcessCmdEvent OnProcessCmd;
  TProcessChannelPublishEvent OnProcessChannelPublish;

  // The receive path of one payload after the connection test: JSON-array text only.
  void ProcessPayload(const std::string& ATopic, const std::string& AText);
  // Splits one parsed payload; true when it was a command or a publication.
  bool ProcessProtocolJA(const std::string& ATopic, const std::string& AText,
                         const json::array& AProtocolJA);

  // Only while active and connected; otherwise nothing is remembered.
  void SendChannelSubscribe(const std::string& AChanneldI);
  void SendChannelUnsubscribe(const std::string& AChanneldI);

  void SendChannelSubscribeRealtimeStock(std::string_view AStockCode);
  void SendChannelUnSubscribeRealtimeStock(std::string_view AStockCode);
  void SendChannelSubscribeCheDataFast(std::string_view AStockCode);
  void SendChannelUnSubscribeCheDataFast(std::string_view AStockCode);
  void SendChannelSubscribeCheDataSlow(std::string_view AStockCode);
  void SendChannelSubscribeCheData(std::string_view AStockCode);
  void SendChannelSubscribeCheDataFastAll();
  void SendChannelSubscribeCheDataSlowAll();
  void SendChannelSubscribeCheDataAll();
  void SendChannelSubscribeRealtimeSise();
  void SendChannelUnSubscribeRealtimeSise();
  void SendChannelSubscribeDayMAItemChange(std::string_view AStockCode);
  void SendChannelUnSubscribeDayMAItemChange(std::string_view AStockCode);
  void SendChannelSubscribeNewHighPriceData(std::string_view AStockCode);
  void SendChannelUnSubscribeNewHighPriceData(std::string_view AStockCode);
  void SendChannelSubscribePrevDayCandle(std::string_view AStockCode);
  void SendChannelUnSubscribePrevDayCandle(std::string_view AStockCode);
  void SendChannelSubscribeDailySP(std::string_view AStockCode);
  void SendChannelUnSubscribeDailySP(std::string_view AStockCode);
  void SendChannelSubscribeSPDetail(std::string_view AStockCode);
  void SendChannelUnSubscribeSPDetail(std::string_view AStockCode);
  void SendChannelSubscribeExtChart(std::string_view AStockCode);
  void SendChannelUnSubscribeExtChart(std::string_view AStockCode);
  void SendChannelSubscribeTimeAlarm();
  void SendChannelUnSubscribeTimeAlarm();
  void SendChannelSubscribeUserId(std::string_view AUserId, std::string_view ADeviceTypeName);

  // The shared simple market-data feeds (the base subscribes only while connected).
  void SubscribeSimpleSise();
  void SubscribeSimpleRealtimeStock();
  void SubscribeSimpleNewHighPriceData();
  void SubscribeSimpleDayMA();
  void SubscribeSimplePrevDayCandle();

  // Publishing; an empty topic means DefaultTopic (and nothing at all while that is empty).
  void SendCmd(const std::string& AText, const std::string& ATopic);
  void SendCmd(const json::array& AProtocolJA, const std::string& ATopic);
  void SendCmd(int32_t ACmd, const json::array& ADataJA, const std::string& ATopic);
  // Takes the channel id before the main command, while the TWSClient calls in this document pass
  // the main command first; keep the order straight when moving code between the two clients.
  void SendChannelCmd(const std::string& AChannelId, int32_t AMainCmd, int32_t ADataCmd,
                      const json::array& ADataJA);
  void SendReqStockItemSimple(std::string_view AStockCode);

  using TCmdSenderFamily::SendChannelSPItemChange;
  using TCmdSenderFamily::SendClearData;
  using TCmdSenderFamily::SendCRRankLogicItemChange;
  using TCmdSenderFamily::SendCRRankLogicItems;
  using TCmdSenderFamily::SendDataItemChange;
  using TCmdSenderFamily::SendDataItems;
  using TCmdSenderFamily::SendEchoTest;
  using TCmdSenderFamily::SendFinanceData;
  using TCmdSenderFamily::SendMarketStatusData;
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
  using TCmdSenderFamily::SendReqPredDayCandle;
  using TCmdSenderFamily::SendReqPrevDayCandles;
  using TCmdSenderFamily::SendReqSPItems;
  using TCmdSenderFamily::SendReqSPLogicItems;
  using TCmdSenderFamily::SendReqStockItems;
  using TCmdSenderFamily::SendReqStockItemsSimple;
  using TCmdSenderFamily::SendReqStockThemes;
  using TCmdSenderFamily::SendReqVolRankLogicItems;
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
  using TCmdSenderFamily::SendValueChange;
  using TCmdSenderFamily::SendVolRankLogicItemChange;
  using TCmdSenderFamily::SendVolRankLogicItems;
  using TCmdSenderFamily::SendVPLogicItemChange;
  using TCmdSenderFamily::SendVPLogicItems;

 protected:
  // Protected, and reached only through the TSingleton friend.
  TMQTTClient();
  // Base callbacks for connect and disconnect, each given the reason code and its name.
  void DoMQTTConnect(int AReasonCode, const std::string& AReasonName) override;
  void DoMQTTDisconnect(int AReasonCode, const std::string& AReasonName) override;
  // Receives the topic and text of each message delivered by the base.
  void DoMQTTPublish(const std::string& ATopic, const std::string& AText) override;
  // The empty topic makes every family frame follow SendCmd's DefaultTopic rule.
  void SendFrame(const json::array& AFrame) override { SendCmd(AFrame, std::string()); }
  // Takes the data array by value, so a caller can move its array in.
  void SendCmdFrame(int32_t ACmd, json::array ADataJA) override;
  // The family's connection test is the base's MQTT connection state.
  bool FamilyConnected() const override { return IsConnected(); }

 private:
  std::string FUserId;
  std::string FDefaultTopic;
  TJsonFrameParser FParser;
  // Handles for the four message-manager subscriptions, named like the ones TWSClient registers
  // for the command-request messages.
  TMessageSubscription FSubSendCmd, FSubSendCmdChannel, FSubSubscribe, FSubUnsubscribe;
};

}  // namespace vantora
