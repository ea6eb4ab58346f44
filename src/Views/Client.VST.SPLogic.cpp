/*
 * The supply/demand capture view builds its list spec once. The column table is a copy of the
 * shared grid columns with the joint column hidden. The constructor subscribes to the SP-logic
 * collection's own messages, since GenericMessages is off: a full load rebuilds the rows, a single
 * change adds, updates or removes one row, and the begin/end messages bracket batches of grid
 * updates. Every handler except the begin/end pair returns early once the view has started to be
 * destroyed.
 */
#include "Client.VST.SPLogic.h"

#include "Data.VPLogicItems.h"

namespace vantora {

namespace {

using TSpec = TListSpec<TSPLogicData, TSPLogicRow>;

const TSpec& ListSpec() {
  static const TVSTColumns columns = [] {
    // A copy, so hiding the joint column here leaves the other supply/demand lists' tables
    // unchanged.
    TVSTColumns c = TStockColumns::SPGridColumns();
    c[TSPGridVST::ColumnSPA].Visible = false;  // the capture list hides the joint column
    return c;
  }();
  static const TSpec spec = [] {
    TSpec s;
    s.Collection = []() -> TCustomItems<TSPLogicData>& { return TSPLogicItems::Instance(); };
    s.GenericMessages = false;
    s.StockCode = [](const TSPLogicData& A) { return A.FStockCode; };
    s.RowKey = s.StockCode;
    s.FilterAtOnce = true;
    s.SortColumn = TSPGridVST::ColumnChangeRate;
    s.Columns = &columns;
    // The supply/demand columns sort by the item's own snapshot and logic result when the row has
    // an item; the bold fields are set either way.
    s.CellArgs = [](const TSPLogicRow& ARow, TStockCellArgs& AArgs) {
      if (ARow.Item) {
        AArgs.SortSP = &ARow.Item->Data().FSPData;
        AArgs.Logic = &ARow.Item->Data().FLogicResult;
      }
      AArgs.BoldFields = FieldBit(TStockField::SPM) | FieldBit(TStockField::SPF);
    };
    s.Mark = [](const TSPLogicRow& ARow) -> TRgb {
      // The row key is the stock code, so the mark shows when the chart-capture collection holds
      // the same code.
      return TVPLogicItems::Instance().Exists(ARow.Key) ? clChartCapture : 0;
    };
    return s;
  }();
  return spec;
}

}  // namespace

TSPLogicVST::TSPLogicVST(QObject* AParent) : TCollectionListVST(ListSpec(), AParent) {
  auto& mm = TMessageManager::DefaultManager();
  Subscribe(SubscribeScoped<TMsgSPLogicItemsLoaded>(mm, [this](const TMsgSPLogicItemsLoaded&) {
    // A full load of the collection rebuilds all rows.
    if (!FIsDestroying) LoadData();
  }));
  Subscribe(SubscribeScoped<TMsgSPLogicItemChange>(mm, [this](const TMsgSPLogicItemChange& M) {
    // A change message without an item is dropped, including a removal.
    if (FIsDestroying || !M.Item) return;
    // A removal goes by stock code, which is also the row key, so it removes the stock's row.
    if (M.ChangeType == TItemChangeType::icRemove)
      Remove(M.StockCode);
    else
      Change(M.Item);
  }));
  // The collection's batch begin and end map onto the grid's BeginUpdate and EndUpdate, so each
  // message the collection sends in between updates the grid only once.
  Subscribe(SubscribeScoped<TMsgSPLogicItemsBeginUpdate>(
      mm, [this](const TMsgSPLogicItemsBeginUpdate&) { BeginUpdate(); }));
  Subscribe(SubscribeScoped<TMsgSPLogicItemsEndUpdate>(
      mm, [this](const TMsgSPLogicItemsEndUpdate&) { EndUpdate(); }));
}

}  // namespace vantora
