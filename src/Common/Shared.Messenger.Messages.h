#pragma once
// Messages of the messenger on the process-wide message manager. Each is sent synchronously
// on the sender's thread and lives only for its delivery: a receiver copies what it keeps.

#include <string>
#include <utility>

#include "Platform.MessageManager.h"
#include "Shared.Custom.Protocols.h"
#include "Shared.Messenger.Types.h"

namespace vantora {

// A message carrying two values (the one-value form is the manager's TMessage<T>).
template <class T1, class T2>
class TMessage2 : public TMessageBase {
 public:
  TMessage2(T1 AValue1, T2 AValue2) : FValue1(std::move(AValue1)), FValue2(std::move(AValue2)) {}
  const T1& Value1() const { return FValue1; }
  const T2& Value2() const { return FValue2; }

 private:
  T1 FValue1;
  T2 FValue2;
};

// Asks that the user settings be saved now.
class TMsgMessengerSaveSettings : public TMessageBase {};

// The messenger's login reply has been decoded: Value1 the request, Value2 the reply.
class TMsgLogin : public TMessage2<TLoginReq, TLoginResp> {
 public:
  using TMessage2<TLoginReq, TLoginResp>::TMessage2;
};

// A post pushed to the messenger, after it was stored. Value1: the id of the channel
// publication that carried it; Value2: the post.
class TMsgMessengerMsgAdded : public TMessage2<std::string, TMessengerMsg> {
 public:
  using TMessage2<std::string, TMessengerMsg>::TMessage2;
};

// A channel's post list was stored (also when it was empty). Value1: CpId, Value2: ChId.
class TMsgMessengerMsgListReceived : public TMessage2<std::string, std::string> {
 public:
  using TMessage2<std::string, std::string>::TMessage2;
};

// A post was removed from the store; the value names it.
class TMsgMessengerMsgDelete : public TMessage<TMessengerMsgDeleteResp> {
 public:
  using TMessage<TMessengerMsgDeleteResp>::TMessage;
};

// The server asked the messenger to clear its cache.
class TMsgMessengerClearCache : public TMessageBase {};

// The messenger connection came up; True when it had been up before in this run.
class TMsgMessengerConnected : public TMessage<bool> {
 public:
  using TMessage<bool>::TMessage;
};

// The messenger connection dropped.
class TMsgMessengerDisconnected : public TMessageBase {};

// Trade items were loaded.
class TMsgTradeItemsLoaded : public TMessageBase {};

}  // namespace vantora
