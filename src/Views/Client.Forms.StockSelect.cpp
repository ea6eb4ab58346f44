/*
 * Runs the one-at-a-time stock picker: a modal, borderless, always-on-top box whose editable combo
 * box feeds a stock list pop-up made as the picker's child. Each edit goes through
 * ComboTextChanged, which either picks a known six-digit code at once or opens or narrows the
 * pop-up. A pick from the pop-up comes back through OnStockSelect to PickStock, which closes the
 * picker and then runs the stored callback. FDisableEvent silences the edit handler while ShowForm
 * clears the box, and FreeStockList detaches the pop-up's callbacks before deleting it.
 */
#include "Client.Forms.StockSelect.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainterPath>
#include <QPushButton>
#include <QRegion>

#include "App.SingleInstanceForm.h"
#include "Client.Forms.StockList.h"
#include "Platform.Guard.h"
#include "Platform.Text.h"

namespace vantora {

using TSingle = TSingleInstanceForm<TStockSelectForm>;

TStockSelectForm* TStockSelectForm::Instance() {
  // Creates the picker on the first call only; later calls return the same one until the
  // destructor's Forget clears it.
  return TSingle::Instance([] { return new TStockSelectForm(); });
}

bool TStockSelectForm::Assigned() { return TSingle::Assigned(); }

bool TStockSelectForm::IsShowing() { return Assigned() && TSingle::Ptr()->isVisible(); }

void TStockSelectForm::Release() {
  // Deleting runs the destructor, which frees the pop-up and forgets the instance.
  if (Assigned()) delete TSingle::Ptr().data();
}

TStockSelectForm::TStockSelectForm()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("StockSelectForm"));
  setWindowTitle(QString::fromUtf8("종목선택"));
  // Every close, PickStock's included, leads to the picker's deletion, so Instance builds a fresh
  // one the next time.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowModality(Qt::ApplicationModal);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
  setFixedSize(285, 38);
  // The rounded mask uses the same 285 by 38 rectangle as the fixed size with 5-pixel corners;
  // changing one without the other clips the edges.
  QPainterPath path;
  path.addRoundedRect(QRectF(0, 0, 285, 38), 5, 5);
  setMask(QRegion(path.toFillPolygon().toPolygon()));

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->setSpacing(4);
  FStockComboBox = new QComboBox(this);
  FStockComboBox->setObjectName(QStringLiteral("StockComboBox"));
  FStockComboBox->setEditable(true);
  FStockComboBox->setInsertPolicy(QComboBox::NoInsert);
  // No completer and no insertion: the stock list pop-up does all matching, and typed text never
  // becomes a combo item.
  FStockComboBox->setCompleter(nullptr);
  FStockComboBox->setMaxVisibleItems(20);
  TBoxKeys keys;
  // Only ListShowing checks for the pop-up; the other hooks dereference it without a check and run
  // only while it shows. Enter is left unset, so Enter with no list showing has no action here.
  keys.ListShowing = [this] { return FStockListForm && FStockListForm->IsShowing(); };
  keys.TakeHighlighted = [this] { FStockListForm->SelectAndClose(); };
  keys.MoveUp = [this] { FStockListForm->MoveUp(); };
  keys.MoveDown = [this] { FStockListForm->MoveDown(); };
  // Escape is always reported as used, so it never goes on to the window.
  keys.Escape = [this] {
    Escape();
    return true;
  };
  keys.UpperCase = true;
  InstallBoxKeys(FStockComboBox, std::move(keys));
  layout->addWidget(FStockComboBox, 1);
  FTakeButton = new QPushButton(QString::fromUtf8("선택"), this);
  FTakeButton->setObjectName(QStringLiteral("rkGlassButton1"));
  layout->addWidget(FTakeButton);
  FCloseButton = new QPushButton(QStringLiteral("X"), this);
  FCloseButton->setObjectName(QStringLiteral("PngSpeedButton1"));
  FCloseButton->setFixedWidth(24);
  layout->addWidget(FCloseButton);

  connect(FStockComboBox, &QComboBox::editTextChanged, this, [this](const QString& AText) {
    Guarded("TStockSelectForm.StockComboBoxChange", [&] { ComboTextChanged(AText); });
  });
  connect(FTakeButton, &QPushButton::clicked, this, [this] {
    Guarded("TStockSelectForm.Take", [&] {
      // Take acts only while the pop-up shows; SelectAndClose may report nullptr, which
      // OnStockSelect ignores.
      if (FStockListForm && FStockListForm->IsShowing()) FStockListForm->SelectAndClose();
    });
  });
  connect(FCloseButton, &QPushButton::clicked, this, &QWidget::close);
}

TStockSelectForm::~TStockSelectForm() {
  // Cleared first so nothing can be handed out while the picker is torn down.
  FCallback = nullptr;
  FreeStockList();
  TSingle::Forget();
}

void TStockSelectForm::ShowForm(TStockSelectEditsMode AEditMode, const QPoint& APt,
                                TStockSelectCallback ACallback, const std::string& AStockCode) {
  FEditMode = AEditMode;
  FPtOrg = APt;
  FStockCodeOrg = AStockCode;
  FCallback = std::move(ACallback);
  // Keeps the clearing of the text from reaching ComboTextChanged, which would otherwise open or
  // filter the pop-up.
  FDisableEvent = true;
  move(APt);
  FStockComboBox->setEditText(QString());
  FDisableEvent = false;
  // When already visible the picker is only brought forward, but the new mode, position and
  // callback have already replaced the old ones.
  if (isVisible()) {
    raise();
    activateWindow();
    return;
  }
  show();
  activateWindow();
  FStockComboBox->setFocus();
}

// 320 is the height ShowStockList gives the pop-up; with the fixed 38-pixel box this is 358.
int TStockSelectForm::FormHeight() const { return 320 + height(); }

void TStockSelectForm::showEvent(QShowEvent* AEvent) {
  QWidget::showEvent(AEvent);
  // The drop-down list opens with an empty filter.
  Guarded("TStockSelectForm.FormShow", [&] { ShowStockList(QString()); });
}

void TStockSelectForm::ShowStockList(const QString& AText) {
  if (!FStockListForm) {
    // Made once per pop-up lifetime; a null stock from SelectAndClose is dropped, so the pop-up
    // just closes.
    FStockListForm = new TStockListForm(this);
    FStockListForm->OnStockSelect = [this](const TStockItemPtr& AStock) {
      if (AStock) PickStock(AStock);
    };
    // If the pop-up goes by itself, the picker forgets it and closes too.
    FStockListForm->OnMyFormDestroy = [this] {
      FStockListForm = nullptr;
      close();
    };
  }
  // Already showing: only refilters, keeping the position and size set on the first show.
  if (FStockListForm->IsShowing()) {
    FStockListForm->Filter(AText);
    return;
  }
  // Screen position 4 pixels left of the box and 8 below its bottom edge, as
  // TStockListForm::ShowForm expects.
  const QPoint pos = FStockComboBox->mapToGlobal(QPoint(-4, FStockComboBox->height() + 8));
  FStockListForm->resize(FStockListForm->width(), 320);
  FStockListForm->ShowForm(AText, pos, false);
  FStockListForm->raise();
}

void TStockSelectForm::FreeStockList() {
  if (!FStockListForm) return;
  TStockListForm* f = FStockListForm;
  // Pointer cleared and both callbacks detached before delete, so the destroy hook cannot close
  // the picker.
  FStockListForm = nullptr;
  f->OnMyFormDestroy = nullptr;
  f->OnStockSelect = nullptr;
  delete f;
}

void TStockSelectForm::ComboTextChanged(const QString& AText) {
  if (FDisableEvent) return;
  // Trimmed first: " 005930 " becomes "005930", six characters, and if the stock master has it the
  // pop-up is freed and the stock picked without any list.
  const std::string t = text::Trim(AText.toStdString());
  if (t.size() == 6 && TStockItems::Instance().Exists(t)) {
    FreeStockList();
    PickStock(TStockItems::Instance().StockItem(t));
  } else {
    ShowStockList(QString::fromStdString(t));
  }
  // The combo's own drop-down is hidden after every edit so only the stock pop-up shows.
  FStockComboBox->hidePopup();
}

void TStockSelectForm::PickStock(const TStockItemPtr& AStock) {
  if (!AStock) return;
  // Callback and mode are copied to locals and cleared before close(), so the callback runs once,
  // from the copies, even though closing leads to the picker's deletion.
  TStockSelectCallback callback = FCallback;
  const TStockSelectEditsMode mode = FEditMode;
  FCallback = nullptr;
  close();
  if (callback) callback(mode, AStock);
}

void TStockSelectForm::keyPressEvent(QKeyEvent* AEvent) {
  if (AEvent->key() == Qt::Key_Escape) {
    AEvent->accept();
    Guarded("TStockSelectForm.Escape", [&] { Escape(); });
    return;
  }
  QWidget::keyPressEvent(AEvent);
}

// After a direct pick or a freed pop-up FStockListForm is null, so this Escape closes the picker
// at once.
void TStockSelectForm::Escape() {
  // The list goes first, the picker with the second Escape.
  if (FStockListForm)
    FreeStockList();
  else
    close();
}

}  // namespace vantora
