#include "Client.VST.WatchStockUi.h"

#include <QTreeView>

#include "Client.VST.WatchStock.h"
#include "Module.VST.View.h"
#include "Platform.Guard.h"

namespace vantora {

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
  QObject::connect(AModel, &QAbstractItemModel::dataChanged, tree, span);
  span();

  QObject::connect(AModel, &TWatchStockVST::SelectRowRequested, AView,
                   [AView, AModel](const QString& AKey) {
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
