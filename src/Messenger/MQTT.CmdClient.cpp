/*
 * Builds and parses the JSON-array command frames carried over MQTT and routes received frames to
 * callbacks. TMyProtocolsJA makes the frames: a plain command is [cmd, data] with an optional user
 * id, a channel command is [channelCmd, channelId, dataCmd, data], and the extended form appends
 * wParam, lParam and a text. The client's senders build a frame only while connected and publish
 * it as JSON text. Received text goes through ProcessPublish, which parses it, and then
 * ProcessProtocolJA, which picks OnChannelPublish, OnChannelPublishEx or OnCmd from the frame's
 * head and length.
 */
#include "MQTT.CmdClient.h"

#include "Platform.JsonRead.h"
#include "Platform.JsonWriter.h"
#include "Utils.Json.h"
#include "Utils.JsonHelper.h"
#include "Utils.MyDebug.h"

namespace vantora {

namespace {

// A null data array becomes an empty one, so every frame keeps its data slot at the same index.
json::array CopyOrEmpty(const json::array* ADataJA) { return ADataJA ? *ADataJA : json::array(); }

void LogException(std::string_view AFormat, const char* AClassName, const std::exception& E) {
  TMyDebug::Instance().DebugOutput(AFormat, {AClassName, std::string_view(E.what())}, false, true,
                                   "Exception");
}

}  // namespace

// ---- frames ---------------------------------------------------------------------------

json::array TMyProtocolsJA::NewCmdJA(int32_t ACmd, const json::array* ADataJA,
                                     const std::string& AUserId) {
  // Example: command 5 with no data and user id "u" gives [5, [], "u"]; with an empty id the frame
  // has two items.
  json::array r{ACmd, CopyOrEmpty(ADataJA)};
  if (!AUserId.empty()) r.emplace_back(AUserId);
  return r;
}

json::array TMyProtocolsJA::NewCmdChannelJA(int32_t AChannelCmd, const std::string& AChannelId,
                                            int32_t ADataCmd, const json::array* ADataJA) {
  return json::array{AChannelCmd, AChannelId, ADataCmd, CopyOrEmpty(ADataJA)};
}

json::array TMyProtocolsJA::NewCmdChannelJAEx(int32_t AChannelCmd, const std::string& AChannelId,
                                              int32_t ADataCmd, const json::array* ADataJA,
                                              int32_t AWParam, int32_t ALParam,
                                              const std::string& AParamText) {
  // Appended after the four channel items, so the extended frame always has seven, the length the
  // receiver checks for.
  json::array r = NewCmdChannelJA(AChannelCmd, AChannelId, ADataCmd, ADataJA);
  r.emplace_back(AWParam);
  r.emplace_back(ALParam);
  r.emplace_back(AParamText);
  return r;
}

json::array TMyProtocolsJA::NewCmdChannelSubscribeJA(const std::string& AChannelId,
                                                     int32_t ADataCmd, const json::array* ADataJA) {
  return NewCmdChannelJA(MQChannelSubscribe, AChannelId, ADataCmd, ADataJA);
}

json::array TMyProtocolsJA::NewCmdChannelUnsubscribeJA(const std::string& AChannelId,
                                                       int32_t ADataCmd,
                                                       const json::array* ADataJA) {
  return NewCmdChannelJA(MQChannelUnsubscribe, AChannelId, ADataCmd, ADataJA);
}

json::array TMyProtocolsJA::NewCmdChannelPublishJA(const std::string& AChannelId, int32_t ADataCmd,
                                                   const json::array* ADataJA) {
  return NewCmdChannelJA(MQChannelPublish, AChannelId, ADataCmd, ADataJA);
}

json::array TMyProtocolsJA::NewCmdChannelPublishJAEx(const std::string& AChannelId,
                                                     int32_t ADataCmd, const json::array* ADataJA,
                                                     int32_t AWParam, int32_t ALParam,
                                                     const std::string& AParamText) {
  return NewCmdChannelJAEx(MQChannelPublish, AChannelId, ADataCmd, ADataJA, AWParam, ALParam,
                           AParamText);
}

// ---- client ---------------------------------------------------------------------------

TMQTTCmdClient::TMQTTCmdClient() { FClassName = "TMQTTCmdClient"; }

TMQTTCmdClient::~TMQTTCmdClient() {
  // Clears every callback before the base destructor runs.
  OnChannelPublish = nullptr;
  OnCmd = nullptr;
  OnClientConnect = nullptr;
  OnClientDisconnect = nullptr;
  OnChannelPublishEx = nullptr;
}

void TMQTTCmdClient::SendCmd(const std::string& AText, const std::string& ATopic) {
  // While disconnected the text is dropped.
  if (!IsConnected()) return;
  Publish(TopicOrDefault(ATopic), AText);
}

void TMQTTCmdClient::SendCmd(const json::array* AProtocolJA, const std::string& ATopic) {
  // A null frame is dropped, just as when disconnected.
  if (!IsConnected() || !AProtocolJA) return;
  SendCmd(JsonWrite(*AProtocolJA), ATopic);
}

void TMQTTCmdClient::SendCmd(int32_t ACmd, const json::array* ADataJA, const std::string& ATopic) {
  if (!IsConnected()) return;
  // FUserId is appended only when it is not empty.
  const json::array frame = TMyProtocolsJA::NewCmdJA(ACmd, ADataJA, FUserId);
  SendCmd(&frame, ATopic);
}

void TMQTTCmdClient::SendChannelCmd(const std::string& AChannelId, int32_t AChannelCmd,
                                    int32_t ADataCmd, const json::array* ADataJA) {
  if (!IsConnected()) return;
  const json::array frame =
      TMyProtocolsJA::NewCmdChannelJA(AChannelCmd, AChannelId, ADataCmd, ADataJA);
  // Channel commands such as subscribe go to the default topic, whereas channel publishes below
  // use the channel id as their topic.
  SendCmd(&frame, FDefaultTopic);
}

void TMQTTCmdClient::SendChannelCmdEx(const std::string& AChannelId, int32_t AChannelCmd,
                                      int32_t ADataCmd, const json::array* ADataJA, int32_t AWParam,
                                      int32_t ALParam, const std::string& AParamText) {
  if (!IsConnected()) return;
  const json::array frame = TMyProtocolsJA::NewCmdChannelJAEx(
      AChannelCmd, AChannelId, ADataCmd, ADataJA, AWParam, ALParam, AParamText);
  SendCmd(&frame, FDefaultTopic);
}

void TMQTTCmdClient::SendChannelPublish(const std::string& AChannelId, int32_t ADataCmd,
                                        const json::array* ADataJA) {
  if (!IsConnected()) return;
  const json::array frame = TMyProtocolsJA::NewCmdChannelPublishJA(AChannelId, ADataCmd, ADataJA);
  SendCmd(&frame, AChannelId);
}

void TMQTTCmdClient::SendChannelPublishEx(const std::string& AChannelId, int32_t ADataCmd,
                                          const json::array* ADataJA, int32_t AWParam,
                                          int32_t ALParam, const std::string& AParamText) {
  if (!IsConnected()) return;
  const json::array frame = TMyProtocolsJA::NewCmdChannelPublishJAEx(AChannelId, ADataCmd, ADataJA,
                                                                     AWParam, ALParam, AParamText);
  SendCmd(&frame, AChannelId);
}

// Subscribe and unsubscribe carry data command 0 and an empty data array.
void TMQTTCmdClient::SendChannelSubscribe(const std::string& AChannelId) {
  SendChannelCmd(AChannelId, MQChannelSubscribe, 0, nullptr);
}

void TMQTTCmdClient::SendChannelUnsubscribe(const std::string& AChannelId) {
  SendChannelCmd(AChannelId, MQChannelUnsubscribe, 0, nullptr);
}

// ---- receiving ------------------------------------------------------------------------

void TMQTTCmdClient::DoMQTTConnect(int AReasonCode, const std::string& AReasonName) {
  // The base handling runs before the callback.
  TMQTTClientBase::DoMQTTConnect(AReasonCode, AReasonName);
  if (OnClientConnect) OnClientConnect(this, AReasonCode, AReasonName);
}

void TMQTTCmdClient::DoMQTTDisconnect(int AReasonCode, const std::string& AReasonName) {
  TMQTTClientBase::DoMQTTDisconnect(AReasonCode, AReasonName);
  if (OnClientDisconnect) OnClientDisconnect(this, AReasonCode, AReasonName);
}

void TMQTTCmdClient::DoMQTTPublish(const std::string& ATopic, const std::string& AText) {
  ProcessPublish(ATopic, AText);
}

void TMQTTCmdClient::ProcessPublish(const std::string& ATopic, const std::string& AText) {
  try {
    // Checked after trimming: white space around the array is no reason to drop it.
    if (!TJsonUtil::IsJsonArray(AText)) return;
    // The inner handler logs parse and dispatch errors under "Cmd", and the outer one covers the
    // array check. A std::exception from either step is therefore logged rather than thrown to the
    // caller.
    try {
      const json::value v = ParseJson(AText);
      ProcessProtocolJA(ATopic, AText, ReadArray(v));
    } catch (const std::exception& e) {
      LogException("%s.ProcessPublish|Cmd|%s", ClassName(), e);
    }
  } catch (const std::exception& e) {
    LogException("%s.ProcessPublish|Outer|%s", ClassName(), e);
  }
}

bool TMQTTCmdClient::ProcessProtocolJA(const std::string&, const std::string& AText,
                                       const json::array& AProtocolJA) {
  bool result = false;
  // Frames shorter than two items are ignored and report false.
  if (AProtocolJA.size() < 2) return result;
  try {
    const int32_t head = ReadInt(AProtocolJA, 0);
    if (head == MQChannelPublish) {
      // A publish frame needs the channel id, data command and data. A frame of five or six items
      // passes this check and returns true but reaches no callback.
      if (AProtocolJA.size() < 4) return result;
      result = true;
      const std::string channelId = ReadStr(AProtocolJA, 1);
      const int32_t dataCmd = ReadInt(AProtocolJA, 2);
      const json::array& dataJA = ReadArray(AProtocolJA, 3);
      // Example: [MQChannelPublish, "ch", 5, []] goes to OnChannelPublish. The same frame with 1,
      // 2, "x" appended goes to OnChannelPublishEx with wParam 1, lParam 2 and text "x".
      if (AProtocolJA.size() == 4) {
        if (OnChannelPublish) OnChannelPublish({}, AText, AProtocolJA, channelId, dataCmd, dataJA);
      } else if (AProtocolJA.size() >= 7) {
        const int32_t wParam = ReadInt(AProtocolJA, 4);
        const int32_t lParam = ReadInt(AProtocolJA, 5);
        const std::string paramText = ReadStr(AProtocolJA, 6);
        if (OnChannelPublishEx)
          OnChannelPublishEx({}, AText, AProtocolJA, channelId, dataCmd, dataJA, wParam, lParam,
                             paramText);
      }
    } else if (head > 0) {
      result = true;
      const json::array& dataJA = ReadArray(AProtocolJA, 1);
      if (OnCmd) OnCmd({}, AText, AProtocolJA, head, dataJA);
    }
  } catch (const std::exception& e) {
    // A read that throws is logged, and result keeps the value set so far, so a malformed publish
    // frame that passed the length checks still returns true.
    LogException("%s.ProcessProtocolJA|%s", ClassName(), e);
  }
  return result;
}

}  // namespace vantora
