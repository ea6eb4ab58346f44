/*
 * Keeps headlines in one JSON object keyed by stock code, each value an array capped in Add: a
 * full list loses its last element before the new item goes in at the front or the back. Dates and
 * times arrive as fixed-width digit text and become a UTC ISO string, which is left empty when
 * they do not parse.
 */
#include "OpenApi.Libs.Yuanta.NewsData.h"

#include <boost/json.hpp>
#include <cctype>

#include "Platform.DateTime.h"
#include "Platform.JsonWriter.h"
#include "Platform.Text.h"

namespace vantora::oalib {

namespace {

// Reads ALen decimal digits starting at APos. Returns false when the span runs past the end or
// holds a non-digit; for example, "093000" at 2 for 2 gives 30.
bool ReadNumber(const std::string& AText, size_t APos, size_t ALen, int& AValue) {
  if (APos + ALen > AText.size()) return false;
  AValue = 0;
  for (size_t i = APos; i < APos + ALen; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(AText[i]))) return false;
    AValue = AValue * 10 + (AText[i] - '0');
  }
  return true;
}

// "yyyymmdd" and "hhmmss" as a local date-time; 0 when they do not read.
TDateTime ReadDateTime(const std::string& ADate, const std::string& ATime) {
  int y, m, d, h, n, s;
  TDateTime date = 0;
  TDateTime time = 0;
  if (!ReadNumber(ADate, 0, 4, y) || !ReadNumber(ADate, 4, 2, m) || !ReadNumber(ADate, 6, 2, d) ||
      !ReadNumber(ATime, 0, 2, h) || !ReadNumber(ATime, 2, 2, n) || !ReadNumber(ATime, 4, 2, s) ||
      !TryEncodeDate(y, m, d, date) || !TryEncodeTime(h, n, s, 0, time))
    return 0;
  return date + time;
}

}  // namespace

boost::json::array& TNewsData::Items(const std::string& AStockCode) {
  // operator[] adds the key when it is missing, so even a read through GetNewsJO or GetNewsJson
  // leaves an empty array for an unknown code.
  auto& v = FJO[AStockCode];
  if (!v.is_array()) v = boost::json::array();
  return v.get_array();
}

boost::json::object TNewsData::Add(bool AAddFirst, const std::string& ADateText,
                                   const std::string& ATimeText, const std::string& AStockCode,
                                   const std::string&, const std::string& ATitle,
                                   const std::string& APressName, uint16_t AShKind) {
  // A five-digit time lacks the leading hour zero, so "93000" becomes "093000" and the fixed
  // offsets read 09:30:00.
  const std::string time = ATimeText.size() == 5 ? "0" + ATimeText : ATimeText;
  std::string title = text::Trim(ATitle);
  // Only one trailing '?' is removed, and only after trimming.
  if (!title.empty() && title.back() == '?') title.pop_back();
  const TDateTime at = ReadDateTime(ADateText, time);
  boost::json::object item;
  // The JSON layer's date-time form: UTC text; an unreadable time stays empty.
  item["z"] = at > 0 ? DateTimeToIsoText(LocalToUTC(at)) : std::string();
  item["d"] = ADateText;
  item["t"] = ATimeText;
  item["#"] = AStockCode;
  item["s"] = title;
  item["p"] = text::Trim(APressName);
  item["k"] = AShKind;
  auto& list = Items(AStockCode);
  const size_t capacity = AStockCode == MarketCode ? MarketCapacity : StockCapacity;
  // With 20 items for a stock, the last one is dropped first, so the list stays at 20 whether the
  // new item is inserted at the front or appended.
  if (list.size() >= capacity) list.pop_back();
  if (AAddFirst)
    list.insert(list.begin(), item);
  else
    list.push_back(item);
  return item;
}

// Keeps the key with an empty array, whereas Clear() drops every key.
void TNewsData::Clear(const std::string& AStockCode) { Items(AStockCode).clear(); }

void TNewsData::Clear() { FJO.clear(); }

void TNewsData::GetNewsJO(const std::string& AStockCode, boost::json::object* AResultJO) {
  if (!AResultJO) return;
  (*AResultJO)[AStockCode] = Items(AStockCode);
}

std::string TNewsData::GetNewsJson(const std::string& AStockCode) {
  boost::json::object o;
  o[AStockCode] = Items(AStockCode);
  return JsonWrite(o, false);
}

}  // namespace vantora::oalib
