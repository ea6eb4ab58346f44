#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "Hts.Yuanta.Dll.Api.h"
#include "Hts.Yuanta.Requests.Finance.h"
#include "StandInFixtures.h"
#include "Yuanta.Lib.h"
#include "YuantaOrdAccFixture.h"
#include "YuantaRequestsFixture.h"

namespace vantora::hts {
namespace {

// The fixture's sender; 2001 is passed to THtsOrdAccSender as it stands.
struct TScriptedSender : test::THtsOrdAccSender {
  TScriptedSender() : THtsOrdAccSender(2001) {}
};

// The stand-in library: reply fields scripted per DSO id, every in-block write recorded.
struct TFakeLib : test::TFakeYuanta {
  // "<block>.<field>.<row>" -> text, below "field.<dso>."; "rows.<block>" -> row count.
  void Reply(const std::string& ADso, const std::map<std::string, std::string>& AFields) {
    // A key beginning "rows." becomes "rows.<dso>.<block>" and any other key becomes
    // "field.<dso>.<key>"; for example {"rows.OutBlock2", "3"} for 333003 becomes
    // "rows.333003.OutBlock2".
    for (const auto& [k, v] : AFields) {
      if (k.rfind("rows.", 0) == 0)
        Set("rows." + ADso + "." + k.substr(5), v);
      else
        Set("field." + ADso + "." + k, v);
    }
  }
  // The in-block writes as "<kind> <field>=<value>", in call order (the DSO id checked too).
  std::vector<std::string> InBlock(const std::string& ADso) {
    // The kind is the text after "SetTRField", so "SetTRFieldLong|333003|InBlock1|readcnt|20|0"
    // gives "Long readcnt=20". A write to another DSO, block or occurrence stays whole after
    // "unexpected: ", so the comparison fails.
    return TFakeYuanta::InBlock(
        ADso,
        [](const std::string& AKind, const std::string& AField, const std::string& AValue) {
          return AKind + " " + AField + "=" + AValue;
        },
        "unexpected: ");
  }
};

class HtsFinanceRequestsTest
    : public test::TStandInRequestsFixture<TRequests, TScriptedSender, TFakeLib> {
 protected:
  // The request the library was last handed.
  TRequestPtr LastSent() {
    // The last item of the active list, or null when nothing is active.
    return Q().ActiveList().Count() ? Q().ActiveList().Items().back() : nullptr;
  }
  // Announces the reply of the last sent request; returns it.
  template <class T>
  std::shared_ptr<T> Answer() {
    // The cast gives null when the last request is of another class, and then no response is
    // processed.
    auto r = std::dynamic_pointer_cast<T>(LastSent());
    if (r) Q().ProcessResponse(r->ReqId());
    return r;
  }
};

std::vector<std::string> Longs(const std::vector<std::pair<std::string, int>>& AFields) {
  std::vector<std::string> out;
  for (const auto& [k, v] : AFields) out.push_back("Long " + k + "=" + std::to_string(v));
  return out;
}

// Each catalogue method: the class it builds, its DSO id and the in-block writes in order.
TEST_F(HtsFinanceRequestsTest, CatalogueMethodsBuildTheirRequests) {
  // Request333013 writes its 33 numeric arguments in this order; the 20th is the double cherate,
  // so 1.5 shows as "1.500000" through std::to_string, and the code and upthema come last.
  std::vector<std::string> screening = Longs({{"finance", 1}, {"yyyymm", 2}, {"yoyqoq", 3},
                                              {"setl", 4}, {"jang", 5}, {"upjong", 6},
                                              {"grid1", 7}, {"grid2", 8}, {"grid3", 9},
                                              {"grid4", 10}, {"curjuka", 11},
                                              {"curjuka_cb", 12}, {"volume", 13},
                                              {"volume_cb", 14}, {"rate", 15}, {"rate_cb", 16},
                                              {"money", 17}, {"money_cb", 18}, {"money_rg", 19}});
  screening.push_back("Double cherate=1.500000");
  for (const auto& s : Longs({{"cherate_cb", 21}, {"choice", 22}, {"except1", 23},
                              {"except2", 24}, {"except3", 25}, {"except4", 26},
                              {"except5", 27}, {"except6", 28}, {"except7", 29},
                              {"trend1", 30}, {"trend2", 31}, {"power1", 32}, {"power2", 33}}))
    screening.push_back(s);
  screening.push_back("String jongcode=005930");
  screening.push_back("Long upthema=35");

  // The annual forecast asks with zeros everywhere except grid1 to grid4, which are 1, and the
  // stock code.
  std::vector<std::string> forecast;
  for (const char* f : {"finance", "yyyymm", "yoyqoq", "setl", "jang", "upjong"})
    forecast.push_back(std::string("Long ") + f + "=0");
  for (const char* f : {"grid1", "grid2", "grid3", "grid4"})
    forecast.push_back(std::string("Long ") + f + "=1");
  for (const char* f : {"curjuka", "curjuka_cb", "volume", "volume_cb", "rate", "rate_cb",
                        "money", "money_cb", "money_rg"})
    forecast.push_back(std::string("Long ") + f + "=0");
  forecast.push_back("Double cherate=0.000000");
  for (const char* f : {"cherate_cb", "choice", "except1", "except2", "except3", "except4",
                        "except5", "except6", "except7", "trend1", "trend2", "power1", "power2"})
    forecast.push_back(std::string("Long ") + f + "=0");
  forecast.push_back("String jongcode=000660");
  forecast.push_back("Long upthema=0");

  struct TCase {
    const char* Method;
    std::function<void()> Call;
    std::string ClassName, DSOId;
    std::vector<std::string> InBlock;
  };
  const std::vector<TCase> cases{
      {"Request333003", [this] { Q().Request333003("005930", 20, nullptr); }, "TRequest333003",
       "333003", {"String stk_cd=005930", "Long readcnt=20"}},
      {"Request333007", [this] { Q().Request333007("000660", 7, nullptr); }, "TRequest333007",
       "333007", {"String stk_cd=000660", "Long readcnt=7"}},
      {"Request333013",
       [this] {
         Q().Request333013(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 1.5,
                           21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, "005930", 35,
                           nullptr);
       },
       "TRequest333013", "333013", screening},
      {"Request333013_AnnualForecast",
       [this] { Q().Request333013_AnnualForecast("000660", nullptr); }, "TRequest333013",
       "333013", forecast},
      {"Request337012",
       [this] {
         Q().Request337012("035720", 2, 1, 3, 0, std::make_shared<TFinanceDetailDic>(), nullptr);
       },
       "TRequest337012", "337012",
       {"String jongcode=035720", "Long itemgbn=2", "Long setlgbn=1", "Long condgbn=3",
        "Long exptgbn=0"}},
      {"Request337021", [this] { Q().Request337021("005380", 1, 0, 2, nullptr); },
       "TRequest337021", "337021",
       {"String jongcode=005380", "Long datagbn=1", "Long setlgbn=0", "Long congbn=2"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Method);
    // Resets so that InBlock sees only this case's writes.
    Fake->Reset();
    const size_t before = Sender->Sent.size();
    c.Call();
    ASSERT_EQ(Sender->Sent.size(), before + 1);  // queued and sent at once
    // Sent must hold exactly one new entry, "<dso>|-1".
    EXPECT_EQ(Sender->Sent.back(), c.DSOId + "|-1");
    ASSERT_TRUE(LastSent());
    EXPECT_EQ(LastSent()->ClassName(), c.ClassName);
    EXPECT_EQ(LastSent()->DSOId(), c.DSOId);
    EXPECT_EQ(LastSent()->ReqType(), TReqType::rtOrder);
    EXPECT_EQ(Fake->InBlock(c.DSOId), c.InBlock);
  }
}

TEST_F(HtsFinanceRequestsTest, JsonConstructorsReadTheInBlockNames) {
  // One object feeds all four constructors; each reads only its own names, and a missing one reads
  // as 0 (Grid1 below).
  const auto jo = boost::json::parse(
                      R"({"stk_cd":"005930","readcnt":5,"jongcode":"000660","itemgbn":1,)"
                      R"("setlgbn":1,"condgbn":2,"exptgbn":1,"datagbn":3,"congbn":4,)"
                      R"("grid2":1,"cherate":2.5,"power2":9,"upthema":7})")
                      .as_object();
  TRequest333007 holders(jo, nullptr);
  EXPECT_EQ(holders.Stk_cd(), "005930");
  EXPECT_EQ(holders.Readcnt(), 5);
  // ReqJO keeps the whole object it was given, not only the fields it read.
  EXPECT_EQ(holders.ReqJO(), jo);
  TRequest333013 screening(jo, nullptr);
  EXPECT_EQ(screening.Grid2(), 1);
  EXPECT_EQ(screening.Grid1(), 0);
  EXPECT_EQ(screening.Cherate(), 2.5);
  EXPECT_EQ(screening.Power2(), 9);
  EXPECT_EQ(screening.JongCode(), "000660");
  EXPECT_EQ(screening.Upthema(), 7);
  TRequest337012 item(jo, nullptr);
  EXPECT_EQ(item.Itemgbn(), 1);
  EXPECT_EQ(item.Exptgbn(), 1);
  // The JSON constructor attaches no dictionary.
  EXPECT_EQ(item.Dic(), nullptr);
  TRequest337021 statement(jo, nullptr);
  EXPECT_EQ(statement.Datagbn(), 3);
  EXPECT_EQ(statement.Congbn(), 4);

  // Without a dictionary a 337012 reply is not read, yet the caller hears back.
  int called = 0;
  // With no dictionary the reply is not read and the result is empty, yet the callback still runs
  // once.
  Q().Request(std::make_shared<TRequest337012>(jo, [&](TRequest& R) {
    ++called;
    EXPECT_TRUE(static_cast<TRequest337012&>(R).GetResultArrays().empty());
  }));
  Fake->Reply("337012", {{"OutBlock2.jongname.0", "SK하이닉스"}, {"OutBlock1.date0.0", "2024/03"},
                         {"OutBlock2.value0.0", "100"}});
  Answer<TRequest337012>();
  EXPECT_EQ(called, 1);
}

TEST_F(HtsFinanceRequestsTest, ExecutivesAndShareholdersReadOneDetailPerRow) {
  std::optional<TExecutivesData> execs;
  Q().Request333003("005930", 10, [&](TRequest& R) {
    EXPECT_TRUE(R.IsReqDone());
    EXPECT_EQ(R.NextReqId(), -1);
    execs = static_cast<TRequest333003&>(R).ResultData();
  });
  EXPECT_EQ(LastSent()->StockCode(), "005930");
  // Three rows announced, the last one short (nothing scripted for it).
  Fake->Reply("333003", {{"rows.OutBlock2", "3"},
                         {"OutBlock1.acc_ym.0", "202312"},
                         {"OutBlock2.title_nm.0", "대표이사"},
                         {"OutBlock2.nm.0", "홍길동"},
                         {"OutBlock2.stk_cnt.0", "12345"},
                         {"OutBlock2.carr.0", "(전)부사장"},
                         {"OutBlock2.title_nm.1", "사외이사"},
                         {"OutBlock2.nm.1", "김철수"},
                         {"OutBlock2.stk_cnt.1", "0"}});
  // Three rows are announced but only rows 0 and 1 are scripted, so the details count follows the
  // rows count and row 2 reads as empty text and 0.
  Answer<TRequest333003>();
  ASSERT_TRUE(execs);
  EXPECT_EQ(execs->StockCode, "005930");
  EXPECT_EQ(execs->acc_ym, "202312");
  ASSERT_EQ(execs->details.size(), 3u);
  EXPECT_EQ(execs->details[0].title_nm, "대표이사");
  EXPECT_EQ(execs->details[0].nm, "홍길동");
  EXPECT_EQ(execs->details[0].stk_cnt, 12345);
  EXPECT_EQ(execs->details[0].carr, "(전)부사장");
  EXPECT_EQ(execs->details[1].nm, "김철수");
  EXPECT_EQ(execs->details[2].nm, "");
  EXPECT_EQ(execs->details[2].stk_cnt, 0);

  std::optional<TMajorStockHolderData> holders;
  Q().Request333007("000660", 10,
                    [&](TRequest& R) { holders = static_cast<TRequest333007&>(R).ResultData(); });
  Fake->Reply("333007", {{"rows.OutBlock2", "2"},
                         {"OutBlock1.acc_ym.0", "202309"},
                         {"OutBlock2.kor_nm.0", "SK스퀘어"},
                         {"OutBlock2.rel.0", "본인"},
                         {"OutBlock2.stkhldr_tp.0", "법인"},
                         {"OutBlock2.noml_stk_cnt.0", "146100000"},
                         {"OutBlock2.noml_stk_rt.0", "20.079"},
                         {"OutBlock2.prio_stk_cnt.0", "0"},
                         {"OutBlock2.prio_stk_rt.0", "0"},
                         {"OutBlock2.kor_nm.1", "국민연금"},
                         {"OutBlock2.noml_stk_rt.1", "0.29"},
                         {"OutBlock2.prio_stk_rt.1", "-1.057"}});
  Answer<TRequest333007>();
  ASSERT_TRUE(holders);
  EXPECT_EQ(holders->StockCode, "000660");
  EXPECT_EQ(holders->acc_ym, "202309");
  ASSERT_EQ(holders->details.size(), 2u);
  EXPECT_EQ(holders->details[0].kor_nm, "SK스퀘어");
  EXPECT_EQ(holders->details[0].rel, "본인");
  EXPECT_EQ(holders->details[0].stkhldr_tp, "법인");
  EXPECT_EQ(holders->details[0].noml_stk_cnt, 146100000);
  // Rates are cut to two decimals toward zero: 20.079 gives 20.07 and -1.057 gives -1.05.
  EXPECT_DOUBLE_EQ(holders->details[0].noml_stk_rt, 20.07);  // cut, not rounded
  // A single-precision 0.29 stays 0.29 (widened as it is it would cut to 0.28).
  EXPECT_DOUBLE_EQ(holders->details[1].noml_stk_rt, 0.29);
  EXPECT_DOUBLE_EQ(holders->details[1].prio_stk_rt, -1.05);

  // A reply without its blocks: the header empty, no details.
  Q().Request333003("035720", 10,
                    [&](TRequest& R) { execs = static_cast<TRequest333003&>(R).ResultData(); });
  // Reset removes every block, so the header is empty while StockCode still comes from the
  // request.
  Fake->Reset();
  Answer<TRequest333003>();
  EXPECT_EQ(execs->StockCode, "035720");
  EXPECT_EQ(execs->acc_ym, "");
  EXPECT_TRUE(execs->details.empty());
}

// Column labels of the screening reply and the detail they give.
TEST_F(HtsFinanceRequestsTest, ScreeningTakesTheFirstEstimatedYear) {
  struct TCase {
    const char* Name;
    std::vector<std::string> Labels;  // yy, yy1, yy2, yy3
    std::string DateText;             // empty: no detail
    int Column;                       // 1-based grid column read
  };
  // Labels are tried from yy to yy3, and the first whose second slash part (or the whole label
  // when it has no slash), trimmed, is a positive integer n gives the year 2000 + n + 1. So "x/23"
  // gives 2024 in column 3, "25" gives 2026 and " 26 " gives 2027. Zero, negative, non-numeric and
  // colour-prefixed labels give no detail.
  const std::vector<TCase> cases{
      {"third column", {"", "A", "x/23", "x/24"}, "2024", 3},
      {"first column", {"2023/23", "x/24", "", ""}, "2024", 1},
      {"whole label", {"abc", "25", "", ""}, "2026", 2},
      {"padded part", {"x/ 26 ", "", "", ""}, "2027", 1},
      {"extra parts", {"2024/24/E", "", "", ""}, "2025", 1},
      {"none", {"", "x/abc", "x/0", "x/-3"}, "", 0},
      {"colour prefix", {"{{FF0000}}24", "(E)", "x/", "/"}, "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Fake->Reset();
    std::optional<TFinanceDetails> got;
    // Only the grid1 to grid4 arguments are 1; everything else is zero.
    Q().Request333013(0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.0, 0, 0, 0, 0, 0,
                      0, 0, 0, 0, 0, 0, 0, 0, "005930", 0, [&](TRequest& R) {
                        got = static_cast<TRequest333013&>(R).ResultArrays();
                      });
    const char* names[] = {"yy", "yy1", "yy2", "yy3"};
    for (int i = 0; i < 4; ++i) Fake->Set(std::string("field.333013.OutBlock1.") + names[i] + ".0",
                                          c.Labels[i]);
    // gridKC holds K*1000 + C + 0.5, for example grid23 is "2003.5", so the units digit read back
    // shows which column was taken: kind 1 is sales, 2 business profit, 3 net profit.
    for (int kind = 1; kind <= 3; ++kind)
      for (int col = 1; col <= 4; ++col)
        Fake->Set("field.333013.OutBlock2.grid" + std::to_string(kind) + std::to_string(col) + ".0",
                  std::to_string(kind * 1000 + col) + ".5");
    Answer<TRequest333013>();
    ASSERT_TRUE(got);
    if (c.DateText.empty()) {
      EXPECT_TRUE(got->empty());
      continue;
    }
    ASSERT_EQ(got->size(), 1u);
    const auto& d = got->front();
    EXPECT_EQ(d.DateText, c.DateText);
    EXPECT_TRUE(d.IsForecast);
    EXPECT_DOUBLE_EQ(d.SalesAmt, 1000 + c.Column + 0.5);
    EXPECT_DOUBLE_EQ(d.BizProfit, 2000 + c.Column + 0.5);
    EXPECT_DOUBLE_EQ(d.NetProfit, 3000 + c.Column + 0.5);
  }
}

TEST_F(HtsFinanceRequestsTest, AnnualForecastCallsBackWithTheResultOrNothing) {
  std::vector<std::pair<std::string, TFinanceDetails>> calls;
  const auto event = [&](const std::string& ACode, const TFinanceDetails& A) {
    calls.emplace_back(ACode, A);
  };
  // The forecast request calls back with the code and the details instead of the request.
  Q().Request333013_AnnualForecast("000660", event);
  Fake->Reply("333013", {{"OutBlock1.yy.0", "x/24"}, {"OutBlock2.grid11.0", "66000"},
                         {"OutBlock2.grid21.0", "23000"}, {"OutBlock2.grid31.0", "19000"}});
  Answer<TRequest333013>();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].first, "000660");
  ASSERT_EQ(calls[0].second.size(), 1u);
  EXPECT_EQ(calls[0].second[0].DateText, "2025");
  EXPECT_DOUBLE_EQ(calls[0].second[0].BizProfit, 23000);

  // A library error: the same call, with nothing.
  Q().Request333013_AnnualForecast("005930", event);
  // On a library error the callback still runs, with the code and no details, and no request stays
  // active.
  Q().ProcessError(LastSent()->ReqId(), 201, "조회 실패");
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1].first, "005930");
  EXPECT_TRUE(calls[1].second.empty());
  EXPECT_EQ(Q().ActiveRequestCount(), 0);
}

// The cases expect the brace prefix and commas to be dropped, parentheses on both sides to mark an
// estimate, and the integer to be divided by 100 and cut to one decimal. For example "12,345"
// becomes 123.45 and then 123.4, "-1,005" becomes -10.0, and "(12" gives 0.1 and no estimate.
TEST(HtsFinanceValueText, QuarterlyValueTexts) {
  struct TCase {
    const char* Text;
    double Value;
    bool Estimate;
  };
  const std::vector<TCase> cases{
      {"{{FF0000}}(12,345)", 123.4, true},
      {"1,234", 12.3, false},
      {"-567", -5.6, false},
      {"", 0, false},
      {"(890)", 8.9, true},
      {"{{0000FF}} -1,005 ", -10.0, false},
      {"{{FF0000}}", 0, false},
      {"{{FF0000 12", 0, false},       // an unclosed prefix is no prefix: not a number
      {"12.5", 0, false},              // no integer
      {"(12", 0.1, false},             // one parenthesis is no estimate
      {"x(1)", 0, true},
      {"123456789012", 1234567890.1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    // The flag starts opposite to the expected value, so every case proves the parser writes it.
    bool estimate = !c.Estimate;
    EXPECT_DOUBLE_EQ(TRequest337012::ParseValueText(c.Text, estimate), c.Value);
    EXPECT_EQ(estimate, c.Estimate);
  }
}

// The result window over the merged periods: positions in the newest-first list.
TEST_F(HtsFinanceRequestsTest, ResultWindowKeepsEstimatesAndTheNewestActuals) {
  struct TCase {
    int Forecasts, Actuals;
    int First, Last;  // -1, -1: empty
  };
  // In the newest-first list, 2 forecasts and 12 actuals give positions 1 to 10 (the older
  // forecast and the nine newest actuals). 12 forecasts alone give positions 2 to 11, and 5
  // forecasts with 3 actuals give all eight.
  const std::vector<TCase> cases{
      {0, 12, 0, 9}, {3, 8, 1, 10}, {2, 12, 1, 10}, {5, 3, 0, 7}, {1, 0, 0, 0},
      {0, 0, -1, -1}, {0, 4, 0, 3}, {12, 0, 2, 11},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.Forecasts) + " forecasts, " + std::to_string(c.Actuals) +
                 " actuals");
    auto dic = std::make_shared<TFinanceDetailDic>();
    std::vector<std::string> sorted;  // newest first: the estimates are the latest periods
    for (int i = 0; i < c.Forecasts + c.Actuals; ++i) {
      TFinanceDataDetail d;
      d.DateText = std::to_string(2040 - i) + "/12";
      d.IsForecast = i < c.Forecasts;
      d.SalesAmt = 1;
      (*dic)[d.DateText] = d;
      sorted.push_back(d.DateText);
    }
    // Invalid details never count: no amounts, or no label.
    TFinanceDataDetail noAmounts;
    // The newest label of all, but with every amount zero it never appears in a result.
    noAmounts.DateText = "2099/12";
    noAmounts.IsForecast = true;
    (*dic)[noAmounts.DateText] = noAmounts;
    TRequest337012 r("005930", 0, 0, 0, 1, dic, nullptr);
    const TFinanceDetails got = r.GetResultArrays();
    std::vector<std::string> want;
    // First at -1 leaves the expected list empty.
    for (int i = c.First; i >= 0 && i <= c.Last; ++i) want.push_back(sorted[size_t(i)]);
    std::vector<std::string> texts;
    for (const auto& d : got) texts.push_back(d.DateText);
    EXPECT_EQ(texts, want);
  }
  // Sorting ignores case; a freed dictionary gives nothing.
  auto dic = std::make_shared<TFinanceDetailDic>();
  // Newest first by label, ignoring case, so "2024/12E2" comes before "2024/12e"; a NetProfit of
  // -1 is enough to count as an amount.
  for (const char* t : {"2024/03", "2024/12e", "2024/12E2", "2023/12"}) {
    TFinanceDataDetail d;
    d.DateText = t;
    d.NetProfit = -1;
    (*dic)[t] = d;
  }
  TRequest337012 r("005930", 0, 0, 0, 1, dic, nullptr);
  std::vector<std::string> texts;
  for (const auto& d : r.GetResultArrays()) texts.push_back(d.DateText);
  EXPECT_EQ(texts, (std::vector<std::string>{"2024/12E2", "2024/12e", "2024/03", "2023/12"}));
  // FreeDic empties the shared dictionary as well as dropping the request's pointer, so the
  // caller's copy is empty too.
  r.FreeDic();
  EXPECT_EQ(r.Dic(), nullptr);
  EXPECT_TRUE(dic->empty());
  EXPECT_TRUE(r.GetResultArrays().empty());
}

// The quarterly chain, step by step: each step's reply is scripted when the step is sent.
class HtsFinanceChainTest : public HtsFinanceRequestsTest {
 protected:
  struct TResult {
    int Calls = 0;
    std::string Code;
    TFinanceDetails Arrays;
  };
  // Starts the chain for ACode; with AThrow the callback throws after recording the result, to
  // show that the chain still finishes.
  void Start(const std::string& ACode, bool AThrow = false) {
    Q().Request337012(ACode, [this, AThrow](const std::string& C, const TFinanceDetails& A) {
      ++Result.Calls;
      Result.Code = C;
      Result.Arrays = A;
      if (AThrow) throw std::runtime_error("viewer gone");
    });
  }
  // Waits for step AItemgbn to be sent and checks what it asked.
  std::shared_ptr<TRequest337012> WaitStep(int32_t AItemgbn, const std::string& ACode) {
    // Runs the event loop for up to 10 s until one request is active, since each step is started
    // from a timer.
    EXPECT_TRUE(test::PumpUntil([&] { return Q().ActiveRequestCount() == 1; }, 10000))
        << "step " << AItemgbn;
    auto r = std::dynamic_pointer_cast<TRequest337012>(LastSent());
    if (!r) return r;
    EXPECT_EQ(r->JongCode(), ACode);
    EXPECT_EQ(r->Itemgbn(), AItemgbn);
    // Every step asks setlgbn 0, condgbn 0 and exptgbn 1 and carries the chain's shared
    // dictionary.
    EXPECT_EQ(r->Setlgbn(), 0);
    EXPECT_EQ(r->Condgbn(), 0);
    EXPECT_EQ(r->Exptgbn(), 1);
    EXPECT_NE(r->Dic(), nullptr);
    return r;
  }
  // One reply: six labels, six value texts.
  void Script(const std::vector<std::string>& ALabels, const std::vector<std::string>& AValues,
              const std::string& AName = "삼성전자") {
    Fake->Reset();
    // Six labels go to OutBlock1 and six values to OutBlock2, all in row 0; jongname is set too,
    // since a reply with an empty name adds nothing.
    static const char* labels[] = {"date0", "date1", "date2", "date3", "date4", "datee"};
    static const char* values[] = {"value0", "value1", "value2", "value3", "value4", "valuee"};
    Fake->Set("field.337012.OutBlock2.jongname.0", AName);
    for (size_t i = 0; i < 6; ++i) {
      Fake->Set(std::string("field.337012.OutBlock1.") + labels[i] + ".0", ALabels[i]);
      Fake->Set(std::string("field.337012.OutBlock2.") + values[i] + ".0", AValues[i]);
    }
  }
  TResult Result;
};

TEST_F(HtsFinanceChainTest, ThreeStepsMergeByPeriod) {
  QElapsedTimer clock;
  clock.start();
  Start("005930");
  // Nothing is queued at once; the first step starts after about 250 ms, and 245 allows for timer
  // slack.
  EXPECT_EQ(Q().WaitingList().Count() + Q().ActiveRequestCount(), 0);  // nothing before 250 ms
  auto step = WaitStep(0, "005930");
  ASSERT_TRUE(step);
  EXPECT_GE(clock.elapsed(), 245);
  const std::vector<std::string> labels{"2024/03", "2024/06", "2024/09", "2024/12", "",
                                        "2025/03"};
  // Step 0 gives sales: "1,000" is 10 and "(5,000)" is an estimate of 50. The value under the
  // empty fifth label is dropped with it.
  Script(labels, {"1,000", "2,000", "3,000", "4,000", "9,999", "{{FF0000}}(5,000)"});
  Q().ProcessResponse(step->ReqId());
  ASSERT_EQ(Q().ActiveRequestCount(), 0);

  clock.restart();
  step = WaitStep(1, "005930");
  ASSERT_TRUE(step);
  EXPECT_GE(clock.elapsed(), 245);  // 250 ms after the previous callback
  // Step 1 gives business profit: "(500)" is 5 and "-300" is -3.
  Script(labels, {"100", "200", "-300", "400", "", "(500)"});
  Q().ProcessResponse(step->ReqId());

  step = WaitStep(2, "005930");

  ASSERT_TRUE(step);
  // Step 2 gives net profit; "2024/12" has an empty value, so its NetProfit stays 0 while the
  // detail remains.
  Script(labels, {"10", "20", "30", "", "", "{{0000FF}}(50)"});
  EXPECT_EQ(Result.Calls, 0);
  Q().ProcessResponse(step->ReqId());
  EXPECT_EQ(step->Dic(), nullptr);  // freed at the chain's end

  EXPECT_EQ(Result.Calls, 1);
  EXPECT_EQ(Result.Code, "005930");
  // Five periods, newest first: 2025/03, 2024/12, 2024/09, 2024/06, 2024/03.
  ASSERT_EQ(Result.Arrays.size(), 5u);
  const auto& e = Result.Arrays[0];
  EXPECT_EQ(e.DateText, "2025/03");
  EXPECT_TRUE(e.IsForecast);
  EXPECT_DOUBLE_EQ(e.SalesAmt, 50);
  EXPECT_DOUBLE_EQ(e.BizProfit, 5);
  EXPECT_DOUBLE_EQ(e.NetProfit, 0.5);
  const auto& q3 = Result.Arrays[2];
  EXPECT_EQ(q3.DateText, "2024/09");
  EXPECT_FALSE(q3.IsForecast);
  EXPECT_DOUBLE_EQ(q3.SalesAmt, 30);
  EXPECT_DOUBLE_EQ(q3.BizProfit, -3);
  EXPECT_DOUBLE_EQ(q3.NetProfit, 0.3);
  EXPECT_EQ(Result.Arrays[1].DateText, "2024/12");
  EXPECT_DOUBLE_EQ(Result.Arrays[1].NetProfit, 0);  // empty value: 0, the detail stays
  EXPECT_EQ(Result.Arrays[4].DateText, "2024/03");
  // After 300 ms more nothing new is queued, so the chain stopped after three steps.
  test::PumpFor(300);
  EXPECT_EQ(Q().WaitingList().Count() + Q().ActiveRequestCount(), 0);  // no fourth step
}

TEST_F(HtsFinanceChainTest, FailedStaleAndEmptyStepsStillEndTheChain) {
  Start("000660");
  auto step = WaitStep(0, "000660");
  ASSERT_TRUE(step);
  const std::vector<std::string> labels{"2024/03", "2024/06", "", "", "", ""};
  // Step 0 gives 2024/03 as 10 and 2024/06 as 20; the empty labels add nothing.
  Script(labels, {"1,000", "2,000", "", "", "", ""});
  Q().ProcessResponse(step->ReqId());

  step = WaitStep(1, "000660");

  ASSERT_TRUE(step);
  Q().ProcessError(step->ReqId(), 201, "조회 실패");  // adds nothing, the chain goes on

  step = WaitStep(2, "000660");

  ASSERT_TRUE(step);
  // Advancing the clock by 20000 ms makes the unanswered step stale, and dropping it ends the
  // chain with the callback.
  Clock->AdvanceMs(20000);  // never answered: dropped as stale, the chain ends all the same
  Q().CheckProcessStaleRequests();
  EXPECT_EQ(Result.Calls, 1);
  // Only step 0 data remains, newest first, with BizProfit 0 because step 1 failed.
  ASSERT_EQ(Result.Arrays.size(), 2u);
  EXPECT_EQ(Result.Arrays[0].DateText, "2024/06");
  EXPECT_DOUBLE_EQ(Result.Arrays[0].SalesAmt, 20);
  EXPECT_DOUBLE_EQ(Result.Arrays[0].BizProfit, 0);
  EXPECT_EQ(step->Dic(), nullptr);

  // A reply without a stock name adds nothing; three of them give an empty result.
  Result = {};
  // Each step below replies with an empty stock name.
  Start("999999");
  for (int32_t i = 0; i < 3; ++i) {
    step = WaitStep(i, "999999");
    ASSERT_TRUE(step);
    Script(labels, {"1,000", "2,000", "", "", "", ""}, "");
    Q().ProcessResponse(step->ReqId());
  }
  EXPECT_EQ(Result.Calls, 1);
  EXPECT_EQ(Result.Code, "999999");
  EXPECT_TRUE(Result.Arrays.empty());
}

TEST_F(HtsFinanceChainTest, ChainWaitsWhileLoggedOutAndSurvivesARaisingCallback) {
  // While logged out the first step waits unsent in the waiting list.
  Sender->LoggedIn = false;
  Start("005930", true);
  ASSERT_TRUE(test::PumpUntil([&] { return Q().WaitingList().Count() == 1; }, 10000));
  // Not sent within 20 s: dropped, and the chain moves on to the next step.
  Clock->AdvanceMs(20000);
  Q().CheckProcessStaleRequests();
  EXPECT_EQ(Q().WaitingList().Count(), 0);
  Sender->LoggedIn = true;
  auto step = WaitStep(1, "005930");
  ASSERT_TRUE(step);
  // An error on step 1 only moves the chain on to step 2.
  Q().ProcessError(step->ReqId(), 104, "시간 초과");
  step = WaitStep(2, "005930");
  ASSERT_TRUE(step);
  // Only step 2, net profit, replies: "700" gives 7.
  Script({"2024/03", "", "", "", "", ""}, {"700", "", "", "", "", ""});
  Q().ProcessResponse(step->ReqId());
  EXPECT_EQ(Result.Calls, 1);
  ASSERT_EQ(Result.Arrays.size(), 1u);
  EXPECT_DOUBLE_EQ(Result.Arrays[0].NetProfit, 7);
  EXPECT_EQ(step->Dic(), nullptr);  // freed although the callback raised
  // The exception from the callback is caught and logged as "Request337012|Exception=viewer gone".
  EXPECT_NE(Log().find("Request337012|Exception=viewer gone"), std::string::npos) << Log();
}

struct TStatementRow {
  std::string Name;
  double Base;  // value q (1..10) = Base + q - 1 + 0.129; 0: nothing scripted (all 0)
};

// A 337021 reply holds ten date labels, date1 to date5 in OutBlock1 and date6 to date10 in
// OutBlock3, and OutBlock2 rows that each name a line with ten values. Sales, business profit and
// net profit are picked by row name, and a later matching row replaces an earlier one. Values are
// cut to two decimals: 100 + 0.129 gives 100.12, and -2 + 0.129 = -1.871 gives -1.87.
TEST_F(HtsFinanceRequestsTest, StatementRowsByKind) {
  struct TCase {
    const char* Name;
    int Setlgbn;
    std::vector<TStatementRow> Rows;
    bool Valid;
    double Sales, Biz, Net;  // the "date1" period after the reply (cut to 2 decimals)
    std::vector<std::string> Missing;
  };
  // The "all zero" case finds all three kinds, so nothing is logged as missing, yet it is not
  // valid.
  const std::vector<TCase> cases{
      {"three kinds, yearly",
       1,
       {{"매출액(수익)", 100}, {"매출원가", 70}, {"매출총이익", 30}, {"영업이익", 10},
        {"당기순이익(지배)", 5}},
       true, 100.12, 10.12, 5.12, {}},
      {"business loss counts, quarterly",
       0,
       {{"매출액", 100}, {"영업손익", -2}, {"계속사업당기순이익", 1}},
       true, 100.12, -1.87, 1.12, {}},
      {"later row overwrites",
       0,
       {{"매출액", 100}, {"매출액(연결)", 200}, {"영업이익", 10}, {"당기순이익", 5}},
       true, 200.12, 10.12, 5.12, {}},
      {"gross rows ignored",
       0,
       {{"매출액", 100}, {"매출총이익", 30}, {"매출원가", 70}, {"  ", 1}},
       false, 100.12, 0, 0, {"영업이익", "당기순이익"}},
      {"all zero", 0, {{"매출액", 0}, {"영업이익", 0}, {"당기순이익", 0}}, false, 0, 0, 0, {}},
      {"no rows", 0, {}, false, 0, 0, 0, {"매출액", "영업이익", "당기순이익"}},
  };
  // Log length already checked, so each case looks only at lines added since.
  size_t seen = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Fake->Reset();
    int called = 0;
    Q().Request337021("005930", 0, c.Setlgbn, 0, [&](TRequest& R) {
      ++called;
      EXPECT_TRUE(R.IsReqDone());
      EXPECT_EQ(static_cast<TRequest337021&>(R).IsValid(), c.Valid);
    });
    const auto got = std::dynamic_pointer_cast<TRequest337021>(LastSent());
    ASSERT_TRUE(got);
    // Labels run from 2015/12 for date1 to 2024/12 for date10.
    for (int i = 1; i <= 10; ++i)
      Fake->Set(std::string("field.337021.") + (i <= 5 ? "OutBlock1" : "OutBlock3") + ".date" +
                    std::to_string(i) + ".0",
                std::to_string(2014 + i) + "/12");
    Fake->Set("rows.337021.OutBlock2", std::to_string(c.Rows.size()));
    for (size_t r = 0; r < c.Rows.size(); ++r) {
      Fake->Set("field.337021.OutBlock2.name." + std::to_string(r), c.Rows[r].Name);
      // A base of 0 leaves the row's values unscripted, so they read as 0.
      if (c.Rows[r].Base == 0) continue;
      for (int q = 1; q <= 10; ++q)
        Fake->Set("field.337021.OutBlock2.value" + std::to_string(q) + "." + std::to_string(r),
                  std::to_string(c.Rows[r].Base + q - 1 + 0.129));
    }
    Q().ProcessResponse(got->ReqId());
    EXPECT_EQ(called, 1);
    // The period type follows setlgbn: 1 is yearly, 0 quarterly.
    const TFinanceData& f = got->FinaceData();
    EXPECT_EQ(f.PeriodType,
              c.Setlgbn ? TFinanceDataPeriodType::ftYear : TFinanceDataPeriodType::fdQurter);
    const auto slot = [&](const std::string& ADate) -> const TFinanceDataDetail* {
      for (const auto& v : f.Values)
        if (v.DateText == ADate) return &v;
      return nullptr;
    };
    const TFinanceDataDetail* first = slot("2015/12");
    ASSERT_NE(first, nullptr);
    EXPECT_DOUBLE_EQ(first->SalesAmt, c.Sales);
    EXPECT_DOUBLE_EQ(first->BizProfit, c.Biz);
    EXPECT_DOUBLE_EQ(first->NetProfit, c.Net);
    ASSERT_NE(slot("2024/12"), nullptr);  // the tenth label comes from the third block
    // A valid reply is computed, newest period first with percents filled in; an invalid one stays
    // in read order with Idx 0 to 9 and no percents.
    if (c.Valid) {
      // Computed: newest period first, percents filled in.
      EXPECT_EQ(f.Values[0].DateText, "2024/12");
      EXPECT_NE(f.Values[0].BizProfitPercnt, 0);
    } else {
      EXPECT_EQ(f.Values[0].DateText, "2015/12");  // left as read, not computed
      EXPECT_EQ(f.Values[9].Idx, 9);
      EXPECT_EQ(f.Values[0].BizProfitPercnt, 0);
    }
    const std::string all = Log();
    const std::string log = all.substr(std::min(seen, all.size()));
    seen = all.size();
    // An invalid reply logs a header with an empty StockName, the code and the row count, and each
    // missing kind is logged as "-->누락|<kind>" followed by that same tail.
    const std::string tail =
        "|StockName=|StockCode=005930|RowCount=" + std::to_string(c.Rows.size()) + "|";
    EXPECT_EQ(log.find("StockName=|StockCode=005930|RowCount=") != std::string::npos, !c.Valid)
        << log;
    for (const char* kind : {"매출액", "영업이익", "당기순이익"}) {
      const bool missing =
          std::find(c.Missing.begin(), c.Missing.end(), kind) != c.Missing.end();
      EXPECT_EQ(log.find(std::string("-->누락|") + kind + tail) != std::string::npos, missing)
          << kind << "\n" << log;
    }
  }
}

}  // namespace
}  // namespace vantora::hts
