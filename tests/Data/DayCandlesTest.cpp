/*
 * Tests the per-stock day-candle lists that TDayCandlesCore keeps. Chart arrays [date, open, high,
 * low, close, volume] come in through Update and UpdateList, and live executions come in through
 * the core's Update. The tests check which dates are accepted, how a batch replaces a list, the
 * 1300-candle cap, the new-high scans and the save/load file. The fixture pins a fake clock, so
 * the day and hour of "today" decide which dates are in the future and how a live high is handled.
 * State is read back through Stock(), and events and messages are watched through a callback and
 * recorders.
 */
#include <gtest/gtest.h>

#include <boost/json/array.hpp>
#include <limits>
#include <string>
#include <vector>

#include "Data.DayCandles.h"
#include "Data.StockDayCandles.h"
#include "DataTestHelpers.h"
#include "Platform.Diagnostics.h"
#include "Platform.Files.h"
#include "Platform.JsonWriter.h"
#include "Protocols.Messages.h"
#include "TestSupport.h"

namespace vantora::test {
namespace {

namespace json = boost::json;

// The value the low fields hold when their window had too little history, as the scan tests
// expect.
constexpr int32_t kMaxLow = std::numeric_limits<int32_t>::max();
// Dates here are Unix seconds at midnight, so adding kDay steps one calendar day; weekend checks
// go through IsWeekdayU.
constexpr uint32_t kDay = 86400;

// Friday 2026-12-11 and Monday 2026-12-14.
const uint32_t kFriday = DU(2026, 12, 11);
// Three days after kFriday, so Saturday and Sunday lie between the two constants.
const uint32_t kMonday = DU(2026, 12, 14);

// With AOpen left at 0 the candle is flat, with open = high = low = close. Otherwise high and low
// come from open and close, for example Chart(d, 120, 100) gives [d, 100, 120, 100, 120, 1000].
// Volume is fixed at 1000.
json::array Chart(uint32_t ADateU, int32_t AClose, int32_t AOpen = 0) {
  const int32_t o = AOpen ? AOpen : AClose;
  return json::array{ADateU, o, std::max(o, AClose), std::min(o, AClose), AClose, 1000};
}

// The weekdays from ANewest back to AOldest (oldest first), all with AClose.
std::vector<uint32_t> Weekdays(uint32_t AOldest, uint32_t ANewest) {
  std::vector<uint32_t> r;
  // Stepping by whole days from AOldest keeps every value at midnight; IsWeekdayU drops Saturdays
  // and Sundays.
  for (uint32_t d = AOldest; d <= ANewest; d += kDay)
    if (day_candles::IsWeekdayU(d)) r.push_back(d);
  return r;
}

class DayCandlesTest : public TVantoraTest {
 protected:
  // Today is the day of ADateU at AHour local time.
  void SetToday(uint32_t ADateU, int AHour) {
    // Converts to TDateTime days: seconds / 86400 gives days since the Unix epoch, UnixDateDelta
    // moves that to the TDateTime base, and AHour / 24 adds the fraction, for example 16 h adds
    // 0.667.
    const TDateTime t = ADateU / double(kDay) + UnixDateDelta + AHour / 24.0;
    // Only the first call creates the fake clock; later calls move the existing one, so a test can
    // change the hour part-way through.
    if (FClock) {
      FClock->Set(t);
    } else {
      FClock = std::make_unique<TFakeClock>(t);
    }
  }
  // Always the same stock code, created on demand so Count() can be read before any candle
  // arrives.
  TDayCandlesPtr Stock() { return TDayCandlesCore::Instance().Candles("005930", true); }
  // Sends the days as one batch, so the list ends up holding exactly these days, as the batch test
  // shows.
  void Feed(const std::vector<uint32_t>& ADays, int32_t AClose) {
    json::array list;
    for (auto d : ADays) list.push_back(Chart(d, AClose));
    Stock()->UpdateList(&list);
  }
  std::unique_ptr<TFakeClock> FClock;
};

// Saturday, Sunday, a date after today, date 0 and an empty array are each rejected by the single
// update.
TEST_F(DayCandlesTest, WeekendFutureAndZeroDatesAreIgnored) {
  SetToday(kFriday, 10);
  auto candles = Stock();
  const std::vector<json::array> rejected = {Chart(kFriday + kDay, 100),      // Saturday
                                             Chart(kFriday + 2 * kDay, 100),  // Sunday
                                             Chart(kMonday, 100),             // after today
                                             Chart(0, 100), json::array{}};
  for (const auto& ja : rejected) candles->Update(&ja, false);
  EXPECT_EQ(candles->Count(), 0);
  // Adding 3600 s stays within the same day, and the stored T drops the time back to midnight.
  const auto friday = Chart(kFriday + 3600, 100);  // a time of day is cut to the day
  candles->Update(&friday, false);
  ASSERT_EQ(candles->Count(), 1);
  EXPECT_EQ(candles->GetItems(0)->T(), kFriday);
  // Candles handed out are copies made on demand: the same candle, not the same object.
  EXPECT_TRUE(candles->Find(kFriday)->IsSame(candles->GetItems(0).get()));
}

// A batch keeps only the dates it carries and accepts; others are removed, with one ccRemove each.
TEST_F(DayCandlesTest, BatchRemovesCandlesMissingOrRejected) {
  SetToday(kFriday, 10);
  auto candles = Stock();
  Feed({kFriday - 4 * kDay, kFriday - 3 * kDay, kFriday}, 100);
  ASSERT_EQ(candles->Count(), 3);
  std::vector<TDayCandleChangeType> events;
  TDayCandlesCore::Instance().SetOnDayCandleChange(
      [&](TDayCandleChangeType AType, const std::string&, const TDayCandlesPtr&,
          const TDayCandlePtr&) { events.push_back(AType); });
  TMsgRecorder<TMsgDayCandlesBatchUpdateDone> done;
  // The Friday now arrives with a Saturday stamp of the same week: rejected, so removed.
  json::array list{Chart(kFriday - 4 * kDay, 100), Chart(kFriday - 3 * kDay, 110),
                   json::array{kFriday + kDay, 1, 1, 1, 1, 1}, "bad"};
  candles->UpdateList(&list);
  EXPECT_EQ(candles->Count(), 2);
  EXPECT_EQ(candles->Find(kFriday), nullptr);
  // Only the closes of the two kept days remain, in date order, with the second one updated to
  // 110.
  EXPECT_EQ(candles->CA(), (std::vector<double>{100, 110}));
  ASSERT_EQ(done.Count(), 1u);
  EXPECT_EQ(done.Items[0].Value(), "005930");
  const std::vector<TDayCandleChangeType> expected = {TDayCandleChangeType::ccUpdate,
                                                      TDayCandleChangeType::ccUpdate,
                                                      TDayCandleChangeType::ccRemove};
  // Both kept days report ccUpdate, even the one whose close stayed 100, and the removal comes
  // last.
  EXPECT_EQ(events, expected);
}

TEST_F(DayCandlesTest, The1301stCandleDropsTheOldestWithoutRemoveEvent) {
  SetToday(kFriday, 10);
  std::vector<uint32_t> days;
  // Walks back from kFriday until 1301 weekdays are collected, inserting at the front so days[0]
  // is the oldest.
  for (uint32_t d = kFriday; days.size() < 1301; d -= kDay)
    if (day_candles::IsWeekdayU(d)) days.insert(days.begin(), d);
  auto candles = Stock();
  json::array list;
  // Leaves days[0] out, so the list starts exactly full at 1300.
  for (size_t i = 0; i < 1300; ++i) list.push_back(Chart(days[i + 1], 100));
  candles->UpdateList(&list);
  ASSERT_EQ(candles->Count(), 1300);
  int removes = 0;
  TDayCandlesCore::Instance().SetOnDayCandleChange(
      [&](TDayCandleChangeType AType, const std::string&, const TDayCandlesPtr&,
          const TDayCandlePtr&) { removes += AType == TDayCandleChangeType::ccRemove; });
  // An older candle joins and is the one dropped.
  const auto oldest = Chart(days[0], 100);
  // The candle older than all others is added, and the cap then drops the oldest one, which is
  // this same candle. So days[1] stays first and no remove event fires.
  candles->Update(&oldest, false);
  EXPECT_EQ(candles->Count(), 1300);
  EXPECT_EQ(candles->GetItems(0)->T(), days[1]);
  EXPECT_EQ(candles->TA().size(), 1300u);
  EXPECT_EQ(removes, 0);
}

TEST_F(DayCandlesTest, ScanNeedsThreeCandlesAndThreeMonths) {
  SetToday(kFriday, 16);
  TMsgRecorder<TMsgNewHighPriceData> msgs;
  // Two candles are too few for the scan, so no message is sent.
  Feed({kFriday - kDay, kFriday}, 100);
  EXPECT_EQ(msgs.Count(), 0u);
  // Four candles spanning 4 days produce one message. All week-based fields stay 0 or kMaxLow
  // because the history is far shorter than the 92 days the next test needs.
  Feed({kFriday - 4 * kDay, kFriday - 3 * kDay, kFriday - kDay, kFriday}, 100);
  ASSERT_EQ(msgs.Count(), 1u);
  const TNewHighPriceData r = msgs.Items[0].NewHighPriceData;
  EXPECT_EQ(msgs.Items[0].StockCode, "005930");
  EXPECT_EQ(r.W26, 0);
  EXPECT_EQ(r.W26Low, kMaxLow);
  EXPECT_EQ(r.W52Low, kMaxLow);
  EXPECT_EQ(r.D22Low, kMaxLow);
  EXPECT_EQ(r.D7, 0);  // 7 days need 7 candles
  EXPECT_EQ(r.D7Low, kMaxLow);
  EXPECT_EQ(r.W260, 0);
  EXPECT_EQ(r.W26DateU, 0u);
}

TEST_F(DayCandlesTest, WeekWindowsNeed92DaysOfHistory) {
  SetToday(kFriday, 16);
  for (uint32_t span : {91u, 92u}) {
    SCOPED_TRACE(span);
    // Removing the stock makes each pass start from an empty list.
    TDayCandlesCore::Instance().Remove(TDayCandlesCore::Instance().Find("005930"));
    // The span sets how far back the oldest of the three candles lies: 91 days gives no week
    // windows, 92 days fills them.
    Feed({kFriday - span * kDay, kFriday - kDay, kFriday}, 100);
    const TNewHighPriceData r = Stock()->NewHighPriceData();
    EXPECT_EQ(r.W26, span == 92 ? 100 : 0);
    EXPECT_EQ(r.W52Low, span == 92 ? 100 : kMaxLow);
    EXPECT_EQ(r.W260, span == 92 ? 100 : 0);
  }
}

TEST_F(DayCandlesTest, TwentySixWeeksReach188Days) {
  SetToday(kMonday, 16);
  // From Monday, the candle 188 days back still falls in the 26-week window but the one 189 days
  // back does not, so W26 is 200 while W52 reaches 300.
  json::array list{Chart(kMonday - 189 * kDay, 300), Chart(kMonday - 188 * kDay, 200),
                   Chart(kMonday - kDay * 3, 100), Chart(kMonday, 100)};
  Stock()->UpdateList(&list);
  const TNewHighPriceData r = Stock()->NewHighPriceData();
  EXPECT_EQ(r.W26, 200);
  EXPECT_EQ(r.W26DateU, kMonday - 188 * kDay);
  EXPECT_EQ(r.W52, 300);
  EXPECT_EQ(r.W26Low, 100);
  EXPECT_EQ(r.W26LowDateU, kMonday);  // equal closes: the newest date
}

// Closes rise by 1 on each weekday, so the high is the newest candle and each window's low is its
// oldest candle. The low dates show the 7- and 22-day windows reach back exactly 7 and 22 calendar
// days.
TEST_F(DayCandlesTest, SevenAndTwentyTwoDayWindows) {
  SetToday(kFriday, 16);
  const auto days = Weekdays(kFriday - 40 * kDay, kFriday);
  json::array list;
  for (size_t i = 0; i < days.size(); ++i)
    list.push_back(Chart(days[i], 100 + static_cast<int32_t>(i)));
  Stock()->UpdateList(&list);
  const TNewHighPriceData r = Stock()->NewHighPriceData();
  EXPECT_EQ(r.D7DateU, kFriday);
  EXPECT_EQ(r.D7LowDateU, kFriday - 7 * kDay);
  EXPECT_EQ(r.D22LowDateU, kFriday - 22 * kDay);
}

TEST_F(DayCandlesTest, IncrementalCheckHoldsTodaysHighDuringTheSession) {
  for (int hour : {10, 16}) {
    SCOPED_TRACE(hour);
    // The history is built at 16:00 so the full scan places W26 at 150 on today.
    SetToday(kFriday, 16);
    TDayCandlesCore::Instance().Remove(TDayCandlesCore::Instance().Find("005930"));
    // History of 4 months with the high set today.
    json::array list{Chart(kFriday - 120 * kDay, 100), Chart(kFriday - kDay, 100),
                     Chart(kFriday, 150)};
    Stock()->UpdateList(&list);
    ASSERT_EQ(Stock()->NewHighPriceData().W26DateU, kFriday);
    // Only the hour changes before the probe: at 10:00 today's higher close is not taken into W26,
    // at 16:00 it is.
    SetToday(kFriday, hour);
    TDayCandle higher;
    higher.FromChartJA(Chart(kFriday, 170));
    auto probe = std::make_shared<TDayCandle>(higher);
    Stock()->CheckNewHighPriceData(probe);
    EXPECT_EQ(Stock()->NewHighPriceData().W26, hour == 10 ? 150 : 170);
  }
}

TEST_F(DayCandlesTest, LiveExecutionOnTheHighDayRunsTheFullScan) {
  SetToday(kFriday, 10);
  json::array list{Chart(kFriday - 120 * kDay, 100), Chart(kFriday - kDay, 140),
                   Chart(kFriday, 150)};
  Stock()->UpdateList(&list);
  ASSERT_EQ(Stock()->NewHighPriceData().W26, 150);
  std::vector<TDayCandleChangeType> events;
  TDayCandlesCore::Instance().SetOnDayCandleChange(
      [&](TDayCandleChangeType AType, const std::string&, const TDayCandlesPtr&,
          const TDayCandlePtr&) { events.push_back(AType); });
  // Now() is read while today is Friday 10:00, so the execution lands on the existing Friday
  // candle.
  const TDateTime now = Now();
  // Today's close falls: the full scan moves the high back to yesterday.
  TDayCandlesCore::Instance().Update(TNetCheData::Create("005930", now, 150, 150, 120, 120, 9));
  EXPECT_EQ(Stock()->NewHighPriceData().W26, 140);
  EXPECT_EQ(Stock()->NewHighPriceData().W26DateU, kFriday - kDay);
  EXPECT_EQ(Stock()->CA().back(), 120);
  EXPECT_EQ(events, std::vector<TDayCandleChangeType>{TDayCandleChangeType::ccUpdate});
  // The same close again reports nothing.
  TDayCandlesCore::Instance().Update(TNetCheData::Create("005930", now, 150, 151, 120, 120, 10));
  EXPECT_EQ(events.size(), 1u);
  // The high changes from 150 to 151 without any event, because events follow the close here.
  EXPECT_EQ(Stock()->HA().back(), 151);
}

TEST_F(DayCandlesTest, LiveExecutionOfANewDayAddsAndScans) {
  // Today is Monday, so the execution has no candle to land on and a fourth candle is appended.
  SetToday(kMonday, 10);
  json::array list{Chart(kFriday - 120 * kDay, 100), Chart(kFriday - kDay, 140),
                   Chart(kFriday, 150)};
  Stock()->UpdateList(&list);
  TMsgRecorder<TMsgNewHighPriceData> msgs;
  TDayCandlesCore::Instance().Update(TNetCheData::Create("005930", Now(), 160, 170, 160, 165, 9));
  EXPECT_EQ(Stock()->Count(), 4);
  EXPECT_EQ(Stock()->LastDayCandle()->T(), kMonday);
  ASSERT_EQ(msgs.Count(), 1u);
  EXPECT_EQ(msgs.Items[0].NewHighPriceData.W26, 165);
  // The last candle date comes back as a TDateTime date, and an unknown code gives 0.
  EXPECT_EQ(TDayCandlesCore::Instance().GetLastDayCandleDate("005930"), EncodeDate(2026, 12, 14));
  EXPECT_EQ(TDayCandlesCore::Instance().GetLastDayCandleDate("000000"), 0);
}

TEST_F(DayCandlesTest, SaveAndLoadRoundTripKeepingTheFirstBackup) {
  SetToday(kFriday, 16);
  auto& core = TDayCandlesCore::Instance();
  Feed({kFriday - 120 * kDay, kFriday - kDay, kFriday}, 100);
  // Creates an empty list so the file also shows how a stock without candles is written.
  core.Candles("000660", true);
  const auto file = Base() / "data" / "candles_day.json";
  // The backup exists before Save, and the assert below shows Save leaves it untouched while
  // replacing the main file.
  WriteFileAtomic(Base() / "data" / "candles_day.backup", "old");
  WriteFileAtomic(file, "previous");
  core.Save();
  EXPECT_EQ(ReadText(Base() / "data" / "candles_day.backup"), "old");
  const std::string text = ReadText(file);
  EXPECT_EQ(text.substr(0, 12), "{\"005930\":[[");
  // "[" put in front of a number; GCC's copy-size warning here is a false positive.
  VANTORA_STRING_COPY_FALSE_POSITIVE_BEGIN
  EXPECT_NE(text.find("[" + std::to_string(kFriday) + ",100,100,100,100,1000]"), std::string::npos);
  VANTORA_STRING_COPY_FALSE_POSITIVE_END
  EXPECT_NE(text.find("\"000660\":[]"), std::string::npos);

  TMsgRecorder<TMsgNewHighPriceData> msgs;
  int events = 0;
  core.SetOnDayCandleChange([&](TDayCandleChangeType, const std::string&, const TDayCandlesPtr&,
                                const TDayCandlePtr&) { ++events; });
  // Loading fires no change events, sends one new-high message for the stock with candles, and
  // leaves batch mode off afterwards.
  core.Load();
  EXPECT_EQ(core.Count(), 1);  // the empty stock is not read back
  EXPECT_EQ(core.Find("005930")->Count(), 3);
  EXPECT_EQ(events, 0);
  EXPECT_EQ(msgs.Count(), 1u);
  EXPECT_FALSE(core.IsBatchUpdate());
}

TEST_F(DayCandlesTest, LoadOfABrokenFileLogsAndKeepsWhatWasRead) {
  SetToday(kFriday, 16);
  TLogCapture log;
  // good is a one-candle list on a valid weekday.
  const std::string good = "[[" + std::to_string(kFriday) + ",1,1,1,1,1]]";
  WriteFileAtomic(Base() / "data" / "candles_day.json",
                  "{\"000001\":" + good + ",\"000002\":5,\"000003\":" + good + "}");
  TDayCandlesCore::Instance().Load();
  EXPECT_EQ(TDayCandlesCore::Instance().Count(), 1);
  EXPECT_TRUE(log.Has("TDayCandlesCore.Load|", "Exception"));
}

// A chart array with a valid weekday date but fewer than 6 elements makes no candle: not
// one dated 0 that would pass the history checks and be saved.
TEST_F(DayCandlesTest, ShortChartArraysMakeNoCandle) {
  SetToday(kFriday, 16);
  auto candles = Stock();
  // The date is a valid weekday, but three elements are too few to make a candle.
  const json::array shortJA{kFriday - kDay, 100, 100};
  candles->Update(&shortJA, false);
  candles->Update(&shortJA, false);
  EXPECT_EQ(candles->Count(), 0);
  // The short element in the middle is skipped, and the candles on either side are kept.
  json::array list{Chart(kFriday - 120 * kDay, 100), json::array{kFriday - 2 * kDay, 1},
                   Chart(kFriday, 100)};
  candles->UpdateList(&list);
  ASSERT_EQ(candles->Count(), 2);
  EXPECT_EQ(candles->GetItems(0)->T(), kFriday - 120 * kDay);
  // A known date keeps its values when a short array names it.
  const json::array refresh{kFriday, 1, 2};
  candles->Update(&refresh, false);
  EXPECT_EQ(candles->Find(kFriday)->C, 100);
  TDayCandlesCore::Instance().Save();
  // No candle dated 0 reaches the saved file.
  EXPECT_EQ(ReadText(Base() / "data" / "candles_day.json").find("[0,"), std::string::npos);

  TStockDayCandles light;
  // The lighter list type rejects the short array in the same way.
  light.AddOrUpdate(&shortJA);
  EXPECT_EQ(light.Count(), 0);
}

// The file is read as it streams in: candles out of order or twice, unreadable elements
// and short arrays end up as the chart-array update would leave them.
TEST_F(DayCandlesTest, LoadReadsCandlesAsTheUpdateDoes) {
  SetToday(kFriday, 16);
  const std::string d0 = std::to_string(kFriday - 3 * kDay), d1 = std::to_string(kFriday - kDay),
                    d2 = std::to_string(kFriday), sat = std::to_string(kFriday + kDay);
  // For "000001": the later Friday entry replaces the first. The quoted "7" open is read as 7 and
  // the 10.9 close becomes 10. The "x", the short array, the null date, the Saturday and the
  // array-valued close all add nothing. "000003" holds only a rejected Saturday, so it is kept but
  // empty.
  WriteFileAtomic(Base() / "data" / "candles_day.json",
                  "\xEF\xBB\xBF{\"000001\":[[" + d2 + ",1,2,3,4,5],[" + d0 +
                      ",\"7\",8,9,10.9,11],[" + d2 + ",6,6,6,6,6],\"x\",[" + d1 +
                      ",1],[null,1,1,1,1,1],[" + sat + ",1,1,1,1,1],[" + d1 +
                      ",1,1,1,[2],1]],\"000002\":[],\"000003\":[[" + sat + ",1,1,1,1,1]]}");
  TDayCandlesCore::Instance().Load();
  auto& core = TDayCandlesCore::Instance();
  EXPECT_EQ(core.Count(), 2);  // the empty array is not read; the rejected candles' stock is
  const auto stock = core.Find("000001");
  ASSERT_NE(stock, nullptr);
  EXPECT_EQ(stock->TA(), (std::vector<uint32_t>{kFriday - 3 * kDay, kFriday}));
  EXPECT_EQ(stock->OA(), (std::vector<double>{7, 6}));
  EXPECT_EQ(stock->CA(), (std::vector<double>{10, 6}));
  ASSERT_NE(core.Find("000003"), nullptr);
  EXPECT_EQ(core.Find("000003")->Count(), 0);
  // Text that is no JSON reads nothing and is logged.
  TLogCapture log;
  WriteFileAtomic(Base() / "data" / "candles_day.json",
                  "{\"000001\":[[" + d2 + ",1,2,3,4,5]],\"000002\":[[");
  core.Load();
  EXPECT_EQ(core.Count(), 0);
  EXPECT_TRUE(log.Has("TDayCandlesCore.Load|", "Exception"));
}

TEST_F(DayCandlesTest, GreatPlusCandles) {
  TStockDayCandles list;
  // i = 0 adds Thursday and i = 1 adds Friday, each rising from open 100 to close 120.
  for (int i = 0; i < 2; ++i) {
    const auto ja = Chart(kFriday - (1 - i) * kDay, 120, 100);
    list.AddOrUpdate(&ja);
  }
  // Counting back from the newest candle, two rising candles close above 110; asking for 3 still
  // gives 2.
  EXPECT_EQ(list.GetCountGreatPlusCandle(110, 3), 2);
  EXPECT_FALSE(list.IsGreatPlusCandle(110, 3));
  EXPECT_TRUE(list.IsGreatPlusCandle(110, 2));
  EXPECT_FALSE(list.IsGreatPlusCandle(120, 1));  // the close must be above the price
  // A required count of 0 is met with no candles at all.
  EXPECT_TRUE(list.IsGreatPlusCandle(110, 0));
  // A falling candle in between stops the count.
  const auto fall = Chart(kFriday - 2 * kDay, 100, 120);
  list.AddOrUpdate(&fall);
  // GetLastItem counts back from the newest, 0 being Friday. Index 3 is past the three candles and
  // gives null.
  EXPECT_EQ(list.GetLastItem(2)->T(), kFriday - 2 * kDay);
  EXPECT_EQ(list.GetCountGreatPlusCandle(110, 3), 2);
  EXPECT_EQ(list.GetLastItem(3), nullptr);
  // An update of a known day changes it in place.
  const auto update = Chart(kFriday, 90, 100);
  list.AddOrUpdate(&update);
  EXPECT_EQ(list.Count(), 3);
  // Friday now falls from 100 to 90, so the count stops at the newest candle even with price 0.
  EXPECT_EQ(list.GetCountGreatPlusCandle(0, 3), 0);
}

}  // namespace
}  // namespace vantora::test
