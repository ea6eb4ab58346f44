#pragma once
// What the chart requests of both bridge flavours share: day and time texts of the in-blocks,
// the daily-price in-block, and the readers of candle rows (daily and minute).

#include <cstdint>
#include <string>

#include "Platform.Types.h"
#include "Yuanta.Requests.Quotes.h"

namespace vantora::yuanta {

// "YYYYMMDD" of the value's date, and the same as a number.
std::string DayText(TDateTime AValue);
int32_t DayNumber(TDateTime AValue);
// The minute unit as the library writes it: three digits and "M" (1 -> "001M").
std::string TimeUnitText(int32_t AMinutes);
// The date and time of a minute row: a five-character time gets a leading "0"; a date that
// is not eight digits or a time that is not six digits, or parts that make no valid date
// and time, give 0.
TDateTime MinuteRowDateTime(const std::string& ADate, const std::string& ATime);
// Cuts the fractional part; NaN and values beyond the range give 0.
int64_t TruncToInt64(double AValue);

TInFields InBlock301004(const std::string& AStockCode, uint8_t AJangGubun, TDateTime ADestDate);
// "000000" + the code for a six-character code, else the code.
std::string ChartJongcode(const std::string& AStockCode);

// One candle row of a chart reply. Volume and money are cut to whole numbers.
struct TChartRow {
  std::string Date;
  std::string Time;
  int32_t O = 0;
  int32_t H = 0;
  int32_t L = 0;
  int32_t C = 0;
  int64_t V = 0;
  int64_t Money = 0;
};
// A daily row: the date from ADateField, open/high/low "startjuka"/"highjuka"/"lowjuka", close
// "lastjuka", volume "volume" read as a Float (AVolumeAsFloat) or a Double.
TChartRow ReadDayRow(TYuantaApi& AApi, const std::string& ADSOId, const std::string& ABlock,
                     int32_t ARow, const char* ADateField, bool AVolumeAsFloat);
// A minute row of "OutBlock2": "basedate", "basetime", the four prices, "volume" and "money"
// (Float).
TChartRow ReadMinuteRow(TYuantaApi& AApi, const std::string& ADSOId, int32_t ARow);

}  // namespace vantora::yuanta
