/*
 * Small colour and geometry routines that paint grid cells onto a QPainter they are handed: pen
 * colours chosen by the sign of a value, background fills, in-cell bars, the 52-week range bar, a
 * day-candle cell, position marks and a check mark. Colour mixing goes through Blend, which wraps
 * BlendRgb, and every rectangle fill goes through FillVclRect, which reads right and bottom as
 * exclusive edges and skips empty spans. The value-driven text forms funnel into the virtual flag
 * and colour forms, so a view that overrides those restyles every caller. Nothing is cached
 * between calls; each routine leaves the painter's pen, brush or font as it set them, except
 * DrawCheckMark, which saves and restores the painter's state.
 */
#include "Module.VST.Paint.h"

#include <QPainter>
#include <QPolygon>
#include <algorithm>
#include <cmath>

namespace vantora {

namespace {

// std::nearbyint follows the current rounding mode; in the default mode halves go to the even
// neighbour, so 2.5 gives 2 and 3.5 gives 4.
int RoundHalfEven(double AValue) { return static_cast<int>(std::nearbyint(AValue)); }

}  // namespace

// A function-local static, built on the first call with thread-safe initialisation, and the same
// object every time after that.
TVSTPainter& TVSTPainter::Default() {
  static TVSTPainter painter;
  return painter;
}

// ---- text colour -------------------------------------------------------------------------

void TVSTPainter::MyPaintText(QPainter& ACanvas, bool AIsUp, bool AIsDown) {
  // Up wins when both flags are set. With neither set the pen is left as it was, so a flat value
  // keeps whatever colour the caller set before.
  if (AIsUp || AIsDown) MyPaintText(ACanvas, AIsUp ? RiseColor() : FallColor());
}

// Only the sign matters: positive takes the rise colour and negative the fall colour. Zero, and
// NaN because both comparisons fail, change nothing. It routes through the virtual flag form, so a
// view's override applies.
void TVSTPainter::MyPaintText(QPainter& ACanvas, double AValue) {
  if (AValue > 0)
    MyPaintText(ACanvas, true, false);
  else if (AValue < 0)
    MyPaintText(ACanvas, false, true);
}

void TVSTPainter::MyPaintText(QPainter& ACanvas, int64_t AValue) {
  MyPaintText(ACanvas, static_cast<double>(AValue));
}

// Colours by the sign of the difference, e.g. 10,500 against a base of 10,000 gives +500 and the
// rise colour.
void TVSTPainter::MyPaintText(QPainter& ACanvas, int64_t AValue, int64_t AStdValue) {
  MyPaintText(ACanvas, AValue - AStdValue);
}

// Only the pen's colour changes; its width, style and caps are kept.
void TVSTPainter::MyPaintText(QPainter& ACanvas, const QColor& AColor) {
  QPen pen = ACanvas.pen();
  pen.setColor(AColor);
  ACanvas.setPen(pen);
}

// Same sign rule as the value form, but with the caller's colours and without passing through the
// virtual flag form.
void TVSTPainter::MyPaintText(QPainter& ACanvas, double AValue, const QColor& AUpColor,
                              const QColor& ADownColor) {
  if (AValue > 0)
    MyPaintText(ACanvas, AUpColor);
  else if (AValue < 0)
    MyPaintText(ACanvas, ADownColor);
}

void TVSTPainter::MyPaintTextAlpha(QPainter& ACanvas, double AValue, int AAlpha) {
  if (AValue > 0)
    MyPaintTextAlpha(ACanvas, true, false, AAlpha);
  else if (AValue < 0)
    MyPaintTextAlpha(ACanvas, false, true, AAlpha);
}

// Uses pure red and blue rather than RiseColor and FallColor. AAlpha is the percent of white laid
// over that colour: 0 keeps it pure, and 50 turns red into (255,127,127) through BlendRgb.
void TVSTPainter::MyPaintTextAlpha(QPainter& ACanvas, bool AIsUp, bool AIsDown, int AAlpha) {
  if (!AIsUp && !AIsDown) return;
  QColor c = AIsUp ? QColor(255, 0, 0) : QColor(0, 0, 255);
  if (AAlpha != 0) c = Blend(Qt::white, c, AAlpha);
  MyPaintText(ACanvas, c);
}

// ---- backgrounds and font ----------------------------------------------------------------

void TVSTPainter::MyPaintBlendBG(QPainter& ACanvas, const QColor& ABGColor, const QRect& ARect,
                                 int AAlpha) {
  // Mixes ABGColor at AAlpha percent over the brush's current colour, then stores the result as
  // the brush, so repeated calls build on each other.
  const QColor c = Blend(ABGColor, ACanvas.brush().color(), AAlpha);
  ACanvas.setBrush(c);
  ACanvas.fillRect(ARect, c);
}

void TVSTPainter::MyPaintBG(QPainter& ACanvas, const QColor& ABGColor, const QRect& ARect,
                            int AAlpha) {
  // Mixes over white instead, so the result doesn't depend on earlier brush state. The brush is
  // still set, so the short DrawCellGraph form, which reads the brush, starts from this
  // background.
  const QColor c = Blend(ABGColor, Qt::white, AAlpha);
  ACanvas.setBrush(c);
  ACanvas.fillRect(ARect, c);
}

void TVSTPainter::MyPaintBG(QPainter& ACanvas, const QColor& ABGColor, const QRect& ARect) {
  ACanvas.setBrush(ABGColor);
  ACanvas.fillRect(ARect, ABGColor);
}

void TVSTPainter::MyPaintFontColor(QPainter& ACanvas, const QColor& AColor) {
  MyPaintText(ACanvas, AColor);
}

// Sets the pen colour, then the point size; family and weight stay as they were.
void TVSTPainter::MyPaintFontColor(QPainter& ACanvas, const QColor& AFontColor, int AFontSize) {
  MyPaintText(ACanvas, AFontColor);
  QFont f = ACanvas.font();
  f.setPointSize(AFontSize);
  ACanvas.setFont(f);
}

void TVSTPainter::MyPaintFontBold(QPainter* ACanvas) {
  // A null painter is ignored.
  if (!ACanvas) return;
  QFont f = ACanvas->font();
  f.setBold(true);
  ACanvas->setFont(f);
}

// ---- bars --------------------------------------------------------------------------------

void TVSTPainter::FillVclRect(QPainter& ACanvas, int ALeft, int ATop, int ARight, int ABottom,
                              const QColor& AColor) {
  // Right and bottom are exclusive, so (10,5,20,8) fills a 10×3 block. An empty or inverted span
  // draws nothing, which is how bars shorter than their margins vanish.
  if (ARight <= ALeft || ABottom <= ATop) return;
  ACanvas.fillRect(QRect(ALeft, ATop, ARight - ALeft, ABottom - ATop), AColor);
}

void TVSTPainter::DrawCellGraph(QPainter& ACanvas, const QRect& ACellRect, double AValue,
                                double AMax, const QColor& AColor) {
  // Uses 2-pixel margins all round, and the length comes from the magnitude, so negative values
  // draw like positive ones. Only a nonzero value changes the brush, to AColor blended 12 percent
  // over it. Example: width 100, AValue -30, AMax 60 gives w=50 and fills from left+2 to left+48.
  if (AMax <= 0) return;
  if (AValue != 0) ACanvas.setBrush(Blend(AColor, ACanvas.brush().color(), 12));
  const int w = RoundHalfEven(ACellRect.width() * std::abs(AValue) / AMax);
  const int l = ACellRect.left();
  FillVclRect(ACanvas, l + 2, ACellRect.top() + 2, l + w - 2, ACellRect.top() + ACellRect.height() - 2,
              ACanvas.brush().color());
}

void TVSTPainter::DrawCellGraph(QPainter& ACanvas, const QRect& ACellRect, double AValue,
                                double AMax, const QColor& AColor, bool AIsLeftToRight,
                                int AMarginWidth, int AMarginHeight, int AAlphaLevel) {
  // Passes the one width margin as both the begin and the end margin.
  DrawCellGraph(ACanvas, ACellRect, AValue, AMax, AColor, AIsLeftToRight, AMarginWidth,
                AMarginWidth, AMarginHeight, AAlphaLevel);
}

void TVSTPainter::DrawCellGraph(QPainter& ACanvas, const QRect& ACellRect, double AValue,
                                double AMax, const QColor& AColor, bool AIsLeftToRight,
                                int AMarginWidthBegin, int AMarginWidthEnd, int AMarginHeight,
                                int AAlphaLevel) {
  // AAlphaLevel -1 keeps AColor as given; any other value mixes that percent of AColor over white.
  // The signed value is used, so a negative AValue gives a negative w and an empty fill. Example:
  // width 100 at left 0, AValue 25, AMax 100, margins 2 and 2: w=25, left-to-right fills 2..23,
  // right-to-left fills 77..98 from the right edge.
  if (AMax <= 0) return;
  QColor c = AColor;
  if (AAlphaLevel != -1) c = Blend(AColor, Qt::white, AAlphaLevel);
  ACanvas.setBrush(c);
  const int w = RoundHalfEven(AValue / AMax * ACellRect.width());
  const int l = ACellRect.left();
  const int r = l + ACellRect.width();
  const int t = ACellRect.top() + AMarginHeight;
  const int b = ACellRect.top() + ACellRect.height() - AMarginHeight;
  if (AIsLeftToRight)
    FillVclRect(ACanvas, l + AMarginWidthBegin, t, l + w - AMarginWidthEnd, b, c);
  else
    FillVclRect(ACanvas, r + AMarginWidthEnd - w, t, r - AMarginWidthBegin, b, c);
}

// ---- class-level routines ----------------------------------------------------------------

QColor TVSTPainter::Blend(const QColor& AColor1, const QColor& AColor2, int AAlpha) {
  // Gives AAlpha percent of AColor1 over AColor2. The result is always opaque, because rgb() drops
  // alpha and BlendRgb sets it to 0xFF.
  return QColor::fromRgb(BlendRgb(AColor1.rgb(), AColor2.rgb(), AAlpha));
}

void TVSTPainter::SetCanvasColor(QPainter& ACanvas, const QColor& AColor) {
  ACanvas.setPen(AColor);
  ACanvas.setBrush(AColor);
}

int TVSTPainter::GetHighlightAlpha(int64_t AElapsed, int64_t ADuration, int AMax) {
  return vantora::GetHighlightAlpha(AElapsed, ADuration, AMax);
}

QColor TVSTPainter::GetHighlightFontColor(int64_t AElapsed, int64_t ADuration,
                                          const QColor& AHighlightColor,
                                          const QColor& ADefaultColor) {
  return QColor::fromRgba(vantora::GetHighlightFontColor(AElapsed, ADuration, AHighlightColor.rgba(),
                                                         ADefaultColor.rgba()));
}

void TVSTPainter::PaintHighlightBG(QPainter& ACanvas, const QRect& ARect, int AAlpha,
                                   const QColor& AColor) {
  // Always paints through the shared base instance, so a view's own override of MyPaintBG doesn't
  // take part here.
  Default().MyPaintBG(ACanvas, AColor, ARect.adjusted(2, 2, -2, -2), AAlpha);
}

QRect TVSTPainter::InflateCellRect(const QRect& ARect, int ADx, int ADy) {
  // Grows by ADx and ADy on each side; negative values shrink it.
  return ARect.adjusted(-ADx, -ADy, ADx, ADy);
}

void TVSTPainter::DrawCellPriceRange(QPainter* ACanvas, const QRect& ACellRect,
                                     const QColor& ABarColor, const QColor& ARailColor,
                                     const TCandle& ACandle, int32_t AHigh, int32_t ALow) {
  if (!ACanvas) return;
  QPainter& p = *ACanvas;
  const int cl = ACellRect.left();
  const int ct = ACellRect.top();
  const int cr = cl + ACellRect.width();
  const int cb = ct + ACellRect.height();
  const int h = ACellRect.height();
  // Inner rectangle and the 2-pixel rail through the middle.
  const int il = cl + 6, it = ct + 2, ir = cr - 6, ib = cb - 2;
  // The rail is drawn before any check on AHigh, so it shows even when there is no range. For a
  // height of 20 it covers rows top+9 and top+10.
  SetCanvasColor(p, ARailColor);
  FillVclRect(p, il, ct + h / 2 - 1, ir, cb - h / 2 + 1, ARailColor);
  if (AHigh <= 0) return;
  // The scale runs from ALow up to the largest of the candle's high, its close and AHigh, so the
  // bar and the marker fit the inner width. Example: inner width 120, ALow 1,000, top 2,200 gives
  // scale 0.1, and a low of 1,500 starts 50 px in.
  const double top = std::max({static_cast<double>(ACandle.H), static_cast<double>(ACandle.C),
                               static_cast<double>(AHigh)});
  const double range = top - ALow;
  if (range <= 0) return;
  const double scale = (ir - il) / range;
  SetCanvasColor(p, ABarColor);
  // The bar runs from the candle's low to its high, 6 px tall and vertically centred, at least 1
  // px wide; ceil rounds each offset up.
  const int x0 = il + static_cast<int>(std::ceil((ACandle.L - ALow) * scale));
  const int len = static_cast<int>(std::ceil((ACandle.H - ACandle.L) * scale));
  const int y = it + (ib - it) / 2 - 3;
  FillVclRect(p, x0, y, x0 + std::max(len, 1), y + 6, ABarColor);
  const QColor silver(192, 192, 192);
  SetCanvasColor(p, silver);
  // A silver upward triangle marks the close, its tip 4 px above a base 2 px over the inner
  // bottom, centred one pixel left of the close's position.
  const int x = il + static_cast<int>(std::ceil((ACandle.C - ALow) * scale)) - 1;
  const int b = ib - 2;
  QPolygon tri;
  tri << QPoint(x - 4, b) << QPoint(x, b - 4) << QPoint(x + 4, b);
  p.drawPolygon(tri);
}

void TVSTPainter::DrawCellLine(QPainter& ACanvas, const QPoint& ABeginPt, const QPoint& AEndPt,
                               const QColor& AColor, Qt::PenStyle APenStyle, int APenWidth) {
  // Pen and brush stay set to AColor afterwards.
  QPen pen(AColor);
  pen.setStyle(APenStyle);
  pen.setWidth(APenWidth);
  ACanvas.setPen(pen);
  ACanvas.setBrush(AColor);
  ACanvas.drawLine(ABeginPt, AEndPt);
}

void TVSTPainter::MarkAt(QPainter& ACanvas, const QRect& ACellRect, double ARatio,
                         double ABarRatio, const QColor& ABrushColor, int AWidth,
                         bool AIsLeftToRight, int AAlpha) {
  // Alpha is capped at 100. The mark is a strip AWidth wide starting 2 px left of the ratio
  // position, inset 4 px top and bottom; right-to-left mirrors it by using 1 - ratio.
  const QColor c = Blend(ABrushColor, Qt::white, std::min(AAlpha, 100));
  SetCanvasColor(ACanvas, c);
  const int width = ACellRect.width();
  const int l = ACellRect.left();
  const int x = static_cast<int>(std::trunc((AIsLeftToRight ? ARatio : 1 - ARatio) * width));
  const int t = ACellRect.top() + 4;
  const int b = ACellRect.top() + ACellRect.height() - 4;
  FillVclRect(ACanvas, l + x - 2, t, l + x + AWidth - 2, b, c);
  // A 2-pixel line at mid-height joins the bar-ratio position to the mark's right edge, on
  // whichever side it lies. Example: width 200, ratio 0.5, bar ratio 0.25, AWidth 4: the mark
  // spans l+98..l+102 and the line spans l+48..l+102.
  const int bx =
      l + static_cast<int>(std::trunc((AIsLeftToRight ? ABarRatio : 1 - ABarRatio) * width)) - 2;
  const int my = ACellRect.top() + ACellRect.height() / 2 - 1;
  FillVclRect(ACanvas, std::min(bx, l + x + AWidth - 2), my, std::max(bx, l + x + AWidth - 2),
              my + 2, c);
}

void TVSTPainter::DrawCellHighMark(QPainter& ACanvas, const QRect& ACellRect, double AValue,
                                   double AHighValue, double AULValue, const QColor&,
                                   const QColor& ABrushColor, int AWidth, bool AIsLeftToRight,
                                   int AAlpha) {
  // The mark sits at AHighValue/AULValue and the line at AValue/AULValue, so a high of 9,000 over
  // 10,000 puts the mark at 0.9 of the width.
  if (AHighValue <= 0 || AULValue == 0) return;
  const double r = AHighValue / AULValue;
  if (r <= 0) return;
  MarkAt(ACanvas, ACellRect, r, AValue / AULValue, ABrushColor, AWidth, AIsLeftToRight, AAlpha);
}

void TVSTPainter::DrawCellHighMark(QPainter& ACanvas, const QRect& ACellRect, int64_t AValue,
                                   int64_t AHighValue, double AMaxPercnt, double AChangeRate,
                                   const QColor&, const QColor& ABrushColor, int AWidth,
                                   bool AIsLeftToRight, int AAlpha) {
  if (AHighValue <= 0 || AMaxPercnt == 0) return;
  // The base is AHighValue divided by 1.3, truncated. The mark sits at the rise from base to
  // AValue as a share of AMaxPercnt: a high of 1,300 gives a base of 1,000, and AValue 1,150 with
  // AMaxPercnt 30 gives 0.15/0.30 = 0.5. The line ends at AChangeRate/30.
  const int64_t base = static_cast<int64_t>(std::trunc(AHighValue / 1.3));
  if (base <= 0) return;
  const double r = static_cast<double>(AValue - base) / base / (AMaxPercnt / 100);
  if (r <= 0) return;
  MarkAt(ACanvas, ACellRect, r, AChangeRate / 30, ABrushColor, AWidth, AIsLeftToRight, AAlpha);
}

double TVSTPainter::GetChangePercent(int64_t ABase, int64_t AValue) {
  return vantora::GetChangePercent(ABase, AValue);
}

void TVSTPainter::DrawDayCandle(QPainter& ACanvas, const QRect& ACellRect,
                                const TDayCandleCell& ACell) {
  try {
    const TCandle& c = ACell.Candle;
    if (!c.IsValid()) return;
    const int range = ACell.UpperLimit - ACell.LowerLimit;
    // A zero or inverted limit range makes the scale 0, so every price maps to the left edge.
    const double s = range > 0 ? static_cast<double>(ACellRect.width()) / range : 0;
    const int l = ACellRect.left();
    const int t = ACellRect.top();
    const int b = t + ACellRect.height();
    auto x = [&](int APrice) {
      return l + static_cast<int>(std::trunc(s * (APrice - ACell.LowerLimit)));
    };
    // The colour comes from the open against the close, black when they are equal.
    const QColor color = c.O < c.C ? RiseColor() : (c.C < c.O ? FallColor() : QColor(Qt::black));
    const int cx = l + ACellRect.width() / 2;
    const QColor face(0xF0, 0xF0, 0xF0);  // button face
    SetCanvasColor(ACanvas, face);
    // A 1-pixel light grey centre line is drawn first, so the candle paints over it.
    FillVclRect(ACanvas, cx, t, cx + 1, b, face);
    SetCanvasColor(ACanvas, color);
    const int cy = t + ACellRect.height() / 2;
    // The wick is a 1-pixel line at mid-height from low to high, kept at least 1 px wide.
    FillVclRect(ACanvas, x(c.L), cy, std::max(x(c.H), x(c.L) + 1), cy + 1, color);
    // The body spans open to close, inset 2 px top and bottom, at least 1 px wide; IsUp picks
    // which price is the left end.
    const int from = c.IsUp() ? x(c.O) : x(c.C);
    const int to = c.IsUp() ? x(c.C) : x(c.O);
    FillVclRect(ACanvas, from, t + 2, std::max(to, from + 1), b - 2, color);
  } catch (...) {
    // One bad record must not stop the grid from painting.
  }
}

void TVSTPainter::DrawCheckMark(QPainter& ACanvas, const QRect& ACellRect) {
  // The diameter is at most 14 and leaves 2 px on each side of the cell; below 6 nothing is drawn.
  // A 20×12 cell gives d=8.
  const int d = std::max(0, std::min({14, ACellRect.width() - 4, ACellRect.height() - 4}));
  if (d < 6) return;
  const QRectF disc(ACellRect.center().x() - d / 2.0 + 0.5, ACellRect.center().y() - d / 2.0 + 0.5,
                    d, d);
  // save and restore keep the antialias hint, the no-pen setting and the brush from leaking into
  // later cells.
  ACanvas.save();
  ACanvas.setRenderHint(QPainter::Antialiasing, true);
  ACanvas.setPen(Qt::NoPen);
  ACanvas.setBrush(RgbToQColor(clRise));
  ACanvas.drawEllipse(disc);
  // The stroke scales with the disc but never drops under 1.5: d=14 gives 2.
  QPen tick(Qt::white, std::max(1.5, d / 7.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  ACanvas.setPen(tick);
  ACanvas.setBrush(Qt::NoBrush);
  // The three tick points are fractions of d, so the tick keeps its shape at any disc size.
  const QPolygonF path{{disc.left() + d * 0.27, disc.top() + d * 0.52},
                       {disc.left() + d * 0.44, disc.top() + d * 0.70},
                       {disc.left() + d * 0.75, disc.top() + d * 0.33}};
  ACanvas.drawPolyline(path);
  ACanvas.restore();
}

}  // namespace vantora
