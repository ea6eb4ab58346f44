/*
 * A borderless, always-on-top tool window that lists one market's sectors in a tree view, with an
 * optional filter row above it. The view is driven by TUpjongListVST through TVSTView. ShowForm
 * loads and filters the list, places the window and focuses the first visible row. Typing in the
 * filter edit re-filters the list. A manual click reports the focused sector through
 * OnUpjongSelect and closes the window. Losing activation asks OnMyFormDeactivating whether to
 * close. Because close deletes the widget, OnMyFormDestroy is the owner's last notice.
 */
#include "Client.Forms.UpjongList.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTreeView>
#include <QVBoxLayout>

#include "Module.VST.View.h"
#include "Platform.Guard.h"

namespace vantora {

TUpjongListForm::TUpjongListForm(QWidget* AOwner) : QWidget(nullptr), FOwner(AOwner) {
  setObjectName(QStringLiteral("UpjongListForm"));
  // The tool window is shown with WA_ShowWithoutActivating, so showing it leaves the keyboard
  // focus where it was.
  setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  setAttribute(Qt::WA_ShowWithoutActivating);
  // With WA_DeleteOnClose, every close() frees this object, so no member may be touched after a
  // close.
  setAttribute(Qt::WA_DeleteOnClose);
  resize(280, 343);
  setAutoFillBackground(true);
  setStyleSheet(
      QStringLiteral("#UpjongListForm { background: white; border: 1px solid #8C8C8C; }"));
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(1, 1, 1, 1);
  l->setSpacing(0);
  FFilterPanel = new QWidget(this);
  FFilterPanel->setObjectName(QStringLiteral("FilterPanel"));
  FFilterPanel->setFixedHeight(32);
  auto* fl = new QHBoxLayout(FFilterPanel);
  fl->setContentsMargins(4, 4, 4, 4);
  fl->addWidget(new QLabel(QStringLiteral("업종"), FFilterPanel));
  auto* edit = new QLineEdit(FFilterPanel);
  fl->addWidget(edit);
  l->addWidget(FFilterPanel);
  FVST = new QTreeView(this);
  FVST->setObjectName(QStringLiteral("VST"));
  FVST->setFocusPolicy(Qt::NoFocus);
  l->addWidget(FVST);
  FUpjongListVST = new TUpjongListVST(TUpjongListVST::TLayout::ulDropDown, this);
  FView = new TVSTView(FVST, FUpjongListVST, this);
  FView->OnClick = [this](int, bool AIsManual) {
    // A person's click chooses; focus moves of the filter do not.
    if (AIsManual && FUpjongListVST->FocusedRow() >= 0) SelectAndClose();
  };
  connect(edit, &QLineEdit::textChanged, this, [this](const QString& AText) {
    Guarded("TUpjongListForm.FilterEdit", [&] { Filter(AText.toStdString()); });
  });
}

TUpjongListForm::~TUpjongListForm() {
  if (OnMyFormDestroy) {
    // The handler is moved out first, so it runs at most once and the member is already empty
    // while it runs.
    auto f = std::move(OnMyFormDestroy);
    Guarded("TUpjongListForm.FormDestroy", [&] { f(); });
  }
  // These are cleared so events raised during teardown no longer reach the owner.
  OnUpjongSelect = nullptr;
  OnMyFormDeactivating = nullptr;
  delete FView;
  FView = nullptr;
}

void TUpjongListForm::ShowForm(TMarketType AMarketType, const std::string& AFilterText,
                               const QPoint& APos, bool AShowFilterUI) {
  // A repeat call while shown neither reloads the list nor moves the window.
  if (isVisible()) return;
  FUpjongListVST->LoadData(AMarketType);
  FUpjongListVST->Filter(AFilterText);
  FFilterPanel->setVisible(AShowFilterUI);
  // APos is taken in the owner's coordinates; without an owner it is used as a screen position.
  move(FOwner ? FOwner->mapToGlobal(APos) : APos);
  show();
  raise();
  FocusFirst();
}

void TUpjongListForm::Filter(const std::string& AFilterText) {
  // A hidden list ignores filtering; ShowForm applies its own filter text when it opens.
  if (!isVisible()) return;
  FUpjongListVST->Filter(AFilterText);
  FocusFirst();
}

void TUpjongListForm::FocusFirst() {
  const int row = FUpjongListVST->FirstVisibleRow();
  if (row >= 0) {
    // The focus move is done with the view's events disabled and re-enabled right after.
    FView->SetDisableEvents(true);
    FView->FocusRow(row);
    FView->SetDisableEvents(false);
  } else {
    // With no visible row, both focus and selection are cleared, so SelectAndClose then reports
    // nullptr.
    FUpjongListVST->SetFocusedRow(-1);
    FVST->clearSelection();
  }
}

void TUpjongListForm::MoveUp() { FView->MoveUp(); }
void TUpjongListForm::MoveDown() { FView->MoveDown(); }

void TUpjongListForm::SelectAndClose() {
  if (OnUpjongSelect) OnUpjongSelect(FUpjongListVST->FocusedUpjong());
  close();
}

void TUpjongListForm::changeEvent(QEvent* AEvent) {
  QWidget::changeEvent(AEvent);
  // This acts only when the window has just lost activation and a handler is set.
  if (AEvent->type() != QEvent::ActivationChange || isActiveWindow() || !OnMyFormDeactivating)
    return;
  Guarded("TUpjongListForm.Deactivate", [&] {
    // The handler must set this to true to close; otherwise the window stays open.
    bool closeForm = false;
    OnMyFormDeactivating(closeForm);
    if (closeForm) close();
  });
}

}  // namespace vantora
