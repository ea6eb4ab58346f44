#pragma once
// The typed list view: one row per stock code holding a copy of a record T next to the live
// stock. It does not know its collection: the window hands it the data id whose generic
// collection messages it follows, a load procedure that fills it through AddOrUpdate, an
// item-change procedure for added or updated items, and the column table (the rank column set
// plus whatever columns the window adds, rendered from the row's record by their callbacks).

#include <functional>
#include <string>

#include "Client.VST.CRRankLogic.h"
#include "Data.Custom.h"
#include "Module.VST.KeyedList.h"
#include "Platform.Format.h"
#include "Utils.MyDebug.h"

namespace vantora {

template <class T>
struct TCustomRow : TStockRow {
  T Data{};
};

template <class T>
class TCustomVST : public TKeyedListVST {
 public:
  using TRow = TCustomRow<T>;
  // Fills the view through AddOrUpdate (normally without highlight).
  using TLoadProc = std::function<void(TCustomVST& AVST)>;
  // Applies one add or update message to the view.
  using TCustomItemChangeProc =
      std::function<void(TCustomVST& AVST, const TMsgCustomItemChange& AMsg)>;

  // AColumns: static storage (the base keeps the reference).
  TCustomVST(int32_t ADataId, int ASortColumnIdx, TSortDirection ASortDirection,
             const TVSTColumns& AColumns, TLoadProc ALoadProc,
             TCustomItemChangeProc ACustomItemChangeProc, QObject* AParent = nullptr)
      : TKeyedListVST(AParent),
        FDataId(ADataId),
        FLoadProc(std::move(ALoadProc)),
        FCustomItemChangeProc(std::move(ACustomItemChangeProc)) {
    SetColumns(AColumns);
    SubscribeStockMessages();
    SubscribeDataId();
    SetAutoRefreshSortInterval(10000);
    SetAutoSortEnabled(true);
    SetAutoRefreshInterval(500);
    SetAutoRefreshEnabled(true);
    SetSortState(ASortColumnIdx, ASortDirection);
    FShownFilterHides = 0;  // showing filtered rows shows every row
  }
  ~TCustomVST() override {
    FIsDestroying = true;
    UnsubscribeAll();
  }

  int32_t DataId() const { return FDataId; }
  const TLoadProc& LoadProc() const { return FLoadProc; }
  const TCustomItemChangeProc& CustomItemChangeProc() const { return FCustomItemChangeProc; }

  const TRow* CustomRowAt(int ARow) const { return static_cast<const TRow*>(RowAt(ARow)); }
  // The stock of the row the grid's view focused last (nullptr when none).
  TStockItemPtr FocusedItem() const { return StockAt(FocusedRow()); }

  // Adds or refreshes the row of the stock's code with a copy of AData. Codes the stock
  // master does not hold get no row. The highlight is stamped when asked and, by default,
  // cleared by an update without it.
  int AddOrUpdate(const TStockItemPtr& AStock, const T& AData, bool AUpdateHighlightTimeStamp) {
    if (FIsDestroying || !AStock) return -1;
    const std::string code = AStock->StockCode();
    const TStockItemPtr stock = TStockItems::Instance().StockItem(code);
    if (!stock) return -1;
    const bool existed = Exists(code);
    return AddOrUpdateRow(code, stock, AUpdateHighlightTimeStamp, [&](TStockRow& ARow) {
      auto& row = static_cast<TRow&>(ARow);
      row.Data = AData;
      if (existed && FRestampOnUpdate) row.HighlightTime = AUpdateHighlightTimeStamp ? Now() : 0;
    });
  }
  int AddOrUpdate(const std::string& AStockCode, const T& AData, bool AUpdateHighlightTimeStamp) {
    const TStockItemPtr stock = TStockItems::Instance().StockItem(AStockCode);
    if (!stock) {
      TMyDebug::Instance().DebugOutput("TCustomVST.AddOrUpdate|unknown stock|did=%d|code=%s",
                                       {FDataId, LogSafeText(AStockCode)}, false, true, "");
      return -1;
    }
    return AddOrUpdate(stock, AData, AUpdateHighlightTimeStamp);
  }
  using TKeyedListVST::Remove;
  void Remove(const TStockItemPtr& AStock) {
    if (AStock) Remove(AStock->StockCode());
  }

  // Mark and sweep through the load procedure; without one the view ends up empty.
  void LoadData() {
    BeginLoad();
    try {
      if (FLoadProc) FLoadProc(*this);
    } catch (...) {
      EndLoad();
      throw;
    }
    EndLoad();
  }

  // Nothing to write: the rows hold no collection item.
  void DebugLogs(const std::string&) const {}

 protected:
  std::unique_ptr<TStockRow> NewRow() const override { return std::make_unique<TRow>(); }
  void FillCellArgs(const TVSTRow&, TStockCellArgs& AArgs) const override { RankCellArgs(AArgs); }

  // An update of an existing row sets its highlight from the flag (else it keeps it).
  bool FRestampOnUpdate = true;

 private:
  void SubscribeDataId() {
    auto& mm = TMessageManager::DefaultManager();
    Subscribe(SubscribeScoped<TMsgCustomItemsLoaded>(mm, [this](const TMsgCustomItemsLoaded& M) {
      if (!FIsDestroying && M.DataId() == FDataId) LoadData();
    }));
    Subscribe(SubscribeScoped<TMsgCustomItemChange>(mm, [this](const TMsgCustomItemChange& M) {
      if (FIsDestroying || M.DataId != FDataId || M.ItemId.empty()) return;
      if (M.ChangeType == TItemChangeType::icRemove) {
        Remove(M.ItemId);
        return;
      }
      if (FCustomItemChangeProc)
        FCustomItemChangeProc(*this, M);
      else
        AddOrUpdate(M.ItemId, T{}, true);
      Filter();
    }));
    Subscribe(SubscribeScoped<TMsgCustomItemsBeginUpdate>(
        mm, [this](const TMsgCustomItemsBeginUpdate& M) {
          if (M.DataId() == FDataId) BeginUpdate();
        }));
    Subscribe(
        SubscribeScoped<TMsgCustomItemsEndUpdate>(mm, [this](const TMsgCustomItemsEndUpdate& M) {
          if (M.DataId() == FDataId) EndUpdate();
        }));
  }

  int32_t FDataId;
  TLoadProc FLoadProc;
  TCustomItemChangeProc FCustomItemChangeProc;
};

}  // namespace vantora
