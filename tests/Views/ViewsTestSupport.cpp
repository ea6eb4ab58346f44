/*
 * Implements the grid test fixture. SetUp pins a fake clock at the fixture's trading day. AddStock
 * builds a stock with ±30% price limits, a one-day candle and supply figures, then registers it in
 * the master. ReplaceStock announces a fresh object for a code without touching the master. Check
 * keeps model testers alive until TearDown. TearDown closes windows and pumps events before
 * dropping the testers and clock.
 */
#include "ViewsTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHeaderView>
#include <QPixmap>
#include <QRawFont>
#include <QTabWidget>
#include <QTreeView>
#include <cstdio>

#include "Protocols.Messages.h"

namespace vantora::test {

void TViewsTest::SetUp() {
  TVantoraTest::SetUp();
  // Created after the base setup so every test starts at Today() and moves only by AdvanceMs.
  Clock = std::make_unique<TFakeClock>(Today());
}

void TViewsTest::TearDown() {
  // Windows go before the stores they show (the singleton teardown frees the rest).
  if (!QApplication::topLevelWidgets().isEmpty()) {
    // Pumps briefly so events queued by the close are handled before the testers and clock go.
    QApplication::closeAllWindows();
    PumpFor(10);
  }
  Testers.clear();
  Clock.reset();
  TVantoraTest::TearDown();
}

TStockItemPtr TViewsTest::ReplaceStock(const std::string& ACode) {
  // The new object never enters the master. Receivers of the icUpdate message see a different
  // pointer for the same code.
  auto other = std::make_shared<TStockItem>(ACode, &TStockItems::Instance());
  TMsgStockItemChange msg;
  msg.ChangeType = TItemChangeType::icUpdate;
  msg.StockItem = other;
  TMessageManager::DefaultManager().SendMessage(msg);
  return other;
}

TStockItemPtr TViewsTest::AddStock(const TStockSpec& ASpec) {
  auto& master = TStockItems::Instance();
  auto stock = std::make_shared<TStockItem>(ASpec.Code, &master);
  // Edits a copy and writes it back with SetStockData.
  TStockData d = stock->StockData();
  d.N = ASpec.Name;
  d.MT = ASpec.Market;
  d.SP = ASpec.StdPrice;
  d.PC = ASpec.StdPrice;
  // Integer arithmetic: a standard price of 10000 gives an upper limit of 13000 and a lower limit
  // of 7000.
  d.UP = ASpec.StdPrice * 13 / 10;
  d.DP = ASpec.StdPrice * 7 / 10;
  stock->SetStockData(d);
  const int32_t c = ASpec.Close;
  // Opens at the standard price, with a high 10 above and a low 10 below the wider of close and
  // standard, and volume 1000. A close of 13000 on 10000 gives high 13010 and low 9990.
  stock->StockData().SetCandle(TCandle::Create(Today(), ASpec.StdPrice,
                                               std::max(c, ASpec.StdPrice) + 10,
                                               std::min(c, ASpec.StdPrice) - 10, c, 1000));
  TSPData sp = stock->SPData();
  sp.F = ASpec.F;
  sp.M = ASpec.M;
  sp.K = ASpec.K;
  stock->SetSPData(sp);
  // Added only after all data is set, so the master never holds a half-filled stock.
  master.Add(stock);
  return stock;
}

TSPLogicData TViewsTest::SPLogic(const std::string& ACode, double AF, double AM, double AK) {
  TSPLogicData d;
  d.FStockCode = ACode;
  // The code goes both in the logic item and in its inner supply record.
  d.FSPData.S = ACode;
  d.FSPData.F = AF;
  d.FSPData.M = AM;
  d.FSPData.K = AK;
  return d;
}

void TViewsTest::Check(QAbstractItemModel* AModel) {
  // Fatal mode aborts the test on the first broken model invariant.
  Testers.push_back(std::make_unique<QAbstractItemModelTester>(
      AModel, QAbstractItemModelTester::FailureReportingMode::Fatal));
}

std::vector<std::string> TViewsTest::ColumnTexts(const QAbstractItemModel& AModel, int AColumn) {
  std::vector<std::string> out;
  for (int r = 0; r < AModel.rowCount(); ++r)
    out.push_back(AModel.index(r, AColumn).data().toString().toStdString());
  return out;
}

std::vector<std::string> TViewsTest::VisibleNames(const QAbstractItemModel& AModel) {
  std::vector<std::string> out;
  for (int r = 0; r < AModel.rowCount(); ++r)
    if (!AModel.index(r, 0).data(TVSTRole::Filtered).toBool())
      out.push_back(AModel.index(r, 0).data().toString().toStdString());
  return out;
}

void TViewsTest::SaveScreenshot(QWidget* AForm, const QString& AFileName) {
  ASSERT_NE(AForm, nullptr);
  QStringList texts{AForm->windowTitle()};
  for (const QTabWidget* tabs : AForm->findChildren<QTabWidget*>())
    for (int i = 0; i < tabs->count(); ++i) texts << tabs->tabText(i);
  for (const QTreeView* tree : AForm->findChildren<QTreeView*>())
    if (tree->model())
      for (int c = 0; c < tree->model()->columnCount(); ++c)
        texts << tree->model()->headerData(c, Qt::Horizontal).toString();
  const QRawFont raw = QRawFont::fromFont(AForm->font(), QFontDatabase::Korean);
  for (const QString& t : texts)
    for (const QChar c : t) {
      // The Hangul syllable block runs from U+AC00 to U+D7A3. Only those letters are checked
      // against the Korean font face.
      if (c.unicode() >= 0xAC00 && c.unicode() <= 0xD7A3) {
        EXPECT_TRUE(raw.supportsCharacter(c)) << t.toStdString();
      }
    }
  PumpFor(100);
  const QString file = QCoreApplication::applicationDirPath() + QStringLiteral("/") + AFileName;
  ASSERT_TRUE(AForm->grab().save(file, "PNG"));
  // Requires more than 1000 bytes, which rejects a near-empty picture.
  EXPECT_GT(QFileInfo(file).size(), 1000);
  std::fprintf(stderr, "screenshot (%s): %s\n", qPrintable(QGuiApplication::platformName()),
               qPrintable(file));
}

}  // namespace vantora::test
