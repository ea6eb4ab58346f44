/*
 * Keeps a three-level tree of stock themes: the root TStockThemesCore holds groups (TStockThemes),
 * each group holds themes (TStockTheme), and each theme holds stocks (TStockThemeItem) that point
 * at entries of the stock master. Each loader follows the same pattern. It marks entries by
 * zeroing their timestamps, then touches every entry it reads. Entries still at zero are removed
 * afterwards. Any add or remove calls UpdateChanged, which stamps the object and passes the change
 * up to the core. ExecuteCalc averages each theme's stocks, ranks the themes inside each group and
 * records the group's lowest and highest rate. The core also listens for stock removals and drops
 * that code from every theme.
 */
#include "Data.StockTheme.h"

#include <algorithm>
#include <boost/json/object.hpp>
#include <cmath>
#include <exception>

#include "Data.StockItems.h"
#include "Platform.BaseFolder.h"
#include "Platform.DateTime.h"
#include "Platform.Files.h"
#include "Platform.Format.h"
#include "Platform.JsonRead.h"
#include "Platform.JsonWriter.h"
#include "Platform.Text.h"
#include "Protocols.Messages.h"
#include "Utils.Http.h"
#include "Utils.MyDebug.h"

namespace vantora {

namespace {

// Seeds for the lowest/highest scan in TStockThemes::ExecuteCalc; the first theme's rate replaces
// both, and a group with no themes stores them unchanged.
constexpr double LowestStart = 2147483647.0;
constexpr double HighestStart = -2147483647.0;

// Equal within 1e-12, relative to the smaller magnitude.
bool SameRate(double A, double B) {
  // The tolerance is 1e-12 times the smaller magnitude, floored at 1e-12: for 5 and 5+1e-12, eps
  // is 5e-12, so they count as equal. For 0 and 1e-13 the floor decides. The relation is not
  // transitive.
  const double eps = std::max(1e-12, std::min(std::fabs(A), std::fabs(B)) * 1e-12);
  return std::fabs(A - B) <= eps;
}

// The ini text as UTF-8: UTF-8 (with or without a byte-order mark) as it is, other bytes
// taken as code page 949.
std::string IniText(const std::string& ABytes) {
  // When the CP949 conversion fails, the raw bytes are returned unchanged.
  const std::string_view text = StripUtf8Bom(ABytes);
  if (text::IsUtf8(text)) return std::string(text);
  std::string converted;
  if (ConvertToUtf8(std::string(text), "CP949", converted)) return converted;
  return std::string(text);
}

}  // namespace

// --- one stock of a theme

TStockThemeItem::TStockThemeItem(TStockTheme* ATheme, const std::string& AStockCode)
    : FTheme(ATheme), FTimeStamp(Now()) {
  // Runs after FStockCode is empty, so an empty code returns early and leaves the stock pointer
  // null.
  SetStockCode(AStockCode);
}

// The stock pointer is resolved once per code change. If the master has no named stock under the
// code at that moment, the pointer stays null until a different code is set; setting the same code
// again does not retry.
void TStockThemeItem::SetStockCode(const std::string& AValue) {
  if (AValue == FStockCode) return;
  FStockCode = AValue;
  FStockItem.reset();
  if (!FStockCode.empty()) FStockItem = TStockItems::Instance().StockItem(FStockCode);
}

// Gives "groupId|themeId|code" when attached to a theme inside a group, and the bare code
// otherwise.
std::string TStockThemeItem::Id() const {
  TStockThemes* group = Themes();
  if (!FTheme || !group) return FStockCode;
  return Format("%s|%s|%s", {group->Id(), FTheme->Id(), FStockCode});
}

TStockThemes* TStockThemeItem::Themes() const { return FTheme ? FTheme->Themes() : nullptr; }

TStockThemesCore* TStockThemeItem::ThemesCore() const {
  return FTheme ? FTheme->ThemesCore() : nullptr;
}

// A stock that could not be resolved reads as 0 here and in MarketCaps and Volume, so it still
// counts in the theme averages.
double TStockThemeItem::ChangeRatePercnt() const {
  const auto stock = StockItem();
  return stock ? stock->ChangeRatePercnt() : 0;
}

uint64_t TStockThemeItem::MarketCaps() const {
  const auto stock = StockItem();
  return stock ? stock->MarketCap() : 0;
}

uint64_t TStockThemeItem::Volume() const {
  const auto stock = StockItem();
  return stock ? stock->Candle().V : 0;
}

// Only the first element, the code, is read. The timestamp is refreshed even for a null or empty
// array, and a nonzero stamp is what keeps the item through the sweep.
void TStockThemeItem::FromJA(const json::array* AJA) {
  if (AJA && !AJA->empty()) SetStockCode(ReadStr(*AJA, 0));
  FTimeStamp = Now();
}

void TStockThemeItem::ToJA(json::array* AJA) const {
  if (AJA) AJA->push_back(json::string(FStockCode));
}

// Stamps the item and passes the change up through its theme, group and core.
void TStockThemeItem::UpdateChanged() {
  FTimeStamp = Now();
  if (FTheme) FTheme->UpdateChanged();
}

// --- one theme

TStockTheme::TStockTheme(TStockThemes* AThemes, const std::string& AId)
    : FItems(
          FLock, this,
          [](const TStockThemeItemPtr& AItem) -> const std::string& { return AItem->StockCode(); },
          [](const TStockThemeItemPtr& AItem, TStockTheme* AOwner) { AItem->FTheme = AOwner; }),
      FId(AId),
      FTimeStamp(Now()),
      FThemes(AThemes) {}

TStockTheme::~TStockTheme() { FItems.UnlinkAll(); }

int32_t TStockTheme::Count() const { return FItems.Count(); }

// Rank, then id, e.g. rank 3 gives "3등 " followed by the id.
std::string TStockTheme::NameWithRank() const { return Format("%d등 %s", {FRank, FId}); }

std::string TStockTheme::ThemesId() const { return FThemes ? FThemes->Id() : std::string(); }

TStockThemesCore* TStockTheme::ThemesCore() const {
  return FThemes ? FThemes->ThemesCore() : nullptr;
}

// Without a group: trunc((rate+30)*100)+1, so 2.5 gives 3251. Inside a group, with min -3, max 5
// and rate 1: lo=3 and r=800. p=trunc((6+1)*100)=700, so the value is trunc(700/800*100)=87. The
// lowest theme (-3) gives 37 and the highest (5) gives 137. If r is not positive, the first
// formula stands.
uint64_t TStockTheme::ChangeRatePercntForTreemap() const {
  int64_t value = static_cast<int64_t>(std::trunc((FChangeRatePercnt + 30) * 100)) + 1;
  if (FThemes) {
    const double lo = std::fabs(FThemes->MinChangeRatePercnt());
    const double hi = FThemes->MaxChangeRatePercnt();
    const auto r = static_cast<int64_t>(std::trunc((lo + hi) * 100));
    // Twice the lowest rate keeps the lowest theme above zero.
    const auto p = static_cast<int64_t>(std::trunc((2 * lo + FChangeRatePercnt) * 100));
    if (r > 0)
      value =
          static_cast<int64_t>(std::trunc(static_cast<double>(p) / static_cast<double>(r) * 100));
  }
  return static_cast<uint64_t>(value);
}

// UpdateChanged runs only when the collection reports that the add took effect; Remove below
// follows the same rule.
void TStockTheme::Add(const TStockThemeItemPtr& AItem) {
  if (FItems.Add(AItem)) UpdateChanged();
}

void TStockTheme::Remove(const TStockThemeItemPtr& AItem) {
  if (FItems.Remove(AItem)) UpdateChanged();
}

void TStockTheme::Remove(const std::string& AStockCode) { Remove(Item(AStockCode)); }

TStockThemeItemPtr TStockTheme::Item(const std::string& AStockCode) const {
  return FItems.Item(AStockCode);
}

// Items are taken and the aggregates reset under the lock. The change is announced after the lock
// is released, and only when something was actually removed.
void TStockTheme::Clear() {
  std::vector<TStockThemeItemPtr> items;
  {
    std::lock_guard g(FLock);
    items = FItems.TakeAll();
    FRank = 0;
    FChangeRatePercnt = 0;
    FMarketCaps = 0;
    FVolumeAvg = 0;
  }
  if (!items.empty()) UpdateChanged();
}

std::vector<TStockThemeItemPtr> TStockTheme::Snapshot() const { return FItems.Snapshot(); }

void TStockTheme::Iterate(const TIterator& AIter) const { FItems.Iterate(AIter); }

// Sweep step: drops items still stamped zero since the last mark. It walks a snapshot, so removing
// items does not disturb the walk.
void TStockTheme::RemoveUnmarked() {
  for (const auto& item : Snapshot())
    if (item->TimeStamp() == 0) Remove(item);
}

// Expects [id, [[code], ...]]. An array that is null or shorter than two elements removes every
// stock, because all items are marked and none gets touched.
void TStockTheme::FromJA(const json::array* AJA) {
  std::lock_guard g(FLock);
  for (const auto& item : FItems.List()) item->SetTimeStamp(0);
  if (AJA && AJA->size() >= 2) {
    FId = ReadStr(*AJA, 0);
    const json::array& stocks = ReadArray(*AJA, 1);
    TMyDebug::Instance().DebugOutput("===>테마|Id=%s|%s", {LogSafeText(FId), JsonWrite(stocks)}, false, true,
                                     "DEBUG2");
    for (const auto& element : stocks) {
      const json::array& stock = ReadArray(element);
      if (stock.empty()) continue;
      // A code listed twice finds the item created for its first occurrence, so no duplicate is
      // made.
      TStockThemeItemPtr item = Item(ReadStr(stock, 0));
      const bool isNew = !item;
      // A new item starts with no code; FromJA then sets the code and resolves the stock once.
      if (isNew) item = std::make_shared<TStockThemeItem>(this, std::string());
      item->FromJA(&stock);
      // Added only after FromJA, so the collection sees the item with its final code.
      if (isNew) Add(item);
    }
  }
  RemoveUnmarked();
  FTimeStamp = Now();
}

// Writes [id, [stock entries]], the layout FromJA reads back.
void TStockTheme::ToJA(json::array* AJA) const {
  if (!AJA) return;
  AJA->push_back(json::string(FId));
  json::array stocks;
  for (const auto& item : Snapshot()) stocks.push_back(item->ToJA());
  AJA->push_back(std::move(stocks));
}

// Sums over a snapshot without the lock and takes the lock only to store the results. For example,
// rates 2, -1 and one unresolved stock give (2-1+0)/3 ≈ 0.33. Market cap is summed, not averaged.
void TStockTheme::ExecuteCalc() {
  double rateSum = 0;
  int64_t capSum = 0;
  uint64_t volSum = 0;
  int32_t n = 0;
  for (const auto& item : Snapshot()) {
    rateSum += item->ChangeRatePercnt();
    capSum += static_cast<int64_t>(item->MarketCaps());
    volSum += item->Volume();
    ++n;
  }
  std::lock_guard g(FLock);
  if (n == 0) {
    FChangeRatePercnt = 0;
    FVolumeAvg = 0;
  } else {
    FChangeRatePercnt = rateSum / n;
    FVolumeAvg = static_cast<double>(volSum) / n;
  }
  FMarketCaps = static_cast<uint64_t>(capSum);
}

// Stamps the theme and passes the change up to its group.
void TStockTheme::UpdateChanged() {
  FTimeStamp = Now();
  if (FThemes) FThemes->UpdateChanged();
}

// --- one theme group

TStockThemes::TStockThemes(TStockThemesCore* AThemesCore, const std::string& AId,
                           const std::string& AName, TStockThemesType AThemesType)
    : FItems(
          FLock, this,
          [](const TStockThemePtr& AItem) -> const std::string& { return AItem->Id(); },
          [](const TStockThemePtr& AItem, TStockThemes* AOwner) { AItem->FThemes = AOwner; }),
      FId(AId),
      FTimeStamp(Now()),
      FThemesCore(AThemesCore),
      FThemesType(AThemesType),
      FName(AName) {}

TStockThemes::~TStockThemes() { FItems.UnlinkAll(); }

int32_t TStockThemes::Count() const { return FItems.Count(); }

void TStockThemes::Add(const TStockThemePtr& AItem) {
  if (FItems.Add(AItem)) UpdateChanged();
}

void TStockThemes::Remove(const TStockThemePtr& AItem) {
  if (FItems.Remove(AItem)) UpdateChanged();
}

TStockThemePtr TStockThemes::Item(const std::string& AId) const { return FItems.Item(AId); }

void TStockThemes::Clear() {
  if (!FItems.TakeAll().empty()) UpdateChanged();
}

std::vector<TStockThemePtr> TStockThemes::Snapshot() const { return FItems.Snapshot(); }

void TStockThemes::Iterate(const TIterator& AIter) const { FItems.Iterate(AIter); }

void TStockThemes::Iterate(const TIteratorEx& AIter) const { Iterate(AIter, nullptr); }

// Sorts a copy, so the stored order is untouched; ASortProc returns a negative value when A comes
// first. Exceptions from the callback are swallowed. Setting stop ends the walk, and the index
// passed is the position in the sorted copy.
void TStockThemes::Iterate(const TIteratorEx& AIter, const TIterSort& ASortProc) const {
  if (!AIter) return;
  auto themes = Snapshot();
  if (ASortProc)
    std::stable_sort(
        themes.begin(), themes.end(),
        [&](const TStockThemePtr& A, const TStockThemePtr& B) { return ASortProc(A, B) < 0; });
  for (size_t i = 0; i < themes.size(); ++i) {
    bool stop = false;
    try {
      AIter(themes[i], static_cast<int32_t>(i), stop);
    } catch (...) {
    }
    if (stop) break;
  }
}

// Expects [id, name, type, [themes], caps?]. With fewer than four elements every theme is marked
// and none touched, so the group empties.
void TStockThemes::FromJA(const json::array* AJA) {
  std::lock_guard g(FLock);
  for (const auto& theme : FItems.List()) theme->SetTimeStamp(0);
  if (AJA && AJA->size() >= 4) {
    const auto& a = *AJA;
    FId = ReadStr(a, 0);
    FName = ReadStr(a, 1);
    // The type is kept as a raw ordinal; one outside the enumeration yields an empty label.
    FThemesType = static_cast<TStockThemesType>(static_cast<uint8_t>(ReadInt(a, 2)));
    const json::array& themes = ReadArray(a, 3);
    TMyDebug::Instance().DebugOutput("테마|Id=%s|Name=%s|%s", {LogSafeText(FId), LogSafeText(FName), JsonWrite(themes)},
                                     false, true, "DEBUG2");
    for (const auto& element : themes) {
      const json::array& themeJA = ReadArray(element);
      // A theme without its id cannot be placed; the other themes are still read.
      if (themeJA.empty()) continue;
      const std::string id = ReadStr(themeJA, 0);
      TStockThemePtr theme = Item(id);
      const bool isNew = !theme;
      // A new theme gets its id here, and its own FromJA then reads its stocks.
      if (isNew) theme = std::make_shared<TStockTheme>(this, id);
      theme->FromJA(&themeJA);
      if (isNew) Add(theme);
    }
    // The stored caps are only a starting value; ExecuteCalc replaces them with the sum over the
    // themes.
    if (a.size() >= 5) FMarketCaps = static_cast<uint64_t>(ReadInt64(a, 4));
  }
  // Sweep: themes not listed in this array are removed.
  for (const auto& theme : Snapshot())
    if (theme->TimeStamp() == 0) Remove(theme);
  FTimeStamp = Now();
}

// Writes [id, name, type, [themes], caps], matching the layout FromJA reads.
void TStockThemes::ToJA(json::array* AJA) const {
  if (!AJA) return;
  AJA->push_back(json::string(FId));
  AJA->push_back(json::string(FName));
  AJA->push_back(static_cast<int64_t>(FThemesType));
  json::array themes;
  for (const auto& theme : Snapshot()) themes.push_back(theme->ToJA());
  AJA->push_back(std::move(themes));
  AJA->push_back(FMarketCaps);
}

// Order matters. Every theme must be recalculated before the sort, and ranks are assigned after
// it, so they follow the sorted order. For example, rates 4, 1 and -2 give ranks 1, 2 and 3, with
// min -2 and max 4.
void TStockThemes::ExecuteCalc() {
  double lowest = LowestStart;
  double highest = HighestStart;
  uint64_t caps = 0;
  for (const auto& theme : Snapshot()) {
    theme->ExecuteCalc();
    const double rate = theme->ChangeRatePercnt();
    if (rate < lowest) lowest = rate;
    if (rate > highest) highest = rate;
  }
  SortList();
  int32_t rank = 0;
  for (const auto& theme : Snapshot()) {
    theme->FRank = ++rank;
    caps += theme->MarketCaps();
  }
  std::lock_guard g(FLock);
  FMarketCaps = caps;
  FMinChangeRatePercnt = lowest;
  FMaxChangeRatePercnt = highest;
}

// Sorts the stored list in place: higher rate first, and rates equal within SameRate ordered by
// id, case-insensitively.
void TStockThemes::SortList() {
  std::lock_guard g(FLock);
  // A merge sort stays safe with the tolerant (not transitive) rate comparison.
  auto& themes = FItems.List();
  std::stable_sort(themes.begin(), themes.end(),
                   [](const TStockThemePtr& A, const TStockThemePtr& B) {
                     const double a = A->ChangeRatePercnt(), b = B->ChangeRatePercnt();
                     if (!SameRate(a, b)) return a > b;
                     return text::CompareNoCase(A->Id(), B->Id()) < 0;
                   });
}

// Stamps the group and passes the change up to the core.
void TStockThemes::UpdateChanged() {
  FTimeStamp = Now();
  if (FThemesCore) FThemesCore->UpdateChanged();
}

// --- the root

TStockThemesCore::TStockThemesCore()
    : FFileName(DataFolder() / "stock_themes.json"),
      FItems(
          FLock, this,
          [](const TStockThemesPtr& AItem) -> const std::string& { return AItem->Id(); },
          [](const TStockThemesPtr& AItem, TStockThemesCore* AOwner) {
            // Links each added group back to this core, so that group changes reach UpdateChanged
            // here.
            AItem->FThemesCore = AOwner;
          }) {
  // Only removals that carry a stock are handled. Exceptions are logged so that none escape the
  // message handler.
  FStockItemChangeSub = SubscribeScoped<TMsgStockItemChange>(
      TMessageManager::DefaultManager(), [this](const TMsgStockItemChange& AMsg) {
        try {
          if (AMsg.ChangeType != TItemChangeType::icRemove || !AMsg.StockItem) return;
          DoMsgStockItemChange(AMsg.ChangeType, AMsg.StockItem->StockCode());
        } catch (const std::exception& E) {
          LogExceptionLine("TStockThemesCore.DoMsgStockItemChange", E);
        }
      });
}

// The subscription is dropped first, so no removal message runs against a core being torn down.
TStockThemesCore::~TStockThemesCore() {
  FStockItemChangeSub.Reset();
  FItems.UnlinkAll();
}

int32_t TStockThemesCore::Count() const { return FItems.Count(); }

void TStockThemesCore::Add(const TStockThemesPtr& AItem) {
  if (FItems.Add(AItem)) UpdateChanged();
}

void TStockThemesCore::Remove(const TStockThemesPtr& AItem) {
  if (FItems.Remove(AItem)) UpdateChanged();
}

TStockThemesPtr TStockThemesCore::Item(const std::string& AId) const { return FItems.Item(AId); }

void TStockThemesCore::Clear() {
  if (!FItems.TakeAll().empty()) UpdateChanged();
}

std::vector<TStockThemesPtr> TStockThemesCore::Snapshot() const { return FItems.Snapshot(); }

void TStockThemesCore::Iterate(const TIterator& AIter) const { FItems.Iterate(AIter); }

void TStockThemesCore::SendMsg(const TMessageBase& AMsg) {
  TMessageManager::DefaultManager().SendMessage(AMsg);
}

// Announces the clear and empties the tree, then rebuilds every group from the array. A repeated
// group id reads into the group made for its first occurrence.
void TStockThemesCore::FromJA(const json::array* AJA) {
  if (!AJA) return;
  std::lock_guard g(FLock);
  SendMsg(TMsgStockThemesClear());
  Clear();
  for (const auto& element : *AJA) {
    const json::array& groupJA = ReadArray(element);
    // A group without its id cannot be placed; a short one is read with what it has (and,
    // without a theme list, stays empty) so the rest of the list is still read.
    if (groupJA.empty()) continue;
    // A missing name or type falls back to empty or stNone; the group's own FromJA then reads
    // whatever it can from the array.
    const std::string id = ReadStr(groupJA, 0);
    const std::string name = groupJA.size() > 1 ? ReadStr(groupJA, 1) : std::string();
    const auto type = groupJA.size() > 2
                          ? static_cast<TStockThemesType>(static_cast<uint8_t>(ReadInt(groupJA, 2)))
                          : TStockThemesType::stNone;
    TStockThemesPtr group = Item(id);
    const bool isNew = !group;
    if (isNew) group = std::make_shared<TStockThemes>(this, id, name, type);
    group->FromJA(&groupJA);
    if (isNew) Add(group);
  }
  for (const auto& group : Snapshot())
    if (group->TimeStamp() == 0) Remove(group);
  // Listeners get the Calculated message from ExecuteCalc before Loaded, and the counts are
  // current by the time Loaded is sent.
  ExecuteCalc();
  CalcStats();
  SendMsg(TMsgStockThemesLoaded());
}

// Reads an object keyed by group id, each value {"n": name, "t": type, "+": {themeId: [stock
// names]}}. Stock names are turned into codes by the stock master, so the master must already be
// loaded. Each of the three levels is marked, read and swept. A null object still sends Loaded and
// recalculates.
void TStockThemesCore::FromOrgJO(const json::object* AJO) {
  std::lock_guard g(FLock);
  if (AJO) {
    for (const auto& group : FItems.List()) group->SetTimeStamp(0);
    auto& stocks = TStockItems::Instance();
    for (const auto& member : *AJO) {
      const std::string groupId(member.key());
      const json::object* groupJO = member.value().if_object();
      if (!groupJO) continue;
      const std::string name = ReadStr(*groupJO, "n");
      const auto type = static_cast<TStockThemesType>(static_cast<uint8_t>(ReadInt(*groupJO, "t")));
      TStockThemesPtr group = Item(groupId);
      if (!group) {
        group = std::make_shared<TStockThemes>(this, groupId, name, type);
        Add(group);
      } else {
        group->SetName(name);
        group->SetThemesType(type);
      }
      // Marks the group as present before its themes are processed.
      group->SetTimeStamp(Now());
      // The group's lock is held while its theme list is marked; the theme's lock is held the same
      // way below.
      std::lock_guard gg(group->FLock);
      for (const auto& theme : group->FItems.List()) theme->SetTimeStamp(0);
      if (const json::object* themesJO = FindObject(*groupJO, "+")) {
        for (const auto& themeMember : *themesJO) {
          const std::string themeId(themeMember.key());
          TStockThemePtr theme = group->Item(themeId);
          if (!theme) {
            theme = std::make_shared<TStockTheme>(group.get(), themeId);
            group->Add(theme);
          }
          theme->SetTimeStamp(Now());
          std::lock_guard gt(theme->FLock);
          for (const auto& item : theme->FItems.List()) item->SetTimeStamp(0);
          if (const json::array* names = themeMember.value().if_array()) {
            for (const auto& nameValue : *names) {
              const std::string stockName = ReadStr(nameValue);
              const std::string code = stocks.StockCode(stockName);
              // A name the master does not know is logged and skipped. If that stock was in the
              // theme before, the sweep then removes it.
              if (code.empty()) {
                TMyDebug::Instance().DebugOutput(
                    "ThemesId=%s|ThemesName=%s|ThemeSubName=%s|StockName=%s",
                    {LogSafeText(groupId), LogSafeText(name), LogSafeText(themeId), LogSafeText(stockName)}, false, true, "테마_오류");
                continue;
              }
              TStockThemeItemPtr item = theme->Item(code);
              if (!item) {
                item = std::make_shared<TStockThemeItem>(theme.get(), code);
                theme->Add(item);
              }
              item->SetTimeStamp(Now());
            }
          }
          // Sweeps this theme's stocks; the themes and then the groups are swept the same way once
          // their loops end.
          theme->RemoveUnmarked();
        }
      }
      for (const auto& theme : group->Snapshot())
        if (theme->TimeStamp() == 0) group->Remove(theme);
    }
    for (const auto& group : Snapshot())
      if (group->TimeStamp() == 0) Remove(group);
  }
  // Unlike FromJA, Loaded is sent here before the recalculation and its Calculated message.
  SendMsg(TMsgStockThemesLoaded());
  ExecuteCalc();
  CalcStats();
  LogTree("테마");
}

// Rebuilds four fixed groups, all of type stTheme, from ini files in the data folder. Every level
// is marked first. A missing or unreadable file leaves its group unmarked, so the sweep removes
// it. The result is always saved.
void TStockThemesCore::FromOrgIniFiles() {
  struct TIniFile {
    const char* Id;
    const char* Name;
    const char* File;
  };
  static const TIniFile files[] = {{"theme1", "실적테마", "theme_1.ini"},
                                   {"theme2", "장기테마", "theme_2.ini"},
                                   {"theme3", "단기테마", "theme_3.ini"},
                                   {"theme4", "업종상위", "theme_4.ini"}};
  std::lock_guard g(FLock);
  FIsChanged = false;
  for (const auto& group : FItems.List()) {
    group->SetTimeStamp(0);
    for (const auto& theme : group->Snapshot()) {
      theme->SetTimeStamp(0);
      for (const auto& item : theme->Snapshot()) item->SetTimeStamp(0);
    }
  }
  for (const auto& f : files)
    FromOrgIniFile(f.Id, f.Name, TStockThemesType::stTheme, DataFolder() / f.File);
  // Top down, so a removal below cannot mark a parent that is itself unlisted.
  for (const auto& group : Snapshot())
    if (group->TimeStamp() == 0) Remove(group);
  for (const auto& group : Snapshot()) {
    for (const auto& theme : group->Snapshot())
      if (theme->TimeStamp() == 0) group->Remove(theme);
    // Stocks are swept last, per remaining theme.
    for (const auto& theme : group->Snapshot()) theme->RemoveUnmarked();
  }
  CheckSave(true);
  LogTree("테마_INI");
}

// Reads lines of key=value. "Title" starts a theme and "JCode" lists its stock codes, separated by
// commas. A blank line ends the current theme, lines without '=' are ignored and keys match
// case-insensitively. For example, "Title=A" then "JCode=1,2," gives theme A with stocks 1 and 2.
// Codes that come before any Title go to a theme with an empty id.
void TStockThemesCore::FromOrgIniFile(const std::string& AThemesId, const std::string& AThemesName,
                                      TStockThemesType AStockThemesType,
                                      const std::filesystem::path& AFileName) {
  std::error_code ec;
  // Returning before the group is touched leaves it unmarked, so FromOrgIniFiles removes it.
  if (!std::filesystem::is_regular_file(AFileName, ec)) return;
  std::string bytes;
  if (!TryReadFileText(AFileName, bytes)) return;
  std::lock_guard g(FLock);
  TStockThemesPtr group = Item(AThemesId);
  if (group) {
    group->SetTimeStamp(Now());
    // Only a name change is announced; a type change is not.
    if (group->Name() != AThemesName) UpdateChanged();
    group->SetName(AThemesName);
    group->SetThemesType(AStockThemesType);
  } else {
    group = std::make_shared<TStockThemes>(this, AThemesId, AThemesName, AStockThemesType);
    Add(group);
  }
  const std::string text = IniText(bytes);
  std::string themeId;
  size_t start = 0;
  // The <= lets a last line without a newline be read. When the text ends in a newline, the final
  // pass sees an empty line and only clears the theme.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text::Trim(text.substr(start, end - start));
    start = end + 1;
    if (line.empty()) {
      themeId.clear();
      continue;
    }
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = line.substr(0, eq);
    const std::string value = line.substr(eq + 1);
    if (text::SameNoCase(key, "Title")) {
      themeId = value;
    } else if (text::SameNoCase(key, "JCode")) {
      for (const auto& code : text::Split(value, ',')) {
        // An empty code (a trailing comma) names no stock; it would count as a zero stock.
        if (code.empty()) continue;
        // A theme is created or touched only when a code arrives. A Title with no codes makes no
        // theme, and an existing theme of that name is swept.
        TStockThemePtr theme = group->Item(themeId);
        if (theme) {
          theme->SetTimeStamp(Now());
        } else {
          theme = std::make_shared<TStockTheme>(group.get(), themeId);
          group->Add(theme);
        }
        // A new item is stamped by its constructor, so it survives the sweep like a touched one.
        if (TStockThemeItemPtr item = theme->Item(code)) {
          item->SetTimeStamp(Now());
        } else {
          theme->Add(std::make_shared<TStockThemeItem>(theme.get(), code));
        }
      }
    }
  }
}

// One entry per group, in the layout FromJA reads back.
void TStockThemesCore::ToJA(json::array* AJA) const {
  if (!AJA) return;
  for (const auto& group : Snapshot()) AJA->push_back(group->ToJA());
}

json::array TStockThemesCore::ToJA() const {
  json::array a;
  ToJA(&a);
  return a;
}

std::string TStockThemesCore::ToJson() const { return JsonWrite(ToJA()); }

void TStockThemesCore::LogTree(const std::string& ATag) const {
  TMyDebug::Instance().DebugOutput(ToJson(), false, true, ATag);
}

// A missing file leaves the tree as it is. A read or parse failure is caught and logged without
// rethrowing.
void TStockThemesCore::Load() {
  std::lock_guard g(FLock);
  try {
    std::error_code ec;
    if (!std::filesystem::exists(FFileName, ec)) return;
    const json::value v = ParseJson(StripUtf8Bom(ReadFileText(FFileName)));
    FromJA(&ReadArray(v));
  } catch (...) {
    LogFileFailure("TStockThemesCore.Load", FFileName);
  }
}

// Skipped when nothing changed unless forced. The flag is cleared only after a successful atomic
// write, so a failed save is tried again on the next call.
void TStockThemesCore::CheckSave(bool AForce) {
  std::lock_guard g(FLock);
  if (!AForce && !FIsChanged) return;
  std::string error;
  if (ForceDirectories(FFileName.parent_path(), &error) &&
      TryWriteFileAtomic(FFileName, ToJson(), false, &error))
    FIsChanged = false;
  else
    LogFileFailure("TStockThemesCore.CheckSave", FFileName, &error);
}

// Each group ranks its own themes; the message then tells listeners that the new figures are in
// place.
void TStockThemesCore::ExecuteCalc() {
  for (const auto& group : Snapshot()) group->ExecuteCalc();
  SendMsg(TMsgStockThemesCalculated());
}

// A stock listed in two themes counts twice in the stock total.
void TStockThemesCore::CalcStats() {
  int32_t groups = 0, themes = 0, stocks = 0;
  for (const auto& group : Snapshot()) {
    ++groups;
    for (const auto& theme : group->Snapshot()) {
      ++themes;
      stocks += theme->Count();
    }
  }
  FThemeGroupCount = groups;
  FThemeCount = themes;
  FThemeStockCount = stocks;
}

std::string TStockThemesCore::StockThemesName(const std::string& AStockThemesId) const {
  const auto group = Item(AStockThemesId);
  return group ? group->Name() : std::string();
}

// Removes the code from every theme of every group; a theme without that code is left unchanged.
void TStockThemesCore::DoMsgStockItemChange(TItemChangeType AChangeType,
                                            const std::string& AStockCode) {
  if (AChangeType != TItemChangeType::icRemove) return;
  for (const auto& group : Snapshot())
    for (const auto& theme : group->Snapshot()) theme->Remove(AStockCode);
}

}  // namespace vantora
