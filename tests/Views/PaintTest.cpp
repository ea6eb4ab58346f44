// The painting routines on a QImage: pixels where the documented geometry puts them.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "Module.VST.Paint.h"

namespace vantora::test {
namespace {

QImage White(int AW, int AH) {
  QImage img(AW, AH, QImage::Format_RGB32);
  img.fill(Qt::white);
  return img;
}

// The x range of a pixel row in one colour ([-1,-1] when absent).
std::pair<int, int> Span(const QImage& AImg, int AY, QRgb AColor) {
  int first = -1, last = -1;
  for (int x = 0; x < AImg.width(); ++x)
    if ((AImg.pixel(x, AY) & 0xFFFFFF) == (AColor & 0xFFFFFF)) {
      if (first < 0) first = x;
      last = x;
    }
  return {first, last};
}

TEST(VSTPaint, TextColourForms) {
  QImage img = White(4, 4);
  QPainter p(&img);
  TVSTPainter& v = TVSTPainter::Default();
  struct TCase {
    std::function<void()> Call;
    QColor Pen;
  };
  p.setPen(Qt::green);
  const TCase cases[] = {
      {[&] { v.MyPaintText(p, 1.5); }, TVSTPainter::RiseColor()},
      {[&] { v.MyPaintText(p, -2.0); }, TVSTPainter::FallColor()},
      {[&] { p.setPen(Qt::green); v.MyPaintText(p, 0.0); }, QColor(Qt::green)},  // unchanged
      {[&] { v.MyPaintText(p, int64_t(90), int64_t(100)); }, TVSTPainter::FallColor()},
      {[&] { v.MyPaintText(p, 3.0, Qt::magenta, Qt::cyan); }, QColor(Qt::magenta)},
      {[&] { v.MyPaintTextAlpha(p, 1.0, 0); }, QColor(255, 0, 0)},
      {[&] { v.MyPaintTextAlpha(p, -1.0, 50); }, TVSTPainter::Blend(Qt::white, QColor(0, 0, 255), 50)},
  };
  int i = 0;
  for (const TCase& c : cases) {
    c.Call();
    EXPECT_EQ(p.pen().color().rgb(), c.Pen.rgb()) << i++;
  }
  v.MyPaintFontBold(nullptr);  // ignored
  v.MyPaintFontBold(&p);
  EXPECT_TRUE(p.font().bold());
}

TEST(VSTPaint, CellGraphGrowsFromTheLeftWhateverTheSign) {
  QImage img = White(100, 20);
  QPainter p(&img);
  p.setBrush(Qt::white);
  TVSTPainter::Default().DrawCellGraph(p, QRect(0, 0, 100, 20), -5, 10, Qt::red);
  p.end();
  const QColor expect = TVSTPainter::Blend(Qt::red, Qt::white, 12);
  EXPECT_EQ(Span(img, 10, expect.rgb()), std::make_pair(2, 47));  // 50 px less the 2-px insets
  EXPECT_EQ(Span(img, 1, expect.rgb()).first, -1);
  // Right to left with margins and an alpha level.
  QImage img2 = White(100, 20);
  QPainter p2(&img2);
  TVSTPainter::Default().DrawCellGraph(p2, QRect(0, 0, 100, 20), 3, 10, Qt::blue, false, 1, 2, -1);
  p2.end();
  EXPECT_EQ(Span(img2, 10, QColor(Qt::blue).rgb()), std::make_pair(71, 98));
  // Nothing without a positive maximum.
  QImage img3 = White(100, 20);
  QPainter p3(&img3);
  TVSTPainter::Default().DrawCellGraph(p3, QRect(0, 0, 100, 20), 3, 0, Qt::blue);
  p3.end();
  EXPECT_EQ(Span(img3, 10, QColor(Qt::white).rgb()), std::make_pair(0, 99));
}

TEST(VSTPaint, HighlightBackgroundFadesTowardWhiteInsideTheCell) {
  QImage img = White(40, 20);
  QPainter p(&img);
  const QRect cell = TVSTPainter::InflateCellRect(QRect(2, 2, 36, 16), 2, 2);
  EXPECT_EQ(cell, QRect(0, 0, 40, 20));
  TVSTPainter::PaintHighlightBG(p, cell, 50, TVSTPainter::RiseColor());
  p.end();
  const QColor half = TVSTPainter::Blend(TVSTPainter::RiseColor(), Qt::white, 50);
  EXPECT_EQ(QColor(img.pixel(20, 10)).rgb(), half.rgb());
  EXPECT_EQ(QColor(img.pixel(1, 10)).rgb(), QColor(Qt::white).rgb());  // shrunk by 2
  EXPECT_EQ(QColor(img.pixel(2, 2)).rgb(), half.rgb());
}

TEST(VSTPaint, PriceRangeScalesToACloseAboveTheHigh) {
  QImage img = White(120, 20);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, false);
  TCandle c = TCandle::Create(46000, 10000, 12500, 9500, 12500, 100);
  TVSTPainter::DrawCellPriceRange(&p, QRect(0, 0, 120, 20), QColor(0xFE, 0x8F, 0x9F),
                                  QColor(0xD2, 0xD2, 0xD2), c, 12000, 8000);
  p.end();
  // Bar from the low to the high; the inner rectangle spans 6..114 for 8000..12500.
  const auto bar = Span(img, 10, QColor(0xFE, 0x8F, 0x9F).rgb());
  EXPECT_NEAR(bar.first, 6 + 36, 1);
  EXPECT_NEAR(bar.second, 113, 1);
  // The close marker's tip sits at the right end of the scale.
  const auto tip = Span(img, 14, QColor(192, 192, 192).rgb());
  EXPECT_NEAR((tip.first + tip.second) / 2, 113, 1);
  // No high: only the rail.
  QImage img2 = White(120, 20);
  QPainter p2(&img2);
  TVSTPainter::DrawCellPriceRange(&p2, QRect(0, 0, 120, 20), Qt::red, QColor(0xD2, 0xD2, 0xD2), c,
                                  0, 8000);
  TVSTPainter::DrawCellPriceRange(nullptr, QRect(0, 0, 120, 20), Qt::red, Qt::gray, c, 1, 1);
  p2.end();
  EXPECT_EQ(Span(img2, 10, QColor(Qt::red).rgb()).first, -1);
  EXPECT_EQ(Span(img2, 9, QColor(0xD2, 0xD2, 0xD2).rgb()), std::make_pair(6, 113));
}

TEST(VSTPaint, DayCandleSpansThePermittedRange) {
  QImage img = White(100, 20);
  QPainter p(&img);
  TDayCandleCell cell;
  cell.Candle = TCandle::Create(46000, 10000, 11500, 9500, 11000, 10);
  cell.LowerLimit = 7000;
  cell.UpperLimit = 13000;  // 60 won per pixel
  TVSTPainter::DrawDayCandle(p, QRect(0, 0, 100, 20), cell);
  p.end();
  const QRgb rise = TVSTPainter::RiseColor().rgb();
  EXPECT_EQ(Span(img, 5, rise), std::make_pair(50, 65));   // body: open 50 .. close 66
  EXPECT_EQ(Span(img, 10, rise), std::make_pair(41, 74));  // wick: low 41 .. high 75
  EXPECT_EQ(Span(img, 1, rise).first, -1);                 // 2 px below the top
  // An invalid candle draws nothing.
  QImage img2 = White(100, 20);
  QPainter p2(&img2);
  TVSTPainter::DrawDayCandle(p2, QRect(0, 0, 100, 20), TDayCandleCell{});
  p2.end();
  EXPECT_EQ(Span(img2, 10, QColor(Qt::white).rgb()), std::make_pair(0, 99));
}

}  // namespace
}  // namespace vantora::test
