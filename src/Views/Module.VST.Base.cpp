/*
 * Implements a Qt item model for a grid that is either flat or two-level, where each title row
 * owns its child rows. Rows are owned by unique pointers in FRows or in a title's Children. Each
 * row keeps its Pos and Parent, so an index can be rebuilt from the row itself. FIndex maps keys
 * to rows and FStockIndex maps stock codes to rows. Cell values come from column callbacks and
 * stock-field helpers, with highlight, flash and name colours laid on top. Dirty rows, filter
 * flips and sorts wait while BeginUpdate is open; EndUpdate, the auto-refresh timer or
 * FlushDirtyRows then sends them as ranged signals.
 */
#include "Module.VST.Base.h"

#include <QTimer>
#include <algorithm>
#include <cmath>
#include <numeric>

#include "Platform.DateTime.h"
#include "Platform.Format.h"
#include "Platform.Guard.h"
#include "Platform.JsonRead.h"
#include "Utils.MyDebug.h"

namespace vantora {

namespace {

// A precomputed sort value: none < number < text.
struct TSortKey {
  // Kind also orders keys of different kinds, so any number sorts before any text and any text
  // before any list.
  int Kind = 0;  // 0 none (equal), 1 number, 2 text, 3 a list compared part by part
  double Num = 0;
  QString Text;
  std::vector<TSortKey> Parts;
};

TSortKey MakeSortKey(const QVariant& AValue) {
  TSortKey k;
  if (!AValue.isValid()) return k;
  if (AValue.typeId() == QMetaType::QString) {
    k.Kind = 2;
    k.Text = AValue.toString();
  } else if (AValue.typeId() == QMetaType::QVariantList) {
    k.Kind = 3;
    for (const QVariant& part : AValue.toList()) k.Parts.push_back(MakeSortKey(part));
  } else {
    bool ok = false;
    // A failed conversion leaves ok false, so the value is treated like an invalid one.
    k.Num = AValue.toDouble(&ok);
    k.Kind = ok ? 1 : 0;
  }
  return k;
}

// Returns -1, 0 or 1. Keys of different kinds are ordered by Kind alone; only keys of the same
// kind compare their contents.
int CompareKeys(const TSortKey& A, const TSortKey& B) {
  if (A.Kind != B.Kind) return A.Kind < B.Kind ? -1 : 1;
  if (A.Kind == 1) return A.Num < B.Num ? -1 : (B.Num < A.Num ? 1 : 0);
  // QString::compare with its default case sensitivity, so "B" sorts before "a".
  if (A.Kind == 2) return A.Text.compare(B.Text);
  if (A.Kind == 3) {
    // Ties of the first part go to the next one.
    for (size_t i = 0; i < A.Parts.size() && i < B.Parts.size(); ++i)
      if (const int c = CompareKeys(A.Parts[i], B.Parts[i])) return c;
    // A list that is a prefix of the other sorts first: {1} comes before {1, 2}.
    return A.Parts.size() < B.Parts.size() ? -1 : (B.Parts.size() < A.Parts.size() ? 1 : 0);
  }
  return 0;
}

}  // namespace

// Rows, indexes and timers start empty; SetTwoLevel must be called before any child row is added.
TVSTBase::TVSTBase(QObject* AParent) : QAbstractItemModel(AParent) {}

TVSTBase::~TVSTBase() {
  // Set before the timer stops so that code running during teardown can tell the model is going
  // away.
  FIsDestroying = true;
  // The timer is a QObject child and is deleted later with this object; stopping it here keeps a
  // late tick from reaching a half-destroyed model.
  if (FAutoRefreshTimer) FAutoRefreshTimer->stop();
}

// ---- QAbstractItemModel ------------------------------------------------------------------

// A row's index carries its title row (nullptr at the top level), so a child's index stays
// valid while its title moves.
QModelIndex TVSTBase::index(int ARow, int AColumn, const QModelIndex& AParent) const {
  // Columns are checked for every level because children share the grid's column set.
  if (ARow < 0 || AColumn < 0 || AColumn >= ColumnCount()) return {};
  // Top-level indexes carry a null internal pointer; NodeOf reads that as "look in FRows".
  if (!AParent.isValid()) return ARow < NodeCount() ? createIndex(ARow, AColumn) : QModelIndex();
  const TVSTRow* title = FTwoLevel ? NodeOf(AParent) : nullptr;
  // Only a top-level title may have children, so an index under a child row is refused and the
  // tree stays two levels deep.
  if (!title || title->Parent || ARow >= static_cast<int>(title->Children.size())) return {};
  return createIndex(ARow, AColumn, title);
}

// A child's internal pointer is its title, and the title's Pos is its row in FRows. A top-level
// index has a null pointer and so gets the invalid root.
QModelIndex TVSTBase::parent(const QModelIndex& AChild) const {
  const auto* title = static_cast<const TVSTRow*>(AChild.internalPointer());
  return AChild.isValid() && title ? createIndex(title->Pos, 0) : QModelIndex();
}

int TVSTBase::rowCount(const QModelIndex& AParent) const {
  if (!AParent.isValid()) return NodeCount();
  // Only column 0 of a title expands, as Qt's tree views expect.
  if (!FTwoLevel || AParent.column() != 0) return 0;
  const TVSTRow* title = NodeOf(AParent);
  return title && !title->Parent ? static_cast<int>(title->Children.size()) : 0;
}

// Turns any index of this model back into its row, or nullptr for a stale, foreign or out-of-range
// index. Every other method goes through it before touching a row.
TVSTRow* TVSTBase::NodeOf(const QModelIndex& AIndex) const {
  if (!AIndex.isValid() || AIndex.model() != this) return nullptr;
  const auto* title = static_cast<const TVSTRow*>(AIndex.internalPointer());
  // A non-null internal pointer names the title whose Children list holds the row.
  const TRowList& list = title ? title->Children : FRows;
  const int row = AIndex.row();
  return row >= 0 && row < static_cast<int>(list.size()) ? list[static_cast<size_t>(row)].get()
                                                         : nullptr;
}

QModelIndex TVSTBase::IndexOf(const TVSTRow& ARow, int AColumn) const {
  // Works for both levels: a top-level row has a null Parent, which matches the null pointer that
  // index uses for the root.
  return createIndex(ARow.Pos, AColumn, ARow.Parent);
}

int TVSTBase::columnCount(const QModelIndex& AParent) const {
  if (!AParent.isValid()) return ColumnCount();
  // A title row's children have the grid's columns.
  const TVSTRow* title = FTwoLevel ? NodeOf(AParent) : nullptr;
  return title && !title->Parent ? ColumnCount() : 0;
}

// Filtered is answered for titles and children alike, before title rows take their own path.
QVariant TVSTBase::data(const QModelIndex& AIndex, int ARole) const {
  const TVSTRow* node = NodeOf(AIndex);
  if (!node || AIndex.column() >= ColumnCount()) return {};
  const TVSTRow& row = *node;
  if (ARole == TVSTRole::Filtered) return row.Filtered;
  if (FTwoLevel && !row.Parent) {
    try {
      return TitleData(row, AIndex.column(), ARole);
    } catch (...) {
      return {};  // as for any cell: one bad record must not stop the painting
    }
  }
  // RowBand is true on every fifth row only, at positions 4, 9, 14 and so on.
  if (ARole == TVSTRole::RowBand) return FRowBands && row.Pos % 5 == 4;
  if (ARole == Qt::CheckStateRole) {
    if (!FCheckable || AIndex.column() != 0) return {};
    return row.Checked ? Qt::Checked : Qt::Unchecked;
  }
  // CellData runs column callbacks, so any exception they throw is swallowed here and the cell
  // just shows nothing.
  try {
    return CellData(row, AIndex.row(), AIndex.column(), ARole);
  } catch (...) {
    // One bad record must not stop the grid from painting.
    return {};
  }
}

// A column's Cell callback wins when it returns a valid value; otherwise the defaults apply. Only
// column 0 shows text.
QVariant TVSTBase::TitleData(const TVSTRow& ARow, int AColumn, int ARole) const {
  if (FTitles.Cell) {
    QVariant v = FTitles.Cell(ARow, AColumn, ARole);
    if (v.isValid()) return v;
  }
  switch (ARole) {
    case Qt::DisplayRole:
      return AColumn == 0 && FTitles.Text ? FTitles.Text(ARow) : QVariant();
    case TVSTRole::Bold:
      return FTitles.Bold ? QVariant(true) : QVariant();
    case TVSTRole::Background: {
      // A Background callback or the clTitleRow default returning 0 yields no value, so the view
      // keeps its own background.
      const TRgb bg = FTitles.Background ? FTitles.Background(ARow) : clTitleRow;
      return bg ? QVariant(bg) : QVariant();
    }
    case TVSTRole::TitleLines:
      return FTitles.Lines ? QVariant(true) : QVariant();
    default:
      return {};
  }
}

QVariant TVSTBase::headerData(int ASection, Qt::Orientation AOrientation, int ARole) const {
  if (AOrientation != Qt::Horizontal || ASection < 0 || ASection >= ColumnCount()) return {};
  return ColumnHeader(ASection, ARole);
}

const TVSTColumns& TVSTBase::NoColumns() {
  static const TVSTColumns none;
  return none;
}

const TVSTColumn* TVSTBase::Column(int AColumn) const {
  if (AColumn < 0 || AColumn >= static_cast<int>(FColumns->size())) return nullptr;
  return &(*FColumns)[static_cast<size_t>(AColumn)];
}

// A header keeps its own alignment only when HeaderAlignSet is true; otherwise it follows the cell
// alignment of the column.
QVariant TVSTBase::ColumnHeader(int AColumn, int ARole) const {
  const TVSTColumn* c = Column(AColumn);
  if (!c) return {};
  if (ARole == Qt::DisplayRole) return QString::fromStdString(c->Caption);
  if (ARole == Qt::CheckStateRole)
    return IsColumnChecked(AColumn) ? QVariant(Qt::Checked) : QVariant();
  if (ARole == Qt::TextAlignmentRole)
    return TStockColumns::Alignment(c->HeaderAlignSet ? c->HeaderAlign : c->Align);
  return {};
}

// Builds a value in layers. The stock-field helper gives the base value for stock columns, the
// column's role callback may replace it, and for name cells a live highlight or name mark replaces
// the colour roles last.
QVariant TVSTBase::CellData(const TVSTRow& ARow, int, int AColumn, int ARole) const {
  const TVSTColumn* c = Column(AColumn);
  if (!c) return {};
  if (ARole == Qt::TextAlignmentRole) return TStockColumns::Alignment(c->Align);
  QVariant v;
  if (c->Field != TStockField::None) {
    // A stock column on a row without a stock shows nothing in any role.
    if (!ARow.Stock) return {};
    // Skips building the stock arguments when change flashing is off, since the inset colour would
    // be dropped anyway.
    if (ARole == TVSTRole::InsetBackground && !FChangeFlash) return {};
    TStockCellArgs args;
    args.Stock = ARow.Stock.get();
    FillCellArgs(ARow, args);
    v = TStockColumns::Data(args, c->Field, ARole);
  }
  switch (ARole) {
    case Qt::DisplayRole:
      if (c->Text) v = c->Text(ARow);
      break;
    case TVSTRole::Sort:
      if (c->Sort) v = c->Sort(ARow);
      break;
    case TVSTRole::TextColor:
      if (c->Color) {
        // A colour of 0 counts as "no colour", so the stock helper's colour stays.
        if (const TRgb rgb = c->Color(ARow)) v = rgb;
      }
      break;
    case TVSTRole::Bold:
      // A Bold callback returning false clears any bold value the stock helper set.
      if (c->Bold) v = c->Bold(ARow) ? QVariant(true) : QVariant();
      break;
    case TVSTRole::InsetBackground:
      if (c->Flash && FChangeFlash && c->Flash(ARow)) v = clChangeFlash;
      break;
    default:
      // Roles without a case of their own go to the Role callback; an invalid result keeps the
      // stock value.
      if (c->Role) {
        QVariant own = c->Role(ARow, ARole);
        if (own.isValid()) v = std::move(own);
      }
      break;
  }
  if ((c->NameCell || c->Field == TStockField::Name) &&
      (ARole == TVSTRole::Background || ARole == TVSTRole::TextColor)) {
    // A running highlight beats the name mark, so a row that just changed shows the highlight even
    // when it is marked.
    if (IsHighlightActive(ARow)) return HighlightData(ARow, ARole, v);
    if (ARole == TVSTRole::Background) {
      if (const TRgb mark = NameMark(ARow)) return mark;
    }
  }
  return v;
}

int TVSTBase::ColumnPosition(int AColumn) const {
  const TVSTColumn* c = Column(AColumn);
  // A negative Pos means no saved position, so the column keeps its model order.
  return c && c->Pos >= 0 ? c->Pos : AColumn;
}

int TVSTBase::ColumnWidth(int AColumn) const {
  const TVSTColumn* c = Column(AColumn);
  // 80 is the width given for a column index outside the column set.
  return c ? c->Width : 80;
}

bool TVSTBase::IsColumnVisible(int AColumn) const {
  const TVSTColumn* c = Column(AColumn);
  if (!c) return false;
  // While filtered nodes are shown, filter-flag columns appear even when hidden or marked for
  // debug.
  if (c->FilterFlags && FShowFilteredNodes) return true;
  if (c->Debug) return FDebugHeaderVisible;
  return c->Visible;
}

void TVSTBase::ToggleDebugHeaderVisible() {
  FDebugHeaderVisible = !FDebugHeaderVisible;
  Q_EMIT ColumnsVisibilityChanged();
}

// ---- highlight ---------------------------------------------------------------------------

int TVSTBase::HighlightLevel(int ARow) const {
  const TVSTRow* r = RowAt(ARow);
  // HighlightTime 0 means "never highlighted".
  if (!r || r->HighlightTime == 0) return 0;
  const int64_t elapsed = MilliSecondsBetween(Now(), r->HighlightTime);
  if (elapsed > HighlightDurationMs) return 0;
  // Returns a level on a 0 to 100 scale for the elapsed time; after HighlightDurationMs it is 0.
  return GetHighlightAlpha(elapsed, HighlightDurationMs, 100);
}

bool TVSTBase::IsHighlightActive(const TVSTRow& ARow) const {
  return ARow.HighlightTime != 0 &&
         MilliSecondsBetween(Now(), ARow.HighlightTime) <= HighlightDurationMs;
}

// The background blends clRise into white by the elapsed share of HighlightDurationMs. The text
// colour moves from white back to the cell's own colour, which is black when the cell has none.
QVariant TVSTBase::HighlightData(const TVSTRow& ARow, int ARole, const QVariant& AData) const {
  if (ARow.HighlightTime == 0) return AData;
  const int64_t elapsed = MilliSecondsBetween(Now(), ARow.HighlightTime);
  if (elapsed > HighlightDurationMs) return AData;
  if (ARole == TVSTRole::Background)
    return BlendRgb(clRise, clWhite, GetHighlightAlpha(elapsed, HighlightDurationMs, 100));
  if (ARole == TVSTRole::TextColor) {
    const TRgb current = AData.isValid() ? AData.toUInt() : clRgbBlack;
    return GetHighlightFontColor(elapsed, HighlightDurationMs, clWhite, current);
  }
  return AData;
}

Qt::ItemFlags TVSTBase::flags(const QModelIndex& AIndex) const {
  const TVSTRow* row = NodeOf(AIndex);
  if (!row) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  // Flat grids and child rows tell the view they never expand, so it draws no branch for them.
  if (!FTwoLevel || row->Parent) f |= Qt::ItemNeverHasChildren;
  if (FCheckable && AIndex.column() == 0) f |= Qt::ItemIsUserCheckable;
  return f;
}

// Only the check state of column 0 is editable. The call returns true even when nothing changed,
// and dataChanged goes out only on a real flip.
bool TVSTBase::setData(const QModelIndex& AIndex, const QVariant& AValue, int ARole) {
  TVSTRow* row = NodeOf(AIndex);
  if (ARole != Qt::CheckStateRole || !FCheckable || !row || AIndex.column() != 0) return false;
  const bool checked = AValue.toInt() == Qt::Checked;
  if (row->Checked != checked) {
    row->Checked = checked;
    Q_EMIT dataChanged(AIndex, AIndex, {Qt::CheckStateRole});
  }
  return true;
}

// Qt's sort entry point: records the column and direction, which also emits SortStateChanged, then
// sorts right away unless an update is open.
void TVSTBase::sort(int AColumn, Qt::SortOrder AOrder) {
  SetSortState(AColumn, AOrder == Qt::AscendingOrder ? TSortDirection::sdAscending
                                                     : TSortDirection::sdDescending);
  SortVST(true);
}

// ---- rows --------------------------------------------------------------------------------

void TVSTBase::SetTwoLevel(const TVSTTitleRows& ATitles) {
  // Sets the mode only; rows already present stay top-level titles. Call it before any
  // AppendChild.
  FTwoLevel = true;
  FTitles = ATitles;
}

int TVSTBase::RowOf(const std::string& AKey) const {
  const auto it = FIndex.find(AKey);
  // Pos is relative to the row's own list, so for a child it is the position under its title, not
  // a top-level row.
  return it == FIndex.end() ? -1 : it->second->Pos;
}

TVSTRow* TVSTBase::RowByKey(const std::string& AKey) const {
  const auto it = FIndex.find(AKey);
  return it == FIndex.end() ? nullptr : it->second;
}

void TVSTBase::SetFocusedRow(int ARow) {
  const TVSTRow* row = RowAt(ARow);
  // The focus is stored by key, so it survives sorting; an invalid row clears it.
  FFocusedKey = row ? row->Key : std::string();
}

TStockItemPtr TVSTBase::StockAt(int ARow) const {
  const TVSTRow* row = RowAt(ARow);
  return row ? row->Stock : nullptr;
}

// ---- stock code index --------------------------------------------------------------------

const std::vector<TVSTRow*>* TVSTBase::RowsOfStock(const std::string& AStockCode) const {
  const auto it = FStockIndex.find(AStockCode);
  return it == FStockIndex.end() ? nullptr : &it->second;
}

// Marks every row showing this stock code dirty; the repaint happens at the next FlushDirtyRows.
void TVSTBase::StockChanged(const std::string& AStockCode) {
  const auto it = FStockIndex.find(AStockCode);
  if (it == FStockIndex.end()) return;
  for (TVSTRow* r : it->second) MarkDirty(r);
}

// Rows without a stock or with an empty code are left out of FStockIndex and can never be marked
// by StockChanged.
void TVSTBase::IndexStock(TVSTRow& ARow) {
  ARow.StockCode = ARow.Stock ? ARow.Stock->StockCode() : std::string();
  if (!ARow.StockCode.empty()) FStockIndex[ARow.StockCode].push_back(&ARow);
}

void TVSTBase::UnindexStock(TVSTRow& ARow) {
  if (ARow.StockCode.empty()) return;
  const auto it = FStockIndex.find(ARow.StockCode);
  if (it != FStockIndex.end()) {
    auto& rows = it->second;
    // Swap-and-pop removal: the order of rows within one code's list is not kept.
    for (size_t i = 0; i < rows.size(); ++i)
      if (rows[i] == &ARow) {
        rows[i] = rows.back();
        rows.pop_back();
        break;
      }
    // Empty lists are erased so RowsOfStock returns nullptr for a code with no rows.
    if (rows.empty()) FStockIndex.erase(it);
  }
  ARow.StockCode.clear();
}

void TVSTBase::SetRowStock(TVSTRow& ARow, const TStockItemPtr& AStock) {
  if (ARow.Stock == AStock) return;
  // A new object of the same code keeps the index entry as it is.
  if (AStock && ARow.Stock && !ARow.StockCode.empty() && AStock->StockCode() == ARow.StockCode) {
    ARow.Stock = AStock;
    return;
  }
  // Rows not yet appended are indexed by AppendRow.
  const auto it = FIndex.find(ARow.Key);
  // Compares the pointer as well as the key, since another row may hold the same key.
  const bool indexed = it != FIndex.end() && it->second == &ARow;
  if (indexed) UnindexStock(ARow);
  ARow.Stock = AStock;
  if (indexed) IndexStock(ARow);
}

// Reads only FRows, so a row number here always means a top-level row.
TVSTRow* TVSTBase::RowAt(int ARow) const {
  if (ARow < 0 || ARow >= NodeCount()) return nullptr;
  return FRows[static_cast<size_t>(ARow)].get();
}

void TVSTBase::Clear() {
  // A reset is used instead of per-row removal signals; RowsCleared lets derived models drop their
  // own per-row state in the same bracket.
  beginResetModel();
  FRows.clear();
  FIndex.clear();
  FStockIndex.clear();
  RowsCleared();
  FDirtyCount = 0;
  FTotalCount = 0;
  FRefreshNodeDic.clear();
  FFilterChanges.clear();
  endResetModel();
}

// Registers the row in both indexes before it joins FRows. A row with an existing key takes over
// the key's FIndex entry, so the older row is no longer found by key.
int TVSTBase::AppendRow(std::unique_ptr<TVSTRow> ARow) {
  const int row = NodeCount();
  beginInsertRows({}, row, row);
  ARow->Pos = row;
  ARow->Parent = nullptr;
  FIndex[ARow->Key] = ARow.get();
  IndexStock(*ARow);
  FRows.push_back(std::move(ARow));
  ++FTotalCount;
  endInsertRows();
  return row;
}

// Throws unless the grid is two-level and ATitle is a top-level row; returns the row, since
// ownership has moved into the title.
TVSTRow* TVSTBase::AppendChild(TVSTRow& ATitle, std::unique_ptr<TVSTRow> ARow) {
  if (!FTwoLevel || ATitle.Parent) throw Exception("TVSTBase.AppendChild|no title row");
  const int row = static_cast<int>(ATitle.Children.size());
  beginInsertRows(IndexOf(ATitle), row, row);
  ARow->Pos = row;
  ARow->Parent = &ATitle;
  TVSTRow* raw = ARow.get();
  FIndex[raw->Key] = raw;
  IndexStock(*raw);
  ATitle.Children.push_back(std::move(ARow));
  ++FTotalCount;
  endInsertRows();
  return raw;
}

int TVSTBase::InsertRow(int APosition, std::unique_ptr<TVSTRow> ARow) {
  // Out-of-range positions are clamped: -3 inserts at 0, and any position at or past the end
  // appends.
  const int row = std::clamp(APosition, 0, NodeCount());
  if (row == NodeCount()) return AppendRow(std::move(ARow));
  beginInsertRows({}, row, row);
  ARow->Parent = nullptr;
  FIndex[ARow->Key] = ARow.get();
  IndexStock(*ARow);
  FRows.insert(FRows.begin() + row, std::move(ARow));
  ++FTotalCount;
  // Gives the new row and every row after it their new Pos; with five rows, inserting at 2
  // renumbers positions 2 to 5.
  Reindex(FRows, row);
  endInsertRows();
  return row;
}

bool TVSTBase::RemoveRowByKey(const std::string& AKey) {
  TVSTRow* row = RowByKey(AKey);
  if (!row) return false;
  // Takes the row's own list through Parent, so children and top-level rows are removed the same
  // way.
  RemoveRun(row->Parent, row->Pos, row->Pos);
  return true;
}

// Undoes all bookkeeping for a row and, first, for its children, while the row is still alive so
// RowRemoving can read it. It keeps FDirtyCount, the refresh list and the pending filter list
// consistent.
void TVSTBase::Forget(TVSTRow& ARow) {
  for (auto& c : ARow.Children) Forget(*c);
  RowRemoving(ARow);
  if (ARow.Dirty) --FDirtyCount;
  FIndex.erase(ARow.Key);
  UnindexStock(ARow);
  FRefreshNodeDic.erase(ARow.Key);
  if (ARow.FilterPending) {
    ARow.FilterPending = false;
    std::erase(FFilterChanges, &ARow);
  }
  --FTotalCount;
}

void TVSTBase::RemoveRun(TVSTRow* AParent, int AFirst, int ALast) {
  TRowList& list = AParent ? AParent->Children : FRows;
  beginRemoveRows(AParent ? IndexOf(*AParent) : QModelIndex(), AFirst, ALast);
  // Rows are forgotten before they are erased, because the erase destroys them.
  for (int i = AFirst; i <= ALast; ++i) Forget(*list[static_cast<size_t>(i)]);
  list.erase(list.begin() + AFirst, list.begin() + ALast + 1);
  // Rows after the gap move up; with rows 0 to 9 and 3 to 4 removed, the old 5 becomes 3.
  Reindex(list, AFirst);
  endRemoveRows();
}

// Pos must match the list position at all times, since index, parent and IndexOf build indexes
// from it.
void TVSTBase::Reindex(TRowList& AList, int AFrom) {
  for (size_t i = static_cast<size_t>(AFrom); i < AList.size(); ++i)
    AList[i]->Pos = static_cast<int>(i);
}

// ---- expand and collapse -----------------------------------------------------------------

void TVSTBase::SetExpanded(TVSTRow& ATitle, bool AExpanded) {
  // The model only stores the flag; the view acts on ExpandChanged. Child rows and flat grids are
  // ignored.
  if (!FTwoLevel || ATitle.Parent || ATitle.Expanded == AExpanded) return;
  ATitle.Expanded = AExpanded;
  Q_EMIT ExpandChanged(IndexOf(ATitle), AExpanded);
}

void TVSTBase::ExpandNode(TVSTRow& ATitle) { SetExpanded(ATitle, true); }

void TVSTBase::ExpandAll() {
  if (!FTwoLevel) return;
  // Flags are set without per-row signals; one ExpandAllChanged tells the view to apply the state
  // everywhere.
  for (auto& r : FRows) r->Expanded = true;
  Q_EMIT ExpandAllChanged(true);
}

void TVSTBase::CollapseAll() {
  if (!FTwoLevel) return;
  for (auto& r : FRows) r->Expanded = false;
  Q_EMIT ExpandAllChanged(false);
}

// ---- update bracket ----------------------------------------------------------------------

void TVSTBase::BeginUpdate() { ++FUpdateCount; }

// Nested brackets count up and down, and only the outermost end runs the deferred sort and filter
// signals.
void TVSTBase::EndUpdate() {
  // A stray end (a batch that began before this view existed) must not unbalance the count.
  if (FUpdateCount == 0) return;
  if (--FUpdateCount > 0) return;
  if (FSortPending) {
    FSortPending = false;
    SortVST(true);
  }
  EmitFilterChanges();
}

// ---- sorting -----------------------------------------------------------------------------

void TVSTBase::SetSortState(int AColumn, TSortDirection ADirection) {
  // A column past the end turns into -1, meaning no column sort.
  if (AColumn >= ColumnCount()) AColumn = -1;
  const bool changed = AColumn != FSortColumn || ADirection != FSortDirection;
  FSortColumn = AColumn;
  FSortDirection = ADirection;
  if (changed)
    Q_EMIT SortStateChanged(FSortColumn, FSortDirection == TSortDirection::sdAscending
                                             ? Qt::AscendingOrder
                                             : Qt::DescendingOrder);
}

// A null key clears the natural order. A set one is used only while no sort column is chosen, and
// it ignores the sort direction.
void TVSTBase::SetDefaultSortKey(std::function<QVariant(const TVSTRow&)> AKey) {
  if (!AKey) {
    FNaturalOrder = nullptr;
    return;
  }
  FNaturalOrder = [Key = std::move(AKey)](const TVSTRow& A, const TVSTRow& B) {
    return CompareKeys(MakeSortKey(Key(A)), MakeSortKey(Key(B)));
  };
}

// Several calls in one event loop pass post a single zero-delay sort. Inside an update bracket the
// sort waits for EndUpdate instead.
void TVSTBase::SortSoon() {
  if (FUpdateCount > 0) {
    FSortPending = true;
    return;
  }
  if (FSortSoonPosted) return;
  FSortSoonPosted = true;
  QTimer::singleShot(0, this, [this] {
    FSortSoonPosted = false;
    SortVST(false);
  });
}

// Computes each list's new order first and only then moves rows inside one layout change, so an
// unchanged order sends no signals. Priority is the natural order, then FRowOrder, then the
// column's Sort role. A std::exception is logged rather than passed on.
void TVSTBase::SortVST(bool) {
  if (FUpdateCount > 0) {
    FSortPending = true;
    return;
  }
  const bool byColumn = FSortColumn >= 0;
  const bool titles = FTwoLevel && FTitles.Order;
  const bool natural = !byColumn && FNaturalOrder;
  // With no sort column, no title order and no natural order there is nothing to sort, so the rows
  // keep their current order.
  if (!byColumn && !titles && !natural) return;
  try {
    const bool desc = FSortDirection == TSortDirection::sdDescending;
    // New orders of every list first: the layout signals go out only when a row moves.
    struct TListOrder {
      TRowList* List;
      std::vector<int> Order;
    };
    std::vector<TListOrder> orders;
    const auto byKeys = [&](TRowList& AList) {
      const size_t n = AList.size();
      if (n < 2) return;
      std::vector<int> order(n);
      std::iota(order.begin(), order.end(), 0);
      // FRowOrder, when set, replaces the Sort-role keys for any column; the descending flag just
      // flips its result.
      if (natural || FRowOrder) {
        std::stable_sort(order.begin(), order.end(), [&](int A, int B) {
          const TVSTRow& a = *AList[static_cast<size_t>(A)];
          const TVSTRow& b = *AList[static_cast<size_t>(B)];
          if (natural) return FNaturalOrder(a, b) < 0;
          const int c = FRowOrder(a, b);
          return desc ? c > 0 : c < 0;
        });
        for (size_t i = 0; i < n; ++i)
          if (order[i] != static_cast<int>(i)) {
            orders.push_back({&AList, std::move(order)});
            return;
          }
        return;
      }
      // Keys are built once per row, so the Sort role is read n times rather than in every
      // comparison.
      std::vector<TSortKey> keys(n);
      for (size_t i = 0; i < n; ++i)
        keys[i] =
            MakeSortKey(CellData(*AList[i], static_cast<int>(i), FSortColumn, TVSTRole::Sort));
      // stable_sort keeps rows with equal keys in their current order, so rows do not swap among
      // themselves on each refresh.
      std::stable_sort(order.begin(), order.end(), [&](int A, int B) {
        const int c = CompareKeys(keys[static_cast<size_t>(A)], keys[static_cast<size_t>(B)]);
        return desc ? c > 0 : c < 0;
      });
      for (size_t i = 0; i < n; ++i)
        if (order[i] != static_cast<int>(i)) {
          orders.push_back({&AList, std::move(order)});
          return;
        }
    };
    if (!FTwoLevel) {
      byKeys(FRows);
    } else {
      if (titles && FRows.size() > 1) {
        std::vector<int> order(FRows.size());
        std::iota(order.begin(), order.end(), 0);
        // Title rows keep their own order whatever the direction.
        std::stable_sort(order.begin(), order.end(), [&](int A, int B) {
          return FTitles.Order(*FRows[static_cast<size_t>(A)], *FRows[static_cast<size_t>(B)]) < 0;
        });
        for (size_t i = 0; i < order.size(); ++i)
          if (order[i] != static_cast<int>(i)) {
            orders.push_back({&FRows, std::move(order)});
            break;
          }
      }
      // Children are sorted within their own title only; a child never moves to another title.
      if (byColumn || natural)
        for (auto& r : FRows) byKeys(r->Children);
    }
    if (orders.empty()) return;

    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Persistent indexes are turned into row pointers before the move. The rows live behind unique
    // pointers, so the pointers stay valid while positions change.
    const QModelIndexList from = persistentIndexList();
    std::vector<const TVSTRow*> nodes;
    nodes.reserve(static_cast<size_t>(from.size()));
    for (const QModelIndex& idx : from) nodes.push_back(NodeOf(idx));
    for (TListOrder& o : orders) {
      TRowList& list = *o.List;
      TRowList sorted(list.size());
      for (size_t pos = 0; pos < list.size(); ++pos)
        sorted[pos] = std::move(list[static_cast<size_t>(o.Order[pos])]);
      list.swap(sorted);
      Reindex(list, 0);
    }
    QModelIndexList to;
    to.reserve(from.size());
    for (qsizetype i = 0; i < from.size(); ++i) {
      const TVSTRow* node = nodes[static_cast<size_t>(i)];
      // Each index is rebuilt from the row's new Pos with its old column, so selections and the
      // current index follow their rows.
      to.append(node ? IndexOf(*node, from[i].column()) : QModelIndex());
    }
    changePersistentIndexList(from, to);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
  } catch (const std::exception& E) {
    TMyDebug::Instance().DebugOutput("%s", {LogSafeText(E.what())}, false, true, "");
  }
}

// Clicking one column cycles through first direction, second direction, then unsorted (-1). A new
// column always starts with the first direction. Example with ascending start: asc, desc, none,
// asc.
void TVSTBase::CycleSort(int AColumn, bool AStartDescending) {
  if (AColumn < 0 || AColumn >= ColumnCount()) return;
  const TSortDirection first =
      AStartDescending ? TSortDirection::sdDescending : TSortDirection::sdAscending;
  const TSortDirection second =
      AStartDescending ? TSortDirection::sdAscending : TSortDirection::sdDescending;
  if (AColumn != FSortColumn)
    SetSortState(AColumn, first);
  else if (FSortDirection == first)
    SetSortState(AColumn, second);
  else
    SetSortState(-1, TSortDirection::sdAscending);
  SortVST(true);
}

// ---- refresh -----------------------------------------------------------------------------

QTimer* TVSTBase::AutoRefreshTimer() {
  // The timer is made on first use, owned by this model, and its ticks run through Guarded so an
  // exception in a tick is handled there.
  if (!FAutoRefreshTimer) {
    FAutoRefreshTimer = new QTimer(this);
    FAutoRefreshTimer->setInterval(1000);
    connect(FAutoRefreshTimer, &QTimer::timeout, this, [this] {
      Guarded("TVSTBase.AutoRefreshTimerTimer", [&] { AutoRefreshTimerTimer(); });
    });
  }
  return FAutoRefreshTimer;
}

void TVSTBase::SetAutoRefreshEnabled(bool AValue) {
  if (AValue == FAutoRefreshEnabled) return;
  FAutoRefreshEnabled = AValue;
  QTimer* t = AutoRefreshTimer();
  // The stored interval is applied on each toggle, since the timer may have been made with the
  // 1000 ms default.
  t->setInterval(FAutoRefreshInterval);
  if (AValue)
    t->start();
  else
    t->stop();
}

void TVSTBase::SetAutoRefreshInterval(int AValue) {
  if (AValue == FAutoRefreshInterval) return;
  FAutoRefreshInterval = AValue;
  if (FAutoRefreshTimer) FAutoRefreshTimer->setInterval(AValue);
}

void TVSTBase::SetAutoSortEnabled(bool AValue) {
  if (AValue == FAutoSortEnabled) return;
  FAutoSortEnabled = AValue;
  // Turning auto-sort on sorts at once rather than waiting for the next timer tick.
  if (AValue) SortVST(false);
}

void TVSTBase::SetAutoRefreshNodes(bool AValue) {
  FAutoRefreshNodes = AValue;
  // Switching modes drops pending entries, so stale rows are not refreshed after the mode changes.
  FRefreshNodeDic.clear();
}

void TVSTBase::SetRefreshType(TVSTRefreshType AValue) {
  if (AValue == FRefreshType) return;
  FRefreshType = AValue;
  Q_EMIT RepaintAll();
}

// One tick: a sort throttled by FAutoRefreshSortInterval, then the refresh list, then a flush of
// dirty rows.
void TVSTBase::AutoRefreshTimerTimer() {
  if (FAutoSortEnabled &&
      MilliSecondsBetween(Now(), FLastAutoSortTime) >= FAutoRefreshSortInterval) {
    FLastAutoSortTime = Now();
    SortVST(false);
  }
  if (FAutoRefreshNodes && !FRefreshNodeDic.empty()) {
    const TDateTime now = Now();
    for (auto it = FRefreshNodeDic.begin(); it != FRefreshNodeDic.end();) {
      // A row on the refresh list is marked dirty on every tick until it is older than 1999 ms, so
      // it repaints for about two seconds. A key whose row is gone gives nullptr, which MarkDirty
      // ignores.
      MarkDirty(RowByKey(it->first));
      if (MilliSecondsBetween(now, it->second) > 1999)
        it = FRefreshNodeDic.erase(it);
      else
        ++it;
    }
  }
  FlushDirtyRows();
  // Without per-node refresh, the whole grid repaints on each tick.
  if (!FAutoRefreshNodes) Q_EMIT RepaintAll();
}

void TVSTBase::MarkDirty(int ARow) { MarkDirty(RowAt(ARow)); }

// The Dirty flag keeps FDirtyCount from counting a row twice.
void TVSTBase::MarkDirty(TVSTRow* ARow) {
  if (!ARow || ARow->Dirty) return;
  ARow->Dirty = true;
  ++FDirtyCount;
}

void TVSTBase::FlushDirtyRows() {
  // Inside an update the Dirty flags and count stay as they are and are sent by a later flush.
  if (FDirtyCount <= 0 || FUpdateCount > 0) return;
  const int last = ColumnCount() - 1;
  if (last < 0) return;
  if (!FTwoLevel) {
    FlushList(FRows, nullptr, FDirtyCount, last);
  } else {
    // Each list on its own: a title's children are one range of the view.
    const auto dirtyOf = [](const TRowList& AList) {
      int n = 0;
      for (const auto& r : AList) n += r->Dirty ? 1 : 0;
      return n;
    };
    FlushList(FRows, nullptr, dirtyOf(FRows), last);
    for (auto& r : FRows)
      if (!r->Children.empty()) FlushList(r->Children, r.get(), dirtyOf(r->Children), last);
  }
  FDirtyCount = 0;
}

// ADirty is the count of dirty rows in this list. It picks between one signal for the whole list
// and one signal per run of adjacent dirty rows, and every Dirty flag is cleared either way.
void TVSTBase::FlushList(TRowList& AList, const TVSTRow* AParent, int ADirty, int ALast) {
  if (ADirty <= 0) return;
  const int n = static_cast<int>(AList.size());
  const auto at = [&](int ARow, int AColumn) {
    return AParent ? createIndex(ARow, AColumn, AParent) : createIndex(ARow, AColumn);
  };
  // Most rows changed: one signal for the whole list is cheaper than many small ones.
  if (ADirty * 2 > n) {
    for (auto& r : AList) r->Dirty = false;
    Q_EMIT dataChanged(at(0, 0), at(n - 1, ALast));
    return;
  }
  for (int i = 0; i < n;) {
    if (!AList[static_cast<size_t>(i)]->Dirty) {
      ++i;
      continue;
    }
    int j = i;
    while (j < n && AList[static_cast<size_t>(j)]->Dirty)
      AList[static_cast<size_t>(j++)]->Dirty = false;
    Q_EMIT dataChanged(at(i, 0), at(j - 1, ALast));
    i = j;
  }
}

void TVSTBase::RefreshNode(int ARow) {
  if (ARow < 0 || ARow >= NodeCount() || ColumnCount() == 0) return;
  // Uses index(), so the row number is a top-level position.
  Q_EMIT dataChanged(index(ARow, 0), index(ARow, ColumnCount() - 1));
}

void TVSTBase::RefreshNode(const TVSTRow* ARow) {
  if (!ARow || ColumnCount() == 0) return;
  const auto it = FIndex.find(ARow->Key);
  if (it == FIndex.end() || it->second != ARow) return;  // not (or no longer) a row of this grid
  // Works for child rows too, since IndexOf keeps the row's title.
  Q_EMIT dataChanged(IndexOf(*ARow), IndexOf(*ARow, ColumnCount() - 1));
}

void TVSTBase::AddToRefreshNodeList(int ARow) {
  if (!FAutoRefreshNodes) return;
  // Adding a row again restarts its two-second refresh window.
  if (const TVSTRow* row = RowAt(ARow)) FRefreshNodeDic[row->Key] = Now();
}

// ---- filter bookkeeping ------------------------------------------------------------------

void TVSTBase::SetRowFiltered(int ARow, bool AFiltered) {
  if (TVSTRow* row = RowAt(ARow)) SetNodeFiltered(*row, AFiltered);
}

// FilterPending keeps a row in FFilterChanges only once. A row flipped twice before the flush
// stays listed, and its final state is read when the signals go out.
void TVSTBase::SetNodeFiltered(TVSTRow& ARow, bool AFiltered) {
  if (ARow.Filtered == AFiltered) return;
  ARow.Filtered = AFiltered;
  if (!ARow.FilterPending) {
    ARow.FilterPending = true;
    FFilterChanges.push_back(&ARow);
  }
}

void TVSTBase::EmitFilterChanges() {
  if (FFilterChanges.empty() || FUpdateCount > 0) return;
  std::vector<TVSTRow*> changed;
  // The pending list is taken before any signal, so rows changed by the handlers start a new list.
  changed.swap(FFilterChanges);
  QList<int> rows;
  QModelIndexList children;
  for (TVSTRow* r : changed) {
    r->FilterPending = false;
    // Top-level rows are reported by position and child rows by index, since a child's position
    // means nothing without its title.
    if (r->Parent)
      children.append(IndexOf(*r));
    else
      rows.append(r->Pos);
  }
  if (!rows.isEmpty()) Q_EMIT RowsFilterChanged(rows);
  if (!children.isEmpty()) Q_EMIT ChildRowsFilterChanged(children);
}

// ---- check boxes -------------------------------------------------------------------------

bool TVSTBase::IsNodeChecked(int ARow) const {
  const TVSTRow* row = RowAt(ARow);
  return row && row->Checked;
}

void TVSTBase::SetNodeChecked(int ARow, bool AIsChecked) {
  TVSTRow* row = RowAt(ARow);
  if (!row || row->Checked == AIsChecked) return;
  row->Checked = AIsChecked;
  const QModelIndex idx = index(ARow, 0);
  Q_EMIT dataChanged(idx, idx, {Qt::CheckStateRole});
}

bool TVSTBase::IsColumnChecked(int AColumn) const {
  return AColumn >= 0 && AColumn < static_cast<int>(FColumnChecked.size()) &&
         FColumnChecked[static_cast<size_t>(AColumn)];
}

void TVSTBase::SetColumnChecked(int AColumn, bool AChecked) {
  // FColumnChecked grows only when a column is first set; any column past its end counts as
  // unchecked.
  if (AColumn < 0 || AColumn >= ColumnCount() || IsColumnChecked(AColumn) == AChecked) return;
  if (FColumnChecked.size() < static_cast<size_t>(ColumnCount()))
    FColumnChecked.resize(static_cast<size_t>(ColumnCount()), false);
  FColumnChecked[static_cast<size_t>(AColumn)] = AChecked;
  Q_EMIT headerDataChanged(Qt::Horizontal, AColumn, AColumn);
}

void TVSTBase::ClearColumnsChecked() {
  bool any = false;
  for (bool c : FColumnChecked) any = any || c;
  FColumnChecked.assign(FColumnChecked.size(), false);
  // The header is updated only when some column was checked, so clearing twice sends no second
  // signal.
  if (any && ColumnCount() > 0) Q_EMIT headerDataChanged(Qt::Horizontal, 0, ColumnCount() - 1);
}

int TVSTBase::CompareNodeCheckState(int ARow1, int ARow2) const {
  const int a = IsNodeChecked(ARow1) ? 1 : 0;
  const int b = IsNodeChecked(ARow2) ? 1 : 0;
  return a < b ? -1 : (a > b ? 1 : 0);
}

void TVSTBase::SetAllNodesCheckState(bool AChecked) {
  if (NodeCount() == 0) return;
  ForEachNode([&](TVSTRow& ARow) { ARow.Checked = AChecked; });
  // Top-level rows go in one range, and each title's children in their own, since a child range
  // must share one parent.
  Q_EMIT dataChanged(index(0, 0), index(NodeCount() - 1, 0), {Qt::CheckStateRole});
  for (auto& r : FRows)
    if (!r->Children.empty())
      Q_EMIT dataChanged(IndexOf(*r->Children.front()), IndexOf(*r->Children.back()),
                         {Qt::CheckStateRole});
}

void TVSTBase::CheckAllNodes(bool AIsAllChecked) {
  // FIsCheckingAll is true only while the bulk change runs, and it is reset even when the change
  // throws.
  FIsCheckingAll = true;
  try {
    SetAllNodesCheckState(AIsAllChecked);
  } catch (...) {
    FIsCheckingAll = false;
    throw;
  }
  FIsCheckingAll = false;
}

// ---- iteration ---------------------------------------------------------------------------

void TVSTBase::IterateBase(bool AIsDescending, bool ABeginEndUpdate, const TIterate& AIter) {
  // Visits top-level rows by position, forward or backward, until the callback sets stop. The
  // optional bracket defers sorts, filter signals and flushes until the loop ends, even when the
  // callback throws.
  if (!AIter) return;
  if (ABeginEndUpdate) BeginUpdate();
  try {
    // The count is read once. If the callback removes rows, positions past the new count are
    // skipped instead of read.
    const int n = NodeCount();
    for (int k = 0; k < n; ++k) {
      const int row = AIsDescending ? n - 1 - k : k;
      if (row >= NodeCount()) continue;
      bool stop = false;
      AIter(row, stop);
      if (stop) break;
    }
  } catch (...) {
    if (ABeginEndUpdate) EndUpdate();
    throw;
  }
  if (ABeginEndUpdate) EndUpdate();
}

void TVSTBase::IterateCheckedBase(bool ABeginEndUpdate, const TIterate& AIter) {
  if (!AIter) return;
  IterateBase(false, ABeginEndUpdate, [&](int ARow, bool& AStop) {
    if (IsNodeChecked(ARow)) AIter(ARow, AStop);
  });
}

// ---- number texts ------------------------------------------------------------------------

std::string TVSTBase::GetCommaValueText(double AValue, int ADecimalNumber, bool AHideZero,
                                        const std::string& APostfixText, bool ADispPlusSign) {
  // The plus sign is added only for positive values, and a value of 100 with a "%" postfix shows
  // no decimals.
  if (AValue == 0 && AHideZero) return {};
  // -1 keeps the bare %n specifier; any other count is written into it, so 2 gives "%.2n".
  std::string fmt = ADecimalNumber == -1 ? "%n" : Format("%%.%dn", {ADecimalNumber});
  if (APostfixText == "%" && AValue == 100) fmt = "%.0n";
  std::string out = AValue > 0 && ADispPlusSign ? "+" : "";
  out += Format(fmt, {AValue});
  out += APostfixText;
  return out;
}

std::string TVSTBase::GetCommaValueText(double AValue, bool AHideZero,
                                        const std::string& APostfixText, bool ADispPlusSign) {
  // Whole values such as 5.0 get 0 decimals, and other values the bare %n.
  const int decimals = std::trunc(AValue) == AValue ? 0 : -1;
  return GetCommaValueText(AValue, decimals, AHideZero, APostfixText, ADispPlusSign);
}

std::string TVSTBase::GetCommaValueText(double AValue, int ADecimalNumber, int ADecimalNumber2,
                                        bool AHideZero, const std::string& APostfixText,
                                        bool ADispPlusSign) {
  // Values below 10 to the power of minus ADecimalNumber switch to ADecimalNumber2. With 2 the
  // limit is 0.01, so 0.005 uses ADecimalNumber2. Any negative value is also below the limit.
  const int decimals = AValue < std::pow(10.0, -ADecimalNumber) ? ADecimalNumber2 : ADecimalNumber;
  return GetCommaValueText(AValue, decimals, AHideZero, APostfixText, ADispPlusSign);
}

// Spreads the header width left over after the minimum widths and a 22-pixel margin across all
// columns. The remainder of the division goes to the last column.
std::vector<int> TVSTBase::SpringColumnWidths(const std::vector<int>& AMinWidths,
                                              int AHeaderWidth) {
  std::vector<int> widths = AMinWidths;
  const int n = static_cast<int>(widths.size());
  if (n == 0) return widths;
  int sum = 0;
  for (int w : widths) sum += w;
  const int spare = AHeaderWidth - sum - 22;
  // A header too narrow for the minimum widths keeps them (the tree scrolls instead), so no
  // column is cut below the width its numbers need.
  if (spare < 0) return widths;
  // Spare too small to give each column a pixel goes all to the last column.
  if (spare < n) {
    widths.back() += spare;
    return widths;
  }
  // Example: minimums {50, 60, 70} with header 300 give spare 98 and each 32, so {82, 92, 102};
  // the last column takes the 2 left over and ends at 104.
  const int each = spare / n;  // truncates toward zero
  for (int& w : widths) w += each;
  widths.back() += spare - n * each;
  return widths;
}

// ---- column layout -----------------------------------------------------------------------

boost::json::object TVSTBase::ColumnsToJson(const std::vector<TVSTColumnInfo>& AColumns) {
  boost::json::object jo;
  for (const auto& c : AColumns) {
    boost::json::object item;
    item["ColIdx"] = c.ColIdx;
    item["Width"] = c.Width;
    item["ColPos"] = c.ColPos;
    // Entries are keyed by ColIdx, so two infos with the same index leave only the last.
    jo[std::to_string(c.ColIdx)] = std::move(item);
  }
  return jo;
}

// Any read error, such as a member that is not an object or a missing field, becomes an
// EJsonException. The result is ordered by ColPos from high to low, and equal positions keep the
// object's order.
std::vector<TVSTColumnInfo> TVSTBase::ColumnsFromJson(const boost::json::object& AJO) {
  std::vector<TVSTColumnInfo> out;
  try {
    for (const auto& member : AJO) {
      const boost::json::object& item = ReadObject(member.value());
      TVSTColumnInfo c;
      c.ColIdx = ReadInt(item, "ColIdx");
      c.Width = ReadInt(item, "Width");
      c.ColPos = ReadInt(item, "ColPos");
      out.push_back(c);
    }
  } catch (const std::exception&) {
    throw EJsonException("Error parsing JSON string");
  }
  std::stable_sort(out.begin(), out.end(), [](const TVSTColumnInfo& A, const TVSTColumnInfo& B) {
    return A.ColPos > B.ColPos;
  });
  return out;
}

}  // namespace vantora
