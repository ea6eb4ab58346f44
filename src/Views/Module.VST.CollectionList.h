#pragma once
// The collection list view: a keyed list declared by a list spec instead of written. The
// spec names the collection, the row key and the stock code of an item, the highlight rules,
// the intervals, the default sort and the column table; the template follows the
// collection's generic messages of its data id (loaded, change, update bracket), keeps the
// rows in step by mark and sweep on a load and by add, update and remove on a change, and
// reports the focused item. Behaviour a single list needs goes into a callback of its spec.
//
//   const TListSpec<TMyData>& Spec() {
//     static const TListSpec<TMyData> spec = [] {
//       TListSpec<TMyData> s;
//       s.Collection = [] () -> TCustomItems<TMyData>& { return TMyItems::Instance(); };
//       s.StockCode = [](const TMyData& A) { return A.StockCode; };
//       s.Columns = &MyColumns();
//       s.SortColumn = 5;
//       return s;
//     }();
//     return spec;
//   }
//   class TMyVST : public TCollectionListVST<TMyData> { ... TMyVST() : TCollectionListVST(Spec())
//   {} };
//
// A two-level list names the title row of an item (TitleKey): each item's row goes under its
// title row, which the list makes when its first item comes and fills from the item that
// touched it last (TitleFill); Titles says how title rows read and sort (TTitleRowsOf).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Data.Custom.h"
#include "Module.VST.KeyedList.h"
#include "Protocols.Messages.h"
#include "Utils.MyDebug.h"

namespace vantora {

// A row of a collection list: the collection's item (not owned by the row alone) and the
// stock of its code.
template <class TData>
struct TItemRow : TStockRow {
  TCustomItemPtr<TData> Item;
};

// How a change of a row whose highlight still runs treats that highlight: keep it, start it
// again, or end it (an update clears a running highlight).
enum class TRunningHighlight { rhKeep, rhRestart, rhClear };

template <class TData, class TRow = TItemRow<TData>>
struct TListSpec {
  using TItems = TCustomItems<TData>;
  using TItemPtr = TCustomItemPtr<TData>;

  // The collection the list mirrors.
  std::function<TItems&()> Collection;
  // Follow the collection's generic messages (TMsgCustomItem*) of its data id; off for a
  // collection that sends messages of its own (the view subscribes those and calls Change,
  // Remove, LoadData, BeginUpdate and EndUpdate).
  bool GenericMessages = true;
  // The row key of an item; unset: the collection's key.
  std::function<std::string(const TData&)> RowKey;
  // Items the list shows (unset: all); a change of another item is ignored.
  std::function<bool(const TData&)> Accept;
  // --- two-level lists
  // The title row key of an item (unset: a flat list). Title and row keys share one map.
  std::function<std::string(const TData&)> TitleKey;
  // Fills a title row from the item that touched it last (its item is set before).
  std::function<void(TRow&, const TItemPtr&)> TitleFill;
  // How title rows read and sort (TTitleRowsOf<TRow>).
  TVSTTitleRows Titles;
  // The stock code of an item; unset or empty: the row shows no stock.
  std::function<std::string(const TData&)> StockCode;
  // An item whose code has no stock in the master gets no row (until a later load or
  // change); false: such items get a row without a stock.
  bool NeedsStock = true;
  // Such an item leaves one log line each time it is turned away.
  bool LogUnknownStock = false;
  // A change that adds a row highlights it; a change of a row without a running highlight
  // starts one; how a change treats a running one.
  bool HighlightOnAdd = true;
  bool HighlightOnUpdate = false;
  TRunningHighlight RunningHighlight = TRunningHighlight::rhKeep;
  // A change filters its row at once (else the filter timer does within a second).
  bool FilterAtOnce = false;
  // Changes inside the collection's update bracket are not followed one by one: the rows
  // load once when the bracket closes. For a bounded collection whose whole-set answer may
  // run far past its bound (each extra row is added and dropped again) and whose rows carry
  // no change highlight.
  bool LoadOnceAfterUpdate = false;
  // While filtered rows are shown, rows failing the search text show too (else only rows
  // hidden by the extra flags do).
  bool ShowFilteredShowsSearch = false;
  // Refresh tick and re-sort interval (ms); default sort; the header's sort cycle starts
  // descending when set.
  int RefreshInterval = 500;
  int SortInterval = 30000;
  int SortColumn = -1;
  TSortDirection SortDirection = TSortDirection::sdDescending;
  bool HeaderStartsDescending = false;
  // The order while no column sorts (TVSTBase::SetDefaultSortKey); unset: arrival order.
  std::function<QVariant(const TVSTRow&)> DefaultSortKey;
  // The column table and, when set, the columns shown only with the debug columns.
  const TVSTColumns* Columns = nullptr;
  int FirstDebugColumn = -1;
  int LastDebugColumn = -1;
  // --- callbacks of a single list
  // Extra row fields from the item, after every add or update.
  std::function<void(TRow&, const TItemPtr&)> Fill;
  // What the stock columns show of the row beyond the stock.
  std::function<void(const TRow&, TStockCellArgs&)> CellArgs;
  // The light-green (or other) mark of the name cell; 0: none.
  std::function<TRgb(const TRow&)> Mark;
  // Rows that stand for several items: the row key of a removed item's collection key, and
  // the item that takes the row over when the one it showed goes (nullptr: the row goes).
  std::function<std::string(const std::string& AItemKey)> RemovedRowKey;
  std::function<TItemPtr(const TRow&)> Successor;
  // Extra filter flags of a row (from bit 1 up).
  std::function<uint32_t(const TRow&)> FilterFlags;
};

template <class TData, class TRow = TItemRow<TData>, class TBase = TKeyedListVST>
class TCollectionListVST : public TBase {
 public:
  using TSpec = TListSpec<TData, TRow>;
  using TItems = typename TSpec::TItems;
  using TItemPtr = TCustomItemPtr<TData>;

  explicit TCollectionListVST(const TSpec& ASpec, QObject* AParent = nullptr)
      : TBase(AParent), FSpec(ASpec) {
    if (FSpec.Columns) {
      if (FSpec.FirstDebugColumn >= 0) {
        FColumns = *FSpec.Columns;
        for (int c = FSpec.FirstDebugColumn;
             c <= FSpec.LastDebugColumn && c < static_cast<int>(FColumns.size()); ++c)
          FColumns[static_cast<size_t>(c)].Debug = true;
        this->SetColumns(FColumns);
      } else {
        this->SetColumns(*FSpec.Columns);
      }
    }
    if (FSpec.ShowFilteredShowsSearch) this->FShownFilterHides = 0;
    if (FSpec.TitleKey) this->SetTwoLevel(FSpec.Titles);
    if (FSpec.GenericMessages) SubscribeGenericMessages();
    this->SubscribeStockMessages();
    this->SetAutoRefreshSortInterval(FSpec.SortInterval);
    this->SetAutoSortEnabled(true);
    this->SetAutoRefreshInterval(FSpec.RefreshInterval);
    this->SetAutoRefreshEnabled(true);
    this->SetAutoRefreshNodes(false);
    this->SetSortState(FSpec.SortColumn, FSpec.SortDirection);
    if (FSpec.DefaultSortKey) this->SetDefaultSortKey(FSpec.DefaultSortKey);
  }
  ~TCollectionListVST() override {
    this->FIsDestroying = true;
    this->UnsubscribeAll();
  }

  const TSpec& Spec() const { return FSpec; }
  TItems& Items() const { return FSpec.Collection(); }
  int32_t DataId() const { return Items().DataId(); }

  TRow* ItemRowAt(int ARow) const { return static_cast<TRow*>(this->RowAt(ARow)); }
  TItemPtr ItemAt(int ARow) const {
    const TRow* r = ItemRowAt(ARow);
    return r ? r->Item : nullptr;
  }
  // The item of the row the grid's view focused last (nullptr when none; a title row's item
  // is the one that touched it last).
  TItemPtr FocusedItem() const {
    const auto* r = static_cast<const TRow*>(this->FocusedNode());
    return r ? r->Item : nullptr;
  }
  std::string RowKeyOf(const TData& AData) const {
    return FSpec.RowKey ? FSpec.RowKey(AData) : Items().ItemKey(AData);
  }

  // Adds or refreshes the item's row (and its title row); AChanged: by a change (the
  // highlight rules apply), else by a load (no highlight). Returns the row, nullptr when the
  // item gets none.
  TRow* AddOrUpdateNode(const TItemPtr& AItem, bool AChanged) {
    if (this->FIsDestroying || !AItem) return nullptr;
    const TData& data = AItem->Data();
    if (FSpec.Accept && !FSpec.Accept(data)) return nullptr;
    const std::string code = FSpec.StockCode ? FSpec.StockCode(data) : std::string();
    const TStockItemPtr stock = code.empty() ? nullptr : TStockItems::Instance().StockItem(code);
    if (!stock && FSpec.NeedsStock) {
      if (FSpec.LogUnknownStock)
        TMyDebug::Instance().DebugOutput(
            "TCollectionListVST.AddOrUpdate|unknown stock|did=%d|code=%s",
            {DataId(), LogSafeText(code)}, false, true, "");
      return nullptr;
    }
    const std::string key = RowKeyOf(data);
    std::string titleKey;
    if (FSpec.TitleKey) {
      titleKey = FSpec.TitleKey(data);
      if (!this->AddOrUpdateTitle(titleKey, [&](TStockRow& ATitle) {
            auto& title = static_cast<TRow&>(ATitle);
            title.Item = AItem;
            if (FSpec.TitleFill) FSpec.TitleFill(title, AItem);
          }))
        return nullptr;
    }
    TVSTRow* existing = this->RowByKey(key);
    if (existing && AChanged) {
      const bool running = this->IsHighlightActive(*existing);
      if (running && FSpec.RunningHighlight == TRunningHighlight::rhClear)
        existing->HighlightTime = 0;
      else if (running ? FSpec.RunningHighlight == TRunningHighlight::rhRestart
                       : FSpec.HighlightOnUpdate)
        existing->HighlightTime = Now();
    }
    const auto setup = [&](TStockRow& ARow) {
      auto& row = static_cast<TRow&>(ARow);
      row.Item = AItem;
      if (FSpec.Fill) FSpec.Fill(row, AItem);
    };
    const bool highlight = AChanged && FSpec.HighlightOnAdd;
    TStockRow* row = FSpec.TitleKey
                         ? this->AddOrUpdateChild(titleKey, key, stock, highlight, setup)
                         : this->StockRowAt(this->AddOrUpdateRow(key, stock, highlight, setup));
    return static_cast<TRow*>(row);
  }
  // As AddOrUpdateNode; returns the row's display row among its siblings (-1: none).
  int AddOrUpdate(const TItemPtr& AItem, bool AChanged) {
    const TRow* row = AddOrUpdateNode(AItem, AChanged);
    return row ? row->Pos : -1;
  }
  // A change of an item: add or update with the highlight rules, then filter as the spec says.
  void Change(const TItemPtr& AItem) {
    TRow* row = AddOrUpdateNode(AItem, true);
    if (row && FSpec.FilterAtOnce) this->FilterNode(*row);
  }
  using TKeyedListVST::Remove;
  void Remove(const TItemPtr& AItem) {
    if (AItem) this->Remove(RowKeyOf(AItem->Data()));
  }
  // Removes the row of a collection key (the message of a removed item carries its key).
  void RemoveItemKey(const std::string& AItemKey) {
    if (FSpec.RemovedRowKey) {
      const std::string rowKey = FSpec.RemovedRowKey(AItemKey);
      const auto* r = static_cast<const TRow*>(this->RowByKey(rowKey));
      // A row that shows another item of its key still listed stays as it is.
      if (!r || (r->Item && Items().ItemKey(r->Item->Data()) != AItemKey)) return;
      if (FSpec.Successor) {
        if (const TItemPtr next = FSpec.Successor(*r)) {
          AddOrUpdate(next, false);
          return;
        }
      }
      this->Remove(rowKey);
      return;
    }
    if (!FSpec.RowKey) {
      this->Remove(AItemKey);
      return;
    }
    std::vector<std::string> keys;
    this->ForEachNode([&](const TVSTRow& ARow) {
      const auto& r = static_cast<const TRow&>(ARow);
      // A title row stays; its children go by their own keys.
      if (r.Item && !this->IsTitleRow(r) && Items().ItemKey(r.Item->Data()) == AItemKey)
        keys.push_back(r.Key);
    });
    for (const std::string& k : keys) this->Remove(k);
  }

  // Mark and sweep against the collection, or a given one. Over a base that declares
  // LoadData() virtual (the score lists) this overrides it; over the others there is nothing
  // to override, so it cannot say override and clang's consistency warning is off here.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Winconsistent-missing-override"
#endif
  void LoadData() { LoadData(Items()); }
#if defined(__clang__)
#pragma clang diagnostic pop
#endif
  void LoadData(const TItems& AItems) {
    this->BeginLoad();
    try {
      AItems.Iterate([this](const TItemPtr& AItem, bool&) { AddOrUpdate(AItem, false); });
    } catch (...) {
      this->EndLoad();
      throw;
    }
    this->EndLoad();
  }

  void HeaderClick(int AColumn) override { this->CycleSort(AColumn, FSpec.HeaderStartsDescending); }

  // One line per row, in display order, under ATag: "%.3d|Filtered=%d|%s|%s|%s".
  void DebugLogs(const std::string& ATag) const {
    int i = 0;
    this->ForEachNode([&](const TVSTRow& ARow) {
      const auto& row = static_cast<const TRow&>(ARow);
      const std::string json = row.Item ? Items().ItemToJson(row.Item->Data()) : std::string();
      TMyDebug::Instance().DebugOutput(
          "%.3d|Filtered=%d|%s|%s|%s",
          {i++, row.Filtered ? 1 : 0,
           LogSafeText(row.Stock ? row.Stock->StockName() : std::string()), LogSafeText(row.Key),
           json},
          false, true, ATag);
    });
  }

 protected:
  std::unique_ptr<TStockRow> NewRow() const override { return std::make_unique<TRow>(); }
  bool RowHasData(const TStockRow& ARow) const override {
    return ARow.Stock && static_cast<const TRow&>(ARow).Item;
  }
  uint32_t ExtraFilterFlags(const TStockRow& ARow) const override {
    return FSpec.FilterFlags ? FSpec.FilterFlags(static_cast<const TRow&>(ARow)) : 0;
  }
  void FillCellArgs(const TVSTRow& ARow, TStockCellArgs& AArgs) const override {
    if (FSpec.CellArgs) FSpec.CellArgs(static_cast<const TRow&>(ARow), AArgs);
  }
  TRgb NameMark(const TVSTRow& ARow) const override {
    return FSpec.Mark ? FSpec.Mark(static_cast<const TRow&>(ARow)) : 0;
  }

 private:
  void SubscribeGenericMessages() {
    auto& mm = TMessageManager::DefaultManager();
    const int32_t own = DataId();
    this->Subscribe(
        SubscribeScoped<TMsgCustomItemsLoaded>(mm, [this, own](const TMsgCustomItemsLoaded& M) {
          if (this->FIsDestroying || M.DataId() != own) return;
          if (DeferToUpdateEnd()) return;
          LoadData();
        }));
    this->Subscribe(
        SubscribeScoped<TMsgCustomItemChange>(mm, [this, own](const TMsgCustomItemChange& M) {
          if (this->FIsDestroying || M.DataId != own || M.ItemId.empty()) return;
          if (DeferToUpdateEnd()) return;
          if (M.ChangeType == TItemChangeType::icRemove) {
            RemoveItemKey(M.ItemId);
            return;
          }
          if (const TItemPtr item = Items().Item(M.ItemId)) Change(item);
        }));
    this->Subscribe(SubscribeScoped<TMsgCustomItemsBeginUpdate>(
        mm, [this, own](const TMsgCustomItemsBeginUpdate& M) {
          if (M.DataId() != own) return;
          ++FCollectionUpdates;
          this->BeginUpdate();
        }));
    this->Subscribe(SubscribeScoped<TMsgCustomItemsEndUpdate>(
        mm, [this, own](const TMsgCustomItemsEndUpdate& M) {
          if (M.DataId() != own) return;
          if (FCollectionUpdates > 0 && --FCollectionUpdates == 0 && FLoadPending) {
            FLoadPending = false;
            if (!this->FIsDestroying) {
              try {
                LoadData();
              } catch (...) {
                this->EndUpdate();
                throw;
              }
            }
          }
          this->EndUpdate();
        }));
  }

  // Inside the collection's update bracket of a LoadOnceAfterUpdate list: a change only
  // notes that the rows load when the bracket closes.
  bool DeferToUpdateEnd() {
    if (!FSpec.LoadOnceAfterUpdate || FCollectionUpdates == 0) return false;
    FLoadPending = true;
    return true;
  }

  const TSpec& FSpec;
  TVSTColumns FColumns;
  // Open update brackets of the collection, and a load owed when the last one closes.
  int FCollectionUpdates = 0;
  bool FLoadPending = false;
};

}  // namespace vantora
