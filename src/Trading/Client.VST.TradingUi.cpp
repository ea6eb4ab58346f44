/*
 * Draws and wires the trading grids on Qt tree views. Ladder cells are read into a plain struct
 * from model roles and painted in layers by one function that the ladder delegate calls. The
 * account-list delegate adds the cancel picture on top of the base cell. TTradingVSTView binds a
 * tree view to a grid model: it configures the view, forwards header, click and double-click
 * signals to its callbacks, repaints on the model's RepaintAll and paints a message over an empty
 * list. The ladder header shares the viewport width among visible sections in design proportions
 * and draws and handles a check box in sections whose model supplies a check state. BindHogaVST
 * puts these pieces together for the ladder.
 */
#include "Client.VST.TradingUi.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>

#include "Module.VST.Paint.h"
#include "Module.VST.View.h"
#include "Platform.Guard.h"

namespace vantora {

// Every role is read once up front, so painting works only on this copy and never calls back into
// the model.
THogaCellPaint THogaCellPaint::FromIndex(const QModelIndex& AIndex) {
  THogaCellPaint c;
  c.Text = AIndex.data(Qt::DisplayRole).toString();
  const QVariant align = AIndex.data(Qt::TextAlignmentRole);
  // Column tables answer a Qt::Alignment, the ladder's own cells a plain int.
  if (align.metaType() == QMetaType::fromType<Qt::Alignment>())
    c.Alignment = align.value<Qt::Alignment>().toInt();
  else if (align.isValid())
    c.Alignment = align.toInt();
  // An invalid background means no fill; the paint function checks validity before drawing.
  c.Background = AIndex.data(TVSTRole::Background);
  c.TextColor = AIndex.data(TVSTRole::TextColor);
  c.Bold = AIndex.data(TVSTRole::Bold).toBool();
  c.Bar = AIndex.data(THogaRole::Bar);
  c.Lines = AIndex.data(THogaRole::Lines).toInt();
  c.Marker = AIndex.data(THogaRole::Marker).toString();
  c.MarkerColor = AIndex.data(THogaRole::MarkerColor).toUInt();
  c.Frame = AIndex.data(THogaRole::Frame).toBool();
  return c;
}

// Layers are drawn in order: background, bar, text, grid lines, marker, frame, each over the one
// before. save and restore hand the caller its painter state back.
void PaintHogaCell(QPainter& APainter, const QRect& ARect, const THogaCellPaint& ACell,
                   const QFont& AFont) {
  QPainter& p = APainter;
  TVSTPainter& painter = TVSTPainter::Default();
  p.save();
  if (ACell.Background.isValid())
    painter.MyPaintBG(p, RgbToQColor(ACell.Background.toUInt()), ARect);
  if (ACell.Bar.isValid()) {
    const auto bar = ACell.Bar.value<THogaBarCell>();
    // NoPen keeps the bar graph free of an outline.
    p.setPen(Qt::NoPen);
    painter.DrawCellGraph(p, ARect, bar.Value, bar.Max, RgbToQColor(bar.Color), bar.LeftToRight, 0,
                          2, -1);
  }
  if (!ACell.Text.isEmpty()) {
    QFont font = AFont;
    font.setBold(ACell.Bold);
    p.setFont(font);
    // Text without a colour role falls back to black.
    p.setPen(ACell.TextColor.isValid() ? RgbToQColor(ACell.TextColor.toUInt()) : QColor(Qt::black));
    // The text is inset 3 px on each side and kept to one line.
    p.drawText(ARect.adjusted(3, 0, -3, 0), ACell.Alignment | Qt::TextSingleLine, ACell.Text);
  }
  const QColor grid = RgbToQColor(THogaColors::GridLine);
  // Lines is a bit set, so a cell can draw its right line, its bottom line, both or neither.
  if (ACell.Lines & hlfRight)
    TVSTPainter::DrawCellLine(p, QPoint(ARect.right(), ARect.top()),
                              QPoint(ARect.right(), ARect.bottom()), grid, Qt::SolidLine, 1);
  if (ACell.Lines & hlfBottom)
    TVSTPainter::DrawCellLine(p, QPoint(ARect.left(), ARect.bottom()),
                              QPoint(ARect.right(), ARect.bottom()), grid, Qt::SolidLine, 1);
  if (!ACell.Marker.isEmpty()) {
    QFont font(QStringLiteral("맑은 고딕"), 8);
    const QFontMetrics fm(font);
    // The marker label is as wide as its text plus 4 px, sits 4 px from the cell's left edge, is
    // centred vertically and uses a fixed 8-point font.
    const int w = fm.horizontalAdvance(ACell.Marker) + 4;
    const int h = fm.height();
    const QRect label(ARect.left() + 4, ARect.top() + (ARect.height() - h) / 2, w, h);
    p.fillRect(label, RgbToQColor(ACell.MarkerColor));
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(label, Qt::AlignCenter, ACell.Marker);
  }
  if (ACell.Frame) {
    p.setPen(QPen(RgbToQColor(THogaColors::CurrFrame), 1));
    p.setBrush(Qt::NoBrush);
    // Shrinking by 1 on the left and top and 2 on the right and bottom keeps the 1 px pen inside
    // the cell.
    p.drawRect(ARect.adjusted(1, 1, -2, -2));
  }
  p.restore();
}

void THogaCellDelegate::paint(QPainter* APainter, const QStyleOptionViewItem& AOption,
                              const QModelIndex& AIndex) const {
  try {
    PaintHogaCell(*APainter, AOption.rect, THogaCellPaint::FromIndex(AIndex), AOption.font);
  } catch (...) {
    // One bad line must not stop the ladder from painting.
  }
}

QSize THogaCellDelegate::sizeHint(const QStyleOptionViewItem& AOption,
                                  const QModelIndex& AIndex) const {
  QSize s = QStyledItemDelegate::sizeHint(AOption, AIndex);
  // Every ladder row is 20 px high whatever the font; the base width is kept.
  s.setHeight(20);
  return s;
}

void TTradingListDelegate::paint(QPainter* APainter, const QStyleOptionViewItem& AOption,
                                 const QModelIndex& AIndex) const {
  // The base cell is painted first, so the picture lies over it.
  TVSTCellDelegate::paint(APainter, AOption, AIndex);
  if (CancelPicture.isNull() || !AIndex.data(TTradingListRole::CancelCell).toBool()) return;
  const QRect r = AOption.rect;
  // boundedTo clips each dimension to the cell. For example, a 24x24 picture in an 80x20 cell is
  // drawn in a 24x20 rect at x offset 28, y offset 0.
  const QSize s = CancelPicture.size().boundedTo(r.size());
  APainter->drawPixmap(QRect(r.left() + (r.width() - s.width()) / 2,
                             r.top() + (r.height() - s.height()) / 2, s.width(), s.height()),
                       CancelPicture);
}

// ---- binder ------------------------------------------------------------------------------

TTradingVSTView::TTradingVSTView(QTreeView* AVST, TVSTBase* AModel, QStyledItemDelegate* ADelegate,
                                 QObject* AParent)
    : QObject(AParent), FVST(AVST), FModel(AModel) {
  QTreeView* t = AVST;
  // The model is set only when it differs, so a view already bound keeps its state.
  if (t->model() != AModel) t->setModel(AModel);
  // Whether the delegate is passed in or made here, reparenting gives it to the binder, which
  // deletes it.
  FDelegate = ADelegate ? ADelegate : new TVSTCellDelegate(this);
  FDelegate->setParent(this);
  t->setItemDelegate(FDelegate);
  t->setRootIsDecorated(false);
  t->setIndentation(0);
  t->setUniformRowHeights(true);
  t->setAllColumnsShowFocus(true);
  // Qt's own sorting is off; header clicks reach OnHeaderClick instead, and the model sorts
  // itself.
  t->setSortingEnabled(false);
  t->setTextElideMode(Qt::ElideNone);
  t->setEditTriggers(QAbstractItemView::NoEditTriggers);
  t->header()->setSectionsClickable(true);
  t->header()->setStretchLastSection(false);
  connect(t->header(), &QHeaderView::sectionClicked, this, [this](int ACol) {
    Guarded("TTradingVSTView.HeaderClick", [&] {
      if (OnHeaderClick) OnHeaderClick(ACol);
    });
  });
  connect(t, &QAbstractItemView::clicked, this, [this](const QModelIndex& AIndex) {
    Guarded("TTradingVSTView.NodeClick", [&] {
      if (OnNodeClick) OnNodeClick(AIndex.row(), AIndex.column());
    });
  });
  connect(t, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& AIndex) {
    Guarded("TTradingVSTView.DblClick", [&] {
      if (OnDoubleClick) OnDoubleClick(AIndex.row());
    });
  });
  // RepaintAll only invalidates the viewport; rows are not re-queried here.
  connect(AModel, &TVSTBase::RepaintAll, this, [this] {
    if (FVST) FVST->viewport()->update();
  });
  FViewport = t->viewport();
  // The filter lets the binder paint the empty-list text in place of the tree's own paint.
  FViewport->installEventFilter(this);
}

TTradingVSTView::~TTradingVSTView() {
  // Callbacks are cleared first, so no signal arriving during teardown reaches a captured object.
  OnNodeClick = nullptr;
  OnHeaderClick = nullptr;
  OnDoubleClick = nullptr;
  EmptyText = nullptr;
  if (FModel) disconnect(FModel, nullptr, this, nullptr);
  // Without its viewport the tree is itself being torn down (this binder may be one of its
  // children): nothing of it may be touched then, not even its pointer read as a tree view.
  if (FViewport && FVST) {
    FViewport->removeEventFilter(this);
    disconnect(FVST, nullptr, this, nullptr);
    disconnect(FVST->header(), nullptr, this, nullptr);
    // The delegate is detached only if it is still the one installed, so a delegate set later by
    // someone else stays.
    if (FVST->itemDelegate() == FDelegate) FVST->setItemDelegate(nullptr);
  }
}

bool TTradingVSTView::eventFilter(QObject* AWatched, QEvent* AEvent) {
  // Draws only when the list has no rows and EmptyText returns non-empty text; returning true
  // swallows the paint event so the tree does not paint over it.
  if (AEvent->type() == QEvent::Paint && FVST && AWatched == FViewport && FModel &&
      FModel->NodeCount() == 0 && EmptyText) {
    const QString text = EmptyText();
    if (!text.isEmpty()) {
      QPainter p(FVST->viewport());
      p.setPen(Qt::darkGray);
      p.drawText(FVST->viewport()->rect(), Qt::AlignCenter | Qt::TextWordWrap, text);
      return true;
    }
  }
  return QObject::eventFilter(AWatched, AEvent);
}

// ---- ladder header ------------------------------------------------------------------------

THogaHeaderView::THogaHeaderView(QWidget* AParent) : QHeaderView(Qt::Horizontal, AParent) {
  setSectionsClickable(true);
  setHighlightSections(false);
  // New or removed sections trigger a refit, because the shares depend on which sections exist.
  connect(this, &QHeaderView::sectionCountChanged, this, [this] { FitColumns(); });
}

namespace {

QSize CheckBoxSize(const QWidget* AWidget) {
  const QStyle* s = AWidget->style();
  return {s->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, AWidget),
          s->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, AWidget)};
}

}  // namespace

void THogaHeaderView::SetDesignWidths(std::vector<int> AWidths) {
  FDesignWidths = std::move(AWidths);
  FitColumns();
}

// Each share is design width times available width over the design sum, at least 1, and any
// remainder goes to the widest design column (the first on ties). Example: the ladder design sums
// to 500; at 999 px the shares are 119, 127, 167, 127, 119, 111, 111, 111, totalling 992, so
// column 2 gets 167 + 7 = 174.
std::vector<int> THogaHeaderView::FitWidths(const std::vector<int>& ADesign, int AWidth) {
  std::vector<int> widths(ADesign.size(), 1);
  int64_t sum = 0;
  for (int w : ADesign) sum += std::max(w, 0);
  // Empty input, a non-positive design sum or a non-positive width gives every column width 1.
  if (widths.empty() || sum <= 0 || AWidth <= 0) return widths;
  int used = 0;
  size_t widest = 0;
  for (size_t i = 0; i < ADesign.size(); ++i) {
    widths[i] = std::max(1, static_cast<int>(std::max(ADesign[i], 0) * int64_t(AWidth) / sum));
    used += widths[i];
    if (ADesign[i] > ADesign[widest]) widest = i;
  }
  // The 1-pixel minimums can overshoot the width, making the remainder negative; the widest column
  // is then clamped at 1.
  widths[widest] = std::max(1, widths[widest] + AWidth - used);
  return widths;
}

void THogaHeaderView::FitColumns() {
  if (FDesignWidths.empty() || count() == 0) return;
  // Only the columns shown share the width.
  std::vector<int> design, sections;
  // Sections beyond the design list and hidden sections keep their width and take no share.
  for (int c = 0; c < count() && c < static_cast<int>(FDesignWidths.size()); ++c) {
    if (isSectionHidden(c)) continue;
    design.push_back(FDesignWidths[static_cast<size_t>(c)]);
    sections.push_back(c);
  }
  const std::vector<int> widths = FitWidths(design, viewport()->width());
  for (size_t i = 0; i < sections.size(); ++i) resizeSection(sections[i], widths[i]);
}

bool THogaHeaderView::HasCheckBox(int ALogicalIndex) const {
  // A section has a check box exactly when the model answers CheckStateRole for its header.
  return model() && ALogicalIndex >= 0 &&
         model()->headerData(ALogicalIndex, orientation(), Qt::CheckStateRole).isValid();
}

QRect THogaHeaderView::CheckBoxRect(int ALogicalIndex) const {
  if (!HasCheckBox(ALogicalIndex) || isSectionHidden(ALogicalIndex)) return {};
  const QSize box = CheckBoxSize(this);
  // The hit box sits 3 px from the section's left and is centred vertically, matching where
  // paintSection draws the box.
  const int left = sectionViewportPosition(ALogicalIndex) + 3;
  return QRect(QPoint(left, (height() - box.height()) / 2), box);
}

void THogaHeaderView::paintSection(QPainter* APainter, const QRect& ARect,
                                   int ALogicalIndex) const {
  if (!HasCheckBox(ALogicalIndex)) {
    QHeaderView::paintSection(APainter, ARect, ALogicalIndex);
    return;
  }
  // The section's frame across its width, the caption right of the box.
  const QSize boxSize = CheckBoxSize(this);
  QStyleOptionHeader opt;
  initStyleOptionForIndex(&opt, ALogicalIndex);
  opt.rect = ARect;
  APainter->save();
  style()->drawControl(QStyle::CE_HeaderSection, &opt, APainter, this);
  QStyleOptionHeader label = opt;
  // The caption starts past the box plus 4 px and is elided to fit the rest of the section.
  label.rect = ARect.adjusted(boxSize.width() + 4, 0, 0, 0);
  label.text = label.fontMetrics.elidedText(label.text, Qt::ElideRight, label.rect.width() - 4);
  style()->drawControl(QStyle::CE_HeaderLabel, &label, APainter, this);
  const bool checked =
      model()->headerData(ALogicalIndex, orientation(), Qt::CheckStateRole).toInt() == Qt::Checked;
  QStyleOptionButton box;
  box.rect = QRect(QPoint(ARect.left() + 3, ARect.top() + (ARect.height() - boxSize.height()) / 2),
                   boxSize);
  box.state = QStyle::State_Enabled | (checked ? QStyle::State_On : QStyle::State_Off);
  style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, APainter, this);
  APainter->restore();
}

void THogaHeaderView::mousePressEvent(QMouseEvent* AEvent) {
  const int section = logicalIndexAt(AEvent->position().toPoint());
  // A press inside a box is kept and accepted, so the base class never sees it and emits no
  // sectionClicked for it.
  if (AEvent->button() == Qt::LeftButton &&
      CheckBoxRect(section).contains(AEvent->position().toPoint())) {
    FPressedBox = section;
    AEvent->accept();
    return;
  }
  FPressedBox = -1;
  QHeaderView::mousePressEvent(AEvent);
}

void THogaHeaderView::mouseReleaseEvent(QMouseEvent* AEvent) {
  const int pressed = FPressedBox;
  // The pressed state is reset before anything else, so a release always ends the press even if
  // the callback throws.
  FPressedBox = -1;
  if (pressed < 0) {
    QHeaderView::mouseReleaseEvent(AEvent);
    return;
  }
  AEvent->accept();
  // The callback fires only if the release is still inside the box that was pressed; releasing
  // elsewhere cancels the click.
  if (CheckBoxRect(pressed).contains(AEvent->position().toPoint()))
    Guarded("THogaHeaderView.CheckBoxClick", [&] {
      if (OnCheckBoxClick) OnCheckBoxClick(pressed);
    });
}

void THogaHeaderView::resizeEvent(QResizeEvent* AEvent) {
  QHeaderView::resizeEvent(AEvent);
  // A resize changes the viewport width, so the shares are recomputed.
  FitColumns();
}

TTradingVSTView* BindHogaVST(QTreeView* AVST, THogaVST* AModel, QObject* AParent) {
  // The header must be installed before the binder is built, because the binder connects to
  // whatever header the tree holds at that moment.
  auto* header = new THogaHeaderView(AVST);
  AVST->setHeader(header);
  auto* view = new TTradingVSTView(AVST, AModel, new THogaCellDelegate(), AParent);
  AVST->setFocusPolicy(Qt::NoFocus);
  AVST->setSelectionMode(QAbstractItemView::NoSelection);
  header->setSectionsMovable(false);
  // Fixed mode stops the user from dragging sections, so widths come only from FitColumns; a 1 px
  // minimum lets FitWidths' smallest share apply.
  header->setSectionResizeMode(QHeaderView::Fixed);
  header->setMinimumSectionSize(1);
  // The proportions of the columns; the price column has room for the high/open/low mark.
  header->SetDesignWidths({60, 64, 84, 64, 60, 56, 56, 56});
  // QPointer turns every callback into a no-op once the model is destroyed.
  QPointer<THogaVST> model(AModel);
  header->OnCheckBoxClick = [model](int ASection) {
    // Only section 0 toggles, setting all rows to the opposite of column 0's current check state.
    if (model && ASection == 0) model->HeaderCheckClick(!model->IsColumnChecked(0));
  };
  view->OnNodeClick = [model](int ARow, int AColumn) {
    if (model) model->NodeClick(ARow, AColumn);
  };
  view->EmptyText = [model] {
    // An empty message makes the event filter fall back to the tree's normal painting.
    return model ? QString::fromUtf8(model->EmptyListMessage().c_str()) : QString();
  };
  return view;
}

}  // namespace vantora
