/*
 * Tests the Qt dialog service behind TMyMessageDlg and some label and window helpers. The dialog
 * calls are modal and do not return until a button is pressed. So WhenBoxShows first arms a 5 ms
 * timer that, from inside the modal loop, finds the visible QMessageBox, records what the test
 * needs and clicks a button. The click ends the call and yields the result the test checks. The
 * checks cover plain-text display, Korean button texts and titles, time-outs, top-most windows
 * during a dialog, coloured change labels, opacity, rounded masks and closing other windows.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <functional>

#include "TestSupport.h"
#include "Utils.MessageDlgUi.h"

using namespace vantora;

namespace {

// Waits (from the event loop) for the modal box, lets ACheck look at it and press a button.
void WhenBoxShows(std::function<void(QMessageBox&)> ACheck) {
  // The timer is parented to the application so it keeps running after this function returns, and
  // deleteLater removes it once the box is found.
  auto* poll = new QTimer(qApp);
  QObject::connect(poll, &QTimer::timeout, [poll, ACheck] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // Until the box is both modal-active and visible, the timer simply fires again.
    if (!box || !box->isVisible()) return;
    // Stopping before the check ensures ACheck runs at most once per arming.
    poll->stop();
    poll->deleteLater();
    ACheck(*box);
  });
  poll->start(5);
}

QStringList ButtonTexts(QMessageBox& ABox) {
  QStringList out;
  for (QAbstractButton* b : ABox.buttons()) out << b->text();
  // Sorting makes the comparison independent of the order the box lays its buttons out, so
  // expected lists are written in sorted order.
  out.sort();
  return out;
}

class QtDialogs : public test::TVantoraTest {
 protected:
  void SetUp() override {
    test::TVantoraTest::SetUp();
    InstallQtDialogService();
  }
};

}  // namespace

TEST_F(QtDialogs, ServerTextIsPlainAndButtonsAreKorean) {
  QString shownText;
  Qt::TextFormat format = Qt::RichText;
  QStringList buttons;
  // The callback must be armed before the call, because MessageBox blocks until a button is
  // clicked.
  WhenBoxShows([&](QMessageBox& box) {
    shownText = box.text();
    format = box.textFormat();
    buttons = ButtonTexts(box);
    box.button(QMessageBox::No)->click();
  });
  const int r = TMyMessageDlg::MessageBox("<b>서버</b> <a href='x'>link</a>", "cap",
                                          MB::YESNOCANCEL | MB::ICONQUESTION);
  EXPECT_EQ(r, ID::NO);
  EXPECT_EQ(format, Qt::PlainText);
  // Markup in the text is shown literally, not interpreted.
  EXPECT_EQ(shownText, QString("<b>서버</b> <a href='x'>link</a>"));
  EXPECT_EQ(buttons, (QStringList{"아니오", "예", "취소"}));
}

TEST_F(QtDialogs, TimedBoxClosesItself) {
  QElapsedTimer t;
  t.start();
  // With no click, a 50 ms limit ends the box with ID::TIMEOUT no sooner than 50 ms.
  EXPECT_EQ(TMyMessageDlg::MessageDlg("잠시 후 닫힘", "알림", 50u), ID::TIMEOUT);
  EXPECT_GE(t.elapsed(), 50);
  // Answered before the time-out: the button's id.
  WhenBoxShows([](QMessageBox& box) {
    EXPECT_TRUE(box.windowFlags() & Qt::WindowStaysOnTopHint);
    box.button(QMessageBox::Ok)->click();
  });
  // The largest signed 32-bit value as the limit still lets a click end the box with the button's
  // id.
  EXPECT_EQ(TMyMessageDlg::MessageDlg("x", "y", 2147483647u), ID::OK);
}

TEST_F(QtDialogs, StandardDialogKeepsTopMostWindowsOutOfTheWay) {
  QWidget topMost;
  topMost.setWindowFlag(Qt::WindowStaysOnTopHint, true);
  topMost.show();
  bool topDuringDialog = true;
  QString title;
  QStringList buttons;
  WhenBoxShows([&](QMessageBox& box) {
    // Read while the box is open, to see whether the top-most window lost its stay-on-top flag.
    topDuringDialog = topMost.windowFlags() & Qt::WindowStaysOnTopHint;
    title = box.windowTitle();
    buttons = ButtonTexts(box);
    box.button(QMessageBox::Yes)->click();
  });
  const int r = TMyMessageDlg::MessageDlg(
      "삭제할까요?", TMsgDlgType::mtConfirmation,
      Buttons(TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbAll), 0, TMsgDlgBtn::mbNo);
  EXPECT_EQ(r, mrYes);
  EXPECT_FALSE(topDuringDialog);
  // A confirmation box is titled "확인".
  EXPECT_EQ(title, "확인");
  EXPECT_EQ(buttons, (QStringList{"아니오", "예", "전체"}));
  // After the dialog the top-most flag is back and the window is still shown.
  EXPECT_TRUE(topMost.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(topMost.isVisible());
}

TEST_F(QtDialogs, ToolkitStandardTextsAreKoreanFromStartUp) {
  // A box made anywhere in the program, without our service, still shows Korean texts.
  QMessageBox box;
  box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Ok |
                         QMessageBox::Cancel | QMessageBox::Retry | QMessageBox::YesToAll |
                         QMessageBox::NoToAll | QMessageBox::Help);
  EXPECT_EQ(box.button(QMessageBox::Yes)->text(), "예");
  EXPECT_EQ(box.button(QMessageBox::No)->text(), "아니오");
  EXPECT_EQ(box.button(QMessageBox::Ok)->text(), "확인");
  EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), "취소");
  EXPECT_EQ(box.button(QMessageBox::Retry)->text(), "재시도");
  EXPECT_EQ(box.button(QMessageBox::YesToAll)->text(), "모두 선책");
  EXPECT_EQ(box.button(QMessageBox::NoToAll)->text(), "모두 취소");
  EXPECT_EQ(box.button(QMessageBox::Help)->text(), "도움말");
}

TEST(UiRoutines, LabelsAndWindows) {
  QLabel label;
  SetChangeLabel(&label, ctRise, "0", true, true, true);
  // A rise with these flags prefixes "▲" and colours the label red.
  EXPECT_EQ(label.text(), "▲0");
  EXPECT_EQ(label.palette().color(QPalette::WindowText), QColor(Qt::red));
  SetChangeLabelValue(&label, ctFall, 2, -1234.5, true, true, "%", true, false);
  // A fall value of -1234.5 at 2 decimals gains thousands separators and the "%" suffix, in blue.
  EXPECT_EQ(label.text(), "-1,234.50%");
  EXPECT_EQ(label.palette().color(QPalette::WindowText), QColor(Qt::blue));
  SetSignLabel(&label, 0, clRed, clBlue);
  // A zero sign clears the text and paints it black.
  EXPECT_EQ(label.text(), "");
  EXPECT_EQ(label.palette().color(QPalette::WindowText), QColor(Qt::black));
  SetSignLabel(nullptr, 1, clRed, clBlue);  // no label: nothing

  QWidget w;
  w.resize(200, 100);
  SetWindowAlpha(&w, true, 20);
  // An alpha of 20 leaves 80 percent opacity, 204 of 255.
  EXPECT_NEAR(w.windowOpacity(), 204 / 255.0, 0.01);
  SetWindowAlpha(&w, false, 20);
  // Turning alpha off restores full opacity.
  EXPECT_DOUBLE_EQ(w.windowOpacity(), 1.0);
  SetRoundWindowRegion(&w, 5, 5);
  // A 5x5 rounding leaves the corner pixel outside the mask and the centre inside.
  EXPECT_FALSE(w.mask().contains(QPoint(0, 0)));  // the corner is cut
  EXPECT_TRUE(w.mask().contains(QPoint(100, 50)));
}

TEST(UiRoutines, CloseAllOtherFormsKeepsTheMainOne) {
  QWidget main;
  main.show();
  QPointer<QWidget> a = new QWidget;
  QPointer<QWidget> b = new QWidget;
  a->show();
  b->show();
  CloseAllOtherForms(&main);
  // The other windows close through the event loop, so it is pumped until both QPointers have gone
  // null on deletion.
  ASSERT_TRUE(test::PumpUntil([&] { return !a && !b; }));
  EXPECT_TRUE(main.isVisible());
}
