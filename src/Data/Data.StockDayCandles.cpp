#include "Data.StockDayCandles.h"

#include <algorithm>
#include <boost/json/array.hpp>

#include "Platform.JsonRead.h"
#include "Utils.JsonHelper.h"

namespace vantora {

int32_t TStockDayCandles::Count() const {
  std::lock_guard lock(FLock);
  return static_cast<int32_t>(FList.size());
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

size_t TStockDayCandles::LowerBound(uint32_t ADateU) const {
  // Live executions almost always concern the newest candle.
  if (FList.empty() || FList.back().T < ADateU) return FList.size();
  if (FList.back().T == ADateU) return FList.size() - 1;
  return static_cast<size_t>(
      std::lower_bound(FList.begin(), FList.end(), ADateU,
                       [](const TSlot& A, uint32_t B) { return A.T < B; }) -
      FList.begin());
}

void TStockDayCandles::Put(const TDayCandle& ACandle) {
  const TSlot slot{ACandle.T(), ACandle.O, ACandle.H, ACandle.L, ACandle.C, ACandle.V};
  const size_t at = LowerBound(slot.T);
  if (at < FList.size() && FList[at].T == slot.T) {
    FList[at] = slot;
  } else {
    FList.insert(FList.begin() + static_cast<std::ptrdiff_t>(at), slot);
  }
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
  for (const auto& v : *ADataJA) AddOrUpdate(&ReadArray(v));
}

TStockDayCandles::TDayCandlePtr TStockDayCandles::Find(uint32_t ADateU) const {
  std::lock_guard lock(FLock);
  const size_t at = LowerBound(ADateU);
  return at < FList.size() && FList[at].T == ADateU ? Candle(FList[at]) : nullptr;
}

TStockDayCandles::TDayCandlePtr TStockDayCandles::GetItemByDateTime(TDateTime ADateTime) const {
  const int32_t dateU = DateToUnix(ADateTime);
  if (dateU == 0) return nullptr;
  return Find(static_cast<uint32_t>(dateU));
}

TStockDayCandles::TDayCandlePtr TStockDayCandles::GetItems(int32_t AIndex) const {
  std::lock_guard lock(FLock);
  if (AIndex < 0 || static_cast<size_t>(AIndex) >= FList.size()) return nullptr;
  return Candle(FList[static_cast<size_t>(AIndex)]);
}

TStockDayCandles::TDayCandlePtr TStockDayCandles::GetLastItem(int32_t ALastIndex) const {
  std::lock_guard lock(FLock);
  if (ALastIndex < 0 || static_cast<size_t>(ALastIndex) >= FList.size()) return nullptr;
  return Candle(FList[FList.size() - 1 - static_cast<size_t>(ALastIndex)]);
}

int32_t TStockDayCandles::GetCountGreatPlusCandle(double AValue, int32_t ACount) const {
  std::lock_guard lock(FLock);
  const int32_t n = std::min<int32_t>(ACount, static_cast<int32_t>(FList.size()));
  if (n <= 0) return 0;
  int32_t count = 0;
  for (int32_t i = 0; i < n; ++i) {
    const TSlot& c = FList[FList.size() - 1 - static_cast<size_t>(i)];
    // A rising candle (TDayCandle::IsUp) closing above the price.
    if (!(c.C > 0 && c.C > c.O) || !(c.C > AValue)) break;
    ++count;
  }
  return count;
}

bool TStockDayCandles::IsGreatPlusCandle(double AValue, int32_t ACount) const {
  return GetCountGreatPlusCandle(AValue, ACount) == ACount;
}

}  // namespace vantora
