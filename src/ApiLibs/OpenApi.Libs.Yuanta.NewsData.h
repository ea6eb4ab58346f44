#pragma once
// News headlines of the broker's market-operation feed, per stock code, newest first when
// added at the front. Each code keeps at most 20 items; the market-wide code "000000" 1000.

#include <boost/json/object.hpp>
#include <cstdint>
#include <string>

#include "Platform.Singletons.h"

namespace vantora::oalib {

class TNewsData {
  friend class TSingleton<TNewsData>;

 public:
  static TNewsData& Instance() { return TSingleton<TNewsData>::Instance(); }
  static constexpr const char* MarketCode = "000000";
  static constexpr size_t StockCapacity = 20;
  static constexpr size_t MarketCapacity = 1000;

  TNewsData() = default;

  // Stores a headline (the stock name is not kept) and returns a copy of the new item.
  boost::json::object Add(bool AAddFirst, const std::string& ADateText,
                          const std::string& ATimeText, const std::string& AStockCode,
                          const std::string& AStockName, const std::string& ATitle,
                          const std::string& APressName, uint16_t AShKind);
  void Clear(const std::string& AStockCode);
  void Clear();
  // The array of the code (created empty when missing) copied under the code into AResultJO.
  void GetNewsJO(const std::string& AStockCode, boost::json::object* AResultJO);
  // {"<code>": [...]} as compact text.
  std::string GetNewsJson(const std::string& AStockCode);

 private:
  boost::json::array& Items(const std::string& AStockCode);
  boost::json::object FJO;
};

}  // namespace vantora::oalib
