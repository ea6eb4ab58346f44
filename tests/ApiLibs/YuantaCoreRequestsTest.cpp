// Requests sent through both bridge cores against the stand-in library: the send call and its
// log texts, replies and errors delivered as library messages (also from the library's own
// thread), unknown ids, and the trading core's queue upkeep.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "Hts.Yuanta.Lib.h"
#include "Hts.Yuanta.Requests.h"
#include "OpenApi.Libs.Yuanta.Lib.h"
#include "OpenApi.Libs.Yuanta.Requests.h"
#include "Platform.Application.h"
#include "FakeYuantaLibrary.h"
#include "TestSupport.h"

namespace vantora::yuanta {
namespace {

using TFakeYoa = test::TFakeYuanta;

size_t Occurrences(const std::string& AText, const std::string& APart) {
  size_t n = 0;
  // The search resumes one past each hit, so overlapping matches count: "aa" occurs twice in
  // "aaa".
  for (size_t p = AText.find(APart); p != std::string::npos; p = AText.find(APart, p + 1)) ++n;
  return n;
}

// A quote request of either flavour: sends the stock code, reads the price back.
template <class TBase>
class TPriceRequest : public TBase {
 public:
  // The members need this-> because the base is a template parameter; the generic lambda fits both
  // request flavours and logs "DSOId|price" or "DSOId|error|code".
  TPriceRequest(const std::string& ADSOId, std::vector<std::string>* ALog) {
    this->FDSOId = ADSOId;
    this->FStockCode = "005930";
    this->OnRequestResponse = [ALog](auto& R) {
      ALog->push_back(R.DSOId() + (R.IsError() ? "|error|" + std::to_string(R.ErrorCode())
                                               : "|" + std::string(R.RespJO()["curjuka"].as_string())));
    };
  }
  void PrepareRequest() override {
    TBase::UpdateJOString(nullptr, this->FDSOId, "InBlock1", "jongcode", 0, "");  // reads nothing
  }
  void ProcessResponse() override {
    this->UpdateRespJOString("curjuka", "OutBlock1", -1);
    // The request is marked done before the callback runs; the tests then expect the queue to drop
    // it and release its data.
    this->FIsReqDone = true;
    this->FNextReqId = -1;
    this->DoRequestResponse();
  }
};

class YuantaCoreRequestsTest : public test::TVantoraTest {
 protected:
  void SetUp() override {
    TVantoraTest::SetUp();
    // A no-op terminate hook keeps any code path that would end the application from ending the
    // test run.
    SetApplicationTerminateHook([] {});
    // The simulated host set here is the one Core passes to Init.
    TYuantaLibBase::SetServerHosts("real.example", "simul.example");
    Fake = std::make_unique<TFakeYoa>();
    ASSERT_NE(Fake->H, nullptr) << "stand-in library not found below " << DefaultYuantaDllPath();
  }
  void TearDown() override {
    TSingletonRegistry::DestroyAll();  // cores and queues first, while the stand-in is loaded
    Fake.reset();
    SetApplicationTerminateHook(nullptr);
    TVantoraTest::TearDown();
  }
  // The core bound to the stand-in's window, logged in.
  template <class TLib>
  TLib& Core() {
    // Marking the core logged in makes Request send at once instead of leaving the request
    // waiting.
    auto& lib = TLib::Instance();
    lib.Init("simul.example", DefaultYuantaDllPath());
    lib.SetIsLoggedin(true);
    return lib;
  }
  std::string Log() {
    // Logs are flushed first so text still buffered is included in the files read below.
    FlushLogs();
    std::string text;
    for (const auto& f : test::ListFiles(Base() / "logs")) text += test::ReadText(Base() / "logs" / f);
    return text;
  }
  std::vector<std::string> Calls;
  std::unique_ptr<TFakeYoa> Fake;
};

using THtsPrice = TPriceRequest<hts::TRequest>;
using TTradingPrice = TPriceRequest<oalib::TRequest>;

TEST_F(YuantaCoreRequestsTest, HtsReplyFromTheLibrarysThreadReachesTheRequest) {
  Core<hts::TYuantaLib>();
  auto& q = hts::TRequests::Instance();
  Fake->SetResult("Request", 4001);
  Fake->Set("field.300001.OutBlock1.curjuka.0", "71000");
  auto r = std::make_shared<THtsPrice>("300001", &Calls);
  // The library's answer 4001 becomes the request's ReqId.
  q.Request(r);
  EXPECT_NE(Fake->Calls().find("Request|300001|1|-1"), std::string::npos) << Fake->Calls();
  EXPECT_EQ(r->ReqId(), 4001);
  EXPECT_EQ(q.ActiveRequestCount(), 1);
  Fake->Send(WMU_RECEIVE_DATA, 4001, 0, true);
  // The reply arrives as a library message, so the test pumps messages until the callback has run.
  ASSERT_TRUE(test::PumpUntil([&] { return !Calls.empty(); }));
  EXPECT_EQ(Calls, std::vector<std::string>{"300001|71000"});
  EXPECT_EQ(q.ActiveRequestCount(), 0);
  EXPECT_NE(Fake->Calls().find("ReleaseData|4001"), std::string::npos);
  // The id was removed once the request finished, so this reply finds no request.
  Fake->Send(WMU_RECEIVE_DATA, 4001, 0, false);  // a second reply for a finished id: ignored
  EXPECT_EQ(Calls.size(), 1u);
}

TEST_F(YuantaCoreRequestsTest, HtsErrorsEndTheRequestAndUnknownIdsAreLoggedOnly) {
  Core<hts::TYuantaLib>();
  auto& q = hts::TRequests::Instance();
  struct TCase {
    intptr_t Kind;
    const char* Line;
  };
  const TCase cases[] = {
      {104, "=============> 타임아웃|Seq=%d|ReqId=%d|DSOId=300001|DSODesc=주식현재가|"
            "Msg=\"[300001] 주식현재가\" 요청에 대한 응답이 없습니다.(Timeout)|ErrorMsg=응답 없음"},
      {201, "=============> 요청실패|Seq=%d|ReqId=%d|DSOId=300001|DSODesc=주식현재가|"
            "Msg=\"[300001] 주식현재가\" 요청이 실패하였습니다.|ErrorMsg=응답 없음"},
  };
  int32_t id = 5000;
  for (const auto& c : cases) {
    Calls.clear();
    ++id;
    Fake->SetResult("Request", id);
    Fake->Set("error." + std::to_string(id), "응답 없음");
    auto r = std::make_shared<THtsPrice>("300001", &Calls);
    q.Request(r);
    // An error message with kind 0 leaves the request active and calls nothing.
    Fake->Send(WMU_RECEIVE_ERROR, static_cast<uintptr_t>(id), 0, false);  // informational
    EXPECT_TRUE(Calls.empty());
    EXPECT_EQ(q.ActiveRequestCount(), 1);
    Fake->Send(WMU_RECEIVE_ERROR, static_cast<uintptr_t>(id), c.Kind, true);
    ASSERT_TRUE(test::PumpUntil([&] { return !Calls.empty(); })) << c.Kind;
    EXPECT_EQ(Calls, std::vector<std::string>{"300001|error|" + std::to_string(c.Kind)});
    EXPECT_EQ(r->ErrorText(), "응답 없음");
    EXPECT_EQ(q.ActiveRequestCount(), 0);
    // The line goes out untagged and under "Error".
    EXPECT_EQ(Occurrences(Log(), Format(c.Line, {r->Seq(), id})), 2u) << Log();
  }
  Calls.clear();
  auto other = std::make_shared<THtsPrice>("300001", &Calls);
  Fake->SetResult("Request", 6001);
  q.Request(other);
  // An unknown id still writes the line, with Seq=0 and empty request fields.
  Fake->Send(WMU_RECEIVE_ERROR, 9999, 104, false);
  EXPECT_NE(Log().find("=============> 타임아웃|Seq=0|ReqId=9999|DSOId=|DSODesc=|Msg=\"\" 요청에 "
                       "대한 응답이 없습니다.(Timeout)|ErrorMsg="),
            std::string::npos);
  EXPECT_TRUE(Calls.empty());
  EXPECT_EQ(q.ActiveRequestCount(), 1);  // the unknown id touched nothing
}

TEST_F(YuantaCoreRequestsTest, HtsSendResultsAndTheirTexts) {
  auto& lib = Core<hts::TYuantaLib>();
  auto& q = hts::TRequests::Instance();
  Fake->Set("error.13", "주문 거부");
  Fake->Set("error.1000", "");
  Fake->Set("error.7", "요청 카운트 초과");
  struct TCase {
    const char* DSOId;
    int32_t Answer;
    const char* Expected;  // the callback's line ("" = none yet)
    const char* LogLine;   // "" = no line
  };
  // An accepted order and refused sends each write a line; the refusal with an empty error text
  // logs "(오류: )"; an accepted query writes none.
  const TCase cases[] = {
      {"100001", 4101, "", "[TYuantaLib.SendRequest] [ReqID:4101] [100001] 현금매수 주문을 요청 하였습니다."},
      {"100001", 13, "100001|error|13",
       "[TYuantaLib.SendRequest] [100001] 현금매수 주문 요청중 오류가 발생하였습니다(Error: 주문 거부)"},
      {"300001", 13, "300001|error|13",
       "[TYuantaLib.SendRequest] [300001] 주식현재가 조회 오류가 발생하였습니다(오류: 주문 거부)"},
      {"300002", 1000, "300002|error|1000", "[300002] 주식현재가_호가체결 조회 오류가 발생하였습니다(오류: )"},
      {"300001", 4102, "", ""},
  };
  for (const auto& c : cases) {
    Calls.clear();
    Fake->SetResult("Request", c.Answer);
    auto r = std::make_shared<THtsPrice>(c.DSOId, &Calls);
    q.Request(r);
    EXPECT_EQ(Calls, c.Expected[0] ? std::vector<std::string>{c.Expected}
                                   : std::vector<std::string>{})
        << c.DSOId << " " << c.Answer;
    if (c.LogLine[0]) {
      EXPECT_NE(Log().find(c.LogLine), std::string::npos) << c.LogLine << "\n" << Log();
    }
  }
  // The only such line comes from the refused 300001 query, so the accepted queries logged
  // nothing.
  EXPECT_EQ(Occurrences(Log(), "[TYuantaLib.SendRequest] [300001] 주식현재가"), 1u);  // ok query: silent

  // The request-count limit keeps the request waiting.
  Fake->SetResult("Request", 7);
  auto limited = std::make_shared<THtsPrice>("300001", &Calls);
  Calls.clear();
  q.Request(limited);
  EXPECT_TRUE(Calls.empty());
  EXPECT_EQ(q.WaitingList().Count(), 1);
  EXPECT_NE(Log().find("[TYuantaLib.SendRequest] 요청 카운트 오류|[300001] 주식현재가 조회 오류가 "
                       "발생하였습니다(오류: 요청 카운트 초과)"),
            std::string::npos);
  Fake->SetResult("Request", 4103);
  q.CheckProcessRequests();
  EXPECT_EQ(limited->ReqId(), 4103);

  // err is set to setLimit first, to prove that the call overwrites it with setUnknown.
  TSendErrType err = TSendErrType::setLimit;
  EXPECT_FALSE(lib.SendRequest(nullptr, true, -1, err));
  EXPECT_EQ(err, TSendErrType::setUnknown);
}

TEST_F(YuantaCoreRequestsTest, ARequestRemovedDuringASendPassIsNotSent) {
  Core<hts::TYuantaLib>();
  auto& q = hts::TRequests::Instance();
  hts::TYuantaLib::Instance().SetIsLoggedin(false);
  auto refused = std::make_shared<THtsPrice>("300001", &Calls);
  auto dropped = std::make_shared<THtsPrice>("300002", &Calls);
  refused->OnRequestResponse = [&](hts::TRequest&) {
    Fake->SetResult("Request", 4201);
    // The refused request's callback runs during the send pass and removes dropped before its
    // turn.
    q.RemoveRequest(dropped);  // the caller gives up on the second one
  };
  q.Request(refused);
  q.Request(dropped);
  hts::TYuantaLib::Instance().SetIsLoggedin(true);
  Fake->SetResult("Request", 13);
  q.CheckProcessRequests();
  // Only the refused request reached the library; dropped got no ReqId and nothing stays active.
  EXPECT_EQ(Occurrences(Fake->Calls(), "Request|"), 1u) << Fake->Calls();
  EXPECT_EQ(dropped->ReqId(), 0);
  EXPECT_EQ(q.ActiveRequestCount(), 0);
}

TEST_F(YuantaCoreRequestsTest, TradingRepliesErrorsAndTheStaleState) {
  auto& lib = Core<oalib::TYuantaLib>();
  auto& q = oalib::TRequests::Instance();
  std::vector<bool> staled;
  q.OnStaleRequests = [&](bool AIsStaled) { staled.push_back(AIsStaled); };
  Fake->SetResult("Request", 4301);
  Fake->Set("field.300001.OutBlock1.curjuka.0", "500");
  auto r = std::make_shared<TTradingPrice>("300001", &Calls);
  q.Request(r);
  EXPECT_NE(Fake->Calls().find("Request|300001|1|-1"), std::string::npos);
  Fake->Send(WMU_RECEIVE_DATA, 4301, 0, true);
  ASSERT_TRUE(test::PumpUntil([&] { return !Calls.empty(); }));
  EXPECT_EQ(Calls, std::vector<std::string>{"300001|500"});
  EXPECT_NE(Fake->Calls().find("ReleaseData|4301"), std::string::npos);

  lib.SetMarketStatus(oalib::TMarketStatus::msOpened);
  Calls.clear();
  Fake->SetResult("Request", 4302);
  Fake->Set("error.4302", "정규매매장이 종료되었습니다");
  auto late = std::make_shared<TTradingPrice>("300002", &Calls);
  q.Request(late);
  Fake->Send(WMU_RECEIVE_ERROR, 4302, 201, true);
  ASSERT_TRUE(test::PumpUntil([&] { return !Calls.empty(); }));
  EXPECT_EQ(Calls, std::vector<std::string>{"300002|error|201"});
  EXPECT_EQ(late->ErrorMsg(), "정규매매장이 종료되었습니다");
  // Error 201 while the market is open moves the market status to msClosed, and the stale state is
  // reported once afterwards.
  EXPECT_EQ(lib.MarketStatus(), oalib::TMarketStatus::msClosed);
  EXPECT_EQ(staled, std::vector<bool>{false});  // refreshed after the error
  EXPECT_NE(Log().find("=============> 요청실패|Seq=" + std::to_string(late->Seq()) +
                       "|ReqId=4302|DSOId=300002|"),
            std::string::npos);
  // The error path ends the request but never calls ReleaseData.
  EXPECT_EQ(Fake->Calls().find("ReleaseData|4302"), std::string::npos);  // errors keep the data
}

TEST_F(YuantaCoreRequestsTest, TradingConnectionLossEmptiesTheQueue) {
  auto& lib = Core<oalib::TYuantaLib>();
  auto& q = oalib::TRequests::Instance();
  // System message 35 marks the connection up, and 34 below takes it down.
  Fake->Send(WMU_RECEIVE_SYSTEM_MESSAGE, 35, 0, false);
  ASSERT_TRUE(lib.IsHtsConnected());
  Fake->SetResult("Request", 4401);
  q.Request(std::make_shared<TTradingPrice>("300001", &Calls));
  lib.SetIsLoggedin(false);
  q.Request(std::make_shared<TTradingPrice>("300002", &Calls));
  EXPECT_EQ(q.ActiveList().Count(), 1);
  EXPECT_EQ(q.WaitingList().Count(), 1);
  Fake->Send(WMU_RECEIVE_SYSTEM_MESSAGE, 34, 0, true);
  // The clearing happens when the message is handled, so the test pumps until the waiting list is
  // empty.
  ASSERT_TRUE(test::PumpUntil([&] { return q.WaitingList().Count() == 0; }));
  EXPECT_EQ(q.ActiveList().Count(), 0);
  // The active request was cleared along with the waiting one, so its late reply reaches no
  // callback.
  Fake->Send(WMU_RECEIVE_DATA, 4401, 0, false);  // the reply of a cleared request: ignored
  EXPECT_TRUE(Calls.empty());
}

}  // namespace
}  // namespace vantora::yuanta
