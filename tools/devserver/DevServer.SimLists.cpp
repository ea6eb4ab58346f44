// The lists the simulator derives from its stocks: screening lists, themes and the generic
// data sets addressed by data id, in the positional array forms the client's stores read.

#include <algorithm>
#include <cmath>

#include "DevServer.Sim.h"
#include "Logic.Types.h"
#include "Platform.DateTime.h"
#include "Platform.Format.h"
#include "Platform.JsonWriter.h"
#include "Protocols.h"
#include "Shared.Data.Items.h"

namespace vantora::devserver {

namespace {

json::value S(const std::string& AText) { return json::value(AText); }

// Percent change of today's close against yesterday's close, or 0 when there is no positive
// previous close, which also avoids a division by zero. For example, StdPrice 10000 and close
// 10300 give 3.0; this value orders the change-rate rankings and fills the rate fields of several
// records.
double Rate(const TSimStock& AStock) {
  return AStock.StdPrice > 0 ? (AStock.Today.C - AStock.StdPrice) * 100.0 / AStock.StdPrice : 0.0;
}

// Rounds to two decimals through an integer step. For example, 1.236 becomes 123.6, rounds to 124
// and gives 1.24.
double Round2(double AValue) { return std::round(AValue * 100) / 100; }

// Scrambles a 64-bit key with xor-shifts and multiplications, so neighbouring keys such as seed+n
// and seed+n+1 give unrelated outputs. Every derived choice in these lists comes from it or from
// Hash01, so the same seed and counter always give the same result.
uint64_t Mix(uint64_t AValue) {
  AValue ^= AValue >> 33;
  AValue *= 0xFF51AFD7ED558CCDull;
  AValue ^= AValue >> 33;
  AValue *= 0xC4CEB9FE1A85EC53ull;
  return AValue ^ (AValue >> 33);
}

// A deterministic value in [0, 1) for a key.
double Hash01(uint64_t AKey) { return (Mix(AKey) >> 11) * (1.0 / 9007199254740992.0); }

// Long sector codes: KOSPI "00nn", KOSDAQ "10nn"; the composites are "0001" and "1001".
std::string UpCode(TMarketType AMarket, int32_t ANumber) {
  // The market picks the two-character prefix and the number is printed with two digits. For
  // example, KOSPI 5 gives "0005" and KOSDAQ 12 gives "1012"; DataItemJA parses these keys back by
  // their first character and the digits from position 2.
  return Format("%s%.2d", {std::string(AMarket == TMarketType::mtKOSPI ? "00" : "10"),
                           static_cast<int64_t>(ANumber)});
}

// Short sector codes, as the sector list and the daily index trading carry them: two digits
// for KOSPI, three for KOSDAQ; the composites are "01" and "001".
std::string ShortUpCode(TMarketType AMarket, int32_t ANumber) {
  // For example, sector 5 is "05" on KOSPI and "005" on KOSDAQ, so the length alone tells the
  // market, as DataItemJA for 120 relies on.
  return Format(AMarket == TMarketType::mtKOSPI ? "%.2d" : "%.3d", {static_cast<int64_t>(ANumber)});
}

// The sector number of a short code of the market (0 when it is none).
int32_t SectorNumberOf(const std::string& AShortCode, TMarketType AMarket) {
  // The expected length comes from the market, so "007" asked for KOSPI is rejected (0), not read
  // as 7.
  const size_t len = AMarket == TMarketType::mtKOSPI ? 2 : 3;
  if (AShortCode.size() != len || !std::all_of(AShortCode.begin(), AShortCode.end(),
                                               [](char c) { return c >= '0' && c <= '9'; }))
    return 0;
  // Only digits of the right length reach this, so "05" gives 5; the caller still checks the range
  // of sector numbers.
  return std::atoi(AShortCode.c_str());
}

// Sector numbers: 1 the composite, then 5 onwards one per sector name.
constexpr int32_t kFirstSector = 5;

// The trading session in minutes since midnight.
constexpr int32_t kSessionOpen = 9 * 60, kSessionClose = 15 * 60 + 30;

// A minute since midnight as the index minute series key it ("HHMM").
std::string MinuteText(int32_t AMinute) {
  // For example, 570 becomes "0930" and 930 becomes "1530"; these keys identify the points of the
  // minute series, both when DataItemsJA lists them and when LiveIndexMinuteChanges adds, updates
  // or removes them.
  return Format("%.2d%.2d",
                {static_cast<int64_t>(AMinute / 60), static_cast<int64_t>(AMinute % 60)});
}

}  // namespace

// ---- command lists ------------------------------------------------------------------------

json::array TMarketSim::SPLogicItemsJA() const {
  // Builds the 60 stocks with the highest change rate, each as [code, supply/demand record, logic
  // result]. The record carries today's net buying of the three investor kinds and the close.
  json::array a;
  const std::vector<size_t> order = ByChangeRate();
  for (size_t k = 0; k < std::min<size_t>(60, order.size()); ++k) {
    const TSimStock& s = FStocks[order[k]];
    TSPData sp;
    sp.S = s.Code;
    sp.T = FToday;
    sp.F = s.ForeignNet;
    sp.K = s.InstNet;
    sp.M = s.RetailNet;
    sp.C = s.Today.C;
    TLogicResult r;
    // The single filter bit cycles with the rank: rank 0 gets bit 1 (value 2), rank 7 gets value
    // 256, and rank 8 starts over at 2.
    r.SetFilterTypes(TFilterTypes::FromBits(static_cast<uint16_t>(1u << (1 + k % 8))));
    r.SetIsVisible(true);
    a.push_back(json::array{S(s.Code), sp.ToJA(), r.ToJA()});
  }
  return a;
}

namespace {

// The chart-capture list holds every VPStep()-th stock from the fourth on.
size_t VPStep(size_t AStockCount) { return std::max<size_t>(2, AStockCount / 50); }

// A chart-capture item is [code, logic result] with the given filter bits and visible set; both
// the whole list and the live changes build it here, so their forms match.
json::array VPLogicItemJA(const TSimStock& AStock, uint16_t AFilterBits) {
  TLogicResult r;
  r.SetFilterTypes(TFilterTypes::FromBits(AFilterBits));
  r.SetIsVisible(true);
  return json::array{S(AStock.Code), r.ToJA()};
}

}  // namespace

// Lists indices 3, 3+step, 3+2·step and so on. With 2500 stocks the step is 50, giving 3, 53, …,
// 2453: 50 items. The filter bit depends on the stock index, not on the rank, so a stock keeps its
// bit from call to call.
json::array TMarketSim::VPLogicItemsJA() const {
  json::array a;
  for (size_t i = 3; i < FStocks.size(); i += VPStep(FStocks.size()))
    a.push_back(VPLogicItemJA(FStocks[i], static_cast<uint16_t>(1u << (1 + i % 8))));
  return a;
}

void TMarketSim::LiveVPLogicChange(int64_t ACounter, std::string& AStockCode,
                                   TItemChangeType& AKind, json::array& AItemJA) const {
  // The listed count repeats VPLogicItemsJA's loop arithmetic. For example, n=2500 and step=50
  // give (2496)/50+1 = 50, the same 50 indices.
  const size_t n = FStocks.size();
  const size_t step = VPStep(n);
  const size_t listed = n > 3 ? (n - 4) / step + 1 : 0;
  const uint64_t c = static_cast<uint64_t>(ACounter);
  // Each cycle of six counters has a join at phase 0, updates at phases 1, 2, 4 and 5, and the
  // leave at phase 3.
  const size_t phase = c % 6;
  if (listed == 0 || phase == 0 || phase == 3) {
    // A stock between two listed ones joins (phase 0) and leaves (phase 3).
    const size_t idx = listed ? (3 + ((c / 6 * 7) % listed) * step + 1) % n : c % n;
    const TSimStock& s = FStocks[idx];
    AStockCode = s.Code;
    AKind = phase == 3 ? TItemChangeType::icRemove : TItemChangeType::icAdd;
    AItemJA = VPLogicItemJA(s, static_cast<uint16_t>(1u << (1 + c % 8)));
    return;
  }
  // Updates walk the listed positions 13 apart. For example, c=7 (phase 1) gives (91 % 50) = 41,
  // so stock 3+41·50 = 2053.
  const TSimStock& s = FStocks[3 + ((c * 13) % listed) * step];
  AStockCode = s.Code;
  AKind = TItemChangeType::icUpdate;
  // An update carries two filter bits. For c=7 these are 1<<8 and 1<<3, together 264; when c%8 and
  // c%5 agree the two bits coincide.
  AItemJA = VPLogicItemJA(s, static_cast<uint16_t>((1u << (1 + c % 8)) | (1u << (1 + c % 5))));
}

// The 100 highest change rates, each item only [code]; DataItemsJA answers data id 15 with the
// volume form below.
json::array TMarketSim::CRRankItemsJA() const {
  json::array a;
  const std::vector<size_t> order = ByChangeRate();
  for (size_t k = 0; k < std::min<size_t>(100, order.size()); ++k)
    a.push_back(json::array{S(FStocks[order[k]].Code)});
  return a;
}

json::array TMarketSim::VolRankItemsJA() const {
  json::array a;
  const std::vector<size_t> order = ByVolume();
  for (size_t k = 0; k < std::min<size_t>(100, order.size()); ++k)
    a.push_back(json::array{S(FStocks[order[k]].Code)});
  return a;
}

// Group cap is the sum over its stocks of Shares (thousands) times close over 100000, i.e. in
// units of 100 million won. For example, 10000 thousand shares at 50000 give 5000. A stock in
// several themes of a group is counted once per theme.
json::array TMarketSim::StockThemesJA(int64_t AVariant) const {
  // Groups: [id, name, type, [theme, ...], market-cap sum]; theme: [id, [[code], ...]]. The
  // four theme groups of the main window's actions ("theme1".."theme4") and the sectors
  // ("bc"). A variant above 0 swaps one member of one theme, as a server's update would.
  json::array groups;
  auto capOf = [&](const std::vector<size_t>& AIdx) {
    double sum = 0;
    for (size_t i : AIdx) sum += static_cast<double>(FStocks[i].Shares) * FStocks[i].Today.C / 100000;
    return std::round(sum);
  };
  const char* const names[] = {"실적테마", "장기테마", "단기테마", "업종상위"};
  const size_t themeCount = ThemeNames().size();
  for (size_t g = 0; g < 4; ++g) {
    json::array themes;
    std::vector<size_t> all;
    for (size_t t = 0; t < themeCount; ++t) {
      // Each of the four groups asks ThemeStocks for its own block of theme indices, g·themeCount
      // onward, while reusing the same theme names, so the groups share names but not members.
      std::vector<size_t> idx = ThemeStocks(t + g * themeCount);
      // Only the one theme whose overall index equals AVariant modulo 4·themeCount changes: its
      // first member is dropped and a stock chosen by Mix(AVariant) is appended. Variant 0 or
      // below leaves every theme as generated.
      if (AVariant > 0 && !idx.empty() &&
          static_cast<size_t>(AVariant) % (4 * themeCount) == t + g * themeCount) {
        idx.erase(idx.begin());
        idx.push_back(static_cast<size_t>(Mix(static_cast<uint64_t>(AVariant)) % FStocks.size()));
      }
      json::array stocks;
      for (size_t i : idx) stocks.push_back(json::array{S(FStocks[i].Code)});
      themes.push_back(json::array{S(ThemeNames()[t]), std::move(stocks)});
      all.insert(all.end(), idx.begin(), idx.end());
    }
    groups.push_back(json::array{S("theme" + std::to_string(g + 1)), S(names[g]), 1,
                                 std::move(themes), capOf(all)});
  }
  {
    json::array themes;
    std::vector<size_t> all;
    for (size_t sec = 0; sec < SectorNames().size(); ++sec) {
      json::array stocks;
      size_t n = 0;
      // Each sector takes at most its first 25 stocks in stock order, and the group type 2 sets it
      // apart from the theme groups' type 1.
      for (size_t i = 0; i < FStocks.size() && n < 25; ++i) {
        if (FStocks[i].SectorIdx != static_cast<int32_t>(sec)) continue;
        stocks.push_back(json::array{S(FStocks[i].Code)});
        all.push_back(i);
        ++n;
      }
      themes.push_back(json::array{S(SectorNames()[sec]), std::move(stocks)});
    }
    groups.push_back(json::array{S("bc"), S("업종"), 2, std::move(themes), capOf(all)});
  }
  return groups;
}

// ---- generic data sets --------------------------------------------------------------------

namespace {

// Index daily candles ([T, O, H, L, C, V], O..C the value times 100), newest last.
json::array IndexCandles(uint64_t ASeed, double ALast, TDateTime AToday, int32_t ACount) {
  // Builds the candles from the newest day backwards and reverses at the end. n counts trading
  // days only, so skipped days consume no hash keys and the same seed gives the same series.
  std::vector<json::array> rows;
  double v = ALast;
  TDateTime d = AToday;
  for (int32_t n = 0; n < ACount;) {
    // The series starts at the day before AToday; today itself has no candle.
    d = IncDay(d, -1);
    const int dow = DayOfTheWeek(d);
    if (dow == 6 || dow == 7) continue;
    // A daily move of up to ±1.5%. The candle closes at v and opens at v/(1+change), and that open
    // becomes the next older candle's close, so the series is continuous. For example, v=2600 and
    // change 0.01 give open ≈ 2574.26.
    const double change = (Hash01(ASeed + n) - 0.5) * 0.03;
    const double open = v / (1 + change);
    // High and low reach up to 0.5% beyond the body. The values are stored times 100 as integers,
    // and the volume lies between 300000 and 800000.
    const double high = std::max(open, v) * (1 + Hash01(ASeed + n + 7777) * 0.005);
    const double low = std::min(open, v) * (1 - Hash01(ASeed + n + 9999) * 0.005);
    TCandle c = TCandle::Create(d, static_cast<int32_t>(open * 100), static_cast<int32_t>(high * 100),
                                static_cast<int32_t>(low * 100), static_cast<int32_t>(v * 100),
                                static_cast<uint64_t>(300000 + Hash01(ASeed + n + 5) * 500000));
    // Each row is the candle's own array wrapped as a one-element array.
    rows.push_back(json::array{c.ToJA()});
    v = open;
    ++n;
  }
  std::reverse(rows.begin(), rows.end());
  json::array a;
  for (auto& r : rows) a.push_back(std::move(r));
  return a;
}

}  // namespace

// Stock indices sorted by the score of a list: 24 chart score, 26 SP score, 28 change rate, any
// other id the sum of both scores. The stable sort keeps stock order among equal scores, so ties
// always rank the same way.
std::vector<size_t> TMarketSim::ScoreOrder(int32_t ADataId) const {
  std::vector<size_t> order(FStocks.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  auto score = [&](size_t i) {
    const TSimStock& s = FStocks[i];
    switch (ADataId) {
      case 24:
        return s.ChartScore;
      case 26:
        return s.SPScore;
      case 28:
        return Rate(s);
      default:
        return s.ChartScore + s.SPScore;
    }
  };
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t x, size_t y) { return score(x) > score(y); });
  return order;
}

bool TMarketSim::LiveScoreListChange(int64_t ACounter, int32_t& ADataId, std::string& AItemId,
                                     TItemChangeType& AKind, json::array& AItemJA) const {
  // The counter cycles the four lists in turn, and turn numbers each list's own calls. So counters
  // 0, 4, 8, … belong to 22.
  static constexpr int32_t ids[] = {22, 24, 26, 28};
  const uint64_t c = static_cast<uint64_t>(ACounter);
  ADataId = ids[c % 4];
  // Each list: a join on its turn 0, the leave on its turn 3 of six.
  const uint64_t turn = c / 4;
  // Four of every six turns of a list have no change and report false.
  if (turn % 6 != 0 && turn % 6 != 3) return false;
  const std::vector<size_t> order = ScoreOrder(ADataId);
  if (order.size() <= 50) return false;
  // The stock comes from ranks 51 to 100, just below the top 50 that DataItemsJA publishes, so it
  // is a new entry. Turns 6m and 6m+3 share turn/6 and so the same rank. For example, counter 24
  // is list 22, turn 6, join at k=51 with item [code, 52].
  const size_t k = 50 + (turn / 6) % std::min<size_t>(50, order.size() - 50);
  AItemId = FStocks[order[k]].Code;
  AKind = turn % 6 == 0 ? TItemChangeType::icAdd : TItemChangeType::icRemove;
  AItemJA = json::array{S(AItemId), static_cast<int64_t>(k + 1)};
  return true;
}

void TMarketSim::LiveScoreValue(int64_t ACounter, std::string& AStockCode,
                                json::array& AScoreJA) const {
  static constexpr int32_t ids[] = {22, 24, 26, 28};
  const uint64_t c = static_cast<uint64_t>(ACounter);
  const std::vector<size_t> order = ScoreOrder(ids[c % 4]);
  // Picks one of the list's top 50 by (c·7) mod 50. For example, c=3 is list 28, position 21.
  const TSimStock& s = FStocks[order[(c * 7) % std::min<size_t>(50, order.size())]];
  AStockCode = s.Code;
  // The scores drift by up to a point and a half either way.
  const double drift = static_cast<double>(static_cast<int64_t>(Mix(c) % 31) - 15) / 10;
  TStockScoreData score;
  score.ChartScore = std::clamp(std::round((s.ChartScore + drift) * 10) / 10, 0.0, 100.0);
  score.SPScore = std::clamp(std::round((s.SPScore - drift) * 10) / 10, 0.0, 100.0);
  score.ScoreDate = FToday;
  score.ScoreChange = std::round(Rate(s) * 10 + drift * 10) / 10;
  AScoreJA = score.ToJA();
}

// The fixed ids are the data sets with a list answer, and 10000 to 20000 are the sector candle
// series handled in DataItemsJA's default branch. DataItemJA's fallback searches only these.
bool TMarketSim::IsKnownDataId(int32_t ADataId) {
  static const std::vector<int32_t> ids = {15,  16,  22,  24,  26,  28,  30,  32,  34,  39,  40,
                                           60,  66,  80,  82,  90,  100, 102, 106, 108, 110, 111,
                                           114, 115, 116, 117, 120, 136, 140, 142, 144, 150, 152,
                                           154, 156, 160, 162, 164, 200, 202, 204, 226, 510, 512};
  return std::find(ids.begin(), ids.end(), ADataId) != ids.end() ||
         (ADataId >= 10000 && ADataId <= 20000);
}

double TMarketSim::SectorIndexValue(TMarketType AMarket, int32_t ANumber) const {
  // A sector's level is the market index times a factor from 0.3 to 2.3 taken from the sector
  // number alone. For example, a hash of 0.5 gives 1.3 times the index.
  return IndexValue(AMarket) * (0.3 + Hash01(static_cast<uint64_t>(ANumber)) * 2);
}

json::array TMarketSim::DataItemsJA(int32_t ADataId, int32_t AMaxCount) const {
  json::array a;
  // Calls AEmit with each of the first ACount stocks of AOrder and its zero-based rank; fewer when
  // the order is shorter.
  auto top = [&](const std::vector<size_t>& AOrder, size_t ACount, auto&& AEmit) {
    for (size_t k = 0; k < std::min(ACount, AOrder.size()); ++k) AEmit(FStocks[AOrder[k]], k);
  };
  switch (ADataId) {
    case 15:
      return VolRankItemsJA();
    case 16:
      // Every stock's supply/demand item, with AMaxCount passed as the number of day rows.
      for (const TSimStock& s : FStocks) {
        json::array item;
        DataItemJA(16, s.Code, AMaxCount, item);
        a.push_back(std::move(item));
      }
      return a;
    case 22:
    case 24:
    case 26:
    case 28:
      // The top 50 of the list's score, each [code, rank from 1].
      top(ScoreOrder(ADataId), 50, [&](const TSimStock& s, size_t k) {
        a.push_back(json::array{S(s.Code), static_cast<int64_t>(k + 1)});
      });
      return a;
    case 30: case 32: case 34: {
      std::vector<size_t> order(FStocks.size());
      for (size_t i = 0; i < order.size(); ++i) order[i] = i;
      // 30 ranks by foreign plus institutional net buying, 32 by foreign only, 34 by institutional
      // only; all three lists take the top 50.
      auto net = [&](size_t i) {
        const TSimStock& s = FStocks[i];
        return ADataId == 30 ? s.ForeignNet + s.InstNet : ADataId == 32 ? s.ForeignNet : s.InstNet;
      };
      std::stable_sort(order.begin(), order.end(), [&](size_t x, size_t y) { return net(x) > net(y); });
      top(order, 50, [&](const TSimStock& s, size_t) { a.push_back(json::array{S(s.Code)}); });
      return a;
    }
    case 60:
      for (int e = 0; e < 3; ++e) {
        json::array picks;
        for (int k = 0; k < 3; ++k) {
          // Three entries of three picks each, from stocks 7 and 13 apart. Each pick is [code, 90%
          // of yesterday's close snapped to a tick], and the picks travel as a JSON text in the
          // fourth field.
          const TSimStock& s = FStocks[(e * 7 + k * 13) % FStocks.size()];
          picks.push_back(json::array{S(s.Code), SnapToTick(s.StdPrice * 9 / 10)});
        }
        a.push_back(json::array{S("EXP00" + std::to_string(e + 1)), S("전문가" + std::to_string(e + 1)),
                                S(""), S(JsonWrite(picks)), e});
      }
      return a;
    case 80: case 82: {
      const TMarketType m = ADataId == 80 ? TMarketType::mtKOSPI : TMarketType::mtKOSDAQ;
      // The seed includes the data id, so the two markets get different series ending at their
      // current index level. A count of 0 or below gives 400 candles, and larger counts are capped
      // at 1000.
      return IndexCandles(FOptions.Seed + ADataId, IndexValue(m), FToday,
                          AMaxCount > 0 ? std::min(AMaxCount, 1000) : 400);
    }
    case 90:
    case 200:
      for (TMarketType m : {TMarketType::mtKOSPI, TMarketType::mtKOSDAQ}) {
        json::array item;
        // The composite of each market comes first; 90 then adds every sector's quote, while 200
        // holds only the two composites' breadth.
        DataItemJA(ADataId, UpCode(m, 1), 0, item);
        a.push_back(std::move(item));
        if (ADataId == 90) {
          for (size_t sec = 0; sec < SectorNames().size(); ++sec) {
            json::array sector;
            DataItemJA(90, UpCode(m, static_cast<int32_t>(sec) + kFirstSector), 0, sector);
            a.push_back(std::move(sector));
          }
        }
      }
      return a;
    case 106:
      for (int i = 1; i <= 3; ++i)
        a.push_back(json::array{S("AD" + std::to_string(i)), S(""), S("")});
      return a;
    case 108:
      for (TMarketType m : {TMarketType::mtKOSPI, TMarketType::mtKOSDAQ}) {
        // Sector list rows are [market as its enum number, short code, name]: the composite first,
        // then sector numbers from kFirstSector on.
        a.push_back(json::array{static_cast<int>(m), S(ShortUpCode(m, 1)),
                                S(m == TMarketType::mtKOSPI ? "코스피" : "코스닥")});
        for (size_t sec = 0; sec < SectorNames().size(); ++sec)
          a.push_back(json::array{static_cast<int>(m),
                                  S(ShortUpCode(m, static_cast<int32_t>(sec) + kFirstSector)),
                                  S(SectorNames()[sec])});
      }
      return a;
    case 110: case 111: case 114: case 115: case 116: case 117: {
      // Odd ids list stocks near their high, even ids stocks at or above it. 110/111 compare with
      // High26, 114/115 with High52 and 116/117 with High260. For example, high 10000 and close
      // 9700 is near (9700 ≥ 9700 and below 10000); close 10000 is a new high.
      const bool near = ADataId % 2 == 1;
      for (const TSimStock& s : FStocks) {
        const int32_t high = ADataId <= 111 ? s.High26 : ADataId <= 115 ? s.High52 : s.High260;
        const bool hit = near ? (s.Today.C < high && s.Today.C >= high * 0.97) : s.Today.C >= high;
        // A stock whose high is 0 is never listed.
        if (hit && high > 0) a.push_back(json::array{S(s.Code)});
      }
      return a;
    }
    case 120:
      for (TMarketType m : {TMarketType::mtKOSPI, TMarketType::mtKOSDAQ}) {
        // Numbers 2 to 4 are tried too, but DataItemJA rejects them, so each market gets its
        // composite and its sectors.
        for (int32_t n = 1; n < kFirstSector + static_cast<int32_t>(SectorNames().size()); ++n) {
          json::array item;
          if (DataItemJA(120, ShortUpCode(m, n), AMaxCount, item)) a.push_back(std::move(item));
        }
      }
      return a;
    case 140: {
      std::vector<size_t> order = ByChangeRate();
      // Reversing the highest-first order gives the 30 lowest change rates, worst first.
      std::reverse(order.begin(), order.end());
      top(order, 30, [&](const TSimStock& s, size_t) { a.push_back(json::array{S(s.Code)}); });
      return a;
    }
    case 142: case 144: case 154: case 156:
      // Every 37th stock from index 5, until 20 items succeed; 142 and 144 come from
      // StockDetailJA, while 154 and 156 are built in DataItemJA.
      for (size_t i = 5; i < FStocks.size() && a.size() < 20; i += 37) {
        json::array item;
        if (DataItemJA(ADataId, FStocks[i].Code, 0, item)) a.push_back(std::move(item));
      }
      return a;
    case 150: case 152:
      // Every third stock is listed for both periods.
      for (size_t i = 11; i < FStocks.size() && a.size() < 30; i += 53) {
        a.push_back(json::array{S(FStocks[i].Code), static_cast<int>(i % 2), static_cast<int>(i % 5)});
        if (i % 3 == 0)
          a.push_back(json::array{S(FStocks[i].Code), static_cast<int>(1 - i % 2),
                                  static_cast<int>((i + 2) % 5)});
      }
      return a;
    case 160: case 162: case 164: {
      const TMarketType m = ADataId == 160 ? TMarketType::mtNone
                                           : ADataId == 162 ? TMarketType::mtKOSPI : TMarketType::mtKOSDAQ;
      // The top 100 by market cap of the market (all stocks for 160), each [code, cap in 100
      // million won, rank from 1].
      top(ByMarketCap(m), 100, [&](const TSimStock& s, size_t k) {
        a.push_back(json::array{S(s.Code),
                                static_cast<int64_t>(static_cast<double>(s.Shares) * s.Today.C / 100000),
                                static_cast<int64_t>(k + 1)});
      });
      return a;
    }
    case 202: case 204: {
      const TMarketType m = ADataId == 202 ? TMarketType::mtKOSPI : TMarketType::mtKOSDAQ;
      double v = IndexValue(m);
      TDateTime d = FToday;
      const int32_t days = AMaxCount > 0 ? std::min(AMaxCount, 60) : 20;
      // Walks back from today inclusive, skipping days with DayOfTheWeek 6 or 7. Each older day's
      // level is the newer one less its change, so today's row is at the current index level.
      for (int32_t n = 0; n < days;) {
        const int dow = DayOfTheWeek(d);
        if (dow != 6 && dow != 7) {
          // The day's change is up to ±1% of the level. For example, level 2600 and a hash of 0.75
          // give 13.00 and a rate of 0.5.
          const double debi = Round2((Hash01(FOptions.Seed + ADataId * 1000 + n) - 0.5) * v * 0.02);
          // The date as the indicator records carry it ("YYYY/MM/DD").
          const std::string day = FormatDateTime("yyyy/mm/dd", d);
          json::array row{static_cast<int>(m),
                          S(day),
                          Round2(v),
                          debi,
                          Round2(debi * 100 / v),
                          static_cast<int64_t>(400000 + n * 1000),
                          Round2(9000000 + n * 1000.0)};
          for (int k = 0; k < 8; ++k)
            row.push_back(static_cast<int64_t>(Hash01(FOptions.Seed + n * 8 + k) * 100000));
          a.push_back(std::move(row));
          v -= debi;
          ++n;
        }
        d = IncDay(d, -1);
      }
      return a;
    }
    case 226:
      // Every 61st stock from index 2, at most 40. Each item is [code, position, three 0/1 flags
      // from the index's parity, half and third]; LiveTotalPickUpChanges rewrites those flags.
      for (size_t i = 2; i < FStocks.size() && a.size() < 40; i += 61)
        a.push_back(json::array{S(FStocks[i].Code), static_cast<int64_t>(a.size()), static_cast<int>(i % 2),
                                static_cast<int>((i / 2) % 2), static_cast<int>((i / 3) % 2)});
      return a;
    case 510: case 512: {
      const TMarketType m = ADataId == 510 ? TMarketType::mtKOSPI : TMarketType::mtKOSDAQ;
      const double v = IndexValue(m);
      const TDateTime now = Now();
      // On the simulator's own day the series runs up to the market clock's minute, on any other
      // day to the close. Each point lies within ±0.2% of the current level and is keyed by seed,
      // id and minute, so repeated calls give the same points.
      const int lastMinute = IsSameDay(now, FToday) ? MarketMinute(now) : kSessionClose;
      for (int t = kSessionOpen; t <= lastMinute; ++t) {
        const double c = Round2(v * (1 + (Hash01(FOptions.Seed + ADataId + t) - 0.5) * 0.004));
        a.push_back(json::array{S(MinuteText(t)), c});
      }
      return a;
    }
    default:
      if (ADataId >= 10000 && ADataId <= 20000) {
        // Ids below 11000 are KOSPI, the rest KOSDAQ, and the number is the id's offset. For
        // example, 11007 is KOSDAQ sector 7 and 10001 is the KOSPI composite.
        const TMarketType m = ADataId < 11000 ? TMarketType::mtKOSPI : TMarketType::mtKOSDAQ;
        const int32_t num = ADataId - (m == TMarketType::mtKOSPI ? 10000 : 11000);
        // The composite's own series: the market index's candles.
        if (num == 1) return DataItemsJA(m == TMarketType::mtKOSPI ? 80 : 82, AMaxCount);
        return IndexCandles(FOptions.Seed + ADataId, SectorIndexValue(m, num), FToday,
                            AMaxCount > 0 ? std::min(AMaxCount, 1000) : 400);
      }
      return a;
  }
}

int32_t TMarketSim::MarketMinute(TDateTime ANow) {
  // Minutes since midnight of the wall clock; seconds are dropped.
  const int32_t wall = HourOf(ANow) * 60 + MinuteOf(ANow);
  if (wall >= kSessionOpen && wall <= kSessionClose) return wall;
  // The session is 391 minutes, 09:00 through 15:30 inclusive.
  const int32_t session = kSessionClose - kSessionOpen + 1;
  // Minutes since 15:31, wrapped over midnight, replay the session. For example, 16:00 gives
  // (960-931+1440)%1440 = 29, i.e. 09:29; 08:00 gives 989, 989%391 = 207, i.e. 12:27.
  const int32_t sinceClose = (wall - kSessionClose - 1 + 24 * 60) % (24 * 60);
  return kSessionOpen + sinceClose % session;
}

std::vector<TSimItemChange> TMarketSim::LiveIndexMinuteChanges(int32_t AMinute,
                                                               int32_t& ALastMinute) const {
  std::vector<TSimItemChange> out;
  // Minutes outside the session produce no change and leave ALastMinute as it was.
  if (AMinute < kSessionOpen || AMinute > kSessionClose) return out;
  const int32_t ids[] = {510, 512};
  // A new session: yesterday's later minutes go.
  if (ALastMinute > AMinute)
    for (int32_t t = AMinute + 1; t <= kSessionClose; ++t)
      for (int32_t id : ids) out.push_back({id, MinuteText(t), TItemChangeType::icRemove, {}});
  // The first call (ALastMinute 0), a later minute and a restarted session all add the minute's
  // point; another call in the same minute updates it with the index's current level.
  const bool isNew = ALastMinute != AMinute;
  for (int32_t id : ids) {
    const TMarketType m = id == 510 ? TMarketType::mtKOSPI : TMarketType::mtKOSDAQ;
    const std::string key = MinuteText(AMinute);
    out.push_back({id, key, isNew ? TItemChangeType::icAdd : TItemChangeType::icUpdate,
                   json::array{S(key), Round2(IndexValue(m))}});
  }
  ALastMinute = AMinute;
  return out;
}

bool TMarketSim::DataItemJA(int32_t ADataId, const std::string& AItemId, int32_t AExtraI,
                            json::array& AItemJA) const {
  // Cleared first, so every false return leaves an empty item.
  AItemJA.clear();
  const TSimStock* s = Find(AItemId);
  switch (ADataId) {
    case 16:
    case 39:
    case 40:
    case 100:
    case 142:
    case 144:
      // Stock-keyed data sets need a known code; the record itself comes from StockDetailJA, so
      // list and single item share one form.
      if (!s) return false;
      AItemJA = StockDetailJA(ADataId, *s, AExtraI);
      return true;
    case 90: case 200: {
      // The composites ("0001", "1001") and the sectors ("00nn", "10nn").
      if (AItemId.size() != 4) return false;
      const TMarketType m = AItemId[0] == '0' ? TMarketType::mtKOSPI : TMarketType::mtKOSDAQ;
      const int num = std::atoi(AItemId.c_str() + 2);
      const bool composite = num == 1;
      if (!composite &&
          (num < kFirstSector || num >= kFirstSector + static_cast<int>(SectorNames().size())))
        return false;
      const std::string name = composite ? (m == TMarketType::mtKOSPI ? "코스피" : "코스닥")
                                         : SectorNames()[num - kFirstSector];
      const double base = composite ? IndexValue(m) : SectorIndexValue(m, num);
      // The previous level is the current one divided by a factor within ±1% fixed by the seed and
      // the number. So the day's change stays proportional to the level. For example, base 2600
      // and a hash of 0.75 give prev ≈ 2574.26 and change 25.74.
      const double prev = base / (1 + (Hash01(FOptions.Seed + num) - 0.5) * 0.02);
      const double ch = Round2(base - prev);
      const double cr = Round2(ch * 100 / prev);
      if (ADataId == 90) {
        // Quote form: [key, previous level, a high 0.3% above the larger, a low 0.3% below the
        // smaller, current level, time text, rate, change, name, volume].
        AItemJA = json::array{S(AItemId), Round2(prev), Round2(std::max(base, prev) * 1.003),
                              Round2(std::min(base, prev) * 0.997), Round2(base),
                              TMyProtocolsEx::DateTimeText(Now()), cr, ch, S(name), 350000.0};
      } else {
        // Breadth counts cover every stock of the market, whatever sector the key names. Limit-up
        // and limit-down are counted apart from up and down.
        int up = 0, down = 0, same = 0, upper = 0, lower = 0;
        for (const TSimStock& x : FStocks) {
          if (x.Market != m) continue;
          if (x.Today.C > x.StdPrice) ++up; else if (x.Today.C < x.StdPrice) ++down; else ++same;
          if (x.Today.C >= x.Upper) ++upper;
          if (x.Today.C <= x.Lower) ++lower;
        }
        AItemJA = json::array{S(AItemId), S(name), Round2(base), ch, cr, 350000.0, 95.5,
                              up, upper, same, down, lower, up + down + same, 1200, -800};
      }
      return true;
    }
    case 102: {
      if (!s) return false;
      json::array rows;
      double acc = 0;
      for (int n = 0; n < 60; ++n) {
        // Sixty daily rows, ending the day before today and including every calendar day. Each
        // change is up to half of Shares either way, with a running total and a value from 10 to
        // 40.
        const double spk = std::round((Hash01(s->Seed + n + 3) - 0.5) * s->Shares);
        acc += spk;
        rows.push_back(json::array{DateTimeToUnix(IncDay(FToday, n - 60), true), spk, acc,
                                   Round2(10 + Hash01(s->Seed + n) * 30)});
      }
      // As for 100: the record's own array as the item's one element.
      AItemJA = json::array{json::array{S(s->Code), std::move(rows)}};
      return true;
    }
    case 154: {
      if (!s) return false;
      TFinanceDataDetail det;
      // The year before today's year, closed in December.
      det.DateText = std::to_string(YearOf(FToday) - 1) + "/12";
      // The ratio differs by stock; a live change (AExtraI > 0) moves it.
      det.SalesAmt = std::round(s->Shares * 12.0);
      // The operating margin lies between -5% and 35% of sales. AExtraI is part of the hash key,
      // so a live change with a new AExtraI gets a new ratio while sales stay the same.
      det.BizProfit = std::round(det.SalesAmt * (Hash01(s->Seed + AExtraI) * 0.4 - 0.05));
      det.NetProfit = std::round(det.BizProfit * 0.7);
      AItemJA = json::array{S(s->Code), det.ToJA()};
      return true;
    }
    case 156: {
      if (!s) return false;
      const int64_t ch = s->Today.C - s->StdPrice;
      // A fixed interruption row: type from the seed's parity, a gap of 10, the start time now and
      // a release two minutes later.
      AItemJA = json::array{S(s->Code), static_cast<int>(s->Seed % 2), s->Today.C, 10.0, s->Today.C, ch,
                            Round2(Rate(*s)), s->StdPrice, S(FormatDateTime("hh:nn:ss", Now())),
                            S(FormatDateTime("hh:nn:ss", IncMinute(Now(), 2)))};
      return true;
    }
    case 120: {
      // The composites ("01", "001") and the sectors ("nn", "0nn").
      const TMarketType m = AItemId.size() == 2 ? TMarketType::mtKOSPI : TMarketType::mtKOSDAQ;
      const int32_t num = SectorNumberOf(AItemId, m);
      if (num != 1 &&
          (num < kFirstSector || num >= kFirstSector + static_cast<int32_t>(SectorNames().size())))
        return false;
      const double level = num == 1 ? IndexValue(m) : SectorIndexValue(m, num);
      json::array rows;
      TDateTime d = FToday;
      // Twenty trading days, newest first. Retail is set to balance foreign and institutional, so
      // the three sum to zero.
      for (int n = 0; n < 20;) {
        const int dow = DayOfTheWeek(d);
        if (dow != 6 && dow != 7) {
          TJisuSPData r;
          r.T = d;
          // The composite's salt is the seed itself, and each sector adds its number times 1000,
          // so every series is separate.
          const uint64_t salt = FOptions.Seed + (num == 1 ? 0 : static_cast<uint64_t>(num) * 1000);
          r.F = std::round((Hash01(salt + n + 11) - 0.5) * 5000);
          r.K = std::round((Hash01(salt + n + 12) - 0.5) * 5000);
          r.R = -(r.F + r.K);
          r.jisujuka = level;
          rows.push_back(r.ToJA());
          ++n;
        }
        d = IncDay(d, -1);
      }
      AItemJA = json::array{S(AItemId), std::move(rows)};
      return true;
    }
    default: {
      // Any other list: the element whose first value is the item's key.
      if (!IsKnownDataId(ADataId)) return false;
      // Builds the whole list without a count and returns the first element whose first value is
      // the key as a string. Lists whose elements start with a number or an array never match.
      const json::array list = DataItemsJA(ADataId, 0);
      for (const json::value& e : list) {
        if (!e.is_array() || e.as_array().empty()) continue;
        const json::value& key = e.as_array()[0];
        if (key.is_string() && key.as_string() == AItemId) {
          AItemJA = e.as_array();
          return true;
        }
      }
      return false;
    }
  }
}

bool TMarketSim::LiveDataItemChange(int64_t ACounter, int32_t& ADataId, std::string& AItemId,
                                    json::array& AItemJA) const {
  // The composites' quotes and breadth, and a volatility interruption now and then.
  switch (ACounter % 4) {
    case 0:
      ADataId = 90;
      AItemId = UpCode(TMarketType::mtKOSPI, 1);
      break;
    case 1:
      ADataId = 90;
      AItemId = UpCode(TMarketType::mtKOSDAQ, 1);
      break;
    case 2:
      ADataId = 200;
      AItemId = UpCode(ACounter % 8 == 2 ? TMarketType::mtKOSPI : TMarketType::mtKOSDAQ, 1);
      break;
    default: {
      // A volatility interruption: a stock's VI starts, and at the next turn it is released
      // (the same row again, with its start time kept and the release time set).
      const int64_t turn = ACounter / 4;
      // Turns 2m and 2m+1 share the pair value and so the same stock and type. For example,
      // counter 3 starts the interruption of pair 0 and counter 7 releases it.
      const int64_t pair = turn / 2;
      const TSimStock& s = FStocks[static_cast<size_t>(Mix(pair) % FStocks.size())];
      const int type = static_cast<int>(pair % 2);
      const std::string key = s.Code + "|" + std::to_string(type) + "|";
      const std::string now = FormatDateTime("hh:nn:ss", Now());
      std::string start = now, release;
      // The start time is kept by key until the release, which sends it again and deletes the
      // entry. A release without a kept start uses now for both times.
      if (turn % 2 == 0) {
        FVIStarts[key] = now;
      } else if (auto it = FVIStarts.find(key); it != FVIStarts.end()) {
        start = it->second;
        release = now;
        FVIStarts.erase(it);
      } else {
        release = now;
      }
      const double rate = Rate(s);
      // The gap has narrowed by the release (the list tells a release by its values).
      const double disp =
          (type == 0 ? 10.0 : 3.0) * (rate < 0 ? -1 : 1) / (release.empty() ? 1 : 2);
      ADataId = 156;
      AItemId = s.Code;
      AItemJA = json::array{
          S(s.Code),    type,       s.Today.C, disp,      s.Today.C, s.Today.C - s.StdPrice,
          Round2(rate), s.StdPrice, S(start),  S(release)};
      return true;
    }
  }
  // The first three turns send the current record of the composite.
  return DataItemJA(ADataId, AItemId, 0, AItemJA);
}

// ---- lists that follow the prices ----------------------------------------------------------

std::vector<TSimItemChange> TMarketSim::LivePriceListChanges(
    std::map<int32_t, json::array>& ALast) const {
  // A stock's new high or near-high status and its market cap move with the tape: the lists
  // are rebuilt from the prices and compared with what went out last.
  static constexpr int32_t ids[] = {110, 111, 114, 115, 116, 117, 160, 162, 164};
  // Records of listed stocks that changed (a market cap, a rank) are sent a few at a time.
  constexpr size_t kUpdatesPerList = 3;
  std::vector<TSimItemChange> out;
  for (const int32_t id : ids) {
    // The list as the prices make it now; every item's first element is the stock code.
    json::array now = DataItemsJA(id, 0);
    const auto last = ALast.find(id);
    // A list seen for the first time is only stored, so the first call reports nothing for it.
    if (last != ALast.end()) {
      std::map<std::string, const json::array*> before, after;
      for (const json::value& v : last->second)
        before[std::string(v.as_array()[0].as_string())] = &v.as_array();
      for (const json::value& v : now)
        after[std::string(v.as_array()[0].as_string())] = &v.as_array();
      std::vector<std::string> changed;
      // Codes are visited in sorted order, so the changed codes are collected in a stable order.
      for (const auto& [code, item] : after) {
        const auto b = before.find(code);
        if (b == before.end())
          out.push_back({id, code, TItemChangeType::icAdd, *item});
        else if (*b->second != *item)
          changed.push_back(code);
      }
      for (const auto& [code, item] : before)
        if (!after.count(code)) out.push_back({id, code, TItemChangeType::icRemove, *item});
      // A different few each time; the others keep their last record until their turn.
      const size_t first =
          changed.empty() ? 0 : static_cast<size_t>(Now() * SecsPerDay) % changed.size();
      std::map<std::string, bool> sent;
      for (size_t k = 0; k < std::min(kUpdatesPerList, changed.size()); ++k) {
        const std::string& code = changed[(first + k) % changed.size()];
        sent[code] = true;
        out.push_back({id, code, TItemChangeType::icUpdate, *after[code]});
      }
      json::array published;
      for (const json::value& v : now) {
        const std::string code(v.as_array()[0].as_string());
        const auto b = before.find(code);
        // A changed record that was not sent stays in its old form in ALast, so the next call
        // finds it changed again and it gets its turn later.
        const bool held = b != before.end() && *b->second != v.as_array() && !sent.count(code);
        published.push_back(held ? json::value(*b->second) : v);
      }
      now = std::move(published);
    }
    ALast[id] = std::move(now);
  }
  return out;
}

}  // namespace vantora::devserver

// ---- per-stock data sets -------------------------------------------------------------------

namespace vantora::devserver {

namespace {

// One decimal, e.g. 12.34 gives 12.3.
double Round1(double AValue) { return std::round(AValue * 10) / 10; }

// Results of one period (in 100 million won): sales from the market value, a margin that may
// be negative, net profit below the operating profit.
struct TSimPeriod {
  std::string DateText;
  double Sales = 0, Biz = 0, Net = 0;
};

TSimPeriod SimPeriod(const TSimStock& AStock, const std::string& ADateText, uint64_t AKey,
                     double AShare) {
  // Market value in units of 100 million won: close times shares (thousands, hence ·1000) over
  // 1e8. For example, 10000 won and 5000 thousand shares give 500.
  const double cap =
      static_cast<double>(AStock.StdPrice) * static_cast<double>(AStock.Shares) * 1000 / 1e8;
  TSimPeriod p;
  p.DateText = ADateText;
  // Sales are 0.5 to 2 times the market value, scaled by AShare (0.25 for a quarter). The
  // operating margin is -6% to 18%, and net profit is 60% to 85% of operating profit, so a loss
  // stays a loss. The key spacing 31 and 57 keeps the three hashes apart.
  p.Sales = Round1(cap * (0.5 + Hash01(AStock.Seed + AKey) * 1.5) * AShare);
  p.Biz = Round1(p.Sales * (Hash01(AStock.Seed + AKey + 31) * 0.24 - 0.06));
  p.Net = Round1(p.Biz * (0.6 + Hash01(AStock.Seed + AKey + 57) * 0.25));
  return p;
}

// The change of the operating profit against the period before, with the turn codes.
double BizChangeRate(double ACurrent, double APrevious) {
  // A turn from loss to profit is coded 999999 and from profit to loss 999998. A zero previous
  // value gives 0. Otherwise the change is relative to the previous value's size, so -100 to -50
  // gives 50.
  if (APrevious < 0 && ACurrent > 0) return 999999;
  if (APrevious > 0 && ACurrent < 0) return 999998;
  if (APrevious == 0) return 0;
  return Round2((ACurrent - APrevious) / std::abs(APrevious) * 100);
}

const char* const ExecTitles[] = {"대표이사", "사내이사", "사내이사",
                                  "사외이사", "사외이사", "감사"};
const char* const Surnames[] = {"김", "이", "박", "최", "정", "강", "조", "윤", "장", "임"};
const char* const GivenNames[] = {"민준", "서연", "도윤", "하은", "지호", "수아",
                                  "현우", "지민", "준서", "예린", "태윤", "소희"};
const char* const Careers[] = {"現 당사 대표이사, 前 ○○전자 부사장",
                               "現 당사 재무담당 전무, 공인회계사",
                               "前 ○○증권 리서치센터장",
                               "現 ○○대학교 경영학과 교수",
                               "前 산업통상자원부 국장",
                               "現 당사 연구소장, 공학박사"};

// Surname and given name are picked by two neighbouring keys, so the same key always yields the
// same name out of 120 combinations.
std::string PersonName(uint64_t AKey) {
  return std::string(Surnames[Mix(AKey) % 10]) + GivenNames[Mix(AKey + 1) % 12];
}

}  // namespace

json::array TMarketSim::StockDetailJA(int32_t ADataId, const TSimStock& AStock,
                                      int32_t AExtraI) const {
  const uint64_t seed = AStock.Seed;
  // The net-buying amounts lie within ±2·Shares (half of this scale), each drawn from its own key
  // offset.
  const double scale = static_cast<double>(AStock.Shares) * 4;
  auto net = [&](uint64_t AKey) { return std::round((Hash01(seed + AKey) - 0.5) * scale); };
  switch (ADataId) {
    case 16: {
      // [code, [[date, F, K, M, R], ...]] newest day first; today follows the tape.
      const int32_t count = AExtraI > 0 ? std::min<int32_t>(AExtraI, 20) : 20;
      const std::vector<TSimCandle> candles = DayCandles(AStock);
      json::array days;
      for (int32_t n = 0; n < count; ++n) {
        TSPSimple sp;
        if (n == 0) {
          sp.T = FToday;
          sp.F = AStock.ForeignNet;
          sp.K = AStock.InstNet;
        } else {
          // Older rows take the n-th newest candle's day and stop when the candles run out; row 0
          // uses the tape's numbers for today.
          if (static_cast<size_t>(n) > candles.size()) break;
          sp.T = candles[candles.size() - static_cast<size_t>(n)].Day;
          sp.F = net(static_cast<uint64_t>(n) * 7 + 1);
          sp.K = net(static_cast<uint64_t>(n) * 7 + 2);
        }
        // Retail is 40% of foreign plus noise of up to ±5% of the scale, and the remaining
        // investors take the negated sum of foreign and institutional.
        sp.M = std::round(sp.F * 0.4 +
                          (Hash01(seed + static_cast<uint64_t>(n) * 7 + 3) - 0.5) * scale * 0.1);
        sp.R = -(sp.F + sp.K);
        days.push_back(sp.ToJA());
      }
      return json::array{S(AStock.Code), std::move(days)};
    }
    case 39:
    case 40: {
      const bool year = ADataId == 39;
      const int y = YearOf(FToday);
      // The last finished period first, then older ones; one more for the oldest's change.
      const int count = year ? 4 : 5;
      std::vector<TSimPeriod> periods;
      // qm is the end month of the last finished quarter: months 1 to 3 give 0, which becomes
      // December of the year before; month 5 gives 3.
      int qy = y, qm = (MonthOf(FToday) - 1) / 3 * 3;
      if (qm == 0) {
        qm = 12;
        --qy;
      }
      // One period more than is shown is generated, so the oldest shown row still has a previous
      // period for its change rate. The key bases 100 and 200 keep yearly and quarterly numbers
      // apart.
      for (int k = 0; k <= count; ++k) {
        if (year) {
          periods.push_back(SimPeriod(AStock, std::to_string(y - 1 - k) + "/12", 100 + k, 1.0));
        } else {
          periods.push_back(SimPeriod(
              AStock, Format("%d/%.2d", {static_cast<int64_t>(qy), static_cast<int64_t>(qm)}),
              200 + k, 0.25));
          qm -= 3;
          if (qm == 0) {
            qm = 12;
            --qy;
          }
        }
      }
      json::array details;
      for (int k = 0; k < count; ++k) {
        TFinanceDataDetail d;
        d.Idx = k;
        d.DateText = periods[static_cast<size_t>(k)].DateText;
        d.SalesAmt = periods[static_cast<size_t>(k)].Sales;
        d.BizProfit = periods[static_cast<size_t>(k)].Biz;
        d.NetProfit = periods[static_cast<size_t>(k)].Net;
        d.BizProfitCR = BizChangeRate(d.BizProfit, periods[static_cast<size_t>(k) + 1].Biz);
        details.push_back(d.ToJA());
      }
      while (details.size() < TFinanceData::SlotCount) details.push_back(json::array{});
      const auto type = year ? TFinanceDataPeriodType::ftYear : TFinanceDataPeriodType::fdQurter;
      return json::array{S(AStock.Code), json::array{static_cast<int>(type), std::move(details)}};
    }
    case 100: {
      // [[code, [row, ...]]] newest day first: the investor types of every day, the close, the
      // change and the volume; today follows the tape.
      const std::vector<TSimCandle> candles = DayCandles(AStock);
      json::array rows;
      // Up to 20 rows, newest first, never more than the candles plus today's row.
      for (size_t n = 0; n < 20 && n <= candles.size(); ++n) {
        TSPDetail r;
        const uint64_t k = n * 31;
        if (n == 0) {
          r.T = FToday;
          r.F = AStock.ForeignNet;
          r.K = AStock.InstNet;
          r.C = AStock.Today.C;
          r.CH = AStock.Today.C - AStock.StdPrice;
          r.CR = Round2(Rate(AStock));
          r.V = static_cast<int64_t>(AStock.Today.V);
        } else {
          const TSimCandle& c = candles[candles.size() - n];
          // The change of a candle is against the candle before it, or against StartPrice for the
          // oldest candle.
          const int32_t prev =
              n < candles.size() ? candles[candles.size() - n - 1].C : AStock.StartPrice;
          r.T = c.Day;
          r.F = net(k + 1);
          r.K = net(k + 2);
          r.C = c.C;
          r.CH = c.C - prev;
          r.CR = prev > 0 ? Round2((c.C - prev) * 100.0 / prev) : 0;
          r.V = c.V;
        }
        r.M = std::round(r.F * 0.4 + (Hash01(seed + k + 3) - 0.5) * scale * 0.1);
        r.R = -(r.F + r.K);
        // The institutions' amount split over its eight kinds.
        double w[8], sum = 0;
        for (int i = 0; i < 8; ++i)
          sum += (w[i] = 0.2 + Hash01(seed + k + 10 + static_cast<uint64_t>(i)));
        double* parts[] = {&r.FI, &r.IR, &r.IT, &r.PF, &r.BK, &r.EF, &r.FD, &r.ET};
        double left = r.K;
        for (int i = 0; i < 7; ++i) left -= (*parts[i] = std::round(r.K * w[i] / sum));
        r.ET = left;
        r.PR = std::round((Hash01(seed + k + 20) - 0.5) * scale * 0.6);
        r.FN = std::round(r.F * 0.01);
        rows.push_back(r.ToJA());
      }
      // The collection's item form holds the record's own array as its one element.
      return json::array{json::array{S(AStock.Code), std::move(rows)}};
    }
    case 142: {
      json::array list;
      for (uint64_t i = 0; i < 6; ++i) {
        // Only the first two executives hold shares.
        const int64_t shares =
            i < 2 ? static_cast<int64_t>(Hash01(seed + i) * AStock.Shares * 20) : 0;
        list.push_back(json::array{S(ExecTitles[i]), S(PersonName(seed + i * 13)), shares,
                                   S(Careers[Mix(seed + i) % 6])});
      }
      return json::array{S(AStock.Code), S(FormatDateTime("yyyymm", FToday)), std::move(list)};
    }
    case 144: {
      // The holding company's name takes at most the first six bytes of the stock name.
      const std::string group = AStock.Name.substr(0, std::min<size_t>(AStock.Name.size(), 6));
      // Holdings in percent: largest holder 15–45, related person 1–5, pension fund 5–10, own
      // shares 0–3. cnt converts a percent to shares, e.g. 5000 thousand shares at 20 gives
      // 1000000.
      const double top = Round2(15 + Hash01(seed + 70) * 30);
      const double family = Round2(1 + Hash01(seed + 71) * 4);
      const double pension = Round2(5 + Hash01(seed + 72) * 5);
      const double own = Round2(Hash01(seed + 73) * 3);
      auto cnt = [&](double ARate) {
        return static_cast<int64_t>(AStock.Shares * 1000 * ARate / 100);
      };
      json::array list{
          json::array{S("(주)" + group + "홀딩스"), S("최대주주 본인"), S("법인"), cnt(top), top, 0,
                      0.0},
          json::array{S(PersonName(seed + 80)), S("특수관계인"), S("개인"), cnt(family), family, 0,
                      0.0},
          json::array{S("국민연금공단"), S("-"), S("기관"), cnt(pension), pension, 0, 0.0},
          json::array{S("자사주"), S("-"), S("법인"), cnt(own), own, 0, 0.0}};
      return json::array{S(AStock.Code), S(FormatDateTime("yyyymm", FToday)), std::move(list)};
    }
    default:
      return {};
  }
}

void TMarketSim::NoteShown(const std::string& ACode, int64_t ANowMs) {
  // Unknown codes are ignored. A known code moves to the front, keeping at most the eight most
  // recent codes.
  if (!Find(ACode)) return;
  FShown.erase(std::remove_if(FShown.begin(), FShown.end(),
                              [&](const auto& AEntry) { return AEntry.first == ACode; }),
               FShown.end());
  FShown.insert(FShown.begin(), {ACode, ANowMs});
  if (FShown.size() > 8) FShown.resize(8);
}

std::vector<std::string> TMarketSim::ShownCodes(int64_t ANowMs, size_t AMax) const {
  std::vector<std::string> out;
  // Entries keep their newest-first order; ones older than ten minutes are skipped but stay stored
  // until pushed out.
  for (const auto& [code, at] : FShown)
    if (out.size() < AMax && ANowMs - at < 10 * 60 * 1000) out.push_back(code);
  return out;
}

}  // namespace vantora::devserver

// ---- the experts' lists and the combined pick-ups ------------------------------------------

namespace vantora::devserver {

namespace {

// Stocks of an expert's pool: a fixed handful per expert, the same all day.
constexpr size_t kExpertPool = 12;
// Each expert's day list is five days of five stocks, so 25 entries; the top picks take the first
// eight of the pool.
constexpr int kCompDays = 5;
constexpr size_t kCompPerDay = 5;
constexpr size_t kPicksPerExpert = 8;
// Live guests stay this many changes of their list before they leave.
constexpr int64_t kGuestLife = 3;

// The trading day ABack trading days before AToday (0: today).
TDateTime TradingDayBefore(TDateTime AToday, int ABack) {
  // Counts back from AToday's date, with n advancing only on days whose DayOfTheWeek is not 6 or
  // 7. ABack 0 gives today when it counts, otherwise the nearest earlier counting day.
  TDateTime d = DateOf(AToday);
  for (int n = 0;; d = IncDay(d, -1)) {
    const int dow = DayOfTheWeek(d);
    if (dow == 6 || dow == 7) continue;
    if (n++ == ABack) return d;
  }
}

}  // namespace

const std::vector<std::string>& TMarketSim::DemoExpertIds() {
  static const std::vector<std::string> ids = {"EXP001", "EXP002"};
  return ids;
}

std::vector<size_t> TMarketSim::ExpertPool(size_t AExpert, uint64_t ASalt) const {
  std::vector<size_t> pool;
  const size_t n = FStocks.size();
  // Draws keyed hashes until min(12, stock count) distinct stocks are found. ASalt (220 or 222)
  // gives each list its own pool, and the expert number gives each expert one.
  for (uint64_t k = 0; pool.size() < std::min(kExpertPool, n); ++k) {
    const size_t idx =
        static_cast<size_t>(Mix(FOptions.Seed + ASalt * 100000 + AExpert * 1000 + k) % n);
    if (std::find(pool.begin(), pool.end(), idx) == pool.end()) pool.push_back(idx);
  }
  return pool;
}

json::array TMarketSim::ExpertListJA(int32_t ADataId) const {
  json::array a;
  const auto& experts = DemoExpertIds();
  for (size_t e = 0; e < experts.size(); ++e) {
    if (ADataId == 220) {
      // Five trading days, newest first; neighbouring days share stocks.
      const std::vector<size_t> pool = ExpertPool(e, 220);
      int64_t idx = 0;
      for (int k = 0; k < kCompDays; ++k) {
        const TDateTime day = TradingDayBefore(FToday, k);
        for (size_t j = 0; j < kCompPerDay && j < pool.size(); ++j) {
          // Day k takes pool positions 2k to 2k+4 (mod the pool size), so neighbouring days share
          // three stocks. idx numbers an expert's entries 0 to 24 across the days.
          const TSimStock& s = FStocks[pool[(static_cast<size_t>(k) * 2 + j) % pool.size()]];
          json::array item;
          TStockCompExData::Create(experts[e], day, s.Code, s.Name, idx++).ToJA(&item);
          a.push_back(std::move(item));
        }
      }
    } else if (ADataId == 222) {
      const std::vector<size_t> pool = ExpertPool(e, 222);
      for (size_t j = 0; j < kPicksPerExpert && j < pool.size(); ++j) {
        const TSimStock& s = FStocks[pool[j]];
        json::array item;
        // The stop-loss price is 90% of yesterday's close snapped to a tick; the position j is the
        // entry's order.
        TTopPicksExData::Create(experts[e], s.Code, s.Name, SnapToTick(s.StdPrice * 9 / 10),
                                static_cast<int64_t>(j))
            .ToJA(&item);
        a.push_back(std::move(item));
      }
    }
  }
  return a;
}

namespace {

// A guest entry of a list (220 or 222): the AGuest-th, of the first expert mostly, now and
// then of the second (whose entries the first expert's users never see).
// A pick's key is its expert and stock: a guest pick never takes a listed pick's stock
// (AListed: the expert's listed stocks).
json::array GuestJA(const std::vector<TSimStock>& AStocks, uint64_t ASeed, int32_t ADataId,
                    TDateTime AToday, int64_t AGuest, const std::vector<size_t> (&AListed)[2],
                    std::string& AKey) {
  const auto& experts = TMarketSim::DemoExpertIds();
  // Guests numbered 2, 5, 8, … belong to the second expert, all others to the first.
  const size_t e = AGuest % 3 == 2 ? 1 : 0;
  const std::string& exp = experts[e];
  uint64_t k = ASeed + static_cast<uint64_t>(ADataId) * 7919 + static_cast<uint64_t>(AGuest);
  size_t idx = static_cast<size_t>(Mix(k) % AStocks.size());
  // For the top picks the stock is drawn again, in fixed steps of the key, until it is not among
  // that expert's listed picks, so a guest never shares a listed pick's key.
  while (ADataId == 222 && std::find(AListed[e].begin(), AListed[e].end(), idx) != AListed[e].end())
    idx = static_cast<size_t>(Mix(k += 104729) % AStocks.size());
  const TSimStock& s = AStocks[idx];
  json::array item;
  if (ADataId == 220) {
    // Guest indices start at 1000, above the listed entries' indices. AKey is the record's own
    // key, which the remove change later repeats.
    const auto d = TStockCompExData::Create(exp, AToday, s.Code, s.Name, 1000 + AGuest);
    d.ToJA(&item);
    AKey = d.Key();
  } else {
    const auto d = TTopPicksExData::Create(exp, s.Code, s.Name, SnapToTick(s.StdPrice * 9 / 10),
                                           1000 + AGuest);
    d.ToJA(&item);
    AKey = d.Key();
  }
  return item;
}

}  // namespace

std::vector<TSimItemChange> TMarketSim::LiveExpertListChanges(int64_t ACounter) const {
  std::vector<TSimItemChange> out;
  if (FStocks.empty() || ACounter < 0) return out;
  // Even counters change the day lists and odd ones the top picks, so each list numbers its own
  // guests by counter/2.
  const int32_t dataId = ACounter % 2 == 0 ? 220 : 222;
  const int64_t guest = ACounter / 2;
  const TDateTime today = TradingDayBefore(FToday, 0);
  std::vector<size_t> listed[2];
  for (size_t e = 0; e < 2; ++e) {
    // The listed picks are rebuilt exactly as ExpertListJA builds 222: the pool with salt 222 cut
    // to eight.
    listed[e] = ExpertPool(e, 222);
    listed[e].resize(std::min(listed[e].size(), kPicksPerExpert));
  }
  // A guest joins; the one kGuestLife turns older leaves.
  {
    TSimItemChange c{dataId, {}, TItemChangeType::icAdd, {}};
    c.Item = GuestJA(FStocks, FOptions.Seed, dataId, today, guest, listed, c.ItemId);
    out.push_back(std::move(c));
  }
  if (guest >= kGuestLife) {
    TSimItemChange c{dataId, {}, TItemChangeType::icRemove, {}};
    // The leave rebuilds the guest of kGuestLife turns before with the same arguments, so its key
    // matches the entry added then.
    c.Item = GuestJA(FStocks, FOptions.Seed, dataId, today, guest - kGuestLife, listed, c.ItemId);
    out.push_back(std::move(c));
  }
  // A listed entry of the first expert is sent again (a pick with a new stop-loss price).
  const json::array list = ExpertListJA(dataId);
  // The list holds the experts' entries one expert after another, so the first perExpert items are
  // the first expert's. For example, 16 top picks give 8, and guest 5 resends item 5.
  const size_t perExpert = list.size() / DemoExpertIds().size();
  if (perExpert > 0) {
    json::array item = list[static_cast<size_t>(guest) % perExpert].as_array();
    TSimItemChange c{dataId, {}, TItemChangeType::icUpdate, {}};
    if (dataId == 220) {
      TStockCompExData d;
      d.FromJA(&item);
      c.ItemId = d.Key();
    } else {
      TTopPicksExData d;
      d.FromJA(&item);
      // A top pick's stop-loss moves by -3% to +3%, snapped to a tick; a day-list entry is sent
      // again unchanged.
      d.StopLossPrice = SnapToTick(static_cast<int32_t>(
          d.StopLossPrice * (0.97 + Hash01(static_cast<uint64_t>(guest)) * 0.06)));
      item.clear();
      d.ToJA(&item);
      c.ItemId = d.Key();
    }
    c.Item = std::move(item);
    out.push_back(std::move(c));
  }
  return out;
}

std::vector<TSimItemChange> TMarketSim::LiveTotalPickUpChanges(int64_t ACounter) const {
  std::vector<TSimItemChange> out;
  const json::array list = DataItemsJA(226, 0);
  if (list.empty() || ACounter < 0) return out;
  const uint64_t c = static_cast<uint64_t>(ACounter);
  // A listed stock's picks change.
  {
    json::array item = list[c % list.size()].as_array();
    // Mix(c)%7+1 lies in 1..7, so at least one of the three flag bits is set. The bits go to
    // positions 2, 3 and 4 of the item.
    const int flags = static_cast<int>(Mix(c) % 7) + 1;  // at least one logic
    item[2] = flags & 1;
    item[3] = (flags >> 1) & 1;
    item[4] = (flags >> 2) & 1;
    TSimItemChange ch{226, std::string(item[0].as_string()), TItemChangeType::icUpdate, {}};
    ch.Item = std::move(item);
    out.push_back(std::move(ch));
  }
  // A stock outside the list joins, and leaves again at the next change.
  const TSimStock& s = FStocks[static_cast<size_t>((c / 2 * 61 + 33) % FStocks.size())];
  for (const json::value& v : list)
    if (v.as_array()[0].as_string() == s.Code) return out;
  TSimItemChange ch{
      226, s.Code, c % 2 == 0 ? TItemChangeType::icAdd : TItemChangeType::icRemove, {}};
  ch.Item =
      json::array{S(s.Code), static_cast<int64_t>(100 + c / 2), 1, 1, static_cast<int>(c / 2 % 2)};
  out.push_back(std::move(ch));
  return out;
}

}  // namespace vantora::devserver
