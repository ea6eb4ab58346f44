/*
 * Names the bus event kinds and runs the untyped event bus on top of the shared subscriber table.
 * A subscriber lists its handlers through GetSubscriptions when it registers, and Post hands an
 * event to each matching subscription in registration order. A handler that throws std::exception
 * ends the delivery. The error is rethrown as EEventBusException naming the subscriber class, the
 * event class and the original error, and later subscribers are not called.
 */
#include "Module.Events.h"

#include <algorithm>
#include <boost/core/demangle.hpp>

namespace vantora {

std::string EventBusTypeName(TEventBusType AType) {
  switch (AType) {
    case TEventBusType::etExecute:
      return "실행";
    case TEventBusType::etAdd:
      return "추가";
    case TEventBusType::etUpdate:
      return "수정";
    case TEventBusType::etDelete:
      return "삭제";
    case TEventBusType::etBeginUpdate:
      return "BeginUpdate";
    case TEventBusType::etEndUpdate:
      return "EndUpdate";
    default:
      // Any other value yields empty text.
      return {};
  }
}

void TEventBus::RegisterSubscriber(IEventSubscriber* ASubscriber) {
  if (!ASubscriber) throw EEventBusException("RegisterSubscriber: no subscriber");
  // The demangled class name is taken up front so both refusal messages below can name the
  // subscriber.
  const std::string name = boost::core::demangle(typeid(*ASubscriber).name());
  TEventSubscriptions list;
  ASubscriber->GetSubscriptions(list);
  // A subscriber with no handlers is refused before the table is touched, so it never counts as
  // registered.
  if (list.Items().empty())
    throw EEventBusException("The class " + name + " has no subscriber method");
  // A second registration of the same object is refused with nothing added.
  if (!FTable.Add(ASubscriber, list.Items()))
    throw EEventBusException("Subscriber " + name + " already registered");
}

// Unregistering an object that was never registered does nothing.
void TEventBus::Unregister(IEventSubscriber* ASubscriber) { FTable.Remove(ASubscriber); }

bool TEventBus::IsRegistered(IEventSubscriber* ASubscriber) const {
  return FTable.Contains(ASubscriber);
}

void TEventBus::Post(const TEventBusEvent& AEvent, const std::string& AContext) {
  // Every subscription here has the empty context.
  if (!AContext.empty()) return;
  FTable.ForEach(AEvent, [&](IEventSubscriber& ASubscriber, const auto& AHandler) {
    try {
      AHandler(AEvent);
    } catch (const std::exception& ex) {
      throw EEventBusException("Error invoking subscriber method. Subscriber class: " +
                               boost::core::demangle(typeid(ASubscriber).name()) +
                               ". Event type: " + boost::core::demangle(typeid(AEvent).name()) +
                               ". Original exception " + boost::core::demangle(typeid(ex).name()) +
                               ": " + ex.what());
    }
  });
}

TEventBus& TEventBusEx<void>::GetEventBus() {
  // The bus is created on first request and then reused by every later call.
  if (!FEventBus) FEventBus = std::make_unique<TEventBus>();
  return *FEventBus;
}

void TEventBusEx<void>::PostSimpleDataEvent(const void* ASender, int32_t AEventId, bool AValue) {
  // Wraps the id and flag in a TSimpleEventData and sends it through the templated Post.
  Post(ASender, TSimpleEventData{AEventId, AValue});
}

void TEventBusEx<void>::PostSimpleJOEvent(const void* ASender, int32_t AEventId,
                                          const boost::json::object* AJO) {
  Post(ASender, TSimpleJOEvent{AEventId, AJO});
}

}  // namespace vantora
