#pragma once
// The composite-index window's grid of one sector index's daily trading by investor type
// (foreigners, institutions, individuals, turnover), one row per day, newest first, fed by
// the daily index investor collection (data id 120). Main thread only.

#include <QVariant>
#include <functional>
#include <memory>
#include <string>

#include "Data.Items.Index.h"
#include "Data.Items.Market.h"
#include "Module.VST.KeyedList.h"

namespace vantora {

// Header look shared by the two index grids (the window's header style): red #E21E28 with
// white text in flat button frames.
inline constexpr const char* IndexGridHeaderStyle =
    "QHeaderView::section { background-color: #E21E28; color: white; border: 1px outset #F07078; "
    "padding: 1px; }";
constexpr TRgb clIndexGridDate = MakeRgb(0xF2, 0xF2, 0xF2);
// A day as "MM.DD." in the current year, else "YYYY.MM.DD.".
std::string IndexGridDateText(TDateTime ADate);

class TDailyJisuSPVST : public TKeyedListVST {
 public:
  static constexpr int MaxDays = 400;
  struct TRow : TStockRow {
    TJisuSPData Data;
  };
  using TOnClick = std::function<void(const TJisuSPData&)>;

  explicit TDailyJisuSPVST(QObject* AParent = nullptr);
  ~TDailyJisuSPVST() override;

  const std::string& UpjongCode() const { return FUpjongCode; }
  // A new code clears the grid; it is kept only when the sector list knows it.
  void SetUpjongCode(const std::string& ACode);
  const std::shared_ptr<TCustomItem<TUpjongData>>& UpjongItem() const { return FUpjongItem; }

  void AddOrUpdate(const TDailyJisuSPData& AItem, bool AIsBatch);
  void AddOrUpdate(const TJisuSPData& AJisuSPData, bool AIsBatch, bool AIsAddMode);
  void Remove(TDateTime ADate);
  bool Exists(TDateTime ADate) const;
  // Clears the grid, the code and the sector item.
  void ClearEx();
  void LoadData();

  const TJisuSPData* DataAt(int ARow) const;
  // The text of a cell as the grid shows it.
  std::string CellText(int ARow, int AColumn) const;
  static std::string DayKey(TDateTime ADate);

  // A focus change, a click, Enter or Space (the window's view forwards them).
  void RaiseClick(int ARow);
  TOnClick OnClick;

 protected:
  std::unique_ptr<TStockRow> NewRow() const override { return std::make_unique<TRow>(); }

 private:
  std::string FUpjongCode;
  std::shared_ptr<TCustomItem<TUpjongData>> FUpjongItem;
};

}  // namespace vantora
