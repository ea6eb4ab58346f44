/*
 * Paints and drives a QTreeView that shows a TKeyedListVST model. TVSTCellDelegate draws each cell
 * from the model's TVSTRole data: the fills, a drawn cell, static text, coloured text and lines.
 * When a number does not fit, it reports the shortfall through OnNumberCut. TVSTView sets up the
 * tree and header from the model and mirrors the model's signals (sort state, filtered rows,
 * expansion, focus requests, column visibility) into the tree. It also turns tree and key events
 * into the OnClick, OnNodeClick and key callbacks, each run inside Guarded. FDisableEvents keeps
 * the view's own resizes and moves quiet, and FIsDestroying silences every callback during
 * teardown.
 */
#include "Module.VST.View.h"

#include <QApplication>
#include <QColor>
#include <QCursor>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

#include "Platform.Guard.h"

namespace vantora {

// ---- delegate ----------------------------------------------------------------------------

namespace {

// Of the palette's two text colours, the one that stands out more on AFill.
QColor ReadableTextColor(const QColor& AFill, const QPalette& APalette) {
  const QColor a = APalette.color(QPalette::Text);
  const QColor b = APalette.color(QPalette::HighlightedText);
  // The two text colours are compared by their grey distance from the fill, and a tie goes to
  // Text. Example: a fill of grey 240, Text at grey 0 (distance 240) and HighlightedText at grey
  // 255 (distance 15) gives Text.
  const int fill = qGray(AFill.rgb());
  return std::abs(qGray(a.rgb()) - fill) >= std::abs(qGray(b.rgb()) - fill) ? a : b;
}

}  // namespace

// True only when the text has at least one digit and every other character is one of + - . , % : /
// ( ) or a space. "-1,234.5%" and "12:30" pass, while "" and any letters fail.
bool TVSTCellDelegate::IsNumberText(const QString& AText) {
  bool digit = false;
  for (const QChar c : AText) {
    if (c.isDigit())
      digit = true;
    else if (!QStringLiteral("+-.,%:/() ").contains(c))
      return false;
  }
  return digit;
}

TVSTCellDelegate::TVSTCellDelegate(QObject* AParent, TVSTPainter* APainter)
    : QStyledItemDelegate(AParent), FPainter(APainter ? APainter : &TVSTPainter::Default()) {}

QSize TVSTCellDelegate::sizeHint(const QStyleOptionViewItem& AOption,
                                 const QModelIndex& AIndex) const {
  QSize s = QStyledItemDelegate::sizeHint(AOption, AIndex);
  // Every row takes the model's "NodeHeight" property, or 20 when it is unset; ChangeFont scales
  // that property, so all rows follow it.
  const QVariant h = AIndex.model() ? AIndex.model()->property("NodeHeight") : QVariant();
  s.setHeight(h.isValid() ? h.toInt() : 20);
  return s;
}

void TVSTCellDelegate::paint(QPainter* APainter, const QStyleOptionViewItem& AOption,
                             const QModelIndex& AIndex) const {
  try {
    QStyleOptionViewItem opt(AOption);
    initStyleOption(&opt, AIndex);
    QPainter& p = *APainter;
    p.save();
    const QRect r = opt.rect;
    const bool selected = opt.state & QStyle::State_Selected;
    // The layers go in order: selection, Background, inset, drawn cell, static text, main text,
    // then lines. A cell with a Background of its own therefore hides the selection fill.
    if (selected) p.fillRect(r, opt.palette.highlight());
    const QVariant bg = AIndex.data(TVSTRole::Background);
    if (bg.isValid()) FPainter->MyPaintBG(p, RgbToQColor(bg.toUInt()), r);
    const QVariant inset = AIndex.data(TVSTRole::InsetBackground);
    if (inset.isValid()) TVSTPainter::PaintHighlightBG(p, r, 100, RgbToQColor(inset.toUInt()));

    // When the cell has no CellDraw data, toInt gives 0, which is None, and nothing is drawn.
    switch (static_cast<TCellDrawKind>(AIndex.data(TVSTRole::CellDraw).toInt())) {
      case TCellDrawKind::DayCandle:
        TVSTPainter::DrawDayCandle(p, r, AIndex.data(TVSTRole::CellDrawData).value<TDayCandleCell>());
        break;
      case TCellDrawKind::PriceRange: {
        const auto cell = AIndex.data(TVSTRole::CellDrawData).value<TPriceRangeCell>();
        TVSTPainter::DrawCellPriceRange(&p, r, RgbToQColor(cell.Candle.IsUp() ? clRangeBarUp : clRangeBarDown),
                                        RgbToQColor(clRangeRail), cell.Candle, cell.High, cell.Low);
        break;
      }
      case TCellDrawKind::CheckMark:
        TVSTPainter::DrawCheckMark(p, r);
        break;
      default:
        break;
    }

    QFont font = opt.font;
    if (AIndex.data(TVSTRole::Bold).toBool()) font.setBold(true);
    p.setFont(font);
    // The text keeps 3 px of padding on each side.
    const QRect textRect = r.adjusted(3, 0, -3, 0);
    const QVariant stat = AIndex.data(TVSTRole::StaticText);
    // Static text is drawn left-aligned first, and the main text goes into the same rectangle with
    // its own alignment. A right-aligned number can therefore share a cell with a left label.
    if (stat.isValid() && !stat.toString().isEmpty()) {
      const QVariant sc = AIndex.data(TVSTRole::StaticTextColor);
      FPainter->MyPaintText(p, sc.isValid() ? RgbToQColor(sc.toUInt()) : QColor(Qt::gray));
      p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, stat.toString());
    }
    const QVariant tc = AIndex.data(TVSTRole::TextColor);
    QColor text;
    // The text colour comes from the cell's TextColor when set. Otherwise an unselected cell uses
    // the palette's Text, and a selected cell uses the branch below.
    if (tc.isValid()) {
      text = RgbToQColor(tc.toUInt());
    } else if (!selected) {
      text = opt.palette.color(QPalette::Text);
    } else {
      // A cell with a fill of its own covers the selection colour: the selection's text
      // colour would be unreadable on it.
      const QVariant fill = inset.isValid() ? inset : bg;
      text = fill.isValid() ? ReadableTextColor(RgbToQColor(fill.toUInt()), opt.palette)
                            : opt.palette.color(QPalette::HighlightedText);
    }
    FPainter->MyPaintText(p, text);
    const QVariant align = AIndex.data(Qt::TextAlignmentRole);
    const int flags = (align.isValid() ? align.value<Qt::Alignment>().toInt()
                                       : int(Qt::AlignLeft | Qt::AlignVCenter)) |
                      Qt::TextSingleLine;
    // Texts are drawn whole, but a number that does not fit is never cut into another
    // number: the view is asked for room, and meanwhile it is shortened at the right, which
    // keeps its sign and shows the ellipsis.
    QString shown = opt.text;
    // Example: text 64 px wide in a 60 px rectangle gives missing 4. OnNumberCut receives (column,
    // 4) and the number is drawn shortened with an ellipsis. Text that is not a number is drawn
    // without shortening.
    const int missing = p.fontMetrics().horizontalAdvance(shown) - textRect.width();
    if (missing > 0 && IsNumberText(shown)) {
      if (OnNumberCut) OnNumberCut(AIndex.column(), missing);
      shown = p.fontMetrics().elidedText(shown, Qt::ElideRight, textRect.width());
    }
    p.drawText(textRect, flags, shown);

    // GridLines draws only the right and bottom edges, so neighbouring cells do not double a line.
    if (GridLines) {
      const QColor line(0xDD, 0xDD, 0xDD);
      p.setPen(line);
      p.drawLine(r.topRight(), r.bottomRight());
      p.drawLine(r.bottomLeft(), r.bottomRight());
    }
    if (AIndex.data(TVSTRole::TitleLines).toBool()) {
      const QColor line = RgbToQColor(clRowBand);
      TVSTPainter::DrawCellLine(p, r.topLeft(), QPoint(r.right() + 1, r.top()), line, Qt::SolidLine,
                                1);
      TVSTPainter::DrawCellLine(p, QPoint(r.left(), r.bottom()), QPoint(r.right() + 1, r.bottom()),
                                line, Qt::SolidLine, 1);
    }
    // A band line needs both the delegate's RowBands switch and the row's RowBand role.
    if (RowBands && AIndex.data(TVSTRole::RowBand).toBool())
      TVSTPainter::DrawCellLine(p, QPoint(r.left(), r.bottom()), QPoint(r.right() + 1, r.bottom()),
                                RgbToQColor(clRowBand), Qt::SolidLine, 1);
    p.restore();
  } catch (...) {
    // Drawing errors are swallowed so one bad record cannot stop the grid from painting.
  }
}

// ---- view --------------------------------------------------------------------------------

TVSTView::TVSTView(QTreeView* AVST, TKeyedListVST* AModel, QObject* AParent)
    : QObject(AParent), FVST(AVST), FModel(AModel) {
  QTreeView* t = AVST;
  // The model is set only when it differs, so an already bound tree is not reset.
  if (t->model() != AModel) t->setModel(AModel);
  // The delegate is a child of this view and is destroyed with it; the destructor detaches it from
  // the tree for that reason.
  FDelegate = new TVSTCellDelegate(this);
  FDelegate->OnNumberCut = [this](int AColumn, int AMissing) { NoteNumberCut(AColumn, AMissing); };
  t->setItemDelegate(FDelegate);
  t->setRootIsDecorated(false);
  t->setIndentation(0);
  t->setUniformRowHeights(true);
  t->setAllColumnsShowFocus(true);
  t->setSelectionBehavior(QAbstractItemView::SelectRows);
  t->setSelectionMode(QAbstractItemView::SingleSelection);
  t->setSortingEnabled(false);
  t->setTextElideMode(Qt::ElideNone);
  // With the scroll bar always shown, the viewport width does not change with the row count;
  // WidenForNumbers measures free room from that width.
  t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  t->setEditTriggers(QAbstractItemView::NoEditTriggers);
  QHeaderView* h = t->header();
  h->setSectionsClickable(true);
  h->setSectionsMovable(true);
  h->setStretchLastSection(false);
  h->setSortIndicatorShown(true);
  // Captions of two lines ("고객\r\n예탁금") get a header tall enough for both.
  int captionLines = 1;
  // Only '\n' is counted, so "\r\n" adds one line. Example: one two-line caption gives
  // captionLines 2 and a header height of 22 plus one line spacing.
  for (int c = 0; c < AModel->columnCount(); ++c) {
    const QString caption = AModel->headerData(c, Qt::Horizontal).toString();
    captionLines = std::max(captionLines, static_cast<int>(caption.count(QLatin1Char('\n'))) + 1);
  }
  h->setFixedHeight(22 + (captionLines - 1) * h->fontMetrics().lineSpacing());
  // A grid whose header has colours of its own (the per-stock grids' red header).
  const QVariant headerFill = AModel->headerData(0, Qt::Horizontal, TVSTRole::Background);
  // Header colours are read from column 0 only. A missing TextColor gives black, and the right
  // border is the fill darkened to 130%.
  if (headerFill.isValid()) {
    const QVariant headerText = AModel->headerData(0, Qt::Horizontal, TVSTRole::TextColor);
    const QString text = headerText.isValid() ? QColor::fromRgb(headerText.toUInt()).name()
                                              : QStringLiteral("#000000");
    const QColor fill = QColor::fromRgb(headerFill.toUInt());
    h->setStyleSheet(
        QStringLiteral("QHeaderView::section { background-color: %1; color: %2; "
                       "border: none; border-right: 1px solid %3; padding-left: 3px; }")
            .arg(fill.name(), text, fill.darker(130).name()));
  }
  // The header keeps its sort state (the window settings read it) but draws no glyph.
  if (!AModel->SortGlyphs())
    h->setStyleSheet(h->styleSheet() +
                     QStringLiteral(" QHeaderView::up-arrow, QHeaderView::down-arrow "
                                    "{ image: none; width: 0px; height: 0px; }"));
  // Whichever size unit the font uses is kept, pixel or point; ChangeFont does nothing while this
  // is 0.
  FDefaultFontSize = t->font().pixelSize() > 0 ? t->font().pixelSize() : t->font().pointSize();
  if (!AModel->property("NodeHeight").isValid()) AModel->setProperty("NodeHeight", 20);
  ApplyColumnDefaults();

  connect(h, &QHeaderView::sectionClicked, this, [this](int ACol) {
    Guarded("TVSTView.HeaderClick", [&] {
      FLastPopupColumnIndex = ACol;
      if (FModel && !FIsDestroying) FModel->HeaderClick(ACol);
    });
  });
  connect(h, &QHeaderView::sectionMoved, this, [this] { HeaderChanged(); });
  // FHeaderPressed comes from the eventFilter on the header viewport. Only a drag by a person
  // while events are enabled marks a column as sized by hand; the view's own resizes run under
  // FDisableEvents and do not.
  connect(h, &QHeaderView::sectionResized, this, [this](int ACol) {
    // A column a person sized keeps that size: it is not widened for its numbers.
    if (!FDisableEvents && FHeaderPressed) FHandSizedColumns.insert(ACol);
    HeaderChanged();
  });
  connect(AModel, &TVSTBase::SortStateChanged, this, [this](int ACol, Qt::SortOrder AOrder) {
    if (!FVST) return;
    // A negative column hides the sort indicator.
    FVST->header()->setSortIndicatorShown(ACol >= 0);
    FVST->header()->setSortIndicator(ACol, AOrder);
  });
  connect(AModel, &TVSTBase::RepaintAll, this, [this] {
    if (FVST) FVST->viewport()->update();
  });
  connect(AModel, &TVSTBase::RowsFilterChanged, this, &TVSTView::SyncHiddenRows);
  connect(AModel, &TVSTBase::ChildRowsFilterChanged, this, &TVSTView::SyncHiddenChildRows);
  connect(AModel, &QAbstractItemModel::modelReset, this, &TVSTView::SyncAllHiddenRows);
  connect(AModel, &TVSTBase::ExpandChanged, this, [this](const QModelIndex& ATitle, bool AOn) {
    if (FVST) FVST->setExpanded(ATitle, AOn);
  });
  connect(AModel, &TVSTBase::ExpandAllChanged, this, [this](bool AOn) {
    if (!FVST) return;
    if (AOn)
      FVST->expandAll();
    else
      FVST->collapseAll();
  });
  connect(AModel, &TVSTBase::FocusRequested, this, [this](const QModelIndex& AIndex) {
    if (FModel && !FIsDestroying) FocusNode(FModel->NodeOf(AIndex), true);
  });
  // A person opens or closes a title row (double click): the model keeps the state.
  connect(t, &QTreeView::expanded, this, [this](const QModelIndex& AIndex) {
    // An open or close by a person is written back to the row, so SyncExpanded restores the same
    // state later.
    if (TVSTRow* row = FModel ? FModel->NodeOf(AIndex) : nullptr) FModel->SetExpanded(*row, true);
  });
  connect(t, &QTreeView::collapsed, this, [this](const QModelIndex& AIndex) {
    if (TVSTRow* row = FModel ? FModel->NodeOf(AIndex) : nullptr) FModel->SetExpanded(*row, false);
  });
  connect(AModel, &TKeyedListVST::ColumnsVisibilityChanged, this, &TVSTView::ApplyColumnVisibility);
  connect(t, &QAbstractItemView::clicked, this,
          [this](const QModelIndex& AIndex) { RaiseClick(AIndex, true); });
  connect(t, &QAbstractItemView::pressed, this, [this](const QModelIndex& AIndex) {
    // One mouse click raises two calls, the non-manual one here and then the manual one from
    // clicked. Moving to a new row also raises a non-manual call from currentRowChanged.
    RaiseClick(AIndex, false);  // the node click
  });
  connect(t->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& ACurrent) {
            if (FIsDestroying || !OnFocusChanged) return;
            Guarded("TVSTView.OnFocusChanged", [&] {
              OnFocusChanged(ACurrent.isValid() ? ACurrent.row() : -1, ACurrent.column());
            });
          });
  connect(t->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& ACurrent) {
            if (FModel && !FIsDestroying) FModel->SetFocusedNode(FModel->NodeOf(ACurrent));
            // A keyboard focus-in sets FInFocusIn, so the current row the tree picks then raises
            // no click.
            if (ACurrent.isValid() && !FInFocusIn) RaiseClick(ACurrent, false);  // focus change
          });
  // These three filters feed eventFilter: keys and focus on the tree, mouse buttons on its
  // viewport, and presses on the header.
  t->installEventFilter(this);
  t->viewport()->installEventFilter(this);
  h->viewport()->installEventFilter(this);
  // The initial indicator follows the model's last sort state.
  const int col = AModel->LastSortColumnIndex();
  h->setSortIndicatorShown(col >= 0);
  h->setSortIndicator(col, AModel->LastSortDirection() == TSortDirection::sdAscending
                               ? Qt::AscendingOrder
                               : Qt::DescendingOrder);
  SyncAllHiddenRows();
  SyncExpanded();
}

TVSTView::~TVSTView() {
  // Raised first, so any signal or queued widen that still arrives returns at once. Callbacks are
  // cleared, and every connection and filter to the tree is removed before the view goes away.
  FIsDestroying = true;
  if (FDelegate) FDelegate->OnNumberCut = nullptr;
  OnClick = nullptr;
  OnNodeClick = nullptr;
  OnHeaderChanged = nullptr;
  OnVSTKeyPress = nullptr;
  OnVSTKeyAction = nullptr;
  OnVSTKeyUp = nullptr;
  OnFocusChanged = nullptr;
  if (FModel) disconnect(FModel, nullptr, this, nullptr);
  if (FVST) {
    FVST->removeEventFilter(this);
    FVST->viewport()->removeEventFilter(this);
    FVST->header()->viewport()->removeEventFilter(this);
    disconnect(FVST, nullptr, this, nullptr);
    disconnect(FVST->header(), nullptr, this, nullptr);
    if (FVST->selectionModel()) disconnect(FVST->selectionModel(), nullptr, this, nullptr);
    // The tree is told to forget the delegate only when it still holds this view's delegate, which
    // is deleted along with the view.
    if (FVST->itemDelegate() == FDelegate) FVST->setItemDelegate(nullptr);
  }
}

void TVSTView::ApplyColumnDefaults() {
  if (!FVST || !FModel) return;
  QHeaderView* h = FVST->header();
  const bool old = FDisableEvents;
  // Raised so that the resizes and moves below trigger neither OnHeaderChanged nor hand-sized
  // marks; the previous value is restored, so nested calls stay quiet.
  FDisableEvents = true;
  const int n = FModel->columnCount();
  for (int c = 0; c < n; ++c) {
    h->setSectionResizeMode(c, QHeaderView::Interactive);
    h->resizeSection(c, FModel->ColumnWidth(c));
  }
  // Positions from the highest down, so each column lands where it belongs.
  std::vector<std::pair<int, int>> pos;
  for (int c = 0; c < n; ++c) pos.emplace_back(FModel->ColumnPosition(c), c);
  std::sort(pos.begin(), pos.end());
  // Example: positions c0→2, c1→0, c2→1 sort as (0,c1),(1,c2),(2,c0). Moving c0 to 2 first gives
  // c1,c2,c0, and the next moves find each column in place already. Targets are clamped to n-1.
  for (int i = static_cast<int>(pos.size()) - 1; i >= 0; --i) {
    const int c = pos[static_cast<size_t>(i)].second;
    const int target = std::min(pos[static_cast<size_t>(i)].first, n - 1);
    h->moveSection(h->visualIndex(c), target);
  }
  ApplyColumnVisibility();
  FDisableEvents = old;
}

void TVSTView::ApplyColumnVisibility() {
  if (!FVST || !FModel) return;
  for (int c = 0; c < FModel->columnCount(); ++c) FVST->setColumnHidden(c, !FModel->IsColumnVisible(c));
}

void TVSTView::ExecSpringColumnsFull() {
  if (!FVST || !FModel || FModel->columnCount() == 0) return;
  QHeaderView* h = FVST->header();
  std::vector<int> columns;
  std::vector<int> minWidths;
  // Visible columns are taken in their on-screen order, with the model's widths as minimums.
  // SpringColumnWidths spreads the header width over them, and a negative result becomes 0.
  for (int v = 0; v < h->count(); ++v) {
    const int c = h->logicalIndex(v);
    if (c < 0 || h->isSectionHidden(c)) continue;
    columns.push_back(c);
    minWidths.push_back(FModel->ColumnWidth(c));
  }
  const std::vector<int> widths = TVSTBase::SpringColumnWidths(minWidths, h->width());
  const bool old = FDisableEvents;
  FDisableEvents = true;
  for (size_t i = 0; i < columns.size(); ++i) h->resizeSection(columns[i], std::max(widths[i], 0));
  FDisableEvents = old;
}

void TVSTView::NoteNumberCut(int AColumn, int AMissing) {
  if (FIsDestroying || FHandSizedColumns.contains(AColumn)) return;
  // Only the largest shortfall per column is kept, and one queued widen runs per batch of cut
  // reports.
  int& missing = FNumberCuts[AColumn];
  missing = std::max(missing, AMissing);
  // After the paint pass: every cut cell of it has been noted by then.
  if (!FWidenPosted) {
    FWidenPosted = true;
    QMetaObject::invokeMethod(
        this, [this] { Guarded("TVSTView.WidenForNumbers", [&] { WidenForNumbers(); }); },
        Qt::QueuedConnection);
  }
}

void TVSTView::WidenForNumbers() {
  FWidenPosted = false;
  std::map<int, int> cuts;
  // The cuts are taken and the map emptied before any early return, so cuts noted before teardown
  // do not linger.
  cuts.swap(FNumberCuts);
  if (!FVST || FIsDestroying) return;
  QHeaderView* h = FVST->header();
  // The room the window has right of the last column.
  int room = FVST->viewport()->width() - h->length();
  const bool old = FDisableEvents;
  FDisableEvents = true;
  // Columns grow left to right in on-screen order, and only into free space right of the last
  // column. Example: room 10, with A short by 4 and B by 8, gives A +4 and B +6. These resizes run
  // under FDisableEvents, so they never count as hand sizing.
  for (int v = 0; v < h->count() && room > 0; ++v) {
    const int c = h->logicalIndex(v);
    const auto it = cuts.find(c);
    if (it == cuts.end() || h->isSectionHidden(c)) continue;
    const int grow = std::min(it->second, room);
    h->resizeSection(c, h->sectionSize(c) + grow);
    room -= grow;
  }
  FDisableEvents = old;
}

void TVSTView::ChangeColumnVisible(int AColIdx, bool AVisible) {
  if (FVST) FVST->setColumnHidden(AColIdx, !AVisible);
}

int TVSTView::FocusedRow() const {
  if (!FVST || !FVST->selectionModel()) return -1;
  // For a child row, this is its row within its title row.
  const QModelIndex i = FVST->selectionModel()->currentIndex();
  return i.isValid() ? i.row() : -1;
}

void TVSTView::FocusRow(int ARow) {
  if (!FVST || !FModel || ARow < 0 || ARow >= FModel->rowCount()) return;
  const QModelIndex idx = FModel->index(ARow, 0);
  FVST->selectionModel()->setCurrentIndex(
      idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  FVST->scrollTo(idx);
}

int TVSTView::FirstVisibleRow() const {
  if (!FVST || !FModel) return -1;
  // Only top-level rows are counted here; child rows are not.
  for (int r = 0; r < FModel->rowCount(); ++r)
    if (!FVST->isRowHidden(r, {})) return r;
  return -1;
}

int TVSTView::NextVisibleRow() const {
  if (!FVST || !FModel) return -1;
  const int focused = FocusedRow();
  if (focused < 0) return FirstVisibleRow();
  for (int r = focused + 1; r < FModel->rowCount(); ++r)
    if (!FVST->isRowHidden(r, {})) return r;
  return -1;
}

int TVSTView::VisibleRowCount() const {
  if (!FVST || !FModel) return 0;
  int n = 0;
  for (int r = 0; r < FModel->rowCount(); ++r)
    if (!FVST->isRowHidden(r, {})) ++n;
  return n;
}

TVSTRow* TVSTView::FocusedNode() const {
  if (!FVST || !FModel || !FVST->selectionModel()) return nullptr;
  return FModel->NodeOf(FVST->selectionModel()->currentIndex());
}

void TVSTView::FocusNode(const TVSTRow* ARow, bool AAtTop) {
  if (!FVST || !FModel || !ARow) return;
  const QModelIndex idx = FModel->IndexOf(*ARow);
  FVST->selectionModel()->setCurrentIndex(
      idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  FVST->scrollTo(idx, AAtTop ? QAbstractItemView::PositionAtTop : QAbstractItemView::EnsureVisible);
}

TVSTRow* TVSTView::NextVisibleNode() const {
  if (!FVST || !FModel) return nullptr;
  const QModelIndex current = FVST->selectionModel()->currentIndex();
  if (!current.isValid()) {
    const int first = FirstVisibleRow();
    return first >= 0 ? FModel->RowAt(first) : nullptr;
  }
  // The tree's own walk skips hidden rows and the children of closed title rows.
  return FModel->NodeOf(FVST->indexBelow(current));
}

void TVSTView::ExpandAll() {
  if (FModel) FModel->ExpandAll();
}

void TVSTView::CollapseAll() {
  if (FModel) FModel->CollapseAll();
}

// The keys are posted, not sent, so the tree handles them later, and they pass through eventFilter
// and its key callbacks like typed keys.
void TVSTView::PostKey(int AKey) {
  if (!FVST) return;
  QCoreApplication::postEvent(FVST, new QKeyEvent(QEvent::KeyPress, AKey, Qt::NoModifier));
  QCoreApplication::postEvent(FVST, new QKeyEvent(QEvent::KeyRelease, AKey, Qt::NoModifier));
}

void TVSTView::MoveUp() { PostKey(Qt::Key_Up); }
void TVSTView::MoveDown() { PostKey(Qt::Key_Down); }
void TVSTView::MovePageUp() { PostKey(Qt::Key_PageUp); }
void TVSTView::MovePageDown() { PostKey(Qt::Key_PageDown); }

// True for the four navigation keys, which are handled by posting them; any other key is left to
// the caller.
bool TVSTView::ProcessKeyboardDown(int AKey) {
  switch (AKey) {
    case Qt::Key_PageUp:
      MovePageUp();
      return true;
    case Qt::Key_PageDown:
      MovePageDown();
      return true;
    case Qt::Key_Up:
      MoveUp();
      return true;
    case Qt::Key_Down:
      MoveDown();
      return true;
    default:
      return false;
  }
}

void TVSTView::ChangeFont(const QString& AFontName, int AFontSize) {
  if (!FVST || !FModel || FDefaultFontSize <= 0 || AFontSize <= 0) return;
  QFont f = FVST->font();
  const int current = f.pixelSize() > 0 ? f.pixelSize() : f.pointSize();
  if (current <= 0) return;
  // Example: font 12 to 15 gives a ratio of 1.25, so NodeHeight 20 becomes 25 and a 100 px column
  // becomes 125; every result is truncated. The size unit of the current font is kept.
  const double ratio = static_cast<double>(AFontSize) / current;
  f.setFamily(AFontName);
  if (f.pixelSize() > 0)
    f.setPixelSize(AFontSize);
  else
    f.setPointSize(AFontSize);
  const bool old = FDisableEvents;
  FDisableEvents = true;
  FVST->setUpdatesEnabled(false);
  FVST->setFont(f);
  const int height = static_cast<int>(std::trunc(FModel->property("NodeHeight").toInt() * ratio));
  FModel->setProperty("NodeHeight", height);
  QHeaderView* h = FVST->header();
  for (int c = h->count() - 1; c >= 0; --c)
    h->resizeSection(c, static_cast<int>(std::trunc(h->sectionSize(c) * ratio)));
  FVST->setUpdatesEnabled(true);
  FDisableEvents = old;
  FVST->doItemsLayout();
  FVST->viewport()->update();
}

void TVSTView::SaveColumns(boost::json::object& AJO) const {
  if (!FVST) return;
  std::vector<TVSTColumnInfo> cols;
  const QHeaderView* h = FVST->header();
  // Every section is saved, hidden ones included, as its logical index, width and visual position.
  for (int c = 0; c < h->count(); ++c) cols.push_back({c, h->sectionSize(c), h->visualIndex(c)});
  AJO = TVSTBase::ColumnsToJson(cols);
}

void TVSTView::LoadColumns(const boost::json::object& AJO, bool AIgnoreColWidth) {
  if (!FVST) return;
  QHeaderView* h = FVST->header();
  const bool wasEnabled = FVST->updatesEnabled();
  FVST->setUpdatesEnabled(false);
  FDisableEvents = true;
  try {
    // Entries with an index outside the header are skipped, and a position is applied only when it
    // is in range. Widths apply only to Interactive sections and only when AIgnoreColWidth is
    // false.
    if (!AJO.empty()) {
      for (const TVSTColumnInfo& c : TVSTBase::ColumnsFromJson(AJO)) {
        if (c.ColIdx < 0 || c.ColIdx >= h->count()) continue;
        if (c.ColPos >= 0 && c.ColPos < h->count()) h->moveSection(h->visualIndex(c.ColIdx), c.ColPos);
        if (!AIgnoreColWidth && h->sectionResizeMode(c.ColIdx) == QHeaderView::Interactive)
          h->resizeSection(c.ColIdx, c.Width);
      }
    }
  } catch (...) {
    FDisableEvents = false;
    FVST->setUpdatesEnabled(wasEnabled);
    throw;
  }
  FDisableEvents = false;
  FVST->setUpdatesEnabled(wasEnabled);
}

int TVSTView::GetHitHeaderColumnIndex(const QPoint& AScreenPt) const {
  if (!FVST) return -1;
  const QHeaderView* h = FVST->header();
  return h->logicalIndexAt(h->mapFromGlobal(AScreenPt));
}

void TVSTView::UpdateLastPopupHeaderColumnIndexByMousePos() {
  FLastPopupColumnIndex = GetHitHeaderColumnIndex(QCursor::pos());
}

bool TVSTView::eventFilter(QObject* AWatched, QEvent* AEvent) {
  // On the header only the press state is tracked; the event then goes on unchanged.
  if (FVST && AWatched == FVST->header()->viewport()) {
    if (AEvent->type() == QEvent::MouseButtonPress) FHeaderPressed = true;
    if (AEvent->type() == QEvent::MouseButtonRelease) FHeaderPressed = false;
    return QObject::eventFilter(AWatched, AEvent);
  }
  if (FVST && AWatched == FVST->viewport() && AEvent->type() == QEvent::MouseButtonPress) {
    FLastMouseButton = static_cast<QMouseEvent*>(AEvent)->button();
    FIsLeftMouseDowned = FLastMouseButton == Qt::LeftButton;
  }
  if (AWatched == FVST && AEvent->type() == QEvent::FocusIn && !FInFocusIn &&
      static_cast<QFocusEvent*>(AEvent)->reason() != Qt::MouseFocusReason) {
    // Deliver the focus event inside a bracket, so the current row the tree sets on it
    // raises no click; the event is then done.
    FInFocusIn = true;
    // The copy passes through this filter again, and FInFocusIn lets it go on to the tree; the
    // original is swallowed. Mouse focus is left alone because pressed and clicked already raise
    // the clicks.
    QFocusEvent copy(QEvent::FocusIn, static_cast<QFocusEvent*>(AEvent)->reason());
    QCoreApplication::sendEvent(FVST, &copy);
    FInFocusIn = false;
    return true;
  }
  // Key release is only reported, and the event continues to the tree.
  if (AWatched == FVST && AEvent->type() == QEvent::KeyRelease && !FIsDestroying && OnVSTKeyUp) {
    const int key = static_cast<QKeyEvent*>(AEvent)->key();
    Guarded("TVSTView.OnVSTKeyUp", [&] { OnVSTKeyUp(key); });
  }
  if (AWatched == FVST && AEvent->type() == QEvent::KeyPress && !FIsDestroying) {
    const auto* ke = static_cast<QKeyEvent*>(AEvent);
    const int key = ke->key();
    if (OnVSTKeyAction) {
      bool doDefault = true;
      Guarded("TVSTView.OnVSTKeyAction", [&] { OnVSTKeyAction(key, ke->modifiers(), doDefault); });
      // OnVSTKeyAction can clear doDefault to swallow the key before OnVSTKeyPress and the tree
      // see it.
      if (!doDefault) return true;
    }
    const auto keyPress = [&] {
      Guarded("TVSTView.OnVSTKeyPress", [&] {
        if (OnVSTKeyPress) OnVSTKeyPress(key);
      });
    };
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
      RaiseClick(FVST->selectionModel()->currentIndex(), true);
      keyPress();
      return true;  // swallowed: no beep, no edit
    }
    // Other keys are reported and then left to the tree's own handling.
    keyPress();
  }
  return QObject::eventFilter(AWatched, AEvent);
}

void TVSTView::RaiseClick(const QModelIndex& AIndex, bool AIsManual) {
  if (FIsDestroying || !AIndex.isValid()) return;
  // OnClick gets a row number, so only top-level rows reach it; OnNodeClick receives the row node
  // for any level.
  if (OnClick && !AIndex.parent().isValid())
    Guarded("TVSTView.OnClick", [&] { OnClick(AIndex.row(), AIsManual); });
  if (OnNodeClick && FModel) {
    TVSTRow* row = FModel->NodeOf(AIndex);
    Guarded("TVSTView.OnClick", [&] { OnNodeClick(row, AIsManual); });
  }
}

void TVSTView::HeaderChanged() {
  // This is quiet during the view's own resizes and moves (FDisableEvents) and during teardown.
  if (FIsDestroying || FDisableEvents || !OnHeaderChanged) return;
  Guarded("TVSTView.OnHeaderChanged", [&] { OnHeaderChanged(); });
}

void TVSTView::SyncHiddenRows(const QList<int>& ARows) {
  if (!FVST || !FModel) return;
  for (int r : ARows) {
    const TVSTRow* row = FModel->RowAt(r);
    // Hidden state copies each row's Filtered flag; a row index the model does not resolve is
    // skipped.
    if (row) FVST->setRowHidden(r, {}, row->Filtered);
  }
}

void TVSTView::SyncHiddenChildRows(const QModelIndexList& ARows) {
  if (!FVST || !FModel) return;
  for (const QModelIndex& idx : ARows)
    if (const TVSTRow* row = FModel->NodeOf(idx))
      FVST->setRowHidden(idx.row(), idx.parent(), row->Filtered);
}

void TVSTView::SyncAllHiddenRows() {
  if (!FVST || !FModel) return;
  for (int r = 0; r < FModel->rowCount(); ++r) {
    const TVSTRow* row = FModel->RowAt(r);
    const bool hidden = row->Filtered;
    // Rows are set only when their state differs, so an unchanged row causes no relayout. Children
    // are addressed by their Pos under the title row's index.
    if (FVST->isRowHidden(r, {}) != hidden) FVST->setRowHidden(r, {}, hidden);
    if (row->Children.empty()) continue;
    const QModelIndex title = FModel->IndexOf(*row);
    for (const auto& c : row->Children)
      if (FVST->isRowHidden(c->Pos, title) != c->Filtered)
        FVST->setRowHidden(c->Pos, title, c->Filtered);
  }
}

void TVSTView::SyncExpanded() {
  // Only a two-level model has title rows to open, so other models are skipped.
  if (!FVST || !FModel || !FModel->TwoLevel()) return;
  for (int r = 0; r < FModel->rowCount(); ++r) {
    const TVSTRow* row = FModel->RowAt(r);
    FVST->setExpanded(FModel->IndexOf(*row), row->Expanded);
  }
}

}  // namespace vantora
