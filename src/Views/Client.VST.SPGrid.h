#pragma once
// The 36-column supply/demand grid shared by the supply/demand capture list and the three
// top supply/demand lists: the shared stock columns, their default positions, the debug
// columns 9..35, and the per-view supply/demand source, bold columns and light-green mark.

#include "Module.VST.KeyedList.h"

namespace vantora {

class TSPGridVST : public TKeyedListVST {
  Q_OBJECT

 public:
  explicit TSPGridVST(QObject* AParent = nullptr);

  static constexpr int ColumnName = 0;
  static constexpr int ColumnSPA = 1;
  static constexpr int ColumnSPM = 2;
  static constexpr int ColumnSPF = 3;
  static constexpr int ColumnSPK = 4;
  static constexpr int ColumnChangeRate = 5;
  static constexpr int ColumnFilterFlags = 27;

  int ColumnPosition(int AColumn) const override;
  int ColumnWidth(int AColumn) const override;
  TStockField ColumnField(int AColumn) const;

 protected:
  int ColumnCount() const override;
  QVariant ColumnHeader(int AColumn, int ARole) const override;
  QVariant CellData(const TVSTRow& ARow, int ARowIndex, int AColumn, int ARole) const override;
  int FilterFlagColumn() const override { return ColumnFilterFlags; }
  int FirstDebugColumn() const override { return TStockColumns::SPGridFirstDebugColumn; }
  int LastDebugColumn() const override { return 35; }

  // --- what the two kinds of list differ in
  virtual void FillCellArgs(const TStockRow& ARow, TStockCellArgs& AArgs) const = 0;
  // The name cell's own background when the row is not highlighted (none by default).
  virtual QVariant NameBackground(const TStockRow&) const { return {}; }
};

}  // namespace vantora
