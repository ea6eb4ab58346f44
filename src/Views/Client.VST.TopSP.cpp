/*
 * Gives the three top supply/demand lists (FK, F, K) one shared spec layout on the SP grid
 * columns. Each type has its own collection, its own sort column and its own bold fields. The
 * joint FK list shows its SPA column in the first slot and swaps positions with the hidden SPM
 * column, while the F and K lists do the opposite.
 */
#include "Client.VST.TopSP.h"

namespace vantora {

namespace {

using TSpec = TListSpec<TTopSPData>;

TTopSPItems& ItemsOf(TTopSPType AType) {
  switch (AType) {
    // Any type other than tsFK or tsF uses the K collection.
    case TTopSPType::tsFK:
      return TTopSPItems::InstanceFK();
    case TTopSPType::tsF:
      return TTopSPItems::InstanceF();
    default:
      return TTopSPItems::InstanceK();
  }
}

// The top lists hide the foreign-brokers column; the joint list shows its own column first.
const TVSTColumns& ColumnTable(bool AJointFirst) {
  auto make = [](bool AFirst) {
    // SPM is hidden in both tables. In the joint table SPA takes position 1 and SPM position 2; in
    // the single table SPM takes 1 and SPA 2. SPF and SPK stay at 3 and 4.
    TVSTColumns c = TStockColumns::SPGridColumns();
    c[TSPGridVST::ColumnSPM].Visible = false;
    c[TSPGridVST::ColumnSPA].Pos = AFirst ? 1 : 2;
    c[TSPGridVST::ColumnSPM].Pos = AFirst ? 2 : 1;
    c[TSPGridVST::ColumnSPF].Pos = 3;
    c[TSPGridVST::ColumnSPK].Pos = 4;
    return c;
  };
  static const TVSTColumns joint = make(true);
  static const TVSTColumns single = make(false);
  return AJointFirst ? joint : single;
}

TSpec MakeSpec(TTopSPType AType) {
  TSpec s;
  s.Collection = [AType]() -> TCustomItems<TTopSPData>& { return ItemsOf(AType); };
  s.StockCode = [](const TTopSPData& A) { return A.StockCode; };
  s.SortColumn = TTopSPVST::OwnColumn(AType);
  s.Columns = &ColumnTable(AType == TTopSPType::tsFK);
  // The bold mask holds the SPM field's bit and the bit of the list's own column's field.
  const uint32_t bold =
      FieldBit(TStockField::SPM) |
      FieldBit(
          TStockColumns::SPGridColumns()[static_cast<size_t>(TTopSPVST::OwnColumn(AType))].Field);
  s.CellArgs = [bold](const TItemRow<TTopSPData>&, TStockCellArgs& AArgs) {
    AArgs.BoldFields = bold;
  };
  return s;
}

const TSpec& ListSpec(TTopSPType AType) {
  static const TSpec fk = MakeSpec(TTopSPType::tsFK);
  static const TSpec f = MakeSpec(TTopSPType::tsF);
  static const TSpec k = MakeSpec(TTopSPType::tsK);
  switch (AType) {
    case TTopSPType::tsFK:
      return fk;
    case TTopSPType::tsF:
      return f;
    default:
      return k;
  }
}

}  // namespace

TTopSPVST::TTopSPVST(TTopSPType ATopSPType, QObject* AParent)
    : TCollectionListVST(ListSpec(ATopSPType), AParent), FTopSPType(ATopSPType) {}

// FK sorts by SPA, F by SPF, and every other type by SPK.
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

}  // namespace vantora
