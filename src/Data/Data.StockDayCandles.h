#pragma once
// The light per-stock daily candle list that each stock item feeds from live executions:
// one candle per trading day, ascending by date, no size limit and no events. The candles
// are held flat, sorted by date; candles handed out are copies made on demand.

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
  // The slot of the date, or where it belongs; the lock is held.
  size_t LowerBound(uint32_t ADateU) const;
  void Put(const TDayCandle& ACandle);

  mutable std::recursive_mutex FLock;
  std::vector<TSlot> FList;  // ascending by date, one date at most once
};

}  // namespace vantora
