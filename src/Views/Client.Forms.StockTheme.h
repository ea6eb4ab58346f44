#pragma once
// The theme windows: one window per theme group ("theme1".."theme4", "bc"), each a list
// window over the group's theme tree, named "StockThemeForm_" and the group id, and the
// registry that creates, finds and forgets them.

#include <QPointer>
#include <string>
#include <vector>

#include "Client.VST.StockTheme.h"
#include "Module.ListForm.h"
#include "Platform.Singletons.h"

namespace vantora {

class TViewRegistry;

class TStockThemeForm : public TListFormBase {
  Q_OBJECT

 public:
  static constexpr const char* FormName = "StockThemeForm";

  explicit TStockThemeForm(const std::string& AStockThemesId);
  ~TStockThemeForm() override;

  const std::string& StockThemesId() const { return FStockThemesId; }
  TStockThemeVST* VST() const { return FVST; }
  // Shows or raises the window, then focuses the theme of that name (empty: none).
  void ShowForm(const std::string& AFocusThemeName);
  // The group's name, or "테마" while the theme model has no such group.
  void UpdateCaption();

  void acRefreshExecute();
  void acToggleShowPercntExecute();
  void acClearStockItemsExecute();
  void acReqStockItemsExecute();

 private:
  std::string FStockThemesId;
  TStockThemeVST* FVST = nullptr;
  TMessageSubscription FLoadedSubscription;
};

class TStockThemeFormCore {
  friend class TSingleton<TStockThemeFormCore>;

 public:
  static TStockThemeFormCore& Instance() { return TSingleton<TStockThemeFormCore>::Instance(); }
  ~TStockThemeFormCore();

  // Creates the group's window when none is open, then shows it with the focus theme.
  TStockThemeForm* ShowForm(const std::string& AThemesId, const std::string& AThemeName);
  bool IsShowingForm(const std::string& AThemesId) const;
  TStockThemeForm* Form(const std::string& AThemesId) const;
  // Called by a window that goes.
  void Remove(TStockThemeForm* AForm);
  int Count() const { return static_cast<int>(FList.size()); }

  // The main window's theme actions and the open-window restore go through the registry.
  static void Register(TViewRegistry& ARegistry);

 private:
  TStockThemeFormCore() = default;
  std::vector<QPointer<TStockThemeForm>> FList;
};

}  // namespace vantora
