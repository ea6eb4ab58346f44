#pragma once
// The stock picker pop-up: a borderless list under a stock-code box that narrows the stock
// master to the stocks whose code or name holds the typed text, and hands the chosen stock
// back to its owner. The owner forwards edits (Filter) and every left mouse press in the
// application (CheckFormClose); the keys of its box go through InstallStockBoxKeys (below).

#include <QEvent>
#include <QTreeView>
#include <QWidget>
#include <functional>

#include "Client.VST.StockList.h"
#include "Module.VST.View.h"

class QComboBox;

namespace vantora {

class TStockListForm : public QWidget {
  Q_OBJECT

 public:
  // The posted message that closes the pop-up.
  static constexpr int CloseMessage = 0x8001;
  static QEvent::Type CloseEventType();

  explicit TStockListForm(QWidget* AOwner = nullptr);
  ~TStockListForm() override;

  // Shows the pop-up with its top-left corner at APos (screen), without taking the focus;
  // nothing when it is already showing.
  void ShowForm(const QString& AFilterText, const QPoint& APos, bool AShowFilterUI);
  // Filters only while showing: the first visible row is focused and selected.
  void Filter(const QString& AFilterText);
  void MoveUp();
  void MoveDown();
  // Raises OnStockSelect with the focused stock (nullptr when none), then closes.
  void SelectAndClose();
  // Closes when the mouse cursor is outside the pop-up.
  void CheckFormClose();
  bool IsShowing() const { return FShowing; }

  TStockListVST* StockListVST() const { return FModel; }
  TVSTView* View() const { return FView; }
  QWidget* FilterPanel() const { return FFilterPanel; }
  TStockItemPtr FocusedStock() const;

  std::function<void(const TStockItemPtr& AStock)> OnStockSelect;
  std::function<void()> OnMyFormDestroy;

 protected:
  void showEvent(QShowEvent* AEvent) override;
  void closeEvent(QCloseEvent* AEvent) override;
  bool event(QEvent* AEvent) override;

 private:
  void ApplyFilter(const QString& AFilterText);

  QWidget* FFilterPanel = nullptr;
  QTreeView* FVST = nullptr;
  TStockListVST* FModel = nullptr;
  TVSTView* FView = nullptr;
  bool FShowing = false;
};

// A window's handle on its stock picker: the pop-up is made on first use, shown under the
// window's stock box (or only filtered while it shows), and let go without calling back into
// a window that is closing.
class TStockListPopup {
 public:
  using TSelectEvent = std::function<void(const TStockItemPtr& AStock)>;

  // AParent owns the pop-up (nullptr: a top-level pop-up this handle deletes itself).
  TStockListPopup(QWidget* AParent, TSelectEvent AOnSelect);
  ~TStockListPopup();
  TStockListPopup(const TStockListPopup&) = delete;
  TStockListPopup& operator=(const TStockListPopup&) = delete;

  TStockListForm* Form() const { return FForm; }
  bool IsShowing() const { return FForm && FForm->IsShowing(); }
  TStockListForm* Ensure();
  // Shows the pop-up AGap pixels under ABox filtered by AText and gives ABox the focus back;
  // only filters when it already shows.
  void ShowOrFilter(QWidget* ABox, const QString& AText, int AGap = 0);
  void Close();
  // Up, Down and Escape while the pop-up shows move its selection or close it; true when used.
  bool HandleKey(int AKey);
  // Drops the pop-up: deleted now, or on the next turn of the event loop.
  void Free(bool ADeleteNow = false);

 private:
  QWidget* FParent;
  TSelectEvent FOnSelect;
  TStockListForm* FForm = nullptr;
};

// The keys of an editable box with a pick-up list under it (every stock box, the sector box,
// the keyword box). An editable combo box holds the focus itself and hands its keys and its
// focus changes to its line edit by a direct call, past any filter on the line edit, so the
// handling sits on the box. Leaving the box puts the caret after the last character.
struct TBoxKeys {
  // While the list shows, Enter takes its highlighted row and Up and Down move the highlight
  // (each swallowed); otherwise Up and Down are the box's own.
  std::function<bool()> ListShowing;
  std::function<void()> TakeHighlighted;
  std::function<void()> MoveUp;
  std::function<void()> MoveDown;
  // Enter while no list shows. Enter is swallowed on press and release alike.
  std::function<void()> Enter;
  // Escape: true when used (unset: Escape goes on to the window).
  std::function<bool()> Escape;
  // Lower-case letters typed go in raised (stock codes are upper-case).
  bool UpperCase = false;
};
// Installs AKeys on ABox for as long as the box lives.
void InstallBoxKeys(QComboBox* ABox, TBoxKeys AKeys);
// A stock box over its picker pop-up: Enter, Up and Down act on the pop-up while it shows,
// Escape closes it, letters go in raised, and AOnEnter runs for Enter while it is closed.
void InstallStockBoxKeys(QComboBox* ABox, TStockListPopup& APopup, std::function<void()> AOnEnter);

}  // namespace vantora
