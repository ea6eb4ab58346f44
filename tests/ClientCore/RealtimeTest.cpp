// The real-time pump against a real broker: batches of 50, two passes per code, waiting
// while disconnected, Clear, and the product switch that keeps it idle.
#include <gtest/gtest.h>

#include "Client.MySettings.h"
#include "ClientCoreTestSupport.h"
#include "Protocols.MQTTClient.h"
#include "Protocols.h"
#include "TestServers.h"

namespace vantora::test {
namespace {

// Each test skips when no mosquitto broker can be started. The switch is off so registrations
// reach the pump.
class RealtimeTest : public TClientCoreTest {
 protected:
  void SetUp() override {
    TClientCoreTest::SetUp();
    SimpleChannelMode = false;
  }
  void TearDown() override {
    // The singletons go before the broker, so MainMQ is torn down while its broker still runs.
    TSingletonRegistry::DestroyAll();
    FBroker.reset();
    TClientCoreTest::TearDown();
  }
  // Returns false when mosquitto is not installed or does not start, so the caller can skip.
  // Otherwise it points the push port and MainMQ at the broker with a 100 ms watchdog.
  bool StartBroker() {
    if (!TMosquittoBroker::Available()) return false;
    auto& s = TMySettings::Instance();
    FBroker = std::make_unique<TMosquittoBroker>(s.PushUser(), s.PushPassword());
    if (!FBroker->Start()) return false;
    s.SetPushPort(FBroker->Port());
    auto& mq = TMQTTClient::Instance();
    mq.ApplyServerSettings(s);
    mq.SetWatchDogIntervalMs(100);
    return true;
  }
  bool Connect() {
    auto& mq = TMQTTClient::Instance();
    mq.SetActive(true);
    return PumpUntil([&] { return mq.IsConnected(); });
  }
  // A code counts as subscribed only when all three of its channels are.
  bool Subscribed(const std::string& ACode) {
    auto& mq = TMQTTClient::Instance();
    return mq.IsSubscribed(TMyProtocolsEx::ChannelIdSlowCheData(ACode)) &&
           mq.IsSubscribed(TMyProtocolsEx::ChannelIdRealtimeStock(ACode)) &&
           mq.IsSubscribed(TMyProtocolsEx::ChannelIdNewHighPriceData(ACode));
  }
  TRealtimeCore& Pump() { return TRealtimeCore::Instance(); }
  std::unique_ptr<TMosquittoBroker> FBroker;
};

TEST_F(RealtimeTest, TwoCodesTwoPassesInOneTick) {
  if (!StartBroker()) GTEST_SKIP() << "no mosquitto";
  ASSERT_TRUE(Connect());
  AddStock("000001", "A");
  AddStock("000002", "B");
  Pump().CheckAdd("000001");
  Pump().CheckAdd("000002");
  Pump().CheckAdd("000001");  // queued once
  EXPECT_EQ(Pump().QueueCount(), 2u);
  EXPECT_TRUE(Pump().TimerActive());
  // One tick takes up to 50 passes. Two first passes requeue both codes, and their two second
  // passes fit in the same tick (4 passes in all), so the queue empties and the timer stops.
  Pump().DoReqStockItemTimer();
  EXPECT_EQ(Pump().QueueCount(), 0u);
  EXPECT_FALSE(Pump().TimerActive());
  EXPECT_EQ(Pump().FirstCount(), 2u);
  EXPECT_TRUE(Subscribed("000001"));
  EXPECT_TRUE(Subscribed("000002"));
}

TEST_F(RealtimeTest, SixtyCodesTakeThreeTicksOfAtMostFifty) {
  if (!StartBroker()) GTEST_SKIP() << "no mosquitto";
  ASSERT_TRUE(Connect());
  for (int i = 1; i <= 60; ++i) {
    const std::string code = Format("%.6d", {i});
    AddStock(code, "S" + code);
    Pump().CheckAdd(code);
  }
  Pump().DoReqStockItemTimer();  // 50 first passes, each code queued again
  EXPECT_EQ(Pump().QueueCount(), 60u);
  EXPECT_EQ(Pump().FirstCount(), 50u);
  Pump().DoReqStockItemTimer();  // 10 first passes, 40 second passes
  // The queue after tick 2 holds the 10 second passes left from tick 1's codes plus the 10 codes
  // just requeued: 20.
  EXPECT_EQ(Pump().QueueCount(), 20u);
  EXPECT_EQ(Pump().FirstCount(), 60u);
  Pump().DoReqStockItemTimer();  // the last 20 second passes: 120 in all
  EXPECT_EQ(Pump().QueueCount(), 0u);
  EXPECT_FALSE(Pump().TimerActive());
  for (int i = 1; i <= 60; ++i) EXPECT_TRUE(Subscribed(Format("%.6d", {i})));
}

TEST_F(RealtimeTest, WaitsWhileDisconnectedAndDropsUnknownCodes) {
  if (!StartBroker()) GTEST_SKIP() << "no mosquitto";
  AddStock("000001", "A");
  Pump().CheckAdd("000001");
  Pump().CheckAdd("999999");  // not in the stock master
  PumpFor(50);                // the timer polls; nothing can be subscribed
  EXPECT_EQ(Pump().QueueCount(), 2u);
  EXPECT_TRUE(Pump().TimerActive());
  ASSERT_TRUE(Connect());
  // Once connected, the timer drains the queue and stops. The unknown code is dropped without a
  // first pass or a subscription.
  ASSERT_TRUE(PumpUntil([&] { return !Pump().TimerActive(); }));
  EXPECT_TRUE(Subscribed("000001"));
  EXPECT_FALSE(Pump().HasFirst("999999"));
  EXPECT_FALSE(Subscribed("999999"));
}

TEST_F(RealtimeTest, ClearLosesTheSecondPassAndARegistrationStartsOver) {
  if (!StartBroker()) GTEST_SKIP() << "no mosquitto";
  ASSERT_TRUE(Connect());
  AddStock("000001", "A");
  Pump().CheckAdd("000001");
  Pump().DoReqStockItemTimer();
  // Clear drops the queued second pass and every registration, so the same code queues afresh and
  // needs a new first pass.
  Pump().Clear();
  EXPECT_EQ(Pump().QueueCount(), 0u);
  EXPECT_EQ(Pump().RegCount(), 0u);
  Pump().CheckAdd("000001");
  EXPECT_EQ(Pump().QueueCount(), 1u);
  Pump().DoReqStockItemTimer();
  EXPECT_EQ(Pump().QueueCount(), 0u);
  EXPECT_EQ(Pump().FirstCount(), 1u);
}

TEST_F(RealtimeTest, RegistrationFollowsTheProductSwitch) {
  Core();
  AddStock("000001", "A");
  AddStock("000002", "B");
  // With the switch on, as in the product, nothing ever reaches the pump.
  SimpleChannelMode = true;
  // Command 272 carries a compact master of one stock.
  Cmd(272, json::array{json::array{json::array{"000001"}}});
  Core().RegNormalStockRealtimeAll();
  EXPECT_EQ(Pump().RegCount(), 0u);
  // Off: the compact master registers every stock it holds.
  SimpleChannelMode = false;
  Cmd(272, json::array{json::array{json::array{"000001"}}, json::array{json::array{"000002"}}});
  // Both stocks of this two-stock compact master are registered.
  EXPECT_EQ(Pump().RegCount(), 2u);
  // Command 272 also starts the request sequence, so it is stopped here before TearDown.
  Core().StopReqSequence();
}

}  // namespace
}  // namespace vantora::test
