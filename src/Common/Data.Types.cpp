/*
 * Implements the codecs and calculations of the market records: candles and day candles, stock
 * data and extras, supply figures, scores, market status and hours, and the finance detail series.
 * Each record reads a positional JSON array through the lenient Read helpers and writes in the
 * same positions, with flags sent as 1 or 0. Readers differ on a short array: some clear first,
 * others return untouched, and several take optional trailing groups only when the array is long
 * enough. TFinanceData ties the finance details together: reading fills fixed slots, sorts them
 * newest first, and then derives each slot's margins and its business-profit change against the
 * next, older slot.
 */
#include "Data.Types.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "Platform.DateTime.h"
#include "Platform.Format.h"
#include "Platform.JsonRead.h"
#include "Platform.JsonWriter.h"
#include "Utils.JsonHelper.h"
#include "Utils.MyDebug.h"
#include "Utils.SysUtils.h"

namespace vantora {

namespace {

// The caption of an ordinal from a fixed table; "" for an ordinal beyond it.
template <class E, size_t N>
std::string Caption(E AValue, const char* const (&ATable)[N]) {
  // The enum ordinal indexes the table directly, so the table order must follow the enum; ordinal
  // 0 maps to the leading "" of each table below.
  const auto i = static_cast<size_t>(AValue);
  return i < N ? ATable[i] : std::string();
}

// Booleans travel as the integers 1 and 0, not as JSON true or false.
int64_t Flag(bool AValue) { return AValue ? 1 : 0; }

}  // namespace

// ---- enumeration captions ----

std::string ToString(TMarketType AValue) { return ToKorString(AValue); }
std::string ToKorString(TMarketType AValue) {
  static const char* const t[] = {"", "코스피", "코스닥"};
  return Caption(AValue, t);
}
std::string ToEngString(TMarketType AValue) {
  static const char* const t[] = {"", "KOSPI", "KOSDAQ"};
  return Caption(AValue, t);
}
std::string ToString(TCandleValueType AValue) {
  static const char* const t[] = {"", "▼", "▣", "▲"};
  return Caption(AValue, t);
}
std::string ToString(TStockState AValue) {
  static const char* const t[] = {"", "정리종목", "과열종목", "경고/위험종목", "투자유의"};
  return Caption(AValue, t);
}
// Each of the three kinds has its own data id; any other value gives 0.
int32_t DataId(TTopSPType AValue) {
  switch (AValue) {
    case TTopSPType::tsFK:
      return 30;
    case TTopSPType::tsF:
      return 32;
    case TTopSPType::tsK:
      return 34;
  }
  return 0;
}
std::string ToString(TMarketTimeType AValue) {
  static const char* const t[] = {"",     "개장 1시간 전",   "개장 20분 전", "장시작 동시호가",
                                  "장중", "장마감 동시호가", "장마감"};
  return Caption(AValue, t);
}

// ---- TCandle ----

TCandle TCandle::Create(TDateTime ADate, int32_t AO, int32_t AH, int32_t AL, int32_t AC,
                        uint64_t AV) {
  TCandle r;
  r.T = ADate;
  r.O = AO;
  r.H = AH;
  r.L = AL;
  r.C = AC;
  r.V = AV;
  return r;
}

// A cleared candle sits flat at the given price, with no time and no volume.
void TCandle::Clear(int32_t AStdPrice) {
  T = 0;
  O = H = L = C = AStdPrice;
  V = 0;
}

// Seconds since the Unix epoch: the day count past UnixDateDelta times SecsPerDay, rounded to the
// nearest second.
int64_t TCandle::UT() const { return std::llround((T - UnixDateDelta) * SecsPerDay); }

bool TCandle::IsValidForCompositeIndex() const {
  // All four prices and the time must be positive; the high must be at or above the open and the
  // close, and the open at or above the low.
  return O > 0 && H > 0 && L > 0 && C > 0 && T > 0 && H >= C && H >= O && O >= L && H >= L;
}

// Adds a nonzero volume to the test; IsValidForCompositeIndex leaves volume out.
bool TCandle::IsValid() const { return IsValidForCompositeIndex() && V != 0; }

TCandleValueType TCandle::GetCandleValueType(double AValue) const {
  // A value of 0 or below has no place. Inside [L, H], ends included, gives cvInCandle; above the
  // high gives cvLess and below the low gives cvGreat.
  if (AValue <= 0) return TCandleValueType::cvNone;
  if (L <= AValue && AValue <= H) return TCandleValueType::cvInCandle;
  if (AValue > H) return TCandleValueType::cvLess;
  return TCandleValueType::cvGreat;
}

bool TCandle::IsInCandleBody(double AValue) const {
  // The body runs from open to close for a rising candle and from close to open otherwise, ends
  // included.
  return IsUp() ? (O <= AValue && AValue <= C) : (C <= AValue && AValue <= O);
}

// True when the value is above the body top, which is the close for a rising candle and the open
// otherwise.
bool TCandle::IsBoyTopGreat(double AValue) const { return AValue > (IsUp() ? C : O); }

bool TCandle::IsChanged(const TCandle& ACandle) const {
  // Only prices and volume are compared; the time and the change stamps are not.
  return O != ACandle.O || H != ACandle.H || L != ACandle.L || C != ACandle.C || V != ACandle.V;
}

void TCandle::FromJA(const json::array* AJA) {
  // The length check comes before the reset, so a short or absent array leaves the candle as it
  // was; a long enough one also clears the change stamps.
  if (!AJA || AJA->size() < 6) return;
  const auto& a = *AJA;
  *this = TCandle{};
  T = ReadDateTime(a, 0);
  O = ReadInt(a, 1);
  H = ReadInt(a, 2);
  L = ReadInt(a, 3);
  C = ReadInt(a, 4);
  V = ReadUInt64(a, 5);
}

void TCandle::ToJA(json::array* AJA) const {
  if (!AJA) return;
  AJA->emplace_back(T);
  AJA->emplace_back(O);
  AJA->emplace_back(H);
  AJA->emplace_back(L);
  AJA->emplace_back(C);
  AJA->emplace_back(V);
}

// ---- TDayCandle ----

void TDayCandle::SetT(uint32_t AValue) {
  // Stores the day start of the given Unix seconds and skips a value equal to FT, so FT holds
  // whole-day seconds after any change.
  if (AValue != FT) FT = static_cast<uint32_t>(UnixDateOf(AValue));
}

// Turns the FT seconds back into a TDateTime day count.
TDateTime TDayCandle::DT() const { return FT / SecsPerDay + UnixDateDelta; }

void TDayCandle::Update(TDateTime ADate, int32_t AO, int32_t AH, int32_t AL, int32_t AC,
                        uint64_t AV) {
  // Both flags compare against the old prices, so they must be set before the fields are
  // overwritten; a volume change raises neither flag.
  FIsPriceChanged = AO != O || AH != H || AL != L || AC != C;
  FIsCloseChanged = AC != C;
  SetT(static_cast<uint32_t>(DateToUnix(ADate)));
  O = AO;
  H = AH;
  L = AL;
  C = AC;
  // Volume is cut to 32 bits here.
  V = static_cast<uint32_t>(AV);
}

void TDayCandle::Update(const TCandle& ACandle) {
  Update(ACandle.T, ACandle.O, ACandle.H, ACandle.L, ACandle.C, ACandle.V);
}

void TDayCandle::Assign(const TDayCandle* ADayCandle) {
  if (!ADayCandle) return;
  const TDayCandle& d = *ADayCandle;  // a copy is not needed: Update reads before it writes
  Update(d.DT(), d.O, d.H, d.L, d.C, d.V);
}

void TDayCandle::FromChartJA(const json::array* AJA) {
  if (!AJA || AJA->size() < 6) return;
  const auto& a = *AJA;
  // Element 0 is Unix seconds, cut to its day start before SetT; FTimeStamp records when the array
  // was read.
  SetT(static_cast<uint32_t>(UnixDateOf(static_cast<uint32_t>(ReadInt(a, 0)))));
  O = ReadInt(a, 1);
  H = ReadInt(a, 2);
  L = ReadInt(a, 3);
  C = ReadInt(a, 4);
  V = static_cast<uint32_t>(ReadInt(a, 5));
  FTimeStamp = Now();
}

void TDayCandle::ToChartJA(json::array* AJA) const {
  if (!AJA) return;
  // The day start of FT is sent, so any time of day inside FT is dropped.
  const int32_t dayStart = UnixDateOf(FT);
  AJA->emplace_back(dayStart);
  AJA->emplace_back(O);
  AJA->emplace_back(H);
  AJA->emplace_back(L);
  AJA->emplace_back(C);
  AJA->emplace_back(V);
  // The day count of dayStart is tested for a whole number; a fraction is logged with the candle's
  // values under its own debug tag, and the write still completes.
  const double days = dayStart / SecsPerDay + UnixDateDelta;
  if (days != std::trunc(days))
    TMyDebug::Instance().DebugOutput("T=%d|O=%d|H=%d|L=%d|C=%d|V=%d", {dayStart, O, H, L, C, V},
                                     false, true, "일봉_오류");
}

json::array TDayCandle::ToChartJA() const {
  json::array r;
  ToChartJA(&r);
  return r;
}

bool TDayCandle::IsSame(const TDayCandle* ADayCandle) const {
  // A null candle never matches; volume is left out of the comparison.
  return ADayCandle && O == ADayCandle->O && H == ADayCandle->H && L == ADayCandle->L &&
         C == ADayCandle->C && FT == ADayCandle->FT;
}

int64_t TDayCandle::AvgAmt() const {
  // The mean of the four prices times the volume in millions, cut toward zero: O=H=L=C=10000 and
  // V=3,000,000 give 10000 * 3 = 30000.
  const double avg = (static_cast<double>(O) + H + L + C) / 4;
  return static_cast<int64_t>(std::trunc(avg * (V / 1000000.0)));
}

double TDayCandle::OpenCR() const {
  // Percent move from open to close, cut to 2 decimals: O=1000 and C=1050 give 5.00; an open of 0
  // or below gives 0.
  if (O <= 0) return 0;
  return TruncDecimals(2, static_cast<double>(C - O) / O * 100);
}

// ---- TStockData ----

void TStockData::SetCandle(const TCandle& ACandle) { SetCandle(ACandle, Now()); }

void TStockData::SetCandle(const TCandle& ACandle, TDateTime ANow) {
  const TDateTime now = ANow;
  // A change stamp is set only when that value differs from the held candle; an unchanged value
  // resets its stamp to 0, so the stamps mark only the latest update.
  const TDateTime vStamp = ACandle.V != FCandle.V ? now : 0;
  const TDateTime cStamp = ACandle.C != FCandle.C ? now : 0;
  FCandle = ACandle;
  FCandle.VChangeTimeStamp = vStamp;
  FCandle.CChangeTimeStamp = cStamp;
  // A positive close with a missing open, high or low becomes a flat candle at the close with no
  // volume: C=5000 and O=0 give O=H=L=5000 and V=0.
  if (FCandle.C > 0 && (FCandle.O <= 0 || FCandle.H <= 0 || FCandle.L <= 0)) {
    FCandle.O = FCandle.H = FCandle.L = FCandle.C;
    FCandle.V = 0;
  }
  // Validity is tested on the incoming candle, before the flat fill, and the last valid date only
  // ever moves forward.
  if (ACandle.IsValid() && ACandle.T > FLastValidCandleDate) FLastValidCandleDate = ACandle.T;
}

void TStockData::InitPrices() {
  // The previous close and the flat candle both start from SP, so Change() reads 0 until a new
  // candle arrives.
  PC = SP;
  SetCandle(TCandle::Create(0, SP, SP, SP, SP, 0));
}

int32_t TStockData::Change() const {
  // Gives 0 when either the close or SP is not positive, so a missing price never shows as a
  // change.
  if (FCandle.C <= 0 || SP <= 0) return 0;
  return FCandle.C - SP;
}

double TStockData::ChangeRate() const {
  if (SP <= 0) return 0;
  // Percent of SP: C=10500 and SP=10000 give 500 / 10000 * 100 = 5.
  return static_cast<double>(Change()) / SP * 100;
}

namespace {
bool StampInWindow(TDateTime AStamp, uint32_t AMaxIntervalMS, uint32_t AIntervalMS) {
  if (AStamp <= 0) return false;
  // e is the milliseconds since the stamp. The window holds when AIntervalMS <= e <= AIntervalMS +
  // AMaxIntervalMS and e is not 0. With 1000 and 500, a stamp 1200 ms old passes and one 1600 ms
  // old does not. The sum is taken in 64 bits, so large limits do not wrap.
  const auto e = static_cast<uint32_t>(MilliSecondsBetween(Now(), AStamp));
  return e != 0 && AIntervalMS <= e &&
         static_cast<uint64_t>(e) <= static_cast<uint64_t>(AIntervalMS) + AMaxIntervalMS;
}
}  // namespace

bool TStockData::IsCloseChanged(uint32_t AMaxIntervalMS, uint32_t AIntervalMS) const {
  // Reads the close stamp that SetCandle sets, so this is true only while the last close change
  // falls inside the window.
  return StampInWindow(FCandle.CChangeTimeStamp, AMaxIntervalMS, AIntervalMS);
}

bool TStockData::IsVolChanged(uint32_t AMaxIntervalMS, uint32_t AIntervalMS) const {
  return StampInWindow(FCandle.VChangeTimeStamp, AMaxIntervalMS, AIntervalMS);
}

void TStockData::FromJA(const json::array* AJA) {
  // Clears before the length check, so a short array leaves an empty record; element 2 must be the
  // candle array.
  Clear();
  if (!AJA || AJA->size() < 13) return;
  try {
    const auto& a = *AJA;
    S = ReadStr(a, 0);
    N = ReadStr(a, 1);
    FCandle.FromJA(ReadArray(a, 2));
    MT = static_cast<TMarketType>(static_cast<uint8_t>(ReadInt(a, 3)));
    SP = ReadInt(a, 4);
    PC = ReadInt(a, 5);
    UP = ReadInt(a, 6);
    DP = ReadInt(a, 7);
    IM = ReadBool(a, 8);
    IH = ReadBool(a, 9);
    IP = ReadBool(a, 10);
    IE = ReadBool(a, 11);
    IC = ReadBool(a, 12);
  } catch (const std::exception&) {
    // A bad element ends the read; what was read stays.
  }
}

void TStockData::ToJA(json::array* AJA) const {
  if (!AJA) return;
  // Writes 13 elements in the read order, with the candle as a nested array and the five flags as
  // 1 or 0.
  try {
    AJA->emplace_back(S);
    AJA->emplace_back(N);
    AJA->emplace_back(FCandle.ToJA());
    AJA->emplace_back(static_cast<int64_t>(MT));
    AJA->emplace_back(SP);
    AJA->emplace_back(PC);
    AJA->emplace_back(UP);
    AJA->emplace_back(DP);
    AJA->emplace_back(Flag(IM));
    AJA->emplace_back(Flag(IH));
    AJA->emplace_back(Flag(IP));
    AJA->emplace_back(Flag(IE));
    AJA->emplace_back(Flag(IC));
  } catch (const std::exception&) {
    // A partly written array is kept.
  }
}

void TStockData::FromCompactJA(const json::array* AJA) {
  // Only the code travels in the compact form; every other field stays as Clear left it.
  Clear();
  if (!AJA || AJA->empty()) return;
  try {
    S = ReadStr(*AJA, 0);
  } catch (const std::exception&) {
  }
}

void TStockData::ToCompactJA(json::array* AJA) const {
  if (!AJA) return;
  try {
    AJA->emplace_back(S);
  } catch (const std::exception&) {
  }
}

// ---- TNetCheData ----

TNetCheData TNetCheData::Create(const std::string& AStockCode, TDateTime ACheTime, int32_t AO,
                                int32_t AH, int32_t AL, int32_t AC, uint32_t AV) {
  TNetCheData r;
  r.SC = AStockCode;
  r.Candle = TCandle::Create(ACheTime, AO, AH, AL, AC, AV);
  return r;
}

void TNetCheData::FromJA(const json::array* AJA) {
  *this = TNetCheData{};
  // A failure in the code or the candle resets the whole record, where TStockData keeps what was
  // read.
  if (!AJA || AJA->size() < 2) return;
  try {
    SC = ReadStr(*AJA, 0);
    Candle.FromJA(ReadArray(*AJA, 1));
  } catch (const std::exception&) {
    *this = TNetCheData{};
  }
}

void TNetCheData::ToJA(json::array* AJA) const {
  if (!AJA) return;
  AJA->emplace_back(SC);
  AJA->emplace_back(Candle.ToJA());
}

// ---- TNewHighPriceData ----

bool TNewHighPriceData::IsSame(const TNewHighPriceData& d) const {
  // The 260-week pair W260 is not compared.
  return W26 == d.W26 && W26DateU == d.W26DateU && W52 == d.W52 && W52DateU == d.W52DateU &&
         W26Low == d.W26Low && W26LowDateU == d.W26LowDateU && W52Low == d.W52Low &&
         W52LowDateU == d.W52LowDateU && D22 == d.D22 && D22DateU == d.D22DateU &&
         D22Low == d.D22Low && D22LowDateU == d.D22LowDateU && D7 == d.D7 && D7DateU == d.D7DateU &&
         D7Low == d.D7Low && D7LowDateU == d.D7LowDateU;
}

void TNewHighPriceData::FromJA(const json::array* AJA) {
  // Does not clear. Each group is read only when the array reaches its size (4, 8, 16, then 18),
  // and the fields of groups beyond the array keep their values.
  if (!AJA) return;
  const auto& a = *AJA;
  const auto n = a.size();
  auto price = [&](size_t i) { return ReadInt(a, i); };
  auto date = [&](size_t i) { return static_cast<uint32_t>(ReadInt(a, i)); };
  if (n >= 4) {
    W26 = price(0);
    W26DateU = date(1);
    W52 = price(2);
    W52DateU = date(3);
  }
  if (n >= 8) {
    W26Low = price(4);
    W26LowDateU = date(5);
    W52Low = price(6);
    W52LowDateU = date(7);
  }
  if (n >= 16) {
    D22 = price(8);
    D22DateU = date(9);
    D22Low = price(10);
    D22LowDateU = date(11);
    D7 = price(12);
    D7DateU = date(13);
    D7Low = price(14);
    D7LowDateU = date(15);
  }
  if (n >= 18) {
    W260 = price(16);
    W260DateU = date(17);
  }
}

void TNewHighPriceData::ToJA(json::array* AJA) const {
  if (!AJA) return;
  // Writes all nine price-date pairs, 18 elements, in the positions the reader takes.
  for (auto [price, date] : {std::pair{W26, W26DateU},
                             {W52, W52DateU},
                             {W26Low, W26LowDateU},
                             {W52Low, W52LowDateU},
                             {D22, D22DateU},
                             {D22Low, D22LowDateU},
                             {D7, D7DateU},
                             {D7Low, D7LowDateU},
                             {W260, W260DateU}}) {
    AJA->emplace_back(price);
    AJA->emplace_back(static_cast<int64_t>(date));
  }
}

// ---- TMA5x20CrossData ----

TDateTime TMA5x20CrossData::MA5x20Date() const { return UnixSecondsToDateTime(MA5x20DateU); }

void TMA5x20CrossData::FromJA(const json::array* AJA) {
  // [date as Unix seconds, value]; a shorter array leaves the record unchanged.
  if (!AJA || AJA->size() < 2) return;
  MA5x20DateU = ReadUInt32(*AJA, 0);
  MA5x20C = ReadInt(*AJA, 1);
}

void TMA5x20CrossData::ToJA(json::array* AJA) const {
  if (!AJA) return;
  AJA->emplace_back(static_cast<int64_t>(MA5x20DateU));
  AJA->emplace_back(MA5x20C);
}

// ---- TStockExtra ----

void TStockExtra::FromJA(const json::array* AJA) {
  *this = TStockExtra{};
  // Resets first, then reads stage by stage. Each length test returns early, leaving later fields
  // at their defaults, and a bad element stops the read but keeps the fields read before it.
  if (!AJA) return;
  try {
    const auto& a = *AJA;
    const auto n = a.size();
    if (n < 2) return;
    CS = ReadInt64(a, 0);
    FP = ReadInt(a, 1);
    if (n < 3) return;
    UN = ReadStr(a, 2);
    if (n < 6) return;
    CP = ReadInt64(a, 3);
    RTS = ReadFloat(a, 4);
    CDS = ReadFloat(a, 5);
    if (n < 7) return;
    PSP = ReadFloat(a, 6);
    if (n < 8) return;
    SS = ReadInt(a, 7);
    if (n < 9) return;
    ETPType = ReadInt(a, 8);
  } catch (const std::exception&) {
    // A bad element ends the read; what was read stays.
  }
}

void TStockExtra::ToJA(json::array* AJA) const {
  if (!AJA) return;
  try {
    AJA->emplace_back(CS);
    AJA->emplace_back(FP);
    // Position 2 is written empty to keep the 9-element layout the reader expects.
    AJA->emplace_back("");  // the unit text is not sent back
    AJA->emplace_back(CP);
    AJA->emplace_back(RTS);
    AJA->emplace_back(CDS);
    AJA->emplace_back(PSP);
    AJA->emplace_back(SS);
    AJA->emplace_back(ETPType);
  } catch (const std::exception&) {
  }
}

void TStockExtra::FromSimpleJA(const json::array* AJA) {
  *this = TStockExtra{};
  if (!AJA) return;
  try {
    const auto& a = *AJA;
    const auto n = a.size();
    if (n > 0) CS = ReadInt64(a, 0);
    if (n > 1) FP = ReadInt(a, 1);
    if (n > 2) CP = ReadInt64(a, 2);
    // The simple form has no unit and no RTS: [CS, FP, CP, CDS, PSP, SS, ETPType], each read when
    // present; CDS and PSP are read as integers here.
    if (n > 3) CDS = ReadInt(a, 3);
    if (n > 4) PSP = ReadInt(a, 4);
    if (n > 5) SS = ReadInt(a, 5);
    if (n > 6) ETPType = ReadInt(a, 6);
  } catch (const std::exception&) {
  }
}

// Writes seven elements in the FromSimpleJA order.
void TStockExtra::ToSimpleJA(json::array* AJA) const {
  if (!AJA) return;
  try {
    AJA->emplace_back(CS);
    AJA->emplace_back(FP);
    AJA->emplace_back(CP);
    AJA->emplace_back(CDS);
    AJA->emplace_back(PSP);
    AJA->emplace_back(SS);
    AJA->emplace_back(ETPType);
  } catch (const std::exception&) {
  }
}

// ---- TBlackListData ----

void TBlackListData::FromJA(const json::array* AJA) {
  // Does not clear; the name at position 3 is optional on reading, but the writer always adds it.
  if (!AJA || AJA->size() < 3) return;
  const auto& a = *AJA;
  StockCode = ReadStr(a, 0);
  Desc = ReadStr(a, 1);
  TimeStamp = ReadDateTime(a, 2);
  if (a.size() >= 4) StockName = ReadStr(a, 3);
}

void TBlackListData::ToJA(json::array* AJA) const {
  if (!AJA) return;
  AJA->emplace_back(StockCode);
  AJA->emplace_back(Desc);
  AJA->emplace_back(TimeStamp);
  AJA->emplace_back(StockName);
}

// ---- TMarketStatusData ----

void TMarketStatusData::Update(TMarketStatus AMarketStatus, int32_t ADelta, bool AIsRealtime) {
  // FIsChanged compares with the held values before they are replaced, so it reflects only this
  // call.
  FIsChanged = AMarketStatus != FMarketStatus || ADelta != FDelta || AIsRealtime != FIsRealtime;
  FMarketStatus = AMarketStatus;
  FDelta = ADelta;
  FIsRealtime = AIsRealtime;
}

bool TMarketStatusData::IsSame(const TMarketStatusData& AData) const {
  return FMarketStatus == AData.FMarketStatus && FIsRealtime == AData.FIsRealtime &&
         FDelta == AData.FDelta;
}

void TMarketStatusData::FromJA(const json::array* AJA) {
  if (!AJA || AJA->size() < 2) return;
  const auto& a = *AJA;
  // The wire order is [status, realtime, delta], while Update takes delta before realtime; a
  // missing delta reads as 0.
  const auto status = static_cast<TMarketStatus>(static_cast<uint8_t>(ReadInt(a, 0)));
  const bool realtime = ReadBool(a, 1);
  const int32_t delta = a.size() >= 3 ? ReadInt(a, 2) : 0;
  Update(status, delta, realtime);
}

void TMarketStatusData::ToJA(json::array* AJA) const {
  if (!AJA) return;
  AJA->emplace_back(static_cast<int64_t>(FMarketStatus));
  AJA->emplace_back(Flag(FIsRealtime));
  // Three elements in the reader's order, with realtime as 1 or 0.
  AJA->emplace_back(FDelta);
}

// ---- TMarketTimeData ----

void TMarketTimeData::SetDefault() {
  // Today's date with the default session of 9:00 to 15:30.
  Date = vantora::Date();
  OpenTime = EncodeTime(9, 0, 0, 0);
  CloseTime = EncodeTime(15, 30, 0, 0);
}

bool TMarketTimeData::IsValid() const {
  // The open must be no earlier than 9:00 and no later than the close.
  return OpenTime >= EncodeTime(9, 0, 0, 0) && OpenTime <= CloseTime;
}

// With the default hours these give 8:00, 8:40 and 15:20, the last being the close less ten
// minutes.
TDateTime TMarketTimeData::GetPreOpen60() const { return IncSecond(OpenTime, -3600); }
TDateTime TMarketTimeData::GetPreOpen20() const { return IncSecond(OpenTime, -1200); }
TDateTime TMarketTimeData::GetAfterDH() const { return IncSecond(CloseTime, -600); }

std::string TMarketTimeData::ToJsonText(bool ACompact) const {
  // The flag passed to JsonWrite is the inverse of ACompact, so ACompact false asks for the
  // non-compact form.
  return JsonWrite(ToJA(), !ACompact);
}

void TMarketTimeData::FromJA(const json::array* AJA) {
  if (!AJA || AJA->size() < 3) return;
  const auto& a = *AJA;
  Date = ReadDateTime(a, 0);
  OpenTime = ReadDateTime(a, 1);
  CloseTime = ReadDateTime(a, 2);
}

void TMarketTimeData::ToJA(json::array* AJA) const {
  if (!AJA) return;
  // Each of the three values is converted from local time to UTC before it becomes ISO text.
  for (TDateTime v : {Date, OpenTime, CloseTime})
    AJA->emplace_back(DateTimeToIsoText(LocalToUTC(v)));
}

// ---- float comparison ----

bool IsSameFloat(double A, double B) {
  constexpr double Resolution = 1e-12;
  // The tolerance is 1e-12 of the smaller magnitude, with 1e-12 as its floor: for 1e6 and 1e6 +
  // 1e-7 it is 1e-6, so they match; near zero the floor applies.
  const double eps = std::max(std::min(std::fabs(A), std::fabs(B)) * Resolution, Resolution);
  return std::fabs(A - B) <= eps;
}

bool IsSameSingle(float A, float B) {
  // The same rule with a 1e-4 tolerance, for single precision.
  constexpr float Resolution = 1e-4f;
  const float eps = std::max(std::min(std::fabs(A), std::fabs(B)) * Resolution, Resolution);
  return std::fabs(A - B) <= eps;
}

// ---- TSPData ----

void TSPData::Clear(const std::string& AStockCode) {
  *this = TSPData{};
  S = AStockCode;
}

// Needs a stock code and a time stamp on today's date.
bool TSPData::IsTodayValid() const { return IsSameDay(T, Now()) && !S.empty(); }

bool TSPData::IsSame(const TSPData& d) const {
  // T, C, CH and CR are not compared; every supply figure uses IsSameFloat.
  return S == d.S && IsSameFloat(F, d.F) && IsSameFloat(K, d.K) && IsSameFloat(M, d.M) &&
         IsSameFloat(R, d.R) && IsSameFloat(FI, d.FI) && IsSameFloat(IR, d.IR) &&
         IsSameFloat(IT, d.IT) && IsSameFloat(BK, d.BK) && IsSameFloat(FD, d.FD) &&
         IsSameFloat(ET, d.ET) && IsSameFloat(PR, d.PR);
}

void TSPData::FromJA(const json::array* AJA) {
  if (!AJA || AJA->size() < 6) return;
  const auto& a = *AJA;
  S = ReadStr(a, 0);
  // T is read as a plain number here but as a date time in FromSimpleJA.
  T = ReadFloat(a, 1);
  F = ReadInt(a, 3);  // position 2 is the sum F + K
  K = ReadInt(a, 4);
  M = ReadInt(a, 5);
  if (a.size() >= 7) R = ReadInt(a, 6);
}

void TSPData::ToJA(json::array* AJA) const {
  if (!AJA) return;
  AJA->emplace_back(S);
  // Writes 7 elements, SafeDateOf of T first and F + K at position 2, so the reader's skip lines
  // up.
  for (double v : {SafeDateOf(T), F + K, F, K, M, R}) AJA->emplace_back(v);
}

void TSPData::FromSimpleJA(const json::array* AJA) {
  // Does not clear. The ten extended fields (FI through CR) are read only from 16 elements, and
  // ToSimpleJA writes just the first 6.
  if (!AJA || AJA->size() < 5) return;
  const auto& a = *AJA;
  S = ReadStr(a, 0);
  T = ReadDateTime(a, 1);
  F = ReadInt(a, 2);
  K = ReadInt(a, 3);
  M = ReadInt(a, 4);
  if (a.size() >= 6) R = ReadInt(a, 5);
  if (a.size() >= 16) {
    FI = ReadInt(a, 6);
    IR = ReadInt(a, 7);
    IT = ReadInt(a, 8);
    BK = ReadInt(a, 9);
    FD = ReadInt(a, 10);
    ET = ReadInt(a, 11);
    PR = ReadInt(a, 12);
    C = ReadInt64(a, 13);
    CH = ReadInt(a, 14);
    CR = ReadFloat(a, 15);
  }
}

void TSPData::ToSimpleJA(json::array* AJA) const {
  if (!AJA) return;
  AJA->emplace_back(S);
  for (double v : {SafeDateOf(T), F, K, M, R}) AJA->emplace_back(v);
}

// ---- TSPSimple ----

void TSPSimple::FromSPData(const TSPData& ASPData) {
  Clear();
  T = ASPData.T;
  F = ASPData.F;
  M = ASPData.M;
  K = ASPData.K;
  R = ASPData.R;
}

bool TSPSimple::IsSame(const TSPSimple& d) const {
  return T == d.T && F == d.F && K == d.K && M == d.M && R == d.R;
}

void TSPSimple::FromJA(const json::array* AJA) {
  // [T, F, K, M, R], with R optional; a shorter array leaves the record unchanged.
  if (!AJA || AJA->size() < 4) return;
  const auto& a = *AJA;
  T = ReadFloat(a, 0);
  F = ReadInt(a, 1);
  K = ReadInt(a, 2);
  M = ReadInt(a, 3);
  if (a.size() >= 5) R = ReadInt(a, 4);
}

// Five elements, SafeDateOf of T first, in the reader's positions.
void TSPSimple::ToJA(json::array* AJA) const {
  if (!AJA) return;
  for (double v : {SafeDateOf(T), F, K, M, R}) AJA->emplace_back(v);
}

// ---- TSPDetail ----

bool TSPDetail::IsSame(const TSPDetail& d) const {
  return T == d.T && F == d.F && M == d.M && K == d.K && R == d.R && FI == d.FI && IR == d.IR &&
         IT == d.IT && PF == d.PF && BK == d.BK && EF == d.EF && FD == d.FD && ET == d.ET &&
         PR == d.PR && GV == d.GV && FR == d.FR && FN == d.FN;
}

void TSPDetail::FromJA(const json::array* AJA) {
  Clear();
  // Clears first. From 20 elements, the twelve investor fields fill positions 5 to 16 in pointer
  // order, then C, CH and CR fill 17 to 19; V needs 21.
  if (!AJA || AJA->size() < 4) return;
  const auto& a = *AJA;
  T = ReadFloat(a, 0);
  F = ReadInt(a, 1);
  K = ReadInt(a, 2);
  M = ReadInt(a, 3);
  if (a.size() >= 5) R = ReadInt(a, 4);
  if (a.size() >= 20) {
    size_t i = 5;
    for (double* p : {&FI, &IR, &IT, &PF, &BK, &EF, &FD, &ET, &PR, &GV, &FR, &FN})
      *p = ReadInt(a, i++);
    C = ReadInt64(a, 17);
    CH = ReadInt(a, 18);
    CR = ReadFloat(a, 19);
  }
  if (a.size() >= 21) V = ReadInt64(a, 20);
}

void TSPDetail::ToJA(json::array* AJA) const {
  if (!AJA) return;
  // Writes all 21 positions, so the output always takes the full read path.
  for (double v : {SafeDateOf(T), F, K, M, R, FI, IR, IT, PF, BK, EF, FD, ET, PR, GV, FR, FN})
    AJA->emplace_back(v);
  AJA->emplace_back(C);
  AJA->emplace_back(CH);
  AJA->emplace_back(CR);
  AJA->emplace_back(V);
}

// ---- TJisuSPData ----

bool TJisuSPData::IsSame(const TJisuSPData& d) const {
  return T == d.T && F == d.F && K == d.K && R == d.R && secsun == d.secsun && bosun == d.bosun &&
         tusun == d.tusun && samosun == d.samosun && banksun == d.banksun && jongsun == d.jongsun &&
         gisun == d.gisun && govsun == d.govsun && etcsun == d.etcsun && jisujuka == d.jisujuka &&
         debi == d.debi && rate == d.rate && volume == d.volume && money == d.money;
}

void TJisuSPData::FromJA(const json::array* AJA) {
  if (!AJA || AJA->size() < 4) return;
  const auto& a = *AJA;
  T = ReadFloat(a, 0);
  F = ReadInt(a, 1);
  K = ReadInt(a, 2);
  R = ReadInt(a, 3);
  // From 18 elements, nine integer fields fill positions 4 to 12 and five float fields fill 13 to
  // 17.
  if (a.size() >= 18) {
    size_t i = 4;
    for (int32_t* p :
         {&secsun, &bosun, &tusun, &samosun, &banksun, &jongsun, &gisun, &govsun, &etcsun})
      *p = ReadInt(a, i++);
    for (double* p : {&jisujuka, &debi, &rate, &volume, &money}) *p = ReadFloat(a, i++);
  }
}

void TJisuSPData::ToJA(json::array* AJA) const {
  if (!AJA) return;
  for (double v : {SafeDateOf(T), F, K, R}) AJA->emplace_back(v);
  for (int32_t v : {secsun, bosun, tusun, samosun, banksun, jongsun, gisun, govsun, etcsun})
    AJA->emplace_back(v);
  for (double v : {jisujuka, debi, rate, volume, money}) AJA->emplace_back(v);
}

// ---- TStockScoreData ----

double TStockScoreData::TotalScore() const { return TruncDecimals(1, (ChartScore + SPScore) / 2); }

double TStockScoreData::ScoreChangeCalc() const {
  const double total = TotalScore();
  // Gives 0 when either the standard score or the total is not positive.
  if (StdScore <= 0 || total <= 0) return 0;
  return TruncDecimals(1, total - StdScore);
}

bool TStockScoreData::IsSame(const TStockScoreData& d) const {
  return ChartScore == d.ChartScore && SPScore == d.SPScore && ScoreDate == d.ScoreDate &&
         StdScore == d.StdScore && StdScoreDate == d.StdScoreDate && ScoreChange == d.ScoreChange;
}

void TStockScoreData::FromJA(const json::array* AJA) {
  if (!AJA || AJA->size() < 2) return;
  const auto& a = *AJA;
  ChartScore = ReadFloat(a, 0);
  SPScore = ReadFloat(a, 1);
  // The score date, standard score and standard date come as a group from 5 elements; ScoreChange
  // needs 6.
  if (a.size() >= 5) {
    ScoreDate = ReadFloat(a, 2);
    StdScore = ReadFloat(a, 3);
    StdScoreDate = ReadFloat(a, 4);
  }
  if (a.size() >= 6) ScoreChange = ReadFloat(a, 5);
}

void TStockScoreData::ToJA(json::array* AJA) const {
  if (!AJA) return;
  // Always six elements, so a written record reads back every field.
  for (double v : {ChartScore, SPScore, ScoreDate, StdScore, StdScoreDate, ScoreChange})
    AJA->emplace_back(v);
}

// ---- TStockFinanceData ----

bool TStockFinanceData::IsSame(const TStockFinanceData& d) const {
  // LoanVol is compared in single precision with a 1e-4 tolerance; the rest use IsSameFloat.
  return IsSameFloat(SPLS, d.SPLS) && IsSameFloat(DEBT, d.DEBT) && IsSameFloat(PER, d.PER) &&
         IsSameFloat(ROE, d.ROE) && IsSameFloat(PBR, d.PBR) && IsSameFloat(EPS, d.EPS) &&
         IsSameFloat(ROA, d.ROA) && IsSameFloat(BPS, d.BPS) && IsSameFloat(SPS, d.SPS) &&
         IsSameFloat(SaleAdd, d.SaleAdd) &&
         IsSameSingle(static_cast<float>(LoanVol), static_cast<float>(d.LoanVol));
}

void TStockFinanceData::FromJA(const json::array* AJA) {
  if (!AJA || AJA->size() < 11) return;
  const auto& a = *AJA;
  size_t i = 0;
  for (double* p : {&SPLS, &DEBT, &PER, &PBR, &ROE, &ROA, &EPS, &BPS, &SPS}) *p = ReadFloat(a, i++);
  LoanVol = ReadInt(a, 9);
  // SaleAdd is cut to 2 decimals when read and again when written.
  SaleAdd = TruncDecimals(2, ReadFloat(a, 10));
}

void TStockFinanceData::ToJA(json::array* AJA) const {
  if (!AJA) return;
  for (double v : {SPLS, DEBT, PER, PBR, ROE, ROA, EPS, BPS, SPS}) AJA->emplace_back(v);
  AJA->emplace_back(LoanVol);
  AJA->emplace_back(TruncDecimals(2, SaleAdd));
}

void TStockFinanceData::FromSimpleJA(const json::array* AJA) {
  if (!AJA || AJA->size() < 6) return;
  const auto& a = *AJA;
  size_t i = 0;
  // The simple form puts ROE before PBR, the reverse of the full form.
  for (double* p : {&SPLS, &DEBT, &PER, &ROE, &PBR, &EPS}) *p = ReadFloat(a, i++);
}

void TStockFinanceData::ToSimpleJA(json::array* AJA) const {
  if (!AJA) return;
  for (double v : {SPLS, DEBT, PER, ROE, PBR, EPS}) AJA->emplace_back(v);
}

// ---- TFinanceDataDetail ----

namespace {
// Zero-padded to four digits, so 987 gives "0987" to compare with year texts.
std::string YearText(int AYear) { return Format("%.4d", {AYear}); }
}  // namespace

void TFinanceDataDetail::ExecCalc() {
  BizProfitPercnt = 0;
  NetProfitPercnt = 0;
  if (SalesAmt > 0) {
    // Margins are percent of sales cut to 2 decimals: sales 2000 and business profit 150 give 7.5;
    // without positive sales both stay 0.
    BizProfitPercnt = TruncDecimals(2, BizProfit / SalesAmt * 100);
    NetProfitPercnt = TruncDecimals(2, NetProfit / SalesAmt * 100);
  }
}

bool TFinanceDataDetail::GetDateText(std::string& AYrText, std::string& AQtText,
                                     bool& AIsEstimated) const {
  // Any 'E' marks an estimate. The year is the text before the first '/' and the quarter the text
  // between the first and second '/': "yyyy/06" gives the year part and "06". Empty text returns
  // false.
  AIsEstimated = DateText.find('E') != std::string::npos;
  AYrText.clear();
  AQtText.clear();
  if (DateText.empty()) return false;
  const auto slash = DateText.find('/');
  AYrText = DateText.substr(0, slash);
  if (slash != std::string::npos) {
    const auto next = DateText.find('/', slash + 1);
    AQtText = DateText.substr(slash + 1, next == std::string::npos ? next : next - slash - 1);
  }
  return true;
}

void TFinanceDataDetail::UpdateProps() {
  IsThisYear = IsLastYear = false;
  IsQt1 = IsQt2 = IsQt3 = IsQt4 = false;
  // Every flag is reset first, so an empty date text leaves none set and QtIdx at -1.
  QtIdx = -1;
  std::string yr, qt;
  bool estimated = false;
  if (!GetDateText(yr, qt, estimated)) return;
  const int thisYear = YearOf(Now());
  IsThisYear = yr == YearText(thisYear);
  IsLastYear = yr == YearText(thisYear - 1);
  IsQt1 = qt == "03";
  IsQt2 = qt == "06";
  IsQt3 = qt == "09";
  IsQt4 = qt == "12";
  // QtIdx is the first matching quarter: "03" gives 0 and "12" gives 3.
  const bool flags[] = {IsQt1, IsQt2, IsQt3, IsQt4};
  for (int i = 0; i < 4; ++i) {
    if (flags[i]) {
      QtIdx = i;
      break;
    }
  }
  const auto parsed = ParseIsoDateTime(yr);
  // DataDate is 0 when the year text does not parse.
  DataDate = parsed ? DateOf(parsed->Value) : 0;
  // The "(E)" mark follows IsForecast, not the 'E' found in the text; the full texts are rebuilt
  // on each call.
  const char* mark = IsForecast ? "(E)" : "";
  DateTextFull = DateText + mark;
  YearTextFull = yr + mark;
}

int32_t TFinanceDataDetail::BetweenYears() const {
  std::string yr, qt;
  bool estimated = false;
  if (!GetDateText(yr, qt, estimated)) return -1;
  // Spaces are trimmed, then the whole remainder must be an integer or EConvertError is raised.
  // The result is the distance from the current year without sign, so one year ahead and one year
  // behind both give 1. No date text gives -1.
  std::string_view s = yr;
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  int32_t year = 0;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), year);
  if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size())
    throw EConvertError("'" + yr + "' is not a valid integer value");
  return std::abs(YearOf(Now()) - year);
}

bool TFinanceDataDetail::IsValid() const {
  // Needs a date text and at least one nonzero amount.
  return !DateText.empty() && (SalesAmt != 0 || BizProfit != 0 || NetProfit != 0);
}

bool TFinanceDataDetail::IsSame(const TFinanceDataDetail& d) const {
  return Idx == d.Idx && DateText == d.DateText && IsSameFloat(SalesAmt, d.SalesAmt) &&
         IsSameFloat(BizProfit, d.BizProfit) && IsSameFloat(NetProfit, d.NetProfit);
}

void TFinanceDataDetail::FromJA(const json::array* AJA) {
  // Does not clear. After reading it recomputes the margins, which replaces any BizProfitPercnt
  // read from position 5, and refreshes the date flags.
  if (!AJA || AJA->size() < 5) return;
  const auto& a = *AJA;
  Idx = ReadInt(a, 0);
  DateText = ReadStr(a, 1);
  SalesAmt = ReadFloat(a, 2);
  BizProfit = ReadFloat(a, 3);
  NetProfit = ReadFloat(a, 4);
  if (a.size() >= 6) BizProfitPercnt = ReadFloat(a, 5);
  if (a.size() >= 7) BizProfitCR = ReadFloat(a, 6);
  if (a.size() >= 8) IsForecast = static_cast<uint8_t>(ReadInt(a, 7)) != 0;
  ExecCalc();
  UpdateProps();
}

void TFinanceDataDetail::ToJA(json::array* AJA) const {
  if (!AJA) return;
  AJA->emplace_back(Idx);
  AJA->emplace_back(DateText);
  for (double v : {SalesAmt, BizProfit, NetProfit, BizProfitPercnt, BizProfitCR})
    AJA->emplace_back(v);
  AJA->emplace_back(Flag(IsForecast));
}

// ---- TFinanceData ----

void TFinanceData::Clear() {
  // PeriodType is left as it was.
  Values.fill(TFinanceDataDetail{});
  FIsIsConsecutiveLoss = false;
}

int32_t TFinanceData::GetDataCount() const {
  int32_t n = 0;
  for (const auto& v : Values) {
    // Counts leading slots only, stopping at the first empty or "0000/00" date; after the
    // newest-first sort these fall at the end.
    if (v.DateText.empty() || v.DateText == "0000/00") break;
    ++n;
  }
  return n;
}

void TFinanceData::SortArrays() {
  auto lower = [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); };
  // A and B are swapped, so the case-insensitive text order is descending and a later month such
  // as "/12" comes before "/09" of the same year.
  std::sort(Values.begin(), Values.end(), [&](const auto& A, const auto& B) {
    return std::lexicographical_compare(B.DateText.begin(), B.DateText.end(), A.DateText.begin(),
                                        A.DateText.end(),
                                        [&](char x, char y) { return lower(x) < lower(y); });
  });
}

void TFinanceData::CheckConsecutiveLoss() {
  // Needs four counted slots, each with a business profit of zero or less, taken in slot order.
  FIsIsConsecutiveLoss = IsValid() && GetDataCount() >= 4 && Values[0].BizProfit <= 0 &&
                         Values[1].BizProfit <= 0 && Values[2].BizProfit <= 0 &&
                         Values[3].BizProfit <= 0;
}

void TFinanceData::ExecCalc() {
  // The sort comes first, so slot i+1 holds the period before slot i.
  if (!IsValid()) return;
  SortArrays();
  for (size_t i = 0; i < SlotCount; ++i) {
    Values[i].ExecCalc();
    // The last slot has no older period, so its BizProfitCR is left as it was.
    if (i + 1 == SlotCount) break;
    double g = 0;
    // Change from the previous period: prev 200 and cur 250 give 25; prev -200 and cur -100 give
    // 50, since the base is |prev|. A sign flip gives 999999 or 999998, and a zero base or an
    // invalid pair gives 0.
    if (Values[i].IsValid() && Values[i + 1].IsValid()) {
      const double cur = Values[i].BizProfit;
      const double prev = Values[i + 1].BizProfit;
      if (prev < 0 && cur > 0)
        g = 999999;  // turned to profit
      else if (prev > 0 && cur < 0)
        g = 999998;  // turned to loss
      else if (prev != 0)
        g = TruncDecimals(2, (cur - prev) / std::fabs(prev) * 100);
    }
    Values[i].BizProfitCR = g;
  }
}

void TFinanceData::UpdateArrays(const std::vector<TFinanceDataDetail>& AArrays) {
  try {
    for (size_t i = 0; i < SlotCount; ++i) {
      // Entries beyond SlotCount are dropped and missing ones become empty; Idx is the input
      // position, set before the sort.
      Values[i] = i < AArrays.size() ? AArrays[i] : TFinanceDataDetail{};
      Values[i].Idx = static_cast<int32_t>(i);
    }
    SortArrays();
  } catch (const std::exception&) {
    // Whatever was copied stays.
  }
}

void TFinanceData::InsertArrays(const TFinanceDataDetail& ADetail) {
  // Shifts every slot down by one and drops the last, so the new detail enters at 0 before the
  // sort places it by date.
  for (size_t i = SlotCount - 1; i > 0; --i) {
    Values[i] = Values[i - 1];
    Values[i].Idx = static_cast<int32_t>(i);
  }
  Values[0] = ADetail;
  Values[0].Idx = 0;
  SortArrays();
}

TFinanceDataDetail TFinanceData::GetLastestValue() const {
  return GetDataCount() > 0 ? Values[0] : TFinanceDataDetail{};
}

TFinanceDataDetail TFinanceData::GetLastestIssuedValue() const {
  // Takes the first slot in slot order whose IsForecast is false, empty slots included; when there
  // is none it gives an empty detail.
  for (const auto& v : Values)
    if (!v.IsForecast) return v;
  return TFinanceDataDetail{};
}

bool TFinanceData::IsSame(const TFinanceData& AData) const {
  // Only the newest and the oldest counted slots are compared, after the period type and the count
  // match on both sides.
  if (PeriodType != AData.PeriodType || !IsValid() || !AData.IsValid()) return false;
  const int32_t n = GetDataCount();
  if (n != AData.GetDataCount()) return false;
  return Values[0].IsSame(AData.Values[0]) && Values[n - 1].IsSame(AData.Values[n - 1]);
}

void TFinanceData::FromJA(const json::array* AJA) {
  // A short array keeps the record. After Clear, a failure reading element 0 or 1 raises to the
  // caller with the slots already cleared.
  if (!AJA || AJA->size() < 2) return;
  Clear();
  PeriodType = static_cast<TFinanceDataPeriodType>(static_cast<uint8_t>(ReadInt(*AJA, 0)));
  const json::array& entries = ReadArray(*AJA, 1);
  // Entries beyond SlotCount are ignored; an entry that fails to read is logged and ends the loop,
  // keeping the slots before it.
  const size_t n = std::min(entries.size(), SlotCount);
  for (size_t i = 0; i < n; ++i) {
    try {
      Values[i].FromJA(ReadArray(entries, i));
    } catch (const std::exception& E) {
      TMyDebug::Instance().DebugOutput("TFinanceData.FromJA|Exception=%s", {LogSafeText(E.what())}, false, true,
                                       "Exception");
      break;
    }
  }
  // The loss check runs on the slots as read, before ExecCalc sorts them; the final sort orders
  // the slots even when ExecCalc returns early on an invalid record.
  CheckConsecutiveLoss();
  ExecCalc();
  SortArrays();
}

void TFinanceData::ToJA(json::array* AJA) const {
  if (!AJA) return;
  AJA->emplace_back(static_cast<int64_t>(PeriodType));
  json::array slots;
  // Every slot is written, empty ones included, so the reader sees SlotCount entries.
  for (const auto& v : Values) slots.emplace_back(v.ToJA());
  AJA->emplace_back(std::move(slots));
}

}  // namespace vantora
