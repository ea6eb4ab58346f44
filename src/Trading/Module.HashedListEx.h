#pragma once
// A list in insertion order plus a dictionary from a string key to the same items, with
// change callbacks. The dictionary is kept only from the list's own change notifications,
// so every change goes through the list: each item is in the dictionary under its key and
// no key occurs twice.
//
// Items are held by shared pointer: a view or a handler that keeps an item keeps it alive
// after the list dropped it. A subclass names the key of an item (ItemKey); its destructor
// calls DestroyItems() so the removals are announced while its overrides still exist.

#include <algorithm>
#include <boost/json.hpp>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Platform.JsonWriter.h"
#include "Platform.Types.h"
#include "Utils.JsonHelper.h"

namespace vantora {

enum class TCollectionNotification : uint8_t { cnAdded, cnRemoved, cnExtracted };

template <class T>
class THashedListEx {
 public:
  using TItemPtr = std::shared_ptr<T>;
  using TItemKeyEvent = std::function<void(const TItemPtr& AItem, const std::string& AKey)>;
  using TSenderEvent = std::function<void(THashedListEx& ASender)>;
  using TNotifyEvent = std::function<void(THashedListEx& ASender, const TItemPtr& AItem,
                                          TCollectionNotification AAction)>;
  // The list, the item, a stop flag (false on entry), the snapshot's count, the item's index.
  using TIterateProc = std::function<void(THashedListEx& AList, const TItemPtr& AItem, bool& AStop,
                                          int32_t ACount, int32_t AIndex)>;
  // Negative, zero or positive, as A sorts before, with or after B.
  using TComparer = std::function<int(const TItemPtr& A, const TItemPtr& B)>;
  using TFindProc = std::function<void(const std::string& AKey, const TItemPtr& AItem)>;

  THashedListEx() = default;
  THashedListEx(const THashedListEx&) = delete;
  THashedListEx& operator=(const THashedListEx&) = delete;
  // Whatever a subclass left is dropped without callbacks (its overrides are gone by now).
  virtual ~THashedListEx() {
    FIsDestroying = true;
    FList.clear();
    FDic.clear();
  }

  TItemKeyEvent OnDeleteItem;
  TItemKeyEvent OnAddItem;
  TSenderEvent OnBeginUdate;
  TSenderEvent OnEndUpdate;
  TItemKeyEvent OnUpdatedItem;
  TNotifyEvent OnNotify;

  const std::vector<TItemPtr>& List() const { return FList; }
  const std::unordered_map<std::string, TItemPtr>& Dic() const { return FDic; }
  bool DisableEvent() const { return FDisableEvent; }
  void SetDisableEvent(bool AValue) { FDisableEvent = AValue; }
  // Kept for callers; with shared ownership a removed item lives while anyone holds it.
  bool FreeItemOnDestroy() const { return FFreeItemOnDestroy; }
  void SetFreeItemOnDestroy(bool AValue) { FFreeItemOnDestroy = AValue; }
  bool IsDestroying() const { return FIsDestroying; }

  virtual int32_t GetCount() const { return static_cast<int32_t>(FList.size()); }
  int32_t Count() const { return GetCount(); }
  // nullptr for an index out of range.
  virtual TItemPtr GetItems(int32_t AIndex) const {
    return AIndex >= 0 && AIndex < static_cast<int32_t>(FList.size()) ? FList[AIndex] : nullptr;
  }
  TItemPtr Items(int32_t AIndex) const { return GetItems(AIndex); }

  // Appends the item unless its key is stored already; then the result is the index of the
  // stored item and the list takes nothing: AItem stays the caller's. Otherwise the list
  // takes AItem over (it is left empty) and the result is the new index. -1 for no item.
  int32_t Add(std::unique_ptr<T>& AItem) {
    if (!AItem) return -1;
    const int32_t existing = IndexOfKey(ItemKey(TItemPtr(TItemPtr(), AItem.get())));
    if (existing >= 0) return existing;
    return Append(TItemPtr(std::move(AItem)));
  }
  // The same for a shared item: a duplicate is not stored (the caller's pointer stays valid).
  int32_t Add(const TItemPtr& AItem) {
    if (!AItem) return -1;
    const int32_t existing = IndexOfKey(ItemKey(AItem));
    if (existing >= 0) return existing;
    return Append(AItem);
  }

  // The caller changed the item in place; announced whatever DisableEvent says.
  void Updated(const TItemPtr& AItem) {
    if (AItem) DoUpdatedItem(AItem, ItemKey(AItem));
  }

  // Removes the item; its former index, -1 when it is not in the list.
  virtual int32_t Remove(const TItemPtr& AItem) {
    if (!AItem) return -1;
    const auto it = std::find(FList.begin(), FList.end(), AItem);
    if (it == FList.end()) return -1;
    const auto index = static_cast<int32_t>(it - FList.begin());
    TItemPtr item = *it;
    FList.erase(it);
    ListNotify(item, TCollectionNotification::cnRemoved);
    return index;
  }
  virtual int32_t Remove(const std::string& AKey) { return Remove(Find(AKey)); }
  // Removes the item at the index; nothing for an index out of range.
  virtual void Delete(int32_t AIndex) {
    if (AIndex < 0 || AIndex >= static_cast<int32_t>(FList.size())) return;
    TItemPtr item = FList[AIndex];
    FList.erase(FList.begin() + AIndex);
    ListNotify(item, TCollectionNotification::cnRemoved);
  }

  virtual bool Exists(const TItemPtr& AItem) const { return AItem && Exists(ItemKey(AItem)); }
  virtual bool Exists(const std::string& AKey) const { return FDic.count(AKey) > 0; }

  virtual TItemPtr Find(const std::string& AKey) const {
    const auto it = FDic.find(AKey);
    return it == FDic.end() ? nullptr : it->second;
  }
  // Calls AProc with the key and the item (nullptr when absent); nullptr without AProc.
  virtual TItemPtr Find(const std::string& AKey, const TFindProc& AProc) const {
    if (!AProc) return nullptr;
    TItemPtr item = Find(AKey);
    AProc(AKey, item);
    return item;
  }
  virtual bool Find(const std::string& AKey, TItemPtr& AItem) const {
    AItem = Find(AKey);
    return AItem != nullptr;
  }

  // Removes every item from index 0 up, each announced, then empties the dictionary.
  void Clear() {
    std::vector<TItemPtr> items;
    items.swap(FList);
    for (const auto& item : items) ListNotify(item, TCollectionNotification::cnRemoved);
    FDic.clear();
  }

  // Walks a snapshot, so AProc may add or remove items.
  void Iterate(const TIterateProc& AProc, bool ADescending = false) {
    if (!AProc) return;
    Walk(std::vector<TItemPtr>(FList), AProc, ADescending);
  }
  // The same over a snapshot sorted with AComparer (not stable).
  void IterateSorted(const TComparer& AComparer, const TIterateProc& AProc,
                     bool ADescending = false) {
    if (!AProc) return;
    std::vector<TItemPtr> snap(FList);
    if (AComparer)
      std::sort(snap.begin(), snap.end(),
                [&](const TItemPtr& a, const TItemPtr& b) { return AComparer(a, b) < 0; });
    Walk(std::move(snap), AProc, ADescending);
  }

  void BeginUpdate() { DoBeginUpdate(); }
  void EndUpdate() { DoEndUpdate(); }

  // For callers that share a list with another thread; no operation locks by itself.
  void Lock() { FLock.lock(); }
  void Unlock() { FLock.unlock(); }

  // The items as a JSON array of objects, in list order (T must be described).
  std::string ToJson() const {
    json::array a;
    a.reserve(FList.size());
    for (const auto& item : FList) a.push_back(ToJsonValue(*item));
    return JsonWrite(a, false);
  }
  // Replaces the content by the items of a JSON array text. Text that is no JSON raises
  // EJsonException("Error parsing JSON string"); JSON that is no array raises too.
  void FromJson(std::string_view AText) {
    boost::system::error_code ec;
    const json::value v = json::parse(AText, ec);
    if (ec) throw EJsonException("Error parsing JSON string");
    FromJsonValue(v);
  }
  void FromJsonValue(const json::value& AValue) {
    if (!AValue.is_array()) throw EJsonException("Error parsing JSON string");
    std::vector<std::unique_ptr<T>> items;
    for (const auto& e : AValue.get_array()) {
      auto item = std::make_unique<T>();
      json_detail::FromValue(e, *item);
      items.push_back(std::move(item));
    }
    Clear();
    for (auto& item : items) Add(item);
  }

 protected:
  // The key of an item ("" for none).
  virtual std::string ItemKey(const TItemPtr& AItem) const = 0;

  virtual void ListNotify(const TItemPtr& AItem, TCollectionNotification AAction) {
    DoNotify(AItem, AAction);
    switch (AAction) {
      case TCollectionNotification::cnAdded: {
        const std::string key = ItemKey(AItem);
        FDic[key] = AItem;
        if (!FDisableEvent) DoAddItem(AItem, key);
        break;
      }
      case TCollectionNotification::cnRemoved:
      case TCollectionNotification::cnExtracted: {
        const std::string key = ItemKey(AItem);
        // Only the entry of this very item: a stale entry must not drop another item.
        const auto it = FDic.find(key);
        if (it != FDic.end() && it->second == AItem) FDic.erase(it);
        if (!FDisableEvent) DoDeleteItem(AItem, key);
        break;
      }
    }
  }
  virtual void DoNotify(const TItemPtr& AItem, TCollectionNotification AAction) {
    if (OnNotify) OnNotify(*this, AItem, AAction);
  }
  virtual void DoAddItem(const TItemPtr& AItem, const std::string& AKey) {
    if (OnAddItem) OnAddItem(AItem, AKey);
  }
  virtual void DoDeleteItem(const TItemPtr& AItem, const std::string& AKey) {
    if (OnDeleteItem) OnDeleteItem(AItem, AKey);
  }
  virtual void DoUpdatedItem(const TItemPtr& AItem, const std::string& AKey) {
    if (OnUpdatedItem) OnUpdatedItem(AItem, AKey);
  }
  virtual void DoBeginUpdate() {
    if (OnBeginUdate) OnBeginUdate(*this);
  }
  virtual void DoEndUpdate() {
    if (OnEndUpdate) OnEndUpdate(*this);
  }

  // Removes every item with its announcements; the most derived destructor calls it.
  void DestroyItems() {
    FIsDestroying = true;
    Clear();
  }

 private:
  int32_t IndexOfKey(const std::string& AKey) const {
    const auto it = FDic.find(AKey);
    if (it == FDic.end()) return -1;
    const auto pos = std::find(FList.begin(), FList.end(), it->second);
    return pos == FList.end() ? -1 : static_cast<int32_t>(pos - FList.begin());
  }
  int32_t Append(TItemPtr AItem) {
    FList.push_back(AItem);
    const auto index = static_cast<int32_t>(FList.size()) - 1;
    ListNotify(AItem, TCollectionNotification::cnAdded);
    return index;
  }
  void Walk(std::vector<TItemPtr> ASnap, const TIterateProc& AProc, bool ADescending) {
    const auto count = static_cast<int32_t>(ASnap.size());
    bool stop = false;
    if (ADescending) {
      for (int32_t i = count - 1; i >= 0 && !stop; --i) AProc(*this, ASnap[i], stop, count, i);
    } else {
      for (int32_t i = 0; i < count && !stop; ++i) AProc(*this, ASnap[i], stop, count, i);
    }
  }

  bool FIsDestroying = false;
  std::vector<TItemPtr> FList;
  std::unordered_map<std::string, TItemPtr> FDic;
  bool FDisableEvent = false;
  std::recursive_mutex FLock;
  bool FFreeItemOnDestroy = true;
};

}  // namespace vantora
