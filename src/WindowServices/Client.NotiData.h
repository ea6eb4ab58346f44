#pragma once
// What one stacked notice shows: a stock, the side that colours it, a title and three
// detail lines. The trading core builds them; the notification stack shows them.

#include <string>

#include "OpenApi.Types.h"

namespace vantora {

struct TNotiData {
  std::string StockCode;
  std::string StockName;
  oa::TOrderType OrderType = oa::TOrderType::otNone;
  std::string TitleText;
  std::string DetailText1;
  std::string DetailText2;
  std::string DetailText3;

  static TNotiData Create(const std::string& AStockCode, const std::string& AStockName,
                          oa::TOrderType AOrderType, const std::string& ATitleText,
                          const std::string& ADetailText1, const std::string& ADetailText2,
                          const std::string& ADetailText3) {
    return TNotiData{AStockCode,   AStockName,   AOrderType,  ATitleText,
                     ADetailText1, ADetailText2, ADetailText3};
  }
};

}  // namespace vantora
