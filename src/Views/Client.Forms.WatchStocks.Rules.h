#pragma once
// The widget-free rules of the watch-stocks window: where a new row goes, the rows each edit
// sends, the targets of a move by one, and the checks of the dialogs' input.

#include <cstdint>
#include <optional>
#include <string>

#include "Shared.WatchStockItems.h"

namespace vantora {

struct TWatchStocksRules {
  // Shown when the list holds its 100 rows ("알림", closes itself after 2000 ms).
  static constexpr const char* LimitMessage = "최대 관심종목 갯수를 초과하였습니다. ";
  static constexpr const char* ReplaceNoRowMessage = "변경할 종목/빈줄을 선택하십시오.";
  static constexpr const char* MessageTitle = "알림";
  static constexpr uint32_t MessageMs = 2000;
  static constexpr int MaxBlankTextLength = 50;
  static constexpr int32_t MaxAvgPrice = 99999999;

  // A new row goes right below the focused one, or last without one.
  static int32_t NewRowIndex(const TWatchStockData* AFocused, int32_t ACount) {
    return AFocused ? AFocused->Idx + 1 : ACount;
  }
  // The rows an insert or a replacement sends (a replaced row loses its price and highlight).
  static TWatchStockData StockRow(int32_t AIdx, const std::string& ACode,
                                  const std::string& AName) {
    return TWatchStockData::Create(AIdx, ACode, TWatchStockNodeType::ntStock, 0, AName, false, "");
  }
  static TWatchStockData BlankRow(int32_t AIdx, const std::string& AText) {
    return TWatchStockData::Create(AIdx, "", TWatchStockNodeType::ntBlank, 0, "", false, AText);
  }
  // The target of a move by one up (ADirection < 0) or down; nullopt at the list's ends.
  static std::optional<int32_t> MoveTarget(int32_t AIdx, int32_t ACount, int ADirection) {
    if (ADirection < 0) return AIdx > 0 ? std::optional<int32_t>(AIdx - 1) : std::nullopt;
    return AIdx < ACount - 1 ? std::optional<int32_t>(AIdx + 1) : std::nullopt;
  }
  // The text of the blank-row dialog: blanks trimmed, at most 50 characters (a longer text is
  // cut, as the edit itself does not take more).
  static std::string BlankText(const std::string& AText);
  // The average price typed: a whole number of won (thousands separators allowed) from 0 to
  // 99,999,999; nullopt for anything else.
  static std::optional<int32_t> ParseAvgPrice(const std::string& AText);
};

}  // namespace vantora
