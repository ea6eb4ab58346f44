#pragma once
// The one list mechanism of the account lists (open orders, holdings, today's orders),
// model half. A view declares its columns as a table (caption, text, colour, sort value)
// and its key; this template keeps one row per item of a brokerage store:
//
// - rows hold the store's item by shared pointer (the store owns and changes it), a reload
//   mark and the time the row was made;
// - a reload marks every row 0, adds or refreshes each item of the store (mark 1) and
//   drops the rows still at 0;
// - a row made after the first full load is highlighted in one column for a second,
//   fading; the 250 ms refresh repaints the list (items change in place) and re-sorts;
// - the header click cycles a column through descending, ascending and unsorted; a click
//   on column 0's header check box ticks or clears every row.
//
// Main thread only, like the stores it shows.

#include <QString>
#include <QVariant>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Client.VST.TradingText.h"
#include "Module.VST.Base.h"
#include "Module.VST.StockColumns.h"
#include "OpenApi.Events.h"
#include "Platform.DateTime.h"
#include "Platform.Guard.h"

namespace vantora {

namespace TTradingListRole {
enum : int {
  CancelCell = Qt::UserRole + 70,  // bool: the cell draws the host's cancel picture
};
}

namespace TTradingListColors {
constexpr TRgb Highlight = MakeRgb(0xFF, 0xF3, 0x23);
constexpr TRgb Canceling = MakeRgb(0xFF, 0xEB, 0x33);
}  // namespace TTradingListColors

template <class TItem>
struct TTradingListRow : TVSTRow {
  std::shared_ptr<TItem> Item;  // owned by the store
  double Mark = 0;              // 1 after an add or update, 0 while a reload runs
  TDateTime CreateTime = 0;     // 0 once the highlight has run out
};

// One column of an account list, declared on the store's item; the list turns its table
// into the grid base's column table (header centred, cells as Align says).
template <class TItem>
struct TTradingColumn {
  const char* Caption;
  std::function<QString(const TItem&)> Text;
  std::function<QVariant(const TItem&)> Color;  // a TRgb, or invalid for the default
  // The value the tree compares for ascending order; invalid: equal to every other. A
  // column documented to compare "B to A" gives the negated value.
  std::function<QVariant(const TItem&)> Sort;
  TColumnAlign Align = TColumnAlign::Right;
};

template <class TItem>
class TTradingListVST : public TVSTBase, public oa::IOpenApiSubscriber {
 public:
  using TItemPtr = std::shared_ptr<TItem>;
  using TRow = TTradingListRow<TItem>;
  using TColumn = TTradingColumn<TItem>;
  using TItemProc = std::function<void(const TItemPtr& AItem)>;
  using TIterProc = std::function<void(const TItemPtr& AItem, int ARow, bool& AStop)>;

  static constexpr int RefreshIntervalMs = 250;
  static constexpr int HighlightMs = 1000;

  TTradingListVST(const std::vector<TColumn>& AColumns, int AHighlightColumn, QObject* AParent)
      : TVSTBase(AParent), FGridColumns(GridColumns(AColumns)), FHighlightColumn(AHighlightColumn) {
    SetColumns(FGridColumns);
    SetCheckable(true);
    SetAutoSortEnabled(true);
    SetAutoRefreshSortInterval(RefreshIntervalMs);
    SetAutoRefreshInterval(RefreshIntervalMs);
    connect(AutoRefreshTimer(), &QTimer::timeout, this,
            [this] { Guarded("TTradingListVST.RefreshTick", [&] { ExpireHighlights(); }); });
    SetAutoRefreshEnabled(true);
  }
  ~TTradingListVST() override {
    FIsDestroying = true;
    oa::OpenApiEvents().Unregister(this);
  }

  bool IsFirstTime() const { return FIsFirstTime; }

  // Adds the item's row (on top when AAddFirst) or refreshes it; a new row is stamped now.
  void AddOrUpdate(const TItemPtr& AItem, bool AAddFirst = false) {
    if (!AItem) return;
    BeginUpdate();
    const std::string key = KeyOf(*AItem);
    int row = RowOf(key);
    if (row < 0) {
      auto r = std::make_unique<TRow>();
      r->Key = key;
      r->Item = AItem;
      r->CreateTime = Now();
      row = AAddFirst ? InsertRow(0, std::move(r)) : AppendRow(std::move(r));
    }
    TRow& r = static_cast<TRow&>(*RowAt(row));
    r.Item = AItem;
    RowUpdated(*AItem);
    r.Mark = 1.0;
    MarkDirty(row);
    EndUpdate();
  }

  // Mark and sweep over the store's items (appended in store order).
  template <class TStore>
  void LoadData(TStore& AStore) {
    BeginUpdate();
    for (int i = 0; i < NodeCount(); ++i) static_cast<TRow&>(*RowAt(i)).Mark = 0;
    for (const auto& item : AStore.List()) AddOrUpdate(item, false);
    RemoveRowsIf([](const TVSTRow& ARow) { return static_cast<const TRow&>(ARow).Mark == 0; });
    // Rows of the first load are not new to the user: none of them flashes.
    if (FIsFirstTime)
      for (int i = 0; i < NodeCount(); ++i) static_cast<TRow&>(*RowAt(i)).CreateTime = 0;
    FIsFirstTime = false;
    EndUpdate();
    if (LastSortColumnIndex() >= 0) SortVST(true);
    Q_EMIT RepaintAll();
  }

  // A store's item event: the item's row is added (on top when AAddFirst) or refreshed, or
  // removed; the update brackets pass through. An item that has no row changes nothing.
  void ApplyItemEvent(const oa::TOpenApiEvent<TItem>& AEvent, bool AAddFirst) {
    switch (AEvent.EventType()) {
      case oa::TOpenApiEventType::etAdd:
        AddOrUpdate(AEvent.Data(), AAddFirst);
        break;
      case oa::TOpenApiEventType::etDelete:
        if (AEvent.Data()) RemoveNode(KeyOf(*AEvent.Data()));
        break;
      case oa::TOpenApiEventType::etBeginUpdate:
        BeginUpdate();
        break;
      case oa::TOpenApiEventType::etEndUpdate:
        EndUpdate();
        break;
      default:
        break;  // the refresh repaints the row from the shared item
    }
  }

  virtual bool RemoveNode(const std::string& AKey) { return RemoveRowByKey(AKey); }
  void RepaintNode(const std::string& AKey) {
    MarkDirty(AKey);
    FlushDirtyRows();
  }
  int FindNode(const std::string& AKey) const { return RowOf(AKey); }
  TItemPtr ItemAt(int ARow) const {
    const auto* r = static_cast<const TRow*>(RowAt(ARow));
    return r ? r->Item : nullptr;
  }
  TDateTime RowCreateTime(int ARow) const {
    const auto* r = static_cast<const TRow*>(RowAt(ARow));
    return r ? r->CreateTime : 0;
  }

  void Iterate(const TIterProc& AProc, bool ADescending = false, bool ABeginEndUpdate = false) {
    if (!AProc) return;
    IterateBase(ADescending, ABeginEndUpdate, [&](int ARow, bool& AStop) {
      if (const auto item = ItemAt(ARow)) AProc(item, ARow, AStop);
    });
  }
  void IterateChecked(const TIterProc& AProc, bool ABeginEndUpdate = false) {
    if (!AProc) return;
    IterateCheckedBase(ABeginEndUpdate, [&](int ARow, bool& AStop) {
      if (const auto item = ItemAt(ARow)) AProc(item, ARow, AStop);
    });
  }

  // The highlight level of a row now (0: none).
  int HighlightLevel(int ARow) const {
    const auto* r = static_cast<const TRow*>(RowAt(ARow));
    if (!r || FIsFirstTime || r->CreateTime == 0) return 0;
    const int64_t elapsed = MilliSecondsBetween(Now(), r->CreateTime);
    if (elapsed >= HighlightMs) return 0;
    return std::min(100,
                    static_cast<int>(std::trunc((HighlightMs - elapsed) * 100.0 / HighlightMs)));
  }

  // Header: column 0's check box ticks every row to AChecked; another click cycles the
  // column: new column descending, then ascending, then no sort column.
  void HeaderCheckClick(bool AChecked) { CheckAllNodes(AChecked); }
  virtual void HeaderClick(int AColumn) {
    if (AColumn < 0 || AColumn >= ColumnCount()) return;
    if (AColumn != LastSortColumnIndex())
      SetSortState(AColumn, TSortDirection::sdDescending);
    else if (LastSortDirection() == TSortDirection::sdDescending)
      SetSortState(AColumn, TSortDirection::sdAscending);
    else
      SetSortState(-1, TSortDirection::sdDescending);
    SortVST(true);
  }

  // A click on a row; AOnCheckBox: on the row's check box (then nothing happens).
  virtual void NodeClick(int ARow, int AColumn, bool AOnCheckBox) {
    const auto item = ItemAt(ARow);
    if (!item || AOnCheckBox) return;
    ItemClicked(item, AColumn);
  }
  void DblClick(int ARow) {
    if (const auto item = ItemAt(ARow); item && OnItemDblClick) OnItemDblClick(item);
  }

  // The design's visible columns in display order; the others start hidden.
  const std::vector<int>& DesignColumns() const { return FDesignColumns; }
  bool IsColumnHidden(int AColumn) const {
    return std::find(FDesignColumns.begin(), FDesignColumns.end(), AColumn) == FDesignColumns.end();
  }

  TItemProc OnItemClick;
  TItemProc OnItemDblClick;

  // The refresh tick's own part: highlights that ran out are cleared.
  void ExpireHighlights() {
    const TDateTime now = Now();
    for (int i = 0; i < NodeCount(); ++i) {
      auto& r = static_cast<TRow&>(*RowAt(i));
      if (r.CreateTime != 0 && MilliSecondsBetween(now, r.CreateTime) >= HighlightMs)
        r.CreateTime = 0;
    }
  }

 protected:
  virtual std::string KeyOf(const TItem& AItem) const = 0;
  // What a view refreshes on its item at each add or update.
  virtual void RowUpdated(TItem&) {}
  // The whole row's background (invalid: none).
  virtual QVariant RowBackground(const TItem&) const { return {}; }
  virtual void ItemClicked(const TItemPtr& AItem, int) {
    if (OnItemClick) OnItemClick(AItem);
  }

  // The row's background and the fading highlight; the rest comes from the column table.
  QVariant CellData(const TVSTRow& ARow, int ARowIndex, int AColumn, int ARole) const override {
    const auto& r = static_cast<const TRow&>(ARow);
    if (!r.Item) return {};
    if (ARole == TVSTRole::Background) return RowBackground(*r.Item);
    if (ARole == TVSTRole::InsetBackground) {
      if (AColumn != FHighlightColumn || RowBackground(*r.Item).isValid()) return {};
      const int level = HighlightLevel(ARowIndex);
      if (level <= 0) return {};
      return BlendRgb(TTradingListColors::Highlight, clWhite, level);
    }
    return TVSTBase::CellData(ARow, ARowIndex, AColumn, ARole);
  }

  std::vector<int> FDesignColumns;

 private:
  static TVSTColumns GridColumns(const std::vector<TColumn>& AColumns) {
    TVSTColumns out;
    out.reserve(AColumns.size());
    for (const TColumn& c : AColumns) {
      TColumnOf<TRow> g(c.Caption, 80, c.Align);
      g.Header(TColumnAlign::Center);
      if (c.Text) g.Text([f = c.Text](const TRow& R) { return f(*R.Item); });
      if (c.Color)
        g.Color([f = c.Color](const TRow& R) -> TRgb {
          const QVariant v = f(*R.Item);
          return v.isValid() ? v.value<TRgb>() : 0;
        });
      if (c.Sort) g.Sort([f = c.Sort](const TRow& R) { return f(*R.Item); });
      out.push_back(std::move(g));
    }
    return out;
  }

  TVSTColumns FGridColumns;
  int FHighlightColumn;
  bool FIsFirstTime = true;
};

}  // namespace vantora
