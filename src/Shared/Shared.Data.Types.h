#pragma once
// Connection messages of the main MQTT session.

#include "Platform.MessageManager.h"

namespace vantora {

// The MainMQ session connected, after its base handled the acknowledgement.
class TMsgPubSubClientConnected : public TMessageBase {};
// The MainMQ session disconnected.
class TMsgPubSubClientDisconnected : public TMessageBase {};

}  // namespace vantora
