#pragma once
// The keyed list-view pattern: one row per key (a stock code for most lists) kept in step
// with a collection's change messages, joined with the live stock record, narrowed by a
// search text, new rows highlighted for a minute. Views of this pattern supply their
// collection, their row type and their columns; the rest is here, written once.

#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Data.StockItems.h"
#include "Module.VST.Base.h"
#include "Module.VST.StockColumns.h"
#include "Platform.MessageManager.h"

namespace vantora {

// A row of a keyed list (its stock, when it has one, is the base row's).
struct TStockRow : TVSTRow {
  TDateTime LastUpdate = 0;  // every add or update; 0 marks a row not seen by a load
  QString NameUpper;         // the stock name upper-cased for the search
  int8_t Counted = 0;        // how the filter counts hold the row: 0 not, 1 shown, 2 hidden
};

class TKeyedListVST : public TVSTBase {
  Q_OBJECT

 public:
  // Filter flags; a row with any flag is hidden. Views may add their own from bit 1 up.
  static constexpr uint32_t ffText = 1;

  explicit TKeyedListVST(QObject* AParent = nullptr);
  ~TKeyedListVST() override;

  TStockRow* StockRowAt(int ARow) const { return static_cast<TStockRow*>(RowAt(ARow)); }
  // Removes the key's row; ignored while destroying.
  void Remove(const std::string& AKey);

  // --- filter
  const std::string& FilterText() const { return FFilterText; }
  // Stores the text upper-cased (ASCII) and filters when it differs.
  void SetFilterText(const std::string& AText);
  // Stores the text upper-cased (ASCII) and filters.
  void Filter(const std::string& AFilterText);
  // One pass over every row.
  void Filter();
  // Starts the one-shot filter timer unless it is running (a burst costs one pass).
  void FilterDelayed();
  QTimer* FilterTimer() const { return FFilterTimer; }
  int FilteredCount() const { return FFilteredCount; }
  int NormalVisibleCount() const { return FNormalVisibleCount; }
  void ToggleShowFilteredNodes();

  // Header click: the view's sort cycle.
  virtual void HeaderClick(int AColumn) { CycleSort(AColumn, false); }

 protected:
  // --- supplied by the views
  virtual std::unique_ptr<TStockRow> NewRow() const { return std::make_unique<TStockRow>(); }
  // Extra filter flags of a row (only the text flag by default).
  virtual uint32_t ExtraFilterFlags(const TStockRow&) const { return 0; }
  // Whether the row holds what the filter needs (both item and stock in item views).
  virtual bool RowHasData(const TStockRow& ARow) const { return ARow.Stock != nullptr; }

  // Adds or refreshes the row of a key with its stock (nullptr: a row without a stock, never
  // filtered); returns the row (-1 when ignored).
  // A new row is highlighted when AHighlight, takes its sorted place at once, and every
  // add or update stamps LastUpdate and starts the filter timer. ASetup fills a view's
  // own row fields.
  int AddOrUpdateRow(const std::string& AKey, const TStockItemPtr& AStock, bool AHighlight,
                     const std::function<void(TStockRow&)>& ASetup = {});
  // --- two-level lists (SetTwoLevel): title rows and their children
  // Adds or refreshes a title row (no stock, never highlighted, filtered or counted); a new
  // one takes its place among the titles at once. Stamps LastUpdate like any row, so a load
  // sweeps the titles it did not touch. nullptr while destroying.
  TStockRow* AddOrUpdateTitle(const std::string& AKey,
                              const std::function<void(TStockRow&)>& ASetup = {});
  // Adds or refreshes a child row of the title row ATitleKey (which must exist: nullptr
  // otherwise) as AddOrUpdateRow does, and expands the title. A row whose key sits under
  // another title moves to this one.
  TStockRow* AddOrUpdateChild(const std::string& ATitleKey, const std::string& AKey,
                              const TStockItemPtr& AStock, bool AHighlight,
                              const std::function<void(TStockRow&)>& ASetup = {});
  // Mark and sweep: BeginLoad marks every row, rows not refreshed before EndLoad are
  // removed, every highlight cleared, then filter, sort and repaint. Both inside one update.
  void BeginLoad();
  void EndLoad();
  // Filters one row (what a change message needs) and keeps the counts.
  void FilterRow(int ARow);
  void FilterNode(TStockRow& ARow);
  // Brings the filter counts in line with the row's data and filtered state.
  void Recount(TStockRow& ARow);
  void RowRemoving(TVSTRow& ARow) override;
  void RowsCleared() override;

  // The stock master's messages every stock list follows: a replaced stock object is
  // followed by code, a removed stock loses its row (or only its stock, see
  // FRemovedStockKeepsRows), ticks and supply/demand changes mark rows dirty. With
  // AFollowDataReset, moving averages refilter and a server reset reaches ServerDataCleared
  // (off for a list whose rows only its own model clears or reloads).
  void SubscribeStockMessages(bool AFollowDataReset = true);
  // A server data reset; the rows go. A view of data the reset leaves (the user's own lists)
  // shows that data again instead.
  virtual void ServerDataCleared() { Clear(); }
  // A stock of the master changed or went: every row of the stock follows (by code).
  void StockItemChanged(const TStockItemPtr& AStock, bool ARemoved);
  void Subscribe(TMessageSubscription ASubscription) {
    FSubscriptions.push_back(std::move(ASubscription));
  }
  void UnsubscribeAll() { FSubscriptions.clear(); }

  std::string FFilterText;
  int FFilteredCount = 0;
  int FNormalVisibleCount = 0;
  QTimer* FFilterTimer = nullptr;
  // The flags that still hide a row while filtered rows are shown (0: none hides it).
  uint32_t FShownFilterHides = ffText;
  // A stock that leaves the master leaves its rows standing without a stock (a list whose
  // rows are the user's own, which the user must still see and remove).
  bool FRemovedStockKeepsRows = false;

 private:
  TStockRow* AddOrUpdateNode(TVSTRow* ATitle, const std::string& AKey, const TStockItemPtr& AStock,
                             bool AHighlight, const std::function<void(TStockRow&)>& ASetup);
  bool RowHidden(const TStockRow& ARow, bool AHasData, uint32_t& AFlags) const;

  std::vector<TMessageSubscription> FSubscriptions;
};

// Upper-cases ASCII letters only (the search text rule).
std::string UpperAscii(const std::string& AText);

}  // namespace vantora
