#include "Client.VST.StockList.h"

#include "Protocols.Messages.h"

namespace vantora {

namespace {

struct TPickerColumn {
  TStockField Field;
  const char* Caption;
  int Width;
  TColumnAlign Align;
};

const TPickerColumn PickerColumns[3] = {
    {TStockField::Name, "종목명", 123, TColumnAlign::Left},
    {TStockField::Code, "종목코드", 64, TColumnAlign::Center},
    {TStockField::ChangeRate, "등락률", 64, TColumnAlign::Right},
};

}  // namespace

TStockListVST::TStockListVST(QObject* AParent) : TKeyedListVST(AParent) {
  auto& mm = TMessageManager::DefaultManager();
  Subscribe(SubscribeScoped<TMsgStockItemChange>(mm, [this](const TMsgStockItemChange& M) {
    if (FIsDestroying || !M.StockItem) return;
    const std::string code = M.StockItem->StockCode();
    const int row = RowOf(code);
    if (row < 0) return;  // new stocks are not added after the load
    if (M.ChangeType == TItemChangeType::icRemove || !M.StockItem->IsNormalStockEx()) {
      Remove(code);
      return;
    }
    StockRowAt(row)->Stock = M.StockItem;
    StockRowAt(row)->NameUpper = QString::fromStdString(M.StockItem->StockName()).toUpper();
    MarkDirty(row);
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
      if (!Exists(code)) AddOrUpdateRow(code, AStock, false);
    }
  });
  FFilterTimer->stop();
  EndUpdate();
  Filter();
}

int TStockListVST::ColumnWidth(int AColumn) const {
  return AColumn >= 0 && AColumn < 3 ? PickerColumns[AColumn].Width : 64;
}

QVariant TStockListVST::ColumnHeader(int AColumn, int ARole) const {
  if (ARole == Qt::DisplayRole) return QString::fromUtf8(PickerColumns[AColumn].Caption);
  if (ARole == Qt::TextAlignmentRole) return TStockColumns::Alignment(PickerColumns[AColumn].Align);
  return {};
}

QVariant TStockListVST::CellData(const TVSTRow& ARow, int, int AColumn, int ARole) const {
  const auto& row = static_cast<const TStockRow&>(ARow);
  const TPickerColumn& c = PickerColumns[AColumn];
  if (ARole == Qt::TextAlignmentRole) return TStockColumns::Alignment(c.Align);
  if (!row.Stock) return {};
  TStockCellArgs args;
  args.Stock = row.Stock.get();
  args.GreyStateNames = true;
  // The picker shows the flash-free colours only.
  if (ARole == TVSTRole::InsetBackground) return {};
  return TStockColumns::Data(args, c.Field, ARole);
}

}  // namespace vantora
