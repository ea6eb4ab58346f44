#pragma once
// The kind of a stock-theme group, stored as its ordinal.

#include <cstdint>
#include <string>

namespace vantora {

enum class TStockThemesType : uint8_t { stNone = 0, stTheme = 1, stBC = 2, stBio = 3 };

// "", "테마", "업종", "바이오"; "" for an ordinal outside the enumeration.
std::string StockThemesTypeToString(TStockThemesType AType);

}  // namespace vantora
