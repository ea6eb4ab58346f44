#pragma once
// The point history grid: one row per point operation of a user, in the reply's order
// (a header click keeps that order). Requested and changed points are coloured by sign.

#include <string>

#include "JO.Custom.Protocols.Data.h"
#include "Module.VST.Base.h"

namespace vantora {

class TPointHistoryVST : public TVSTBase {
  Q_OBJECT

 public:
  static constexpr int ColNo = 0, ColTitle = 1, ColReqPoint = 2, ColDeltaPoint = 3, ColPoint = 4,
                       ColOperator = 5, ColOpTime = 6;
  static constexpr int RiseColor = 0xFF4A4A;  // RGB 255,74,74
  static constexpr int FallColor = 0x187CFF;  // RGB 24,124,255

  explicit TPointHistoryVST(QObject* AParent = nullptr);

  void LoadData(const TPointHistoryItemsData& AItemsData);
  const TPointHistoryItemData& Item(int ARow) const;
  // The text of a cell, as the grid shows it.
  std::string CellText(int ARow, int AColumn) const;

  static int ColumnWidth(int AColumn);

 private:
  int FNextKey = 0;
};

}  // namespace vantora
