#pragma once
// The user's three watch lists: ordered rows (stocks or blank separators) kept by the
// account service and mirrored here as keyed collections whose key is the row position.
// Insert, remove and move renumber the rows 0..n-1 inside one begin/end-update bracket.

#include <boost/json/array.hpp>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "Data.Custom.h"
#include "Data.Types.Base.h"
#include "Platform.MessageManager.h"
#include "Platform.Singletons.h"

class QObject;

namespace vantora {

namespace json = boost::json;

enum class TWatchStockNodeType : uint8_t { ntStock = 0, ntBlank = 1 };

// One row. Array form: [Idx, StockCode, AvgPrice, Memo, IsHighlighted (0/1), NodeType (0/1),
// BlankText] - note Memo and the flag come before the node type.
struct TWatchStockData {
  int32_t Idx = 0;  // position in the list, also the key
  std::string StockCode;
  int32_t AvgPrice = 0;  // won; 0 when none was given
  TWatchStockNodeType NodeType = TWatchStockNodeType::ntStock;
  std::string Memo;
  bool IsHighlighted = false;
  std::string BlankText;

  static TWatchStockData Create(int32_t AIdx, const std::string& AStockCode,
                                TWatchStockNodeType ANodeType, int32_t AAvgPrice,
                                const std::string& AMemo, bool AIsHighlighted,
                                const std::string& ABlankText);
  void Clear() { *this = TWatchStockData(); }
  // nullptr leaves the record; fewer than 7 elements clear it.
  void FromJA(const json::array* AJA);
  void ToJA(json::array* AJA) const;
  VANTORA_JA_FORMS(FromJA, ToJA, ToJson)
  // Gain of ACurrPrice over the average price in percent; 0 without both prices.
  double GetPercnt(int32_t ACurrPrice) const;
  // Every field but BlankText equal.
  bool IsSame(const TWatchStockData& AOther) const;
};

// One watch list (data id 5100, 5101 or 5102), at most 100 rows.
class TWatchStockItems : public TCustomItemsWithMsg<TWatchStockData> {
 public:
  using TBase = TCustomItemsWithMsg<TWatchStockData>;
  static constexpr int32_t MaxCount = 100;

  explicit TWatchStockItems(int32_t ADataId);
  ~TWatchStockItems() override;

  static std::string Key(int32_t AIdx);
  static std::string Key(const TWatchStockData& AData) { return Key(AData.Idx); }

  bool CanInsert() const;
  // Inserts at AData.Idx (first when negative, last beyond the end) and renumbers;
  // nothing on a full list.
  void InsertEx(const TWatchStockData& AData);
  // A stock row before ATargetItem, or at the end without one.
  void InsertEx(const TItemPtr& ATargetItem, const std::string& AStockCode,
                const std::string& AStockName);
  void InsertBlank(const TItemPtr& ATargetItem, const std::string& ABlankText);
  // Puts AData in place of the row with its Idx; no renumbering.
  void ReplaceEx(const TWatchStockData& AData);
  void ReplaceEx(int32_t AIdx, const std::string& AStockCode, const std::string& AStockName);
  // Only when ATargetItem exists and holds another code.
  void ReplaceEx(const TItemPtr& ATargetItem, const std::string& AStockCode,
                 const std::string& AStockName);
  // Removes the row at AData.Idx and renumbers (a missing Idx only renumbers).
  void RemoveEx(const TWatchStockData& AData);
  void RemoveAllStock(const std::string& AStockCode);
  // Queued to the main thread: returns before anything moved. When the step runs and a row
  // sits at ASourceIdx, it is moved to ATargetIdx (first when negative, last beyond the end)
  // and TMsgWatchStockAfterMove is sent with ATargetIdx as given; without such a row nothing
  // happens but one log line.
  void MoveEx(int32_t ASourceIdx, int32_t ATargetIdx);
  bool ExistsStockCode(const std::string& AStockCode) const;
  int32_t StockCount() const { return FStockCount; }
  void RebuildStockCount();
  // Reorders the insertion-order list: by Idx, or by the given comparison (none: nothing).
  void Sort();
  void Sort(const TIterSort& AComparer);
  void RebuildIdx();
  TWatchStockData NewStockData(const std::string& AStockCode) const;

 private:
  void DoMove(int32_t ASourceIdx, int32_t ATargetIdx);
  void WriteRows(std::vector<TWatchStockData>& ARows);

  std::atomic<int32_t> FStockCount{0};
  // Owner of the queued move steps: a step still queued when the list goes is dropped.
  std::unique_ptr<QObject> FQueueContext;
};

// The registry of the three lists.
class TWatchStockItemsCore {
  friend class TSingleton<TWatchStockItemsCore>;

 public:
  using TMaxWatchStockItemsCount = int32_t;  // list number 0..2
  using TIter = std::function<void(TWatchStockItems* AItems)>;
  using TIter2 = std::function<void(TWatchStockItems* AItems, bool& AStop)>;

  static TWatchStockItemsCore& Instance() { return TSingleton<TWatchStockItemsCore>::Instance(); }

  static int32_t GetDataId(TMaxWatchStockItemsCount ANo) { return ANo + 5100; }
  // The list of that data id, or nullptr; it stays owned by the registry.
  TWatchStockItems* Items(int32_t ADataId);
  TWatchStockItems* ItemsByNo(TMaxWatchStockItemsCount ANo) { return Items(GetDataId(ANo)); }
  // Calls AIter with the list of that data id (nullptr for others) under the registry lock.
  void Items(int32_t ADataId, const TIter& AIter);
  void Iterate(const TIter2& AIter);
  bool ExistsStock(const std::string& AStockCode);
  // Empties every list, announcing each removed row.
  void Clear();
  // The registry lock, for callers that apply a reply under it.
  std::recursive_mutex& Lock() { return FLock; }

  TWatchStockItemsCore(const TWatchStockItemsCore&) = delete;
  TWatchStockItemsCore& operator=(const TWatchStockItemsCore&) = delete;

 private:
  TWatchStockItemsCore();

  std::recursive_mutex FLock;
  std::map<int32_t, std::unique_ptr<TWatchStockItems>> FDic;
};

// Sent by the account-service core after an insert reply was applied.
class TMsgWatchStockAfterInsert : public TMessageBase {
 public:
  TMsgWatchStockAfterInsert(int32_t ADataId, int32_t AIdx) : DataId(ADataId), Idx(AIdx) {}
  int32_t DataId = 0;
  int32_t Idx = 0;
};

// Sent by a list when a queued move has been applied; Idx is the target position as the
// answer named it (it may lie outside the list: the row then went first or last).
class TMsgWatchStockAfterMove : public TMessageBase {
 public:
  TMsgWatchStockAfterMove() = default;
  int32_t DataId = 0;
  int32_t Idx = 0;
};

}  // namespace vantora
