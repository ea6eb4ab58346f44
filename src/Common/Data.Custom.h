#pragma once
// The keyed item collection family that holds every server data set: a dictionary from a
// text key to the item plus a list that keeps insertion order, an optional size bound, the
// five callbacks of the concrete collection (key, to-array, from-array, notify, is-same),
// change announcements, snapshot iteration, whole-set resynchronisation from a JSON array
// and persistence as one JSON file named after the data id.
//
// Items are shared: a snapshot or a view that holds an item keeps it alive after the
// collection has dropped it. Every operation that touches the dictionary or the list takes
// the collection's re-entrant lock; callbacks of iterations run outside it.
//
// Costs: the list is a vector of slots in insertion order; the index gives each key its list
// slot, and a removal leaves an empty slot that is squeezed out once empty slots outnumber
// items, so removing by key, dropping the oldest item of a bounded collection and sweeping
// a resynchronisation cost O(1) per item. A resynchronisation pass is a number: starting one
// touches no item.

#include <algorithm>
#include <array>
#include <atomic>
#include <boost/json/array.hpp>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Data.Types.Base.h"
#include "Platform.DateTime.h"
#include "Platform.JsonRead.h"
#include "Platform.MessageManager.h"
#include "Platform.Prefetch.h"

namespace vantora {

namespace json = boost::json;

// One item changed; ItemJA is the item's array form, valid for the delivery only. For a
// change the server sent, it is the array the server sent for the item.
class TMsgCustomItemChange : public TMessageBase {
 public:
  TMsgCustomItemChange(int32_t ADataId, std::string AItemId, TItemChangeType AChangeType,
                       json::array AItemJA, const void* ASender = nullptr)
      : DataId(ADataId),
        ItemId(std::move(AItemId)),
        ChangeType(AChangeType),
        FOwnJA(std::move(AItemJA)),
        ItemJA(FOwnJA),
        Sender(ASender) {}
  // Refers to an array that outlives the delivery instead of holding its own.
  struct TBorrowed {};
  TMsgCustomItemChange(TBorrowed, int32_t ADataId, std::string AItemId, TItemChangeType AChangeType,
                       const json::array& AItemJA, const void* ASender)
      : DataId(ADataId),
        ItemId(std::move(AItemId)),
        ChangeType(AChangeType),
        ItemJA(AItemJA),
        Sender(ASender) {}
  // A copy holds its own array.
  TMsgCustomItemChange(const TMsgCustomItemChange& A)
      : TMessageBase(A),
        DataId(A.DataId),
        ItemId(A.ItemId),
        ChangeType(A.ChangeType),
        FOwnJA(A.ItemJA),
        ItemJA(FOwnJA),
        Sender(A.Sender) {}
  TMsgCustomItemChange& operator=(const TMsgCustomItemChange&) = delete;

  int32_t DataId;
  std::string ItemId;
  TItemChangeType ChangeType;

 private:
  json::array FOwnJA;

 public:
  const json::array& ItemJA;
  const void* Sender;  // the collection that announced the change
};

// The bracket and load messages carry the data id as their value.
class TMsgCustomItemsLoaded : public TMessage<int32_t> {
 public:
  using TMessage<int32_t>::TMessage;
  int32_t DataId() const { return Value(); }
};
class TMsgCustomItemsBeginUpdate : public TMessage<int32_t> {
 public:
  using TMessage<int32_t>::TMessage;
  int32_t DataId() const { return Value(); }
};
class TMsgCustomItemsEndUpdate : public TMessage<int32_t> {
 public:
  using TMessage<int32_t>::TMessage;
  int32_t DataId() const { return Value(); }
};

template <class T>
class TCustomItems;
template <class T>
class TCustomItemsWithMsg;

// One record held by a collection.
template <class T>
class TCustomItem {
 public:
  using TProc = std::function<void()>;
  // Made by a collection with the time stamp of the running operation.
  struct TStamped {};

  explicit TCustomItem(TProc ACreateProc = {}, TProc ADestroyProc = {})
      : FTimeStamp(Now()), FData{} {
    if (ACreateProc || ADestroyProc)
      FProcs = std::make_unique<TProcs>(TProcs{std::move(ACreateProc), std::move(ADestroyProc)});
  }
  TCustomItem(TStamped, TDateTime ATimeStamp) : FTimeStamp(ATimeStamp), FData{} {}

  const T& Data() const { return FData; }
  T& Data() { return FData; }
  void SetData(const T& AData) { FData = AData; }
  // When the item was made or last given to AddOrUpdate.
  TDateTime TimeStamp() const { return FTimeStamp; }
  void SetTimeStamp(TDateTime AValue) { FTimeStamp = AValue; }

 private:
  friend class TCustomItems<T>;
  friend class TCustomItemsWithMsg<T>;

  // What a lookup compares and a resynchronisation marks comes first, next to the shared
  // count, so that one line serves both.
  std::string FKey;  // the dictionary key it was added under
  // Resynchronisation pass that last confirmed it (0: none); a pass removes what it did
  // not confirm.
  uint32_t FMark = 0;
  TDateTime FTimeStamp;
  T FData;
  // Stored, never called (the family always passes none): kept out of line, as items are many.
  struct TProcs {
    TProc FCreateProc;
    TProc FDestroyProc;
  };
  std::unique_ptr<TProcs> FProcs;
};

template <class T>
using TCustomItemPtr = std::shared_ptr<TCustomItem<T>>;

template <class T>
using TCustomItemKey = std::function<std::string(const T& AData)>;
template <class T>
using TCustomItemToJA = std::function<void(const T& AData, json::array& AJA)>;
template <class T>
using TCustomItemFromJA = std::function<T(const json::array& AJA)>;
template <class T>
using TCustomItemNotify =
    std::function<void(TItemChangeType AChangeType, const TCustomItemPtr<T>& AItem)>;
template <class T>
using TCustomItemIsSame = std::function<bool(const T& A, const T& B)>;

namespace custom_detail {

// <data folder>/<data id>.json
std::filesystem::path DefaultDataFile(int32_t ADataId);
// The data file as one JSON array; false when the file does not exist. Raises for a file
// that cannot be read, is no JSON or holds another value than an array.
bool ReadArrayFile(const std::filesystem::path& AFileName, json::array& AOut);
// Keeps the first backup ("<name>.backup", never replaced) and writes the array compact
// through a temporary file; true when the data file was written, else the reason in AError.
bool SaveArrayFile(const std::filesystem::path& AFileName, const json::array& AJA,
                   std::string* AError = nullptr) noexcept;
// Logs a failed load or save as "AWhere|ADataName|reason" under "Exception"; the reason
// names the file. Without AError it must be called inside the catch block.
void LogFileFailure(std::string_view AWhere, std::string_view ADataName,
                    const std::filesystem::path& AFileName, const std::string* AError = nullptr) noexcept;
std::string ArrayText(const json::array& AJA, bool APretty);

// The array of the server change this thread is applying, for the first announcement of
// that collection: passed on instead of built again from the record.
struct TServerItem {
  const void* Collection = nullptr;
  const json::array* ItemJA = nullptr;
};
inline thread_local TServerItem ServerItem;
class TServerItemScope {
 public:
  TServerItemScope(const void* ACollection, const json::array& AItemJA)
      : FOuter(std::exchange(ServerItem, TServerItem{ACollection, &AItemJA})) {}
  ~TServerItemScope() { ServerItem = FOuter; }
  TServerItemScope(const TServerItemScope&) = delete;
  TServerItemScope& operator=(const TServerItemScope&) = delete;

 private:
  TServerItem FOuter;
};

// "Now" of the outermost collection operation running on this thread, so that one
// operation reads the clock once.
inline thread_local int StampDepth = 0;
inline thread_local TDateTime Stamp = 0;

}  // namespace custom_detail

template <class T>
class TCustomItems {
 public:
  using TItem = TCustomItem<T>;
  using TItemPtr = TCustomItemPtr<T>;
  using TIter = std::function<void(const TItemPtr& AItem, bool& AStop)>;
  using TIterEx = std::function<void(const TItemPtr& AItem, int32_t APos, bool& AStop)>;
  using TIterSort = std::function<int(const TItemPtr& A, const TItemPtr& B)>;
  using TIterItem = std::function<void(const std::string& AKey, const TItemPtr& AItem)>;

  // AMaxItemCount 0 or negative: no bound.
  TCustomItems(int32_t ADataId, std::string ADataName, TCustomItemKey<T> AKeyFunc,
               TCustomItemToJA<T> AItemToJA, TCustomItemFromJA<T> AItemFromJA,
               TCustomItemNotify<T> AItemNotifyProc, TCustomItemIsSame<T> AItemIsSameFunc,
               int32_t AMaxItemCount = -1)
      : FKeyFunc(std::move(AKeyFunc)),
        FToJAProc(std::move(AItemToJA)),
        FFromJAFunc(std::move(AItemFromJA)),
        FNotifyProc(std::move(AItemNotifyProc)),
        FIsSameFunc(std::move(AItemIsSameFunc)),
        FFileName(custom_detail::DefaultDataFile(ADataId)),
        FDataId(ADataId),
        FDataName(std::move(ADataName)),
        FMaxItemCount(AMaxItemCount) {}

  // Drops the remaining items, announcing each removal unless events are disabled.
  // A descendant whose callbacks or overrides use its own members calls DestroyItems()
  // in its destructor, so the removals are announced while those members still exist.
  virtual ~TCustomItems() { DestroyItems(); }

  TCustomItems(const TCustomItems&) = delete;
  TCustomItems& operator=(const TCustomItems&) = delete;

  // --- properties
  const std::filesystem::path& FileName() const { return FFileName; }
  void SetFileName(const std::filesystem::path& AValue) { FFileName = AValue; }
  int32_t DataId() const { return FDataId; }
  const std::string& DataName() const { return FDataName; }
  int32_t MaxItemCount() const { return FMaxItemCount; }
  int32_t GetCount() const {
    std::lock_guard g(FLock);
    return static_cast<int32_t>(FLive);
  }
  int32_t Count() const { return GetCount(); }
  bool DisableEvent() const { return FDisableEvent; }
  void SetDisableEvent(bool AValue) { FDisableEvent = AValue; }
  bool IsChanged() const { return FIsChanged; }
  void SetIsChanged(bool AValue) { FIsChanged = AValue; }
  bool IsFirstTime() const { return FIsFirstTime; }
  void SetIsFirstTime(bool AValue) { FIsFirstTime = AValue; }
  bool IsDestroying() const { return FIsDestroying; }
  bool IsBatch() const { return FIsBatch; }
  void SetIsBatch(bool AValue) { FIsBatch = AValue; }

  // The item at a list position, or nullptr outside 0..Count-1.
  TItemPtr GetItems(int32_t AIndex) const {
    std::lock_guard g(FLock);
    if (AIndex < 0 || static_cast<size_t>(AIndex) >= FLive) return nullptr;
    Compact();
    return FList[static_cast<size_t>(AIndex)];
  }

  // --- callbacks
  virtual std::string ItemKey(const T& AData) const { return FKeyFunc ? FKeyFunc(AData) : ""; }
  std::string ItemKey(const TItemPtr& AItem) const { return AItem ? ItemKey(AItem->FData) : ""; }
  // Appends the record's fields to AJA.
  virtual void ItemToJA(const T& AData, json::array& AJA) const {
    if (FToJAProc) FToJAProc(AData, AJA);
  }
  // Appends the fields of the item with that key, if any.
  void ItemToJA(const std::string& AKey, json::array& AJA) const {
    IterateItem(AKey,
                [&](const std::string&, const TItemPtr& AItem) { ItemToJA(AItem->FData, AJA); });
  }
  json::array ItemToJA(const T& AData) const {
    json::array a;
    // Room for as many fields as the last record had, so the array is allocated once.
    a.reserve(FJASize.load(std::memory_order_relaxed));
    ItemToJA(AData, a);
    FJASize.store(static_cast<uint32_t>(std::min<size_t>(a.size(), 256)), std::memory_order_relaxed);
    return a;
  }
  std::string ItemToJson(const T& AData) const {
    return custom_detail::ArrayText(ItemToJA(AData), false);
  }
  virtual T ItemFromJA(const json::array& AJA) const {
    return FFromJAFunc ? FFromJAFunc(AJA) : T{};
  }
  bool ItemIsSame(const T& A, const T& B) const { return FIsSameFunc ? FIsSameFunc(A, B) : false; }

  // --- lookup
  bool Exists(const std::string& AKey) const {
    std::lock_guard g(FLock);
    return FDic.Find(AKey, TKeyIndex::Hash(AKey), FList) != TKeyIndex::npos;
  }
  bool Exists(const T& AData) const { return Exists(ItemKey(AData)); }
  TItemPtr Item(const std::string& AKey) const {
    std::lock_guard g(FLock);
    const size_t at = FDic.Find(AKey, TKeyIndex::Hash(AKey), FList);
    return at == TKeyIndex::npos ? nullptr : FList[FDic.Pos(at)];
  }
  TItemPtr Item(const T& AData) const { return Item(ItemKey(AData)); }

  // --- changes
  // Adds the item unless its key is present already (then nothing happens).
  void Add(const TItemPtr& AItem) {
    if (!AItem) return;
    std::string key = ItemKey(AItem);
    const size_t hash = TKeyIndex::Hash(key);
    std::lock_guard g(FLock);
    if (FDic.Find(key, hash, FList) == TKeyIndex::npos) AddNew(AItem, std::move(key), hash);
  }

  TItemPtr AddOrUpdate(const T& AData) {
    bool changed = false;
    return AddOrUpdate(AData, changed);
  }
  // Adds a new key or copies the record into the existing item; an update is announced
  // only when the is-same callback finds the records different. Never moves an item.
  TItemPtr AddOrUpdate(const T& AData, bool& AIsChanged) { return Store(AData, AIsChanged); }
  TItemPtr AddOrUpdate(T&& AData, bool& AIsChanged) { return Store(std::move(AData), AIsChanged); }

 private:
  template <class U>
  TItemPtr Store(U&& AData, bool& AIsChanged) {
    TItemPtr item;
    std::string key = ItemKey(AData);
    const size_t hash = TKeyIndex::Hash(key);
    std::optional<TStampScope> stamp;
    FDic.PrefetchUnlocked(hash);
    {
      std::lock_guard g(FLock);
      stamp.emplace(*this);  // the clock is read while the index slot loads
      const size_t at = FDic.Find(key, hash, FList);
      if (at == TKeyIndex::npos) {
        item = std::make_shared<TItem>(typename TItem::TStamped{}, stamp->Now);
        item->FData = std::forward<U>(AData);
        Confirm(*item);
        AIsChanged = true;
        AddNew(item, std::move(key), hash);
        return item;
      }
      item = FList[FDic.Pos(at)];
      AIsChanged = !ItemIsSame(item->FData, AData);
      item->FData = std::forward<U>(AData);
      Confirm(*item);
      item->FTimeStamp = stamp->Now;
    }
    if (AIsChanged) Updated(item);
    return item;
  }

 public:

  // Announces the item as updated.
  void Updated(const TItemPtr& AItem) {
    if (AItem) DoNotify(TItemChangeType::icUpdate, AItem);
  }

  void Remove(const std::string& AKey) {
    const size_t hash = TKeyIndex::Hash(AKey);
    FDic.PrefetchUnlocked(hash);
    std::lock_guard g(FLock);
    const size_t at = FDic.Find(AKey, hash, FList);
    if (at != TKeyIndex::npos) ItemRemoved(Unlist(at));
  }
  void Remove(const TItemPtr& AItem) {
    if (!AItem) return;
    std::lock_guard g(FLock);
    const size_t at = EntryOf(AItem.get());
    if (at != TKeyIndex::npos) ItemRemoved(Unlist(at));
  }
  void Remove(const T& AData) { Remove(ItemKey(AData)); }

  // One change sent by the server. Add and update both go to AddOrUpdate (the key decides);
  // a removal goes by the key the server sent. A failing conversion changes nothing.
  void ProcessItemChange(TItemChangeType AChangeType, const json::array& AJA,
                         const std::string& AItemId) {
    T data = ItemFromJA(AJA);
    bool changed = false;
    switch (AChangeType) {
      case TItemChangeType::icAdd:
      case TItemChangeType::icUpdate: {
        custom_detail::TServerItemScope server(static_cast<const TCustomItems<T>*>(this), AJA);
        AddOrUpdate(std::move(data), changed);
        break;
      }
      case TItemChangeType::icRemove:
        Remove(AItemId);
        break;
      default:
        break;
    }
  }

  // One item sent by the server; with AForceUpdated an unchanged item is announced too.
  TItemPtr ProcessItem(const json::array& AJA, bool AForceUpdated) {
    T data = ItemFromJA(AJA);
    bool changed = false;
    TItemPtr item = AddOrUpdate(std::move(data), changed);
    if (!changed && AForceUpdated) Updated(item);
    return item;
  }

  // Removes every item; with ADisableEvent no removal is announced.
  void Clear(bool ADisableEvent) {
    std::lock_guard g(FLock);
    const bool old = FDisableEvent.exchange(ADisableEvent);
    try {
      RemoveAll();
    } catch (...) {
      FDisableEvent = old;
      FIsFirstTime = true;
      throw;
    }
    FDisableEvent = old;
    FIsFirstTime = true;
  }

  // --- iteration over a snapshot, callbacks outside the lock. A raising callback is
  // skipped over; setting AStop ends the run after that call.
  void Iterate(const TIter& AIter) const {
    if (!AIter) return;
    for (const auto& item : Snapshot()) {
      bool stop = false;
      try {
        AIter(item, stop);
      } catch (...) {
        continue;
      }
      if (stop) break;
    }
  }
  // APos counts the calls that returned normally.
  void Iterate(const TIterEx& AIter) const {
    if (!AIter) return;
    RunIterEx(Snapshot(), AIter);
  }
  // Over a snapshot sorted by ASort (no order without it).
  void Iterate(const TIterEx& AIter, const TIterSort& ASort) const {
    if (!AIter) return;
    std::vector<TItemPtr> snap;
    {
      std::lock_guard g(FLock);
      snap = Snapshot();
      // A merge sort stays inside the array even when the comparison is inconsistent.
      if (ASort)
        std::stable_sort(snap.begin(), snap.end(),
                         [&](const TItemPtr& A, const TItemPtr& B) { return ASort(A, B) < 0; });
    }
    RunIterEx(snap, AIter);
  }
  // Last to first; APos is the snapshot index.
  void IterateDesc(const TIterEx& AIter) const {
    if (!AIter) return;
    const auto snap = Snapshot();
    for (size_t i = snap.size(); i-- > 0;) {
      bool stop = false;
      try {
        AIter(snap[i], static_cast<int32_t>(i), stop);
      } catch (...) {
        continue;
      }
      if (stop) break;
    }
  }
  void IterateItem(const std::string& AKey, const TIterItem& AIter) const {
    if (!AIter) return;
    if (TItemPtr item = Item(AKey)) AIter(AKey, item);
  }

  // --- whole set
  // Mark and sweep: items of the array are added or updated in element order, items not in
  // it are removed, then items-loaded. The update bracket closes also when an element fails;
  // the exception then reaches the caller.
  virtual void FromJA(const json::array& AJA) {
    TStampScope stamp(*this);
    BeginUpadate();
    try {
      MarkAll();
      // The elements are read a few ahead of the one applied and their index slots asked
      // for, and a little later the items those slots list, so the lookups of a large set
      // do not wait for memory one after the other. A failing element raises when its turn
      // comes, after the elements before it.
      constexpr size_t Ahead = 8, ItemAhead = 4;
      struct TNext {
        T Data{};
        std::string Key;
        size_t Hash = 0;
        std::exception_ptr Error;
      };
      std::array<TNext, Ahead> ahead;
      const size_t count = AJA.size();
      const auto prepare = [&](size_t AIndex) {
        TNext& next = ahead[AIndex % Ahead];
        try {
          next.Data = ItemFromJA(ReadArray(AJA[AIndex]));
          next.Key = ItemKey(next.Data);
          next.Hash = TKeyIndex::Hash(next.Key);
        } catch (...) {
          next.Error = std::current_exception();
        }
      };
      // Under the lock: asks for the slot of an element prepared earlier, or for the item
      // its slot lists.
      const auto slotAhead = [&](size_t AIndex) {
        if (AIndex < count && !ahead[AIndex % Ahead].Error)
          FDic.Prefetch(ahead[AIndex % Ahead].Hash);
      };
      const auto itemAhead = [&](size_t AIndex) {
        if (AIndex < count && !ahead[AIndex % Ahead].Error)
          FDic.PrefetchItem(ahead[AIndex % Ahead].Hash, FList);
      };
      for (size_t i = 0; i < std::min(count, Ahead); ++i) prepare(i);
      {
        std::lock_guard g(FLock);
        for (size_t i = 0; i + 1 < Ahead; ++i) slotAhead(i);
      }
      for (size_t i = 0; i < count; ++i) {
        TNext& next = ahead[i % Ahead];
        if (next.Error) std::rethrow_exception(next.Error);
        TItemPtr updated;
        {
          std::lock_guard g(FLock);
          slotAhead(i + Ahead - 1);
          itemAhead(i + ItemAhead);
          const size_t at = FDic.Find(next.Key, next.Hash, FList);
          if (at == TKeyIndex::npos) {
            auto item = std::make_shared<TItem>(typename TItem::TStamped{}, stamp.Now);
            item->FData = std::move(next.Data);
            Confirm(*item);
            AddNew(item, std::move(next.Key), next.Hash);
          } else {
            const TItemPtr& item = FList[FDic.Pos(at)];
            const bool same = ItemIsSame(item->FData, next.Data);
            item->FData = std::move(next.Data);
            Confirm(*item);
            if (!same) updated = item;
          }
        }
        // The slot is read again for an element further on.
        if (i + Ahead < count) prepare(i + Ahead);
        if (updated) DoNotify(TItemChangeType::icUpdate, updated);
      }
      SweepUnmarked();
      SendMsgItemsLoaded();
    } catch (...) {
      EndUpdate();
      throw;
    }
    EndUpdate();
  }

  // Appends every item's array, in list order.
  virtual void ToJA(json::array& AJA) const {
    std::lock_guard g(FLock);
    AJA.reserve(AJA.size() + FLive);
    for (const auto& item : FList)
      if (item) AJA.push_back(ItemToJA(item->FData));
  }
  // Appends item arrays until AJA holds AMaxCount elements (no bound when AMaxCount <= 0).
  void ToJA(json::array& AJA, int32_t AMaxCount) const {
    for (const auto& item : Snapshot()) {
      AJA.push_back(ItemToJA(item->FData));
      if (AMaxCount > 0 && AJA.size() >= static_cast<size_t>(AMaxCount)) break;
    }
  }
  json::array ToJA() const {
    json::array a;
    ToJA(a);
    return a;
  }
  std::string ToJson(bool ACompact) const { return custom_detail::ArrayText(ToJA(), !ACompact); }

  // Groups several operations under the collection lock.
  void Lock() const { FLock.lock(); }
  void Unlock() const { FLock.unlock(); }

  // --- persistence
  // Reads the data file into the collection; a missing or bad file changes nothing more
  // than the elements read before the failure.
  virtual void Load() {
    std::lock_guard g(FLock);
    try {
      json::array a;
      if (custom_detail::ReadArrayFile(FFileName, a)) FromJA(a);
    } catch (...) {
      custom_detail::LogFileFailure("TCustomItems.Load", FDataName, FFileName);
    }
  }
  // Writes every item to the data file. The collection counts as saved only when the
  // file was written, so a failed save is tried again by the next CheckSave.
  virtual void Save() {
    std::lock_guard g(FLock);
    try {
      std::string error;
      if (custom_detail::SaveArrayFile(FFileName, ToJA(), &error))
        FIsChanged = false;
      else
        custom_detail::LogFileFailure("TCustomItems.Save", FDataName, FFileName, &error);
    } catch (...) {
      custom_detail::LogFileFailure("TCustomItems.Save", FDataName, FFileName);
    }
  }
  virtual void CheckSave(bool AForce) {
    std::lock_guard g(FLock);
    if (AForce || FIsChanged) Save();
  }

  // --- update bracket and announcements, supplied by the descendant
  virtual void BeginUpadate() = 0;
  virtual void EndUpdate() = 0;
  virtual void SendMsgItemsLoaded() = 0;
  virtual void SendMsgItemChange(TItemChangeType AChangeType, const TItemPtr& AItem) = 0;

 protected:
  // Every add, update and remove: marks the collection changed and, unless events are
  // disabled, confirms the item for the running resynchronisation and tells the notify
  // callback.
  virtual void DoNotify(TItemChangeType AChangeType, const TItemPtr& AItem) {
    FIsChanged = true;
    if (FDisableEvent) return;
    if (AItem) Confirm(*AItem);
    if (FNotifyProc) FNotifyProc(AChangeType, AItem);
  }
  // Counts the item as present in the running resynchronisation.
  void Confirm(TItem& AItem) const { AItem.FMark = FPass; }
  bool IsConfirmed(const TItem& AItem) const { return AItem.FMark == FPass; }

  // Reorders the item list in place (stable, so an inconsistent comparison stays safe);
  // walks, saves and GetItems follow the new order, later items are appended at the end.
  void SortItems(const TIterSort& ASort) {
    if (!ASort) return;
    std::lock_guard g(FLock);
    Compact();
    std::vector<uint32_t> order(FList.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<uint32_t>(i);
    std::stable_sort(order.begin(), order.end(),
                     [&](uint32_t A, uint32_t B) { return ASort(FList[A], FList[B]) < 0; });
    std::vector<TItemPtr> sorted(FList.size());
    std::vector<uint32_t> moved(FList.size());
    for (size_t i = 0; i < order.size(); ++i) {
      sorted[i] = std::move(FList[order[i]]);
      moved[order[i]] = static_cast<uint32_t>(i);
    }
    FList.swap(sorted);
    FDic.Move(moved);
  }

  // Resynchronisation: a new pass leaves every item unconfirmed until an add or update
  // confirms it; the sweep removes the items the pass did not confirm.
  void MarkAll() {
    std::lock_guard g(FLock);
    if (++FPass != 0) return;
    // After four billion passes the numbers start again: no item may keep an old one.
    FPass = 1;
    for (const auto& item : FList)
      if (item) item->FMark = 0;
  }
  void SweepUnmarked() {
    std::vector<TItemPtr> unmarked;
    {
      std::lock_guard g(FLock);
      for (size_t i = 0; i < FList.size(); ++i) {
        if (i + 32 < FList.size() && FList[i + 32]) PrefetchLine(FList[i + 32].get());
        const TItemPtr& item = FList[i];
        if (item && !IsConfirmed(*item)) unmarked.push_back(item);
      }
    }
    for (size_t i = 0; i < unmarked.size(); ++i) {
      // The index slot of a removal a few ahead loads meanwhile.
      if (i + 4 < unmarked.size()) FDic.Prefetch(TKeyIndex::Hash(unmarked[i + 4]->FKey));
      // An announcement may have confirmed or removed an item that is still to come.
      if (!IsConfirmed(*unmarked[i])) Remove(unmarked[i]);
    }
  }

  // Removes every item as the destructor does; never raises. For destructors of
  // descendants whose announcements use their own overrides. Items that announcements
  // added meanwhile are dropped too, without announcement.
  void DestroyItems() noexcept {
    FIsDestroying = true;
    try {
      std::lock_guard g(FLock);
      try {
        RemoveAll();
      } catch (...) {
      }
      FList.clear();
      FHead = 0;
      FLive = 0;
      FDic.Clear();
    } catch (...) {
    }
  }

  mutable std::recursive_mutex FLock;

 private:
  // Sets the operation's "now" on entry to the outermost operation.
  struct TStampScope {
    explicit TStampScope(const TCustomItems&) {
      if (custom_detail::StampDepth++ == 0) custom_detail::Stamp = vantora::Now();
      Now = custom_detail::Stamp;
    }
    ~TStampScope() { --custom_detail::StampDepth; }
    TStampScope(const TStampScope&) = delete;
    TStampScope& operator=(const TStampScope&) = delete;
    TDateTime Now;
  };

  std::vector<TItemPtr> Snapshot() const {
    std::lock_guard g(FLock);
    std::vector<TItemPtr> snap;
    snap.reserve(FLive);
    for (const auto& item : FList)
      if (item) snap.push_back(item);
    return snap;
  }

  bool HasHoles() const { return FHead != 0 || FList.size() != FLive; }
  // Squeezes the empty slots out and moves the index along; the lock is held.
  void Compact() const {
    if (!HasHoles()) return;
    std::vector<uint32_t> moved(FList.size());
    size_t out = 0;
    for (size_t i = FHead; i < FList.size(); ++i) {
      if (!FList[i]) continue;
      moved[i] = static_cast<uint32_t>(out);
      if (out != i) FList[out] = std::move(FList[i]);
      ++out;
    }
    FList.resize(out);
    FHead = 0;
    FDic.Move(moved);
  }
  // The index entry of that very item, or npos; the lock is held. An item that another
  // collection listed afterwards carries that one's key, and is found here by the key
  // this collection gives its record.
  size_t EntryOf(const TItem* AItem) const {
    if (!AItem) return TKeyIndex::npos;
    const size_t at = FDic.FindItem(AItem, TKeyIndex::Hash(AItem->FKey));
    if (at != TKeyIndex::npos) return at;
    const std::string key = ItemKey(AItem->FData);
    return key == AItem->FKey ? TKeyIndex::npos : FDic.FindItem(AItem, TKeyIndex::Hash(key));
  }
  // Takes the item of an index entry out of index and list and hands it over; the lock is
  // held.
  TItemPtr Unlist(size_t AEntry) {
    const size_t pos = FDic.Pos(AEntry);
    FDic.EraseAt(AEntry);
    TItemPtr item = std::move(FList[pos]);
    --FLive;
    if (FLive == 0) {
      FList.clear();
      FHead = 0;
    } else {
      while (!FList[FHead]) ++FHead;
      if (FList.size() - FLive > FLive + 16) Compact();
    }
    return item;
  }
  // Lists an item whose key is absent; the lock is held.
  void AddNew(const TItemPtr& AItem, std::string AKey, size_t AHash) {
    AItem->FKey = std::move(AKey);
    FList.push_back(AItem);
    try {
      FDic.Insert(AItem.get(), AHash, FList.size() - 1);
    } catch (...) {
      FList.pop_back();
      throw;
    }
    ++FLive;
    ItemAdded(AItem);
  }

  static void RunIterEx(const std::vector<TItemPtr>& ASnap, const TIterEx& AIter) {
    int32_t pos = 0;
    for (const auto& item : ASnap) {
      bool stop = false;
      try {
        AIter(item, pos, stop);
      } catch (...) {
        continue;
      }
      if (stop) break;
      ++pos;
    }
  }

  // An added item is announced; beyond the bound the earliest inserted item is dropped
  // (one per insertion), also when the announcement raised.
  void ItemAdded(const TItemPtr& AItem) {
    std::exception_ptr error;
    try {
      DoNotify(TItemChangeType::icAdd, AItem);
    } catch (...) {
      error = std::current_exception();
    }
    if (FMaxItemCount > 0 && FLive > static_cast<size_t>(FMaxItemCount)) {
      const size_t at = EntryOf(FList[FHead].get());
      if (at != TKeyIndex::npos) ItemRemoved(Unlist(at));
    }
    if (error) std::rethrow_exception(error);
  }
  // A removed item, out of index and list, is announced; receivers still see its data.
  void ItemRemoved(const TItemPtr& AItem) { DoNotify(TItemChangeType::icRemove, AItem); }
  // Every item listed at the start leaves list and index together and is announced, in
  // list order; the first exception of an announcement is raised once they are gone. An
  // item that an announcement adds stays listed and findable by its key.
  void RemoveAll() {
    const std::vector<TItemPtr> items = Snapshot();
    std::exception_ptr error;
    for (const auto& item : items) {
      const size_t at = EntryOf(item.get());
      if (at == TKeyIndex::npos) continue;
      Unlist(at);
      try {
        ItemRemoved(item);
      } catch (...) {
        if (!error) error = std::current_exception();
      }
    }
    if (error) std::rethrow_exception(error);
  }

  // Key -> list position: open addressing over one array of small entries (the hash's low
  // half, the list position and the item, whose own key text is compared). The list owns
  // the items. A lookup touches one entry, then the item and its list slot together.
  class TKeyIndex {
   public:
    static constexpr size_t npos = static_cast<size_t>(-1);

    // The entry of the key (with the key's Hash), or npos. On a likely match the item and
    // its list slot are asked for before the key text is compared.
    size_t Find(std::string_view AKey, size_t AHash, const std::vector<TItemPtr>& AList) const {
      if (FSlots.empty()) return npos;
      const uint32_t tag = static_cast<uint32_t>(AHash);
      // The run may go on in the next line, and a removal walks it: both load together.
      if ((AHash & FMask) + 4 < FSlots.size()) PrefetchLine(&FSlots[(AHash & FMask) + 4]);
      for (size_t i = AHash & FMask;; i = (i + 1) & FMask) {
        const TSlot& slot = FSlots[i];
        if (!slot.Item) return npos;
        if (slot.Tag != tag) continue;
        PrefetchEntry(slot, AList);
        if (slot.Item->FKey == AKey) return i;
      }
    }
    // The entry of that very item listed under a key with that hash, or npos.
    size_t FindItem(const TItem* AItem, size_t AHash) const {
      if (FSlots.empty()) return npos;
      for (size_t i = AHash & FMask; FSlots[i].Item; i = (i + 1) & FMask)
        if (FSlots[i].Item == AItem) return i;
      return npos;
    }
    size_t Pos(size_t AEntry) const { return FSlots[AEntry].Pos; }

    // Asks for the entry where a lookup of the hash starts.
    void Prefetch(size_t AHash) const {
      if (!FSlots.empty()) PrefetchLine(&FSlots[AHash & FMask]);
    }
    // The same without the collection's lock, so the entry loads while the lock is taken:
    // it reads only the entry array's address and mask that the last growth left, and a
    // stale pair merely asks for a line in vain (asking for a line never faults).
    void PrefetchUnlocked(size_t AHash) const {
      const TSlot* slots = FHintSlots.load(std::memory_order_relaxed);
      if (slots) PrefetchLine(slots + (AHash & FHintMask.load(std::memory_order_relaxed)));
    }
    // Asks for the item a lookup of the hash will most likely find, once its entry is in.
    void PrefetchItem(size_t AHash, const std::vector<TItemPtr>& AList) const {
      if (FSlots.empty()) return;
      const uint32_t tag = static_cast<uint32_t>(AHash);
      for (size_t i = AHash & FMask; FSlots[i].Item; i = (i + 1) & FMask)
        if (FSlots[i].Tag == tag) return PrefetchEntry(FSlots[i], AList);
    }

    // The key must be absent. Up to three quarters of the entries are used.
    void Insert(TItem* AItem, size_t AHash, size_t APos) {
      if ((FCount + 1) * 4 > FSlots.size() * 3) Grow();
      Place(TSlot{static_cast<uint32_t>(AHash), static_cast<uint32_t>(APos), AItem});
      ++FCount;
    }
    void EraseAt(size_t AEntry) {
      size_t i = AEntry;
      // Backward shift: later entries of the run move up so no probe sequence breaks.
      for (size_t j = (i + 1) & FMask; FSlots[j].Item; j = (j + 1) & FMask) {
        const size_t home = FSlots[j].Tag & FMask;
        const bool between = i <= j ? (i < home && home <= j) : (i < home || home <= j);
        if (between) continue;
        FSlots[i] = FSlots[j];
        i = j;
      }
      FSlots[i] = TSlot{};
      --FCount;
    }
    // The list moved: AMoved gives each old position its new one.
    void Move(const std::vector<uint32_t>& AMoved) {
      for (TSlot& slot : FSlots)
        if (slot.Item) slot.Pos = AMoved[slot.Pos];
    }
    void Clear() {
      FHintSlots.store(nullptr, std::memory_order_relaxed);
      FSlots.clear();
      FMask = 0;
      FCount = 0;
    }

    static size_t Hash(std::string_view AKey) { return std::hash<std::string_view>{}(AKey); }

   private:
    struct TSlot {
      uint32_t Tag = 0;  // the hash's low half: the entry's home and a first comparison
      uint32_t Pos = 0;
      TItem* Item = nullptr;
    };
    static void PrefetchEntry(const TSlot& ASlot, const std::vector<TItemPtr>& AList) {
      // The shared count sits just before the item, and freeing a removed item reads the
      // allocator's block headers on either side of it; the list slot is written on removal.
      PrefetchLines(reinterpret_cast<const char*>(ASlot.Item) - 32, sizeof(TItem) + 64);
      if (ASlot.Pos < AList.size()) PrefetchLine(&AList[ASlot.Pos]);
    }
    void Place(TSlot ASlot) {
      size_t i = ASlot.Tag & FMask;
      while (FSlots[i].Item) i = (i + 1) & FMask;
      FSlots[i] = ASlot;
    }
    void Grow() {
      std::vector<TSlot> old;
      old.swap(FSlots);
      FSlots.resize(old.empty() ? 16 : old.size() * 2);
      FMask = FSlots.size() - 1;
      for (const TSlot& slot : old)
        if (slot.Item) Place(slot);
      FHintMask.store(FMask, std::memory_order_relaxed);
      FHintSlots.store(FSlots.data(), std::memory_order_relaxed);
    }
    std::vector<TSlot> FSlots;
    size_t FMask = 0;
    size_t FCount = 0;
    std::atomic<const TSlot*> FHintSlots{nullptr};
    std::atomic<size_t> FHintMask{0};
  };

  // The index moves along when Compact (a const squeeze) moves the list.
  mutable TKeyIndex FDic;
  // Slots in insertion order; a removed item leaves an empty slot until the next squeeze.
  mutable std::vector<TItemPtr> FList;
  mutable size_t FHead = 0;  // no listed item before this slot
  size_t FLive = 0;          // listed items
  uint32_t FPass = 1;        // the running resynchronisation pass
  TCustomItemKey<T> FKeyFunc;
  TCustomItemToJA<T> FToJAProc;
  TCustomItemFromJA<T> FFromJAFunc;
  TCustomItemNotify<T> FNotifyProc;
  TCustomItemIsSame<T> FIsSameFunc;
  std::filesystem::path FFileName;
  int32_t FDataId;
  std::string FDataName;
  std::atomic<bool> FDisableEvent{false};
  mutable std::atomic<uint32_t> FJASize{0};
  std::atomic<bool> FIsChanged{false};
  int32_t FMaxItemCount;
  bool FIsFirstTime = true;
  bool FIsDestroying = false;
  bool FIsBatch = false;
};

// The variant that announces every change, load and update bracket through the default
// message manager, with the collection as sender.
template <class T>
class TCustomItemsWithMsg : public TCustomItems<T> {
 public:
  using typename TCustomItems<T>::TItemPtr;

  TCustomItemsWithMsg(int32_t ADataId, std::string ADataName, TCustomItemKey<T> AKeyFunc,
                      TCustomItemToJA<T> AItemToJA, TCustomItemFromJA<T> AItemFromJA,
                      TCustomItemNotify<T> AItemNotifyProc, TCustomItemIsSame<T> AItemIsSameFunc,
                      int32_t AMaxItemCount = -1)
      : TCustomItems<T>(
            ADataId, std::move(ADataName), std::move(AKeyFunc), std::move(AItemToJA),
            std::move(AItemFromJA),
            [this](TItemChangeType AChangeType, const TItemPtr& AItem) {
              Announce(AChangeType, AItem);
            },
            std::move(AItemIsSameFunc), AMaxItemCount),
        FRealItemNotifyProc(std::move(AItemNotifyProc)) {}

  // Announces the removal of the remaining items while the messages can still be built.
  ~TCustomItemsWithMsg() override { this->DestroyItems(); }

  void SendMsgItemChange(TItemChangeType AChangeType, const TItemPtr& AItem) override {
    // The server's array serves the first announcement of the change it sent; later ones
    // (a bounded collection's drop, changes the receivers make) build their own.
    const json::array* server = nullptr;
    auto& current = custom_detail::ServerItem;
    if (current.Collection == static_cast<const TCustomItems<T>*>(this)) {
      if (AChangeType != TItemChangeType::icRemove) server = current.ItemJA;
      current = {};
    }
    auto& manager = TMessageManager::DefaultManager();
    // Building the item's array is the costly part; skip it when nobody listens.
    if (!AItem || manager.ListenerCount<TMsgCustomItemChange>() == 0) return;
    // The key the item is listed under: the one a receiver finds it by.
    if (server) {
      manager.SendMessage(TMsgCustomItemChange(TMsgCustomItemChange::TBorrowed{}, this->DataId(),
                                               ListedKey(AItem), AChangeType, *server, this));
      return;
    }
    TMsgCustomItemChange msg(this->DataId(), ListedKey(AItem), AChangeType,
                             this->ItemToJA(AItem->Data()), this);
    manager.SendMessage(msg);
  }
  void SendMsgBeginUpadate() {
    TMessageManager::DefaultManager().SendMessage(TMsgCustomItemsBeginUpdate(this->DataId()));
  }
  void SendMsgEndUpdate() {
    TMessageManager::DefaultManager().SendMessage(TMsgCustomItemsEndUpdate(this->DataId()));
  }
  void SendMsgItemsLoaded() override {
    TMessageManager::DefaultManager().SendMessage(TMsgCustomItemsLoaded(this->DataId()));
  }

  // Begin-update, then every item counts as unconfirmed until an add or update stamps it.
  void BeginUpadate() override {
    SendMsgBeginUpadate();
    this->MarkAll();
  }
  // Removes the items that were not confirmed since BeginUpadate, then end-update.
  void EndUpdate() override {
    this->SweepUnmarked();
    SendMsgEndUpdate();
  }

  // Reads the file without announcing single changes, then items-loaded.
  void Load() override {
    this->SetDisableEvent(true);
    TCustomItems<T>::Load();
    this->SetDisableEvent(false);
    SendMsgItemsLoaded();
  }

 private:
  std::string ListedKey(const TItemPtr& AItem) const {
    return AItem->FKey.empty() ? this->ItemKey(AItem) : AItem->FKey;
  }

  void Announce(TItemChangeType AChangeType, const TItemPtr& AItem) {
    if (AItem) this->Confirm(*AItem);
    SendMsgItemChange(AChangeType, AItem);
    if (FRealItemNotifyProc) FRealItemNotifyProc(AChangeType, AItem);
  }

  TCustomItemNotify<T> FRealItemNotifyProc;
};

}  // namespace vantora
