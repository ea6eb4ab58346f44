#pragma once
// The sector search dialog: one small dialog per market listing all its sectors, opened by
// the composite-index window's search button, kept (hidden) after closing and reused, and
// its registry. Main thread only.

#include <QDialog>
#include <QPointer>
#include <functional>
#include <map>

#include "Client.VST.UpjongList.h"
#include "Platform.Singletons.h"

class QAction;
class QCheckBox;
class QPushButton;
class QTreeView;

namespace vantora {

class TVSTView;

namespace searchupjong {
using TUpjongListFormUpjongSelect = std::function<void(const TUpjongItemPtr& AUpjongItem)>;
}

class TSearchUpjongForm : public QDialog {
 public:
  TSearchUpjongForm();
  ~TSearchUpjongForm() override;

  // Raises a showing dialog (market and event kept); otherwise takes them, names itself
  // after the market and shows (not modal) centred on AParentsForm. Reloads the list.
  void ShowForm(TMarketType AMarketType, searchupjong::TUpjongListFormUpjongSelect ASelectEvent,
                QWidget* AParentsForm);

  TMarketType MarketType() const { return FMarketType; }
  TUpjongListVST* UpjongListVST() const { return FUpjongListVST; }
  TVSTView* View() const { return FView; }
  QTreeView* VST() const { return FVST; }
  QCheckBox* KeepFormCheckBox() const { return FKeepFormCheckBox; }
  QAction* acOk() const { return FacOk; }
  QAction* acCancel() const { return FacCancel; }

  // A double click on a row (also the test's entry).
  void UpjongDblClick(const TUpjongItemPtr& AItem);

 private:
  TMarketType FMarketType = TMarketType::mtNone;
  searchupjong::TUpjongListFormUpjongSelect FOnUpjongSelect;
  TUpjongListVST* FUpjongListVST = nullptr;
  TVSTView* FView = nullptr;
  QTreeView* FVST = nullptr;
  QCheckBox* FKeepFormCheckBox = nullptr;
  QAction* FacOk = nullptr;
  QAction* FacCancel = nullptr;
};

class TSearchUpjongFormCore {
  friend class TSingleton<TSearchUpjongFormCore>;

 public:
  static TSearchUpjongFormCore& Instance() { return TSingleton<TSearchUpjongFormCore>::Instance(); }
  ~TSearchUpjongFormCore();

  TSearchUpjongForm* ShowForm(TMarketType AMarketType,
                              searchupjong::TUpjongListFormUpjongSelect ASelectEvent,
                              QWidget* AParentsForm);
  TSearchUpjongForm* Form(TMarketType AMarketType) const;

 private:
  TSearchUpjongFormCore() = default;
  std::map<TMarketType, QPointer<TSearchUpjongForm>> FDic;
};

}  // namespace vantora
