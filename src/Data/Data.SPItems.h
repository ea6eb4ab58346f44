#pragma once
// Two small stores the market-data core fills: the server's black list of stocks and the
// latest supply/demand item of every stock (data/sp.json).

#include <boost/json/fwd.hpp>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "Data.CodeMap.h"
#include "Data.Types.Base.h"
#include "Data.Types.h"
#include "Platform.MessageManager.h"
#include "Platform.Singletons.h"
#include "Platform.Types.h"

namespace vantora {

class TStockItem;

// The server's black list: one entry per stock code.
class TBlackList {
  friend class TSingleton<TBlackList>;

 public:
  static TBlackList& Instance() { return TSingleton<TBlackList>::Instance(); }

  bool IsLoaded() const { return FIsLoaded; }
  void SetIsLoaded(bool AValue) { FIsLoaded = AValue; }
  int32_t Count() const;
  bool Find(const std::string& AStockCode, TBlackListData& AData) const;

  void Add(const TBlackListData& AData);
  void Clear();
  void FromJA(const boost::json::array* AJA);

 private:
  TBlackList() = default;

  mutable std::mutex FLock;
  std::map<std::string, TBlackListData> FDic;
  bool FIsLoaded = false;
};

// The latest supply/demand figures of one stock.
class TSPItem {
 public:
  TSPItem();

  const TSPData& Data() const { return FData; }
  // Copies the record and links the stock of its code in the master.
  void SetData(const TSPData& AValue);
  // The linked stock; empty when the master had no such stock with a name.
  std::shared_ptr<TStockItem> StockItem() const { return FStockItem.lock(); }
  TDateTime TimeStamp() const { return FTimeStamp; }
  void SetTimeStamp(TDateTime AValue) { FTimeStamp = AValue; }

 private:
  TSPData FData;
  TDateTime FTimeStamp = 0;
  // Weak: the stock master owns its stocks, and removes this item when it drops one.
  std::weak_ptr<TStockItem> FStockItem;
};

using TSPItemPtr = std::shared_ptr<TSPItem>;

// One supply/demand item per stock; one per process.
class TSPItems {
  friend class TSingleton<TSPItems>;

 public:
  using TIter = std::function<void(const TSPItemPtr&)>;
  using TItemChange = std::function<void(TItemChangeType AChangeType, const TSPItemPtr& AItem)>;

  static TSPItems& Instance() { return TSingleton<TSPItems>::Instance(); }
  ~TSPItems();

  const std::filesystem::path& FileName() const { return FFileName; }
  void SetFileName(const std::filesystem::path& AValue) { FFileName = AValue; }
  int32_t Count() const;
  bool DisableEvent() const { return FDisableEvent; }
  void SetDisableEvent(bool AValue) { FDisableEvent = AValue; }
  bool IsChanged() const { return FIsChanged; }
  bool IsLoaded() const { return FIsLoaded; }
  bool IsBatch() const { return FIsBatch; }
  const TItemChange& OnItemChange() const { return FOnItemChange; }
  void SetOnItemChange(TItemChange AValue) { FOnItemChange = std::move(AValue); }

  TSPItemPtr Item(const std::string& AStockCode) const;
  void Add(const TSPItemPtr& AItem);
  TSPItemPtr AddOrUpdate(const TSPData& ASPData);
  void Remove(const std::string& AStockCode);
  void Remove(const TSPItemPtr& AItem);
  void Clear();
  void Iterate(const TIter& AIter) const;

  // Merges a whole list (mark and sweep) inside a begin/end update pair.
  void FromJA(const boost::json::array* AJA);
  void ToJA(boost::json::array* AJA) const;
  void Save();

 private:
  TSPItems();
  void Announce(TItemChangeType AChangeType, const TSPItemPtr& AItem);
  void RemoveAt(size_t AIndex);

  std::filesystem::path FFileName;
  mutable std::recursive_mutex FLock;
  std::vector<TSPItemPtr> FList;
  TCodeMap<TSPItemPtr> FDic;
  bool FIsChanged = false;
  TItemChange FOnItemChange;
  bool FDisableEvent = false;
  bool FIsLoaded = false;
  bool FIsBatch = false;
  TMessageSubscription FSubscription;
};

}  // namespace vantora
