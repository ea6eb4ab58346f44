#include "Client.VST.SPGrid.h"

namespace vantora {

TSPGridVST::TSPGridVST(const TVSTColumns& AColumns, QObject* AParent) : TKeyedListVST(AParent) {
  SetColumns(AColumns);
}

TStockField TSPGridVST::ColumnField(int AColumn) const {
  const TVSTColumn* c = Column(AColumn);
  return c ? c->Field : TStockField::None;
}

}  // namespace vantora
