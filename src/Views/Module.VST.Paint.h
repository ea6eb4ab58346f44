#pragma once
// The grids' painting routines: rise/fall text colours, colour blending, background fills,
// the fading row highlight, in-cell bars, the 52-week range bar, the day-candle cell and two
// position marks. They act only on the painter and rectangle they are given and keep no
// state. The text, background, font and bar routines are virtual so a view can restyle them;
// the value-driven text forms go through the flag and colour forms.
//
// Rectangles follow the grid convention: right and bottom edges are exclusive.

#include <QColor>
#include <QPoint>
#include <QRect>
#include <cstdint>

#include "Data.Types.h"
#include "Module.VST.StockColumns.h"

class QPainter;

namespace vantora {

class TVSTPainter {
 public:
  virtual ~TVSTPainter() = default;
  // The shared instance for views that do not restyle.
  static TVSTPainter& Default();

  static QColor RiseColor() { return QColor(0xFF, 0x4A, 0x4A); }
  static QColor FallColor() { return QColor(0x18, 0x7C, 0xFF); }

  // ---- text colour (the painter's pen)
  virtual void MyPaintText(QPainter& ACanvas, bool AIsUp, bool AIsDown);
  void MyPaintText(QPainter& ACanvas, double AValue);
  void MyPaintText(QPainter& ACanvas, int64_t AValue);
  void MyPaintText(QPainter& ACanvas, int64_t AValue, int64_t AStdValue);
  virtual void MyPaintText(QPainter& ACanvas, const QColor& AColor);
  void MyPaintText(QPainter& ACanvas, double AValue, const QColor& AUpColor,
                   const QColor& ADownColor);
  void MyPaintTextAlpha(QPainter& ACanvas, double AValue, int AAlpha);
  virtual void MyPaintTextAlpha(QPainter& ACanvas, bool AIsUp, bool AIsDown, int AAlpha);

  // ---- backgrounds and font
  virtual void MyPaintBlendBG(QPainter& ACanvas, const QColor& ABGColor, const QRect& ARect,
                              int AAlpha);
  virtual void MyPaintBG(QPainter& ACanvas, const QColor& ABGColor, const QRect& ARect,
                         int AAlpha);
  virtual void MyPaintBG(QPainter& ACanvas, const QColor& ABGColor, const QRect& ARect);
  virtual void MyPaintFontColor(QPainter& ACanvas, const QColor& AColor);
  virtual void MyPaintFontColor(QPainter& ACanvas, const QColor& AFontColor, int AFontSize);
  virtual void MyPaintFontBold(QPainter* ACanvas);

  // ---- in-cell bars (nothing when AMax is not above 0)
  virtual void DrawCellGraph(QPainter& ACanvas, const QRect& ACellRect, double AValue,
                             double AMax, const QColor& AColor);
  virtual void DrawCellGraph(QPainter& ACanvas, const QRect& ACellRect, double AValue,
                             double AMax, const QColor& AColor, bool AIsLeftToRight,
                             int AMarginWidth, int AMarginHeight, int AAlphaLevel);
  virtual void DrawCellGraph(QPainter& ACanvas, const QRect& ACellRect, double AValue,
                             double AMax, const QColor& AColor, bool AIsLeftToRight,
                             int AMarginWidthBegin, int AMarginWidthEnd, int AMarginHeight,
                             int AAlphaLevel);

  // ---- class-level routines
  static QColor Blend(const QColor& AColor1, const QColor& AColor2, int AAlpha);
  static void SetCanvasColor(QPainter& ACanvas, const QColor& AColor);
  static int GetHighlightAlpha(int64_t AElapsed, int64_t ADuration, int AMax);
  static QColor GetHighlightFontColor(int64_t AElapsed, int64_t ADuration,
                                      const QColor& AHighlightColor, const QColor& ADefaultColor);
  // ARect shrunk by 2 on every side, painted AAlpha percent of AColor over white.
  static void PaintHighlightBG(QPainter& ACanvas, const QRect& ARect, int AAlpha,
                               const QColor& AColor);
  static QRect InflateCellRect(const QRect& ARect, int ADx, int ADy);
  // The 52-week range cell; a null painter draws nothing.
  static void DrawCellPriceRange(QPainter* ACanvas, const QRect& ACellRect,
                                 const QColor& ABarColor, const QColor& ARailColor,
                                 const TCandle& ACandle, int32_t AHigh, int32_t ALow);
  static void DrawCellLine(QPainter& ACanvas, const QPoint& ABeginPt, const QPoint& AEndPt,
                           const QColor& AColor, Qt::PenStyle APenStyle, int APenWidth);
  static void DrawCellHighMark(QPainter& ACanvas, const QRect& ACellRect, double AValue,
                               double AHighValue, double AULValue, const QColor& AFontColor,
                               const QColor& ABrushColor, int AWidth, bool AIsLeftToRight,
                               int AAlpha);
  static void DrawCellHighMark(QPainter& ACanvas, const QRect& ACellRect, int64_t AValue,
                               int64_t AHighValue, double AMaxPercnt, double AChangeRate,
                               const QColor& AFontColor, const QColor& ABrushColor, int AWidth,
                               bool AIsLeftToRight, int AAlpha);
  static double GetChangePercent(int64_t ABase, int64_t AValue);
  // The day candle over the day's permitted range; errors are swallowed.
  static void DrawDayCandle(QPainter& ACanvas, const QRect& ACellRect, const TDayCandleCell& ACell);
  // A logic's check mark centred in the cell: a white tick on a #FF4A4A disc.
  static void DrawCheckMark(QPainter& ACanvas, const QRect& ACellRect);

 private:
  static void FillVclRect(QPainter& ACanvas, int ALeft, int ATop, int ARight, int ABottom,
                          const QColor& AColor);
  static void MarkAt(QPainter& ACanvas, const QRect& ACellRect, double ARatio, double ABarRatio,
                     const QColor& ABrushColor, int AWidth, bool AIsLeftToRight, int AAlpha);
};

inline QColor RgbToQColor(TRgb AColor) { return QColor::fromRgba(AColor); }

}  // namespace vantora
