/*
 * Keeps, for each exact message type, a list of handler entries that is replaced by a fresh copy
 * on every subscribe or unsubscribe. SendMessage takes the current list under the lock and runs
 * the handlers after releasing it. Removal also flags the shared entry, so a delivery already
 * walking an older copy skips it. Lookup puts a small cache of type_info pointers in front of the
 * map, and UnsubscribeAll empties that cache when it clears the map.
 */
#include "Platform.MessageManager.h"

#include <iterator>

namespace vantora {

TMessageManager& TMessageManager::DefaultManager() {
  static TMessageManager m;
  return m;
}

TMessageManager::TListenerId TMessageManager::SubscribeToMessage(std::type_index AType,
                                                                 THandler AHandler) {
  std::lock_guard lock(FLock);
  // Ids start at 1 and rise with each subscribe across all types, so Unsubscribe(id) with no type
  // can stop at its first match.
  const TListenerId id = FNextId++;
  TListPtr& current = FListeners[AType];
  // The list is copied, never edited in place, so a delivery holding the old list walks it
  // unchanged.
  auto list = current ? std::make_shared<TList>(*current) : std::make_shared<TList>();
  list->push_back(std::make_shared<TEntry>(id, std::move(AHandler)));
  current = std::move(list);
  return id;
}

bool TMessageManager::RemoveEntry(TListPtr& AList, TListenerId AId) {
  if (!AList) return false;
  for (size_t i = 0; i < AList->size(); ++i) {
    if ((*AList)[i]->Id != AId) continue;
    (*AList)[i]->Removed = true;
    auto list = std::make_shared<TList>(*AList);
    list->erase(list->begin() + static_cast<std::ptrdiff_t>(i));
    AList = std::move(list);
    return true;
  }
  return false;
}

void TMessageManager::Unsubscribe(std::type_index AType, TListenerId AId) {
  std::lock_guard lock(FLock);
  auto it = FListeners.find(AType);
  if (it != FListeners.end()) RemoveEntry(it->second, AId);
}

void TMessageManager::Unsubscribe(TListenerId AId) {
  std::lock_guard lock(FLock);
  for (auto& [type, list] : FListeners)
    if (RemoveEntry(list, AId)) return;
}

void TMessageManager::UnsubscribeAll() {
  std::lock_guard lock(FLock);
  for (auto& [type, list] : FListeners)
    if (list)
      for (auto& e : *list) e->Removed = true;
  FListeners.clear();
  for (auto& c : FCache) c = TCached{};
}

const TMessageManager::TListPtr* TMessageManager::Lookup(const std::type_info& AType) const {
  for (const auto& c : FCache)
    if (c.Type == &AType) return c.List;
  const auto it = FListeners.find(std::type_index(AType));
  if (it == FListeners.end()) return nullptr;
  // Eight slots are reused round-robin, so the ninth new type overwrites the first slot. The
  // cached slot pointers stay valid because map nodes keep their address until the map is cleared.
  FCache[FCacheNext++ % std::size(FCache)] = TCached{&AType, &it->second};
  return &it->second;
}

void TMessageManager::SendMessage(const TMessageBase& AMessage) {
  TListPtr snapshot;
  {
    std::lock_guard lock(FLock);
    const TListPtr* list = Lookup(typeid(AMessage));
    // A type that was never subscribed, or whose list is now empty, returns before any snapshot is
    // taken.
    if (!list || !*list || (*list)->empty()) return;
    snapshot = *list;
  }
  for (const auto& e : *snapshot)
    if (!e->Removed) e->Handler(AMessage);
}

void TMessageManager::SendMessage(const std::shared_ptr<const TMessageBase>& AMessage) {
  if (!AMessage) return;
  const auto keep = AMessage;  // alive until the last handler returns
  SendMessage(*keep);
}

size_t TMessageManager::ListenerCount(std::type_index AType) const {
  std::lock_guard lock(FLock);
  auto it = FListeners.find(AType);
  return it == FListeners.end() || !it->second ? 0 : it->second->size();
}

size_t TMessageManager::ListenerCount(const std::type_info& AType) const {
  std::lock_guard lock(FLock);
  const TListPtr* list = Lookup(AType);
  return list && *list ? (*list)->size() : 0;
}

}  // namespace vantora
