#pragma once
// Synchronous in-process messages keyed by the exact message type.
//
// Handlers run on the sender's thread in subscription order. A handler may subscribe or
// unsubscribe during a delivery: the delivery walks the handlers subscribed when it began
// and skips those removed meanwhile. The message lives until the last handler returns.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace vantora {

class TMessageBase {
 public:
  virtual ~TMessageBase() = default;
};

// A message carrying one value.
template <class T>
class TMessage : public TMessageBase {
 public:
  explicit TMessage(T AValue) : FValue(std::move(AValue)) {}
  const T& Value() const { return FValue; }

 private:
  T FValue;
};

class TMessageManager {
 public:
  using TListenerId = uint64_t;
  using THandler = std::function<void(const TMessageBase&)>;

  TMessageManager() = default;
  TMessageManager(const TMessageManager&) = delete;
  TMessageManager& operator=(const TMessageManager&) = delete;

  // The process-wide manager that carries every application and collection message.
  static TMessageManager& DefaultManager();

  TListenerId SubscribeToMessage(std::type_index AType, THandler AHandler);
  template <class M>
  TListenerId SubscribeToMessage(std::function<void(const M&)> AHandler) {
    return SubscribeToMessage(typeid(M), [h = std::move(AHandler)](const TMessageBase& m) {
      h(static_cast<const M&>(m));
    });
  }
  // Convenience for lambdas: Subscribe<TMsgX>([](const TMsgX& m) { ... }).
  template <class M, class F>
  TListenerId Subscribe(F&& AHandler) {
    return SubscribeToMessage<M>(std::function<void(const M&)>(std::forward<F>(AHandler)));
  }

  void Unsubscribe(std::type_index AType, TListenerId AId);
  template <class M>
  void Unsubscribe(TListenerId AId) {
    Unsubscribe(typeid(M), AId);
  }
  void Unsubscribe(TListenerId AId);  // any type
  void UnsubscribeAll();

  // Delivers to the handlers of the message's exact dynamic type.
  void SendMessage(const TMessageBase& AMessage);
  void SendMessage(const std::shared_ptr<const TMessageBase>& AMessage);

  size_t ListenerCount(std::type_index AType) const;
  size_t ListenerCount(const std::type_info& AType) const;
  template <class M>
  size_t ListenerCount() const {
    return ListenerCount(typeid(M));
  }

 private:
  struct TEntry {
    TEntry(TListenerId AId, THandler AHandler) : Id(AId), Handler(std::move(AHandler)) {}
    TListenerId Id;
    THandler Handler;
    std::atomic<bool> Removed{false};
  };
  // Copied on change and never changed once shared, so a delivery takes the current list
  // by a reference count instead of copying it.
  using TList = std::vector<std::shared_ptr<TEntry>>;
  using TListPtr = std::shared_ptr<const TList>;

  // Drops the entry from the type's list; true when it was there.
  bool RemoveEntry(TListPtr& AList, TListenerId AId);
  // The type's list in the map, or nullptr; the lock is held. The few types sent most
  // recently are remembered by their type_info, which spares hashing the type's name.
  const TListPtr* Lookup(const std::type_info& AType) const;

  mutable std::recursive_mutex FLock;
  std::unordered_map<std::type_index, TListPtr> FListeners;
  // Map nodes stay where they are until the map is cleared (which empties the cache).
  struct TCached {
    const std::type_info* Type = nullptr;
    const TListPtr* List = nullptr;
  };
  mutable TCached FCache[8];
  mutable unsigned FCacheNext = 0;
  TListenerId FNextId = 1;
};

// Unsubscribes on destruction; keeps a window or store from outliving its handler.
class TMessageSubscription {
 public:
  TMessageSubscription() = default;
  TMessageSubscription(TMessageManager& AManager, std::type_index AType,
                       TMessageManager::TListenerId AId)
      : FManager(&AManager), FType(AType), FId(AId) {}
  TMessageSubscription(TMessageSubscription&& o) noexcept { *this = std::move(o); }
  TMessageSubscription& operator=(TMessageSubscription&& o) noexcept {
    if (this != &o) {
      Reset();
      FManager = o.FManager;
      FType = o.FType;
      FId = o.FId;
      o.FManager = nullptr;
    }
    return *this;
  }
  ~TMessageSubscription() { Reset(); }
  void Reset() {
    if (FManager) FManager->Unsubscribe(FType, FId);
    FManager = nullptr;
  }

 private:
  TMessageManager* FManager = nullptr;
  std::type_index FType = typeid(void);
  TMessageManager::TListenerId FId = 0;
};

template <class M, class F>
TMessageSubscription SubscribeScoped(TMessageManager& AManager, F&& AHandler) {
  const auto id = AManager.Subscribe<M>(std::forward<F>(AHandler));
  return TMessageSubscription(AManager, typeid(M), id);
}

}  // namespace vantora
