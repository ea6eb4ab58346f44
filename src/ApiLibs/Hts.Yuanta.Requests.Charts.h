/*
 * Declares the bridge's chart request classes. Each one is built from its query values and a
 * response callback. PrepareRequest, where a class overrides it, writes those values into the
 * request's input. ProcessResponse reads the reply into the object's own lists, which the callback
 * then reads through the const getters. TRequest402001 holds the minute-candle fields and the
 * per-row candle event; TRequest402001Up and TRequest402001Jisu derive from it and override only
 * ProcessResponse. TExtChartRequest holds the fields shared by 400029 and 711005.
 */
#pragma once
// The HTS bridge's chart requests: daily prices (301004), daily candles of a stock (401001)
// and of a sector or index (401004), minute candles of a stock (402001) and of a sector or
// index (402001Up, 402001Jisu, both sent as 402001), daily foreign holdings (400029) and the
// daily institutional trend (711005).

#include <memory>
#include <string>
#include <vector>

#include "Data.Items.Detail.h"
#include "Data.Types.h"
#include "Hts.Yuanta.Requests.h"
#include "Yuanta.Requests.Charts.h"

namespace vantora::hts {

using TRequetResponseCandleEvent = TRequests::TRequetResponseCandleEvent;
using TRequestResponseItemEvent = TRequests::TRequestResponseItemEvent;

// Only ProcessResponse is overridden here. Writing the request input and the class name are left
// to the yuanta template base, which is instantiated with this bridge's TRequest and TYuantaApi.
class TRequest301004 : public yuanta::TRequest301004Of<TRequest, TYuantaApi> {
 public:
  TRequest301004(const std::string& AStockCode, TDateTime ADestDate, int32_t AReadCount,
                 TRequestResponseEvent AResponseEvent);
  void ProcessResponse() override;

  const std::string& StockName() const { return FStockName; }
  // The rows of the last reply, for the callback; nothing else keeps them.
  const std::vector<TCandle>& Candles() const { return FCandles; }

 private:
  std::string FStockName;
  std::vector<TCandle> FCandles;
};

// Unlike TRequest301004, this class also overrides PrepareRequest, so it writes its own input on
// top of the yuanta template base.
class TRequest401001 : public yuanta::TRequest401001Of<TRequest, TYuantaApi> {
 public:
  TRequest401001(const std::string& AStockCode, TDateTime AEndDate, int32_t AReadCount,
                 TRequestResponseEvent AResponseEvent);
  void PrepareRequest() override;
  void ProcessResponse() override;

  int32_t LinkGB() const { return FLinkGB; }
  const std::string& StockName() const { return FStockName; }
  // Oldest first while the callback runs; emptied right after it.
  const std::vector<std::shared_ptr<TDayCandle>>& DayCandleList() const { return FDayCandleList; }

 private:
  int32_t FLinkGB = 0;
  std::string FStockName;
  std::vector<std::shared_ptr<TDayCandle>> FDayCandleList;
};

// Derives straight from TRequest rather than from a yuanta template, so it names itself and writes
// its own input in PrepareRequest.
class TRequest401004Up : public TRequest {
 public:
  TRequest401004Up(TMarketType AMarketType, const std::string& AUpCode, TDateTime AEndDate,
                   int32_t AReadCount, TRequestResponseEvent AResponseEvent);
  std::string ClassName() const override { return "TRequest401004Up"; }
  void PrepareRequest() override;
  void ProcessResponse() override;

  TDateTime EndDate() const { return FEndDate; }
  int32_t ReadCount() const { return FReadCount; }
  const std::vector<TCandle>& CandleList() const { return FCandleList; }
  TMarketType MarketType() const { return FMarketType; }
  const std::string& UpCode() const { return FUpCode; }
  int32_t LinkGB() const { return FLinkGB; }

 private:
  TDateTime FEndDate = 0;
  int32_t FReadCount = 0;
  std::vector<TCandle> FCandleList;
  TMarketType FMarketType = TMarketType::mtNone;
  std::string FUpCode;
  int32_t FLinkGB = 0;
};

// Minute candles of a stock: one candle callback per row, then the reply callback.
class TRequest402001 : public TRequest {
 public:
  // The JSON form takes no candle or begin event, only the reply callback.
  TRequest402001(const boost::json::object& AReqJO, TRequestResponseEvent AResponseEvent);
  // The end is given as one TDateTime, while the stored fields keep date and time as separate
  // int32_t values in FEndDate and FEndtime.
  TRequest402001(int32_t AJanggubun, const std::string& AJongcode, int32_t ATimeunitInt,
                 TDateTime AEndDateTime, int32_t AReadCount, TRequetResponseCandleEvent ACandleEvent,
                 TRequstResponseBeginEvent AResponseBeginEvent, TRequestResponseEvent AResponseEvent);
  std::string ClassName() const override { return "TRequest402001"; }
  void PrepareRequest() override;
  void ProcessResponse() override;

  int32_t JangGubun() const { return FJangGubun; }
  void SetJangGubun(int32_t AValue) { FJangGubun = AValue; }
  const std::string& Jongcode() const { return FJongCode; }
  void SetJongcode(const std::string& AValue) { FJongCode = AValue; }
  int32_t LinkGB() const { return FLinkGB; }
  void SetLinkGB(int32_t AValue) { FLinkGB = AValue; }
  const std::string& Timeuint() const { return FTimeuint; }
  void SetTimeuint(const std::string& AValue) { FTimeuint = AValue; }
  // Start date and start time have setters but no constructor argument, so they stay 0 unless a
  // caller sets them.
  int32_t StartDate() const { return FStartDate; }
  void SetStartDate(int32_t AValue) { FStartDate = AValue; }
  int32_t Starttime() const { return FStarttime; }
  void SetStarttime(int32_t AValue) { FStarttime = AValue; }
  int32_t EndDate() const { return FEndDate; }
  void SetEndDate(int32_t AValue) { FEndDate = AValue; }
  int32_t Endtime() const { return FEndtime; }
  void SetEndtime(int32_t AValue) { FEndtime = AValue; }
  int32_t ReadCount() const { return FReadCount; }
  void SetReadCount(int32_t AValue) { FReadCount = AValue; }
  // Has no setter, unlike the string unit behind Timeuint; the two units are kept in separate
  // fields.
  int32_t TimeUnitInt() const { return FTimeUnitInt; }

 protected:
  // Groups the query values so the protected constructor can take them as one argument instead of
  // six.
  struct TValues {
    int32_t JangGubun;
    std::string Jongcode;
    int32_t TimeunitInt;
    int32_t EndDate;
    int32_t Endtime;
    int32_t ReadCount;
  };
  // The value form without its stock-code rule (the sector and index forms).
  TRequest402001(const TValues& AValues, const std::string& AOwnCode,
                 TRequetResponseCandleEvent ACandleEvent,
                 TRequstResponseBeginEvent AResponseBeginEvent, TRequestResponseEvent AResponseEvent);
  // Protected, so the derived sector and index forms can call it too.
  void FillReqJO();

  int32_t FJangGubun = 0;
  std::string FJongCode;
  int32_t FLinkGB = 0;
  std::string FTimeuint;
  int32_t FStartDate = 0;
  int32_t FStarttime = 0;
  int32_t FEndDate = 0;
  int32_t FEndtime = 0;
  int32_t FReadCount = 0;
  int32_t FTimeUnitInt = 0;
  std::string FOwnStockCode;  // the caller's code, apart from the base's StockCode
  // Left empty by the JSON constructor, which takes no candle event.
  TRequetResponseCandleEvent FCandleEvent;
};

// Minute candles of a sector or index; keeps the reply's first day in CandleList.
class TRequest402001Up : public TRequest402001 {
 public:
  // PrepareRequest is inherited from TRequest402001, so only the reply handling differs. The
  // market type and sector code are kept here for the callback.
  TRequest402001Up(TMarketType AMarketType, const std::string& AUpCode, int32_t ATimeunitInt,
                   TDateTime AEndDateTime, int32_t AReadCount,
                   TRequetResponseCandleEvent ACandleEvent,
                   TRequstResponseBeginEvent AResponseBeginEvent,
                   TRequestResponseEvent AResponseEvent);
  std::string ClassName() const override { return "TRequest402001Up"; }
  void ProcessResponse() override;

  TMarketType MarketType() const { return FMarketType; }
  const std::string& UpCode() const { return FUpCode; }
  const std::vector<TCandle>& CandleList() const { return FCandleList; }

 private:
  TMarketType FMarketType;
  std::string FUpCode;
  std::vector<TCandle> FCandleList;
};

// Minute candles of the composite index of a market as JSON objects, one item callback each.
class TRequest402001Jisu : public TRequest402001 {
 public:
  // Takes no stock or sector code and no end time, only the market, the unit and the count.
  // ResultJA exposes a JSON array to the callback.
  TRequest402001Jisu(TMarketType AMarketType, int32_t ATimeunitInt, int32_t AReadCount,
                     TRequestResponseItemEvent AResponseItemEvent,
                     TRequestResponseEvent AResponseEvent);
  std::string ClassName() const override { return "TRequest402001Jisu"; }
  void ProcessResponse() override;

  TMarketType MarketType() const { return FMarketType; }
  const boost::json::array& ResultJA() const { return FResultJA; }

 private:
  TMarketType FMarketType;
  TRequestResponseItemEvent FResponseItemEvent;
  boost::json::array FResultJA;
};

// A stock's daily extra chart values (foreign holdings, institutional trend).
class TExtChartRequest : public TRequest {
 public:
  TDateTime EndDate() const { return FEndDate; }
  int32_t JangGubun() const { return FJangGubun; }
  const std::string& StockName() const { return FStockName; }
  const std::vector<TExtChartValue>& Arrays() const { return FArrays; }

 protected:
  // Protected, so only derived requests can build one; each of them passes its own DSO id.
  TExtChartRequest(const char* ADSOId, const std::string& AStockCode, TDateTime AEndDate,
                   int32_t AReadCount, int32_t AJangGubun, TRequestResponseEvent AResponseEvent);

  TDateTime FEndDate = 0;
  int32_t FReadCount = 0;
  int32_t FJangGubun = 0;
  std::string FStockName;
  std::vector<TExtChartValue> FArrays;
};

// Overrides ClassName, PrepareRequest and ProcessResponse. The shared fields and the Arrays result
// come from TExtChartRequest.
class TRequest400029 : public TExtChartRequest {
 public:
  TRequest400029(const std::string& AStockCode, TDateTime AEndDate, int32_t AReadCount,
                 TRequestResponseEvent AResponseEvent);
  std::string ClassName() const override { return "TRequest400029"; }
  void PrepareRequest() override;
  void ProcessResponse() override;
};

// Same shape as TRequest400029, with its own DSO id, PrepareRequest and ProcessResponse.
class TRequest711005 : public TExtChartRequest {
 public:
  TRequest711005(const std::string& AStockCode, TDateTime AEndDate, int32_t AReadCount,
                 TRequestResponseEvent AResponseEvent);
  std::string ClassName() const override { return "TRequest711005"; }
  void PrepareRequest() override;
  void ProcessResponse() override;
};

}  // namespace vantora::hts
