// Order and account requests through the real bridge cores and the stand-in library: the
// queue's own sender, the library's request call and its data-ready and error messages.

#include <gtest/gtest.h>

#include "Hts.Yuanta.Accounts.h"
#include "Hts.Yuanta.Balance.h"
#include "Hts.Yuanta.Lib.h"
#include "OpenApi.Libs.Yuanta.Lib.h"
#include "Platform.Application.h"
#include "Platform.JsonRead.h"
#include "YuantaOrdAccFixture.h"

namespace vantora {
namespace {

class OrdAccCoreTest : public test::TOrdAccTest {
 protected:
  // When the base SetUp fails fatally, this SetUp returns before it sets hosts or senders on a
  // half-built fixture.
  void SetUp() override {
    TOrdAccTest::SetUp();
    if (HasFatalFailure()) return;
    SetApplicationTerminateHook([] {});
    yuanta::TYuantaLibBase::SetServerHosts("real.example", "simul.example");
    HQ().SetSender(nullptr);  // the cores, not the scripts
    TQ().SetSender(nullptr);
  }
  void TearDown() override {
    TSingletonRegistry::DestroyAll();  // cores and queues while the stand-in is loaded
    SetApplicationTerminateHook(nullptr);
    TOrdAccTest::TearDown();
  }
  // Init uses the simulation host and the default library path, and the library is then marked
  // logged in.
  template <class TLib>
  void LoggedIn() {
    auto& lib = TLib::Instance();
    lib.Init("simul.example", yuanta::DefaultYuantaDllPath());
    lib.SetIsLoggedin(true);
  }
  // Sets what the named library call returns next. The tests use it to choose the request id, such
  // as 4101, that later messages and ReleaseData carry.
  void SetResult(const std::string& AName, int32_t AValue) {
    reinterpret_cast<void (*)(const char*, int32_t)>(dlsym(H, "FakeYOA_SetResult"))(
        AName.c_str(), AValue);
  }
  // Sends a message as the library would. AFromThread picks a worker thread (1) or the calling
  // thread (0).
  void Send(uint32_t AMsg, uintptr_t AW, intptr_t AL, bool AFromThread) {
    reinterpret_cast<intptr_t (*)(uint32_t, uintptr_t, intptr_t, int32_t)>(
        dlsym(H, "FakeYOA_Send"))(AMsg, AW, AL, AFromThread ? 1 : 0);
  }
};

TEST_F(OrdAccCoreTest, HtsAccountQueryRoundTrip) {
  LoggedIn<hts::TYuantaLib>();
  auto& accounts = hts::TMyAccounts::Instance();
  accounts.NewAccount("111", "홍길동");
  accounts.SetDefaultAccId("111");
  accounts.SetDefaultAccPwd("Core#pw1");
  accounts.SetAccPwdChecked(true);
  // Request returns 4101. That id is the one the data message below names and the one ReleaseData
  // must receive.
  SetResult("Request", 4101);
  HQ().Request204006();
  const std::string calls = Calls();
  // The account goes into InBlock1 as field kyejwa, and only then is the request issued for
  // 204006.
  EXPECT_NE(calls.find("SetTRFieldString|204006|InBlock1|kyejwa|111|0"), std::string::npos) << calls;
  EXPECT_NE(calls.find("Request|204006|1|-1"), std::string::npos);
  Rows("204006", "OutBlock2", 1);
  Field("204006", "OutBlock2", "jumun_poss_hyun_amt", 0, "500000");
  Send(yuanta::WMU_RECEIVE_DATA, 4101, 0, true);  // from the library's thread
  // The message comes from a worker thread, so the balance changes only while the main loop is
  // pumped.
  ASSERT_TRUE(test::PumpUntil([] { return hts::TAccBalance::Instance().JumunPossHyunAmt == 500000; }));
  EXPECT_NE(Calls().find("ReleaseData|4101"), std::string::npos);
  EXPECT_EQ(HQ().ActiveRequestCount(), 0);
  // The password set on the account may reach the library but must not appear in the log.
  EXPECT_EQ(Log().find("Core#pw1"), std::string::npos);
}

TEST_F(OrdAccCoreTest, TradingOrderRoundTripAndError) {
  LoggedIn<oalib::TYuantaLib>();
  std::vector<std::string> got;
  const auto cb = [&](oalib::TRequest& R) {
    got.push_back(R.DSOId() + (R.IsError() ? "|error|" + std::to_string(R.ErrorCode())
                                           : "|on=" + std::to_string(ReadInt(R.RespJO(), "on"))));
  };
  SetResult("Request", 4201);
  // A cash buy goes out as 100001. Its reply message ends in ":31", which the callback reads back
  // as on=31.
  TQ().RequestOrder("222", "Core#pw2", "035720", "01", oalib::TOrderReqType::ortMesu, 50000, 1,
                    oa::TMoneyType::mCash, "", cb);
  Rows("100001", "OutBlock1", 1);
  Field("100001", "OutBlock1", "msg", 0, "매수주문이 접수되었습니다: 31");
  // This message is sent on the calling thread, so the order's reply is handled before the cancel
  // is queued.
  Send(yuanta::WMU_RECEIVE_DATA, 4201, 0, false);
  SetResult("Request", 4202);
  TQ().RequestCancelOrder("222", "Core#pw2", "035720", 31, cb);
  // Error 201 for request 4202 reaches the cancel's callback as an error code, so the callback's
  // second entry records 100004 with error 201.
  Send(yuanta::WMU_RECEIVE_ERROR, 4202, 201, true);
  ASSERT_TRUE(test::PumpUntil([&] { return got.size() == 2; }));
  EXPECT_EQ(got, (std::vector<std::string>{"100001|on=31", "100004|error|201"}));
  EXPECT_EQ(TQ().ActiveList().Count(), 0);
  EXPECT_EQ(Log().find("Core#pw2"), std::string::npos);
}

}  // namespace
}  // namespace vantora
