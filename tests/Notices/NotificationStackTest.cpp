// The notification stack: geometry arithmetic, the windows offscreen, and that nothing of a
// closed notice runs after it has gone.

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "Client.Forms.NotificationWindows.h"
#include "Client.NotificationLayout.h"
#include "TestSupport.h"

namespace vantora::test {
namespace {

using oa::TOrderType;

TEST(NotificationLayout, RoomCheckTable) {
  struct TCase {
    int Count, Height, WorkHeight;
    bool Needs;
  };
  const TCase cases[] = {
      {8, 74, 1040, false},  // 9 x 78 / 1040 = 0.675: added without removal
      {9, 74, 1040, true},   // 10 x 78 / 1040 = 0.75: the oldest notice makes room
      {0, 74, 1040, false}, {0, 30, 1040, false},
      {6, 74, 780, true},                      // 7 x 78 / 780 = 0.7 exactly: at least 0.7 removes
      {5, 74, 780, false},  {0, 74, 0, true},  // no work area at all
  };
  for (const auto& c : cases)
    EXPECT_EQ(NotiStackNeedsRoom(c.Count, c.Height, c.WorkHeight), c.Needs)
        << c.Count << " " << c.Height << " " << c.WorkHeight;
}

TEST(NotificationLayout, TopsBottomUpWithGaps) {
  // Newest notice, an older one, the close-all bar on top.
  EXPECT_EQ(NotiStackTops({74, 74, 30}, 1040), (std::vector<int>{962, 884, 850}));
  EXPECT_TRUE(NotiStackTops({}, 1040).empty());
  EXPECT_EQ(NotiStackSlideDuration(0, 1000), 500);
  EXPECT_EQ(NotiStackSlideDuration(1, 1000), 1000);
  EXPECT_EQ(NotiStackSlideDuration(0, 1001), 500);
  EXPECT_EQ(NotiProgressPosition(10000, 2500), 7500);
}

// A notice that counts how often its close schedule asks whether it may close.
class TCountingWindow : public TNotificationWindow {
 public:
  TCountingWindow(const TNotiData& AData, int* ACounter)
      : TNotificationWindow(nullptr, AData, false), FCounter(ACounter) {}
  bool CanAutoClose() override {
    ++*FCounter;
    return Hold ? false : true;
  }
  bool Hold = false;

 private:
  int* FCounter;
};

class NotificationStackTest : public TVantoraTest {
 protected:
  void SetUp() override {
    TVantoraTest::SetUp();
    auto& s = TNotificationStack::Instance();
    s.WorkAreaProvider = [] { return QRect(0, 0, 1920, 1040); };
    s.ScreenBoundsProvider = [] { return QRect(0, 0, 1920, 1080); };
    s.SetInPositionAnimationDuration(20);
  }
  void TearDown() override {
    TSingleton<TNotificationStack>::FreeInstance();
    PumpFor(10);  // released windows go
    TVantoraTest::TearDown();
  }
  static TNotificationStack& Stack() { return TNotificationStack::Instance(); }
  static TNotiData Notice(const std::string& ATitle, TOrderType AType = TOrderType::otBuy) {
    return TNotiData::Create("005930", "삼성전자", AType, ATitle, "d1", "d2", "d3");
  }
  static void SettleAnimations() {
    PumpUntil([] {
      for (auto* w : Stack().Windows())
        if (w->PositionAnimation()->state() == QAbstractAnimation::Running) return false;
      return true;
    });
  }
};

TEST_F(NotificationStackTest, FirstNoticeBringsTheBarAndClosingItRemovesBoth) {
  auto* n = Stack().New(Notice("체결"));
  ASSERT_EQ(Stack().Count(), 2);
  auto windows = Stack().Windows();
  EXPECT_TRUE(windows[0]->IsCloseAllMode());
  EXPECT_EQ(windows[1], n);
  EXPECT_TRUE(Stack().TimeoutProgressTimer()->isActive());
  EXPECT_EQ(Stack().TimeoutProgressTimer()->interval(), 33);
  SettleAnimations();
  // Notice 240 x 74 at the bottom right, 4 px above the work area; the bar above it.
  EXPECT_EQ(n->geometry(), QRect(1920 - 240, 1040 - 78, 240, 74));
  EXPECT_EQ(windows[0]->geometry(), QRect(1920 - 240, 1040 - 78 - 34, 240, 30));
  EXPECT_EQ(n->CloseTimeout(), 10000);
  EXPECT_EQ(windows[0]->CloseTimeout(), 0);
  EXPECT_FALSE(windows[0]->CloseScheduled());

  QPointer<TNotificationWindow> pn = n, pbar = windows[0];
  n->Close();
  EXPECT_EQ(Stack().Count(), 0);
  EXPECT_FALSE(Stack().TimeoutProgressTimer()->isActive());
  EXPECT_TRUE(PumpUntil([&] { return pn.isNull() && pbar.isNull(); }));
}

TEST_F(NotificationStackTest, NewNoticeStartsBelowTheScreenAndRises) {
  auto* n = Stack().New(Notice("a"));
  EXPECT_EQ(n->PositionAnimation()->startValue().toRect().top(), 1080);
  EXPECT_EQ(n->PositionAnimation()->duration(), 10);  // the bottom one takes half
  EXPECT_EQ(n->PositionAnimation()->easingCurve().type(), QEasingCurve::OutBack);
  EXPECT_FALSE(n->isActiveWindow());
  EXPECT_TRUE(n->testAttribute(Qt::WA_ShowWithoutActivating));
}

TEST_F(NotificationStackTest, RoomCheckOnA1040PixelWorkAreaRemovesTheOldestNotice) {
  std::vector<QPointer<TNotificationWindow>> notices;
  for (int i = 0; i < 7; ++i) notices.emplace_back(Stack().New(Notice(std::to_string(i))));
  ASSERT_EQ(Stack().Count(), 8);  // the bar and 7 notices
  notices.emplace_back(Stack().New(Notice("7")));
  EXPECT_EQ(Stack().Count(), 9);  // 9 x 78 / 1040 < 0.7: no removal
  EXPECT_FALSE(notices[0]->Closed());
  notices.emplace_back(Stack().New(Notice("8")));
  EXPECT_EQ(Stack().Count(), 9);  // 10 x 78 / 1040 >= 0.7: the oldest went first
  auto windows = Stack().Windows();
  EXPECT_TRUE(windows[0]->IsCloseAllMode());  // never the bar
  EXPECT_EQ(windows[1], notices[1].data());
  EXPECT_EQ(windows.back(), notices[8].data());
  EXPECT_TRUE(PumpUntil([&] { return notices[0].isNull(); }));
}

TEST_F(NotificationStackTest, EscClosesOnlyThatNoticeAndTheOthersRestack) {
  auto* a = Stack().New(Notice("a"));
  auto* b = Stack().New(Notice("b"));
  auto* c = Stack().New(Notice("c"));
  SettleAnimations();
  EXPECT_EQ(c->y(), 1040 - 78);
  EXPECT_EQ(b->y(), 1040 - 2 * 78);
  EXPECT_EQ(a->y(), 1040 - 3 * 78);
  QTest::keyClick(b, Qt::Key_Escape);
  ASSERT_EQ(Stack().Count(), 3);
  // 10 ms for the bottom one, 20 for the others; the one above the closed notice moves down.
  EXPECT_EQ(c->PositionAnimation()->duration(), 10);
  EXPECT_EQ(a->PositionAnimation()->duration(), 20);
  SettleAnimations();
  EXPECT_EQ(c->y(), 1040 - 78);
  EXPECT_EQ(a->y(), 1040 - 2 * 78);
  EXPECT_EQ(Stack().Windows()[0]->y(), 1040 - 2 * 78 - 34);
}

TEST_F(NotificationStackTest, ColoursByOrderSide) {
  struct TCase {
    TOrderType Type;
    QColor Colour;
  };
  const TCase cases[] = {{TOrderType::otSell, QColor(0, 0, 255)},
                         {TOrderType::otBuy, QColor(255, 0, 0)},
                         {TOrderType::otModify, QColor(0, 0, 0)},
                         {TOrderType::otCancel, QColor(0, 0, 0)}};
  for (const auto& c : cases) {
    auto* w = Stack().New(Notice("체결", c.Type));
    EXPECT_EQ(w->TitleLabel()->text(), QString::fromUtf8("체결"));
    EXPECT_EQ(w->DetailLabel(2)->text(), QStringLiteral("d3"));
    EXPECT_EQ(w->TitleLabel()->palette().color(QPalette::WindowText), c.Colour)
        << static_cast<int>(c.Type);
    EXPECT_EQ(w->DetailLabel(0)->palette().color(QPalette::WindowText), c.Colour);
  }
}

TEST_F(NotificationStackTest, CloseAllButtonClosesEverythingAtOnce) {
  std::vector<QPointer<TNotificationWindow>> all;
  for (int i = 0; i < 3; ++i) all.emplace_back(Stack().New(Notice(std::to_string(i))));
  QPointer<TNotificationWindow> bar = Stack().Windows()[0];
  bar->CloseAllButton()->click();  // destroys its own window only after the click
  EXPECT_EQ(Stack().Count(), 0);
  EXPECT_FALSE(Stack().TimeoutProgressTimer()->isActive());
  all.push_back(bar);
  EXPECT_TRUE(PumpUntil([&] {
    for (auto& w : all)
      if (w) return false;
    return true;
  }));
}

TEST_F(NotificationStackTest, AutoCloseAfterTheTimeoutAndTheProgressByTheClock) {
  TFakeClock clock(46000.5);
  auto* n = Stack().New(Notice("a"));
  QPointer<TNotificationWindow> pn = n;
  // The close step is scheduled 10 s after creation; the bar has none.
  bool tenSeconds = false;
  for (auto* t : n->findChildren<QTimer*>())
    tenSeconds |= t->isActive() && t->isSingleShot() && t->interval() == 10000;
  EXPECT_TRUE(tenSeconds);
  for (auto* t : Stack().Windows()[0]->findChildren<QTimer*>()) EXPECT_FALSE(t->isActive());
  clock.AdvanceMs(2500);
  n->StepDownProgress();
  EXPECT_EQ(n->ProgressPosition(), 7500);
  n->SetCloseTimeout(40);
  EXPECT_TRUE(PumpUntil([&] { return pn.isNull(); }));
  EXPECT_EQ(Stack().Count(), 0);
}

TEST_F(NotificationStackTest, HeldNoticeIsPolledAndClosesOnceAllowed) {
  int asked = 0;
  auto* w = new TCountingWindow(Notice("held"), &asked);
  w->Hold = true;
  Stack().Add(w);
  QPointer<TNotificationWindow> pw = w;
  w->SetCloseTimeout(30);
  EXPECT_TRUE(PumpUntil([&] { return asked >= 3; }));  // polled every 100 ms
  EXPECT_FALSE(pw.isNull());
  w->Hold = false;
  EXPECT_TRUE(PumpUntil([&] { return pw.isNull(); }));
}

// Nothing of a closed notice runs afterwards: its close schedule and animation stop with it
// (also for a close-all without animation, where the windows are dropped at once).
TEST_F(NotificationStackTest, NoTimerOrAnimationOfAClosedNoticeFires) {
  for (const bool animate : {false, true}) {
    int asked = 0;
    auto* w = new TCountingWindow(Notice("x"), &asked);
    Stack().Add(w);
    w->SetCloseTimeout(20);
    const int askedAtStart = asked;
    QPointer<QPropertyAnimation> anim = w->PositionAnimation();
    QPointer<TNotificationWindow> pw = w;
    std::vector<QPointer<QTimer>> timers;
    for (auto* t : w->findChildren<QTimer*>()) timers.emplace_back(t);
    ASSERT_EQ(anim->state(), QAbstractAnimation::Running);
    Stack().CloseAll(animate);
    EXPECT_NE(anim->state(), QAbstractAnimation::Running);
    PumpFor(150);  // well past the time-out and the slide
    EXPECT_EQ(asked, askedAtStart) << "animate " << animate;
    EXPECT_TRUE(pw.isNull());
    EXPECT_TRUE(anim.isNull());
    for (auto& t : timers) EXPECT_TRUE(t.isNull());
    EXPECT_EQ(Stack().Count(), 0);
  }
}

TEST_F(NotificationStackTest, DestroyingTheStackFreesItsWindows) {
  QPointer<TNotificationWindow> a = Stack().New(Notice("a"));
  QPointer<TNotificationWindow> bar = Stack().Windows()[0];
  TSingleton<TNotificationStack>::FreeInstance();
  EXPECT_TRUE(a.isNull());
  EXPECT_TRUE(bar.isNull());
}

TEST_F(NotificationStackTest, CloseRequestFromTheSystemClosesThroughTheStack) {
  QPointer<TNotificationWindow> a = Stack().New(Notice("a"));
  EXPECT_FALSE(a->close());  // refused for the form itself
  EXPECT_TRUE(a->Closed());
  EXPECT_EQ(Stack().Count(), 0);
  EXPECT_TRUE(PumpUntil([&] { return a.isNull(); }));
}

}  // namespace
}  // namespace vantora::test
