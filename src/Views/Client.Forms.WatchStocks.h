#pragma once
// The watch-stocks window "관심종목": the first watch list (data id 5100) in the watch-stock
// view, with the list-window features (search, count of stock rows, chart cycling, server
// status). Every edit (insert a stock or a blank row, replace, remove, move, highlight,
// average price) goes as one account-service request; the list changes when the answer
// comes and the view follows it. The whole list is asked for again on every show, on Ctrl+R
// and on a click on the top panel.

#include <QAction>
#include <QMenu>
#include <QPoint>
#include <QPushButton>

#include "Client.VST.WatchStock.h"
#include "Module.ListForm.h"

namespace vantora {

class TViewRegistry;

class TWatchStocksForm : public TListFormBase {
  Q_OBJECT

 public:
  static constexpr const char* FormName = "WatchStocksForm";
  static constexpr int32_t DataId = 5100;

  static TWatchStocksForm* Instance();
  static bool Assigned();
  static TWatchStocksForm* ShowForm();
  static void Register(TViewRegistry& ARegistry);

  ~TWatchStocksForm() override;

  TWatchStockVST* VST() const { return FVST; }
  TVSTView* View() const { return FView; }
  QMenu* VSTPopupMenu() const { return FVSTPopupMenu; }
  QMenu* SubPopupMenu() const { return FSubPopupMenu; }
  QAction* Action(const QString& AName) const;

  // The edits; each sends one request and changes nothing here.
  void acInsertStockExecute();
  void acInsertBlankExecute();
  void acReplaceStockExecute();
  void acRemoveStockExecute();
  void acMoveUpExecute();
  void acMoveDownExecute();
  void acHighlightedExecute();
  void acInputAVGPriceExecute();
  // Empties the list and the view, then asks for the whole list.
  void acReqWatchStockItemsExecute();
  void acToggleVSTHeaderExecute();
  void UpdateActions();
  // Where the stock picker opens (centred on the tree).
  QPoint PickerPosition() const;

 protected:
  void showEvent(QShowEvent* AEvent) override;
  void keyPressEvent(QKeyEvent* AEvent) override;
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

 private:
  TWatchStocksForm();
  QAction* NewAction(const char* AName, const QString& ACaption, const QKeySequence& AShortcut,
                     void (TWatchStocksForm::*AHandler)());
  TWatchStockItems& List() const;
  TCustomItemPtr<TWatchStockData> FocusedItem() const;
  // The limit message when the list holds its 100 rows; true when another row fits.
  bool CheckCanInsert();
  void ShowMessage(const char* AText);
  void OpenBlankDialog(int32_t AIdx, const std::string& AText, bool AReplace);

  TWatchStockVST* FVST = nullptr;
  TVSTView* FView = nullptr;
  QMenu* FVSTPopupMenu = nullptr;
  QMenu* FSubPopupMenu = nullptr;
  QPoint FLastPopupPt;
  TMessageSubscription FAfterMoveSubscription;
};

}  // namespace vantora
