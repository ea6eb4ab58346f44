#pragma once
// The per-stock grid: the rows of one stock's data sets (results by period, daily supply and
// demand, executives, shareholders), bound to one stock by its code. These grids never ask
// for data: the window that shows a stock requests its data sets, and the grid rebuilds its
// rows from the collections when a message says the bound stock's data arrived. A keyed grid
// loads by mark and sweep, so a row that stays keeps its place; a keyless grid empties itself
// and adds the rows again. Nothing is filtered, counted or highlighted. A declared grid is a
// TStockDetailSpec (columns, binding rule, where the rows come from, their order) on
// TStockDetailListVST; its messages are subscribed by the grid's own constructor.
// Main thread only.

#include <QVariant>
#include <cmath>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "Module.VST.KeyedList.h"
#include "Platform.Format.h"
#include "Utils.MyDebug.h"

namespace vantora {

// The header of most per-stock grids: red, with white captions.
constexpr TRgb clDetailHeader = MakeRgb(0xE2, 0x1E, 0x28);
constexpr TRgb clDetailZebra = MakeRgb(0xF2, 0xF2, 0xF2);

// Sign colours of a value: rise red above 0, fall blue below, default at 0.
inline TRgb SignColor(double AValue) { return AValue > 0 ? clRise : (AValue < 0 ? clFall : 0); }
// Whether every number of a record can be shown (no NaN or infinity from a bad feed).
inline bool AllFinite(std::initializer_list<double> AValues) {
  for (double v : AValues)
    if (!std::isfinite(v)) return false;
  return true;
}

class TStockDetailVSTBase : public TKeyedListVST {
 public:
  // ANeedsMaster: only codes the stock master knows bind (else any text does).
  // AClearOnReset: a server data reset empties the rows (the grid stays bound).
  TStockDetailVSTBase(bool ANeedsMaster, bool ARedHeader, bool AClearOnReset, QObject* AParent);
  ~TStockDetailVSTBase() override;

  const std::string& StockCode() const { return FStockCode; }
  // A new code empties the grid; rows come with the next LoadData.
  void SetStockCode(const std::string& AStockCode);
  // The stock master's item of the bound code (nullptr when unbound or not checked).
  const TStockItemPtr& StockItem() const { return FStockItem; }
  // Empties and unbinds.
  void ClearEx();
  virtual void LoadData() = 0;

  // The header is red with white captions (TVSTRole::Background / TextColor of the header).
  bool RedHeader() const { return FRedHeader; }

 protected:
  QVariant ColumnHeader(int AColumn, int ARole) const override;
  // Loads when the bound code is not empty and equals ACode.
  void LoadIfBound(const std::string& ACode);
  // Change notices of a data id for the bound stock reload the grid, whatever their kind.
  void ReloadOnItemChange(int32_t ADataId);
  // Change notices of a data id for the bound stock: an add or update runs AAddRows (the
  // item's rows added without a sweep), a removal empties and unbinds. A removal notice of
  // the bound stock from the master empties and unbinds too; other stocks' leave it alone.
  void FollowItemChanges(int32_t ADataId, std::function<void()> AAddRows);
  // The one log line of a row a grid cannot show.
  void LogSkippedRow(const char* AClassName, const std::string& AReason) const;

  std::string FStockCode;
  TStockItemPtr FStockItem;

 private:
  bool FNeedsMaster;
  bool FRedHeader;
};

// A row of a per-stock grid: a copy of one record, the row's kind where a grid mixes two
// (quarter and year rows) and the code the grid was bound to when the row came (the row
// shows no stock of its own: nothing filters or counts it).
template <class TRec>
struct TStockDetailRow : TStockRow {
  TRec Rec;
  int32_t Type = 0;
  std::string BoundCode;
};

template <class TRec>
struct TStockDetailSpec {
  using TRow = TStockDetailRow<TRec>;
  // One row: its key (ignored by a keyless grid), the record, its kind.
  using TEmit = std::function<void(const std::string& AKey, const TRec& ARecord, int32_t AType)>;

  const char* ClassName = "";
  const TVSTColumns* Columns = nullptr;
  bool NeedsMaster = true;
  bool RedHeader = true;
  // A server data reset empties the grid; off for data sets the reset leaves in place.
  bool ClearOnReset = true;
  // Every load empties the grid and adds the rows again (rows have no key).
  bool Keyless = false;
  // The bound stock's rows from the collections, in order.
  std::function<void(const std::string& AStockCode, const TEmit& AEmit)> Rows;
  // Why a record cannot be shown (empty: it can); such a row is skipped with one log line.
  std::function<std::string(const TRec&)> Unreadable;
  // The order of two rows whatever the sort column (the direction applies); unset: all equal.
  std::function<int(const TRow&, const TRow&)> Order;
};

template <class TRec>
class TStockDetailListVST : public TStockDetailVSTBase {
 public:
  using TSpec = TStockDetailSpec<TRec>;
  using TRow = typename TSpec::TRow;

  explicit TStockDetailListVST(const TSpec& ASpec, QObject* AParent = nullptr)
      : TStockDetailVSTBase(ASpec.NeedsMaster, ASpec.RedHeader, ASpec.ClearOnReset, AParent),
        FSpec(ASpec) {
    if (FSpec.Columns) SetColumns(*FSpec.Columns);
    SetRowOrder([this](const TVSTRow& A, const TVSTRow& B) {
      return FSpec.Order ? FSpec.Order(static_cast<const TRow&>(A), static_cast<const TRow&>(B))
                         : 0;
    });
    SetAutoRefreshSortInterval(10000);
    SetAutoRefreshInterval(500);
    SetAutoRefreshEnabled(true);
    SetAutoSortEnabled(true);
    SetSortState(0, TSortDirection::sdAscending);
  }

  const TSpec& Spec() const { return FSpec; }
  TRow* DetailRowAt(int ARow) const { return static_cast<TRow*>(RowAt(ARow)); }
  // A copy of the focused row's record (an empty record when none is focused).
  TRec FocusedItem() const {
    const auto* r = static_cast<const TRow*>(FocusedNode());
    return r ? r->Rec : TRec{};
  }

  // Rebuilds the rows from the collections.
  void LoadData() override {
    if (FIsDestroying) return;
    BeginLoad();
    try {
      if (FSpec.Keyless) Clear();
      if (!FStockCode.empty() && FSpec.Rows) {
        int32_t n = 0;
        FSpec.Rows(FStockCode, [&](const std::string& AKey, const TRec& ARec, int32_t AType) {
          AddOrUpdate(FSpec.Keyless ? std::to_string(n++) : AKey, ARec, AType, true);
        });
      }
    } catch (...) {
      EndLoad();
      throw;
    }
    EndLoad();
  }

  // Adds or refreshes the bound stock's rows without a sweep (a change notice of its item).
  void AddRows() {
    if (FIsDestroying || FStockCode.empty() || !FSpec.Rows) return;
    FSpec.Rows(FStockCode, [&](const std::string& AKey, const TRec& ARec, int32_t AType) {
      AddOrUpdate(AKey, ARec, AType, false);
    });
  }

  // Adds or refreshes one row; outside a load (AIsBatch false) a new row takes its sorted
  // place at once. A keyless grid always appends.
  void AddOrUpdate(const std::string& AKey, const TRec& ARec, int32_t AType, bool AIsBatch) {
    if (FIsDestroying) return;
    if (FSpec.Unreadable) {
      const std::string why = FSpec.Unreadable(ARec);
      if (!why.empty()) {
        LogSkippedRow(FSpec.ClassName, why);
        return;
      }
    }
    const std::string key = FSpec.Keyless && !AIsBatch ? std::to_string(NodeCount()) : AKey;
    AddOrUpdateRow(key, nullptr, false, [&](TStockRow& ARow) {
      auto& row = static_cast<TRow&>(ARow);
      row.Rec = ARec;
      row.Type = AType;
      row.BoundCode = FStockCode;
    });
  }

 protected:
  std::unique_ptr<TStockRow> NewRow() const override { return std::make_unique<TRow>(); }

 private:
  const TSpec& FSpec;
};

}  // namespace vantora
