/*
 * Builds a repeatable stock market from the seed and moves it during the run. Generate gives each
 * stock its own seed, from which all its derived values are drawn in a fixed order; DayCandles
 * rebuilds the same daily history from that seed on each call instead of storing it, and Summarise
 * turns it into reference price, limits, highs, lows, averages and today's opening candle. Step
 * then moves one random stock's today candle per call from the tape generator, and the JSON
 * builders and ranking helpers read that current state.
 */
#include "DevServer.Sim.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "Protocols.h"
#include "Platform.DateTime.h"
#include "Platform.Format.h"

namespace vantora::devserver {

namespace {

// Syllables and endings of the generated company names.
const char* const kHeads[] = {"한빛", "미래", "새솔", "가람", "누리", "하늘", "푸른", "다온",
                               "태양", "동방", "서해", "남강", "북두", "청운", "백두", "금강",
                               "은하", "바다", "초록", "온누리", "세움", "나래", "별빛", "우리"};
const char* const kTails[] = {"전자",   "화학",   "바이오", "제약",   "건설",     "금융",
                              "에너지", "소재",   "반도체", "식품",   "게임즈",   "로보틱스",
                              "테크",   "홀딩스", "물산",   "중공업", "엔터",     "통신",
                              "정밀",   "케미칼", "디스플레이", "모빌리티", "헬스케어", "솔루션"};

// Advances the state by a fixed odd step and scrambles it with shifts and multiplies; the same
// state always yields the same sequence, which makes each stock's values repeatable.
uint64_t SplitMix(uint64_t& AState) {
  uint64_t z = (AState += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// Keeps the top 53 bits and scales them by 2^-53, giving a value in [0, 1).
double Unit(uint64_t& AState) { return (SplitMix(AState) >> 11) * (1.0 / 9007199254740992.0); }

// A roughly normal value (mean 0, deviation 1) from four uniforms.
double Gauss(uint64_t& AState) {
  double s = 0;
  for (int i = 0; i < 4; ++i) s += Unit(AState);
  // Four uniforms sum to mean 2 and variance 1/3, so shifting by 2 and scaling by sqrt(3) gives
  // deviation 1; results stay within about ±3.46.
  return (s - 2.0) * std::sqrt(3.0);
}

bool IsWeekend(TDateTime ADay) {
  const int d = DayOfTheWeek(ADay);
  return d == 6 || d == 7;
}

// The trading days before ADay (not included), oldest first.
std::vector<TDateTime> TradingDaysBefore(TDateTime ADay, int32_t ACount) {
  std::vector<TDateTime> days;
  days.reserve(ACount);
  TDateTime d = DateOf(ADay);
  while (static_cast<int32_t>(days.size()) < ACount) {
    // Steps back before testing, so ADay itself is never included, and continues until ACount
    // weekdays are collected; no holiday calendar is applied.
    d = IncDay(d, -1);
    if (!IsWeekend(d)) days.push_back(d);
  }
  std::reverse(days.begin(), days.end());
  return days;
}

// Example: AStd 12,340 at 1.3 gives 16,042, snapped to 16,040; at 0.7 it gives 8,638, snapped to
// 8,630.
int32_t Limit(int32_t AStd, double ARate) {
  return SnapToTick(static_cast<int32_t>(std::lround(AStd * ARate)));
}

}  // namespace

int32_t TickSize(int32_t APrice) {
  if (APrice < 2000) return 1;
  if (APrice < 5000) return 5;
  if (APrice < 20000) return 10;
  if (APrice < 50000) return 50;
  if (APrice < 200000) return 100;
  if (APrice < 500000) return 500;
  return 1000;
}

// Rounds down to the price's own tick, never below one tick and never below 1: 12,345 becomes
// 12,340, while 0 or a negative becomes 1.
int32_t SnapToTick(int32_t APrice) {
  if (APrice < 1) return 1;
  const int32_t t = TickSize(APrice);
  return std::max(t, APrice / t * t);
}

// The tape's seed differs from the one Generate uses, so live steps do not replay the stocks'
// draws; a positive Today option pins the simulated date.
TMarketSim::TMarketSim(const TOptions& AOptions) : FOptions(AOptions), FTape(AOptions.Seed ^ 0x5EED) {
  FToday = FOptions.Today > 0 ? DateOf(FOptions.Today) : Date();
  Generate();
}

uint64_t TMarketSim::Next() { return FTape(); }
double TMarketSim::Uniform() { return (Next() >> 11) * (1.0 / 9007199254740992.0); }

const std::vector<std::string>& TMarketSim::SectorNames() {
  static const std::vector<std::string> names = {
      "전기전자", "화학", "의약품", "건설업", "금융업", "운수장비", "유통업", "음식료품",
      "서비스업", "통신업", "철강금속", "기계"};
  return names;
}

const std::vector<std::string>& TMarketSim::ThemeNames() {
  static const std::vector<std::string> names = {
      "2차전지", "인공지능", "반도체 장비", "바이오시밀러", "원자력", "수소차",  "로봇",
      "게임",    "클라우드", "방산",        "조선",         "건설기계", "전력설비", "K-푸드"};
  return names;
}

void TMarketSim::Generate() {
  // Generation draws from a local copy of the seed, so two simulators with the same options build
  // identical stocks.
  uint64_t state = FOptions.Seed;
  std::unordered_set<std::string> names;
  const int32_t n = std::max<int32_t>(1, FOptions.StockCount);
  FStocks.reserve(n);
  const size_t headCount = std::size(kHeads), tailCount = std::size(kTails);
  for (int32_t i = 0; i < n; ++i) {
    TSimStock s;
    // Codes step by 10 from 20, zero-padded to six digits: stock 0 is "000020", stock 1 "000030".
    s.Code = Format("%.6d", {static_cast<int64_t>((i + 2) * 10)});
    s.Seed = SplitMix(state);
    uint64_t r = s.Seed;
    // From here every draw comes from r, the stock's own seed, in a fixed order; adding or
    // reordering a draw changes the later values of each stock for the same seed.
    std::string name = std::string(kHeads[SplitMix(r) % headCount]) + kTails[SplitMix(r) % tailCount];
    if (names.count(name)) {
      // A running number keeps the names apart (the master indexes by name).
      for (int k = 2;; ++k) {
        std::string candidate = name + std::to_string(k);
        if (!names.count(candidate)) {
          name = std::move(candidate);
          break;
        }
      }
    }
    names.insert(name);
    s.Preferred = (SplitMix(r) % 40) == 0;
    if (s.Preferred) name += "우";
    s.Etf = !s.Preferred && (SplitMix(r) % 50) == 0;
    s.Name = std::move(name);
    s.Market = Unit(r) < 0.4 ? TMarketType::mtKOSPI : TMarketType::mtKOSDAQ;
    // Log-uniform start price between 1,000 and 300,000.
    s.StartPrice = SnapToTick(static_cast<int32_t>(std::exp(std::log(1000.0) + Unit(r) * std::log(300.0))));
    // Shares range from 5,000 up to 305,000 on KOSPI and up to 65,000 on KOSDAQ.
    s.Shares = 5000 + static_cast<int64_t>(Unit(r) * (s.Market == TMarketType::mtKOSPI ? 300000 : 60000));
    s.SectorIdx = static_cast<int32_t>(SplitMix(r) % SectorNames().size());
    // Scores run from 0.0 to 100.0 with one decimal: a draw of 0.4567 gives round(456.7) / 10 =
    // 45.7.
    s.ChartScore = std::round(Unit(r) * 1000) / 10.0;
    s.SPScore = std::round(Unit(r) * 1000) / 10.0;
    Summarise(s);
    FIndex[s.Code] = FStocks.size();
    FStocks.push_back(std::move(s));
  }
}

std::vector<TSimCandle> TMarketSim::DayCandles(const TSimStock& AStock) const {
  const std::vector<TDateTime> days = TradingDaysBefore(FToday, FOptions.CandleCount);
  std::vector<TSimCandle> candles;
  candles.reserve(days.size());
  uint64_t r = AStock.Seed ^ 0xC0FFEE;
  int32_t prev = AStock.StartPrice;
  // Each stock gets a fixed daily drift between -0.1% and +0.1%, and each day a volatility between
  // 1.2% and 3.2%.
  const double drift = (Unit(r) - 0.5) * 0.002;
  for (TDateTime day : days) {
    const double vol = 0.012 + Unit(r) * 0.02;
    double change = drift + Gauss(r) * vol;
    change = std::clamp(change, -0.29, 0.29);
    // Keep the walk within a band so long histories stay plausible.
    if (prev < 600) change = std::abs(change);
    if (prev > 900000) change = -std::abs(change);
    TSimCandle c;
    c.Day = day;
    // The open departs from the previous close by only 30% of the day's volatility; the close
    // follows the clamped change, e.g. a previous close of 10,000 and a change of 0.0213 give
    // 10,213, snapped to 10,210.
    c.O = SnapToTick(static_cast<int32_t>(prev * (1 + Gauss(r) * vol * 0.3)));
    c.C = SnapToTick(static_cast<int32_t>(prev * (1 + change)));
    const int32_t top = std::max(c.O, c.C), bottom = std::min(c.O, c.C);
    c.H = SnapToTick(static_cast<int32_t>(top * (1 + Unit(r) * vol)));
    c.L = SnapToTick(static_cast<int32_t>(bottom * (1 - Unit(r) * vol)));
    // High and low are stretched from the open/close range, then clamped so they still cover it,
    // with the low kept at 1 or more.
    c.H = std::max(c.H, top);
    c.L = std::max(1, std::min(c.L, bottom));
    c.V = static_cast<uint32_t>(AStock.Shares * (0.5 + Unit(r) * 4.0));
    candles.push_back(c);
    prev = c.C;
  }
  return candles;
}

void TMarketSim::Summarise(TSimStock& AStock) {
  const std::vector<TSimCandle> candles = DayCandles(AStock);
  const size_t n = candles.size();
  // With no candles (CandleCount 0) the reference price falls back to the start price and every
  // scanned high and low stays 0.
  AStock.StdPrice = n ? candles.back().C : AStock.StartPrice;
  auto scan = [&](size_t ADays, int32_t& AHigh, TDateTime& AHighDay, int32_t* ALow, TDateTime* ALowDay) {
    AHigh = 0;
    if (ALow) *ALow = 0;
    // Each scan covers the last ADays candles, or all of them when fewer exist; a low of 0 marks
    // "not yet set", which works because snapped lows are at least 1.
    for (size_t i = n > ADays ? n - ADays : 0; i < n; ++i) {
      if (candles[i].H > AHigh) AHigh = candles[i].H, AHighDay = candles[i].Day;
      if (ALow && (*ALow == 0 || candles[i].L < *ALow)) *ALow = candles[i].L, *ALowDay = candles[i].Day;
    }
  };
  // Windows in trading days: 260 for 52 weeks, 130 for 26 weeks and 1,300 for High260; with the
  // default 1,300 candles the last one covers the whole history.
  scan(52 * 5, AStock.High52, AStock.High52Day, &AStock.Low52, &AStock.Low52Day);
  scan(26 * 5, AStock.High26, AStock.High26Day, &AStock.Low26, &AStock.Low26Day);
  scan(260 * 5, AStock.High260, AStock.High260Day, nullptr, nullptr);
  auto ma = [&](size_t APeriod) {
    if (n == 0) return 0.0;
    // A short history averages what it has: with 3 candles, MA20 is the mean of those 3 closes.
    const size_t k = std::min(APeriod, n);
    double sum = 0;
    for (size_t i = n - k; i < n; ++i) sum += candles[i].C;
    return std::round(sum / k * 100) / 100;
  };
  AStock.MA5 = ma(5);
  AStock.MA20 = ma(20);
  AStock.MA60 = ma(60);
  AStock.MA120 = ma(120);
  AStock.Upper = Limit(AStock.StdPrice, 1.3);
  AStock.Lower = std::max(1, Limit(AStock.StdPrice, 0.7));
  // Today opens near yesterday's close.
  uint64_t r = AStock.Seed ^ 0x70DA7;
  const int32_t open = std::clamp(SnapToTick(static_cast<int32_t>(AStock.StdPrice * (1 + Gauss(r) * 0.01))),
                                  AStock.Lower, AStock.Upper);
  // Today's candle starts flat at the open at 09:00 of the simulated day, with a volume of 5% to
  // 25% of the shares; Step grows it from there.
  AStock.Today = TCandle::Create(FToday + EncodeTime(9, 0, 0, 0), open, open, open, open,
                                 static_cast<uint64_t>(AStock.Shares * (0.05 + Unit(r) * 0.2)));
  AStock.ForeignNet = std::round(Gauss(r) * AStock.Shares * 2);
  AStock.InstNet = std::round(Gauss(r) * AStock.Shares * 2);
  // At the start the three nets sum to zero; Step later moves only the foreign net.
  AStock.RetailNet = -(AStock.ForeignNet + AStock.InstNet);
}

const TSimStock* TMarketSim::Find(const std::string& ACode) const {
  auto it = FIndex.find(ACode);
  // The pointer refers into FStocks and is valid only while the vector is not reallocated.
  return it == FIndex.end() ? nullptr : &FStocks[it->second];
}

size_t TMarketSim::Step() {
  // Each call moves one stock chosen uniformly by the tape and returns its index, so the caller
  // can publish that stock.
  const size_t i = static_cast<size_t>(Next() % FStocks.size());
  TSimStock& s = FStocks[i];
  TCandle& c = s.Today;
  const int32_t ticks = static_cast<int32_t>(Next() % 7) - 3;
  // Moves -3 to +3 ticks of the current price's tick: 12,340 with +2 gives 12,360; the result is
  // snapped and held within the day's limits.
  int32_t price = c.C + ticks * TickSize(c.C);
  price = std::clamp(SnapToTick(price), s.Lower, s.Upper);
  c.C = price;
  c.H = std::max(c.H, price);
  c.L = std::min(c.L, price);
  c.V += 1 + Next() % 500;
  // The tape's clock: trading time of today, moving with the wall clock.
  const TDateTime now = Now();
  // On the simulated day the stamp is the wall clock; on any other day it is the simulated date
  // with the wall clock's time of day.
  c.T = IsSameDay(now, FToday) ? now : FToday + TimeOf(now);
  s.ForeignNet += static_cast<double>(static_cast<int64_t>(Next() % 201) - 100);
  return i;
}

TNetCheData TMarketSim::CheData(const TSimStock& AStock) const {
  const TCandle& c = AStock.Today;
  return TNetCheData::Create(AStock.Code, c.T, c.O, c.H, c.L, c.C, static_cast<uint32_t>(c.V));
}

json::array TMarketSim::StockDataJA(const TSimStock& AStock) const {
  TStockData d;
  d.S = AStock.Code;
  d.N = AStock.Name;
  d.MT = AStock.Market;
  d.SP = AStock.StdPrice;
  d.PC = AStock.StdPrice;
  d.UP = AStock.Upper;
  d.DP = AStock.Lower;
  d.IP = AStock.Preferred;
  d.IE = AStock.Etf;
  d.SetCandle(AStock.Today);
  return d.ToJA();
}

json::array TMarketSim::NewHighJA(const TSimStock& AStock) const {
  TNewHighPriceData d;
  auto unix = [](TDateTime ADay) { return static_cast<uint32_t>(DateTimeToUnix(ADay, true)); };
  d.W26 = AStock.High26;
  d.W26DateU = unix(AStock.High26Day);
  d.W52 = AStock.High52;
  d.W52DateU = unix(AStock.High52Day);
  d.W26Low = AStock.Low26;
  d.W26LowDateU = unix(AStock.Low26Day);
  d.W52Low = AStock.Low52;
  d.W52LowDateU = unix(AStock.Low52Day);
  // The 22-day and 7-day entries reuse the 26-week highs and lows instead of windows of their own.
  d.D22 = AStock.High26;
  d.D22DateU = unix(AStock.High26Day);
  d.D22Low = AStock.Low26;
  d.D22LowDateU = unix(AStock.Low26Day);
  d.D7 = AStock.High26;
  d.D7DateU = unix(AStock.High26Day);
  d.D7Low = AStock.Low26;
  d.D7LowDateU = unix(AStock.Low26Day);
  d.W260 = AStock.High260;
  d.W260DateU = unix(AStock.High260Day);
  return d.ToJA();
}

// Six entries in a fixed order: stock data, extra, nets, finance, new highs and score; FullStockJA
// reads entries 1, 2, 3 and 5 by position.
json::array TMarketSim::SimpleStockJA(const TSimStock& AStock) const {
  json::array a;
  a.push_back(StockDataJA(AStock));
  TStockExtra extra;
  extra.CS = AStock.Shares;
  extra.FP = 500;
  extra.CP = AStock.Shares * 500;
  extra.ETPType = AStock.Etf ? 1 : 0;
  a.push_back(extra.ToSimpleJA());
  TSPData sp;
  sp.S = AStock.Code;
  sp.T = FToday;
  sp.F = AStock.ForeignNet;
  sp.K = AStock.InstNet;
  sp.M = AStock.RetailNet;
  sp.R = 0;
  a.push_back(sp.ToSimpleJA());
  TStockFinanceData fin;
  // Finance figures come from a seed of their own, so each call gives the same values for a stock:
  // PER 0 to 40, PBR 0 to 5, ROE -12 to 28, EPS the reference price over a PER of at least 1.
  uint64_t r = AStock.Seed ^ 0xF1;
  fin.PER = std::round(Unit(r) * 400) / 10;
  fin.PBR = std::round(Unit(r) * 50) / 10;
  fin.ROE = std::round((Unit(r) - 0.3) * 400) / 10;
  fin.EPS = std::round(AStock.StdPrice / std::max(1.0, fin.PER));
  fin.DEBT = std::round(Unit(r) * 2000) / 10;
  fin.SPLS = std::round(Unit(r) * 1000) / 10;
  a.push_back(fin.ToSimpleJA());
  a.push_back(NewHighJA(AStock));
  TStockScoreData score;
  score.ChartScore = AStock.ChartScore;
  score.SPScore = AStock.SPScore;
  score.ScoreDate = FToday;
  // The day's score rise follows the day's price move (the sharp-rise list's order).
  if (AStock.StdPrice > 0)
    score.ScoreChange =
        std::round((AStock.Today.C - AStock.StdPrice) * 1000.0 / AStock.StdPrice) / 10;
  a.push_back(score.ToJA());
  return a;
}

json::array TMarketSim::FullStockJA(const TSimStock& AStock) const {
  // The full form is built from the simple one, so both carry the same extra, nets and finance
  // values; entries 1 to 3 are read back and written again in full form after the stock data.
  const json::array simple = SimpleStockJA(AStock);
  json::array a = StockDataJA(AStock);
  TStockExtra extra;
  extra.FromSimpleJA(&simple[1].as_array());
  TSPData sp;
  sp.FromSimpleJA(&simple[2].as_array());
  TStockFinanceData fin;
  fin.FromSimpleJA(&simple[3].as_array());
  a.push_back(NewHighJA(AStock));
  a.push_back(extra.ToJA());
  a.push_back(json::array());
  a.push_back(sp.ToJA());
  a.push_back(TGoldenCrossData{}.ToJA());
  a.push_back(fin.ToJA());
  a.push_back(TDeadCrossData{}.ToJA());
  a.push_back(simple[5]);
  return a;
}

json::array TMarketSim::SimpleStockItemsJA() const {
  json::array a;
  a.reserve(FStocks.size());
  for (const TSimStock& s : FStocks) a.push_back(SimpleStockJA(s));
  return a;
}

json::array TMarketSim::FullStockItemsJA() const {
  json::array a;
  a.reserve(FStocks.size());
  for (const TSimStock& s : FStocks) a.push_back(FullStockJA(s));
  return a;
}

json::array TMarketSim::CompactStockItemsJA() const {
  json::array a;
  a.reserve(FStocks.size());
  for (const TSimStock& s : FStocks) a.push_back(json::array{json::value(s.Code)});
  return a;
}

json::array TMarketSim::DayCandlesJA(const TSimStock& AStock, int32_t AMaxCount) const {
  const std::vector<TSimCandle> candles = DayCandles(AStock);
  json::array list;
  const size_t n = candles.size();
  // A negative count asks for all; 0 gives none, as the candle builder does.
  const size_t first = AMaxCount < 0 ? 0 : (n > static_cast<size_t>(AMaxCount) ? n - AMaxCount : 0);
  list.reserve(n - first);
  for (size_t i = first; i < n; ++i) {
    TDayCandle d;
    d.Update(candles[i].Day, candles[i].O, candles[i].H, candles[i].L, candles[i].C, candles[i].V);
    list.push_back(d.ToChartJA());
  }
  return json::array{json::value(AStock.Code), std::move(list)};
}

json::array TMarketSim::PrevDayCandleJA(const TSimStock& AStock) const {
  const std::vector<TSimCandle> candles = DayCandles(AStock);
  TDayCandle d;
  if (!candles.empty()) {
    const TSimCandle& c = candles.back();
    d.Update(c.Day, c.O, c.H, c.L, c.C, c.V);
  }
  return json::array{json::value(AStock.Code), d.ToChartJA(), AStock.StdPrice};
}

json::array TMarketSim::WhiteListJA() const {
  json::array a;
  for (size_t i = 0; i < FStocks.size(); i += 50) a.push_back(json::value(FStocks[i].Code));
  return a;
}

json::array TMarketSim::BlackListJA() const {
  json::array a;
  // Every 97th stock from index 7: 7, 104, 201 and so on.
  for (size_t i = 7; i < FStocks.size(); i += 97) {
    TBlackListData d;
    d.StockCode = FStocks[i].Code;
    d.Desc = "관리 대상";
    d.TimeStamp = FToday;
    d.StockName = FStocks[i].Name;
    a.push_back(d.ToJA());
  }
  return a;
}

json::array TMarketSim::MarketStatusJA() const {
  TMarketStatusData d;
  d.Update(TMarketStatus::msOpen, 0, true);
  return d.ToJA();
}

json::array TMarketSim::MarketTimeJA() const {
  TMarketTimeData t;
  t.Date = FToday;
  t.OpenTime = FToday + EncodeTime(9, 0, 0, 0);
  t.CloseTime = FToday + EncodeTime(15, 30, 0, 0);
  json::array a;
  TMyProtocolsEx::UpdateMarketTimeType(a, TMarketTimeType::mtOpen, Now(), t);
  return a;
}

std::vector<size_t> TMarketSim::ByChangeRate() const {
  std::vector<size_t> idx(FStocks.size());
  for (size_t i = 0; i < idx.size(); ++i) idx[i] = i;
  auto rate = [&](size_t i) {
    const TSimStock& s = FStocks[i];
    return s.StdPrice > 0 ? (s.Today.C - s.StdPrice) / static_cast<double>(s.StdPrice) : 0.0;
  };
  // Descending by change from the reference price; the stable sort keeps generation order among
  // ties, such as stocks that have not moved.
  std::stable_sort(idx.begin(), idx.end(), [&](size_t a, size_t b) { return rate(a) > rate(b); });
  return idx;
}

std::vector<size_t> TMarketSim::ByVolume() const {
  std::vector<size_t> idx(FStocks.size());
  for (size_t i = 0; i < idx.size(); ++i) idx[i] = i;
  std::stable_sort(idx.begin(), idx.end(),
                   [&](size_t a, size_t b) { return FStocks[a].Today.V > FStocks[b].Today.V; });
  return idx;
}

std::vector<size_t> TMarketSim::ByMarketCap(TMarketType AMarket) const {
  std::vector<size_t> idx;
  for (size_t i = 0; i < FStocks.size(); ++i)
    if (AMarket == TMarketType::mtNone || FStocks[i].Market == AMarket) idx.push_back(i);
  auto cap = [&](size_t i) { return static_cast<double>(FStocks[i].Shares) * FStocks[i].Today.C; };
  std::stable_sort(idx.begin(), idx.end(), [&](size_t a, size_t b) { return cap(a) > cap(b); });
  return idx;
}

double TMarketSim::IndexValue(TMarketType AMarket) const {
  double sum = 0, base = 0;
  for (const TSimStock& s : FStocks) {
    if (s.Market != AMarket) continue;
    sum += static_cast<double>(s.Shares) * s.Today.C;
    base += static_cast<double>(s.Shares) * s.StdPrice;
  }
  const double b = FIndexBase[static_cast<int>(AMarket)];
  // Scales the market's base value by capitalisation now against capitalisation at reference
  // prices: base 1,000 and a ratio of 1.0125 give 1,012.5; a market with no stocks returns the
  // base.
  return base > 0 ? std::round(b * sum / base * 100) / 100 : b;
}

std::vector<size_t> TMarketSim::ThemeStocks(size_t AThemeIdx) const {
  std::vector<size_t> idx;
  // The theme's index is mixed into the seed, so each theme gets a repeatable list of 8 to 19
  // distinct stocks, fewer only when there are fewer stocks.
  uint64_t r = FOptions.Seed ^ (0x7E3E + AThemeIdx * 7919);
  const size_t n = 8 + SplitMix(r) % 12;
  std::unordered_set<size_t> seen;
  while (idx.size() < n && idx.size() < FStocks.size()) {
    const size_t i = SplitMix(r) % FStocks.size();
    if (seen.insert(i).second) idx.push_back(i);
  }
  return idx;
}

std::vector<std::string> TMarketSim::Search(const std::string& AText, size_t AMax) const {
  std::vector<std::string> codes;
  // Matches a byte substring of the code or the name, in generation order, and stops once AMax
  // codes are collected.
  if (AText.empty()) return codes;
  for (const TSimStock& s : FStocks) {
    if (s.Code.find(AText) != std::string::npos || s.Name.find(AText) != std::string::npos)
      codes.push_back(s.Code);
    if (codes.size() >= AMax) break;
  }
  return codes;
}

}  // namespace vantora::devserver
