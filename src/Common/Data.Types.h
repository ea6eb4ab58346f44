#pragma once
// The market value records and their positional JSON-array codecs.
//
// Codec conventions (every record):
//  - FromJA(const json::array*) reads by position; nullptr is an absent array. An absent or
//    too short array leaves the record as it was, unless the record's reader clears first.
//    Optional trailing groups are read only when the whole group is there; extra elements
//    are ignored. Elements are read through the lenient readers of Platform.JsonRead.h: a
//    mistyped element raises their exception (EJsonException / EConvertError) to the caller
//    unless the record says its reader catches.
//  - ToJA(json::array*) appends the elements (nothing for nullptr); ToJA() returns a new
//    array; ToJson() is the compact text. Simple/Compact forms follow the same pattern.
//  - Date-time fields are day counts (local time); fields ending in DateU and the day start
//    of TDayCandle are Unix seconds, converted without a zone shift.

#include <array>
#include <boost/json/array.hpp>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Data.Types.Base.h"
#include "Platform.Types.h"

namespace vantora {

// ---- enumerations and their captions ----

enum class TMarketType : uint8_t { mtNone = 0, mtKOSPI = 1, mtKOSDAQ = 2 };
std::string ToString(TMarketType AValue);     // "", "코스피", "코스닥"
std::string ToKorString(TMarketType AValue);  // the same
std::string ToEngString(TMarketType AValue);  // "", "KOSPI", "KOSDAQ"

enum class TMarketStatus : uint8_t {
  msNone = 0,
  msBeforeOpen = 1,
  msOpen = 2,
  msDongsiHoga = 3,
  msClose = 4,
  msClose1 = 5,
  msClose2 = 6,
  msCloseDay = 7
};

// Where a candle lies relative to a value.
enum class TCandleValueType : uint8_t { cvNone = 0, cvLess = 1, cvInCandle = 2, cvGreat = 3 };
std::string ToString(TCandleValueType AValue);  // "", "▼", "▣", "▲"

enum class TStockState : uint8_t {
  ssNone = 0,
  ssCleanUp = 1,
  ssOverHeat = 2,
  ssWarning = 3,
  ssAttention = 4
};
std::string ToString(
    TStockState AValue);  // "", "정리종목", "과열종목", "경고/위험종목", "투자유의"
inline bool IsNone(TStockState AValue) { return AValue == TStockState::ssNone; }
inline bool IsSet(TStockState AValue) { return AValue != TStockState::ssNone; }

enum class TTopSPType : uint8_t { tsFK = 0, tsF = 1, tsK = 2 };
// The data id of the matching top supply/demand collection: 30, 32, 34.
int32_t DataId(TTopSPType AValue);

enum class TMarketTimeType : uint8_t {
  mtUndefined = 0,
  mtPreOpen60 = 1,
  mtPreOpen20 = 2,
  mtPreDH = 3,
  mtOpen = 4,
  mtAfterDH = 5,
  mtClose = 6,
  mtEtc1 = 7,
  mtEtc2 = 8,
  mtEtc3 = 9,
  mtEtc4 = 10
};
std::string ToString(TMarketTimeType AValue);

// ---- candles ----

// One candle: [T (day count), O, H, L, C, V]. The change stamps are never written.
struct TCandle {
  TDateTime T = 0;
  int32_t O = 0;
  int32_t H = 0;
  int32_t L = 0;
  int32_t C = 0;
  uint64_t V = 0;
  TDateTime VChangeTimeStamp = 0;  // when V last changed; 0 when the last update kept it
  TDateTime CChangeTimeStamp = 0;  // when C last changed; 0 when the last update kept it

  static TCandle Create(TDateTime ADate, int32_t AO, int32_t AH, int32_t AL, int32_t AC,
                        uint64_t AV);
  // T := 0, O..C := AStdPrice, V := 0; the stamps stay.
  void Clear(int32_t AStdPrice);
  int64_t UT() const;  // T as Unix seconds
  bool IsUp() const { return C > 0 && C > O; }
  bool IsValid() const;
  bool IsValidForCompositeIndex() const;  // IsValid without the volume condition
  TCandleValueType GetCandleValueType(double AValue) const;
  bool IsInCandleBody(double AValue) const;
  bool IsBoyTopGreat(double AValue) const;       // AValue above the body top
  bool IsChanged(const TCandle& ACandle) const;  // O, H, L, C or V differ

  // Fewer than 6 elements: unchanged; else the whole record (stamps too) is zeroed first.
  void FromJA(const json::array* AJA);
  void ToJA(json::array* AJA) const;
  VANTORA_JA_FORMS(FromJA, ToJA, ToJson)
};

// One daily candle, held on the heap by the candle stores (std::shared_ptr).
// Chart array: [day start as Unix seconds, O, H, L, C, V].
class TDayCandle {
 public:
  int32_t O = 0;
  int32_t H = 0;
  int32_t L = 0;
  int32_t C = 0;
  uint32_t V = 0;

  // Unix seconds of 00:00 of the candle's day. A write stores the day start of the value.
  uint32_t T() const { return FT; }
  void SetT(uint32_t AValue);
  int32_t StdPrice() const { return FStdPrice; }
  void SetStdPrice(int32_t AValue) { FStdPrice = AValue; }
  TDateTime DT() const;  // FT as a day count
  bool IsPriceChanged() const { return FIsPriceChanged; }
  bool IsCloseChanged() const { return FIsCloseChanged; }
  bool IsValid() const { return O > 0 && H > 0 && L > 0 && C > 0 && FT != 0; }
  TDateTime TimeStamp() const { return FTimeStamp; }
  void SetTimeStamp(TDateTime AValue) { FTimeStamp = AValue; }

  void Update(TDateTime ADate, int32_t AO, int32_t AH, int32_t AL, int32_t AC, uint64_t AV);
  void Update(const TCandle& ACandle);
  // Copies day and prices of another candle (not StdPrice nor TimeStamp); nullptr: nothing.
  void Assign(const TDayCandle* ADayCandle);
  // Fewer than 6 elements: nothing; stamps TimeStamp with now.
  void FromChartJA(const json::array* AJA);
  void FromChartJA(const json::array& AJA) { FromChartJA(&AJA); }
  void ToChartJA(json::array* AJA) const;
  json::array ToChartJA() const;

  bool IsUp() const { return C > 0 && C > O; }
  int32_t BodyTop() const { return IsUp() ? C : O; }
  int32_t BodyBottom() const { return IsUp() ? O : C; }
  bool IsBoyTopGreat(double AValue) const { return AValue > BodyTop(); }
  bool IsInBody(double AValue) const { return BodyBottom() <= AValue && AValue <= BodyTop(); }
  // The other candle exists and O, H, L, C and the day are equal (V is not compared).
  bool IsSame(const TDayCandle* ADayCandle) const;
  int64_t AvgAmt() const;  // average traded amount in millions
  double OpenCR() const;   // change from the open in percent, 2 decimals

 private:
  bool FIsPriceChanged = false;
  bool FIsCloseChanged = false;
  uint32_t FT = 0;
  int32_t FStdPrice = 0;
  TDateTime FTimeStamp = 0;
};

// ---- stock quote ----

// Master data and live quote of one stock:
// [S, N, candle array, MT, SP, PC, UP, DP, IM, IH, IP, IE, IC] (flags as 1/0);
// compact form [S]. Readers and writers catch every error and keep what was done.
struct TStockData {
  std::string S;  // stock code
  std::string N;  // stock name
  TMarketType MT = TMarketType::mtNone;
  int32_t SP = 0;   // standard price of the day
  int32_t PC = 0;   // second reference price
  int32_t UP = 0;   // upper limit
  int32_t DP = 0;   // lower limit
  bool IM = false;  // managed issue
  bool IH = false;  // trading suspended
  bool IP = false;  // preferred share
  bool IE = false;  // ETF
  bool IC = false;  // SPAC

  const TCandle& Candle() const { return FCandle; }
  TDateTime LastValidCandleDate() const { return FLastValidCandleDate; }

  void Clear() { *this = TStockData{}; }
  void InitPrices();
  void SetCandle(const TCandle& ACandle);
  // The same with the caller's reading of the clock.
  void SetCandle(const TCandle& ACandle, TDateTime ANow);
  void UpdateStdPrice(int32_t AStdPrice) { SP = AStdPrice; }
  int32_t Change() const;
  double ChangeRate() const;
  bool IsULPrice() const { return FCandle.C > 0 && FCandle.C == UP; }
  bool IsDLPrice() const { return FCandle.C > 0 && FCandle.C == DP; }
  bool IsNormalStock() const { return !IM && !IH && !IP && !IC; }
  // The stamp is between AIntervalMS and AIntervalMS + AMaxIntervalMS ms old (and not 0 ms).
  bool IsCloseChanged(uint32_t AMaxIntervalMS, uint32_t AIntervalMS) const;
  bool IsVolChanged(uint32_t AMaxIntervalMS, uint32_t AIntervalMS) const;
  TCandleValueType GetCandleValueType(double AValue) const {
    return FCandle.GetCandleValueType(AValue);
  }

  // Clear first, need 13 elements.
  void FromJA(const json::array* AJA);
  void ToJA(json::array* AJA) const;
  VANTORA_JA_FORMS(FromJA, ToJA, ToJson)
  void FromSimpleJA(const json::array* AJA) { FromJA(AJA); }
  void ToSimpleJA(json::array* AJA) const { ToJA(AJA); }
  VANTORA_JA_FORMS(FromSimpleJA, ToSimpleJA, ToSimpleJson)
  // Clear first, need 1 element.
  void FromCompactJA(const json::array* AJA);
  void ToCompactJA(json::array* AJA) const;
  VANTORA_JA_FORMS(FromCompactJA, ToCompactJA, ToCompactJson)

 private:
  TCandle FCandle;                     // today's candle; written only through SetCandle
  TDateTime FLastValidCandleDate = 0;  // time of the newest valid candle seen
};

// One real-time execution tick: [SC, candle array]. The reader clears first and clears
// again on any error (never raises).
struct TNetCheData {
  std::string SC;
  TCandle Candle;

  static TNetCheData Create(const std::string& AStockCode, TDateTime ACheTime, int32_t AO,
                            int32_t AH, int32_t AL, int32_t AC, uint32_t AV);
  void FromJA(const json::array* AJA);
  void ToJA(json::array* AJA) const;
  VANTORA_JA_FORMS(FromJA, ToJA, ToJson)
};

// New-high/new-low prices over several windows, each with the Unix date of the price.
// Read in groups of 4, 8, 16 and 18 elements; never cleared.
struct TNewHighPriceData {
  int32_t W26 = 0;
  uint32_t W26DateU = 0;
  int32_t W52 = 0;
  uint32_t W52DateU = 0;
  int32_t W26Low = 0;
  uint32_t W26LowDateU = 0;
  int32_t W52Low = 0;
  uint32_t W52LowDateU = 0;
  int32_t D22 = 0;
  uint32_t D22DateU = 0;
  int32_t D22Low = 0;
  uint32_t D22LowDateU = 0;
  int32_t D7 = 0;
  uint32_t D7DateU = 0;
  int32_t D7Low = 0;
  uint32_t D7LowDateU = 0;
  int32_t W260 = 0;
  uint32_t W260DateU = 0;

  bool IsSame(const TNewHighPriceData& AData) const;  // W260 and its date not compared
  void FromJA(const json::array* AJA);
  void ToJA(json::array* AJA) const;
  VANTORA_JA_FORMS(FromJA, ToJA, ToJson)
};

// The last 5/20-day moving-average cross: [MA5x20DateU, MA5x20C]; needs 2 elements.
struct TMA5x20CrossData {
  uint32_t MA5x20DateU = 0;
  int32_t MA5x20C = 0;

  TDateTime MA5x20Date() const;
  void FromJA(const json::array* AJA);
  void ToJA(json::array* AJA) const;
  VANTORA_JA_FORMS(FromJA, ToJA, ToJson)
};
struct TGoldenCrossData : TMA5x20CrossData {};
struct TDeadCrossData : TMA5x20CrossData {};

// Further stock facts: [CS, FP, "", CP, RTS, CDS, PSP, SS, ETPType] (UN is always written
// empty); simple form [CS, FP, CP, CDS, PSP, SS, ETPType]. Readers clear first; readers
// and writers catch every error and keep what was done.
struct TStockExtra {
  int64_t CS = 0;  // share count in thousands
  int32_t FP = 0;
  std::string UN;
  int64_t CP = 0;
  double RTS = 0;
  double CDS = 0;
  double PSP = 0;
  int32_t SS = 0;       // a TStockState ordinal
  int32_t ETPType = 0;  // 0: no exchange-traded product

  bool IsWarnStock() const { return SS != 0; }
  bool IsETP() const { return ETPType != 0; }
  void FromJA(const json::array* AJA);
  void ToJA(json::array* AJA) const;
  VANTORA_JA_FORMS(FromJA, ToJA, ToJson)
  // Reads each element present; CDS and PSP arrive as whole numbers.
  void FromSimpleJA(const json::array* AJA);
  void ToSimpleJA(json::array* AJA) const;
  VANTORA_JA_FORMS(FromSimpleJA, ToSimpleJA, ToSimpleJson)
};

// A blacklisted stock: [StockCode, Desc, TimeStamp (day count), StockName]; needs 3.
struct TBlackListData {
  std::string StockCode;
  std::string Desc;
  TDateTime TimeStamp = 0;
  std::string StockName;

  void FromJA(const json::array* AJA);
  void ToJA(json::array* AJA) const;
  VANTORA_JA_FORMS(FromJA, ToJA, ToJson)
};

// Market status as the server reports it: [FMarketStatus, FIsRealtime (1/0), FDelta];
// needs 2 (FDelta 0 when missing), applied through Update.
struct TMarketStatusData {
  bool FIsChanged = false;
  TMarketStatus FMarketStatus = TMarketStatus::msNone;
  bool FIsRealtime = false;
  int32_t FDelta = 0;

  // FIsChanged := any value differs; then stores all three.
  void Update(TMarketStatus AMarketStatus, int32_t ADelta, bool AIsRealtime);
  bool IsSame(const TMarketStatusData& AData) const;
  void FromJA(const json::array* AJA);
  void ToJA(json::array* AJA) const;
  VANTORA_JA_FORMS(FromJA, ToJA, ToJson)
};

// The trading hours of a day: [Date, OpenTime, CloseTime], each as UTC date-time text
// ("...T00:00:00.000Z"), read back to local time; needs 3.
struct TMarketTimeData {
  TDateTime Date = 0;
  TDateTime OpenTime = 0;
  TDateTime CloseTime = 0;

  void SetDefault();  // today, 09:00:00, 15:30:00
  void Clear() { *this = TMarketTimeData{}; }
  bool IsValid() const;
  TDateTime GetPreOpen60() const;  // an hour before the open
  TDateTime GetPreOpen20() const;  // 20 minutes before the open
  TDateTime GetAfterDH() const;    // start of the closing call auction
  std::string ToJsonText(bool ACompact) const;
  void FromJA(const json::array* AJA);
  void ToJA(json::array* AJA) const;
  VANTORA_JA_FORMS(FromJA, ToJA, ToJson)
};

// ---- supply/demand, score and finance records ----

// Doubles are "the same" when |a - b| <= max(min(|a|, |b|) * 1e-12, 1e-12).
bool IsSameFloat(double A, double B);
// The same rule in single precision with 1e-4.
bool IsSameSingle(float A, float B);

enum class TStockScoreType : uint8_t { ssChart = 0, ssSP = 1, ssTotal = 2, ssTotalChange = 3 };
enum class TFinanceDataPeriodType : uint8_t { fdQurter = 0, ftYear = 1 };

// One day's supply/demand (net buying) figures of a stock.
// Array: [S, day of T, F + K, F, K, M, R]; simple array: [S, day of T, F, K, M, R]
// (the simple reader takes the finer groups and the close from 16 elements). Never cleared.
struct TSPData {
  TDateTime T = 0;
  std::string S;
  double F = 0, M = 0, K = 0, R = 0;
  double FI = 0, IR = 0, IT = 0, BK = 0, FD = 0, ET = 0, PR = 0;
  int64_t C = 0;
  int32_t CH = 0;
  double CR = 0;

  void Clear(const std::string& AStockCode);
  double FK() const { return F + K; }
  double A() const { return F + K; }
  bool IsTodayValid() const;
  bool IsSame(const TSPData& AData) const;
  bool IsChanged(const TSPData& AData) const { return !IsSame(AData); }
  void FromJA(const json::array* AJA);  // needs 6, R at 7
  void ToJA(json::array* AJA) const;
  VANTORA_JA_FORMS(FromJA, ToJA, ToJson)
  void FromSimpleJA(const json::array* AJA);  // needs 5, R at 6, the rest at 16
  void ToSimpleJA(json::array* AJA) const;
  VANTORA_JA_FORMS(FromSimpleJA, ToSimpleJA, ToSimpleJson)
};

// The short daily form: [day of T, F, K, M, R]; needs 4, R at 5; never cleared.
struct TSPSimple {
  TDateTime T = 0;
  double F = 0, M = 0, K = 0, R = 0;

  void Clear() { *this = TSPSimple{}; }
  void FromSPData(const TSPData& ASPData);
  bool IsValid() const { return T > 0; }
  bool IsSame(const TSPSimple& AData) const;
  bool IsChanged(const TSPSimple& AData) const { return !IsSame(AData); }
  void FromJA(const json::array* AJA);
  void ToJA(json::array* AJA) const;
  VANTORA_JA_FORMS(FromJA, ToJA, ToJson)
};

// The full daily form: [day of T, F, K, M, R, FI, IR, IT, PF, BK, EF, FD, ET, PR, GV, FR, FN,
// C, CH, CR, V]. The reader clears first; needs 4, R at 5, FI..CR at 20, V at 21.
struct TSPDetail {
  TDateTime T = 0;
  double F = 0, M = 0, K = 0, R = 0, FI = 0, IR = 0, IT = 0, PF = 0, BK = 0, EF = 0, FD = 0, ET = 0,
         PR = 0, GV = 0, FR = 0, FN = 0;
  int64_t C = 0;
  int32_t CH = 0;
  double CR = 0;
  int64_t V = 0;

  void Clear() { *this = TSPDetail{}; }
  bool IsValid() const { return T > 0; }
  double A() const { return F + K; }
  bool IsSame(const TSPDetail& AData) const;
  bool IsChanged(const TSPDetail& AData) const { return !IsSame(AData); }
  void FromJA(const json::array* AJA);
  void ToJA(json::array* AJA) const;
  VANTORA_JA_FORMS(FromJA, ToJA, ToJson)
};

// One day's supply/demand of a market index: [day of T, F, K, R, nine institutional groups,
// jisujuka, debi, rate, volume, money]; needs 4, the rest at 18; never cleared.
struct TJisuSPData {
  TDateTime T = 0;
  double F = 0, K = 0, R = 0;
  int32_t secsun = 0, bosun = 0, tusun = 0, samosun = 0, banksun = 0, jongsun = 0, gisun = 0,
          govsun = 0, etcsun = 0;
  double jisujuka = 0, debi = 0, rate = 0, volume = 0, money = 0;

  void Clear() { *this = TJisuSPData{}; }
  bool IsValid() const { return T > 0; }
  bool IsSame(const TJisuSPData& AData) const;
  bool IsChanged(const TJisuSPData& AData) const { return !IsSame(AData); }
  void FromJA(const json::array* AJA);
  void ToJA(json::array* AJA) const;
  VANTORA_JA_FORMS(FromJA, ToJA, ToJson)
};

// A stock's scores: [ChartScore, SPScore, ScoreDate, StdScore, StdScoreDate, ScoreChange];
// read at 2, 5 and 6 elements; never cleared.
struct TStockScoreData {
  double ChartScore = 0;
  double SPScore = 0;
  TDateTime ScoreDate = 0;
  double StdScore = 0;
  TDateTime StdScoreDate = 0;
  double ScoreChange = 0;

  void Clear() { *this = TStockScoreData{}; }
  double TotalScore() const;
  double ScoreChangeCalc() const;
  bool IsSame(const TStockScoreData& AData) const;
  bool IsChanged(const TStockScoreData& AData) const { return !IsSame(AData); }
  void FromJA(const json::array* AJA);
  void ToJA(json::array* AJA) const;
  VANTORA_JA_FORMS(FromJA, ToJA, ToJson)
};

// A stock's financial ratios: [SPLS, DEBT, PER, PBR, ROE, ROA, EPS, BPS, SPS, LoanVol, SaleAdd]
// (needs 11); simple form [SPLS, DEBT, PER, ROE, PBR, EPS] (needs 6). Never cleared.
struct TStockFinanceData {
  double SPLS = 0, DEBT = 0, PER = 0, PBR = 0, ROE = 0, ROA = 0, EPS = 0, BPS = 0, SPS = 0;
  int32_t LoanVol = 0;
  double SaleAdd = 0;  // kept with two decimals

  bool IsSame(const TStockFinanceData& AData) const;
  bool IsChanged(const TStockFinanceData& AData) const { return !IsSame(AData); }
  void FromJA(const json::array* AJA);
  void ToJA(json::array* AJA) const;
  VANTORA_JA_FORMS(FromJA, ToJA, ToJson)
  void FromSimpleJA(const json::array* AJA);
  void ToSimpleJA(json::array* AJA) const;
  VANTORA_JA_FORMS(FromSimpleJA, ToSimpleJA, ToSimpleJson)
};

// The results of one year or quarter:
// [Idx, DateText, SalesAmt, BizProfit, NetProfit, BizProfitPercnt, BizProfitCR, IsForecast].
// The reader needs 5, never clears, then runs ExecCalc and UpdateProps.
struct TFinanceDataDetail {
  int32_t Idx = 0;
  std::string DateText;  // "2023/12"; an estimate carries the letter E
  double SalesAmt = 0, BizProfit = 0, NetProfit = 0;
  double BizProfitPercnt = 0, NetProfitPercnt = 0;
  double BizProfitCR = 0;  // growth against the period before; 999999 / 999998: turn to
                           // profit / to loss
  bool IsForecast = false;
  bool IsThisYear = false, IsLastYear = false;
  int32_t QtIdx = -1;  // 0..3 for the quarter ending in March..December, else -1
  bool IsQt1 = false, IsQt2 = false, IsQt3 = false, IsQt4 = false;
  TDateTime DataDate = 0;  // the year text read as a "YYYY-MM-DD" date; 0 when it is none
  std::string DateTextFull, YearTextFull;  // with "(E)" for a forecast

  void ExecCalc();     // the two profit percents
  void UpdateProps();  // the year and quarter flags and texts from DateText
  // Splits DateText at "/": year and quarter pieces; false when DateText is empty.
  bool GetDateText(std::string& AYrText, std::string& AQtText, bool& AIsEstimated) const;
  // |current year - year text|; -1 without a date text; EConvertError for a non-numeric year.
  int32_t BetweenYears() const;
  bool IsValid() const;
  bool IsSame(const TFinanceDataDetail& AData) const;
  bool IsChanged(const TFinanceDataDetail& AData) const { return !IsSame(AData); }
  void FromJA(const json::array* AJA);
  void ToJA(json::array* AJA) const;
  VANTORA_JA_FORMS(FromJA, ToJA, ToJson)
};

// Yearly or quarterly results of a stock: [PeriodType, [ten detail arrays]]; after sorting,
// slot 0 holds the newest period.
struct TFinanceData {
  static constexpr size_t SlotCount = 10;

  bool FIsIsConsecutiveLoss = false;
  TFinanceDataPeriodType PeriodType = TFinanceDataPeriodType::fdQurter;
  std::array<TFinanceDataDetail, SlotCount> Values;

  void Clear();  // empties the slots and the loss flag; PeriodType stays
  bool IsValid() const { return GetDataCount() > 0; }
  int32_t GetDataCount() const;
  void CheckConsecutiveLoss();
  void ExecCalc();
  void SortArrays();
  void UpdateArrays(const std::vector<TFinanceDataDetail>& AArrays);
  void InsertArrays(const TFinanceDataDetail& ADetail);
  TFinanceDataDetail GetLastestValue() const;
  TFinanceDataDetail GetLastestIssuedValue() const;
  bool IsSame(const TFinanceData& AData) const;
  bool IsChanged(const TFinanceData& AData) const { return !IsSame(AData); }
  // Fewer than 2 elements: nothing. A bad detail entry is logged and ends the read; a second
  // element that is no array raises after Clear.
  void FromJA(const json::array* AJA);
  void ToJA(json::array* AJA) const;
  VANTORA_JA_FORMS(FromJA, ToJA, ToJson)
};

}  // namespace vantora
