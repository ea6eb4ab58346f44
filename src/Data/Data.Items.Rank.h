#pragma once
// Rankings and scores pushed by the server: the change-rate top list (14), the daily supply
// and demand of each stock (16), the four stock-score rankings (22, 24, 26, 28) and the three
// supply/demand top lists (30, 32, 34). They start empty and hold what the server sent.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Data.Custom.h"
#include "Data.Types.h"

namespace vantora {

class TSPItem;

// --- change-rate ranking (14): announces its own messages

// Array: [FStockCode].
struct TCRRankLogicData {
  std::string FStockCode;
};

class TCRRankLogicItems;

// An add or a removal; Item belongs to the collection and must not be kept after a removal.
class TMsgCRRankLogicItemChange : public TMessageBase {
 public:
  std::string StockCode;
  TItemChangeType ChangeType = TItemChangeType::icAdd;
  std::shared_ptr<TCustomItem<TCRRankLogicData>> Item;
};
class TMsgCRRankLogicItemsBeginUpdate : public TMessageBase {};
class TMsgCRRankLogicItemsEndUpdate : public TMessageBase {};
class TMsgCRRankLogicItemsLoaded : public TMessageBase {};

class TCRRankLogicItems : public TCustomItems<TCRRankLogicData> {
 public:
  TCRRankLogicItems();
  ~TCRRankLogicItems() override { DestroyItems(); }

  static TCRRankLogicItems& Instance();  // data id 14

  // icAdd and icRemove only; an update of a listed code is never announced.
  void SendMsgItemChange(TItemChangeType AChangeType, const TItemPtr& AItem) override;
  // Each sends its message only: the bracket neither marks nor sweeps, so only FromJA
  // resynchronises the list.
  void BeginUpadate() override;
  void EndUpdate() override;
  void SendMsgItemsLoaded() override;
};

// --- daily supply and demand (16)

// Array: [FStockCode, [[date, F, K, M, R], ...]], newest day first.
struct TDailySPData {
  static constexpr size_t MaxDays = 20;

  std::string FStockCode;
  std::vector<TSPSimple> FSPArray;

  void SetLengnthArray(size_t ACount) { FSPArray.resize(ACount); }
  // Newest first; beyond MaxDays the oldest entry is dropped (one per call) and a change
  // reported.
  void Sort(bool& AChanged);
  // Replaces the newest day when ASPSimple falls on the same day and differs; a day not yet
  // listed is never added here.
  void UpdateLatest(const TSPSimple& ASPSimple, bool& AChanged);
};

class TDailySPItems : public TCustomItemsWithMsg<TDailySPData> {
 public:
  TDailySPItems();
  ~TDailySPItems() override { DestroyItems(); }

  static TDailySPItems& Instance();  // data id 16

  // Applies one live record to the stock's newest day; nullptr when the stock is not listed.
  TItemPtr AddOrUpdateFromSPData(const TSPData& ASPData);
  // nullptr for nullptr.
  TItemPtr AddOrUpdateFromSPData(const std::shared_ptr<TSPItem>& ASPItem);
  // Appends the item's array form to AResultJA; AMaxCount is not applied.
  void ItemToJAEx(const std::string& AStockCode, json::array& AResultJA, int32_t AMaxCount) const;
};

// --- stock scores (22, 24, 26, 28)

// Array: [StockCode, Idx] (the code first).
struct TStockScoreRankData {
  int32_t Idx = 0;  // the rank position the server gives
  std::string StockCode;
};
struct TStockScoreTotalData : TStockScoreRankData {};
struct TStockScoreChartData : TStockScoreRankData {};
struct TStockScoreSPData : TStockScoreRankData {};
struct TStockScoreChangeData : TStockScoreRankData {};

// Keyed by code; a new Idx for a listed code replaces the record without an item message.
template <class TData>
class TStockScoreRankItems : public TCustomItemsWithMsg<TData> {
 public:
  TStockScoreRankItems(int32_t ADataId, const std::string& ADataName, const std::string& AFileName);
  ~TStockScoreRankItems() override { this->DestroyItems(); }
};

class TStockScoreTotalItems : public TStockScoreRankItems<TStockScoreTotalData> {
 public:
  TStockScoreTotalItems();
  static TStockScoreTotalItems& Instance();  // 22
};
class TStockScoreChartItems : public TStockScoreRankItems<TStockScoreChartData> {
 public:
  TStockScoreChartItems();
  static TStockScoreChartItems& Instance();  // 24
};
class TStockScoreSPItems : public TStockScoreRankItems<TStockScoreSPData> {
 public:
  TStockScoreSPItems();
  static TStockScoreSPItems& Instance();  // 26
};
class TStockScoreChangeItems : public TStockScoreRankItems<TStockScoreChangeData> {
 public:
  TStockScoreChangeItems();
  static TStockScoreChangeItems& Instance();  // 28
};

// --- supply/demand top lists (30, 32, 34)

// Array: [StockCode].
struct TTopSPData {
  std::string StockCode;
};

class TTopSPItems : public TCustomItemsWithMsg<TTopSPData> {
 public:
  // AMaxCount is kept for the callers; the list is not bounded.
  TTopSPItems(int32_t ADataId, const std::string& ADataName, int32_t AMaxCount);
  ~TTopSPItems() override { DestroyItems(); }

  static TTopSPItems& InstanceFK();  // 30 "양매수"
  static TTopSPItems& InstanceF();   // 32 "외국인 매집"
  static TTopSPItems& InstanceK();   // 34 "기관 매집"
};

}  // namespace vantora
