#pragma once
// A list in insertion order with a key index, whose items point back at their owner. The
// owner's lock guards it (the owner keeps other state under the same lock); the owner announces
// its own changes, so Add, Remove and TakeAll only tell whether anything changed.

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace vantora {

template <class TPtr, class TOwner>
class TOwnedKeyedList {
 public:
  using TKeyOf = const std::string& (*)(const TPtr& AItem);
  using TSetOwner = void (*)(const TPtr& AItem, TOwner* AOwner);

  TOwnedKeyedList(std::recursive_mutex& ALock, TOwner* AOwner, TKeyOf AKeyOf, TSetOwner ASetOwner)
      : FLock(ALock), FOwner(AOwner), FKeyOf(AKeyOf), FSetOwner(ASetOwner) {}
  TOwnedKeyedList(const TOwnedKeyedList&) = delete;
  TOwnedKeyedList& operator=(const TOwnedKeyedList&) = delete;

  int32_t Count() const {
    std::lock_guard g(FLock);
    return static_cast<int32_t>(FList.size());
  }

  // Ignores nullptr and keys already present; true when added.
  bool Add(const TPtr& AItem) {
    if (!AItem) return false;
    std::lock_guard g(FLock);
    if (FDic.count(FKeyOf(AItem))) return false;
    FSetOwner(AItem, FOwner);
    FList.push_back(AItem);
    FDic[FKeyOf(AItem)] = AItem;
    return true;
  }

  // True when the item was in the list.
  bool Remove(const TPtr& AItem) {
    if (!AItem) return false;
    std::lock_guard g(FLock);
    const auto it = std::find(FList.begin(), FList.end(), AItem);
    if (it == FList.end()) return false;
    FList.erase(it);
    const auto d = FDic.find(FKeyOf(AItem));
    if (d != FDic.end() && d->second == AItem) FDic.erase(d);
    FSetOwner(AItem, nullptr);
    return true;
  }

  TPtr Item(const std::string& AKey) const {
    std::lock_guard g(FLock);
    const auto it = FDic.find(AKey);
    return it == FDic.end() ? nullptr : it->second;
  }

  // Empties the list and unlinks the items; returns them.
  std::vector<TPtr> TakeAll() {
    std::vector<TPtr> items;
    std::lock_guard g(FLock);
    items.swap(FList);
    FDic.clear();
    for (const auto& item : items) FSetOwner(item, nullptr);
    return items;
  }

  // For the owner's destructor: the items may outlive it.
  void UnlinkAll() {
    for (const auto& item : FList) FSetOwner(item, nullptr);
  }

  std::vector<TPtr> Snapshot() const {
    std::lock_guard g(FLock);
    return FList;
  }

  // Over a snapshot; a throwing callback does not stop the walk.
  template <class TIter>
  void Iterate(const TIter& AIter) const {
    if (!AIter) return;
    for (const auto& item : Snapshot()) {
      try {
        AIter(item);
      } catch (...) {
      }
    }
  }

  // The list itself; the caller holds the owner's lock.
  std::vector<TPtr>& List() { return FList; }
  const std::vector<TPtr>& List() const { return FList; }

 private:
  std::recursive_mutex& FLock;
  TOwner* FOwner;
  TKeyOf FKeyOf;
  TSetOwner FSetOwner;
  std::vector<TPtr> FList;
  std::unordered_map<std::string, TPtr> FDic;
};

}  // namespace vantora
