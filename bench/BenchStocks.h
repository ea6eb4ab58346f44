#pragma once
// Made-up stocks for the benchmarks: one stock-master row as the market-data server sends it.

#include <boost/json/array.hpp>
#include <cstdint>
#include <string>

#include "Platform.DateTime.h"

namespace vantora::bench {

// The row of stock ACode named "Stock<AIndex>", standard price ASp, on market AMarket.
inline boost::json::array StockMasterJA(const std::string& ACode, int AIndex, int32_t ASp,
                                        int AMarket) {
  namespace json = boost::json;
  const int32_t sp = ASp;
  json::array a{ACode, "Stock" + std::to_string(AIndex),
                json::array{Now(), sp, sp + 100, sp - 100, sp + 50, 123456},
                AMarket, sp, sp, sp * 13 / 10, sp * 7 / 10, 0, 0, 0, 0, 0};
  json::array newHigh;
  for (int i = 0; i < 18; ++i) newHigh.emplace_back(sp + i);
  a.push_back(std::move(newHigh));
  a.push_back(json::array{50000 + AIndex, 1, "", 2, 0.5, 0.25, 0.125, 0, 0});
  a.push_back(json::array{});
  a.push_back(json::array{ACode, 46000, 100.5, 50.25, 50.25, -30.5, -70});
  a.push_back(json::array{1700000000, sp});
  a.push_back(json::array{1.5, 2.5, 10.1, 1.2, 8.8, 4.4, 1000, 20000, 30000, 15, 3.25});
  a.push_back(json::array{1690000000, sp});
  a.push_back(json::array{50.5, 60.5, 46000, 70.1, 46000, 5});
  return a;
}

}  // namespace vantora::bench
