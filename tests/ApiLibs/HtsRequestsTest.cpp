/*
 * Tests the TRequests scheduler through a scripted sender. TTestRequest counts its PrepareRequest
 * calls and writes each finished request's DSOId and outcome into a shared TCallLog. Each test
 * drives Q() with Request, CheckProcessRequests, ProcessResponse, ProcessError or
 * CheckProcessStaleRequests, then checks what the sender sent or released, the callback lines and
 * the text log. The fixture's Sender, Clock and Log() let a test switch the login state, script
 * answers, move time and read the log. Later tests cover paging, password masking, response rows,
 * the trading-hour gate and the DSO id tables.
 */
#include <gtest/gtest.h>

#include <deque>
#include <stdexcept>

#include "Hts.DSOIdMan.h"
#include "Hts.Stocks.h"
#include "Hts.Yuanta.Requests.h"
#include "OpenApi.Libs.Yuanta.DSOIdMan.h"
#include "TestSupport.h"
#include "YuantaOrdAccFixture.h"
#include "YuantaRequestsFixture.h"

namespace vantora::hts {
namespace {

using TScriptedSender = test::THtsOrdAccSender;

// Shared sink for callback output; each line is the DSOId followed by |ok or |error|code|text, and
// the tests compare the whole vector.
struct TCallLog {
  std::vector<std::string> Lines;
};

// Minimal TRequest that counts PrepareRequest calls and, in ProcessResponse, either throws or
// marks itself done or paged before calling back.
class TTestRequest : public TRequest {
 public:
  TTestRequest(const std::string& ADSOId, TCallLog* ALog, bool AThrow = false, bool APaged = false)
      : FThrow(AThrow), FPaged(APaged), FLog(ALog) {
    FDSOId = ADSOId;
    FStockCode = "005930";
    // passwd and acc_pwd are seeded so that NoPasswordInAnyLogLine can search the log for these
    // exact digits; FStockCode shows up in the send failure log line.
    UpdateReqJO("passwd", "9876");
    UpdateReqJO("acc_pwd", "5555");
    UpdateReqJO("jong_code", "005930");
    // Logs through R rather than this, so the line reflects the request that is passed back; a
    // test that replaces OnRequestResponse, as the paging test does, drops this logging.
    OnRequestResponse = [this](TRequest& R) {
      FLog->Lines.push_back(R.DSOId() + (R.IsError() ? "|error|" + std::to_string(R.ErrorCode()) +
                                                           "|" + R.ErrorText()
                                                     : "|ok"));
    };
  }
  std::string ClassName() const override { return "TTestRequest"; }
  void PrepareRequest() override { ++Prepared; }
  void ProcessResponse() override {
    // Throwing before DoRequestResponse means no callback line is written for this request, which
    // RepliesErrorsAndUnknownIds expects.
    if (FThrow) throw std::runtime_error("bad reply");
    // Row -1 writes key x at the top level of the response object, as RowObjectsAndTradeHours
    // shows.
    UpdateRespJO("x", 1, -1);
    // A paged reply stays not done and offers its own ReqId as the next id; e.g. a first page
    // given ReqId 1001 makes the follow-up request go out as 210006|1001.
    FIsReqDone = !FPaged;
    FNextReqId = FPaged ? FReqId : -1;
    DoRequestResponse();
  }
  // A request the sender refuses and that is later sent again reaches 2.
  int Prepared = 0;

 private:
  bool FThrow, FPaged;
  TCallLog* FLog;
};

// The fixture base is a template over TRequests and the scripted sender; tests use its Q(),
// Sender, Clock and Log() members.
class HtsRequestsTest : public test::TRequestsFixture<TRequests, TScriptedSender> {
 protected:
  // Every request made here writes its callback line into this fixture's Calls.
  std::shared_ptr<TTestRequest> Make(const std::string& ADSOId, bool AThrow = false,
                                     bool APaged = false) {
    return std::make_shared<TTestRequest>(ADSOId, &Calls, AThrow, APaged);
  }
  TCallLog Calls;
};

// While logged out nothing is sent. After login, the test expects the oldest waiting request to go
// first, a -2 answer to keep it waiting in its place, and every send attempt to call
// PrepareRequest again.
TEST_F(HtsRequestsTest, OldestFirstAndLimitKeepsThePlace) {
  Sender->LoggedIn = false;
  auto a = Make("300001"), b = Make("300002");
  // Seq numbers follow creation order, starting at 1 in this test.
  EXPECT_EQ(a->Seq(), 1);
  EXPECT_EQ(b->Seq(), 2);
  Q().Request(a);
  Q().Request(b);
  EXPECT_EQ(Q().WaitingList().Items().front(), b);  // newest first
  EXPECT_EQ(a->Status(), TReqStatus::rsWaiting);
  EXPECT_EQ(Q().GetDSOId(1), "300001");
  EXPECT_TRUE(Sender->Sent.empty());

  Sender->LoggedIn = true;
  Sender->Answers = {-2};  // the oldest is refused for the limit; the next one goes
  // Only one answer is scripted, so later sends are accepted; Sent records DSOId|NextReqId, and -1
  // marks a request that carries no next id.
  Q().CheckProcessRequests();
  EXPECT_EQ(Sender->Sent, (std::vector<std::string>{"300002|-1"}));
  EXPECT_EQ(a->Status(), TReqStatus::rsWaiting);
  auto c = Make("300008");
  Q().AddToWaitingList(c);
  Q().CheckProcessRequests();  // limit cleared: a before c
  EXPECT_EQ(Sender->Sent, (std::vector<std::string>{"300002|-1", "300001|-1", "300008|-1"}));
  // All three stay active until a response or error arrives, and ActiveRequestDSOId reports the
  // earliest sent, 300002.
  EXPECT_EQ(Q().ActiveRequestCount(), 3);
  EXPECT_EQ(Q().ActiveRequestDSOId(), "300002");
  EXPECT_EQ(a->Prepared, 2);  // prepared on every attempt
}

// Ids that are not active are ignored for responses and errors alike. A normal response, an error
// and a throwing response all leave the active set, but only the first two reach the callback.
TEST_F(HtsRequestsTest, RepliesErrorsAndUnknownIds) {
  auto a = Make("300001"), b = Make("300002"), bad = Make("210006", true);
  Q().Request(a);
  Q().Request(b);
  Q().Request(bad);
  Q().ProcessResponse(9999);  // not active: ignored
  // An error for an id that is not active adds nothing to Calls either.
  Q().ProcessError(9999, 104, "x");
  Q().ProcessResponse(a->ReqId());
  Q().ProcessError(b->ReqId(), 104, "시간 초과");
  Q().ProcessResponse(bad->ReqId());  // raises inside: logged, released all the same
  EXPECT_EQ(Calls.Lines, (std::vector<std::string>{"300001|ok", "300002|error|104|시간 초과"}));
  EXPECT_EQ(Q().ActiveRequestCount(), 0);
  EXPECT_EQ(Sender->Released, (std::vector<int32_t>{1001, 1002}));  // the raising one is not done
  // After the throwing response, the queue still serves a new request normally.
  auto later = Make("300008");
  Q().Request(later);
  Q().ProcessResponse(later->ReqId());
  EXPECT_EQ(Calls.Lines.back(), "300008|ok");
  const std::string log = Log();
  // The exception is logged together with the request's DSOId, its ReqJO and the thrown message.
  EXPECT_NE(log.find("ProcessResponse|DSOId=210006|ReqJO="), std::string::npos) << log;
  EXPECT_NE(log.find("bad reply"), std::string::npos);
}

// A request left 20 seconds without an answer ends through its error callback with code -1,
// whether it was active or still waiting; at 19 seconds both are kept.
TEST_F(HtsRequestsTest, StaleRequestsEndThroughTheirErrorPath) {
  auto active = Make("300001");
  Q().Request(active);
  // Logging out after the first send keeps the second request in the waiting list, so both kinds
  // of stale request are tested.
  Sender->LoggedIn = false;
  auto waiting = Make("300002");
  Q().Request(waiting);
  Clock->AdvanceMs(19000);
  Q().CheckProcessStaleRequests();
  EXPECT_TRUE(Calls.Lines.empty());
  EXPECT_EQ(Q().ActiveRequestWaitSec(), 19);
  Clock->AdvanceMs(1000);
  Q().CheckProcessStaleRequests();
  // Both end with -1: the active one as the queue always did, the waiting one instead of
  // vanishing without a word.
  EXPECT_EQ(Calls.Lines, (std::vector<std::string>{"300001|error|-1|응답지연",
                                                   "300002|error|-1|응답지연"}));
  EXPECT_EQ(Q().ActiveRequestCount(), 0);
  EXPECT_EQ(Q().WaitingList().Count(), 0);
  EXPECT_EQ(Q().ActiveRequestWaitSec(), 0);
  // Only the active request was ever sent, so only its id 1001 is released.
  EXPECT_EQ(Sender->Released, (std::vector<int32_t>{1001}));
  const std::string log = Log();
  EXPECT_NE(log.find("지연삭제|DSOId=300001"), std::string::npos);
  EXPECT_NE(log.find("지연삭제|DSOId=300002"), std::string::npos);
  // The whole sweep is expected to write one summary line with the Count and Total shown.
  EXPECT_NE(log.find("응답이 지연된 요청|Count=2|Total=1|"), std::string::npos) << log;
}

// An answer of 13 from the sender, unlike -2, ends the request at once through its error callback
// with that code, and nothing is left waiting.
TEST_F(HtsRequestsTest, RefusedRequestEndsWithTheLibrarysCode) {
  Sender->Answers = {13};
  auto a = Make("100001");
  Q().Request(a);
  EXPECT_EQ(Calls.Lines, (std::vector<std::string>{"100001|error|13|전송 실패"}));
  EXPECT_EQ(Q().WaitingList().Count(), 0);
  // The failure line carries ReqType, DSOId and the StockCode set in the TTestRequest constructor.
  EXPECT_NE(Log().find("전송 실패|ReqType=0|DSOId=100001|StockCode=005930"), std::string::npos);
}

// The callback chains pages: while a reply is not done, it makes a new request that carries the
// previous NextReqId.
TEST_F(HtsRequestsTest, PagingGoesOnWithTheNextRequestId) {
  auto first = Make("210006", false, true);
  int pages = 0;
  // Replacing the callback drops the Calls logging; the follow-up request keeps the default
  // callback, but it never fires because no response is fed to it, so pages stays 1.
  first->OnRequestResponse = [&](TRequest& R) {
    ++pages;
    if (R.IsReqDone()) return;
    auto next = Make("210006");
    next->SetNextReqId(R.NextReqId());
    Q().Request(next);
  };
  Q().Request(first);
  Q().ProcessResponse(first->ReqId());
  EXPECT_EQ(pages, 1);
  EXPECT_EQ(Sender->Sent, (std::vector<std::string>{"210006|-1", "210006|1001"}));
  EXPECT_TRUE(Sender->Released.empty());  // a page that is not the last keeps its data
}

// The LogJO and DebugJO calls, the error path and the throwing response path must all mask passwd
// and acc_pwd; the stock name appears in the log because TStocks knows code 005930.
TEST_F(HtsRequestsTest, NoPasswordInAnyLogLine) {
  TStocks::Instance().Stock("005930", "삼성전자");
  auto a = Make("100001"), b = Make("100002", true);
  Q().Request(a);
  Q().Request(b);
  a->LogJO(&a->ReqJO(), "DSO_ORDER", true);
  a->DebugJO(&a->ReqJO());
  Q().ProcessError(a->ReqId(), 201, "실패");
  Q().ProcessResponse(b->ReqId());
  const std::string log = Log();
  EXPECT_NE(log.find("종목명=삼성전자"), std::string::npos) << log;
  EXPECT_NE(log.find("\"passwd\":\"****\""), std::string::npos) << log;
  // Searching for the raw digits catches any line that prints them unmasked, whatever the key.
  EXPECT_EQ(log.find("9876"), std::string::npos) << log;
  EXPECT_EQ(log.find("5555"), std::string::npos) << log;
  // RedactedJsonText also masks keys nested inside arrays of objects, here AccPassword.
  EXPECT_EQ(RedactedJsonText(boost::json::object{
                {"a", boost::json::array{boost::json::object{{"AccPassword", "1"}}}}}),
            "{\"a\":[{\"AccPassword\":\"****\"}]}");
}

// Row indexes of 0 or more group values under the row number as a string key, while -1 writes at
// the top level; CanRequestSPTR turns true at 09:00 on the clock.
TEST_F(HtsRequestsTest, RowObjectsAndTradeHours) {
  auto a = Make("300001");
  // p and q share row 3, so RespJO holds an object at key "3" with two members.
  a->UpdateRespJO("p", 1, 3);
  a->UpdateRespJO("q", 2, 3);
  a->UpdateRespJO("h", "x", -1);
  EXPECT_EQ(a->RespJO().at("3").as_object().size(), 2u);
  EXPECT_EQ(a->RespJO().at("h").as_string(), "x");
  TRequest::UpdateJO(nullptr, "k", 1);  // nothing
  // 8.99/24 of a day is 08:59:24, just before the 9.0/24 boundary.
  Clock->Set(EncodeDate(2026, 12, 11) + 8.99 / 24);
  EXPECT_FALSE(TRequests::CanRequestSPTR());
  Clock->Set(EncodeDate(2026, 12, 11) + 9.0 / 24);
  EXPECT_TRUE(TRequests::CanRequestSPTR());
}

// Compares the two DSO id description tables: the hts one knows 323036, which the oalib one does
// not, and a miss logs a not found line.
TEST_F(HtsRequestsTest, IdTables) {
  EXPECT_EQ(TDSOIdMan::Instance().Desc("300001"), "주식현재가");
  EXPECT_EQ(oalib::TDSOIdMan::Instance().Desc("300001"), "주식현재가");
  EXPECT_EQ(TDSOIdMan::Instance().Desc("323036"), "신종목일별순매수추이_NEW");
  EXPECT_EQ(oalib::TDSOIdMan::Instance().Desc("323036"), "");
  EXPECT_EQ(oalib::TDSOIdMan::Instance().Desc("912308"), "시뮬레이션_매매내역2");
  EXPECT_EQ(TDSOIdMan::Instance().Desc(210006), "미체결내역");
  // The integer 2 is not padded to 000002: it misses and logs "2", while the text "000002" finds
  // its entry.
  EXPECT_EQ(TDSOIdMan::Instance().Desc(2), "");
  EXPECT_EQ(TDSOIdMan::Instance().Desc("000002"), "업종코드정보");
  EXPECT_NE(Log().find("[TDSOIdMan.Desc] ===================> \"2\" DSO not found."),
            std::string::npos);
}

}  // namespace
}  // namespace vantora::hts
