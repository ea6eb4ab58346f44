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

void TStockDayCandles::Add(TDayCandlePtr ADayCandle) {
  if (!ADayCandle) return;
  std::lock_guard lock(FLock);
  FDic[ADayCandle->T()] = ADayCandle;
  FList.push_back(std::move(ADayCandle));
}

void TStockDayCandles::SortList() {
  std::stable_sort(FList.begin(), FList.end(),
                   [](const TDayCandlePtr& A, const TDayCandlePtr& B) { return A->T() < B->T(); });
}

void TStockDayCandles::AddOrUpdate(const TDayCandle* ADayCandle) {
  if (!ADayCandle) return;
  std::lock_guard lock(FLock);
  if (TDayCandlePtr found = Find(ADayCandle->T())) {
    found->Assign(ADayCandle);
    return;
  }
  auto candle = std::make_shared<TDayCandle>();
  candle->Assign(ADayCandle);
  Add(candle);
  SortList();
}

void TStockDayCandles::AddOrUpdate(const boost::json::array* ADataJA) {
  TDayCandle candle;
  candle.FromChartJA(ADataJA);
  AddOrUpdate(&candle);
}

void TStockDayCandles::FromJA(const boost::json::array* ADataJA) {
  if (!ADataJA) return;
  std::lock_guard lock(FLock);
  for (const auto& v : *ADataJA) AddOrUpdate(&ReadArray(v));
  SortList();
}

TStockDayCandles::TDayCandlePtr TStockDayCandles::Find(uint32_t ADateU) const {
  std::lock_guard lock(FLock);
  const auto it = FDic.find(ADateU);
  return it == FDic.end() ? nullptr : it->second;
}

TStockDayCandles::TDayCandlePtr TStockDayCandles::GetItemByDateTime(TDateTime ADateTime) const {
  const int32_t dateU = DateToUnix(ADateTime);
  if (dateU == 0) return nullptr;
  return Find(static_cast<uint32_t>(dateU));
}

TStockDayCandles::TDayCandlePtr TStockDayCandles::GetItems(int32_t AIndex) const {
  std::lock_guard lock(FLock);
  if (AIndex < 0 || static_cast<size_t>(AIndex) >= FList.size()) return nullptr;
  return FList[static_cast<size_t>(AIndex)];
}

TStockDayCandles::TDayCandlePtr TStockDayCandles::GetLastItem(int32_t ALastIndex) const {
  std::lock_guard lock(FLock);
  if (ALastIndex < 0 || static_cast<size_t>(ALastIndex) >= FList.size()) return nullptr;
  return FList[FList.size() - 1 - static_cast<size_t>(ALastIndex)];
}

int32_t TStockDayCandles::GetCountGreatPlusCandle(double AValue, int32_t ACount) const {
  std::lock_guard lock(FLock);
  const int32_t n = std::min<int32_t>(ACount, static_cast<int32_t>(FList.size()));
  if (n <= 0) return 0;
  int32_t count = 0;
  for (int32_t i = 0; i < n; ++i) {
    const TDayCandle& candle = *FList[FList.size() - 1 - static_cast<size_t>(i)];
    if (!candle.IsUp() || !(candle.C > AValue)) break;
    ++count;
  }
  return count;
}

bool TStockDayCandles::IsGreatPlusCandle(double AValue, int32_t ACount) const {
  return GetCountGreatPlusCandle(AValue, ACount) == ACount;
}

}  // namespace vantora
