#include "Client.VST.SPGrid.h"

namespace vantora {

TSPGridVST::TSPGridVST(QObject* AParent) : TKeyedListVST(AParent) {}

int TSPGridVST::ColumnCount() const {
  return static_cast<int>(TStockColumns::SPGridColumns().size());
}

TStockField TSPGridVST::ColumnField(int AColumn) const {
  const auto& cols = TStockColumns::SPGridColumns();
  if (AColumn < 0 || AColumn >= static_cast<int>(cols.size())) return TStockField::None;
  return cols[static_cast<size_t>(AColumn)].Field;
}

int TSPGridVST::ColumnPosition(int AColumn) const {
  const auto& cols = TStockColumns::SPGridColumns();
  if (AColumn < 0 || AColumn >= static_cast<int>(cols.size())) return AColumn;
  return cols[static_cast<size_t>(AColumn)].Pos;
}

int TSPGridVST::ColumnWidth(int AColumn) const {
  const auto& cols = TStockColumns::SPGridColumns();
  if (AColumn < 0 || AColumn >= static_cast<int>(cols.size())) return 80;
  return cols[static_cast<size_t>(AColumn)].Width;
}

QVariant TSPGridVST::ColumnHeader(int AColumn, int ARole) const {
  const auto& c = TStockColumns::SPGridColumns()[static_cast<size_t>(AColumn)];
  if (ARole == Qt::DisplayRole) return QString::fromUtf8(c.Caption);
  if (ARole == Qt::TextAlignmentRole) return TStockColumns::Alignment(c.Align);
  return {};
}

QVariant TSPGridVST::CellData(const TVSTRow& ARow, int, int AColumn, int ARole) const {
  const auto& row = static_cast<const TStockRow&>(ARow);
  const auto& c = TStockColumns::SPGridColumns()[static_cast<size_t>(AColumn)];
  if (ARole == Qt::TextAlignmentRole) return TStockColumns::Alignment(c.Align);
  if (!row.Stock) return {};
  TStockCellArgs args;
  args.Stock = row.Stock.get();
  FillCellArgs(row, args);
  QVariant v = TStockColumns::Data(args, c.Field, ARole);
  if (AColumn == ColumnName && (ARole == TVSTRole::Background || ARole == TVSTRole::TextColor)) {
    if (IsHighlightActive(row)) return HighlightData(row, ARole, v);
    if (ARole == TVSTRole::Background) {
      const QVariant own = NameBackground(row);
      if (own.isValid()) return own;
    }
  }
  return v;
}

}  // namespace vantora
