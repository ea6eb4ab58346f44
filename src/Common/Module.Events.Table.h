#pragma once
// What the two in-process event hubs share: the handler list a subscriber declares and the
// subscription table behind a hub. Subscriptions are found by the exact event class and kept
// in registration order. A delivery walks the subscriptions that existed when it began
// (called outside the lock, so a handler may register or unregister) and skips those removed
// since. What a hub does with a raising handler stays the hub's own.

#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace vantora {

// The handlers an object declares when it registers: TEventOf<T> is the event class that
// carries a T, derived from TBase.
template <class TBase, template <class> class TEventOf>
class TSubscriptionList {
 public:
  using THandler = std::function<void(const TBase&)>;
  struct TItem {
    std::type_index EventType;
    THandler Handler;
  };

  template <class T, class C>
  void Add(C* AObject, void (C::*AMethod)(const TEventOf<T>&)) {
    Add<T>([AObject, AMethod](const TEventOf<T>& e) { (AObject->*AMethod)(e); });
  }
  template <class T>
  void Add(std::function<void(const TEventOf<T>&)> AHandler) {
    FItems.push_back({typeid(TEventOf<T>), [h = std::move(AHandler)](const TBase& e) {
                        h(static_cast<const TEventOf<T>&>(e));
                      }});
  }
  const std::vector<TItem>& Items() const { return FItems; }

 private:
  std::vector<TItem> FItems;
};

template <class TSubscriber, class TBase>
class TSubscriberTable {
 public:
  using THandler = std::function<void(const TBase&)>;

  // Lists every item of AItems (each with EventType and Handler) under ASubscriber; false,
  // and nothing changes, when the subscriber is listed already.
  template <class TItems>
  bool Add(TSubscriber* ASubscriber, const TItems& AItems) {
    std::lock_guard lock(FLock);
    if (FTypesBySubscriber.count(ASubscriber)) return false;
    auto& types = FTypesBySubscriber[ASubscriber];
    for (const auto& item : AItems) {
      FSubscriptions[item.EventType].push_back(
          std::make_shared<TEntry>(TEntry{ASubscriber, item.Handler, false}));
      if (std::find(types.begin(), types.end(), item.EventType) == types.end())
        types.push_back(item.EventType);
    }
    return true;
  }

  void Remove(TSubscriber* ASubscriber) {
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

  bool Contains(TSubscriber* ASubscriber) const {
    std::lock_guard lock(FLock);
    return FTypesBySubscriber.count(ASubscriber) > 0;
  }

  // Calls AProc(subscriber, handler) for every subscription of the event's exact class.
  template <class F>
  void ForEach(const TBase& AEvent, F&& AProc) {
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
      AProc(*e->Subscriber, e->Handler);
    }
  }

 private:
  struct TEntry {
    TSubscriber* Subscriber;
    THandler Handler;
    bool Removed = false;
  };
  using TList = std::vector<std::shared_ptr<TEntry>>;

  mutable std::recursive_mutex FLock;
  std::unordered_map<std::type_index, TList> FSubscriptions;
  std::unordered_map<TSubscriber*, std::vector<std::type_index>> FTypesBySubscriber;
};

}  // namespace vantora
