/*
 * Tests the process-wide OpenApi core and the fake core used in trading tests. OpenApiCore()
 * returns a disconnected placeholder until SetOpenApiCore installs a core, and passing null puts a
 * disconnected core back. The fake core records the requests it would send in Calls, paces its
 * request timer by broker type, starts account requests only for a verified account, and answers
 * orders from a queued script. Results and notices are observed through TEventLog watchers, which
 * turn each posted payload into a text line.
 */
#include <gtest/gtest.h>

#include "FakeOpenApiCore.h"
#include "OpenApi.Core.h"
#include "TestSupport.h"
#include "TradingTestSupport.h"

namespace vantora::oa {
namespace {

using TLines = std::vector<std::string>;

class OpenApiCoreTest : public test::TVantoraTest {};

TEST_F(OpenApiCoreTest, ADisconnectedCoreStandsInUntilABrokersCoreIsInstalled) {
  // OpenApiCore() returns the same placeholder object on every call until a core is installed,
  // which the address comparison shows.
  TOpenApiCore& core = OpenApiCore();
  EXPECT_NE(dynamic_cast<TDisconnectedOpenApiCore*>(&core), nullptr);
  EXPECT_EQ(&OpenApiCore(), &core);
  EXPECT_EQ(core.OpenApiType, TOpenApiType::oatNone);
  EXPECT_EQ(core.ConnStatus, TConnOpenApiStatus::oasDisconnected);
  EXPECT_EQ(core.MicheItems->Count(), 0);

  // Both order calls answer through the callback before returning, with a failed result, so the
  // vector is already filled at the ASSERT; SendCancelOrder accepts a null order here.
  std::vector<TOrderResult> results;
  core.SendOrder(TOrderParams{}, [&](const TOrderResult& r) { results.push_back(r); });
  core.SendCancelOrder(nullptr, [&](const TOrderResult& r) { results.push_back(r); });
  ASSERT_EQ(results.size(), 2u);
  EXPECT_FALSE(results[0].Success);
  EXPECT_EQ(results[0].GetText(), TDisconnectedOpenApiCore::NotConnectedText);

  // The watcher's return value becomes the logged text; only the captured answer is checked. Even
  // while disconnected, a password check posts a TAcctPwdOutParams event, with IsVerified false.
  std::vector<TAcctPwdOutParams> answers;
  test::TEventLog events;
  events
      .Watch<TAcctPwdOutParams>("pwd",
                                [&](const TAcctPwdOutParams& p) {
                                  answers.push_back(p);
                                  return p.InParams.AcctNo;
                                })
      .Start();
  core.CheckAcctPwd(TAcctPwdInParams{"111", "pw", false, false});
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_FALSE(answers[0].IsVerified);

  // Installing a shared core replaces the placeholder; passing null restores a disconnected core,
  // which the last check finds by its dynamic type.
  auto fake = std::make_shared<test::TFakeOpenApiCore>();
  SetOpenApiCore(fake);
  EXPECT_EQ(&OpenApiCore(), fake.get());
  SetOpenApiCore(nullptr);
  EXPECT_NE(dynamic_cast<TDisconnectedOpenApiCore*>(&OpenApiCore()), nullptr);
}

TEST_F(OpenApiCoreTest, RequestTimerPaceFollowsTheBroker) {
  // Each broker type has its own request interval; oatNone, the fake core's default type, gets
  // 500.
  const std::pair<TOpenApiType, int> cases[] = {{TOpenApiType::oatYuanta, 250},
                                                {TOpenApiType::oatKiwoom, 1000},
                                                {TOpenApiType::oatKyobo, 1000},
                                                {TOpenApiType::oatNone, 500}};
  for (const auto& [type, interval] : cases) {
    // A fresh core for each case shows the timer is off until StartRequestTimer, which also stamps
    // RequestStartTime with a positive time.
    test::TFakeOpenApiCore core(type);
    EXPECT_FALSE(core.IsRequestTimerActive());
    core.StartRequestTimer();
    EXPECT_TRUE(core.IsRequestTimerActive());
    EXPECT_EQ(core.RequestTimerInterval(), interval);
    EXPECT_GT(core.RequestStartTime, 0);
  }
  // A second StartRequestTimer on a running timer keeps the first start time; PumpUntil then waits
  // until the timer has fired at least once.
  test::TFakeOpenApiCore core;
  core.StartRequestTimer();
  const TDateTime started = core.RequestStartTime;
  core.StartRequestTimer();  // already running: nothing
  EXPECT_EQ(core.RequestStartTime, started);
  EXPECT_TRUE(test::PumpUntil([&] { return core.RequestTimerTicks > 0; }));
}

TEST_F(OpenApiCoreTest, AccountRequestsStartOnlyForAVerifiedSelectedAccount) {
  // Nothing starts until the selected account's password is verified: before that there are no
  // calls and no account timer. Once verified, the order is two account-state requests, one
  // broker-specific request for one of the two types, then today's orders, and both timers run.
  for (TOpenApiType type : {TOpenApiType::oatYuanta, TOpenApiType::oatKiwoom}) {
    test::TFakeOpenApiCore core(type);
    core.AccountPasswords["111"] = "pw";
    core.AddAccount("111", "홍길동");
    core.StartAccountRequests();
    EXPECT_TRUE(core.Calls.empty());
    EXPECT_FALSE(core.IsAccountTimerActive());
    core.CheckAcctPwd(TAcctPwdInParams{"111", "pw", false, false});
    // Calls is cleared so that only the requests from the second StartAccountRequests are
    // compared, not anything the password check recorded.
    core.Calls.clear();
    core.StartAccountRequests();
    TLines expected{"RequestAccountState1", "RequestAccountState2"};
    if (type == TOpenApiType::oatKiwoom) expected.push_back("RequestKiwoomAccountState");
    expected.push_back("RequestTodayOrderItems");
    EXPECT_EQ(core.Calls, expected);
    EXPECT_TRUE(core.IsAccountTimerActive());
    EXPECT_TRUE(core.IsRequestTimerActive());
  }
}

TEST_F(OpenApiCoreTest, TabsRequestTheirListsOnAChangeOnly) {
  // Both tabs start inactive, so setting them false records nothing. Trace: Miche true records a
  // request, true again records nothing, TodayOrder true records one, and Miche false records one
  // more, giving three calls.
  test::TFakeOpenApiCore core;
  core.SetMicheTabActive(false);
  core.SetTodayOrderTabActive(false);
  EXPECT_TRUE(core.Calls.empty());
  core.SetMicheTabActive(true);
  core.SetMicheTabActive(true);
  core.SetTodayOrderTabActive(true);
  core.SetMicheTabActive(false);
  EXPECT_EQ(core.Calls,
            (TLines{"RequestMicheItems", "RequestTodayOrderItems", "RequestMicheItems"}));
  EXPECT_FALSE(core.MicheTabActive);
  EXPECT_TRUE(core.TodayOrderTabActive);
}

TEST_F(OpenApiCoreTest, FakeCoreVerifiesPasswordsAndAnswersOrdersFromItsScript) {
  auto core = std::make_shared<test::TFakeOpenApiCore>();
  SetOpenApiCore(core);
  core->AccountPasswords["111"] = "right-pw";
  core->AddAccount("111", "홍길동");
  std::vector<TAcctPwdOutParams> answers;
  test::TEventLog events;
  events
      .Watch<TAcctPwdOutParams>("pwd",
                                [&](const TAcctPwdOutParams& p) {
                                  answers.push_back(p);
                                  return p.InParams.AcctNo;
                                })
      .Start();
  // The wrong password comes first, so the answers read false then true, and the selected account
  // stays marked as verified afterwards.
  OpenApiCore().CheckAcctPwd(TAcctPwdInParams{"111", "wrong-pw", true, true});
  OpenApiCore().CheckAcctPwd(TAcctPwdInParams{"111", "right-pw", true, true});
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_FALSE(answers[0].IsVerified);
  EXPECT_TRUE(answers[1].IsVerified);
  EXPECT_TRUE(core->Accounts->IsSelectedAcctVerified());

  // One scripted failure is queued, and the second order finds the script empty and gets the
  // default accepted text. With DeferResults both callbacks wait until DeliverPending. GetText
  // joins the result's texts with spaces, so '주문 거부' and '잔고 부족' become one line.
  core->OrderResults.push_back(TOrderResult{false, 0, "주문 거부", "잔고 부족", ""});
  core->DeferResults = true;
  TLines got;
  const auto onResult = [&](const TOrderResult& r) { got.push_back(r.GetText()); };
  const auto order =
      TOrderParams::Create("005930", "삼성전자", TOrderType::otBuy, TOrderContractType::ctLimit,
                           70000, 1, TOrderType::otNone, 0, false, TMoneyType::mCash, 0, "");
  OpenApiCore().SendOrder(order, onResult);
  OpenApiCore().SendOrder(order, onResult);
  EXPECT_TRUE(got.empty());
  core->DeliverPending();
  EXPECT_EQ(got, (TLines{"주문 거부 잔고 부족", "주문이 접수되었습니다."}));
  EXPECT_EQ(core->Orders.size(), 2u);

  // The trading core's real-time pruning goes through these two operations.
  core->RealtimeCodes = {{"005930", 1}, {"000660", 2}};
  // The short-circuit keeps 005930 and calls UnregisterRealtime with the stored number for every
  // other code; afterwards only 005930 is left in the map.
  OpenApiCore().IterateRealtimeCodes([&](const std::string& ACode, int64_t AExtra) {
    return ACode == "005930" || OpenApiCore().UnregisterRealtime(AExtra, ACode);
  });
  EXPECT_EQ(core->RealtimeCodes.size(), 1u);
  EXPECT_EQ(core->RealtimeCodes.count("005930"), 1u);

  // No password reaches a log file or the recorded calls.
  FlushLogs();
  for (const auto& f : test::ListFiles(Base() / "logs")) {
    const std::string text = test::ReadText(Base() / "logs" / f);
    EXPECT_EQ(text.find("right-pw"), std::string::npos) << f;
    EXPECT_EQ(text.find("wrong-pw"), std::string::npos) << f;
  }
  // Searching for 'pw' covers both the right and the wrong password in every recorded call.
  for (const auto& c : core->Calls) EXPECT_EQ(c.find("pw"), std::string::npos) << c;
}

TEST_F(OpenApiCoreTest, FakeCoreReportsConnectionAndOrderNotices) {
  auto core = std::make_shared<test::TFakeOpenApiCore>();
  test::TEventLog events;
  // Each watcher turns its payload into the text after the name. Connection events carry no kind,
  // hence the empty middle field in 'conn::1'.
  events
      .Watch<TConnOpenApiStatus>(
          "conn", [](TConnOpenApiStatus s) { return std::to_string(static_cast<int>(s)); })
      .Watch<TRTOrderData>("order", [](const TRTOrderData& d) { return d.AcctNo; })
      .Start();
  core->SetConnected(true);
  TRTOrderData d;
  d.AcctNo = "111";
  core->InjectRTOrder(d);
  core->SetConnected(false);
  // SetConnected(true) shows as status 1 and false as 0, with the injected order between them, in
  // posting order.
  EXPECT_EQ(events.Take(), (TLines{"conn::1", "order::111", "conn::0"}));
}

}  // namespace
}  // namespace vantora::oa
