#include "Platform.MessageManager.h"

namespace vantora {

TMessageManager& TMessageManager::DefaultManager() {
  static TMessageManager m;
  return m;
}

TMessageManager::TListenerId TMessageManager::SubscribeToMessage(std::type_index AType,
                                                                 THandler AHandler) {
  std::lock_guard lock(FLock);
  const TListenerId id = FNextId++;
  FListeners[AType].push_back(std::make_shared<TEntry>(TEntry{id, std::move(AHandler), false}));
  return id;
}

void TMessageManager::Unsubscribe(std::type_index AType, TListenerId AId) {
  std::lock_guard lock(FLock);
  auto it = FListeners.find(AType);
  if (it == FListeners.end()) return;
  auto& list = it->second;
  for (auto e = list.begin(); e != list.end(); ++e) {
    if ((*e)->Id == AId) {
      (*e)->Removed = true;
      list.erase(e);
      break;
    }
  }
}

void TMessageManager::Unsubscribe(TListenerId AId) {
  std::lock_guard lock(FLock);
  for (auto& [type, list] : FListeners) {
    for (auto e = list.begin(); e != list.end(); ++e) {
      if ((*e)->Id == AId) {
        (*e)->Removed = true;
        list.erase(e);
        return;
      }
    }
  }
}

void TMessageManager::UnsubscribeAll() {
  std::lock_guard lock(FLock);
  for (auto& [type, list] : FListeners)
    for (auto& e : list) e->Removed = true;
  FListeners.clear();
}

void TMessageManager::SendMessage(const TMessageBase& AMessage) {
  TList snapshot;
  {
    std::lock_guard lock(FLock);
    auto it = FListeners.find(typeid(AMessage));
    if (it == FListeners.end() || it->second.empty()) return;
    snapshot = it->second;
  }
  for (const auto& e : snapshot) {
    bool removed;
    {
      std::lock_guard lock(FLock);
      removed = e->Removed;
    }
    if (!removed) e->Handler(AMessage);
  }
}

void TMessageManager::SendMessage(const std::shared_ptr<const TMessageBase>& AMessage) {
  if (!AMessage) return;
  const auto keep = AMessage;  // alive until the last handler returns
  SendMessage(*keep);
}

size_t TMessageManager::ListenerCount(std::type_index AType) const {
  std::lock_guard lock(FLock);
  auto it = FListeners.find(AType);
  return it == FListeners.end() ? 0 : it->second.size();
}

}  // namespace vantora
