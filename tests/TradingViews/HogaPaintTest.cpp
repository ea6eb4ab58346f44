// The ladder's cell painting on a QImage, and a picture of the whole ladder in a tree
// ("hoga_ladder.png" beside the test program).

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QTreeView>

#include "Client.VST.Hoga.h"
#include "Client.VST.TradingUi.h"
#include "TradingViewsTestSupport.h"

namespace vantora::test {
namespace {

using namespace oa;

QRgb Px(const QImage& AImg, int AX, int AY) { return AImg.pixel(AX, AY) | 0xFF000000u; }

TEST(HogaPaint, BarLinesFrameAndMarkerLandWhereTheCellSaysSo) {
  QImage img(100, 20, QImage::Format_RGB32);
  img.fill(Qt::white);
  THogaCellPaint cell;
  cell.Background = THogaColors::SellBG;
  cell.Bar = QVariant::fromValue(THogaBarCell{1, 4, THogaColors::SellBar, false});  // a quarter
  cell.Lines = hlfRight | hlfBottom;
  {
    QPainter p(&img);
    PaintHogaCell(p, QRect(0, 0, 100, 20), cell, QFont());
  }
  // Sell bars grow from the right edge, two pixels in from top and bottom.
  EXPECT_EQ(Px(img, 90, 10), THogaColors::SellBar);
  EXPECT_EQ(Px(img, 76, 10), THogaColors::SellBar);
  EXPECT_EQ(Px(img, 70, 10), THogaColors::SellBG);
  EXPECT_EQ(Px(img, 90, 1), THogaColors::SellBG);
  EXPECT_EQ(Px(img, 99, 10), THogaColors::GridLine);
  EXPECT_EQ(Px(img, 50, 19), THogaColors::GridLine);

  img.fill(Qt::white);
  THogaCellPaint price;
  price.Background = THogaColors::BuyBG;
  price.Bar = QVariant::fromValue(THogaBarCell{1, 2, THogaColors::BuyBar, true});  // a half
  price.Frame = true;
  price.Marker = QStringLiteral("고");
  price.MarkerColor = THogaColors::HighMarker;
  {
    QPainter p(&img);
    PaintHogaCell(p, QRect(0, 0, 100, 20), price, QFont());
  }
  EXPECT_EQ(Px(img, 40, 10), THogaColors::BuyBar);
  EXPECT_EQ(Px(img, 60, 10), THogaColors::BuyBG);
  // The frame one pixel inside the cell; the cell edge itself is untouched.
  EXPECT_EQ(Px(img, 50, 1), THogaColors::CurrFrame);
  EXPECT_EQ(Px(img, 98, 10), THogaColors::CurrFrame);
  EXPECT_EQ(Px(img, 50, 0), THogaColors::BuyBG);
  // The marker's label starts 4 pixels in.
  EXPECT_EQ(Px(img, 5, 10), THogaColors::HighMarker);
  EXPECT_NE(Px(img, 3, 10), THogaColors::HighMarker);
}

class HogaPictureTest : public TTradingViewsTest {};

TEST_F(HogaPictureTest, TheLadderAsAUserSeesIt) {
  auto trade = Core->AddTradeItem("005930", "삼성전자", 70000);
  trade->HighPrice = 70500;
  trade->OpenPrice = 69800;
  trade->LowPrice = 69300;
  trade->CheTime = EncodeTime(9, 30, 5, 0);
  TStandInBook b = Book();
  b.Sells[0].VolChange = -50;
  b.Buys[0].VolChange = 30;
  b.Buys[3].VolChange = -120;
  ASSERT_TRUE(Core->WriteBook("005930", b));
  Core->AddMicheItem("005930", TOrderType::otBuy, 69900, 7);
  Core->AddMicheItem("005930", TOrderType::otSell, 70300, 15);
  Core->MicheItems->UpdateHogaStats();

  THogaVST model(10);
  model.SetItemCode("005930");
  QTreeView tree;
  auto* view = BindHogaVST(&tree, &model, &tree);
  ASSERT_NE(view, nullptr);
  tree.show();
  PumpFor(50);
  // The whole ladder without scroll bars (one row to spare): every column and row shows.
  tree.resize(tree.header()->length() + 2 * tree.frameWidth(),
              tree.header()->height() + 22 * tree.sizeHintForRow(0) + 2 * tree.frameWidth());
  PumpFor(100);
  EXPECT_EQ(tree.focusPolicy(), Qt::NoFocus);
  const QPixmap shot = tree.grab();
  ASSERT_FALSE(shot.isNull());
  const QString file = QCoreApplication::applicationDirPath() + QStringLiteral("/hoga_ladder.png");
  ASSERT_TRUE(shot.save(file, "PNG"));
  EXPECT_GT(QFileInfo(file).size(), 1000);
  std::fprintf(stderr, "screenshot (%s): %s\n", qPrintable(QGuiApplication::platformName()),
               qPrintable(file));
  // The Konex message is drawn on the empty tree.
  auto konex = Core->AddTradeItem("278990", "코넥스종목", 5000);
  konex->MarketType = oa::TMarketType::mtKonex;
  model.SetItemCode("278990");
  PumpFor(50);
  const QPixmap empty = tree.grab();
  const QString file2 = QCoreApplication::applicationDirPath() + QStringLiteral("/hoga_konex.png");
  ASSERT_TRUE(empty.save(file2, "PNG"));
}

}  // namespace
}  // namespace vantora::test
