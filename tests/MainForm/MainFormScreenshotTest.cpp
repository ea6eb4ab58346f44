// A picture of the bar as a user sees it after logging in, saved beside the test program
// ("mainform_bar.png"), and a check that every Hangul caption is drawn with real glyphs.
#include <QCoreApplication>
#include <QFileInfo>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QRawFont>
#include <QTextLayout>
#include <QToolButton>

#include "App.ClientViews.h"
#include "App.ViewRegistry.h"
#include "Data.Extra.h"
#include "MainFormTestSupport.h"
#include "Platform.BaseFolder.h"
#include "Platform.Files.h"
#include "Protocols.Messages.h"
#include "WindowShots.h"

namespace vantora::test {
namespace {

bool HasHangul(const QString& AText) {
  for (QChar c : AText)
    if (c.unicode() >= 0xAC00 && c.unicode() <= 0xD7A3) return true;
  return false;
}

class MainFormScreenshotTest : public TMainFormTest {};

TEST_F(MainFormScreenshotTest, BarPictureAndHangulCoverage) {
  // The state after a login: the stock list received, a history, a user with an expert.
  // (Fixture data: the bar is what is pictured, not the servers.)
  AddStock("005930", "삼성전자");
  AddStock("000660", "SK하이닉스");
  WriteFileAtomic(DataFolder() / "stock_history_main.data", "005930\n000660\n");
  TExtraDataCore::Instance().UserInfoData().ExpId = "E7";
  RegisterClientViews();
  RegisterAllViews();
  TMainForm* f = CreateMainForm();
  TMessageManager::DefaultManager().SendMessage(TMsgStockItemsReceived());
  f->move(0, 0);
  f->show();
  ASSERT_TRUE(PumpUntil([&] { return f->width() == f->OrgFormWidth() && f->isVisible(); }));
  PumpFor(200);

  const QPixmap shot = f->grab();
  ASSERT_FALSE(shot.isNull());
  EXPECT_EQ(shot.height(), TMainForm::DesignHeight);
  SaveScreenshot(shot, QStringLiteral("mainform_bar.png"), 1000);

  int hangulCaptions = 0;
  for (QToolButton* b : f->findChildren<QToolButton*>()) {
    if (!b->isVisible() || !HasHangul(b->text())) continue;
    ++hangulCaptions;
    EXPECT_TRUE(MissingGlyphs(b->text(), b->font()) == 0)
        << b->objectName().toStdString() << ": " << b->text().toStdString();
  }
  // SP, VP, performance, score, the four drop-downs, watch list, combined pick-ups, my menu.
  EXPECT_GE(hangulCaptions, 10);
  for (QAction* a : f->Actions()) {
    if (HasHangul(a->text())) {
      EXPECT_TRUE(MissingGlyphs(a->text(), f->font()) == 0) << a->text().toStdString();
    }
  }
  // Every control is whole at the bar's size: inside the bar and clear of its neighbours
  // (the stock box once covered most of its search button).
  std::vector<QWidget*> controls;
  for (QWidget* w : f->findChildren<QWidget*>()) {
    const QWidget* parent = w->parentWidget();
    if (w->isVisible() && (parent == f || parent == f->SearchStockButton()->parentWidget()) &&
        w != f->SearchStockButton()->parentWidget())
      controls.push_back(w);
  }
  EXPECT_GE(controls.size(), 12u);
  for (QWidget* a : controls) {
    const QRect ra(a->mapTo(f, QPoint(0, 0)), a->size());
    EXPECT_TRUE(f->rect().contains(ra)) << a->objectName().toStdString();
    EXPECT_GE(a->width(), a->minimumSizeHint().width()) << a->objectName().toStdString();
    for (QWidget* b : controls) {
      if (a == b) continue;
      const QRect rb(b->mapTo(f, QPoint(0, 0)), b->size());
      EXPECT_FALSE(ra.intersects(rb))
          << a->objectName().toStdString() << " overlaps " << b->objectName().toStdString();
    }
  }
  // The history's top code is in the box.
  EXPECT_EQ(f->StockComboBox()->currentText().toStdString(), "005930");
}

}  // namespace
}  // namespace vantora::test
