/*
 * Chart requests for the HTS bridge. Each type writes its in-block in PrepareRequest. In
 * ProcessResponse it reads out-block rows through the TYuantaApi singleton and turns them into
 * candles, extra chart values or JSON items. It then marks itself done and fires its response
 * callback. The day requests (301004, 401001, 401004Up) cap the rows at the smaller of the reply's
 * row count and the asked count. The minute requests (402001 with its Up and Jisu kinds) read
 * every row inside AnswerRows, so a begin callback comes before the rows and the response callback
 * after them. 400029 and 711005 share TExtChartRequest and fill FArrays, and the TRequests
 * catalogue methods build each request and hand it to Request.
 */
#include "Hts.Yuanta.Requests.Charts.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <stdexcept>

#include "Hts.Stocks.h"
#include "Hts.Yuanta.Dll.Api.h"
#include "Hts.Yuanta.Lib.h"
#include "Platform.DateTime.h"
#include "Platform.Format.h"
#include "Platform.JsonRead.h"
#include "Utils.JsonHelper.h"
#include "Utils.MyDebug.h"
#include "Utils.SysUtils.h"
#include "Yuanta.Lib.BlockReader.h"
#include "Yuanta.Requests.Charts.h"

namespace vantora::hts {
namespace {

using yuanta::TChartRow;
using yuanta::TInField;

// Every ProcessResponse in this file calls this before DoRequestResponse, so the callback sees the
// request marked done and its next request id set to -1.
void Done(TRequest& ARequest) {
  ARequest.SetIsReqDone(true);
  ARequest.SetNextReqId(-1);
}

// The rows of a minute-candle reply between its begin and reply callbacks; the caller hears of
// the reply even when a row failed (the queue logs the failure).
template <class F>
void AnswerRows(TRequest& ARequest, F AReadRows) {
  // The begin callback fires before any row is read, so any candle event that the reader raises
  // comes after it.
  ARequest.DoRequestResponseBegin();
  try {
    AReadRows();
  } catch (...) {
    Done(ARequest);
    ARequest.DoRequestResponse();
    throw;
  }
  Done(ARequest);
  ARequest.DoRequestResponse();
}

int32_t RowCount(const std::string& ADSOId, const char* ABlock) {
  // A negative count from the API is clamped to 0, so the row loops that use it run zero times.
  return std::max(TYuantaApi::Instance().GetRowCount(ADSOId, ABlock), 0);
}

// A key of a caller's parameter object as a number; 0 when missing or unreadable.
int32_t IntOf(const boost::json::object& AJO, const char* AKey) {
  const auto* v = AJO.if_contains(AKey);
  if (!v) return 0;
  try {
    return ReadInt(*v);
  } catch (...) {
    return 0;
  }
}

// Follows the same rule as IntOf: a missing or unreadable key gives an empty string.
std::string StrOf(const boost::json::object& AJO, const char* AKey) {
  const auto* v = AJO.if_contains(AKey);
  if (!v) return {};
  try {
    return ReadStr(*v);
  } catch (...) {
    return {};
  }
}

// The day start (Unix seconds) of a "YYYYMMDD" text; a text that is no date raises, so the
// row is dropped by its reader's rule rather than filed under day 0.
uint32_t UnixDay(const std::string& ADateText) {
  const TDateTime d = TYuantaLib::GetChartDayDate(ADateText);
  // DateToUnix is called only for a positive date, so 0 stands for any text that did not become a
  // date, and the next line throws on it.
  const uint32_t t = d > 0 ? DateToUnix(d) : 0;
  if (t == 0) throw std::runtime_error("no date: " + ADateText);
  return t;
}

// Text order without regard to ASCII case.
bool SortsBefore(const std::string& A, const std::string& B) {
  // Compares characters after tolower. For example, "abc" sorts before "ABD" because c < d, and
  // "ab" sorts before "abc" because it is a prefix.
  return std::lexicographical_compare(A.begin(), A.end(), B.begin(), B.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
  });
}

int32_t KospiOr2(const std::string& AStockCode) {
  // Gives 1 when TStocks reports a KOSPI code and 2 for every other code, unknown codes included.
  return TStocks::Instance().IsKospi(AStockCode) ? 1 : 2;
}

}  // namespace

// --- 301004

TRequest301004::TRequest301004(const std::string& AStockCode, TDateTime ADestDate,
                               int32_t AReadCount, TRequestResponseEvent AResponseEvent)
    : TRequest301004Of(AStockCode,
                       yuanta::MarketTextNumber(TYuantaLib::Instance().GetJang(AStockCode), 0),
                       ADestDate, AReadCount, std::move(AResponseEvent)),
      FStockName(TStocks::Instance().StockName(AStockCode)) {
  FDisableDup = true;
}

void TRequest301004::ProcessResponse() {
  // Cleared first so that each reply replaces the candles of the previous one instead of adding to
  // them.
  FCandles.clear();
  // For example, with 50 reply rows and FReadCount 30, n is 30. With FReadCount -5, n is 0 and no
  // candle is read.
  const int32_t n = std::min(RowCount(FDSOId, "OutBlock2"), std::max(FReadCount, 0));
  for (int32_t i = 0; i < n; ++i) {
    const TChartRow r =
        yuanta::ReadDayRow(TYuantaApi::Instance(), FDSOId, "OutBlock2", i, "date", false);
    // A negative volume is clamped to 0 before the cast to unsigned, and the candles keep the
    // reply's row order.
    FCandles.push_back(TCandle::Create(TYuantaLib::GetChartDayDate(r.Date), r.O, r.H, r.L, r.C,
                                       static_cast<uint64_t>(std::max<int64_t>(r.V, 0))));
  }
  Done(*this);
  DoRequestResponse();
}

// --- 401001

TRequest401001::TRequest401001(const std::string& AStockCode, TDateTime AEndDate,
                               int32_t AReadCount, TRequestResponseEvent AResponseEvent)
    : TRequest401001Of(AStockCode, AEndDate, AReadCount, KospiOr2(AStockCode),
                       std::move(AResponseEvent)),
      FStockName(TStocks::Instance().StockName(AStockCode)) {}

void TRequest401001::PrepareRequest() {
  // The market number is worked out again from FStockCode at send time, overwriting whatever value
  // the constructor passed down.
  FJangGubun = KospiOr2(FStockCode);
  WriteInBlock401001(yuanta::ChartJongcode(FStockCode), FLinkGB, FEndDate);
}

void TRequest401001::ProcessResponse() {
  FDayCandleList.clear();
  const int32_t n = std::min(RowCount(FDSOId, "OutBlock1"), std::max(FReadCount, 0));
  // Walks the rows from last to first, so FDayCandleList holds them in the reverse of reply order.
  for (int32_t i = n - 1; i >= 0; --i) {
    // Each row has its own try. A bad row, such as one whose basedate is no date (UnixDay throws),
    // is logged and skipped, and the other rows are kept.
    try {
      const TChartRow r =
          yuanta::ReadDayRow(TYuantaApi::Instance(), FDSOId, "OutBlock1", i, "basedate", true);
      auto candle = std::make_shared<TDayCandle>();
      candle->SetT(UnixDay(r.Date));
      candle->O = r.O;
      candle->H = r.H;
      candle->L = r.L;
      candle->C = r.C;
      candle->V = static_cast<uint32_t>(r.V);
      FDayCandleList.push_back(std::move(candle));
    } catch (const std::exception& E) {
      TMyDebug::Instance().DebugOutput("TRequest401001.ProcessResponse|StockCode=%s|StockName=%s|%s",
                                       {FStockCode, LogSafeText(FStockName), LogSafeText(E.what())},
                                       false, true, "Exception");
    }
  }
  Done(*this);
  DoRequestResponse();
  // The list is emptied right after the callback returns, so a listener must copy the candles
  // inside OnRequestResponse.
  FDayCandleList.clear();
}

// --- 401004Up

TRequest401004Up::TRequest401004Up(TMarketType AMarketType, const std::string& AUpCode,
                                   TDateTime AEndDate, int32_t AReadCount,
                                   TRequestResponseEvent AResponseEvent)
    : FEndDate(AEndDate), FReadCount(AReadCount), FMarketType(AMarketType), FUpCode(AUpCode) {
  // The linkgb value is fixed at 0 here, and PrepareRequest passes it into the in-block.
  FDSOId = "401004";
  FReqType = TReqType::rtChart;
  FLinkGB = 0;
  OnRequestResponse = std::move(AResponseEvent);
}

void TRequest401004Up::PrepareRequest() {
  // Market number 4 is used for KOSDAQ and 3 for every other market type. It fills a 401001-shaped
  // in-block together with the sector code, end date and read count.
  yuanta::WriteInBlock(TYuantaApi::Instance(), FDSOId,
                       yuanta::InBlock401001(FMarketType == TMarketType::mtKOSDAQ ? 4 : 3, FUpCode,
                                             FLinkGB, FEndDate, FReadCount));
}

void TRequest401004Up::ProcessResponse() {
  FCandleList.clear();
  // A single try covers the whole read, so one failing row discards every row, unlike in 401001.
  try {
    const int32_t n = std::min(RowCount(FDSOId, "OutBlock1"), std::max(FReadCount, 0));
    for (int32_t i = 0; i < n; ++i) {
      const TChartRow r =
          yuanta::ReadDayRow(TYuantaApi::Instance(), FDSOId, "OutBlock1", i, "basedate", false);
      const TCandle c = TCandle::Create(TYuantaLib::GetChartDayDate(r.Date), r.O, r.H, r.L, r.C,
                                        static_cast<uint64_t>(std::max<int64_t>(r.V, 0)));
      // Keeps only candles that are valid and dated today or earlier. Rejected rows are dropped
      // silently.
      if (c.IsValid() && IsTodayOrEarlier(c.T)) FCandleList.push_back(c);
    }
  } catch (const std::exception& E) {
    FCandleList.clear();
    TMyDebug::Instance().LogException("TRequest401004Up.ProcessResponse", E);
  }
  Done(*this);
  DoRequestResponse();
}

// --- 402001

TRequest402001::TRequest402001(const boost::json::object& AReqJO,
                               TRequestResponseEvent AResponseEvent) {
  FDSOId = "402001";
  // The caller's object is kept as FReqJO. Each field goes through IntOf or StrOf, so a missing or
  // unreadable key becomes 0 or an empty string.
  FReqJO = AReqJO;
  FJangGubun = IntOf(AReqJO, "janggubun");
  FJongCode = StrOf(AReqJO, "jongcode");
  FLinkGB = IntOf(AReqJO, "linkgb");
  FTimeuint = StrOf(AReqJO, "timeuint");
  FStartDate = IntOf(AReqJO, "startdate");
  FStarttime = IntOf(AReqJO, "starttime");
  FEndDate = IntOf(AReqJO, "enddate");
  FEndtime = IntOf(AReqJO, "endtime");
  FReadCount = IntOf(AReqJO, "readcount");
  OnRequestResponse = std::move(AResponseEvent);
}

TRequest402001::TRequest402001(int32_t AJanggubun, const std::string& AJongcode,
                               int32_t ATimeunitInt, TDateTime AEndDateTime, int32_t AReadCount,
                               TRequetResponseCandleEvent ACandleEvent,
                               TRequstResponseBeginEvent AResponseBeginEvent,
                               TRequestResponseEvent AResponseEvent)
    : TRequest402001(
          TValues{AJongcode.size() == 6 ? TYuantaLib::Instance().GetJangCode(AJongcode)
                                        : AJanggubun,
                  AJongcode.size() == 6 ? "000000" + AJongcode : AJongcode, ATimeunitInt,
                  yuanta::DayNumber(AEndDateTime), 235959, AReadCount},
          AJongcode, std::move(ACandleEvent), std::move(AResponseBeginEvent),
          std::move(AResponseEvent)) {}

// The start date and time and linkgb are always 0. FOwnStockCode keeps the code as the caller gave
// it, before any padding, and the candle events report that code.
TRequest402001::TRequest402001(const TValues& AValues, const std::string& AOwnCode,
                               TRequetResponseCandleEvent ACandleEvent,
                               TRequstResponseBeginEvent AResponseBeginEvent,
                               TRequestResponseEvent AResponseEvent)
    : FJangGubun(AValues.JangGubun),
      FJongCode(AValues.Jongcode),
      FLinkGB(0),
      FTimeuint(yuanta::TimeUnitText(AValues.TimeunitInt)),
      FStartDate(0),
      FStarttime(0),
      FEndDate(AValues.EndDate),
      FEndtime(AValues.Endtime),
      FReadCount(AValues.ReadCount),
      FTimeUnitInt(AValues.TimeunitInt),
      FOwnStockCode(AOwnCode),
      FCandleEvent(std::move(ACandleEvent)) {
  FDSOId = "402001";
  OnRequestResponseBegin = std::move(AResponseBeginEvent);
  OnRequestResponse = std::move(AResponseEvent);
  // Run after the fields are set, so the stored request object mirrors the values that
  // PrepareRequest writes.
  FillReqJO();
}

// Uses the same keys that the JSON constructor reads, so an object filled here can rebuild the
// request through that constructor.
void TRequest402001::FillReqJO() {
  UpdateReqJO("janggubun", FJangGubun);
  UpdateReqJO("jongcode", FJongCode);
  UpdateReqJO("linkgb", FLinkGB);
  UpdateReqJO("timeuint", FTimeuint);
  UpdateReqJO("startdate", FStartDate);
  UpdateReqJO("starttime", FStarttime);
  UpdateReqJO("enddate", FEndDate);
  UpdateReqJO("endtime", FEndtime);
  UpdateReqJO("readcount", FReadCount);
}

void TRequest402001::PrepareRequest() {
  yuanta::WriteInBlock(TYuantaApi::Instance(), FDSOId,
                       {TInField::Long("janggubun", FJangGubun), TInField::Str("jongcode", FJongCode),
                        TInField::Long("linkgb", FLinkGB), TInField::Str("timeuint", FTimeuint),
                        TInField::Long("startdate", FStartDate),
                        TInField::Long("starttime", FStarttime),
                        TInField::Long("enddate", FEndDate), TInField::Long("endtime", FEndtime),
                        TInField::Long("readcount", FReadCount)});
}

void TRequest402001::ProcessResponse() {
  AnswerRows(*this, [this] {
    // Unlike the day requests, this is not capped by FReadCount: every reply row is read and
    // passed on.
    const int32_t n = RowCount(FDSOId, "OutBlock2");
    for (int32_t i = 0; i < n; ++i) {
      const TChartRow r = yuanta::ReadMinuteRow(TYuantaApi::Instance(), FDSOId, i);
      const TDateTime t = yuanta::MinuteRowDateTime(r.Date, r.Time);
      // The last two arguments count down to 0 and give the total. With n = 3 the rows report 2,
      // 1, 0, each with 3. Without a candle event the rows are still read.
      if (FCandleEvent) FCandleEvent(FOwnStockCode, t, r.O, r.H, r.L, r.C, r.V, n - 1 - i, n);
    }
  });
}

// --- 402001Up

TRequest402001Up::TRequest402001Up(TMarketType AMarketType, const std::string& AUpCode,
                                   int32_t ATimeunitInt, TDateTime AEndDateTime,
                                   int32_t AReadCount, TRequetResponseCandleEvent ACandleEvent,
                                   TRequstResponseBeginEvent AResponseBeginEvent,
                                   TRequestResponseEvent AResponseEvent)
    : TRequest402001(TValues{AMarketType == TMarketType::mtKOSDAQ ? 4 : 3, AUpCode, ATimeunitInt,
                             yuanta::DayNumber(AEndDateTime),
                             HourOf(AEndDateTime) * 10000 + MinuteOf(AEndDateTime) * 100 +
                                 SecondOf(AEndDateTime),
                             AReadCount},
                     AUpCode, std::move(ACandleEvent), std::move(AResponseBeginEvent),
                     std::move(AResponseEvent)),
      FMarketType(AMarketType),
      FUpCode(AUpCode) {}

void TRequest402001Up::ProcessResponse() {
  AnswerRows(*this, [this] {
    FCandleList.clear();
    const int32_t n = RowCount(FDSOId, "OutBlock2");
    TCandle previous;
    for (int32_t i = 0; i < n; ++i) {
      const TChartRow r = yuanta::ReadMinuteRow(TYuantaApi::Instance(), FDSOId, i);
      const TDateTime t = yuanta::MinuteRowDateTime(r.Date, r.Time);
      const TCandle c =
          TCandle::Create(t, r.O, r.H, r.L, r.C, static_cast<uint64_t>(std::max<int64_t>(r.V, 0)));
      // The event fires before the day check, so it also sees the first row of an earlier day,
      // which FCandleList does not get.
      if (FCandleEvent) FCandleEvent(FStockCode, t, r.O, r.H, r.L, r.C, r.V, n - 1 - i, n);
      // Once a valid previous candle exists, the first row on another date stops the read. Only
      // the first day's run of rows is kept.
      if (previous.IsValid() && SafeDateOf(previous.T) != SafeDateOf(t)) break;
      FCandleList.push_back(c);
      // Every kept candle is logged with its index, time and JSON.
      TMyDebug::Instance().DebugOutput("==========> 지수분봉|%d|%s|%s",
                                       {i, FormatDateTimeText(false, t), c.ToJson()}, false, true,
                                       "지수_분봉");
      previous = c;
    }
  });
}

// --- 402001Jisu

namespace {

struct TJisuMarket {
  int32_t Market;
  const char* Code;
};

// Gives the market number and index code for KOSPI and KOSDAQ. Every other type gets {0, ""}.
TJisuMarket JisuMarket(TMarketType AMarketType) {
  switch (AMarketType) {
    case TMarketType::mtKOSPI:
      return {3, "01"};
    case TMarketType::mtKOSDAQ:
      return {4, "001"};
    default:
      return {0, ""};
  }
}

}  // namespace

// The codes "01" and "001" are not 6 characters long, so 402001's padding and GetJangCode are
// skipped and JisuMarket's market number is used. The end is Now(), and the candle and begin
// events are null.
TRequest402001Jisu::TRequest402001Jisu(TMarketType AMarketType, int32_t ATimeunitInt,
                                       int32_t AReadCount,
                                       TRequestResponseItemEvent AResponseItemEvent,
                                       TRequestResponseEvent AResponseEvent)
    : TRequest402001(JisuMarket(AMarketType).Market, JisuMarket(AMarketType).Code, ATimeunitInt,
                     Now(), AReadCount, nullptr, nullptr, std::move(AResponseEvent)),
      FMarketType(AMarketType),
      FResponseItemEvent(std::move(AResponseItemEvent)) {}

void TRequest402001Jisu::ProcessResponse() {
  AnswerRows(*this, [this] {
    FResultJA.clear();
    std::string lastDay;
    const int32_t n = RowCount(FDSOId, "OutBlock2");
    for (int32_t i = 0; i < n; ++i) {
      const TChartRow r = yuanta::ReadMinuteRow(TYuantaApi::Instance(), FDSOId, i);
      const std::string& day = r.Date;
      // The first row's day seeds lastDay.
      if (lastDay.empty()) lastDay = day;
      // Uses the case-blind text order. A later row with a day that sorts after every day seen so
      // far throws away what was collected.
      if (SortsBefore(lastDay, day)) {
        // A newer day than the ones collected: start over with it.
        FResultJA.clear();
        lastDay = day;
      }
      // Any other day, one that sorts before lastDay, ends the read. Only one day's rows stay in
      // FResultJA.
      if (day != lastDay) break;
      // Inserting at the front leaves FResultJA in the reverse of reply order. Prices are divided
      // by 100, so 12345 becomes 123.45, while volume and money stay raw.
      FResultJA.insert(FResultJA.begin(),
                       boost::json::object{{"d", day},
                                           {"t", r.Time},
                                           {"o", r.O / 100.0},
                                           {"h", r.H / 100.0},
                                           {"l", r.L / 100.0},
                                           {"c", r.C / 100.0},
                                           {"v", r.V},
                                           {"m", r.Money}});
    }
    // Each collected item is sent to the item event only after the loop, in FResultJA order.
    if (FResponseItemEvent)
      for (const auto& item : FResultJA) FResponseItemEvent(*this, item.as_object());
  });
}

// --- 400029 and 711005

TExtChartRequest::TExtChartRequest(const char* ADSOId, const std::string& AStockCode,
                                   TDateTime AEndDate, int32_t AReadCount, int32_t AJangGubun,
                                   TRequestResponseEvent AResponseEvent)
    : FEndDate(AEndDate), FReadCount(AReadCount), FJangGubun(AJangGubun) {
  // Shared by 400029 and 711005. It sets the chart request type and looks up the stock name once
  // here.
  FDSOId = ADSOId;
  FReqType = TReqType::rtChart;
  FStockCode = AStockCode;
  FStockName = TStocks::Instance().StockName(AStockCode);
  OnRequestResponse = std::move(AResponseEvent);
}


TRequest400029::TRequest400029(const std::string& AStockCode, TDateTime AEndDate,
                               int32_t AReadCount, TRequestResponseEvent AResponseEvent)
    : TExtChartRequest("400029", AStockCode, AEndDate, AReadCount,
                       yuanta::MarketTextNumber(TYuantaLib::Instance().GetJang(AStockCode), 11),
                       std::move(AResponseEvent)) {}

void TRequest400029::PrepareRequest() {
  // Always up to today, whatever EndDate says.
  yuanta::WriteInBlock(TYuantaApi::Instance(), FDSOId,
                       {TInField::Long("janggubun", KospiOr2(FStockCode)),
                        TInField::Str("jongcode", yuanta::ChartJongcode(FStockCode)),
                        TInField::Long("startdate", 0),
                        TInField::Str("enddate", yuanta::DayText(Date())),
                        TInField::Long("readcount", FReadCount)});
}

void TRequest400029::ProcessResponse() {
  // Keyed by day start in seconds, so FArrays ends up in ascending day order with at most one
  // value per day.
  std::map<uint32_t, TExtChartValue> byDay;
  const int32_t n = std::min(RowCount(FDSOId, "OutBlock1"), std::max(FReadCount, 0));
  for (int32_t i = n - 1; i >= 0; --i) {
    const yuanta::TBlockReader r{TYuantaApi::Instance(), FDSOId, "OutBlock1", i};
    const std::string date = r.S("basedate");
    // A basedate text shorter than 8 characters skips the row.
    if (date.size() < 8) continue;
    TExtChartValue v;
    v.Clear();
    const TDateTime d = TYuantaLib::GetChartDayDate(date);
    v.T = d > 0 ? DateToUnix(d) : 0;
    // The holding volume is read as a double and truncated to int64.
    v.FHoldings = yuanta::TruncToInt64(r.D("holdvol"));
    if (v.T != 0) byDay[v.T] = v;  // a later-visited row of the same day wins
  }
  FArrays.clear();
  for (const auto& [t, v] : byDay) FArrays.push_back(v);
  Done(*this);
  DoRequestResponse();
}

TRequest711005::TRequest711005(const std::string& AStockCode, TDateTime AEndDate,
                               int32_t AReadCount, TRequestResponseEvent AResponseEvent)
    : TExtChartRequest("711005", AStockCode, AEndDate, AReadCount, 0, std::move(AResponseEvent)) {}

void TRequest711005::PrepareRequest() {
  yuanta::WriteInBlock(
      TYuantaApi::Instance(), FDSOId,
      {TInField::Long("jang", TYuantaLib::Instance().GetJangCode(FStockCode) == 2 ? 1 : 0),
       TInField::Str("jongcode", FStockCode), TInField::Long("startdate", 0),
       TInField::Str("enddate", yuanta::DayText(Date())), TInField::Long("readcount", FReadCount)});
}

void TRequest711005::ProcessResponse() {
  const int32_t n = std::min(RowCount(FDSOId, "OutBlock1"), std::max(FReadCount, 0));
  // FArrays is sized to n before the loop and each row is stored at its own index. It keeps reply
  // order whichever way the loop walks, and undated rows stay in it with T = 0, unlike in 400029.
  FArrays.assign(static_cast<size_t>(n), TExtChartValue{});
  for (int32_t i = n - 1; i >= 0; --i) {
    const yuanta::TBlockReader r{TYuantaApi::Instance(), FDSOId, "OutBlock1", i};
    TExtChartValue v;
    const TDateTime d = TYuantaLib::GetChartDayDate(r.S("basedate"));
    v.T = d > 0 ? DateToUnix(d) : 0;
    v.SPKAcc = TYuantaApi::Instance().GetTRFieldLong64Ex(FDSOId, "OutBlock1", "instvolume", i);
    v.SPK = TYuantaApi::Instance().GetTRFieldLong64Ex(FDSOId, "OutBlock1", "instincrval", i);
    FArrays[static_cast<size_t>(i)] = v;
  }
  Done(*this);
  DoRequestResponse();
}

// --- the stock record's moving-average preparation

void TStock::PrepareMA() { TRequests::Instance().Request301004(FStockCode, Now(), 30, nullptr); }

// --- catalogue

void TRequests::Request301004(const std::string& AStockCode, TDateTime ADate, int32_t AReadCount,
                              TRequestResponseEvent AResponseEvent) {
  // Each catalogue method builds its request with make_shared and hands it to Request.
  Request(std::make_shared<TRequest301004>(AStockCode, ADate, AReadCount,
                                           std::move(AResponseEvent)));
}

void TRequests::Request400029(const std::string& AStockCode, TDateTime AEndDate,
                              int32_t AReadCount, TRequestResponseEvent AResponseEvent) {
  Request(std::make_shared<TRequest400029>(AStockCode, AEndDate, AReadCount,
                                           std::move(AResponseEvent)));
}

void TRequests::Request401001(const std::string& AStockCode, TDateTime AEndDate,
                              int32_t AReadCount, TRequestResponseEvent AResponseEvent) {
  Request(std::make_shared<TRequest401001>(AStockCode, AEndDate, AReadCount,
                                           std::move(AResponseEvent)));
}

void TRequests::Request401004Up(TMarketType AMarketType, const std::string& AUpcode,
                                TDateTime AEndDate, int32_t AReadCount,
                                TRequestResponseEvent AResponseEvent) {
  Request(std::make_shared<TRequest401004Up>(AMarketType, AUpcode, AEndDate, AReadCount,
                                             std::move(AResponseEvent)));
}

void TRequests::Request401004Up(TMarketType AMarketType, const std::string& AUpcode,
                                int32_t AReadCount, TRequestResponseEvent AResponseEvent) {
  // This overload sets the end date to today's Date().
  Request401004Up(AMarketType, AUpcode, Date(), AReadCount, std::move(AResponseEvent));
}

void TRequests::Request402001(const std::string& AStockCode, int32_t ATimeunitInt,
                              TDateTime AEndDateTime, int32_t AReadCount,
                              TRequetResponseCandleEvent ACandleEvent,
                              TRequstResponseBeginEvent AResponseBeginEvent,
                              TRequestResponseEvent AResponseEvent) {
  // The -1 janggubun is used only when the code is not 6 characters long, because 6-character
  // codes take theirs from GetJangCode.
  Request(std::make_shared<TRequest402001>(-1, AStockCode, ATimeunitInt, AEndDateTime, AReadCount,
                                           std::move(ACandleEvent), std::move(AResponseBeginEvent),
                                           std::move(AResponseEvent)));
}

void TRequests::Request402001Jisu(TMarketType AMarketType, int32_t ATimeunitInt,
                                  int32_t AReadCount, TRequestResponseItemEvent AResponseItemEvent,
                                  TRequestResponseEvent AResponseEvent) {
  Request(std::make_shared<TRequest402001Jisu>(AMarketType, ATimeunitInt, AReadCount,
                                               std::move(AResponseItemEvent),
                                               std::move(AResponseEvent)));
}

void TRequests::Request402001Up(TMarketType AMarketType, const std::string& AUpcode,
                                int32_t ATimeunitInt, TDateTime AEndDateTime, int32_t AReadCount,
                                TRequetResponseCandleEvent ACandleEvent,
                                TRequstResponseBeginEvent AResponseBeginEvent,
                                TRequestResponseEvent AResponseEvent) {
  Request(std::make_shared<TRequest402001Up>(AMarketType, AUpcode, ATimeunitInt, AEndDateTime,
                                             AReadCount, std::move(ACandleEvent),
                                             std::move(AResponseBeginEvent),
                                             std::move(AResponseEvent)));
}

void TRequests::Request402001Up(TMarketType AMarketType, const std::string& AUpcode,
                                int32_t ATimeunitInt, int32_t AReadCount,
                                TRequetResponseCandleEvent ACandleEvent,
                                TRequstResponseBeginEvent AResponseBeginEvent,
                                TRequestResponseEvent AResponseEvent) {
  // The end is today plus 23:59:59.999. The Up constructor packs it as 235959, because only whole
  // seconds are encoded.
  Request402001Up(AMarketType, AUpcode, ATimeunitInt, Date() + EncodeTime(23, 59, 59, 999),
                  AReadCount, std::move(ACandleEvent), std::move(AResponseBeginEvent),
                  std::move(AResponseEvent));
}

void TRequests::Request711005(const std::string& AStockCode, TDateTime AEndDate,
                              int32_t AReadCount, TRequestResponseEvent AResponseEvent) {
  Request(std::make_shared<TRequest711005>(AStockCode, AEndDate, AReadCount,
                                           std::move(AResponseEvent)));
}

}  // namespace vantora::hts
