#pragma once
// Daily candles of every stock: one sorted, capped list per stock with parallel value
// arrays, the new-high and new-low scan over 7 and 22 days and 26, 52 and 260 weeks, and the
// store file data/candles_day.json.
//
// A stock's candles are held as flat columns sorted by date (date, open, high, low, close,
// volume: 24 bytes a candle); the date column is the index. TDayCandle objects handed out
// (Find, GetItems, List, the change event) are copies made on demand: changing one changes
// nothing in the store.

#include <boost/json/fwd.hpp>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "Data.Types.h"
#include "Platform.Singletons.h"
#include "Platform.Types.h"

namespace vantora {

class TDayCandlesCore;
class TAtomicFileWriter;

enum class TDayCandleChangeType : uint8_t { ccAdd = 0, ccUpdate = 1, ccRemove = 2 };

using TDayCandlePtr = std::shared_ptr<TDayCandle>;

// The candle-date tests shared by the candle lists.
namespace day_candles {
// Unix seconds of today's 00:00 (the local date read as UTC).
uint32_t TodayU();
// True for Monday to Friday.
bool IsWeekdayU(uint32_t ADateU);
// True when the local time of day lies in 09:00:00 .. 15:35:00.
bool IsMarketTime();
}  // namespace day_candles

// The daily candles of one stock, ascending by date, at most MaxCount of them.
class TDayCandles : public std::enable_shared_from_this<TDayCandles> {
 public:
  using TIter = std::function<void(const TDayCandlePtr&)>;
  using TIterArray = std::function<void(const std::vector<TDayCandlePtr>&)>;

  static constexpr size_t MaxCount = 1300;

  TDayCandles(const std::string& AStockCode, TDayCandlesCore* AOwner);
  ~TDayCandles();
  TDayCandles(const TDayCandles&) = delete;
  TDayCandles& operator=(const TDayCandles&) = delete;

  const std::string& StockCode() const { return FStockCode; }
  int32_t Count() const;
  // A copy of the list.
  std::vector<TDayCandlePtr> List() const;
  TNewHighPriceData NewHighPriceData() const;
  TDayCandlePtr LastDayCandle() const;
  bool IsBatchUpdate() const { return FIsBatchUpdate; }
  std::vector<uint32_t> TA() const;
  std::vector<double> OA() const;
  std::vector<double> HA() const;
  std::vector<double> LA() const;
  std::vector<double> CA() const;
  std::vector<double> VA() const;

  void Add(TDayCandlePtr ADayCandle);
  void Remove(const TDayCandlePtr& AItem);
  TDayCandlePtr Find(uint32_t ADateU) const;
  TDayCandlePtr GetItemByDateTime(TDateTime ADateTime) const;
  TDayCandlePtr GetItems(int32_t AIndex) const;
  void Iterate(const TIter& AIter) const;
  void IterArray(const TIterArray& AIter) const;

  // Adds or refreshes one candle from its chart array; weekend, future and 0 dates are
  // ignored, and so is an array too short to make a new candle.
  void Update(const boost::json::array* ADayCandleJA, bool ADisableSort);
  // Applies a live execution to the candle of its day.
  void Update(const TNetCheData& ACheData);
  // Resynchronises the whole list from an array of chart arrays.
  void UpdateList(const boost::json::array* ADayCandleListJA);
  void UpdateArrays();
  void UpdateArray(const TDayCandlePtr& ADayCandle);
  void CheckNewHighPriceData(const TDayCandlePtr& ADayCandle);
  void CalcNewHighPriceData();

  // Appends the chart arrays as JSON text ("[[t,o,h,l,c,v],...]").
  void AppendChartText(std::string& AOut) const;
  void AppendChartText(TAtomicFileWriter& AOut) const;

  // One candle's values as the columns hold them.
  struct TSlot {
    uint32_t T;
    int32_t O, H, L, C;
    uint32_t V;
  };

 private:
  // The chart text's longest size and its formatting; the caller holds FLock.
  size_t ChartTextRoom() const;
  char* FormatChartText(char* AOut, char* AEnd) const;
  friend class TDayCandlesCore;

  void SortList();
  void TrimToMaxCount();
  void AfterChange();
  void SendMsgNewHighPriceData(const TNewHighPriceData& AData);
  void MarkOwnerChanged();
  // Tells the owner of a change of the candle at AIndex (a copy is made only for a handler).
  void Report(TDayCandleChangeType AChangeType, const std::string& AStockCode, size_t AIndex);
  void Report(TDayCandleChangeType AChangeType, const std::string& AStockCode,
              const TSlot& ASlot);
  // The slot of a date, or -1; the lock is held.
  int32_t IndexOf(uint32_t ADateU) const;
  // The position where a date belongs (first slot not before it); the lock is held.
  size_t LowerBound(uint32_t ADateU) const;
  TSlot SlotAt(size_t AIndex) const;
  TDayCandlePtr CandleAt(size_t AIndex) const;
  void WriteSlot(size_t AIndex, const TSlot& ASlot);
  void InsertSlot(size_t AIndex, const TSlot& ASlot);
  void EraseSlots(size_t AFirst, size_t ACount);
  void ReserveSlots(size_t ACount);
  void RemoveAt(size_t AIndex);
  // The batch loader fills the columns of a list that is not shared yet.
  void TakeColumns(std::vector<TSlot>&& ASlots);
  // The scan itself; true when the record changed and must be announced.
  bool ScanNewHighPriceData(TNewHighPriceData& AResult);
  // The incremental check on the two highs; the lock is held.
  bool CheckNewHighLocked(uint32_t ADateU, int32_t AClose, TNewHighPriceData& AResult);

  mutable std::recursive_mutex FLock;
  TDayCandlesCore* FOwner = nullptr;
  std::string FStockCode;
  bool FDisableEvent = false;
  bool FIsBatchUpdate = false;
  bool FIsDestroying = false;
  // The columns, ascending by date, one date at most once.
  std::vector<uint32_t> FTA;
  std::vector<int32_t> FOA, FHA, FLA, FCA;
  std::vector<uint32_t> FVA;
  // While UpdateList runs: 1 for each slot the list has named.
  std::vector<uint8_t> FConfirmed;
  TNewHighPriceData FNewHighPriceData{};
};

using TDayCandlesPtr = std::shared_ptr<TDayCandles>;

// The daily candles of every stock; one per process.
class TDayCandlesCore {
  friend class TSingleton<TDayCandlesCore>;
  friend class TDayCandles;

 public:
  using TDayCandleChange =
      std::function<void(TDayCandleChangeType AChangeType, const std::string& AStockCode,
                         const TDayCandlesPtr& ADayCandles, const TDayCandlePtr& ADayCandle)>;
  using TIterDayCandles = std::function<void(const TDayCandlesPtr&)>;

  static TDayCandlesCore& Instance() { return TSingleton<TDayCandlesCore>::Instance(); }
  ~TDayCandlesCore();

  const std::filesystem::path& FileName() const { return FFileName; }
  void SetFileName(const std::filesystem::path& AValue) { FFileName = AValue; }
  bool DisableEvent() const { return FDisableEvent; }
  bool IsBatchUpdate() const { return FIsBatchUpdate; }
  bool IsChanged() const { return FIsChanged; }
  void SetIsChanged(bool AValue) { FIsChanged = AValue; }
  const TDayCandleChange& OnDayCandleChange() const { return FOnDayCandleChange; }
  void SetOnDayCandleChange(TDayCandleChange AValue) { FOnDayCandleChange = std::move(AValue); }
  int32_t Count() const;

  TDayCandlesPtr Candles(const std::string& AStockCode, bool AAutoCreate);
  TDayCandlesPtr Find(const std::string& AStockCode) const;
  void Add(const TDayCandlesPtr& ADayCandles);
  void Remove(const TDayCandlesPtr& ADayCandles);
  void Iterate(const TIterDayCandles& AIter) const;
  void IterateItem(const std::string& AStockCode, const TIterDayCandles& AIter) const;

  void Update(const std::string& AStockCode, const boost::json::array* ADayCandleJA,
              bool ADisableSort);
  void Update(const TNetCheData& ACheData);
  void UpdateList(const std::string& AStockCode, const boost::json::array* ADayCandleListJA);

  TDayCandlePtr GetLastDayCandle(const std::string& AStockCode) const;
  TDateTime GetLastDayCandleDate(const std::string& AStockCode) const;
  void CalcDayCandleData();

  void Load();
  void Save(const std::filesystem::path& AFileName = {});
  void CheckSave();

 private:
  TDayCandlesCore();
  void DoDayCandleChange(TDayCandleChangeType AChangeType, const std::string& AStockCode,
                         const TDayCandlesPtr& ADayCandles, const TDayCandlePtr& ADayCandle);

  mutable std::recursive_mutex FLock;
  std::filesystem::path FFileName;
  std::unordered_map<std::string, TDayCandlesPtr> FDic;
  std::vector<TDayCandlesPtr> FList;
  bool FDisableEvent = false;
  TDayCandleChange FOnDayCandleChange;
  bool FIsChanged = false;
  bool FIsDestroying = false;
  bool FIsBatchUpdate = false;
};

}  // namespace vantora
