/*
 * Fills a three-column picker from the stock master's stocks that pass IsListed. It follows master
 * changes and live ticks to keep rows current, and applies the typed filter right after each full
 * load.
 */
#include "Client.VST.StockList.h"

#include "Protocols.Messages.h"

namespace vantora {

namespace {

const TVSTColumns& ColumnTable() {
  using F = TStockField;
  using A = TColumnAlign;
  static const TVSTColumns columns = {
      TStockColumns::Column(F::Name, "종목명", 0, 123, A::Left),
      TStockColumns::Column(F::Code, "종목코드", 1, 64, A::Center),
      TStockColumns::Column(F::ChangeRate, "등락률", 2, 64, A::Right),
  };
  return columns;
}

}  // namespace

// Sort state and auto-refresh are set before the closing LoadData, so the first load already comes
// up sorted by name.
TStockListVST::TStockListVST(QObject* AParent) : TKeyedListVST(AParent) {
  SetColumns(ColumnTable());
  // The picker shows the flash-free colours only.
  SetChangeFlash(false);
  auto& mm = TMessageManager::DefaultManager();
  Subscribe(SubscribeScoped<TMsgStockItemChange>(mm, [this](const TMsgStockItemChange& M) {
    if (FIsDestroying || !M.StockItem) return;
    // New stocks are not added after the load; one that stops being a common share goes.
    const bool gone = M.ChangeType == TItemChangeType::icRemove || !M.StockItem->IsNormalStockEx();
    StockItemChanged(M.StockItem, gone);
  }));
  Subscribe(SubscribeScoped<TMsgRTCandleChanged>(mm, [this](const TMsgRTCandleChanged& M) {
    if (M.Value()) StockChanged(M.Value()->StockCode());
  }));
  SetSortState(ColumnName, TSortDirection::sdAscending);
  SetAutoRefreshInterval(500);
  SetAutoRefreshEnabled(true);
  LoadData();
}

TStockListVST::~TStockListVST() {
  // The flag is set first, so handlers still running see it and return before the subscriptions
  // are dropped.
  FIsDestroying = true;
  UnsubscribeAll();
}

bool TStockListVST::IsListed(const TStockItem& AStock) {
  return !AStock.StockName().empty() && AStock.StockData().SP > 0 && !AStock.IsPrior() &&
         !AStock.IsETP() && !AStock.IsETF() && !AStock.IsSPAC();
}

void TStockListVST::LoadData() {
  BeginUpdate();
  Clear();
  TStockItems::Instance().Iterate([this](const TStockItemPtr& AStock) {
    if (AStock && IsListed(*AStock)) {
      const std::string code = AStock->StockCode();
      // Exists keeps one row per code even if the master yields a code twice.
      if (!Exists(code)) AddOrUpdateRow(code, AStock, false);
    }
  });
  // The pending filter timer is stopped and Filter runs at once, so the new rows are narrowed by
  // the typed text without waiting for the timer.
  FFilterTimer->stop();
  EndUpdate();
  Filter();
}

}  // namespace vantora
