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

namespace vantora::devserver {

namespace {

json::value S(const std::string& AText) { return json::value(AText); }

double Rate(const TSimStock& AStock) {
  return AStock.StdPrice > 0 ? (AStock.Today.C - AStock.StdPrice) * 100.0 / AStock.StdPrice : 0.0;
}

double Round2(double AValue) { return std::round(AValue * 100) / 100; }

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
  return Format("%s%.2d", {std::string(AMarket == TMarketType::mtKOSPI ? "00" : "10"),
                           static_cast<int64_t>(ANumber)});
}

// Market-wide supply/demand code of the daily index trading: "01" KOSPI, "001" KOSDAQ.
std::string JisuSPCode(TMarketType AMarket) { return AMarket == TMarketType::mtKOSPI ? "01" : "001"; }

}  // namespace

// ---- command lists ------------------------------------------------------------------------

json::array TMarketSim::SPLogicItemsJA() const {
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
    r.SetFilterTypes(TFilterTypes::FromBits(static_cast<uint16_t>(1u << (1 + k % 8))));
    r.SetIsVisible(true);
    a.push_back(json::array{S(s.Code), sp.ToJA(), r.ToJA()});
  }
  return a;
}

namespace {

// The chart-capture list holds every VPStep()-th stock from the fourth on.
size_t VPStep(size_t AStockCount) { return std::max<size_t>(2, AStockCount / 50); }

json::array VPLogicItemJA(const TSimStock& AStock, uint16_t AFilterBits) {
  TLogicResult r;
  r.SetFilterTypes(TFilterTypes::FromBits(AFilterBits));
  r.SetIsVisible(true);
  return json::array{S(AStock.Code), r.ToJA()};
}

}  // namespace

json::array TMarketSim::VPLogicItemsJA() const {
  json::array a;
  for (size_t i = 3; i < FStocks.size(); i += VPStep(FStocks.size()))
    a.push_back(VPLogicItemJA(FStocks[i], static_cast<uint16_t>(1u << (1 + i % 8))));
  return a;
}

void TMarketSim::LiveVPLogicChange(int64_t ACounter, std::string& AStockCode,
                                   TItemChangeType& AKind, json::array& AItemJA) const {
  const size_t n = FStocks.size();
  const size_t step = VPStep(n);
  const size_t listed = n > 3 ? (n - 4) / step + 1 : 0;
  const uint64_t c = static_cast<uint64_t>(ACounter);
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
  const TSimStock& s = FStocks[3 + ((c * 13) % listed) * step];
  AStockCode = s.Code;
  AKind = TItemChangeType::icUpdate;
  AItemJA = VPLogicItemJA(s, static_cast<uint16_t>((1u << (1 + c % 8)) | (1u << (1 + c % 5))));
}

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
      std::vector<size_t> idx = ThemeStocks(t + g * themeCount);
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
  std::vector<json::array> rows;
  double v = ALast;
  TDateTime d = AToday;
  for (int32_t n = 0; n < ACount;) {
    d = IncDay(d, -1);
    const int dow = DayOfTheWeek(d);
    if (dow == 6 || dow == 7) continue;
    const double change = (Hash01(ASeed + n) - 0.5) * 0.03;
    const double open = v / (1 + change);
    const double high = std::max(open, v) * (1 + Hash01(ASeed + n + 7777) * 0.005);
    const double low = std::min(open, v) * (1 - Hash01(ASeed + n + 9999) * 0.005);
    TCandle c = TCandle::Create(d, static_cast<int32_t>(open * 100), static_cast<int32_t>(high * 100),
                                static_cast<int32_t>(low * 100), static_cast<int32_t>(v * 100),
                                static_cast<uint64_t>(300000 + Hash01(ASeed + n + 5) * 500000));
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
  static constexpr int32_t ids[] = {22, 24, 26, 28};
  const uint64_t c = static_cast<uint64_t>(ACounter);
  ADataId = ids[c % 4];
  // Each list: a join on its turn 0, the leave on its turn 3 of six.
  const uint64_t turn = c / 4;
  if (turn % 6 != 0 && turn % 6 != 3) return false;
  const std::vector<size_t> order = ScoreOrder(ADataId);
  if (order.size() <= 50) return false;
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

bool TMarketSim::IsKnownDataId(int32_t ADataId) {
  static const std::vector<int32_t> ids = {15,  16,  22,  24,  26,  28,  30,  32,  34,  39,  40,
                                           60,  66,  80,  82,  90,  100, 102, 106, 108, 110, 111,
                                           114, 115, 116, 117, 120, 136, 140, 142, 144, 150, 152,
                                           154, 156, 160, 162, 164, 200, 202, 204, 226, 510, 512};
  return std::find(ids.begin(), ids.end(), ADataId) != ids.end() ||
         (ADataId >= 10000 && ADataId <= 20000);
}

json::array TMarketSim::DataItemsJA(int32_t ADataId, int32_t AMaxCount) const {
  json::array a;
  auto top = [&](const std::vector<size_t>& AOrder, size_t ACount, auto&& AEmit) {
    for (size_t k = 0; k < std::min(ACount, AOrder.size()); ++k) AEmit(FStocks[AOrder[k]], k);
  };
  switch (ADataId) {
    case 15:
      return VolRankItemsJA();
    case 16:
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
      top(ScoreOrder(ADataId), 50, [&](const TSimStock& s, size_t k) {
        a.push_back(json::array{S(s.Code), static_cast<int64_t>(k + 1)});
      });
      return a;
    case 30: case 32: case 34: {
      std::vector<size_t> order(FStocks.size());
      for (size_t i = 0; i < order.size(); ++i) order[i] = i;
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
          const TSimStock& s = FStocks[(e * 7 + k * 13) % FStocks.size()];
          picks.push_back(json::array{S(s.Code), SnapToTick(s.StdPrice * 9 / 10)});
        }
        a.push_back(json::array{S("EXP00" + std::to_string(e + 1)), S("전문가" + std::to_string(e + 1)),
                                S(""), S(JsonWrite(picks)), e});
      }
      return a;
    case 80: case 82: {
      const TMarketType m = ADataId == 80 ? TMarketType::mtKOSPI : TMarketType::mtKOSDAQ;
      return IndexCandles(FOptions.Seed + ADataId, IndexValue(m), FToday,
                          AMaxCount > 0 ? std::min(AMaxCount, 1000) : 400);
    }
    case 90:
    case 200:
      for (TMarketType m : {TMarketType::mtKOSPI, TMarketType::mtKOSDAQ}) {
        json::array item;
        DataItemJA(ADataId, UpCode(m, 1), 0, item);
        a.push_back(std::move(item));
        if (ADataId == 90) {
          for (size_t sec = 0; sec < SectorNames().size(); ++sec) {
            json::array sector;
            DataItemJA(90, UpCode(m, static_cast<int32_t>(sec) + 5), 0, sector);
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
        a.push_back(json::array{static_cast<int>(m), S(UpCode(m, 1)),
                                S(m == TMarketType::mtKOSPI ? "코스피" : "코스닥")});
        for (size_t sec = 0; sec < SectorNames().size(); ++sec)
          a.push_back(json::array{static_cast<int>(m), S(UpCode(m, static_cast<int32_t>(sec) + 5)),
                                  S(SectorNames()[sec])});
      }
      return a;
    case 110: case 111: case 114: case 115: case 116: case 117: {
      const bool near = ADataId % 2 == 1;
      for (const TSimStock& s : FStocks) {
        const int32_t high = ADataId <= 111 ? s.High26 : ADataId <= 115 ? s.High52 : s.High260;
        const bool hit = near ? (s.Today.C < high && s.Today.C >= high * 0.97) : s.Today.C >= high;
        if (hit && high > 0) a.push_back(json::array{S(s.Code)});
      }
      return a;
    }
    case 120:
      for (TMarketType m : {TMarketType::mtKOSPI, TMarketType::mtKOSDAQ}) {
        json::array item;
        DataItemJA(120, JisuSPCode(m), AMaxCount, item);
        a.push_back(std::move(item));
      }
      return a;
    case 140: {
      std::vector<size_t> order = ByChangeRate();
      std::reverse(order.begin(), order.end());
      top(order, 30, [&](const TSimStock& s, size_t) { a.push_back(json::array{S(s.Code)}); });
      return a;
    }
    case 142: case 144: case 154: case 156:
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
      for (int32_t n = 0; n < days;) {
        const int dow = DayOfTheWeek(d);
        if (dow != 6 && dow != 7) {
          const double debi = Round2((Hash01(FOptions.Seed + ADataId * 1000 + n) - 0.5) * v * 0.02);
          json::array row{static_cast<int>(m), S(FormatDateTime("yyyymmdd", d)), Round2(v), debi,
                          Round2(debi * 100 / v), static_cast<int64_t>(400000 + n * 1000),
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
      for (size_t i = 2; i < FStocks.size() && a.size() < 40; i += 61)
        a.push_back(json::array{S(FStocks[i].Code), static_cast<int64_t>(a.size()), static_cast<int>(i % 2),
                                static_cast<int>((i / 2) % 2), static_cast<int>((i / 3) % 2)});
      return a;
    case 510: case 512: {
      const TMarketType m = ADataId == 510 ? TMarketType::mtKOSPI : TMarketType::mtKOSDAQ;
      const double v = IndexValue(m);
      const TDateTime now = Now();
      const int lastMinute = IsSameDay(now, FToday)
                                 ? std::clamp(HourOf(now) * 60 + MinuteOf(now), 9 * 60, 15 * 60 + 30)
                                 : 15 * 60 + 30;
      for (int t = 9 * 60; t <= lastMinute; ++t) {
        const double c = Round2(v * (1 + (Hash01(FOptions.Seed + ADataId + t) - 0.5) * 0.004));
        a.push_back(json::array{S(Format("%.2d%.2d", {static_cast<int64_t>(t / 60), static_cast<int64_t>(t % 60)})), c});
      }
      return a;
    }
    default:
      if (ADataId >= 10000 && ADataId <= 20000) {
        const TMarketType m = ADataId < 11000 ? TMarketType::mtKOSPI : TMarketType::mtKOSDAQ;
        return IndexCandles(FOptions.Seed + ADataId, IndexValue(m) * (0.3 + Hash01(ADataId) * 2), FToday,
                            AMaxCount > 0 ? std::min(AMaxCount, 1000) : 400);
      }
      return a;
  }
}

bool TMarketSim::DataItemJA(int32_t ADataId, const std::string& AItemId, int32_t AExtraI,
                            json::array& AItemJA) const {
  AItemJA.clear();
  const TSimStock* s = Find(AItemId);
  switch (ADataId) {
    case 16: {
      if (!s) return false;
      // [code, [[date, F, K, M, R], ...]] newest day first.
      json::array days;
      const int32_t count = AExtraI > 0 ? std::min<int32_t>(AExtraI, 20) : 20;
      TDateTime d = FToday;
      for (int32_t n = 0; n < count;) {
        const int dow = DayOfTheWeek(d);
        if (dow != 6 && dow != 7) {
          TSPSimple sp;
          sp.T = d;
          sp.F = std::round((Hash01(s->Seed + n) - 0.5) * s->Shares * 4);
          sp.K = std::round((Hash01(s->Seed + n + 99) - 0.5) * s->Shares * 4);
          sp.M = -(sp.F + sp.K);
          days.push_back(sp.ToJA());
          ++n;
        }
        d = IncDay(d, -1);
      }
      AItemJA = json::array{S(s->Code), std::move(days)};
      return true;
    }
    case 39: case 40: {
      if (!s) return false;
      TFinanceData f;
      f.PeriodType = ADataId == 39 ? TFinanceDataPeriodType::ftYear : TFinanceDataPeriodType::fdQurter;
      json::array details;
      const int year = YearOf(FToday);
      for (int k = 0; k < 4; ++k) {
        TFinanceDataDetail det;
        det.Idx = k;
        det.DateText = ADataId == 39 ? std::to_string(year - 1 - k) + "/12"
                                     : Format("%d/%.2d", {static_cast<int64_t>(year - 1),
                                                          static_cast<int64_t>(12 - k * 3)});
        det.SalesAmt = std::round(s->Shares * (5 + Hash01(s->Seed + k) * 20));
        det.BizProfit = std::round(det.SalesAmt * (Hash01(s->Seed + k + 50) - 0.2) * 0.2);
        det.NetProfit = std::round(det.BizProfit * 0.7);
        details.push_back(det.ToJA());
      }
      while (details.size() < TFinanceData::SlotCount) details.push_back(json::array{});
      AItemJA = json::array{S(s->Code), json::array{static_cast<int>(f.PeriodType), std::move(details)}};
      return true;
    }
    case 90: case 200: {
      // The composites ("0001", "1001") and the sectors ("00nn", "10nn").
      if (AItemId.size() != 4) return false;
      const TMarketType m = AItemId[0] == '0' ? TMarketType::mtKOSPI : TMarketType::mtKOSDAQ;
      const int num = std::atoi(AItemId.c_str() + 2);
      const bool composite = num == 1;
      if (!composite && (num < 5 || num >= 5 + static_cast<int>(SectorNames().size()))) return false;
      const std::string name = composite ? (m == TMarketType::mtKOSPI ? "코스피" : "코스닥")
                                         : SectorNames()[num - 5];
      const double base = composite ? IndexValue(m) : IndexValue(m) * (0.3 + Hash01(num) * 2);
      const double prev = base / (1 + (Hash01(FOptions.Seed + num) - 0.5) * 0.02);
      const double ch = Round2(base - prev);
      const double cr = Round2(ch * 100 / prev);
      if (ADataId == 90) {
        AItemJA = json::array{S(AItemId), Round2(prev), Round2(std::max(base, prev) * 1.003),
                              Round2(std::min(base, prev) * 0.997), Round2(base),
                              TMyProtocolsEx::DateTimeText(Now()), cr, ch, S(name), 350000.0};
      } else {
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
    case 100: {
      if (!s) return false;
      json::array rows;
      TDateTime d = FToday;
      for (int n = 0; n < 20;) {
        const int dow = DayOfTheWeek(d);
        if (dow != 6 && dow != 7) {
          TSPDetail r;
          r.T = d;
          r.F = std::round((Hash01(s->Seed + n + 1) - 0.5) * s->Shares * 4);
          r.K = std::round((Hash01(s->Seed + n + 2) - 0.5) * s->Shares * 4);
          r.M = -(r.F + r.K);
          r.C = s->StdPrice;
          r.V = s->Shares;
          rows.push_back(r.ToJA());
          ++n;
        }
        d = IncDay(d, -1);
      }
      AItemJA = json::array{S(s->Code), std::move(rows)};
      return true;
    }
    case 102: {
      if (!s) return false;
      json::array rows;
      double acc = 0;
      for (int n = 0; n < 60; ++n) {
        const double spk = std::round((Hash01(s->Seed + n + 3) - 0.5) * s->Shares);
        acc += spk;
        rows.push_back(json::array{DateTimeToUnix(IncDay(FToday, n - 60), true), spk, acc,
                                   Round2(10 + Hash01(s->Seed + n) * 30)});
      }
      AItemJA = json::array{S(s->Code), std::move(rows)};
      return true;
    }
    case 142: {
      if (!s) return false;
      AItemJA = json::array{S(s->Code), S(FormatDateTime("yyyymm", FToday)),
                            json::array{json::array{S("대표이사"), S("김하늘"), s->Shares * 10, S("경영")},
                                        json::array{S("사내이사"), S("이바다"), s->Shares, S("재무")}}};
      return true;
    }
    case 144: {
      if (!s) return false;
      AItemJA = json::array{S(s->Code), S(FormatDateTime("yyyymm", FToday)),
                            json::array{json::array{S("최대주주"), S("본인"), S("법인"), s->Shares * 200, 20.5, 0, 0.0}}};
      return true;
    }
    case 154: {
      if (!s) return false;
      TFinanceDataDetail det;
      det.DateText = std::to_string(YearOf(FToday) - 1) + "/12";
      // The ratio differs by stock; a live change (AExtraI > 0) moves it.
      det.SalesAmt = std::round(s->Shares * 12.0);
      det.BizProfit = std::round(det.SalesAmt * (Hash01(s->Seed + AExtraI) * 0.4 - 0.05));
      det.NetProfit = std::round(det.BizProfit * 0.7);
      AItemJA = json::array{S(s->Code), det.ToJA()};
      return true;
    }
    case 156: {
      if (!s) return false;
      const int64_t ch = s->Today.C - s->StdPrice;
      AItemJA = json::array{S(s->Code), static_cast<int>(s->Seed % 2), s->Today.C, 10.0, s->Today.C, ch,
                            Round2(Rate(*s)), s->StdPrice, S(FormatDateTime("hh:nn:ss", Now())),
                            S(FormatDateTime("hh:nn:ss", IncMinute(Now(), 2)))};
      return true;
    }
    case 120: {
      const TMarketType m = AItemId == "01" ? TMarketType::mtKOSPI
                                            : AItemId == "001" ? TMarketType::mtKOSDAQ : TMarketType::mtNone;
      if (m == TMarketType::mtNone) return false;
      json::array rows;
      TDateTime d = FToday;
      for (int n = 0; n < 20;) {
        const int dow = DayOfTheWeek(d);
        if (dow != 6 && dow != 7) {
          TJisuSPData r;
          r.T = d;
          r.F = std::round((Hash01(FOptions.Seed + n + 11) - 0.5) * 5000);
          r.K = std::round((Hash01(FOptions.Seed + n + 12) - 0.5) * 5000);
          r.R = -(r.F + r.K);
          r.jisujuka = IndexValue(m);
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
      const int64_t pair = turn / 2;
      const TSimStock& s = FStocks[static_cast<size_t>(Mix(pair) % FStocks.size())];
      const int type = static_cast<int>(pair % 2);
      const std::string key = s.Code + "|" + std::to_string(type) + "|";
      const std::string now = FormatDateTime("hh:nn:ss", Now());
      std::string start = now, release;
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
  return DataItemJA(ADataId, AItemId, 0, AItemJA);
}

}  // namespace vantora::devserver
