#pragma once
// The in-process event bus of the account-service records. A window posts a request
// record, the account-service core answers by posting the reply record; subscribers are
// found by the exact record type and called synchronously, in registration order, on the
// posting thread. A subscriber may register or unregister during a delivery: the delivery
// walks the subscriptions that existed when the post began and skips those removed since.
//
//   class TMyForm : public IEventSubscriber {
//     void GetSubscriptions(TEventSubscriptions& AList) override {
//       AList.Add(this, &TMyForm::OnLoginResp);
//     }
//     void OnLoginResp(const TEventBusEx<TLoginResp>& AEvent);
//   };
//   TEventBusEx<>::Instance().RegisterSubscriber(&form);
//   TEventBusEx<>::Instance().Post(TLoginReq{...});

#include <boost/json/fwd.hpp>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "Module.Events.Table.h"
#include "Platform.Singletons.h"
#include "Platform.Types.h"

namespace vantora {

enum class TEventBusType : uint8_t {
  etNone,
  etExecute,
  etAdd,
  etUpdate,
  etDelete,
  etBeginUpdate,
  etEndUpdate
};

// The fixed text of each kind ("" for etNone).
std::string EventBusTypeName(TEventBusType AType);

// A subscriber raised, or a registration was refused.
class EEventBusException : public Exception {
 public:
  using Exception::Exception;
};

// What every travelling event has; the record is in the typed subclass.
class TEventBusEvent {
 public:
  TEventBusEvent(const void* ASender, TEventBusType AEventType)
      : FEventType(AEventType), FEventTypeName(EventBusTypeName(AEventType)), FSender(ASender) {}
  virtual ~TEventBusEvent() = default;

  TEventBusType EventType() const { return FEventType; }
  const std::string& EventTypeName() const { return FEventTypeName; }
  const void* Sender() const { return FSender; }  // not owned

 private:
  TEventBusType FEventType;
  std::string FEventTypeName;
  const void* FSender;
};

// TEventBusEx<T>: the event carrying a copy of a record of type T.
// TEventBusEx<> (T = void): the process-wide bus itself.
template <class T = void>
class TEventBusEx : public TEventBusEvent {
 public:
  TEventBusEx(const void* ASender, TEventBusType AEventType, const T& AData)
      : TEventBusEvent(ASender, AEventType), FData(AData) {}
  const T& Data() const { return FData; }

 private:
  T FData;
};

// The subscriber methods an object declares when it registers.
class TEventSubscriptions : public TSubscriptionList<TEventBusEvent, TEventBusEx> {};

class IEventSubscriber {
 public:
  virtual ~IEventSubscriber() = default;
  // Declares every subscriber method of the object.
  virtual void GetSubscriptions(TEventSubscriptions& AList) = 0;
};

// The delivery service behind the bus.
class TEventBus {
 public:
  TEventBus() = default;
  TEventBus(const TEventBus&) = delete;
  TEventBus& operator=(const TEventBus&) = delete;

  // Raises EEventBusException when the object declares nothing or is registered already.
  void RegisterSubscriber(IEventSubscriber* ASubscriber);
  void Unregister(IEventSubscriber* ASubscriber);
  bool IsRegistered(IEventSubscriber* ASubscriber) const;
  // Calls every active subscription of the event's exact type. A subscriber that raises
  // ends the delivery; the error reaches the caller as EEventBusException naming the
  // subscriber class, the event class and the original error.
  void Post(const TEventBusEvent& AEvent, const std::string& AContext = {});

 private:
  TSubscriberTable<IEventSubscriber, TEventBusEvent> FTable;
};

struct TSimpleEventData {
  int32_t EventID = 0;
  bool Value = false;
};

struct TSimpleJOEvent {
  int32_t EventID = 0;
  const boost::json::object* JO = nullptr;  // not owned
};

template <>
class TEventBusEx<void> {
  friend class TSingleton<TEventBusEx<void>>;

 public:
  static TEventBusEx& Instance() { return TSingleton<TEventBusEx<void>>::Instance(); }

  TEventBus& GetEventBus();
  void RegisterSubscriber(IEventSubscriber* ASubscriber) {
    GetEventBus().RegisterSubscriber(ASubscriber);
  }
  void Unregister(IEventSubscriber* ASubscriber) { GetEventBus().Unregister(ASubscriber); }
  bool IsRegistered(IEventSubscriber* ASubscriber) {
    return GetEventBus().IsRegistered(ASubscriber);
  }

  // Posts a copy of the record with the bus as sender.
  template <class T>
  void Post(const T& AData, const std::string& AContext = {}) {
    Post<T>(static_cast<const void*>(this), AData, AContext);
  }
  template <class T>
  void Post(const void* ASender, const T& AData, const std::string& AContext = {}) {
    const TEventBusEx<T> event(ASender, TEventBusType::etNone, AData);
    Post<T>(event, AContext);
  }
  template <class T>
  void Post(const TEventBusEx<T>& AEvent, const std::string& AContext = {}) {
    GetEventBus().Post(AEvent, AContext);
  }

  void PostSimpleDataEvent(const void* ASender, int32_t AEventId, bool AValue);
  void PostSimpleJOEvent(const void* ASender, int32_t AEventId, const boost::json::object* AJO);

 private:
  TEventBusEx() = default;
  std::unique_ptr<TEventBus> FEventBus;
};

}  // namespace vantora
