/*
 * Keeps daily candles per stock code and loads and saves them as one JSON object of chart arrays.
 * TDayCandles stores six parallel columns (date, open, high, low, close, volume), sorted by day
 * start with one candle per date and guarded by its own lock. It takes chart arrays, whole lists
 * that replace the history, and live TNetCheData; each change marks the owning TDayCandlesCore as
 * changed and goes to its handler. After a change the columns are trimmed to MaxCount and
 * rescanned for highs and lows over 7 and 22 days and 26, 52 and 260 weeks; a change is sent as
 * TMsgNewHighPriceData. TDayCandlesCore holds the lists in a vector and a code lookup, streams the
 * file through a parser handler at Load and writes it back through an atomic file writer at Save.
 */
#include "Data.DayCandles.h"

#include <algorithm>
#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <boost/json/basic_parser_impl.hpp>
#include <charconv>
#include <cmath>
#include <fstream>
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
  // Example: day 0 gives (0 + 3) % 7 = 3, Thursday; day 4 (1970-01-05) gives 0, Monday.
  const uint32_t mondayBased = (day + 3u) % 7u;  // 0 Monday .. 6 Sunday
  // Indices 5 and 6, Saturday and Sunday, are rejected.
  return mondayBased < 5u;
}

bool IsMarketTime() {
  const TDateTime t = Time();
  // Both ends are inclusive: 09:00:00 through 15:35:00 of Time().
  return t >= EncodeTime(9, 0, 0, 0) && t <= EncodeTime(15, 35, 0, 0);
}

}  // namespace day_candles

namespace {

// Lows start here so that any close is below them; a low still at MaxLow means no candle fell in
// that window.
constexpr int32_t MaxLow = std::numeric_limits<int32_t>::max();

bool SameNewHigh(const TNewHighPriceData& A, const TNewHighPriceData& B) {
  // Field-by-field equality, so ScanNewHighPriceData stores and sends only when one of these
  // fields moved.
  return A.W26 == B.W26 && A.W26DateU == B.W26DateU && A.W52 == B.W52 && A.W52DateU == B.W52DateU &&
         A.W26Low == B.W26Low && A.W26LowDateU == B.W26LowDateU && A.W52Low == B.W52Low &&
         A.W52LowDateU == B.W52LowDateU && A.D22 == B.D22 && A.D22DateU == B.D22DateU &&
         A.D22Low == B.D22Low && A.D22LowDateU == B.D22LowDateU && A.D7 == B.D7 &&
         A.D7DateU == B.D7DateU && A.D7Low == B.D7Low && A.D7LowDateU == B.D7LowDateU &&
         A.W260 == B.W260 && A.W260DateU == B.W260DateU;
}

}  // namespace

// ---- TDayCandles ------------------------------------------------------------------------

namespace {

// The day start of a chart date; 0 for a value that is no date.
uint32_t ChartDay(uint32_t ASeconds) { return static_cast<uint32_t>(UnixDateOf(ASeconds)); }

}  // namespace

// With a null owner, changes are neither marked nor reported.
TDayCandles::TDayCandles(const std::string& AStockCode, TDayCandlesCore* AOwner)
    : FOwner(AOwner), FStockCode(AStockCode) {}

TDayCandles::~TDayCandles() { FIsDestroying = true; }

int32_t TDayCandles::Count() const {
  std::lock_guard lock(FLock);
  return static_cast<int32_t>(FTA.size());
}

TDayCandles::TSlot TDayCandles::SlotAt(size_t AIndex) const {
  // SlotAt and CandleAt take no lock: the caller holds FLock and AIndex is below the column size.
  return TSlot{FTA[AIndex], FOA[AIndex], FHA[AIndex], FLA[AIndex], FCA[AIndex], FVA[AIndex]};
}

namespace {

TDayCandlePtr CandleOf(uint32_t AT, int32_t AO, int32_t AH, int32_t AL, int32_t AC, uint32_t AV) {
  // A fresh candle is built on each call, so readers and handlers get copies; editing one leaves
  // the columns as they are until UpdateArray writes it back.
  auto candle = std::make_shared<TDayCandle>();
  candle->SetT(AT);
  candle->O = AO;
  candle->H = AH;
  candle->L = AL;
  candle->C = AC;
  candle->V = AV;
  return candle;
}

}  // namespace

TDayCandlePtr TDayCandles::CandleAt(size_t AIndex) const {
  return CandleOf(FTA[AIndex], FOA[AIndex], FHA[AIndex], FLA[AIndex], FCA[AIndex], FVA[AIndex]);
}

std::vector<TDayCandlePtr> TDayCandles::List() const {
  std::lock_guard lock(FLock);
  // A snapshot of new candle objects, oldest first.
  std::vector<TDayCandlePtr> list;
  list.reserve(FTA.size());
  for (size_t i = 0; i < FTA.size(); ++i) list.push_back(CandleAt(i));
  return list;
}

TNewHighPriceData TDayCandles::NewHighPriceData() const {
  std::lock_guard lock(FLock);
  return FNewHighPriceData;
}

TDayCandlePtr TDayCandles::LastDayCandle() const {
  std::lock_guard lock(FLock);
  return FTA.empty() ? nullptr : CandleAt(FTA.size() - 1);
}

namespace {
template <class V>
std::vector<double> AsDoubles(const std::vector<V>& AColumn) {
  return std::vector<double>(AColumn.begin(), AColumn.end());
}
}  // namespace

std::vector<uint32_t> TDayCandles::TA() const {
  std::lock_guard lock(FLock);
  return FTA;
}
std::vector<double> TDayCandles::OA() const {
  std::lock_guard lock(FLock);
  // Each accessor copies a whole column under the lock, converting prices and volume to double.
  return AsDoubles(FOA);
}
std::vector<double> TDayCandles::HA() const {
  std::lock_guard lock(FLock);
  return AsDoubles(FHA);
}
std::vector<double> TDayCandles::LA() const {
  std::lock_guard lock(FLock);
  return AsDoubles(FLA);
}
std::vector<double> TDayCandles::CA() const {
  std::lock_guard lock(FLock);
  return AsDoubles(FCA);
}
std::vector<double> TDayCandles::VA() const {
  std::lock_guard lock(FLock);
  return AsDoubles(FVA);
}

void TDayCandles::MarkOwnerChanged() {
  // The owner's flag is what makes CheckSave write the file.
  if (FOwner) FOwner->FIsChanged = true;
}

void TDayCandles::Report(TDayCandleChangeType AChangeType, const std::string& AStockCode,
                         size_t AIndex) {
  // The candle copy is made only for a handler.
  if (!FOwner || FOwner->FDisableEvent) return;
  if (!FOwner->FOnDayCandleChange) {
    FOwner->FIsChanged = true;
    return;
  }
  Report(AChangeType, AStockCode, SlotAt(AIndex));
}

void TDayCandles::Report(TDayCandleChangeType AChangeType, const std::string& AStockCode,
                         const TSlot& ASlot) {
  if (!FOwner) return;
  // A list that is being built for the store may not be shared yet.
  TDayCandlesPtr self = weak_from_this().lock();
  // The candle is built only when a handler will receive it and store events are on.
  TDayCandlePtr candle =
      FOwner->FOnDayCandleChange && !FOwner->FDisableEvent
          ? CandleOf(ASlot.T, ASlot.O, ASlot.H, ASlot.L, ASlot.C, ASlot.V)
          : nullptr;
  // DoDayCandleChange checks the store's flag again and marks the store changed.
  FOwner->DoDayCandleChange(AChangeType, AStockCode, self, candle);
}

size_t TDayCandles::LowerBound(uint32_t ADateU) const {
  // Live data almost always concern the newest candle.
  if (FTA.empty() || FTA.back() < ADateU) return FTA.size();
  return static_cast<size_t>(std::lower_bound(FTA.begin(), FTA.end(), ADateU) - FTA.begin());
}

int32_t TDayCandles::IndexOf(uint32_t ADateU) const {
  const size_t i = LowerBound(ADateU);
  // -1 when no candle has exactly this day start.
  return i < FTA.size() && FTA[i] == ADateU ? static_cast<int32_t>(i) : -1;
}

void TDayCandles::WriteSlot(size_t AIndex, const TSlot& ASlot) {
  // The caller keeps the order: ASlot.T must be the date at AIndex or fit between its neighbours.
  FTA[AIndex] = ASlot.T;
  FOA[AIndex] = ASlot.O;
  FHA[AIndex] = ASlot.H;
  FLA[AIndex] = ASlot.L;
  FCA[AIndex] = ASlot.C;
  FVA[AIndex] = ASlot.V;
}

void TDayCandles::InsertSlot(size_t AIndex, const TSlot& ASlot) {
  const auto at = static_cast<std::ptrdiff_t>(AIndex);
  FTA.insert(FTA.begin() + at, ASlot.T);
  FOA.insert(FOA.begin() + at, ASlot.O);
  FHA.insert(FHA.begin() + at, ASlot.H);
  FLA.insert(FLA.begin() + at, ASlot.L);
  FCA.insert(FCA.begin() + at, ASlot.C);
  FVA.insert(FVA.begin() + at, ASlot.V);
  // During a batch a new candle is marked confirmed, so UpdateList keeps it.
  if (FIsBatchUpdate) FConfirmed.insert(FConfirmed.begin() + at, 1);
}

void TDayCandles::EraseSlots(size_t AFirst, size_t ACount) {
  const auto a = static_cast<std::ptrdiff_t>(AFirst);
  const auto b = static_cast<std::ptrdiff_t>(AFirst + ACount);
  FTA.erase(FTA.begin() + a, FTA.begin() + b);
  FOA.erase(FOA.begin() + a, FOA.begin() + b);
  FHA.erase(FHA.begin() + a, FHA.begin() + b);
  FLA.erase(FLA.begin() + a, FLA.begin() + b);
  FCA.erase(FCA.begin() + a, FCA.begin() + b);
  FVA.erase(FVA.begin() + a, FVA.begin() + b);
  // FConfirmed is erased only when it covers the range; outside a batch it is empty.
  if (FConfirmed.size() >= AFirst + ACount)
    FConfirmed.erase(FConfirmed.begin() + a, FConfirmed.begin() + b);
}

void TDayCandles::ReserveSlots(size_t ACount) {
  FTA.reserve(ACount);
  FOA.reserve(ACount);
  FHA.reserve(ACount);
  FLA.reserve(ACount);
  FCA.reserve(ACount);
  FVA.reserve(ACount);
}

void TDayCandles::TakeColumns(std::vector<TSlot>&& ASlots) {
  std::lock_guard lock(FLock);
  std::vector<TSlot> slots = std::move(ASlots);
  const size_t n = slots.size();
  // Two loops, because a braced list needs one pointer type: FTA and FVA share one element type
  // and the price columns another.
  for (auto* column : {&FTA, &FVA}) {
    column->clear();
    column->reserve(n);
  }
  for (auto* column : {&FOA, &FHA, &FLA, &FCA}) {
    column->clear();
    column->reserve(n);
  }
  // The slots go in as given, so the caller sorts them and removes duplicate dates first, as Load
  // does with SortSlots; nothing is marked or reported.
  for (const TSlot& s : slots) {
    FTA.push_back(s.T);
    FOA.push_back(s.O);
    FHA.push_back(s.H);
    FLA.push_back(s.L);
    FCA.push_back(s.C);
    FVA.push_back(s.V);
  }
}

void TDayCandles::RemoveAt(size_t AIndex) {
  // The slot is copied before the erase, so the remove event carries the values that left.
  const TSlot slot = SlotAt(AIndex);
  EraseSlots(AIndex, 1);
  if (FIsDestroying) return;
  MarkOwnerChanged();
  // The list's own FDisableEvent is checked here; the store's flag is checked inside Report.
  if (!FDisableEvent) Report(TDayCandleChangeType::ccRemove, FStockCode, slot);
}

void TDayCandles::Add(TDayCandlePtr ADayCandle) {
  if (!ADayCandle) return;
  std::lock_guard lock(FLock);
  const TSlot slot{ADayCandle->T(), ADayCandle->O, ADayCandle->H,
                   ADayCandle->L,   ADayCandle->C, ADayCandle->V};
  // The list holds one candle per date: a known date takes the new values.
  const size_t at = LowerBound(slot.T);
  // A date already stored is overwritten in place and never doubled; it is still reported as
  // ccAdd, with the index of the overwritten slot.
  if (at < FTA.size() && FTA[at] == slot.T) {
    WriteSlot(at, slot);
  } else {
    InsertSlot(at, slot);
  }
  if (FIsDestroying) return;
  MarkOwnerChanged();
  if (!FDisableEvent) Report(TDayCandleChangeType::ccAdd, FStockCode, at);
}

void TDayCandles::Remove(const TDayCandlePtr& AItem) {
  if (!AItem) return;
  std::lock_guard lock(FLock);
  // Matched by date only; the other values of AItem are ignored.
  const int32_t i = IndexOf(AItem->T());
  if (i >= 0) RemoveAt(static_cast<size_t>(i));
}

TDayCandlePtr TDayCandles::Find(uint32_t ADateU) const {
  std::lock_guard lock(FLock);
  const int32_t i = IndexOf(ADateU);
  return i < 0 ? nullptr : CandleAt(static_cast<size_t>(i));
}

TDayCandlePtr TDayCandles::GetItemByDateTime(TDateTime ADateTime) const {
  const int32_t dateU = DateToUnix(ADateTime);
  // A zero result is taken as no date, so nothing is found.
  if (dateU == 0) return nullptr;
  return Find(static_cast<uint32_t>(dateU));
}

TDayCandlePtr TDayCandles::GetItems(int32_t AIndex) const {
  std::lock_guard lock(FLock);
  // An index out of range gives null rather than failing.
  if (AIndex < 0 || static_cast<size_t>(AIndex) >= FTA.size()) return nullptr;
  return CandleAt(static_cast<size_t>(AIndex));
}

void TDayCandles::Iterate(const TIter& AIter) const {
  if (!AIter) return;
  // The callback runs on a snapshot without the lock, so it may change the list; an exception from
  // one candle is dropped and the walk goes on.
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

namespace {

// The candle values of a chart array of at least 6 elements, read as TDayCandle does.
TDayCandles::TSlot ChartSlot(const json::array& AJA, uint32_t ADateU) {
  // Place 0 is the date, already converted by the caller; places 1 to 5 are read leniently by
  // ReadInt.
  return TDayCandles::TSlot{ADateU,
                            ReadInt(AJA, 1),
                            ReadInt(AJA, 2),
                            ReadInt(AJA, 3),
                            ReadInt(AJA, 4),
                            static_cast<uint32_t>(ReadInt(AJA, 5))};
}

}  // namespace

void TDayCandles::Update(const json::array* ADayCandleJA, bool ADisableSort) {
  try {
    if (!ADayCandleJA || ADayCandleJA->empty()) return;
    uint32_t dateU = 0;
    bool refreshed = false;
    {
      std::lock_guard lock(FLock);
      // The first element is read as seconds and reduced to its day start.
      dateU = ChartDay(ReadUInt32((*ADayCandleJA)[0]));
      // Rejected: no date, a date after today, or a Saturday or Sunday.
      if (dateU == 0 || dateU > day_candles::TodayU() || !day_candles::IsWeekdayU(dateU)) return;
      const size_t at = LowerBound(dateU);
      if (at < FTA.size() && FTA[at] == dateU) {
        // A short array leaves the values as they are; the candle still counts as confirmed.
        if (ADayCandleJA->size() >= 6) WriteSlot(at, ChartSlot(*ADayCandleJA, dateU));
        // A candle inserted during the batch already has its own flag, so the index guard only
        // matters if FConfirmed is shorter.
        if (FIsBatchUpdate && at < FConfirmed.size()) FConfirmed[at] = 1;
        refreshed = true;
      } else {
        // A short array would make an empty candle dated 0.
        if (ADayCandleJA->size() < 6) return;
        // Inserting at the lower bound keeps the columns sorted and unique by date.
        InsertSlot(at, ChartSlot(*ADayCandleJA, dateU));
        MarkOwnerChanged();
        if (!FDisableEvent) Report(TDayCandleChangeType::ccAdd, FStockCode, at);
      }
    }
    // UpdateList passes true, so the trim and the scan run once for the whole list instead of once
    // per candle.
    if (!ADisableSort) AfterChange();
    if (refreshed && !FDisableEvent) {
      std::lock_guard lock(FLock);
      // The index is looked up again because the trim in AfterChange may have shifted positions.
      const int32_t i = IndexOf(dateU);
      if (i >= 0) Report(TDayCandleChangeType::ccUpdate, FStockCode, static_cast<size_t>(i));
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
      // The raw time is compared here, while the slot stores its day start.
      const uint32_t dateU = static_cast<uint32_t>(DateToUnix(ACheData.Candle.T));
      const TSlot slot{ChartDay(dateU),  ACheData.Candle.O, ACheData.Candle.H,
                       ACheData.Candle.L, ACheData.Candle.C,
                       static_cast<uint32_t>(ACheData.Candle.V)};
      const size_t at = LowerBound(dateU);
      if (at < FTA.size() && FTA[at] == dateU) {
        // The candle of the day is updated in place.
        const bool closeChanged = FCA[at] != slot.C;
        WriteSlot(at, slot);
        // The candle that holds a 26- or 52-week high may have fallen below it.
        if (slot.T == FNewHighPriceData.W26DateU || slot.T == FNewHighPriceData.W52DateU) {
          // Full rescan, as the window high may now lie on another candle.
          changed = ScanNewHighPriceData(data);
        } else {
          // Otherwise only the new close is compared with the stored highs.
          changed = CheckNewHighLocked(slot.T, slot.C, data);
        }
        // Only a changed close marks the store and reports; other value changes are stored
        // silently.
        if (closeChanged) {
          MarkOwnerChanged();
          Report(TDayCandleChangeType::ccUpdate, ACheData.SC, at);
        }
      } else {
        // When the raw time was not a day start the first lookup missed, so the day start is
        // searched again and a known day is overwritten rather than doubled.
        const size_t pos = LowerBound(slot.T);
        if (pos < FTA.size() && FTA[pos] == slot.T) {
          WriteSlot(pos, slot);
        } else {
          InsertSlot(pos, slot);
        }
        MarkOwnerChanged();
        if (!FDisableEvent) Report(TDayCandleChangeType::ccAdd, FStockCode, pos);
        // A new day may push the list past MaxCount, and the windows shift, so the list is trimmed
        // and rescanned in full.
        TrimToMaxCount();
        changed = ScanNewHighPriceData(data);
        MarkOwnerChanged();
      }
    }
    // Sent after the lock scope has ended.
    if (changed) SendMsgNewHighPriceData(data);
  } catch (...) {
  }
}

void TDayCandles::UpdateList(const json::array* ADayCandleListJA) {
  // The constructor starts batch mode with every stored candle unconfirmed; the destructor ends it
  // and frees the flags even when an exception leaves the method.
  struct TBatch {
    TDayCandles& Owner;
    explicit TBatch(TDayCandles& AOwner) : Owner(AOwner) {
      std::lock_guard lock(Owner.FLock);
      Owner.FIsBatchUpdate = true;
      // Every stored candle counts as unconfirmed until the list names it.
      Owner.FConfirmed.assign(Owner.FTA.size(), 0);
    }
    ~TBatch() {
      std::lock_guard lock(Owner.FLock);
      Owner.FIsBatchUpdate = false;
      Owner.FConfirmed.clear();
      Owner.FConfirmed.shrink_to_fit();
    }
  } batch(*this);
  // A null list confirms nothing, so every stored candle is removed below.
  if (ADayCandleListJA) {
    {
      std::lock_guard lock(FLock);
      // Space is reserved only for an empty list, capped at MaxCount + 1.
      if (FTA.empty()) ReserveSlots(std::min(ADayCandleListJA->size(), MaxCount + 1));
    }
    for (const json::value& v : *ADayCandleListJA) {
      // A non-array element is skipped like any other unreadable candle.
      Update(v.if_array(), true);
    }
  }
  {
    std::lock_guard lock(FLock);
    // Candles the list did not confirm leave in one pass; each removal is reported, newest
    // first.
    std::vector<TSlot> removed;
    // Compaction example: flags {1,0,1,0} remove indexes 1 and 3, move index 2 to 1, end with out
    // = 2 and erase from 2.
    size_t out = 0;
    for (size_t i = 0; i < FTA.size(); ++i) {
      // Candles beyond the flag vector count as confirmed.
      if (i < FConfirmed.size() && !FConfirmed[i]) {
        removed.push_back(SlotAt(i));
        continue;
      }
      if (out != i) WriteSlot(out, SlotAt(i));
      ++out;
    }
    if (!removed.empty()) {
      EraseSlots(out, FTA.size() - out);
      FConfirmed.clear();
      // i-- > 0 walks from the last removed slot down to the first.
      for (size_t i = removed.size(); i-- > 0;) {
        MarkOwnerChanged();
        if (!FDisableEvent) Report(TDayCandleChangeType::ccRemove, FStockCode, removed[i]);
      }
    }
  }
  bool changed = false;
  TNewHighPriceData data{};
  {
    std::lock_guard lock(FLock);
    // One trim and one scan for the whole list, then the mark.
    TrimToMaxCount();
    changed = ScanNewHighPriceData(data);
    MarkOwnerChanged();
  }
  if (changed) SendMsgNewHighPriceData(data);
  // The batch-done message is sent whatever the list held, including a null list.
  TMessageManager::DefaultManager().SendMessage(TMsgDayCandlesBatchUpdateDone(FStockCode));
}

void TDayCandles::UpdateArrays() {
  // The columns are the value arrays: nothing to rebuild.
}

void TDayCandles::UpdateArray(const TDayCandlePtr& ADayCandle) {
  // Writes the candle's values back at its date; an unknown date is ignored.
  if (!ADayCandle) return;
  std::lock_guard lock(FLock);
  const int32_t i = IndexOf(ADayCandle->T());
  if (i >= 0)
    WriteSlot(static_cast<size_t>(i), TSlot{ADayCandle->T(), ADayCandle->O, ADayCandle->H,
                                            ADayCandle->L, ADayCandle->C, ADayCandle->V});
}

void TDayCandles::SortList() {
  // The columns stay sorted by date with every change.
}

void TDayCandles::TrimToMaxCount() {
  std::lock_guard lock(FLock);
  // Example: MaxCount + 3 candles lose the 3 oldest.
  if (FTA.size() <= MaxCount) return;
  // The oldest candles leave without events, in one step.
  EraseSlots(0, FTA.size() - MaxCount);
  MarkOwnerChanged();
}

void TDayCandles::AfterChange() {
  bool changed = false;
  TNewHighPriceData data{};
  {
    std::lock_guard lock(FLock);
    TrimToMaxCount();
    changed = ScanNewHighPriceData(data);
    MarkOwnerChanged();
  }
  // Sent after the lock is released; an outer holder may still have it.
  if (changed) SendMsgNewHighPriceData(data);
}

bool TDayCandles::ScanNewHighPriceData(TNewHighPriceData& AResult) {
  // FLock is taken again here while callers already hold it, so it has to be re-entrant.
  std::lock_guard lock(FLock);
  const size_t count = FTA.size();
  // Fewer than three candles: nothing is computed, and the stored figures and the message are left
  // as they are.
  if (count < 3) return false;
  const uint32_t newest = FTA.back();
  const uint32_t oldest = FTA.front();
  const auto absDiff = [](uint32_t A, uint32_t B) -> uint64_t {
    return A > B ? uint64_t(A) - B : uint64_t(B) - A;
  };
  // Whole months of 30.4375 days between the oldest and newest candle.
  const int64_t months = static_cast<int64_t>(static_cast<double>(absDiff(newest, oldest)) *
                                              1000.0 / (30.4375 * MSecsPerDay));
  // The week windows need at least three months of history.
  const bool weeks = months >= 3;
  TNewHighPriceData r{};
  r.W26Low = MaxLow;
  r.W52Low = MaxLow;
  r.D22Low = MaxLow;
  r.D7Low = MaxLow;
  // Walks from newest to oldest, so with the strict comparisons below a tie keeps the more recent
  // date.
  for (size_t i = count; i-- > 0;) {
    const int32_t c = FCA[i];
    const uint32_t d = FTA[i];
    const uint64_t diff = absDiff(d, newest);
    const uint64_t wk = diff / 604800u;
    // Distance to the newest candle in whole weeks and days: a candle 10 days before gives dy 10
    // and wk 1.
    const uint64_t dy = diff / 86400u;
    // The 7-day window needs at least seven candles and the 22-day window at least 22.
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
    // Past 260 weeks no window applies, so the rest is skipped.
    if (wk > 260) break;
  }
  // With the list's events off, the figures are computed but neither stored nor returned.
  if (FDisableEvent) return false;
  // Unchanged figures return false, so no message is sent.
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

// The caller holds FLock. Only the 26- and 52-week highs are updated, in FNewHighPriceData itself;
// lows and day windows wait for the next scan.
bool TDayCandles::CheckNewHighLocked(uint32_t ADateU, int32_t AClose, TNewHighPriceData& AResult) {
  TNewHighPriceData& r = FNewHighPriceData;
  // When no highs are stored yet, a full scan is done instead.
  if (r.W26 <= 0 || r.W52 <= 0) return ScanNewHighPriceData(AResult);
  const bool marketTime = day_candles::IsMarketTime();
  const uint32_t today = day_candles::TodayU();
  bool changed = false;
  // During the session a high set today is only settled by the next full scan.
  if (!(r.W26DateU == today && marketTime) && AClose > r.W26) {
    r.W26 = AClose;
    r.W26DateU = ADateU;
    changed = true;
  }
  if (!(r.W52DateU == today && marketTime) && AClose > r.W52) {
    r.W52 = AClose;
    r.W52DateU = ADateU;
    changed = true;
  }
  // AResult always gets the stored figures; callers send them only when changed is true.
  AResult = r;
  return changed;
}

void TDayCandles::CheckNewHighPriceData(const TDayCandlePtr& ADayCandle) {
  if (!ADayCandle) return;
  TNewHighPriceData data{};
  bool changed = false;
  {
    std::lock_guard lock(FLock);
    changed = CheckNewHighLocked(ADayCandle->T(), ADayCandle->C, data);
  }
  if (changed) SendMsgNewHighPriceData(data);
}

void TDayCandles::SendMsgNewHighPriceData(const TNewHighPriceData& AData) {
  TMsgNewHighPriceData msg;
  // The message carries the code and a copy of the figures.
  msg.StockCode = FStockCode;
  msg.NewHighPriceData = AData;
  TMessageManager::DefaultManager().SendMessage(msg);
}

namespace {

// Written straight into room for the longest numbers.
constexpr size_t MaxCandleText = 6 * 11 + 5 + 2 + 1;

}  // namespace

// Each candle needs at most 74 bytes: six numbers of up to 11 characters, five commas, two
// brackets and one separator. Example: 3 candles need 2 + 3 * 74 = 224 bytes.
size_t TDayCandles::ChartTextRoom() const { return 2 + FTA.size() * MaxCandleText; }

// The caller holds FLock and provides ChartTextRoom bytes; no terminator is written, and the
// returned pointer marks the end of the text.
char* TDayCandles::FormatChartText(char* p, char* const AEnd) const {
  const auto put = [&](auto AValue) { p = std::to_chars(p, AEnd, AValue).ptr; };
  *p++ = '[';
  for (size_t i = 0; i < FTA.size(); ++i) {
    if (i != 0) *p++ = ',';
    *p++ = '[';
    // The date column holds day starts already.
    put(FTA[i]);
    *p++ = ',';
    put(FOA[i]);
    *p++ = ',';
    put(FHA[i]);
    *p++ = ',';
    put(FLA[i]);
    *p++ = ',';
    put(FCA[i]);
    *p++ = ',';
    put(FVA[i]);
    *p++ = ']';
  }
  *p++ = ']';
  return p;
}

void TDayCandles::AppendChartText(std::string& AOut) const {
  std::lock_guard lock(FLock);
  const size_t start = AOut.size();
  // The string grows by the worst case, the text is written straight into it, and the string is
  // cut back to the length used.
  AOut.resize(start + ChartTextRoom());
  char* const end = FormatChartText(AOut.data() + start, AOut.data() + AOut.size());
  AOut.resize(static_cast<size_t>(end - AOut.data()));
}

void TDayCandles::AppendChartText(TAtomicFileWriter& AOut) const {
  std::lock_guard lock(FLock);
  const size_t room = ChartTextRoom();
  char* const begin = AOut.Room(room);
  // The text is written into the space Room gives, and Advance is told how many bytes were used.
  AOut.Advance(static_cast<size_t>(FormatChartText(begin, begin + room) - begin));
}

// ---- TDayCandlesCore --------------------------------------------------------------------

TDayCandlesCore::TDayCandlesCore() : FFileName(DataFolder() / "candles_day.json") {}

// The store lock is taken before each list lock, the same order as in Remove.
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
  // Store events off drops both the mark and the handler call.
  if (FDisableEvent) return;
  FIsChanged = true;
  // The handler runs while the reporting list's lock is held.
  if (FOnDayCandleChange) FOnDayCandleChange(AChangeType, AStockCode, ADayCandles, ADayCandle);
}

TDayCandlesPtr TDayCandlesCore::Find(const std::string& AStockCode) const {
  std::lock_guard lock(FLock);
  const auto it = FDic.find(AStockCode);
  return it == FDic.end() ? nullptr : it->second;
}

TDayCandlesPtr TDayCandlesCore::Candles(const std::string& AStockCode, bool AAutoCreate) {
  std::lock_guard lock(FLock);
  // Find takes FLock again while it is held.
  if (auto found = Find(AStockCode)) return found;
  if (!AAutoCreate) return nullptr;
  // The list is created under the store lock, so two callers cannot create two lists for one code.
  auto candles = std::make_shared<TDayCandles>(AStockCode, this);
  Add(candles);
  return candles;
}

void TDayCandlesCore::Add(const TDayCandlesPtr& ADayCandles) {
  if (!ADayCandles) return;
  std::lock_guard lock(FLock);
  // Once destruction has begun, no list is adopted.
  if (FIsDestroying) return;
  ADayCandles->FOwner = this;
  FList.push_back(ADayCandles);
  // A code added twice appears twice in FList, and FDic points at the later list.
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
  // The map entry is erased only if it points at this list, so removing an older duplicate keeps
  // the newer mapping.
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
    // The list is copied under the lock; callbacks run outside it, and an exception from one list
    // is dropped.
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
  // Unlike Iterate, an exception from the callback goes to the caller.
  if (auto candles = Find(AStockCode)) AIter(candles);
}

void TDayCandlesCore::Update(const std::string& AStockCode, const json::array* ADayCandleJA,
                             bool ADisableSort) {
  // A list is created on demand.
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
  // The new list is filled before it joins the store, so Find does not see it during the batch; it
  // joins even when it ends up empty.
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
  // 0 when the code has no candle.
  return candle ? candle->DT() : 0;
}

void TDayCandlesCore::CalcDayCandleData() {
  // Rescans each list; a message goes out only where the figures changed.
  Iterate([](const TDayCandlesPtr& ACandles) { ACandles->CalcNewHighPriceData(); });
}

namespace {

// Reads candles_day.json as it streams in, straight into per-stock candle columns: no
// document tree, no candle objects. Each candle array is checked and converted exactly as
// the chart-array update does (lenient reads, weekday and date tests); the first member
// that is no array ends the reading as it would for the parsed document.
class TCandleFileReader {
 public:
  // Boost.JSON's basic_parser reads these limits from its handler; the largest size_t lifts them.
  static constexpr std::size_t max_object_size = std::size_t(-1);
  static constexpr std::size_t max_array_size = std::size_t(-1);
  static constexpr std::size_t max_key_size = std::size_t(-1);
  static constexpr std::size_t max_string_size = std::size_t(-1);

  struct TStock {
    std::string Code;
    std::vector<TDayCandles::TSlot> Slots;
  };

  // Today is fixed for the whole file.
  explicit TCandleFileReader(uint32_t ATodayU) : FTodayU(ATodayU) { FCandle.reserve(8); }

  std::vector<TStock> Stocks;     // stocks whose array had at least one element
  std::exception_ptr TypeError;   // set by the first member that is no array

  bool on_document_begin(boost::system::error_code&) { return true; }
  bool on_document_end(boost::system::error_code&) { return true; }
  // Depths: 0 is the top value, 1 a stock member, 2 a candle array, 3 a candle element. Objects
  // below the top are passed on as empty placeholders, since only their type matters.
  bool on_object_begin(boost::system::error_code&) {
    if (FDepth == 0) {
      FTopIsObject = true;
    } else {
      Value(json::object());
    }
    ++FDepth;
    return true;
  }
  bool on_object_end(std::size_t, boost::system::error_code&) {
    --FDepth;
    return true;
  }
  bool on_array_begin(boost::system::error_code&) {
    if (FDepth == 0) {
      // A top-level array is ignored by Scalar, so FTopIsObject stays false and Load raises on it.
      Scalar(json::array());
    } else if (FDepth == 1 && Collecting()) {
      // An array at depth 1 is a stock: its key becomes the code.
      FStock.Code = std::move(FKey);
      FStock.Slots.clear();
    } else if (FDepth == 2 && Collecting()) {
      // A candle array starts on the integer path with nothing counted.
      FCandle.clear();
      FCount = 0;
      FGeneric = false;
      FInCandle = true;
    } else if (FDepth == 3 && FInCandle) {
      // Any array inside a candle array: it counts as one element that is no number.
      Element(json::array());
    }
    ++FDepth;
    return true;
  }
  bool on_array_end(std::size_t ACount, boost::system::error_code&) {
    --FDepth;
    // Closing a candle array converts it.
    if (FDepth == 2 && FInCandle) {
      FInCandle = false;
      AddCandle();
    } else if (FDepth == 1 && Collecting() && ACount > 0) {
      Stocks.push_back(std::move(FStock));
      FStock = TStock{};
    }
    return true;
  }
  bool on_key_part(std::string_view AText, std::size_t, boost::system::error_code&) {
    // Keys are put together from parts only at depth 1; deeper keys are ignored.
    if (FDepth == 1) FKey.append(AText);
    return true;
  }
  bool on_key(std::string_view AText, std::size_t, boost::system::error_code&) {
    if (FDepth == 1) {
      FKey.append(AText);
      FKeyPending = true;
    }
    return true;
  }
  bool on_string_part(std::string_view AText, std::size_t, boost::system::error_code&) {
    if (FDepth == 3 && FInCandle) FText.append(AText);
    return true;
  }
  bool on_string(std::string_view AText, std::size_t, boost::system::error_code&) {
    FText.append(AText);
    // A string's text matters only as a candle element, where the lenient readers may read it;
    // elsewhere only its type is used.
    Scalar(json::string(FText));
    FText.clear();
    return true;
  }
  bool on_number_part(std::string_view, boost::system::error_code&) { return true; }
  bool on_int64(int64_t AValue, std::string_view, boost::system::error_code&) {
    // Integers in a candle take the integer path; anywhere else they are handled like any other
    // value.
    if (FDepth == 3 && FInCandle)
      Integer(AValue);
    else
      Scalar(AValue);
    return true;
  }
  bool on_uint64(uint64_t AValue, std::string_view, boost::system::error_code&) {
    if (FDepth == 3 && FInCandle)
      Integer(static_cast<int64_t>(AValue));
    else
      Scalar(AValue);
    return true;
  }
  bool on_double(double AValue, std::string_view, boost::system::error_code&) {
    // A double always goes through Scalar, so in a candle it switches to the lenient path.
    Scalar(AValue);
    return true;
  }
  bool on_bool(bool AValue, boost::system::error_code&) {
    Scalar(AValue);
    return true;
  }
  bool on_null(boost::system::error_code&) {
    Scalar(nullptr);
    return true;
  }
  bool on_comment_part(std::string_view, boost::system::error_code&) { return true; }
  bool on_comment(std::string_view, boost::system::error_code&) { return true; }

  // The top value was no object: the parsed document would have been refused as a whole.
  bool TopIsObject() const { return FTopIsObject; }

 private:
  // Collecting stops at the first type error.
  bool Collecting() const { return FTopIsObject && !TypeError; }

  // A value that begins an object or array below the top.
  void Value(json::value AValue) {
    if (FDepth == 1) {
      // A value at depth 1 is a stock member that is not an array.
      MemberIsNoArray(AValue);
    } else if (FDepth == 3 && FInCandle) {
      Element(std::move(AValue));
    }
  }
  // Candle elements: whole numbers in the first six places are kept as they are; any other
  // value there sends the candle through the lenient readers.
  void Integer(int64_t AValue) {
    if (FGeneric) {
      FCandle.push_back(AValue);
    } else if (FCount < 6) {
      FInts[FCount] = AValue;
    }
    ++FCount;
  }
  void Element(json::value AValue) {
    // Example: [d,100,200,"90",150,1000] keeps d, 100 and 200 in FInts; the string at place 3
    // copies them into FCandle and the rest follow there. Past place 6 a non-number neither
    // switches paths nor is kept.
    if (!FGeneric && FCount < 6) {
      FGeneric = true;
      for (size_t i = 0; i < FCount; ++i) FCandle.push_back(FInts[i]);
    }
    if (FGeneric) FCandle.push_back(std::move(AValue));
    ++FCount;
  }
  void Scalar(json::value AValue) {
    // At depth 2, a value that is not a candle array is dropped by Value.
    if (FDepth == 0) return;  // a top value that is no object
    Value(std::move(AValue));
  }
  void MemberIsNoArray(const json::value& AValue) {
    // The key is cleared so the next member starts fresh.
    FKey.clear();
    if (!Collecting()) return;
    // ReadArray on this value raises the error a whole-document read would raise; it is kept and
    // rethrown by Load once the stocks read before it are in.
    try {
      (void)ReadArray(AValue);
    } catch (...) {
      TypeError = std::current_exception();
    }
  }

  // One candle array of the current stock, as the chart-array update reads it.
  void AddCandle() {
    // The integer path skips the json::value conversions.
    if (!FGeneric) {
      AddIntegerCandle();
      return;
    }
    try {
      if (FCandle.empty()) return;
      // The date is read leniently and reduced to its day start.
      const uint32_t dateU = static_cast<uint32_t>(UnixDateOf(ReadUInt32(FCandle[0])));
      if (dateU == 0 || dateU > FTodayU || !day_candles::IsWeekdayU(dateU)) return;
      // A short array neither makes a candle nor changes one.
      if (FCandle.size() < 6) return;
      const TDayCandles::TSlot slot{dateU,
                                    ReadInt(FCandle, 1),
                                    ReadInt(FCandle, 2),
                                    ReadInt(FCandle, 3),
                                    ReadInt(FCandle, 4),
                                    static_cast<uint32_t>(ReadInt(FCandle, 5))};
      // Neither sorted nor deduplicated here; SortSlots does that afterwards.
      FStock.Slots.push_back(slot);
    } catch (...) {
      // An unreadable candle is skipped.
    }
  }

  // The same for a candle of whole numbers (ReadInt keeps the low 32 bits of each).
  void AddIntegerCandle() {
    if (FCount == 0) return;
    const auto seconds = static_cast<uint32_t>(FInts[0]);
    // A day start below 2^31 is its own day.
    const uint32_t dateU = seconds % 86400u == 0 && seconds < 2147483648u
                               ? seconds
                               : static_cast<uint32_t>(UnixDateOf(seconds));
    if (dateU == 0 || dateU > FTodayU || !day_candles::IsWeekdayU(dateU)) return;
    if (FCount < 6) return;
    FStock.Slots.push_back(TDayCandles::TSlot{
        dateU, static_cast<int32_t>(FInts[1]), static_cast<int32_t>(FInts[2]),
        static_cast<int32_t>(FInts[3]), static_cast<int32_t>(FInts[4]),
        static_cast<uint32_t>(static_cast<int32_t>(FInts[5]))});
  }

  uint32_t FTodayU;
  int64_t FInts[6] = {};
  size_t FCount = 0;
  bool FGeneric = false;
  int FDepth = 0;
  bool FTopIsObject = false;
  bool FKeyPending = false;
  bool FInCandle = false;
  std::string FKey;
  std::string FText;
  json::array FCandle;
  TStock FStock;
};

// Sorts a stock's candles by date where the file did not; of two candles of one date the
// later one in the file wins, as it would refresh the earlier one.
void SortSlots(std::vector<TDayCandles::TSlot>& ASlots) {
  const auto before = [](const TDayCandles::TSlot& A, const TDayCandles::TSlot& B) {
    return A.T < B.T;
  };
  bool sorted = true;
  // Strictly increasing dates need nothing; a duplicate date also clears sorted.
  for (size_t i = 1; i < ASlots.size() && sorted; ++i) sorted = ASlots[i - 1].T < ASlots[i].T;
  if (sorted) return;
  // A stable sort keeps file order among equal dates.
  std::stable_sort(ASlots.begin(), ASlots.end(), before);
  size_t out = 0;
  for (size_t i = 0; i < ASlots.size(); ++i) {
    // Of a run of equal dates only the last is kept: {5,3,5} sorts to {3,5a,5b}, and 5a is
    // skipped, leaving {3,5b}.
    if (i + 1 < ASlots.size() && ASlots[i + 1].T == ASlots[i].T) continue;
    ASlots[out++] = ASlots[i];
  }
  ASlots.resize(out);
}

// Streams the file through the reader; raises as reading and parsing the whole text would.
using TCandleFileParser = json::basic_parser<TCandleFileReader>;

void ReadCandleFile(const std::filesystem::path& AFileName, TCandleFileParser& parser) {
  std::ifstream in(AFileName, std::ios::binary);
  if (!in) throw EInOutError("Cannot read " + AFileName.string());
  // The file is read in chunks of 1 MiB.
  std::vector<char> buffer(1 << 20);
  boost::system::error_code ec;
  bool first = true;
  while (true) {
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    const auto got = static_cast<size_t>(in.gcount());
    if (in.bad()) throw EInOutError("Cannot read " + AFileName.string());
    std::string_view chunk(buffer.data(), got);
    if (first) {
      // A byte-order mark is stripped from the first chunk only.
      chunk = StripUtf8Bom(chunk);
      first = false;
    }
    // End of file after this read means this chunk is the last, and the parser is told that input
    // ends.
    const bool more = !in.eof();
    const size_t used = parser.write_some(more, chunk.data(), chunk.size(), ec);
    // Bytes left over after a complete value count as extra data.
    if (!ec && used < chunk.size()) ec = json::error::extra_data;
    if (ec) throw EJsonException("Invalid JSON: " + ec.message());
    if (!more) break;
  }
  // The text ended inside a value.
  if (!parser.done()) throw EJsonException("Invalid JSON: " + std::string("incomplete JSON"));
}

}  // namespace

void TDayCandlesCore::Load() {
  // The whole load runs under the store lock.
  std::lock_guard lock(FLock);
  FList.clear();
  FDic.clear();
  FIsBatchUpdate = true;
  // Store events off: Report and DoDayCandleChange reach no handler while loading.
  FDisableEvent = true;
  try {
    std::error_code ec;
    if (std::filesystem::exists(FFileName, ec)) {
      TMyDebug::Instance().DebugOutput("====>일봉 불러오기 시작", true);
      // Today is read once for the whole file.
      TCandleFileParser parser(json::parse_options{}, day_candles::TodayU());
      ReadCandleFile(FFileName, parser);
      TCandleFileReader& reader = parser.handler();
      // A top value that is not an object: ReadObject on an array raises the error a
      // whole-document read would, and the catch below logs it with the store empty.
      if (!reader.TopIsObject()) (void)ReadObject(json::value(json::array()));
      for (auto& stock : reader.Stocks) {
        SortSlots(stock.Slots);
        // Only the newest MaxCount candles are kept.
        if (stock.Slots.size() > TDayCandles::MaxCount)
          stock.Slots.erase(stock.Slots.begin(),
                            stock.Slots.end() - static_cast<std::ptrdiff_t>(TDayCandles::MaxCount));
        auto candles = std::make_shared<TDayCandles>(stock.Code, this);
        candles->TakeColumns(std::move(stock.Slots));
        // Add marks the store changed, so a later CheckSave writes the file back after any load
        // with stocks.
        Add(candles);
        // Computes the highs and lows of each stock; the list's own events are on, so changed
        // figures are sent.
        candles->AfterChange();
      }
      // Stocks read before the type error stay loaded; the error is only logged.
      if (reader.TypeError) std::rethrow_exception(reader.TypeError);
      TMyDebug::Instance().DebugOutput("====>일봉 불러오기 완료", true);
    }
  } catch (const std::exception& E) {
    LogExceptionLine("TDayCandlesCore.Load", E);
  }
  // Reached after a failure too, as the catch above does not rethrow.
  FIsBatchUpdate = false;
  FDisableEvent = false;
}

void TDayCandlesCore::Save(const std::filesystem::path& AFileName) {
  try {
    // An empty path means the store's own file.
    const std::filesystem::path fileName = AFileName.empty() ? FFileName : AFileName;
    // The save is skipped without a log when the folder cannot be made.
    if (!ForceDirectories(fileName.parent_path())) return;
    TMyDebug::Instance().DebugOutput("====>일봉 저장하기 시작", true);
    std::error_code ec;
    if (std::filesystem::exists(fileName, ec)) {
      std::filesystem::path backup = fileName;
      backup.replace_extension(".backup");
      // The first backup is kept; a later rename onto it fails and is ignored.
      if (!std::filesystem::exists(backup, ec)) std::filesystem::rename(fileName, backup, ec);
    }
    // The text goes to the file as it is formatted, through one reused buffer.
    TAtomicFileWriter out(fileName);
    {
      // The store lock is held through the whole text, so no list joins or leaves mid-write; each
      // list also takes its own lock while it writes.
      std::lock_guard lock(FLock);
      out.Write("{");
      std::string code;
      bool first = true;
      for (const auto& candles : FList) {
        code.clear();
        if (!first) code.push_back(',');
        first = false;
        // The code is written as an escaped JSON string.
        AppendJsonString(code, candles->StockCode());
        code.push_back(':');
        out.Write(code);
        candles->AppendChartText(out);
      }
      out.Write("}");
    }
    out.Commit();
    TMyDebug::Instance().DebugOutput("====>일봉 저장하기 완료", true);
  } catch (...) {
    LogFileFailure("TDayCandlesCore.Save", AFileName.empty() ? FFileName : AFileName);
  }
}

void TDayCandlesCore::CheckSave() {
  // The flag is cleared before the save, so a failed save is not retried until the next change.
  if (!FIsChanged) return;
  FIsChanged = false;
  Save();
}

}  // namespace vantora
