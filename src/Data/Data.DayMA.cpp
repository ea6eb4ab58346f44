/*
 * Keeps moving averages of daily closes for every stock and reports their 5/20 crosses. TMAItem
 * holds one period's value series. TDayMAItem holds a stock's days and closes plus its averages,
 * kept both in a list and in a dictionary by period. TDayMAItems owns one entry per stock code,
 * again as a list plus a dictionary. Data enters from JSON arrays (FromJA) or AddOrUpdate and
 * leaves through ToJA into dayma.json or per-stock files. Every add, remove, update and cross
 * change is announced as a message through the default message manager.
 */
#include "Data.DayMA.h"

#include <algorithm>
#include <boost/json/array.hpp>
#include <cmath>

#include "Platform.BaseFolder.h"
#include "Platform.DateTime.h"
#include "Platform.Files.h"
#include "Platform.JsonRead.h"
#include "Platform.JsonWriter.h"
#include "Platform.MessageManager.h"
#include "Protocols.Messages.h"
#include "Utils.MyDebug.h"

namespace vantora {

namespace {

// The newest ALimit values of AValues (all of them when ALimit <= 0).
template <class T>
void AppendNewest(json::array& AJA, const std::vector<T>& AValues, int64_t ALimit) {
  // For example, 10 values with ALimit 3 give first = 7, so indices 7..9 are appended; a limit of
  // 0 or less, or one not below the size, appends everything.
  size_t first = 0;
  if (ALimit > 0 && AValues.size() > static_cast<size_t>(ALimit)) {
    first = AValues.size() - static_cast<size_t>(ALimit);
  }
  AJA.reserve(AJA.size() + AValues.size() - first);
  for (size_t i = first; i < AValues.size(); ++i) AJA.emplace_back(AValues[i]);
}

}  // namespace

// ---- TMAItem ----------------------------------------------------------------------------

TMAItem::TMAItem(int32_t APeriod) : FPeriod(APeriod), FTimeStamp(Now()) {}

// Only the length and the last value are compared, so an edit of an earlier value alone leaves the
// flag as it was. A flag already set stays set here.
void TMAItem::SetRA(std::vector<double> AValue) {
  if (!FIsChanged) {
    if (AValue.size() != FRA.size()) {
      FIsChanged = true;
    } else if (!AValue.empty() && AValue.back() != FRA.back()) {
      FIsChanged = true;
    }
  }
  FRA = std::move(AValue);
}

// Expects [period, [values...]]. FRA is cleared first, so a null or short array leaves the item
// empty. FPeriod is taken from the array, and only the newest MaxValueCount values are kept; with
// 3 values over the cap, the oldest 3 are dropped.
void TMAItem::FromJA(const json::array* AJA) {
  FRA.clear();
  if (!AJA || AJA->size() < 2) return;
  FPeriod = ReadInt(*AJA, 0);
  const json::array& values = ReadArray(*AJA, 1);
  const size_t n = std::min(values.size(), MaxValueCount);
  const size_t first = values.size() - n;
  std::vector<double> ra;
  ra.reserve(n);
  for (size_t i = first; i < values.size(); ++i) ra.push_back(ReadFloat(values[i]));
  FRA = std::move(ra);
}

// Appends one element [period, [newest values]] to AJA rather than replacing its contents.
void TMAItem::ToJA(json::array& AJA, int32_t ALimitCount) const {
  json::array values;
  AppendNewest(values, FRA, ALimitCount);
  AJA.emplace_back(json::array{FPeriod, std::move(values)});
}

json::array TMAItem::ToJA(int32_t ALimitCount) const {
  json::array ja;
  ToJA(ja, ALimitCount);
  return ja;
}

// An index out of range yields 0, the same as a stored 0.
double TMAItem::Value(int32_t AIndex) const {
  if (AIndex < 0 || AIndex >= Count()) return 0;
  return FRA[static_cast<size_t>(AIndex)];
}

double TMAItem::LastValue() const { return FRA.empty() ? 0 : FRA.back(); }

double TMAItem::PrevValue() const { return FRA.size() < 2 ? 0 : FRA[FRA.size() - 2]; }

// ---- TDayMAItem -------------------------------------------------------------------------

TDayMAItem::TDayMAItem(const std::string& AStockCode)
    : FStockCode(AStockCode), FFileName(BaseFolder() / "_dayma" / (AStockCode + ".json")) {}

std::vector<uint32_t> TDayMAItem::TA() const {
  std::lock_guard lock(FLock);
  return FTA;
}

std::vector<double> TDayMAItem::CA() const {
  std::lock_guard lock(FLock);
  return FCA;
}

TGoldenCrossData TDayMAItem::GoldenCrossData() const {
  std::lock_guard lock(FLock);
  return FGoldenCrossData;
}

TDeadCrossData TDayMAItem::DeadCrossData() const {
  std::lock_guard lock(FLock);
  return FDeadCrossData;
}

int32_t TDayMAItem::Count() const {
  std::lock_guard lock(FLock);
  return static_cast<int32_t>(FList.size());
}

std::shared_ptr<TMAItem> TDayMAItem::Find(int32_t APeriod) const {
  std::lock_guard lock(FLock);
  const auto it = FDic.find(APeriod);
  return it == FDic.end() ? nullptr : it->second;
}

void TDayMAItem::Add(std::shared_ptr<TMAItem> AMAItem) {
  if (!AMAItem) return;
  std::lock_guard lock(FLock);
  FDic[AMAItem->Period()] = AMAItem;
  FList.push_back(std::move(AMAItem));
}

// Find and Add lock FLock again while it is held here. Only an existing item's change flag reaches
// the stock's FIsChanged; adding a new period leaves FIsChanged untouched.
void TDayMAItem::AddOrUpdate(int32_t APeriod, std::vector<double> ARA) {
  std::lock_guard lock(FLock);
  if (auto item = Find(APeriod)) {
    item->SetRA(std::move(ARA));
    if (item->IsChanged()) FIsChanged = true;
    return;
  }
  auto item = std::make_shared<TMAItem>(APeriod);
  item->SetRA(std::move(ARA));
  Add(std::move(item));
}

// The array is parsed through a temporary item; the result is stored under APeriod even if the
// array names another period.
void TDayMAItem::AddOrUpdate(int32_t APeriod, const json::array* AJA) {
  TMAItem read(APeriod);
  read.FromJA(AJA);
  AddOrUpdate(APeriod, read.RA());
}

void TDayMAItem::Update(std::vector<uint32_t> ATA, std::vector<double> ACA) {
  std::lock_guard lock(FLock);
  FTA = std::move(ATA);
  FCA = std::move(ACA);
}

double TDayMAItem::GetLastMA(int32_t APeriod) const {
  std::lock_guard lock(FLock);
  const auto item = Find(APeriod);
  return item ? item->LastValue() : 0;
}

double TDayMAItem::GetPrevMA(int32_t APeriod) const {
  std::lock_guard lock(FLock);
  const auto item = Find(APeriod);
  return item ? item->PrevValue() : 0;
}

// ALastIndex counts back from the newest day: with 100 days, ALastIndex 2 reads slot 97. A default
// TMAValue comes back when the index is out of range or the average's length differs from the day
// count, since then slots would not match dates.
TMAValue TDayMAItem::GetLastMA(int32_t APeriod, int32_t ALastIndex) const {
  std::lock_guard lock(FLock);
  TMAValue r;
  const auto item = Find(APeriod);
  const size_t n = FTA.size();
  if (!item || ALastIndex < 0 || static_cast<size_t>(ALastIndex) >= n) return r;
  if (static_cast<size_t>(item->Count()) != n) return r;
  const size_t i = n - 1 - static_cast<size_t>(ALastIndex);
  r.T = FTA[i];
  r.Value = item->RA()[i];
  return r;
}

// Expects [days, closes, averages]. Too short an array changes nothing. When the days and closes
// lengths differ, both columns are left cleared and the averages are untouched. Closes are read as
// integers and stored as doubles. Periods found in the array are refreshed or created, and periods
// absent from it are kept.
void TDayMAItem::FromJA(const json::array* AJA) {
  std::lock_guard lock(FLock);
  if (!AJA || AJA->size() < 3) return;
  FTA.clear();
  FCA.clear();
  const json::array& days = ReadArray(*AJA, 0);
  const json::array& closes = ReadArray(*AJA, 1);
  if (days.size() != closes.size()) return;
  // Only the newest days are kept; the arrays hold exactly what was read.
  const size_t n = std::min(days.size(), MaxDayCount);
  const size_t first = days.size() - n;
  std::vector<uint32_t> ta;
  std::vector<double> ca;
  ta.reserve(n);
  ca.reserve(n);
  for (size_t i = first; i < days.size(); ++i) {
    ta.push_back(ReadUInt32(days[i]));
    ca.push_back(static_cast<double>(ReadInt(closes[i])));
  }
  FTA = std::move(ta);
  FCA = std::move(ca);
  const json::array& averages = ReadArray(*AJA, 2);
  for (const json::value& v : averages) {
    const json::array* ma = v.if_array();
    if (!ma || ma->size() < 2) continue;
    const int32_t period = ReadInt(*ma, 0);
    if (auto item = Find(period)) {
      item->FromJA(ma);
    } else {
      auto created = std::make_shared<TMAItem>(period);
      created->FromJA(ma);
      Add(std::move(created));
    }
  }
}

// Writes [code, [days, closes, averages]]: the days and closes capped at MaxDayCount, each average
// at ALimitCount values.
void TDayMAItem::ToJA(json::array& AJA, int32_t ALimitCount) const {
  std::lock_guard lock(FLock);
  json::array days;
  json::array closes;
  AppendNewest(days, FTA, MaxDayCount);
  AppendNewest(closes, FCA, MaxDayCount);
  json::array averages;
  averages.reserve(FList.size());
  for (const auto& item : FList) item->ToJA(averages, ALimitCount);
  AJA.emplace_back(json::array{
      FStockCode, json::array{std::move(days), std::move(closes), std::move(averages)}});
}

json::array TDayMAItem::ToJA(int32_t ALimitCount) const {
  json::array ja;
  ToJA(ja, ALimitCount);
  return ja;
}

// Writes this stock's own file under the base folder's _dayma directory with 5 values per average.
// It returns quietly when the directory cannot be made.
void TDayMAItem::Save() const {
  if (!ForceDirectories(FFileName.parent_path())) return;
  WriteFileAtomic(FFileName, JsonWrite(ToJA(5)));
}

// The flag is cleared and the handler copied under the lock, but the handler runs after the lock
// is released.
void TDayMAItem::CheckItemUpdateEvent() {
  TDayMAItemUpdate callback;
  {
    std::lock_guard lock(FLock);
    if (!FIsChanged) return;
    FIsChanged = false;
    callback = FOnItemUpdate;
  }
  if (callback) callback(*this);
}

// Walks from the newest pair of days backward and reports the first cross found. With a5 = [10,
// 12] and a20 = [11, 11], b = 1 sees 20 above 5 and then below, a golden cross dated FTA[1]. A
// missing average, misaligned lengths or no cross return true with date and close 0, which clears
// the recorded cross. False comes back only when the close at the cross does not fit in int32.
bool TDayMAItem::ScanCross(bool AGolden, uint32_t& ADateU, int32_t& AClose) const {
  ADateU = 0;
  AClose = 0;
  const auto ma5 = Find(5);
  const auto ma20 = Find(20);
  if (!ma5 || !ma20) return true;
  const std::vector<double>& a5 = ma5->RA();
  const std::vector<double>& a20 = ma20->RA();
  const size_t n = a5.size();
  // The averages must line up with the days and closes, or the cross has no date.
  if (a20.size() != n || n < 2 || FTA.size() != n || FCA.size() != n) return true;
  for (size_t b = n - 1; b >= 1; --b) {
    const bool cross = AGolden ? (a20[b - 1] > a5[b - 1] && a20[b] < a5[b])
                               : (a20[b - 1] < a5[b - 1] && a20[b] > a5[b]);
    if (!cross) continue;
    const double c = std::trunc(FCA[b]);
    if (!std::isfinite(c) || c < -2147483648.0 || c > 2147483647.0) return false;
    ADateU = FTA[b];
    AClose = static_cast<int32_t>(c);
    return true;
  }
  return true;
}

// The comparison and update happen under the lock and the message is sent after it. A false scan
// keeps the old record, and a message goes out only when the date or the close changed.
void TDayMAItem::CalcGoldenCrossData() {
  bool changed = false;
  TGoldenCrossData data{};
  {
    std::lock_guard lock(FLock);
    uint32_t dateU = 0;
    int32_t close = 0;
    if (!ScanCross(true, dateU, close)) return;
    if (FGoldenCrossData.MA5x20DateU != dateU || FGoldenCrossData.MA5x20C != close) {
      FGoldenCrossData.MA5x20DateU = dateU;
      FGoldenCrossData.MA5x20C = close;
      data = FGoldenCrossData;
      changed = true;
    }
  }
  if (!changed) return;
  TMsgGoldenCrossDataUpdate msg;
  msg.StockCode = FStockCode;
  msg.GoldenCrossData = data;
  TMessageManager::DefaultManager().SendMessage(msg);
}

// Mirrors CalcGoldenCrossData with the dead-cross test, where the 20-day average passes above the
// 5-day one.
void TDayMAItem::CalcDeadCrossData() {
  bool changed = false;
  TDeadCrossData data{};
  {
    std::lock_guard lock(FLock);
    uint32_t dateU = 0;
    int32_t close = 0;
    if (!ScanCross(false, dateU, close)) return;
    if (FDeadCrossData.MA5x20DateU != dateU || FDeadCrossData.MA5x20C != close) {
      FDeadCrossData.MA5x20DateU = dateU;
      FDeadCrossData.MA5x20C = close;
      data = FDeadCrossData;
      changed = true;
    }
  }
  if (!changed) return;
  TMsgDeadCrossDataUpdate msg;
  msg.StockCode = FStockCode;
  msg.DeadCrossData = data;
  TMessageManager::DefaultManager().SendMessage(msg);
}

// ---- TDayMAItems ------------------------------------------------------------------------

TDayMAItems::TDayMAItems() : FFileName(DataFolder() / "dayma.json") {}

// Removing from the back sends one icRemove message per stock while the store is destroyed.
TDayMAItems::~TDayMAItems() {
  std::lock_guard lock(FLock);
  while (!FList.empty()) RemoveAt(FList.size() - 1);
}

int32_t TDayMAItems::Count() const {
  std::lock_guard lock(FLock);
  return static_cast<int32_t>(FList.size());
}

bool TDayMAItems::IsChanged() const {
  std::lock_guard lock(FLock);
  return FIsChanged;
}

void TDayMAItems::SetIsChanged(bool AValue) {
  std::lock_guard lock(FLock);
  FIsChanged = AValue;
}

void TDayMAItems::SendItemChange(TItemChangeType AChangeType,
                                 const std::shared_ptr<TDayMAItem>& AItem) {
  TMsgDayMAItemChange msg;
  msg.ChangeType = AChangeType;
  msg.Item = AItem;
  TMessageManager::DefaultManager().SendMessage(msg);
}

std::shared_ptr<TDayMAItem> TDayMAItems::Find(const std::string& AStockCode) const {
  std::lock_guard lock(FLock);
  const auto it = FDic.find(AStockCode);
  return it == FDic.end() ? nullptr : it->second;
}

// Find and Add lock FLock again while it is held. A new entry's update handler turns
// CheckItemUpdateEvent into an icUpdate message.
std::shared_ptr<TDayMAItem> TDayMAItems::Item(const std::string& AStockCode) {
  std::lock_guard lock(FLock);
  if (auto found = Find(AStockCode)) return found;
  auto item = std::make_shared<TDayMAItem>(AStockCode);
  // Needs no store pointer: the entry may outlive a store that is being torn down.
  item->SetOnItemUpdate([](TDayMAItem& AItem) {
    SendItemChange(TItemChangeType::icUpdate, AItem.shared_from_this());
  });
  Add(item);
  return item;
}

// Replacing an entry sends icRemove for the old one before icAdd for the new one. Either way
// FIsChanged is set.
void TDayMAItems::Add(std::shared_ptr<TDayMAItem> ADayMAItem) {
  if (!ADayMAItem) return;
  std::lock_guard lock(FLock);
  // A second entry for a code replaces the first, as the dictionary would.
  const auto it = FDic.find(ADayMAItem->StockCode());
  if (it != FDic.end()) {
    const auto pos = std::find(FList.begin(), FList.end(), it->second);
    if (pos != FList.end()) RemoveAt(static_cast<size_t>(pos - FList.begin()));
  }
  FDic[ADayMAItem->StockCode()] = ADayMAItem;
  FList.push_back(ADayMAItem);
  FIsChanged = true;
  SendItemChange(TItemChangeType::icAdd, ADayMAItem);
}

// The caller holds FLock. The dictionary entry is erased only when it still points at this item,
// so an entry that replaced it stays.
void TDayMAItems::RemoveAt(size_t AIndex) {
  std::shared_ptr<TDayMAItem> item = FList[AIndex];
  FList.erase(FList.begin() + static_cast<std::ptrdiff_t>(AIndex));
  const auto it = FDic.find(item->StockCode());
  if (it != FDic.end() && it->second == item) FDic.erase(it);
  FIsChanged = true;
  SendItemChange(TItemChangeType::icRemove, item);
}

void TDayMAItems::Remove(const std::string& AStockCode) {
  std::lock_guard lock(FLock);
  const auto it = FDic.find(AStockCode);
  if (it == FDic.end()) return;
  Remove(it->second);
}

void TDayMAItems::Remove(const std::shared_ptr<TDayMAItem>& AItem) {
  if (!AItem) return;
  std::lock_guard lock(FLock);
  const auto pos = std::find(FList.begin(), FList.end(), AItem);
  if (pos == FList.end()) return;
  RemoveAt(static_cast<size_t>(pos - FList.begin()));
}

// Callbacks run on a copy of the list without the lock, so they may add or remove stocks. An
// exception from one callback is swallowed and the rest still run.
void TDayMAItems::Iterate(const TIter& AIter) const {
  if (!AIter) return;
  std::vector<std::shared_ptr<TDayMAItem>> copy;
  {
    std::lock_guard lock(FLock);
    copy = FList;
  }
  for (const auto& item : copy) {
    try {
      AIter(item);
    } catch (...) {
    }
  }
}

void TDayMAItems::IterateItem(const std::string& AStockCode, const TIter& AIter) const {
  if (!AIter) return;
  const auto item = Find(AStockCode);
  if (!item) return;
  try {
    AIter(item);
  } catch (...) {
  }
}

// A known stock is refreshed in place and announced as icUpdate; an unknown one is created and
// added, which announces icAdd.
void TDayMAItems::FromJA(const std::string& AStockCode, const json::array* AJA) {
  if (auto item = Find(AStockCode)) {
    item->FromJA(AJA);
    SendItemChange(TItemChangeType::icUpdate, item);
    return;
  }
  auto item = std::make_shared<TDayMAItem>(AStockCode);
  item->FromJA(AJA);
  Add(std::move(item));
}

// Expects [[code, data], ...], skipping entries that are not arrays of two or more. An exception
// stops the loop and keeps the stocks read so far, but FIsLoaded and the loaded message are
// reached only when every entry passed.
void TDayMAItems::FromJA(const json::array* AJA) {
  if (!AJA) return;
  try {
    for (const json::value& v : *AJA) {
      const json::array* stock = v.if_array();
      if (!stock || stock->size() < 2) continue;
      FromJA(ReadStr(*stock, 0), &ReadArray(*stock, 1));
    }
    FIsLoaded = true;
    TMessageManager::DefaultManager().SendMessage(TMsgDayMAItemsLoaded());
  } catch (const std::exception& E) {
    LogExceptionLine("TDayMAItems.FromJA", E);
  }
}

// Writes the stocks in reverse list order, so the most recently added comes first.
void TDayMAItems::ToJA(json::array& AJA, int32_t ALimitCount) const {
  std::lock_guard lock(FLock);
  AJA.reserve(AJA.size() + FList.size());
  for (auto it = FList.rbegin(); it != FList.rend(); ++it) (*it)->ToJA(AJA, ALimitCount);
}

json::array TDayMAItems::ToJA(int32_t ALimitCount) const {
  json::array ja;
  ToJA(ja, ALimitCount);
  return ja;
}

// After reading, a copy with the extension replaced by .loaded is written with 5 values per
// average. That copy is written even when the file does not exist.
void TDayMAItems::Load() {
  std::lock_guard lock(FLock);
  try {
    std::error_code ec;
    if (std::filesystem::exists(FFileName, ec)) {
      const json::value v = ParseJson(StripUtf8Bom(ReadFileText(FFileName)));
      FromJA(&ReadArray(v));
    }
    std::filesystem::path loaded = FFileName;
    loaded.replace_extension(".loaded");
    Save(5, loaded);
  } catch (const std::exception& E) {
    LogExceptionLine("TDayMAItems.Load", E);
  }
}

// An empty AFileName means FFileName.
void TDayMAItems::Save(int32_t ALimitCount, const std::filesystem::path& AFileName) {
  std::lock_guard lock(FLock);
  const std::filesystem::path fileName = AFileName.empty() ? FFileName : AFileName;
  if (!ForceDirectories(fileName.parent_path())) return;
  TMyDebug::Instance().DebugOutput("이평 저장 시작", {}, true, true, "일봉_이평");
  WriteFileAtomic(fileName, JsonWrite(ToJA(ALimitCount)));
  TMyDebug::Instance().DebugOutput("이평 저장 완료", {}, true, true, "일봉_이평");
}

// AForce saves even with no pending change, and the flag is cleared before Save runs.
void TDayMAItems::CheckSave(bool AForce) {
  std::lock_guard lock(FLock);
  if (!AForce && !FIsChanged) return;
  FIsChanged = false;
  Save(5);
}

// Runs over a snapshot of the stocks, golden cross before dead cross for each, and each changed
// record sends its own message.
void TDayMAItems::CalcCrossData() {
  Iterate([](const std::shared_ptr<TDayMAItem>& AItem) {
    AItem->CalcGoldenCrossData();
    AItem->CalcDeadCrossData();
  });
}

}  // namespace vantora
