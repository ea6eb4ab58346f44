/*
 * Tests the TStocks singleton, reached through S(), together with its stock, order book and
 * execution types. The cases cover tick size by market and price, which by-code lookups add an
 * entry and which do not, iteration order, values derived from prices and master data, ten-level
 * order book totals, and an execution list that keeps only the last entry. The tests count stocks
 * from the first one they add, so they need the singleton to be empty when each test starts.
 */
#include <gtest/gtest.h>

#include "Hts.Stocks.h"
#include "TestSupport.h"

namespace vantora::hts {
namespace {

class HtsStocksTest : public test::TVantoraTest {
 protected:
  TStocks& S() { return TStocks::Instance(); }
};

// The table gives the tick size per price band; the two markets agree up to 99999 and differ from
// 100000 up, where KOSDAQ stays at 100; e.g. 4999 gets 5 and 5000 gets 10 in both.
TEST_F(HtsStocksTest, TickSizeByMarketAndPrice) {
  auto kospi = S().Stock("005930", "삼성전자");
  auto kosdaq = S().Stock("035720", "카카오");
  // The text 11 moves this stock to the KOSDAQ table; a new stock starts as KOSPI.
  kosdaq->SetStockJangGubunText("11");
  const struct {
    int32_t Price, Kospi, Kosdaq;
  } cases[] = {{999, 5, 5},         {4999, 5, 5},        {5000, 10, 10},        {9999, 10, 10},
               {10000, 50, 50},     {49999, 50, 50},     {50000, 100, 100},     {99999, 100, 100},
               {100000, 500, 100},  {499999, 500, 100},  {500000, 1000, 100},   {2000000, 1000, 100}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Price);
    EXPECT_EQ(kospi->HogaUnit(c.Price), c.Kospi);
    EXPECT_EQ(kosdaq->HogaUnit(c.Price), c.Kosdaq);
    // The by-code HogaUnit must agree with the stock's own.
    EXPECT_EQ(S().HogaUnit("035720", c.Price), c.Kosdaq);
  }
  // "16" is neither market: the market stays as it was.
  kosdaq->SetStockJangGubunText("16");
  EXPECT_TRUE(kosdaq->IsKosdaq());
  // The text 1 moves the stock back to KOSPI.
  kosdaq->SetStockJangGubunText("1");
  EXPECT_TRUE(kosdaq->IsKospi());
}

// IsETF, StockState, StockName and Exists leave the table alone for an unknown code, while Price
// and IsKospi add an empty entry.
TEST_F(HtsStocksTest, ByCodeLookupsCreateOnlyWhereTheyShould) {
  S().Stock("005930", "삼성전자")->Curjuka = 71000;
  EXPECT_EQ(S().Price("005930"), 71000);
  EXPECT_FALSE(S().IsETF("999990"));
  EXPECT_EQ(S().StockState("999990"), 0);
  EXPECT_EQ(S().StockName("999990"), "");
  EXPECT_FALSE(S().Exists("999990"));
  EXPECT_EQ(S().Count(), 1);
  // Price and IsKospi go through Stock: an empty stock (KOSPI, no name) appears.
  EXPECT_EQ(S().Price("999990"), 0);
  EXPECT_TRUE(S().IsKospi("999991"));
  // Count goes from 1 to 3: 005930 plus the added 999990 and 999991.
  EXPECT_EQ(S().Count(), 3);
  EXPECT_EQ(S().StockName("999990"), "");
  // GetItems is zero-based in insertion order, so index 2 is the third stock, and 3 and -1 are out
  // of range.
  EXPECT_EQ(S().GetItems(2)->StockCode(), "999991");
  EXPECT_EQ(S().GetItems(3), nullptr);
  EXPECT_EQ(S().GetItems(-1), nullptr);

  // After Clear the name still maps to its code, but the code finds nothing.
  auto held = S().Find("005930");
  S().Clear();
  EXPECT_EQ(S().StockCode("삼성전자"), "005930");
  EXPECT_EQ(S().Find("005930"), nullptr);
  EXPECT_EQ(S().Count(), 0);
  EXPECT_EQ(held->StockName(), "삼성전자");  // a holder keeps its stock alive
}

// Iterate follows insertion order, giving 312; IterateSorted orders by name regardless of case
// (ALPHA, beta, Gamma), giving 231.
TEST_F(HtsStocksTest, IterationOrdersAndNameSplit) {
  S().Stock("3", "beta");
  S().Stock("1", "Gamma");
  S().Stock("2", "ALPHA");
  std::string listed, sorted;
  S().Iterate([&](const std::shared_ptr<TStock>& AStock) { listed += AStock->StockCode(); });
  S().IterateSorted([&](const std::shared_ptr<TStock>& AStock) { sorted += AStock->StockCode(); });
  EXPECT_EQ(listed, "312");
  EXPECT_EQ(sorted, "231");
  // A null callback is accepted and does nothing.
  S().Iterate(nullptr);
  // The code before the slash is returned, and an empty string when there is no slash.
  EXPECT_EQ(TStocks::JongNameToStockName("005930/삼성전자"), "005930");
  EXPECT_EQ(TStocks::JongNameToStockName("005930"), "");
}

// IsExRights is false while the previous close is 0. GapUpRatePercent is measured against
// StdPrice: (1100 - 1000) / 1000 gives 10.
TEST_F(HtsStocksTest, ComputedValuesAndMasterRecord) {
  auto s = S().Stock("005935", "삼성전자우");
  EXPECT_EQ(s->ETPType(), 0);
  EXPECT_FALSE(s->IsExRights());  // previous close 0
  s->StdPrice = 1000;
  s->PrevLastJuka = 1200;
  EXPECT_TRUE(s->IsExRights());
  s->StartJuka = 1100;
  EXPECT_DOUBLE_EQ(s->GapUpRatePercent(), 10.0);
  // ETPType and StockState come from MasterData, both on the stock and through the by-code
  // lookups.
  s->MasterData.StockCode = "005935";
  s->MasterData.ETPType = 2;
  s->MasterData.StockState = 3;
  EXPECT_TRUE(s->IsETP());
  EXPECT_EQ(S().ETPType("005935"), 2);
  EXPECT_EQ(S().StockState("005935"), 3);

  TDayValue d{"20261211", 1, 2, 3, 4};
  // A null pointer returns 0, and adding the same day value twice returns 0 and then 1.
  EXPECT_EQ(s->AddDayValue(nullptr), 0);
  EXPECT_EQ(s->AddDayValue(&d), 0);
  EXPECT_EQ(s->AddDayValue(&d), 1);
  // DebugText puts LastJuka first, while the initializer lists StartJuka=1 first.
  EXPECT_EQ(d.DebugText(), "DateText=20261211|LastJuka=2|StartJuka=1|HighJuka=3|LowJuka=4|");
  boost::json::object jo{{"a", 1}};
  s->UpdateLastBuySignalJO(&jo);
  EXPECT_EQ(s->LastBuySignalJO().size(), 1u);
  // Passing null empties the stored signal object.
  s->UpdateLastBuySignalJO(nullptr);
  EXPECT_TRUE(s->LastBuySignalJO().empty());
}

// Both sides have ten levels. Sell volumes 10 to 19 sum to 145, buy volumes 20 to 29 sum to 245,
// GrandVol is 390, and ten changes of -1 give a TotalVolChange of -10.
TEST_F(HtsStocksTest, OrderBookLevelsAndTotals) {
  THogas h;
  EXPECT_EQ(h.MedoList().Count(), 10);
  for (int i = 0; i < 10; ++i) {
    h.UpdateMedoHoga(9 - i, 1000 + i * 5, 0, 10 + i, 1);  // library level i at 9 - i
    h.UpdateMesuHoga(i, 995 - i * 5, 0, 20 + i, -1);
  }
  h.UpdateMesuHoga(10, 1, 1, 1, 1);  // outside the book: nothing
  h.UpdateMesuHoga(-1, 1, 1, 1, 1);
  h.CalcValues();
  // The best sell price, 1000, was written at index 9, and the best buy price, 995, at index 0.
  EXPECT_EQ(h.MedoHogaPrice(), 1000);
  EXPECT_EQ(h.MesuHogaPrice(), 995);
  EXPECT_EQ(h.MedoList().TotalVol(), 145);
  EXPECT_EQ(h.MesuList().TotalVol(), 245);
  EXPECT_EQ(h.MesuList().TotalVolChange(), -10);
  EXPECT_EQ(h.GrandVol(), 390);
  // Each level item reports its list's total and the book's grand total.
  EXPECT_EQ(h.MesuList().GetItems(3)->TotalVol(), 245);
  EXPECT_EQ(h.MesuList().GetItems(3)->GrandVol(), 390);
  EXPECT_EQ(h.MesuList().GetItems(10), nullptr);

  auto s = S().Stock("1", "x");
  s->Hogas().UpdateMesuHoga(2, 777, 0, 1, 0);
  EXPECT_EQ(s->MesuHogaByIndex(2), 777);
  // An index past the tenth level gives 0.
  EXPECT_EQ(s->MesuHogaByIndex(10), 0);
}

// TChekyeols stores no items and Count stays 0; Add returns the entry that LastChekyeol then
// points to.
TEST_F(HtsStocksTest, ExecutionsKeepOnlyTheLast) {
  TChekyeols c;
  c.Add(2, 100, 5, 1.5, "1000", 2, 90, 2, 110, 5, 80, "090000", "100", '+', "10", 130, 70, 95,
        120.5, true);
  TChekyeol* last = c.Add(5, 200, -5, -2.5, "1,000", 2, 190, 2, 210, 5, 180, "090001", "200",
                          '-', "x", 260, 140, 205, 99.0, false);
  EXPECT_EQ(c.Count(), 0);
  EXPECT_EQ(c.GetItems(0), nullptr);
  EXPECT_EQ(last, c.LastChekyeol());
  EXPECT_EQ(last->CurJuka, 200);
  EXPECT_EQ(last->Volume, 0);  // a thousands separator is no number
  EXPECT_EQ(last->NowVol, 0);
  // The second Add passed false as its last argument, and IsRealtimeData is false.
  EXPECT_FALSE(last->IsRealtimeData());

  // Assign copies price fields such as PrevLastJuka but not ChegyulRate; Clear zeroes the current
  // price and the text fields but leaves UpJuka.
  TChekyeol copy;
  copy.ChegyulRate = 1;
  copy.Assign(last);
  EXPECT_EQ(copy.PrevLastJuka, 205);
  EXPECT_EQ(copy.ChegyulRate, 1);  // not copied
  copy.Clear();
  EXPECT_EQ(copy.CurJuka, 0);
  EXPECT_EQ(copy.VolumeText, "");
  EXPECT_EQ(copy.UpJuka, 260);  // kept
}

}  // namespace
}  // namespace vantora::hts
