#pragma once
// The watch list's stock picker "종목선택": a small borderless box whose combo box turns typed
// text into a stock through the stock picker pop-up below it. A known six-digit code picks
// at once; otherwise the pop-up narrows and Enter, the take button or a click picks. The
// chosen stock goes back through the callback given to ShowForm. One picker at a time; it
// frees itself when closed.

#include <QComboBox>
#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <string>

#include "Data.StockItems.h"

class QPushButton;

namespace vantora {

class TStockListForm;

enum class TStockSelectEditsMode { smNone = 0, smInsert = 1, smUpdate = 2 };

class TStockSelectForm : public QWidget {
  Q_OBJECT

 public:
  using TStockSelectCallback =
      std::function<void(TStockSelectEditsMode AEditMode, const TStockItemPtr& AStock)>;

  // The one picker, created with no owner on first use.
  static TStockSelectForm* Instance();
  static bool Assigned();
  // The picker exists and is showing.
  static bool IsShowing();
  // Frees the picker when it exists.
  static void Release();

  ~TStockSelectForm() override;

  // Stores the mode, the position, the code of the row being replaced and the callback, moves
  // the picker to APt and shows it (modal), or brings it to the front when showing.
  void ShowForm(TStockSelectEditsMode AEditMode, const QPoint& APt, TStockSelectCallback ACallback,
                const std::string& AStockCode = {});
  // The drop-down list's height plus the picker's own (callers centre the picker with it).
  int FormHeight() const;

  QComboBox* StockComboBox() const { return FStockComboBox; }
  TStockListForm* StockListForm() const { return FStockListForm; }
  QPushButton* TakeButton() const { return FTakeButton; }
  QPushButton* CloseButton() const { return FCloseButton; }
  TStockSelectEditsMode EditMode() const { return FEditMode; }
  const std::string& StockCodeOrg() const { return FStockCodeOrg; }

  // Hands the stock to the callback and closes (nothing for no stock).
  void PickStock(const TStockItemPtr& AStock);

 protected:
  void showEvent(QShowEvent* AEvent) override;
  void keyPressEvent(QKeyEvent* AEvent) override;

 private:
  TStockSelectForm();
  void ComboTextChanged(const QString& AText);
  void ShowStockList(const QString& AText);
  void FreeStockList();
  void Escape();

  QComboBox* FStockComboBox = nullptr;
  QPushButton* FTakeButton = nullptr;
  QPushButton* FCloseButton = nullptr;
  TStockSelectEditsMode FEditMode = TStockSelectEditsMode::smNone;
  QPoint FPtOrg;
  std::string FStockCodeOrg;
  TStockSelectCallback FCallback;
  bool FDisableEvent = false;
  TStockListForm* FStockListForm = nullptr;
};

}  // namespace vantora
