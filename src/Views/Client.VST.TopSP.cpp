#include "Client.VST.TopSP.h"

namespace vantora {

namespace {

// The top lists hide the foreign-brokers column; the joint list shows its own column first.
const TVSTColumns& ColumnTable(TTopSPType AType) {
  auto make = [](bool AJointFirst) {
    TVSTColumns c = TStockColumns::SPGridColumns();
    c[TSPGridVST::ColumnSPM].Visible = false;
    c[TSPGridVST::ColumnSPA].Pos = AJointFirst ? 1 : 2;
    c[TSPGridVST::ColumnSPM].Pos = AJointFirst ? 2 : 1;
    c[TSPGridVST::ColumnSPF].Pos = 3;
    c[TSPGridVST::ColumnSPK].Pos = 4;
    return c;
  };
  static const TVSTColumns joint = make(true);
  static const TVSTColumns single = make(false);
  return AType == TTopSPType::tsFK ? joint : single;
}

}  // namespace

TTopSPVST::TTopSPVST(TTopSPType ATopSPType, QObject* AParent)
    : TSPGridVST(ColumnTable(ATopSPType), AParent), FTopSPType(ATopSPType) {
  auto& mm = TMessageManager::DefaultManager();
  const int own = DataId();
  Subscribe(SubscribeScoped<TMsgCustomItemsLoaded>(mm, [this, own](const TMsgCustomItemsLoaded& M) {
    if (!FIsDestroying && M.DataId() == own) LoadData();
  }));
  Subscribe(SubscribeScoped<TMsgCustomItemChange>(mm, [this, own](const TMsgCustomItemChange& M) {
    if (FIsDestroying || M.DataId != own || M.ItemId.empty()) return;
    if (M.ChangeType == TItemChangeType::icRemove) {
      Remove(M.ItemId);
      return;
    }
    AddOrUpdate(M.ItemId, true);
  }));
  Subscribe(SubscribeScoped<TMsgCustomItemsBeginUpdate>(
      mm, [this, own](const TMsgCustomItemsBeginUpdate& M) {
        if (M.DataId() == own) BeginUpdate();
      }));
  Subscribe(SubscribeScoped<TMsgCustomItemsEndUpdate>(
      mm, [this, own](const TMsgCustomItemsEndUpdate& M) {
        if (M.DataId() == own) EndUpdate();
      }));
  SubscribeStockMessages();

  SetAutoRefreshSortInterval(30000);
  SetAutoSortEnabled(true);
  SetAutoRefreshInterval(500);
  SetAutoRefreshEnabled(true);
  SetAutoRefreshNodes(false);
  SetSortState(OwnColumn(FTopSPType), TSortDirection::sdDescending);
}

TTopSPVST::~TTopSPVST() {
  FIsDestroying = true;
  UnsubscribeAll();
}

int TTopSPVST::OwnColumn(TTopSPType AType) {
  switch (AType) {
    case TTopSPType::tsFK:
      return ColumnSPA;
    case TTopSPType::tsF:
      return ColumnSPF;
    default:
      return ColumnSPK;
  }
}

TTopSPItems& TTopSPVST::Items() const {
  switch (FTopSPType) {
    case TTopSPType::tsFK:
      return TTopSPItems::InstanceFK();
    case TTopSPType::tsF:
      return TTopSPItems::InstanceF();
    default:
      return TTopSPItems::InstanceK();
  }
}

void TTopSPVST::AddOrUpdate(const TStockItemPtr& AStockItem, bool AUpdateHighlightTimeStamp) {
  if (!AStockItem) return;
  AddOrUpdateRow(AStockItem->StockCode(), AStockItem, AUpdateHighlightTimeStamp);
}

void TTopSPVST::AddOrUpdate(const std::string& AStockCode, bool AUpdateHighlightTimeStamp) {
  if (const TStockItemPtr stock = TStockItems::Instance().StockItem(AStockCode))
    AddOrUpdateRow(AStockCode, stock, AUpdateHighlightTimeStamp);
}

void TTopSPVST::LoadData() {
  BeginLoad();
  try {
    Items().Iterate([this](const TTopSPItems::TItemPtr& AItem, bool&) {
      AddOrUpdate(AItem->Data().StockCode, true);
    });
  } catch (...) {
    EndLoad();
    throw;
  }
  EndLoad();
}

void TTopSPVST::FillCellArgs(const TVSTRow&, TStockCellArgs& AArgs) const {
  AArgs.BoldFields = FieldBit(TStockField::SPM) | FieldBit(ColumnField(OwnColumn(FTopSPType)));
}

}  // namespace vantora
