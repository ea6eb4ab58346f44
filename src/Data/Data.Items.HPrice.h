#pragma once
// The six lists of stocks at or near their 26-, 52- and 260-week highs, and their holder.

#include <boost/json/array.hpp>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Data.Custom.h"

namespace vantora {

enum class THPricePeriodType : uint8_t { hpW26 = 0, hpW52 = 1, hpW260 = 2 };
enum class THPriceType : uint8_t { htHighest = 0, htHighestNear = 1 };

// "신고가", "임박"; "" for another value.
std::string THPriceTypeToString(THPriceType AValue);

// Array: [StockCode].
struct THPriceData {
  std::string StockCode;
};

class THPriceItems : public TCustomItemsWithMsg<THPriceData> {
 public:
  THPriceItems(int32_t ADataId, const std::string& ADataName, THPricePeriodType AHPricePeriodType,
               THPriceType AHPriceType);
  ~THPriceItems() override { DestroyItems(); }

  THPricePeriodType HPricePeriodType() const { return FHPricePeriodType; }
  void SetHPricePeriodType(THPricePeriodType AValue) { FHPricePeriodType = AValue; }
  THPriceType HPriceType() const { return FHPriceType; }

 private:
  THPricePeriodType FHPricePeriodType;
  THPriceType FHPriceType;
};

class THPriceItemsCore {
 public:
  using TIter = std::function<void(THPriceItems& AItems)>;

  THPriceItemsCore();
  THPriceItemsCore(const THPriceItemsCore&) = delete;
  THPriceItemsCore& operator=(const THPriceItemsCore&) = delete;

  static THPriceItemsCore& Instance();

  // 110, 111, 114, 115, 116, 117 by period and type; -1 / "" for other values.
  static int32_t GetDataId(THPricePeriodType AHPricePeriodType, THPriceType AHPriceType);
  static std::string GetDataName(THPricePeriodType AHPricePeriodType, THPriceType AHPriceType);

  THPriceItems* Items(THPricePeriodType AHPricePeriodType, THPriceType AHPriceType) const;
  THPriceItems* Items(int32_t ADataId) const;

  // In the lists of all three periods for the type.
  bool AllExists(const std::string& AStockCode, THPriceType AHPriceType) const;
  bool ExistsW260(const std::string& AStockCode, THPriceType AHPriceType) const;
  // In either 260-week list.
  bool ExistsW260(const std::string& AStockCode) const;

  // Each list in creation order, outside the lock.
  void Iterate(const TIter& AIter) const;
  void ProcessItemChange(int32_t ADataId, TItemChangeType AChangeType, const json::array& AJA,
                         const std::string& AItemId);
  void Clear();
  void Load();
  void Save();
  void CheckSave(bool AForce);

 private:
  static std::string KeyText(THPricePeriodType AHPricePeriodType, THPriceType AHPriceType);

  mutable std::recursive_mutex FLock;
  std::map<std::string, THPriceItems*> FDic;
  std::map<int32_t, THPriceItems*> FDataIdDic;
  std::vector<std::unique_ptr<THPriceItems>> FList;
};

}  // namespace vantora
