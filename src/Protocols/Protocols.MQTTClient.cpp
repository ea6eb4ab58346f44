/*
 * Runs the push-side MQTT client: the settings give host, port, credentials and watchdog interval.
 * Message-manager subscriptions turn posted send requests into publishes. Incoming publishes pass
 * through the base hooks, are parsed as JSON arrays and are dispatched to the OnProcess handlers,
 * either as plain commands or as channel publications. Connect and disconnect are rebroadcast as
 * pub/sub messages. Outgoing command frames carry FUserId and go to FDefaultTopic unless a topic
 * is given.
 */
#include "Protocols.MQTTClient.h"

#include "Client.MySettings.h"
#include "Platform.JsonWriter.h"
#include "Protocols.h"
#include "Shared.Data.Types.h"
#include "Utils.JsonHelper.h"
#include "Utils.MyDebug.h"

namespace vantora {

using P = TMyProtocolsEx;

// The four subscriptions are scoped handles kept in members, so each one lives until Reset in the
// destructor.
TMQTTClient::TMQTTClient() {
  FClassName = "TMQTTClient";
  SetName("MainMQ");
  ApplyServerSettings(TMySettings::Instance());
  auto& mm = TMessageManager::DefaultManager();
  // An empty topic makes SendCmd publish to the default topic.
  FSubSendCmd = SubscribeScoped<TMsgSendCmd>(
      mm, [this](const TMsgSendCmd& m) { SendCmd(m.MainCmd, m.DataJA, std::string()); });
  FSubSendCmdChannel = SubscribeScoped<TMsgSendCmdChannel>(mm, [this](const TMsgSendCmdChannel& m) {
    SendChannelCmd(m.ChannelId, m.MainCmd, m.DataCmd, m.DataJA);
  });
  // Subscribe and unsubscribe requests are published as channel commands like any other. These
  // handlers never call the broker-level Subscribe or UnSubscribe.
  FSubSubscribe = SubscribeScoped<TMsgSendCmdChannelSubscribe>(
      mm, [this](const TMsgSendCmdChannelSubscribe& m) {
        SendChannelCmd(m.ChannelId, m.MainCmd, m.DataCmd, m.DataJA);
      });
  FSubUnsubscribe = SubscribeScoped<TMsgSendCmdChannelUnsubscribe>(
      mm, [this](const TMsgSendCmdChannelUnsubscribe& m) {
        SendChannelCmd(m.ChannelId, m.MainCmd, m.DataCmd, m.DataJA);
      });
}

// Subscriptions are dropped before the handlers are cleared, so no posted message can start a send
// while the object is being torn down.
TMQTTClient::~TMQTTClient() {
  FSubSendCmd.Reset();
  FSubSendCmdChannel.Reset();
  FSubSubscribe.Reset();
  FSubUnsubscribe.Reset();
  OnProcessCmd = nullptr;
  OnProcessChannelPublish = nullptr;
}

void TMQTTClient::ApplyServerSettings(const TMySettings& ASettings) {
  SetServerHost(ASettings.PushHost());
  // The port is narrowed to 16 bits, so a setting of 70000 would become 4464.
  SetServerPort(static_cast<uint16_t>(ASettings.PushPort()));
  SetUserName(ASettings.PushUser());
  SetPassword(ASettings.PushPassword());
  SetWatchDogIntervalMs(ASettings.PushReconnectMs());
}

// The base runs first. The connected message is sent only if the client counts as connected
// afterwards, so a refused connect posts nothing.
void TMQTTClient::DoMQTTConnect(int AReasonCode, const std::string& AReasonName) {
  TMQTTClientBase::DoMQTTConnect(AReasonCode, AReasonName);
  if (IsConnected()) TMessageManager::DefaultManager().SendMessage(TMsgPubSubClientConnected());
}

// Unlike connect, the disconnected message is posted on every call, whatever the reason code.
void TMQTTClient::DoMQTTDisconnect(int AReasonCode, const std::string& AReasonName) {
  TMQTTClientBase::DoMQTTDisconnect(AReasonCode, AReasonName);
  TMessageManager::DefaultManager().SendMessage(TMsgPubSubClientDisconnected());
}

// A publish that arrives while not connected is passed to the base but is not parsed.
void TMQTTClient::DoMQTTPublish(const std::string& ATopic, const std::string& AText) {
  TMQTTClientBase::DoMQTTPublish(ATopic, AText);
  if (!IsConnected()) return;
  ProcessPayload(ATopic, AText);
}

// A quick shape test discards text that is not a JSON array before parsing. ProcessProtocolJA
// catches its own exceptions, so the catch here sees parser and ReadArray failures.
void TMQTTClient::ProcessPayload(const std::string& ATopic, const std::string& AText) {
  if (!IsJsonArrayText(AText)) return;
  try {
    FParser.ParseFrame(
        AText, [&](const json::value& v) { ProcessProtocolJA(ATopic, AText, ReadArray(v)); });
  } catch (const std::exception& e) {
    // Text that looks like an array but is no valid JSON: logged like the frame errors below.
    LogExceptionLine("TMQTTClient.DoMQTTPublish", e);
  }
}

// Two frame shapes are handled: [ChannelPublish, channelId, dataCmd, dataJA], which needs four
// elements, and [cmd, dataJA] for any positive cmd. The result is true once a shape is recognised,
// even with no handler set or if a later read throws. For example, [ChannelPublish, "C", 5, []]
// gives true and [0, []] gives false. The handlers receive nullptr as their first argument.
bool TMQTTClient::ProcessProtocolJA(const std::string&, const std::string& AText,
                                    const json::array& AProtocolJA) {
  bool result = false;
  // A frame with fewer than two elements carries no data array, so it is ignored.
  if (AProtocolJA.size() <= 1) return result;
  try {
    const int32_t v = ReadInt(AProtocolJA, 0);
    if (v == TMyProtocols::ChannelPublish) {
      if (AProtocolJA.size() <= 3) return result;
      result = true;
      const std::string channelId = ReadStr(AProtocolJA, 1);
      const int32_t dataCmd = ReadInt(AProtocolJA, 2);
      const json::array& dataJA = ReadArray(AProtocolJA, 3);
      if (OnProcessChannelPublish)
        OnProcessChannelPublish(nullptr, AText, AProtocolJA, channelId, dataCmd, dataJA);
    } else if (v > 0) {
      result = true;
      const json::array& dataJA = ReadArray(AProtocolJA, 1);
      if (OnProcessCmd) OnProcessCmd(nullptr, AText, AProtocolJA, v, dataJA);
    }
  } catch (const std::exception& e) {
    // Read errors are logged with the exception text passed through LogSafeText, and the return
    // value keeps whatever result held by then.
    TMyDebug::Instance().DebugOutput("%s.ProcessProtocolJA|%s",
                                     {ClassName(), LogSafeText(e.what())}, false, true,
                                     "Exception");
  }
  return result;
}

// Requests made while inactive or disconnected are dropped, not queued for a later connect.
void TMQTTClient::SendChannelSubscribe(const std::string& AChanneldI) {
  if (Active() && IsConnected()) Subscribe(AChanneldI, false);
}

void TMQTTClient::SendChannelUnsubscribe(const std::string& AChanneldI) {
  if (Active() && IsConnected()) UnSubscribe(AChanneldI);
}

void TMQTTClient::SendChannelSubscribeRealtimeStock(std::string_view AStockCode) {
  SendChannelSubscribe(P::ChannelIdRealtimeStock(AStockCode));
}
void TMQTTClient::SendChannelUnSubscribeRealtimeStock(std::string_view AStockCode) {
  SendChannelUnsubscribe(P::ChannelIdRealtimeStock(AStockCode));
}
void TMQTTClient::SendChannelSubscribeCheDataFast(std::string_view AStockCode) {
  SendChannelSubscribe(P::ChannelIdFastCheData(AStockCode));
}
void TMQTTClient::SendChannelUnSubscribeCheDataFast(std::string_view AStockCode) {
  SendChannelUnsubscribe(P::ChannelIdFastCheData(AStockCode));
}
void TMQTTClient::SendChannelSubscribeCheDataSlow(std::string_view AStockCode) {
  SendChannelSubscribe(P::ChannelIdSlowCheData(AStockCode));
}
// FastChannel selects between the fast and slow per-stock channel ids; the Sise and All variants
// below follow the same flag.
void TMQTTClient::SendChannelSubscribeCheData(std::string_view AStockCode) {
  if (FastChannel)
    SendChannelSubscribeCheDataFast(AStockCode);
  else
    SendChannelSubscribeCheDataSlow(AStockCode);
}
void TMQTTClient::SendChannelSubscribeCheDataFastAll() {
  SendChannelSubscribe(P::ChannelIdFastCheDataAll());
}
void TMQTTClient::SendChannelSubscribeCheDataSlowAll() {
  SendChannelSubscribe(P::ChannelIdSlowCheDataAll());
}
void TMQTTClient::SendChannelSubscribeCheDataAll() {
  SendChannelSubscribe(FastChannel ? P::ChannelIdFastCheDataAll() : P::ChannelIdSlowCheDataAll());
}
void TMQTTClient::SendChannelSubscribeRealtimeSise() {
  SendChannelSubscribe(FastChannel ? P::ChannelIdFastCheData2() : P::ChannelIdSlowCheData2());
}
void TMQTTClient::SendChannelUnSubscribeRealtimeSise() {
  SendChannelUnsubscribe(FastChannel ? P::ChannelIdFastCheData2() : P::ChannelIdSlowCheData2());
}
void TMQTTClient::SendChannelSubscribeDayMAItemChange(std::string_view AStockCode) {
  SendChannelSubscribe(P::ChannelIdDayMA(AStockCode));
}
void TMQTTClient::SendChannelUnSubscribeDayMAItemChange(std::string_view AStockCode) {
  SendChannelUnsubscribe(P::ChannelIdDayMA(AStockCode));
}
void TMQTTClient::SendChannelSubscribeNewHighPriceData(std::string_view AStockCode) {
  SendChannelSubscribe(P::ChannelIdNewHighPriceData(AStockCode));
}
void TMQTTClient::SendChannelUnSubscribeNewHighPriceData(std::string_view AStockCode) {
  SendChannelUnsubscribe(P::ChannelIdNewHighPriceData(AStockCode));
}
void TMQTTClient::SendChannelSubscribePrevDayCandle(std::string_view AStockCode) {
  SendChannelSubscribe(P::ChannelIdPrevDayCandle(AStockCode));
}
void TMQTTClient::SendChannelUnSubscribePrevDayCandle(std::string_view AStockCode) {
  SendChannelUnsubscribe(P::ChannelIdPrevDayCandle(AStockCode));
}
void TMQTTClient::SendChannelSubscribeDailySP(std::string_view AStockCode) {
  SendChannelSubscribe(P::ChannelIdDailySP(AStockCode));
}
void TMQTTClient::SendChannelUnSubscribeDailySP(std::string_view AStockCode) {
  SendChannelUnsubscribe(P::ChannelIdDailySP(AStockCode));
}
void TMQTTClient::SendChannelSubscribeSPDetail(std::string_view AStockCode) {
  SendChannelSubscribe(P::ChannelIdSPDetail(AStockCode));
}
void TMQTTClient::SendChannelUnSubscribeSPDetail(std::string_view AStockCode) {
  SendChannelUnsubscribe(P::ChannelIdSPDetail(AStockCode));
}
void TMQTTClient::SendChannelSubscribeExtChart(std::string_view AStockCode) {
  SendChannelSubscribe(P::ChannelIdExtChart(AStockCode));
}
void TMQTTClient::SendChannelUnSubscribeExtChart(std::string_view AStockCode) {
  SendChannelUnsubscribe(P::ChannelIdExtChart(AStockCode));
}
void TMQTTClient::SendChannelSubscribeTimeAlarm() {
  SendChannelSubscribe(std::string(P::TopicTimeAlarm));
}
void TMQTTClient::SendChannelUnSubscribeTimeAlarm() {
  SendChannelUnsubscribe(std::string(P::TopicTimeAlarm));
}
void TMQTTClient::SendChannelSubscribeUserId(std::string_view AUserId,
                                             std::string_view ADeviceTypeName) {
  SendChannelSubscribe(P::ChannelIdUserId(AUserId, ADeviceTypeName));
}

// The Simple topics call Subscribe directly, without the Active and connection test that
// SendChannelSubscribe applies.
void TMQTTClient::SubscribeSimpleSise() { Subscribe(std::string(P::TopicSimpleSise), false); }
void TMQTTClient::SubscribeSimpleRealtimeStock() {
  Subscribe(std::string(P::TopicSimpleRealtimeStock), false);
}
void TMQTTClient::SubscribeSimpleNewHighPriceData() {
  Subscribe(std::string(P::TopicSimpleNewHighPriceData), false);
}
void TMQTTClient::SubscribeSimpleDayMA() { Subscribe(std::string(P::TopicSimpleDayMA), false); }
void TMQTTClient::SubscribeSimplePrevDayCandle() {
  Subscribe(std::string(P::TopicSimplePrevDayCandle), false);
}

// An empty ATopic publishes to FDefaultTopic.
void TMQTTClient::SendCmd(const std::string& AText, const std::string& ATopic) {
  if (!IsConnected()) return;
  Publish(ATopic.empty() ? FDefaultTopic : ATopic, AText);
}

// The connection is tested before serialising, so no text is built only to be dropped.
void TMQTTClient::SendCmd(const json::array& AProtocolJA, const std::string& ATopic) {
  if (!IsConnected()) return;
  SendCmd(JsonWrite(AProtocolJA), ATopic);
}

void TMQTTClient::SendCmd(int32_t ACmd, const json::array& ADataJA, const std::string& ATopic) {
  SendCmd(TMyProtocols::NewCmdJA(ACmd, ADataJA, FUserId), ATopic);
}

// Overrides the family's framing: NewCmdJA also receives FUserId, and the frame goes to the
// default topic. Family members that call SendFrame directly do not pass through here.
void TMQTTClient::SendCmdFrame(int32_t ACmd, json::array ADataJA) {
  SendCmd(TMyProtocols::NewCmdJA(ACmd, std::move(ADataJA), FUserId), std::string());
}

// Channel frames carry the main command, channel id, data command and data, without FUserId.
void TMQTTClient::SendChannelCmd(const std::string& AChannelId, int32_t AMainCmd, int32_t ADataCmd,
                                 const json::array& ADataJA) {
  if (!IsConnected()) return;
  SendCmd(TMyProtocols::NewCmdChannelJA(AMainCmd, AChannelId, ADataCmd, ADataJA), std::string());
}

// This version sends only [code], with no stock-master lookup and no candle time, unlike the
// family's member of the same name.
void TMQTTClient::SendReqStockItemSimple(std::string_view AStockCode) {
  SendCmdFrame(cmd::ReqStockItemSimple, json::array{AStockCode});
}

}  // namespace vantora
