/*
 * Tests the OpenApi event hub. A subscriber lists its handlers in GetOpenApiSubscriptions and is
 * added with RegisterSubscriber. Each Post then reaches the handlers for that payload type before
 * returning, in registration order. THandler logs each display-log text under its own name and can
 * throw, which shows that a failing handler is logged while later handlers still run. Other tests
 * cover unregistering during a delivery, payloads that no handler takes, and the named Post
 * helpers that fill value-changed, settings, realtime-registration and simple records.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "OpenApi.Data.MicheItems.h"
#include "OpenApi.Events.h"
#include "TestSupport.h"
#include "TradingTestSupport.h"

namespace vantora::oa {
namespace {

class OpenApiEventsTest : public test::TVantoraTest {};

// A subscriber with one handler per case, in registration order.
class THandler : public IOpenApiSubscriber {
 public:
  THandler(std::vector<std::string>& ALog, std::string AName, bool ARaise = false)
      : FLog(ALog), FName(std::move(AName)), FRaise(ARaise) {}
  // Unregistering in the destructor keeps the global hub from holding a pointer to a stack object
  // once the test ends.
  ~THandler() override { OpenApiEvents().Unregister(this); }
  void GetOpenApiSubscriptions(TOpenApiSubscriptions& AList) override {
    AList.Add(this, &THandler::OnDisplayLog);
  }
  void OnDisplayLog(const TOpenApiEvent<TDisplayLog>& AEvent) {
    FLog.push_back(FName + ":" + AEvent.Data().Text);
    // Only the address is kept, so the test can compare what two subscribers received; it is not
    // read after the delivery.
    LastEvent = &AEvent;
    if (OnEvent) OnEvent();
    // The throw comes after logging and OnEvent, so the log still shows that the broken handler
    // received the event.
    if (FRaise) throw std::runtime_error("view broke");
  }
  const TOpenApiEventBase* LastEvent = nullptr;
  std::function<void()> OnEvent;

 private:
  std::vector<std::string>& FLog;
  std::string FName;
  bool FRaise;
};

using TLines = std::vector<std::string>;

TEST_F(OpenApiEventsTest, EverySubscriberGetsTheSameEventInRegistrationOrder) {
  TLines log;
  THandler a(log, "a"), b(log, "b");
  OpenApiEvents().RegisterSubscriber(&a);
  OpenApiEvents().RegisterSubscriber(&b);
  // A duplicate registration is ignored: the log below holds one line per subscriber, not two for
  // a.
  OpenApiEvents().RegisterSubscriber(&a);  // a second registration changes nothing
  EXPECT_TRUE(OpenApiEvents().IsRegistered(&a));
  TDisplayLog d;
  d.Post("접속", false, "");
  EXPECT_EQ(log, (TLines{"a:접속", "b:접속"}));
  EXPECT_EQ(a.LastEvent, b.LastEvent);

  OpenApiEvents().Unregister(&a);
  EXPECT_FALSE(OpenApiEvents().IsRegistered(&a));
  // Post with no arguments sends the record again with its stored text, so b logs '접속' a second
  // time. a, now unregistered, logs nothing, which makes 3 lines.
  d.Post();
  EXPECT_EQ(log.back(), "b:접속");
  EXPECT_EQ(log.size(), 3u);
}

TEST_F(OpenApiEventsTest, OtherPayloadTypesAndEmptySubscribersGetNothing) {
  TLines log;
  THandler a(log, "a");
  OpenApiEvents().RegisterSubscriber(&a);
  test::TEventLog none;  // declares no handler at all, like the main window
  none.Start();
  EXPECT_TRUE(OpenApiEvents().IsRegistered(&none));
  // a handles only TDisplayLog and none lists no handler at all, so none of these three posts
  // reaches either of them.
  OpenApiEvents().Post(this, TCheItem{});
  OpenApiEvents().Post(this, TOpenApiEventType::etUpdate, std::make_shared<TMicheItem>());
  OpenApiEvents().PostMySettings(1, "x");
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(none.Lines.empty());
}

TEST_F(OpenApiEventsTest, ARaisingHandlerIsLoggedAndTheLaterOnesStillGetTheEvent) {
  TLines log;
  THandler a(log, "a"), broken(log, "broken", true), c(log, "c");
  for (auto* h : {&a, &broken, &c}) OpenApiEvents().RegisterSubscriber(h);
  TDisplayLog d;
  // Post catches the handler's exception and writes it to a log file whose name contains
  // 'Exception', which is read below after FlushLogs.
  EXPECT_NO_THROW(d.Post("체결", false, ""));
  EXPECT_EQ(log, (TLines{"a:체결", "broken:체결", "c:체결"}));
  FlushLogs();
  std::string text;
  for (const auto& f : test::ListFiles(Base() / "logs"))
    if (f.find("Exception") != std::string::npos) text += test::ReadText(Base() / "logs" / f);
  // The logged line names the type of the subscriber that threw.
  EXPECT_NE(
      text.find("TOpenApiEvents.Post|Subscriber=vantora::oa::(anonymous namespace)::THandler"),
      std::string::npos)
      << text;
  EXPECT_NE(text.find("view broke"), std::string::npos);
}

TEST_F(OpenApiEventsTest, AHandlerMayUnregisterAnotherDuringADelivery) {
  TLines log;
  THandler a(log, "a"), b(log, "b");
  // a runs first and removes b in the middle of the delivery, so b gets nothing from this post.
  a.OnEvent = [&] { OpenApiEvents().Unregister(&b); };
  OpenApiEvents().RegisterSubscriber(&a);
  OpenApiEvents().RegisterSubscriber(&b);
  TDisplayLog d;
  d.Post("x", false, "");
  EXPECT_EQ(log, (TLines{"a:x"}));
}

TEST_F(OpenApiEventsTest, NamedPostsFillTheirRecords) {
  std::vector<TValueChangedEvent> values;
  std::vector<TMySettingsEvent> settings;
  std::vector<TLocalEvent<TCoreApiRegRealtimeItemCode>> regs;
  std::vector<TSimpleEventData> simple;
  std::vector<const void*> senders;
  struct TSub : IOpenApiSubscriber {
    std::function<void(TOpenApiSubscriptions&)> Fill;
    void GetOpenApiSubscriptions(TOpenApiSubscriptions& AList) override { Fill(AList); }
    ~TSub() override { OpenApiEvents().Unregister(this); }
  } sub;
  sub.Fill = [&](TOpenApiSubscriptions& AList) {
    AList.Add<TValueChangedEvent>([&](const auto& e) { values.push_back(e.Data()); });
    AList.Add<TMySettingsEvent>([&](const auto& e) {
      settings.push_back(e.Data());
      senders.push_back(e.Sender());
    });
    AList.Add<TLocalEvent<TCoreApiRegRealtimeItemCode>>([&](const auto& e) {
      regs.push_back(e.Data());
      EXPECT_EQ(e.EventType(), TOpenApiEventType::etNone);
    });
    AList.Add<TSimpleEventData>([&](const auto& e) { simple.push_back(e.Data()); });
  };
  auto& hub = OpenApiEvents();
  hub.RegisterSubscriber(&sub);

  // Each named helper sets its own SubCmd, from 10 to 22 in steps of 2, and puts the value in
  // WParam. true becomes 1, and the double 1.5 leaves WParam at 0 and travels as text in
  // ParamText1.
  hub.PostValueChangedUserMaxTradeAmt("u", 1000);
  hub.PostValueChangedUserMaxTradeAmtLimit("u", 2000);
  hub.PostValueChangedUserSellOffset("u", -3);
  hub.PostValueChangedUserBuyOffset("u", 4);
  hub.PostValueChangedUserMaxPerStockAmt("u", 5000);
  hub.PostValueChangedUserUnpaidAmtEnabled("u", true);
  hub.PostValueChangedUserBuyMultipleRatio("u", 1.5);
  ASSERT_EQ(values.size(), 7u);
  const int32_t subs[] = {10, 12, 14, 16, 18, 20, 22};
  const int64_t wparams[] = {1000, 2000, -3, 4, 5000, 1, 0};
  for (size_t i = 0; i < 7; ++i) {
    EXPECT_EQ(values[i].TargetUserId, "u");
    EXPECT_EQ(values[i].SubCmd, subs[i]);
    EXPECT_EQ(values[i].WParam, wparams[i]);
    EXPECT_EQ(values[i].LParam, 0);
  }
  EXPECT_EQ(values[6].ParamText1, "1.5");

  // PostMySettings picks the field by argument type and leaves the other fields at their defaults,
  // so the text post has ValueB false and the bool post has ValueI 0. The sender is the hub
  // itself.
  hub.PostMySettings(7, "text");
  hub.PostMySettings(7, int32_t{-5});
  hub.PostMySettings(7, true);
  hub.PostMySettings(7, 2.25);
  ASSERT_EQ(settings.size(), 4u);
  EXPECT_EQ(settings[0].ValueS, "text");
  EXPECT_EQ(settings[0].ValueB, false);
  EXPECT_EQ(settings[1].ValueI, -5);
  EXPECT_TRUE(settings[2].ValueB);
  EXPECT_EQ(settings[2].ValueI, 0);
  EXPECT_EQ(settings[3].ValueF, 2.25);
  EXPECT_EQ(senders[0], &hub);

  // This record arrives wrapped in a local event whose type is etNone.
  hub.PostRegRealtimeItemCode("005930", true);
  ASSERT_EQ(regs.size(), 1u);
  EXPECT_EQ(regs[0].Data.ItemCode, "005930");
  EXPECT_TRUE(regs[0].Data.IsRegister);

  // Only ValueI is checked; 9 is the last argument.
  hub.PostSimpleDataEvent(this, 3, true, 9);
  ASSERT_EQ(simple.size(), 1u);
  EXPECT_EQ(simple[0].ValueI, 9);
}

}  // namespace
}  // namespace vantora::oa
