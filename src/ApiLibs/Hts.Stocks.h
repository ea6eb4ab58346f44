/*
 * Declares the bridge's stock table: TStocks owns one TStock per code through shared pointers and
 * finds them by code, by name and by position. Each TStock owns its order book and execution
 * history through unique pointers and keeps a back pointer to its collection, so it cannot be
 * copied. The per-code shortcuts on TStocks go through Stock with an empty name, so asking about a
 * code not yet known adds an entry for it instead of failing, while Find, GetItemsById and Exists
 * only look.
 */
#pragma once
// The HTS bridge's own picture of the listed stocks: one TStock per code with its master
// record, prices, flags, order book, latest execution and day values.

#include <boost/json.hpp>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Hts.Yuanta.Chekyeol.h"
#include "Hts.Yuanta.Hoga.h"
#include "Hts.Yuanta.MasterFile.h"
#include "Platform.DateTime.h"
#include "Platform.Singletons.h"

namespace vantora::hts {

// Only two markets exist, so a stock not flagged Kospi counts as Kosdaq and IsKospi and IsKosdaq
// always answer opposite values.
enum class TJangGubun { jgKospi, jgKosdaq };

// One day's start, last, high and low price as whole prices, with the day kept as text;
// AddDayValue takes one by pointer and DayValues returns the stored ones.
struct TDayValue {
  std::string DateText;
  int32_t StartJuka = 0;
  int32_t LastJuka = 0;
  int32_t HighJuka = 0;
  int32_t LowJuka = 0;
  std::string DebugText() const;
};

class TStocks;

class TStock {
 public:
  TStock(TStocks* AOwner, const std::string& AStockCode, const std::string& AStockName);
  TStock(const TStock&) = delete;
  TStock& operator=(const TStock&) = delete;

  // The tick size at APrice by the stock's market.
  int32_t HogaUnit(int32_t APrice) const;
  int32_t MesuHogaByIndex(int32_t AIndex);
  int32_t AddDayValue(const TDayValue* AValue);
  int32_t GetDayValueCount() const { return static_cast<int32_t>(FDayValues.size()); }
  void DebugDayValues() const;
  void UpdateLastBuySignalJO(const boost::json::object* AJO);
  // Queues the daily prices of the last 30 days (no callback).
  void PrepareMA();
  void DebugOutput() const {}

  const std::string& StockCode() const { return FStockCode; }
  const std::string& StockName() const { return FStockName; }
  void SetStockName(const std::string& AValue) { FStockName = AValue; }
  const std::string& StockStdCode() const { return FStockStdCode; }
  void SetStockStdCode(const std::string& AValue) { FStockStdCode = AValue; }
  TJangGubun StockJangGubun() const { return FStockJangGubun; }
  const std::string& StockJangGubunText() const { return FStockJangGubunText; }
  void SetStockJangGubunText(const std::string& AValue);
  // Both accessors dereference their owned object without a null check.
  THogas& Hogas() { return *FHogas; }
  TChekyeols& Chekyeols() { return *FChekyeols; }
  const std::vector<TDayValue>& DayValues() const { return FDayValues; }
  const boost::json::object& LastBuySignalJO() const { return FLastBuySignalJO; }

  bool IsKospi() const { return FStockJangGubun == TJangGubun::jgKospi; }
  bool IsKosdaq() const { return FStockJangGubun == TJangGubun::jgKosdaq; }
  // ETPType and StockState answer 0 while MasterData is not valid, so IsETP is false for a stock
  // whose master record is not loaded; the IsETF field below is set separately and is not derived
  // from ETPType.
  int32_t ETPType() const { return MasterData.IsValid() ? MasterData.ETPType : 0; }
  bool IsETP() const { return MasterData.IsValid() && MasterData.ETPType != 0; }
  int32_t StockState() const { return MasterData.IsValid() ? MasterData.StockState : 0; }
  double GapUpRatePercent() const;
  bool IsExRights() const;

  // Plain values (properties of the same names).
  int32_t Curjuka = 0;
  double Chegyulrate = 0;
  int32_t MedoHoga = 0;
  int32_t MesuHoga = 0;
  bool IsSiseRegistered = false;
  int32_t UPrice = 0;
  int32_t StdPrice = 0;
  double Avg3dVolHM = 0;
  double PreDayRatePercent = 0;
  int32_t StartJuka = 0;
  TDateTime LastRealtimeHogaTime = 0;
  TDateTime LastRealtimeChekyeolTime = 0;
  int32_t PrevLastJuka = 0;
  double DebiRate = 0;
  int32_t Debi = 0;
  bool IsStopped = false;
  bool IsETF = false;
  bool IsManaged = false;
  bool IsPriorStock = false;
  int64_t Volume = 0;
  TMasterData MasterData;
  int32_t DPrice = 0;

 private:
  friend class TStocks;
  // Back pointer to the owning table; not owned.
  TStocks* FOwner = nullptr;
  std::string FStockCode;
  std::string FStockName;
  std::string FStockStdCode;
  // Defaults to Kospi, so a stock whose market was never set counts as Kospi.
  TJangGubun FStockJangGubun = TJangGubun::jgKospi;
  std::string FStockJangGubunText;
  // Owned by this stock alone, which is why copying is deleted.
  std::unique_ptr<THogas> FHogas;
  std::unique_ptr<TChekyeols> FChekyeols;
  std::vector<TDayValue> FDayValues;
  boost::json::object FLastBuySignalJO;
};

class TStocks {
  // Friend so the singleton template can construct the table that Instance hands out.
  friend class TSingleton<TStocks>;

 public:
  using TIterator = std::function<void(const std::shared_ptr<TStock>& AStock)>;
  static TStocks& Instance() { return TSingleton<TStocks>::Instance(); }
  TStocks() = default;
  ~TStocks();

  // The stock of the code, created (and its name mapped) when missing.
  std::shared_ptr<TStock> Stock(const std::string& AStockCode, const std::string& AStockName);
  std::shared_ptr<TStock> Find(const std::string& AStockCode) const;
  // Same as Find: a missing code is not created.
  std::shared_ptr<TStock> GetItemsById(const std::string& AStockCode) const {
    return Find(AStockCode);
  }
  // Looks only at the code dictionary; unlike Price and the other shortcuts below it never adds an
  // entry.
  bool Exists(const std::string& AStockCode) const { return FDic.contains(AStockCode); }
  std::shared_ptr<TStock> GetItems(int32_t AIndex) const;
  std::string StockName(const std::string& AStockCode) const;
  std::string StockCode(const std::string& AStockName) const;
  // These shortcuts call Stock with an empty name, so an unknown code is added to the table
  // without a name and its zero defaults come back, e.g. Price of a code not yet seen answers 0
  // and Count grows by one.
  int32_t Price(const std::string& AStockCode) { return Stock(AStockCode, "")->Curjuka; }
  int32_t MesuHoga(const std::string& AStockCode) { return Stock(AStockCode, "")->MesuHoga; }
  double Chegyulrate(const std::string& AStockCode) { return Stock(AStockCode, "")->Chegyulrate; }
  int32_t HogaUnit(const std::string& AStockCode, int32_t APrice) {
    return Stock(AStockCode, "")->HogaUnit(APrice);
  }
  bool IsKospi(const std::string& AStockCode) { return Stock(AStockCode, "")->IsKospi(); }
  bool IsETF(const std::string& AStockCode) const;
  int32_t StockState(const std::string& AStockCode) const;
  int32_t ETPType(const std::string& AStockCode) const;
  void Iterate(const TIterator& AIter) const;
  void IterateSorted(const TIterator& AIter) const;
  void Clear();
  void DebugStocks() const;
  int32_t Count() const { return static_cast<int32_t>(FDic.size()); }

  static std::string JongNameToStockName(const std::string& AJongName);

 private:
  friend class TStock;
  // Code to stock; its size is what Count reports.
  std::unordered_map<std::string, std::shared_ptr<TStock>> FDic;
  // Stock name to code, filled when Stock creates a stock together with its name.
  std::unordered_map<std::string, std::string> FNameToIdDic;
  // The same stocks kept in a sequence alongside the dictionary.
  std::vector<std::shared_ptr<TStock>> FList;
};

}  // namespace vantora::hts
