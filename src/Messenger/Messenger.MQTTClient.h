#pragma once
// The messenger's live feed: its own MQTT session "MessengerMQ" to the push server. It only
// receives: new posts, deletions and cache-clear orders of the chat channels go into the
// message store and onto the message manager; changes of the pushed lists (stock
// compression, top picks, push notices) go into their collections. Main thread only.

#include <boost/json/array.hpp>
#include <cstdint>
#include <memory>
#include <string>

#include "Data.Types.Base.h"
#include "MQTT.CmdClient.h"
#include "Platform.Singletons.h"

namespace vantora {

class TMySettings;

// Data commands of the messenger channels.
namespace msgcmd {
constexpr int32_t MsgAdded = 2101;
constexpr int32_t MsgDeleted = 2112;
constexpr int32_t ClearCache = 2114;
constexpr int32_t StockCompExChange = 2142;
constexpr int32_t TopPicksExChange = 2147;
constexpr int32_t PushExChange = 2152;
}  // namespace msgcmd

class TMessengerMQTTClient {
  friend class TSingleton<TMessengerMQTTClient>;

 public:
  static TMessengerMQTTClient& Instance() { return TSingleton<TMessengerMQTTClient>::Instance(); }
  ~TMessengerMQTTClient();
  TMessengerMQTTClient(const TMessengerMQTTClient&) = delete;
  TMessengerMQTTClient& operator=(const TMessengerMQTTClient&) = delete;

  // The topics subscribed on every connect, in this order.
  static const std::vector<std::string>& Topics();

  bool Active() const { return FActive; }
  void SetActive(bool AValue);
  bool IsConnected() const { return FMQTTClient->IsConnected(); }

  // Broker endpoint, account and retry interval: the same as the market-data session's.
  void ApplyServerSettings(const TMySettings& ASettings);

  // Publishes an extended channel frame (channel command 3) on the channel id: the data id
  // as word parameter, the change kind as long parameter, the item id as parameter text.
  void PublishItemChange(const std::string& AChannelId, int32_t ADataCmd,
                         const json::array* ADataJA, int32_t ADataId, TItemChangeType AChangeType,
                         const std::string& AItemId);

  TMQTTCmdClient& MQTTClient() { return *FMQTTClient; }

 private:
  TMessengerMQTTClient();
  void DoConnect();
  void ProcessChannelPublish(const std::string& AChannelId, int32_t ADataCmd,
                             const json::array& ADataJA);
  void ProcessItemChange(int32_t ADataCmd, const json::array& ADataJA, int32_t AChangeType);

  std::unique_ptr<TMQTTCmdClient> FMQTTClient;
  bool FActive = false;
};

}  // namespace vantora
