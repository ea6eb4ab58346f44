#pragma once
// The stock-theme tree: theme groups (TStockThemes) hold themes (TStockTheme), which hold
// the stocks of the theme (TStockThemeItem), under one root (TStockThemesCore). Filled from
// the server's theme list, a server object or four local ini files; the statistics are read
// from the live stock master at each calculation.
//
// Nodes are shared: a walk or a view that holds a node keeps it alive after its owner
// dropped it (its owner link is then cleared). Locks are taken root, group, theme.

#include <boost/json/array.hpp>
#include <boost/json/fwd.hpp>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Data.OwnedKeyedList.h"
#include "Data.StockTheme.Types.h"
#include "Data.Types.Base.h"
#include "Platform.MessageManager.h"
#include "Platform.Singletons.h"
#include "Platform.Types.h"

namespace vantora {

namespace json = boost::json;

class TStockItem;
class TStockTheme;
class TStockThemes;
class TStockThemesCore;

// One stock of one theme. Array: [stock code].
class TStockThemeItem {
 public:
  TStockThemeItem(TStockTheme* ATheme, const std::string& AStockCode);

  TStockTheme* Theme() const { return FTheme; }
  const std::string& StockCode() const { return FStockCode; }
  // Links the stock of the master; nothing for an equal code.
  void SetStockCode(const std::string& AValue);
  TDateTime TimeStamp() const { return FTimeStamp; }
  void SetTimeStamp(TDateTime AValue) { FTimeStamp = AValue; }
  // The linked stock; empty for an empty code or a stock the master does not hold.
  std::shared_ptr<TStockItem> StockItem() const { return FStockItem.lock(); }
  double MinChangeRatePercnt() const { return FMinChangeRatePercnt; }

  // "<group id>|<theme id>|<code>", or the bare code without theme or group.
  std::string Id() const;
  TStockThemes* Themes() const;
  TStockThemesCore* ThemesCore() const;
  // The linked stock's live values; 0 without one.
  double ChangeRatePercnt() const;
  uint64_t MarketCaps() const;  // in 100 million won
  uint64_t Volume() const;

  void FromJA(const json::array* AJA);
  void ToJA(json::array* AJA) const;
  VANTORA_JA_FORMS(FromJA, ToJA, ToJson)
  void UpdateChanged();

 private:
  friend class TStockTheme;

  TStockTheme* FTheme;
  std::string FStockCode;
  TDateTime FTimeStamp;
  std::weak_ptr<TStockItem> FStockItem;
  double FMinChangeRatePercnt = 0;
};

using TStockThemeItemPtr = std::shared_ptr<TStockThemeItem>;

// One theme; its id is also its display name. Array: [id, [stock, ...]].
class TStockTheme {
 public:
  using TIterator = std::function<void(const TStockThemeItemPtr& AItem)>;

  TStockTheme(TStockThemes* AThemes, const std::string& AId);
  ~TStockTheme();
  TStockTheme(const TStockTheme&) = delete;
  TStockTheme& operator=(const TStockTheme&) = delete;

  const std::string& Id() const { return FId; }
  TDateTime TimeStamp() const { return FTimeStamp; }
  void SetTimeStamp(TDateTime AValue) { FTimeStamp = AValue; }
  TStockThemes* Themes() const { return FThemes; }
  int32_t Rank() const { return FRank; }
  double ChangeRatePercnt() const { return FChangeRatePercnt; }
  uint64_t MarketCaps() const { return FMarketCaps; }  // in 100 million won
  double VolumeAvg() const { return FVolumeAvg; }
  int32_t Count() const;

  // "<rank>등 <id>"
  std::string NameWithRank() const;
  std::string ThemesId() const;
  TStockThemesCore* ThemesCore() const;
  uint64_t MarketCapsForVST() const { return FMarketCaps * 100000000ull; }  // in won
  uint64_t ChangeRatePercntForTreemap() const;

  // Ignores nullptr and codes already present.
  void Add(const TStockThemeItemPtr& AItem);
  void Remove(const TStockThemeItemPtr& AItem);
  void Remove(const std::string& AStockCode);
  TStockThemeItemPtr Item(const std::string& AStockCode) const;
  void Clear();
  void Iterate(const TIterator& AIter) const;

  // Reconciles the stocks with the array (mark, read, sweep).
  void FromJA(const json::array* AJA);
  void ToJA(json::array* AJA) const;
  VANTORA_JA_FORMS(FromJA, ToJA, ToJson)
  // Mean change rate, market-cap sum and mean volume of the stocks.
  void ExecuteCalc();
  void UpdateChanged();

 private:
  friend class TStockThemes;
  friend class TStockThemesCore;

  std::vector<TStockThemeItemPtr> Snapshot() const;
  void RemoveUnmarked();

  mutable std::recursive_mutex FLock;
  TOwnedKeyedList<TStockThemeItemPtr, TStockTheme> FItems;
  std::string FId;
  TDateTime FTimeStamp;
  TStockThemes* FThemes;
  int32_t FRank = 0;
  double FChangeRatePercnt = 0;
  uint64_t FMarketCaps = 0;
  double FVolumeAvg = 0;
};

using TStockThemePtr = std::shared_ptr<TStockTheme>;

// One theme group, kept in rank order after each calculation.
// Array: [id, name, type ordinal, [theme, ...], market-cap sum].
class TStockThemes {
 public:
  using TIterator = std::function<void(const TStockThemePtr& ATheme)>;
  using TIteratorEx =
      std::function<void(const TStockThemePtr& ATheme, int32_t AIndex, bool& AStop)>;
  using TIterSort = std::function<int(const TStockThemePtr& A, const TStockThemePtr& B)>;

  TStockThemes(TStockThemesCore* AThemesCore, const std::string& AId, const std::string& AName,
               TStockThemesType AThemesType);
  ~TStockThemes();
  TStockThemes(const TStockThemes&) = delete;
  TStockThemes& operator=(const TStockThemes&) = delete;

  const std::string& Id() const { return FId; }
  TDateTime TimeStamp() const { return FTimeStamp; }
  void SetTimeStamp(TDateTime AValue) { FTimeStamp = AValue; }
  TStockThemesCore* ThemesCore() const { return FThemesCore; }
  TStockThemesType ThemesType() const { return FThemesType; }
  void SetThemesType(TStockThemesType AValue) { FThemesType = AValue; }
  const std::string& Name() const { return FName; }
  void SetName(const std::string& AValue) { FName = AValue; }
  uint64_t MarketCaps() const { return FMarketCaps; }
  double MinChangeRatePercnt() const { return FMinChangeRatePercnt; }
  double MaxChangeRatePercnt() const { return FMaxChangeRatePercnt; }
  int32_t Count() const;

  // Ignores nullptr and ids already present.
  void Add(const TStockThemePtr& AItem);
  void Remove(const TStockThemePtr& AItem);
  TStockThemePtr Item(const std::string& AId) const;
  void Clear();
  void Iterate(const TIterator& AIter) const;
  void Iterate(const TIteratorEx& AIter) const;
  // Over a copy sorted by ASortProc (no order without it).
  void Iterate(const TIteratorEx& AIter, const TIterSort& ASortProc) const;

  // Reconciles the themes with the array (mark, read, sweep).
  void FromJA(const json::array* AJA);
  void ToJA(json::array* AJA) const;
  VANTORA_JA_FORMS(FromJA, ToJA, ToJson)
  // Calculates every theme, ranks them and takes the group's sum and rate range.
  void ExecuteCalc();
  // By change rate, highest first; equal rates by id without case.
  void SortList();
  void UpdateChanged();

 private:
  friend class TStockThemesCore;

  std::vector<TStockThemePtr> Snapshot() const;

  mutable std::recursive_mutex FLock;
  TOwnedKeyedList<TStockThemePtr, TStockThemes> FItems;
  std::string FId;
  TDateTime FTimeStamp;
  TStockThemesCore* FThemesCore;
  TStockThemesType FThemesType;
  std::string FName;
  uint64_t FMarketCaps = 0;
  double FMinChangeRatePercnt = 0;
  double FMaxChangeRatePercnt = 0;
};

using TStockThemesPtr = std::shared_ptr<TStockThemes>;

// The root of the tree; one per process.
class TStockThemesCore {
  friend class TSingleton<TStockThemesCore>;

 public:
  using TIterator = std::function<void(const TStockThemesPtr& AThemes)>;

  static TStockThemesCore& Instance() { return TSingleton<TStockThemesCore>::Instance(); }
  ~TStockThemesCore();
  TStockThemesCore(const TStockThemesCore&) = delete;
  TStockThemesCore& operator=(const TStockThemesCore&) = delete;

  const std::filesystem::path& FileName() const { return FFileName; }
  bool IsChanged() const { return FIsChanged; }
  void SetIsChanged(bool AValue) { FIsChanged = AValue; }
  int32_t ThemeCount() const { return FThemeCount; }
  int32_t ThemeStockCount() const { return FThemeStockCount; }
  int32_t ThemeGroupCount() const { return FThemeGroupCount; }
  int32_t Count() const;

  void Add(const TStockThemesPtr& AItem);
  void Remove(const TStockThemesPtr& AItem);
  TStockThemesPtr Item(const std::string& AId) const;
  void Clear();
  void Iterate(const TIterator& AIter) const;
  void UpdateChanged() { FIsChanged = true; }

  // The server's theme list: the tree is rebuilt, calculated and announced.
  void FromJA(const json::array* AJA);
  void FromJA(const json::array& AJA) { FromJA(&AJA); }
  // The server object form: groups of themes of stock names.
  void FromOrgJO(const json::object* AJO);
  // The four theme ini files of the data folder.
  void FromOrgIniFiles();
  void FromOrgIniFile(const std::string& AThemesId, const std::string& AThemesName,
                      TStockThemesType AStockThemesType, const std::filesystem::path& AFileName);

  void ToJA(json::array* AJA) const;
  json::array ToJA() const;
  std::string ToJson() const;

  // Reads the file through FromJA; every error is swallowed.
  void Load();
  // Writes the tree when forced or changed.
  void CheckSave(bool AForce);

  // Calculates every group, then announces it.
  void ExecuteCalc();
  void CalcStats();
  std::string StockThemesName(const std::string& AStockThemesId) const;

 private:
  TStockThemesCore();

  std::vector<TStockThemesPtr> Snapshot() const;
  // Removes a stock that left the master from every theme.
  void DoMsgStockItemChange(TItemChangeType AChangeType, const std::string& AStockCode);
  void SendMsg(const TMessageBase& AMsg);
  void LogTree(const std::string& ATag) const;

  std::filesystem::path FFileName;
  mutable std::recursive_mutex FLock;
  TOwnedKeyedList<TStockThemesPtr, TStockThemesCore> FItems;
  bool FIsChanged = false;
  int32_t FThemeCount = 0;
  int32_t FThemeStockCount = 0;
  int32_t FThemeGroupCount = 0;
  TMessageSubscription FStockItemChangeSub;
};

}  // namespace vantora
