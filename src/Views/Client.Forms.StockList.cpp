/*
 * Provides a pick-up stock list shown under an input box and key routing for such boxes.
 * TStockListForm is a frameless, stay-on-top tool window that shows without activating, so typing
 * stays in the box; it filters its model and focuses the first match. TStockListPopup creates the
 * form lazily, passes non-null selections to its callback and forgets the form when the form is
 * destroyed, since closing deletes it. TBoxKeyFilter turns Enter, arrows, Escape and lowercase
 * letters on a combo box into callbacks, and InstallStockBoxKeys wires those callbacks to a popup.
 */
#include "Client.Forms.StockList.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

#include "Platform.Guard.h"

namespace vantora {

// Registered once, on first use. Posting an event of this type makes event() close the form from
// the event loop.
QEvent::Type TStockListForm::CloseEventType() {
  static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType(QEvent::User + 1));
  return type;
}

TStockListForm::TStockListForm(QWidget* AOwner)
    : QWidget(AOwner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName("StockListForm");
  // Closing deletes the form; the destructor's OnMyFormDestroy lets the owner drop its pointer.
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

// The owner is notified first, then the view is deleted before the model it shows.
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

// A second call while showing is ignored; Filter is the route for new text then.
void TStockListForm::ShowForm(const QString& AFilterText, const QPoint& APos, bool AShowFilterUI) {
  if (FShowing) return;
  FModel->Filter(AFilterText.toStdString());
  move(APos);
  FFilterPanel->setVisible(AShowFilterUI);
  show();
  FShowing = true;
  ApplyFilter(AFilterText);
}

// Does nothing while hidden.
void TStockListForm::Filter(const QString& AFilterText) {
  if (FShowing) ApplyFilter(AFilterText);
}

// The selection is cleared and the first visible row focused; with no match, FirstVisibleRow is
// negative and nothing is focused.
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

// The stock is read and passed before close(), which deletes the form.
void TStockListForm::SelectAndClose() {
  if (OnStockSelect) Guarded("TStockListForm.SelectAndClose", [&] { OnStockSelect(FocusedStock()); });
  close();
}

// Closes when the cursor is outside the form's own rectangle.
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

// With no parent the form is deleted now; otherwise its deletion is left to the event loop.
TStockListPopup::~TStockListPopup() { Free(FParent == nullptr); }

TStockListForm* TStockListPopup::Ensure() {
  if (!FForm) {
    FForm = new TStockListForm(FParent);
    FForm->OnStockSelect = [this](const TStockItemPtr& AStock) {
      if (AStock && FOnSelect) FOnSelect(AStock);
    };
    // After a close deletes the form, FForm is null, so the next Ensure builds a new one.
    FForm->OnMyFormDestroy = [this] { FForm = nullptr; };
  }
  return FForm;
}

// While showing, only the filter changes. Otherwise the form opens below the box's bottom-left
// corner: box height 24 and gap 2 put it 26 pixels below the box's top. The filter panel stays
// hidden and focus goes back to the box.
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

// Returns whether the key was consumed; every key passes through while the list is hidden.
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

// Callbacks are detached before deletion so the destructor does not call back into this popup.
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

// ---- keys of a box over a pick-up list

namespace {

class TBoxKeyFilter : public QObject {
 public:
  // Parented to the box, the filter goes with it; FEdit becomes null if the edit is destroyed
  // first.
  TBoxKeyFilter(QComboBox* ABox, TBoxKeys AKeys)
      : QObject(ABox), FEdit(ABox->lineEdit()), FKeys(std::move(AKeys)) {}

 protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override {
    bool handled = false;
    Guarded("TBoxKeys.KeyDown", [&] { handled = Handle(AEvent); });
    return handled || QObject::eventFilter(AWatched, AEvent);
  }

 private:
  bool Handle(QEvent* AEvent) {
    const QEvent::Type type = AEvent->type();
    // Moves the cursor to the end and returns false, so the box still gets its focus-out.
    if (type == QEvent::FocusOut) {
      // Only the edit is touched: the box may be going away.
      if (FEdit) FEdit->end(false);
      return false;
    }
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease) return false;
    const auto* ke = static_cast<QKeyEvent*>(AEvent);
    const bool press = type == QEvent::KeyPress;
    const bool listShowing = FKeys.ListShowing && FKeys.ListShowing();
    switch (ke->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
        // The release is consumed too, so the box never sees half of an Enter.
        if (!press) return true;
        if (listShowing) {
          if (FKeys.TakeHighlighted) FKeys.TakeHighlighted();
        } else if (FKeys.Enter) {
          FKeys.Enter();
        }
        return true;
      case Qt::Key_Up:
      case Qt::Key_Down:
        // With no list showing, arrows go to the combo's own handling.
        if (!listShowing) return false;
        if (press) {
          const auto& move = ke->key() == Qt::Key_Up ? FKeys.MoveUp : FKeys.MoveDown;
          if (move) move();
        }
        return true;
      case Qt::Key_Escape:
        // Consumed only when the Escape callback reports it handled the key.
        return press && FKeys.Escape && FKeys.Escape();
      default:
        break;
    }
    // Only Shift and keypad modifiers count as plain, so Ctrl+a passes through, while a plain "a"
    // inserts "A" and is consumed.
    const bool plain = (ke->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) == 0;
    if (press && plain && FKeys.UpperCase && FEdit && ke->text().size() == 1 &&
        ke->text().at(0).isLower()) {
      FEdit->insert(ke->text().toUpper());
      return true;
    }
    return false;
  }

  QPointer<QLineEdit> FEdit;
  TBoxKeys FKeys;
};

}  // namespace

void InstallBoxKeys(QComboBox* ABox, TBoxKeys AKeys) {
  ABox->installEventFilter(new TBoxKeyFilter(ABox, std::move(AKeys)));
}

// The lambdas keep the popup's address, so the popup must outlive the box's key handling.
// TakeHighlighted and the moves run only while ListShowing is true, when Form() exists.
void InstallStockBoxKeys(QComboBox* ABox, TStockListPopup& APopup, std::function<void()> AOnEnter) {
  TStockListPopup* popup = &APopup;
  TBoxKeys keys;
  keys.ListShowing = [popup] { return popup->IsShowing(); };
  keys.TakeHighlighted = [popup] { popup->Form()->SelectAndClose(); };
  keys.MoveUp = [popup] { popup->Form()->MoveUp(); };
  keys.MoveDown = [popup] { popup->Form()->MoveDown(); };
  keys.Escape = [popup] { return popup->HandleKey(Qt::Key_Escape); };
  keys.Enter = std::move(AOnEnter);
  keys.UpperCase = true;
  InstallBoxKeys(ABox, std::move(keys));
}

}  // namespace vantora
