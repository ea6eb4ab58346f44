/*
 * Checks the investor-flow requests 323036, 323037, 323038, 323040 and 324008 against a fake
 * Yuanta library. Each test builds a request directly or through a queue method, and
 * PrepareRequest writes its in-block into the fake's recorded calls. The test then scripts reply
 * rows and drives Q().ProcessResponse or ProcessError, so the request's decoding and callback can
 * be checked. Before each test the fixture loads the fake's code table into the stock master and
 * clears the fake, so only the test's own calls are seen. The page fixture chains 323040 requests
 * from its callback and answers each sent page in turn until the chain ends, fails or hits a page
 * limit.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "Data.DayCandles.h"
#include "Data.StockItems.h"
#include "Hts.Yuanta.Dll.Api.h"
#include "Hts.Yuanta.Lib.h"
#include "Hts.Yuanta.Requests.InvestorFlow.h"
#include "StandInFixtures.h"
#include "Utils.JsonHelper.h"
#include "YuantaOrdAccFixture.h"
#include "YuantaRequestsFixture.h"

namespace vantora::hts {
namespace {

// The queue's session: taken requests get increasing ids; "dso|release|next" is recorded.
using TScriptedSender = test::THtsReleaseNotingSender;

// The stand-in library: scripted reply fields and the recorded in-block calls.
struct TFakeLib : test::TFakeYuanta {
  // One row of a block from "field=value" pairs.
  void Row(const std::string& ADso, const std::string& ABlock, int ARow,
           std::initializer_list<std::pair<const char*, std::string>> AFields) {
    // Each pair becomes one scripted field at the same row index, so a row holds only the fields
    // listed; the short-row tests rely on the fields left out.
    for (const auto& [f, v] : AFields) Field(ADso, ABlock, f, v, ARow);
  }
};

// Rebuilds the text the fake records for a byte field of InBlock1, so expected in-blocks compare
// with Fake->SetCalls() as plain strings; the trailing 0 is part of the recorded text.
std::string B(const std::string& ADso, const std::string& AField, int AValue) {
  return "SetTRFieldByte|" + ADso + "|InBlock1|" + AField + "|" + std::to_string(AValue) + "|0";
}
// Like B but for a long field; the block can be changed so the NextBlock1 bytekey of a 323040 page
// can be matched too.
std::string L(const std::string& ADso, const std::string& AField, int AValue,
              const std::string& ABlock = "InBlock1") {
  return "SetTRFieldLong|" + ADso + "|" + ABlock + "|" + AField + "|" + std::to_string(AValue) +
         "|0";
}
// String values appear verbatim, so an empty date shows as two bars with nothing between them.
std::string S(const std::string& ADso, const std::string& AField, const std::string& AValue) {
  return "SetTRFieldString|" + ADso + "|InBlock1|" + AField + "|" + AValue + "|0";
}

// The 323040 in-block: six bytes, the dates, jongcheck, jongcode, sixteen longs, the key.
std::vector<std::string> InBlock323040(const TRequest323040Genral::TConditions& c,
                                       const std::string& ADay, int ANextKey) {
  // The order here is the order PrepareRequest must write the fields in, since the tests compare
  // whole vectors; both dates get the same day, so one page covers one day.
  const std::string d = "323040";
  std::vector<std::string> v = {B(d, "oncreate", c.Oncreate),
                                B(d, "jang_gubun", c.Jang_gubun),
                                B(d, "sun_gubun", c.Sun_gubun),
                                B(d, "meme_gubun", c.Meme_gubun),
                                B(d, "sumoney_gubun", c.Sumoney_gubun),
                                B(d, "day_gubun", c.Day_gubun),
                                S(d, "startdate", ADay),
                                S(d, "enddate", ADay),
                                L(d, "jongcheck", c.Jongcheck),
                                S(d, "jongcode", c.Jongcode)};
  // The sixteen longs follow jongcode in this array order; a swap of two conditions would show,
  // because the tests give each one its own value.
  const std::pair<const char*, int> longs[] = {
      {"curjuka", c.Curjuka},   {"curjuka_cb", c.Curjuka_cb},
      {"volume", c.Volume},     {"volume_cb", c.Volume_cb},
      {"rate", c.Rate},         {"rate_cb", c.Rate_cb},
      {"choice", c.Choice},     {"except1", c.Except1},
      {"except2", c.Except2},   {"except3", c.Except3},
      {"except4", c.Except4},   {"except5", c.Except5},
      {"except6", c.Except6},   {"money", c.Money},
      {"money_cb", c.Money_cb}, {"money_rg", c.Money_rg}};
  for (const auto& [f, value] : longs) v.push_back(L(d, f, value));
  // The continuation key goes last and into NextBlock1, not InBlock1: 0 for a first page,
  // otherwise the previous page's key.
  v.push_back(L(d, "bytekey", ANextKey, "NextBlock1"));
  return v;
}

// Runs each test with the queue, the release-noting sender and the fake library from the base
// fixture, plus a stock master filled from the fake's code table.
class HtsInvestorFlowTest
    : public test::TStandInRequestsFixture<TRequests, TScriptedSender, TFakeLib> {
 protected:
  void SetUp() override {
    TStandInRequestsFixture::SetUp();
    // After a failed base setup, Fake and the queue cannot be relied on, so nothing more is set.
    if (HasFatalFailure()) return;
    // "035720" is listed on KOSDAQ (market code 2); every other stock has the default 1.
    Fake->Set("codecount.3", "1");
    // These keys form the fake's code table that UpdateStocks reads; with them, requests built for
    // 035720 send jang_gubun 2.
    Fake->Set("codeindex.3.0.0", "035720");
    Fake->Set("codeindex.3.2.0", "카카오");
    Fake->Set("codeindex.3.4.0", "11");
    TYuantaLib::Instance().UpdateStocks();
    // Reset drops what UpdateStocks recorded, so each test's SetCalls() and scripted fields start
    // empty.
    Fake->Reset();
  }
  // The request the queue sent last.
  TRequestPtr LastActive() const {
    const auto& items = TRequests::Instance().ActiveList().Items();
    // The back of the active list is the request queued last; callers assert on the nullptr
    // returned when the list is empty.
    return items.empty() ? nullptr : items.back();
  }
  // A named stock in the market-data stock master.
  TStockItemPtr AddStock(const std::string& ACode) {
    auto& stocks = TStockItems::Instance();
    // The item is added to the shared TStockItems, so later lookups by code find it, with a
    // readable name built from the code.
    auto item = std::make_shared<TStockItem>(ACode, &stocks);
    item->StockData().N = "종목" + ACode;
    stocks.Add(item);
    return item;
  }
};

// Builds each request kind directly, calls PrepareRequest, and compares the fake's recorded calls
// with the expected in-block; it then checks the other state the constructors keep.
TEST_F(HtsInvestorFlowTest, InBlockFieldsInOrder) {
  TRequest323040Genral::TConditions c;
  c.Oncreate = 1;
  c.Jang_gubun = 2;
  c.Sun_gubun = 3;
  c.Meme_gubun = 4;
  c.Sumoney_gubun = 5;
  c.Day_gubun = 6;
  c.Jongcheck = 7;
  c.Jongcode = "005930";
  // Each condition gets a distinct value from 1 to 23, so writing one field with another's value
  // would change the recorded vector.
  c.Curjuka = 8, c.Curjuka_cb = 9, c.Volume = 10, c.Volume_cb = 11, c.Rate = 12, c.Rate_cb = 13;
  c.Choice = 14, c.Except1 = 15, c.Except2 = 16, c.Except3 = 17, c.Except4 = 18, c.Except5 = 19;
  c.Except6 = 20, c.Money = 21, c.Money_cb = 22, c.Money_rg = 23;
  // 2024-12-13 18:00 local; the in-block must still say 20241213, and the JSON copy holds the same
  // moment as UTC ISO text.
  const TDateTime day = EncodeDate(2024, 12, 13) + 0.75;
  // Some values are strings, such as "3" for sun_gubun, and still reach the in-block as the number
  // 3, so JSON fields are read as numbers whatever their JSON type.
  boost::json::object jo323040{{"_date", DateTimeToIsoText(LocalToUTC(day))},
                               {"oncreate", 1},
                               {"jang_gubun", 2},
                               {"sun_gubun", "3"},
                               {"meme_gubun", 4},
                               {"sumoney_gubun", 5},
                               {"day_gubun", 6},
                               {"jongcheck", 7},
                               {"jongcode", "005930"},
                               {"curjuka", 8},
                               {"curjuka_cb", 9},
                               {"volume", 10},
                               {"volume_cb", 11},
                               {"rate", 12},
                               {"rate_cb", 13},
                               {"choice", 14},
                               {"except1", 15},
                               {"except2", 16},
                               {"except3", 17},
                               {"except4", 18},
                               {"except5", 19},
                               {"except6", 20},
                               {"money", 21},
                               {"money_cb", 22},
                               {"money_rg", 23}};
  const std::string a = "323036", b = "323037", d = "323038", f = "324008";
  struct Case {
    const char* Name;
    std::function<TRequestPtr()> Make;
    std::vector<std::string> Expected;
  };
  // The 323037 stock form looks up jang_gubun in the stock master (2 for 035720) and writes 0 for
  // vol_gubun and sum_gubun. The 323040 continuation sends its key 77 in NextBlock1, while the
  // JSON form always starts at key 0.
  const Case cases[] = {
      {"323036",
       [] {
         // Positional arguments follow the field order: readcount 20, jang_gubun 2, code,
         // volmoney_gubun 1, day_gubun 0, meme_gubun 2, then start and end dates.
         return std::make_shared<TRequest323036>(20, 2, "005930", 1, 0, 2, "", "20241213", nullptr);
       },
       {B(a, "readcount", 20), B(a, "jang_gubun", 2), S(a, "jongcode", "005930"),
        B(a, "volmoney_gubun", 1), B(a, "day_gubun", 0), B(a, "meme_gubun", 2),
        S(a, "startdate", ""), S(a, "enddate", "20241213")}},
      {"323036 from JSON",
       [] {
         // jang_gubun given as the string "1" is written as byte 1, and both dates pass through
         // unchanged.
         return std::make_shared<TRequest323036>(boost::json::object{{"readcount", 5},
                                                                     {"jang_gubun", "1"},
                                                                     {"jongcode", "000660"},
                                                                     {"volmoney_gubun", 2},
                                                                     {"day_gubun", 1},
                                                                     {"meme_gubun", 0},
                                                                     {"startdate", "20240101"},
                                                                     {"enddate", "20241213"}},
                                                 nullptr);
       },
       {B(a, "readcount", 5), B(a, "jang_gubun", 1), S(a, "jongcode", "000660"),
        B(a, "volmoney_gubun", 2), B(a, "day_gubun", 1), B(a, "meme_gubun", 0),
        S(a, "startdate", "20240101"), S(a, "enddate", "20241213")}},
      {"323037",
       [] { return std::make_shared<TRequest323037>(1, "005930", 1, 2, nullptr); },
       {B(b, "jang_gubun", 1), S(b, "jongcode", "005930"), B(b, "vol_gubun", 1),
        B(b, "sum_gubun", 2)}},
      {"323037 for a stock",
       [] { return std::make_shared<TRequest323037>(nullptr, "035720", nullptr); },
       {B(b, "jang_gubun", 2), S(b, "jongcode", "035720"), B(b, "vol_gubun", 0),
        B(b, "sum_gubun", 0)}},
      {"323037 from JSON",
       [] {
         return std::make_shared<TRequest323037>(
             boost::json::object{
                 {"jang_gubun", 2}, {"jongcode", "000660"}, {"vol_gubun", 1}, {"sum_gubun", 1}},
             nullptr);
       },
       {B(b, "jang_gubun", 2), S(b, "jongcode", "000660"), B(b, "vol_gubun", 1),
        B(b, "sum_gubun", 1)}},
      {"323038",
       [] { return std::make_shared<TRequest323038>(30, 1, "005930", 2, 1, "20241213", nullptr); },
       {B(d, "readcount", 30), B(d, "jang_gubun", 1), S(d, "jongcode", "005930"),
        B(d, "sun_gubun", 2), B(d, "day_gubun", 1), S(d, "startdate", ""),
        S(d, "enddate", "20241213")}},
      {"323038 for a stock",
       [] {
         // The stock form always writes an empty startdate, sun_gubun 1 and day_gubun 0. The time
         // 2024-12-13 12:00 is cut to enddate 20241213, and jang_gubun 2 comes from the stock
         // master.
         return std::make_shared<TRequest323038>(30, "035720", EncodeDate(2024, 12, 13) + 0.5,
                                                 nullptr);
       },
       {B(d, "readcount", 30), B(d, "jang_gubun", 2), S(d, "jongcode", "035720"),
        B(d, "sun_gubun", 1), B(d, "day_gubun", 0), S(d, "startdate", ""),
        S(d, "enddate", "20241213")}},
      {"323038 from JSON",
       [] {
         return std::make_shared<TRequest323038>(boost::json::object{{"readcount", 10},
                                                                     {"jang_gubun", 1},
                                                                     {"jongcode", "000660"},
                                                                     {"sun_gubun", 1},
                                                                     {"day_gubun", 0},
                                                                     {"startdate", "20241101"},
                                                                     {"enddate", "20241213"}},
                                                 nullptr);
       },
       {B(d, "readcount", 10), B(d, "jang_gubun", 1), S(d, "jongcode", "000660"),
        B(d, "sun_gubun", 1), B(d, "day_gubun", 0), S(d, "startdate", "20241101"),
        S(d, "enddate", "20241213")}},
      {"323040 continuation",
       [&] { return std::make_shared<TRequest323040Genral>(nullptr, day, c, 1001, 77, nullptr); },
       InBlock323040(c, "20241213", 77)},
      {"323040 from JSON is a first page",
       [&] { return std::make_shared<TRequest323040Genral>(nullptr, jo323040, nullptr); },
       InBlock323040(c, "20241213", 0)},
      {"324008",
       [] {
         // upcode "001" is sent as the long 1.
         return std::make_shared<TRequest324008>(1, "001", "101S3000", "20241213", 2, 30, 1, 2,
                                                 "20241101", nullptr);
       },
       {B(f, "jang", 1), L(f, "upcode", 1), S(f, "futcode", "101S3000"),
        S(f, "basedate", "20241213"), B(f, "volmoneygubun", 2), L(f, "readcount", 30),
        L(f, "mgubun", 1), L(f, "daygubun", 2), S(f, "startdate", "20241101")}},
      {"324008 short form, a sector code with a letter",
       [] { return std::make_shared<TRequest324008>(2, "0A1", "20241213", 1, 20, nullptr); },
       {B(f, "jang", 2), L(f, "upcode", -1), S(f, "futcode", ""), S(f, "basedate", "20241213"),
        B(f, "volmoneygubun", 1), L(f, "readcount", 20), L(f, "mgubun", 0), L(f, "daygubun", 0),
        S(f, "startdate", "")}},
      {"324008 from JSON, an empty sector code",
       [] {
         // An empty upcode is sent as -1, like a code with a letter such as 0A1 in the short form.
         // The short form also writes an empty futcode and startdate, with mgubun and daygubun 0.
         return std::make_shared<TRequest324008>(boost::json::object{{"jang", 1},
                                                                     {"upcode", ""},
                                                                     {"futcode", "F"},
                                                                     {"basedate", "20241213"},
                                                                     {"volmoneygubun", 1},
                                                                     {"readcount", 5},
                                                                     {"mgubun", 3},
                                                                     {"daygubun", 4},
                                                                     {"startdate", "20241201"}},
                                                 nullptr);
       },
       {B(f, "jang", 1), L(f, "upcode", -1), S(f, "futcode", "F"), S(f, "basedate", "20241213"),
        B(f, "volmoneygubun", 1), L(f, "readcount", 5), L(f, "mgubun", 3), L(f, "daygubun", 4),
        S(f, "startdate", "20241201")}},
  };
  for (const auto& cs : cases) {
    // The reset before each build leaves only this request's calls in the vector; the case name in
    // the message tells which one failed.
    Fake->Reset();
    const TRequestPtr r = cs.Make();
    // No queue is involved here: PrepareRequest alone writes the in-block into the fake.
    r->PrepareRequest();
    EXPECT_EQ(Fake->SetCalls(), cs.Expected) << cs.Name;
  }

  // What the constructors keep besides the in-block.
  const auto json36 =
      std::make_shared<TRequest323036>(boost::json::object{{"jongcode", "005930"}}, nullptr);
  // A JSON-built 323036 keeps no stock code even when jongcode is given; only the positional form
  // keeps it, and that later decides how today's row is dated.
  EXPECT_EQ(json36->StockCode(), "");
  EXPECT_EQ(std::make_shared<TRequest323036>(1, 1, "005930", 0, 0, 0, "", "", nullptr)->StockCode(),
            "005930");
  const auto page = std::make_shared<TRequest323040Genral>(nullptr, jo323040, nullptr);
  // The _date text, written as UTC, is turned back into the local 18:00 moment; 1e-8 days allows
  // for the round trip through text.
  EXPECT_NEAR(page->Date(), day, 1e-8);
  // A JSON page starts a chain: no previous request id and key 0; its data is not released
  // automatically.
  EXPECT_EQ(page->NextReqId(), -1);
  EXPECT_EQ(page->NextKey(), 0);
  EXPECT_EQ(page->ReqType(), TReqType::rtEtc);
  EXPECT_FALSE(page->AutoReleseData());
  // ReqJO keeps the JSON the request was built from, _date included unchanged.
  EXPECT_EQ(page->ReqJO().at("except6").as_int64(), 20);
  EXPECT_EQ(page->ReqJO().at("_date"), jo323040.at("_date"));
}

// Calls each queue method and checks that exactly one request is queued and sent, of the right
// class and DSO, with the expected in-block.
TEST_F(HtsInvestorFlowTest, CatalogueMethodsBuildTheirRequests) {
  // 0.4 of a day is 09:36 on 2024-12-13, which every date field cuts to 20241213.
  const TDateTime end = EncodeDate(2024, 12, 13) + 0.4;
  const std::string a = "323036", b = "323037", d = "323038", f = "324008";
  // The conditions the all-stock method is expected to fill; fields not set keep TConditions'
  // defaults.
  TRequest323040Genral::TConditions general;  // the fixed values of the all-stock query
  general.Sun_gubun = 1;
  general.Meme_gubun = 2;
  general.Day_gubun = 1;
  general.Except1 = general.Except2 = general.Except5 = general.Except6 = 1;
  auto dic = std::make_shared<TSPDataDic>();
  struct Case {
    const char* Method;
    std::function<void()> Call;
    const char* Class;
    std::string DSOId;
    std::vector<std::string> InBlock;
  };
  // Request323036 takes the code first and no jang_gubun: 035720 gets 2 from the stock master,
  // while 005930 in Request323037 gets 1.
  const Case cases[] = {
      {"Request323036",
       [&] { Q().Request323036("035720", 20, 1, 0, 2, end, nullptr); },
       "TRequest323036",
       a,
       {B(a, "readcount", 20), B(a, "jang_gubun", 2), S(a, "jongcode", "035720"),
        B(a, "volmoney_gubun", 1), B(a, "day_gubun", 0), B(a, "meme_gubun", 2),
        S(a, "startdate", ""), S(a, "enddate", "20241213")}},
      {"Request323037",
       [&] { Q().Request323037(dic, "005930", nullptr); },
       "TRequest323037",
       b,
       {B(b, "jang_gubun", 1), S(b, "jongcode", "005930"), B(b, "vol_gubun", 0),
        B(b, "sum_gubun", 0)}},
      {"Request323038",
       [&] { Q().Request323038(60, "035720", end, nullptr); },
       "TRequest323038",
       d,
       {B(d, "readcount", 60), B(d, "jang_gubun", 2), S(d, "jongcode", "035720"),
        B(d, "sun_gubun", 1), B(d, "day_gubun", 0), S(d, "startdate", ""),
        S(d, "enddate", "20241213")}},
      {"Request323040General", [&] { Q().Request323040General(dic, end, 1, 2, -1, 0, nullptr); },
       "TRequest323040Genral", "323040", InBlock323040(general, "20241213", 0)},
      {"Request324008",
       [&] { Q().Request324008(2, "001", "20241213", 1, 30, nullptr); },
       "TRequest324008",
       f,
       {B(f, "jang", 2), L(f, "upcode", 1), S(f, "futcode", ""), S(f, "basedate", "20241213"),
        B(f, "volmoneygubun", 1), L(f, "readcount", 30), L(f, "mgubun", 0), L(f, "daygubun", 0),
        S(f, "startdate", "")}},
  };
  for (const auto& cs : cases) {
    Fake->Reset();
    // The sender count before the call shows that the call sent one request at once and did not
    // only queue it.
    const size_t sent = Sender->Sent.size();
    cs.Call();
    // Queued and sent at once.
    ASSERT_EQ(Sender->Sent.size(), sent + 1) << cs.Method;
    // The request just sent is still the newest active one, since no response has been processed
    // for it.
    const TRequestPtr r = LastActive();
    ASSERT_NE(r, nullptr) << cs.Method;
    EXPECT_EQ(r->ClassName(), cs.Class) << cs.Method;
    EXPECT_EQ(r->DSOId(), cs.DSOId) << cs.Method;
    EXPECT_EQ(Fake->SetCalls(), cs.InBlock) << cs.Method;
  }
  // The all-stock pages keep the library's data for the next page.
  EXPECT_EQ(Sender->Sent[3], "323040|0|-1");
  // Sent entries read dso|release|next: 323036 asks for release (1), the 323040 page at index 3
  // does not (0), and neither names a previous request (-1).
  EXPECT_EQ(Sender->Sent[0], "323036|1|-1");
  // Nothing was left waiting, since each method sent at once.
  EXPECT_EQ(Q().WaitingList().Count(), 0);
}

// Scripts five rows for one 323036 reply. Rows without a date are dropped, each day gives one
// record, the newest day comes first, and a later row for a day replaces an earlier one.
TEST_F(HtsInvestorFlowTest, DailyDetailsOnePerDayNewestFirst) {
  std::vector<TSPDetail> result;
  bool done = false;
  // The callback stores the decoded rows, and whether the request ended without error and without
  // a continuation.
  Q().Request323036("005930", 20, 0, 0, 0, EncodeDate(2024, 5, 3), [&](TRequest& R) {
    result = static_cast<TRequest323036&>(R).ResultArrays();
    done = R.IsReqDone() && R.NextReqId() == -1 && !R.IsError();
  });
  const std::string dso = "323036";
  // Five rows are declared but only four get fields.
  Fake->Rows(dso, "OutBlock2", 5);
  Fake->Row(dso, "OutBlock2", 0, {{"date", "2024/05/02"}, {"fore", "111"}});
  Fake->Row(dso, "OutBlock2", 1, {{"date", "2024/05/03"}, {"fore", "222"}, {"curjuka", "70100"}});
  Fake->Row(
      dso, "OutBlock2", 2,
      {{"date", "2024/05/02"}, {"fore", "1"},    {"ki", "2"},           {"ant", "3"},
       {"stock", "4"},         {"ins", "5"},     {"tu", "6"},           {"samo", "7"},
       {"bank", "8"},          {"jong", "9"},    {"kigeum", "10"},      {"etc", "11"},
       {"prog", "12"},         {"gov", "13"},    {"fore1", "10"},       {"fore2", "5"},
       {"curjuka", "69800"},   {"debi", "-300"}, {"debirate", "2.567"}, {"volume", "1234.9"}});
  Fake->Row(dso, "OutBlock2", 3, {{"date", "합계"}, {"fore", "999"}});  // no date: left out
  // Row 4 is short: no fields at all, so no date either.
  const int32_t id = LastActive()->ReqId();
  // The callback has run by the time ProcessResponse returns, so result and done are checked right
  // after.
  Q().ProcessResponse(id);

  ASSERT_TRUE(done);
  // Rows 0 and 2 share 05/02, and rows 3 and 4 have no usable date, so five rows give two records.
  ASSERT_EQ(result.size(), 2u);
  EXPECT_DOUBLE_EQ(result[0].T, EncodeDate(2024, 5, 3));
  EXPECT_DOUBLE_EQ(result[0].F, 222);
  EXPECT_EQ(result[0].C, 70100);
  const TSPDetail& x = result[1];  // the later row of 05/02 replaced the earlier one
  EXPECT_DOUBLE_EQ(x.T, EncodeDate(2024, 5, 2));
  // The fifteen group values in the order of the TSPDetail members read below; each scripted field
  // maps to exactly one member.
  const double expected[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 10, 5};
  const double got[] = {x.F,  x.K,  x.R,  x.FI, x.IR, x.IT, x.PF, x.BK,
                        x.EF, x.FD, x.ET, x.PR, x.GV, x.FR, x.FN};
  for (size_t i = 0; i < std::size(expected); ++i) EXPECT_DOUBLE_EQ(got[i], expected[i]) << i;
  // No scripted field holds 15, so M is derived from the row rather than read from one field.
  EXPECT_DOUBLE_EQ(x.M, 15);
  EXPECT_EQ(x.C, 69800);
  EXPECT_EQ(x.CH, -300);
  // debirate 2.567 reads as 2.56, cut and not rounded (rounding would give 2.57); volume 1234.9
  // likewise becomes 1234.
  EXPECT_DOUBLE_EQ(x.CR, 2.56);
  EXPECT_EQ(x.V, 1234);
  // The request's library data was released once, under its own id.
  EXPECT_EQ(Sender->Released, std::vector<int32_t>{id});

  // A reply without the block: an empty result, still done and called back.
  done = false;
  // Reset clears the scripted rows, so this reply has no OutBlock2 at all.
  Fake->Reset();
  Q().Request323036("005930", 20, 0, 0, 0, EncodeDate(2024, 5, 3), [&](TRequest& R) {
    result = static_cast<TRequest323036&>(R).ResultArrays();
    done = R.IsReqDone();
  });
  Q().ProcessResponse(LastActive()->ReqId());
  EXPECT_TRUE(done);
  EXPECT_TRUE(result.empty());
}

// Checks how GetSPDate turns row date text into a day, including the text of today's row, which
// takes the latest day the market data knows for the stock.
TEST_F(HtsInvestorFlowTest, TodaysRowTakesTheLatestDateKnownForTheStock) {
  // What the market data knows of 005930: each source holds a different day.
  auto& stocks = TStockItems::Instance();
  const auto item = AddStock("005930");
  // Three sources hold three days: the master's last trade time (12/07), the item's SPData (12/08)
  // and its candle (12/09 09:36); the latest, cut to the day, is taken.
  stocks.SetLastCheTimeStamp(EncodeDate(2026, 12, 7) + 0.6);
  item->SPData().T = EncodeDate(2026, 12, 8);
  item->StockData().SetCandle(TCandle::Create(EncodeDate(2026, 12, 9) + 0.4, 10, 12, 9, 11, 100));
  TRequest323036 own(20, 1, "005930", 0, 0, 0, "", "", nullptr);
  EXPECT_DOUBLE_EQ(own.GetSPDate("현재", "005930"), EncodeDate(2026, 12, 9));
  // The day-candle store counts for the request's own stock.
  boost::json::array candle{DateToUnix(EncodeDate(2026, 12, 10)), 10, 12, 9, 11, 100};
  // The day-candle store now holds 12/10 for 005930; only a request for that stock consults it, as
  // the 000660 request below still gets 12/09.
  TDayCandlesCore::Instance().Update("005930", &candle, false);
  EXPECT_DOUBLE_EQ(own.GetSPDate("현재", "005930"), EncodeDate(2026, 12, 10));
  TRequest323036 other(20, 1, "000660", 0, 0, 0, "", "", nullptr);
  EXPECT_DOUBLE_EQ(other.GetSPDate("현재", "005930"), EncodeDate(2026, 12, 9));
  // The stock master's last trade time is cut to its day.
  stocks.SetLastCheTimeStamp(EncodeDate(2026, 12, 11) + 0.6);
  // 12/11 plus 0.6 of a day (14:24) is cut to 12/11; the text in parentheses is read the same as
  // without.
  EXPECT_DOUBLE_EQ(own.GetSPDate("(현재)", "005930"), EncodeDate(2026, 12, 11));
  // A code missing from the stock master gives 0, the same value as unreadable text.
  EXPECT_DOUBLE_EQ(own.GetSPDate("현재", "999999"), 0);  // not in the stock master

  struct Case {
    const char* Text;
    TDateTime Expected;
  };
  // Accepted: a four-digit year with slash or dash, unpadded month and day, surrounding spaces.
  // Rejected with 0: no separators, an impossible day such as Feb 30, a two-digit year, a trailing
  // time, empty or other text.
  const Case texts[] = {{"2024/03/05", EncodeDate(2024, 3, 5)},
                        {"2024-03-05", EncodeDate(2024, 3, 5)},
                        {"2024/3/5", EncodeDate(2024, 3, 5)},
                        {" 2024/03/05 ", EncodeDate(2024, 3, 5)},
                        {"20240305", 0},
                        {"2024/02/30", 0},
                        {"24/03/05", 0},
                        {"2024/03/05 10:00", 0},
                        {"", 0},
                        {"합계", 0}};
  for (const auto& t : texts)
    EXPECT_DOUBLE_EQ(own.GetSPDate(t.Text, "005930"), t.Expected) << t.Text;

  // A 323036 request built from JSON has no stock of its own: today's row is left out.
  std::vector<TSPDetail> result;
  // Request takes an already built request; this JSON one has jongcode but no stock of its own, so
  // its today row cannot be dated.
  Q().Request(std::make_shared<TRequest323036>(
      boost::json::object{{"readcount", 5}, {"jongcode", "005930"}},
      [&](TRequest& R) { result = static_cast<TRequest323036&>(R).ResultArrays(); }));
  Fake->Rows("323036", "OutBlock2", 2);
  Fake->Row("323036", "OutBlock2", 0, {{"date", "현재"}, {"fore", "5"}});
  Fake->Row("323036", "OutBlock2", 1, {{"date", "2024/05/02"}, {"fore", "7"}});
  Q().ProcessResponse(LastActive()->ReqId());
  // Only the dated row survives.
  ASSERT_EQ(result.size(), 1u);
  EXPECT_DOUBLE_EQ(result[0].F, 7);

  // A sector's summary dates today's row by 005930, whatever sector was asked for.
  std::vector<TJisuSPData> jisu;
  // Today's row of this summary must be dated 12/11, the master's last trade day for 005930, which
  // is later than the candle store's 12/10.
  Q().Request324008(2, "001", "20261211", 1, 30,
                    [&](TRequest& R) { jisu = static_cast<TRequest324008&>(R).ResultArray(); });
  const std::string dso = "324008";
  Fake->Rows(dso, "OutBlock2", 2);
  Fake->Row(dso, "OutBlock2", 0,
            {{"date", "현재"},
             {"foresun", "-120"},
             {"gigwansun", "80"},
             {"antsun", "40"},
             {"secsun", "1"},
             {"bosun", "2"},
             {"tusun", "3"},
             {"samosun", "4"},
             {"banksun", "5"},
             {"jongsun", "6"},
             {"gisun", "7"},
             {"govsun", "8"},
             {"etcsun", "9"},
             {"jisujuka", "2501.5"},
             {"debi", "-12.25"},
             {"rate", "-0.5"},
             {"volume", "123456789012"},
             {"money", "9876543.5"}});
  Fake->Row(dso, "OutBlock2", 1, {{"date", "2026/12/04"}, {"foresun", "10"}});
  Q().ProcessResponse(LastActive()->ReqId());
  ASSERT_EQ(jisu.size(), 2u);
  const TJisuSPData& j = jisu[0];
  EXPECT_DOUBLE_EQ(j.T, EncodeDate(2026, 12, 11));
  EXPECT_DOUBLE_EQ(j.F, -120);
  EXPECT_DOUBLE_EQ(j.K, 80);
  EXPECT_DOUBLE_EQ(j.R, 40);
  const int32_t groups[] = {j.secsun,  j.bosun, j.tusun,  j.samosun, j.banksun,
                            j.jongsun, j.gisun, j.govsun, j.etcsun};
  // secsun to etcsun are scripted as 1 to 9 in this order, so each must land in its own member.
  for (int i = 0; i < 9; ++i) EXPECT_EQ(groups[i], i + 1);
  EXPECT_DOUBLE_EQ(j.jisujuka, 2501.5);
  EXPECT_DOUBLE_EQ(j.debi, -12.25);
  EXPECT_DOUBLE_EQ(j.rate, -0.5);
  // A twelve-digit volume is past the int32 range and is kept exactly as a double.
  EXPECT_DOUBLE_EQ(j.volume, 123456789012.0);
  EXPECT_DOUBLE_EQ(j.money, 9876543.5);
  EXPECT_DOUBLE_EQ(jisu[1].T, EncodeDate(2026, 12, 4));
  EXPECT_DOUBLE_EQ(jisu[1].F, 10);
}

// Checks that 323037 hands its rows to the callback as JSON under OutBlock1, with a fixed numeric
// type per field.
TEST_F(HtsInvestorFlowTest, IntradayRowsAsJson) {
  boost::json::object resp;
  // No dictionary is passed; the callback copies the response JSON out.
  Q().Request323037(nullptr, "005930", [&](TRequest& R) { resp = R.RespJO(); });
  const std::string dso = "323037";
  Fake->Rows(dso, "OutBlock1", 2);
  Fake->Row(dso, "OutBlock1", 0,
            {{"seq", "09:30"},
             {"fore", "1.5"},
             {"ki", "-2"},
             {"tuja", "3"},
             {"curjuka", "70000"},
             {"debi", "-100"},
             {"debirate", "-0.14"},
             {"volume", "12345"}});
  Fake->Row(dso, "OutBlock1", 1, {{"seq", "10:00"}});  // a short row reads as zeros
  Q().ProcessResponse(LastActive()->ReqId());
  const auto* rows = resp.if_contains("OutBlock1");
  ASSERT_TRUE(rows && rows->is_array());
  ASSERT_EQ(rows->as_array().size(), 2u);
  const auto& r0 = rows->as_array()[0].as_object();
  EXPECT_EQ(r0.at("seq"), "09:30");
  EXPECT_DOUBLE_EQ(r0.at("fore").as_double(), 1.5);
  EXPECT_DOUBLE_EQ(r0.at("ki").as_double(), -2);
  EXPECT_DOUBLE_EQ(r0.at("tuja").as_double(), 3);
  // curjuka and debi must be integers in the JSON, while fore, ki, tuja, debirate and volume are
  // doubles; as_int64 and as_double check the type as well as the value.
  EXPECT_EQ(r0.at("curjuka").as_int64(), 70000);
  EXPECT_EQ(r0.at("debi").as_int64(), -100);
  EXPECT_DOUBLE_EQ(r0.at("debirate").as_double(), -0.14);
  EXPECT_DOUBLE_EQ(r0.at("volume").as_double(), 12345);
  // Each row object has 17 keys though only eight were scripted, so every field is written; row 1
  // shows a missing one as 0.
  EXPECT_EQ(r0.size(), 17u);
  const auto& r1 = rows->as_array()[1].as_object();
  EXPECT_EQ(r1.at("seq"), "10:00");
  EXPECT_DOUBLE_EQ(r1.at("prog").as_double(), 0);
}

// Decodes one 323038 reply into per-day records, newest first, with a later row for a day
// replacing an earlier one, and checks which row SPData holds.
TEST_F(HtsInvestorFlowTest, TradingEntitiesPerDayWithTheLastRowKept) {
  AddStock("005930");
  const TRequestPtr req =
      std::make_shared<TRequest323038>(30, "005930", EncodeDate(2024, 5, 3), nullptr);
  std::vector<TSPData> result;
  TSPData last;
  // The callback is set on the request itself before queuing, instead of being passed to a queue
  // method.
  req->OnRequestResponse = [&](TRequest& R) {
    result = static_cast<TRequest323038&>(R).ResultArray();
    last = static_cast<TRequest323038&>(R).SPData();
  };
  Q().Request(req);
  const std::string dso = "323038";
  // Four rows: 05/03, 05/01, 05/02, and 05/01 again.
  Fake->Rows(dso, "OutBlock2", 4);
  Fake->Row(dso, "OutBlock2", 0,
            {{"date", "2024/05/03"},
             {"for_sun", "-15.7"},
             {"mem_sun", "20.9"},
             {"ki_sun", "3.99"},
             {"ant_sun", "-0.5"}});
  Fake->Row(dso, "OutBlock2", 1, {{"date", "2024/05/01"}, {"for_sun", "1"}});
  Fake->Row(dso, "OutBlock2", 2, {{"date", "2024/05/02"}, {"for_sun", "2"}});
  Fake->Row(dso, "OutBlock2", 3, {{"date", "2024/05/01"}, {"for_sun", "3"}});
  Q().ProcessResponse(req->ReqId());
  ASSERT_EQ(result.size(), 3u);
  EXPECT_DOUBLE_EQ(result[0].T, EncodeDate(2024, 5, 3));
  EXPECT_EQ(result[0].S, "005930");
  // -15.7, 20.9, 3.99 and -0.5 become -15, 20, 3 and 0: values are cut toward zero.
  EXPECT_DOUBLE_EQ(result[0].F, -15);
  EXPECT_DOUBLE_EQ(result[0].M, 20);
  EXPECT_DOUBLE_EQ(result[0].K, 3);
  EXPECT_DOUBLE_EQ(result[0].R, 0);
  // Records come newest first: 05/03, 05/02, then 05/01.
  EXPECT_DOUBLE_EQ(result[1].F, 2);
  EXPECT_DOUBLE_EQ(result[2].F, 3);  // the later row of 05/01
  // SPData is the last row stored, not the newest day.
  EXPECT_DOUBLE_EQ(last.T, EncodeDate(2024, 5, 1));
  EXPECT_DOUBLE_EQ(last.F, 3);
}

// For each request kind, a reply with no scripted blocks must still call back once, with no rows,
// as done with no error and no continuation.
TEST_F(HtsInvestorFlowTest, AReplyWithoutItsBlocksEndsEmpty) {
  struct Case {
    const char* Name;
    std::function<void(TRequestResponseEvent)> Queue;
    std::function<size_t(TRequest&)> Rows;  // what the request decoded
  };
  const Case cases[] = {
      {"323036",
       [&](TRequestResponseEvent E) { Q().Request323036("005930", 20, 0, 0, 0, Now(), E); },
       [](TRequest& R) { return static_cast<TRequest323036&>(R).ResultArrays().size(); }},
      {"323037", [&](TRequestResponseEvent E) { Q().Request323037(nullptr, "005930", E); },
       [](TRequest& R) {
         // 323037 must give an empty OutBlock1 array, not leave the key out; a missing key counts
         // as 99.
         const auto* rows = R.RespJO().if_contains("OutBlock1");
         return rows && rows->is_array() ? rows->as_array().size() : 99u;
       }},
      {"323038", [&](TRequestResponseEvent E) { Q().Request323038(20, "005930", Now(), E); },
       [](TRequest& R) { return static_cast<TRequest323038&>(R).ResultArray().size(); }},
      {"323040",
       [&](TRequestResponseEvent E) {
         // The 323040 count is taken from the request's own dictionary, not the caller's.
         Q().Request323040General(std::make_shared<TSPDataDic>(), Now(), 1, 2, -1, 0, E);
       },
       [](TRequest& R) { return static_cast<TRequest323040Genral&>(R).RequestDic()->size(); }},
      {"324008", [&](TRequestResponseEvent E) { Q().Request324008(1, "001", "", 1, 20, E); },
       [](TRequest& R) { return static_cast<TRequest324008&>(R).ResultArray().size(); }},
  };
  for (const auto& c : cases) {
    int calls = 0;
    // 99 marks a callback that never ran, so reading 0 proves an empty decode.
    size_t rows = 99;
    bool done = false;
    c.Queue([&](TRequest& R) {
      ++calls;
      rows = c.Rows(R);
      done = R.IsReqDone() && R.NextReqId() == -1 && !R.IsError();
    });
    Q().ProcessResponse(LastActive()->ReqId());
    EXPECT_EQ(calls, 1) << c.Name;
    EXPECT_EQ(rows, 0u) << c.Name;
    EXPECT_TRUE(done) << c.Name;
  }
  // No request is left active after the five replies.
  EXPECT_EQ(Q().ActiveRequestCount(), 0);
}

// Answers every page the queue sent with the scripted pages, in order; the receiver asks for
// the next page as long as the last one was not the end.
class HtsInvestorFlowPagesTest : public HtsInvestorFlowTest {
 protected:
  // One scripted reply: the next value, the key for NextBlock1, the edate text, and the rows.
  struct TPage {
    int Next;
    int Key;
    std::string EDate;
    std::vector<std::pair<std::string, double>> Rows;  // stock code, foreign net buying
  };
  void Start() {
    // Starts a chain as a first page, with previous id -1 and key 0; each reply goes to Receive.
    Q().Request323040General(Dic, Day, 1, 2, -1, 0, [this](TRequest& R) { Receive(R); });
  }
  void Receive(TRequest& R) {
    auto& page = static_cast<TRequest323040Genral&>(R);
    // The page's own dictionary is kept, so tests can check it after the request is gone.
    PageDics.push_back(page.RequestDic());
    Ends.push_back(page.IsReqDone());
    Errors.push_back(page.IsError());
    // An error or the last page ends the chain; otherwise the next request carries this page's id
    // and key.
    if (page.IsError() || page.IsReqDone()) return;
    Q().Request323040General(Dic, Day, 1, 2, page.NextReqId(), page.NextKey(),
                             [this](TRequest& R2) { Receive(R2); });
  }
  // Answers up to AMax sent pages with APages (the last one repeated); the number answered.
  int Answer(const std::vector<TPage>& APages, int AMax = 20) {
    int answered = 0;
    // AMax bounds the answers, so a chain that never ends still stops the test; the loop also
    // stops once no request is active, that is, once Receive sent no continuation.
    while (answered < AMax && Q().ActiveRequestCount() > 0) {
      // Pages past the end of APages reuse the last one.
      const TPage& p = APages[std::min<size_t>(answered, APages.size() - 1)];
      // Reset drops the previous page's fields, so no row carries over into this reply.
      Fake->Reset();
      const std::string dso = "323040";
      Fake->Field(dso, "OutBlock1", "next", std::to_string(p.Next));
      Fake->Field(dso, "NextBlock1", "bytekey", std::to_string(p.Key));
      Fake->Field(dso, "OutBlock1", "edate", p.EDate);
      Fake->Rows(dso, "OutBlock2", static_cast<int>(p.Rows.size()));
      for (size_t i = 0; i < p.Rows.size(); ++i)
        Fake->Row(dso, "OutBlock2", static_cast<int>(i),
                  {{"jongcode", p.Rows[i].first},
                   {"for_sun", std::to_string(p.Rows[i].second)},
                   {"mem_sun", "1.5"},
                   {"ki_sun", "2.5"},
                   {"ant_sun", "-4"}});
      // The front of the active list is the oldest unanswered request; answering it may queue the
      // next page through Receive.
      Q().ProcessResponse(Q().ActiveList().Items().front()->ReqId());
      ++answered;
    }
    return answered;
  }
  // Local midnight of 2024-12-13, the day each edate 20241213 decodes to.
  const TDateTime Day = EncodeDate(2024, 12, 13);
  // The caller's dictionary that every page of a chain adds its rows to; tests set it to nullptr
  // for a chain without one.
  TSPDataDicPtr Dic = std::make_shared<TSPDataDic>();
  std::vector<TSPDataDicPtr> PageDics;
  std::vector<bool> Ends, Errors;
};

TEST_F(HtsInvestorFlowPagesTest, PagesRunToTheEndIntoTheCallersDictionary) {
  Start();
  // Page one answers next 1 with key 77, page two next 2 with key 0.
  EXPECT_EQ(Answer({{1, 77, "20241213", {{"005930", 10}, {"000660", 20}}},
                    {2, 0, "20241213", {{"005930", -30}, {"035720", 40}}}}),
            2);
  EXPECT_EQ(Ends, (std::vector<bool>{false, true}));  // "next" 2 is the last page, not 1
  EXPECT_EQ(Sender->Sent,
            (std::vector<std::string>{"323040|0|-1", "323040|0|1001"}));  // the continuation
  // The second page sent the first page's key.
  ASSERT_EQ(Dic->size(), 3u);
  // 005930 is on both pages; the caller's dictionary keeps the later value -30 over 10.
  EXPECT_DOUBLE_EQ(Dic->at("005930").F, -30);  // the second page's record
  EXPECT_DOUBLE_EQ(Dic->at("000660").F, 20);
  EXPECT_DOUBLE_EQ(Dic->at("035720").F, 40);
  const TSPData& s = Dic->at("035720");
  // T is the page's edate as a day; M, K and R come from mem_sun, ki_sun and ant_sun.
  EXPECT_DOUBLE_EQ(s.T, Day);
  EXPECT_EQ(s.S, "035720");
  EXPECT_DOUBLE_EQ(s.M, 1.5);
  EXPECT_DOUBLE_EQ(s.K, 2.5);
  EXPECT_DOUBLE_EQ(s.R, -4);
  // Each page's own dictionary holds that page only, and outlives its request.
  ASSERT_EQ(PageDics.size(), 2u);
  EXPECT_EQ(PageDics[0]->size(), 2u);
  EXPECT_DOUBLE_EQ(PageDics[0]->at("005930").F, 10);
  EXPECT_EQ(PageDics[1]->size(), 2u);
  EXPECT_EQ(Q().ActiveRequestCount(), 0);
  // Only the finished chain's data is released; the first page's stays for its continuation.
  EXPECT_EQ(Sender->Released, std::vector<int32_t>{1002});
  // No paging-loop line is logged, as the keys 0 and 77 never repeat within the chain.
  EXPECT_EQ(Log().find("연속조회 반복"), std::string::npos);
}

TEST_F(HtsInvestorFlowPagesTest, TheFirstPageWithoutACallerDictionary) {
  // Without a caller dictionary, the page still fills its own.
  Dic = nullptr;
  Start();
  // next 0 ends the chain after one page.
  EXPECT_EQ(Answer({{0, 0, "20241213", {{"005930", 10}}}}), 1);
  ASSERT_EQ(PageDics.size(), 1u);
  EXPECT_EQ(PageDics[0]->size(), 1u);
  EXPECT_EQ(Ends, std::vector<bool>{true});
}

// Every page answers next 1, so only a key already met in the same chain can end it: the key just
// sent, or one answered earlier.
TEST_F(HtsInvestorFlowPagesTest, APagingLoopEndsWithALogLine) {
  struct Case {
    const char* Name;
    std::vector<int> Keys;  // the key each page answers with ("next" 1 every time)
    size_t Pages;           // pages read until the loop is seen
  };
  // Trace of {5, 9, 5}: page 1 sent 0 and got 5, page 2 sent 5 and got 9, page 3 sent 9 and got 5,
  // already seen, so three pages are read.
  const Case cases[] = {{"the key sent comes back", {0}, 1},
                        {"the same key twice", {5, 5}, 2},
                        {"round two keys", {5, 9, 5}, 3}};
  for (const auto& c : cases) {
    Dic->clear();
    PageDics.clear();
    Ends.clear();
    Start();
    std::vector<TPage> pages;
    for (size_t i = 0; i < c.Keys.size(); ++i)
      pages.push_back({1, c.Keys[i], "20241213", {{"00000" + std::to_string(i), 1.0 * i}}});
    EXPECT_EQ(Answer(pages), static_cast<int>(c.Pages)) << c.Name;
    ASSERT_EQ(Ends.size(), c.Pages) << c.Name;
    // The loop ends the chain as done, not as an error.
    EXPECT_TRUE(Ends.back()) << c.Name;
    EXPECT_EQ(Dic->size(), c.Pages) << c.Name;  // what was read is kept
    EXPECT_EQ(Q().ActiveRequestCount(), 0) << c.Name;
  }
  const std::string log = Log();
  // The log line names the repeated key.
  EXPECT_NE(log.find("TRequest323040Genral.ProcessResponse|연속조회 반복|NextKey=5|"),
            std::string::npos)
      << log;

  // A new chain may meet the keys of an earlier one.
  Ends.clear();
  Start();
  // Key 5 was met in earlier chains, yet this chain goes on after it, so the seen keys belong to
  // one chain.
  EXPECT_EQ(Answer({{1, 5, "20241213", {}}, {0, 0, "20241213", {}}}), 2);
  EXPECT_EQ(Ends, (std::vector<bool>{false, true}));
}

TEST_F(HtsInvestorFlowPagesTest, BadPages) {
  Start();
  // An empty page that goes on, then a page whose day is not eight characters long and which
  // holds a row without a stock code.
  EXPECT_EQ(Answer({{1, 3, "20241213", {}}, {0, 0, "2024121", {{"005930", 10}, {"", 99}}}}), 2);
  // The empty page still continues. On the second page, the seven-character edate dates its rows
  // 0, and the row with no code is skipped and logged with its row count.
  EXPECT_EQ(Ends, (std::vector<bool>{false, true}));
  ASSERT_EQ(Dic->size(), 1u);
  // T is 0 because the page's edate could not be read as a day.
  EXPECT_DOUBLE_EQ(Dic->at("005930").T, 0);
  EXPECT_DOUBLE_EQ(Dic->at("005930").F, 10);
  const std::string log = Log();
  EXPECT_NE(log.find("차트 데이터 날짜 오류|2024121"), std::string::npos) << log;
  EXPECT_NE(log.find("TRequest323040Genral.ProcessResponse|종목코드없음|Rows=1|"),
            std::string::npos)
      << log;
}

// Checks that an error reply ends a 323040 continuation without data and without losing its paging
// state.
TEST_F(HtsInvestorFlowPagesTest, AnErrorKeepsThePageState) {
  int32_t nextReqId = 0, nextKey = 0;
  bool isError = false, isDone = true;
  // A continuation request: previous id 1500 and key 77.
  Q().Request323040General(Dic, Day, 1, 2, 1500, 77, [&](TRequest& R) {
    auto& page = static_cast<TRequest323040Genral&>(R);
    isError = page.IsError();
    isDone = page.IsReqDone();
    nextReqId = page.NextReqId();
    nextKey = page.NextKey();
  });
  // An error reply, with a code and message in place of rows.
  Q().ProcessError(LastActive()->ReqId(), 201, "조회 실패");
  EXPECT_TRUE(isError);
  EXPECT_FALSE(isDone);
  // The page keeps its continuation id and key through the error, so the caller can see where the
  // chain stopped.
  EXPECT_EQ(nextReqId, 1500);
  EXPECT_EQ(nextKey, 77);
  EXPECT_EQ(Q().ActiveRequestCount(), 0);
  // The caller's dictionary gets nothing from a failed page.
  EXPECT_TRUE(Dic->empty());
}

}  // namespace
}  // namespace vantora::hts
