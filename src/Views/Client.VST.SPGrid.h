#pragma once
// The 36-column supply/demand grid shared by the supply/demand capture list and the three
// top supply/demand lists: the shared stock columns, their default positions, the debug
// columns 9..35; each list gives its own copy of the table (visibility, positions), its
// supply/demand source, bold columns and light-green mark through its list spec.

#include "Module.VST.KeyedList.h"

namespace vantora {

class TSPGridVST : public TKeyedListVST {
  Q_OBJECT

 public:
  explicit TSPGridVST(QObject* AParent = nullptr) : TKeyedListVST(AParent) {}

  static constexpr int ColumnName = 0;
  static constexpr int ColumnSPA = 1;
  static constexpr int ColumnSPM = 2;
  static constexpr int ColumnSPF = 3;
  static constexpr int ColumnSPK = 4;
  static constexpr int ColumnChangeRate = 5;
  static constexpr int ColumnFilterFlags = 27;

  TStockField ColumnField(int AColumn) const;
};

}  // namespace vantora
