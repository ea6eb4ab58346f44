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
      return {};
  }
}

void TEventBus::RegisterSubscriber(IEventSubscriber* ASubscriber) {
  if (!ASubscriber) throw EEventBusException("RegisterSubscriber: no subscriber");
  const std::string name = boost::core::demangle(typeid(*ASubscriber).name());
  TEventSubscriptions list;
  ASubscriber->GetSubscriptions(list);
  if (list.Items().empty())
    throw EEventBusException("The class " + name + " has no subscriber method");
  std::lock_guard lock(FLock);
  if (FTypesBySubscriber.count(ASubscriber))
    throw EEventBusException("Subscriber " + name + " already registered");
  auto& types = FTypesBySubscriber[ASubscriber];
  for (const auto& item : list.Items()) {
    FSubscriptions[item.EventType].push_back(
        std::make_shared<TEntry>(TEntry{ASubscriber, item.Handler, false}));
    if (std::find(types.begin(), types.end(), item.EventType) == types.end())
      types.push_back(item.EventType);
  }
}

void TEventBus::Unregister(IEventSubscriber* ASubscriber) {
  std::lock_guard lock(FLock);
  auto it = FTypesBySubscriber.find(ASubscriber);
  if (it == FTypesBySubscriber.end()) return;
  for (const auto& type : it->second) {
    auto& list = FSubscriptions[type];
    std::erase_if(list, [&](const std::shared_ptr<TEntry>& e) {
      if (e->Subscriber != ASubscriber) return false;
      e->Removed = true;
      return true;
    });
  }
  FTypesBySubscriber.erase(it);
}

bool TEventBus::IsRegistered(IEventSubscriber* ASubscriber) const {
  std::lock_guard lock(FLock);
  return FTypesBySubscriber.count(ASubscriber) > 0;
}

void TEventBus::Post(const TEventBusEvent& AEvent, const std::string& AContext) {
  // Every subscription here has the empty context.
  if (!AContext.empty()) return;
  TList snapshot;
  {
    std::lock_guard lock(FLock);
    auto it = FSubscriptions.find(typeid(AEvent));
    if (it == FSubscriptions.end() || it->second.empty()) return;
    snapshot = it->second;
  }
  for (const auto& e : snapshot) {
    {
      std::lock_guard lock(FLock);
      if (e->Removed) continue;
    }
    try {
      e->Handler(AEvent);
    } catch (const std::exception& ex) {
      throw EEventBusException("Error invoking subscriber method. Subscriber class: " +
                               boost::core::demangle(typeid(*e->Subscriber).name()) +
                               ". Event type: " + boost::core::demangle(typeid(AEvent).name()) +
                               ". Original exception " + boost::core::demangle(typeid(ex).name()) +
                               ": " + ex.what());
    }
  }
}

TEventBus& TEventBusEx<void>::GetEventBus() {
  if (!FEventBus) FEventBus = std::make_unique<TEventBus>();
  return *FEventBus;
}

void TEventBusEx<void>::PostSimpleDataEvent(const void* ASender, int32_t AEventId, bool AValue) {
  Post(ASender, TSimpleEventData{AEventId, AValue});
}

void TEventBusEx<void>::PostSimpleJOEvent(const void* ASender, int32_t AEventId,
                                          const boost::json::object* AJO) {
  Post(ASender, TSimpleJOEvent{AEventId, AJO});
}

}  // namespace vantora
