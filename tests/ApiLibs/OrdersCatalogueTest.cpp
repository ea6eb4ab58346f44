/*
 * Checks that each order, cancel, balance and history method on the HTS and trading request queues
 * builds exactly one request, with the expected class, DSO id and in-block writes in order. A TRow
 * holds one call and its expected result. Check runs a list of rows against a queue, reading back
 * the fixture's in-block record after each row. The HTS test first shows that nothing is queued,
 * sent or written until the account password is marked checked. The last test lists trading calls
 * that must build nothing and leave a log line.
 */
#include <gtest/gtest.h>

#include <functional>

#include "Hts.Stocks.h"
#include "Hts.Yuanta.Accounts.h"
#include "Hts.Yuanta.Requests.Accounts.h"
#include "Hts.Yuanta.Requests.Orders.h"
#include "OpenApi.Libs.Yuanta.Lib.h"
#include "OpenApi.Libs.Yuanta.Requests.Accounts.h"
#include "OpenApi.Libs.Yuanta.Requests.Orders.h"
#include "Platform.JsonRead.h"
#include "YuantaOrdAccFixture.h"

namespace vantora {
namespace {

using Fields = std::vector<std::string>;

// One catalogue call: a label for SCOPED_TRACE, the call itself, the class name and DSO id that
// the newest active request must report, and the in-block writes expected in send order.
struct TRow {
  const char* Method;
  std::function<void()> Call;
  const char* Class;
  const char* DSOId;
  Fields InBlock;
};

class OrdersCatalogueTest : public test::TOrdAccTest {
 protected:
  // Two accounts are registered, and "111" with password "hpw1" becomes the default; every
  // "default account" row expects exactly these two values. The scripted code tables give stock
  // markets whose values reappear as jang_gubun. The "1" for 005930 shows up in the HTS cancel
  // rows, and the "11" for 035720 in the trading modify, cancel and credit-balance rows.
  void SetUp() override {
    TOrdAccTest::SetUp();
    // If the base fixture already failed fatally, the account and stock setup below is skipped
    // rather than run on a half-built fixture.
    if (HasFatalFailure()) return;
    auto& accounts = hts::TMyAccounts::Instance();
    accounts.NewAccount("111", "홍길동");
    accounts.NewAccount("333", "김철수");
    accounts.SetDefaultAccId("111");
    accounts.SetDefaultAccPwd("hpw1");
    Set("codeinfo.3.4.005930", "1");
    Set("codecount.0", "1");
    Set("codeindex.0.0.0", "035720");
    Set("codeindex.0.2.0", "카카오");
    Set("codeindex.0.4.0", "11");
    // The empty lambda swallows whatever LoadStocks reports; only the stock table it loads matters
    // here.
    oalib::TYuantaLib::Instance().LoadStocks([](auto&&...) {});
    // Check compares InBlock() once per row with only that row's fields, so each call returns the
    // writes made since the previous read. Calling it here drops whatever the setup wrote.
    InBlock();
  }
  // Runs every row: one request of the named class and id, its in-block fields in order.
  template <class TQueue>
  void Check(TQueue& AQueue, const std::vector<TRow>& ARows) {
    for (const auto& row : ARows) {
      SCOPED_TRACE(row.Method);
      // The count taken before the call lets the assertion demand exactly one new active request.
      // A failing ASSERT returns from Check, so the remaining rows are skipped.
      const int32_t before = AQueue.ActiveList().Count();
      row.Call();
      ASSERT_EQ(AQueue.ActiveList().Count(), before + 1);
      EXPECT_EQ(AQueue.WaitingList().Count(), 0);  // sent at once
      // The newest request is the last item, so the list is taken to append in send order.
      const auto r = AQueue.ActiveList().Items().back();
      EXPECT_EQ(r->ClassName(), row.Class);
      EXPECT_EQ(r->DSOId(), row.DSOId);
      EXPECT_EQ(InBlock(), row.InBlock);
    }
  }
  // Passed to the overloads that take a request object. "k" shows that the object travels
  // unchanged, and "ic" is where the trading Request210016 date overload finds stock 000660 when
  // it gets no code.
  const boost::json::object ReqJO{{"k", "v"}, {"ic", "000660"}};
};

// Expected fields of a cash order. Quantity comes before price here, while the queues'
// RequestOrder takes price first. For example, RequestOrder(..., 70000, 5) expects Order(..., 5,
// 70000, ...), which writes order_cnt=5 and order_price=70000.
Fields Order(const std::string& AAcc, const std::string& APwd, const std::string& AMeme,
             const std::string& ACode, int AQty, int APrice, const std::string& ACond) {
  return {"S:acnt_aid=" + AAcc,     "S:gds_acnt_tp=A01010001",   "S:passwd=" + APwd,
          "S:meme_gubun=" + AMeme,  "S:jong_code=" + ACode,      "S:jang_gubun=0",
          "L:order_cnt=" + std::to_string(AQty), "L:order_price=" + std::to_string(APrice),
          "S:jumun_condition=" + ACond};
}
// Expected fields of a cancel, with mod_can_gubun fixed at 4. The jang_gubun long is the caller's
// market value: 1 for 005930 in the HTS rows and 11 for 035720 in the trading rows.
Fields Cancel(const std::string& AAcc, const std::string& APwd, const std::string& ANo,
              const std::string& ACode, int AJang) {
  return {"S:acnt_aid=" + AAcc,   "S:gds_acnt_tp=A01010001", "S:passwd=" + APwd,
          "S:org_order_no=" + ANo, "S:time_gubun=1",          "S:mod_can_gubun=4",
          "S:jong_code=" + ACode, "L:jang_gubun=" + std::to_string(AJang)};
}
// Expected fields shared by the 201001 and 210016 history queries. The "today" and request-object
// forms expect order_gubun and search_gubun 0 and an empty code unless the object supplies one.
Fields Trades(const std::string& AAcc, const std::string& APwd, int AOrder, int ASearch,
              const std::string& ACode, const std::string& ADate) {
  return {"S:acnt_aid=" + AAcc, "S:passwd=" + APwd,
          "B:order_gubun=" + std::to_string(AOrder), "B:search_gubun=" + std::to_string(ASearch),
          "S:jong_code=" + ACode, "S:date=" + ADate};
}
// The account goes out twice, as kyejwa and as acnt_aid. The two fee flags are what the trading
// Request202021's bool switches: true expects (0, 1) and false expects (1, 0).
Fields Balance(const std::string& AAcc, int AEntryFee, int AEvalFee) {
  return {"S:kyejwa=" + AAcc,       "S:acnt_aid=" + AAcc,
          "B:gubun=0",              "B:sise_tp=0",
          "B:entry_fee=" + std::to_string(AEntryFee), "B:eval_fee=" + std::to_string(AEvalFee),
          "B:add_loan=0",           "B:unlist_tp=0",
          "B:tot_qty_tp=1"};
}

TEST_F(OrdersCatalogueTest, HtsMethodsAreGatedAndBuildTheirRequests) {
  using hts::TOrderReqType;
  // Date arguments are expected in the in-block as eight-digit yyyymmdd strings.
  const TDateTime d1201 = EncodeDate(2026, 12, 1), d1210 = EncodeDate(2026, 12, 10);
  auto& q = HQ();
  // In the HTS queue the meme argument is written as given ("I1", "01"). The buy row expects DSO
  // 100001 with condition "01", and the sell row expects 100002 with "00". Rows without an account
  // or password expect the default account "111" with "hpw1".
  const std::vector<TRow> rows{
      {"RequestOrder", [&] { q.RequestOrder("005930", "I1", "333", "pw3", TOrderReqType::ortMesu, 70000, 5); },
       "TRequestOrder", "100001", Order("333", "pw3", "I1", "005930", 5, 70000, "01")},
      {"RequestOrder default account", [&] { q.RequestOrder("005930", "01", TOrderReqType::ortMedo, 71000, 2); },
       "TRequestOrder", "100002", Order("111", "hpw1", "01", "005930", 2, 71000, "00")},
      {"RequestCancelOrder", [&] { q.RequestCancelOrder("005930", "333", "pw3", "0000123"); },
       "TRequestCancelOrder", "100004", Cancel("333", "pw3", "0000123", "005930", 1)},
      {"RequestCancelOrder default account", [&] { q.RequestCancelOrder("005930", "124"); },
       "TRequestCancelOrder", "100004", Cancel("111", "hpw1", "124", "005930", 1)},
      {"Request201001", [&] { q.Request201001(&ReqJO, nullptr); },
       "TRequest201001", "201001", Trades("111", "hpw1", 0, 0, "", "20261211")},
      {"Request201007", [&] { q.Request201007("333", d1201, "1", "005930"); },
       "TRequest201007", "201007", {"S:acnt_aid=333", "S:date=20261201", "S:qry_tp=1", "S:jong_code=005930"}},
      {"Request201007 default account", [&] { q.Request201007(d1210, "2", ""); },
       "TRequest201007", "201007", {"S:acnt_aid=111", "S:date=20261210", "S:qry_tp=2", "S:jong_code="}},
      {"Request202021", [&] { q.Request202021("333", "pw3", nullptr); },
       "TRequest202021", "202021", Balance("333", 0, 1)},
      {"Request202021 default account", [&] { q.Request202021(nullptr); },
       "TRequest202021", "202021", Balance("111", 0, 1)},
      {"Request204006", [&] { q.Request204006(); },
       "TRequest204006", "204006", {"S:kyejwa=111", "S:passwd=hpw1"}},
      {"Request205020", [&] { q.Request205020("333", "pw3", d1201, d1210); },
       "TRequest205020", "205020",
       {"S:acnt_aid=333", "S:passwd=pw3", "S:start_date=20261201", "S:end_date=20261210"}},
      {"Request205020 default account", [&] { q.Request205020(d1201, d1210); },
       "TRequest205020", "205020",
       {"S:acnt_aid=111", "S:passwd=hpw1", "S:start_date=20261201", "S:end_date=20261210"}},
      {"Request210006", [&] { q.Request210006("333", "pw3", nullptr); },
       "TRequest210006", "210006", {"S:acnt_aid=333", "S:passwd=pw3", "S:order_gubun=1"}},
      {"Request210006 default account", [&] { q.Request210006(nullptr); },
       "TRequest210006", "210006", {"S:acnt_aid=111", "S:passwd=hpw1", "S:order_gubun=1"}},
      {"Request210016", [&] { q.Request210016("333", "pw3", 1, 2, "005930", d1201, &ReqJO); },
       "TRequest210016", "210016", Trades("333", "pw3", 1, 2, "005930", "20261201")},
      {"Request210016 date", [&] { q.Request210016(d1210, &ReqJO); },
       "TRequest210016", "210016", Trades("111", "hpw1", 0, 0, "", "20261210")},
      {"Request210016 today", [&] { q.Request210016(nullptr); },
       "TRequest210016", "210016", Trades("111", "hpw1", 0, 0, "", "20261211")},
  };
  // Until the embedding program has checked the password: no request, no call, no line.
  for (const auto& row : rows) row.Call();
  // With the password unchecked, every row is refused before queuing: neither the waiting nor the
  // active list grows.
  EXPECT_EQ(q.WaitingList().Count() + q.ActiveList().Count(), 0);
  // The library binding's send record stays empty too, so nothing reached the library.
  EXPECT_TRUE(Hts->Sent.empty());
  EXPECT_TRUE(InBlock().empty());

  // Only after this flag is set do the same rows build their requests.
  hts::TMyAccounts::Instance().SetAccPwdChecked(true);
  // The first pass queued nothing, so the active list's indices match row order after this run.
  Check(q, rows);
  // The request object travels as given.
  const auto& r201001 = q.ActiveList().Items()[4];
  EXPECT_EQ(ReadStr(r201001->ReqJO(), "k"), "v");
}

// Here account and password are passed on each call, and no password gate is checked before the
// rows run.
TEST_F(OrdersCatalogueTest, TradingMethodsBuildTheirRequests) {
  using oalib::TOrderReqType;
  using oa::TMoneyType;
  const TDateTime d1201 = EncodeDate(2026, 12, 1);
  auto& q = TQ();
  // Cash orders keep the TRequestOrder class, with DSO 100001 for a buy and 100003 for the modify
  // kind. Credit buy and sell get their own classes, 101001 and 101002, with credit_gubun, and the
  // sell adds loan_date and onoff_gubun. The meme codes are mapped: "I1" in a cash buy is expected
  // as "01", and "I2" in a credit sell as "05".
  const std::vector<TRow> rows{
      {"RequestOrder cash buy", [&] { q.RequestOrder("222", "tp", "035720", "I1", TOrderReqType::ortMesu, 5, 1, TMoneyType::mCash, "", nullptr); },
       "TRequestOrder", "100001", Order("222", "tp", "01", "035720", 1, 5, "01")},
      {"RequestOrder cash modify kind", [&] { q.RequestOrder("222", "tp", "035720", "05", TOrderReqType::ortModify, 5, 1, TMoneyType::mCash, "", nullptr); },
       "TRequestOrder", "100003", Order("222", "tp", "05", "035720", 1, 5, "00")},
      {"RequestOrder credit buy", [&] { q.RequestOrder("222", "tp", "035720", "01", TOrderReqType::ortMesu, 6, 2, TMoneyType::mCredit, "20261201", nullptr); },
       "TRequest101001", "101001",
       {"S:acnt_aid=222", "S:passwd=tp", "S:meme_gubun=01", "S:credit_gubun=01", "S:jong_code=035720",
        "S:jang_gubun=0", "L:order_cnt=2", "L:order_price=6", "S:jumun_condition=00"}},
      {"RequestOrder credit sell", [&] { q.RequestOrder("222", "tp", "035720", "I2", TOrderReqType::ortMedo, 7, 3, TMoneyType::mCredit, "20261201", nullptr); },
       "TRequest101002", "101002",
       {"S:acnt_aid=222", "S:passwd=tp", "S:meme_gubun=05", "S:credit_gubun=11", "S:jong_code=035720",
        "S:jang_gubun=0", "L:order_cnt=3", "L:order_price=7", "S:loan_date=20261201",
        "B:onoff_gubun=0", "S:jumun_condition=01"}},
      {"RequestModifyOrder", [&] { q.RequestModifyOrder("222", "tp", "035720", "03", 91, 8, 4, nullptr); },
       "TRequestModifyOrder", "100003",
       {"S:acnt_aid=222", "S:gds_acnt_tp=A01010001", "S:passwd=tp", "S:meme_gubun=03",
        "S:org_order_no=91", "L:order_cnt=4", "L:order_price=8", "S:time_gubun=1",
        "S:mod_can_gubun=2", "S:jong_code=035720", "L:jang_gubun=11", "S:jumun_condition=00"}},
      {"RequestCancelOrder", [&] { q.RequestCancelOrder("222", "tp", "035720", 92, nullptr); },
       "TRequestCancelOrder", "100004", Cancel("222", "tp", "92", "035720", 11)},
      {"Request215001 credit", [&] { q.Request215001("222", "tp", true, "035720", nullptr); },
       "TRequest215001", "215001",
       {"S:acnt_aid=222", "S:passwd=tp", "S:jong_code=035720", "S:cdt_tp=01", "B:jang_gubun=11",
        "B:sawon_gubun=0"}},
      {"Request215001 cash, unknown stock", [&] { q.Request215001("222", "tp", false, "999999", nullptr); },
       "TRequest215001", "215001",
       {"S:acnt_aid=222", "S:passwd=tp", "S:jong_code=999999", "S:cdt_tp=00", "B:jang_gubun=0",
        "B:sawon_gubun=0"}},
      {"Request201001", [&] { q.Request201001("222", "tp", &ReqJO, nullptr); },
       "TRequest201001", "201001", Trades("222", "tp", 0, 0, "", "20261211")},
      {"Request201001 target order", [&] { q.Request201001("222", "tp", "035720", 93, nullptr); },
       "TRequest201001", "201001", Trades("222", "tp", 0, 0, "035720", "20261211")},
      {"Request201007", [&] { q.Request201007("222", d1201, "1", "035720", nullptr); },
       "TRequest201007", "201007", {"S:acnt_aid=222", "S:date=20261201", "S:qry_tp=1", "S:jong_code=035720"}},
      {"Request202021 with fees", [&] { q.Request202021("222", "tp", true, nullptr); },
       "TRequest202021", "202021", Balance("222", 0, 1)},
      {"Request202021 without fees", [&] { q.Request202021("222", "tp", false, nullptr); },
       "TRequest202021", "202021", Balance("222", 1, 0)},
      {"Request205020", [&] { q.Request205020("222", "tp", d1201, d1201 + 9, nullptr); },
       "TRequest205020", "205020",
       {"S:acnt_aid=222", "S:passwd=tp", "S:start_date=20261201", "S:end_date=20261210"}},
      {"Request210006", [&] { q.Request210006("222", "tp", nullptr); },
       "TRequest210006", "210006", {"S:acnt_aid=222", "S:passwd=tp", "S:order_gubun=1"}},
      {"Request210016", [&] { q.Request210016("222", "tp", 1, 2, "035720", d1201, 94, &ReqJO, nullptr); },
       "TRequest210016", "210016", Trades("222", "tp", 1, 2, "035720", "20261201")},
      {"Request210016 date, stock from the request object", [&] { q.Request210016("222", "tp", d1201, &ReqJO, nullptr); },
       "TRequest210016", "210016", Trades("222", "tp", 0, 0, "000660", "20261201")},
      {"Request210016 today", [&] { q.Request210016("222", "tp", nullptr, nullptr); },
       "TRequest210016", "210016", Trades("222", "tp", 0, 0, "", "20261211")},
  };
  // The rows are expected to queue in order, so items[k] below is row k.
  Check(q, rows);
  const auto& items = q.ActiveList().Items();
  // Row 9 is "Request201001 target order" and row 15 is the full Request210016. Their order
  // numbers 93 and 94 are not among the in-block writes, so they are read back from the request
  // objects.
  EXPECT_EQ(static_cast<oalib::TRequest201001&>(*items[9]).TargetOrderNo(), 93);
  EXPECT_EQ(static_cast<oalib::TRequest210016&>(*items[15]).TargetOrderNo(), 94);
  // Row 8 is Request201001 with ReqJO; the trading request keeps the object under JO() rather than
  // ReqJO().
  EXPECT_EQ(ReadStr(items[8]->JO(), "k"), "v");
}

TEST_F(OrdersCatalogueTest, TradingMethodsThatBuildNothing) {
  using oalib::TOrderReqType;
  // Counts callbacks; a call that builds no request must never invoke it.
  int calls = 0;
  const auto cb = [&](oalib::TRequest&) { ++calls; };
  auto& q = TQ();
  // A credit order of the modify kind has no class.
  q.RequestOrder("222", "tp", "035720", "01", TOrderReqType::ortModify, 1, 1, oa::TMoneyType::mCredit, "", cb);
  // No default account in this copy: the overloads without one are empty.
  q.Request202021(cb);
  q.Request204006(cb);
  // The same date is given as start and end; the call builds nothing because no default account is
  // set.
  q.Request205020(Date(), Date(), cb);
  q.Request210006(cb);
  // Nothing is queued, sent or written, and the callback count stays 0.
  EXPECT_EQ(q.WaitingList().Count() + q.ActiveList().Count(), 0);
  EXPECT_TRUE(Trading->Sent.empty());
  EXPECT_TRUE(InBlock().empty());
  EXPECT_EQ(calls, 0);
  // The log prints the money type and order request type as numbers: 1 for mCredit and 2 for
  // ortModify, as passed above.
  EXPECT_NE(Log().find("RequestOrder|주문 유형 없음|MoneyType=1|OrderReqType=2|StockCode=035720"),
            std::string::npos);
}

}  // namespace
}  // namespace vantora
