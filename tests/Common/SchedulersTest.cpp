#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>

#include "Module.Schedulers.h"
#include "Platform.DateTime.h"
#include "TestSupport.h"

using namespace vantora;

namespace {

TDateTime At(int h, int m, int s, int ms = 0, int day = 5) {
  return EncodeDateTime(2024, 3, day, h, m, s, ms);  // 2024-03-05 is a Tuesday
}

std::string Text(std::optional<TDateTime> v) {
  return v ? FormatDateTime("yyyy-mm-dd hh:nn:ss.zzz", *v) : "none";
}

}  // namespace

TEST(EventPlan, RejectsMalformedPlans) {
  for (const char* bad :
       {"* * * * * * *", "", "0 30 8 * * *", "0 30 8 * * * * *", "60 * * * * * *", "0 0 24 * * * *",
        "0 0 0 0 * * *", "0 0 0 * 13 * *", "0 0 0 * * 8 *", "*/0 * * * * * *", "a * * * * * *",
        "0  30 8 * * * *", "-1 * * * * * *", "*/x * * * * * *"})
    EXPECT_THROW(TEventPlan{bad}, EArgumentException) << bad;
  EXPECT_NO_THROW(TEventPlan{"*/1 * * * * * *"});
  EXPECT_EQ(TEventPlan{"0 30 8 * * * *"}.Text(), "0 30 8 * * * *");
}

TEST(EventPlan, NextMatch) {
  struct Case {
    const char* Plan;
    TDateTime After;
    const char* Want;
  } cases[] = {
      {"*/10 * * * * * *", At(9, 0, 3), "2024-03-05 09:00:10.000"},
      {"*/10 * * * * * *", At(9, 0, 50), "2024-03-05 09:01:00.000"},
      {"*/10 * * * * * *", At(9, 0, 49, 999), "2024-03-05 09:00:50.000"},
      {"*/2 * * * * * *", At(9, 0, 3, 500), "2024-03-05 09:00:04.000"},
      {"0 30 8 * * * *", At(9, 0, 0), "2024-03-06 08:30:00.000"},  // passed today: tomorrow
      {"0 30 8 * * * *", At(8, 29, 59, 900), "2024-03-05 08:30:00.000"},
      {"0 30 8 * * * *", At(8, 30, 0), "2024-03-06 08:30:00.000"},  // strictly after
      {"0 0 0 * * * *", At(23, 59, 59, 999), "2024-03-06 00:00:00.000"},
      {"0 0 0 * * * *", At(23, 59, 59, 999, 31), "2024-04-01 00:00:00.000"},
      {"0 0 0 31 * * *", At(12, 0, 0, 0, 31), "2024-05-31 00:00:00.000"},  // April has 30
      {"0 0 12 * * 1 *", At(12, 0, 0), "2024-03-10 12:00:00.000"},         // next Sunday
      {"0 0 0 29 2 * *", At(0, 0, 0), "2028-02-29 00:00:00.000"},
      {"0 0 0 1 1 * 2020", At(0, 0, 0), "none"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Text(TEventPlan(c.Plan).NextMatch(c.After)), c.Want)
        << c.Plan << " " << Text(c.After);

  // Every ten seconds: 0, 10, 20, 30, 40, 50 of each minute.
  TEventPlan plan("*/10 * * * * * *");
  std::vector<int> seconds;
  TDateTime t = At(9, 0, 0);
  for (int i = 0; i < 7; ++i) {
    t = *plan.NextMatch(t);
    seconds.push_back(SecondOf(t));
    EXPECT_TRUE(plan.Matches(t));
  }
  EXPECT_EQ(seconds, (std::vector<int>{10, 20, 30, 40, 50, 0, 10}));
  EXPECT_FALSE(plan.Matches(At(9, 0, 5)));
}

namespace {

class Schedulers : public test::TVantoraTest {
 protected:
  // Lets the scheduler look at the clock once more: a probe registered last and started at
  // once fires in the same pass as every event then due, and after their handlers.
  void OnePass() {
    auto& s = TSchedulers::Instance();
    bool probed = false;
    auto* probe = s.AddScheduler(
        "probe", "0 0 0 * * * *", TSignalType::stQueue, [&](TScheduledEvent&) { probed = true; },
        false);
    probe->Run(true);
    ASSERT_TRUE(test::PumpUntil([&] { return probed; }));
    s.Remove(probe);
  }
};

}  // namespace

TEST_F(Schedulers, FiresOnTheMainThreadAtTheMatchingSecond) {
  test::TFakeClock clock(At(8, 29, 59, 900));
  auto& s = TSchedulers::Instance();
  std::vector<std::string> fired;
  QThread* thread = nullptr;
  auto* e = s.AddScheduler(
      "", "0 30 8 * * * *", TSignalType::stQueue,
      [&](TScheduledEvent& Sender) {
        fired.push_back(Sender.Name() + "@" + Text(Now()));
        thread = QThread::currentThread();
      },
      true);
  EXPECT_EQ(Text(e->NextRunTime()), "2024-03-05 08:30:00.000");
  OnePass();
  EXPECT_TRUE(fired.empty());  // the clock has not reached it
  clock.Set(At(8, 30, 0));
  ASSERT_TRUE(test::PumpUntil([&] { return !fired.empty(); }));
  EXPECT_EQ(fired, (std::vector<std::string>{"@2024-03-05 08:30:00.000"}));
  EXPECT_EQ(thread, QCoreApplication::instance()->thread());
  EXPECT_EQ(Text(e->NextRunTime()), "2024-03-06 08:30:00.000");
  OnePass();
  EXPECT_EQ(fired.size(), 1u);
}

TEST_F(Schedulers, StartedLateFirstFiresTheNextDay) {
  test::TFakeClock clock(At(9, 0, 0));
  int fired = 0;
  auto* e = TSchedulers::Instance().AddScheduler(
      "", "0 30 8 * * * *", TSignalType::stQueue, [&](TScheduledEvent&) { ++fired; }, true);
  EXPECT_EQ(Text(e->NextRunTime()), "2024-03-06 08:30:00.000");
  clock.Set(At(8, 30, 0, 0, 6));
  ASSERT_TRUE(test::PumpUntil([&] { return fired == 1; }));
}

TEST_F(Schedulers, IdleUntilStartedAndStopStops) {
  test::TFakeClock clock(At(9, 0, 3));
  int fired = 0;
  auto& s = TSchedulers::Instance();
  auto* e = s.AddScheduler(
      "날짜 확인", "*/10 * * * * * *", TSignalType::stQueue, [&](TScheduledEvent&) { ++fired; },
      false);
  EXPECT_FALSE(e->Running());
  EXPECT_FALSE(e->NextRunTime());
  clock.Set(At(9, 0, 20));
  OnePass();
  EXPECT_EQ(fired, 0);
  e->Run();
  EXPECT_EQ(Text(e->NextRunTime()), "2024-03-05 09:00:30.000");
  clock.Set(At(9, 0, 30));
  ASSERT_TRUE(test::PumpUntil([&] { return fired == 1; }));
  e->Stop();
  clock.Set(At(9, 0, 40));
  OnePass();
  EXPECT_EQ(fired, 1);
  // RunAtOnce fires at the next turn of the loop, then on the plan.
  e->Run(true);
  ASSERT_TRUE(test::PumpUntil([&] { return fired == 2; }));
  EXPECT_EQ(Text(e->NextRunTime()), "2024-03-05 09:00:50.000");
}

TEST_F(Schedulers, TheClientJobPlansWithStandInHandlers) {
  test::TFakeClock clock(At(9, 0, 3));
  auto& s = TSchedulers::Instance();
  std::map<std::string, int> fired;
  const auto handler = [&](TScheduledEvent& Sender) { ++fired[Sender.Name()]; };
  auto* morning = s.AddScheduler("", "0 30 8 * * * *", TSignalType::stQueue, handler, true);
  auto* midnight = s.AddScheduler("앱 종료", "0 0 0 * * * *", TSignalType::stQueue, handler, true);
  auto* date = s.AddScheduler("날짜 확인", "*/10 * * * * * *", TSignalType::stQueue, handler, true);
  auto* calc =
      s.AddScheduler("종목검색계산", "*/2 * * * * * *", TSignalType::stQueue, handler, true);
  EXPECT_EQ(s.Count(), 4u);
  EXPECT_EQ(Text(morning->NextRunTime()), "2024-03-06 08:30:00.000");
  EXPECT_EQ(Text(midnight->NextRunTime()), "2024-03-06 00:00:00.000");
  EXPECT_EQ(Text(date->NextRunTime()), "2024-03-05 09:00:10.000");
  EXPECT_EQ(Text(calc->NextRunTime()), "2024-03-05 09:00:04.000");

  clock.Set(At(9, 0, 4));
  ASSERT_TRUE(test::PumpUntil([&] { return fired["종목검색계산"] == 1; }));
  // A jump over several matches fires once, not once per missed match.
  clock.Set(At(9, 0, 10, 300));
  ASSERT_TRUE(
      test::PumpUntil([&] { return fired["날짜 확인"] == 1 && fired["종목검색계산"] == 2; }));
  OnePass();
  EXPECT_EQ(fired["종목검색계산"], 2);
  EXPECT_EQ(Text(calc->NextRunTime()), "2024-03-05 09:00:12.000");
  EXPECT_EQ(fired.count(""), 0u);

  s.Clear();
  EXPECT_EQ(s.Count(), 0u);
  clock.Set(At(9, 0, 20));
  OnePass();
  EXPECT_EQ(fired["날짜 확인"], 1);
  s.Clear();  // empty: nothing happens
}

TEST_F(Schedulers, RemoveAndClearFreeTheEvents) {
  test::TFakeClock clock(At(9, 0, 3));
  auto& s = TSchedulers::Instance();
  auto token = std::make_shared<int>(1);
  std::weak_ptr<int> watch = token;
  int fired = 0;
  // The handler removes its own event: it is freed once the handler has returned.
  TScheduledEvent* self = nullptr;
  self = s.AddScheduler(
      "once", "*/2 * * * * * *", TSignalType::stQueue,
      [&, token](TScheduledEvent& Sender) {
        ++fired;
        EXPECT_EQ(&Sender, self);
        s.Remove(&Sender);
        EXPECT_EQ(Sender.Name(), "once");  // still alive here
      },
      true);
  token.reset();
  auto* other = s.AddScheduler(
      "other", "*/2 * * * * * *", TSignalType::stQueue,
      [&](TScheduledEvent&) { throw std::runtime_error("handler"); }, true);
  clock.Set(At(9, 0, 4));
  ASSERT_TRUE(test::PumpUntil([&] { return fired == 1; }));
  EXPECT_TRUE(watch.expired());
  EXPECT_EQ(s.Count(), 1u);
  s.Remove(other);
  s.Remove(other);  // no longer registered: nothing
  EXPECT_EQ(s.Count(), 0u);
  EXPECT_EQ(&TSchedulers::Instance(), &s);
}

TEST_F(Schedulers, RealClockEverySecond) {
  int fired = 0;
  TSchedulers::Instance().AddScheduler(
      "tick", "*/1 * * * * * *", TSignalType::stQueue, [&](TScheduledEvent&) { ++fired; }, true);
  ASSERT_TRUE(test::PumpUntil([&] { return fired >= 2; }, 4000));
}
