/*
 * Tests the order and account requests of two families: the hts:: classes and the oalib:: trading
 * classes. It checks the transaction id each request picks and the in-block fields PrepareRequest
 * writes, in order. It also checks how replies become response JSON and callbacks, and how the
 * trading queue handles duplicates in its waiting list. Passwords must reach the library but never
 * the log or the request JSON. The fixture scripts answers with Rows and Field, and it reads the
 * recorded in-block writes with InBlock, the library calls with Calls and the log with Log.
 */
#include <gtest/gtest.h>

#include <functional>

#include "Hts.Stocks.h"
#include "Hts.Yuanta.Accounts.h"
#include "Hts.Yuanta.Requests.Orders.h"
#include "OpenApi.Libs.Yuanta.Lib.h"
#include "OpenApi.Libs.Yuanta.Requests.Accounts.h"
#include "OpenApi.Libs.Yuanta.Requests.Orders.h"
#include "Platform.JsonRead.h"
#include "Yuanta.Requests.Orders.h"
#include "YuantaOrdAccFixture.h"

namespace vantora {
namespace {

using Fields = std::vector<std::string>;

class OrderRequestsTest : public test::TOrdAccTest {
 protected:
  void SetUp() override {
    TOrdAccTest::SetUp();
    if (HasFatalFailure()) return;
    // The stock name registered here shows up in the HTS log lines as stockname.
    hts::TStocks::Instance().Stock("005930", "삼성전자");
    // Market divisions: the HTS core asks the library per code, the trading core keeps the
    // code tables it loaded.
    Set("codeinfo.3.4.005930", "1");
    // "K1" is not a number, so the HTS cancel for 123456 sends jang_gubun 0. "1" for 005930 gives
    // 1.
    Set("codeinfo.3.4.123456", "K1");
    // One code in table 0: 035720 with a name, division 11 and a long code. The trading cancel
    // reads jang_gubun 11 from here, and an absent code such as 999999 gives 0.
    Set("codecount.0", "1");
    Set("codeindex.0.0.0", "035720");
    Set("codeindex.0.2.0", "카카오");
    Set("codeindex.0.4.0", "11");
    Set("codeindex.0.1.0", "KR035720");
    oalib::TYuantaLib::Instance().LoadStocks([](auto&&...) {});
    InBlock();  // what the loading recorded
  }
};

// ---- the order-type texts ----------------------------------------------------------------------

TEST(OrderTypeTexts, ConditionAndTypeSent) {
  // Meme is the caller's type text, Cond the expected jumun_condition, and Sent the meme_gubun
  // that RealMemeGubun yields for it.
  struct TCase {
    const char* Meme;
    const char* Cond;
    const char* Sent;
  };
  for (const auto& c : std::vector<TCase>{{"01", "00", "01"},
                                          {"I1", "01", "01"},
                                          {"F1", "02", "01"},
                                          {"i1", "00", "01"},   // case only matters for the condition
                                          {"f2", "00", "05"},
                                          {"05", "00", "05"},
                                          {"I2", "01", "05"},
                                          {"12", "00", "12"},
                                          {"I3", "01", "12"},
                                          {"F3", "02", "F3"},   // no FOK form of the third type
                                          {"I", "00", "I"},     // one character: no condition
                                          {"", "00", ""}}) {
    EXPECT_EQ(yuanta::JumunCondition(c.Meme), c.Cond) << c.Meme;
    EXPECT_EQ(yuanta::RealMemeGubun(c.Meme), c.Sent) << c.Meme;
  }
  // Spaces are trimmed and the text is read as a number. Text that is not a number, or empty text,
  // gives 0.
  EXPECT_EQ(yuanta::JangCodeOf(" 11 "), 11);
  EXPECT_EQ(yuanta::JangCodeOf("K1"), 0);
  EXPECT_EQ(yuanta::JangCodeOf(""), 0);
}

// ---- in-blocks ---------------------------------------------------------------------------------

TEST_F(OrderRequestsTest, HtsInBlocksInOrder) {
  // Make builds a fresh request for each case, so no state carries over from an earlier case.
  struct TCase {
    const char* Name;
    std::function<hts::TRequestPtr()> Make;
    const char* DSOId;
    Fields Expected;
  };
  const std::vector<TCase> cases{
      {"buy IOC",
       [] {
         // Unlike the trading core, the HTS core sends the type text I1 as given, with condition
         // 01 derived from it.
         return std::make_shared<hts::TRequestOrder>("005930", "111", "4321", "I1",
                                                     hts::TOrderReqType::ortMesu, 70000, 10);
       },
       "100001",
       {"S:acnt_aid=111", "S:gds_acnt_tp=A01010001", "S:passwd=4321", "S:meme_gubun=I1",
        "S:jong_code=005930", "S:jang_gubun=0", "L:order_cnt=10", "L:order_price=70000",
        "S:jumun_condition=01"}},
      {"sell, one-character type",
       [] {
         // A one-character type is sent unchanged with condition 00, and a sell takes id 100002.
         return std::make_shared<hts::TRequestOrder>("005930", "111", "4321", "I",
                                                     hts::TOrderReqType::ortMedo, 71000, 3);
       },
       "100002",
       {"S:acnt_aid=111", "S:gds_acnt_tp=A01010001", "S:passwd=4321", "S:meme_gubun=I",
        "S:jong_code=005930", "S:jang_gubun=0", "L:order_cnt=3", "L:order_price=71000",
        "S:jumun_condition=00"}},
      {"cancel",
       [] { return std::make_shared<hts::TRequestCancelOrder>("005930", "111", "4321", "0012345"); },
       "100004",
       {"S:acnt_aid=111", "S:gds_acnt_tp=A01010001", "S:passwd=4321", "S:org_order_no=0012345",
        "S:time_gubun=1", "S:mod_can_gubun=4", "S:jong_code=005930", "L:jang_gubun=1"}},
      {"cancel, market text no number",
       [] { return std::make_shared<hts::TRequestCancelOrder>("123456", "111", "4321", "9"); },
       "100004",
       {"S:acnt_aid=111", "S:gds_acnt_tp=A01010001", "S:passwd=4321", "S:org_order_no=9",
        "S:time_gubun=1", "S:mod_can_gubun=4", "S:jong_code=123456", "L:jang_gubun=0"}},
  };
  // Calling InBlock before PrepareRequest discards earlier writes, so the comparison sees only
  // this request's fields in the order they were written.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto r = c.Make();
    EXPECT_EQ(r->DSOId(), c.DSOId);
    EXPECT_EQ(r->ReqType(), hts::TReqType::rtOrder);
    InBlock();
    r->PrepareRequest();
    EXPECT_EQ(InBlock(), c.Expected);
    EXPECT_TRUE(r->ReqJO().empty());  // nothing of the order, least of all its password
  }
  // The HTS log lines list the prepared fields without the password. They show the stock name from
  // TStocks and the price with thousands separators, so 70000 appears as 70,000.
  const std::string log = Log();
  EXPECT_NE(log.find("[주문 준비] acnt_aid=111|meme_gubun=I1|jong_code=005930|stockname=삼성전자|"
                     "order_cnt=10|order_price=70,000"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("[취소 주문 준비] acnt_aid=111|org_order_no=0012345|time_gubun=1|"
                     "mod_can_gubun=4|jong_code=005930|stockname=삼성전자|jang_gubun=1"),
            std::string::npos);
  // Password 4321 was written to every in-block above but appears nowhere in the log.
  EXPECT_EQ(log.find("4321"), std::string::npos);
}

TEST_F(OrderRequestsTest, TradingInBlocksInOrder) {
  using oalib::TOrderReqType;
  struct TCase {
    const char* Name;
    std::function<oalib::TRequestPtr()> Make;
    const char* DSOId;
    Fields Expected;
  };
  const std::vector<TCase> cases{
      {"buy IOC sends the plain type",
       [] {
         // The trading core sends RealMemeGubun of the text: I1 goes out as 01 with condition 01.
         return std::make_shared<oalib::TRequestOrder>("035720", "222", "pw22", "I1",
                                                       TOrderReqType::ortMesu, 50000, 2, nullptr);
       },
       "100001",
       {"S:acnt_aid=222", "S:gds_acnt_tp=A01010001", "S:passwd=pw22", "S:meme_gubun=01",
        "S:jong_code=035720", "S:jang_gubun=0", "L:order_cnt=2", "L:order_price=50000",
        "S:jumun_condition=01"}},
      {"lower-case FOK: mapped type, no condition",
       [] {
         // A price of 0 is written as given. Lower-case f2 becomes 05, with condition 00.
         return std::make_shared<oalib::TRequestOrder>("035720", "222", "pw22", "f2",
                                                       TOrderReqType::ortMedo, 0, 5, nullptr);
       },
       "100002",
       {"S:acnt_aid=222", "S:gds_acnt_tp=A01010001", "S:passwd=pw22", "S:meme_gubun=05",
        "S:jong_code=035720", "S:jang_gubun=0", "L:order_cnt=5", "L:order_price=0",
        "S:jumun_condition=00"}},
      {"unmapped type sent unchanged",
       [] {
         // TRequestOrder takes its id from the order kind, so ortModify gives 100003. F3 has no
         // mapping, so it is sent as F3 with condition 02.
         return std::make_shared<oalib::TRequestOrder>("035720", "222", "pw22", "F3",
                                                       TOrderReqType::ortModify, 1, 1, nullptr);
       },
       "100003",
       {"S:acnt_aid=222", "S:gds_acnt_tp=A01010001", "S:passwd=pw22", "S:meme_gubun=F3",
        "S:jong_code=035720", "S:jang_gubun=0", "L:order_cnt=1", "L:order_price=1",
        "S:jumun_condition=02"}},
      {"cancel",
       [] { return std::make_shared<oalib::TRequestCancelOrder>("035720", "222", "pw22", 777, nullptr); },
       "100004",
       {"S:acnt_aid=222", "S:gds_acnt_tp=A01010001", "S:passwd=pw22", "S:org_order_no=777",
        "S:time_gubun=1", "S:mod_can_gubun=4", "S:jong_code=035720", "L:jang_gubun=11"}},
      {"cancel of an unknown stock",
       [] { return std::make_shared<oalib::TRequestCancelOrder>("999999", "222", "pw22", 8, nullptr); },
       "100004",
       {"S:acnt_aid=222", "S:gds_acnt_tp=A01010001", "S:passwd=pw22", "S:org_order_no=8",
        "S:time_gubun=1", "S:mod_can_gubun=4", "S:jong_code=999999", "L:jang_gubun=0"}},
      {"modify sends the caller's type",
       [] {
         // Modify sends the caller's I2 without mapping it and writes its fields in its own order.
         // mod_can_gubun is 2 here and 4 for a cancel.
         return std::make_shared<oalib::TRequestModifyOrder>("035720", "222", "pw22", "I2", 778,
                                                             51000, 4, nullptr);
       },
       "100003",
       {"S:acnt_aid=222", "S:gds_acnt_tp=A01010001", "S:passwd=pw22", "S:meme_gubun=I2",
        "S:org_order_no=778", "L:order_cnt=4", "L:order_price=51000", "S:time_gubun=1",
        "S:mod_can_gubun=2", "S:jong_code=035720", "L:jang_gubun=11", "S:jumun_condition=01"}},
      {"credit buy",
       [] {
         // The credit buy writes no gds_acnt_tp field; it writes credit_gubun 01 instead.
         return std::make_shared<oalib::TRequest101001>("035720", "222", "pw22", "F1",
                                                        TOrderReqType::ortMesu, 49000, 7, nullptr);
       },
       "101001",
       {"S:acnt_aid=222", "S:passwd=pw22", "S:meme_gubun=01", "S:credit_gubun=01",
        "S:jong_code=035720", "S:jang_gubun=0", "L:order_cnt=7", "L:order_price=49000",
        "S:jumun_condition=02"}},
      {"credit sell of a loan",
       [] {
         // The credit sell of a loan uses credit_gubun 11 and adds the loan date and an
         // onoff_gubun flag.
         return std::make_shared<oalib::TRequest101002>("035720", "222", "pw22", "12",
                                                        TOrderReqType::ortMedo, 52000, 7,
                                                        "20261201", nullptr);
       },
       "101002",
       {"S:acnt_aid=222", "S:passwd=pw22", "S:meme_gubun=12", "S:credit_gubun=11",
        "S:jong_code=035720", "S:jang_gubun=0", "L:order_cnt=7", "L:order_price=52000",
        "S:loan_date=20261201", "B:onoff_gubun=0", "S:jumun_condition=00"}},
      {"orderable amount",
       [] {
         // The positional form writes jang_gubun 2 and sawon_gubun 0 as B fields.
         return std::make_shared<oalib::TRequest215001>("222", "pw22", "035720", "01", 2, 0,
                                                        nullptr);
       },
       "215001",
       {"S:acnt_aid=222", "S:passwd=pw22", "S:jong_code=035720", "S:cdt_tp=01",
        "B:jang_gubun=2", "B:sawon_gubun=0"}},
      {"orderable amount from a request object",
       [] {
         // Built from an object, the request writes only the known keys; memo is not an in-block
         // field.
         return std::make_shared<oalib::TRequest215001>(
             boost::json::object{{"acnt_aid", "222"}, {"passwd", "pw22"}, {"jong_code", "035720"},
                                 {"cdt_tp", "00"}, {"jang_gubun", 1}, {"sawon_gubun", 1},
                                 {"memo", "x"}},
             nullptr);
       },
       "215001",
       {"S:acnt_aid=222", "S:passwd=pw22", "S:jong_code=035720", "S:cdt_tp=00",
        "B:jang_gubun=1", "B:sawon_gubun=1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto r = c.Make();
    EXPECT_EQ(r->DSOId(), c.DSOId);
    InBlock();
    r->PrepareRequest();
    EXPECT_EQ(InBlock(), c.Expected);
    // Unsafe before: the orderable-amount query kept the password in its request JSON.
    EXPECT_EQ(r->JO().find("passwd"), r->JO().end());
  }
}

TEST_F(OrderRequestsTest, CreditClassesTakeTheirIdFromTheOrderKind) {
  using oalib::TOrderReqType;
  // The credit classes take their id from the order kind, not from the class: a 101001 object for
  // a sell is 101002, and a 101002 object for a modify is 100003.
  EXPECT_EQ(oalib::TRequest101001("035720", "2", "p", "01", TOrderReqType::ortMedo, 1, 1, nullptr)
                .DSOId(),
            "101002");
  EXPECT_EQ(oalib::TRequest101002("035720", "2", "p", "01", TOrderReqType::ortModify, 1, 1, "",
                                  nullptr)
                .DSOId(),
            "100003");
  // Built from an object, the request keeps other keys such as memo but drops passwd, which leaves
  // two keys: acnt_aid and memo.
  const oalib::TRequest215001 q(boost::json::object{{"acnt_aid", "1"}, {"passwd", "x"},
                                                    {"memo", "kept"}},
                                nullptr);
  EXPECT_EQ(ReadStr(q.JO(), "memo"), "kept");
  EXPECT_EQ(q.JO().size(), 2u);
}

// ---- replies -----------------------------------------------------------------------------------

TEST_F(OrderRequestsTest, HtsRepliesOrderWithoutAndCancelWithCallback) {
  std::vector<std::string> calls;
  auto order = std::make_shared<hts::TRequestOrder>("005930", "111", "4321", "01",
                                                    hts::TOrderReqType::ortMesu, 70000, 1);
  // This callback is set, but the expected calls below show it does not run for the cash order.
  order->OnRequestResponse = [&](hts::TRequest&) { calls.push_back("order"); };
  auto cancel = std::make_shared<hts::TRequestCancelOrder>("005930", "111", "4321", "55");
  cancel->OnRequestResponse = [&](hts::TRequest& R) {
    calls.push_back("cancel:" + ReadStr(R.RespJO(), "msg"));
  };
  HQ().Request(order);
  HQ().Request(cancel);
  Rows("100001", "OutBlock1", 1);
  Field("100001", "OutBlock1", "msg", 0, "매수주문이 접수되었습니다");
  Rows("100004", "OutBlock1", 1);
  Field("100004", "OutBlock1", "msg", 0, "취소주문 완료");
  // Each reply is processed by the request's own id, after the blocks have been scripted.
  HQ().ProcessResponse(order->ReqId());
  HQ().ProcessResponse(cancel->ReqId());
  // The cash order of this copy has no call-back; the cancel has.
  EXPECT_EQ(calls, Fields{"cancel:취소주문 완료"});
  EXPECT_TRUE(order->IsReqDone());
  EXPECT_EQ(ReadStr(order->RespJO(), "msg"), "매수주문이 접수되었습니다");
  // Both replies release their library data, in the order the replies were processed.
  EXPECT_EQ(Hts->Released, (std::vector<int32_t>{1001, 1002}));
  const std::string log = Log();
  EXPECT_NE(log.find("매수주문이 접수되었습니다"), std::string::npos);
}

TEST_F(OrderRequestsTest, TradingRepliesCarryTheOrderNumber) {
  struct TCase {
    const char* Msg;
    int32_t On;
  };
  // The order number is the text after the last colon, read with spaces trimmed. No colon gives 0,
  // "12a" is not a number and gives 0, and in "a:1:77" only 77 counts.
  for (const auto& c : std::vector<TCase>{{"주문이 접수되었습니다:  12345 ", 12345},
                                          {"접수 완료", 0},
                                          {"주문번호: 12a", 0},
                                          {"a:1:77", 77}}) {
    SCOPED_TRACE(c.Msg);
    // The starting value of -1 shows whether the callback ran at all, since 0 is a valid result.
    int32_t on = -1;
    auto r = std::make_shared<oalib::TRequestOrder>(
        "035720", "222", "pw22", "01", oalib::TOrderReqType::ortMesu, 1, 1,
        [&](oalib::TRequest& R) { on = ReadInt(R.RespJO(), "on", -1); });
    TQ().Request(r);
    Rows("100001", "OutBlock1", 1);
    Field("100001", "OutBlock1", "msg", 0, c.Msg);
    TQ().ProcessResponse(r->ReqId());
    EXPECT_EQ(on, c.On);
  }
  // Modify and cancel answer the same way.
  int32_t on = -1;
  auto m = std::make_shared<oalib::TRequestModifyOrder>(
      "035720", "222", "pw22", "01", 5, 1, 1,
      [&](oalib::TRequest& R) { on = ReadInt(R.RespJO(), "on", -1); });
  TQ().Request(m);
  Rows("100003", "OutBlock1", 1);
  // "정정:4321" yields 4321 by the same last-colon rule.
  Field("100003", "OutBlock1", "msg", 0, "정정:4321");
  TQ().ProcessResponse(m->ReqId());
  EXPECT_EQ(on, 4321);
}

TEST_F(OrderRequestsTest, TradingCreditAndAmountReplies) {
  boost::json::object credit, amount;
  auto c = std::make_shared<oalib::TRequest101001>(
      "035720", "222", "pw22", "01", oalib::TOrderReqType::ortMesu, 1, 1,
      [&](oalib::TRequest& R) { credit = R.RespJO(); });
  auto a = std::make_shared<oalib::TRequest215001>(
      "222", "pw22", "035720", "00", 2, 0, [&](oalib::TRequest& R) { amount = R.RespJO(); });
  TQ().Request(c);
  TQ().Request(a);
  Rows("101001", "OutBlock1", 1);
  Field("101001", "OutBlock1", "msg", 0, "신용매수 접수");
  Rows("215001", "OutBlock1", 1);
  Field("215001", "OutBlock1", "margin_amt", 0, "1500000.5");
  Field("215001", "OutBlock1", "max_amt", 0, "3000000");
  TQ().ProcessResponse(c->ReqId());
  TQ().ProcessResponse(a->ReqId());
  // The credit reply is the whole response: each block is an array of row objects.
  EXPECT_EQ(boost::json::serialize(credit), R"({"OutBlock1":[{"msg":"신용매수 접수"}]})");
  // The amount reply holds OutBlock1's fields at top level, read here as numbers.
  EXPECT_DOUBLE_EQ(ReadFloat(amount, "margin_amt"), 1500000.5);
  EXPECT_DOUBLE_EQ(ReadFloat(amount, "max_amt"), 3000000);
}

TEST_F(OrderRequestsTest, AReplyWithoutItsBlockEndsWithALogLine) {
  int32_t on = -1;
  // amount starts with a key, so an empty object proves that the callback replaced it.
  boost::json::object amount{{"x", 1}};
  auto r = std::make_shared<oalib::TRequestCancelOrder>(
      "035720", "222", "pw22", 1, [&](oalib::TRequest& R) { on = ReadInt(R.RespJO(), "on", -1); });
  auto a = std::make_shared<oalib::TRequest215001>(
      "222", "pw22", "035720", "00", 2, 0, [&](oalib::TRequest& R) { amount = R.RespJO(); });
  TQ().Request(r);
  TQ().Request(a);
  // With no block scripted, each request still calls back, leaves the active list and logs its id
  // with the missing block's name.
  TQ().ProcessResponse(r->ReqId());  // nothing scripted: no OutBlock1
  TQ().ProcessResponse(a->ReqId());
  // A cancel without a reply block reports order number 0 rather than -1.
  EXPECT_EQ(on, 0);
  EXPECT_TRUE(amount.empty());  // called back, without made-up amounts
  EXPECT_EQ(TQ().ActiveList().Count(), 0);
  const std::string log = Log();
  EXPECT_NE(log.find("100004|응답 블록 없음|Block=OutBlock1"), std::string::npos) << log;
  EXPECT_NE(log.find("215001|응답 블록 없음|Block=OutBlock1"), std::string::npos);
}

// Fault mended in the trading queue: a waiting order is never replaced by a later one.
TEST_F(OrderRequestsTest, EveryOrderPlacingClassSurvivesDeDuplication) {
  using oalib::TOrderReqType;
  // The trading side is marked logged out for this test, and the counts below show what the
  // waiting list kept.
  Trading->LoggedIn = false;
  const std::vector<std::function<oalib::TRequestPtr()>> orders{
      [] { return std::make_shared<oalib::TRequestOrder>("035720", "2", "p", "01", TOrderReqType::ortMesu, 1, 1, nullptr); },
      [] { return std::make_shared<oalib::TRequestCancelOrder>("035720", "2", "p", 1, nullptr); },
      [] { return std::make_shared<oalib::TRequestModifyOrder>("035720", "2", "p", "01", 1, 1, 1, nullptr); },
      [] { return std::make_shared<oalib::TRequest101001>("035720", "2", "p", "01", TOrderReqType::ortMesu, 1, 1, nullptr); },
      [] { return std::make_shared<oalib::TRequest101002>("035720", "2", "p", "01", TOrderReqType::ortMedo, 1, 1, "20261201", nullptr); },
  };
  for (const auto& make : orders) {
    auto first = make();
    EXPECT_TRUE(first->IsOrderPlacing()) << first->ClassName();
    TQ().AddToWaitingList(first);
    TQ().AddToWaitingList(make());
  }
  // Five order-placing kinds added twice each: all ten are kept.
  EXPECT_EQ(TQ().WaitingList().Count(), 10);
  // Queries of one id still replace each other.
  auto q1 = std::make_shared<oalib::TRequest215001>("2", "p", "035720", "00", 1, 0, nullptr);
  // q1 and q2 share a class and id and differ only in cdt_tp. q2 replaces q1, so the count rises
  // by one and q2 is at the front.
  auto q2 = std::make_shared<oalib::TRequest215001>("2", "p", "035720", "01", 1, 0, nullptr);
  EXPECT_FALSE(q1->IsOrderPlacing());
  TQ().AddToWaitingList(q1);
  TQ().AddToWaitingList(q2);
  EXPECT_EQ(TQ().WaitingList().Count(), 11);
  EXPECT_EQ(TQ().WaitingList().Items().front(), q2);
  // The 210006 query is also not order-placing, so the same replacing rule would apply to it.
  EXPECT_FALSE(oalib::TRequest210006("2", "p", nullptr).IsOrderPlacing());
}

// No password reaches a log line, whatever the requests' ends: replies, library errors,
// refusals and time-outs.
TEST_F(OrderRequestsTest, NoPasswordInAnyLogAfterEveryOrderRequest) {
  using oalib::TOrderReqType;
  // The two passwords differ but share "Pw#", so the last check also catches a partial copy of
  // either.
  const std::string hpw = "HtsPw#8812", tpw = "TrdPw#7731";
  auto& accounts = hts::TMyAccounts::Instance();
  accounts.NewAccount("111", "홍길동");
  accounts.SetDefaultAccId("111");
  accounts.SetDefaultAccPwd(hpw);
  accounts.SetAccPwdChecked(true);
  // Every order id answers with "처리:100", so each trading reply carries order number 100. 215001
  // gets one row with no fields set.
  for (const char* dso : {"100001", "100002", "100003", "100004", "101001", "101002"}) {
    Rows(dso, "OutBlock1", 1);
    Field(dso, "OutBlock1", "msg", 0, "처리:100");
  }
  Rows("215001", "OutBlock1", 1);
  int callbacks = 0;
  const auto cb = [&](oalib::TRequest&) { ++callbacks; };
  // Each kind three times: answered, failed in the library, timed out / refused.
  for (int round = 0; round < 3; ++round) {
    // -5 is the first answer of each library in round two, so that round's first request fails at
    // once and the rest stay active until they go stale.
    if (round == 2) Hts->Answers = {-5}, Trading->Answers = {-5};  // the first of the round refused
    // Three HTS requests: a buy that uses the default account and password set above, a sell with
    // an explicit account and password, and a cancel.
    HQ().RequestOrder("005930", "I1", hts::TOrderReqType::ortMesu, 70000, 1);
    HQ().RequestOrder("005930", "01", "111", hpw, hts::TOrderReqType::ortMedo, 70000, 1);
    HQ().RequestCancelOrder("005930", "77");
    // Seven trading requests, each with the counting callback: cash buy, credit buy, credit sell
    // of a loan, modify, cancel, and two orderable-amount queries.
    TQ().RequestOrder("222", tpw, "035720", "01", TOrderReqType::ortMesu, 1, 1, oa::TMoneyType::mCash, "", cb);
    TQ().RequestOrder("222", tpw, "035720", "01", TOrderReqType::ortMesu, 1, 1, oa::TMoneyType::mCredit, "", cb);
    TQ().RequestOrder("222", tpw, "035720", "01", TOrderReqType::ortMedo, 1, 1, oa::TMoneyType::mCredit, "20261201", cb);
    TQ().RequestModifyOrder("222", tpw, "035720", "01", 5, 1, 1, cb);
    TQ().RequestCancelOrder("222", tpw, "035720", 5, cb);
    TQ().Request215001("222", tpw, true, "035720", cb);
    TQ().Request(std::make_shared<oalib::TRequest215001>(
        boost::json::object{{"acnt_aid", "222"}, {"passwd", tpw}, {"jong_code", "035720"}}, cb));
    // Copies of the active lists are taken first, so the loops walk a fixed set while processing
    // removes requests.
    const auto hts = HQ().ActiveList().Items();
    const auto trd = TQ().ActiveList().Items();
    for (const auto& r : hts) {
      if (round == 0) HQ().ProcessResponse(r->ReqId());
      if (round == 1) HQ().ProcessError(r->ReqId(), 201, "주문 실패");
    }
    for (const auto& r : trd) {
      if (round == 0) TQ().ProcessResponse(r->ReqId());
      if (round == 1) TQ().ProcessError(r->ReqId(), 201, "주문 실패");
    }
  }
  // Advance counts in days, so 21/86400 is 21 seconds: enough for both queues to drop the
  // round-two requests as stale.
  Clock->Advance(21.0 / 86400);
  HQ().CheckProcessStaleRequests();
  TQ().CheckProcessStaleRequests();
  EXPECT_EQ(HQ().ActiveList().Count() + TQ().ActiveList().Count(), 0);
  EXPECT_EQ(callbacks, 15);  // seven answered, seven failed, the refused one
  // The passwords did reach the library.
  const std::string calls = Calls();
  // The library's call record holds each password after "passwd|", which shows the requests did
  // send them.
  EXPECT_NE(calls.find("passwd|" + hpw), std::string::npos);
  EXPECT_NE(calls.find("passwd|" + tpw), std::string::npos);
  const std::string log = Log();
  EXPECT_NE(log.find("[주문 준비]"), std::string::npos);
  EXPECT_NE(log.find("주문 실패"), std::string::npos);
  EXPECT_EQ(log.find(hpw), std::string::npos);
  EXPECT_EQ(log.find(tpw), std::string::npos);
  // The shared "Pw#" part is also absent, so no fragment of either password was logged.
  EXPECT_EQ(log.find("Pw#"), std::string::npos);
}

}  // namespace
}  // namespace vantora
