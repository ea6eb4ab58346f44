#include "Client.VST.TradingUi.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPainter>

#include "Module.VST.Paint.h"
#include "Module.VST.View.h"
#include "Platform.Guard.h"

namespace vantora {

THogaCellPaint THogaCellPaint::FromIndex(const QModelIndex& AIndex) {
  THogaCellPaint c;
  c.Text = AIndex.data(Qt::DisplayRole).toString();
  const QVariant align = AIndex.data(Qt::TextAlignmentRole);
  // Column tables answer a Qt::Alignment, the ladder's own cells a plain int.
  if (align.metaType() == QMetaType::fromType<Qt::Alignment>())
    c.Alignment = align.value<Qt::Alignment>().toInt();
  else if (align.isValid())
    c.Alignment = align.toInt();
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

void PaintHogaCell(QPainter& APainter, const QRect& ARect, const THogaCellPaint& ACell,
                   const QFont& AFont) {
  QPainter& p = APainter;
  TVSTPainter& painter = TVSTPainter::Default();
  p.save();
  if (ACell.Background.isValid())
    painter.MyPaintBG(p, RgbToQColor(ACell.Background.toUInt()), ARect);
  if (ACell.Bar.isValid()) {
    const auto bar = ACell.Bar.value<THogaBarCell>();
    p.setPen(Qt::NoPen);
    painter.DrawCellGraph(p, ARect, bar.Value, bar.Max, RgbToQColor(bar.Color), bar.LeftToRight, 0,
                          2, -1);
  }
  if (!ACell.Text.isEmpty()) {
    QFont font = AFont;
    font.setBold(ACell.Bold);
    p.setFont(font);
    p.setPen(ACell.TextColor.isValid() ? RgbToQColor(ACell.TextColor.toUInt()) : QColor(Qt::black));
    p.drawText(ARect.adjusted(3, 0, -3, 0), ACell.Alignment | Qt::TextSingleLine, ACell.Text);
  }
  const QColor grid = RgbToQColor(THogaColors::GridLine);
  if (ACell.Lines & hlfRight)
    TVSTPainter::DrawCellLine(p, QPoint(ARect.right(), ARect.top()),
                              QPoint(ARect.right(), ARect.bottom()), grid, Qt::SolidLine, 1);
  if (ACell.Lines & hlfBottom)
    TVSTPainter::DrawCellLine(p, QPoint(ARect.left(), ARect.bottom()),
                              QPoint(ARect.right(), ARect.bottom()), grid, Qt::SolidLine, 1);
  if (!ACell.Marker.isEmpty()) {
    QFont font(QStringLiteral("맑은 고딕"), 8);
    const QFontMetrics fm(font);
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
  s.setHeight(20);
  return s;
}

void TTradingListDelegate::paint(QPainter* APainter, const QStyleOptionViewItem& AOption,
                                 const QModelIndex& AIndex) const {
  TVSTCellDelegate::paint(APainter, AOption, AIndex);
  if (CancelPicture.isNull() || !AIndex.data(TTradingListRole::CancelCell).toBool()) return;
  const QRect r = AOption.rect;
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
  if (t->model() != AModel) t->setModel(AModel);
  FDelegate = ADelegate ? ADelegate : new TVSTCellDelegate(this);
  FDelegate->setParent(this);
  t->setItemDelegate(FDelegate);
  t->setRootIsDecorated(false);
  t->setIndentation(0);
  t->setUniformRowHeights(true);
  t->setAllColumnsShowFocus(true);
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
  connect(AModel, &TVSTBase::RepaintAll, this, [this] {
    if (FVST) FVST->viewport()->update();
  });
  FViewport = t->viewport();
  FViewport->installEventFilter(this);
}

TTradingVSTView::~TTradingVSTView() {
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
    if (FVST->itemDelegate() == FDelegate) FVST->setItemDelegate(nullptr);
  }
}

bool TTradingVSTView::eventFilter(QObject* AWatched, QEvent* AEvent) {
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

TTradingVSTView* BindHogaVST(QTreeView* AVST, THogaVST* AModel, QObject* AParent) {
  auto* view = new TTradingVSTView(AVST, AModel, new THogaCellDelegate(), AParent);
  AVST->setFocusPolicy(Qt::NoFocus);
  AVST->setSelectionMode(QAbstractItemView::NoSelection);
  AVST->header()->setSectionsMovable(false);
  AVST->header()->setSectionResizeMode(QHeaderView::Fixed);
  for (int c = 0; c < THogaVST::ColumnCountConst; ++c)
    AVST->header()->resizeSection(c, c == 2 ? 84 : 70);  // room for the high/open/low mark
  QPointer<THogaVST> model(AModel);
  view->OnNodeClick = [model](int ARow, int AColumn) {
    if (model) model->NodeClick(ARow, AColumn);
  };
  view->EmptyText = [model] {
    return model ? QString::fromUtf8(model->EmptyListMessage().c_str()) : QString();
  };
  return view;
}

}  // namespace vantora
