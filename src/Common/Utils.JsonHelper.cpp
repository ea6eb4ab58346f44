#include "Utils.JsonHelper.h"

#include <cmath>

#include "Utils.Json.h"

namespace vantora {

bool IsJsonText(std::string_view AText) { return TJsonUtil::IsJson(AText); }

bool IsJsonArrayText(std::string_view AText) {
  return IsJsonText(AText) && !AText.empty() && AText.front() == '[';
}

TDateTime SafeDateOf(TDateTime AValue) {
  int y, m, d;
  if (!TryDecodeDate(AValue, y, m, d)) return AValue;
  TDateTime r = 0;
  if (!TryEncodeDate(y, m, d, r)) return AValue;
  return r;
}

TDateTime UnixSecondsToDateTime(int64_t ASeconds) {
  const TDateTime v = static_cast<double>(ASeconds) / SecsPerDay + UnixDateDelta;
  return IsValidDateTime(v) ? v : 0;
}

namespace {
// The day start as unsigned 32-bit Unix seconds, the type of the fields it feeds.
uint32_t DayStartSeconds(TDateTime AValue) {
  if (!IsValidDateTime(AValue)) return 0;
  // From 1970 on the calendar round trip gives the day of the value as it is.
  const double day = AValue >= UnixDateDelta ? DateOf(AValue) : SafeDateOf(AValue);
  const double r = std::round((day - UnixDateDelta) * SecsPerDay);
  if (r < 0.0 || r > 4294967295.0) return 0;
  return static_cast<uint32_t>(r);
}
}  // namespace

uint32_t UnixDateOf(uint32_t ASeconds) {
  return DayStartSeconds(static_cast<double>(ASeconds) / SecsPerDay + UnixDateDelta);
}

uint32_t DateToUnix(TDateTime AValue) { return DayStartSeconds(AValue); }

bool IsSameDateOrLater(TDateTime A, TDateTime B) { return DateOf(A) >= DateOf(B); }

bool IsTodayOrEarlier(TDateTime AValue) { return IsSameDateOrLater(Now(), AValue); }

std::string FormatDateText(bool AWithDash, TDateTime AValue) {
  return FormatDateTime(AWithDash ? "yyyy-mm-dd" : "yyyymmdd", AValue);
}

}  // namespace vantora
