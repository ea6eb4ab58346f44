// The boundary guard: whatever a slot body throws is reported once and goes no further.
#include <gtest/gtest.h>

#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "Platform.Guard.h"
#include "Platform.Types.h"
#include "TestSupport.h"

namespace vantora {
namespace {

// Every line the installed report function received, in order, in the form "tag where|message".
std::vector<std::string> GReported;

void Record(std::string_view AWhere, std::string_view AMessage, std::string_view ATag) {
  GReported.push_back(std::string(ATag) + " " + std::string(AWhere) + "|" + std::string(AMessage));
}

class GuardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GReported.clear();
    // The previous report function is kept and put back in TearDown, so later tests report as
    // before.
    FPrevious = SetGuardReport(&Record);
  }
  void TearDown() override { SetGuardReport(FPrevious); }
  TGuardReport FPrevious = nullptr;
};

// A standard exception, the project's own exception class, a thrown int and a message holding
// format specifiers each give exactly one line. The int reports "unknown exception", the
// specifiers pass through unchanged, and the tag is Exception by default.
TEST_F(GuardTest, EveryKindOfThrowIsReportedOnceUnderItsPlace) {
  struct Case {
    const char* Name;
    std::function<void()> Body;
    std::string Want;
  } cases[] = {
      {"standard", [] { throw std::runtime_error("boom"); }, "Exception TFoo.DoTimer|boom"},
      {"own class", [] { throw EConvertError("'x' is not a valid integer value"); },
       "Exception TFoo.DoTimer|'x' is not a valid integer value"},
      {"not an exception", [] { throw 42; }, "Exception TFoo.DoTimer|unknown exception"},
      {"format-looking text", [] { throw std::runtime_error("100%d %s"); },
       "Exception TFoo.DoTimer|100%d %s"},
  };
  for (const auto& c : cases) {
    GReported.clear();
    Guarded("TFoo.DoTimer", c.Body);
    EXPECT_EQ(GReported, std::vector<std::string>{c.Want}) << c.Name;
  }

  GReported.clear();
  int ran = 0;
  // A body that does not throw runs once and reports nothing.
  Guarded("TFoo.DoTimer", [&] { ++ran; });
  EXPECT_EQ(ran, 1);
  EXPECT_TRUE(GReported.empty());

  // The third argument replaces the default tag.
  Guarded(
      "TMQTTClientBase.DoReadable", [] { throw std::runtime_error("x"); }, "MQ_EX");
  EXPECT_EQ(GReported, std::vector<std::string>{"MQ_EX TMQTTClientBase.DoReadable|x"});
}

// While the own failure handler works, the standard report stays empty. When the handler itself
// throws, its message goes out as the standard line, and the value first thrown is not reported.
TEST_F(GuardTest, AnOwnFailureLineReplacesTheStandardOneUnlessItFailsToo) {
  std::vector<std::string> own;
  GuardedWith(
      "AsyncCallEx", [] { throw std::runtime_error("bad value"); },
      [&](const std::string& AText) { own.push_back("AsyncCallEx|Exception=" + AText); });
  EXPECT_EQ(own, std::vector<std::string>{"AsyncCallEx|Exception=bad value"});
  EXPECT_TRUE(GReported.empty());

  GuardedWith(
      "AsyncCallEx", [] { throw 1; },
      [](const std::string&) { throw std::runtime_error("log is gone"); });
  EXPECT_EQ(GReported, std::vector<std::string>{"Exception AsyncCallEx|log is gone"});
}

TEST_F(GuardTest, ASlotThatThrowsLeavesTheEventLoopRunning) {
  QTimer timer;
  int ticks = 0;
  // The timer fires every millisecond and each tick throws inside Guarded; ticks keep coming
  // because the exception never reaches the event loop.
  QObject::connect(&timer, &QTimer::timeout, &timer, [&] {
    Guarded("TFoo.DoTimer", [&] {
      ++ticks;
      throw std::runtime_error("tick " + std::to_string(ticks));
    });
  });
  timer.start(1);
  ASSERT_TRUE(test::PumpUntil([&] { return ticks >= 3; }));
  timer.stop();
  // More than three ticks may fire before the timer stops, so only the first and third lines are
  // checked.
  ASSERT_GE(GReported.size(), 3u);
  EXPECT_EQ(GReported[0], "Exception TFoo.DoTimer|tick 1");
  EXPECT_EQ(GReported[2], "Exception TFoo.DoTimer|tick 3");
}

}  // namespace
}  // namespace vantora
