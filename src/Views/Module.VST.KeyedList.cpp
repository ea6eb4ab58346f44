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

void TKeyedListVST::Remove(const std::string& AKey) {
  if (FIsDestroying) return;
  RemoveRowByKey(AKey);
}

// ---- rows --------------------------------------------------------------------------------

int TKeyedListVST::AddOrUpdateRow(const std::string& AKey, const TStockItemPtr& AStock,
                                  bool AHighlight,
                                  const std::function<void(TStockRow&)>& ASetup) {
  if (FIsDestroying) return -1;
  int row = RowOf(AKey);
  if (row >= 0) {
    TStockRow& r = *StockRowAt(row);
    if (r.Stock != AStock) {
      SetRowStock(r, AStock);
      r.NameUpper = NameUpperOf(AStock);
    }
    if (ASetup) ASetup(r);
    r.LastUpdate = Now();
    Recount(r);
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
  // Shown until the filter reaches it: counted as shown now, so the counts stay exact.
  Recount(*raw);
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
  return FShowFilteredNodes ? (AFlags & FShownFilterHides) != 0 : AFlags != 0;
}

void TKeyedListVST::Filter() {
  FFilterTimer->stop();
  BeginUpdate();
  try {
    for (int i = 0; i < NodeCount(); ++i) {
      TStockRow& r = *StockRowAt(i);
      uint32_t flags = 0;
      SetRowFiltered(i, RowHidden(r, RowHasData(r), flags));
      Recount(r);
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TKeyedListVST::FilterRow(int ARow) {
  TStockRow* r = StockRowAt(ARow);
  if (!r) return;
  if (RowHasData(*r)) {
    uint32_t flags = 0;
    SetRowFiltered(ARow, RowHidden(*r, true, flags));
  }
  Recount(*r);
  EmitFilterChanges();
}

void TKeyedListVST::Recount(TStockRow& ARow) {
  if (ARow.Filtered && !RowHasData(ARow)) {
    // A row that no longer shows a stock is never hidden.
    SetRowFiltered(ARow.Pos, false);
    EmitFilterChanges();
  }
  const int8_t now = RowHasData(ARow) ? (ARow.Filtered ? 2 : 1) : 0;
  if (now == ARow.Counted) return;
  if (ARow.Counted == 1) --FNormalVisibleCount;
  if (ARow.Counted == 2) --FFilteredCount;
  if (now == 1) ++FNormalVisibleCount;
  if (now == 2) ++FFilteredCount;
  ARow.Counted = now;
}

void TKeyedListVST::RowRemoving(TVSTRow& ARow) {
  auto& r = static_cast<TStockRow&>(ARow);
  if (r.Counted == 1) --FNormalVisibleCount;
  if (r.Counted == 2) --FFilteredCount;
  r.Counted = 0;
}

void TKeyedListVST::RowsCleared() {
  FFilteredCount = 0;
  FNormalVisibleCount = 0;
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

// ---- stock master messages ---------------------------------------------------------------

void TKeyedListVST::StockItemChanged(const TStockItemPtr& AStock, bool ARemoved) {
  const std::vector<TVSTRow*>* found = RowsOfStock(AStock->StockCode());
  if (!found) return;
  const std::vector<TVSTRow*> rows = *found;  // removals change the index
  if (ARemoved) {
    for (TVSTRow* r : rows) {
      const std::string key = r->Key;
      Remove(key);
    }
    FilterDelayed();
    return;
  }
  for (TVSTRow* r : rows) {
    auto& row = static_cast<TStockRow&>(*r);
    // The master may replace a stock object: the row follows the code, not the object.
    if (row.Stock != AStock) {
      SetRowStock(row, AStock);
      Recount(row);
      FilterDelayed();
    }
    row.NameUpper = NameUpperOf(row.Stock);
    MarkDirty(row.Pos);
  }
}

void TKeyedListVST::SubscribeStockMessages() {
  auto& mm = TMessageManager::DefaultManager();
  Subscribe(SubscribeScoped<TMsgStockItemChange>(mm, [this](const TMsgStockItemChange& M) {
    if (FIsDestroying || !M.StockItem) return;
    StockItemChanged(M.StockItem, M.ChangeType == TItemChangeType::icRemove);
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
