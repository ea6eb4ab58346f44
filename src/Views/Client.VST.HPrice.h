#pragma once
// The new-high list of one period (26, 52 or 260 weeks): a two-level tree with a title row
// per kind ("신고가" always before "임박") and the stocks of that kind's list below it, joined
// to the stock master. Only the period's two lists (of the six new-high lists) reach it. On
// the 26- and 52-week lists the duplicate filter hides the stocks that are also in the
// 260-week list of the same kind; with the filter off, a stock in all three lists of its
// kind has its name cell tinted.

#include <cstdint>
#include <string>

#include "Data.Items.HPrice.h"
#include "Module.VST.KeyedList.h"

namespace vantora {

struct THPriceRow : TStockRow {
  uint8_t NodeType = 0;  // 0 title, 1 stock
  THPriceType HPriceType = THPriceType::htHighest;
  std::string TitleName;
};

constexpr TRgb clHPriceAllLists = MakeRgb(0xF9, 0xDC, 0xC4);

namespace hpricecol {
constexpr int Name = 0;
constexpr int ChangeRate = 5;
constexpr int W26 = 22;
constexpr int W52 = 23;
constexpr int FilterFlags = 27;
constexpr int TotalScore = 33;
constexpr int W260 = 36;
constexpr int W260Date = 37;
}  // namespace hpricecol

// The 38 columns of the new-high trees.
const TVSTColumns& HPriceColumns();

class THPriceVST : public TKeyedListVST {
  Q_OBJECT

 public:
  // Filter flag of a stock that is also in the 260-week list of its kind.
  static constexpr uint32_t ffDup = 2;

  explicit THPriceVST(THPricePeriodType AHPricePeriodType, QObject* AParent = nullptr);
  ~THPriceVST() override;

  // "%d|%s": the kind's ordinal and the stock code (empty for the kind's title row).
  static std::string RowKey(THPriceType AHPriceType, const std::string& AStockCode = {});

  THPricePeriodType HPricePeriodType() const { return FHPricePeriodType; }
  // The data id of the period's list of a kind.
  int32_t DataId(THPriceType AHPriceType) const;

  // Adds or refreshes the stock's row under its kind's title row (made when missing); a new
  // row is highlighted when AUpdateHighlightTimeStamp, an update ends a running highlight.
  // Nothing for an empty code or one the stock master does not hold.
  void AddOrUpdate(THPriceType AHPriceType, const std::string& AStockCode,
                   bool AUpdateHighlightTimeStamp);
  using TKeyedListVST::Remove;
  // Every stock row of a stock (both kinds); title rows stay.
  void Remove(const TStockItemPtr& AStockItem);
  // Rebuilds the tree from the period's two lists, then focuses the "신고가" title row.
  void LoadData();
  void ClearAll();

  bool FilterDup() const { return FFilterDup; }
  // Refilters when the value changes.
  void SetFilterDup(bool AValue);
  // Whether a stock row is hidden as a duplicate of the 260-week list (false on title rows,
  // on the 260-week list and while the filter is off).
  bool IsDuplicate(const THPriceRow& ARow) const;
  // Stock rows that are not duplicates, whatever the search text hides.
  int NormalVisibleCount() const;
  // The stock of the focused row (nullptr on a title row or without focus).
  TStockItemPtr FocusedItem() const;
  const THPriceRow* HPriceRow(const std::string& AKey) const {
    return static_cast<const THPriceRow*>(RowByKey(AKey));
  }

  bool ShowPercent() const { return FShowPercent; }
  void ToggleShowPercent() { FShowPercent = !FShowPercent; }

  void HeaderClick(int AColumn) override { CycleSort(AColumn, false); }

 protected:
  std::unique_ptr<TStockRow> NewRow() const override { return std::make_unique<THPriceRow>(); }
  uint32_t ExtraFilterFlags(const TStockRow& ARow) const override;
  TRgb NameMark(const TVSTRow& ARow) const override;

 private:
  // The period's kind of a data id; false for the other ids.
  bool TypeOf(int32_t ADataId, THPriceType& AHPriceType) const;
  static bool IsHPriceDataId(int32_t ADataId);

  THPricePeriodType FHPricePeriodType;
  bool FFilterDup = false;
  bool FShowPercent = true;
};

}  // namespace vantora
