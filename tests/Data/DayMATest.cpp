/*
 * Tests the daily moving-average data. TDayMAItem reads one stock as [days, closes, [[period,
 * values]...]], answers indexed and last or previous average lookups, and scans the 5- and
 * 20-period averages for golden and dead crosses, messaging when a result differs from the
 * previous one. TDayMAItems is the singleton store of items by stock code. It reads whole lists or
 * single stocks, sends add, update, remove and loaded messages, and saves to and loads from the
 * data folder.
 */
#include <gtest/gtest.h>

#include <boost/json/array.hpp>
#include <string>
#include <vector>

#include "Data.DayMA.h"
#include "DataTestHelpers.h"
#include "Platform.Files.h"
#include "Platform.JsonWriter.h"
#include "Protocols.Messages.h"
#include "TestSupport.h"

namespace vantora::test {
namespace {

namespace json = boost::json;

class DayMATest : public TVantoraTest {};

// A stock array [days, closes, [[5, ma5], [20, ma20]]].
json::array StockJA(const std::vector<uint32_t>& ADays, const std::vector<double>& ACloses,
                    const std::vector<double>& AMA5, const std::vector<double>& AMA20) {
  // Every part is built as a JSON array, so the lengths of days, closes and averages can be set
  // apart to test mismatches.
  json::array days, closes, ma5, ma20;
  for (auto d : ADays) days.emplace_back(d);
  for (auto c : ACloses) closes.emplace_back(c);
  for (auto v : AMA5) ma5.emplace_back(v);
  for (auto v : AMA20) ma20.emplace_back(v);
  return json::array{days, closes, json::array{json::array{5, ma5}, json::array{20, ma20}}};
}

// Five days matching the five closes; the last close has a fraction so the cross tests can show it
// truncated.
const std::vector<uint32_t> kDays = {1000, 2000, 3000, 4000, 5000};
const std::vector<double> kCloses = {100, 110, 120, 130, 140.7};

TEST_F(DayMATest, ReaderKeepsTheNewestValuesAndSizesToWhatItRead) {
  json::array days, closes, values;
  // Eight days and closes go in, but the asserts show only the newest five are kept.
  for (int i = 1; i <= 8; ++i) {
    days.emplace_back(i * 100);
    closes.emplace_back(i * 10);
  }
  // 1400 average values go in; the newest 1300 are kept, so index 0 holds 100 and the last holds
  // 1399.
  for (int i = 0; i < 1400; ++i) values.emplace_back(i);
  const json::array stock{days, closes, json::array{json::array{5, values}}};
  TDayMAItem item("005930");
  item.FromJA(&stock);
  EXPECT_EQ(item.TA(), (std::vector<uint32_t>{400, 500, 600, 700, 800}));
  EXPECT_EQ(item.CA(), (std::vector<double>{40, 50, 60, 70, 80}));
  const auto ma = item.Find(5);
  ASSERT_TRUE(ma);
  ASSERT_EQ(ma->Count(), 1300);
  EXPECT_EQ(ma->Value(0), 100);
  EXPECT_EQ(ma->LastValue(), 1399);
  EXPECT_EQ(ma->PrevValue(), 1398);
  // The average is longer than the days: indexed reads give zeros, never out of range.
  EXPECT_EQ(item.GetLastMA(5, 0).T, 0u);
  EXPECT_EQ(item.GetLastMA(5, 0).Value, 0);
  EXPECT_EQ(item.GetLastMA(5), 1399);
}

TEST_F(DayMATest, MismatchedDaysAndClosesEmptyTheDaysAndKeepTheAverages) {
  TDayMAItem item("005930");
  const auto good = StockJA(kDays, kCloses, {1, 2, 3, 4, 5}, {5, 4, 3, 2, 1});
  item.FromJA(&good);
  // Four closes against five days is a mismatch: the days and closes are emptied, and the earlier
  // averages stay, since GetLastMA(5) is still 5 and not 9.
  const auto bad = StockJA(kDays, {100, 110, 120, 130}, {9}, {9});
  item.FromJA(&bad);
  EXPECT_TRUE(item.TA().empty());
  EXPECT_TRUE(item.CA().empty());
  EXPECT_EQ(item.GetLastMA(5), 5);
  // Short arrays change nothing at all.
  const json::array shortJA{json::array{}, json::array{}};
  item.FromJA(&shortJA);
  EXPECT_EQ(item.GetLastMA(20), 1);
}

TEST_F(DayMATest, GetLastMAByIndex) {
  TDayMAItem item("005930");
  const auto stock = StockJA(kDays, kCloses, {1, 2, 3, 4, 5}, {5, 4, 3, 2, 1});
  item.FromJA(&stock);
  // Index 0 is the newest day. Index 4 is the oldest, day 1000, whose 20-period value is the first
  // one, 5.
  EXPECT_EQ(item.GetLastMA(5, 0).T, 5000u);
  EXPECT_EQ(item.GetLastMA(5, 0).Value, 5);
  EXPECT_EQ(item.GetLastMA(20, 4).T, 1000u);
  EXPECT_EQ(item.GetLastMA(20, 4).Value, 5);
  // Indexes past the end or below zero, and a period that was never read, give T 0.
  EXPECT_EQ(item.GetLastMA(5, 5).T, 0u);
  EXPECT_EQ(item.GetLastMA(5, -1).T, 0u);
  EXPECT_EQ(item.GetLastMA(60, 0).T, 0u);
  EXPECT_EQ(item.GetPrevMA(5), 4);
  EXPECT_EQ(item.GetLastMA(60), 0);
}

// One scan case: the two average series and the expected golden and dead cross date and close,
// where 0 means no cross.
struct TCrossCase {
  const char* Name;
  std::vector<double> MA5, MA20;
  uint32_t GoldenDate;
  int32_t GoldenClose;
  uint32_t DeadDate;
  int32_t DeadClose;
};

TEST_F(DayMATest, CrossScans) {
  const std::vector<TCrossCase> cases = {
      // Below on day 3, above on day 4: golden cross at day 4, close truncated.
      {"golden at day 4", {10, 10, 10, 10, 30}, {20, 20, 20, 20, 20}, 5000, 140, 0, 0},
      // Crosses at day 2 and day 4: the newer one counts.
      {"newest golden wins", {10, 30, 10, 10, 30}, {20, 20, 20, 20, 20}, 5000, 140, 3000, 120},
      // Equal on day 3 between below and above: no cross.
      {"equal day breaks the cross", {10, 10, 10, 20, 30}, {20, 20, 20, 20, 20}, 0, 0, 0, 0},
      {"dead at day 3", {30, 30, 30, 10, 10}, {20, 20, 20, 20, 20}, 0, 0, 4000, 130},
      // Period 5 and 20 of different lengths: no cross.
      {"lengths differ", {10, 10, 10, 30}, {20, 20, 20, 20, 20}, 0, 0, 0, 0},
      // Averages longer than the days: nothing is read out of range.
      {"longer than days", {10, 10, 10, 10, 10, 30}, {20, 20, 20, 20, 20, 20}, 0, 0, 0, 0},
  };
  // Each case uses a fresh item, and the recorders are created after FromJA, so they only see
  // messages from the two scans.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TDayMAItem item("005930");
    const auto stock = StockJA(kDays, kCloses, c.MA5, c.MA20);
    item.FromJA(&stock);
    TMsgRecorder<TMsgGoldenCrossDataUpdate> golden;
    TMsgRecorder<TMsgDeadCrossDataUpdate> dead;
    item.CalcGoldenCrossData();
    item.CalcDeadCrossData();
    EXPECT_EQ(item.GoldenCrossData().MA5x20DateU, c.GoldenDate);
    EXPECT_EQ(item.GoldenCrossData().MA5x20C, c.GoldenClose);
    EXPECT_EQ(item.DeadCrossData().MA5x20DateU, c.DeadDate);
    EXPECT_EQ(item.DeadCrossData().MA5x20C, c.DeadClose);
    // A zero result equal to the zero start sends nothing.
    EXPECT_EQ(golden.Count(), c.GoldenDate ? 1u : 0u);
    EXPECT_EQ(dead.Count(), c.DeadDate ? 1u : 0u);
    if (c.GoldenDate) {
      EXPECT_EQ(golden.Items[0].StockCode, "005930");
      EXPECT_EQ(golden.Items[0].GoldenCrossData.MA5x20DateU, c.GoldenDate);
    }
  }
}

TEST_F(DayMATest, CrossThatDisappearsIsAnnouncedOnceAsZero) {
  TDayMAItem item("005930");
  const auto crossing = StockJA(kDays, kCloses, {10, 10, 10, 10, 30}, {20, 20, 20, 20, 20});
  item.FromJA(&crossing);
  item.CalcGoldenCrossData();
  TMsgRecorder<TMsgGoldenCrossDataUpdate> golden;
  // Series of uneven length can hold no cross, so the found golden cross becomes zero.
  const auto uneven = StockJA(kDays, kCloses, {10, 30}, {20, 20, 20});
  item.FromJA(&uneven);
  item.CalcGoldenCrossData();
  // The second scan finds the same zero result and sends nothing more.
  item.CalcGoldenCrossData();
  ASSERT_EQ(golden.Count(), 1u);
  EXPECT_EQ(golden.Items[0].GoldenCrossData.MA5x20DateU, 0u);
  EXPECT_EQ(golden.Items[0].GoldenCrossData.MA5x20C, 0);
}

TEST_F(DayMATest, StoreReadsListsAndSingleStocks) {
  auto& store = TDayMAItems::Instance();
  TMsgRecorder<TMsgDayMAItemChange> changes;
  TMsgRecorder<TMsgDayMAItemsLoaded> loaded;
  // The one-element entry and the bare 7 are skipped, so two stocks are added, each with an icAdd
  // message.
  const json::array list{json::array{"000001", StockJA(kDays, kCloses, {1}, {2})},
                         json::array{"000002", StockJA(kDays, kCloses, {3}, {4})},
                         json::array{"short"}, 7};
  store.FromJA(&list);
  EXPECT_EQ(store.Count(), 2);
  EXPECT_TRUE(store.IsLoaded());
  EXPECT_EQ(loaded.Count(), 1u);
  ASSERT_EQ(changes.Count(), 2u);
  EXPECT_EQ(changes.Items[0].ChangeType, TItemChangeType::icAdd);
  const auto again = StockJA(kDays, kCloses, {7}, {8});
  // Reading a known code again gives icUpdate and replaces its averages.
  store.FromJA("000001", &again);
  ASSERT_EQ(changes.Count(), 3u);
  EXPECT_EQ(changes.Items[2].ChangeType, TItemChangeType::icUpdate);
  EXPECT_EQ(store.Find("000001")->GetLastMA(5), 7);
  store.Remove("000002");
  // Removing an unknown code sends nothing; only the real removal is recorded.
  store.Remove("none");
  ASSERT_EQ(changes.Count(), 4u);
  EXPECT_EQ(changes.Items[3].ChangeType, TItemChangeType::icRemove);
  EXPECT_EQ(changes.Items[3].Item->StockCode(), "000002");
}

TEST_F(DayMATest, BadElementLogsKeepsStocksAndSendsNoLoaded) {
  TLogCapture log;
  auto& store = TDayMAItems::Instance();
  TMsgRecorder<TMsgDayMAItemsLoaded> loaded;
  const json::array list{json::array{"000001", StockJA(kDays, kCloses, {1}, {2})},
                         json::array{"000002", 5},
                         json::array{"000003", StockJA(kDays, kCloses, {1}, {2})}};
  store.FromJA(&list);
  EXPECT_EQ(store.Count(), 1);
  EXPECT_FALSE(store.IsLoaded());
  EXPECT_EQ(loaded.Count(), 0u);
  EXPECT_TRUE(log.Has("TDayMAItems.FromJA|", "Exception"));
}

TEST_F(DayMATest, ItemAnnouncesItsOwnUpdates) {
  auto& store = TDayMAItems::Instance();
  TMsgRecorder<TMsgDayMAItemChange> changes;
  // Item creates the stock once, with one icAdd, and returns the same pointer on the next call.
  const auto item = store.Item("005930");
  EXPECT_EQ(store.Item("005930"), item);
  ASSERT_EQ(changes.Count(), 1u);
  item->AddOrUpdate(5, std::vector<double>{1, 2});
  // Adding a period the item did not have is not reported as an update.
  item->CheckItemUpdateEvent();  // a new period is no change of a known one
  EXPECT_EQ(changes.Count(), 1u);
  // Changing a value of the known period is reported once; the check right after finds nothing
  // new.
  item->AddOrUpdate(5, std::vector<double>{1, 3});
  item->CheckItemUpdateEvent();
  item->CheckItemUpdateEvent();
  ASSERT_EQ(changes.Count(), 2u);
  EXPECT_EQ(changes.Items[1].ChangeType, TItemChangeType::icUpdate);
  EXPECT_EQ(changes.Items[1].Item, item);
}

TEST_F(DayMATest, SaveWritesTheNewestFiveNewestStockFirst) {
  auto& store = TDayMAItems::Instance();
  std::vector<double> ma;
  // Eight values per period; the save keeps only the newest five, [3..7].
  for (int i = 0; i < 8; ++i) ma.push_back(i);
  auto a = StockJA(kDays, kCloses, ma, ma);
  store.FromJA("000001", &a);
  store.FromJA("000002", &a);
  // The true argument forces the write here.
  store.CheckSave(true);
  const std::string text = ReadText(Base() / "data" / "dayma.json");
  const json::array saved = JA(text.c_str());
  ASSERT_EQ(saved.size(), 2u);
  // The stock added last is written first.
  EXPECT_EQ(saved[0].as_array()[0].as_string(), "000002");
  const auto& averages = saved[0].as_array()[1].as_array()[2].as_array();
  EXPECT_EQ(JsonWrite(averages[0]), "[5,[3,4,5,6,7]]");
  // Read back, the store gives the same days, closes and averages.
  TDayMAItem back("000002");
  // The saved stock entry reads back as a whole, with the same days and newest average.
  back.FromJA(&saved[0].as_array()[1].as_array());
  EXPECT_EQ(back.TA(), kDays);
  EXPECT_EQ(back.GetLastMA(20, 0).Value, 7);

  // A single item saves to its own file named by its code under _dayma.
  store.Find("000001")->Save();
  EXPECT_FALSE(ReadText(Base() / "_dayma" / "000001.json").empty());
}

TEST_F(DayMATest, LoadWithoutFileWritesAnEmptyLoadedCopy) {
  // With no dayma.json, Load still writes a loaded copy holding an empty list.
  TDayMAItems::Instance().Load();
  EXPECT_EQ(ReadText(Base() / "data" / "dayma.loaded"), "[]");
}

TEST_F(DayMATest, LoadReadsTheFileAndKeepsALoadedCopy) {
  const auto a = StockJA(kDays, kCloses, {1, 2, 3, 4, 5}, {5, 4, 3, 2, 1});
  // The file is a list of [code, stock] pairs, the same layout the store's FromJA reads.
  WriteFileAtomic(Base() / "data" / "dayma.json", JsonWrite(json::array{json::array{"000001", a}}));
  TDayMAItems::Instance().Load();
  EXPECT_EQ(TDayMAItems::Instance().Count(), 1);
  EXPECT_NE(ReadText(Base() / "data" / "dayma.loaded").find("000001"), std::string::npos);
}

}  // namespace
}  // namespace vantora::test
