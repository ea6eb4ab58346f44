/*
 * Parses broker execution times into today's date plus a time of day, and derives a print's day
 * close and its distance below the day's high. ReadTimeText accepts only colon-separated fields of
 * one or two digits; StrToCheTime first reshapes compact texts into that form.
 */
#include "OpenApi.Data.CheItems.h"

#include <cctype>
#include <optional>

#include "Platform.DateTime.h"
#include "Platform.Diagnostics.h"

namespace vantora::oa {

namespace {

// "h:m" or "h:m:s" with one or two digits each, in range; nothing otherwise.
std::optional<TDateTime> ReadTimeText(std::string_view AText) {
  int parts[3] = {0, 0, 0};
  int count = 0;
  size_t i = 0;
  while (count < 3) {
    int digits = 0;
    int value = 0;
    // At most three digits are read, so a longer run fails the check below instead of growing the
    // value; e.g. "123" gives 3 digits and no time.
    while (i < AText.size() && std::isdigit(static_cast<unsigned char>(AText[i])) && digits < 3) {
      value = value * 10 + (AText[i] - '0');
      ++digits;
      ++i;
    }
    if (digits == 0 || digits > 2) return std::nullopt;
    parts[count++] = value;
    if (i == AText.size()) break;
    if (AText[i] != ':') return std::nullopt;
    ++i;
  }
  // A trailing colon or a single field is rejected; e.g. "9:5" gives 09:05:00, while "9" and "9:"
  // give nothing.
  if (i != AText.size() || count < 2) return std::nullopt;
  TDateTime t = 0;
  if (!TryEncodeTime(parts[0], parts[1], parts[2], 0, t)) return std::nullopt;
  return t;
}

}  // namespace

TDateTime TCheItem::StrToCheTime(std::string_view AText) {
  std::string text(AText);
  // A five-character text gets one digit in front; GCC's copy-size warning is a false positive.
  VANTORA_STRING_COPY_FALSE_POSITIVE_BEGIN
  if (text.size() == 5) text.insert(0, "0");
  VANTORA_STRING_COPY_FALSE_POSITIVE_END
  if (text.size() == 6 && text.find(':') == std::string::npos)
    text = text.substr(0, 2) + ":" + text.substr(2, 2) + ":" + text.substr(4, 2);
  const auto t = ReadTimeText(text);
  // An unreadable text falls back to the current time of day.
  return Date() + (t ? *t : Time());
}

std::string TCheItem::CheTimeText() const { return FormatDateTime("hh:nn:ss", CheTime); }

void TCheItem::CheckUpdateDayClosePrice() {
  if (MarketStatus >= 1 && MarketStatus <= 5) SetDayClosePrice(CurrPrice);
}

double TCheItem::GetPercntRelativeHighPrice() const {
  if (HighPrice <= 0) return 0;
  // e.g. high 10000, current 9500: 500 / 10000 * 100 = 5 percent; a price above the high gives a
  // negative value.
  return static_cast<double>(HighPrice - CurrPrice) / static_cast<double>(HighPrice) * 100.0;
}

}  // namespace vantora::oa
