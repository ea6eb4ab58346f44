/*
 * Tests the data item collections: composite index quotes, daily candle series for indices and
 * sectors, sector and new-high id rules, market indicators, adverts and volume rank lists. The
 * fixture subscribes to the default message manager and logs each change as
 * "DataId:ChangeType:ItemId" and each batch event as "DataId:begin", "DataId:end" or
 * "DataId:loaded". Tests compare Log to see which notifications an update sent. In these tests
 * change type 0 appears for an added item, 1 for a changed one and 2 for a removed one.
 */
#include <gtest/gtest.h>

#include <boost/json.hpp>

#include "Data.Items.HPrice.h"
#include "Data.Items.Index.h"
#include "Data.Items.Market.h"
#include "Data.Items.h"
#include "Platform.BaseFolder.h"
#include "Platform.JsonWriter.h"
#include "TestSupport.h"
#include "Utils.JsonHelper.h"

using namespace vantora;

namespace {

class DataItems : public test::TVantoraTest {
 protected:
  void SetUp() override {
    TVantoraTest::SetUp();
    auto& mm = TMessageManager::DefaultManager();
    mm.Subscribe<TMsgCustomItemChange>([this](const TMsgCustomItemChange& m) {
      Log.push_back(std::to_string(m.DataId) + ":" + std::to_string(int(m.ChangeType)) + ":" +
                    m.ItemId);
    });
    mm.Subscribe<TMsgCustomItemsBeginUpdate>([this](const TMsgCustomItemsBeginUpdate& m) {
      Log.push_back(std::to_string(m.DataId()) + ":begin");
    });
    mm.Subscribe<TMsgCustomItemsEndUpdate>([this](const TMsgCustomItemsEndUpdate& m) {
      Log.push_back(std::to_string(m.DataId()) + ":end");
    });
    mm.Subscribe<TMsgCustomItemsLoaded>([this](const TMsgCustomItemsLoaded& m) {
      Log.push_back(std::to_string(m.DataId()) + ":loaded");
    });
  }
  std::vector<std::string> Log;
};

json::array Arr(const char* AText) { return json::parse(AText).as_array(); }

// A valid index candle array for a day: [T, O, H, L, C, V].
json::value CandleJA(TDateTime ADay, int32_t AClose = 265012) {
  return json::array{json::array{ADay, 260000, 270000, 250000, AClose, 1000}};
}

}  // namespace

TEST_F(DataItems, QuoteChangesThatCountAndComposites) {
  auto& q = TCompositeIndexItems::Instance();
  EXPECT_EQ(q.GetItemByMarketType(TMarketType::mtKOSPI), nullptr);
  q.AddOrUpdate(q.ItemFromJA(Arr(R"(["0001",1,2,0.5,1.5,45000.5,0.1,0.2,"코스피",100])")));
  Log.clear();
  // Only the time (45000.5 to 45000.6) and the trailing volume differ, and no change message is
  // sent.
  q.AddOrUpdate(q.ItemFromJA(Arr(R"(["0001",1,2,0.5,1.5,45000.6,0.1,0.2,"코스피",999])")));
  EXPECT_TRUE(Log.empty());  // volume and time alone are no change
  // The sixth value moves from 0.1 to 0.3, which reports a change (type 1) under data id 90.
  q.AddOrUpdate(q.ItemFromJA(Arr(R"(["0001",1,2,0.5,1.5,45000.6,0.3,0.2,"코스피"])")));
  EXPECT_EQ(Log, (std::vector<std::string>{"90:1:0001"}));
  EXPECT_NE(q.GetItemByMarketType(TMarketType::mtKOSPI), nullptr);
  EXPECT_EQ(q.GetItemByMarketType(TMarketType::mtKOSDAQ), nullptr);
  EXPECT_EQ(q.GetItemByMarketType(TMarketType::mtNone), nullptr);
  EXPECT_DOUBLE_EQ(q.LastDate(), 45000.6);
  // An array shorter than the full record gives an empty code.
  EXPECT_EQ(q.ItemFromJA(Arr(R"(["0001",1,2,3,4,5,6,7])")).Upcode, "");
  EXPECT_EQ(JsonWrite(q.ItemToJA(q.Item(std::string("0001"))->Data())),
            R"(["0001",1,2,0.5,1.5,45000.6,0.3,0.2,"코스피",0])");
}

TEST_F(DataItems, CandleSeriesBoundRefineAndChartPoints) {
  // The fake clock pins now to 16:00 on that day, so Date() and "tomorrow" are fixed.
  test::TFakeClock clock(EncodeDateTime(2024, 3, 5, 16, 0, 0, 0));
  const TDateTime today = Date();
  auto& s = TCompositeIndexChartItems::InstanceKospi();
  EXPECT_EQ(s.DataName(), "KOSPI 지수 일봉");
  EXPECT_EQ(TCompositeIndexChartItems::InstanceKosdaq().DataName(), "KODAQ 지수 일봉");
  EXPECT_EQ(TCompositeIndexChartItems::InstanceKosdaq().UpName(), "KOSDAQ");

  json::array list;
  // Builds 401 daily candles, oldest first: i=400 gives today-401 and i=0 gives today-1. With 400
  // kept, the oldest is added and then dropped.
  for (int i = 400; i >= 0; --i) list.push_back(CandleJA(today - 401 + (400 - i) + 0.0));
  s.FromJA(list);
  EXPECT_EQ(s.Count(), 400);
  // The first element's candle was added, then dropped by the bound.
  ASSERT_GE(Log.size(), 4u);
  EXPECT_EQ(Log[0], "80:begin");
  // Candles are keyed by their day as yyyy-mm-dd text.
  const std::string firstKey = FormatDateTime("yyyy-mm-dd", today - 401);
  EXPECT_EQ(Log[1], "80:0:" + firstKey);
  EXPECT_NE(std::find(Log.begin(), Log.end(), "80:2:" + firstKey), Log.end());
  EXPECT_EQ(Log.back(), "80:end");

  // Tomorrow survives a single update but is never drawn; the next whole list drops it.
  auto tomorrow = s.ItemFromJA(CandleJA(today + 1).as_array());
  s.AddOrUpdate(tomorrow);
  auto afternoon = s.ItemFromJA(CandleJA(today + 15.5 / 24).as_array());
  s.AddOrUpdate(afternoon);
  json::array chart = s.ToChartJA();
  // Both additions pushed the oldest candles out; tomorrow and today's 15:30 are not drawn.
  EXPECT_EQ(s.Count(), 400);
  // The series holds 400 candles, but tomorrow and today 15:30 are left out of the chart, giving
  // 398 points.
  EXPECT_EQ(chart.size(), 398u);
  const auto& last = chart.back().as_array();
  // Chart times are Unix values, and the newest drawn candle is yesterday's.
  EXPECT_EQ(ReadInt64(last[0]), DateToUnix(today - 1));
  EXPECT_DOUBLE_EQ(last[4].as_double(), 2650.12);
  EXPECT_EQ(ReadInt64(last[5]), 1000);

  json::array again{CandleJA(today - 2), CandleJA(today + 1), CandleJA(today + 15.5 / 24),
                    json::array{json::array{today - 3, 1, 2}}};
  // The new list holds today-2, tomorrow, today 15:30 and a three-element candle; only today-2 and
  // today 15:30 remain.
  s.FromJA(again);
  // tomorrow and the short (zero) candle are refined away; today 15:30 stays
  EXPECT_EQ(s.Count(), 2);
  EXPECT_TRUE(s.Exists(FormatDateTime("yyyy-mm-dd", today)));
  json::array todayOnly;
  // Today's candle at midnight does yield one chart point here.
  TCompositeIndexChartItems::ToItemChartItemJA(s.ItemFromJA(CandleJA(today).as_array()),
                                               &todayOnly);
  EXPECT_EQ(todayOnly.size(), 1u);
  // A one-element array cannot form a candle and throws.
  EXPECT_THROW(s.ItemFromJA(Arr("[5]")), EJsonException);
}

TEST_F(DataItems, SectorDataIdRule) {
  struct Case {
    const char* Code;
    TMarketType Market;
    int32_t Id;
  } ids[] = {{"05", TMarketType::mtKOSPI, 10005}, {"012", TMarketType::mtKOSDAQ, 11012},
             {"01", TMarketType::mtKOSPI, 10001}, {"x1", TMarketType::mtKOSPI, -1},
             {"0", TMarketType::mtKOSPI, -1},     {"05", TMarketType::mtNone, -1},
             {"", TMarketType::mtKOSDAQ, -1}};
  for (const auto& c : ids)
    EXPECT_EQ(TUpjongChartCore::GetDataId(c.Code, c.Market), c.Id) << c.Code;
  struct Back {
    int32_t Id;
    const char* Code;
  } codes[] = {{10005, "05"}, {11012, "012"}, {9999, ""}, {20000, ""}, {20001, ""}};
  for (const auto& c : codes) EXPECT_EQ(TUpjongChartCore::GetUpCode(c.Id), c.Code) << c.Id;
  EXPECT_EQ(TUpjongChartCore::GetUpMarketType(10999), TMarketType::mtKOSPI);
  EXPECT_EQ(TUpjongChartCore::GetUpMarketType(11000), TMarketType::mtKOSDAQ);

  auto& core = TUpjongChartCore::Instance();
  // A change for a series that was never created is ignored; no series appears.
  core.ProcessItemChange(11012, TItemChangeType::icAdd, CandleJA(45000).as_array(), "");
  EXPECT_EQ(core.ChartItems(11012), nullptr);
  auto* s = core.AddOrUpdate(10005);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->UpCode(), "05");
  EXPECT_EQ(s->UpName(), "");
  EXPECT_EQ(s->DataId(), 10005);
  // A second AddOrUpdate returns the same series, and an invalid id such as 9000 gives null.
  EXPECT_EQ(core.AddOrUpdate(10005), s);
  EXPECT_EQ(core.ChartItems("05"), s);
  EXPECT_EQ(core.AddOrUpdate(9000), nullptr);
  core.ProcessItemChange(10005, TItemChangeType::icAdd, CandleJA(45000).as_array(), "");
  EXPECT_EQ(s->Count(), 1);
}

TEST_F(DataItems, SectorListKeepsTwoElementSectorsWithoutName) {
  auto& u = TUpjongItems::Instance();
  EXPECT_EQ(u.FileName(), DataFolder() / "업종.json");
  u.FromJA(Arr(R"([[1,"01","종합"],[2,"005"],[2,"001","코스닥"],[1]])"));
  // The two-element sector is kept with an empty name, and "[1]" still counts as a record.
  EXPECT_EQ(u.Count(), 4);  // the one-element sector is an empty record under key ""
  EXPECT_EQ(u.UpjongName("01"), "종합");
  EXPECT_EQ(u.UpjongName("005"), "");
  EXPECT_TRUE(u.Exists(std::string("005")));
  EXPECT_EQ(u.UpjongName("001"), "코스닥");
  EXPECT_EQ(u.UpjongName("999"), "");
}

TEST_F(DataItems, NewHighListsByPeriodAndType) {
  EXPECT_EQ(THPriceItemsCore::GetDataId(THPricePeriodType::hpW52, THPriceType::htHighestNear), 115);
  EXPECT_EQ(THPriceItemsCore::GetDataId(static_cast<THPricePeriodType>(3), THPriceType::htHighest),
            -1);
  EXPECT_EQ(THPriceItemsCore::GetDataName(THPricePeriodType::hpW260, THPriceType::htHighest),
            "260주 신고가");
  EXPECT_EQ(THPriceItemsCore::GetDataName(THPricePeriodType::hpW26, static_cast<THPriceType>(2)),
            "");
  EXPECT_EQ(THPriceTypeToString(THPriceType::htHighestNear), "임박");
  auto& core = THPriceItemsCore::Instance();
  EXPECT_EQ(core.Items(112), nullptr);
  core.ProcessItemChange(112, TItemChangeType::icAdd, Arr(R"(["005930"])"), "005930");
  std::vector<int32_t> order;
  core.Iterate([&](THPriceItems& l) { order.push_back(l.DataId()); });
  // The lists come in id order: 110, 111, 114, 115, 116, 117. 112 is not among them, so its change
  // was dropped.
  EXPECT_EQ(order, (std::vector<int32_t>{110, 111, 114, 115, 116, 117}));

  for (int id : {110, 114})
    core.ProcessItemChange(id, TItemChangeType::icAdd, Arr(R"(["005930"])"), "");
  // The code is in 110 and 114 only; AllExists for this type turns true once it is also in 116.
  EXPECT_FALSE(core.AllExists("005930", THPriceType::htHighest));
  core.Items(116)->FromJA(Arr(R"([["005930"]])"));
  EXPECT_TRUE(core.AllExists("005930", THPriceType::htHighest));
  EXPECT_FALSE(core.AllExists("005930", THPriceType::htHighestNear));
  core.ProcessItemChange(117, TItemChangeType::icAdd, Arr(R"(["000660"])"), "");
  EXPECT_TRUE(core.ExistsW260("000660"));
  // Without a type the W260 check finds the code in 117, but not when asking for the highest type.
  EXPECT_FALSE(core.ExistsW260("000660", THPriceType::htHighest));
  core.ProcessItemChange(117, TItemChangeType::icRemove, json::array{}, "000660");
  EXPECT_FALSE(core.ExistsW260("000660"));

  Log.clear();
  // Clear empties every list and sends a removal for each item it held.
  core.Clear();
  for (int id : {110, 111, 114, 115, 116, 117}) EXPECT_EQ(core.Items(id)->Count(), 0);
  EXPECT_EQ(Log, (std::vector<std::string>{"110:2:005930", "114:2:005930", "116:2:005930"}));
}

TEST_F(DataItems, MarketIndicatorsVolumeRankAndAdverts) {
  auto& k = TStockIndexDataItems::InstanceKospi();
  const auto zero = k.ItemFromJA(Arr(R"([1,"20240305",1,2,3,4,5,6,7,8,9,10,11,12])"));
  // This first array yields the key "0|", while the next keys as "1|20240305".
  EXPECT_EQ(zero.Key(), "0|");
  const auto row =
      k.ItemFromJA(Arr(R"([1,"20240305",2650.5,1.5,0.06,4294967297,9.5,1,2,3,4,5,6,7,8])"));
  EXPECT_EQ(row.Key(), "1|20240305");
  // 4294967297 is 2^32+1, so keeping the low 32 bits leaves 1, which is also what is written back.
  EXPECT_EQ(row.Volume, 1u);  // low 32 bits
  EXPECT_TRUE(row.IsValid());
  EXPECT_EQ(JsonWrite(k.ItemToJA(row)), R"([1,"20240305",2650.5,1.5,0.06,1,9.5,1,2,3,4,5,6,7,8])");
  EXPECT_EQ(TStockIndexDataItems::InstanceKosdaq().DataId(), 204);

  auto& ads = TPcAdItems::Instance();
  EXPECT_EQ(ads.FileName(), DataFolder() / "광고.json");
  ads.FromJA(
      Arr(R"([["a1","http://img/1.png","http://x/1"],["a2","http://img/2.png"],["a3","u","l"]])"));
  EXPECT_EQ(ads.Count(), 3);
  EXPECT_EQ(ads.Item(std::string("a2"))->Data().Link, "");

  auto& vol = TVolRankLogicItems::Instance();
  EXPECT_EQ(vol.FileName(), DataFolder() / "VOLRankLogic.json");
  // Even the empty inner array is counted, giving 2 records.
  vol.FromJA(Arr(R"([["005930"],[]])"));
  EXPECT_EQ(vol.Count(), 2);
  EXPECT_EQ(&TVolRankLogicItems::Instance(), &vol);
}
