/*
 * Provides a per-market sector dialog (a list, a "keep window" check box, OK and Cancel) and a
 * registry that keeps one such dialog per market. A selection from a double click or OK goes to
 * UpjongDblClick. It calls the caller's callback and then closes the dialog unless the check box
 * is set. Dialogs are created without a parent and do not delete themselves on close, so the
 * registry finds and reshows the same one.
 */
#include "Client.Forms.SearchUpjong.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "Module.VST.View.h"
#include "Platform.Guard.h"

namespace vantora {

TSearchUpjongForm::TSearchUpjongForm() : QDialog(nullptr) {
  setObjectName(QStringLiteral("SearchUpjongForm"));
  setWindowTitle(QStringLiteral("업종검색"));
  setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  // The width is fixed at 395; only the height can change, down to 200.
  setFixedWidth(395);
  setMinimumHeight(200);
  resize(395, 574);
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(0);

  auto* top = new QWidget(this);
  top->setObjectName(QStringLiteral("TopPanel"));
  top->setFixedHeight(31);
  top->setStyleSheet(QStringLiteral("#TopPanel { background: #F5F6FA; }"));
  auto* tl = new QHBoxLayout(top);
  tl->setContentsMargins(8, 0, 8, 0);
  auto* label = new QLabel(QStringLiteral("업종"), top);
  label->setObjectName(QStringLiteral("LabelPanel"));
  tl->addWidget(label);
  tl->addStretch();
  l->addWidget(top);

  FVST = new QTreeView(this);
  FVST->setObjectName(QStringLiteral("UpjongListVST"));
  l->addWidget(FVST);
  FUpjongListVST = new TUpjongListVST(TUpjongListVST::TLayout::ulDialog, this);
  FView = new TVSTView(FVST, FUpjongListVST, this);
  // Double clicks outside a row are ignored.
  connect(FVST, &QTreeView::doubleClicked, this, [this](const QModelIndex& AIndex) {
    Guarded("TSearchUpjongForm.DblClick", [&] {
      if (AIndex.isValid()) UpjongDblClick(FUpjongListVST->ItemAt(AIndex.row()));
    });
  });

  auto* bottom = new QWidget(this);
  bottom->setObjectName(QStringLiteral("BottomPanel"));
  bottom->setFixedHeight(35);
  bottom->setStyleSheet(QStringLiteral("#BottomPanel { background: #F0F0F0; }"));
  auto* bl = new QHBoxLayout(bottom);
  bl->setContentsMargins(8, 4, 8, 4);
  FKeepFormCheckBox = new QCheckBox(QStringLiteral("화면유지"), bottom);
  FKeepFormCheckBox->setObjectName(QStringLiteral("KeepFormCheckBox"));
  bl->addWidget(FKeepFormCheckBox);
  bl->addStretch();
  FacOk = new QAction(QStringLiteral("확인"), this);
  FacCancel = new QAction(QStringLiteral("취소"), this);
  // The buttons only trigger the actions, so a button and its action take the same path; the
  // button text is copied from its action.
  auto* ok = new QPushButton(FacOk->text(), bottom);
  ok->setObjectName(QStringLiteral("ApplyButton"));
  ok->setDefault(true);
  auto* cancel = new QPushButton(FacCancel->text(), bottom);
  cancel->setObjectName(QStringLiteral("CancleButton"));
  bl->addWidget(ok);
  bl->addWidget(cancel);
  l->addWidget(bottom);
  connect(ok, &QPushButton::clicked, FacOk, &QAction::trigger);
  connect(cancel, &QPushButton::clicked, FacCancel, &QAction::trigger);
  connect(FacOk, &QAction::triggered, this, [this] {
    Guarded("TSearchUpjongForm.acOkExecute", [&] {
      // OK does nothing when no sector has focus.
      if (auto item = FUpjongListVST->FocusedUpjong()) UpjongDblClick(item);
    });
  });
  connect(FacCancel, &QAction::triggered, this, [this] { reject(); });
}

TSearchUpjongForm::~TSearchUpjongForm() {
  // The callback is dropped first, so nothing can call it during teardown.
  FOnUpjongSelect = nullptr;
  delete FView;
  FView = nullptr;
}

void TSearchUpjongForm::ShowForm(TMarketType AMarketType,
                                 searchupjong::TUpjongListFormUpjongSelect ASelectEvent,
                                 QWidget* AParentsForm) {
  // An open dialog is only raised; it keeps its market and callback, but its list is still
  // reloaded below.
  if (isVisible()) {
    raise();
    activateWindow();
  } else {
    FMarketType = AMarketType;
    FOnUpjongSelect = std::move(ASelectEvent);
    setWindowTitle(QString::fromStdString(ToString(AMarketType) + " 업종검색"));
    if (AParentsForm) {
      const QRect p = AParentsForm->frameGeometry();
      // Centres the dialog over the parent's frame.
      move(p.center() - QPoint(width() / 2, height() / 2));
    }
    show();
  }
  // With mtNone no list is loaded.
  if (FMarketType != TMarketType::mtNone) FUpjongListVST->LoadData(FMarketType);
}

void TSearchUpjongForm::UpjongDblClick(const TUpjongItemPtr& AItem) {
  if (!AItem) return;
  // The callback runs before accept, so its handler still sees the dialog open.
  if (FOnUpjongSelect) FOnUpjongSelect(AItem);
  if (!FKeepFormCheckBox->isChecked()) accept();
}

TSearchUpjongFormCore::~TSearchUpjongFormCore() {
  // Dialogs still there at exit go before the registry.
  std::map<TMarketType, QPointer<TSearchUpjongForm>> forms;
  // The map is emptied before deleting, so the registry no longer holds the dialogs being
  // destroyed; a dialog already gone gives a null pointer, and deleting null does nothing.
  forms.swap(FDic);
  for (auto& f : forms) delete f.second.data();
}

TSearchUpjongForm* TSearchUpjongFormCore::Form(TMarketType AMarketType) const {
  const auto it = FDic.find(AMarketType);
  // The guarded pointer gives null when the dialog was deleted, and ShowForm then replaces that
  // entry.
  return it == FDic.end() ? nullptr : it->second.data();
}

TSearchUpjongForm* TSearchUpjongFormCore::ShowForm(
    TMarketType AMarketType, searchupjong::TUpjongListFormUpjongSelect ASelectEvent,
    QWidget* AParentsForm) {
  TSearchUpjongForm* form = Form(AMarketType);
  if (!form) {
    form = new TSearchUpjongForm();
    FDic[AMarketType] = form;
  }
  form->ShowForm(AMarketType, std::move(ASelectEvent), AParentsForm);
  return form;
}

}  // namespace vantora
