#include "Module.VST.Base.h"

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
  int Kind = 0;
  double Num = 0;
  QString Text;
};

TSortKey MakeSortKey(const QVariant& AValue) {
  TSortKey k;
  if (!AValue.isValid()) return k;
  if (AValue.typeId() == QMetaType::QString) {
    k.Kind = 2;
    k.Text = AValue.toString();
  } else {
    bool ok = false;
    k.Num = AValue.toDouble(&ok);
    k.Kind = ok ? 1 : 0;
  }
  return k;
}

int CompareKeys(const TSortKey& A, const TSortKey& B) {
  if (A.Kind != B.Kind) return A.Kind < B.Kind ? -1 : 1;
  if (A.Kind == 1) return A.Num < B.Num ? -1 : (B.Num < A.Num ? 1 : 0);
  if (A.Kind == 2) return A.Text.compare(B.Text);
  return 0;
}

}  // namespace

TVSTBase::TVSTBase(QObject* AParent) : QAbstractItemModel(AParent) {}

TVSTBase::~TVSTBase() {
  FIsDestroying = true;
  if (FAutoRefreshTimer) FAutoRefreshTimer->stop();
}

// ---- QAbstractItemModel ------------------------------------------------------------------

QModelIndex TVSTBase::index(int ARow, int AColumn, const QModelIndex& AParent) const {
  if (AParent.isValid() || ARow < 0 || AColumn < 0 || ARow >= NodeCount() ||
      AColumn >= ColumnCount())
    return {};
  return createIndex(ARow, AColumn);
}

QModelIndex TVSTBase::parent(const QModelIndex&) const { return {}; }

int TVSTBase::rowCount(const QModelIndex& AParent) const {
  return AParent.isValid() ? 0 : NodeCount();
}

int TVSTBase::columnCount(const QModelIndex& AParent) const {
  return AParent.isValid() ? 0 : ColumnCount();
}

QVariant TVSTBase::data(const QModelIndex& AIndex, int ARole) const {
  if (!checkIndex(AIndex, CheckIndexOption::IndexIsValid)) return {};
  const TVSTRow& row = *FRows[static_cast<size_t>(AIndex.row())];
  if (ARole == TVSTRole::Filtered) return row.Filtered;
  if (ARole == TVSTRole::RowBand) return FRowBands && row.Pos % 5 == 4;
  if (ARole == Qt::CheckStateRole) {
    if (!FCheckable || AIndex.column() != 0) return {};
    return row.Checked ? Qt::Checked : Qt::Unchecked;
  }
  try {
    return CellData(row, AIndex.row(), AIndex.column(), ARole);
  } catch (...) {
    // One bad record must not stop the grid from painting.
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

QVariant TVSTBase::CellData(const TVSTRow& ARow, int, int AColumn, int ARole) const {
  const TVSTColumn* c = Column(AColumn);
  if (!c) return {};
  if (ARole == Qt::TextAlignmentRole) return TStockColumns::Alignment(c->Align);
  QVariant v;
  if (c->Field != TStockField::None) {
    if (!ARow.Stock) return {};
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
        if (const TRgb rgb = c->Color(ARow)) v = rgb;
      }
      break;
    case TVSTRole::Bold:
      if (c->Bold) v = c->Bold(ARow) ? QVariant(true) : QVariant();
      break;
    case TVSTRole::InsetBackground:
      if (c->Flash && FChangeFlash && c->Flash(ARow)) v = clChangeFlash;
      break;
    default:
      if (c->Role) {
        QVariant own = c->Role(ARow, ARole);
        if (own.isValid()) v = std::move(own);
      }
      break;
  }
  if ((c->NameCell || c->Field == TStockField::Name) &&
      (ARole == TVSTRole::Background || ARole == TVSTRole::TextColor)) {
    if (IsHighlightActive(ARow)) return HighlightData(ARow, ARole, v);
    if (ARole == TVSTRole::Background) {
      if (const TRgb mark = NameMark(ARow)) return mark;
    }
  }
  return v;
}

int TVSTBase::ColumnPosition(int AColumn) const {
  const TVSTColumn* c = Column(AColumn);
  return c && c->Pos >= 0 ? c->Pos : AColumn;
}

int TVSTBase::ColumnWidth(int AColumn) const {
  const TVSTColumn* c = Column(AColumn);
  return c ? c->Width : 80;
}

bool TVSTBase::IsColumnVisible(int AColumn) const {
  const TVSTColumn* c = Column(AColumn);
  if (!c) return false;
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
  if (!r || r->HighlightTime == 0) return 0;
  const int64_t elapsed = MilliSecondsBetween(Now(), r->HighlightTime);
  if (elapsed > HighlightDurationMs) return 0;
  return GetHighlightAlpha(elapsed, HighlightDurationMs, 100);
}

bool TVSTBase::IsHighlightActive(const TVSTRow& ARow) const {
  return ARow.HighlightTime != 0 &&
         MilliSecondsBetween(Now(), ARow.HighlightTime) <= HighlightDurationMs;
}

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
  if (!AIndex.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
  if (FCheckable && AIndex.column() == 0) f |= Qt::ItemIsUserCheckable;
  return f;
}

bool TVSTBase::setData(const QModelIndex& AIndex, const QVariant& AValue, int ARole) {
  if (ARole != Qt::CheckStateRole || !FCheckable || !checkIndex(AIndex) || AIndex.column() != 0)
    return false;
  SetNodeChecked(AIndex.row(), AValue.toInt() == Qt::Checked);
  return true;
}

void TVSTBase::sort(int AColumn, Qt::SortOrder AOrder) {
  SetSortState(AColumn, AOrder == Qt::AscendingOrder ? TSortDirection::sdAscending
                                                     : TSortDirection::sdDescending);
  SortVST(true);
}

// ---- rows --------------------------------------------------------------------------------

int TVSTBase::RowOf(const std::string& AKey) const {
  const auto it = FIndex.find(AKey);
  return it == FIndex.end() ? -1 : it->second->Pos;
}

TVSTRow* TVSTBase::RowByKey(const std::string& AKey) const {
  const auto it = FIndex.find(AKey);
  return it == FIndex.end() ? nullptr : it->second;
}

void TVSTBase::SetFocusedRow(int ARow) {
  const TVSTRow* row = RowAt(ARow);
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

void TVSTBase::StockChanged(const std::string& AStockCode) {
  const auto it = FStockIndex.find(AStockCode);
  if (it == FStockIndex.end()) return;
  for (TVSTRow* r : it->second) MarkDirty(r->Pos);
}

void TVSTBase::IndexStock(TVSTRow& ARow) {
  ARow.StockCode = ARow.Stock ? ARow.Stock->StockCode() : std::string();
  if (!ARow.StockCode.empty()) FStockIndex[ARow.StockCode].push_back(&ARow);
}

void TVSTBase::UnindexStock(TVSTRow& ARow) {
  if (ARow.StockCode.empty()) return;
  const auto it = FStockIndex.find(ARow.StockCode);
  if (it != FStockIndex.end()) {
    auto& rows = it->second;
    for (size_t i = 0; i < rows.size(); ++i)
      if (rows[i] == &ARow) {
        rows[i] = rows.back();
        rows.pop_back();
        break;
      }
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
  const bool indexed = ARow.Pos >= 0 && ARow.Pos < NodeCount() &&
                       FRows[static_cast<size_t>(ARow.Pos)].get() == &ARow;
  if (indexed) UnindexStock(ARow);
  ARow.Stock = AStock;
  if (indexed) IndexStock(ARow);
}

TVSTRow* TVSTBase::RowAt(int ARow) const {
  if (ARow < 0 || ARow >= NodeCount()) return nullptr;
  return FRows[static_cast<size_t>(ARow)].get();
}

void TVSTBase::Clear() {
  beginResetModel();
  FRows.clear();
  FIndex.clear();
  FStockIndex.clear();
  RowsCleared();
  FDirtyCount = 0;
  FRefreshNodeDic.clear();
  FFilterChanges.clear();
  endResetModel();
}

int TVSTBase::AppendRow(std::unique_ptr<TVSTRow> ARow) {
  const int row = NodeCount();
  beginInsertRows({}, row, row);
  ARow->Pos = row;
  FIndex[ARow->Key] = ARow.get();
  IndexStock(*ARow);
  FRows.push_back(std::move(ARow));
  endInsertRows();
  return row;
}

int TVSTBase::InsertRow(int APosition, std::unique_ptr<TVSTRow> ARow) {
  const int row = std::clamp(APosition, 0, NodeCount());
  if (row == NodeCount()) return AppendRow(std::move(ARow));
  beginInsertRows({}, row, row);
  FIndex[ARow->Key] = ARow.get();
  IndexStock(*ARow);
  FRows.insert(FRows.begin() + row, std::move(ARow));
  Reindex(row);
  // Pending filter reports name display rows: the ones at or below the new row move down.
  for (int& r : FFilterChanges)
    if (r >= row) ++r;
  endInsertRows();
  return row;
}

bool TVSTBase::RemoveRowByKey(const std::string& AKey) {
  const int row = RowOf(AKey);
  if (row < 0) return false;
  RemoveRun(row, row);
  return true;
}

void TVSTBase::RemoveRun(int AFirst, int ALast) {
  beginRemoveRows({}, AFirst, ALast);
  for (int i = AFirst; i <= ALast; ++i) {
    TVSTRow& r = *FRows[static_cast<size_t>(i)];
    RowRemoving(r);
    if (r.Dirty) --FDirtyCount;
    FIndex.erase(r.Key);
    UnindexStock(r);
    FRefreshNodeDic.erase(r.Key);
  }
  FRows.erase(FRows.begin() + AFirst, FRows.begin() + ALast + 1);
  Reindex(AFirst);
  // Pending filter reports name display rows: drop the removed ones, shift the rest.
  const int count = ALast - AFirst + 1;
  QList<int> kept;
  for (int r : FFilterChanges) {
    if (r < AFirst)
      kept.append(r);
    else if (r > ALast)
      kept.append(r - count);
  }
  FFilterChanges.swap(kept);
  endRemoveRows();
}

void TVSTBase::Reindex(int AFrom) {
  for (int i = AFrom; i < NodeCount(); ++i) FRows[static_cast<size_t>(i)]->Pos = i;
}

// ---- update bracket ----------------------------------------------------------------------

void TVSTBase::BeginUpdate() { ++FUpdateCount; }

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
  if (AColumn >= ColumnCount()) AColumn = -1;
  const bool changed = AColumn != FSortColumn || ADirection != FSortDirection;
  FSortColumn = AColumn;
  FSortDirection = ADirection;
  if (changed)
    Q_EMIT SortStateChanged(FSortColumn, FSortDirection == TSortDirection::sdAscending
                                             ? Qt::AscendingOrder
                                             : Qt::DescendingOrder);
}

void TVSTBase::SortVST(bool) {
  if (FUpdateCount > 0) {
    FSortPending = true;
    return;
  }
  if (FSortColumn < 0 || NodeCount() < 2) return;
  try {
    const size_t n = FRows.size();
    std::vector<TSortKey> keys(n);
    for (size_t i = 0; i < n; ++i)
      keys[i] = MakeSortKey(CellData(*FRows[i], static_cast<int>(i), FSortColumn, TVSTRole::Sort));
    std::vector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    const bool desc = FSortDirection == TSortDirection::sdDescending;
    std::stable_sort(order.begin(), order.end(), [&](int A, int B) {
      const int c = CompareKeys(keys[static_cast<size_t>(A)], keys[static_cast<size_t>(B)]);
      return desc ? c > 0 : c < 0;
    });
    bool moved = false;
    for (size_t i = 0; i < n && !moved; ++i) moved = order[i] != static_cast<int>(i);
    if (!moved) return;

    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<int> newRowOf(n);
    std::vector<std::unique_ptr<TVSTRow>> sorted(n);
    for (size_t pos = 0; pos < n; ++pos) {
      const auto old = static_cast<size_t>(order[pos]);
      newRowOf[old] = static_cast<int>(pos);
      sorted[pos] = std::move(FRows[old]);
    }
    FRows.swap(sorted);
    Reindex(0);
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    to.reserve(from.size());
    for (const QModelIndex& idx : from)
      to.append(idx.isValid() && idx.row() < static_cast<int>(n)
                    ? createIndex(newRowOf[static_cast<size_t>(idx.row())], idx.column())
                    : QModelIndex());
    changePersistentIndexList(from, to);
    for (int& r : FFilterChanges)
      if (r >= 0 && r < static_cast<int>(n)) r = newRowOf[static_cast<size_t>(r)];
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
  } catch (const std::exception& E) {
    TMyDebug::Instance().DebugOutput("%s", {LogSafeText(E.what())}, false, true, "");
  }
}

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
  if (AValue) SortVST(false);
}

void TVSTBase::SetAutoRefreshNodes(bool AValue) {
  FAutoRefreshNodes = AValue;
  FRefreshNodeDic.clear();
}

void TVSTBase::SetRefreshType(TVSTRefreshType AValue) {
  if (AValue == FRefreshType) return;
  FRefreshType = AValue;
  Q_EMIT RepaintAll();
}

void TVSTBase::AutoRefreshTimerTimer() {
  if (FAutoSortEnabled &&
      MilliSecondsBetween(Now(), FLastAutoSortTime) >= FAutoRefreshSortInterval) {
    FLastAutoSortTime = Now();
    SortVST(false);
  }
  if (FAutoRefreshNodes && !FRefreshNodeDic.empty()) {
    const TDateTime now = Now();
    for (auto it = FRefreshNodeDic.begin(); it != FRefreshNodeDic.end();) {
      MarkDirty(it->first);
      if (MilliSecondsBetween(now, it->second) > 1999)
        it = FRefreshNodeDic.erase(it);
      else
        ++it;
    }
  }
  FlushDirtyRows();
  if (!FAutoRefreshNodes) Q_EMIT RepaintAll();
}

void TVSTBase::MarkDirty(int ARow) {
  TVSTRow* row = RowAt(ARow);
  if (!row || row->Dirty) return;
  row->Dirty = true;
  ++FDirtyCount;
}

void TVSTBase::FlushDirtyRows() {
  if (FDirtyCount <= 0 || FUpdateCount > 0) return;
  const int n = NodeCount();
  const int last = ColumnCount() - 1;
  if (last < 0) return;
  // Most rows changed: one signal for the whole list is cheaper than many small ones.
  if (FDirtyCount * 2 > n) {
    for (auto& r : FRows) r->Dirty = false;
    FDirtyCount = 0;
    Q_EMIT dataChanged(index(0, 0), index(n - 1, last));
    return;
  }
  for (int i = 0; i < n;) {
    if (!FRows[static_cast<size_t>(i)]->Dirty) {
      ++i;
      continue;
    }
    int j = i;
    while (j < n && FRows[static_cast<size_t>(j)]->Dirty)
      FRows[static_cast<size_t>(j++)]->Dirty = false;
    Q_EMIT dataChanged(index(i, 0), index(j - 1, last));
    i = j;
  }
  FDirtyCount = 0;
}

void TVSTBase::RefreshNode(int ARow) {
  if (ARow < 0 || ARow >= NodeCount() || ColumnCount() == 0) return;
  Q_EMIT dataChanged(index(ARow, 0), index(ARow, ColumnCount() - 1));
}

void TVSTBase::AddToRefreshNodeList(int ARow) {
  if (!FAutoRefreshNodes) return;
  if (const TVSTRow* row = RowAt(ARow)) FRefreshNodeDic[row->Key] = Now();
}

// ---- filter bookkeeping ------------------------------------------------------------------

void TVSTBase::SetRowFiltered(int ARow, bool AFiltered) {
  TVSTRow* row = RowAt(ARow);
  if (!row || row->Filtered == AFiltered) return;
  row->Filtered = AFiltered;
  FFilterChanges.append(ARow);
}

void TVSTBase::EmitFilterChanges() {
  if (FFilterChanges.isEmpty() || FUpdateCount > 0) return;
  QList<int> rows;
  rows.swap(FFilterChanges);
  Q_EMIT RowsFilterChanged(rows);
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
  if (any && ColumnCount() > 0) Q_EMIT headerDataChanged(Qt::Horizontal, 0, ColumnCount() - 1);
}

int TVSTBase::CompareNodeCheckState(int ARow1, int ARow2) const {
  const int a = IsNodeChecked(ARow1) ? 1 : 0;
  const int b = IsNodeChecked(ARow2) ? 1 : 0;
  return a < b ? -1 : (a > b ? 1 : 0);
}

void TVSTBase::SetAllNodesCheckState(bool AChecked) {
  if (NodeCount() == 0) return;
  for (auto& r : FRows) r->Checked = AChecked;
  Q_EMIT dataChanged(index(0, 0), index(NodeCount() - 1, 0), {Qt::CheckStateRole});
}

void TVSTBase::CheckAllNodes(bool AIsAllChecked) {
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
  if (!AIter) return;
  if (ABeginEndUpdate) BeginUpdate();
  try {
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
  if (AValue == 0 && AHideZero) return {};
  std::string fmt = ADecimalNumber == -1 ? "%n" : Format("%%.%dn", {ADecimalNumber});
  if (APostfixText == "%" && AValue == 100) fmt = "%.0n";
  std::string out = AValue > 0 && ADispPlusSign ? "+" : "";
  out += Format(fmt, {AValue});
  out += APostfixText;
  return out;
}

std::string TVSTBase::GetCommaValueText(double AValue, bool AHideZero,
                                        const std::string& APostfixText, bool ADispPlusSign) {
  const int decimals = std::trunc(AValue) == AValue ? 0 : -1;
  return GetCommaValueText(AValue, decimals, AHideZero, APostfixText, ADispPlusSign);
}

std::string TVSTBase::GetCommaValueText(double AValue, int ADecimalNumber, int ADecimalNumber2,
                                        bool AHideZero, const std::string& APostfixText,
                                        bool ADispPlusSign) {
  const int decimals = AValue < std::pow(10.0, -ADecimalNumber) ? ADecimalNumber2 : ADecimalNumber;
  return GetCommaValueText(AValue, decimals, AHideZero, APostfixText, ADispPlusSign);
}

// ---- column layout -----------------------------------------------------------------------

boost::json::object TVSTBase::ColumnsToJson(const std::vector<TVSTColumnInfo>& AColumns) {
  boost::json::object jo;
  for (const auto& c : AColumns) {
    boost::json::object item;
    item["ColIdx"] = c.ColIdx;
    item["Width"] = c.Width;
    item["ColPos"] = c.ColPos;
    jo[std::to_string(c.ColIdx)] = std::move(item);
  }
  return jo;
}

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
