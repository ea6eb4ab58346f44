#pragma once
// Per-stock data sets sent on request or pushed as item changes: yearly (39) and quarterly
// (40) corporate results, the daily supply/demand detail rows (100) and the extra daily chart
// values (102). They start empty and hold what the server sent.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Data.Custom.h"
#include "Data.Types.h"

namespace vantora {

// --- corporate results

enum class TCorpPerfDataType : uint8_t { cfYear = 0, cfQuarter = 1 };

// Array: [FStockCode, finance-data array].
struct TCorpPerfData {
  // Each callback gets the whole finance data, one or more consecutive periods, the index
  // of the first of them, the slot count and a stop flag.
  using TIter = std::function<void(const TFinanceData&, const TFinanceDataDetail&, int32_t AIndex,
                                   int32_t ACount, bool& AStop)>;
  using TIterEx2 =
      std::function<void(const TFinanceData&, const TFinanceDataDetail&, const TFinanceDataDetail&,
                         int32_t AIndex, int32_t ACount, bool& AStop)>;
  using TIterEx3 =
      std::function<void(const TFinanceData&, const TFinanceDataDetail&, const TFinanceDataDetail&,
                         const TFinanceDataDetail&, int32_t AIndex, int32_t ACount, bool& AStop)>;
  using TIterEx4 =
      std::function<void(const TFinanceData&, const TFinanceDataDetail&, const TFinanceDataDetail&,
                         const TFinanceDataDetail&, const TFinanceDataDetail&, int32_t AIndex,
                         int32_t ACount, bool& AStop)>;

  std::string FStockCode;
  TFinanceData FFinanceData;

  void Iterate(const TIter& AIter) const;
  void Iterate(const TIterEx2& AIter) const;
  void Iterate(const TIterEx3& AIter) const;
  void Iterate(const TIterEx4& AIter) const;
};

class TCorpPerfItems : public TCustomItemsWithMsg<TCorpPerfData> {
 public:
  explicit TCorpPerfItems(TCorpPerfDataType ADataType);
  ~TCorpPerfItems() override { DestroyItems(); }

  static TCorpPerfItems& InstanceYear();     // 39
  static TCorpPerfItems& InstanceQuarter();  // 40

  TCorpPerfDataType DataType() const { return FDataType; }

  // Recalculates the finance data's derived values, then stores it; AIsChanged tells
  // whether the stock was new or its data differ.
  TItemPtr TryAddOrUpdate(const std::string& AStockCode, TFinanceData AFinanceData,
                          bool& AIsChanged);
  // The newest period / the newest period that is no forecast; empty when not stored.
  TFinanceDataDetail GetLastestDetail(const std::string& AStockCode) const;
  TFinanceDataDetail GetLastestIssuedDetail(const std::string& AStockCode) const;

 private:
  TCorpPerfDataType FDataType;
};

// --- supply/demand detail

// Array: [StockCode, [row, ...]], each row in the TSPDetail codec.
class TSPDetails {
 public:
  std::string StockCode;
  std::vector<TSPDetail> Arrays;

  void Clear() { *this = TSPDetails{}; }
  // Reads nothing from fewer than two elements.
  void FromJA(const json::array* AJA);
  void ToJA(json::array* AJA) const;
  VANTORA_JA_FORMS(FromJA, ToJA, ToJson)
  // Same row count and the same first and last rows; the code is not compared.
  bool IsSame(const TSPDetails& AData) const;
  bool IsChanged(const TSPDetails& AData) const { return !IsSame(AData); }
  void UpdateArrays(std::vector<TSPDetail> AArrays) { Arrays = std::move(AArrays); }
};

class TSPDetailItems : public TCustomItemsWithMsg<TSPDetails> {
 public:
  TSPDetailItems();
  ~TSPDetailItems() override { DestroyItems(); }

  static TSPDetailItems& Instance();  // 100

  TItemPtr AddOrUpdateEx(const std::string& AStockCode, std::vector<TSPDetail> AArrays);
};

// --- extra chart values

// Array: [T, SPK, SPKAcc, FHoldings].
struct TExtChartValue {
  uint32_t T = 0;  // Unix seconds of the day's start
  int64_t SPK = 0;
  int64_t SPKAcc = 0;
  int64_t FHoldings = 0;

  void Clear() { *this = TExtChartValue{}; }
  // Clears first; reads nothing from fewer than four elements.
  void FromJA(const json::array* AJA);
  void ToJA(json::array* AJA) const;
  VANTORA_JA_FORMS(FromJA, ToJA, ToJson)
  bool IsSame(const TExtChartValue& AData) const;
  bool IsChanged(const TExtChartValue& AData) const { return !IsSame(AData); }
  bool IsValid() const { return T != 0; }
};

// Array: [StockCode, [[T, SPK, SPKAcc, FHoldings], ...]].
class TExtChartValues {
 public:
  static constexpr int32_t MaxRows = 600;

  std::string StockCode;
  std::vector<TExtChartValue> Arrays;

  void Clear() { *this = TExtChartValues{}; }
  // Keeps the newest (last) AMaxCount rows; reads nothing from fewer than two elements.
  void FromJA(const json::array* AJA, int32_t AMaxCount);
  void FromJA(const json::array& AJA, int32_t AMaxCount) { FromJA(&AJA, AMaxCount); }
  void ToJA(json::array* AJA) const;
  json::array ToJA() const;
  std::string ToJson() const;
  bool IsSame(const TExtChartValues& AData) const;
  bool IsChanged(const TExtChartValues& AData) const { return !IsSame(AData); }
  void UpdateArrays(std::vector<TExtChartValue> AArrays) { Arrays = std::move(AArrays); }
};

class TExtChartItems : public TCustomItemsWithMsg<TExtChartValues> {
 public:
  TExtChartItems();
  ~TExtChartItems() override { DestroyItems(); }

  static TExtChartItems& Instance();  // 102

  // The row bound does not apply here.
  TItemPtr AddOrUpdateEx(const std::string& AStockCode, std::vector<TExtChartValue> AArrays);
};

}  // namespace vantora
