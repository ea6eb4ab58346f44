#pragma once
// JSON-array command frames over MQTT. TMyProtocolsJA builds the frames; TMQTTCmdClient
// publishes them as compact JSON text and turns every received JSON-array publication back
// into a plain command, a channel publication (four elements) or an extended channel
// publication (seven or more elements).

#include <boost/json/array.hpp>
#include <cstdint>
#include <functional>
#include <string>

#include "MQTT.Client.h"

namespace vantora {

namespace json = boost::json;

// Channel commands of the channel frame's head.
constexpr int32_t MQChannelSubscribe = 1;
constexpr int32_t MQChannelUnsubscribe = 2;
constexpr int32_t MQChannelPublish = 3;

class TMyProtocolsJA {
 public:
  TMyProtocolsJA() = delete;
  // Every builder copies the caller's data array (an empty array for nullptr).
  // [Cmd, DataJA] plus UserId when it is not empty.
  static json::array NewCmdJA(int32_t ACmd, const json::array* ADataJA, const std::string& AUserId);
  // [ChannelCmd, ChannelId, DataCmd, DataJA]
  static json::array NewCmdChannelJA(int32_t AChannelCmd, const std::string& AChannelId,
                                     int32_t ADataCmd, const json::array* ADataJA);
  // The channel frame, then WParam, LParam, ParamText.
  static json::array NewCmdChannelJAEx(int32_t AChannelCmd, const std::string& AChannelId,
                                       int32_t ADataCmd, const json::array* ADataJA,
                                       int32_t AWParam, int32_t ALParam,
                                       const std::string& AParamText);
  static json::array NewCmdChannelSubscribeJA(const std::string& AChannelId, int32_t ADataCmd,
                                              const json::array* ADataJA);
  static json::array NewCmdChannelUnsubscribeJA(const std::string& AChannelId, int32_t ADataCmd,
                                                const json::array* ADataJA);
  static json::array NewCmdChannelPublishJA(const std::string& AChannelId, int32_t ADataCmd,
                                            const json::array* ADataJA);
  static json::array NewCmdChannelPublishJAEx(const std::string& AChannelId, int32_t ADataCmd,
                                              const json::array* ADataJA, int32_t AWParam,
                                              int32_t ALParam, const std::string& AParamText);
};

class TMQTTCmdClient : public TMQTTClientBase {
 public:
  // The first argument is always empty (this transport has no connection object); the
  // arrays belong to the client and live only for the call.
  using TMQTTCmdClientJAEvent =
      std::function<void(const std::string& AConnection, const std::string& AText,
                         const json::array& AProtocolJA, int32_t ACmd, const json::array& ADataJA)>;
  using TMQTTClientChannelPublishJAEvent = std::function<void(
      const std::string& AConnection, const std::string& AText, const json::array& AProtocolJA,
      const std::string& AChannelId, int32_t ADataCmd, const json::array& ADataJA)>;
  using TMQTTClientChannelPublishJAExEvent = std::function<void(
      const std::string& AConnection, const std::string& AText, const json::array& AProtocolJA,
      const std::string& AChannelId, int32_t ADataCmd, const json::array& ADataJA, int32_t AWParam,
      int32_t ALParam, const std::string& AParamText)>;
  // The connect acknowledgement's or the disconnect's reason, as the transport gave it.
  using TMQTTClientConnectEvent =
      std::function<void(TMQTTCmdClient* ASender, int AReasonCode, const std::string& AReasonName)>;
  using TMQTTClientDisconnectEvent = TMQTTClientConnectEvent;

  TMQTTCmdClient();
  ~TMQTTCmdClient() override;

  const std::string& DefaultTopic() const { return FDefaultTopic; }
  void SetDefaultTopic(const std::string& AValue) { FDefaultTopic = AValue; }
  const std::string& UserId() const { return FUserId; }
  void SetUserId(const std::string& AValue) { FUserId = AValue; }

  // Senders: nothing while not connected; an empty topic means DefaultTopic, and an empty
  // DefaultTopic publishes nothing.
  void SendCmd(const std::string& AText, const std::string& ATopic);
  void SendCmd(const json::array* AProtocolJA, const std::string& ATopic);
  void SendCmd(int32_t ACmd, const json::array* ADataJA, const std::string& ATopic);
  void SendChannelCmd(const std::string& AChannelId, int32_t AChannelCmd, int32_t ADataCmd,
                      const json::array* ADataJA);
  void SendChannelCmdEx(const std::string& AChannelId, int32_t AChannelCmd, int32_t ADataCmd,
                        const json::array* ADataJA, int32_t AWParam, int32_t ALParam,
                        const std::string& AParamText);
  // On the channel id as topic.
  void SendChannelPublish(const std::string& AChannelId, int32_t ADataCmd,
                          const json::array* ADataJA);
  void SendChannelPublishEx(const std::string& AChannelId, int32_t ADataCmd,
                            const json::array* ADataJA, int32_t AWParam, int32_t ALParam,
                            const std::string& AParamText);
  void SendChannelSubscribe(const std::string& AChannelId);
  void SendChannelUnsubscribe(const std::string& AChannelId);

  // The receive path of one payload: JSON-array text only, everything else is ignored.
  virtual void ProcessPublish(const std::string& ATopic, const std::string& AText);
  // Splits one parsed frame and calls its handler; true when the frame was recognised.
  virtual bool ProcessProtocolJA(const std::string& ATopic, const std::string& AText,
                                 const json::array& AProtocolJA);

  TMQTTClientChannelPublishJAEvent OnChannelPublish;
  TMQTTCmdClientJAEvent OnCmd;
  TMQTTClientConnectEvent OnClientConnect;
  TMQTTClientDisconnectEvent OnClientDisconnect;
  TMQTTClientChannelPublishJAExEvent OnChannelPublishEx;

 protected:
  void DoMQTTConnect(int AReasonCode, const std::string& AReasonName) override;
  void DoMQTTDisconnect(int AReasonCode, const std::string& AReasonName) override;
  void DoMQTTPublish(const std::string& ATopic, const std::string& AText) override;

 private:
  const std::string& TopicOrDefault(const std::string& ATopic) const {
    return ATopic.empty() ? FDefaultTopic : ATopic;
  }

  std::string FDefaultTopic;
  std::string FUserId;
};

}  // namespace vantora
