#pragma once
// The borderless drop-down under the composite-index window's sector combo box: the
// market's sectors filtered by what the user types. It never takes the focus from the combo
// box; a click on a row chooses it. Closing frees it (the owner forgets it in
// OnMyFormDestroy). Main thread only.

#include <QPoint>
#include <QWidget>
#include <functional>
#include <string>

#include "Client.VST.UpjongList.h"

class QTreeView;

namespace vantora {

class TVSTView;

class TUpjongListForm : public QWidget {
 public:
  using TUpjongListFormUpjongSelect = std::function<void(const TUpjongItemPtr& AUpjongItem)>;
  using TUpjongListFormDeactivating = std::function<void(bool& ACloseForm)>;

  // AOwner: the window whose coordinates ShowForm takes.
  explicit TUpjongListForm(QWidget* AOwner);
  ~TUpjongListForm() override;

  // Nothing when already showing.
  void ShowForm(TMarketType AMarketType, const std::string& AFilterText, const QPoint& APos,
                bool AShowFilterUI);
  void Filter(const std::string& AFilterText);
  void MoveUp();
  void MoveDown();
  // The focused sector (nullptr when none) to OnUpjongSelect, then close.
  void SelectAndClose();

  TUpjongListVST* UpjongListVST() const { return FUpjongListVST; }
  TVSTView* View() const { return FView; }
  QTreeView* VST() const { return FVST; }

  TUpjongListFormUpjongSelect OnUpjongSelect;
  std::function<void()> OnMyFormDestroy;
  TUpjongListFormDeactivating OnMyFormDeactivating;

 protected:
  void changeEvent(QEvent* AEvent) override;

 private:
  void FocusFirst();

  QWidget* FOwner;
  QWidget* FFilterPanel = nullptr;
  QTreeView* FVST = nullptr;
  TUpjongListVST* FUpjongListVST = nullptr;
  TVSTView* FView = nullptr;
};

}  // namespace vantora
