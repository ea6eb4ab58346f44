#include "Module.VST.KeyedList.h"

#include "Platform.DateTime.h"
#include "Platform.Guard.h"
#include "Protocols.Messages.h"
#include "Utils.MyDebug.h"

namespace vantora {

std::string UpperAscii(const std::string& AText) {
  std::string s = AText;
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

namespace {

QString NameUpperOf(const TStockItemPtr& AStock) {
  return AStock ? QString::fromStdString(AStock->StockName()).toUpper() : QString();
}

}  // namespace

TKeyedListVST::TKeyedListVST(QObject* AParent) : TVSTBase(AParent) {
  FFilterTimer = new QTimer(this);
  FFilterTimer->setSingleShot(true);
  FFilterTimer->setInterval(1000);
  connect(FFilterTimer, &QTimer::timeout, this,
          [this] { Guarded("TKeyedListVST.FilterTimerTimer", [&] { Filter(); }); });
}

TKeyedListVST::~TKeyedListVST() {
  FIsDestroying = true;
  // Nothing of the view may run once it is gone: every subscription ends here.
  UnsubscribeAll();
  FFilterTimer->stop();
}

TStockItemPtr TKeyedListVST::StockAt(int ARow) const {
  const TStockRow* row = StockRowAt(ARow);
  return row ? row->Stock : nullptr;
}

void TKeyedListVST::Remove(const std::string& AKey) {
  if (FIsDestroying) return;
  RemoveRowByKey(AKey);
}

// ---- rows --------------------------------------------------------------------------------

int TKeyedListVST::AddOrUpdateRow(const std::string& AKey, const TStockItemPtr& AStock,
                                  bool AHighlight,
                                  const std::function<void(TStockRow&)>& ASetup) {
  if (FIsDestroying || !AStock) return -1;
  int row = RowOf(AKey);
  if (row >= 0) {
    TStockRow& r = *StockRowAt(row);
    if (r.Stock != AStock) {
      r.Stock = AStock;
      r.NameUpper = NameUpperOf(AStock);
    }
    if (ASetup) ASetup(r);
    r.LastUpdate = Now();
    MarkDirty(row);
    FilterDelayed();
    return row;
  }
  std::unique_ptr<TStockRow> r = NewRow();
  r->Key = AKey;
  r->Stock = AStock;
  r->NameUpper = NameUpperOf(AStock);
  r->HighlightTime = AHighlight ? Now() : 0;
  r->LastUpdate = Now();
  if (ASetup) ASetup(*r);
  TStockRow* raw = r.get();
  AppendRow(std::move(r));
  FilterDelayed();
  SortVST(false);
  return RowOf(raw->Key);
}

void TKeyedListVST::BeginLoad() {
  BeginUpdate();
  for (int i = NodeCount() - 1; i >= 0; --i) StockRowAt(i)->LastUpdate = 0;
}

void TKeyedListVST::EndLoad() {
  try {
    for (int i = 0; i < NodeCount(); ++i) StockRowAt(i)->HighlightTime = 0;
    RemoveRowsIf([](const TVSTRow& ARow) {
      return static_cast<const TStockRow&>(ARow).LastUpdate == 0;
    });
    Filter();
    SortVST(true);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
  Q_EMIT RepaintAll();
}

void TKeyedListVST::StockChanged(const std::string& AStockCode) {
  const int row = RowOf(AStockCode);
  if (row >= 0) MarkDirty(row);
}

// ---- filter ------------------------------------------------------------------------------

bool TKeyedListVST::RowHidden(const TStockRow& ARow, bool AHasData, uint32_t& AFlags) const {
  AFlags = 0;
  if (AHasData) {
    if (!FFilterText.empty()) {
      const std::string code = ARow.Stock->StockCode();
      const bool match = code.find(FFilterText) != std::string::npos ||
                         ARow.NameUpper.contains(QString::fromStdString(FFilterText));
      if (!match) AFlags |= ffText;
    }
    AFlags |= ExtraFilterFlags(ARow);
  }
  return FShowFilteredNodes ? (AFlags & ffText) != 0 : AFlags != 0;
}

void TKeyedListVST::Filter() {
  FFilterTimer->stop();
  BeginUpdate();
  int hidden = 0;
  int shown = 0;
  try {
    for (int i = 0; i < NodeCount(); ++i) {
      const TStockRow& r = *StockRowAt(i);
      const bool hasData = RowHasData(r);
      uint32_t flags = 0;
      const bool hide = RowHidden(r, hasData, flags);
      SetRowFiltered(i, hide);
      if (!hasData) continue;
      (hide ? hidden : shown)++;
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  FFilteredCount = hidden;
  FNormalVisibleCount = shown;
  EndUpdate();
}

void TKeyedListVST::FilterRow(int ARow) {
  const TStockRow* r = StockRowAt(ARow);
  if (!r || !RowHasData(*r)) return;
  const bool was = r->Filtered;
  uint32_t flags = 0;
  const bool hide = RowHidden(*r, true, flags);
  SetRowFiltered(ARow, hide);
  if (hide != was) {
    FFilteredCount += hide ? 1 : -1;
    FNormalVisibleCount += hide ? -1 : 1;
  }
  EmitFilterChanges();
}

void TKeyedListVST::SetFilterText(const std::string& AText) {
  const std::string upper = UpperAscii(AText);
  if (upper == FFilterText) return;
  Filter(AText);
}

void TKeyedListVST::Filter(const std::string& AFilterText) {
  FFilterText = UpperAscii(AFilterText);
  Filter();
}

void TKeyedListVST::FilterDelayed() {
  if (!FFilterTimer->isActive()) FFilterTimer->start();
}

void TKeyedListVST::ToggleShowFilteredNodes() {
  FShowFilteredNodes = !FShowFilteredNodes;
  Q_EMIT ColumnsVisibilityChanged();
  Filter();
}

// ---- columns -----------------------------------------------------------------------------

void TKeyedListVST::ToggleDebugHeaderVisible() {
  FDebugHeaderVisible = !FDebugHeaderVisible;
  Q_EMIT ColumnsVisibilityChanged();
}

bool TKeyedListVST::IsColumnVisible(int AColumn) const {
  if (AColumn == FilterFlagColumn() && FShowFilteredNodes) return true;
  if (AColumn >= FirstDebugColumn() && AColumn <= LastDebugColumn() && FirstDebugColumn() >= 0)
    return FDebugHeaderVisible;
  return DesignColumnVisible(AColumn);
}

int TKeyedListVST::ColumnWidth(int) const { return 80; }

// ---- highlight ---------------------------------------------------------------------------

int TKeyedListVST::HighlightLevel(int ARow) const {
  const TStockRow* r = StockRowAt(ARow);
  if (!r || r->HighlightTime == 0) return 0;
  const int64_t elapsed = MilliSecondsBetween(Now(), r->HighlightTime);
  if (elapsed > HighlightDurationMs) return 0;
  return GetHighlightAlpha(elapsed, HighlightDurationMs, 100);
}

bool TKeyedListVST::IsHighlightActive(const TStockRow& ARow) const {
  return ARow.HighlightTime != 0 &&
         MilliSecondsBetween(Now(), ARow.HighlightTime) <= HighlightDurationMs;
}

QVariant TKeyedListVST::HighlightData(const TStockRow& ARow, int ARole,
                                      const QVariant& AData) const {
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

// ---- stock master messages ---------------------------------------------------------------

void TKeyedListVST::SubscribeStockMessages() {
  auto& mm = TMessageManager::DefaultManager();
  Subscribe(SubscribeScoped<TMsgStockItemChange>(mm, [this](const TMsgStockItemChange& M) {
    if (FIsDestroying || !M.StockItem) return;
    const std::string code = M.StockItem->StockCode();
    const int row = RowOf(code);
    if (row < 0) return;
    if (M.ChangeType == TItemChangeType::icRemove) {
      Remove(code);
      FilterDelayed();
      return;
    }
    TStockRow& r = *StockRowAt(row);
    // The master may replace a stock object: the row follows the code, not the object.
    if (r.Stock != M.StockItem) {
      r.Stock = M.StockItem;
      FilterDelayed();
    }
    r.NameUpper = NameUpperOf(r.Stock);
    MarkDirty(row);
  }));
  Subscribe(SubscribeScoped<TMsgDayMAItemsLoaded>(mm, [this](const TMsgDayMAItemsLoaded&) {
    if (!FIsDestroying) Filter();
  }));
  Subscribe(SubscribeScoped<TMsgClearData>(mm, [this](const TMsgClearData&) {
    if (!FIsDestroying) Clear();
  }));
  Subscribe(SubscribeScoped<TMsgRTCandleChanged>(mm, [this](const TMsgRTCandleChanged& M) {
    if (M.Value()) StockChanged(M.Value()->StockCode());
  }));
  Subscribe(SubscribeScoped<TMsgStockSPItemChanged>(mm, [this](const TMsgStockSPItemChanged& M) {
    if (M.Value()) StockChanged(M.Value()->StockCode());
  }));
}

}  // namespace vantora
