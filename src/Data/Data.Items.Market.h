#pragma once
// The trading-volume ranking (15), market indicators per market and date (202, 204),
// the adverts shown in the client (106) and the daily index trading by investor group (120).

#include <cstdint>
#include <string>
#include <vector>

#include "Data.Custom.h"
#include "Data.Types.h"

namespace vantora {

// Array: [FStockCode].
struct TVolRankLogicData {
  std::string FStockCode;
};

class TVolRankLogicItems : public TCustomItemsWithMsg<TVolRankLogicData> {
 public:
  TVolRankLogicItems();
  ~TVolRankLogicItems() override { DestroyItems(); }
  static TVolRankLogicItems& Instance();  // data id 15
};

// One market-indicator row. Array (15): [MarketType, DateText, Jisu, Debi, DebiRate,
// Volume, Money, Inmoney1 .. Inmoney8].
struct TStockIndexData {
  TMarketType MarketType = TMarketType::mtNone;
  std::string DateText;
  double Jisu = 0;
  double Debi = 0;
  double DebiRate = 0;
  uint32_t Volume = 0;
  double Money = 0;
  uint32_t Inmoney[8] = {0, 0, 0, 0, 0, 0, 0, 0};  // Inmoney1 .. Inmoney8

  // "<market ordinal>|<date text>"
  std::string Key() const;
  bool IsValid() const;
  bool operator==(const TStockIndexData& B) const;
};

class TStockIndexDataItems : public TCustomItemsWithMsg<TStockIndexData> {
 public:
  TStockIndexDataItems(int32_t ADataId, const std::string& ADataName);
  ~TStockIndexDataItems() override { DestroyItems(); }
  static TStockIndexDataItems& InstanceKospi();   // 202
  static TStockIndexDataItems& InstanceKosdaq();  // 204
};

// Array: [Id, ImageURL, Link].
struct TPcAdData {
  std::string Id;
  std::string ImageURL;
  std::string Link;
};

class TPcAdItems : public TCustomItemsWithMsg<TPcAdData> {
 public:
  TPcAdItems(int32_t ADataId, const std::string& ADataName);
  ~TPcAdItems() override { DestroyItems(); }
  static TPcAdItems& Instance();  // 106, "광고"
};

// One sector index's day-by-day trading by investor group. Array: [FUpjongCode, [row, ...]],
// each row in the TJisuSPData codec.
struct TDailyJisuSPData {
  std::string FUpjongCode;
  std::vector<TJisuSPData> FDataArray;

  void Clear() { *this = TDailyJisuSPData{}; }
  // The first row on ADate's calendar day; a zeroed row when there is none.
  TJisuSPData GetData(TDateTime ADate) const;
};

class TDailyJisuSPItems : public TCustomItemsWithMsg<TDailyJisuSPData> {
 public:
  TDailyJisuSPItems();
  ~TDailyJisuSPItems() override { DestroyItems(); }
  static TDailyJisuSPItems& Instance();  // 120

  // The market-wide row: "01" for KOSPI, "001" for KOSDAQ; nullptr for mtNone or absent.
  TItemPtr GetItemByMarketType(TMarketType AMarketType) const;
  // Appends the item's array form to AResultJA; AMaxCount is not applied.
  void ItemToJAEx(const std::string& AUpjongCode, json::array& AResultJA, int32_t AMaxCount) const;
};

}  // namespace vantora
