#pragma once
// The light per-stock daily candle list that each stock item feeds from live executions:
// one candle per trading day, ascending by date, no size limit and no events. The candles
// are held flat, sorted by date; candles handed out are copies made on demand. The newest
// candle, the one live executions update, is kept inline so that a tick touches no memory
// outside the object that holds the list.

#include <boost/json/fwd.hpp>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "Data.Types.h"
#include "Platform.Types.h"

namespace vantora {

class TStockDayCandles {
 public:
  using TDayCandlePtr = std::shared_ptr<TDayCandle>;

  TStockDayCandles() = default;
  TStockDayCandles(const TStockDayCandles&) = delete;
  TStockDayCandles& operator=(const TStockDayCandles&) = delete;

  void Lock() { FLock.lock(); }
  void Unlock() { FLock.unlock(); }
  int32_t Count() const;

  void Add(TDayCandlePtr ADayCandle);
  // Takes over the candle's date and prices; the caller keeps ADayCandle.
  void AddOrUpdate(const TDayCandle* ADayCandle);
  // An array too short to hold a candle is ignored.
  void AddOrUpdate(const boost::json::array* ADataJA);
  void FromJA(const boost::json::array* ADataJA);

  TDayCandlePtr Find(uint32_t ADateU) const;
  TDayCandlePtr GetItemByDateTime(TDateTime ADateTime) const;
  TDayCandlePtr GetItems(int32_t AIndex) const;
  // ALastIndex places before the newest (0 = newest).
  TDayCandlePtr GetLastItem(int32_t ALastIndex) const;

  // How many of the newest min(ACount, Count) candles rise and close above AValue, counted
  // from the newest until the first that does not.
  int32_t GetCountGreatPlusCandle(double AValue, int32_t ACount) const;
  bool IsGreatPlusCandle(double AValue, int32_t ACount) const;

 private:
  struct TSlot {
    uint32_t T;
    int32_t O, H, L, C;
    uint32_t V;
  };
  static TDayCandlePtr Candle(const TSlot& ASlot);
  // Candles in date order: the older ones in FList, then the newest; the lock is held.
  size_t Size() const { return FList.size() + (FHasNewest ? 1 : 0); }
  const TSlot& At(size_t AIndex) const { return AIndex < FList.size() ? FList[AIndex] : FNewest; }
  // The candle of the date, or nullptr; the lock is held.
  const TSlot* FindSlot(uint32_t ADateU) const;
  void Put(const TDayCandle& ACandle);

  mutable std::recursive_mutex FLock;
  bool FHasNewest = false;    // false only while there is no candle at all
  TSlot FNewest{};            // the newest candle
  std::vector<TSlot> FList;   // the older candles, ascending by date, one date at most once
};

}  // namespace vantora
