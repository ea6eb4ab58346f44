#pragma once
// Grid-view base, model half: the one list model every grid of the client extends.
//
// Rows live in a vector in display order with a key -> row map, so a change finds its row
// without a search, and a stock code -> rows index, so live ticks and stock removals reach
// every row that shows a stock whatever the row's key (rows may have no stock). Each
// sortable cell gives its raw value under TVSTRole::Sort (text is for display only). Live
// changes never reach the view one by one: a change marks its row dirty, and the refresh
// tick emits one dataChanged per dirty row range (one for the whole list when most rows
// changed) and re-sorts at most once per AutoRefreshSortInterval. Row filtering is a per-row
// flag; the view hides the rows the model reports.
//
// Columns are declared, not coded: a view hands the base one table of TVSTColumn (caption,
// position, width, alignment, visibility, debug flag, and a stock field or small callbacks)
// and the base answers column count, headers, widths, positions, visibility and cell data
// from it, adding what every grid shares: the name cell's fading highlight of a new row, the
// light-green mark of the name cell, the change flash and the line under every fifth row.
//
// Rows may have two levels: a grid set up with SetTwoLevel has title rows at the top level
// and the item rows as their children. Title rows keep their own order (TVSTTitleRows::Order,
// whatever the sort column and direction), children sort inside their title; title rows show
// no stock, are never filtered and are not counted. A top-level row is addressed by its display
// row (int) as in a flat list; any row by its TVSTRow (IndexOf, NodeOf, MarkDirty, RefreshNode).

#include <QAbstractItemModel>
#include <QList>
#include <QString>
#include <QTimer>
#include <QVariant>
#include <boost/json/object.hpp>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "Data.StockItems.h"
#include "Module.VST.StockColumns.h"
#include "Platform.Types.h"

namespace vantora {

// Item roles of the grid models (colours are QRgb values: the models need no Qt Gui).
namespace TVSTRole {
enum : int {
  Sort = Qt::UserRole + 1,  // raw value the sort compares (double, text, or a QVariantList
                            // of them compared part by part for tie-breaks); invalid: equal
  Filtered,                 // bool: the row is hidden by the filter
  TextColor,                // QRgb of the text; absent: default
  Bold,                     // bool
  Background,               // QRgb filling the whole cell
  InsetBackground,          // QRgb filling the cell shrunk by 2 pixels (change flash)
  StaticText,               // text drawn at the cell's left in StaticTextColor
  StaticTextColor,          // QRgb
  CellDraw,                 // TCellDrawKind of a drawn cell
  CellDrawData,             // the drawn cell's values (TDayCandleCell / TPriceRangeCell)
  RowBand,                  // bool: the line under every fifth row is drawn under this cell
  TitleLines,               // bool: lines along the top and bottom of a title row's cell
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
  std::string Key;  // unique over every row of the grid, title rows and children alike
  // The stock the row shows (none for rows without one); set through TVSTBase::SetRowStock,
  // which keeps the stock code index. StockCode is the code the row is indexed under.
  TStockItemPtr Stock;
  std::string StockCode;
  TDateTime HighlightTime = 0;  // 0: not highlighted
  int Pos = 0;                  // display row among its siblings, kept by the base
  bool Dirty = false;
  bool Filtered = false;
  bool Checked = false;
  bool Expanded = false;       // a title row's children are shown
  bool FilterPending = false;  // its filtered state is still to be reported
  // Two-level grids: the title row of a child row (nullptr at the top level) and a title
  // row's children in display order.
  TVSTRow* Parent = nullptr;
  std::vector<std::unique_ptr<TVSTRow>> Children;
};

// How the title rows of a two-level grid sort and look. Title rows carry no column table of
// their own: Text gives column 0's text, Cell answers any role of any cell (an invalid value:
// the default); by default a title row is bold in every column, filled with Background and
// drawn with a line along the top and the bottom of each cell.
struct TVSTTitleRows {
  // Order of two title rows (<0, 0, >0), kept whatever the sort column and direction;
  // unset: the order they came in.
  std::function<int(const TVSTRow&, const TVSTRow&)> Order;
  std::function<QVariant(const TVSTRow&)> Text;
  std::function<QVariant(const TVSTRow&, int AColumn, int ARole)> Cell;
  // Fill of a title row's cells (0: none); unset: light yellow #FEF395.
  std::function<TRgb(const TVSTRow&)> Background;
  bool Bold = true;
  bool Lines = true;
};

constexpr TRgb clTitleRow = MakeRgb(0xFE, 0xF3, 0x95);

// ---- declarative columns ----

// One column of a grid. Either Field names a shared stock column (texts, sort values and
// colours from TStockColumns) or the callbacks give the cell; a callback that is set wins
// over the field for its role. Text and Sort give a QVariant (a number or a QString; an
// invalid sort value compares equal); Color gives a TRgb (0: the default colour); Flash
// says the cell's value changed just now (the change flash); Role answers any other role.
struct TVSTColumn {
  using TValue = std::function<QVariant(const TVSTRow&)>;
  std::string Caption;
  int Pos = -1;  // default display position; -1: the column's index
  int Width = 80;
  TColumnAlign Align = TColumnAlign::Left;
  bool Visible = true;       // shown by default
  bool Debug = false;        // shown only while the debug columns are
  bool FilterFlags = false;  // shown while filtered rows are shown
  TStockField Field = TStockField::None;
  bool NameCell = false;  // carries the new-row highlight and the mark (Field Name: always)
  TColumnAlign HeaderAlign = TColumnAlign::Left;
  bool HeaderAlignSet = false;  // header alignment other than the cells'
  TValue Text;
  TValue Sort;
  std::function<TRgb(const TVSTRow&)> Color;
  std::function<bool(const TVSTRow&)> Bold;
  std::function<bool(const TVSTRow&)> Flash;
  std::function<QVariant(const TVSTRow&, int ARole)> Role;
};
using TVSTColumns = std::vector<TVSTColumn>;

namespace vstdetail {
inline QVariant ToVariant(const QVariant& AValue) { return AValue; }
inline QVariant ToVariant(const QString& AValue) { return AValue; }
inline QVariant ToVariant(const std::string& AValue) { return QString::fromStdString(AValue); }
inline QVariant ToVariant(const char* AValue) { return QString::fromUtf8(AValue); }
template <class T>
requires std::is_arithmetic_v<T> QVariant ToVariant(T AValue) {
  return static_cast<double>(AValue);
}
}  // namespace vstdetail

// A column table row for rows of type R, written as a chain:
//   TColumnOf<TMyRow>("시간", 80, TColumnAlign::Center).Text([](const TMyRow& R) { ... })
// The typed callbacks are stored as TVSTColumn callbacks; a TColumnOf is a TVSTColumn.
template <class R>
struct TColumnOf : TVSTColumn {
  TColumnOf(std::string ACaption, int AWidth, TColumnAlign AAlign = TColumnAlign::Left) {
    Caption = std::move(ACaption);
    Width = AWidth;
    Align = AAlign;
  }
  TColumnOf& At(int APos) {
    Pos = APos;
    return *this;
  }
  TColumnOf& Hidden() {
    Visible = false;
    return *this;
  }
  TColumnOf& InDebug() {
    Debug = true;
    return *this;
  }
  TColumnOf& Stock(TStockField AField) {
    Field = AField;
    return *this;
  }
  TColumnOf& Name() {
    NameCell = true;
    return *this;
  }
  TColumnOf& Header(TColumnAlign AAlign) {
    HeaderAlign = AAlign;
    HeaderAlignSet = true;
    return *this;
  }
  template <class F>
  TColumnOf& Text(F AFn) {
    TVSTColumn::Text = [f = std::move(AFn)](const TVSTRow& ARow) {
      return vstdetail::ToVariant(f(static_cast<const R&>(ARow)));
    };
    return *this;
  }
  template <class F>
  TColumnOf& Sort(F AFn) {
    TVSTColumn::Sort = [f = std::move(AFn)](const TVSTRow& ARow) {
      return vstdetail::ToVariant(f(static_cast<const R&>(ARow)));
    };
    return *this;
  }
  template <class F>
  TColumnOf& Color(F AFn) {
    TVSTColumn::Color = [f = std::move(AFn)](const TVSTRow& ARow) -> TRgb {
      return f(static_cast<const R&>(ARow));
    };
    return *this;
  }
  template <class F>
  TColumnOf& Bold(F AFn) {
    TVSTColumn::Bold = [f = std::move(AFn)](const TVSTRow& ARow) -> bool {
      return f(static_cast<const R&>(ARow));
    };
    return *this;
  }
  TColumnOf& Bold() {
    TVSTColumn::Bold = [](const TVSTRow&) { return true; };
    return *this;
  }
  template <class F>
  TColumnOf& Flash(F AFn) {
    TVSTColumn::Flash = [f = std::move(AFn)](const TVSTRow& ARow) -> bool {
      return f(static_cast<const R&>(ARow));
    };
    return *this;
  }
  template <class F>
  TColumnOf& Role(F AFn) {
    TVSTColumn::Role = [f = std::move(AFn)](const TVSTRow& ARow, int ARole) -> QVariant {
      return f(static_cast<const R&>(ARow), ARole);
    };
    return *this;
  }
};

// The title rows of a two-level grid whose rows are of type R, written as a chain:
//   TTitleRowsOf<TMyRow>().Text([](const TMyRow& R) { return R.Day; }).Order(...)
template <class R>
struct TTitleRowsOf : TVSTTitleRows {
  // Text of column 0 (the other columns show none unless Cell gives one).
  template <class F>
  TTitleRowsOf& Text(F AFn) {
    TVSTTitleRows::Text = [f = std::move(AFn)](const TVSTRow& ARow) {
      return vstdetail::ToVariant(f(static_cast<const R&>(ARow)));
    };
    return *this;
  }
  // Any role of any cell of a title row (a static text, a colour); an invalid value: the
  // default.
  template <class F>
  TTitleRowsOf& Cell(F AFn) {
    TVSTTitleRows::Cell = [f = std::move(AFn)](const TVSTRow& ARow, int AColumn, int ARole) {
      return QVariant(f(static_cast<const R&>(ARow), AColumn, ARole));
    };
    return *this;
  }
  // Ascending by the key a function gives (a number or a text); descending when ADescending.
  template <class F>
  TTitleRowsOf& OrderBy(F AFn, bool ADescending = false) {
    Order = [f = std::move(AFn), ADescending](const TVSTRow& A, const TVSTRow& B) {
      const auto a = f(static_cast<const R&>(A));
      const auto b = f(static_cast<const R&>(B));
      const int c = a < b ? -1 : (b < a ? 1 : 0);
      return ADescending ? -c : c;
    };
    return *this;
  }
  template <class F>
  TTitleRowsOf& Fill(F AFn) {
    Background = [f = std::move(AFn)](const TVSTRow& ARow) -> TRgb {
      return f(static_cast<const R&>(ARow));
    };
    return *this;
  }
  TTitleRowsOf& NoLines() {
    Lines = false;
    return *this;
  }
};

class TVSTBase : public QAbstractItemModel {
  Q_OBJECT

 public:
  explicit TVSTBase(QObject* AParent = nullptr);
  ~TVSTBase() override;

  // --- QAbstractItemModel (a flat list, or title rows with children)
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
  // The display row of a key (among its siblings for a child row); -1 when absent.
  int RowOf(const std::string& AKey) const;
  bool Exists(const std::string& AKey) const { return RowOf(AKey) >= 0; }
  TVSTRow* RowAt(int ARow) const;
  TVSTRow* RowByKey(const std::string& AKey) const;
  TStockItemPtr StockAt(int ARow) const;
  // The row the grid's view focused last (-1 when none or gone); the view reports it.
  int FocusedRow() const {
    const TVSTRow* row = FocusedNode();
    return row && !row->Parent ? row->Pos : -1;
  }
  void SetFocusedRow(int ARow);
  // Every row, the key map and the stock code index, in one reset.
  void Clear();

  // --- two-level rows
  // Title rows at the top level, items as their children (set once, before rows come).
  void SetTwoLevel(const TVSTTitleRows& ATitles);
  bool TwoLevel() const { return FTwoLevel; }
  bool IsTitleRow(const TVSTRow& ARow) const { return FTwoLevel && !ARow.Parent; }
  // Every row, titles and children.
  int TotalNodeCount() const { return FTotalCount; }
  // The row of a model index and back (nullptr / invalid when none).
  TVSTRow* NodeOf(const QModelIndex& AIndex) const;
  QModelIndex IndexOf(const TVSTRow& ARow, int AColumn = 0) const;
  // Every row in display order, each title row before its children.
  template <class F>
  void ForEachNode(F AFn) const {
    for (const auto& r : FRows) {
      AFn(*r);
      for (const auto& c : r->Children) AFn(*c);
    }
  }
  // Expand and collapse: the model keeps each title row's state, the view follows it.
  void ExpandNode(TVSTRow& ATitle);
  void SetExpanded(TVSTRow& ATitle, bool AExpanded);
  void ExpandAll();
  void CollapseAll();
  // Asks the grid's view to focus a row and scroll it to the top (a title row after a load).
  void RequestFocus(const TVSTRow& ARow) { Q_EMIT FocusRequested(IndexOf(ARow)); }
  // The focused row of any level (nullptr when none or gone).
  TVSTRow* FocusedNode() const { return FFocusedKey.empty() ? nullptr : RowByKey(FFocusedKey); }
  void SetFocusedNode(const TVSTRow* ARow) { FFocusedKey = ARow ? ARow->Key : std::string(); }

  // --- stock code index: every row that shows a stock, whatever its key
  // The rows of a stock code (nullptr when none).
  const std::vector<TVSTRow*>* RowsOfStock(const std::string& AStockCode) const;
  // Live data of a stock: marks each of its rows dirty (execution ticks, supply/demand).
  void StockChanged(const std::string& AStockCode);
  size_t IndexedStockCount() const { return FStockIndex.size(); }

  // --- columns, from the table the view set
  const TVSTColumns& Columns() const { return *FColumns; }
  const TVSTColumn* Column(int AColumn) const;
  // Default display position and width of a column.
  int ColumnPosition(int AColumn) const;
  int ColumnWidth(int AColumn) const;
  // Whether a column is shown now (its own visibility, the debug toggle, the filter-flag
  // column while filtered rows are shown).
  bool IsColumnVisible(int AColumn) const;
  bool DebugHeaderVisible() const { return FDebugHeaderVisible; }
  void ToggleDebugHeaderVisible();
  bool ShowFilteredNodes() const { return FShowFilteredNodes; }

  // --- what every grid shares in its cells
  // The line under every fifth row (on by default).
  bool RowBands() const { return FRowBands; }
  void SetRowBands(bool AValue) { FRowBands = AValue; }
  // The change flash of price and volume cells (on by default).
  bool ChangeFlash() const { return FChangeFlash; }
  void SetChangeFlash(bool AValue) { FChangeFlash = AValue; }
  // The sort glyph in the header (on by default); the sort itself is the same either way.
  bool SortGlyphs() const { return FSortGlyphs; }
  void SetSortGlyphs(bool AValue) { FSortGlyphs = AValue; }
  // The row's highlight level now (0 when none or faded).
  int HighlightLevel(int ARow) const;

  // --- update bracket: sorts asked for inside it run once at the end
  void BeginUpdate();
  void EndUpdate();
  bool IsUpdating() const { return FUpdateCount > 0; }

  // --- sorting
  int LastSortColumnIndex() const { return FSortColumn; }
  TSortDirection LastSortDirection() const { return FSortDirection; }
  // Sets the sort column (-1: unsorted) and direction without sorting.
  void SetSortState(int AColumn, TSortDirection ADirection);
  // One order of the rows whatever the sort column (<0, 0, >0); the direction still applies
  // and a list without a sort column stays unsorted. Unset: by the sort column's values.
  void SetRowOrder(std::function<int(const TVSTRow&, const TVSTRow&)> AOrder) {
    FRowOrder = std::move(AOrder);
  }
  // Re-sorts by the sort column and direction; errors are logged, never raised.
  void SortVST(bool AForce = false);
  // Re-sorts once the event loop has finished what it is doing: a burst of new rows (a
  // server's list changes in one read) costs one sort instead of one per row.
  void SortSoon();
  // The order of the rows while no column sorts them (unset: the order they came in).
  void SetNaturalOrder(std::function<int(const TVSTRow&, const TVSTRow&)> AOrder) {
    FNaturalOrder = std::move(AOrder);
  }
  // The same order given as each row's sort value (a number, a text or a list compared part by
  // part), ascending.
  void SetDefaultSortKey(std::function<QVariant(const TVSTRow&)> AKey);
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
  void MarkDirty(const std::string& AKey) { MarkDirty(RowByKey(AKey)); }
  void MarkDirty(TVSTRow* ARow);
  int DirtyCount() const { return FDirtyCount; }
  // Emits one dataChanged per run of dirty rows (one for all rows when most are dirty).
  void FlushDirtyRows();
  // Repaints one row now (-1 and rows out of range: nothing).
  void RefreshNode(int ARow);
  void RefreshNode(const TVSTRow* ARow);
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
  // Header check marks of the columns (the header's CheckStateRole).
  bool IsColumnChecked(int AColumn) const;
  void SetColumnChecked(int AColumn, bool AChecked);
  // Every column unchecked.
  void ClearColumnsChecked();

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

  // --- column fitting: the visible columns' minimum widths (display order) and the header's
  // width give the widths that fill it: the spare width (less 22 pixels) shared out evenly,
  // the remainder to the last column; a spare smaller than the column count all to the last.
  static std::vector<int> SpringColumnWidths(const std::vector<int>& AMinWidths, int AHeaderWidth);

  // --- column layout JSON {"<index>":{"ColIdx":i,"Width":w,"ColPos":p},...}
  static boost::json::object ColumnsToJson(const std::vector<TVSTColumnInfo>& AColumns);
  // The entries in the order they are applied (highest position first). Raises
  // EJsonException("Error parsing JSON string") for a layout that cannot be read.
  static std::vector<TVSTColumnInfo> ColumnsFromJson(const boost::json::object& AJO);

 Q_SIGNALS:
  // Columns shown or hidden (debug columns, filter-flag column).
  void ColumnsVisibilityChanged();
  // The whole list should be repainted (refresh tick without AutoRefreshNodes).
  void RepaintAll();
  // Rows whose filtered state changed (display rows, valid at emission): top-level rows by
  // their display row, child rows by their index.
  void RowsFilterChanged(const QList<int>& ARows);
  void ChildRowsFilterChanged(const QModelIndexList& ARows);
  // A title row's children shown or hidden; all of them (ExpandAll, CollapseAll).
  void ExpandChanged(const QModelIndex& ATitle, bool AExpanded);
  void ExpandAllChanged(bool AExpanded);
  // RequestFocus.
  void FocusRequested(const QModelIndex& AIndex);
  // Sort column or direction changed (-1: unsorted).
  void SortStateChanged(int AColumn, Qt::SortOrder AOrder);

 protected:
  // --- supplied by the views
  // The column table (static storage: the base keeps the reference).
  void SetColumns(const TVSTColumns& AColumns) { FColumns = &AColumns; }
  virtual int ColumnCount() const { return static_cast<int>(FColumns->size()); }
  virtual QVariant ColumnHeader(int AColumn, int ARole) const;
  // A cell's role data, from the column table; errors are caught by data() so one bad
  // record cannot stop a paint.
  virtual QVariant CellData(const TVSTRow& ARow, int ARowIndex, int AColumn, int ARole) const;
  // What a row shows of its stock beyond the stock itself (the supply/demand snapshot, the
  // logic result, bold fields).
  virtual void FillCellArgs(const TVSTRow&, TStockCellArgs&) const {}
  // The name cell's own background when the row is not highlighted (the light-green mark).
  virtual TRgb NameMark(const TVSTRow&) const { return 0; }

  // The new-row highlight is set and at most a minute old.
  bool IsHighlightActive(const TVSTRow& ARow) const;
  // The name cell's highlight: background and white text while it fades.
  QVariant HighlightData(const TVSTRow& ARow, int ARole, const QVariant& AData) const;

  // Sets the row's stock and keeps the stock code index (nullptr: the row shows none).
  void SetRowStock(TVSTRow& ARow, const TStockItemPtr& AStock);

  // Appends a row (begin/end insert) and indexes it (key and stock); returns its display row.
  int AppendRow(std::unique_ptr<TVSTRow> ARow);
  // Inserts a row at a display position (clamped to the list) and indexes it.
  int InsertRow(int APosition, std::unique_ptr<TVSTRow> ARow);
  // Appends a child row to a title row of a two-level grid and indexes it.
  TVSTRow* AppendChild(TVSTRow& ATitle, std::unique_ptr<TVSTRow> ARow);
  // Removes one row (begin/end remove), a title row with its children; false when the key
  // has no row.
  bool RemoveRowByKey(const std::string& AKey);
  // Removes every row the predicate names (a title row with its children), in runs from the
  // end, then re-indexes.
  template <class P>
  void RemoveRowsIf(P APred) {
    RemoveRowsWhere(FRows, nullptr, APred);
    for (const auto& r : FRows)
      if (!r->Children.empty()) RemoveRowsWhere(r->Children, r.get(), APred);
  }
  // A row is about to go (RemoveRowByKey, RemoveRowsIf); every row went (Clear).
  virtual void RowRemoving(TVSTRow&) {}
  virtual void RowsCleared() {}
  // Sets a row's filtered state; recorded for the next RowsFilterChanged.
  void SetRowFiltered(int ARow, bool AFiltered);
  void SetNodeFiltered(TVSTRow& ARow, bool AFiltered);
  void EmitFilterChanges();

  bool FIsDestroying = false;
  bool FDebugHeaderVisible = false;
  bool FShowFilteredNodes = false;

 private:
  using TRowList = std::vector<std::unique_ptr<TVSTRow>>;
  template <class P>
  void RemoveRowsWhere(TRowList& AList, TVSTRow* AParent, P& APred) {
    for (int i = static_cast<int>(AList.size()) - 1; i >= 0;) {
      if (!APred(*AList[static_cast<size_t>(i)])) {
        --i;
        continue;
      }
      int first = i;
      while (first > 0 && APred(*AList[static_cast<size_t>(first - 1)])) --first;
      RemoveRun(AParent, first, i);
      i = first - 1;
    }
  }
  void RemoveRun(TVSTRow* AParent, int AFirst, int ALast);
  void Forget(TVSTRow& ARow);
  static void Reindex(TRowList& AList, int AFrom);
  void FlushList(TRowList& AList, const TVSTRow* AParent, int ADirty, int ALast);
  QVariant TitleData(const TVSTRow& ARow, int AColumn, int ARole) const;
  void IndexStock(TVSTRow& ARow);
  void UnindexStock(TVSTRow& ARow);

  static const TVSTColumns& NoColumns();
  const TVSTColumns* FColumns = &NoColumns();
  std::vector<std::unique_ptr<TVSTRow>> FRows;
  std::unordered_map<std::string, TVSTRow*> FIndex;
  std::unordered_map<std::string, std::vector<TVSTRow*>> FStockIndex;
  bool FRowBands = true;
  bool FChangeFlash = true;
  bool FSortGlyphs = true;
  std::string FFocusedKey;
  std::vector<bool> FColumnChecked;
  int FUpdateCount = 0;
  bool FSortPending = false;
  bool FSortSoonPosted = false;
  int FSortColumn = -1;
  TSortDirection FSortDirection = TSortDirection::sdAscending;
  bool FAutoRefreshEnabled = false;
  int FAutoRefreshInterval = 1000;
  int FAutoRefreshSortInterval = 1000;
  bool FAutoSortEnabled = true;
  bool FAutoRefreshNodes = false;
  TVSTRefreshType FRefreshType = TVSTRefreshType::vrtInvalidate;
  std::function<int(const TVSTRow&, const TVSTRow&)> FRowOrder;
  TDateTime FLastAutoSortTime = 0;
  QTimer* FAutoRefreshTimer = nullptr;
  int FDirtyCount = 0;
  std::unordered_map<std::string, TDateTime> FRefreshNodeDic;
  std::vector<TVSTRow*> FFilterChanges;
  bool FTwoLevel = false;
  TVSTTitleRows FTitles;
  std::function<int(const TVSTRow&, const TVSTRow&)> FNaturalOrder;
  int FTotalCount = 0;
  bool FCheckable = false;
  bool FIsCheckingAll = false;
};

}  // namespace vantora
