#pragma once
// What the request-queue tests of both broker bridge flavours share: a scripted session's answers
// and a fixture with a fixed clock, the queue under test and the log text.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "Platform.DateTime.h"
#include "TestSupport.h"

namespace vantora::test {

// Answers from a list (an id above 1000 is taken, -2 = limit refusal, anything else another
// code), then increasing ids from the first one given.
class TScriptedAnswers {
 public:
  explicit TScriptedAnswers(int32_t AFirstId) : NextId(AFirstId) {}
  bool LoggedIn = true;
  std::deque<int32_t> Answers;  // -2 = limit refusal
  int32_t NextId;
  std::vector<std::string> Sent;  // one text per taken request, as the flavour's sender writes it
  std::vector<int32_t> Released;

 protected:
  // The next answer for ARequest; a taken id is set on it and ASentText recorded.
  template <class TReq, class TErr>
  int32_t Answer(TReq& ARequest, TErr& AErrType, const std::string& ASentText) {
    AErrType = TErr::setUnknown;
    int32_t r = NextId;
    if (!Answers.empty()) {
      r = Answers.front();
      Answers.pop_front();
    }
    if (r == -2) {
      AErrType = TErr::setLimit;
      return 0;
    }
    if (r > 1000) {
      ARequest.SetReqId(r);
      NextId = r + 1;
      Sent.push_back(ASentText);
    }
    return r;
  }
};

// A fixed clock (2026-12-11 10:00), the flavour's queue singleton fed by a fresh scripted sender.
template <class TQueue, class TSender>
class TRequestsFixture : public TVantoraTest {
 protected:
  void SetUp() override {
    TVantoraTest::SetUp();
    Clock = std::make_unique<TFakeClock>(EncodeDate(2026, 12, 11) + 10.0 / 24);
    Sender = std::make_shared<TSender>();
    Q().SetSender(Sender);
  }
  void TearDown() override {
    Clock.reset();
    TVantoraTest::TearDown();
  }
  TQueue& Q() { return TQueue::Instance(); }
  std::string Log() {
    FlushLogs();
    std::string text;
    for (const auto& f : ListFiles(Base() / "logs")) text += ReadText(Base() / "logs" / f);
    return text;
  }
  std::unique_ptr<TFakeClock> Clock;
  std::shared_ptr<TSender> Sender;
};

}  // namespace vantora::test
