/*
 * Tests the account query requests of two request families: the hts ones and the oalib
 * trading-library ones. The TOrdAccTest fixture lets a test preset the rows and fields of each
 * reply block per transaction code. Answer queues a request and then processes its response
 * synchronously, returning the object passed to its callback. The hts requests also fill shared
 * singletons such as TAccBalance, THtsData and TActiveOrders, while the oalib requests build their
 * own replies and leave those stores as they were. The last tests check what queues these
 * requests: account notices and cancelling open orders.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "Hts.Data.h"
#include "Hts.Stocks.h"
#include "Hts.Yuanta.Accounts.h"
#include "Hts.Yuanta.ActiveOrders.h"
#include "Hts.Yuanta.Balance.h"
#include "Hts.Yuanta.Requests.Accounts.h"
#include "Hts.Yuanta.Lib.h"
#include "OpenApi.Libs.Yuanta.Requests.Accounts.h"
#include "Platform.JsonRead.h"
#include "Platform.JsonWriter.h"
#include "YuantaOrdAccFixture.h"

namespace vantora {
namespace {

class AccountRequestsTest : public test::TOrdAccTest {
 protected:
  void SetUp() override {
    TOrdAccTest::SetUp();
    // A fatal failure in the base setup ends this setup early, so the stocks are only registered
    // in a working fixture.
    if (HasFatalFailure()) return;
    hts::TYuantaLib::Instance().SetMarketStatusValue(hts::TMarketStatus::msClosed);
    // Registered stock names are the source of "@" in rows, as the 201007 test shows.
    hts::TStocks::Instance().Stock("005930", "삼성전자");
    hts::TStocks::Instance().Stock("000660", "SK하이닉스");
  }
  // Sends AReq through AQueue and answers it; the reply object as called back.
  template <class TQueue, class TReq>
  static boost::json::object Answer(TQueue& AQueue, std::shared_ptr<TReq> AReq) {
    // The sentinel survives only if the callback never runs, which BadRepliesEndWithALogLine
    // checks with "not".
    boost::json::object got{{"not", "called"}};
    AReq->OnRequestResponse = [&](auto& R) { got = R.RespJO(); };
    AQueue.Request(AReq);
    // The preset blocks for this request's transaction are delivered here by request id, and the
    // callback runs before the call returns.
    AQueue.ProcessResponse(AReq->ReqId());
    return got;
  }
  template <class TReq>
  boost::json::object AnswerHts(std::shared_ptr<TReq> AReq) {
    return Answer(HQ(), std::move(AReq));
  }
  template <class TReq>
  boost::json::object AnswerTrading(std::shared_ptr<TReq> AReq) {
    return Answer(TQ(), std::move(AReq));
  }
  void Holding(int ARow, const std::string& ACode, const std::string& AName) {
    Field("202021", "OutBlock4", "stk_code", ARow, ACode);
    // The name field carries "code / name", which the requests split into "#" and "@".
    Field("202021", "OutBlock4", "stk_name", ARow, ACode + " / " + AName);
    Field("202021", "OutBlock2", "jangbu_price", ARow, "70000.5");
    Field("202021", "OutBlock2", "debi", ARow, "-300");
    Field("202021", "OutBlock2", "m_gubun", ARow, "현금");
    Field("202021", "OutBlock2", "loan_date", ARow, "20261101");
  }
  void BalanceHeader() {
    Rows("202021", "OutBlock1", 1);
    Field("202021", "OutBlock1", "d1_dt", 0, "20261214");
    Field("202021", "OutBlock1", "dpo", 0, "1000000");
    Field("202021", "OutBlock1", "d2_dpo", 0, "900000");
    Field("202021", "OutBlock1", "tot_eval_amt", 0, "5000000");
    Field("202021", "OutBlock1", "tot_book_amt", 0, "4500000");
    Field("202021", "OutBlock1", "tot_cdt_amt", 0, "100000");
  }
  static std::string RowsText(const boost::json::object& AJO) {
    // "none" distinguishes a reply without "+" from one with an empty array, written "[]".
    const auto* a = FindArray(AJO, "+");
    return a ? JsonWrite(*a) : "none";
  }
};

TEST_F(AccountRequestsTest, HtsBalanceFillsTheStores) {
  BalanceHeader();
  Rows("202021", "OutBlock2", 2);
  Rows("202021", "OutBlock4", 2);
  Holding(0, "005930", "삼성전자");
  Holding(1, "000660", "SK하이닉스");
  // The password is passed in so the test can check it never reaches the log.
  const auto jo = AnswerHts(std::make_shared<hts::TRequest202021>("111", "Bal#pw9", nullptr));
  EXPECT_EQ(ReadStr(jo, "d1_dt"), "20261214");
  EXPECT_DOUBLE_EQ(ReadFloat(jo, "dpo"), 1000000);
  // Written after the totals of this reply reached the store: 900000 + 5000000 - 100000.
  EXPECT_DOUBLE_EQ(ReadFloat(jo, "TotalAssetAmt"), 5800000);
  const auto& rows = *FindArray(jo, "+");
  ASSERT_EQ(rows.size(), 2u);
  const auto& r0 = rows[0].as_object();
  // "#" is the code taken from the front of stk_name, and "@" is the name after the separator.
  EXPECT_EQ(ReadStr(r0, "#"), "005930");
  EXPECT_EQ(ReadStr(r0, "@"), "삼성전자");
  EXPECT_DOUBLE_EQ(ReadFloat(r0, "jangbu_price"), 70000.5);
  EXPECT_EQ(ReadInt(r0, "debi"), -300);
  EXPECT_EQ(ReadStr(r0, "m_gubun"), "현금");
  EXPECT_TRUE(r0.at("signal").as_object().empty());
  // loan_date belongs to the trading family's copy of this reply, so the hts reply leaves it out.
  EXPECT_FALSE(r0.contains("loan_date"));  // the trading copy's field

  auto& balance = hts::TAccBalance::Instance();
  EXPECT_DOUBLE_EQ(balance.Dpo, 1000000);
  EXPECT_DOUBLE_EQ(balance.Dpo2, 900000);
  EXPECT_DOUBLE_EQ(balance.TotBookAmt, 4500000);
  // The balance store reads the holdings from the reply blocks itself, so both codes become
  // entries.
  EXPECT_EQ(balance.Count(), 2);  // the store read the holdings itself
  EXPECT_TRUE(balance.Exists("000660"));
  // The same reply object is kept as the balance store's JO and as THtsData's JangoJO.
  EXPECT_EQ(balance.JO(), jo);
  EXPECT_EQ(hts::THtsData::Instance().JangoJO(), jo);
  const std::string log = Log();
  EXPECT_NE(log.find("DSO|202021("), std::string::npos) << log;
  EXPECT_EQ(log.find("Bal#pw9"), std::string::npos);
}

TEST_F(AccountRequestsTest, HtsOrderableCashProfitsAndOpenOrders) {
  Rows("204006", "OutBlock2", 1);
  Field("204006", "OutBlock2", "jumun_poss_hyun_amt", 0, "1234567");
  auto cash = AnswerHts(std::make_shared<hts::TRequest204006>("111", "pw"));
  EXPECT_DOUBLE_EQ(ReadFloat(cash, "jumun_poss_hyun_amt"), 1234567);
  // The orderable cash is also written into the balance store.
  EXPECT_DOUBLE_EQ(hts::TAccBalance::Instance().JumunPossHyunAmt, 1234567);

  Rows("205020", "OutBlock1", 1);
  Field("205020", "OutBlock1", "totprofit", 0, "-1500.5");
  Rows("205020", "OutBlock2", 2);
  Field("205020", "OutBlock2", "date", 0, "20261210");
  Field("205020", "OutBlock2", "tradeprofit", 0, "100");
  Field("205020", "OutBlock2", "date", 1, "20261211");
  // The profit query covers the seven days up to the fixture's current date.
  auto profit = AnswerHts(std::make_shared<hts::TRequest205020>("111", "pw", Date() - 7, Date()));
  EXPECT_DOUBLE_EQ(ReadFloat(profit, "totprofit"), -1500.5);
  ASSERT_EQ(FindArray(profit, "+")->size(), 2u);
  EXPECT_EQ(ReadStr((*FindArray(profit, "+"))[1].as_object(), "date"), "20261211");
  EXPECT_EQ(hts::THtsData::Instance().WeekProfitRateJO(), profit);
  // THtsData keeps the profit reply both on its own and under "wpr" in its JO.
  EXPECT_EQ(*FindObject(hts::THtsData::Instance().JO(), "wpr"), profit);

  Rows("210006", "OutBlock2", 2);
  Field("210006", "OutBlock2", "order_no", 0, "0000101");
  Field("210006", "OutBlock2", "jong_code", 0, "005930/삼성전자");
  // The order kind text starts with a colour tag in double braces before the label.
  Field("210006", "OutBlock2", "order_gubun", 0, "{{0000FF00}}매도");
  Field("210006", "OutBlock2", "order_price", 0, "70000");
  Field("210006", "OutBlock2", "non_contract_cnt", 0, "3");
  Field("210006", "OutBlock2", "jang_gubun", 0, "1");
  Field("210006", "OutBlock2", "jong_code", 1, " 000660 ");  // no "/": the whole text, trimmed
  auto open = AnswerHts(std::make_shared<hts::TRequest210006>("111", "pw", nullptr));
  const auto& rows = *FindArray(open, "+");
  ASSERT_EQ(rows.size(), 2u);
  // "#" is the first key of each open-order row.
  EXPECT_EQ(rows[0].as_object().begin()->key(), "#");  // the code comes first
  EXPECT_EQ(ReadStr(rows[0].as_object(), "#"), "005930");
  EXPECT_EQ(ReadInt(rows[0].as_object(), "order_price"), 70000);
  EXPECT_EQ(ReadInt(rows[0].as_object(), "jang_gubun"), 1);
  EXPECT_EQ(ReadStr(rows[1].as_object(), "#"), "000660");
  auto& orders = hts::TActiveOrders::Instance();
  EXPECT_EQ(orders.Count(), 2);
  // The sell-side unfilled total for the first code comes from that order's unfilled count of 3.
  EXPECT_EQ(orders.GetTotalSellMicheQty("005930"), 3);
  EXPECT_EQ(orders.JO(), open);
  const std::string log = Log();
  // The cash query logs a line with the orderable cash amount.
  EXPECT_NE(log.find("204006|주문 가능 현금:1234567"), std::string::npos) << log;
}

TEST_F(AccountRequestsTest, HtsTradeHistories) {
  Rows("201001", "OutBlock1", 1);
  Field("201001", "OutBlock1", "buy_qty_cnt", 0, "7");
  Field("201001", "OutBlock1", "mesu_yakjeong_amt", 0, "12.5");
  Rows("201001", "OutBlock2", 1);
  Field("201001", "OutBlock2", "ord_no", 0, "55");
  Field("201001", "OutBlock2", "non_deal_qty_cnt", 0, "4");
  auto today = AnswerHts(std::make_shared<hts::TRequest201001>("111", "pw", Date(), 0, 0, "",
                                                               nullptr, nullptr));
  EXPECT_EQ(ReadInt(today, "buy_qty_cnt"), 7);
  EXPECT_DOUBLE_EQ(ReadFloat(today, "mesu_yakjeong_amt"), 12.5);
  // The rows are copied as text, with unset fields as empty strings. non_deal_qty_cnt is the only
  // field turned into a number.
  EXPECT_EQ(RowsText(today),
            R"([{"ord_no":"55","stk_code":"","trde_tp_gubun":"","ord_qty_cnt":"","cntr_qty_cnt":"",)"
            R"("cntr_qsum_cnt":"","mdfy_qtyt_cnt":"","mdfy_tp_gubun":"","proc_yn_gubun":"",)"
            R"("mdm_tp":"","ord_v_no":"","stk_v_code":"","non_deal_qty_cnt":4}])");

  Rows("201007", "OutBlock2", 1);
  Rows("201007", "OutBlock3", 1);
  Field("201007", "OutBlock2", "stk_name", 0, "005930 / 삼성전자 우");
  Field("201007", "OutBlock2", "settle_amt", 0, "700000");
  Field("201007", "OutBlock3", "eja_amt", 0, "15");
  auto day = AnswerHts(std::make_shared<hts::TRequest201007>("111", Date(), "1", ""));
  const auto& d0 = (*FindArray(day, "+"))[0].as_object();
  EXPECT_EQ(ReadStr(d0, "#"), "005930");
  // The library text adds a suffix after the name, but "@" comes from the registered stock.
  EXPECT_EQ(ReadStr(d0, "@"), "삼성전자");  // the store's name, not the library's
  EXPECT_EQ(ReadStr(d0, "eja_amt"), "15");
  // A whole settle_amt is stored as an integer.
  EXPECT_TRUE(d0.at("settle_amt").is_int64());
  EXPECT_FALSE(d0.contains("crd_tp_gubun"));

  Rows("210016", "OutBlock1", 1);
  Field("210016", "OutBlock1", "medo_yakjeong_amt", 0, "3.5");
  Rows("210016", "OutBlock2", 1);
  Field("210016", "OutBlock2", "jong_code", 0, "000660/SK하이닉스");
  Field("210016", "OutBlock2", "order_cnt", 0, "9");
  // The requested object is passed along with the request.
  const boost::json::object asked{{"x", 1}};
  auto detail = AnswerHts(std::make_shared<hts::TRequest210016>("111", "pw", 0, 0, "", Date(),
                                                                &asked));
  EXPECT_DOUBLE_EQ(ReadFloat(detail, "medo_yakjeong_amt"), 3.5);
  const auto& t0 = (*FindArray(detail, "+"))[0].as_object();
  EXPECT_EQ(ReadStr(t0, "#"), "000660");
  EXPECT_EQ(ReadStr(t0, "@"), "SK하이닉스");
  EXPECT_EQ(ReadInt(t0, "order_cnt"), 9);
  // The detailed trade reply becomes THtsData's TodayTradeHistoryJO.
  EXPECT_EQ(hts::THtsData::Instance().TodayTradeHistoryJO(), detail);
  const std::string log = Log();
  EXPECT_NE(log.find("DSO|201001("), std::string::npos);
  EXPECT_NE(log.find("DSO|210016("), std::string::npos);
}

TEST_F(AccountRequestsTest, AnEmptyReplyStillAnswers) {
  Rows("210016", "OutBlock1", 1);
  // Only the header block has a row, and it has no fields set. The reply still comes back with the
  // totals, an empty "+" and no "<<".
  auto jo = AnswerTrading(std::make_shared<oalib::TRequest210016>("222", "pw", 0, 0, "", Date(), 0,
                                                                  nullptr, nullptr));
  EXPECT_TRUE(jo.contains("mesu_yakjeong_amt"));
  EXPECT_EQ(RowsText(jo), "[]");
  EXPECT_FALSE(jo.contains("<<"));
}

TEST_F(AccountRequestsTest, TradingTodaysOrdersStopAtTheTargetOrder) {
  Rows("201001", "OutBlock1", 1);
  Rows("201001", "OutBlock2", 10);
  for (int i = 0; i < 10; ++i) {
    // The order numbers run from "00100" to "00109". Row 3 alone has a credit-type kind.
    Field("201001", "OutBlock2", "ord_no", i, "00" + std::to_string(100 + i));
    Field("201001", "OutBlock2", "mdfy_tp_gubun", i, i == 3 ? "유통융자매수" : "현금매수");
  }
  auto target = std::make_shared<oalib::TRequest201001>("222", "pw", Date(), 0, 0, "035720",
                                                        nullptr, 103, nullptr);
  // Target 103 matches "00103", leading zeros ignored, so rows stop after it: 4 rows, and "00104"
  // is absent.
  EXPECT_EQ(RowsText(AnswerTrading(target)).find("00104"), std::string::npos);
  EXPECT_EQ(FindArray(target->RespJO(), "+")->size(), 4u);
  // The target row's kind is credit, so TargetIsCredit is true.
  EXPECT_TRUE(target->TargetIsCredit());

  auto missing = std::make_shared<oalib::TRequest201001>("222", "pw", Date(), 0, 0, "035720",
                                                         nullptr, 555, nullptr);
  AnswerTrading(missing);
  // An order number that is not found keeps all ten rows and reports no credit.
  EXPECT_EQ(FindArray(missing->RespJO(), "+")->size(), 10u);
  EXPECT_FALSE(missing->TargetIsCredit());
  // A cash order found: not credit.
  auto cash = std::make_shared<oalib::TRequest201001>("222", "pw", Date(), 0, 0, "035720",
                                                      nullptr, 101, nullptr);
  AnswerTrading(cash);
  // Target 101 stops after "00101", giving 2 rows.
  EXPECT_EQ(FindArray(cash->RespJO(), "+")->size(), 2u);
  EXPECT_FALSE(cash->TargetIsCredit());
}

TEST_F(AccountRequestsTest, TradingDetailedOrdersCopyTheLastRowOfTheTarget) {
  Rows("210016", "OutBlock1", 1);
  Rows("210016", "OutBlock2", 4);
  // Each row sets an order number, a "code/name" and a contract count.
  const auto row = [&](int i, const char* no, const char* code, const char* cnt) {
    Field("210016", "OutBlock2", "order_no", i, no);
    Field("210016", "OutBlock2", "jong_code", i, code);
    Field("210016", "OutBlock2", "contract_cnt", i, cnt);
  };
  row(0, "77", "035720/카카오", "1");
  row(1, "77", "000660/SK하이닉스", "2");  // same number, another stock
  row(2, "0077", "035720/카카오", "3");
  row(3, "78", "035720/카카오", "4");
  auto r = std::make_shared<oalib::TRequest210016>("222", "pw", 0, 0, "035720", Date(), 77,
                                                   nullptr, nullptr);
  // Rows 0 and 2 match the number and the code, since "0077" reads as 77. The last of them, row 2,
  // is copied into "<<", so contract_cnt is "3". Row 1 has another code, and row 3 has another
  // number.
  const auto jo = AnswerTrading(r);
  // The detailed list keeps every row, because only the today's-orders query stops at the target.
  EXPECT_EQ(FindArray(jo, "+")->size(), 4u);
  ASSERT_NE(FindObject(jo, "<<"), nullptr);
  EXPECT_EQ(ReadStr(*FindObject(jo, "<<"), "contract_cnt"), "3");
  // Trading rows carry "#" but no "@".
  EXPECT_FALSE((*FindArray(jo, "+"))[0].as_object().contains("@"));
}

TEST_F(AccountRequestsTest, TradingBalanceProfitsAndHistories) {
  BalanceHeader();
  Rows("202021", "OutBlock2", 1);
  Rows("202021", "OutBlock4", 1);
  Holding(0, "035720", "카카오");
  const double dpoBefore = hts::TAccBalance::Instance().Dpo;
  const auto bal = AnswerTrading(std::make_shared<oalib::TRequest202021>("222", "pw", true, nullptr));
  EXPECT_DOUBLE_EQ(ReadFloat(bal, "tot_eval_amt"), 5000000);
  // Only the hts balance adds TotalAssetAmt.
  EXPECT_FALSE(bal.contains("TotalAssetAmt"));
  EXPECT_EQ(ReadStr((*FindArray(bal, "+"))[0].as_object(), "loan_date"), "20261101");
  EXPECT_EQ(ReadStr((*FindArray(bal, "+"))[0].as_object(), "@"), "카카오");
  // The trading balance does not write into the shared balance store.
  EXPECT_DOUBLE_EQ(hts::TAccBalance::Instance().Dpo, dpoBefore);  // the HTS store is not this copy's

  Rows("205020", "OutBlock1", 1);
  Field("205020", "OutBlock1", "totpf_rate", 0, "1.25");
  Rows("205020", "OutBlock2", 3);
  const auto profit = AnswerTrading(
      std::make_shared<oalib::TRequest205020>("222", "pw", Date() - 7, Date(), nullptr));
  EXPECT_DOUBLE_EQ(ReadFloat(profit, "totpf_rate"), 1.25);
  // Three rows are announced in the row block, yet the trading profit reply carries only the
  // totals.
  EXPECT_FALSE(profit.contains("+"));  // totals only

  Rows("201007", "OutBlock2", 1);
  Rows("201007", "OutBlock3", 1);
  Field("201007", "OutBlock2", "stk_name", 0, "035720/카카오");
  Field("201007", "OutBlock2", "settle_amt", 0, "1234.5");
  Field("201007", "OutBlock2", "crd_tp_gubun", 0, "유통융자");
  const auto day = AnswerTrading(
      std::make_shared<oalib::TRequest201007>("222", Date(), "1", "", nullptr));
  const auto& d0 = (*FindArray(day, "+"))[0].as_object();
  // In the trading copy, a fractional settle_amt is kept as a float.
  EXPECT_DOUBLE_EQ(ReadFloat(d0, "settle_amt"), 1234.5);
  EXPECT_EQ(ReadStr(d0, "crd_tp_gubun"), "유통융자");
  EXPECT_EQ(ReadStr(d0, "#"), "035720");
  EXPECT_FALSE(d0.contains("@"));

  Rows("210006", "OutBlock2", 1);
  Field("210006", "OutBlock2", "jong_code", 0, "035720/카카오");
  const int32_t before = hts::TActiveOrders::Instance().Count();
  const auto open = AnswerTrading(std::make_shared<oalib::TRequest210006>("222", "pw", nullptr));
  EXPECT_EQ(ReadStr((*FindArray(open, "+"))[0].as_object(), "#"), "035720");
  // The trading open-orders reply leaves the shared open-order store unchanged.
  EXPECT_EQ(hts::TActiveOrders::Instance().Count(), before);
}

// Texts of a reply come whole up to the library's 1,024-character limit.
TEST_F(AccountRequestsTest, ReplyTextsAreReadUpTo1024Characters) {
  std::string name = "035720/";
  for (int i = 0; i < 100; ++i) name += "카카오 ";
  name += "끝";  // 708 characters
  const std::string gubun = std::string(900, 'x') + "end";
  Rows("201007", "OutBlock2", 1);
  Rows("201007", "OutBlock3", 1);
  Field("201007", "OutBlock2", "stk_name", 0, name);
  Field("201007", "OutBlock2", "crd_tp_gubun", 0, gubun);
  // Both families read the same preset blocks. Only the trading one includes crd_tp_gubun.
  for (const bool trading : {true, false}) {
    SCOPED_TRACE(trading ? "trading" : "HTS");
    const auto day = trading
                         ? AnswerTrading(std::make_shared<oalib::TRequest201007>("222", Date(), "1",
                                                                                 "", nullptr))
                         : AnswerHts(std::make_shared<hts::TRequest201007>("222", Date(), "1", ""));
    ASSERT_EQ(FindArray(day, "+")->size(), 1u);
    const auto& d0 = (*FindArray(day, "+"))[0].as_object();
    EXPECT_EQ(ReadStr(d0, "stk_name"), name);
    if (trading) {  // a field of that copy only
      EXPECT_EQ(ReadStr(d0, "crd_tp_gubun"), gubun);
    }
  }
}

// Replies that lack a block or announce more rows than a block holds end with a log line;
// nothing is made up and nothing waits.
TEST_F(AccountRequestsTest, BadRepliesEndWithALogLine) {
  auto& balance = hts::TAccBalance::Instance();
  // A marker value that must survive a balance reply without a header block.
  balance.Dpo = 42;
  // No header block, and code rows for only one of two holdings.
  Rows("202021", "OutBlock2", 2);
  Rows("202021", "OutBlock4", 1);
  Holding(0, "005930", "삼성전자");
  const auto bal = AnswerHts(std::make_shared<hts::TRequest202021>("111", "pw", nullptr));
  EXPECT_FALSE(bal.contains("not"));  // called back
  EXPECT_FALSE(bal.contains("dpo"));
  EXPECT_DOUBLE_EQ(balance.Dpo, 42);  // the totals it had
  EXPECT_EQ(FindArray(bal, "+")->size(), 1u);
  // The second holding has no code row, so it is left out instead of filed under an empty code.
  EXPECT_EQ(balance.Count(), 1);  // no holding filed under an empty code
  EXPECT_FALSE(balance.Exists(""));

  // Amounts of an executed trade list cut short.
  Rows("201007", "OutBlock2", 2);
  Rows("201007", "OutBlock3", 1);
  Field("201007", "OutBlock3", "eja_amt", 0, "9");
  // The block holds one row but the list has two, so the second row's amount is never read and
  // stays empty.
  Field("201007", "OutBlock3", "eja_amt", 1, "should not be read");
  const auto day = AnswerHts(std::make_shared<hts::TRequest201007>("111", Date(), "1", ""));
  ASSERT_EQ(FindArray(day, "+")->size(), 2u);
  EXPECT_EQ(ReadStr((*FindArray(day, "+"))[1].as_object(), "eja_amt"), "");

  // Orderable cash without its row keeps the amount.
  balance.JumunPossHyunAmt = 7;
  const auto cash = AnswerHts(std::make_shared<hts::TRequest204006>("111", "pw"));
  EXPECT_FALSE(cash.contains("jumun_poss_hyun_amt"));
  EXPECT_DOUBLE_EQ(balance.JumunPossHyunAmt, 7);
  // Every bad reply still finished its request: nothing is left in the active list.
  EXPECT_EQ(HQ().ActiveList().Count(), 0);

  const std::string log = Log();
  // Each bad reply logs the transaction code, the block and, for a short block, the row count
  // found and the count expected.
  EXPECT_NE(log.find("202021|응답 블록 없음|Block=OutBlock1"), std::string::npos) << log;
  EXPECT_NE(log.find("202021|응답 행 부족|Block=OutBlock4|Rows=1|Expected=2"), std::string::npos);
  EXPECT_NE(log.find("201007|응답 행 부족|Block=OutBlock3|Rows=1|Expected=2"), std::string::npos);
  EXPECT_NE(log.find("204006|응답 블록 없음|Block=OutBlock2"), std::string::npos);
}

// ---- what queues them --------------------------------------------------------------------------

// The HTS core's account-notice queries, callable from the test.
class THooksHtsLib : public hts::TYuantaLib {
 public:
  using hts::TYuantaLib::RequestAccountData;
  using hts::TYuantaLib::RequestDeferredBalance;
};

TEST_F(AccountRequestsTest, AccountNoticesQueueTheAccountQueries) {
  THooksHtsLib lib;
  // No account password has been confirmed yet, so nothing is queued.
  lib.RequestAccountData();  // password not yet confirmed: nothing
  EXPECT_TRUE(Hts->Sent.empty());
  auto& accounts = hts::TMyAccounts::Instance();
  accounts.NewAccount("111", "홍길동");
  accounts.SetDefaultAccId("111");
  accounts.SetDefaultAccPwd("pw");
  accounts.SetAccPwdChecked(true);
  lib.RequestAccountData();
  // With a confirmed account, four queries are queued in this order: open orders, balance,
  // orderable cash, then detailed orders.
  EXPECT_EQ(Hts->Sent, (std::vector<std::string>{"210006|-1", "202021|-1", "204006|-1", "210016|-1"}));
  // The time of this batch is recorded as the fixture's current time.
  EXPECT_DOUBLE_EQ(lib.LastAuto74Time(), Now());
  const auto in = InBlock();
  // The last in-block field set is the date of the detailed-orders query, and it is the fixture's
  // current date.
  EXPECT_EQ(in.back(), "S:date=20261211");  // today's orders
  // The deferred balance queues one more balance query and nothing else.
  lib.RequestDeferredBalance();
  EXPECT_EQ(Hts->Sent.back(), "202021|-1");
  EXPECT_EQ(Hts->Sent.size(), 5u);
}

TEST_F(AccountRequestsTest, CancelAllQueuesACancelPerOpenOrder) {
  auto& accounts = hts::TMyAccounts::Instance();
  accounts.NewAccount("111", "홍길동");
  accounts.SetDefaultAccId("111");
  accounts.SetDefaultAccPwd("pw");
  accounts.SetAccPwdChecked(true);
  Set("codeinfo.3.4.005930", "1");
  Set("codeinfo.3.4.000660", "1");
  Rows("210006", "OutBlock2", 3);
  const auto order = [&](int i, const char* no, const char* code, const char* kind, const char* left) {
    Field("210006", "OutBlock2", "order_no", i, no);
    Field("210006", "OutBlock2", "jong_code", i, code);
    Field("210006", "OutBlock2", "order_gubun", i, kind);
    Field("210006", "OutBlock2", "non_contract_cnt", i, left);
  };
  order(0, "101", "005930/삼성전자", "{{FF000000}}매수", "3");
  order(1, "102", "005930/삼성전자", "{{0000FF00}}매도", "2");
  order(2, "103", "000660/SK하이닉스", "{{FF000000}}매수", "5");
  auto& orders = hts::TActiveOrders::Instance();
  // Loads the three preset open orders into the store, which is where the cancels take their
  // orders from.
  orders.UpdateValues();
  // Reading the recorded in-block fields empties them, so the checks below only see the cancels.
  InBlock();

  // Cancelling every buy order returns the unfilled total, 3 + 5 = 8, and queues one cancel per
  // order.
  EXPECT_EQ(orders.CancelOrders(hts::TOrderType::otBid), 8);
  ASSERT_EQ(HQ().ActiveList().Count(), 2);
  EXPECT_EQ(HQ().ActiveList().Items()[0]->ClassName(), "TRequestCancelOrder");
  const auto in = InBlock();
  const auto has = [&](const std::string& AField) {
    return std::count(in.begin(), in.end(), AField);
  };
  EXPECT_EQ(has("S:org_order_no=103"), 1);  // last first
  EXPECT_EQ(has("S:org_order_no=101"), 1);
  // Orders are cancelled from the last to the first, so order 103 goes out before 101.
  EXPECT_LT(std::find(in.begin(), in.end(), "S:org_order_no=103"),
            std::find(in.begin(), in.end(), "S:org_order_no=101"));
  EXPECT_EQ(has("S:acnt_aid=111"), 2);

  // Only the one sell order of the first code is cancelled, giving its 2 unfilled.
  EXPECT_EQ(orders.CancelOrders("005930", hts::TOrderType::otAsk), 2);
  // In a cancel's in block, the original order number is the fourth field set.
  EXPECT_EQ(InBlock()[3], "S:org_order_no=102");
  // The second code has no sell order, so nothing is cancelled or queued.
  EXPECT_EQ(orders.CancelOrders("000660", hts::TOrderType::otAsk), 0);
  EXPECT_TRUE(InBlock().empty());
  // Cancelling does not remove orders from the store. They stay until the next refresh.
  EXPECT_EQ(orders.Count(), 3);  // until the next refresh

  const std::string log = Log();
  EXPECT_NE(log.find("전체 주문 취소 시작"), std::string::npos);
  // The cancel-all form logs a line for each order with its code, name, kind, original number and
  // unfilled count.
  EXPECT_NE(log.find("[TActiveOrders.CancelOrders] 주문 취소|종목코드=000660|종목명=SK하이닉스|"
                     "주문유형=매수|원주문번호=103|미체결=5"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("전체 주문 취소 종료|종목코드=000660|종목명=SK하이닉스"), std::string::npos);
  // The by-stock form keeps its per-order line out of the log file.
  EXPECT_EQ(log.find("원주문번호=102"), std::string::npos);
}

}  // namespace
}  // namespace vantora
