#pragma once
// The sector list of one market (from the sector list, data id 108) with a text filter on
// the code and the name, used by the composite-index window's drop-down and its sector
// search dialog. Main thread only.

#include <QString>
#include <functional>
#include <memory>
#include <string>

#include "Data.Items.Index.h"
#include "Module.VST.KeyedList.h"

namespace vantora {

using TUpjongItemPtr = std::shared_ptr<TCustomItem<TUpjongData>>;
using TUpjongVSTDblClick = std::function<void(const TUpjongItemPtr& AUpjongItem)>;

class TUpjongListVST : public TKeyedListVST {
 public:
  static constexpr int ColMarket = 0, ColCode = 1, ColName = 2;
  // The drop-down shows the name first, the dialog the code first.
  enum class TLayout { ulDropDown, ulDialog };
  struct TRow : TStockRow {
    TUpjongItemPtr Item;
    QString NameUpper;  // with full Unicode casing
  };

  explicit TUpjongListVST(TLayout ALayout, QObject* AParent = nullptr);
  ~TUpjongListVST() override;

  // Every listed sector of the market, in the sector list's order.
  void LoadData(TMarketType AMarketType);
  TMarketType MarketType() const { return FMarketType; }

  const std::string& UpjongFilterText() const { return FUpjongFilterText; }
  // Stores the text upper-cased and filters.
  void Filter(const std::string& AFilterText);
  // Only when the text changes.
  void SetFilterText(const std::string& AFilterText);
  // Applies the stored text.
  void Filter();
  // The first row the filter shows (-1 when none).
  int FirstVisibleRow() const;

  TUpjongItemPtr ItemAt(int ARow) const;
  // The item of the focused row, or nullptr.
  TUpjongItemPtr FocusedUpjong() const { return ItemAt(FocusedRow()); }
  std::string CellText(int ARow, int AColumn) const;

  // Descending on a new column, then ascending, then unsorted.
  void HeaderClick(int AColumn) override { CycleSort(AColumn, true); }

  std::function<void()> OnClick;
  TUpjongVSTDblClick OnDblClick;

 protected:
  std::unique_ptr<TStockRow> NewRow() const override { return std::make_unique<TRow>(); }
  bool RowHasData(const TStockRow&) const override { return true; }
  uint32_t ExtraFilterFlags(const TStockRow& ARow) const override;

 private:
  static constexpr uint32_t ffUpjong = 2;
  std::string FUpjongFilterText;
  QString FFilterUpper;
  TMarketType FMarketType = TMarketType::mtNone;
};

}  // namespace vantora
