#pragma once
// What a grid's cell painter really draws: each shown cell is painted through the tree's
// delegate onto a device that records the texts and where they land, so a test can tell a
// number drawn whole or visibly shortened from one cut at its cell's edge.

#include <QAbstractItemDelegate>
#include <QHeaderView>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QRegularExpression>
#include <QStyleOptionViewItem>
#include <QTextItem>
#include <QTreeView>
#include <string>
#include <vector>

#include "Module.VST.Base.h"

namespace vantora::test {

// A paint device that keeps the texts drawn on it with their boxes.
class TTextRecorder : public QPaintDevice {
 public:
  struct TText {
    QString Text;
    QRectF Box;
  };

  TTextRecorder(QSize ASize, int ADpi) : FSize(ASize), FDpi(ADpi), FEngine(this) {}
  ~TTextRecorder() override = default;
  QPaintEngine* paintEngine() const override { return &FEngine; }
  std::vector<TText> Texts;

 protected:
  int metric(PaintDeviceMetric AMetric) const override {
    switch (AMetric) {
      case PdmWidth:
        return FSize.width();
      case PdmHeight:
        return FSize.height();
      case PdmWidthMM:
        return FSize.width() * 254 / (10 * FDpi);
      case PdmHeightMM:
        return FSize.height() * 254 / (10 * FDpi);
      case PdmDpiX:
      case PdmDpiY:
      case PdmPhysicalDpiX:
      case PdmPhysicalDpiY:
        return FDpi;
      case PdmDepth:
        return 32;
      case PdmNumColors:
        return 0x7fffffff;
      default:
        return QPaintDevice::metric(AMetric);
    }
  }

 private:
  class TEngine : public QPaintEngine {
   public:
    explicit TEngine(TTextRecorder* ADevice)
        : QPaintEngine(QPaintEngine::AllFeatures), FDevice(ADevice) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    // The base engine's polygon, path and line defaults fall back on each other; only the
    // texts count here, so every shape is dropped.
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
    void drawPath(const QPainterPath&) override {}
    void drawRects(const QRectF*, int) override {}
    void drawRects(const QRect*, int) override {}
    void drawLines(const QLineF*, int) override {}
    void drawLines(const QLine*, int) override {}
    void drawEllipse(const QRectF&) override {}
    void drawPoints(const QPointF*, int) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {
    }
    void drawTextItem(const QPointF& APoint, const QTextItem& AItem) override {
      const QPointF at = painter()->transform().map(APoint);
      FDevice->Texts.push_back({AItem.text(), QRectF(at.x(), at.y() - AItem.ascent(), AItem.width(),
                                                     AItem.ascent() + AItem.descent())});
    }
    Type type() const override { return QPaintEngine::User; }

   private:
    TTextRecorder* FDevice;
  };

  QSize FSize;
  int FDpi;
  mutable TEngine FEngine;
};

// A grid text that is a number: a sign, digits with separators, a percent sign.
inline bool LooksLikeNumber(const QString& AText) {
  static const QRegularExpression number(QStringLiteral("^[+-]?[0-9][0-9,]*(\\.[0-9]+)?%?$"));
  return number.match(AText.trimmed()).hasMatch();
}

// The number cells of ATree (rows and columns shown in its viewport) whose text the delegate
// draws neither whole inside the cell nor shortened with a trailing ellipsis inside the cell,
// as "row,column: text drawn as 'shown'". The cell's text area is the cell less 3 pixels on
// each side.
inline std::vector<std::string> CutNumberCells(QTreeView& ATree, int* ANumberCells = nullptr,
                                               int* AShortened = nullptr) {
  std::vector<std::string> cut;
  QAbstractItemModel* model = ATree.model();
  const QRect shown = ATree.viewport()->rect();
  int numbers = 0, shortened = 0;
  for (int r = 0; r < model->rowCount(); ++r) {
    if (ATree.isRowHidden(r, {})) continue;
    for (int c = 0; c < model->columnCount(); ++c) {
      if (ATree.isColumnHidden(c)) continue;
      const QModelIndex index = model->index(r, c);
      const QRect cell = ATree.visualRect(index);
      const QString text = index.data().toString();
      if (!cell.intersects(shown) || !LooksLikeNumber(text)) continue;
      ++numbers;
      TTextRecorder device(ATree.viewport()->size(), ATree.logicalDpiX());
      {
        QPainter p(&device);
        QStyleOptionViewItem opt;
        opt.initFrom(ATree.viewport());
        opt.rect = cell;
        opt.font = ATree.font();
        opt.fontMetrics = ATree.fontMetrics();
        ATree.itemDelegateForIndex(index)->paint(&p, opt, index);
      }
      QString drawn;
      QRectF box;
      const QString staticText = index.data(TVSTRole::StaticText).toString();
      for (const auto& t : device.Texts) {
        if (!staticText.isEmpty() && t.Text == staticText) continue;
        drawn += t.Text;
        box = box.isNull() ? t.Box : box.united(t.Box);
      }
      const QRectF area(cell.left() + 3, cell.top(), cell.width() - 6, cell.height());
      const bool inside = box.isNull() || (box.left() >= area.left() - 0.5 &&
                                           box.left() + box.width() <= area.right() + 1.5);
      const bool whole = drawn == text;
      const bool elided = drawn.endsWith(QChar(0x2026)) && text.startsWith(drawn.chopped(1));
      shortened += elided && !whole;
      if (inside && (whole || elided)) continue;
      cut.push_back(std::to_string(r) + "," + std::to_string(c) + ": " + text.toStdString() +
                    " drawn as '" + drawn.toStdString() + "'" +
                    (inside ? "" : " outside its cell"));
    }
  }
  if (ANumberCells) *ANumberCells = numbers;
  if (AShortened) *AShortened = shortened;
  return cut;
}

}  // namespace vantora::test
