/*
 * Keeps one row per string key: rows are added or refreshed one at a time through AddOrUpdateNode
 * (flat rows, title rows and their children), or swept as a whole by BeginLoad and EndLoad. Each
 * add or update stamps LastUpdate, and a load resets every stamp to 0 first, so rows the load did
 * not touch are removed at its end. A row is hidden by the upper-cased search text plus a view's
 * extra flags, and Recount keeps the shown and hidden counts in step through each row's Counted
 * state. Stock master messages reach rows by stock code, and a one-shot timer merges bursts of
 * changes into one filter pass.
 */
#include "Module.VST.KeyedList.h"

#include "Platform.DateTime.h"
#include "Platform.Guard.h"
#include "Protocols.Messages.h"
#include "Utils.MyDebug.h"

namespace vantora {

// Only a to z change, so "ab1c" becomes "AB1C" and bytes outside ASCII stay as they are.
std::string UpperAscii(const std::string& AText) {
  std::string s = AText;
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

namespace {

// QString::toUpper is Unicode-aware, unlike UpperAscii on the search text; with no stock the name
// is empty, so only the code can match.
QString NameUpperOf(const TStockItemPtr& AStock) {
  return AStock ? QString::fromStdString(AStock->StockName()).toUpper() : QString();
}

}  // namespace

TKeyedListVST::TKeyedListVST(QObject* AParent) : TVSTBase(AParent) {
  // Parented to the view. Because FilterDelayed starts it only when idle, any number of changes
  // within the second costs one pass.
  FFilterTimer = new QTimer(this);
  FFilterTimer->setSingleShot(true);
  FFilterTimer->setInterval(1000);
  connect(FFilterTimer, &QTimer::timeout, this,
          [this] { Guarded("TKeyedListVST.FilterTimerTimer", [&] { Filter(); }); });
}

TKeyedListVST::~TKeyedListVST() {
  // Set first so that handlers and the public methods that check it return at once during
  // teardown.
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
  // The row's display position among its siblings, or -1 when AddOrUpdateNode ignored the key.
  const TStockRow* row = AddOrUpdateNode(nullptr, AKey, AStock, AHighlight, ASetup);
  return row ? row->Pos : -1;
}

TStockRow* TKeyedListVST::AddOrUpdateTitle(const std::string& AKey,
                                           const std::function<void(TStockRow&)>& ASetup) {
  // In a flat list, or for a key already held by a child row, no title is returned, and the
  // collection list then drops the item.
  if (FIsDestroying || !TwoLevel()) return nullptr;
  if (auto* existing = static_cast<TStockRow*>(RowByKey(AKey))) {
    if (existing->Parent) return nullptr;  // the key is a child's
    if (ASetup) ASetup(*existing);
    existing->LastUpdate = Now();
    MarkDirty(existing);
    return existing;
  }
  std::unique_ptr<TStockRow> r = NewRow();
  r->Key = AKey;
  r->LastUpdate = Now();
  if (ASetup) ASetup(*r);
  TStockRow* raw = r.get();
  AppendRow(std::move(r));
  // A new title takes its sorted place at once, unlike a new child row, which waits for SortSoon.
  SortVST(false);
  return raw;
}

TStockRow* TKeyedListVST::AddOrUpdateChild(const std::string& ATitleKey, const std::string& AKey,
                                           const TStockItemPtr& AStock, bool AHighlight,
                                           const std::function<void(TStockRow&)>& ASetup) {
  if (FIsDestroying || !TwoLevel()) return nullptr;
  TVSTRow* title = RowByKey(ATitleKey);
  // The title must exist and sit at the top level; a child's key never serves as a title.
  if (!title || title->Parent) return nullptr;
  TStockRow* row = AddOrUpdateNode(title, AKey, AStock, AHighlight, ASetup);
  // Expanded on each add or update, so a child never stays hidden inside a collapsed title.
  if (row) ExpandNode(*title);
  return row;
}

TStockRow* TKeyedListVST::AddOrUpdateNode(TVSTRow* ATitle, const std::string& AKey,
                                          const TStockItemPtr& AStock, bool AHighlight,
                                          const std::function<void(TStockRow&)>& ASetup) {
  if (FIsDestroying) return nullptr;
  auto* existing = static_cast<TStockRow*>(RowByKey(AKey));
  // For a flat row both parents are nullptr. A key under another parent is removed and made again,
  // so its old highlight is lost and RowRemoving takes it out of the counts.
  if (existing && existing->Parent != ATitle) {
    // The key moved to another title (or level): it is a new row there.
    if (IsTitleRow(*existing)) return nullptr;  // a title's key
    RemoveRowByKey(AKey);
    existing = nullptr;
  }
  if (existing) {
    TStockRow& r = *existing;
    // NameUpper is recomputed only when the stock object changes.
    if (r.Stock != AStock) {
      SetRowStock(r, AStock);
      r.NameUpper = NameUpperOf(AStock);
    }
    if (ASetup) ASetup(r);
    r.LastUpdate = Now();
    // The filter itself runs later on the timer; Recount here only accounts for a change in the
    // row's data.
    Recount(r);
    MarkDirty(&r);
    FilterDelayed();
    return &r;
  }
  std::unique_ptr<TStockRow> r = NewRow();
  r->Key = AKey;
  r->Stock = AStock;
  r->NameUpper = NameUpperOf(AStock);
  // Only a new row can be highlighted here; an existing row's highlight is left to the caller.
  r->HighlightTime = AHighlight ? Now() : 0;
  r->LastUpdate = Now();
  if (ASetup) ASetup(*r);
  TStockRow* raw = r.get();
  if (ATitle)
    AppendChild(*ATitle, std::move(r));
  else
    AppendRow(std::move(r));
  // Shown until the filter reaches it: counted as shown now, so the counts stay exact.
  Recount(*raw);
  FilterDelayed();
  // The new row is placed in sort order soon, not at once.
  SortSoon();
  return raw;
}

void TKeyedListVST::BeginLoad() {
  BeginUpdate();
  // Each add or update before EndLoad sets LastUpdate to Now() again, which marks that row as
  // kept.
  ForEachNode([](TVSTRow& ARow) { static_cast<TStockRow&>(ARow).LastUpdate = 0; });
}

void TKeyedListVST::EndLoad() {
  try {
    // Highlights are cleared first, so rows that stay after a load show no change highlight.
    // Titles the load did not touch have LastUpdate 0 and go too.
    ForEachNode([](TVSTRow& ARow) { ARow.HighlightTime = 0; });
    RemoveRowsIf([](const TVSTRow& ARow) {
      return static_cast<const TStockRow&>(ARow).LastUpdate == 0;
    });
    Filter();
    SortVST(true);
  } catch (...) {
    // Closes the update bracket opened in BeginLoad before rethrowing, so the bracket stays
    // balanced.
    EndUpdate();
    throw;
  }
  EndUpdate();
  Q_EMIT RepaintAll();
}

// ---- filter ------------------------------------------------------------------------------

bool TKeyedListVST::RowHidden(const TStockRow& ARow, bool AHasData, uint32_t& AFlags) const {
  // A filter of "AB" matches a code like "XAB1" or a name containing AB; otherwise ffText (1) is
  // set. A view flag such as 2 is added on top.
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
  // While filtered rows are shown, only flags in FShownFilterHides still hide. By default a row
  // with flags 2 shows but one with ffText stays hidden. A row without data has no flags, so it is
  // never hidden.
  return FShowFilteredNodes ? (AFlags & FShownFilterHides) != 0 : AFlags != 0;
}

void TKeyedListVST::Filter() {
  // This pass covers whatever the timer was waiting for.
  FFilterTimer->stop();
  BeginUpdate();
  try {
    ForEachNode([this](TVSTRow& ARow) {
      auto& r = static_cast<TStockRow&>(ARow);
      uint32_t flags = 0;
      SetNodeFiltered(r, RowHidden(r, RowHasData(r), flags));
      Recount(r);
    });
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TKeyedListVST::FilterRow(int ARow) {
  if (TStockRow* r = StockRowAt(ARow)) FilterNode(*r);
}

void TKeyedListVST::FilterNode(TStockRow& ARow) {
  // A row without data keeps its filtered state here; Recount then unhides it.
  if (RowHasData(ARow)) {
    uint32_t flags = 0;
    SetNodeFiltered(ARow, RowHidden(ARow, true, flags));
  }
  Recount(ARow);
  EmitFilterChanges();
}

void TKeyedListVST::Recount(TStockRow& ARow) {
  if (ARow.Filtered && !RowHasData(ARow)) {
    // A row that no longer shows a stock is never hidden.
    SetNodeFiltered(ARow, false);
    EmitFilterChanges();
  }
  // Example: a shown row with data (1) that becomes hidden (2) takes one from FNormalVisibleCount
  // and adds one to FFilteredCount; a row without data counts in neither.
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
  // "abc" and "ABC" give the same stored text, so the second call costs no pass.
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
  // The row list is copied because removing a row changes the index it comes from.
  const std::vector<TVSTRow*> rows = *found;  // removals change the index
  if (ARemoved) {
    for (TVSTRow* r : rows) {
      // The row stays without a stock. Recount unhides it and takes it out of both counts.
      if (FRemovedStockKeepsRows) {
        auto& row = static_cast<TStockRow&>(*r);
        SetRowStock(row, nullptr);
        row.NameUpper.clear();
        Recount(row);
        MarkDirty(&row);
        continue;
      }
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
    // Set even when the object is the same, since the master may have renamed the stock.
    row.NameUpper = NameUpperOf(row.Stock);
    MarkDirty(&row);
  }
}

void TKeyedListVST::SubscribeStockMessages(bool AFollowDataReset) {
  auto& mm = TMessageManager::DefaultManager();
  Subscribe(SubscribeScoped<TMsgStockItemChange>(mm, [this](const TMsgStockItemChange& M) {
    if (FIsDestroying || !M.StockItem) return;
    StockItemChanged(M.StockItem, M.ChangeType == TItemChangeType::icRemove);
  }));
  if (AFollowDataReset) {
    Subscribe(SubscribeScoped<TMsgDayMAItemsLoaded>(mm, [this](const TMsgDayMAItemsLoaded&) {
      if (!FIsDestroying) Filter();
    }));
    Subscribe(SubscribeScoped<TMsgClearData>(mm, [this](const TMsgClearData&) {
      if (!FIsDestroying) ServerDataCleared();
    }));
  }
  // Ticks and supply and demand changes reach rows by code through StockChanged; this handler does
  // not check FIsDestroying.
  Subscribe(SubscribeScoped<TMsgRTCandleChanged>(mm, [this](const TMsgRTCandleChanged& M) {
    if (M.Value()) StockChanged(M.Value()->StockCode());
  }));
  Subscribe(SubscribeScoped<TMsgStockSPItemChanged>(mm, [this](const TMsgStockSPItemChanged& M) {
    if (M.Value()) StockChanged(M.Value()->StockCode());
  }));
}

}  // namespace vantora
