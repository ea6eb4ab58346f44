/*
 * Attaches watch-list behaviour to the tree of a grid view. Rows move by drag and drop onto other
 * rows, and only one row can be selected. One event filter replays right-button mouse events with
 * the view's events disabled, and clears the selection on Escape. Blank rows have their
 * first-column span recomputed after every model change. The model's select and scroll requests
 * are turned into focusing or scrolling the row found by its key.
 */
#include "Client.VST.WatchStockUi.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTreeView>
#include <memory>

#include "Client.VST.WatchStock.h"
#include "Module.VST.View.h"
#include "Platform.Guard.h"

namespace vantora {

namespace {

// The right button's presses and releases reach the tree with the view's events off, so the
// row a right-click focuses for the context menu is no click and no focus change for the
// host (which would open the stock's chart). Escape clears the selection and the focused row.
class TWatchStockTreeFilter : public QObject {
 public:
  explicit TWatchStockTreeFilter(TVSTView* AView) : QObject(AView), FView(AView) {}

 protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override {
    QTreeView* tree = FView->VST();
    // The clone sent below passes through this same filter, and FDelivering lets it go on to the
    // tree normally instead of being cloned again.
    if (!tree || FDelivering) return false;
    switch (AEvent->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick: {
        const auto* mouse = static_cast<QMouseEvent*>(AEvent);
        if (AWatched != tree->viewport() || mouse->button() != Qt::RightButton) return false;
        // The original is consumed by returning true, so a copy is delivered synchronously in its
        // place. Its accepted state is then copied back.
        std::unique_ptr<QMouseEvent> copy(mouse->clone());
        // The previous flag is saved and restored, not forced to false, so a view that already had
        // its events disabled keeps them disabled.
        const bool old = FView->DisableEvents();
        FView->SetDisableEvents(true);
        FDelivering = true;
        QCoreApplication::sendEvent(AWatched, copy.get());
        FDelivering = false;
        FView->SetDisableEvents(old);
        AEvent->setAccepted(copy->isAccepted());
        return true;
      }
      case QEvent::KeyPress:
        if (AWatched == tree && static_cast<QKeyEvent*>(AEvent)->key() == Qt::Key_Escape &&
            tree->selectionModel()) {
          Guarded("TWatchStockVST.Escape", [&] {
            tree->selectionModel()->clearSelection();
            tree->selectionModel()->clearCurrentIndex();
          });
        }
        return false;
      default:
        return false;
    }
  }

 private:
  TVSTView* FView;
  bool FDelivering = false;
};

}  // namespace

void AttachWatchStockView(TVSTView* AView, TWatchStockVST* AModel) {
  if (!AView || !AModel) return;
  QTreeView* tree = AView->VST();
  tree->setDragEnabled(true);
  tree->setAcceptDrops(true);
  tree->setDropIndicatorShown(true);
  tree->setDragDropMode(QAbstractItemView::DragDrop);
  tree->setDefaultDropAction(Qt::MoveAction);
  // Drops land on a row, never between rows: the dragged row takes the target's index.
  tree->setDragDropOverwriteMode(true);
  tree->setSelectionMode(QAbstractItemView::SingleSelection);
  // One filter, parented to the view, watches the tree for keys and its viewport for mouse events;
  // mouse events on the tree itself are ignored.
  auto* filter = new TWatchStockTreeFilter(AView);
  tree->installEventFilter(filter);
  tree->viewport()->installEventFilter(filter);

  // Walks every top-level row and sets or clears the span, so a row that moved off a blank
  // position loses its span. A null row is never spanned.
  auto span = [tree, AModel] {
    Guarded("TWatchStockVST.SpanBlankRows", [&] {
      for (int r = 0; r < AModel->NodeCount(); ++r) {
        const auto* row = static_cast<const TWatchStockRow*>(AModel->RowAt(r));
        tree->setFirstColumnSpanned(r, QModelIndex(), row && TWatchStockVST::IsBlank(*row));
      }
    });
  };
  QObject::connect(AModel, &QAbstractItemModel::rowsInserted, tree, span);
  QObject::connect(AModel, &QAbstractItemModel::rowsRemoved, tree, span);
  QObject::connect(AModel, &QAbstractItemModel::layoutChanged, tree, span);
  QObject::connect(AModel, &QAbstractItemModel::modelReset, tree, span);
  // Data changes also trigger a full pass, since whether a row is blank is judged from its current
  // data.
  QObject::connect(AModel, &QAbstractItemModel::dataChanged, tree, span);
  span();

  QObject::connect(AModel, &TWatchStockVST::SelectRowRequested, AView,
                   [AView, AModel](const QString& AKey) {
                     // An unknown key does nothing.
                     const TVSTRow* row = AModel->RowByKey(AKey.toStdString());
                     if (!row) return;
                     const bool old = AView->DisableEvents();
                     AView->SetDisableEvents(true);
                     AView->FocusNode(row);
                     AView->SetDisableEvents(old);
                   });
  QObject::connect(
      AModel, &TWatchStockVST::ScrollToRowRequested, AView, [AView, AModel](const QString& AKey) {
        const TVSTRow* row = AModel->RowByKey(AKey.toStdString());
        if (row && AView->VST())
          AView->VST()->scrollTo(AModel->IndexOf(*row), QAbstractItemView::EnsureVisible);
      });
}

}  // namespace vantora
