/*
 * Checks the message manager's dispatch rules in four cases. Handlers match only the exact message
 * type and run in subscription order. Subscribing or unsubscribing from inside a handler changes
 * later handlers in the expected way. A message sent as a shared pointer stays alive through the
 * whole delivery. A scoped subscription is removed when its holder ends. Each test builds its own
 * TMessageManager and records calls in a local vector or counter captured by reference.
 */
#include <gtest/gtest.h>

#include "Platform.MessageManager.h"

using namespace vantora;

namespace {
struct TMsgA : TMessageBase {
  int Value = 0;
};
// TMsgB derives from TMsgA so the first test can show that a derived message does not reach
// handlers of its base type.
struct TMsgB : TMsgA {};
}  // namespace

TEST(MessageManager, ExactTypeInSubscriptionOrder) {
  TMessageManager mm;
  std::vector<std::string> seen;
  mm.Subscribe<TMsgA>([&](const TMsgA& m) { seen.push_back("a1:" + std::to_string(m.Value)); });
  mm.Subscribe<TMsgB>([&](const TMsgB&) { seen.push_back("b"); });
  mm.Subscribe<TMsgA>([&](const TMsgA&) { seen.push_back("a2"); });
  TMsgA a;
  a.Value = 3;
  mm.SendMessage(a);
  TMsgB b;
  mm.SendMessage(b);  // a derived type reaches only its own handlers
  // Sending a runs both TMsgA handlers in subscription order ("a1:3", "a2"). Sending b runs only
  // the TMsgB handler ("b").
  EXPECT_EQ(seen, (std::vector<std::string>{"a1:3", "a2", "b"}));
}

TEST(MessageManager, SubscribeAndUnsubscribeDuringDelivery) {
  TMessageManager mm;
  std::vector<std::string> seen;
  // Both ids are captured by reference and filled in after Subscribe returns; the first handler
  // reads them only during delivery, when both already hold real ids.
  TMessageManager::TListenerId second = 0, self = 0;
  self = mm.Subscribe<TMsgA>([&](const TMsgA&) {
    seen.push_back("first");
    mm.Unsubscribe<TMsgA>(self);    // removing itself is safe
    mm.Unsubscribe<TMsgA>(second);  // a later handler is skipped in this delivery
    mm.Subscribe<TMsgA>([&](const TMsgA&) { seen.push_back("new"); });  // only from the next
  });
  second = mm.Subscribe<TMsgA>([&](const TMsgA&) { seen.push_back("second"); });
  mm.Subscribe<TMsgA>([&](const TMsgA&) { seen.push_back("third"); });
  mm.SendMessage(TMsgA{});
  // "second" was removed before its turn and is skipped, and "new" was added during this delivery
  // so it does not run; "third" still runs.
  EXPECT_EQ(seen, (std::vector<std::string>{"first", "third"}));
  seen.clear();
  mm.SendMessage(TMsgA{});
  // The first handler removed itself, so only "third" and the handler added last time run, in
  // subscription order.
  EXPECT_EQ(seen, (std::vector<std::string>{"third", "new"}));
}

TEST(MessageManager, SharedMessageLivesUntilTheLastHandlerReturns) {
  TMessageManager mm;
  std::weak_ptr<const TMessageBase> watch;
  bool aliveInSecond = false;
  mm.Subscribe<TMsgA>([&](const TMsgA&) {});
  mm.Subscribe<TMsgA>([&](const TMsgA&) { aliveInSecond = !watch.expired(); });
  {
    auto msg = std::make_shared<const TMsgA>();
    watch = msg;
    // The caller's only strong reference is moved into the call, so the manager alone keeps the
    // message alive; the second handler still sees it alive, and the expired watch afterwards
    // shows nothing holds it once delivery ends.
    mm.SendMessage(std::shared_ptr<const TMessageBase>(std::move(msg)));
  }
  EXPECT_TRUE(aliveInSecond);
  EXPECT_TRUE(watch.expired());
}

TEST(MessageManager, ScopedSubscriptionEndsWithItsOwner) {
  TMessageManager mm;
  int calls = 0;
  {
    auto sub = SubscribeScoped<TMsgA>(mm, [&](const TMsgA&) { ++calls; });
    mm.SendMessage(TMsgA{});
  }
  mm.SendMessage(TMsgA{});
  EXPECT_EQ(calls, 1);
  // A count of zero shows the scoped object's destruction removed the handler, not just kept it
  // from running.
  EXPECT_EQ(mm.ListenerCount<TMsgA>(), 0u);
}
