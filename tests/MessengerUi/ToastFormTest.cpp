// The toast: its place over the target, its time-out and the close messages.

#include <gtest/gtest.h>
#include <QLabel>
#include <QPointer>
#include <QTimer>

#include "Client.Forms.Toast.h"
#include "TestSupport.h"

namespace vantora::test {
namespace {

class ToastFormTest : public TVantoraTest {
 protected:
  void SetUp() override {
    TVantoraTest::SetUp();
    Target = std::make_unique<QWidget>();
    Target->setGeometry(100, 50, 551, 893);
    Target->show();
  }
  void TearDown() override {
    TMessageManager::DefaultManager().SendMessage(TMsgCloseAllToastForm());
    PumpFor(20);
    Target.reset();
    TVantoraTest::TearDown();
  }
  TToastForm* Show(const char* AText, int AMs, bool ACloseOthers) {
    return TToastForm::ShowToast(Target.get(), AText, AMs, 200, ACloseOthers,
                                 [this](TToastForm* T) { Destroyed.push_back(T); });
  }
  std::unique_ptr<QWidget> Target;
  std::vector<TToastForm*> Destroyed;
};

TEST_F(ToastFormTest, PlacedCentredAboveTheTargetsBottom) {
  // 551 wide at left 100: a 200-wide toast at 275; the bottom a tenth of 893 (89) above.
  EXPECT_EQ(TToastForm::PlaceOver(QRect(100, 50, 551, 893), 200, 33),
            QRect(275, 50 + 893 - (89 + 33), 200, 33));
  // An odd difference truncates toward zero, also when the toast is the wider.
  EXPECT_EQ(TToastForm::PlaceOver(QRect(0, 0, 100, 100), 301, 33).left(), -100);

  TToastForm* t = Show("서버와 연결되었습니다.", 2000, false);
  EXPECT_TRUE(t->isVisible());
  EXPECT_EQ(t->MsgLabel()->text(), QStringLiteral("서버와 연결되었습니다."));
  EXPECT_EQ(t->height(), TToastForm::ClientHeight);
  EXPECT_EQ(t->width(), static_cast<int>(1.2 * QFontMetrics(t->font()).horizontalAdvance(
                                                   QStringLiteral("서버와 연결되었습니다."))));
  EXPECT_EQ(t->geometry(), TToastForm::PlaceOver(Target->frameGeometry(), t->width(), 33));
  EXPECT_NEAR(t->windowOpacity(), 200 / 255.0, 0.01);
  EXPECT_FALSE(t->isActiveWindow());
}

TEST_F(ToastFormTest, StackClosesByTimeAndByMessage) {
  QPointer<TToastForm> quick = Show("a", 50, false);
  QPointer<TToastForm> forever = Show("b", 2147483647, false);
  QPointer<TToastForm> third = Show("c", 2147483647, false);
  // The short one closes by itself and is freed; the endless one stays.
  ASSERT_TRUE(PumpUntil([&] { return quick.isNull(); }, 3000));
  PumpFor(100);
  EXPECT_FALSE(forever.isNull());
  EXPECT_TRUE(forever->AutoCloseTimer()->isActive());
  EXPECT_EQ(Destroyed.size(), 1u);

  // A toast shown with the close flag closes all the others but stays itself.
  QPointer<TToastForm> latest = Show("d", 2147483647, true);
  ASSERT_TRUE(PumpUntil([&] { return forever.isNull() && third.isNull(); }, 3000));
  PumpFor(50);
  ASSERT_FALSE(latest.isNull());
  EXPECT_TRUE(latest->isVisible());
  EXPECT_EQ(Destroyed.size(), 3u);

  // Close-all leaves none, and each destroy event ran once.
  QPointer<TToastForm> other = Show("e", 2147483647, false);
  TMessageManager::DefaultManager().SendMessage(TMsgCloseAllToastForm());
  ASSERT_TRUE(PumpUntil([&] { return latest.isNull() && other.isNull(); }, 3000));
  EXPECT_EQ(Destroyed.size(), 5u);
}

}  // namespace
}  // namespace vantora::test
