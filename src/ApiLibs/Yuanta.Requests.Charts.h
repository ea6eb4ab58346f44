#pragma once
// What the chart requests of both bridge flavours share: day and time texts of the in-blocks,
// the daily-price in-block, and the readers of candle rows (daily and minute).

#include <cstdint>
#include <string>
#include <utility>

#include "Hts.Yuanta.Requests.Common.h"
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
// The daily-candle in-block (401001, and 401004 for a sector or index): market, chart code, link flag, start date 0, end date
// ("YYYYMMDD") and row count.
TInFields InBlock401001(int32_t AJangGubun, const std::string& AJongcode, int32_t ALinkGB,
                        TDateTime AEndDate, int32_t AReadCount);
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

// The daily-price request (301004) is sent alike by both flavours: TBase is the flavour's
// request class, TApi its binding; each flavour reads the reply its own way.
template <class TBase, class TApi>
class TRequest301004Of : public TBase {
 public:
  using TEvent = decltype(std::declval<TBase&>().OnRequestResponse);

  std::string ClassName() const override { return "TRequest301004"; }
  void PrepareRequest() override {
    WriteInBlock(TApi::Instance(), this->FDSOId,
                 InBlock301004(this->FStockCode, FJangGubun, FDestDate));
  }

  uint8_t JangGubun() const { return FJangGubun; }
  TDateTime DestDate() const { return FDestDate; }

 protected:
  TRequest301004Of(const std::string& AStockCode, uint8_t AJangGubun, TDateTime ADestDate,
                   int32_t AReadCount, TEvent AResponseEvent)
      : FJangGubun(AJangGubun), FDestDate(ADestDate), FReadCount(AReadCount) {
    this->FDSOId = "301004";
    this->FReqType = TReqType::rtSise;
    this->FStockCode = AStockCode;
    this->FNextReqId = 1;  // as the library was always asked
    this->OnRequestResponse = std::move(AResponseEvent);
  }

  uint8_t FJangGubun = 0;
  TDateTime FDestDate = 0;
  int32_t FReadCount = 0;
};

// The daily-candle request of a stock (401001) holds the same fields in both flavours: TBase
// is the flavour's request class, TApi its binding. Each flavour picks the market number, the
// chart code and end date it sends, and reads the reply its own way.
template <class TBase, class TApi>
class TRequest401001Of : public TBase {
 public:
  using TEvent = decltype(std::declval<TBase&>().OnRequestResponse);

  std::string ClassName() const override { return "TRequest401001"; }

  TDateTime EndDate() const { return FEndDate; }
  int32_t JangGubun() const { return FJangGubun; }

 protected:
  TRequest401001Of(const std::string& AStockCode, TDateTime AEndDate, int32_t AReadCount,
                   int32_t AJangGubun, TEvent AResponseEvent)
      : FEndDate(AEndDate), FReadCount(AReadCount), FJangGubun(AJangGubun) {
    this->FDSOId = "401001";
    this->FReqType = TReqType::rtChart;
    this->FStockCode = AStockCode;
    this->OnRequestResponse = std::move(AResponseEvent);
  }

  void WriteInBlock401001(const std::string& AJongcode, int32_t ALinkGB, TDateTime AEndDate) {
    WriteInBlock(TApi::Instance(), this->FDSOId,
                 InBlock401001(FJangGubun, AJongcode, ALinkGB, AEndDate, FReadCount));
  }

  TDateTime FEndDate = 0;
  int32_t FReadCount = 0;
  int32_t FJangGubun = 0;
};

}  // namespace vantora::yuanta
