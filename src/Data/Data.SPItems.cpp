/*
 * Keeps the live supply-and-demand record of each stock code, plus a separate black list keyed by
 * code. TSPItems holds its records in a list and a code index under one recursive lock, announces
 * each add, real update and removal to an optional callback and as a broadcast message, and marks
 * itself changed so that Save writes sp.json. A full server snapshot arrives through FromJA, which
 * stamps, refreshes and sweeps the list between begin and end messages. Each record keeps a weak
 * link to its master stock item.
 */
#include "Data.SPItems.h"

#include <algorithm>
#include <boost/json/array.hpp>

#include "Data.StockItems.h"
#include "Platform.BaseFolder.h"
#include "Platform.DateTime.h"
#include "Platform.Files.h"
#include "Platform.JsonRead.h"
#include "Platform.JsonWriter.h"
#include "Protocols.Messages.h"
#include "Utils.MyDebug.h"

namespace vantora {

// ---- TBlackList -------------------------------------------------------------------------

int32_t TBlackList::Count() const {
  std::lock_guard lock(FLock);
  return static_cast<int32_t>(FDic.size());
}

bool TBlackList::Find(const std::string& AStockCode, TBlackListData& AData) const {
  std::lock_guard lock(FLock);
  const auto it = FDic.find(AStockCode);
  if (it == FDic.end()) return false;
  AData = it->second;
  return true;
}

void TBlackList::Add(const TBlackListData& AData) {
  std::lock_guard lock(FLock);
  FDic[AData.StockCode] = AData;
}

void TBlackList::Clear() {
  std::lock_guard lock(FLock);
  FDic.clear();
}

// A null array leaves the list and the loaded flag as they were; otherwise the list is cleared and
// rebuilt from the array, one record per element.
void TBlackList::FromJA(const boost::json::array* AJA) {
  if (!AJA) return;
  Clear();
  for (const boost::json::value& v : *AJA) {
    TBlackListData data;
    data.FromJA(&ReadArray(v));
    Add(data);
  }
  FIsLoaded = true;
}

// ---- TSPItem ----------------------------------------------------------------------------

TSPItem::TSPItem() : FTimeStamp(Now()) {}

void TSPItem::SetData(const TSPData& AValue) {
  const bool sameCode = FData.S == AValue.S;
  FData = AValue;
  // A change of the same stock keeps its link while the master still lists that stock under
  // the code: no lookup of the code per received change.
  auto& stocks = TStockItems::Instance();
  if (sameCode) {
    if (const auto stock = FStockItem.lock(); stock && stocks.Lists(*stock, FData.S)) return;
  }
  // Reached for a new code, an expired link or a stock that the master no longer lists under this
  // code.
  FStockItem = stocks.StockItem(FData.S);
}

// ---- TSPItems ---------------------------------------------------------------------------

TSPItems::TSPItems() : FFileName(DataFolder() / "sp.json") {
  FSubscription = SubscribeScoped<TMsgStockItemChange>(
      TMessageManager::DefaultManager(), [this](const TMsgStockItemChange& AMsg) {
        if (AMsg.ChangeType == TItemChangeType::icRemove && AMsg.StockItem)
          Remove(AMsg.StockItem->StockCode());
      });
}

TSPItems::~TSPItems() {
  // The subscription is reset before the list is touched; the list is then emptied directly, so no
  // removal messages are sent.
  FSubscription.Reset();
  std::lock_guard lock(FLock);
  FDisableEvent = true;
  FList.clear();
  FDic.clear();
}

int32_t TSPItems::Count() const {
  std::lock_guard lock(FLock);
  return static_cast<int32_t>(FList.size());
}

void TSPItems::Announce(TItemChangeType AChangeType, const TSPItemPtr& AItem) {
  FIsChanged = true;
  if (FOnItemChange) FOnItemChange(AChangeType, AItem);
  TMsgSPItemChange msg;
  msg.ChangeType = AChangeType;
  msg.SPItem = AItem;
  TMessageManager::DefaultManager().SendMessage(msg);
}

TSPItemPtr TSPItems::Item(const std::string& AStockCode) const {
  std::lock_guard lock(FLock);
  const TSPItemPtr* item = FDic.Find(AStockCode);
  return item ? *item : nullptr;
}

void TSPItems::Add(const TSPItemPtr& AItem) {
  if (!AItem) return;
  // Item and Remove lock FLock again while it is held here, so the lock must stay recursive.
  std::lock_guard lock(FLock);
  // A second item for a code replaces the first in the index; the list keeps one per code.
  if (const auto old = Item(AItem->Data().S)) Remove(old);
  // Replacing an existing code therefore sends icRemove for the old item and then icAdd for the
  // new one, which moves the code to the end of the list.
  FList.push_back(AItem);
  FDic[AItem->Data().S] = AItem;
  if (!FDisableEvent) Announce(TItemChangeType::icAdd, AItem);
}

TSPItemPtr TSPItems::AddOrUpdate(const TSPData& ASPData) {
  if (TSPItemPtr item = Item(ASPData.S)) {
    // Compared before SetData so that only a real change is announced; the timestamp is refreshed
    // even when nothing changed, which FromJA's sweep relies on.
    const bool same = item->Data().IsSame(ASPData);
    item->SetData(ASPData);
    item->SetTimeStamp(Now());
    if (!FDisableEvent && !same) {
      std::lock_guard lock(FLock);
      Announce(TItemChangeType::icUpdate, item);
    }
    return item;
  }
  auto item = std::make_shared<TSPItem>();
  item->SetData(ASPData);
  item->SetTimeStamp(Now());
  Add(item);
  return item;
}

void TSPItems::RemoveAt(size_t AIndex) {
  TSPItemPtr item = FList[AIndex];
  FList.erase(FList.begin() + static_cast<std::ptrdiff_t>(AIndex));
  const TSPItemPtr* indexed = FDic.Find(item->Data().S);
  // The index entry is dropped only while it still points at this very item.
  if (indexed && *indexed == item) FDic.Erase(item->Data().S);
  if (!FDisableEvent) Announce(TItemChangeType::icRemove, item);
}

void TSPItems::Remove(const std::string& AStockCode) {
  std::lock_guard lock(FLock);
  if (const auto item = Item(AStockCode)) Remove(item);
}

void TSPItems::Remove(const TSPItemPtr& AItem) {
  if (!AItem) return;
  std::lock_guard lock(FLock);
  const auto pos = std::find(FList.begin(), FList.end(), AItem);
  if (pos == FList.end()) return;
  RemoveAt(static_cast<size_t>(pos - FList.begin()));
}

void TSPItems::Clear() {
  std::lock_guard lock(FLock);
  while (!FList.empty()) RemoveAt(FList.size() - 1);
}

void TSPItems::Iterate(const TIter& AIter) const {
  if (!AIter) return;
  // The copy lets the callback run without the lock and add or remove items, as FromJA's sweep
  // does; an exception from one item is dropped and the walk goes on.
  std::vector<TSPItemPtr> copy;
  {
    std::lock_guard lock(FLock);
    copy = FList;
  }
  for (const auto& item : copy) {
    try {
      AIter(item);
    } catch (...) {
    }
  }
}

void TSPItems::FromJA(const boost::json::array* AJA) {
  FIsBatch = true;
  auto& manager = TMessageManager::DefaultManager();
  manager.SendMessage(TMsgSPItemsBeginUpdate());
  try {
    // Mark and sweep: every item is stamped 0, each received record is restamped by AddOrUpdate,
    // and items still at 0 are removed. Example: with A and B listed and the server sending A and
    // C, A is updated, C added and B removed; a null array removes every item.
    Iterate([](const TSPItemPtr& AItem) { AItem->SetTimeStamp(0); });
    if (AJA) {
      for (const boost::json::value& v : *AJA) {
        TSPData data;
        data.FromJA(&ReadArray(v));
        AddOrUpdate(data);
      }
    }
    Iterate([this](const TSPItemPtr& AItem) {
      if (AItem->TimeStamp() == 0) Remove(AItem);
    });
    FIsChanged = true;
    FIsLoaded = true;
  } catch (...) {
    // The end message is still sent and the batch flag cleared before the exception goes on, so
    // listeners are never left inside an open update.
    manager.SendMessage(TMsgSPItemsEndUpdate());
    FIsBatch = false;
    throw;
  }
  manager.SendMessage(TMsgSPItemsEndUpdate());
  FIsBatch = false;
}

void TSPItems::ToJA(boost::json::array* AJA) const {
  if (!AJA) return;
  std::lock_guard lock(FLock);
  AJA->reserve(AJA->size() + FList.size());
  for (const auto& item : FList) AJA->push_back(item->Data().ToJA());
}

void TSPItems::Save() {
  std::lock_guard lock(FLock);
  try {
    if (!ForceDirectories(FFileName.parent_path()) || !FIsChanged) return;
    boost::json::array a;
    ToJA(&a);
    std::error_code ec;
    if (std::filesystem::exists(FFileName, ec)) {
      std::filesystem::path backup = FFileName;
      backup.replace_extension(".backup");
      // The first backup is kept; a rename onto it would fail and is ignored.
      if (!std::filesystem::exists(backup, ec)) std::filesystem::rename(FFileName, backup, ec);
    }
    WriteFileAtomic(FFileName, JsonWrite(a));
    // Reached only when nothing threw, so a throwing save leaves the flag set for the next Save.
    FIsChanged = false;
  } catch (...) {
    LogFileFailure("TSPItems.Save", FFileName);
  }
}

}  // namespace vantora
