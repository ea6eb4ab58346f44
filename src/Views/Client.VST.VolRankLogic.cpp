/*
 * Binds the volume-rank collection to the shared rank columns and cell arguments. It logs codes
 * the stock master lacks, filters each change at once, and re-sorts every 10000 by the volume
 * column, largest first.
 */
#include "Client.VST.VolRankLogic.h"

namespace vantora {

namespace {

using TSpec = TListSpec<TVolRankLogicData, TVolRankLogicRow>;

const TSpec& ListSpec() {
  static const TSpec spec = [] {
    TSpec s;
    s.LogUnknownStock = true;
    s.Collection = []() -> TCustomItems<TVolRankLogicData>& {
      return TVolRankLogicItems::Instance();
    };
    s.StockCode = [](const TVolRankLogicData& A) { return A.FStockCode; };
    s.FilterAtOnce = true;
    s.SortInterval = 10000;
    s.SortColumn = rankcol::Volume;
    s.SortDirection = TSortDirection::sdDescending;
    s.Columns = &RankColumns();
    s.CellArgs = [](const TVolRankLogicRow&, TStockCellArgs& AArgs) { RankCellArgs(AArgs); };
    return s;
  }();
  return spec;
}

}  // namespace

TVolRankLogicVST::TVolRankLogicVST(QObject* AParent) : TCollectionListVST(ListSpec(), AParent) {
  FShownFilterHides = 0;  // showing filtered rows shows every row
}

}  // namespace vantora
