/*
 * Maps a supply/demand grid column to the stock field it shows.
 */
#include "Client.VST.SPGrid.h"

namespace vantora {

// Returns TStockField::None when Column finds no column for the index.
TStockField TSPGridVST::ColumnField(int AColumn) const {
  const TVSTColumn* c = Column(AColumn);
  return c ? c->Field : TStockField::None;
}

}  // namespace vantora
