/*
 * Maps each group kind to its display label; stNone and any ordinal outside the enumeration give
 * an empty string.
 */
#include "Data.StockTheme.Types.h"

namespace vantora {

std::string StockThemesTypeToString(TStockThemesType AType) {
  switch (AType) {
    case TStockThemesType::stTheme:
      return "테마";
    case TStockThemesType::stBC:
      return "업종";
    case TStockThemesType::stBio:
      return "바이오";
    default:
      return {};
  }
}

}  // namespace vantora
