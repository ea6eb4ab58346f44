/*
 * Feeds the shared data-item collections JSON arrays and checks the records they store and the
 * change notices they publish. The collections covered are market-cap top lists, company and
 * expert directories, new-form picks, push notices, combined pick-ups and index minute series.
 * Before each test, the fixture subscribes to TMsgCustomItemChange and flattens each notice into
 * "DataId:ChangeType:ItemId" in Changes. A test can then clear Changes after seeding and assert
 * the exact later sequence, where 0 marks an add and 1 an update. Most collections are singletons
 * reached through Instance-style accessors, so tests load them in place.
 */
#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <filesystem>

#include "Platform.DateTime.h"
#include "Platform.Format.h"
#include "Platform.JsonRead.h"
#include "Shared.Data.Items.h"
#include "TestSupport.h"

namespace vantora {
namespace {

// as_array throws when the parsed text is not an array, so every literal passed here must be a
// JSON array.
json::array JA(std::string_view AText) { return ParseJson(AText).as_array(); }

class DataItemsTest : public test::TVantoraTest {
 protected:
  void SetUp() override {
    TVantoraTest::SetUp();
    // Flattening each notice to one string lets a whole sequence of notices be compared against a
    // TChanges literal in a single EXPECT_EQ.
    TMessageManager::DefaultManager().Subscribe<TMsgCustomItemChange>(
        [this](const TMsgCustomItemChange& m) {
          Changes.push_back(std::to_string(m.DataId) + ":" +
                            std::to_string(static_cast<int>(m.ChangeType)) + ":" + m.ItemId);
        });
  }
  std::vector<std::string> Changes;
  using TChanges = std::vector<std::string>;
};

// ---- top market-cap lists ------------------------------------------------------------------

TEST_F(DataItemsTest, MarketCapIsSameIgnoresTheRank) {
  auto& items = TTopMarketCapItems::InstanceKospi();
  items.FromJA(JA(R"([["005930",4000000,1],["000660",900000,2]])"));
  Changes.clear();
  // The two codes swap ranks, yet no notice is raised while the new rank is still stored, so the
  // sameness check looks at code and market cap only.
  items.FromJA(JA(R"([["005930",4000000,2],["000660",900000,1]])"));
  EXPECT_TRUE(Changes.empty());
  EXPECT_EQ(items.Item("005930")->Data().No, 2);
  // Unlike FromJA, ProcessItem with unchanged values still publishes one update, reported under
  // data id 162 for this list.
  items.ProcessItem(JA(R"(["005930",4000000,2])"), true);
  EXPECT_EQ(Changes, (TChanges{"162:1:005930"}));
  // A market-cap change through ProcessItemChange is both stored and reported as an update of the
  // same item.
  items.ProcessItemChange(TItemChangeType::icUpdate, JA(R"(["005930",4100000,2])"), "005930");
  EXPECT_EQ(Changes.back(), "162:1:005930");
  EXPECT_EQ(items.Item("005930")->Data().MarketCap, 4100000u);
}

TEST_F(DataItemsTest, MarketCapLookupsAndNames) {
  EXPECT_EQ(TTopMarketCapItems::GetTopMarketCapItems(TTopMarketCapType::tmcKosdaq)->DataId(), 164);
  // Type value 3 has no list, so the lookup returns nullptr; data id 161 below likewise matches no
  // list.
  EXPECT_EQ(TTopMarketCapItems::GetTopMarketCapItems(static_cast<TTopMarketCapType>(3)), nullptr);
  EXPECT_EQ(TTopMarketCapItems::GetTopMarketCapItemsByDataId(160),
            &TTopMarketCapItems::InstanceAll());
  EXPECT_EQ(TTopMarketCapItems::GetTopMarketCapItemsByDataId(161), nullptr);
  // Unlike GetTopMarketCapItems, the helper does not reject an out-of-range type such as 7: it
  // falls back to the overall list's id 160 and name.
  const auto odd = static_cast<TTopMarketCapType>(7);
  EXPECT_EQ(TTopMarketCapTypeHelper::DataId(odd), 160);
  EXPECT_EQ(TTopMarketCapTypeHelper::DataName(odd), "종합 시가총액 상위 100종목");
  EXPECT_EQ(TTopMarketCapItems::InstanceKosdaq().DataName(), "코스닥 시가총액 상위 100종목");
  EXPECT_EQ(TTopMarketCapItems::InstanceKosdaq().TopMarketCapType(), TTopMarketCapType::tmcKosdaq);
}

TEST_F(DataItemsTest, MarketCapListIsNotBoundedAndShortRowsAreEmpty) {
  json::array list;
  // This builds 150 rows with distinct codes S0 to S149 and falling caps; every row is kept, so
  // FromJA applies no count limit.
  for (int i = 0; i < 150; ++i) list.push_back(json::array{Format("S%d", {i}), 1000 - i, i});
  auto& items = TTopMarketCapItems::InstanceAll();
  items.FromJA(list);
  EXPECT_EQ(items.Count(), 150);
  TTopMarketCapData d;
  // A one-element row is too short, so the record is emptied rather than partly filled, and
  // StockCode ends empty.
  d.FromJA(JA(R"(["005930"])"));
  EXPECT_EQ(d.StockCode, "");
  // The largest unsigned 64-bit value survives both reading and ToJson, so MarketCap is handled as
  // unsigned 64-bit throughout.
  d.FromJA(JA(R"(["005930",18446744073709551615,3])"));
  EXPECT_EQ(d.MarketCap, 18446744073709551615u);
  EXPECT_EQ(d.ToJson(), R"(["005930",18446744073709551615,3])");
}

// ---- companies and experts -----------------------------------------------------------------

TEST_F(DataItemsTest, ExpertLookupsByName) {
  auto& items = TCPExpertItems::Instance();
  items.AddOrUpdate(TCPExpertData::Create("C1", "E1", "Kim", "Co", "i1"));
  items.AddOrUpdate(TCPExpertData::Create("C2", "E2", "Kim", "Co2", "i2"));
  items.AddOrUpdate(TCPExpertData::Create("", "", "Nobody", "", ""));
  // Two experts share the name Kim, and the lookup returns the first one added (E1); the lowercase
  // query below finds nothing, so name matching is case-sensitive.
  EXPECT_EQ(items.DataByName("Kim").ExpId, "E1");
  EXPECT_EQ(items.IdByName("Kim"), "E1");
  EXPECT_EQ(items.IdByName("kim"), "");
  EXPECT_EQ(items.IdByName("Nobody"), "");  // both ids empty
  // The key joins CpId and ExpId, each followed by '|', so the record with both ids empty is
  // stored under "||".
  EXPECT_TRUE(items.Exists(std::string("||")));
  // An unknown name yields an empty record whose key is also "||", the same key as the stored
  // all-empty record.
  EXPECT_EQ(items.DataByName("none").Key(), "||");
}

TEST_F(DataItemsTest, CompanyLevelRecordIsFoundWithAnEmptyChannel) {
  TCPExpertItems::Instance().AddOrUpdate(TCPExpertData::Create("C1", "", "", "회사", "icon"));
  // Looking up with an empty channel id finds the company-level record keyed "C1||".
  const auto d = TCPExpertItems::GetCPExpertData("C1", "");
  EXPECT_EQ(d.CpName, "회사");
  EXPECT_EQ(d.Key(), "C1||");
  EXPECT_TRUE(TCPExpertItems::Instance().ItemEx("C1", ""));
  EXPECT_FALSE(TCPExpertItems::Instance().ItemEx("C1", "X"));
  // An unknown company yields a record that reports itself not valid, rather than nothing at all.
  EXPECT_FALSE(TCPExpertItems::GetCPExpertData("C9", "").IsValid());
}

TEST_F(DataItemsTest, CompanyIconChangeIsStoredWithoutAnUpdate) {
  auto& items = TCompanyItems::Instance();
  items.FromJA(JA(R"([["C1","회사","old"],["C2","Other","x"]])"));
  Changes.clear();
  // Only the icon link differs here; FromJA stores the new link but raises no notice, so the icon
  // lies outside the sameness check.
  items.FromJA(JA(R"([["C1","회사","new"],["C2","Other","x"]])"));
  EXPECT_TRUE(Changes.empty());
  EXPECT_EQ(items.Item("C1")->Data().IconLink, "new");
  EXPECT_EQ(items.IdByName("Other"), "C2");
  EXPECT_EQ(items.NameById("C1"), "회사");
  EXPECT_EQ(items.NameById("C7"), "");
}

TEST_F(DataItemsTest, RecordReadersOfCompaniesAndExperts) {
  TCompanyData c = TCompanyData::Create("a", "b", "c");
  // A two-element row leaves the company record untouched, while the expert reader below clears
  // its record on a short row, so the readers treat short input differently.
  c.FromJA(JA(R"(["x","y"])"));
  EXPECT_EQ(c.Id, "a");  // too short: unchanged
  TExpertExData e;
  // With four elements CpId stays empty; the fifth element, read only when present, supplies
  // CpName.
  e.FromJA(JA(R"(["E","N","I","C"])"));
  EXPECT_EQ(e.IconLink, "I");
  EXPECT_EQ(e.CpId, "");
  e.FromJA(JA(R"(["E","N","I","C","CN"])"));
  EXPECT_EQ(e.CpName, "CN");
  TCPExpertData p = TCPExpertData::Create("a", "b", "c", "d", "e");
  p.FromJA(JA(R"(["x","y","z","w"])"));
  EXPECT_EQ(p.Key(), "||");  // emptied, too short to read
  EXPECT_EQ(TExpertExItems::Instance().DataId(), 172);
}

// ---- new-form picks, push and combined pick-ups --------------------------------------------

TEST_F(DataItemsTest, StockCompressionKeysTitlesAndDates) {
  const auto a = TStockCompExData::Create("E1", "2024-01-02", "005930", "삼성전자", 1);
  const auto b = TStockCompExData::Create("E1", "2024-01-02", "005930", "삼성전자", 2);
  // Key joins expert id, date text, stock code and index, each followed by '|'. Only the index
  // separates a from b; StockId and TitleId drop it.
  EXPECT_EQ(a.Key(), "E1|2024-01-02|005930|1|");
  EXPECT_NE(a.Key(), b.Key());
  EXPECT_EQ(a.StockId(), b.StockId());
  EXPECT_EQ(a.StockId(), "E1|2024-01-02|005930");
  EXPECT_EQ(a.TitleId(), "E1|2024-01-02");
  // Title renders the month, the day and the weekday name from RegDate, as the Saturday and Sunday
  // cases below confirm.
  EXPECT_EQ(a.Title(), "01월02일 화요일");
  EXPECT_EQ(TStockCompExData::Create("E", "2024-01-07", "", "", 0).Title(), "01월07일 일요일");
  EXPECT_EQ(TStockCompExData::Create("E", "2024-01-06", "", "", 0).Title(), "01월06일 토요일");
  // The cases cover an impossible month, wrong separators, empty text, a missing year and a
  // nonexistent day. Each leaves RegDate at 0, which prints back as 1899-12-30.
  for (const char* bad : {"2024-13-02", "2024/01/02", "", "02-01", "2024-02-30"}) {
    const auto d = TStockCompExData::Create("E", bad, "", "", 0);
    EXPECT_EQ(d.RegDate, 0) << bad;
    EXPECT_EQ(d.RegDateText(), "1899-12-30") << bad;
  }
}

TEST_F(DataItemsTest, StockCompressionObjectForm) {
  json::object o =
      ParseJson(R"({"ti":"E1","md":"2024-03-04","sc":"A","sn":"N","ix":9})").as_object();
  TStockCompExData d;
  d.FromJO(&o);
  EXPECT_EQ(d.RegDate, EncodeDate(2024, 3, 4));
  EXPECT_EQ(d.Idx, 9);
  json::object out;
  // 0x100000005 is 2^32 + 5, so any path that keeps only 32 bits yields 5, both through ToJO and
  // through the array round trip below.
  d.Idx = 0x100000005LL;
  d.ToJO(&out);
  EXPECT_EQ(out.at("md").as_string(), "2024-03-04");
  EXPECT_EQ(out.at("ix").as_int64(), 5);  // the low 32 bits
  TStockCompExData e;
  e.FromJA(d.ToJA());
  EXPECT_EQ(e.RegDate, d.RegDate);
  EXPECT_EQ(e.Idx, 5);  // read back as 32 bits
}

TEST_F(DataItemsTest, ChangesStoredWithoutAnUpdate) {
  auto& comp = TStockCompExItems::Instance();
  const auto row = TStockCompExData::Create("E1", "2024-01-02", "A", "Old", 1);
  comp.FromJA(json::array{row.ToJA()});
  auto renamed = row;
  renamed.StockName = "New";
  Changes.clear();
  // Only StockName differs, so the new name is stored but no notice is raised.
  comp.FromJA(json::array{renamed.ToJA()});
  EXPECT_TRUE(Changes.empty());
  EXPECT_EQ(comp.Item(row.Key())->Data().StockName, "New");

  auto& picks = TTopPicksExItems::Instance();
  // The first load adds key "E1|A" (type 0). The second changes only the fifth element and raises
  // nothing. The third raises one update as the price goes from 1000 to 1100.
  picks.FromJA(JA(R"([["E1","A","N",1000,1]])"));
  picks.FromJA(JA(R"([["E1","A","N",1000,2]])"));
  picks.FromJA(JA(R"([["E1","A","N",1100,2]])"));
  EXPECT_EQ(Changes, (TChanges{"222:0:E1|A", "222:1:E1|A"}));
}

TEST_F(DataItemsTest, PushNoticeWithTheSameNumberIsReplaced) {
  auto& push = TPushExItems::Instance();
  push.AddOrUpdate(TPushExData::Create(45000.5, "G", "Group", "first", "body", 17));
  // The second record carries the same number 17 with a different time, title and body. It
  // replaces the first because the key is the number as text, giving one add then one update.
  push.AddOrUpdate(TPushExData::Create(45001.5, "G", "Group", "second", "other", 17));
  EXPECT_EQ(push.Count(), 1);
  EXPECT_EQ(push.Item("17")->Data().Title, "second");
  EXPECT_EQ(Changes, (TChanges{"224:0:17", "224:1:17"}));
  push.ProcessItemChange(TItemChangeType::icAdd, JA(R"([1,"G"])"), "");
  EXPECT_TRUE(push.Exists(std::string("0")));  // a short row is the empty record, key 0
}

TEST_F(DataItemsTest, PushTargets) {
  // The expert id is used whenever present, the company id is the fallback, and with neither the
  // call returns false.
  struct TCase {
    TCPExpertData Data;
    bool Result;
    TPushIdType Type;
    const char* Id;
  } cases[] = {
      {TCPExpertData::Create("C1", "E1", "", "", ""), true, TPushIdType::ptExpId, "E1"},
      {TCPExpertData::Create("C1", "", "", "", ""), true, TPushIdType::ptCpId, "C1"},
      {TCPExpertData::Create("", "E1", "", "", ""), true, TPushIdType::ptExpId, "E1"},
      {TCPExpertData::Create("", "", "", "", ""), false, TPushIdType::ptNone, ""},
  };
  for (const auto& c : cases) {
    // Both outputs start with values no case expects, which shows the call overwrites them every
    // time, even when it fails with ptNone and an empty id.
    TPushIdType type = TPushIdType::ptExpId;
    std::string id = "stale";
    EXPECT_EQ(TPushExItems::GetPushInfo(c.Data, type, id), c.Result);
    EXPECT_EQ(type, c.Type);
    EXPECT_EQ(id, c.Id);
  }
}

TEST_F(DataItemsTest, CombinedPickUpFlags) {
  TTotalPickUpData d;
  // Elements are code, Idx and three 0/1 flags; MatchCount counts the set flags, here 1+0+1 = 2.
  d.FromJA(JA(R"(["005930",3,1,0,1])"));
  EXPECT_EQ(d.Idx, 3);
  EXPECT_EQ(d.MatchCount(), 2);
  EXPECT_FALSE(d.IsLQDAndChart());
  EXPECT_EQ(d.ToJson(), R"(["005930",3,1,0,1])");
  // Create replaces the code and flags but keeps Idx at 3.
  d.Create("000660", true, true, false);
  EXPECT_EQ(d.Idx, 3);
  EXPECT_TRUE(d.IsLQDAndChart());
  d.FromJA(JA(R"(["X",1,1,1])"));
  EXPECT_EQ(d.StockCode, "000660");  // too short: unchanged

  auto& items = TTotalPickUpItems::Instance();
  items.FromJA(JA(R"([["A",1,1,0,0]])"));
  Changes.clear();
  items.FromJA(JA(R"([["A",2,1,0,0]])"));
  EXPECT_TRUE(Changes.empty());  // only Idx changed
}

// ---- index one-minute series ---------------------------------------------------------------

TEST_F(DataItemsTest, MinuteSeriesSortsIntoTimeOrder) {
  auto& kospi = TMChartDataItems::InstanceKospi();
  // Each icAdd appends a point, so before sorting LastestTimeText reports the last appended point
  // (0903) rather than the latest time.
  for (const char* p : {R"(["0905",2500.5])", R"(["0901",2490])", R"(["0903",2495.25])"})
    kospi.ProcessItemChange(TItemChangeType::icAdd, JA(p), "");
  EXPECT_EQ(kospi.LastestTimeText(), "0903");
  kospi.SortEx();
  EXPECT_EQ(kospi.ToJson(true), R"([["0901",2490],["0903",2495.25],["0905",2500.5]])");
  EXPECT_EQ(kospi.LastestTimeText(), "0905");
  EXPECT_DOUBLE_EQ(kospi.LastestData().C, 2500.5);
}

TEST_F(DataItemsTest, MinuteSeriesChangeTolerance) {
  auto& kosdaq = TMChartDataItems::InstanceKosdaq();
  kosdaq.AddOrUpdate(TMChartData{"0901", 850.0});
  Changes.clear();
  // An offset of 5e-12 counts as no change but 1e-9 counts as one, so values are compared with a
  // tolerance that lies between the two.
  kosdaq.AddOrUpdate(TMChartData{"0901", 850.0 + 5e-12});
  EXPECT_TRUE(Changes.empty());
  kosdaq.AddOrUpdate(TMChartData{"0901", 850.0 + 1e-9});
  EXPECT_EQ(Changes, (TChanges{"512:1:0901"}));
}

TEST_F(DataItemsTest, MinuteSeriesInvalidPoints) {
  auto& kospi = TMChartDataItems::InstanceKospi();
  EXPECT_EQ(kospi.LastestTimeText(), "");
  // The three-element point becomes the empty record keyed "", and because it comes last,
  // LastestTimeText is empty.
  kospi.FromJA(JA(R"([["0901",2490],["0902",2491,7]])"));
  EXPECT_TRUE(kospi.Exists(std::string("")));  // the three-element point is empty
  EXPECT_EQ(kospi.LastestTimeText(), "");
  // The earlier point 0901 is valid, yet the text stays empty because the last point has value 0,
  // so only the last point is consulted.
  kospi.FromJA(JA(R"([["0901",2490],["0902",0]])"));
  EXPECT_EQ(kospi.LastestTimeText(), "");
  // No series uses data id 511; id 512 is the kosdaq series, matching the notice id in the
  // tolerance test.
  EXPECT_EQ(TMChartDataItems::GetMChartDataItems(511), nullptr);
  EXPECT_EQ(TMChartDataItems::GetMChartDataItems(512)->DataName(), "코스닥 1분봉");
}

TEST_F(DataItemsTest, MinuteFromObjectKeepsHourAndMinute) {
  struct TCase {
    const char* Time;
    const char* T;
  } cases[] = {{"91500", "0915"}, {"101500", "1015"}, {"0930", "0930"}, {"930", "930"}};
  // Five- and six-digit times drop their last two digits, and a five-digit one gains a leading
  // zero (91500 gives 0915). Four- and three-digit text is kept as given, so 930 stays unpadded.
  for (const auto& c : cases) {
    json::object o{{"t", c.Time}, {"c", 2500.5}};
    // Starting from a different record shows that FromJO overwrites both fields.
    TMChartData d{"x", 1};
    d.FromJO(&o);
    EXPECT_EQ(d.T, c.T) << c.Time;
    EXPECT_DOUBLE_EQ(d.C, 2500.5);
  }
}

TEST_F(DataItemsTest, WholeSeriesIsSavedToItsCollectionFile) {
  auto& kospi = TMChartDataItems::InstanceKospi();
  kospi.FromJA(JA(R"([["0901",2490.5]])"));
  // Save writes the whole series as compact JSON to data/<DataId>.json under the test base folder,
  // 510.json for kospi.
  kospi.Save();
  EXPECT_EQ(test::ReadText(Base() / "data" / "510.json"), R"([["0901",2490.5]])");
}

}  // namespace
}  // namespace vantora
