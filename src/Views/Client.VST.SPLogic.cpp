#include "Client.VST.SPLogic.h"

#include "Data.VPLogicItems.h"
#include "Utils.MyDebug.h"

namespace vantora {

namespace {

// The capture list hides the joint column.
const TVSTColumns& ColumnTable() {
  static const TVSTColumns columns = [] {
    TVSTColumns c = TStockColumns::SPGridColumns();
    c[TSPGridVST::ColumnSPA].Visible = false;
    return c;
  }();
  return columns;
}

}  // namespace

TSPLogicVST::TSPLogicVST(QObject* AParent) : TSPGridVST(ColumnTable(), AParent) {
  auto& mm = TMessageManager::DefaultManager();
  Subscribe(SubscribeScoped<TMsgSPLogicItemsLoaded>(mm, [this](const TMsgSPLogicItemsLoaded&) {
    if (!FIsDestroying) LoadData();
  }));
  Subscribe(SubscribeScoped<TMsgSPLogicItemChange>(mm, [this](const TMsgSPLogicItemChange& M) {
    if (FIsDestroying || !M.Item) return;
    if (M.ChangeType == TItemChangeType::icRemove) {
      Remove(M.StockCode);
      return;
    }
    AddOrUpdate(M.Item, true);
    // Only the changed row's filter state can change: one row, not a whole pass.
    FilterRow(RowOf(M.Item->Data().FStockCode));
  }));
  Subscribe(SubscribeScoped<TMsgSPLogicItemsBeginUpdate>(
      mm, [this](const TMsgSPLogicItemsBeginUpdate&) { BeginUpdate(); }));
  Subscribe(SubscribeScoped<TMsgSPLogicItemsEndUpdate>(
      mm, [this](const TMsgSPLogicItemsEndUpdate&) { EndUpdate(); }));
  SubscribeStockMessages();

  SetAutoRefreshSortInterval(30000);
  SetAutoSortEnabled(true);
  SetAutoRefreshInterval(500);
  SetAutoRefreshEnabled(true);
  SetAutoRefreshNodes(false);
  SetSortState(ColumnChangeRate, TSortDirection::sdDescending);
}

TSPLogicVST::~TSPLogicVST() {
  FIsDestroying = true;
  UnsubscribeAll();
}

void TSPLogicVST::AddOrUpdate(const TItemPtr& AItem, bool AUpdateHighlightTimeStamp) {
  if (FIsDestroying || !AItem) return;
  const std::string code = AItem->Data().FStockCode;
  const TStockItemPtr stock = TStockItems::Instance().StockItem(code);
  if (!stock) return;
  AddOrUpdateRow(code, stock, AUpdateHighlightTimeStamp,
                 [&](TStockRow& ARow) { static_cast<TSPLogicRow&>(ARow).Item = AItem; });
}

void TSPLogicVST::Remove(const TItemPtr& AItem) {
  if (AItem) Remove(AItem->Data().FStockCode);
}

void TSPLogicVST::LoadData() { LoadData(TSPLogicItems::Instance()); }

void TSPLogicVST::LoadData(const TCustomItems<TSPLogicData>& ASPLogics) {
  BeginLoad();
  try {
    ASPLogics.Iterate([this](const TItemPtr& AItem, bool&) { AddOrUpdate(AItem, false); });
  } catch (...) {
    EndLoad();
    throw;
  }
  EndLoad();
}

TSPLogicVST::TItemPtr TSPLogicVST::ItemAt(int ARow) const {
  const auto* row = static_cast<const TSPLogicRow*>(StockRowAt(ARow));
  return row ? row->Item : nullptr;
}

bool TSPLogicVST::RowHasData(const TStockRow& ARow) const {
  return ARow.Stock && static_cast<const TSPLogicRow&>(ARow).Item;
}

void TSPLogicVST::FillCellArgs(const TVSTRow& ARow, TStockCellArgs& AArgs) const {
  const auto& row = static_cast<const TSPLogicRow&>(ARow);
  if (row.Item) {
    AArgs.SortSP = &row.Item->Data().FSPData;
    AArgs.Logic = &row.Item->Data().FLogicResult;
  }
  AArgs.BoldFields = FieldBit(TStockField::SPM) | FieldBit(TStockField::SPF);
}

TRgb TSPLogicVST::NameMark(const TVSTRow& ARow) const {
  return TVPLogicItems::Instance().Exists(ARow.Key) ? clChartCapture : 0;
}

void TSPLogicVST::DebugLogs(const std::string& ATag) const {
  for (int i = 0; i < NodeCount(); ++i) {
    const auto& row = static_cast<const TSPLogicRow&>(*StockRowAt(i));
    const std::string json =
        row.Item ? TSPLogicItems::Instance().ItemToJson(row.Item->Data()) : std::string();
    TMyDebug::Instance().DebugOutput(
        "%.3d|Filtered=%d|%s|%s|%s",
        {i, row.Filtered ? 1 : 0,
         LogSafeText(row.Stock ? row.Stock->StockName() : std::string()), LogSafeText(row.Key),
         json},
        false, true, ATag);
  }
}

}  // namespace vantora
