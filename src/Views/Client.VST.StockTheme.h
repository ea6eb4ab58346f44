#pragma once
// The theme tree: one theme group of the theme model as a two-level list, a bold title row per
// theme in rank order (whatever the sort column) over one row per member stock with the live
// values of the stock master. The whole tree is rebuilt from the theme model when it announces
// a load (one mark-and-sweep pass, one filter pass); single theme items follow its item
// messages. Rows hold the theme, the theme item and the stock by shared pointer, so a theme
// or stock the model drops stays valid for as long as a row shows it.

#include <cstdint>
#include <string>

#include "Data.StockTheme.h"
#include "Module.VST.KeyedList.h"

namespace vantora {

struct TStockThemeRow : TStockRow {
  uint8_t Kind = 0;  // 0 theme row, 1 stock row
  TStockThemePtr Theme;
  TStockThemeItemPtr ThemeItem;  // stock rows only
};

constexpr TRgb clThemeUp = MakeRgb(0xFF, 0xDA, 0xDA);
constexpr TRgb clThemeFlat = MakeRgb(0xFE, 0xF3, 0x95);
constexpr TRgb clThemeDown = MakeRgb(0xD0, 0xE4, 0xFF);

namespace themecol {
constexpr int ChangeRate = 5;
constexpr int FilterFlags = 27;
constexpr int FirstDebug = 9;
constexpr int LastDebug = 32;
}  // namespace themecol

// The 33 stock columns of the theme tree.
const TVSTColumns& StockThemeColumns();

class TStockThemeVST : public TKeyedListVST {
  Q_OBJECT

 public:
  TStockThemeVST(const std::string& AStockThemesId, QObject* AParent = nullptr);
  ~TStockThemeVST() override;

  // Rebuilds the tree from the theme model's group (empty for a group it does not know).
  void LoadData();
  void ClearAll();
  // Adds or refreshes the theme row and the stock row of one theme item.
  void AddOrUpdate(const TStockThemeItemPtr& AItem, bool AUpdateHighlightTimeStamp);
  void RemoveThemeItem(const std::string& AKey);
  void ToggleShowPercent() { FShowPercent = !FShowPercent; }
  bool ShowPercent() const { return FShowPercent; }

  const std::string& StockThemesId() const { return FStockThemesId; }
  const TStockThemesPtr& StockThemes() const { return FStockThemes; }
  TStockThemesType StockThemesType() const;
  // Stock rows, shown or hidden.
  int StockCount() const;
  // The stock of the focused row (nullptr on a theme row or without focus).
  TStockItemPtr FocusedItem() const;
  // Selects and focuses the theme row of that name and makes it the top row, now, or at the
  // next load when the tree is empty.
  void SetFocusThemeName(const std::string& AName);
  const std::string& FocusThemeName() const { return FFocusThemeName; }
  // The theme row's caption ("1등 테마 - 2차전지 (+1.25%)").
  std::string ThemeText(const TStockThemeRow& ARow) const;
  std::string ThemeStaticText(const TStockThemeRow& ARow) const;

  void HeaderClick(int AColumn) override { CycleSort(AColumn, false); }

 protected:
  std::unique_ptr<TStockRow> NewRow() const override { return std::make_unique<TStockThemeRow>(); }
  void FillCellArgs(const TVSTRow&, TStockCellArgs& AArgs) const override;

 private:
  void ApplyFocusTheme();

  std::string FStockThemesId;
  TStockThemesPtr FStockThemes;
  bool FShowPercent = true;
  std::string FFocusThemeName;
};

}  // namespace vantora
