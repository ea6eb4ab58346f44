/*
 * Tests the custom item collections used for rankings, scores, supply/demand, corporate results,
 * index charts and more. Each one is a TCustomItems singleton with a data id, name, file and item
 * limit. It turns items to and from JSON arrays and reports adds, updates, removes and update
 * brackets as messages. The fixture subscribes to those messages and records each as "<id>:<change
 * type>:<key>" or "<id>:begin/end/loaded", so the tests compare event order as plain strings. The
 * change-rate ranking sends its own message types, which are recorded under id 14 in the same
 * form.
 */
#include <gtest/gtest.h>

#include <boost/json.hpp>

#include "Data.Items.Detail.h"
#include "Data.Items.HPrice.h"
#include "Data.Items.Index.h"
#include "Data.Items.Market.h"
#include "Data.Items.Rank.h"
#include "Data.Items.h"
#include "Data.SPItems.h"
#include "Platform.BaseFolder.h"
#include "Platform.JsonWriter.h"
#include "TestSupport.h"

using namespace vantora;

namespace {

// Parses a JSON text that must be an array; other JSON would fail on as_array.
json::array Arr(const char* AText) { return json::parse(AText).as_array(); }

// Records every collection message as "<id>:<kind>:<key>" / "<id>:begin" ...
class RankDetailItems : public test::TVantoraTest {
 protected:
  // The base SetUp runs first, and the subscriptions are added after it.
  void SetUp() override {
    TVantoraTest::SetUp();
    auto& mm = TMessageManager::DefaultManager();
    mm.Subscribe<TMsgCustomItemChange>([this](const TMsgCustomItemChange& m) {
      // The change type is written as its integer. In these tests 0 appears for an add, 1 for an
      // update and 2 for a removal.
      Log.push_back(std::to_string(m.DataId) + ":" + std::to_string(int(m.ChangeType)) + ":" +
                    m.ItemId);
    });
    mm.Subscribe<TMsgCustomItemsBeginUpdate>(
        [this](const TMsgCustomItemsBeginUpdate& m) { Log.push_back(Id(m.DataId()) + "begin"); });
    mm.Subscribe<TMsgCustomItemsEndUpdate>(
        [this](const TMsgCustomItemsEndUpdate& m) { Log.push_back(Id(m.DataId()) + "end"); });
    mm.Subscribe<TMsgCustomItemsLoaded>(
        [this](const TMsgCustomItemsLoaded& m) { Log.push_back(Id(m.DataId()) + "loaded"); });
    // The change-rate ranking's messages carry no data id, so "14" is written by hand to match the
    // other lines.
    mm.Subscribe<TMsgCRRankLogicItemChange>([this](const TMsgCRRankLogicItemChange& m) {
      Log.push_back("14:" + std::to_string(int(m.ChangeType)) + ":" + m.StockCode);
    });
    mm.Subscribe<TMsgCRRankLogicItemsBeginUpdate>(
        [this](const TMsgCRRankLogicItemsBeginUpdate&) { Log.push_back("14:begin"); });
    mm.Subscribe<TMsgCRRankLogicItemsEndUpdate>(
        [this](const TMsgCRRankLogicItemsEndUpdate&) { Log.push_back("14:end"); });
    mm.Subscribe<TMsgCRRankLogicItemsLoaded>(
        [this](const TMsgCRRankLogicItemsLoaded&) { Log.push_back("14:loaded"); });
  }
  // Gives the "<id>:" prefix used by the begin, end and loaded lines.
  static std::string Id(int32_t ADataId) { return std::to_string(ADataId) + ":"; }
  // Every recorded message in arrival order; tests clear it to look at one step at a time.
  std::vector<std::string> Log;
};

using Lines = std::vector<std::string>;

// A day array in the TSPSimple layout [date, F, K, M, R].
json::value Day(TDateTime ADay, int AF = 1) { return json::array{ADay, AF, 2, 3, 4}; }

// Builds [code, days] with ADays entries counting back one day at a time from ANewest, newest
// first and all with F = 1.
json::array DailySP(const char* ACode, int ADays, TDateTime ANewest = 45300) {
  json::array days;
  for (int i = 0; i < ADays; ++i) days.push_back(Day(ANewest - i));
  return json::array{ACode, std::move(days)};
}

// The four catalogue facts of one collection, compared field by field.
struct TInfo {
  int32_t DataId;
  std::string DataName;
  std::filesystem::path File;
  int32_t MaxItemCount;
};

// Reads the four facts through the collection's own accessors.
template <class T>
TInfo InfoOf(const TCustomItems<T>& AItems) {
  return {AItems.DataId(), AItems.DataName(), AItems.FileName(), AItems.MaxItemCount()};
}

}  // namespace

// Each case takes a getter so the singleton is reached inside the loop, next to its expected id,
// name, file and limit. Only the two composite index charts have a limit, 400; the rest report -1.
TEST_F(RankDetailItems, CatalogueIdsNamesFilesAndLimits) {
  struct Case {
    std::function<TInfo()> Get;
    TInfo Want;
  } cases[] = {
      {[] { return InfoOf(TCRRankLogicItems::Instance()); },
       {14, "상승률 상위 100종목", "CRRankLogic.json", -1}},
      {[] { return InfoOf(TVolRankLogicItems::Instance()); },
       {15, "거랭 상위 100종목", "VOLRankLogic.json", -1}},
      {[] { return InfoOf(TDailySPItems::Instance()); }, {16, "일자별 수급", "DailySP.json", -1}},
      {[] { return InfoOf(TStockScoreTotalItems::Instance()); },
       {22, "종합점수", "StockScoreTotal.json", -1}},
      {[] { return InfoOf(TStockScoreChartItems::Instance()); },
       {24, "차트점수", "StockScoreChart.json", -1}},
      {[] { return InfoOf(TStockScoreSPItems::Instance()); },
       {26, "수급점수", "StockScoreSP.json", -1}},
      {[] { return InfoOf(TStockScoreChangeItems::Instance()); },
       {28, "급상승", "StockScoreChange.json", -1}},
      {[] { return InfoOf(TTopSPItems::InstanceFK()); }, {30, "양매수", "30.json", -1}},
      {[] { return InfoOf(TTopSPItems::InstanceF()); }, {32, "외국인 매집", "32.json", -1}},
      {[] { return InfoOf(TTopSPItems::InstanceK()); }, {34, "기관 매집", "34.json", -1}},
      {[] { return InfoOf(TCorpPerfItems::InstanceYear()); },
       {39, "기업실적(연간)", "39.json", -1}},
      {[] { return InfoOf(TCorpPerfItems::InstanceQuarter()); },
       {40, "기업실적(분기)", "40.json", -1}},
      {[] { return InfoOf(TCompositeIndexChartItems::InstanceKospi()); },
       {80, "KOSPI 지수 일봉", "80.json", 400}},
      {[] { return InfoOf(TCompositeIndexChartItems::InstanceKosdaq()); },
       {82, "KODAQ 지수 일봉", "82.json", 400}},
      {[] { return InfoOf(TCompositeIndexItems::Instance()); }, {90, "업종지수", "90.json", -1}},
      {[] { return InfoOf(TSPDetailItems::Instance()); }, {100, "수급상세", "100.json", -1}},
      {[] { return InfoOf(TExtChartItems::Instance()); }, {102, "기타차트데이터", "102.json", -1}},
      {[] { return InfoOf(TPcAdItems::Instance()); }, {106, "광고", "광고.json", -1}},
      {[] { return InfoOf(TUpjongItems::Instance()); }, {108, "업종", "업종.json", -1}},
      {[] { return InfoOf(TDailyJisuSPItems::Instance()); },
       {120, "일자별 지수 업종별 매매동향", "DailyJisuSP.json", -1}},
      {[] { return InfoOf(TStockIndexDataItems::InstanceKospi()); },
       {202, "증시지표-KOSPI", "202.json", -1}},
      {[] { return InfoOf(TStockIndexDataItems::InstanceKosdaq()); },
       {204, "증시지표-KOSDAQ", "204.json", -1}},
  };
  // The SCOPED_TRACE names the data id, so a failing row can be found.
  for (const auto& c : cases) {
    const TInfo got = c.Get();
    SCOPED_TRACE(c.Want.DataId);
    EXPECT_EQ(got.DataId, c.Want.DataId);
    EXPECT_EQ(got.DataName, c.Want.DataName);
    // FileName() comes back as a full path inside DataFolder(), not a bare name.
    EXPECT_EQ(got.File, DataFolder() / c.Want.File);
    EXPECT_EQ(got.MaxItemCount, c.Want.MaxItemCount);
  }
  // The F instance is one object on every call and differs from the K instance.
  EXPECT_EQ(&TTopSPItems::InstanceF(), &TTopSPItems::InstanceF());
  EXPECT_NE(&TTopSPItems::InstanceF(), &TTopSPItems::InstanceK());
  // operator[] inserts the key, which the count below then finds in the same shared map.
  GetExpertsCodes()["E1"];
  EXPECT_EQ(&GetExpertsCodes(), &GetExpertsCodes());
  EXPECT_EQ(GetExpertsCodes().count("E1"), 1u);
}

TEST_F(RankDetailItems, TeardownFollowsTheCatalogueOrder) {
  // Created in another order than they are released.
  TStockIndexDataItems::InstanceKosdaq().AddOrUpdate(
      TStockIndexDataItems::InstanceKosdaq().ItemFromJA(
          Arr(R"([2,"20240305",1,2,3,4,5,6,7,8,9,10,11,12,13])")));
  TStockIndexDataItems::InstanceKospi().AddOrUpdate(
      TStockIndexDataItems::InstanceKospi().ItemFromJA(
          Arr(R"([1,"20240305",1,2,3,4,5,6,7,8,9,10,11,12,13])")));
  TVolRankLogicItems::Instance().AddOrUpdate({"V"});
  TDailyJisuSPItems::Instance().AddOrUpdate({"01", {}});
  // The upjong chart core holds a chart under code 10005, which is why "10005" appears among the
  // ids below.
  TUpjongChartCore::Instance().AddOrUpdate(10005)->AddOrUpdate(
      TCompositeIndexChartItems::InstanceKospi().ItemFromJA(
          json::array{json::array{45000.0, 1, 2, 1, 2, 5}}));
  TUpjongItems::Instance().AddOrUpdate({TMarketType::mtKOSPI, "05", "x"});
  TPcAdItems::Instance().AddOrUpdate({"ad", "i", "l"});
  THPriceItemsCore::Instance().ProcessItemChange(110, TItemChangeType::icAdd, Arr(R"(["H"])"), "");
  TExtChartItems::Instance().AddOrUpdateEx("X", {});
  TSPDetailItems::Instance().AddOrUpdateEx("D", {});
  TCorpPerfItems::InstanceQuarter().AddOrUpdate({"Q", {}});
  TCorpPerfItems::InstanceYear().AddOrUpdate({"Y", {}});
  GetExpertsCodes()["E"];
  TCompositeIndexChartItems::InstanceKosdaq().AddOrUpdate(
      TCompositeIndexChartItems::InstanceKosdaq().ItemFromJA(
          json::array{json::array{45000.0, 1, 2, 1, 2, 5}}));
  TCompositeIndexChartItems::InstanceKospi().AddOrUpdate(
      TCompositeIndexChartItems::InstanceKospi().ItemFromJA(
          json::array{json::array{45000.0, 1, 2, 1, 2, 5}}));
  TCompositeIndexData quote;
  quote.Upcode = "0001";
  TCompositeIndexItems::Instance().AddOrUpdate(quote);
  TTopSPItems::InstanceK().AddOrUpdate({"K"});
  TTopSPItems::InstanceF().AddOrUpdate({"F"});
  TTopSPItems::InstanceFK().AddOrUpdate({"FK"});
  TStockScoreChangeItems::Instance().AddOrUpdate({{0, "S4"}});
  TStockScoreSPItems::Instance().AddOrUpdate({{0, "S3"}});
  TStockScoreChartItems::Instance().AddOrUpdate({{0, "S2"}});
  TStockScoreTotalItems::Instance().AddOrUpdate({{0, "S1"}});
  TDailySPItems::Instance().AddOrUpdate({"SP", {}});
  TCRRankLogicItems::Instance().AddOrUpdate({"CR"});

  // Only messages sent while the collections are released are kept.
  Log.clear();
  // Freeing the item registry releases every collection filled above.
  TSingleton<TDataItems>::FreeInstance();
  std::vector<std::string> ids;
  // Keeps the text before the first ':', which is the data id.
  for (const auto& line : Log) ids.push_back(line.substr(0, line.find(':')));
  // One line per filled collection, in the order the catalogue releases them; this is not the
  // order of their data ids.
  EXPECT_EQ(ids, (Lines{"14",  "16",  "22",  "24",    "26",  "28", "30",  "32",
                        "34",  "90",  "80",  "82",    "39",  "40", "100", "102",
                        "110", "106", "108", "10005", "120", "15", "202", "204"}));
}

TEST_F(RankDetailItems, ChangeRateRankingSendsItsOwnMessages) {
  auto& cr = TCRRankLogicItems::Instance();
  cr.AddOrUpdate(cr.ItemFromJA(Arr(R"(["005930"])")));
  // Adding the same code again is no change, so it sends nothing.
  cr.AddOrUpdate(cr.ItemFromJA(Arr(R"(["005930"])")));
  cr.Remove(std::string("005930"));
  EXPECT_EQ(Log, (Lines{"14:0:005930", "14:2:005930"}));

  cr.AddOrUpdate({"A"});
  cr.AddOrUpdate({"B"});
  Log.clear();
  // From A and B, reading B and C inside a begin/end bracket adds C, removes A and sends loaded;
  // B, unchanged, sends nothing.
  cr.FromJA(Arr(R"([["B"],["C"]])"));
  EXPECT_EQ(Log, (Lines{"14:begin", "14:0:C", "14:2:A", "14:loaded", "14:end"}));

  // The bracket alone removes nothing.
  Log.clear();
  // A bare bracket only adds, so B and C stay beside the new D.
  cr.BeginUpadate();
  cr.AddOrUpdate({"D"});
  cr.EndUpdate();
  EXPECT_EQ(Log, (Lines{"14:begin", "14:0:D", "14:end"}));
  EXPECT_EQ(cr.Count(), 3);
  EXPECT_EQ(JsonWrite(cr.ToJA()), R"([["B"],["C"],["D"]])");
  // An empty array reads as an item with no code.
  EXPECT_EQ(cr.ItemFromJA(json::array{}).FStockCode, "");
}

TEST_F(RankDetailItems, ScoreAndTopListsReplaceWithoutItemMessages) {
  auto& total = TStockScoreTotalItems::Instance();
  total.AddOrUpdate(total.ItemFromJA(Arr(R"(["005930",3])")));
  Log.clear();
  // A changed score for a known code replaces the value without any message.
  total.AddOrUpdate(total.ItemFromJA(Arr(R"(["005930",7])")));
  EXPECT_TRUE(Log.empty());
  EXPECT_EQ(total.Count(), 1);
  EXPECT_EQ(total.Item(std::string("005930"))->Data().Idx, 7);
  EXPECT_EQ(JsonWrite(total.ToJA()), R"([["005930",7]])");

  struct Case {
    const char* In;
    const char* Code;
    int32_t Idx;
  } reads[] = {{R"(["000660",12])", "000660", 12}, {R"(["000660"])", "000660", 0}, {"[]", "", 0}};
  for (const auto& c : reads) {
    const auto d = TStockScoreChangeItems::Instance().ItemFromJA(Arr(c.In));
    EXPECT_EQ(d.StockCode, c.Code) << c.In;
    EXPECT_EQ(d.Idx, c.Idx) << c.In;
  }

  auto& fk = TTopSPItems::InstanceFK();
  fk.FromJA(Arr(R"([["A"],["B"]])"));
  Log.clear();
  // An update to a top list sends no message, while the removal below does.
  fk.ProcessItemChange(TItemChangeType::icUpdate, Arr(R"(["A"])"), "A");
  EXPECT_TRUE(Log.empty());
  fk.ProcessItemChange(TItemChangeType::icRemove, json::array{}, "B");
  EXPECT_EQ(Log, (Lines{"30:2:B"}));
}

TEST_F(RankDetailItems, DailySupplyDemandKeepsTwentyDays) {
  auto& sp = TDailySPItems::Instance();
  struct Case {
    int Days;
    size_t Kept;
  } cases[] = {{22, 21}, {21, 20}, {20, 20}, {0, 0}};
  for (const auto& c : cases) {
    const auto d = sp.ItemFromJA(DailySP("005930", c.Days));
    EXPECT_EQ(d.FSPArray.size(), c.Kept) << c.Days;
  }
  // Read in any order, kept newest first.
  const auto d = sp.ItemFromJA(Arr("[\"A\",[[45000,1,2,3,4],[45002,1,2,3],[45001,5,6,7,8]]]"));
  ASSERT_EQ(d.FSPArray.size(), 3u);
  EXPECT_EQ(d.FSPArray[0].T, 45002);
  EXPECT_EQ(d.FSPArray[2].T, 45000);
  EXPECT_EQ(d.FSPArray[1].K, 6);  // [date, F, K, M, R]
  EXPECT_EQ(JsonWrite(sp.ItemToJA(d)), "[\"A\",[[45002,1,2,3,0],[45001,5,6,7,8],[45000,1,2,3,4]]]");
  // A stock without days is written as an empty array, not as [code, []].
  EXPECT_EQ(sp.ItemToJA(TDailySPData{"A", {}}).size(), 0u);

  // A bad day empties the stock's days; a second element that is no array raises.
  const auto bad = sp.ItemFromJA(Arr(R"(["A",[[45000,1,2,3],"x"]])"));
  EXPECT_EQ(bad.FStockCode, "A");
  EXPECT_TRUE(bad.FSPArray.empty());
  // A second element that is a number and not an array throws EJsonException instead of giving an
  // empty item.
  EXPECT_THROW(sp.ItemFromJA(Arr(R"(["A",5])")), EJsonException);
  EXPECT_EQ(sp.ItemFromJA(Arr(R"(["A"])")).FStockCode, "");
}

TEST_F(RankDetailItems, DailySupplyDemandSameness) {
  auto& sp = TDailySPItems::Instance();
  auto a = sp.ItemFromJA(DailySP("A", 3));
  auto b = a;
  // A change in the middle day is not seen, while one in the oldest day is; a different day count
  // or code is seen as well.
  b.FSPArray[1].F = 99;  // a middle day
  EXPECT_TRUE(sp.ItemIsSame(a, b));
  b.FSPArray[2].F = 99;  // the oldest day
  EXPECT_FALSE(sp.ItemIsSame(a, b));
  EXPECT_FALSE(sp.ItemIsSame(a, sp.ItemFromJA(DailySP("A", 2))));
  EXPECT_FALSE(sp.ItemIsSame(a, sp.ItemFromJA(DailySP("B", 3))));
  EXPECT_TRUE(sp.ItemIsSame(TDailySPData{"A", {}}, TDailySPData{"A", {}}));
  EXPECT_FALSE(sp.ItemIsSame(TDailySPData{"A", {}}, TDailySPData{"B", {}}));
}

TEST_F(RankDetailItems, DailySupplyDemandFromLiveRecord) {
  auto& sp = TDailySPItems::Instance();
  const TDateTime newest = 45300;
  sp.AddOrUpdate(sp.ItemFromJA(DailySP("A", 3, newest)));
  sp.AddOrUpdate(TDailySPData{"E", {}});
  Log.clear();

  // Builds a live record with fixed K, M and R so only the code, time and F vary.
  auto live = [](const char* ACode, TDateTime AT, double AF) {
    TSPData d;
    d.Clear(ACode);
    d.T = AT;
    d.F = AF;
    d.K = 2;
    d.M = 3;
    d.R = 4;
    return d;
  };
  struct Case {
    TSPData Data;
    bool Found;
  } quiet[] = {
      {live("Z", newest + 0.4, 7), false},  // not listed
      {live("E", newest + 0.4, 7), true},   // no days
      {live("A", newest + 1.4, 7), true},   // a new day is never added
      {live("A", 0, 7), true},              // no date
  };
  for (const auto& c : quiet) EXPECT_EQ(sp.AddOrUpdateFromSPData(c.Data) != nullptr, c.Found);
  EXPECT_TRUE(Log.empty());
  EXPECT_EQ(sp.Item(std::string("A"))->Data().FSPArray.size(), 3u);

  // A time inside the newest day, 45300.4, replaces that day's values and its time, and reports
  // one update.
  const auto item = sp.AddOrUpdateFromSPData(live("A", newest + 0.4, 7));
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(Log, (Lines{"16:1:A"}));
  EXPECT_EQ(item->Data().FSPArray[0].F, 7);
  EXPECT_DOUBLE_EQ(item->Data().FSPArray[0].T, newest + 0.4);
  Log.clear();
  // The same values again are no change and send nothing.
  sp.AddOrUpdateFromSPData(live("A", newest + 0.4, 7));  // the same values again
  EXPECT_TRUE(Log.empty());
  // The supply/demand item form.
  EXPECT_EQ(sp.AddOrUpdateFromSPData(std::shared_ptr<TSPItem>()), nullptr);
  auto spItem = std::make_shared<TSPItem>();
  // The item form takes the same path as the plain record and returns the same item.
  spItem->SetData(live("A", newest + 0.5, 8));
  EXPECT_EQ(sp.AddOrUpdateFromSPData(spItem), item);
  EXPECT_EQ(Log, (Lines{"16:1:A"}));
  EXPECT_EQ(item->Data().FSPArray[0].F, 8);

  json::array out;
  // After the known code the output holds two elements; the unknown code adds nothing.
  sp.ItemToJAEx("A", out, 1);
  EXPECT_EQ(out.size(), 2u);
  sp.ItemToJAEx("nope", out, 1);
  EXPECT_EQ(out.size(), 2u);
}

TEST_F(RankDetailItems, CorporateResults) {
  auto& year = TCorpPerfItems::InstanceYear();
  // An unknown stock gives empty details, not an error.
  EXPECT_EQ(year.GetLastestDetail("005930").DateText, "");
  EXPECT_EQ(year.GetLastestIssuedDetail("005930").DateText, "");

  const auto d = year.ItemFromJA(
      Arr(R"(["005930",[1,[[0,"2023/12",100,10,5,0,0,0],[1,"2024/12",120,12,6,0,0,1]]]])"));
  EXPECT_EQ(d.FStockCode, "005930");
  bool changed = false;
  // The first try changes the item and the second, with the same data, does not.
  year.TryAddOrUpdate("005930", d.FFinanceData, changed);
  EXPECT_TRUE(changed);
  year.TryAddOrUpdate("005930", d.FFinanceData, changed);
  EXPECT_FALSE(changed);
  // The latest detail is the 2024 row, while the latest issued one is the 2023 row, as these rows
  // read.
  EXPECT_EQ(year.GetLastestDetail("005930").DateText, "2024/12");
  EXPECT_EQ(year.GetLastestIssuedDetail("005930").DateText, "2023/12");
  // Codes compare without case.
  TCorpPerfData upper = year.Item(std::string("005930"))->Data();
  TCorpPerfData lower = upper;
  upper.FStockCode = "Q500";
  lower.FStockCode = "q500";
  // The stock codes are compared without regard to case.
  EXPECT_TRUE(year.ItemIsSame(upper, lower));
  // Without the finance part the read gives no code.
  EXPECT_EQ(year.ItemFromJA(Arr(R"(["005930"])")).FStockCode, "");

  std::vector<int32_t> firsts;
  // The four-detail form is called with start indexes 0 to 6 and a count of 10, which matches 10 -
  // 4 + 1 positions.
  d.Iterate([&](const TFinanceData&, const TFinanceDataDetail&, const TFinanceDataDetail&,
                const TFinanceDataDetail&, const TFinanceDataDetail&, int32_t AIndex,
                int32_t ACount, bool&) {
    EXPECT_EQ(ACount, 10);
    firsts.push_back(AIndex);
  });
  EXPECT_EQ(firsts, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6}));
  int calls = 0;
  d.Iterate(
      [&](const TFinanceData&, const TFinanceDataDetail&, int32_t AIndex, int32_t, bool& AStop) {
        ++calls;
        // Setting AStop at index 2 ends the walk after three calls.
        AStop = AIndex == 2;
      });
  EXPECT_EQ(calls, 3);
  d.Iterate(TCorpPerfData::TIterEx3{});  // nil does nothing
}

TEST_F(RankDetailItems, SupplyDemandDetailAndExtraChartRows) {
  auto& det = TSPDetailItems::Instance();
  auto& ext = TExtChartItems::Instance();
  // Empty, nested-empty and code-only inputs each give an item with no code and no rows.
  for (const char* in : {"[]", "[[]]", R"([["A"]])"}) {
    EXPECT_EQ(det.ItemFromJA(Arr(in)).StockCode, "") << in;
    EXPECT_TRUE(ext.ItemFromJA(Arr(in)).Arrays.empty()) << in;
  }
  const auto a = det.ItemFromJA(Arr(R"([["A",[[45000,1,2,3],[45001,4,5,6],[45002,7,8,9]]]])"));
  ASSERT_EQ(a.Arrays.size(), 3u);
  auto b = a;
  b.Arrays[1].F = 99;
  // Neither a middle row nor the code is part of IsSame, but a change in the first row is caught
  // by IsChanged.
  EXPECT_TRUE(a.IsSame(b));
  b.StockCode = "B";
  EXPECT_TRUE(a.IsSame(b));
  b.Arrays[0].F = 99;
  EXPECT_TRUE(a.IsChanged(b));
  // The item is written as a one-element list, and that list reads back with all three rows.
  EXPECT_EQ(det.ItemToJA(a).size(), 1u);
  EXPECT_EQ(det.ItemFromJA(det.ItemToJA(a)).Arrays.size(), 3u);

  json::array rows;
  // 750 rows with dates 1 to 750; the reader keeps the newest 600, dates 151 to 750.
  for (int i = 0; i < 750; ++i) rows.push_back(json::array{i + 1, i, -i, 7});
  const auto kept = ext.ItemFromJA(json::array{json::array{"A", rows}});
  ASSERT_EQ(kept.Arrays.size(), 600u);
  EXPECT_EQ(kept.Arrays.front().T, 151u);
  EXPECT_EQ(kept.Arrays.back().T, 750u);
  rows.resize(20);
  EXPECT_EQ(ext.ItemFromJA(json::array{json::array{"A", rows}}).Arrays.size(), 20u);
  // AddOrUpdateEx takes every row.
  std::vector<TExtChartValue> many(700, TExtChartValue{1, 2, 3, 4});
  // AddOrUpdateEx keeps all 700 rows, with no cut to 600.
  EXPECT_EQ(ext.AddOrUpdateEx("A", many)->Data().Arrays.size(), 700u);

  // The short second row becomes an all-zero row that is not valid and is written as [0,0,0,0].
  const auto shortRow = ext.ItemFromJA(Arr(R"([["A",[[5,1,2,3],[6,1]]]])"));
  ASSERT_EQ(shortRow.Arrays.size(), 2u);
  EXPECT_TRUE(shortRow.Arrays[1].IsSame(TExtChartValue{}));
  EXPECT_FALSE(shortRow.Arrays[1].IsValid());
  EXPECT_EQ(shortRow.ToJson(), R"(["A",[[5,1,2,3],[0,0,0,0]]])");
  TExtChartValues none1, none2;
  none1.StockCode = "A";
  none2.StockCode = "B";
  // Two items with no rows count as the same even when their codes differ.
  EXPECT_TRUE(none1.IsSame(none2));
}

TEST_F(RankDetailItems, DailyIndexTrading) {
  auto& jisu = TDailyJisuSPItems::Instance();
  EXPECT_EQ(jisu.GetItemByMarketType(TMarketType::mtNone), nullptr);
  EXPECT_EQ(jisu.GetItemByMarketType(TMarketType::mtKOSPI), nullptr);
  // Code "01" is found as the KOSPI item and "001" as the KOSDAQ one; before this read both
  // lookups gave null.
  jisu.FromJA(Arr(R"([["01",[[45000.5,1,2,3],[45001.5,4,5,6]]],["001",[]]])"));
  ASSERT_NE(jisu.GetItemByMarketType(TMarketType::mtKOSPI), nullptr);
  ASSERT_NE(jisu.GetItemByMarketType(TMarketType::mtKOSDAQ), nullptr);
  const auto& kospi = jisu.GetItemByMarketType(TMarketType::mtKOSPI)->Data();
  // A row is found by its day, so 45001 finds the row stamped 45001.5, and a day with no row gives
  // an all-zero row.
  EXPECT_EQ(kospi.GetData(45001).K, 5);
  EXPECT_TRUE(kospi.GetData(45002).IsSame(TJisuSPData{}));

  // No rows: written as an empty array, which reads back without a code.
  const auto empty = jisu.GetItemByMarketType(TMarketType::mtKOSDAQ)->Data();
  EXPECT_EQ(jisu.ItemToJA(empty).size(), 0u);
  EXPECT_EQ(jisu.ItemFromJA(jisu.ItemToJA(empty)).FUpjongCode, "");

  // Two rows each: only code and count count.
  auto other = kospi;
  other.FDataArray[0].F = 99;
  other.FDataArray[1].F = 99;
  // With two rows the values are not compared; with three, a change in the second-to-last row is
  // seen.
  EXPECT_TRUE(jisu.ItemIsSame(kospi, other));
  auto three = jisu.ItemFromJA(Arr(R"(["01",[[1,1,1,1],[2,2,2,2],[3,3,3,3]]])"));
  auto changed = three;
  changed.FDataArray[1].F = 99;  // the second-to-last row
  EXPECT_FALSE(jisu.ItemIsSame(three, changed));

  // A bad row keeps the code and no rows; a short row is an all-zero row.
  const auto bad = jisu.ItemFromJA(Arr(R"(["01",[[1,1,1,1],"x"]])"));
  EXPECT_EQ(bad.FUpjongCode, "01");
  EXPECT_TRUE(bad.FDataArray.empty());
  const auto shortRow = jisu.ItemFromJA(Arr(R"(["01",[[1,1,1,1],[2,2]]])"));
  ASSERT_EQ(shortRow.FDataArray.size(), 2u);
  EXPECT_TRUE(shortRow.FDataArray[1].IsSame(TJisuSPData{}));

  json::array out;
  // A known code appends two elements to the output.
  jisu.ItemToJAEx("01", out, 0);
  EXPECT_EQ(out.size(), 2u);
}

// A list with a short element in the middle is read whole: the short element becomes what
// its reader makes of it and the elements after it are kept.
TEST_F(RankDetailItems, ShortElementInTheMiddleKeepsTheRest) {
  // Each case loads one collection from a list whose middle element is short and returns the
  // resulting count.
  struct Case {
    std::function<int32_t(const json::array&)> Load;
    const char* List;
    int32_t Count;
  } cases[] = {
      {[](const json::array& A) {
         TCRRankLogicItems::Instance().FromJA(A);
         return TCRRankLogicItems::Instance().Count();
       },
       R"([["A"],[],["B"]])", 3},
      {[](const json::array& A) {
         TStockScoreSPItems::Instance().FromJA(A);
         return TStockScoreSPItems::Instance().Count();
       },
       R"([["A",1],["B"],["C",3]])", 3},
      {[](const json::array& A) {
         TDailySPItems::Instance().FromJA(A);
         return TDailySPItems::Instance().Count();
       },
       R"([["A",[[45000,1,2,3]]],["B"],["C",[[45000,1,2,3]]]])", 3},
      {[](const json::array& A) {
         TCorpPerfItems::InstanceQuarter().FromJA(A);
         return TCorpPerfItems::InstanceQuarter().Count();
       },
       R"([["A",[0,[]]],["B"],["C",[0,[]]]])", 3},
      {[](const json::array& A) {
         TDailyJisuSPItems::Instance().FromJA(A);
         return TDailyJisuSPItems::Instance().Count();
       },
       R"([["01",[[1,1,1,1]]],["02"],["03",[[1,1,1,1]]]])", 3},
      {[](const json::array& A) {
         TPcAdItems::Instance().FromJA(A);
         return TPcAdItems::Instance().Count();
       },
       R"([["a","i","l"],["b","i"],["c","i","l"]])", 3},
  };
  // Every list has three elements, and all three become items, the short one included.
  for (const auto& c : cases) EXPECT_EQ(c.Load(Arr(c.List)), c.Count) << c.List;
}
