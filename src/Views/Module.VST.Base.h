#pragma once
// Grid-view base, model half: the one flat list model every grid of the client extends.
//
// Rows live in a vector in display order with a key -> row index map, so a change finds its
// row without a search. Each sortable cell gives its raw value under TVSTRole::Sort (text is
// for display only). Live changes never reach the view one by one: a change marks its row
// dirty, and the refresh tick emits one dataChanged per dirty row range (one for the whole
// list when most rows changed) and re-sorts at most once per AutoRefreshSortInterval.
// Row filtering is a per-row flag; the view hides the rows the model reports.

#include <QAbstractItemModel>
#include <QList>
#include <QTimer>
#include <QVariant>
#include <boost/json/object.hpp>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Platform.Types.h"

namespace vantora {

// Item roles of the grid models (colours are QRgb values: the models need no Qt Gui).
namespace TVSTRole {
enum : int {
  Sort = Qt::UserRole + 1,  // raw value the sort compares (double or text); invalid: equal
  Filtered,                 // bool: the row is hidden by the filter
  TextColor,                // QRgb of the text; absent: default
  Bold,                     // bool
  Background,               // QRgb filling the whole cell
  InsetBackground,          // QRgb filling the cell shrunk by 2 pixels (change flash)
  StaticText,               // text drawn at the cell's left in StaticTextColor
  StaticTextColor,          // QRgb
  CellDraw,                 // TCellDrawKind of a drawn cell
  CellDrawData,             // the drawn cell's values (TDayCandleCell / TPriceRangeCell)
};
}

enum class TVSTRefreshType { vrtInvalidate, vrtRefresh };
enum class TSortDirection { sdAscending, sdDescending };

// One saved column: index, width, display position.
struct TVSTColumnInfo {
  int32_t ColIdx = 0;
  int32_t Width = 0;
  int32_t ColPos = 0;
};

// One row. Views that keep more per row derive from it.
struct TVSTRow {
  virtual ~TVSTRow() = default;
  std::string Key;
  bool Dirty = false;
  bool Filtered = false;
  bool Checked = false;
};

class TVSTBase : public QAbstractItemModel {
  Q_OBJECT

 public:
  explicit TVSTBase(QObject* AParent = nullptr);
  ~TVSTBase() override;

  // --- QAbstractItemModel (flat list)
  QModelIndex index(int ARow, int AColumn, const QModelIndex& AParent = {}) const override;
  QModelIndex parent(const QModelIndex& AChild) const override;
  int rowCount(const QModelIndex& AParent = {}) const override;
  int columnCount(const QModelIndex& AParent = {}) const override;
  QVariant data(const QModelIndex& AIndex, int ARole = Qt::DisplayRole) const override;
  QVariant headerData(int ASection, Qt::Orientation AOrientation,
                      int ARole = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& AIndex) const override;
  bool setData(const QModelIndex& AIndex, const QVariant& AValue, int ARole) override;
  void sort(int AColumn, Qt::SortOrder AOrder = Qt::AscendingOrder) override;

  // --- rows
  int NodeCount() const { return static_cast<int>(FRows.size()); }
  int RowOf(const std::string& AKey) const;  // -1 when absent
  bool Exists(const std::string& AKey) const { return RowOf(AKey) >= 0; }
  TVSTRow* RowAt(int ARow) const;
  // Every row and the key map, in one reset.
  void Clear();

  // --- update bracket: sorts asked for inside it run once at the end
  void BeginUpdate();
  void EndUpdate();
  bool IsUpdating() const { return FUpdateCount > 0; }

  // --- sorting
  int LastSortColumnIndex() const { return FSortColumn; }
  TSortDirection LastSortDirection() const { return FSortDirection; }
  // Sets the sort column (-1: unsorted) and direction without sorting.
  void SetSortState(int AColumn, TSortDirection ADirection);
  // Re-sorts by the sort column and direction; errors are logged, never raised.
  void SortVST(bool AForce = false);
  // Header click: a new column starts AStartDescending ? descending : ascending; the sort
  // column then turns to the other direction and after that to unsorted. Sorts at once.
  void CycleSort(int AColumn, bool AStartDescending);

  // --- refresh timer and throttled re-sort
  bool AutoRefreshEnabled() const { return FAutoRefreshEnabled; }
  void SetAutoRefreshEnabled(bool AValue);
  int AutoRefreshInterval() const { return FAutoRefreshInterval; }
  void SetAutoRefreshInterval(int AValue);
  int AutoRefreshSortInterval() const { return FAutoRefreshSortInterval; }
  void SetAutoRefreshSortInterval(int AValue) { FAutoRefreshSortInterval = AValue; }
  bool AutoSortEnabled() const { return FAutoSortEnabled; }
  void SetAutoSortEnabled(bool AValue);
  bool AutoRefreshNodes() const { return FAutoRefreshNodes; }
  void SetAutoRefreshNodes(bool AValue);
  TVSTRefreshType RefreshType() const { return FRefreshType; }
  void SetRefreshType(TVSTRefreshType AValue);
  TDateTime LastAutoSortTime() const { return FLastAutoSortTime; }
  QTimer* AutoRefreshTimer();
  // The refresh tick (also called by tests).
  void AutoRefreshTimerTimer();

  // --- dirty rows and the short-lived refresh list
  void MarkDirty(int ARow);
  void MarkDirty(const std::string& AKey) { MarkDirty(RowOf(AKey)); }
  int DirtyCount() const { return FDirtyCount; }
  // Emits one dataChanged per run of dirty rows (one for all rows when most are dirty).
  void FlushDirtyRows();
  void AddToRefreshNodeList(int ARow);
  void ClearRefreshNodes() { FRefreshNodeDic.clear(); }
  size_t RefreshNodeCount() const { return FRefreshNodeDic.size(); }

  // --- check boxes
  bool Checkable() const { return FCheckable; }
  void SetCheckable(bool AValue) { FCheckable = AValue; }
  bool IsNodeChecked(int ARow) const;
  void SetNodeChecked(int ARow, bool AIsChecked);
  void ClearNodeChecked(int ARow) { SetNodeChecked(ARow, false); }
  // -1, 0, 1 on the check states (unchecked < checked).
  int CompareNodeCheckState(int ARow1, int ARow2) const;
  void CheckAllNodes(bool AIsAllChecked);
  void SetAllNodesCheckState(bool AChecked);
  bool IsCheckingAll() const { return FIsCheckingAll; }

  bool IsDestroying() const { return FIsDestroying; }

  // --- iteration: ARow in display order (or reverse); setting AStop ends the walk. With
  // ABeginEndUpdate the walk runs inside one update bracket (closed also when it raises).
  using TIterate = std::function<void(int ARow, bool& AStop)>;
  void IterateBase(bool AIsDescending, bool ABeginEndUpdate, const TIterate& AIter);
  void IterateCheckedBase(bool ABeginEndUpdate, const TIterate& AIter);

  // --- number texts
  static std::string GetCommaValueText(double AValue, int ADecimalNumber, bool AHideZero,
                                       const std::string& APostfixText, bool ADispPlusSign);
  static std::string GetCommaValueText(double AValue, bool AHideZero,
                                       const std::string& APostfixText, bool ADispPlusSign);
  static std::string GetCommaValueText(double AValue, int ADecimalNumber, int ADecimalNumber2,
                                       bool AHideZero, const std::string& APostfixText,
                                       bool ADispPlusSign);

  // --- column layout JSON {"<index>":{"ColIdx":i,"Width":w,"ColPos":p},...}
  static boost::json::object ColumnsToJson(const std::vector<TVSTColumnInfo>& AColumns);
  // The entries in the order they are applied (highest position first). Raises
  // EJsonException("Error parsing JSON string") for a layout that cannot be read.
  static std::vector<TVSTColumnInfo> ColumnsFromJson(const boost::json::object& AJO);

 Q_SIGNALS:
  // The whole list should be repainted (refresh tick without AutoRefreshNodes).
  void RepaintAll();
  // Rows whose filtered state changed (display rows, valid at emission).
  void RowsFilterChanged(const QList<int>& ARows);
  // Sort column or direction changed (-1: unsorted).
  void SortStateChanged(int AColumn, Qt::SortOrder AOrder);

 protected:
  // --- supplied by the views
  virtual int ColumnCount() const = 0;
  virtual QVariant ColumnHeader(int AColumn, int ARole) const;
  // A cell's role data; errors are caught by data() so one bad record cannot stop a paint.
  virtual QVariant CellData(const TVSTRow& ARow, int ARowIndex, int AColumn, int ARole) const = 0;

  // Appends a row (begin/end insert) and indexes it; returns its display row.
  int AppendRow(std::unique_ptr<TVSTRow> ARow);
  // Removes one row (begin/end remove); false when the key has no row.
  bool RemoveRowByKey(const std::string& AKey);
  // Removes every row the predicate names, in runs from the end, then re-indexes.
  template <class P>
  void RemoveRowsIf(P APred) {
    for (int i = NodeCount() - 1; i >= 0;) {
      if (!APred(*FRows[static_cast<size_t>(i)])) {
        --i;
        continue;
      }
      int first = i;
      while (first > 0 && APred(*FRows[static_cast<size_t>(first - 1)])) --first;
      RemoveRun(first, i);
      i = first - 1;
    }
  }
  // Sets a row's filtered state; recorded for the next RowsFilterChanged.
  void SetRowFiltered(int ARow, bool AFiltered);
  void EmitFilterChanges();

  bool FIsDestroying = false;

 private:
  void RemoveRun(int AFirst, int ALast);
  void Reindex(int AFrom);

  std::vector<std::unique_ptr<TVSTRow>> FRows;
  std::unordered_map<std::string, int> FIndex;
  int FUpdateCount = 0;
  bool FSortPending = false;
  int FSortColumn = -1;
  TSortDirection FSortDirection = TSortDirection::sdAscending;
  bool FAutoRefreshEnabled = false;
  int FAutoRefreshInterval = 1000;
  int FAutoRefreshSortInterval = 1000;
  bool FAutoSortEnabled = true;
  bool FAutoRefreshNodes = false;
  TVSTRefreshType FRefreshType = TVSTRefreshType::vrtInvalidate;
  TDateTime FLastAutoSortTime = 0;
  QTimer* FAutoRefreshTimer = nullptr;
  int FDirtyCount = 0;
  std::unordered_map<std::string, TDateTime> FRefreshNodeDic;
  QList<int> FFilterChanges;
  bool FCheckable = false;
  bool FIsCheckingAll = false;
};

}  // namespace vantora
