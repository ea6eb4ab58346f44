/*
 * Exercises the shared item collections, each a singleton list that reads and writes records as
 * JSON arrays. The tests round-trip records through ProcessItem, ItemKey and ItemToJA, and check
 * that mistyped nested input raises before any change notice. They also cover the keyword
 * history's time text, key and 100-item bound, the VI change rules and the index tolerance
 * comparisons. The last test checks each collection's data id, name and file name, and the order
 * of remove notices when every registered singleton is destroyed. Notices are counted through
 * TMsgCustomItemChange subscriptions on the default message manager, each held in a local.
 */
#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <functional>
#include <string>
#include <vector>

#include "Data.Items.Shared.h"
#include "Platform.BaseFolder.h"
#include "Platform.JsonWriter.h"
#include "Platform.Singletons.h"
#include "TestSupport.h"

using namespace vantora;
using namespace vantora::test;

namespace {

class DataItemsSharedTest : public TVantoraTest {};

// as_array throws when the parsed text is not an array, so a malformed fixture fails loudly.
json::array JA(std::string_view AText) { return json::parse(AText).as_array(); }

// Reads the array through the collection's own callbacks and writes the stored record back.
template <class TItems>
std::pair<std::string, std::string> RoundTrip(TItems& AItems, std::string_view AText) {
  // The stored item is read back through the collection's own key and writer rather than through
  // the input, so the output shows what was actually kept.
  const auto item = AItems.ProcessItem(JA(AText), true);
  return {AItems.ItemKey(item), JsonWrite(AItems.ItemToJA(item->Data()))};
}

}  // namespace

TEST_F(DataItemsSharedTest, ArrayFormsKeysAndShortArrays) {
  // A null Output skips the output check and tests only the key. Keys for typed collections take
  // the form "code|type|", as in "005930|1|".
  struct Case {
    const char* Name;
    std::function<std::pair<std::string, std::string>(std::string_view)> Trip;
    const char* Input;
    const char* Key;
    const char* Output;
  } cases[] = {
      {"top decline", [](auto t) { return RoundTrip(TTopDeclineStockItems::Instance(), t); },
       R"(["000660",9])", "000660", R"(["000660"])"},
      {"top decline short", [](auto t) { return RoundTrip(TTopDeclineStockItems::Instance(), t); },
       "[]", "", R"([""])"},
      // The logic index is not read back.
      {"perf gold", [](auto t) { return RoundTrip(TPerfGoldLogicItems::Instance(), t); },
       R"(["005930",1,7])", "005930|1|", R"(["005930",1,0])"},
      {"perf gold short", [](auto t) { return RoundTrip(TPerfGoldLogicItems::Instance(), t); },
       R"(["005930",1])", "|0|", R"(["",0,0])"},
      {"turnaround", [](auto t) { return RoundTrip(TPFTurnAroundLogicItems::Instance(), t); },
       R"(["035720","0",3])", "035720|0|", R"(["035720",0,0])"},
      // A detail shorter than its minimum stays empty in its place.
      {"executives", [](auto t) { return RoundTrip(TExecutivesItems::Instance(), t); },
       R"(["005930","202312",[["대표","홍",1200,"경력"],["이사","김",5]]])", "005930",
       R"(["005930","202312",[["대표","홍",1200,"경력"],["","",0,""]]])"},
      {"executives short", [](auto t) { return RoundTrip(TExecutivesItems::Instance(), t); },
       R"(["005930","202312"])", "", R"(["","",[]])"},
      {"major holders", [](auto t) { return RoundTrip(TMajorStockHolderItems::Instance(), t); },
       R"(["005930","202312",[["삼성생명","계열","법인",9000000000,8.51,"12",0.5]]])", "005930",
       R"(["005930","202312",[["삼성생명","계열","법인",9000000000,8.51,12,0.5]]])"},
      {"top profits", [](auto t) { return RoundTrip(TTopBizProfitsItems::Instance(), t); },
       R"(["005930",[3,"2023/12",100,20,10,20,5.5,1]])", "005930",
       R"(["005930",[3,"2023/12",100,20,10,20,5.5,1]])"},
      {"top profits short", [](auto t) { return RoundTrip(TTopBizProfitsItems::Instance(), t); },
       R"(["005930"])", "", R"(["",[0,"",0,0,0,0,0,0]])"},
      {"vi", [](auto t) { return RoundTrip(TRealtimeVIItems::Instance(), t); },
       R"(["005930",1,71000,2.5,70500,-500,-0.7,71000,"09:01:02","x"])", "005930|1|",
       R"(["005930",1,71000,2.5,70500,-500,-0.7,71000,"09:01:02","x"])"},
      {"vi short", [](auto t) { return RoundTrip(TRealtimeVIItems::Instance(), t); },
       R"(["005930",1,71000,2.5,70500,-500,-0.7,71000,"09:01:02"])", "|0|",
       R"(["",0,0,0,0,0,0,0,"",""])"},
      {"index", [](auto t) { return RoundTrip(TTodayCompIndexItems::Instance(), t); },
       R"(["001","코스피",2650.5,-10.25,-0.38,450000,95.5,300,2,50,500,1,900,-1200,800])", "001",
       R"(["001","코스피",2650.5,-10.25,-0.38,450000,95.5,300,2,50,500,1,900,-1200,800])"},
      {"index short", [](auto t) { return RoundTrip(TTodayCompIndexItems::Instance(), t); },
       R"(["001","코스피"])", "", R"(["","",0,0,0,0,0,0,0,0,0,0,0,0,0])"},
      {"keyword short", [](auto t) { return RoundTrip(TSearchKeywordHistoryItems::Instance(), t); },
       R"(["2024-03-05T00:30:00.005Z","반도체",2,"user01"])", "1899-12-30 00:00:00||", nullptr},
  };
  // An input shorter than its full form yields a record of defaults: empty key or "|0|", and zero
  // or empty fields. For example, perf gold ["005930",1] lacks the logic index and comes back as
  // ["",0,0]. The VI row with nine elements instead of ten also comes back all default.
  for (const auto& c : cases) {
    const auto [key, out] = c.Trip(c.Input);
    EXPECT_EQ(key, c.Key) << c.Name;
    // Outputs also show type normalisation: the holders' "12" is written back as the number 12,
    // and the turnaround's "0" as 0.
    if (c.Output) {
      EXPECT_EQ(out, c.Output) << c.Name;
    }
  }
}

TEST_F(DataItemsSharedTest, MistypedNestedArraysRaiseBeforeAnyChange) {
  // Each case puts a wrong type at one nested position. These are a number or object where a
  // detail array is expected, a number inside a detail entry, and a string where the code array
  // belongs. The rest are a string as a profit detail passed through ProcessItemChange, and text
  // in a numeric VI field.
  struct Case {
    const char* Name;
    std::function<void()> Call;
  } cases[] = {
      {"executives details",
       [] { TExecutivesItems::Instance().ProcessItem(JA(R"(["A","1",5])"), true); }},
      {"executives detail entry",
       [] { TExecutivesItems::Instance().ProcessItem(JA(R"(["A","1",[7]])"), true); }},
      {"holders details",
       [] { TMajorStockHolderItems::Instance().ProcessItem(JA(R"(["A","1",{}])"), true); }},
      {"keyword codes",
       [] {
         TSearchKeywordHistoryItems::Instance().ProcessItem(
             JA(R"(["2024-03-05T00:30:00Z","k",1,"u","005930"])"), true);
       }},
      {"top profit detail",
       [] {
         TTopBizProfitsItems::Instance().ProcessItemChange(TItemChangeType::icAdd,
                                                           JA(R"(["A","x"])"), "A");
       }},
      {"vi number", [] {
         TRealtimeVIItems::Instance().ProcessItem(JA(R"(["A",1,"many",0,0,0,0,0,"",""])"), true);
       }}};
  // The counter is subscribed before any call; a count of zero after all the throws shows that no
  // notice is sent before the error.
  int changes = 0;
  auto sub = SubscribeScoped<TMsgCustomItemChange>(TMessageManager::DefaultManager(),
                                                   [&](const TMsgCustomItemChange&) { ++changes; });
  for (const auto& c : cases) EXPECT_ANY_THROW(c.Call()) << c.Name;
  EXPECT_EQ(changes, 0);

  // A whole list that fails part-way keeps exactly the rows before the bad one.
  auto& list = TExecutivesItems::Instance();
  // B and C are stored first so the count afterwards shows FromJA dropped the existing rows. Only
  // A, read before the bad second row, is expected to remain.
  list.ProcessItem(JA(R"(["B","1",[]])"), true);
  list.ProcessItem(JA(R"(["C","1",[]])"), true);
  EXPECT_ANY_THROW(list.FromJA(JA(R"([["A","1",[]],["B","1",0],["C","1",[]]])")));
  EXPECT_EQ(list.Count(), 1);
  EXPECT_TRUE(list.Exists("A"));
}

TEST_F(DataItemsSharedTest, KeywordHistoryTimeTextKeyAndBound) {
  TSearchKeywordHistoryData d;
  d.TimeStamp = EncodeDateTime(2024, 3, 5, 9, 30, 0, 5);
  d.Keyword = "반도체";
  d.UserId = "user01";
  d.ResultCount = 2;
  d.ResultArrays = {"005930", "000660"};
  // The key uses local time to whole seconds, while ToJson writes UTC with milliseconds: local
  // 09:30:00.005 becomes "00:30:00.005Z".
  EXPECT_EQ(d.Key(), "2024-03-05 09:30:00|반도체|user01");
  EXPECT_EQ(d.ToJson(), R"(["2024-03-05T00:30:00.005Z","반도체",2,"user01",["005930","000660"]])");

  TSearchKeywordHistoryData back;
  back.FromJA(d.ToJA());
  EXPECT_EQ(back.TimeStamp, d.TimeStamp);
  EXPECT_EQ(back.ResultArrays, d.ResultArrays);
  // The digits after the point are whole milliseconds, also when they are unpadded.
  back.FromJA(JA(R"(["2024-03-05T00:30:00.5Z","k",0,"u",[]])"));
  EXPECT_EQ(back.TimeStamp, d.TimeStamp);

  auto& items = TSearchKeywordHistoryItems::Instance();
  // Adding 101 records one second apart must drop the oldest. The record at offset 0, whose key
  // equals d's, is gone, and index 0 now holds the one at offset 1.
  EXPECT_EQ(items.MaxItemCount(), 100);
  for (int i = 0; i < 101; ++i) {
    TSearchKeywordHistoryData s = d;
    s.TimeStamp = IncSecond(d.TimeStamp, i);
    items.AddOrUpdate(s);
  }
  EXPECT_EQ(items.Count(), 100);
  EXPECT_FALSE(items.Exists(d.Key()));
  EXPECT_EQ(items.GetItems(0)->Data().TimeStamp, IncSecond(d.TimeStamp, 1));
}

TEST_F(DataItemsSharedTest, SetTopAvg) {
  TFakeClock clock(EncodeDateTime(2024, 3, 5, 10, 0, 0, 0));
  TSearchKeywordHistoryData d;
  // 12.3456 is expected to truncate to 12.34 and stamp the fake clock's time.
  d.SetTopAvg(12.3456);
  EXPECT_DOUBLE_EQ(d.FTopAvg, 12.34);
  EXPECT_EQ(d.FTopAvgTimeStamp, Now());
  clock.AdvanceMs(1000);
  // 12.349 truncates to the same 12.34, so after the clock moves 1000 ms the stamp is expected to
  // keep its earlier value.
  d.SetTopAvg(12.349);
  EXPECT_DOUBLE_EQ(d.FTopAvg, 12.34);
  EXPECT_NE(d.FTopAvgTimeStamp, Now());
}

TEST_F(DataItemsSharedTest, RealtimeVIChangeRulesAndTimes) {
  auto& items = TRealtimeVIItems::Instance();
  int updates = 0;
  auto sub = SubscribeScoped<TMsgCustomItemChange>(TMessageManager::DefaultManager(),
                                                   [&](const TMsgCustomItemChange& m) {
                                                     if (m.ChangeType == TItemChangeType::icUpdate)
                                                       ++updates;
                                                   });
  // Time text comes in two forms: "09:01:02" reads as 09:01:02, and "9:03" as 09:03:00.
  items.ProcessItem(JA(R"(["005930",0,71000,2.5,70500,-500,-0.7,71000,"09:01:02","9:03"])"), true);
  const auto item = items.Item(TRealtimeVIItems::ItemKeyEx("005930", TRealtimeVIType::rviStatic));
  ASSERT_NE(item, nullptr);
  EXPECT_DOUBLE_EQ(item->Data().TimeIn, EncodeTime(9, 1, 2, 0));
  EXPECT_DOUBLE_EQ(item->Data().TimeOut, EncodeTime(9, 3, 0, 0));
  EXPECT_EQ(TRealtimeVIItems::ItemKeyEx(item), "005930|0|");
  // An empty item pointer gives an empty key instead of failing.
  EXPECT_EQ(TRealtimeVIItems::ItemKeyEx(TRealtimeVIItems::TItemPtr{}), "");

  // Price, change, rate, reference price and times do not count as a change.
  TRealtimeVIData d = item->Data();
  d.Price = 1;
  d.CH = 2;
  d.CR = 3;
  d.StdPrice = 4;
  d.SetTimeInText("090500");
  bool changed = true;
  // These fields are stored (Price becomes 1 and the time text is kept), but AddOrUpdate reports
  // no change and sends no notice. The "090500" text leaves TimeIn at zero.
  items.AddOrUpdate(d, changed);
  EXPECT_FALSE(changed);
  EXPECT_EQ(updates, 0);
  EXPECT_EQ(item->Data().Price, 1);
  EXPECT_EQ(item->Data().FTimeInText, "090500");
  EXPECT_EQ(item->Data().TimeIn, 0);
  // Passing the same record through ProcessItem is expected to send one update notice, unlike
  // AddOrUpdate above.
  items.ProcessItem(d.ToJA(), true);
  EXPECT_EQ(updates, 1);
  // VIDispRate counts as a change, so AddOrUpdate sends the second notice.
  d.VIDispRate = 2.6;
  items.AddOrUpdate(d);
  EXPECT_EQ(updates, 2);

  EXPECT_EQ(ToString(TRealtimeVIType::rviStatic), "정적");
  EXPECT_EQ(ToString(TRealtimeVIType::rviDynamic), "동적");
  EXPECT_EQ(ToString(TPerfGoldLogicDataType::pgQuarter), "분기");
  EXPECT_EQ(ToString(TPerfGoldLogicDataType::pgYear), "연간");
  EXPECT_EQ(ToString(TPFTurnAroundLogicDataType::taYear), "연간");
  // pgYear contributes 1 to the key, matching the "perf gold" round trip.
  EXPECT_EQ(TPerfGoldLogicItems::Key("005930", TPerfGoldLogicDataType::pgYear), "005930|1|");
}

TEST_F(DataItemsSharedTest, TodayCompIndexSameWithinTolerance) {
  TTodayCompIndexData a;
  a.FromJA(JA(R"(["001","코스피",2650.5,-10.25,-0.38,450000,95.5,300,2,50,500,1,900,-1200,800])"));
  EXPECT_TRUE(a.IsValid());
  TTodayCompIndexData b = a;
  // Differences of 1e-12 and 9e-12 are within IsSame's tolerance, while 1e-9 on debi is expected
  // to count as a change.
  b.jisu += 1e-12;
  b.volrate -= 9e-12;
  EXPECT_TRUE(a.IsSame(b));
  b.debi += 1e-9;
  EXPECT_TRUE(a.IsChanged(b));
  b = a;
  b.ki += 1;
  EXPECT_FALSE(a.IsSame(b));
  b = a;
  // A zero volume is expected to make the record invalid.
  b.volume = 0;
  EXPECT_FALSE(b.IsValid());
  // A null array clears the record, leaving an empty Upcode.
  a.FromJA(nullptr);
  EXPECT_EQ(a.Upcode, "");
}

TEST_F(DataItemsSharedTest, InstancesAndFinalOrder) {
  using TMade = std::pair<int32_t, std::string>;
  // Each collection's file is expected at "<DataId>.json" in the data folder, for example 200.json
  // for the index list.
  auto made = [](auto& AItems, std::string_view AText) {
    AItems.ProcessItem(JA(AText), true);
    EXPECT_EQ(AItems.FileName(), DataFolder() / (std::to_string(AItems.DataId()) + ".json"));
    return TMade{AItems.DataId(), AItems.DataName()};
  };
  // Made in reverse: the final order does not depend on the order of first use.
  const std::vector<TMade> sets = {
      made(TTodayCompIndexItems::Instance(), R"(["A","",0,0,0,0,0,0,0,0,0,0,0,0,0])"),
      made(TRealtimeVIItems::Instance(), R"(["A",0,0,0,0,0,0,0,"",""])"),
      made(TTopBizProfitsItems::Instance(), R"(["A",[]])"),
      made(TPFTurnAroundLogicItems::Instance(), R"(["A",0,0])"),
      made(TPerfGoldLogicItems::Instance(), R"(["A",0,0])"),
      made(TMajorStockHolderItems::Instance(), R"(["A","",[]])"),
      made(TExecutivesItems::Instance(), R"(["A","",[]])"),
      made(TTopDeclineStockItems::Instance(), R"(["A"])"),
      made(TSearchKeywordHistoryItems::Instance(), R"(["2024-03-05","k",0,"u",[]])"),
  };
  EXPECT_EQ(sets, (std::vector<TMade>{{200, "당일 지수 정보"},
                                      {156, "실시간 VI"},
                                      {154, "TOP100-영업이익"},
                                      {152, "실적포착-턴어라운드"},
                                      {150, "실적포착"},
                                      {144, "재무종합 대주주현황"},
                                      {142, "재무종합 경영진"},
                                      {140, "하락률 상위 100 종목"},
                                      {136, "종목 키워드 검색 내역"}}));
  // The index list reports -1 for its item limit, where the keyword history reports 100.
  EXPECT_EQ(TTodayCompIndexItems::Instance().MaxItemCount(), -1);

  std::vector<int32_t> removed;
  auto sub = SubscribeScoped<TMsgCustomItemChange>(TMessageManager::DefaultManager(),
                                                   [&](const TMsgCustomItemChange& m) {
                                                     if (m.ChangeType == TItemChangeType::icRemove)
                                                       removed.push_back(m.DataId);
                                                   });
  // Destroying the registry sends one icRemove notice per collection. The expected order follows
  // neither creation order nor id order, so the test pins it exactly.
  TSingletonRegistry::DestroyAll();
  EXPECT_EQ(removed, (std::vector<int32_t>{142, 144, 150, 152, 136, 140, 154, 156, 200}));
}
