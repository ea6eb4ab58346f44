/*
 * Stores daily candles as flat slots and builds a shared TDayCandle only when one is read. Put
 * handles every write. The first candle, or an update for the same day, replaces the inline newest
 * slot. A later date pushes the newest slot into FList, and an earlier date is binary-searched
 * into FList. FLock is recursive, so FromJA can hold it while each AddOrUpdate takes it again.
 */
#include "Data.StockDayCandles.h"

#include <algorithm>
#include <boost/json/array.hpp>

#include "Platform.JsonRead.h"
#include "Utils.JsonHelper.h"

namespace vantora {

int32_t TStockDayCandles::Count() const {
  std::lock_guard lock(FLock);
  return static_cast<int32_t>(Size());
}

TStockDayCandles::TDayCandlePtr TStockDayCandles::Candle(const TSlot& ASlot) {
  auto candle = std::make_shared<TDayCandle>();
  candle->SetT(ASlot.T);
  candle->O = ASlot.O;
  candle->H = ASlot.H;
  candle->L = ASlot.L;
  candle->C = ASlot.C;
  candle->V = ASlot.V;
  return candle;
}

const TStockDayCandles::TSlot* TStockDayCandles::FindSlot(uint32_t ADateU) const {
  // Live executions almost always concern the newest candle.
  if (!FHasNewest || ADateU > FNewest.T) return nullptr;
  // A date after the newest cannot be present. An equal date returns the inline slot, and an
  // earlier one is binary-searched in FList.
  if (ADateU == FNewest.T) return &FNewest;
  const auto it = std::lower_bound(FList.begin(), FList.end(), ADateU,
                                   [](const TSlot& A, uint32_t B) { return A.T < B; });
  return it != FList.end() && it->T == ADateU ? &*it : nullptr;
}

void TStockDayCandles::Put(const TDayCandle& ACandle) {
  const TSlot slot{ACandle.T(), ACandle.O, ACandle.H, ACandle.L, ACandle.C, ACandle.V};
  // Example: with the newest candle on day 2, a candle for day 3 moves day 2 into FList. A late
  // candle for day 1 is then inserted before day 2.
  if (!FHasNewest || slot.T == FNewest.T) {
    FNewest = slot;
    FHasNewest = true;
    return;
  }
  if (slot.T > FNewest.T) {  // a new day: yesterday's candle joins the older ones
    FList.push_back(FNewest);
    FNewest = slot;
    return;
  }
  const auto it = std::lower_bound(FList.begin(), FList.end(), slot.T,
                                   [](const TSlot& A, uint32_t B) { return A.T < B; });
  // An existing date is overwritten, so each date has at most one slot.
  if (it != FList.end() && it->T == slot.T)
    *it = slot;
  else
    FList.insert(it, slot);
}

void TStockDayCandles::Add(TDayCandlePtr ADayCandle) {
  if (!ADayCandle) return;
  std::lock_guard lock(FLock);
  Put(*ADayCandle);
}

void TStockDayCandles::AddOrUpdate(const TDayCandle* ADayCandle) {
  if (!ADayCandle) return;
  std::lock_guard lock(FLock);
  // The candle of a known day is updated in place.
  Put(*ADayCandle);
}

void TStockDayCandles::AddOrUpdate(const boost::json::array* ADataJA) {
  // A short array would store an empty candle dated 0.
  if (!ADataJA || ADataJA->size() < 6) return;
  TDayCandle candle;
  candle.FromChartJA(ADataJA);
  AddOrUpdate(&candle);
}

void TStockDayCandles::FromJA(const boost::json::array* ADataJA) {
  if (!ADataJA) return;
  std::lock_guard lock(FLock);
  // Each element is taken through ReadArray, and the array overload drops any element shorter than
  // six entries.
  for (const auto& v : *ADataJA) AddOrUpdate(&ReadArray(v));
}

TStockDayCandles::TDayCandlePtr TStockDayCandles::Find(uint32_t ADateU) const {
  std::lock_guard lock(FLock);
  const TSlot* slot = FindSlot(ADateU);
  return slot ? Candle(*slot) : nullptr;
}

TStockDayCandles::TDayCandlePtr TStockDayCandles::GetItemByDateTime(TDateTime ADateTime) const {
  const int32_t dateU = DateToUnix(ADateTime);
  // A date that converts to 0 counts as no date, so the lookup is skipped.
  if (dateU == 0) return nullptr;
  return Find(static_cast<uint32_t>(dateU));
}

TStockDayCandles::TDayCandlePtr TStockDayCandles::GetItems(int32_t AIndex) const {
  std::lock_guard lock(FLock);
  // Index 0 is the oldest candle, and Size() - 1 is the newest.
  if (AIndex < 0 || static_cast<size_t>(AIndex) >= Size()) return nullptr;
  return Candle(At(static_cast<size_t>(AIndex)));
}

TStockDayCandles::TDayCandlePtr TStockDayCandles::GetLastItem(int32_t ALastIndex) const {
  std::lock_guard lock(FLock);
  if (ALastIndex < 0 || static_cast<size_t>(ALastIndex) >= Size()) return nullptr;
  return Candle(At(Size() - 1 - static_cast<size_t>(ALastIndex)));
}

int32_t TStockDayCandles::GetCountGreatPlusCandle(double AValue, int32_t ACount) const {
  std::lock_guard lock(FLock);
  // Example: ACount 5 with only 3 candles checks 3. If the newest rises above AValue and the next
  // does not, the result is 1. A zero or negative ACount gives 0.
  const int32_t n = std::min<int32_t>(ACount, static_cast<int32_t>(Size()));
  if (n <= 0) return 0;
  int32_t count = 0;
  for (int32_t i = 0; i < n; ++i) {
    const TSlot& c = At(Size() - 1 - static_cast<size_t>(i));
    // A rising candle (TDayCandle::IsUp) closing above the price.
    if (!(c.C > 0 && c.C > c.O) || !(c.C > AValue)) break;
    ++count;
  }
  return count;
}

bool TStockDayCandles::IsGreatPlusCandle(double AValue, int32_t ACount) const {
  // If ACount exceeds Count, the check is always false, because the count stops at Count. ACount 0
  // gives 0 == 0, which is true.
  return GetCountGreatPlusCandle(AValue, ACount) == ACount;
}

}  // namespace vantora
