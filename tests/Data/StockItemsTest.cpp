/*
 * Covers TStockItem's array forms (the 21-element full form, the 13-element stock data form, the
 * compact form and the simple form) and the candle, price-ratio and market-cap values it derives.
 * It also covers how the TStockItems master merges lists, keeps its code and name indexes, applies
 * executions and cross messages, and clears and saves. The TStockDayCandles day list is checked
 * separately. FullJA fills each side record with distinct numbers so a test can trace each value
 * to the field it lands in after parsing. The fixture's LoadFull replaces the master's contents
 * with full records at base price 1000.
 */
#include <gtest/gtest.h>

#include <boost/json/array.hpp>
#include <string>
#include <vector>

#include "Data.DayMA.h"
#include "Data.SPItems.h"
#include "Data.StockItems.h"
#include "DataTestHelpers.h"
#include "Platform.Files.h"
#include "Platform.JsonWriter.h"
#include "Protocols.Messages.h"
#include "TestSupport.h"

namespace vantora::test {
namespace {

namespace json = boost::json;

// The 13-element stock data form.
json::array StockDataJA(const std::string& ACode, const std::string& AName, int32_t ASP,
                        int32_t AClose = 0) {
  // Positions 1 to 4 of the inner six-number array take AClose, and ASP fills positions 4 and 5 of
  // the outer array; the other fields stay zero.
  return json::array{
      ACode, AName, json::array{0, AClose, AClose, AClose, AClose, 0}, 1, ASP, ASP, 0, 0, 0, 0, 0,
      0,     0};
}

// The 21-element full form with recognisable side records.
json::array FullJA(const std::string& ACode, const std::string& AName, int32_t ASP) {
  json::array a = StockDataJA(ACode, AName, ASP);
  json::array newHigh;
  // Holds 18 ascending values, so the last one (18) is what W260DateU reads back.
  for (int i = 0; i < 18; ++i) newHigh.emplace_back(i + 1);
  a.push_back(newHigh);
  // Position 14 is the extra record: element 0 is read as CS and element 8 is the exchange-traded
  // flag that the Clear test sets.
  a.push_back(json::array{100, 1, "", 2, 0.5, 0.25, 0.125, 3, 0});
  // Position 15 is left empty, and the round trip must write it back empty.
  a.push_back(json::array{});
  TSPData sp;
  sp.S = ACode;
  sp.F = 10;
  // Position 16 is an SP record with F=10; positions 17 and 19 then give golden-cross and
  // dead-cross MA5x20C values of 5000 and 4000.
  a.push_back(sp.ToJA());
  a.push_back(json::array{1700000000, 5000});
  a.push_back(json::array{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
  a.push_back(json::array{1690000000, 4000});
  // Position 20 is the score record; its first value, 50, is read as ChartScore.
  a.push_back(json::array{50, 60, 45000, 70, 45000, 5});
  return a;
}

class StockItemsTest : public TVantoraTest {
 protected:
  TStockItems& Master() { return TStockItems::Instance(); }
  // Each call replaces the master's contents through a full-list merge, so stocks left out of the
  // list are swept.
  void LoadFull(const std::vector<std::pair<std::string, std::string>>& AStocks) {
    json::array list;
    for (const auto& [code, name] : AStocks) list.push_back(FullJA(code, name, 1000));
    Master().FromJA(&list);
  }
};

// A 21-element array fills every side record, and ToJA writes all 21 back, with the last record
// matching the input.
TEST_F(StockItemsTest, FullFormReadsAndWritesTwentyOneElements) {
  TStockItem item("", nullptr);
  const auto full = FullJA("005930", "삼성전자", 70000);
  item.FromJA(&full);
  EXPECT_EQ(item.StockCode(), "005930");
  EXPECT_EQ(item.StockName(), "삼성전자");
  EXPECT_EQ(item.NewHighPriceData().W260DateU, 18u);
  EXPECT_EQ(item.StockExtra().CS, 100);
  EXPECT_EQ(item.SPData().F, 10);
  EXPECT_EQ(item.GoldenCrossData().MA5x20C, 5000);
  EXPECT_EQ(item.DeadCrossData().MA5x20C, 4000);
  EXPECT_EQ(item.StockScoreData().ChartScore, 50);
  json::array out;
  item.ToJA(&out);
  ASSERT_EQ(out.size(), 21u);
  EXPECT_TRUE(out[15].as_array().empty());
  EXPECT_EQ(JsonWrite(out[20]), JsonWrite(full[20]));

  // Exactly 13 elements: the stock data only; the side records keep their values.
  const auto thirteen = StockDataJA("000660", "SK하이닉스", 100000);
  // The code changes to 000660 while CS keeps its earlier value of 100.
  item.FromJA(&thirteen);
  EXPECT_EQ(item.StockCode(), "000660");
  EXPECT_EQ(item.StockExtra().CS, 100);
  // 12 elements: the stock data is cleared, code and name included.
  json::array twelve = thirteen;
  twelve.pop_back();
  item.FromJA(&twelve);
  EXPECT_EQ(item.StockCode(), "");
  EXPECT_EQ(item.StockName(), "");
}

// The compact form replaces the stock data with just the code, blanking the name but leaving the
// side records. The simple form sets the stock data, the extra record and a four-element new-high
// record, where 8 lands in W52. It clears the rest of the new-high and score records first.
TEST_F(StockItemsTest, CompactAndSimpleForms) {
  TStockItem item("", nullptr);
  const auto full = FullJA("005930", "삼성전자", 70000);
  item.FromJA(&full);
  const json::array compact{json::array{"035720"}};
  item.FromCompactJA(&compact);
  EXPECT_EQ(item.StockCode(), "035720");
  EXPECT_EQ(item.StockName(), "");
  EXPECT_EQ(item.StockExtra().CS, 100);  // other records stay

  const json::array simple{StockDataJA("035420", "NAVER", 200000),
                           json::array{500, 1, 2, 3, 4, 3, 7}, json::array{}, json::array{},
                           json::array{9, 1, 8, 2}};
  item.FromSimpleJA(&simple);
  EXPECT_EQ(item.StockName(), "NAVER");
  EXPECT_EQ(item.StockExtra().CS, 500);
  EXPECT_EQ(item.StockExtra().ETPType, 7);
  EXPECT_EQ(item.NewHighPriceData().W52, 8);
  EXPECT_EQ(item.NewHighPriceData().W260, 0);  // cleared first
  EXPECT_EQ(item.StockScoreData().ChartScore, 0);
}

// Flat candle O=10000 H=10400 L=9900 C=10000: height with tail is 10400-9900=500, the upper tail
// is 10400-10000=400, and 400/500 gives 80 percent. A zero-height candle yields 0 instead of
// dividing by zero.
TEST_F(StockItemsTest, DerivedValues) {
  TFakeClock clock(EncodeDateTime(2026, 12, 11, 10, 0, 0, 0));
  TStockItem item("005930", nullptr);
  auto& data = item.StockData();
  data.SP = 10000;
  data.N = "삼성전자";
  const TDateTime now = Now();
  // Flat candle: the upper tail is measured from the open.
  data.SetCandle(TCandle::Create(now, 10000, 10400, 9900, 10000, 5));
  EXPECT_FALSE(item.IsCandleUp());
  EXPECT_EQ(item.CandleHeightWithTail(), 500);
  EXPECT_EQ(item.CandleTopTailHeight(), 400);
  EXPECT_DOUBLE_EQ(item.CandleTopTailPercent(), 80);
  data.SetCandle(TCandle::Create(now, 10000, 10000, 10000, 10000, 5));
  EXPECT_EQ(item.CandleTopTailPercent(), 0);

  // 26-week high against today's candle.
  data.SetCandle(TCandle::Create(now, 10000, 10000, 9800, 10000, 5));
  auto& nh = item.NewHighPriceData();
  nh.W26 = 10000;
  nh.W26DateU = DU(2026, 12, 11);
  // W26 of 10000 was set today and equals the candle high, so it is inside the candle. With a high
  // of 10600 and W26 set yesterday, the candle beats it (cvGreat). W26=11000 is above the high
  // (cvLess), and 0 means no value.
  EXPECT_EQ(item.GetW26Type(), TCandleValueType::cvInCandle);
  data.SetCandle(TCandle::Create(now, 10000, 10600, 9800, 10500, 5));
  nh.W26DateU = DU(2026, 12, 10);
  EXPECT_EQ(item.GetW26Type(), TCandleValueType::cvGreat);
  nh.W26 = 11000;
  EXPECT_EQ(item.GetW26Type(), TCandleValueType::cvLess);
  nh.W26 = 0;
  EXPECT_EQ(item.GetW26Type(), TCandleValueType::cvNone);

  nh.W52 = 9000;
  nh.W52Low = 9000;
  nh.W52DateU = DU(2026, 12, 10);
  // The ratio is (close - low) / (W52 - low). When the 52-week high equals the low the result is
  // 0; with W52=11000 it is (10500-9000)/(11000-9000)=0.75.
  EXPECT_EQ(item.GetW52Ratio(), 0);
  nh.W52 = 11000;
  EXPECT_DOUBLE_EQ(item.GetW52Ratio(), 0.75);

  // (10500 - 10000) / 10000 gives a 5 percent change.
  EXPECT_DOUBLE_EQ(item.ChangeRatePercnt(), 5);
  item.StockExtra().CS = 5969783;
  // Full cap is CS x 1000 shares x close; MarketCap divides that by 100,000,000.
  EXPECT_EQ(item.MarketCapFull(), 5969783ull * 1000 * 10500);
  EXPECT_EQ(item.MarketCap(), 5969783ull * 1000 * 10500 / 100000000);

  // SS=7 maps to no state and empty text. SS=3 together with the IH and IM flags yields three
  // labels joined by commas.
  item.StockExtra().SS = 7;
  EXPECT_EQ(item.StockState(), TStockState::ssNone);
  EXPECT_EQ(item.StockStateText(), "");
  item.StockExtra().SS = 3;
  data.IH = true;
  data.IM = true;
  EXPECT_EQ(item.StockStateText(), "거래정지,관리종목,경고/위험종목");
}

// With SP=0 the change rate is 0 and a base-price error line naming the stock is logged. CompareMA
// has no average yet, so it returns none.
TEST_F(StockItemsTest, BasePriceErrorIsLoggedAndCompareMANeedsAnAverage) {
  TLogCapture log;
  TStockItem item("005930", nullptr);
  item.StockData().N = "삼성전자";
  EXPECT_EQ(item.ChangeRatePercnt(), 0);
  EXPECT_TRUE(log.Has("기준가오류|삼성전자|005930|SP=0|ChangeRate=0.00", "_기준가오류"));
  EXPECT_EQ(item.CompareMA(5), TCandleValueType::cvNone);
  item.StockData().SP = 1000;
  item.StockData().SetCandle(TCandle::Create(Now(), 1000, 1100, 950, 1050, 1));
  const json::array ma{
      json::array{1}, json::array{1000},
      json::array{json::array{5, json::array{1000}}, json::array{20, json::array{900}},
                  json::array{60, json::array{1200}}}};
  TDayMAItems::Instance().FromJA("005930", &ma);
  EXPECT_EQ(item.GetMA(5), 1000);
  // Against the candle L=950 H=1100: MA5=1000 lies inside, MA20=900 is below the low (cvGreat) and
  // MA60=1200 is above the high (cvLess).
  EXPECT_EQ(item.CompareMA(5), TCandleValueType::cvInCandle);
  EXPECT_EQ(item.CompareMA(20), TCandleValueType::cvGreat);
  EXPECT_EQ(item.CompareMA(60), TCandleValueType::cvLess);
  // Removing the entry leaves the stock reading nothing, never a freed entry.
  TDayMAItems::Instance().Remove("005930");
  EXPECT_EQ(item.GetMA(5), 0);
}

// 000001 is unchanged, so no message. 12345 is not accepted. The one-element array, the null and
// the short Beta are skipped. 000004 is added, then 000002 and 000003 are swept as missing,
// leaving 2 stocks and 3 messages.
TEST_F(StockItemsTest, FullListMergeAnnouncesAddsAndRemovesAndSkipsBadElements) {
  LoadFull({{"000001", "Alpha"}, {"000002", "Beta"}, {"000003", "Gamma"}});
  TMsgRecorder<TMsgStockItemChange> changes;
  TMsgRecorder<TMsgStockItemsReceived> received;
  const auto beta = Master().Find("000002");
  json::array list{FullJA("000001", "Alpha", 1000), FullJA("12345", "Five", 1000),
                   json::array{"000004"}, FullJA("000004", "Delta", 1000), nullptr};
  // Beta arrives shorter than the stock data form: skipped, never blanked, then swept.
  json::array shortBeta = StockDataJA("000002", "Beta", 1000);
  shortBeta.resize(5);
  list.push_back(shortBeta);
  Master().FromJA(&list);
  EXPECT_EQ(Master().Count(), 2);
  EXPECT_FALSE(Master().Exists("12345"));
  ASSERT_EQ(changes.Count(), 3u);
  EXPECT_EQ(changes.Items[0].ChangeType, TItemChangeType::icAdd);
  EXPECT_EQ(changes.Items[0].StockItem->StockCode(), "000004");
  EXPECT_EQ(changes.Items[1].ChangeType, TItemChangeType::icRemove);
  EXPECT_EQ(changes.Items[2].ChangeType, TItemChangeType::icRemove);
  // The swept Beta object keeps its name, but the name index no longer finds Beta or Gamma, in any
  // case.
  EXPECT_EQ(beta->StockName(), "Beta");
  EXPECT_EQ(Master().StockCode("BETA"), "");
  EXPECT_EQ(Master().StockCode("gamma"), "");
  // A full-list merge sends no received message, only the change messages.
  EXPECT_EQ(received.Count(), 0u);
  EXPECT_TRUE(Master().IsLoaded());
}

// Name lookup ignores case and follows a rename: the old name stops resolving, and after removal
// neither the name nor the code resolves.
TEST_F(StockItemsTest, NameIndexFollowsRenamesAndRemovals) {
  LoadFull({{"000001", "Alpha"}});
  EXPECT_EQ(Master().StockCode("alpha"), "000001");
  LoadFull({{"000001", "Omega"}});
  EXPECT_EQ(Master().StockCode("ALPHA"), "");
  EXPECT_EQ(Master().StockCode("omega"), "000001");
  Master().Remove("000001");
  EXPECT_EQ(Master().StockCode("Omega"), "");
  EXPECT_EQ(Master().StockName("000001"), "");
}

// Compact entries come wrapped in an extra array. The null and "0003" are not added, so the count
// stays 2 and one received message is sent. The codes still exist, but Find, name lookup and
// Iterate hide them until a full record arrives.
TEST_F(StockItemsTest, CompactListHidesNamesAndFullListRefreshesInPlace) {
  LoadFull({{"000001", "Alpha"}, {"000002", "Beta"}});
  const auto alpha = Master().Find("000001");
  TMsgRecorder<TMsgStockItemsReceived> received;
  const json::array compact{json::array{json::array{"000001"}}, json::array{json::array{"000002"}},
                            nullptr, json::array{json::array{"0003"}}};
  Master().FromCompactA(&compact);
  EXPECT_EQ(received.Count(), 1u);
  EXPECT_EQ(Master().Count(), 2);
  EXPECT_TRUE(Master().Exists("000001"));
  EXPECT_EQ(Master().Find("000001"), nullptr);
  EXPECT_EQ(Master().StockCode("Alpha"), "");
  int walked = 0;
  Master().Iterate([&](const TStockItemPtr&) { ++walked; });
  EXPECT_EQ(walked, 0);

  // A full list, an execution and an auto-create all reach the same object.
  LoadFull({{"000001", "Alpha"}});
  EXPECT_EQ(Master().Count(), 2);
  EXPECT_EQ(Master().Find("000001"), alpha);
  EXPECT_EQ(Master().StockCode("ALPHA"), "000001");
  // An execution for 000002 does not create a second entry, and StockItem with create set returns
  // the existing object at index 1.
  Master().UpdateCheData(TNetCheData::Create("000002", Now(), 1, 1, 1, 1, 1));
  EXPECT_EQ(Master().Count(), 2);
  EXPECT_EQ(Master().StockItem("000002", true, nullptr), Master().ToArray()[1]);
  EXPECT_EQ(Master().Count(), 2);
}

// Beta has base price 0, so it is dropped with an icRemove message. Alpha's rename to Alpha2
// updates the name index.
TEST_F(StockItemsTest, SimpleListSkipsStocksWithoutBasePrice) {
  LoadFull({{"000001", "Alpha"}, {"000002", "Beta"}});
  TMsgRecorder<TMsgStockItemChange> changes;
  const json::array simple{json::array{StockDataJA("000001", "Alpha2", 500)},
                           json::array{StockDataJA("000002", "Beta", 0)}};
  Master().FromSimpleJA(&simple);
  EXPECT_EQ(Master().Count(), 1);
  EXPECT_EQ(Master().StockName("000001"), "Alpha2");
  EXPECT_EQ(Master().StockCode("alpha2"), "000001");
  ASSERT_EQ(changes.Count(), 1u);
  EXPECT_EQ(changes.Items[0].ChangeType, TItemChangeType::icRemove);
}

// The same tick applied twice sends one real-time candle message; the day list holds one candle,
// and the last execution time is now.
TEST_F(StockItemsTest, ExecutionsAndCrossMessages) {
  TFakeClock clock(EncodeDateTime(2026, 12, 11, 10, 0, 0, 0));
  LoadFull({{"000001", "Alpha"}});
  TMsgRecorder<TMsgRTCandleChanged> rt;
  const auto tick = TNetCheData::Create("000001", Now(), 1000, 1100, 990, 1050, 7);
  Master().UpdateCheData(tick);
  Master().UpdateCheData(tick);
  EXPECT_EQ(rt.Count(), 1u);
  const auto alpha = Master().Find("000001");
  EXPECT_EQ(alpha->Candle().C, 1050);
  EXPECT_EQ(alpha->DayCandles().Count(), 1);
  EXPECT_EQ(alpha->LastDayCandle()->C, 1050);
  EXPECT_EQ(Master().LastCheTimeStamp(), Now());
  // An unknown code creates its stock; it stays nameless.
  Master().UpdateCheData(TNetCheData::Create("000009", Now(), 1, 1, 1, 1, 1));
  EXPECT_TRUE(Master().Exists("000009"));
  // An empty code creates nothing, so the count stays at 2.
  Master().UpdateCheData(TNetCheData::Create("", Now(), 1, 1, 1, 1, 1));
  EXPECT_EQ(Master().Count(), 2);
  // A tick of another day is logged and applied.
  TLogCapture log;
  // A tick dated a day earlier logs a line with name and code and is still applied, moving the
  // close to 1040.
  Master().UpdateCheData(TNetCheData::Create("000001", Now() - 1, 1000, 1100, 990, 1040, 8));
  EXPECT_TRUE(log.Has("Alpha|000001|", "체결시간_오류"));
  EXPECT_EQ(alpha->Candle().C, 1040);

  // Golden-cross and new-high messages on the default manager are routed by StockCode and
  // overwrite the stock's records.
  TMsgGoldenCrossDataUpdate golden;
  golden.StockCode = "000001";
  golden.GoldenCrossData.MA5x20C = 77;
  TMessageManager::DefaultManager().SendMessage(golden);
  EXPECT_EQ(alpha->GoldenCrossData().MA5x20C, 77);
  TMsgNewHighPriceData nh;
  nh.StockCode = "000001";
  nh.NewHighPriceData.W52 = 99;
  TMessageManager::DefaultManager().SendMessage(nh);
  EXPECT_EQ(alpha->NewHighPriceData().W52, 99);
}

// Stock 1 is flagged as exchange-traded and left out of MarketCaps. Each of the other 2,499 stocks
// contributes 100000 x 1000 x 1000 / 100,000,000 = 1000, giving 2499 x 1000. Clear still announces
// all 2500 removals.
TEST_F(StockItemsTest, ClearAnnouncesEveryRemovalAndCapsSkipProducts) {
  json::array list;
  for (int i = 0; i < 2500; ++i) {
    char code[8];
    std::snprintf(code, sizeof(code), "%06d", i);
    auto a = FullJA(code, std::string("S") + code, 1000);
    if (i == 1) a[14].as_array()[8] = 1;  // an exchange-traded product
    a[14].as_array()[0] = 100000;         // 100 million shares
    list.push_back(a);
  }
  Master().FromJA(&list);
  // 2,499 stocks of 100,000 x 1,000 shares at 1,000 won: 1,000 (100 million won) each.
  EXPECT_EQ(Master().MarketCaps(), 2499ull * 1000);
  TMsgRecorder<TMsgStockItemChange> changes;
  Master().Clear();
  EXPECT_EQ(changes.Count(), 2500u);
  EXPECT_EQ(Master().Count(), 0);
}

// The first save moves the existing file's content to stocks.backup. A later save leaves that
// backup as it is. The snapshot holds each stock in the 21-element full form.
TEST_F(StockItemsTest, SaveWritesTheSnapshotAndKeepsTheFirstBackup) {
  LoadFull({{"000001", "Alpha"}});
  const auto file = Base() / "data" / "stocks.json";
  WriteFileAtomic(file, "first");
  Master().Save();
  EXPECT_EQ(ReadText(Base() / "data" / "stocks.backup"), "first");
  Master().Save();
  EXPECT_EQ(ReadText(Base() / "data" / "stocks.backup"), "first");
  const json::array saved = JA(ReadText(file).c_str());
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0].as_array().size(), 21u);
}

// A yearly finance update fills only the year record. An identical second ratio update is not
// announced, so one message carrying the stock code is sent.
TEST_F(StockItemsTest, FinanceUpdates) {
  TStockItem item("005930", nullptr);
  TFinanceData year;
  year.PeriodType = TFinanceDataPeriodType::ftYear;
  year.Values[0].DateText = "2025/12";
  item.UpdateFinanceData(year);
  EXPECT_EQ(item.FinanceDataYear().Values[0].DateText, "2025/12");
  EXPECT_EQ(item.FinanceDataQuarter().Values[0].DateText, "");
  TMsgRecorder<TMsgStockFinanceDataChanged> changed;
  TStockFinanceData ratios;
  ratios.PER = 12.5;
  item.UpdateStockFinanceData(ratios);
  item.UpdateStockFinanceData(ratios);
  ASSERT_EQ(changed.Count(), 1u);
  EXPECT_EQ(changed.Items[0].Value(), "005930");
}

// The light day list keeps one candle per day in date order whichever order the days
// come in, also across the newest candle that live executions update.
TEST(StockDayCandlesTest, KeepsDaysInOrderWhateverTheArrivalOrder) {
  const uint32_t day = 86400, d0 = 1767225600;  // 2026-01-01 00:00 UTC
  // Every candle opens at 100 and closes above it, so each one counts as rising.
  const auto candle = [&](int ADay, int32_t AClose) {
    TDayCandle c;
    c.SetT(d0 + static_cast<uint32_t>(ADay) * day);
    c.O = 100;
    c.H = 300;
    c.L = 50;
    c.C = AClose;
    c.V = static_cast<uint32_t>(AClose);
    return c;
  };
  struct TCase {
    std::vector<std::pair<int, int32_t>> Adds;  // day, close
    std::vector<std::pair<int, int32_t>> Want;  // in date order
  };
  const std::vector<TCase> cases = {
      {{{0, 110}}, {{0, 110}}},
      {{{0, 110}, {0, 120}}, {{0, 120}}},                                   // the day updated
      {{{0, 110}, {1, 120}, {2, 130}}, {{0, 110}, {1, 120}, {2, 130}}},    // new days
      {{{2, 130}, {0, 110}, {1, 120}}, {{0, 110}, {1, 120}, {2, 130}}},    // older days later
      {{{1, 120}, {3, 140}, {0, 110}, {2, 130}, {3, 150}, {0, 105}},
       {{0, 105}, {1, 120}, {2, 130}, {3, 150}}},
  };
  // In the last case days 1, 3, 0 and 2 arrive out of order, then days 3 and 0 are updated in
  // place, ending with four days in order and closes 105, 120, 130, 150.
  for (size_t n = 0; n < cases.size(); ++n) {
    SCOPED_TRACE(n);
    TStockDayCandles list;
    for (const auto& [d, c] : cases[n].Adds) {
      const TDayCandle add = candle(d, c);
      list.AddOrUpdate(&add);
    }
    const auto& want = cases[n].Want;
    ASSERT_EQ(list.Count(), static_cast<int32_t>(want.size()));
    for (size_t i = 0; i < want.size(); ++i) {
      const uint32_t t = d0 + static_cast<uint32_t>(want[i].first) * day;
      EXPECT_EQ(list.GetItems(static_cast<int32_t>(i))->T(), t);
      EXPECT_EQ(list.GetItems(static_cast<int32_t>(i))->C, want[i].second);
      // GetLastItem counts back from the newest day: index 0 is the last day.
      EXPECT_EQ(list.GetLastItem(static_cast<int32_t>(want.size() - 1 - i))->C, want[i].second);
      ASSERT_TRUE(list.Find(t));
      EXPECT_EQ(list.Find(t)->C, want[i].second);
    }
    EXPECT_FALSE(list.Find(d0 + 9 * day));
    // Indexes past the end and times not in the list return a null result rather than failing.
    EXPECT_FALSE(list.GetItems(static_cast<int32_t>(want.size())));
    EXPECT_FALSE(list.GetLastItem(static_cast<int32_t>(want.size())));
    // Every candle rises (close above open 100): counted from the newest, across the split.
    EXPECT_EQ(list.GetCountGreatPlusCandle(0, 10), static_cast<int32_t>(want.size()));
  }
  TStockDayCandles empty;
  EXPECT_EQ(empty.Count(), 0);
  EXPECT_FALSE(empty.GetLastItem(0));
  EXPECT_FALSE(empty.Find(d0));
  EXPECT_EQ(empty.GetCountGreatPlusCandle(0, 3), 0);
}

// The code index: codes of every length, found after many removals (the probe runs close
// up behind a removed entry) and after re-adding; the last day candle follows the ticks.
TEST_F(StockItemsTest, CodeLookupsSurviveRemovalsAndLongCodes) {
  // Every third code is a six-digit number; the others are runs of 1 to 20 'A's followed by the
  // index, so code lengths vary widely.
  std::vector<std::string> codes;
  for (int i = 0; i < 300; ++i)
    codes.push_back(i % 3 == 0 ? std::to_string(100000 + i)
                               : std::string(static_cast<size_t>(1 + i % 20), 'A') + std::to_string(i));
  for (const auto& code : codes) Master().StockItem(code, true, nullptr);
  ASSERT_EQ(Master().Count(), 300);
  // Removing every even index and then re-adding every fourth index leaves odd indexes plus
  // multiples of four present.
  for (size_t i = 0; i < codes.size(); i += 2) Master().Remove(codes[i]);
  for (size_t i = 0; i < codes.size(); ++i) {
    SCOPED_TRACE(codes[i]);
    EXPECT_EQ(Master().Exists(codes[i]), i % 2 == 1);
  }
  for (size_t i = 0; i < codes.size(); i += 4) Master().StockItem(codes[i], true, nullptr);
  for (size_t i = 0; i < codes.size(); ++i) {
    SCOPED_TRACE(codes[i]);
    EXPECT_EQ(Master().Exists(codes[i]), i % 2 == 1 || i % 4 == 0);
  }
  // A code extended by a suffix, and the empty code, are both not found.
  EXPECT_FALSE(Master().Exists(codes[1] + "X"));
  EXPECT_FALSE(Master().Exists(""));

  // A candle handed out keeps its stock alive and shows later ticks.
  const auto stock = Master().StockItem(codes[1], true, nullptr);  // found, not created
  ASSERT_TRUE(stock);
  Master().UpdateCheData(TNetCheData::Create(codes[1], Now(), 10, 30, 5, 20, 7));
  // The returned candle stays valid after its stock is removed and reflects the later tick (close
  // 35, volume 9). A fresh stock with no ticks still returns a candle, one with close 0.
  const auto last = stock->LastDayCandle();
  Master().UpdateCheData(TNetCheData::Create(codes[1], Now(), 10, 40, 5, 35, 9));
  Master().Remove(codes[1]);
  EXPECT_EQ(last->C, 35);
  EXPECT_EQ(last->V, 9u);
  TStockItem probe("", nullptr);
  EXPECT_EQ(probe.LastDayCandle()->C, 0);
}

}  // namespace
}  // namespace vantora::test
