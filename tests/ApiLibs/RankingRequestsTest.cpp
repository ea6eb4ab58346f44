// Ranking and condition-search requests of both bridge flavours, against the stand-in library:
// what each catalogue method sends, how each reply is read, and how a paged ranking ends.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "Hts.Yuanta.Dll.Api.h"
#include "Hts.Yuanta.Lib.h"
#include "Hts.Yuanta.Requests.Rankings.h"
#include "OpenApi.Libs.Yuanta.Dll.Api.h"
#include "OpenApi.Libs.Yuanta.Requests.Rankings.h"
#include "Platform.Application.h"
#include "StandInFixtures.h"
#include "TestSupport.h"
#include "YuantaOrdAccFixture.h"
#include "YuantaRequestsFixture.h"

namespace vantora {
namespace hts {
// gtest calls this overload to print a TNextData when an expectation on it fails, as seq, short
// code and rate.
void PrintTo(const TRequest334001::TNextData& AData, std::ostream* AOut) {
  *AOut << "{" << AData.NextSeq << ", \"" << AData.NextShtCode << "\", " << AData.NextGubunRate
        << "}";
}
}  // namespace hts
namespace {

// The stand-in library, loaded by both bindings (one shared state).
struct TStandIn : test::TFakeYuantaBoth {
  // The in-block writes recorded since the last reset, one a line.
  std::vector<std::string> Writes() { return SetCalls(); }
};

// Expected record line of a byte write into InBlock1. Every expected write in this file ends in
// "|0" in the fake's record format.
std::string Byte(const std::string& ADso, const std::string& AField, int AValue) {
  return "SetTRFieldByte|" + ADso + "|InBlock1|" + AField + "|" + std::to_string(AValue) + "|0";
}
// Expected record line of a long write. The block is named because continuation fields go to
// NextBlock1, not InBlock1.
std::string Long(const std::string& ADso, const std::string& ABlock, const std::string& AField,
                 int AValue) {
  return "SetTRFieldLong|" + ADso + "|" + ABlock + "|" + AField + "|" + std::to_string(AValue) +
         "|0";
}
// Expected record line of a string write, with the value inserted as given.
std::string Text(const std::string& ADso, const std::string& ABlock, const std::string& AField,
                 const std::string& AValue) {
  return "SetTRFieldString|" + ADso + "|" + ABlock + "|" + AField + "|" + AValue + "|0";
}

// The in-block integers of the two condition searches after "condnum" and "conds", in send order.
const std::vector<std::string> Filters = {
    "isfilter",  "curjuka_ck", "curjuka",   "curjuka_cb", "volume_ck", "volume",
    "volume_cb", "money_ck",   "money_gb",  "money",      "money_cb",  "rate_ck",
    "rate",      "rate_cb",    "choice_ck", "choice",     "except1",   "except2",
    "except3",   "except4",    "except5",   "except6",    "trend1",    "trend2"};
// DSO "336200" puts four extra integers before the shared filters, and any other id puts only
// gubunym there. So 336200 gives 4 + 24 = 28 names and 336203 gives 1 + 24 = 25.
std::vector<std::string> CondSearchIntegers(const std::string& ADso) {
  std::vector<std::string> f =
      ADso == "336200"
          ? std::vector<std::string>{"gubunprofit", "gubunvol", "gubunvol2", "gubunprofit2"}
          : std::vector<std::string>{"gubunym"};
  f.insert(f.end(), Filters.begin(), Filters.end());
  return f;
}
// A request object giving every integer its own value (100 + position) and what it must send.
boost::json::object CondSearchJO(const std::string& ADso) {
  // condnum and conds are always the first two writes and are not part of the integer list.
  boost::json::object jo{{"condnum", 7}, {"conds", "A&B|C"}};
  int v = 100;
  // Each integer gets 100 plus its position: for 336200, gubunprofit is 100 and gubunvol is 101. A
  // field sent out of order or read from the wrong key therefore shows up as a wrong number.
  for (const auto& f : CondSearchIntegers(ADso)) jo[f] = v++;
  return jo;
}
// Mirrors CondSearchJO: condnum as a long 7, conds as a string, then each integer as a long with
// the same 100-plus-position value. The expected writes match only if the request sends fields in
// exactly this order.
std::vector<std::string> CondSearchWrites(const std::string& ADso) {
  std::vector<std::string> w = {Long(ADso, "InBlock1", "condnum", 7),
                                Text(ADso, "InBlock1", "conds", "A&B|C")};
  int v = 100;
  for (const auto& f : CondSearchIntegers(ADso)) w.push_back(Long(ADso, "InBlock1", f, v++));
  return w;
}

// ---------------------------------------------------------------------------------------------
// HTS flavour

using THtsSender = test::THtsReleaseNotingSender;

// Fixture over the HTS request queue. Its sender records each send as "dso|release flag|next id"
// plus the ids it releases, and Fake scripts reply fields and records in-block writes.
class HtsRankingTest
    : public test::TStandInRequestsFixture<hts::TRequests, THtsSender, TStandIn> {
 protected:
  // The request the last send put into the active list.
  hts::TRequestPtr Last() const {
    // Reads the queue singleton's active list and yields null once nothing is active, for example
    // after a last page completed.
    const auto& items = hts::TRequests::Instance().ActiveList().Items();
    return items.empty() ? nullptr : items.back();
  }
  // One ranking page: rows of "code/name", "next", and the continuation in "NextBlock1". A decoy
  // under the in-block spelling shows which name is read.
  void Page(const std::vector<std::string>& ACodes, int ANext, int ASeq, const std::string& ASht,
            double ARate) {
    // The reset clears the previous page's scripted fields and the write record, so a later
    // Writes() holds only what is written after this page.
    Fake->Reset();
    Fake->Set("rows.334001.OutBlock1", std::to_string(ACodes.size()));
    for (size_t i = 0; i < ACodes.size(); ++i) {
      const std::string r = "." + std::to_string(i);
      const std::string p = "field.334001.OutBlock1.";
      // An empty code scripts an empty jongname, the case of a row without a stock. Otherwise the
      // reply gives "code/name".
      Fake->Set(p + "jongname" + r, ACodes[i].empty() ? "" : ACodes[i] + "/종목" + ACodes[i]);
      // Row 0 gets 10.4567 and row 1 gets 11.4567. The expected PER values 10.45 and 11.45 show
      // two-decimal truncation.
      Fake->Set(p + "per" + r, std::to_string(10 + i) + ".4567");
      Fake->Set(p + "saleadd" + r, "3.14159");
      Fake->Set(p + "loanvol" + r, std::to_string(500 + i));
    }
    // The "next" flag is in OutBlock2 and decides whether a continuation exists.
    Fake->Set("field.334001.OutBlock2.next.0", std::to_string(ANext));
    Fake->Set("field.334001.NextBlock1.seq.0", std::to_string(ASeq));
    Fake->Set("field.334001.NextBlock1.shtcode.0", ASht);
    // The reply spells the rate field "gubunreate". The continuation request writes it back as
    // "gubunrate" in NextBlock1.
    Fake->Set("field.334001.NextBlock1.gubunreate.0", std::to_string(ARate));
    // Decoy: if the reply were read under the in-block spelling, NextData's rate would come out as
    // 999 instead of ARate.
    Fake->Set("field.334001.NextBlock1.gubunrate.0", "999");
  }
};

// A receiver that asks for the next page while the page says there is one.
struct TRankingReceiver {
  // Shared by every page of one ranking; each page's rows are merged into it.
  hts::TStockFinanceDicPtr Total = std::make_shared<hts::TStockFinanceDic>();
  int Pages = 0;
  bool Ended = false;
  bool Errored = false;
  std::vector<std::string> PageCodes;  // codes of each page's ResultDic, "," joined

  // The first page uses gubun 1 and gubun2 2, an empty continuation, and -1 as the previous
  // request id. As the catalogue test shows, that goes out as "334001|0|-1".
  void Start() { hts::TRequests::Instance().Request334001(Total, 1, 2, {}, -1, Handler()); }
  // Each page records its codes, stops on error without setting Ended, and otherwise asks for the
  // next page. The next request reuses the page's gubun values, NextData and NextReqId, with a
  // fresh handler of the same kind.
  hts::TRequestResponseEvent Handler() {
    return [this](hts::TRequest& R) {
      // dynamic_cast on a reference throws if some other request type reaches this handler.
      auto& r = dynamic_cast<hts::TRequest334001&>(R);
      ++Pages;
      std::string codes;
      // Codes are joined in ResultDic's iteration order, which is sorted. A page scripted as
      // 005930 then 000660 is recorded as "000660,005930".
      for (const auto& [code, data] : r.ResultDic()) codes += (codes.empty() ? "" : ",") + code;
      PageCodes.push_back(codes);
      // An error page is counted but ends the loop without a continuation and without Ended.
      if (r.IsError()) {
        Errored = true;
        return;
      }
      if (r.NextExists())
        hts::TRequests::Instance().Request334001(Total, r.Gubun(), r.Gubun2(), r.NextData(),
                                                 r.NextReqId(), Handler());
      else
        Ended = true;
    };
  }
};

// Catalogue methods of the HTS flavour: the request each builds and what it sends, in order.
TEST_F(HtsRankingTest, CatalogueMethodsBuildAndSend) {
  // Markets of two stocks, as the core records them after a login.
  Fake->Set("codecount.3", "2");
  // Market table 3 gets two stocks with market values "1" and "11"; UpdateStocks then re-reads the
  // tables.
  for (const auto& [i, code, jang] :
       {std::tuple{0, "005930", "1"}, std::tuple{1, "035720", "11"}}) {
    Fake->Set("codeindex.3.0." + std::to_string(i), code);
    Fake->Set("codeindex.3.2." + std::to_string(i), std::string("종목") + code);
    Fake->Set("codeindex.3.4." + std::to_string(i), jang);
  }
  hts::TYuantaLib::Instance().UpdateStocks();
  // Market value "11" maps to jang code 2. The KOSDAQ case therefore writes janggubun 2, and
  // unknown stock 999999 falls back to 1.
  ASSERT_EQ(hts::TYuantaLib::Instance().GetJangCode("035720"), 2);

  auto& q = hts::TRequests::Instance();
  const auto dic = std::make_shared<hts::TStockFinanceDic>();
  struct TCase {
    const char* Method;
    std::function<void()> Call;
    const char* ClassName;
    std::string Sent;  // DSO id | release flag | next-request id
    std::vector<std::string> Writes;
  };
  // Ranking pages always write janggubun 3 and send release flag 0. A continuation adds seq,
  // shtcode and gubunrate in NextBlock1 and sends the previous id. The single-stock form and both
  // condition searches send release flag 1.
  const std::vector<TCase> cases = {
      {"Request334001 first page",
       [&] { q.Request334001(dic, 1, 2, {}, -1, nullptr); },
       "TRequest334001",
       "334001|0|-1",
       {Byte("334001", "janggubun", 3), Byte("334001", "gubun", 1), Byte("334001", "gubun2", 2),
        Long("334001", "InBlock1", "formgubun", 0)}},
      {"Request334001 continuation",
       [&] {
         // The continuation has seq 7, code 000660, rate 12.5 and previous id 1005. The double is
         // recorded with six decimals, as "12.500000".
         q.Request334001(dic, 0, 1, {7, "000660", 12.5}, 1005, nullptr);
       },
       "TRequest334001",
       "334001|0|1005",
       {Byte("334001", "janggubun", 3), Byte("334001", "gubun", 0), Byte("334001", "gubun2", 1),
        Long("334001", "InBlock1", "formgubun", 0), Long("334001", "NextBlock1", "seq", 7),
        Text("334001", "NextBlock1", "shtcode", "000660"),
        "SetTRFieldDouble|334001|NextBlock1|gubunrate|12.500000|0"}},
      {"Request334001Stock KOSDAQ",
       [&] { q.Request334001Stock("035720", nullptr); },
       "TRequest334001Stock",
       "334001|1|-1",
       {Byte("334001", "janggubun", 2), Byte("334001", "gubun", 0), Byte("334001", "gubun2", 0),
        Byte("334001", "gubun3", 1), Text("334001", "InBlock1", "jongcode", "035720"),
        Long("334001", "InBlock1", "formgubun", 0)}},
      {"Request334001Stock unknown stock",
       [&] { q.Request334001Stock("999999", nullptr); },
       "TRequest334001Stock",
       "334001|1|-1",
       {Byte("334001", "janggubun", 1), Byte("334001", "gubun", 0), Byte("334001", "gubun2", 0),
        Byte("334001", "gubun3", 1), Text("334001", "InBlock1", "jongcode", "999999"),
        Long("334001", "InBlock1", "formgubun", 0)}},
      {"Request336200", [&] { q.Request336200(4, 250, CondSearchJO("336200"), nullptr); },
       "TRequest336200", "336200|1|-1", CondSearchWrites("336200")},
      {"Request336203", [&] { q.Request336203(4, 250, CondSearchJO("336203"), nullptr); },
       "TRequest336203", "336203|1|-1", CondSearchWrites("336203")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Method);
    // Resetting per case leaves only this case's writes in Fake->Writes().
    Fake->Reset();
    // Sent accumulates across cases, so only growth by exactly one send is checked.
    const size_t before = Sender->Sent.size();
    c.Call();
    ASSERT_EQ(Sender->Sent.size(), before + 1);
    EXPECT_EQ(Sender->Sent.back(), c.Sent);
    ASSERT_NE(Last(), nullptr);
    EXPECT_EQ(Last()->ClassName(), c.ClassName);
    // The DSO id is the first six characters of the expected send line.
    EXPECT_EQ(Last()->DSOId(), c.Sent.substr(0, 6));
    EXPECT_EQ(Fake->Writes(), c.Writes);
  }
}

TEST_F(HtsRankingTest, RequestObjectsOfTheTwoForms) {
  // Built directly without sending. Formgubun reads 0 whatever the fifth constructor argument,
  // while the JSON form below keeps the 6 it is given.
  hts::TRequest334001 typed(nullptr, 3, 1, 2, 9, {}, -1, nullptr);
  EXPECT_EQ(typed.Formgubun(), 0);  // the ranking always sends 0
  // ReqJO is rebuilt from the typed fields in exactly this key order.
  EXPECT_EQ(boost::json::serialize(typed.ReqJO()),
            R"({"janggubun":3,"gubun":1,"gubun2":2,"formgubun":0})");
  // Ranking pages keep AutoReleseData false so the library holds a page's data for its
  // continuation, while the single-stock form sets it true.
  EXPECT_EQ(typed.ReqType(), hts::TReqType::rtOrder);
  EXPECT_FALSE(typed.AutoReleseData());

  hts::TRequest334001 fromJson(
      boost::json::object{{"janggubun", 2}, {"gubun", "4"}, {"gubun2", 1}, {"formgubun", 6}},
      nullptr);
  EXPECT_EQ(fromJson.JangGubun(), 2);
  // The JSON form accepts "4" as text for gubun. With no dictionary and no previous id, TotalDic
  // is null and NextReqId is -1.
  EXPECT_EQ(fromJson.Gubun(), 4);  // a number as text still reads
  EXPECT_EQ(fromJson.Formgubun(), 6);
  EXPECT_EQ(fromJson.TotalDic(), nullptr);
  EXPECT_EQ(fromJson.NextReqId(), -1);

  hts::TRequest334001Stock stock(boost::json::object{{"janggubun", 2}, {"gubun3", 5}}, nullptr);
  EXPECT_EQ(stock.JangGubun(), 2);
  EXPECT_EQ(stock.Gubun3(), 5);
  // A JSON single-stock request without "jongcode" has an empty StockCode.
  EXPECT_EQ(stock.StockCode(), "");
  EXPECT_TRUE(stock.AutoReleseData());

  // The typed condition search writes every in-block value into its JSON.
  yuanta::TCondSearch336203Fields f;
  f.Condnum = 3;
  f.Conds = "x";
  f.Gubunym = 2;
  f.Trend2 = 9;
  hts::TRequest336203 typedSearch(f, nullptr);
  // The typed form writes every field, set or not, so ReqJO holds 2 + 25 = 27 keys for 336203.
  EXPECT_EQ(typedSearch.ReqJO().size(), 2 + CondSearchIntegers("336203").size());
  EXPECT_EQ(typedSearch.ReqJO().at("gubunym"), 2);
  EXPECT_EQ(typedSearch.ReqJO().at("trend2"), 9);
  EXPECT_EQ(typedSearch.TradeLogicIndex(), 0);

  // The JSON form keeps the caller's object; a value that is no number reads as 0 with a line.
  boost::json::object jo = CondSearchJO("336200");
  // A non-number value reads as 0 and leaves a log line naming the key, while the other values
  // still read. Gubunprofit keeps 100, its position value.
  jo["gubunvol"] = "many";
  hts::TRequest336200 search(2, 300, jo, nullptr);
  EXPECT_EQ(search.ReqJO(), jo);
  EXPECT_EQ(search.Fields().Gubunvol, 0);
  EXPECT_EQ(search.Fields().Gubunprofit, 100);
  // The first two constructor arguments come back as TradeLogicIndex 2 and SignalVolume 300.
  EXPECT_EQ(search.TradeLogicIndex(), 2);
  EXPECT_EQ(search.SignalVolume(), 300);
  EXPECT_NE(Log().find("TRequest336200.Create|정수가 아닌 값|Key=gubunvol"), std::string::npos);
}

TEST_F(HtsRankingTest, RankingPageDecodesRowsAndTheContinuation) {
  auto total = std::make_shared<hts::TStockFinanceDic>();
  (*total)["000001"] = TStockFinanceData{};
  bool called = false;
  hts::TRequests::Instance().Request334001(total, 1, 2, {}, -1, [&](hts::TRequest& R) {
    called = true;
    const auto* page = &dynamic_cast<hts::TRequest334001&>(R);
    // A page with a continuation is not done, and its NextReqId is its own id: that is the id its
    // continuation request will send.
    EXPECT_FALSE(page->IsReqDone());
    EXPECT_EQ(page->NextReqId(), page->ReqId());
    EXPECT_TRUE(page->NextExists());
    EXPECT_FALSE(page->IsEnded());
    EXPECT_EQ(page->NextData(), (hts::TRequest334001::TNextData{41, "000660", 7.25}));
    ASSERT_EQ(page->ResultDic().size(), 2u);
    const auto& d = page->ResultDic().at("005930");
    // PER 10.4567 becomes 10.45 and spls "-1.2399" becomes -1.23, both truncated toward zero.
    EXPECT_DOUBLE_EQ(d.PER, 10.45);        // cut, not rounded
    EXPECT_DOUBLE_EQ(d.SaleAdd, 3.14159);  // as read
    EXPECT_EQ(d.LoanVol, 500);
    EXPECT_DOUBLE_EQ(d.SPLS, -1.23);
    EXPECT_DOUBLE_EQ(d.DEBT, 0);  // a field the page lacks
    EXPECT_DOUBLE_EQ(page->ResultDic().at("035720").PER, 11.45);
  });
  // The id is taken before Page, which touches only the fake and not the queue.
  const int32_t id = Last()->ReqId();
  Page({"005930", "035720"}, 1, 41, "000660", 7.25);
  // Scripted after Page, because Page itself does not script spls.
  Fake->Set("field.334001.OutBlock1.spls.0", "-1.2399");
  // ProcessResponse decodes the page and runs the handler synchronously, so the expectations
  // inside it have run by the next line.
  hts::TRequests::Instance().ProcessResponse(id);
  EXPECT_TRUE(called);
  EXPECT_EQ(total->size(), 3u);  // the caller's dictionary gets the page too
  EXPECT_TRUE(total->count("035720"));
  EXPECT_TRUE(Sender->Released.empty());  // the library keeps a page's data for its continuation
}

// Pages until "next" is 0; the last page's data is released.
TEST_F(HtsRankingTest, RankingPagesToTheEnd) {
  TRankingReceiver r;
  r.Start();
  // The first page has next 1 and seq 2. Page reset the write record before ProcessResponse, so
  // the continuation's writes are the only ones recorded.
  Page({"005930", "000660"}, 1, 2, "000660", 1.5);
  hts::TRequests::Instance().ProcessResponse(Last()->ReqId());
  ASSERT_EQ(Sender->Sent.size(), 2u);
  EXPECT_EQ(Sender->Sent[1], "334001|0|1001");  // the continuation of the first page
  const auto writes = Fake->Writes();           // the second page's request
  // Seven writes: the four InBlock1 values, then three continuation values at indices 4 to 6.
  ASSERT_EQ(writes.size(), 7u);
  EXPECT_EQ(writes[4], Long("334001", "NextBlock1", "seq", 2));
  EXPECT_EQ(writes[5], Text("334001", "NextBlock1", "shtcode", "000660"));
  EXPECT_EQ(writes[6], "SetTRFieldDouble|334001|NextBlock1|gubunrate|1.500000|0");
  // next 0 ends the loop: the handler sets Ended and sends nothing more.
  Page({"035720"}, 0, 0, "", 0);
  hts::TRequests::Instance().ProcessResponse(Last()->ReqId());
  EXPECT_TRUE(r.Ended);
  EXPECT_EQ(r.Pages, 2);
  EXPECT_EQ(r.PageCodes, (std::vector<std::string>{"000660,005930", "035720"}));
  // The total holds 005930 and 000660 from page one and 035720 from page two.
  EXPECT_EQ(r.Total->size(), 3u);
  // Sender ids start at 1001, so the pages were 1001 and 1002. Only the final page's data is
  // released.
  EXPECT_EQ(Sender->Released, std::vector<int32_t>{1002});
  EXPECT_EQ(hts::TRequests::Instance().ActiveRequestCount(), 0);
}

// The ways a ranking can come round: each ends it with a line, and nothing more is asked.
TEST_F(HtsRankingTest, RankingLoopsEnd) {
  struct TCase {
    const char* Name;
    // The second page's codes. Seq2 is its continuation seq, compared against the first page's seq
    // of 5.
    std::vector<std::string> Page2;
    int Seq2;
    std::string Line;
    std::string Page2Codes;
  };
  const std::vector<TCase> cases = {
      // The third row is a stock the first page gave: rows one and two count, the rest not.
      {"repeated stock",
       {"000100", "000200", "005930", "000300"},
       9,
       "순위 조회 끝|Reason=이전 페이지 종목|StockCode=005930|Row=2",
       "000100,000200"},
      // The library hands back the continuation the page was asked with.
      {"same continuation twice",
       {"000100", "000200"},
       5,
       "순위 조회 끝|Reason=같은 다음 키",
       "000100,000200"},
      // "next" set on a page without rows.
      {"empty page", {}, 9, "순위 조회 끝|Reason=빈 페이지", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // The fixture is rebuilt by hand so each case starts with a fresh queue, sender and release
    // record.
    TearDown();
    SetUp();
    TRankingReceiver r;
    r.Start();
    // The first page always has seq 5, code 000660 and rate 2.5. The "same continuation" case
    // repeats all three, so the next key is unchanged.
    Page({"005930", "000660"}, 1, 5, "000660", 2.5);
    hts::TRequests::Instance().ProcessResponse(Last()->ReqId());
    Page(c.Page2, 1, c.Seq2, "000660", 2.5);
    hts::TRequests::Instance().ProcessResponse(Last()->ReqId());
    EXPECT_TRUE(r.Ended);
    EXPECT_EQ(r.Pages, 2);
    EXPECT_EQ(Sender->Sent.size(), 2u);  // no third page
    ASSERT_EQ(r.PageCodes.size(), 2u);
    EXPECT_EQ(r.PageCodes[1], c.Page2Codes);
    EXPECT_EQ(hts::TRequests::Instance().ActiveRequestCount(), 0);
    // Even when a loop ends this way, the last page's data is released and no request stays
    // active.
    EXPECT_EQ(Sender->Released, std::vector<int32_t>{1002});
    EXPECT_NE(Log().find(c.Line), std::string::npos) << Log();
  }
}

TEST_F(HtsRankingTest, RankingFromJsonStoresEveryRowAndPagesOnlyOnNext) {
  hts::TRequest334001* seen = nullptr;
  auto req = std::make_shared<hts::TRequest334001>(
      boost::json::object{{"janggubun", 3}, {"gubun", 1}, {"gubun2", 0}, {"formgubun", 0}},
      [&](hts::TRequest& R) { seen = &dynamic_cast<hts::TRequest334001&>(R); });
  // Sent as a JSON-built request, so no dictionary is given and no continuation is written.
  hts::TRequests::Instance().Request(req);
  EXPECT_EQ(Fake->Writes().size(), 4u);  // no continuation on a first page
  // A row without a stock is skipped with a line; a second row of a stock replaces the first.
  Page({"005930", "", "005930"}, 1, 3, "005930", 1);
  Fake->Set("field.334001.OutBlock1.per.2", "99.999");
  hts::TRequests::Instance().ProcessResponse(req->ReqId());
  ASSERT_NE(seen, nullptr);
  EXPECT_TRUE(seen->NextExists());
  EXPECT_FALSE(seen->IsEnded());
  ASSERT_EQ(seen->ResultDic().size(), 1u);
  EXPECT_DOUBLE_EQ(seen->ResultDic().at("005930").PER, 99.99);
  EXPECT_NE(Log().find("TRequest334001.ProcessResponse|종목코드 없음|Row=1"), std::string::npos);
}

TEST_F(HtsRankingTest, RankingErrorKeepsThePagingValues) {
  TRankingReceiver r;
  r.Start();
  // One page with next 1, whose handler queues the second page; that second page is the one failed
  // below.
  Page({"005930"}, 1, 2, "005930", 1);
  hts::TRequests::Instance().ProcessResponse(Last()->ReqId());
  int32_t nextReqId = 0;
  bool nextExists = true, done = true;
  const auto second = std::dynamic_pointer_cast<hts::TRequest334001>(Last());
  ASSERT_NE(second, nullptr);
  // The receiver's handler is replaced so the error's paging values can be captured without
  // another page being requested.
  second->OnRequestResponse = [&](hts::TRequest& R) {
    auto& p = dynamic_cast<hts::TRequest334001&>(R);
    nextReqId = p.NextReqId();
    nextExists = p.NextExists();
    done = p.IsReqDone();
    EXPECT_TRUE(p.IsError());
    EXPECT_EQ(p.ErrorCode(), 201);
    EXPECT_TRUE(p.ResultDic().empty());
  };
  hts::TRequests::Instance().ProcessError(second->ReqId(), 201, "조회 실패");
  // NextReqId keeps the previous page's id, 1001, set when the request was built. NextExists is
  // false and the request is not done, so no third send happens.
  EXPECT_EQ(nextReqId, 1001);  // as built
  EXPECT_FALSE(nextExists);
  EXPECT_FALSE(done);
  EXPECT_EQ(Sender->Sent.size(), 2u);
}

TEST_F(HtsRankingTest, OneStocksRatios) {
  struct TCase {
    const char* Name;
    std::function<hts::TRequestPtr(hts::TRequestResponseEvent)> Make;
    std::string ReplyName;
    bool Valid;
  };
  // The reply's jongname code must match the requested code. On a mismatch, or with no code on
  // either side, IsDataValid is false and every value stays 0.
  const std::vector<TCase> cases = {
      {"the stock asked for",
       [](auto E) { return std::make_shared<hts::TRequest334001Stock>("005930", E); },
       "005930/삼성전자", true},
      {"another stock",
       [](auto E) { return std::make_shared<hts::TRequest334001Stock>("005930", E); },
       "000660/SK하이닉스", false},
      // No stock code on the JSON form and none in the reply: nothing is valid.
      {"no stock on either side",
       [](auto E) {
         return std::make_shared<hts::TRequest334001Stock>(boost::json::object{{"gubun3", 1}}, E);
       },
       "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Fake->Reset();
    bool called = false;
    auto req = c.Make([&](hts::TRequest& R) {
      auto& s = dynamic_cast<hts::TRequest334001Stock&>(R);
      called = true;
      EXPECT_EQ(s.IsDataValid(), c.Valid);
      EXPECT_TRUE(s.IsReqDone());
      EXPECT_EQ(s.NextReqId(), -1);
      const auto& d = s.StockFinanceData();
      // Unlike the ranking page, this form truncates SaleAdd too: 3.14159 becomes 3.14 and bps
      // -7.2599 becomes -7.25.
      EXPECT_DOUBLE_EQ(d.SaleAdd, c.Valid ? 3.14 : 0);  // cut to two decimals here
      EXPECT_DOUBLE_EQ(d.ROE, c.Valid ? 12.5 : 0);
      EXPECT_DOUBLE_EQ(d.BPS, c.Valid ? -7.25 : 0);
      EXPECT_EQ(d.LoanVol, c.Valid ? 1200 : 0);
    });
    // The request is queued before the reply is scripted; the handler runs only inside
    // ProcessResponse.
    hts::TRequests::Instance().Request(req);
    Fake->Set("rows.334001.OutBlock1", "1");
    // The third case scripts no jongname, so the reply carries no stock.
    if (!c.ReplyName.empty()) Fake->Set("field.334001.OutBlock1.jongname.0", c.ReplyName);
    Fake->Set("field.334001.OutBlock1.saleadd.0", "3.14159");
    Fake->Set("field.334001.OutBlock1.roe.0", "12.5");
    Fake->Set("field.334001.OutBlock1.bps.0", "-7.2599");
    Fake->Set("field.334001.OutBlock1.loanvol.0", "1200");
    hts::TRequests::Instance().ProcessResponse(req->ReqId());
    EXPECT_TRUE(called);
  }
  // The mismatch log names both the requested code and the code the reply carried.
  EXPECT_NE(Log().find("TRequest334001Stock.ProcessResponse|요청 종목 아님|StockCode=005930|"
                       "ReplyCode=000660"),
            std::string::npos);
}

// The whole road through the HTS core and the stand-in library: the library is asked for each
// page with the release flag off and the previous page's id, and only the last page's data is
// released.
class HtsRankingCoreTest : public test::THtsCoreOnStandIn<TStandIn> {
 protected:
  // Calls returns the fake library's record of calls. SetResult scripts what a named library
  // function returns, here the request id "Request" hands back.
  std::string Calls() { return Fake->Calls(); }
  void SetResult(const char* AName, int32_t AValue) { Fake->SetResult(AName, AValue); }
  // Posts the library's receive-data message for AReqId, so the response runs through the core's
  // message path.
  void Deliver(int32_t AReqId) { Fake->Send(yuanta::WMU_RECEIVE_DATA, AReqId, 0, false); }
};

TEST_F(HtsRankingCoreTest, PagesGoThroughTheLibrary) {
  TRankingReceiver r;
  // The first page is given library id 4001, and the call record shows release flag 0 and previous
  // id -1.
  SetResult("Request", 4001);
  r.Start();
  EXPECT_NE(Calls().find("Request|334001|0|-1"), std::string::npos) << Calls();
  Fake->Set("rows.334001.OutBlock1", "1");
  Fake->Set("field.334001.OutBlock1.jongname.0", "005930/삼성전자");
  Fake->Set("field.334001.OutBlock2.next.0", "1");
  Fake->Set("field.334001.NextBlock1.seq.0", "1");
  // Scripted before delivery, because the handler asks for the continuation while 4001 is being
  // delivered.
  SetResult("Request", 4002);
  Deliver(4001);
  // The continuation passes 4001, the previous page's library id.
  EXPECT_NE(Calls().find("Request|334001|0|4001"), std::string::npos) << Calls();
  Fake->Set("field.334001.OutBlock1.jongname.0", "000660/SK하이닉스");
  Fake->Set("field.334001.OutBlock2.next.0", "0");
  Deliver(4002);
  EXPECT_TRUE(r.Ended);
  EXPECT_EQ(r.Total->size(), 2u);
  // Page one's data is never released, and the last page's is.
  EXPECT_EQ(Calls().find("ReleaseData|4001"), std::string::npos);
  EXPECT_NE(Calls().find("ReleaseData|4002"), std::string::npos);
  EXPECT_EQ(hts::TRequests::Instance().ActiveRequestCount(), 0);
}

// ---------------------------------------------------------------------------------------------
// Condition searches: the same reading in both flavours.

const std::vector<std::string> Out1Of336200 = {"next", "accymn1", "accymn2", "querytime"};
// Expected keys of each OutBlock2 row, in order. Every field appears even when the reply did not
// script it.
const std::vector<std::string> Out2Of336200 = {"jongname",
                                               "curjuka",
                                               "rate",
                                               "volume",
                                               "saleN",
                                               "saleY",
                                               "saleR",
                                               "profite3",
                                               "profite1",
                                               "profitrate",
                                               "profitn1",
                                               "profitn2",
                                               "ki",
                                               "fore",
                                               "tu",
                                               "kigem",
                                               "ki2",
                                               "fore2",
                                               "tu2",
                                               "kigem2",
                                               "loanratedec5",
                                               "loanratedec20",
                                               "shellshortrate",
                                               "trend",
                                               "techvalue",
                                               "start",
                                               "high",
                                               "low",
                                               "std"};
const std::vector<std::string> Out1Of336203 = {"next", "querytime"};
const std::vector<std::string> Out2Of336203 = {"jongname",
                                               "curjuka",
                                               "rate",
                                               "volume",
                                               "sichong",
                                               "per",
                                               "pbr",
                                               "salesaddrate",
                                               "sprofitaddrate",
                                               "epsaddrate",
                                               "sprofitrate",
                                               "roe",
                                               "roa",
                                               "dividendrate",
                                               "currentratio",
                                               "debtrate",
                                               "sprofitsurplus",
                                               "pprofitsurplus",
                                               "puredeptrate",
                                               "interestrate",
                                               "start",
                                               "high",
                                               "low",
                                               "std"};

// Collects a JSON object's keys in stored order, so the comparisons check field order as well as
// names. as_object throws if the value is not an object.
std::vector<std::string> Keys(const boost::json::value& AObject) {
  std::vector<std::string> k;
  for (const auto& [key, v] : AObject.as_object()) k.emplace_back(key);
  return k;
}

// Scripts a reply of two OutBlock2 rows and checks the decoded object.
void ScriptCondSearch(TStandIn& AFake, const std::string& ADso) {
  // Only a few fields are scripted. Fields left unscripted must still appear in the decoded rows,
  // with value 0.
  const std::string p = "field." + ADso + ".";
  AFake.Set("rows." + ADso + ".OutBlock1", "1");
  AFake.Set(p + "OutBlock1.next.0", "1");
  AFake.Set(p + "OutBlock1.querytime.0", "153000");
  AFake.Set("rows." + ADso + ".OutBlock2", "2");
  AFake.Set(p + "OutBlock2.jongname.0", "005930/삼성전자");
  AFake.Set(p + "OutBlock2.jongname.1", "000660/SK하이닉스");
  AFake.Set(p + "OutBlock2.curjuka.1", "120000");
  AFake.Set(p + "OutBlock2.rate.1", "-2.5");
  AFake.Set(p + "OutBlock2.std.1", "118000");
}
void CheckCondSearch(boost::json::object& ARespJO, const std::string& ADso) {
  // operator[] inserts a null entry when the key is missing, so a missing block fails is_array
  // here.
  ASSERT_TRUE(ARespJO["OutBlock1"].is_array());
  ASSERT_TRUE(ARespJO["OutBlock2"].is_array());
  const auto& o1 = ARespJO["OutBlock1"].as_array();
  const auto& o2 = ARespJO["OutBlock2"].as_array();
  ASSERT_EQ(o1.size(), 1u);
  ASSERT_EQ(o2.size(), 2u);
  EXPECT_EQ(Keys(o1[0]), ADso == "336200" ? Out1Of336200 : Out1Of336203);
  EXPECT_EQ(Keys(o2[0]), ADso == "336200" ? Out2Of336200 : Out2Of336203);
  EXPECT_EQ(o1[0].at("next"), 1);
  EXPECT_EQ(o1[0].at("querytime"), "153000");
  EXPECT_EQ(o2[0].at("jongname"), "005930/삼성전자");
  EXPECT_EQ(o2[1].at("jongname"), "000660/SK하이닉스");
  EXPECT_EQ(o2[1].at("curjuka"), 120000);
  EXPECT_EQ(o2[1].at("rate"), -2.5);
  EXPECT_EQ(o2[1].at("std"), 118000);
  // Row 0's curjuka was never scripted and decodes as 0.
  EXPECT_EQ(o2[0].at("curjuka"), 0);
}

TEST_F(HtsRankingTest, ConditionSearchReplies) {
  for (const std::string dso : {"336200", "336203"}) {
    SCOPED_TRACE(dso);
    // The empty case scripts no reply, and both blocks must decode as empty arrays.
    for (const bool empty : {false, true}) {
      Fake->Reset();
      boost::json::object resp;
      int logic = 0;
      const auto event = [&](hts::TRequest& R) {
        resp = R.RespJO();
        logic = dso == "336200" ? dynamic_cast<hts::TRequest336200&>(R).TradeLogicIndex()
                                : dynamic_cast<hts::TRequest336203&>(R).TradeLogicIndex();
        EXPECT_TRUE(R.IsReqDone());
        EXPECT_EQ(R.NextReqId(), -1);
      };
      if (dso == "336200")
        hts::TRequests::Instance().Request336200(6, 10, CondSearchJO(dso), event);
      else
        hts::TRequests::Instance().Request336203(6, 10, CondSearchJO(dso), event);
      if (!empty) ScriptCondSearch(*Fake, dso);
      hts::TRequests::Instance().ProcessResponse(Last()->ReqId());
      // TradeLogicIndex carries the first argument, 6, through to the reply handler.
      EXPECT_EQ(logic, 6);
      if (empty) {
        EXPECT_EQ(boost::json::serialize(resp), R"({"OutBlock1":[],"OutBlock2":[]})");
      } else {
        CheckCondSearch(resp, dso);
      }
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Trading flavour

struct TTradingSender : test::TTradingOrdAccSender {
  TTradingSender() : TTradingOrdAccSender(2001) {}
};

using TradingRankingTest =
    test::TStandInRequestsFixture<oalib::TRequests, TTradingSender, TStandIn>;

TEST_F(TradingRankingTest, CatalogueMethodsBuildSendAndRead) {
  auto& q = oalib::TRequests::Instance();
  struct TCase {
    const char* Method;
    std::string Dso;
    std::function<void(oalib::TRequestResponseEvent)> Call;
    const char* ClassName;
  };
  const std::vector<TCase> cases = {
      {"Request336200", "336200",
       [&](auto E) { q.Request336200(3, 70, CondSearchJO("336200"), E); }, "TRequest336200"},
      {"Request336203", "336203",
       [&](auto E) { q.Request336203(3, 70, CondSearchJO("336203"), E); }, "TRequest336203"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Method);
    Fake->Reset();
    boost::json::object resp;
    int signal = 0;
    // The handler captures the decoded reply and SignalVolume, and checks that JO() still equals
    // the object the call was given.
    c.Call([&](oalib::TRequest& R) {
      resp = R.RespJO();
      signal = c.Dso == "336200" ? dynamic_cast<oalib::TRequest336200&>(R).SignalVolume()
                                 : dynamic_cast<oalib::TRequest336203&>(R).SignalVolume();
      EXPECT_EQ(R.JO(), CondSearchJO(c.Dso));
    });
    ASSERT_EQ(q.ActiveList().Count(), 1);
    const auto req = q.ActiveList().Items().back();
    EXPECT_EQ(req->ClassName(), c.ClassName);
    EXPECT_EQ(req->DSOId(), c.Dso);
    // The trading sender records a send as "dso|next id", and a condition search sends -1.
    EXPECT_EQ(Sender->Sent.back(), c.Dso + "|-1");
    EXPECT_EQ(Fake->Writes(), CondSearchWrites(c.Dso));
    ScriptCondSearch(*Fake, c.Dso);
    q.ProcessResponse(req->ReqId());
    // SignalVolume carries the second argument, 70, through to the reply.
    EXPECT_EQ(signal, 70);
    CheckCondSearch(resp, c.Dso);
    // After its reply is processed, the request leaves the active list.
    EXPECT_EQ(q.ActiveList().Count(), 0);
  }
}

}  // namespace
}  // namespace vantora
