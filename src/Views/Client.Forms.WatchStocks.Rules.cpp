/*
 * Implements the two input checks of the watch-stocks dialogs: trimming and capping the blank-row
 * caption, and parsing a typed average price.
 */
#include "Client.Forms.WatchStocks.Rules.h"

#include <QString>
#include <charconv>

namespace vantora {

// Trimmed again after the cut, since cutting at 50 characters can leave trailing blanks.
std::string TWatchStocksRules::BlankText(const std::string& AText) {
  // Characters, not bytes: the caption is Korean.
  return QString::fromStdString(AText).trimmed().left(MaxBlankTextLength).trimmed().toStdString();
}

std::optional<int32_t> TWatchStocksRules::ParseAvgPrice(const std::string& AText) {
  std::string digits;
  for (const char c : AText) {
    if (c == ',') continue;
    if (c < '0' || c > '9') return std::nullopt;
    digits += c;
  }
  // Nine digits at most keeps the value within int32_t; e.g. "1,234,567" gives 1234567, while "-5"
  // or "" gives nullopt.
  if (digits.empty() || digits.size() > 9) return std::nullopt;
  int32_t v = 0;
  const auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
  if (ec != std::errc() || p != digits.data() + digits.size() || v > MaxAvgPrice)
    return std::nullopt;
  return v;
}

}  // namespace vantora
