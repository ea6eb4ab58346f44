#pragma once
// The two grids of the keyword search window. TSearchStockVST lists the stocks a search
// returned (keyed by code) with the shared stock columns, the ratios and the scores; a load
// shows exactly the given codes the master knows. TSearchKeywordHistoryVST lists the shared
// history of searches with results (data id 136), newest on top whatever the column, and
// hands a clicked row's data to its window.

#include <functional>
#include <string>
#include <vector>

#include "Data.Items.Shared.h"
#include "Module.VST.CollectionList.h"
#include "Module.VST.KeyedList.h"

namespace vantora {

namespace searchcol {
constexpr int ChangeRate = 5;
constexpr int FirstDebug = 9;
constexpr int LastDebug = 35;
constexpr int TotalScore = 33;
}  // namespace searchcol

class TSearchStockVST : public TKeyedListVST {
 public:
  explicit TSearchStockVST(QObject* AParent = nullptr);
  ~TSearchStockVST() override;

  // In one update: exactly the given codes that the master knows, in the sort order; rows
  // of codes no longer listed go.
  void LoadData(const std::vector<std::string>& AArrays);
  // Ignored for an empty code or one the master lacks; a new row is highlighted only when
  // asked.
  void AddOrUpdate(const std::string& AStockCode, bool AUpdateHighlightTimeStamp);
  TStockItemPtr FocusedItem() const;
  void DebugLogs(const std::string& ATag) const;
};

using TSearchKeywordHistoryRow = TItemRow<TSearchKeywordHistoryData>;

class TSearchKeywordHistoryVST
    : public TCollectionListVST<TSearchKeywordHistoryData, TSearchKeywordHistoryRow> {
 public:
  using TOnClick = std::function<void(const TSearchKeywordHistoryData&)>;

  explicit TSearchKeywordHistoryVST(QObject* AParent = nullptr);

  // Administrators only: shows or hides the user id column.
  void ToggleUserIdColumn();
  bool UserIdColumnVisible() const;
  // The history is not filtered: the text is only kept (upper-cased).
  void Filter(const std::string& AText) { FHistoryFilterText = UpperAscii(AText); }
  // The header does not sort: rows stay newest first.
  void HeaderClick(int) override {}
  // A click on a row hands a copy of its data to OnClick.
  void Click(int ARow);

  TOnClick OnClick;

 private:
  std::string FHistoryFilterText;
  TVSTColumns FHistoryColumns;  // own copy: the user id column is shown on request
};

}  // namespace vantora
