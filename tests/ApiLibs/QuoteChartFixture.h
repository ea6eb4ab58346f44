#pragma once
// Shared by the quote and chart request tests of both flavours: the stand-in library loaded
// by both bindings (reply fields scripted, in-block writes read back from its call record),
// and a sender that takes every request and notes its class and DSO id.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FakeYuantaLibrary.h"
#include "StandInFixtures.h"

namespace vantora::test {

// Both bindings on the stand-in; in-block writes read back as "field:Kind=value".
class TFakeLibrary : public TFakeYuanta {
 public:
  TFakeLibrary() : TFakeYuanta(true) {}
  // A write elsewhere than "<dso>|InBlock1" at occurrence 0 shows up whole so the test fails.
  std::vector<std::string> InBlock(const std::string& ADso) {
    return TFakeYuanta::InBlock(
        ADso, [](const std::string& AKind, const std::string& AField, const std::string& AValue) {
          return AField + ":" + AKind + "=" + AValue;
        });
  }
};

// A scripted session (ids from 1001) that notes "<class>|<dso>|<next id>" of every request.
template <class TSenderBase, class TReq>
class TNotingSender : public TSenderBase, public TScriptedAnswers {
 public:
  TNotingSender() : TScriptedAnswers(1001) {}
  bool IsLoggedin() override { return LoggedIn; }
  void ReleaseData(int32_t AReqId) override { Released.push_back(AReqId); }

 protected:
  template <class TErr>
  int32_t Note(TReq& ARequest, int32_t ANextReqId, TErr& AErrType) {
    return Answer(ARequest, AErrType,
                  ARequest.ClassName() + "|" + ARequest.DSOId() + "|" + std::to_string(ANextReqId));
  }
};

// One catalogue method of a flavour's queue: how it is called, what the sender noted
// ("class|dso|next id") and the in-block writes in order.
template <class TQueue>
struct TCatalogueCase {
  const char* Method;
  std::function<void(TQueue&)> Call;
  std::string Sent;
  std::vector<std::string> InBlock;
};

// The stand-in library on top of the flavour's queue fixture; LoadStocks scripts the library's
// code tables and has the flavour's core read them.
template <class TQueue, class TSender>
class TQuoteChartFixture : public TStandInRequestsFixture<TQueue, TSender, TFakeLibrary> {
 protected:
  using TBase = TStandInRequestsFixture<TQueue, TSender, TFakeLibrary>;
  using TBase::Fake;
  void SetUp() override {
    TBase::SetUp();
    if (this->HasFatalFailure()) return;
    LoadStocks();
  }
  virtual void LoadStocks() = 0;
  // Each case on a fresh call record; AAfterReset scripts what the case needs again.
  void CheckCatalogue(const std::vector<TCatalogueCase<TQueue>>& ACases,
                      const std::function<void()>& AAfterReset = {}) {
    for (const auto& c : ACases) {
      SCOPED_TRACE(c.Method);
      Fake->Reset();
      if (AAfterReset) AAfterReset();
      this->Sender->Sent.clear();
      c.Call(this->Q());
      ASSERT_EQ(this->Sender->Sent, std::vector<std::string>{c.Sent});
      const std::string dso = c.Sent.substr(c.Sent.find('|') + 1, 6);
      EXPECT_EQ(Fake->InBlock(dso), c.InBlock);
    }
  }
};

}  // namespace vantora::test
