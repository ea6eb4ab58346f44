#pragma once
// The stock master: every listed stock as a TStockItem (master data, today's candle and the
// per-stock side data), kept in arrival order and indexed by code and by upper-cased name.
// Every addition, update and removal is announced with TMsgStockItemChange.

#include <boost/json/fwd.hpp>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string_view>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "Data.StockDayCandles.h"
#include "Data.Types.Base.h"
#include "Data.Types.h"
#include "Platform.MessageManager.h"
#include "Platform.Prefetch.h"
#include "Platform.Singletons.h"
#include "Platform.Types.h"

namespace vantora {

class TStockItems;

// One listed stock. Record accessors read and write the fields without the lock (the client
// core writes them and then calls TStockItems::Updated); the derived values take the lock.
class TStockItem : public std::enable_shared_from_this<TStockItem> {
 public:
  TStockItem(const std::string& AStockCode, TStockItems* AOwner);
  ~TStockItem();
  TStockItem(const TStockItem&) = delete;
  TStockItem& operator=(const TStockItem&) = delete;

  void Lock() { FLock.lock(); }
  void Unlock() { FLock.unlock(); }
  TStockItems* Owner() const { return FOwner; }

  // --- record fields
  TStockData& StockData() { return FStockData; }
  const TStockData& StockData() const { return FStockData; }
  void SetStockData(const TStockData& AValue) { FStockData = AValue; }
  TStockExtra& StockExtra() { return FStockExtra; }
  void SetStockExtra(const TStockExtra& AValue) { FStockExtra = AValue; }
  TNewHighPriceData& NewHighPriceData() { return FNewHighPriceData; }
  void SetNewHighPriceData(const TNewHighPriceData& AValue) { FNewHighPriceData = AValue; }
  TGoldenCrossData& GoldenCrossData() { return FGoldenCrossData; }
  void SetGoldenCrossData(const TGoldenCrossData& AValue) { FGoldenCrossData = AValue; }
  TDeadCrossData& DeadCrossData() { return FDeadCrossData; }
  void SetDeadCrossData(const TDeadCrossData& AValue) { FDeadCrossData = AValue; }
  TSPData& SPData() { return FSPData; }
  void SetSPData(const TSPData& AValue) { FSPData = AValue; }
  TStockScoreData& StockScoreData() { return FStockScoreData; }
  void SetStockScoreData(const TStockScoreData& AValue) { FStockScoreData = AValue; }
  TStockFinanceData& StockFinanceData() { return FStockFinanceData; }
  void SetStockFinanceData(const TStockFinanceData& AValue) { FStockFinanceData = AValue; }
  TDateTime TimeStamp() const { return FTimeStamp; }
  void SetTimeStamp(TDateTime AValue) { FTimeStamp = AValue; }
  const TFinanceData& FinanceDataYear() const;
  const TFinanceData& FinanceDataQuarter() const;
  const std::shared_ptr<TDayCandle>& PrevDayCandle() const { return FPrevDayCandle; }
  // Today's candle as the live executions leave it. The candle lives inside the stock, so
  // the pointer shares the stock's ownership.
  std::shared_ptr<TDayCandle> LastDayCandle() const;
  TStockDayCandles& DayCandles() { return FDayCandles; }
  int32_t StockCodeValue() const { return FStockCodeValue; }
  TDateTime LastValidCandleDate() const { return FStockData.LastValidCandleDate(); }
  bool IsSPAC() const { return FStockData.IC; }

  // --- derived values (under the lock)
  std::string StockCode() const;
  std::string StockName() const;
  TCandle Candle() const;
  bool IsDataValid() const;
  bool IsETF() const;
  bool IsManaged() const;
  bool IsSuspended() const;
  bool IsPrior() const;
  bool IsKospi() const;
  int32_t ETPType() const;
  bool IsETP() const;
  bool IsNormalStockEx() const;
  TStockState StockState() const;
  std::string StockStateText() const;
  uint64_t MarketCapFull() const;
  uint64_t MarketCap() const;  // in 100 million won

  double GetMA(int32_t APeriod) const;
  TCandleValueType CompareMA(int32_t APeriod) const;
  TCandleValueType GetW26Type() const;
  TCandleValueType GetW52Type() const;
  TCandleValueType GetW260Type() const;
  double GetW52Ratio() const;
  double ChangeRatePercnt() const;
  int32_t CandleHeightWithTail() const;
  int32_t CandleTopTailHeight() const;
  double CandleTopTailPercent() const;
  bool IsCandleUp() const;

  // --- operations
  void UpdateCheData(const TNetCheData& ACheData);
  void InitPrices();
  void ClearSPData();
  void UpdateFinanceData(const boost::json::array* AFinanceDataJA);
  void UpdateFinanceData(const TFinanceData& AFinanceData);
  void UpdateStockFinanceData(const boost::json::array* AStockFinanceDataJA);
  void UpdateStockFinanceData(const TStockFinanceData& AData);
  void CheckLogConsecutiveLoss() const;

  // Full form (21 elements), compact form ([[code]]) and simple form (six arrays).
  void FromJA(const boost::json::array* AJA);
  void FromCompactJA(const boost::json::array* AJA);
  void FromSimpleJA(const boost::json::array* AJA);
  void ToJA(boost::json::array* AJA) const;
  std::string ToJson() const;

 private:
  friend class TStockItems;

  TCandleValueType HighType(int32_t AHigh, uint32_t AHighDateU) const;
  // Applies a live execution under one hold of the lock; true when the quote changed.
  // ANamed tells whether the stock has a name.
  bool ApplyCheData(const TNetCheData& ACheData, bool& ANamed);
  bool ApplyCheData(const TNetCheData& ACheData, bool& ANamed, TDateTime ANow);
  // Asks for the lines a live execution touches all at once: the locks taken on the way
  // would otherwise wait for them one after the other.
  void PrefetchHot() const {
    const char* p = reinterpret_cast<const char*>(this) - 16;  // with the reference counts
    PrefetchLines(p, static_cast<size_t>(reinterpret_cast<const char*>(&FOwner) - p));
  }

  // What a live execution touches sits together at the front: lock, quote, today's candle
  // and the day list (whose newest candle is inline).
  mutable std::recursive_mutex FLock;
  TStockData FStockData;
  TDayCandle FLastDayCandle;
  TStockDayCandles FDayCandles;
  TStockItems* FOwner = nullptr;
  TDateTime FTimeStamp = 0;
  TNewHighPriceData FNewHighPriceData{};
  std::shared_ptr<TDayCandle> FPrevDayCandle;
  TStockExtra FStockExtra;
  // Yearly and quarterly results (3.5 KB) arrive for few stocks and are read rarely: they
  // live apart, made on first use, so the stocks stay small and close together in memory.
  struct TFinance {
    TFinanceData Year;
    TFinanceData Quarter;
  };
  TFinance& Finance();
  std::atomic<TFinance*> FFinance{nullptr};
  TSPData FSPData;
  TGoldenCrossData FGoldenCrossData{};
  TStockFinanceData FStockFinanceData;
  TDeadCrossData FDeadCrossData{};
  TStockScoreData FStockScoreData;
  int32_t FStockCodeValue = 0;
  // The keys the master indexes this stock under (empty when not indexed).
  bool FIndexed = false;
  std::string FIndexCode;
  std::string FIndexName;
};

using TStockItemPtr = std::shared_ptr<TStockItem>;

// The stock master; one per process.
class TStockItems {
  friend class TSingleton<TStockItems>;

 public:
  using TIterStockItem = std::function<void(const TStockItemPtr&)>;
  using TStockItemChange =
      std::function<void(TItemChangeType AItemChangeType, const TStockItemPtr& AStockItem)>;

  static TStockItems& Instance() { return TSingleton<TStockItems>::Instance(); }
  ~TStockItems();

  const std::filesystem::path& FileName() const { return FFileName; }
  void SetFileName(const std::filesystem::path& AValue) { FFileName = AValue; }
  int32_t Count() const;
  bool IsLoaded() const { return FIsLoaded; }
  void SetIsLoaded(bool AValue) { FIsLoaded = AValue; }
  uint64_t MarketCaps() const { return FMarketCaps; }
  void SetMarketCaps(uint64_t AValue) { FMarketCaps = AValue; }
  TDateTime LastCheTimeStamp() const { return FLastCheTimeStamp; }
  void SetLastCheTimeStamp(TDateTime AValue) { FLastCheTimeStamp = AValue; }
  bool DisableEvent() const { return FDisableEvent; }
  const TStockItemChange& OnStockItemChange() const { return FOnStockItemChange; }
  void SetOnStockItemChange(TStockItemChange AValue) { FOnStockItemChange = std::move(AValue); }

  // --- lookups; a stock without a name is invisible to all but Exists and ToArray
  bool Exists(const std::string& AStockCode) const;
  TStockItemPtr Find(const std::string& AStockCode) const;
  TStockItemPtr StockItem(const std::string& AStockCode) const;
  // Finds the stock and reads ADataJO (full form) into it; creates and adds it when absent
  // and AAutoCreate. A stock without a name is refreshed in place, never duplicated.
  TStockItemPtr StockItem(const std::string& AStockCode, bool AAutoCreate,
                          const boost::json::array* ADataJO);
  // Whether AStock is the stock StockItem(ACode) finds (listed under the code, with a name),
  // without looking the code up.
  bool Lists(const TStockItem& AStock, std::string_view ACode) const;
  std::string StockName(const std::string& AStockCode) const;
  std::string StockCode(const std::string& AStockName) const;
  std::vector<TStockItemPtr> ToArray() const;
  int64_t GetC(const std::string& AStockCode) const;
  double GetCR(const std::string& AStockCode) const;
  uint64_t GetVol(const std::string& AStockCode) const;
  uint64_t GetStockMarketCap(const std::string& AStockCode) const;
  int32_t GetStockCodeValue(const std::string& AStockCode) const;
  TDateTime GetLastTradeTime(const std::string& AStockCode) const;

  // --- walks over a copy; callbacks run outside the lock, their exceptions are swallowed
  void Iterate(const TIterStockItem& AIter) const;
  void IterateItem(const std::string& AStockCode, const TIterStockItem& AIter) const;

  // --- changes
  void Add(const TStockItemPtr& AStockItem);
  void Remove(const std::string& AStockCode);
  void Remove(const TStockItemPtr& AStockItem);
  void Clear();
  void Updated(const TStockItemPtr& AItem);
  void UpdateCheData(const TNetCheData& ACheData);
  // Asks for the code's index slot ahead of UpdateCheData (while the tick is read). Only a
  // hint: it takes no lock and reads nothing of the index.
  void Prefetch(std::string_view AStockCode) const;
  void CalcMarketCaps();

  // --- whole lists (mark, apply, sweep)
  void FromJA(const boost::json::array* AJA);
  void FromCompactA(const boost::json::array* AJA);
  void FromSimpleJA(const boost::json::array* AJA);
  void ToJA(boost::json::array* AJA) const;

  void Save();
  void Save(const std::filesystem::path& AFileName);

 private:
  TStockItems();

  enum class TListKind { Full, Compact, Simple };

  TStockItemPtr RawFind(const std::string& AStockCode) const;
  // Brings the name index in line with the stock's current name.
  void Reindex(const TStockItemPtr& AStock);
  void Announce(TItemChangeType AChangeType, const TStockItemPtr& AStock);
  void RemoveAt(size_t AIndex);
  void Mark();
  void Sweep();
  void FinishList(bool ASendReceived);
  void ApplyPlainElement(const boost::json::value& AElement, TListKind AKind);

  // Code -> stock: open addressing over one flat array whose slots hold the hash, the
  // stock and a short code inline, so that a lookup per tick reads one slot and then only
  // the stock itself. The stocks are owned by FList.
  class TCodeIndex {
   public:
    TStockItem* Find(std::string_view ACode) const;
    // The code must be absent.
    void Insert(std::string_view ACode, TStockItem* AStock);
    // Drops the entry of the code if it holds that stock.
    void Erase(std::string_view ACode, const TStockItem* AStock);
    void Clear();
    void Prefetch(std::string_view ACode) const;

   private:
    static constexpr size_t InlineKey = 12;
    struct TSlot {
      uint64_t Hash = 0;
      TStockItem* Stock = nullptr;
      uint32_t Length = 0;
      char Key[InlineKey] = {};
    };
    static uint64_t Hash(std::string_view ACode);
    static bool Matches(const TSlot& ASlot, uint64_t AHash, std::string_view ACode);
    void Place(const TSlot& ASlot);
    void Grow();
    std::vector<TSlot> FSlots;
    size_t FMask = 0;
    size_t FCount = 0;
    // Writes a slot so that Prefetch may read its hash and stock without the lock.
    static void Put(TSlot& ADst, const TSlot& ASrc);
    // The slot arrays as Prefetch sees them. Arrays given up by Grow are kept (together
    // less than the current one), so a Prefetch racing a Grow still reads live memory.
    struct THint {
      const TSlot* Slots;
      size_t Mask;
    };
    std::atomic<const THint*> FHint{nullptr};
    std::vector<std::unique_ptr<THint>> FHints;
    std::vector<std::vector<TSlot>> FRetired;
  };

  mutable std::recursive_mutex FLock;
  std::vector<TStockItemPtr> FList;
  TCodeIndex FDic;
  std::unordered_map<std::string, TStockItemPtr> FNameDic;
  std::filesystem::path FFileName;
  bool FDisableEvent = false;
  TStockItemChange FOnStockItemChange;
  bool FIsLoaded = false;
  uint64_t FMarketCaps = 0;
  TDateTime FLastCheTimeStamp = 0;
  std::vector<TMessageSubscription> FSubscriptions;
};

}  // namespace vantora
