/*
 * Wires an owned TMQTTCmdClient into the messenger's stores. The constructor applies the push
 * settings and hooks the client's callbacks. Each connect subscribes the fixed topics. A plain
 * channel publish goes to ProcessChannelPublish, which updates the message store before
 * broadcasting. An extended publish goes to ProcessItemChange with its long parameter as the
 * change kind. SetActive switches the client on and off. The destructor unhooks every callback
 * before releasing the client.
 */
#include "Messenger.MQTTClient.h"

#include "Client.MySettings.h"
#include "Platform.JsonWriter.h"
#include "Platform.MessageManager.h"
#include "Shared.Data.Items.h"
#include "Shared.Messenger.Messages.h"
#include "Shared.Messenger.Types.h"
#include "Utils.MyDebug.h"

namespace vantora {

namespace {

// Applies one pushed change to a list. An item array shorter than the record's layout
// would make an empty record under a made-up key, so it is logged and left out.
template <class TItems, class TData>
void ApplyItemChange(TItems& AItems, const json::array& ADataJA, size_t AMinSize,
                     int32_t AChangeType, int32_t ADataCmd) {
  // Only kinds from 0 up to icRemove are applied; anything outside that range is dropped silently.
  if (AChangeType < 0 || AChangeType > static_cast<int32_t>(TItemChangeType::icRemove)) return;
  if (ADataJA.size() < AMinSize) {
    TMyDebug::Instance().DebugOutput(
        "TMessengerMQTTClient.ProcessItemChange|짧은 항목|DataCmd=%d|Count=%d",
        {ADataCmd, static_cast<int64_t>(ADataJA.size())}, false, true, "DEBUG");
    return;
  }
  TData data;
  data.FromJA(&ADataJA);
  // Every kind below icRemove counts as add or update; icRemove itself removes the matching
  // record.
  if (AChangeType < static_cast<int32_t>(TItemChangeType::icRemove))
    AItems.AddOrUpdate(data);
  else
    AItems.Remove(data);
}

}  // namespace

const std::vector<std::string>& TMessengerMQTTClient::Topics() {
  // A function-local static is built once, on the first call; the order here is the subscription
  // order.
  static const std::vector<std::string> topics{"/msg/root/#", "/scx/", "/tpx/", "/psx/"};
  return topics;
}

TMessengerMQTTClient::TMessengerMQTTClient() : FMQTTClient(std::make_unique<TMQTTCmdClient>()) {
  auto& c = *FMQTTClient;
  c.SetName("MessengerMQ");
  // "/msg/root/#" is a fixed topic of this session.
  c.SetAllowWildcardTopics(true);
  // Host, port and account are set before any activation, so the first connect already uses them.
  ApplyServerSettings(TMySettings::Instance());
  c.OnCmd = [](const std::string&, const std::string&, const json::array&, int32_t,
               const json::array&) {};
  c.OnChannelPublish = [this](const std::string&, const std::string&, const json::array&,
                              const std::string& AChannelId, int32_t ADataCmd,
                              const json::array& ADataJA) {
    ProcessChannelPublish(AChannelId, ADataCmd, ADataJA);
  };
  // The long parameter carries the change kind, the same slot PublishItemChange fills from
  // TItemChangeType.
  c.OnChannelPublishEx = [this](const std::string&, const std::string&, const json::array&,
                                const std::string&, int32_t ADataCmd, const json::array& ADataJA,
                                int32_t, int32_t ALParam, const std::string&) {
    ProcessItemChange(ADataCmd, ADataJA, ALParam);
  };
  // Subscriptions are repeated on each connect, so they are restored after a reconnect.
  c.OnConnect = [this](TMQTTClientBase*) { DoConnect(); };
  c.OnDisconnect = [](TMQTTClientBase*) {};
}

TMessengerMQTTClient::~TMessengerMQTTClient() {
  // The lambdas capture this, so they are cleared before the client is released and cannot be
  // called through it afterwards.
  if (FMQTTClient) {
    FMQTTClient->OnConnect = nullptr;
    FMQTTClient->OnDisconnect = nullptr;
    FMQTTClient->OnChannelPublish = nullptr;
    FMQTTClient->OnChannelPublishEx = nullptr;
    FMQTTClient->OnCmd = nullptr;
    FMQTTClient.reset();
  }
}

void TMessengerMQTTClient::ApplyServerSettings(const TMySettings& ASettings) {
  auto& c = *FMQTTClient;
  c.SetServerHost(ASettings.PushHost());
  // The port is narrowed to 16 bits, so a setting above 65535 wraps.
  c.SetServerPort(static_cast<uint16_t>(ASettings.PushPort()));
  c.SetUserName(ASettings.PushUser());
  c.SetPassword(ASettings.PushPassword());
  // Zero or a negative interval leaves the client's own watchdog interval in place.
  if (ASettings.PushReconnectMs() > 0) c.SetWatchDogIntervalMs(ASettings.PushReconnectMs());
}

void TMessengerMQTTClient::SetActive(bool AValue) {
  // Repeating the current state does not reach the client.
  if (AValue == FActive) return;
  FActive = AValue;
  FMQTTClient->SetActive(AValue);
}

void TMessengerMQTTClient::DoConnect() {
  // Without force: a topic the session remembers was subscribed again by the base already.
  for (const auto& topic : Topics()) FMQTTClient->Subscribe(topic, false);
}

void TMessengerMQTTClient::PublishItemChange(const std::string& AChannelId, int32_t ADataCmd,
                                             const json::array* ADataJA, int32_t ADataId,
                                             TItemChangeType AChangeType,
                                             const std::string& AItemId) {
  // The change kind is passed as its int32 value, the same form ProcessItemChange reads back.
  FMQTTClient->SendChannelPublishEx(AChannelId, ADataCmd, ADataJA, ADataId,
                                    static_cast<int32_t>(AChangeType), AItemId);
}

void TMessengerMQTTClient::ProcessChannelPublish(const std::string& AChannelId, int32_t ADataCmd,
                                                 const json::array& ADataJA) {
  auto& mm = TMessageManager::DefaultManager();
  switch (ADataCmd) {
    case msgcmd::MsgAdded: {
      TMessengerMsg msg;
      msg.FromJA(ADataJA);
      // The store is updated before the notice is sent, so listeners already find the new post in
      // it.
      TMessengerMsgItemsCore::Instance().AddOrUpdate(msg);
      mm.SendMessage(TMsgMessengerMsgAdded(AChannelId, msg));
      break;
    }
    case msgcmd::MsgDeleted: {
      TMessengerMsgDeleteResp resp;
      resp.FromJA(ADataJA);
      // The post is found by its CpId, ChId and MsgId taken from the reply.
      TMessengerMsgItemsCore::Instance().Delete(resp.CpId, resp.ChId, resp.MsgId);
      mm.SendMessage(TMsgMessengerMsgDelete(resp));
      TMyDebug::Instance().DebugOutput("ProcessMsgDeleteResp|%s", {resp.ToJson()}, false);
      break;
    }
    case msgcmd::ClearCache:
      mm.SendMessage(TMsgMessengerClearCache());
      break;
    // Other data commands on these topics are ignored.
    default:
      break;
  }
}

void TMessengerMQTTClient::ProcessItemChange(int32_t ADataCmd, const json::array& ADataJA,
                                             int32_t AChangeType) {
  switch (ADataCmd) {
    case msgcmd::StockCompExChange:
      // Stock compression and top picks need at least 5 items, push notices 6 (below).
      ApplyItemChange<TStockCompExItems, TStockCompExData>(TStockCompExItems::Instance(), ADataJA,
                                                           5, AChangeType, ADataCmd);
      break;
    case msgcmd::TopPicksExChange:
      ApplyItemChange<TTopPicksExItems, TTopPicksExData>(TTopPicksExItems::Instance(), ADataJA, 5,
                                                         AChangeType, ADataCmd);
      break;
    case msgcmd::PushExChange:
      ApplyItemChange<TPushExItems, TPushExData>(TPushExItems::Instance(), ADataJA, 6, AChangeType,
                                                 ADataCmd);
      break;
    default:
      break;
  }
}

}  // namespace vantora
