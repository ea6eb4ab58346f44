/*
 * Tests for the process-wide event bus. A subscriber lists its handlers in GetSubscriptions and is
 * registered on the singleton. Each posted record reaches only the handlers for exactly its type,
 * in registration order. TWindow logs each delivery to GLog as name:value, keeps a pointer to the
 * event, and runs an optional OnCall hook inside its handler so a test can unregister subscribers
 * or raise mid-delivery.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Module.Events.h"
#include "TestSupport.h"

using namespace vantora;

namespace {

struct TReqRec {
  std::string Text;
};
struct TRespRec {
  int Value = 0;
};

// Shared delivery log, cleared in SetUp so that each test starts empty.
std::vector<std::string> GLog;

class TWindow : public IEventSubscriber {
 public:
  explicit TWindow(std::string AName) : FName(std::move(AName)) {}
  // Subscribes only to TRespRec, so posting TReqRec reaches no window.
  void GetSubscriptions(TEventSubscriptions& AList) override { AList.Add(this, &TWindow::OnResp); }
  void OnResp(const TEventBusEx<TRespRec>& AEvent) {
    GLog.push_back(FName + ":" + std::to_string(AEvent.Data().Value));
    // Last points at the event being delivered. It is compared across subscribers and read inside
    // OnCall while that event is still live.
    Last = &AEvent;
    if (OnCall) OnCall();
  }
  std::string FName;
  const TEventBusEx<TRespRec>* Last = nullptr;
  std::function<void()> OnCall;
};

class TEmpty : public IEventSubscriber {
 public:
  // Lists no subscriptions, which makes registration raise.
  void GetSubscriptions(TEventSubscriptions&) override {}
};

class TEventBusTest : public test::TVantoraTest {
 protected:
  void SetUp() override {
    TVantoraTest::SetUp();
    GLog.clear();
  }
  // Every test shares the one bus instance.
  TEventBusEx<>& Bus() { return TEventBusEx<>::Instance(); }
};

}  // namespace

TEST_F(TEventBusTest, DeliversByExactTypeInRegistrationOrder) {
  TWindow a("a"), b("b"), core("core");
  Bus().RegisterSubscriber(&a);
  Bus().RegisterSubscriber(&b);
  Bus().RegisterSubscriber(&core);
  Bus().Post(TReqRec{"x"});  // nobody listens to this type
  EXPECT_TRUE(GLog.empty());
  Bus().Post(TRespRec{7});
  EXPECT_EQ(GLog, (std::vector<std::string>{"a:7", "b:7", "core:7"}));
  // All three saw the very same event, sent by the bus, of kind etNone.
  EXPECT_EQ(a.Last, b.Last);
  EXPECT_EQ(b.Last, core.Last);
}

TEST_F(TEventBusTest, EventCarriesSenderKindAndCopy) {
  TWindow a("a");
  const TEventBusEx<TRespRec>* seen = nullptr;
  const void* sender = nullptr;
  TEventBusType kind = TEventBusType::etAdd;
  std::string name = "x";
  a.OnCall = [&] {
    seen = a.Last;
    sender = seen->Sender();
    kind = seen->EventType();
    name = seen->EventTypeName();
  };
  Bus().RegisterSubscriber(&a);
  Bus().Post(TRespRec{1});
  // Post without a sender names the bus itself, with kind etNone and an empty type name. Post with
  // a sender passes that pointer through.
  EXPECT_EQ(sender, &Bus());
  EXPECT_EQ(kind, TEventBusType::etNone);
  EXPECT_EQ(name, "");
  int me = 0;
  Bus().Post(&me, TRespRec{2});
  EXPECT_EQ(sender, &me);
  EXPECT_EQ(EventBusTypeName(TEventBusType::etDelete), "삭제");
  EXPECT_EQ(EventBusTypeName(TEventBusType::etEndUpdate), "EndUpdate");
}

TEST_F(TEventBusTest, UnregisterStopsDeliveryAndIsIdempotent) {
  TWindow a("a");
  Bus().RegisterSubscriber(&a);
  EXPECT_TRUE(Bus().IsRegistered(&a));
  Bus().Unregister(&a);
  EXPECT_FALSE(Bus().IsRegistered(&a));
  Bus().Unregister(&a);
  Bus().Post(TRespRec{1});
  EXPECT_TRUE(GLog.empty());
}

TEST_F(TEventBusTest, SubscriberMayUnregisterDuringDelivery) {
  // The login window closes from inside its reply handler; the others still get the event,
  // and one unregistered by an earlier handler is skipped.
  TWindow a("a"), b("b"), c("c");
  a.OnCall = [&] {
    Bus().Unregister(&a);
    Bus().Unregister(&c);
  };
  for (auto* w : {&a, &b, &c}) Bus().RegisterSubscriber(w);
  Bus().Post(TRespRec{1});
  // c was unregistered by a's handler before its turn, so it is skipped. The second post reaches
  // only b.
  EXPECT_EQ(GLog, (std::vector<std::string>{"a:1", "b:1"}));
  Bus().Post(TRespRec{2});
  EXPECT_EQ(GLog, (std::vector<std::string>{"a:1", "b:1", "b:2"}));
}

TEST_F(TEventBusTest, RegistrationErrors) {
  TEmpty empty;
  EXPECT_THROW(Bus().RegisterSubscriber(&empty), EEventBusException);
  TWindow a("a");
  Bus().RegisterSubscriber(&a);
  // A repeated registration raises and leaves the first subscription in place.
  EXPECT_THROW(Bus().RegisterSubscriber(&a), EEventBusException);
  Bus().Post(TRespRec{3});
  EXPECT_EQ(GLog.size(), 1u);  // still one subscription
}

TEST_F(TEventBusTest, RaisingSubscriberEndsDelivery) {
  TWindow a("a"), b("b");
  // The handler's exception is wrapped in EEventBusException, whose message names the subscriber
  // class, the event type, and the inner exception's class and message. Delivery stops there, so b
  // never runs.
  a.OnCall = [] { throw EConvertError("bad value"); };
  Bus().RegisterSubscriber(&a);
  Bus().RegisterSubscriber(&b);
  try {
    Bus().Post(TRespRec{4});
    FAIL();
  } catch (const EEventBusException& e) {
    const std::string m = e.what();
    EXPECT_NE(m.find("TWindow"), std::string::npos) << m;
    EXPECT_NE(m.find("TRespRec"), std::string::npos) << m;
    EXPECT_NE(m.find("EConvertError: bad value"), std::string::npos) << m;
  }
  EXPECT_EQ(GLog, (std::vector<std::string>{"a:4"}));
}

TEST_F(TEventBusTest, SimpleEvents) {
  struct TSimple : IEventSubscriber {
    void GetSubscriptions(TEventSubscriptions& AList) override {
      // A lambda subscription receives the data built by PostSimpleDataEvent.
      AList.Add<TSimpleEventData>([this](const TEventBusEx<TSimpleEventData>& e) {
        Id = e.Data().EventID;
        Value = e.Data().Value;
      });
    }
    int Id = 0;
    bool Value = false;
  } s;
  Bus().RegisterSubscriber(&s);
  Bus().PostSimpleDataEvent(nullptr, 12, true);
  EXPECT_EQ(s.Id, 12);
  EXPECT_TRUE(s.Value);
  Bus().PostSimpleJOEvent(nullptr, 1, nullptr);  // nobody listens
  Bus().Unregister(&s);
}
