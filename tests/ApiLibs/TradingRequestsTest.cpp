/*
 * Tests the trading request queue TRequests through a scripted sender and logging test requests.
 * The sender records each accepted send as DSOId#Seq, each released id, and each SetMarketClosed
 * call. Each request writes its callback outcome into the fixture's Calls vector, and it can be
 * made to throw from its reply or error handler. Requests queue while the sender reports logged
 * out, and a later CheckProcessRequests sends them. The fixture's clock drives the stale-request
 * passes.
 */
#include <gtest/gtest.h>

#include <deque>
#include <stdexcept>

#include "OpenApi.Libs.Yuanta.Requests.h"
#include "TestSupport.h"
#include "YuantaRequestsFixture.h"

namespace vantora::oalib {
namespace {

class TScriptedSender : public IRequestSender, public test::TScriptedAnswers {
 public:
  TScriptedSender() : TScriptedAnswers(2001) {}
  // Counts SetMarketClosed calls; the exception test expects exactly one, after the 201 error.
  int MarketClosed = 0;

  bool IsLoggedin() override { return LoggedIn; }
  int32_t SendRequest(TRequest& ARequest, int32_t, TSendErrType& AErrType) override {
    // The label joins DSOId and Seq, e.g. "100004#5" for the second cancel, so Sent shows both
    // which request went out and in what order.
    return Answer(ARequest, AErrType, ARequest.DSOId() + "#" + std::to_string(ARequest.Seq()));
  }
  void ReleaseData(int32_t AReqId) override { Released.push_back(AReqId); }
  void SetMarketClosed() override { ++MarketClosed; }
};

class TTestRequest : public TRequest {
 public:
  // ALog is borrowed, so the fixture's Calls vector must outlive the request; AThrow 1 makes
  // ProcessResponse throw and 2 makes ProcessError throw.
  TTestRequest(const std::string& ADSOId, bool AOrder, std::vector<std::string>* ALog,
               int AThrow = 0)
      : FOrder(AOrder), FThrow(AThrow) {
    FDSOId = ADSOId;
    // The password lets the exception test check that the logged ReqJO shows "****" and that
    // "2468" never reaches the log.
    UpdateReqJO("passwd", "2468");
    OnRequestResponse = [ALog](TRequest& R) {
      ALog->push_back(R.DSOId() + (R.IsError() ? "|error|" + R.ErrorMsg() : "|ok"));
    };
  }
  bool IsOrderPlacing() const override { return FOrder; }
  void PrepareRequest() override {}
  void ProcessResponse() override {
    // Throws before FIsReqDone and the callback, so only the queue's catch can end this request.
    if (FThrow == 1) throw std::runtime_error("reply broke");
    FIsReqDone = true;
    DoRequestResponse();
  }
  void ProcessError(int32_t ACode, const std::string& AMessage) override {
    // Throws before the base handler runs, so the request itself never records the error.
    if (FThrow == 2) throw std::runtime_error("error broke");
    TRequest::ProcessError(ACode, AMessage);
  }

 private:
  bool FOrder;
  int FThrow;
};

class TradingRequestsTest : public test::TRequestsFixture<TRequests, TScriptedSender> {
 protected:
  std::shared_ptr<TTestRequest> Make(const std::string& ADSOId, bool AOrder = false,
                                     int AThrow = 0) {
    return std::make_shared<TTestRequest>(ADSOId, AOrder, &Calls, AThrow);
  }
  std::vector<std::string> Calls;
};

TEST_F(TradingRequestsTest, NewerQueryReplacesWaitingOneButOrdersAllStay) {
  Sender->LoggedIn = false;
  auto q1 = Make("300001"), q2 = Make("300001");
  auto buy = Make("100001", true), cancel1 = Make("100004", true), cancel2 = Make("100004", true);
  auto modify1 = Make("100003", true), modify2 = Make("100003", true);
  // Queue order is q1, buy, cancel1, modify1, cancel2, modify2, q2; q2 replaces the waiting q1
  // because both are queries with DSOId 300001, while orders with duplicate DSOIds all stay.
  for (const auto& r : {q1, buy, cancel1, modify1, cancel2, modify2, q2}) Q().Request(r);
  EXPECT_EQ(Q().WaitingList().Count(), 6);  // q1 gone, without callback
  EXPECT_TRUE(Calls.empty());
  EXPECT_EQ(Q().WaitingList().ReqList(TReqType::rtOrder).size(), 6u);
  Sender->LoggedIn = true;
  Q().CheckProcessRequests();
  // Oldest first by queueing order (Seq follows creation order).
  const std::vector<std::string> sent{"100001#3", "100004#4", "100003#6",
                                      "100004#5", "100003#7", "300001#2"};
  // Seq follows creation: q1=1, q2=2, buy=3, cancel1=4, cancel2=5, modify1=6, modify2=7; sending
  // in queueing order puts modify1 (#6) before cancel2 (#5) and q2 last.
  EXPECT_EQ(Sender->Sent, sent);
  EXPECT_EQ(Q().ActiveList().Count(), 6);
}

TEST_F(TradingRequestsTest, ExceptionsAreCaughtAndTheRequestRemoved) {
  auto a = Make("300001", false, 1), b = Make("300002", false, 2), c = Make("300008");
  Q().Request(a);
  Q().Request(b);
  Q().Request(c);
  Q().ProcessResponse(a->ReqId());
  // MarketClosed still reaches 1 although b's ProcessError throws before the base handler, so the
  // queue reacts to code 201 on its own.
  Q().ProcessError(b->ReqId(), 201, "정규매매장이 종료되었습니다");
  Q().ProcessResponse(c->ReqId());
  EXPECT_EQ(Q().ActiveList().Count(), 0);
  EXPECT_EQ(Sender->MarketClosed, 1);
  EXPECT_EQ(Calls, (std::vector<std::string>{"300008|ok"}));
  // 2001 and 2003 are a's and c's ids, both ended through the reply path even though a's handler
  // threw; b's error path releases nothing.
  EXPECT_EQ(Sender->Released, (std::vector<int32_t>{2001, 2003}));
  const std::string log = Log();
  EXPECT_NE(log.find("ProcessResponse|DSOId=300001|ReqJO={\"passwd\":\"****\"}|Exception=reply broke"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("ProcessError|Exception=error broke"), std::string::npos);
  EXPECT_EQ(log.find("2468"), std::string::npos);
}

TEST_F(TradingRequestsTest, StalePassDropsActiveRequestsAndReportsTheState) {
  std::vector<bool> events;
  Q().OnStaleRequests = [&](bool AIsStaled) { events.push_back(AIsStaled); };
  Q().CheckProcessStaleRequests();  // first pass: 30 s since "never"
  EXPECT_EQ(events, std::vector<bool>{false});
  auto a = Make("300001");
  Q().Request(a);
  // 19999 ms is below the 20000 ms limit, so the active request survives this pass.
  Clock->AdvanceMs(19999);
  Q().CheckProcessStaleRequests();
  EXPECT_EQ(Q().ActiveList().Count(), 1);
  Clock->AdvanceMs(1);  // exactly 20000 ms
  Q().CheckProcessStaleRequests();
  EXPECT_EQ(Q().ActiveList().Count(), 0);
  EXPECT_TRUE(Q().IsStaled());
  // The pass that drops a request reports true at once, only 20000 ms after the first report.
  EXPECT_EQ(events, (std::vector<bool>{false, true}));
  EXPECT_TRUE(Calls.empty());  // dropped silently
  Clock->AdvanceMs(29999);
  // Without a change, the next report comes only once 30000 ms have passed since the last one.
  Q().CheckProcessStaleRequests();
  EXPECT_EQ(events.size(), 2u);
  Clock->AdvanceMs(1);
  Q().CheckProcessStaleRequests();
  EXPECT_EQ(events, (std::vector<bool>{false, true, false}));
  EXPECT_NE(Log().find("지연된 요청|StaleCount=1|Total=1|"), std::string::npos);

  // Waiting requests never age out.
  Sender->LoggedIn = false;
  Q().Request(Make("300002"));
  Clock->AdvanceMs(600000);
  Q().CheckProcessStaleRequests();
  EXPECT_EQ(Q().WaitingList().Count(), 1);
  Q().Clear();
  EXPECT_EQ(Q().WaitingList().Count(), 0);
  EXPECT_FALSE(Q().IsStaled());
}

TEST_F(TradingRequestsTest, LimitAndRefusal) {
  // The first send is answered -2, which keeps the request waiting; the second is answered 13, a
  // refusal. Sent lists only accepted sends.
  Sender->Answers = {-2, 13};
  auto a = Make("300001"), b = Make("300002");
  Q().Request(a);  // refused for the limit: stays
  EXPECT_EQ(Q().WaitingList().Count(), 1);
  Q().Request(b);  // a is tried first: refused with 13, it ends through its error path
  EXPECT_EQ(Sender->Sent, std::vector<std::string>{"300002#2"});
  EXPECT_EQ(Calls, std::vector<std::string>{"300001|error|전송 실패"});
  EXPECT_EQ(a->ErrorCode(), 13);
  EXPECT_EQ(Q().WaitingList().Count(), 0);
  EXPECT_NE(Log().find("전송 실패|ReqType=0|DSOId=300001"), std::string::npos);
}

TEST_F(TradingRequestsTest, OrderNumberFromReplyText) {
  const std::pair<const char*, int32_t> cases[] = {
      {"주문이 완료되었습니다.:  12345 ", 12345}, {"a:b: x1", 0}, {"no colon 5", 0}, {"x:", 0}};
  // Only text after a colon that trims to a plain number yields it; no colon, an empty tail or a
  // non-numeric tail gives 0.
  for (const auto& [text, no] : cases) EXPECT_EQ(TRequest::GetOrderNoFromRespMsg(text), no) << text;
}

}  // namespace
}  // namespace vantora::oalib
