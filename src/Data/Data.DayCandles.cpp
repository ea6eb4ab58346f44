#include "Data.DayCandles.h"

#include <algorithm>
#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <cmath>
#include <limits>

#include "Platform.BaseFolder.h"
#include "Platform.DateTime.h"
#include "Platform.Files.h"
#include "Platform.JsonRead.h"
#include "Platform.JsonWriter.h"
#include "Platform.MessageManager.h"
#include "Protocols.Messages.h"
#include "Utils.JsonHelper.h"
#include "Utils.MyDebug.h"

namespace vantora {

namespace day_candles {

uint32_t TodayU() { return static_cast<uint32_t>(DateToUnix(Date())); }

bool IsWeekdayU(uint32_t ADateU) {
  // 1970-01-01 was a Thursday: day 0 -> index 3 of Monday-based weekdays.
  const uint32_t day = ADateU / 86400u;
  const uint32_t mondayBased = (day + 3u) % 7u;  // 0 Monday .. 6 Sunday
  return mondayBased < 5u;
}

bool IsMarketTime() {
  const TDateTime t = Time();
  return t >= EncodeTime(9, 0, 0, 0) && t <= EncodeTime(15, 35, 0, 0);
}

}  // namespace day_candles

namespace {

constexpr int32_t MaxLow = std::numeric_limits<int32_t>::max();

bool SameNewHigh(const TNewHighPriceData& A, const TNewHighPriceData& B) {
  return A.W26 == B.W26 && A.W26DateU == B.W26DateU && A.W52 == B.W52 && A.W52DateU == B.W52DateU &&
         A.W26Low == B.W26Low && A.W26LowDateU == B.W26LowDateU && A.W52Low == B.W52Low &&
         A.W52LowDateU == B.W52LowDateU && A.D22 == B.D22 && A.D22DateU == B.D22DateU &&
         A.D22Low == B.D22Low && A.D22LowDateU == B.D22LowDateU && A.D7 == B.D7 &&
         A.D7DateU == B.D7DateU && A.D7Low == B.D7Low && A.D7LowDateU == B.D7LowDateU &&
         A.W260 == B.W260 && A.W260DateU == B.W260DateU;
}

void AppendInt(std::string& AOut, int64_t AValue) {
  char buf[24];
  char* end = buf + sizeof(buf);
  char* p = end;
  const bool negative = AValue < 0;
  uint64_t v = negative ? 0 - static_cast<uint64_t>(AValue) : static_cast<uint64_t>(AValue);
  do {
    *--p = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0);
  if (negative) *--p = '-';
  AOut.append(p, static_cast<size_t>(end - p));
}

}  // namespace

// ---- TDayCandles ------------------------------------------------------------------------

TDayCandles::TDayCandles(const std::string& AStockCode, TDayCandlesCore* AOwner)
    : FOwner(AOwner), FStockCode(AStockCode) {}

TDayCandles::~TDayCandles() { FIsDestroying = true; }

int32_t TDayCandles::Count() const {
  std::lock_guard lock(FLock);
  return static_cast<int32_t>(FList.size());
}

std::vector<TDayCandlePtr> TDayCandles::List() const {
  std::lock_guard lock(FLock);
  return FList;
}

TNewHighPriceData TDayCandles::NewHighPriceData() const {
  std::lock_guard lock(FLock);
  return FNewHighPriceData;
}

TDayCandlePtr TDayCandles::LastDayCandle() const {
  std::lock_guard lock(FLock);
  return FList.empty() ? nullptr : FList.back();
}

std::vector<uint32_t> TDayCandles::TA() const {
  std::lock_guard lock(FLock);
  return FTA;
}
std::vector<double> TDayCandles::OA() const {
  std::lock_guard lock(FLock);
  return FOA;
}
std::vector<double> TDayCandles::HA() const {
  std::lock_guard lock(FLock);
  return FHA;
}
std::vector<double> TDayCandles::LA() const {
  std::lock_guard lock(FLock);
  return FLA;
}
std::vector<double> TDayCandles::CA() const {
  std::lock_guard lock(FLock);
  return FCA;
}
std::vector<double> TDayCandles::VA() const {
  std::lock_guard lock(FLock);
  return FVA;
}

void TDayCandles::MarkOwnerChanged() {
  if (FOwner) FOwner->FIsChanged = true;
}

void TDayCandles::DoDayCandleChange(TDayCandleChangeType AChangeType, const std::string& AStockCode,
                                    const TDayCandlePtr& ADayCandle) {
  if (!FOwner) return;
  // A list that is being built for the store may not be shared yet.
  TDayCandlesPtr self = weak_from_this().lock();
  FOwner->DoDayCandleChange(AChangeType, AStockCode, self, ADayCandle);
}

void TDayCandles::Added(const TDayCandlePtr& ADayCandle) {
  if (FIsDestroying) return;
  FDic[ADayCandle->T()] = ADayCandle;
  MarkOwnerChanged();
  if (!FDisableEvent) DoDayCandleChange(TDayCandleChangeType::ccAdd, FStockCode, ADayCandle);
}

void TDayCandles::Removed(const TDayCandlePtr& ADayCandle) {
  if (FIsDestroying) return;
  const auto it = FDic.find(ADayCandle->T());
  if (it != FDic.end() && it->second == ADayCandle) FDic.erase(it);
  MarkOwnerChanged();
  if (!FDisableEvent) {
    UpdateArrays();
    DoDayCandleChange(TDayCandleChangeType::ccRemove, FStockCode, ADayCandle);
  }
}

void TDayCandles::Add(TDayCandlePtr ADayCandle) {
  if (!ADayCandle) return;
  std::lock_guard lock(FLock);
  FList.push_back(ADayCandle);
  Added(ADayCandle);
}

void TDayCandles::DeleteAt(size_t AIndex) {
  TDayCandlePtr candle = FList[AIndex];
  FList.erase(FList.begin() + static_cast<std::ptrdiff_t>(AIndex));
  Removed(candle);
}

void TDayCandles::Remove(const TDayCandlePtr& AItem) {
  if (!AItem) return;
  std::lock_guard lock(FLock);
  const auto pos = std::find(FList.begin(), FList.end(), AItem);
  if (pos == FList.end()) return;
  DeleteAt(static_cast<size_t>(pos - FList.begin()));
}

TDayCandlePtr TDayCandles::Find(uint32_t ADateU) const {
  std::lock_guard lock(FLock);
  const auto it = FDic.find(ADateU);
  return it == FDic.end() ? nullptr : it->second;
}

TDayCandlePtr TDayCandles::GetItemByDateTime(TDateTime ADateTime) const {
  const int32_t dateU = DateToUnix(ADateTime);
  if (dateU == 0) return nullptr;
  return Find(static_cast<uint32_t>(dateU));
}

TDayCandlePtr TDayCandles::GetItems(int32_t AIndex) const {
  std::lock_guard lock(FLock);
  if (AIndex < 0 || static_cast<size_t>(AIndex) >= FList.size()) return nullptr;
  return FList[static_cast<size_t>(AIndex)];
}

void TDayCandles::Iterate(const TIter& AIter) const {
  if (!AIter) return;
  for (const auto& candle : List()) {
    try {
      AIter(candle);
    } catch (...) {
    }
  }
}

void TDayCandles::IterArray(const TIterArray& AIter) const {
  if (!AIter) return;
  try {
    AIter(List());
  } catch (...) {
  }
}

void TDayCandles::Update(const json::array* ADayCandleJA, bool ADisableSort) {
  try {
    if (!ADayCandleJA || ADayCandleJA->empty()) return;
    TDayCandlePtr refreshed;
    {
      std::lock_guard lock(FLock);
      const uint32_t dateU = static_cast<uint32_t>(UnixDateOf(ReadUInt32((*ADayCandleJA)[0])));
      if (dateU == 0 || dateU > day_candles::TodayU() || !day_candles::IsWeekdayU(dateU)) return;
      refreshed = Find(dateU);
      if (refreshed) {
        refreshed->FromChartJA(ADayCandleJA);
        refreshed->SetTimeStamp(Now());
        UpdateArray(refreshed);
      } else {
        auto candle = std::make_shared<TDayCandle>();
        candle->FromChartJA(ADayCandleJA);
        candle->SetTimeStamp(Now());
        Add(candle);
      }
    }
    if (!ADisableSort) AfterChange();
    if (refreshed && !FDisableEvent) {
      std::lock_guard lock(FLock);
      DoDayCandleChange(TDayCandleChangeType::ccUpdate, FStockCode, refreshed);
    }
  } catch (...) {
  }
}

void TDayCandles::Update(const TNetCheData& ACheData) {
  try {
    bool changed = false;
    TNewHighPriceData data{};
    {
      std::lock_guard lock(FLock);
      const uint32_t dateU = static_cast<uint32_t>(DateToUnix(ACheData.Candle.T));
      if (TDayCandlePtr candle = Find(dateU)) {
        const bool closeChanged = candle->C != ACheData.Candle.C;
        candle->Update(ACheData.Candle);
        UpdateArray(candle);
        // The candle that holds a 26- or 52-week high may have fallen below it.
        if (candle->T() == FNewHighPriceData.W26DateU ||
            candle->T() == FNewHighPriceData.W52DateU) {
          changed = ScanNewHighPriceData(data);
        } else {
          changed = CheckNewHighLocked(*candle, data);
        }
        if (closeChanged) {
          MarkOwnerChanged();
          DoDayCandleChange(TDayCandleChangeType::ccUpdate, ACheData.SC, candle);
        }
      } else {
        auto created = std::make_shared<TDayCandle>();
        created->Update(ACheData.Candle);
        Add(created);
        SortList();
        TrimToMaxCount();
        UpdateArrays();
        changed = ScanNewHighPriceData(data);
        MarkOwnerChanged();
      }
    }
    if (changed) SendMsgNewHighPriceData(data);
  } catch (...) {
  }
}

void TDayCandles::UpdateList(const json::array* ADayCandleListJA) {
  struct TBatchFlag {
    bool& F;
    explicit TBatchFlag(bool& AFlag) : F(AFlag) { F = true; }
    ~TBatchFlag() { F = false; }
  } batch(FIsBatchUpdate);
  {
    std::lock_guard lock(FLock);
    for (const auto& candle : FList) candle->SetTimeStamp(0);
  }
  if (ADayCandleListJA) {
    for (const json::value& v : *ADayCandleListJA) {
      // A non-array element is skipped like any other unreadable candle.
      Update(v.if_array(), true);
    }
  }
  {
    std::lock_guard lock(FLock);
    for (size_t i = FList.size(); i-- > 0;) {
      if (FList[i]->TimeStamp() == 0) DeleteAt(i);
    }
  }
  bool changed = false;
  TNewHighPriceData data{};
  {
    std::lock_guard lock(FLock);
    SortList();
    TrimToMaxCount();
    UpdateArrays();
    changed = ScanNewHighPriceData(data);
    MarkOwnerChanged();
  }
  if (changed) SendMsgNewHighPriceData(data);
  TMessageManager::DefaultManager().SendMessage(TMsgDayCandlesBatchUpdateDone(FStockCode));
}

void TDayCandles::WriteSlot(size_t AIndex, const TDayCandle& ACandle) {
  FTA[AIndex] = ACandle.T();
  FOA[AIndex] = ACandle.O;
  FHA[AIndex] = ACandle.H;
  FLA[AIndex] = ACandle.L;
  FCA[AIndex] = ACandle.C;
  FVA[AIndex] = static_cast<double>(ACandle.V);
}

void TDayCandles::UpdateArrays() {
  std::lock_guard lock(FLock);
  const size_t n = FList.size();
  FTA.resize(n);
  FOA.resize(n);
  FHA.resize(n);
  FLA.resize(n);
  FCA.resize(n);
  FVA.resize(n);
  for (size_t i = 0; i < n; ++i) WriteSlot(i, *FList[i]);
}

int32_t TDayCandles::IndexOf(uint32_t ADateU) const {
  // The date array is the index: sorted after every rebuild of a sorted list.
  const auto it = std::lower_bound(FTA.begin(), FTA.end(), ADateU);
  if (it != FTA.end() && *it == ADateU) return static_cast<int32_t>(it - FTA.begin());
  // A removal inside a batch rebuilds the arrays from a list not yet sorted.
  const auto any = std::find(FTA.begin(), FTA.end(), ADateU);
  return any == FTA.end() ? -1 : static_cast<int32_t>(any - FTA.begin());
}

void TDayCandles::UpdateArray(const TDayCandlePtr& ADayCandle) {
  if (!ADayCandle) return;
  std::lock_guard lock(FLock);
  const int32_t i = IndexOf(ADayCandle->T());
  if (i >= 0) WriteSlot(static_cast<size_t>(i), *ADayCandle);
}

void TDayCandles::SortList() {
  std::lock_guard lock(FLock);
  std::stable_sort(FList.begin(), FList.end(),
                   [](const TDayCandlePtr& A, const TDayCandlePtr& B) { return A->T() < B->T(); });
}

void TDayCandles::TrimToMaxCount() {
  std::lock_guard lock(FLock);
  if (FList.size() <= MaxCount) return;
  FDisableEvent = true;
  const size_t excess = FList.size() - MaxCount;
  // Dropped from the front in one step; the notifications still run per candle.
  std::vector<TDayCandlePtr> dropped(FList.begin(),
                                     FList.begin() + static_cast<std::ptrdiff_t>(excess));
  FList.erase(FList.begin(), FList.begin() + static_cast<std::ptrdiff_t>(excess));
  for (const auto& candle : dropped) Removed(candle);
  FDisableEvent = false;
  MarkOwnerChanged();
}

void TDayCandles::AfterChange() {
  bool changed = false;
  TNewHighPriceData data{};
  {
    std::lock_guard lock(FLock);
    SortList();
    TrimToMaxCount();
    UpdateArrays();
    changed = ScanNewHighPriceData(data);
    MarkOwnerChanged();
  }
  // Sent after the lock is released; an outer holder may still have it.
  if (changed) SendMsgNewHighPriceData(data);
}

bool TDayCandles::ScanNewHighPriceData(TNewHighPriceData& AResult) {
  std::lock_guard lock(FLock);
  const size_t count = FList.size();
  if (count < 3) return false;
  const uint32_t newest = FList.back()->T();
  const uint32_t oldest = FList.front()->T();
  const auto absDiff = [](uint32_t A, uint32_t B) -> uint64_t {
    return A > B ? uint64_t(A) - B : uint64_t(B) - A;
  };
  // Whole months of 30.4375 days between the oldest and newest candle.
  const int64_t months = static_cast<int64_t>(static_cast<double>(absDiff(newest, oldest)) *
                                              1000.0 / (30.4375 * MSecsPerDay));
  const bool weeks = months >= 3;
  TNewHighPriceData r{};
  r.W26Low = MaxLow;
  r.W52Low = MaxLow;
  r.D22Low = MaxLow;
  r.D7Low = MaxLow;
  for (size_t i = count; i-- > 0;) {
    const TDayCandle& candle = *FList[i];
    const int32_t c = candle.C;
    const uint32_t d = candle.T();
    const uint64_t diff = absDiff(d, newest);
    const uint64_t wk = diff / 604800u;
    const uint64_t dy = diff / 86400u;
    if (dy <= 7 && count >= 7) {
      if (c > r.D7) r.D7 = c, r.D7DateU = d;
      if (c < r.D7Low) r.D7Low = c, r.D7LowDateU = d;
    }
    if (dy <= 22 && count >= 22) {
      if (c > r.D22) r.D22 = c, r.D22DateU = d;
      if (c < r.D22Low) r.D22Low = c, r.D22LowDateU = d;
    }
    if (wk <= 26 && weeks) {
      if (c > r.W26) r.W26 = c, r.W26DateU = d;
      if (c < r.W26Low) r.W26Low = c, r.W26LowDateU = d;
    }
    if (wk <= 52 && weeks) {
      if (c > r.W52) r.W52 = c, r.W52DateU = d;
      if (c < r.W52Low) r.W52Low = c, r.W52LowDateU = d;
    }
    if (wk <= 260 && weeks) {
      if (c > r.W260) r.W260 = c, r.W260DateU = d;
    }
    if (wk > 260) break;
  }
  if (FDisableEvent) return false;
  if (SameNewHigh(r, FNewHighPriceData)) return false;
  FNewHighPriceData = r;
  AResult = r;
  return true;
}

void TDayCandles::CalcNewHighPriceData() {
  TNewHighPriceData data{};
  bool changed = false;
  {
    std::lock_guard lock(FLock);
    changed = ScanNewHighPriceData(data);
  }
  if (changed) SendMsgNewHighPriceData(data);
}

bool TDayCandles::CheckNewHighLocked(const TDayCandle& ACandle, TNewHighPriceData& AResult) {
  TNewHighPriceData& r = FNewHighPriceData;
  if (r.W26 <= 0 || r.W52 <= 0) return ScanNewHighPriceData(AResult);
  const bool marketTime = day_candles::IsMarketTime();
  const uint32_t today = day_candles::TodayU();
  bool changed = false;
  // During the session a high set today is only settled by the next full scan.
  if (!(r.W26DateU == today && marketTime) && ACandle.C > r.W26) {
    r.W26 = ACandle.C;
    r.W26DateU = ACandle.T();
    changed = true;
  }
  if (!(r.W52DateU == today && marketTime) && ACandle.C > r.W52) {
    r.W52 = ACandle.C;
    r.W52DateU = ACandle.T();
    changed = true;
  }
  AResult = r;
  return changed;
}

void TDayCandles::CheckNewHighPriceData(const TDayCandlePtr& ADayCandle) {
  if (!ADayCandle) return;
  TNewHighPriceData data{};
  bool changed = false;
  {
    std::lock_guard lock(FLock);
    changed = CheckNewHighLocked(*ADayCandle, data);
  }
  if (changed) SendMsgNewHighPriceData(data);
}

void TDayCandles::SendMsgNewHighPriceData(const TNewHighPriceData& AData) {
  TMsgNewHighPriceData msg;
  msg.StockCode = FStockCode;
  msg.NewHighPriceData = AData;
  TMessageManager::DefaultManager().SendMessage(msg);
}

void TDayCandles::AppendChartText(std::string& AOut) const {
  std::lock_guard lock(FLock);
  AOut.push_back('[');
  bool first = true;
  for (const auto& candle : FList) {
    if (!first) AOut.push_back(',');
    first = false;
    AOut.push_back('[');
    AppendInt(AOut, UnixDateOf(candle->T()));
    AOut.push_back(',');
    AppendInt(AOut, candle->O);
    AOut.push_back(',');
    AppendInt(AOut, candle->H);
    AOut.push_back(',');
    AppendInt(AOut, candle->L);
    AOut.push_back(',');
    AppendInt(AOut, candle->C);
    AOut.push_back(',');
    AppendInt(AOut, candle->V);
    AOut.push_back(']');
  }
  AOut.push_back(']');
}

// ---- TDayCandlesCore --------------------------------------------------------------------

TDayCandlesCore::TDayCandlesCore() : FFileName(DataFolder() / "candles_day.json") {}

TDayCandlesCore::~TDayCandlesCore() {
  std::lock_guard lock(FLock);
  FIsDestroying = true;
  // Lists still held elsewhere must no longer report to this store.
  for (const auto& candles : FList) {
    std::lock_guard l(candles->FLock);
    candles->FOwner = nullptr;
  }
  FList.clear();
  FDic.clear();
}

int32_t TDayCandlesCore::Count() const {
  std::lock_guard lock(FLock);
  return static_cast<int32_t>(FList.size());
}

void TDayCandlesCore::DoDayCandleChange(TDayCandleChangeType AChangeType,
                                        const std::string& AStockCode,
                                        const TDayCandlesPtr& ADayCandles,
                                        const TDayCandlePtr& ADayCandle) {
  if (FDisableEvent) return;
  FIsChanged = true;
  if (FOnDayCandleChange) FOnDayCandleChange(AChangeType, AStockCode, ADayCandles, ADayCandle);
}

TDayCandlesPtr TDayCandlesCore::Find(const std::string& AStockCode) const {
  std::lock_guard lock(FLock);
  const auto it = FDic.find(AStockCode);
  return it == FDic.end() ? nullptr : it->second;
}

TDayCandlesPtr TDayCandlesCore::Candles(const std::string& AStockCode, bool AAutoCreate) {
  std::lock_guard lock(FLock);
  if (auto found = Find(AStockCode)) return found;
  if (!AAutoCreate) return nullptr;
  auto candles = std::make_shared<TDayCandles>(AStockCode, this);
  Add(candles);
  return candles;
}

void TDayCandlesCore::Add(const TDayCandlesPtr& ADayCandles) {
  if (!ADayCandles) return;
  std::lock_guard lock(FLock);
  if (FIsDestroying) return;
  ADayCandles->FOwner = this;
  FList.push_back(ADayCandles);
  FDic[ADayCandles->StockCode()] = ADayCandles;
  FIsChanged = true;
}

void TDayCandlesCore::Remove(const TDayCandlesPtr& ADayCandles) {
  if (!ADayCandles) return;
  std::lock_guard lock(FLock);
  const auto pos = std::find(FList.begin(), FList.end(), ADayCandles);
  if (pos == FList.end()) return;
  FList.erase(pos);
  const auto it = FDic.find(ADayCandles->StockCode());
  if (it != FDic.end() && it->second == ADayCandles) FDic.erase(it);
  FIsChanged = true;
  std::lock_guard l(ADayCandles->FLock);
  ADayCandles->FOwner = nullptr;
}

void TDayCandlesCore::Iterate(const TIterDayCandles& AIter) const {
  if (!AIter) return;
  std::vector<TDayCandlesPtr> copy;
  {
    std::lock_guard lock(FLock);
    copy = FList;
  }
  for (const auto& candles : copy) {
    try {
      AIter(candles);
    } catch (...) {
    }
  }
}

void TDayCandlesCore::IterateItem(const std::string& AStockCode,
                                  const TIterDayCandles& AIter) const {
  if (!AIter) return;
  if (auto candles = Find(AStockCode)) AIter(candles);
}

void TDayCandlesCore::Update(const std::string& AStockCode, const json::array* ADayCandleJA,
                             bool ADisableSort) {
  Candles(AStockCode, true)->Update(ADayCandleJA, ADisableSort);
}

void TDayCandlesCore::Update(const TNetCheData& ACheData) {
  Candles(ACheData.SC, true)->Update(ACheData);
}

void TDayCandlesCore::UpdateList(const std::string& AStockCode,
                                 const json::array* ADayCandleListJA) {
  if (!ADayCandleListJA) return;
  if (auto candles = Find(AStockCode)) {
    candles->UpdateList(ADayCandleListJA);
    return;
  }
  auto candles = std::make_shared<TDayCandles>(AStockCode, this);
  candles->UpdateList(ADayCandleListJA);
  Add(candles);
}

TDayCandlePtr TDayCandlesCore::GetLastDayCandle(const std::string& AStockCode) const {
  const auto candles = Find(AStockCode);
  return candles ? candles->LastDayCandle() : nullptr;
}

TDateTime TDayCandlesCore::GetLastDayCandleDate(const std::string& AStockCode) const {
  const auto candle = GetLastDayCandle(AStockCode);
  return candle ? candle->DT() : 0;
}

void TDayCandlesCore::CalcDayCandleData() {
  Iterate([](const TDayCandlesPtr& ACandles) { ACandles->CalcNewHighPriceData(); });
}

void TDayCandlesCore::Load() {
  std::lock_guard lock(FLock);
  FList.clear();
  FDic.clear();
  FIsBatchUpdate = true;
  FDisableEvent = true;
  try {
    std::error_code ec;
    if (std::filesystem::exists(FFileName, ec)) {
      TMyDebug::Instance().DebugOutput("====>일봉 불러오기 시작", true);
      const json::value v = ParseJson(StripUtf8Bom(ReadFileText(FFileName)));
      for (const auto& member : ReadObject(v)) {
        const json::array& candlesJA = ReadArray(member.value());
        if (candlesJA.empty()) continue;
        auto candles = std::make_shared<TDayCandles>(std::string(member.key()), this);
        for (const json::value& c : candlesJA) candles->Update(c.if_array(), true);
        Add(candles);
        candles->AfterChange();
      }
      TMyDebug::Instance().DebugOutput("====>일봉 불러오기 완료", true);
    }
  } catch (const std::exception& E) {
    LogExceptionLine("TDayCandlesCore.Load", E);
  }
  FIsBatchUpdate = false;
  FDisableEvent = false;
}

void TDayCandlesCore::Save(const std::filesystem::path& AFileName) {
  try {
    const std::filesystem::path fileName = AFileName.empty() ? FFileName : AFileName;
    if (!ForceDirectories(fileName.parent_path())) return;
    TMyDebug::Instance().DebugOutput("====>일봉 저장하기 시작", true);
    std::string text;
    {
      std::lock_guard lock(FLock);
      text.push_back('{');
      bool first = true;
      for (const auto& candles : FList) {
        if (!first) text.push_back(',');
        first = false;
        AppendJsonString(text, candles->StockCode());
        text.push_back(':');
        candles->AppendChartText(text);
      }
      text.push_back('}');
    }
    std::error_code ec;
    if (std::filesystem::exists(fileName, ec)) {
      std::filesystem::path backup = fileName;
      backup.replace_extension(".backup");
      // The first backup is kept; a later rename onto it fails and is ignored.
      if (!std::filesystem::exists(backup, ec)) std::filesystem::rename(fileName, backup, ec);
    }
    WriteFileAtomic(fileName, text);
    TMyDebug::Instance().DebugOutput("====>일봉 저장하기 완료", true);
  } catch (...) {
    LogFileFailure("TDayCandlesCore.Save", AFileName.empty() ? FFileName : AFileName);
  }
}

void TDayCandlesCore::CheckSave() {
  if (!FIsChanged) return;
  FIsChanged = false;
  Save();
}

}  // namespace vantora
