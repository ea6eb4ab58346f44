// The start-up's broker-bridge step: both copies' bindings, request id tables and request
// queues, whose send timers tick from then on; no bridge core is made.
#include <gtest/gtest.h>

#include <memory>

#include "App.Startup.h"
#include "Hts.DSOIdMan.h"
#include "Hts.Yuanta.Dll.Api.h"
#include "Hts.Yuanta.Lib.h"
#include "Hts.Yuanta.Requests.h"
#include "OpenApi.Libs.Yuanta.DSOIdMan.h"
#include "OpenApi.Libs.Yuanta.Dll.Api.h"
#include "OpenApi.Libs.Yuanta.Lib.h"
#include "OpenApi.Libs.Yuanta.Requests.h"
#include "Platform.Singletons.h"
#include "TestSupport.h"

namespace vantora::test {
namespace {

template <class TBase>
class TPlainRequest : public TBase {
 public:
  void PrepareRequest() override {}
  void ProcessResponse() override {}
};

// Counts what the queue hands over while the session is up.
class THtsSender : public hts::IRequestSender {
 public:
  bool LoggedIn = false;
  int Sent = 0;
  bool IsLoggedin() override { return LoggedIn; }
  int32_t SendRequest(hts::TRequest&, bool, int32_t, hts::TSendErrType&) override {
    return 1000 + ++Sent;
  }
  void ReleaseData(int32_t) override {}
};

class TTradingSender : public oalib::IRequestSender {
 public:
  bool LoggedIn = false;
  int Sent = 0;
  bool IsLoggedin() override { return LoggedIn; }
  int32_t SendRequest(oalib::TRequest&, int32_t, oalib::TSendErrType&) override {
    return 1000 + ++Sent;
  }
  void ReleaseData(int32_t) override {}
  void SetMarketClosed() override {}
};

class BrokerBridgeStepTest : public TVantoraTest {};

TEST_F(BrokerBridgeStepTest, MakesBindingsIdTablesAndTickingQueuesButNoCore) {
  InitBrokerBridge();
  EXPECT_TRUE(TSingleton<hts::TYuantaApi>::Assigned());
  EXPECT_TRUE(TSingleton<oalib::TYuantaApi>::Assigned());
  EXPECT_TRUE(TSingleton<hts::TDSOIdMan>::Assigned());
  EXPECT_TRUE(TSingleton<oalib::TDSOIdMan>::Assigned());
  EXPECT_TRUE(TSingleton<hts::TRequests>::Assigned());
  EXPECT_TRUE(TSingleton<oalib::TRequests>::Assigned());
  EXPECT_FALSE(TSingleton<hts::TYuantaLib>::Assigned());
  EXPECT_FALSE(TSingleton<oalib::TYuantaLib>::Assigned());

  // A request queued while the session is down goes out once it is up, on the send timer's
  // tick with nothing else asking.
  auto hs = std::make_shared<THtsSender>();
  auto ts = std::make_shared<TTradingSender>();
  hts::TRequests::Instance().SetSender(hs);
  oalib::TRequests::Instance().SetSender(ts);
  hts::TRequests::Instance().AddToWaitingList(std::make_shared<TPlainRequest<hts::TRequest>>());
  oalib::TRequests::Instance().AddToWaitingList(std::make_shared<TPlainRequest<oalib::TRequest>>());
  PumpFor(100);
  EXPECT_EQ(hs->Sent + ts->Sent, 0);
  hs->LoggedIn = ts->LoggedIn = true;
  EXPECT_TRUE(PumpUntil([&] { return hs->Sent == 1 && ts->Sent == 1; }, 5000));
}

}  // namespace
}  // namespace vantora::test
