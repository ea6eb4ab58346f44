/*
 * Builds the input blocks and reads the candle rows that the chart requests share. The input-block
 * builders turn request parameters into field lists, with dates sent as "YYYYMMDD" text through
 * DayText. ReadDayRow and ReadMinuteRow read one reply row at a time through a TBlockReader, and
 * the caller supplies each row index. MinuteRowDateTime turns a minute row's date and time texts
 * into one TDateTime. TruncToInt64 keeps volume and money within range.
 */
#include "Yuanta.Requests.Charts.h"

#include <cmath>

#include "Platform.DateTime.h"
#include "Platform.Format.h"
#include "Yuanta.Lib.BlockReader.h"

namespace vantora::yuanta {
namespace {

bool AllDigits(const std::string& AText) {
  return AText.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

// Goes through DayNumber, so a date that cannot be decoded is sent as "0".
std::string DayText(TDateTime AValue) { return std::to_string(DayNumber(AValue)); }

int32_t DayNumber(TDateTime AValue) {
  int y = 0, m = 0, d = 0;
  if (!TryDecodeDate(AValue, y, m, d)) return 0;
  // For example, 2024-03-05 gives 2024*10000 + 3*100 + 5 = 20240305.
  return y * 10000 + m * 100 + d;
}

// "%.3d" pads to at least three digits: 5 gives "005M" and 120 gives "120M". A value above 999
// keeps all of its digits.
std::string TimeUnitText(int32_t AMinutes) { return Format("%.3dM", {AMinutes}); }

TDateTime MinuteRowDateTime(const std::string& ADate, const std::string& ATime) {
  // A time such as "93000" becomes "093000" before the length check.
  const std::string time = ATime.size() == 5 ? "0" + ATime : ATime;
  // The digit checks run before any std::stoi call, so stoi never sees a non-digit or an empty
  // part.
  if (ADate.size() != 8 || time.size() != 6 || !AllDigits(ADate) || !AllDigits(time)) return 0;
  TDateTime d = 0, t = 0;
  // For example, "20240305" and "093000" give 2024-03-05 09:30:00. A month of 13 makes
  // TryEncodeDate fail, and the result is 0.
  if (!TryEncodeDate(std::stoi(ADate.substr(0, 4)), std::stoi(ADate.substr(4, 2)),
                     std::stoi(ADate.substr(6, 2)), d) ||
      !TryEncodeTime(std::stoi(time.substr(0, 2)), std::stoi(time.substr(2, 2)),
                     std::stoi(time.substr(4, 2)), 0, t))
    return 0;
  return d + t;
}

int64_t TruncToInt64(double AValue) {
  // The bound of 9.2e18 sits just below the int64 maximum (about 9.22e18), so the cast below is
  // never given an out-of-range value.
  if (!std::isfinite(AValue) || std::fabs(AValue) >= 9.2e18) return 0;
  return static_cast<int64_t>(AValue);
}

TInFields InBlock301004(const std::string& AStockCode, uint8_t AJangGubun, TDateTime ADestDate) {
  return {TInField::Str("jongcode", AStockCode), TInField::Byte("janggubun", AJangGubun),
          TInField::Str("searchdate", DayText(ADestDate)), TInField::Byte("daygubun", 1),
          TInField::Byte("querygubun", 0), TInField::Long("bpquery", 1)};
}

TInFields InBlock401001(int32_t AJangGubun, const std::string& AJongcode, int32_t ALinkGB,
                        TDateTime AEndDate, int32_t AReadCount) {
  return {TInField::Long("janggubun", AJangGubun), TInField::Str("jongcode", AJongcode),
          TInField::Long("linkgb", ALinkGB), TInField::Long("startdate", 0),
          TInField::Str("enddate", DayText(AEndDate)), TInField::Long("readcount", AReadCount)};
}

std::string ChartJongcode(const std::string& AStockCode) {
  // For example, "123456" becomes "000000123456".
  return AStockCode.size() == 6 ? "000000" + AStockCode : AStockCode;
}

TChartRow ReadDayRow(TYuantaApi& AApi, const std::string& ADSOId, const std::string& ABlock,
                     int32_t ARow, const char* ADateField, bool AVolumeAsFloat) {
  const TBlockReader r{AApi, ADSOId, ABlock, ARow};
  TChartRow c;
  c.Date = r.S(ADateField);
  c.O = static_cast<int32_t>(r.I("startjuka"));
  c.H = static_cast<int32_t>(r.I("highjuka"));
  c.L = static_cast<int32_t>(r.I("lowjuka"));
  c.C = static_cast<int32_t>(r.I("lastjuka"));
  // AVolumeAsFloat selects the reader for the volume field: F when true, D when false.
  c.V = TruncToInt64(AVolumeAsFloat ? r.F("volume") : r.D("volume"));
  return c;
}

TChartRow ReadMinuteRow(TYuantaApi& AApi, const std::string& ADSOId, int32_t ARow) {
  const TBlockReader r{AApi, ADSOId, "OutBlock2", ARow};
  TChartRow c;
  c.Date = r.S("basedate");
  c.Time = r.S("basetime");
  c.O = static_cast<int32_t>(r.I("startjuka"));
  c.H = static_cast<int32_t>(r.I("highjuka"));
  c.L = static_cast<int32_t>(r.I("lowjuka"));
  c.C = static_cast<int32_t>(r.I("lastjuka"));
  c.V = TruncToInt64(r.F("volume"));
  c.Money = TruncToInt64(r.F("money"));
  return c;
}

}  // namespace vantora::yuanta
