// The market simulator of vantora-devserver: deterministic for a seed, prices on the tick
// ladder and within the day's limits, unique codes and names.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "Data.Items.Detail.h"
#include "Data.Items.HPrice.h"
#include "Data.Items.Index.h"
#include "Data.Items.Market.h"
#include "Data.Items.Rank.h"
#include "Data.Items.Shared.h"
#include "Data.Types.h"
#include "Data.VPLogicItems.h"
#include "DevServer.Sim.h"
#include "Platform.DateTime.h"
#include "Platform.JsonWriter.h"
#include "Shared.Data.Items.h"
#include "TestSupport.h"

namespace vantora {
namespace {

using devserver::SnapToTick;
using devserver::TickSize;
using devserver::TMarketSim;

TMarketSim::TOptions Options(uint64_t ASeed) {
  TMarketSim::TOptions o;
  o.Seed = ASeed;
  o.StockCount = 400;
  o.CandleCount = 260;
  o.Today = EncodeDate(2024, 3, 6);  // a Wednesday
  return o;
}

bool OnTick(int32_t APrice) { return APrice > 0 && APrice % TickSize(APrice) == 0; }

TEST(DevServerSimTest, TickLadder) {
  struct TCase {
    int32_t Price, Tick, Snapped;
  };
  const TCase cases[] = {{1999, 1, 1999},      {2000, 5, 2000},       {4999, 5, 4995},
                         {19999, 10, 19990},   {20000, 50, 20000},    {49999, 50, 49950},
                         {199999, 100, 199900}, {200000, 500, 200000}, {499999, 500, 499500},
                         {500000, 1000, 500000}, {0, 1, 1}};
  for (const TCase& c : cases) {
    EXPECT_EQ(TickSize(c.Price), c.Tick) << c.Price;
    EXPECT_EQ(SnapToTick(c.Price), c.Snapped) << c.Price;
  }
}

TEST(DevServerSimTest, TheSameSeedGivesTheSameMarket) {
  const TMarketSim a(Options(11)), b(Options(11)), c(Options(12));
  EXPECT_EQ(JsonWrite(a.SimpleStockItemsJA()), JsonWrite(b.SimpleStockItemsJA()));
  EXPECT_EQ(JsonWrite(a.DayCandlesJA(a.Stocks()[5], -1)), JsonWrite(b.DayCandlesJA(b.Stocks()[5], -1)));
  EXPECT_EQ(JsonWrite(a.StockThemesJA()), JsonWrite(b.StockThemesJA()));
  EXPECT_NE(JsonWrite(a.SimpleStockItemsJA()), JsonWrite(c.SimpleStockItemsJA()));
}

TEST(DevServerSimTest, StocksAreUniqueSplitAndPricedOnTheLadder) {
  const TMarketSim sim(Options(3));
  std::set<std::string> codes, names;
  int kospi = 0;
  for (const auto& s : sim.Stocks()) {
    EXPECT_EQ(s.Code.size(), 6u);
    EXPECT_TRUE(codes.insert(s.Code).second) << s.Code;
    EXPECT_TRUE(names.insert(s.Name).second) << s.Name;
    kospi += s.Market == TMarketType::mtKOSPI;
    EXPECT_TRUE(OnTick(s.StdPrice)) << s.Code;
    EXPECT_TRUE(OnTick(s.Upper) && OnTick(s.Lower)) << s.Code;
    EXPECT_LE(s.Upper, s.StdPrice * 1.3 + 1);
    EXPECT_GE(s.Lower, s.StdPrice * 0.7 - TickSize(s.StdPrice));
  }
  EXPECT_GT(kospi, 100);
  EXPECT_LT(kospi, 300);
}

TEST(DevServerSimTest, DailyCandlesAreTradingDaysEndingWithTheStandardPrice) {
  const TMarketSim sim(Options(5));
  for (size_t i : {0u, 17u, 399u}) {
    const auto& stock = sim.Stocks()[i];
    const auto candles = sim.DayCandles(stock);
    ASSERT_EQ(candles.size(), 260u);
    EXPECT_EQ(candles.back().C, stock.StdPrice);
    EXPECT_LT(candles.back().Day, sim.Today());
    for (size_t k = 0; k < candles.size(); ++k) {
      const auto& c = candles[k];
      const int dow = DayOfTheWeek(c.Day);
      EXPECT_TRUE(dow >= 1 && dow <= 5) << stock.Code;
      if (k) {
        EXPECT_GT(c.Day, candles[k - 1].Day);
      }
      EXPECT_TRUE(OnTick(c.O) && OnTick(c.H) && OnTick(c.L) && OnTick(c.C)) << stock.Code << " " << k;
      EXPECT_LE(c.L, std::min(c.O, c.C));
      EXPECT_GE(c.H, std::max(c.O, c.C));
    }
    // The last N candles are the tail of the whole list.
    const json::array last = sim.DayCandlesJA(stock, 5);
    EXPECT_EQ(last.at(1).as_array().size(), 5u);
    EXPECT_TRUE(sim.DayCandlesJA(stock, 0).at(1).as_array().empty());
  }
}

TEST(DevServerSimTest, TheTapeStaysWithinTheDaysLimits) {
  TMarketSim sim(Options(9));
  for (int i = 0; i < 20000; ++i) {
    const auto& s = sim.Stocks()[sim.Step()];
    const TCandle& c = s.Today;
    ASSERT_TRUE(OnTick(c.C)) << s.Code;
    ASSERT_GE(c.C, s.Lower);
    ASSERT_LE(c.C, s.Upper);
    ASSERT_LE(c.L, c.C);
    ASSERT_GE(c.H, c.C);
  }
}

class DevServerSimListsTest : public test::TVantoraTest {};

// The chart-capture list's live changes, applied as the client applies them: updates of
// listed stocks with other filters, and stocks that join the list and leave it again, so the
// list moves but does not grow.
TEST_F(DevServerSimListsTest, ChartCaptureChangesMoveTheListWithoutGrowingIt) {
  TMarketSim sim(Options(5));
  auto& list = TVPLogicItems::Instance();
  list.FromJA(sim.VPLogicItemsJA());
  const int32_t start = list.Count();
  ASSERT_GT(start, 5);
  int updates = 0, joins = 0;
  for (int64_t c = 0; c < 60; ++c) {
    std::string code;
    TItemChangeType kind{};
    json::array item;
    sim.LiveVPLogicChange(c, code, kind, item);
    ASSERT_TRUE(sim.Find(code)) << code;
    const auto before = list.Item(code);
    if (kind == TItemChangeType::icRemove) {
      EXPECT_TRUE(before) << "leaves after it joined: " << code;
      list.Remove(code);
      continue;
    }
    const TVPLogicData data = list.ItemFromJA(item);
    EXPECT_EQ(data.FStockCode, code);
    if (kind == TItemChangeType::icUpdate) {
      ASSERT_TRUE(before) << code;
      updates += before->Data().IsSame(data) ? 0 : 1;
    } else {
      EXPECT_FALSE(before) << "joins from outside the list: " << code;
      ++joins;
    }
    list.AddOrUpdate(data);
    if (c % 6 == 5) {
      EXPECT_EQ(list.Count(), start);
    }
  }
  EXPECT_GT(updates, 20);
  EXPECT_EQ(joins, 10);
}

// The score lists' live changes: on each list's turns a stock from below the list joins and
// later leaves, so a client's list of 50 stays 50 after every pair; the moved scores stay
// within 0..100.
TEST_F(DevServerSimListsTest, ScoreListChangesJoinAndLeave) {
  TMarketSim sim(Options(5));
  auto& chart = TStockScoreChartItems::Instance();
  chart.FromJA(sim.DataItemsJA(24, 0));
  const int32_t start = chart.Count();
  ASSERT_EQ(start, 50);
  int joins = 0, leaves = 0;
  for (int64_t c = 0; c < 4 * 24; ++c) {
    int32_t id = 0;
    std::string code;
    TItemChangeType kind{};
    json::array item;
    if (!sim.LiveScoreListChange(c, id, code, kind, item)) continue;
    ASSERT_TRUE(id == 22 || id == 24 || id == 26 || id == 28);
    if (id != 24) continue;
    if (kind == TItemChangeType::icAdd) {
      EXPECT_FALSE(chart.Exists(code));
      chart.AddOrUpdate(chart.ItemFromJA(item));
      ++joins;
    } else {
      EXPECT_TRUE(chart.Exists(code));
      chart.Remove(code);
      ++leaves;
      EXPECT_EQ(chart.Count(), start);
    }
  }
  EXPECT_EQ(joins, 4);
  EXPECT_EQ(leaves, 4);
  for (int64_t c = 0; c < 40; ++c) {
    std::string code;
    json::array a;
    sim.LiveScoreValue(c, code, a);
    TStockScoreData score;
    score.FromJA(&a);
    ASSERT_TRUE(sim.Find(code));
    EXPECT_GE(score.ChartScore, 0);
    EXPECT_LE(score.SPScore, 100);
  }
}

// The new-high and market-cap lists follow the tape: applied as the client applies them, the
// live changes keep the client's lists equal to what the server would send whole, with joins
// and leaves on the new-high lists and changed market caps.
TEST_F(DevServerSimListsTest, NewHighAndMarketCapListsMoveWithThePrices) {
  TMarketSim sim(Options(5));
  const int32_t ids[] = {110, 111, 114, 115, 116, 117, 160, 162, 164};
  const auto list = [](int32_t AId) -> TCustomItems<THPriceData>* {
    return THPriceItemsCore::Instance().Items(AId);
  };
  for (int32_t id : ids) {
    if (id < 160)
      list(id)->FromJA(sim.DataItemsJA(id, 0));
    else
      TTopMarketCapItems::GetTopMarketCapItemsByDataId(id)->FromJA(sim.DataItemsJA(id, 0));
  }
  // Some stocks stand at a new high, more near one; the market-cap lists hold a hundred.
  EXPECT_GT(list(111)->Count(), list(110)->Count());
  EXPECT_GT(list(115)->Count(), 3);
  EXPECT_EQ(TTopMarketCapItems::GetTopMarketCapItemsByDataId(162)->Count(), 100);
  std::map<int32_t, json::array> last;
  EXPECT_TRUE(sim.LivePriceListChanges(last).empty());  // the first call only takes note
  std::map<TItemChangeType, int> kinds;
  for (int round = 0; round < 30; ++round) {
    for (int i = 0; i < 400; ++i) sim.Step();
    for (const devserver::TSimItemChange& c : sim.LivePriceListChanges(last)) {
      ++kinds[c.Kind];
      if (c.DataId < 160)
        list(c.DataId)->ProcessItemChange(c.Kind, c.Item, c.ItemId);
      else
        TTopMarketCapItems::GetTopMarketCapItemsByDataId(c.DataId)->ProcessItemChange(
            c.Kind, c.Item, c.ItemId);
    }
  }
  EXPECT_GT(kinds[TItemChangeType::icAdd], 5);
  EXPECT_GT(kinds[TItemChangeType::icRemove], 5);
  EXPECT_GT(kinds[TItemChangeType::icUpdate], 30);
  for (int32_t id : {110, 111, 114, 115, 116, 117}) {
    SCOPED_TRACE(id);
    std::set<std::string> server, client;
    for (const json::value& v : sim.DataItemsJA(id, 0))
      server.insert(std::string(v.as_array()[0].as_string()));
    list(id)->Iterate([&](const TCustomItemPtr<THPriceData>& AItem, bool&) {
      client.insert(AItem->Data().StockCode);
    });
    EXPECT_EQ(client, server);
  }
  EXPECT_EQ(TTopMarketCapItems::GetTopMarketCapItemsByDataId(160)->Count(), 100);
}

// A stock's own data sets, read by the client's collections: full periods with their change
// codes, twenty days of supply/demand whose today rows follow the tape, the close of every
// detail day from the daily candles, executives and shareholders.
TEST_F(DevServerSimListsTest, StockDataSetsArePlausible) {
  TMarketSim sim(Options(5));
  const auto& s = sim.Stocks()[7];
  json::array item;
  struct TCase {
    int32_t DataId;
    size_t Periods;
    const char* Newest;
  };
  for (const TCase& c : {TCase{39, 4, "2023/12"}, TCase{40, 5, "2023/12"}}) {
    SCOPED_TRACE(c.DataId);
    ASSERT_TRUE(sim.DataItemJA(c.DataId, s.Code, 0, item));
    auto& perf =
        c.DataId == 39 ? TCorpPerfItems::InstanceYear() : TCorpPerfItems::InstanceQuarter();
    const TFinanceData f = perf.ItemFromJA(item).FFinanceData;
    EXPECT_EQ(static_cast<size_t>(f.GetDataCount()), c.Periods);
    EXPECT_EQ(f.Values[0].DateText, c.Newest);
    for (size_t i = 0; i < c.Periods; ++i) {
      const TFinanceDataDetail& d = f.Values[i];
      EXPECT_TRUE(d.IsValid()) << d.DateText;
      EXPECT_GT(d.SalesAmt, 0);
      if (i + 1 < c.Periods && f.Values[i + 1].BizProfit < 0 && d.BizProfit > 0) {
        EXPECT_EQ(d.BizProfitCR, 999999);
      }
      if (i + 1 < c.Periods && f.Values[i + 1].BizProfit > 0 && d.BizProfit < 0) {
        EXPECT_EQ(d.BizProfitCR, 999998);
      }
    }
  }
  ASSERT_TRUE(sim.DataItemJA(16, s.Code, 20, item));
  const TDailySPData daily = TDailySPItems::Instance().ItemFromJA(item);
  ASSERT_EQ(daily.FSPArray.size(), 20u);
  EXPECT_EQ(daily.FSPArray[0].T, sim.Today());
  EXPECT_EQ(daily.FSPArray[0].F, s.ForeignNet);
  EXPECT_GT(daily.FSPArray[0].T, daily.FSPArray[1].T);
  for (const TSPSimple& d : daily.FSPArray) EXPECT_EQ(d.R, -(d.F + d.K));

  ASSERT_TRUE(sim.DataItemJA(100, s.Code, 0, item));
  const TSPDetails detail = TSPDetailItems::Instance().ItemFromJA(item);
  ASSERT_EQ(detail.Arrays.size(), 20u);
  const auto candles = sim.DayCandles(s);
  EXPECT_EQ(detail.Arrays[0].C, s.Today.C);
  EXPECT_EQ(detail.Arrays[1].C, candles.back().C);
  EXPECT_EQ(detail.Arrays[1].T, candles.back().Day);
  for (const TSPDetail& d : detail.Arrays) {
    EXPECT_DOUBLE_EQ(d.FI + d.IR + d.IT + d.PF + d.BK + d.EF + d.FD + d.ET, d.K);
    EXPECT_LT(std::abs(d.CR), 31);
    EXPECT_GT(d.V, 0);
  }
  // The tape moves today's rows.
  const double before = s.ForeignNet;
  while (sim.Stocks()[7].ForeignNet == before) sim.Step();
  ASSERT_TRUE(sim.DataItemJA(100, s.Code, 0, item));
  EXPECT_EQ(TSPDetailItems::Instance().ItemFromJA(item).Arrays[0].F, sim.Stocks()[7].ForeignNet);

  ASSERT_TRUE(sim.DataItemJA(102, s.Code, 0, item));
  EXPECT_EQ(TExtChartItems::Instance().ItemFromJA(item).Arrays.size(), 60u);
  ASSERT_TRUE(sim.DataItemJA(142, s.Code, 0, item));
  EXPECT_EQ(TExecutivesItems::Instance().ItemFromJA(item).details.size(), 6u);
  ASSERT_TRUE(sim.DataItemJA(144, s.Code, 0, item));
  const TMajorStockHolderData holders = TMajorStockHolderItems::Instance().ItemFromJA(item);
  ASSERT_EQ(holders.details.size(), 4u);
  double sum = 0;
  for (const auto& h : holders.details) sum += h.noml_stk_rt;
  EXPECT_GT(sum, 20);
  EXPECT_LT(sum, 70);
  EXPECT_FALSE(sim.DataItemJA(100, "999999", 0, item));
}

// The sector list carries the codes the client reads (two digits for KOSPI, three for
// KOSDAQ, "01" and "001" the composites); every listed sector has its quote, its investor
// flows and its daily series, and the composite's series is the market index's.
TEST_F(DevServerSimListsTest, SectorsAreListedUnderTheClientsCodes) {
  TMarketSim sim(Options(5));
  auto& sectors = TUpjongItems::Instance();
  sectors.FromJA(sim.DataItemsJA(108, 0));
  ASSERT_EQ(sectors.Count(), 2 * (1 + static_cast<int>(TMarketSim::SectorNames().size())));
  for (const char* code : {"01", "001"}) {
    const auto item = sectors.Item(code);
    ASSERT_TRUE(item) << code;
    EXPECT_EQ(item->Data().MarketType,
              std::string(code).size() == 2 ? TMarketType::mtKOSPI : TMarketType::mtKOSDAQ);
  }
  sectors.Iterate([&](const TUpjongItems::TItemPtr& AItem, bool&) {
    const TUpjongData& d = AItem->Data();
    SCOPED_TRACE(d.Code);
    EXPECT_EQ(d.Code.size(), d.MarketType == TMarketType::mtKOSPI ? 2u : 3u);
    const int32_t id = TUpjongChartCore::GetDataId(d.Code, d.MarketType);
    EXPECT_EQ(TUpjongChartCore::GetUpCode(id), d.Code);
    EXPECT_GE(sim.DataItemsJA(id, 0).size(), 300u);
    json::array item;
    EXPECT_TRUE(sim.DataItemJA(90, ToLongUpCode(d.Code), 0, item));
    EXPECT_TRUE(sim.DataItemJA(120, d.Code, 0, item));
    EXPECT_EQ(TDailyJisuSPItems::Instance().ItemFromJA(item).FUpjongCode, d.Code);
  });
  EXPECT_EQ(JsonWrite(sim.DataItemsJA(10001, 0)), JsonWrite(sim.DataItemsJA(80, 0)));
  EXPECT_EQ(JsonWrite(sim.DataItemsJA(11001, 0)), JsonWrite(sim.DataItemsJA(82, 0)));
  json::array item;
  EXPECT_FALSE(sim.DataItemJA(120, "0001", 0, item));
}

// The market clock: the wall clock within the session, and outside it the session over
// again from its opening; the index minute series reach its minute, and its live changes add
// the minute, update it, add the next and, when the session starts again, take the later
// minutes away first.
TEST_F(DevServerSimListsTest, IndexMinutesFollowTheMarketClock) {
  struct TCase {
    int H, M, Minute;
  };
  for (const TCase& c :
       {TCase{9, 0, 540}, TCase{12, 34, 754}, TCase{15, 30, 930}, TCase{15, 31, 540},
        TCase{22, 1, 930}, TCase{22, 2, 540}, TCase{2, 30, 540 + 268}, TCase{8, 59, 540 + 266}})
    EXPECT_EQ(TMarketSim::MarketMinute(EncodeDateTime(2024, 3, 6, c.H, c.M, 10, 0)), c.Minute)
        << c.H << ":" << c.M;

  TMarketSim sim(Options(5));
  {
    test::TFakeClock clock(EncodeDateTime(2024, 3, 6, 2, 30, 0, 0));
    const json::array series = sim.DataItemsJA(510, 0);
    ASSERT_EQ(series.size(), 269u);
    EXPECT_EQ(JsonWrite(series.back().as_array()[0]), "\"1328\"");
  }
  auto& kospi = TMChartDataItems::InstanceKospi();
  int32_t last = 0;
  auto apply = [&](int32_t AMinute) {
    const auto changes = sim.LiveIndexMinuteChanges(AMinute, last);
    for (const auto& c : changes)
      if (c.DataId == 510) kospi.ProcessItemChange(c.Kind, c.Item, c.ItemId);
    kospi.SortEx();
    return changes;
  };
  auto changes = apply(605);
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[0].Kind, TItemChangeType::icAdd);
  EXPECT_EQ(changes[1].DataId, 512);
  EXPECT_EQ(kospi.LastestTimeText(), "1005");
  EXPECT_DOUBLE_EQ(kospi.LastestData().C,
                   std::round(sim.IndexValue(TMarketType::mtKOSPI) * 100) / 100);
  EXPECT_EQ(apply(605).at(0).Kind, TItemChangeType::icUpdate);
  apply(606);
  EXPECT_EQ(kospi.Count(), 2);
  EXPECT_EQ(kospi.LastestTimeText(), "1006");
  // The session starts again at 09:00: yesterday's later minutes leave.
  changes = apply(540);
  EXPECT_EQ(changes.size(), 2u * (930 - 540) + 2);
  EXPECT_EQ(kospi.Count(), 1);
  EXPECT_EQ(kospi.LastestTimeText(), "0900");
  EXPECT_TRUE(sim.LiveIndexMinuteChanges(1000, last).empty());  // outside the session
}

// The experts' lists: compressed day lists of every demo expert over five trading days, newest
// first with neighbouring days sharing stocks, and picks of every expert; their live steps
// (applied as the messenger session applies them) and the pick-ups' live steps move the lists
// without growing them, and a removal always names an entry the list holds.
TEST_F(DevServerSimListsTest, ExpertListsAndPickUpsMoveWithoutGrowing) {
  TMarketSim sim(Options(5));
  auto& comp = TStockCompExItems::Instance();
  auto& picks = TTopPicksExItems::Instance();
  comp.FromJA(sim.ExpertListJA(220));
  picks.FromJA(sim.ExpertListJA(222));
  const auto& experts = TMarketSim::DemoExpertIds();
  ASSERT_EQ(experts.size(), 2u);
  std::map<std::string, std::set<TDateTime>> daysOf;  // EXP001's stock -> its days
  std::set<std::string> compExperts, pickExperts;
  comp.Iterate([&](const TCustomItemPtr<TStockCompExData>& A, bool&) {
    const TStockCompExData& d = A->Data();
    ASSERT_TRUE(sim.Find(d.StockCode)) << d.StockCode;
    compExperts.insert(d.ExpId);
    if (d.ExpId == experts[0]) daysOf[d.StockCode].insert(d.RegDate);
    const int dow = DayOfTheWeek(d.RegDate);
    EXPECT_TRUE(dow >= 1 && dow <= 5) << d.RegDateText();
    EXPECT_LE(d.RegDate, sim.Today());
  });
  picks.Iterate([&](const TCustomItemPtr<TTopPicksExData>& A, bool&) {
    EXPECT_TRUE(sim.Find(A->Data().StockCode));
    EXPECT_GT(A->Data().StopLossPrice, 0);
    pickExperts.insert(A->Data().ExpId);
  });
  EXPECT_EQ(compExperts, std::set<std::string>(experts.begin(), experts.end()));
  EXPECT_EQ(pickExperts, compExperts);
  std::set<TDateTime> days;
  bool sharedStock = false;
  for (const auto& [code, d] : daysOf) {
    days.insert(d.begin(), d.end());
    sharedStock |= d.size() > 1;
  }
  EXPECT_EQ(days.size(), 5u);
  EXPECT_EQ(*days.rbegin(), sim.Today());
  EXPECT_TRUE(sharedStock);

  const int32_t compStart = comp.Count(), picksStart = picks.Count();
  int others = 0, updates = 0;
  for (int64_t c = 0; c < 60; ++c) {
    for (auto& ch : sim.LiveExpertListChanges(c)) {
      SCOPED_TRACE(c);
      ASSERT_TRUE(ch.DataId == 220 || ch.DataId == 222);
      const bool remove = ch.Kind == TItemChangeType::icRemove;
      updates += ch.Kind == TItemChangeType::icUpdate ? 1 : 0;
      if (ch.DataId == 220) {
        TStockCompExData d;
        d.FromJA(&ch.Item);
        EXPECT_EQ(d.Key(), ch.ItemId);
        others += d.ExpId != experts[0] ? 1 : 0;
        EXPECT_EQ(comp.Item(ch.ItemId) != nullptr, ch.Kind != TItemChangeType::icAdd);
        if (remove)
          comp.Remove(d);
        else
          comp.AddOrUpdate(d);
      } else {
        TTopPicksExData d;
        d.FromJA(&ch.Item);
        EXPECT_EQ(d.Key(), ch.ItemId);
        if (remove) {
          EXPECT_TRUE(picks.Item(ch.ItemId));
          picks.Remove(d);
        } else {
          picks.AddOrUpdate(d);
        }
      }
    }
    EXPECT_LE(comp.Count(), compStart + 3);
    EXPECT_LE(picks.Count(), picksStart + 3);
  }
  EXPECT_GE(comp.Count(), compStart);
  EXPECT_GT(others, 3);
  EXPECT_EQ(updates, 60);

  auto& pickUps = TTotalPickUpItems::Instance();
  pickUps.FromJA(sim.DataItemsJA(226, 0));
  const int32_t pickUpsStart = pickUps.Count();
  ASSERT_GT(pickUpsStart, 3);
  int joins = 0;
  for (int64_t c = 0; c < 40; ++c) {
    for (auto& ch : sim.LiveTotalPickUpChanges(c)) {
      SCOPED_TRACE(c);
      TTotalPickUpData d;
      d.FromJA(&ch.Item);
      EXPECT_EQ(d.StockCode, ch.ItemId);
      EXPECT_TRUE(d.IsSP || d.IsChart || d.IsPerf);
      EXPECT_EQ(pickUps.Item(ch.ItemId) != nullptr, ch.Kind != TItemChangeType::icAdd);
      if (ch.Kind == TItemChangeType::icRemove) {
        pickUps.Remove(ch.ItemId);
      } else {
        joins += ch.Kind == TItemChangeType::icAdd ? 1 : 0;
        pickUps.AddOrUpdate(d);
      }
    }
    EXPECT_LE(pickUps.Count(), pickUpsStart + 1);
  }
  EXPECT_GT(joins, 10);
}

}  // namespace
}  // namespace vantora
