#pragma once
// Window half of the trading grids: binds a trading grid model (the ladder, the prints, the
// account lists) to a QTreeView that a window owns, and paints the ladder's cells.
//
// The binder never owns the tree or the model; its destructor undoes every connection.
// The ladder's painting is one pure routine over a QPainter (PaintHogaCell), so a test can
// check its pixels on a QImage.

#include <QCursor>
#include <QHeaderView>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <functional>
#include <vector>

#include "Client.VST.Hoga.h"
#include "Client.VST.TradingList.h"
#include "Module.VST.Base.h"
#include "Module.VST.View.h"

namespace vantora {

// What one ladder cell shows, read from the model's roles.
struct THogaCellPaint {
  QString Text;
  int Alignment = Qt::AlignRight | Qt::AlignVCenter;
  QVariant Background;  // QRgb or invalid
  QVariant TextColor;   // QRgb or invalid
  bool Bold = false;
  QVariant Bar;  // THogaBarCell or invalid
  int Lines = 0;
  QString Marker;
  TRgb MarkerColor = 0;
  bool Frame = false;

  static THogaCellPaint FromIndex(const QModelIndex& AIndex);
};

// Background, bar, text, grid lines, marker and frame of one ladder cell, in that order.
void PaintHogaCell(QPainter& APainter, const QRect& ARect, const THogaCellPaint& ACell,
                   const QFont& AFont);

class THogaCellDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* APainter, const QStyleOptionViewItem& AOption,
             const QModelIndex& AIndex) const override;
  QSize sizeHint(const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const override;
};

class TTradingVSTView : public QObject {
  Q_OBJECT

 public:
  // ADelegate: the cell painter (taken over by the binder); nullptr: the grids' shared one.
  TTradingVSTView(QTreeView* AVST, TVSTBase* AModel, QStyledItemDelegate* ADelegate = nullptr,
                  QObject* AParent = nullptr);
  ~TTradingVSTView() override;

  QTreeView* VST() const { return FVST; }
  // A row and column the user clicked.
  std::function<void(int ARow, int AColumn)> OnNodeClick;
  std::function<void(int AColumn)> OnHeaderClick;
  std::function<void(int ARow)> OnDoubleClick;
  // Text drawn in the middle of the tree while it has no rows ("" for none).
  std::function<QString()> EmptyText;

 protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

 private:
  QPointer<QTreeView> FVST;
  QPointer<TVSTBase> FModel;
  QPointer<QWidget> FViewport;
  QStyledItemDelegate* FDelegate = nullptr;
};

// The ladder's header: a check box in every section whose model answers a header check
// state (column 0 of the ladder), and the columns fitted to the header's width in the
// proportions of their design widths, so every column shows without scrolling sideways.
class THogaHeaderView : public QHeaderView {
  Q_OBJECT

 public:
  explicit THogaHeaderView(QWidget* AParent = nullptr);

  // The design widths the fitting keeps the proportions of (one per column).
  void SetDesignWidths(std::vector<int> AWidths);
  void FitColumns();
  // The check box of a section in header coordinates (empty when the section has none).
  QRect CheckBoxRect(int ALogicalIndex) const;
  // A click on a section's check box (instead of a section click).
  std::function<void(int ALogicalIndex)> OnCheckBoxClick;

  // ADesign scaled to AWidth, each column at least 1 pixel, the rounding left-over given to
  // the widest column, so the sum is AWidth exactly.
  static std::vector<int> FitWidths(const std::vector<int>& ADesign, int AWidth);

 protected:
  void paintSection(QPainter* APainter, const QRect& ARect, int ALogicalIndex) const override;
  void mousePressEvent(QMouseEvent* AEvent) override;
  void mouseReleaseEvent(QMouseEvent* AEvent) override;
  void resizeEvent(QResizeEvent* AEvent) override;

 private:
  bool HasCheckBox(int ALogicalIndex) const;
  std::vector<int> FDesignWidths;
  int FPressedBox = -1;
};

// The ladder bound to a tree: rows never take the focus, columns fitted to the tree's
// width, the header check box of column 0 ticking every row, clicks routed to the model's
// NodeClick, the Konex message shown on an empty tree.
TTradingVSTView* BindHogaVST(QTreeView* AVST, THogaVST* AModel, QObject* AParent = nullptr);

// The account lists' cells: the grids' shared painting plus the cancel picture.
class TTradingListDelegate : public TVSTCellDelegate {
  Q_OBJECT

 public:
  using TVSTCellDelegate::TVSTCellDelegate;
  void paint(QPainter* APainter, const QStyleOptionViewItem& AOption,
             const QModelIndex& AIndex) const override;
  QPixmap CancelPicture;  // the host's; an empty picture draws nothing
};

// An account list bound to a tree: the design's columns shown in their order, header
// clicks to the sort cycle, clicks (not on a check box) and double clicks to the model.
template <class TItem>
TTradingVSTView* BindTradingList(QTreeView* AVST, TTradingListVST<TItem>* AModel,
                                 const QPixmap& ACancelPicture = {}, QObject* AParent = nullptr) {
  auto* delegate = new TTradingListDelegate();
  delegate->GridLines = true;
  delegate->RowBands = false;
  delegate->CancelPicture = ACancelPicture;
  auto* view = new TTradingVSTView(AVST, AModel, delegate, AParent);
  QHeaderView* h = AVST->header();
  h->setSectionsMovable(true);
  const auto& shown = AModel->DesignColumns();
  for (int c = 0; c < AModel->columnCount(); ++c)
    AVST->setColumnHidden(c, AModel->IsColumnHidden(c));
  for (int i = static_cast<int>(shown.size()) - 1; i >= 0; --i)
    h->moveSection(h->visualIndex(shown[static_cast<size_t>(i)]), 0);
  QPointer<TVSTBase> guard(AModel);
  view->OnHeaderClick = [guard, AModel](int AColumn) {
    if (guard) AModel->HeaderClick(AColumn);
  };
  view->OnNodeClick = [guard, AModel, AVST](int ARow, int AColumn) {
    if (!guard) return;
    // The check box sits at the left of column 0.
    const QRect cell = AVST->visualRect(AModel->index(ARow, AColumn));
    const QPoint at = AVST->viewport()->mapFromGlobal(QCursor::pos());
    const bool onCheckBox = AColumn == 0 && at.x() - cell.left() < 20;
    AModel->NodeClick(ARow, AColumn, onCheckBox);
  };
  view->OnDoubleClick = [guard, AModel](int ARow) {
    if (guard) AModel->DblClick(ARow);
  };
  return view;
}

}  // namespace vantora
