/*
 * Holds the process's stock master. Each TStockItem keeps one stock's quote, extra, supply/demand,
 * finance and signal data under its own lock. TStockItems owns the stocks in FList, with a code
 * index and an upper-cased name map. Whole lists are merged by mark and sweep: Mark zeroes the
 * time stamps, every stock read is stamped, and FinishList removes named stocks left at zero. Live
 * executions go through UpdateCheData, which uses one index probe, applies the tick in place and
 * announces only named stocks that changed.
 */
#include "Data.StockItems.h"

#include <algorithm>
#include <boost/json/array.hpp>
#include <cmath>
#include <cstring>

#include "Data.DayMA.h"
#include "Platform.BaseFolder.h"
#include "Platform.DateTime.h"
#include "Platform.Files.h"
#include "Platform.JsonRead.h"
#include "Platform.JsonWriter.h"
#include "Platform.Text.h"
#include "Protocols.Messages.h"
#include "Utils.MyDebug.h"

namespace vantora {

namespace {

// Parses the code as a signed decimal. Empty input, more than 10 characters, a bare sign, any
// non-digit, or a value outside int32 all give 0. Example: "005930" gives 5930, "-12" gives -12,
// and "A005930" gives 0. Ten digits cannot overflow the int64 accumulator, so checking the range
// after the loop is enough.
int32_t CodeValue(const std::string& ACode) {
  if (ACode.empty() || ACode.size() > 10) return 0;
  int64_t v = 0;
  size_t i = 0;
  const bool negative = ACode[0] == '-';
  if (negative || ACode[0] == '+') i = 1;
  if (i == ACode.size()) return 0;
  for (; i < ACode.size(); ++i) {
    if (ACode[i] < '0' || ACode[i] > '9') return 0;
    v = v * 10 + (ACode[i] - '0');
  }
  if (negative) v = -v;
  if (v < INT32_MIN || v > INT32_MAX) return 0;
  return static_cast<int32_t>(v);
}

// The number of elements of the stock data's array form.
constexpr size_t StockDataLength = 13;

}  // namespace

// ---- TStockItem -------------------------------------------------------------------------

TStockItem::TStockItem(const std::string& AStockCode, TStockItems* AOwner)
    : FOwner(AOwner),
      FTimeStamp(Now()),
      FPrevDayCandle(std::make_shared<TDayCandle>()),
      FStockCodeValue(CodeValue(AStockCode)) {
  // StockCode reads the code back from FStockData.S. The supply/demand record starts cleared under
  // the same code.
  FStockData.S = AStockCode;
  FSPData.Clear(AStockCode);
  // The moving averages are looked up by code when needed; a probe without a code has none.
  if (!AStockCode.empty()) TDayMAItems::Instance().Item(AStockCode);
}

// Finance allocates the finance block lazily and never replaces it, so the stock frees it once,
// here.
TStockItem::~TStockItem() { delete FFinance.load(std::memory_order_acquire); }

namespace {
// A shared empty record that the finance getters return before any finance data has arrived;
// nothing writes to it.
const TFinanceData& NoFinanceData() {
  static const TFinanceData empty;
  return empty;
}
}  // namespace

const TFinanceData& TStockItem::FinanceDataYear() const {
  // Acquire pairs with the release store in Finance, so a reader that sees the pointer also sees
  // the fully built block. No lock is taken here.
  const TFinance* f = FFinance.load(std::memory_order_acquire);
  return f ? f->Year : NoFinanceData();
}

const TFinanceData& TStockItem::FinanceDataQuarter() const {
  const TFinance* f = FFinance.load(std::memory_order_acquire);
  return f ? f->Quarter : NoFinanceData();
}

// Under the lock.
TStockItem::TFinance& TStockItem::Finance() {
  // A relaxed load suffices here because only lock holders create the block. The release store
  // then publishes it to the lock-free getters.
  TFinance* f = FFinance.load(std::memory_order_relaxed);
  if (!f) {
    f = new TFinance;
    FFinance.store(f, std::memory_order_release);
  }
  return *f;
}

std::shared_ptr<TDayCandle> TStockItem::LastDayCandle() const {
  // Returns an aliasing pointer that shares ownership of the stock but points at its
  // FLastDayCandle member. The caller sees the live candle that ApplyCheData updates, and the
  // stock stays alive as long as the pointer does. weak_from_this is empty for a stock that no
  // shared pointer owns.
  auto* candle = const_cast<TDayCandle*>(&FLastDayCandle);
  if (auto self = std::const_pointer_cast<TStockItem>(weak_from_this().lock()))
    return std::shared_ptr<TDayCandle>(std::move(self), candle);
  // A stock not held by a shared pointer (a probe on the stack) hands out a copy.
  std::lock_guard lock(FLock);
  return std::make_shared<TDayCandle>(FLastDayCandle);
}

std::string TStockItem::StockCode() const {
  std::lock_guard lock(FLock);
  return FStockData.S;
}

std::string TStockItem::StockName() const {
  std::lock_guard lock(FLock);
  return FStockData.N;
}

TCandle TStockItem::Candle() const {
  std::lock_guard lock(FLock);
  return FStockData.Candle();
}

bool TStockItem::IsDataValid() const {
  std::lock_guard lock(FLock);
  // Data counts as valid once SP is positive; FromJA and FromSimpleJA also stamp the time only in
  // that case.
  return FStockData.SP > 0;
}

bool TStockItem::IsETF() const {
  std::lock_guard lock(FLock);
  return FStockData.IE;
}

bool TStockItem::IsManaged() const {
  std::lock_guard lock(FLock);
  return FStockData.IM;
}

bool TStockItem::IsSuspended() const {
  std::lock_guard lock(FLock);
  return FStockData.IH;
}

bool TStockItem::IsPrior() const {
  std::lock_guard lock(FLock);
  return FStockData.IP;
}

bool TStockItem::IsKospi() const {
  std::lock_guard lock(FLock);
  return FStockData.MT == TMarketType::mtKOSPI;
}

int32_t TStockItem::ETPType() const {
  std::lock_guard lock(FLock);
  return FStockExtra.ETPType;
}

bool TStockItem::IsETP() const {
  std::lock_guard lock(FLock);
  return FStockExtra.ETPType != 0;
}

bool TStockItem::IsNormalStockEx() const {
  std::lock_guard lock(FLock);
  // A normal stock is not IE, has no ETP type, is not IC and not IP, and has a name; an unnamed
  // stock is never normal.
  return !FStockData.IE && FStockExtra.ETPType == 0 && !FStockData.IC && !FStockData.IP &&
         !FStockData.N.empty();
}

TStockState TStockItem::StockState() const {
  std::lock_guard lock(FLock);
  const int32_t ss = FStockExtra.SS;
  // Only SS values 0 to 4 map to a state; for example, SS 7 or -1 gives ssNone.
  return ss >= 0 && ss <= 4 ? static_cast<TStockState>(ss) : TStockState::ssNone;
}

std::string TStockItem::StockStateText() const {
  std::lock_guard lock(FLock);
  // Joins up to three labels with commas in a fixed order: the IH label, the IM label, then the
  // state's text. No flags and ssNone give an empty string. StockState takes FLock again inside
  // this lock.
  std::vector<std::string> parts;
  if (FStockData.IH) parts.push_back("거래정지");
  if (FStockData.IM) parts.push_back("관리종목");
  const TStockState state = StockState();
  if (state != TStockState::ssNone) parts.push_back(ToString(state));
  std::string r;
  for (const auto& p : parts) {
    if (!r.empty()) r += ",";
    r += p;
  }
  return r;
}

uint64_t TStockItem::MarketCapFull() const {
  std::lock_guard lock(FLock);
  // The current close is used, falling back to SP before the first trade. CS is scaled by 1000 and
  // then multiplied by the price, with overflow checks; an overflow or a negative result gives 0.
  // Example: CS 5000 and close 70000 give 5,000,000 shares and 350,000,000,000.
  const int64_t price = FStockData.Candle().C > 0 ? FStockData.Candle().C : FStockData.SP;
  int64_t shares = 0;
  int64_t value = 0;
  if (__builtin_mul_overflow(FStockExtra.CS, int64_t{1000}, &shares) ||
      __builtin_mul_overflow(shares, price, &value) || value < 0) {
    return 0;
  }
  return static_cast<uint64_t>(value);
}

// This is integer division of the full value: 350,000,000,000 gives 3500, and any value below
// 100,000,000 gives 0.
uint64_t TStockItem::MarketCap() const { return MarketCapFull() / 100000000ull; }

double TStockItem::GetMA(int32_t APeriod) const {
  // StockCode copies the code under the stock lock and releases it before the moving-average store
  // is asked. No code or no entry gives 0.
  const std::string code = StockCode();
  if (code.empty()) return 0;
  const auto entry = TDayMAItems::Instance().Find(code);
  return entry ? entry->GetLastMA(APeriod) : 0;
}

TCandleValueType TStockItem::CompareMA(int32_t APeriod) const {
  std::lock_guard lock(FLock);
  // cvNone covers four cases: no SP, no code, no moving-average entry, or a non-positive average.
  // Otherwise the average is placed against today's candle. Within [L, H] gives cvInCandle, below
  // L gives cvGreat, and above H gives cvLess. For example, L 100, H 110 and average 95 give
  // cvGreat.
  if (FStockData.SP <= 0 || FStockData.S.empty()) return TCandleValueType::cvNone;
  if (!TDayMAItems::Instance().Find(FStockData.S)) return TCandleValueType::cvNone;
  const double ma = GetMA(APeriod);
  if (ma <= 0) return TCandleValueType::cvNone;
  const TCandle& c = FStockData.Candle();
  if (c.L <= ma && ma <= c.H) return TCandleValueType::cvInCandle;
  if (ma < c.L) return TCandleValueType::cvGreat;
  return TCandleValueType::cvLess;
}

TCandleValueType TStockItem::HighType(int32_t AHigh, uint32_t AHighDateU) const {
  std::lock_guard lock(FLock);
  const TCandle& c = FStockData.Candle();
  if (!c.IsValid()) return TCandleValueType::cvNone;
  // AHighDateU is in Unix seconds. Integer division drops the time of day before the shift to a
  // TDateTime day. A high set today is compared with today's high, and an older one with the
  // close.
  const TDateTime highDay = AHighDateU / SecsPerDay + UnixDateDelta;
  const int32_t price = IsSameDay(highDay, Date()) ? c.H : c.C;
  if (AHigh <= 0 || price <= 0) return TCandleValueType::cvNone;
  // A stored high below the price gives cvGreat, an equal one gives cvInCandle, and a higher one
  // gives cvLess. For example, a W52 of 10000 from last week and a close of 10100 give cvGreat.
  if (AHigh < price) return TCandleValueType::cvGreat;
  if (AHigh == price) return TCandleValueType::cvInCandle;
  return TCandleValueType::cvLess;
}

// The three W getters differ only in the high and date they pass, and HighType takes FLock again.
TCandleValueType TStockItem::GetW26Type() const {
  std::lock_guard lock(FLock);
  return HighType(FNewHighPriceData.W26, FNewHighPriceData.W26DateU);
}

TCandleValueType TStockItem::GetW52Type() const {
  std::lock_guard lock(FLock);
  return HighType(FNewHighPriceData.W52, FNewHighPriceData.W52DateU);
}

TCandleValueType TStockItem::GetW260Type() const {
  std::lock_guard lock(FLock);
  return HighType(FNewHighPriceData.W260, FNewHighPriceData.W260DateU);
}

double TStockItem::GetW52Ratio() const {
  std::lock_guard lock(FLock);
  // today is today's midnight in Unix seconds, so only a W52 date stored at exactly that second
  // uses today's high as the top. The ratio is (C - W52Low) / (top - W52Low). Low 8000, top 12000
  // and close 11000 give 0.75, and a zero or negative range gives 0.
  const uint64_t today = static_cast<uint64_t>(std::llround((Date() - UnixDateDelta) * SecsPerDay));
  const TCandle& c = FStockData.Candle();
  const double top = uint64_t{FNewHighPriceData.W52DateU} == today ? c.H : FNewHighPriceData.W52;
  const double range = top - FNewHighPriceData.W52Low;
  return range > 0 ? (c.C - FNewHighPriceData.W52Low) / range : 0;
}

double TStockItem::ChangeRatePercnt() const {
  std::lock_guard lock(FLock);
  const double rate = FStockData.ChangeRate();
  // The rate is returned even when SP is not positive. That case is only logged, with the name and
  // code passed through LogSafeText.
  if (FStockData.SP <= 0) {
    TMyDebug::Instance().DebugOutput("기준가오류|%s|%s|SP=%d|ChangeRate=%.2f",
                                     {LogSafeText(FStockData.N), LogSafeText(FStockData.S), FStockData.SP, rate}, true, true,
                                     "_기준가오류");
  }
  return rate;
}

bool TStockItem::IsCandleUp() const {
  std::lock_guard lock(FLock);
  return FStockData.Candle().IsUp();
}

int32_t TStockItem::CandleHeightWithTail() const {
  std::lock_guard lock(FLock);
  return FStockData.Candle().H - FStockData.Candle().L;
}

int32_t TStockItem::CandleTopTailHeight() const {
  std::lock_guard lock(FLock);
  const TCandle& c = FStockData.Candle();
  // The top tail runs from H down to the top of the body: the close of a rising candle, otherwise
  // the open.
  return c.H - (IsCandleUp() ? c.C : c.O);
}

double TStockItem::CandleTopTailPercent() const {
  std::lock_guard lock(FLock);
  const int32_t height = CandleHeightWithTail();
  // Example: H 110, L 100 and a rising close of 105 give a tail of 5 over a height of 10, which is
  // 50 percent. A zero height gives 0.
  return height > 0 ? static_cast<double>(CandleTopTailHeight()) / height * 100 : 0;
}

void TStockItem::UpdateCheData(const TNetCheData& ACheData) {
  bool named = false;
  // Applies the tick at the current time and discards both the changed result and the name flag,
  // so nothing is announced from here.
  ApplyCheData(ACheData, named);
}

bool TStockItem::ApplyCheData(const TNetCheData& ACheData, bool& ANamed) {
  return ApplyCheData(ACheData, ANamed, Now());
}

bool TStockItem::ApplyCheData(const TNetCheData& ACheData, bool& ANamed, TDateTime ANow) {
  std::lock_guard lock(FLock);
  const TDateTime now = ANow;
  // A tick dated on a different day from ANow is logged but still applied.
  if (!IsSameDay(ACheData.Candle.T, DateOf(now))) {
    TMyDebug::Instance().DebugOutput("%s|%s|%s", {LogSafeText(FStockData.N), LogSafeText(FStockData.S), ACheData.ToJson()},
                                     true, true, "체결시간_오류");
  }
  // ANamed lets the caller announce only named stocks. The change is judged against the candle
  // before SetCandle overwrites it.
  ANamed = !FStockData.N.empty();
  const bool changed = FStockData.Candle().IsChanged(ACheData.Candle);
  FStockData.SetCandle(ACheData.Candle, now);
  // The day's candle is updated in place in the stock's own list.
  FLastDayCandle.Update(ACheData.Candle);
  // Put replaces the day list's slot for the same date, or pushes the previous day back once the
  // date moves on, so the list's newest slot follows the live candle.
  FDayCandles.AddOrUpdate(&FLastDayCandle);
  return changed;
}

void TStockItem::InitPrices() {
  std::lock_guard lock(FLock);
  FStockData.InitPrices();
}

void TStockItem::ClearSPData() {
  std::lock_guard lock(FLock);
  FSPData.Clear(FStockData.S);
}

void TStockItem::UpdateFinanceData(const boost::json::array* AFinanceDataJA) {
  TFinanceData data;
  data.FromJA(AFinanceDataJA);
  UpdateFinanceData(data);
}

void TStockItem::UpdateFinanceData(const TFinanceData& AFinanceData) {
  std::lock_guard lock(FLock);
  // Only quarter and year periods are stored, each in its own half of the lazily created finance
  // block; any other period type is ignored. The stored copy then recomputes its consecutive-loss
  // flag.
  if (AFinanceData.PeriodType == TFinanceDataPeriodType::fdQurter) {
    TFinanceData& quarter = Finance().Quarter;
    quarter = AFinanceData;
    quarter.CheckConsecutiveLoss();
  } else if (AFinanceData.PeriodType == TFinanceDataPeriodType::ftYear) {
    TFinanceData& year = Finance().Year;
    year = AFinanceData;
    year.CheckConsecutiveLoss();
  }
}

void TStockItem::UpdateStockFinanceData(const boost::json::array* AStockFinanceDataJA) {
  TStockFinanceData data;
  data.FromJA(AStockFinanceDataJA);
  UpdateStockFinanceData(data);
}

void TStockItem::UpdateStockFinanceData(const TStockFinanceData& AData) {
  std::string code;
  {
    std::lock_guard lock(FLock);
    // The new data is stored even when it is unchanged. Only a change sends
    // TMsgStockFinanceDataChanged, with the code copied under the lock and the message sent after
    // the lock is released.
    const bool changed = FStockFinanceData.IsChanged(AData);
    FStockFinanceData = AData;
    if (!changed) return;
    code = FStockData.S;
  }
  TMessageManager::DefaultManager().SendMessage(TMsgStockFinanceDataChanged(code));
}

void TStockItem::CheckLogConsecutiveLoss() const {
  std::lock_guard lock(FLock);
  const TFinanceData& year = FinanceDataYear();
  // Only a year record flagged as a consecutive loss is logged.
  if (!year.FIsIsConsecutiveLoss) return;
  TMyDebug::Instance().DebugOutput("%s|%s|%s",
                                   {LogSafeText(FStockData.N), LogSafeText(FStockData.S), year.ToJson()}, false,
                                   true, "재무조회_연속적자");
}

void TStockItem::FromJA(const boost::json::array* AJA) {
  if (!AJA) return;
  std::lock_guard lock(FLock);
  const boost::json::array& a = *AJA;
  // Array layout: elements 0 to 12 hold stock data, 13 the new-high data, 14 the extra, 15 yearly
  // results, 16 supply/demand, 17 golden cross, 18 stock finance, 19 dead cross and 20 score.
  // FStockData is cleared first, so an array shorter than 13 leaves it cleared. Later parts
  // missing from the array keep their old values.
  FStockData.Clear();
  if (a.size() >= StockDataLength) FStockData.FromJA(AJA);
  if (a.size() > 13) FNewHighPriceData.FromJA(&ReadArray(a, 13));
  if (a.size() > 14) FStockExtra.FromJA(&ReadArray(a, 14));
  if (a.size() > 15) {
    // A reader given fewer than two elements leaves the results as they are.
    const boost::json::array& year = ReadArray(a, 15);
    if (year.size() >= 2) Finance().Year.FromJA(&year);
  }
  if (a.size() > 16) FSPData.FromJA(&ReadArray(a, 16));
  if (a.size() > 17) FGoldenCrossData.FromJA(&ReadArray(a, 17));
  if (a.size() > 18) FStockFinanceData.FromJA(&ReadArray(a, 18));
  if (a.size() > 19) FDeadCrossData.FromJA(&ReadArray(a, 19));
  if (a.size() > 20) FStockScoreData.FromJA(&ReadArray(a, 20));
  CheckLogConsecutiveLoss();
  // A read without a positive SP keeps the old time stamp.
  if (FStockData.SP > 0) FTimeStamp = Now();
}

void TStockItem::FromCompactJA(const boost::json::array* AJA) {
  if (!AJA) return;
  std::lock_guard lock(FLock);
  FStockData.Clear();
  // Element 0 holds the compact stock data. The stock's other parts are left untouched, and the
  // time stamp is always set.
  if (!AJA->empty()) FStockData.FromCompactJA(&ReadArray(*AJA, 0));
  FTimeStamp = Now();
}

void TStockItem::FromSimpleJA(const boost::json::array* AJA) {
  if (!AJA) return;
  std::lock_guard lock(FLock);
  const boost::json::array& a = *AJA;
  // Every part this form carries is reset first, so a missing element leaves that part at its
  // default. Golden cross, dead cross and yearly results are not touched. Layout: 0 stock data, 1
  // extra, 2 supply/demand, 3 stock finance, 4 new-high data, 5 score.
  FStockData.Clear();
  FStockExtra = TStockExtra{};
  FSPData = TSPData{};
  FStockFinanceData = TStockFinanceData{};
  FNewHighPriceData = TNewHighPriceData{};
  FStockScoreData.Clear();
  if (a.size() > 0) FStockData.FromJA(&ReadArray(a, 0));
  if (a.size() > 1) FStockExtra.FromSimpleJA(&ReadArray(a, 1));
  if (a.size() > 2) FSPData.FromSimpleJA(&ReadArray(a, 2));
  if (a.size() > 3) FStockFinanceData.FromSimpleJA(&ReadArray(a, 3));
  if (a.size() > 4) FNewHighPriceData.FromJA(&ReadArray(a, 4));
  if (a.size() > 5) FStockScoreData.FromJA(&ReadArray(a, 5));
  if (FStockData.SP > 0) FTimeStamp = Now();
}

void TStockItem::ToJA(boost::json::array* AJA) const {
  if (!AJA) return;
  std::lock_guard lock(FLock);
  // Writes the FromJA layout. Element 15 is written as an empty array, and FromJA reads yearly
  // results only from two or more elements, so a round trip keeps the yearly results already held.
  AJA->reserve(AJA->size() + 21);
  FStockData.ToJA(AJA);
  AJA->push_back(FNewHighPriceData.ToJA());
  AJA->push_back(FStockExtra.ToJA());
  AJA->push_back(boost::json::array());  // yearly results are never written
  AJA->push_back(FSPData.ToJA());
  AJA->push_back(FGoldenCrossData.ToJA());
  AJA->push_back(FStockFinanceData.ToJA());
  AJA->push_back(FDeadCrossData.ToJA());
  AJA->push_back(FStockScoreData.ToJA());
}

std::string TStockItem::ToJson() const {
  boost::json::array a;
  ToJA(&a);
  return JsonWrite(a);
}

// ---- TStockItems::TCodeIndex ------------------------------------------------------------

uint64_t TStockItems::TCodeIndex::Hash(std::string_view ACode) {
  // Codes are short: eight bytes at a time, mixed by multiplication.
  uint64_t h = 0x9E3779B97F4A7C15ull ^ ACode.size();
  size_t i = 0;
  for (; i + 8 <= ACode.size(); i += 8) {
    uint64_t w;
    std::memcpy(&w, ACode.data() + i, 8);
    h = (h ^ w) * 0xBF58476D1CE4E5B9ull;
    h ^= h >> 31;
  }
  // A six-byte code never enters the loop, so all six of its bytes are loaded here. Other lengths
  // leave a tail under eight bytes, which is copied into a zeroed word.
  if (ACode.size() == 6) {  // a listed code: the same bytes read in fixed-size steps
    uint32_t lo = 0;
    uint16_t hi = 0;
    std::memcpy(&lo, ACode.data(), 4);
    std::memcpy(&hi, ACode.data() + 4, 2);
    const uint64_t w = uint64_t{lo} | (uint64_t{hi} << 32);
    h = (h ^ w) * 0xBF58476D1CE4E5B9ull;
    h ^= h >> 31;
  } else if (i < ACode.size()) {
    uint64_t w = 0;
    std::memcpy(&w, ACode.data() + i, ACode.size() - i);
    h = (h ^ w) * 0xBF58476D1CE4E5B9ull;
    h ^= h >> 31;
  }
  // A final multiply and shift spread the high bits into the low bits, which the table mask
  // selects.
  h *= 0x94D049BB133111EBull;
  return h ^ (h >> 29);
}

bool TStockItems::TCodeIndex::Matches(const TSlot& ASlot, uint64_t AHash, std::string_view ACode) {
  // The stored hash and length reject most slots cheaply. Keys of up to InlineKey bytes are
  // compared inside the slot. Longer keys are compared against the stock's FIndexCode, which Add
  // sets to the inserted key and RemoveAt clears only after the erase.
  if (ASlot.Hash != AHash || ASlot.Length != ACode.size()) return false;
  if (ACode.size() == 6) return std::memcmp(ASlot.Key, ACode.data(), 6) == 0;  // inlined
  if (ACode.size() <= InlineKey) return std::memcmp(ASlot.Key, ACode.data(), ACode.size()) == 0;
  return ASlot.Stock->FIndexCode == ACode;
}

TStockItem* TStockItems::TCodeIndex::Find(std::string_view ACode) const {
  // Probes linearly from the hash's home slot, and an empty slot ends the search. Insert keeps the
  // table at most half full, so an empty slot always exists and the loop ends. The size is a power
  // of two (64, then doubling), and FMask is the size minus one.
  if (FSlots.empty()) return nullptr;
  const uint64_t hash = Hash(ACode);
  for (size_t i = hash & FMask;; i = (i + 1) & FMask) {
    const TSlot& slot = FSlots[i];
    if (!slot.Stock) return nullptr;
    if (Matches(slot, hash, ACode)) return slot.Stock;
  }
}

void TStockItems::TCodeIndex::Insert(std::string_view ACode, TStockItem* AStock) {
  // The table grows before the count would pass half the slots. For example, with 64 slots and 32
  // entries, inserting the 33rd gives 66 > 64 and doubles the table to 128. Duplicates are not
  // checked; Add looks the code up first.
  if ((FCount + 1) * 2 > FSlots.size()) Grow();
  TSlot slot;
  slot.Hash = Hash(ACode);
  slot.Stock = AStock;
  slot.Length = static_cast<uint32_t>(ACode.size());
  if (ACode.size() <= InlineKey) std::memcpy(slot.Key, ACode.data(), ACode.size());
  Place(slot);
  ++FCount;
}

void TStockItems::TCodeIndex::Erase(std::string_view ACode, const TStockItem* AStock) {
  if (FSlots.empty()) return;
  // The entry is found by stock pointer, probing from the code's home slot, so ACode must be the
  // key the stock was inserted under. A pointer not met before an empty slot leaves the table
  // unchanged.
  size_t i = Hash(ACode) & FMask;
  while (FSlots[i].Stock != AStock) {
    if (!FSlots[i].Stock) return;
    i = (i + 1) & FMask;
  }
  // Backward shift: later entries of the run move up so no probe sequence breaks.
  for (size_t j = (i + 1) & FMask; FSlots[j].Stock; j = (j + 1) & FMask) {
    // An entry at j stays where it is when its home lies cyclically in (i, j], since moving it to
    // i would put it before its home. Example: with the hole at 5, an entry at 7 whose home is 6
    // stays. One whose home is 4 moves to 5, and the hole moves to 7.
    const size_t home = FSlots[j].Hash & FMask;
    const bool between = i <= j ? (i < home && home <= j) : (i < home || home <= j);
    if (between) continue;
    Put(FSlots[i], FSlots[j]);
    i = j;
  }
  Put(FSlots[i], TSlot{});
  --FCount;
}

void TStockItems::TCodeIndex::Prefetch(std::string_view ACode) const {
  // Prefetch runs without the collection lock, so it reads the published hint instead of FSlots.
  // Grow keeps every old array in FRetired and every hint in FHints, and Clear keeps the array
  // allocated. A stale hint therefore still points at live memory.
  const THint* hint = FHint.load(std::memory_order_acquire);
  if (!hint) return;
  const uint64_t hash = Hash(ACode);
  const size_t i = hash & hint->Mask;
  auto& first = const_cast<TSlot&>(hint->Slots[i]);
  auto& second = const_cast<TSlot&>(hint->Slots[(i + 1) & hint->Mask]);
  // The code sits in one of its first two slots nearly always (the index is at most half
  // full). No branch on what is read: the tick is read on while the slot loads, and the
  // stock is asked for when it arrives. A wrong guess only asks for lines in vain.
  const uint64_t firstHash = std::atomic_ref<uint64_t>(first.Hash).load(std::memory_order_relaxed);
  TStockItem* const a = std::atomic_ref<TStockItem*>(first.Stock).load(std::memory_order_relaxed);
  TStockItem* const b = std::atomic_ref<TStockItem*>(second.Stock).load(std::memory_order_relaxed);
  const TStockItem* stock = firstHash == hash ? a : b;
  if (stock) stock->PrefetchHot();  // only addresses: the stock itself is not read
}

// Hash and Stock, the two fields Prefetch reads without the lock, are stored through atomic
// references. Length and Key are read only under the lock.
void TStockItems::TCodeIndex::Put(TSlot& ADst, const TSlot& ASrc) {
  ADst.Length = ASrc.Length;
  std::memcpy(ADst.Key, ASrc.Key, InlineKey);
  std::atomic_ref<uint64_t>(ADst.Hash).store(ASrc.Hash, std::memory_order_relaxed);
  std::atomic_ref<TStockItem*>(ADst.Stock).store(ASrc.Stock, std::memory_order_relaxed);
}

void TStockItems::TCodeIndex::Clear() {
  // The array stays allocated (clear keeps it): a racing Prefetch reads live memory.
  FHint.store(nullptr, std::memory_order_release);
  FSlots.clear();
  FMask = 0;
  FCount = 0;
}

void TStockItems::TCodeIndex::Place(const TSlot& ASlot) {
  // Takes the first empty slot from the home slot onward; Insert's growth and Grow's larger table
  // ensure one exists.
  size_t i = ASlot.Hash & FMask;
  while (FSlots[i].Stock) i = (i + 1) & FMask;
  Put(FSlots[i], ASlot);
}

// Rehashes into a table of 64 slots, or twice the old size. It then retires the old array if it
// owned memory and publishes a hint for the new one with release ordering, so Prefetch sees a
// complete table.
void TStockItems::TCodeIndex::Grow() {
  std::vector<TSlot> old;
  old.swap(FSlots);
  FSlots.assign(old.empty() ? 64 : old.size() * 2, TSlot{});
  FMask = FSlots.size() - 1;
  for (const TSlot& slot : old)
    if (slot.Stock) Place(slot);
  if (old.capacity() > 0) FRetired.push_back(std::move(old));
  FHints.push_back(std::make_unique<THint>(THint{FSlots.data(), FMask}));
  FHint.store(FHints.back().get(), std::memory_order_release);
}

// ---- TStockItems ------------------------------------------------------------------------

TStockItems::TStockItems() : FFileName(DataFolder() / "stocks.json") {
  // The default file is stocks.json in the data folder. Three handlers apply new-high,
  // golden-cross and dead-cross data to the stock with the message's code. They reach only a named
  // stock, since IterateItem goes through Find.
  auto& manager = TMessageManager::DefaultManager();
  FSubscriptions.push_back(
      SubscribeScoped<TMsgNewHighPriceData>(manager, [this](const TMsgNewHighPriceData& AMsg) {
        IterateItem(AMsg.StockCode, [&](const TStockItemPtr& AStock) {
          AStock->SetNewHighPriceData(AMsg.NewHighPriceData);
        });
      }));
  FSubscriptions.push_back(SubscribeScoped<TMsgGoldenCrossDataUpdate>(
      manager, [this](const TMsgGoldenCrossDataUpdate& AMsg) {
        IterateItem(AMsg.StockCode, [&](const TStockItemPtr& AStock) {
          AStock->SetGoldenCrossData(AMsg.GoldenCrossData);
        });
      }));
  FSubscriptions.push_back(SubscribeScoped<TMsgDeadCrossDataUpdate>(
      manager, [this](const TMsgDeadCrossDataUpdate& AMsg) {
        IterateItem(AMsg.StockCode, [&](const TStockItemPtr& AStock) {
          AStock->SetDeadCrossData(AMsg.DeadCrossData);
        });
      }));
}

TStockItems::~TStockItems() {
  // Subscriptions are dropped first, so no handler runs during teardown. Events are then disabled
  // and the containers emptied directly, so no icRemove is announced, and every stock loses its
  // owner pointer.
  FSubscriptions.clear();
  std::lock_guard lock(FLock);
  FDisableEvent = true;
  for (const auto& stock : FList) stock->FOwner = nullptr;
  FList.clear();
  FDic.Clear();
  FNameDic.clear();
}

int32_t TStockItems::Count() const {
  std::lock_guard lock(FLock);
  return static_cast<int32_t>(FList.size());
}

TStockItemPtr TStockItems::RawFind(const std::string& AStockCode) const {
  std::lock_guard lock(FLock);
  // Finds named and unnamed stocks alike. shared_from_this holds because FList also holds every
  // indexed stock.
  TStockItem* stock = FDic.Find(AStockCode);
  return stock ? stock->shared_from_this() : nullptr;
}

bool TStockItems::Exists(const std::string& AStockCode) const {
  return RawFind(AStockCode) != nullptr;
}

TStockItemPtr TStockItems::Find(const std::string& AStockCode) const {
  // Only named stocks are found. An unnamed one, such as a stock created by a tick before any list
  // arrived, gives nullptr.
  auto stock = RawFind(AStockCode);
  if (!stock || stock->StockName().empty()) return nullptr;
  return stock;
}

TStockItemPtr TStockItems::StockItem(const std::string& AStockCode) const {
  return Find(AStockCode);
}

bool TStockItems::Lists(const TStockItem& AStock, std::string_view ACode) const {
  // True only when the stock belongs to this collection, is indexed under exactly ACode, and has a
  // name. The collection lock is taken before the stock's lock.
  std::lock_guard lock(FLock);
  // The index holds one stock per code, and a stock's index code is the key it is under.
  if (AStock.FOwner != this || !AStock.FIndexed || AStock.FIndexCode != ACode) return false;
  std::lock_guard stockLock(AStock.FLock);
  return !AStock.FStockData.N.empty();
}

// Without AAutoCreate, only a named stock is returned. With it, an unnamed stock is reused and a
// missing one is created, read and added, which announces icAdd. A readable array refreshes an
// existing stock, and Reindex follows because its name may have changed.
TStockItemPtr TStockItems::StockItem(const std::string& AStockCode, bool AAutoCreate,
                                     const boost::json::array* ADataJO) {
  // A shorter array would blank the code and name of the stock it is read into.
  const bool readable = ADataJO && ADataJO->size() >= StockDataLength;
  TStockItemPtr stock = Find(AStockCode);
  if (!stock && AAutoCreate) stock = RawFind(AStockCode);  // a stock without a name
  if (stock) {
    if (readable) {
      stock->FromJA(ADataJO);
      Reindex(stock);
    }
    return stock;
  }
  if (!AAutoCreate) return nullptr;
  stock = std::make_shared<TStockItem>(AStockCode, this);
  if (readable) stock->FromJA(ADataJO);
  Add(stock);
  return stock;
}

std::string TStockItems::StockName(const std::string& AStockCode) const {
  const auto stock = Find(AStockCode);
  return stock ? stock->StockName() : std::string();
}

std::string TStockItems::StockCode(const std::string& AStockName) const {
  TStockItemPtr stock;
  {
    std::lock_guard lock(FLock);
    // Names are matched upper-cased, so the lookup ignores case, and the code is read after the
    // collection lock is released. When two stocks share a name, the one indexed last wins.
    const auto it = FNameDic.find(text::Upper(AStockName));
    if (it == FNameDic.end()) return {};
    stock = it->second;
  }
  return stock->StockCode();
}

std::vector<TStockItemPtr> TStockItems::ToArray() const {
  std::lock_guard lock(FLock);
  // Returns a copy of the list, so callers iterate without holding the collection lock.
  return FList;
}

// This getter and the others below it give 0 for an unknown or unnamed code.
int64_t TStockItems::GetC(const std::string& AStockCode) const {
  const auto stock = StockItem(AStockCode);
  return stock ? stock->Candle().C : 0;
}

double TStockItems::GetCR(const std::string& AStockCode) const {
  const auto stock = StockItem(AStockCode);
  return stock ? stock->ChangeRatePercnt() : 0;
}

uint64_t TStockItems::GetVol(const std::string& AStockCode) const {
  const auto stock = StockItem(AStockCode);
  return stock ? stock->Candle().V : 0;
}

uint64_t TStockItems::GetStockMarketCap(const std::string& AStockCode) const {
  const auto stock = StockItem(AStockCode);
  return stock ? stock->MarketCap() : 0;
}

int32_t TStockItems::GetStockCodeValue(const std::string& AStockCode) const {
  const auto stock = StockItem(AStockCode);
  return stock ? stock->StockCodeValue() : 0;
}

TDateTime TStockItems::GetLastTradeTime(const std::string& AStockCode) const {
  const auto stock = StockItem(AStockCode);
  return stock ? stock->SPData().T : 0;
}

void TStockItems::Iterate(const TIterStockItem& AIter) const {
  if (!AIter) return;
  // Iterates a snapshot and skips unnamed stocks. An exception from the callback is swallowed, so
  // the remaining stocks are still visited.
  for (const auto& stock : ToArray()) {
    if (stock->StockName().empty()) continue;
    try {
      AIter(stock);
    } catch (...) {
    }
  }
}

void TStockItems::IterateItem(const std::string& AStockCode, const TIterStockItem& AIter) const {
  if (!AIter) return;
  // The callback runs at most once, only for a named stock, and its exceptions are not caught.
  if (const auto stock = Find(AStockCode)) AIter(stock);
}

void TStockItems::Announce(TItemChangeType AChangeType, const TStockItemPtr& AStock) {
  // Nothing is sent while events are disabled; the message goes out before the callback is called.
  if (FDisableEvent) return;
  TMsgStockItemChange msg;
  msg.ChangeType = AChangeType;
  msg.StockItem = AStock;
  TMessageManager::DefaultManager().SendMessage(msg);
  if (FOnStockItemChange) FOnStockItemChange(AChangeType, AStock);
}

void TStockItems::Reindex(const TStockItemPtr& AStock) {
  std::lock_guard lock(FLock);
  // Only indexed stocks are re-keyed, and only when the upper-cased name differs from the stored
  // one. The old name entry is erased only if it still points at this stock, since another stock
  // may have taken that name. An empty name is not indexed.
  if (!AStock->FIndexed) return;
  const std::string name = text::Upper(AStock->StockName());
  if (name == AStock->FIndexName) return;
  const auto it = FNameDic.find(AStock->FIndexName);
  if (it != FNameDic.end() && it->second == AStock) FNameDic.erase(it);
  AStock->FIndexName = name;
  if (!name.empty()) FNameDic[name] = AStock;
}

void TStockItems::Add(const TStockItemPtr& AStockItem) {
  if (!AStockItem) return;
  std::lock_guard lock(FLock);
  const std::string code = AStockItem->StockCode();
  // A code that is already present keeps its first stock, and the new one is dropped without
  // notice. FIndexCode and FIndexName are the keys that RemoveAt and Reindex use later. icAdd is
  // announced while the lock is held.
  if (FDic.Find(code)) return;
  FList.push_back(AStockItem);
  AStockItem->FOwner = this;
  AStockItem->FIndexed = true;
  AStockItem->FIndexCode = code;
  FDic.Insert(code, AStockItem.get());
  AStockItem->FIndexName = text::Upper(AStockItem->StockName());
  if (!AStockItem->FIndexName.empty()) FNameDic[AStockItem->FIndexName] = AStockItem;
  Announce(TItemChangeType::icAdd, AStockItem);
}

void TStockItems::RemoveAt(size_t AIndex) {
  // The local reference keeps the stock alive after it leaves FList until the announcement is
  // done. Handlers still see FOwner set; it is cleared last.
  TStockItemPtr stock = FList[AIndex];
  FList.erase(FList.begin() + static_cast<std::ptrdiff_t>(AIndex));
  // The stored keys, not the current code and name: both may have changed since.
  FDic.Erase(stock->FIndexCode, stock.get());
  const auto name = FNameDic.find(stock->FIndexName);
  if (name != FNameDic.end() && name->second == stock) FNameDic.erase(name);
  stock->FIndexed = false;
  stock->FIndexCode.clear();
  stock->FIndexName.clear();
  Announce(TItemChangeType::icRemove, stock);
  stock->FOwner = nullptr;
}

void TStockItems::Remove(const std::string& AStockCode) {
  std::lock_guard lock(FLock);
  // RawFind takes FLock again inside this lock.
  if (const auto stock = RawFind(AStockCode)) Remove(stock);
}

void TStockItems::Remove(const TStockItemPtr& AStockItem) {
  if (!AStockItem) return;
  std::lock_guard lock(FLock);
  // Removal is a linear search of the list.
  const auto pos = std::find(FList.begin(), FList.end(), AStockItem);
  if (pos == FList.end()) return;
  RemoveAt(static_cast<size_t>(pos - FList.begin()));
}

void TStockItems::Clear() {
  // Removes stocks from the back, announcing icRemove for each one.
  std::lock_guard lock(FLock);
  while (!FList.empty()) RemoveAt(FList.size() - 1);
}

void TStockItems::Updated(const TStockItemPtr& AItem) {
  if (!AItem) return;
  // Stamps the time, follows any name change, then announces icUpdate.
  AItem->SetTimeStamp(Now());
  Reindex(AItem);
  Announce(TItemChangeType::icUpdate, AItem);
}

void TStockItems::Prefetch(std::string_view AStockCode) const { FDic.Prefetch(AStockCode); }

void TStockItems::UpdateCheData(const TNetCheData& ACheData) {
  if (ACheData.SC.empty()) return;
  // One lookup per tick, no reference count taken unless the change is announced; a stock
  // without a name is updated in place but not announced.
  TStockItemPtr changed;
  {
    std::lock_guard lock(FLock);
    if (TStockItem* stock = FDic.Find(ACheData.SC)) {
      stock->PrefetchHot();
      const TDateTime now = Now();  // read while the stock's lines load
      bool named = false;
      const bool differs = stock->ApplyCheData(ACheData, named, now);
      if (named && differs) changed = stock->shared_from_this();
    } else {
      // A code not yet known creates a bare stock, applies the tick and adds it. This announces
      // icAdd under the lock even though the stock has no name.
      auto created = std::make_shared<TStockItem>(ACheData.SC, this);
      created->UpdateCheData(ACheData);
      Add(created);
    }
  }
  // TMsgRTCandleChanged is sent after the lock is released, and FLastCheTimeStamp is written
  // outside the lock.
  if (changed) TMessageManager::DefaultManager().SendMessage(TMsgRTCandleChanged(std::move(changed)));
  FLastCheTimeStamp = ACheData.Candle.T;
}

void TStockItems::CalcMarketCaps() {
  // Sums MarketCap over named stocks, leaving out those for which IsETP or IsSPAC holds, and
  // stores the total once at the end.
  uint64_t total = 0;
  Iterate([&](const TStockItemPtr& AStock) {
    if (AStock->IsETP() || AStock->IsSPAC()) return;
    total += AStock->MarketCap();
  });
  FMarketCaps = total;
}

void TStockItems::Mark() {
  // Zeroes the time stamp of every named stock. Each stock read afterwards is stamped with Now,
  // and Sweep removes the named ones still at zero. Unnamed stocks are never swept.
  Iterate([](const TStockItemPtr& AStock) { AStock->SetTimeStamp(0); });
}

void TStockItems::Sweep() {
  for (const auto& stock : ToArray()) {
    if (stock->StockName().empty() || stock->TimeStamp() != 0) continue;
    Remove(stock);
  }
}

void TStockItems::FinishList(bool ASendReceived) {
  // The sweep runs before the market caps are summed, so removed stocks are not counted.
  Sweep();
  CalcMarketCaps();
  FIsLoaded = true;
  if (ASendReceived) TMessageManager::DefaultManager().SendMessage(TMsgStockItemsReceived());
  TMyDebug::Instance().DebugOutput("StockItems|Count=%d", {Count()}, false);
}

void TStockItems::FromJA(const boost::json::array* AJA) {
  if (!AJA) return;
  // Only elements with at least 13 entries and a six-character code are read, and each one creates
  // or refreshes its stock and stamps it. This form ends without TMsgStockItemsReceived.
  Mark();
  for (const boost::json::value& v : *AJA) {
    if (v.is_null()) continue;
    const boost::json::array& element = ReadArray(v);
    // An element shorter than the stock data form would blank a listed stock's code and
    // name; it is skipped (and its stock swept) like an element without a valid code.
    if (element.size() < StockDataLength) continue;
    const std::string code = ReadStr(element, 0);
    if (code.size() != 6) continue;
    if (const auto stock = StockItem(code, true, &element)) stock->SetTimeStamp(Now());
  }
  FinishList(false);
}

void TStockItems::ApplyPlainElement(const boost::json::value& AElement, TListKind AKind) {
  const boost::json::array& element = ReadArray(AElement);
  std::string code;
  // Element 0 is probed first to get the code. In the simple form, an element without a positive
  // SP is logged through a throwaway stock with no code and no owner, then dropped, so its stock
  // gets swept. The compact form has no SP check.
  if (AKind == TListKind::Compact) {
    TStockData probe;
    if (!element.empty()) probe.FromCompactJA(&ReadArray(element, 0));
    code = probe.S;
  } else {
    TStockData probe;
    if (!element.empty()) probe.FromJA(&ReadArray(element, 0));
    if (probe.SP <= 0) {
      TStockItem shown("", nullptr);
      shown.FromSimpleJA(&element);
      TMyDebug::Instance().DebugOutput("종목이상|%s", {shown.ToJson()}, false);
      return;
    }
    code = probe.S;
  }
  // Codes must have exactly six characters.
  if (code.size() != 6) return;
  // Found with or without a name: a stock without one is refreshed in place.
  TStockItemPtr stock = RawFind(code);
  const bool created = !stock;
  if (created) stock = std::make_shared<TStockItem>(code, this);
  if (AKind == TListKind::Compact) {
    stock->FromCompactJA(&element);
  } else {
    stock->FromSimpleJA(&element);
  }
  stock->SetTimeStamp(Now());
  // A new stock is added, announcing icAdd; a known one only has its name key refreshed.
  if (created) {
    Add(stock);
  } else {
    Reindex(stock);
  }
}

void TStockItems::FromCompactA(const boost::json::array* AJA) {
  if (!AJA) return;
  // The compact and simple lists follow the same mark, read and finish sequence, and both end with
  // TMsgStockItemsReceived.
  Mark();
  for (const boost::json::value& v : *AJA) {
    if (v.is_null()) continue;
    ApplyPlainElement(v, TListKind::Compact);
  }
  FinishList(true);
}

void TStockItems::FromSimpleJA(const boost::json::array* AJA) {
  if (!AJA) return;
  Mark();
  for (const boost::json::value& v : *AJA) {
    if (v.is_null()) continue;
    ApplyPlainElement(v, TListKind::Simple);
  }
  FinishList(true);
}

void TStockItems::ToJA(boost::json::array* AJA) const {
  if (!AJA) return;
  // Writes one array per named stock in the TStockItem::ToJA layout, which FromJA reads back.
  const auto stocks = ToArray();
  AJA->reserve(AJA->size() + stocks.size());
  for (const auto& stock : stocks) {
    if (stock->StockName().empty()) continue;
    boost::json::array a;
    stock->ToJA(&a);
    AJA->push_back(std::move(a));
  }
}

void TStockItems::Save() { Save(FFileName); }

void TStockItems::Save(const std::filesystem::path& AFileName) {
  // The collection lock is held while the list is written. A parent folder that cannot be created
  // ends the save without notice, and any exception is logged.
  std::lock_guard lock(FLock);
  try {
    if (!ForceDirectories(AFileName.parent_path())) return;
    boost::json::array a;
    ToJA(&a);
    std::error_code ec;
    if (std::filesystem::exists(AFileName, ec)) {
      std::filesystem::path backup = AFileName;
      backup.replace_extension(".backup");
      // The first backup is kept; a rename onto it would fail and is ignored.
      if (!std::filesystem::exists(backup, ec)) std::filesystem::rename(AFileName, backup, ec);
    }
    // When a backup already exists, the file is replaced directly.
    WriteFileAtomic(AFileName, JsonWrite(a));
  } catch (...) {
    LogFileFailure("TStockItems.Save", AFileName);
  }
}

}  // namespace vantora
