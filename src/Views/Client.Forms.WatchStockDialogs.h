#pragma once
// The watch list's two small dialogs: the blank-row caption "빈줄 설정" and the average buy
// price "매수가". Each is one window at a time, created on first use with no owner, modal,
// freed when closed; the answer comes through the callback given to ShowForm.

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <string>

#include "Data.StockItems.h"
#include "Shared.WatchStockItems.h"

namespace vantora {

class TUpDownEditEx;

class TWatchStocksBlankSettingsForm : public QDialog {
  Q_OBJECT

 public:
  // The trimmed text and the result: 1 OK, 2 cancel.
  using TCallback = std::function<void(const std::string& AText, int AModalResult)>;

  static TWatchStocksBlankSettingsForm* Instance();
  static bool Assigned();
  ~TWatchStocksBlankSettingsForm() override;

  // Centres the dialog on ABase (when given), shows the trimmed text and opens modally; the
  // callback runs when it closes.
  void ShowForm(QWidget* ABase, const std::string& ABlankText, TCallback ACallback);

  QLineEdit* BlankEdit() const { return FBlankEdit; }
  QPushButton* OkButton() const { return FOkButton; }
  QPushButton* CancelButton() const { return FCancelButton; }

 private:
  TWatchStocksBlankSettingsForm();
  void Finish(int AModalResult);

  QLineEdit* FBlankEdit = nullptr;
  QPushButton* FOkButton = nullptr;
  QPushButton* FCancelButton = nullptr;
  TCallback FCallback;
};

class TWatchStockBuyAvgPriceForm : public QDialog {
  Q_OBJECT

 public:
  using TCallback = std::function<void(int32_t AAvgPrice)>;

  static TWatchStockBuyAvgPriceForm* Instance();
  static bool Assigned();
  ~TWatchStockBuyAvgPriceForm() override;

  // Copies the row, centres on ABase, shows the stock's name and the row's price (or the
  // stock's current price while the row has none) and opens modally. The callback gets the
  // price when OK closes it. 2 when the dialog was showing already (it only comes forward).
  int ShowForm(QWidget* ABase, const TWatchStockData& AData, TCallback ACallback);

  TUpDownEditEx* PriceEdit() const { return FPriceEdit; }
  QLabel* StockNameLabel() const { return FStockNameLabel; }
  QPushButton* OkButton() const { return FOkButton; }
  QPushButton* CancelButton() const { return FCancelButton; }
  // The arrows: the step is the tick of the price shown, then one step.
  void UpClick();
  void DownClick();

 protected:
  bool event(QEvent* AEvent) override;

 private:
  TWatchStockBuyAvgPriceForm();
  void FillControls();
  void SetStepFromPrice();
  void Finish(int AModalResult);

  QLabel* FStockNameLabel = nullptr;
  TUpDownEditEx* FPriceEdit = nullptr;
  QPushButton* FOkButton = nullptr;
  QPushButton* FCancelButton = nullptr;
  TWatchStockData FData;
  TStockItemPtr FStockItem;
  TCallback FCallback;
  bool FFinished = false;
};

}  // namespace vantora
