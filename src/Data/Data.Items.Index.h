#pragma once
// Index quotes of every sector (data id 90), the daily candle series of an index
// (80 KOSPI, 82 KOSDAQ, and one per sector on demand), the sector list (108) and the
// holder of the per-sector candle series.

#include <boost/json/array.hpp>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Data.Custom.h"
#include "Data.Types.h"

namespace vantora {

// Sector codes of the two composite indexes.
inline constexpr const char* KospiCompositeCode = "0001";
inline constexpr const char* KosdaqCompositeCode = "1001";

// One sector index quote. Array: [Upcode, O, H, L, C, T, CR, CH, UpName, V].
struct TCompositeIndexData {
  std::string Upcode;
  double O = 0;
  double H = 0;
  double L = 0;
  double C = 0;
  double V = 0;
  TDateTime T = 0;
  double CR = 0;
  double CH = 0;
  std::string UpName;

  void Clear() { *this = TCompositeIndexData{}; }
  bool IsValid() const;
};

// One daily candle of an index; O..C hold the index value times 100. Array: [candle array].
struct TCompositeIndexChartData {
  TCandle Candle;

  void Clear() { Candle = TCandle{}; }
  bool IsValid() const { return Candle.IsValid(); }
  void UpdateCandle(const TCandle& ACandle) { Candle = ACandle; }
};

class TCompositeIndexItems : public TCustomItemsWithMsg<TCompositeIndexData> {
 public:
  TCompositeIndexItems(int32_t ADataId, const std::string& ADataName);
  ~TCompositeIndexItems() override { DestroyItems(); }

  // The process-wide quote list (data id 90).
  static TCompositeIndexItems& Instance();

  // The composite row of the market in the process-wide list; nullptr for mtNone or absent.
  TItemPtr GetItemByMarketType(TMarketType AMarketType) const;
  // T of the last item in list order; 0 when empty.
  TDateTime LastDate() const;
};

class TCompositeIndexChartItems : public TCustomItemsWithMsg<TCompositeIndexChartData> {
 public:
  TCompositeIndexChartItems(int32_t ADataId, const std::string& ADataName, int32_t AMaxItemCount,
                            const std::string& AUpCode, const std::string& AUpName,
                            TMarketType AMarketType);
  ~TCompositeIndexChartItems() override { DestroyItems(); }

  static TCompositeIndexChartItems& InstanceKospi();   // data id 80
  static TCompositeIndexChartItems& InstanceKosdaq();  // data id 82

  // Whole-list resynchronisation, then RefineData.
  void FromJA(const json::array& AJA) override;
  // Removes candles that are not valid or dated after today.
  void RefineData();
  // Orders the list by candle day, oldest first.
  void Sort();
  // Appends one chart point per candle up to today's 00:00, oldest first.
  void ToChartJA(json::array* AJA);
  json::array ToChartJA();
  // [Unix seconds of the day, O/100, H/100, L/100, C/100, V]; nothing for a candle
  // without time or open.
  static void ToItemChartItemJA(const TCompositeIndexChartData& AItemData, json::array* AJA);
  static void ToItemChartItemJA(const TItemPtr& AItem, json::array* AJA);

  const std::string& UpCode() const { return FUpCode; }
  TMarketType MarketType() const { return FMarketType; }
  const std::string& UpName() const { return FUpName; }

 private:
  std::string FUpCode;
  TMarketType FMarketType;
  std::string FUpName;
};

// A market sector. Array: [MarketType, Code, Name].
struct TUpjongData {
  TMarketType MarketType = TMarketType::mtNone;
  std::string Code;
  std::string Name;

  void Clear() { *this = TUpjongData{}; }
  bool IsValid() const {
    return MarketType != TMarketType::mtNone && !Code.empty() && !Name.empty();
  }
};

class TUpjongItems : public TCustomItemsWithMsg<TUpjongData> {
 public:
  TUpjongItems(int32_t ADataId, const std::string& ADataName);
  ~TUpjongItems() override { DestroyItems(); }

  static TUpjongItems& Instance();  // data id 108, "업종"

  // The sector's name; "" when the code is not listed.
  std::string UpjongName(const std::string& ACode) const;
};

// One daily candle series per sector, created on demand and owned here.
class TUpjongChartCore {
 public:
  TUpjongChartCore() = default;
  TUpjongChartCore(const TUpjongChartCore&) = delete;
  TUpjongChartCore& operator=(const TUpjongChartCore&) = delete;

  static TUpjongChartCore& Instance();

  // 10000 + n for a KOSPI sector, 11000 + n for a KOSDAQ one; -1 when the code is no
  // positive number or the market is mtNone.
  static int32_t GetDataId(const std::string& AUpCode, TMarketType AMarketType);
  static std::string GetUpCode(int32_t ADataId);
  static TMarketType GetUpMarketType(int32_t ADataId);

  TCompositeIndexChartItems* ChartItems(int32_t ADataId) const;
  TCompositeIndexChartItems* ChartItems(const std::string& AUpCode) const;

  TCompositeIndexChartItems* AddOrUpdate(const std::string& AUpCode, const std::string& AUpName,
                                         const std::string& ADataName, TMarketType AMarketType);
  TCompositeIndexChartItems* AddOrUpdate(const std::string& AUpCode, const std::string& AUpName,
                                         const std::string& ADataName, TMarketType AMarketType,
                                         const TCompositeIndexChartData& AChartData);
  TCompositeIndexChartItems* AddOrUpdate(const std::string& AUpCode, TMarketType AMarketType);
  // nullptr for an id outside the sector ranges.
  TCompositeIndexChartItems* AddOrUpdate(int32_t ADataId);

  // Hands a server change to the series of the id; nothing when it does not exist yet.
  void ProcessItemChange(int32_t ADataId, TItemChangeType AChangeType, const json::array& AJA,
                         const std::string& AItemId);

  // Creates a series for every sector of the sector list and loads the series' files.
  void Load();
  void Save();

  int32_t Count() const;

 private:
  mutable std::recursive_mutex FLock;
  std::map<std::string, TCompositeIndexChartItems*> FDic;
  std::map<int32_t, TCompositeIndexChartItems*> FDataIdDic;
  std::vector<std::unique_ptr<TCompositeIndexChartItems>> FList;
};

}  // namespace vantora
