#include "Client.Forms.StockList.h"

#include <QCloseEvent>
#include <QCursor>
#include <QFrame>
#include <QVBoxLayout>

#include "Platform.Guard.h"

namespace vantora {

QEvent::Type TStockListForm::CloseEventType() {
  static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType(QEvent::User + 1));
  return type;
}

TStockListForm::TStockListForm(QWidget* AOwner)
    : QWidget(AOwner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName("StockListForm");
  setAttribute(Qt::WA_DeleteOnClose);
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFocusPolicy(Qt::NoFocus);
  QFont f(QString::fromUtf8("굴림체"));
  f.setPixelSize(12);
  setFont(f);
  resize(280, 343);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* panel = new QFrame(this);
  panel->setObjectName("RzPanel1");
  panel->setFrameShape(QFrame::Box);
  auto* layout = new QVBoxLayout(panel);
  layout->setContentsMargins(1, 1, 1, 1);
  layout->setSpacing(0);
  FFilterPanel = new QWidget(panel);
  FFilterPanel->setObjectName("FilterPanel");
  FFilterPanel->setFixedHeight(32);
  layout->addWidget(FFilterPanel);
  FVST = new QTreeView(panel);
  FVST->setObjectName("VST");
  FVST->setFrameShape(QFrame::NoFrame);
  FVST->setFocusPolicy(Qt::NoFocus);
  layout->addWidget(FVST, 1);
  outer->addWidget(panel);

  FModel = new TStockListVST(this);
  FView = new TVSTView(FVST, FModel, this);
  FView->Delegate()->RowBands = false;
  FView->Delegate()->GridLines = false;
  // A click on a row takes that stock.
  FView->OnClick = [this](int, bool AIsManual) {
    if (AIsManual) SelectAndClose();
  };
}

TStockListForm::~TStockListForm() {
  if (OnMyFormDestroy) Guarded("TStockListForm.FormDestroy", [&] { OnMyFormDestroy(); });
  delete FView;
  FView = nullptr;
  delete FModel;
  FModel = nullptr;
}

TStockItemPtr TStockListForm::FocusedStock() const {
  return FView && FModel ? FModel->StockAt(FView->FocusedRow()) : nullptr;
}

void TStockListForm::ShowForm(const QString& AFilterText, const QPoint& APos, bool AShowFilterUI) {
  if (FShowing) return;
  FModel->Filter(AFilterText.toStdString());
  move(APos);
  FFilterPanel->setVisible(AShowFilterUI);
  show();
  FShowing = true;
  ApplyFilter(AFilterText);
}

void TStockListForm::Filter(const QString& AFilterText) {
  if (FShowing) ApplyFilter(AFilterText);
}

void TStockListForm::ApplyFilter(const QString& AFilterText) {
  QItemSelectionModel* sel = FVST->selectionModel();
  sel->clear();
  FModel->Filter(AFilterText.toStdString());
  // Enter always has a row to take while anything matches.
  const int first = FView->FirstVisibleRow();
  if (first >= 0) FView->FocusRow(first);
}

void TStockListForm::MoveUp() { FView->MoveUp(); }
void TStockListForm::MoveDown() { FView->MoveDown(); }

void TStockListForm::SelectAndClose() {
  if (OnStockSelect) Guarded("TStockListForm.SelectAndClose", [&] { OnStockSelect(FocusedStock()); });
  close();
}

void TStockListForm::CheckFormClose() {
  if (!rect().contains(mapFromGlobal(QCursor::pos()))) close();
}

void TStockListForm::showEvent(QShowEvent* AEvent) {
  QWidget::showEvent(AEvent);
  raise();
}

void TStockListForm::closeEvent(QCloseEvent* AEvent) {
  FShowing = false;
  QWidget::closeEvent(AEvent);
}

bool TStockListForm::event(QEvent* AEvent) {
  if (AEvent->type() == CloseEventType()) {
    close();
    return true;
  }
  return QWidget::event(AEvent);
}

// ---- TStockListPopup ----------------------------------------------------------------------

TStockListPopup::TStockListPopup(QWidget* AParent, TSelectEvent AOnSelect)
    : FParent(AParent), FOnSelect(std::move(AOnSelect)) {}

TStockListPopup::~TStockListPopup() { Free(FParent == nullptr); }

TStockListForm* TStockListPopup::Ensure() {
  if (!FForm) {
    FForm = new TStockListForm(FParent);
    FForm->OnStockSelect = [this](const TStockItemPtr& AStock) {
      if (AStock && FOnSelect) FOnSelect(AStock);
    };
    FForm->OnMyFormDestroy = [this] { FForm = nullptr; };
  }
  return FForm;
}

void TStockListPopup::ShowOrFilter(QWidget* ABox, const QString& AText, int AGap) {
  TStockListForm* f = Ensure();
  if (f->IsShowing()) {
    f->Filter(AText);
    return;
  }
  f->ShowForm(AText, ABox->mapToGlobal(QPoint(0, ABox->height() + AGap)), false);
  ABox->setFocus();
}

void TStockListPopup::Close() {
  if (IsShowing()) FForm->close();
}

bool TStockListPopup::HandleKey(int AKey) {
  if (!IsShowing()) return false;
  switch (AKey) {
    case Qt::Key_Up:
      FForm->MoveUp();
      return true;
    case Qt::Key_Down:
      FForm->MoveDown();
      return true;
    case Qt::Key_Escape:
      FForm->close();
      return true;
    default:
      return false;
  }
}

void TStockListPopup::Free(bool ADeleteNow) {
  if (!FForm) return;
  TStockListForm* f = FForm;
  FForm = nullptr;
  f->OnMyFormDestroy = nullptr;
  f->OnStockSelect = nullptr;
  if (ADeleteNow)
    delete f;
  else
    f->deleteLater();
}

}  // namespace vantora
