/*
 * Implements the watch list's two single-instance dialogs, each fetched through Instance and shown
 * with ShowForm, which stores a callback and opens the dialog. Every way out (OK, cancel, the
 * rejected signal, and for the price dialog also the X button and losing activation) ends in
 * Finish, which moves the callback out of its field, hides and closes the dialog, and then calls
 * the callback inside Guarded. With WA_DeleteOnClose each dialog is freed after closing, and its
 * destructor makes the single-instance holder forget it, so a later Instance builds a new one.
 */
#include "Client.Forms.WatchStockDialogs.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "App.SingleInstanceForm.h"
#include "Client.Forms.WatchStocks.Rules.h"
#include "Platform.Guard.h"
#include "UI.UpDownEditEx.h"
#include "Utils.HogaHelper.h"

namespace vantora {

namespace {

// Puts the dialog's centre on ABase's centre in global coordinates; e.g. a base centred at (500,
// 400) puts a 481x84 dialog's corner at (260, 358). Without a base the dialog stays where it is.
void CentreOn(QWidget* ADialog, QWidget* ABase) {
  if (!ABase) return;
  const QPoint c = ABase->mapToGlobal(ABase->rect().center());
  ADialog->move(c.x() - ADialog->width() / 2, c.y() - ADialog->height() / 2);
}

}  // namespace

// ---- blank-row dialog ----

using TBlankSingle = TSingleInstanceForm<TWatchStocksBlankSettingsForm>;

TWatchStocksBlankSettingsForm* TWatchStocksBlankSettingsForm::Instance() {
  return TBlankSingle::Instance([] { return new TWatchStocksBlankSettingsForm(); });
}

bool TWatchStocksBlankSettingsForm::Assigned() { return TBlankSingle::Assigned(); }

TWatchStocksBlankSettingsForm::TWatchStocksBlankSettingsForm() : QDialog(nullptr) {
  setObjectName(QStringLiteral("WatchStocksBlankSettingsForm"));
  setWindowTitle(QString::fromUtf8("빈줄 설정"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowModality(Qt::ApplicationModal);
  setFixedSize(481, 84);
  auto* layout = new QVBoxLayout(this);
  auto* row = new QHBoxLayout();
  row->addWidget(new QLabel(QString::fromUtf8("빈줄 문자열"), this));
  FBlankEdit = new QLineEdit(this);
  FBlankEdit->setObjectName(QStringLiteral("BlankEdit"));
  FBlankEdit->setMaxLength(TWatchStocksRules::MaxBlankTextLength);
  row->addWidget(FBlankEdit, 1);
  layout->addLayout(row);
  auto* buttons = new QHBoxLayout();
  buttons->addStretch();
  FOkButton = new QPushButton(QString::fromUtf8("확인"), this);
  FOkButton->setObjectName(QStringLiteral("RzButton1"));
  FOkButton->setDefault(true);
  FCancelButton = new QPushButton(QString::fromUtf8("취소"), this);
  FCancelButton->setObjectName(QStringLiteral("RzButton2"));
  buttons->addWidget(FOkButton);
  buttons->addWidget(FCancelButton);
  layout->addLayout(buttons);
  connect(FOkButton, &QPushButton::clicked, this, [this] { Finish(1); });
  connect(FCancelButton, &QPushButton::clicked, this, [this] { Finish(2); });
  // A second Finish, e.g. through rejected, finds the callback already emptied, so the callback
  // runs at most once.
  connect(this, &QDialog::rejected, this, [this] { Finish(2); });
}

TWatchStocksBlankSettingsForm::~TWatchStocksBlankSettingsForm() { TBlankSingle::Forget(); }

void TWatchStocksBlankSettingsForm::ShowForm(QWidget* ABase, const std::string& ABlankText,
                                             TCallback ACallback) {
  FCallback = std::move(ACallback);
  CentreOn(this, ABase);
  // The field shows the same trimmed and capped text that Finish hands back.
  FBlankEdit->setText(QString::fromStdString(TWatchStocksRules::BlankText(ABlankText)));
  // open returns at once; the answer arrives later through the stored callback, not as a return
  // value.
  open();
  FBlankEdit->setFocus();
}

void TWatchStocksBlankSettingsForm::Finish(int AModalResult) {
  // Callback and text are taken out before hide and close, so the callback works with local copies
  // and a re-entered Finish finds no callback.
  TCallback callback = std::move(FCallback);
  FCallback = nullptr;
  const std::string text = TWatchStocksRules::BlankText(FBlankEdit->text().toStdString());
  hide();
  close();
  if (callback)
    Guarded("TWatchStocksBlankSettingsForm.Callback", [&] { callback(text, AModalResult); });
}

// ---- average-price dialog ----

using TPriceSingle = TSingleInstanceForm<TWatchStockBuyAvgPriceForm>;

TWatchStockBuyAvgPriceForm* TWatchStockBuyAvgPriceForm::Instance() {
  return TPriceSingle::Instance([] { return new TWatchStockBuyAvgPriceForm(); });
}

bool TWatchStockBuyAvgPriceForm::Assigned() { return TPriceSingle::Assigned(); }

TWatchStockBuyAvgPriceForm::TWatchStockBuyAvgPriceForm()
    : QDialog(nullptr, Qt::Tool | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("WatchStockBuyAvgPriceForm"));
  setWindowTitle(QString::fromUtf8("매수가"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowModality(Qt::ApplicationModal);
  setFixedSize(203, 104);
  setAutoFillBackground(true);
  auto* layout = new QGridLayout(this);
  layout->addWidget(new QLabel(QString::fromUtf8("매수가"), this), 0, 0);
  FStockNameLabel = new QLabel(this);
  FStockNameLabel->setObjectName(QStringLiteral("StockNameLabel"));
  FStockNameLabel->setTextFormat(Qt::PlainText);
  layout->addWidget(FStockNameLabel, 0, 1);
  auto* close = new QPushButton(QStringLiteral("X"), this);
  close->setObjectName(QStringLiteral("PngSpeedButton1"));
  close->setFixedWidth(22);
  layout->addWidget(close, 0, 2);
  FPriceEdit = new TUpDownEditEx(this);
  FPriceEdit->setObjectName(QStringLiteral("PriceEdit"));
  FPriceEdit->setAlignment(Qt::AlignRight);
  // The step starts at 1000 and the range is 0 to MaxAvgPrice, the same bounds ParseAvgPrice
  // checks.
  auto& o = FPriceEdit->SpinOptions();
  o.ValueType = TSpinValueType::spnInteger;
  o.Increment = 1000;
  o.MinValue = 0;
  o.MaxValue = TWatchStocksRules::MaxAvgPrice;
  // Either arrow recomputes the step from the current price through SetStepFromPrice.
  FPriceEdit->OnUpClick = [this](QObject*) { SetStepFromPrice(); };
  FPriceEdit->OnDownClick = [this](QObject*) { SetStepFromPrice(); };
  layout->addWidget(FPriceEdit, 1, 0, 1, 3);
  FOkButton = new QPushButton(QString::fromUtf8("확인"), this);
  FOkButton->setObjectName(QStringLiteral("scGPButton1"));
  FCancelButton = new QPushButton(QString::fromUtf8("취소"), this);
  FCancelButton->setObjectName(QStringLiteral("scGPButton2"));
  auto* buttons = new QHBoxLayout();
  buttons->addWidget(FOkButton);
  buttons->addWidget(FCancelButton);
  layout->addLayout(buttons, 2, 0, 1, 3);
  connect(FOkButton, &QPushButton::clicked, this, [this] { Finish(1); });
  connect(FCancelButton, &QPushButton::clicked, this, [this] { Finish(2); });
  connect(close, &QPushButton::clicked, this, [this] { Finish(2); });
  connect(this, &QDialog::rejected, this, [this] { Finish(2); });
}

TWatchStockBuyAvgPriceForm::~TWatchStockBuyAvgPriceForm() { TPriceSingle::Forget(); }

int TWatchStockBuyAvgPriceForm::ShowForm(QWidget* ABase, const TWatchStockData& AData,
                                         TCallback ACallback) {
  // While already showing, the earlier row and callback stay in place; the dialog only comes
  // forward and 2 is returned.
  if (isVisible()) {
    raise();
    activateWindow();
    return 2;
  }
  FData = AData;
  FCallback = std::move(ACallback);
  // Clearing FFinished re-arms Finish and the deactivation handler for this showing.
  FFinished = false;
  CentreOn(this, ABase);
  // The stock may not be found; FStockItem is then null, the name label stays empty and the step
  // is left unchanged.
  FStockItem = TStockItems::Instance().StockItem(FData.StockCode);
  FillControls();
  open();
  // Activation matters here, as a later WindowDeactivate is what cancels the dialog.
  activateWindow();
  FPriceEdit->setFocus();
  return 1;
}

void TWatchStockBuyAvgPriceForm::FillControls() {
  FStockNameLabel->setText(FStockItem ? QString::fromStdString(FStockItem->StockName())
                                      : QString());
  int32_t price = FData.AvgPrice;
  // A row without a price starts from the stock's Candle().C; e.g. AvgPrice 0 and C 71500 shows
  // 71500, while AvgPrice 68000 shows 68000 whatever C is.
  if (price == 0 && FStockItem) price = FStockItem->Candle().C;
  FPriceEdit->SetValueAsInteger(price);
}

void TWatchStockBuyAvgPriceForm::SetStepFromPrice() {
  // Without a known stock the step stays as it was.
  if (!FStockItem) return;
  // The step becomes the unit HogaUnit gives for the value shown and the stock's market flag.
  FPriceEdit->SpinOptions().Increment = THogaHelper::HogaUnit(
      static_cast<int32_t>(FPriceEdit->ValueAsInteger()), FStockItem->IsKospi());
}

void TWatchStockBuyAvgPriceForm::UpClick() { FPriceEdit->StepUp(); }
void TWatchStockBuyAvgPriceForm::DownClick() { FPriceEdit->StepDown(); }

void TWatchStockBuyAvgPriceForm::Finish(int AModalResult) {
  // OK, cancel, X, rejected and deactivation can all arrive for one showing; FFinished lets only
  // the first one through.
  if (FFinished) return;
  std::optional<int32_t> price;
  // Only OK parses; a cancel leaves price empty, so the callback is skipped.
  if (AModalResult == 1) {
    // Only a whole number of won is taken; anything else keeps the dialog open.
    price = TWatchStocksRules::ParseAvgPrice(FPriceEdit->text().toStdString());
    if (!price) {
      FPriceEdit->setFocus();
      FPriceEdit->selectAll();
      return;
    }
  }
  // Set before hide and close, as hiding can deactivate the window and re-enter Finish through
  // event.
  FFinished = true;
  TCallback callback = std::move(FCallback);
  FCallback = nullptr;
  hide();
  close();
  if (price && callback) Guarded("TWatchStockBuyAvgPriceForm.Callback", [&] { callback(*price); });
}

bool TWatchStockBuyAvgPriceForm::event(QEvent* AEvent) {
  // A click elsewhere cancels.
  if (AEvent->type() == QEvent::WindowDeactivate && isVisible() && !FFinished)
    Guarded("TWatchStockBuyAvgPriceForm.Deactivate", [&] { Finish(2); });
  // The event still goes to the base after the cancel, so deactivation is handled as usual.
  return QDialog::event(AEvent);
}

}  // namespace vantora
