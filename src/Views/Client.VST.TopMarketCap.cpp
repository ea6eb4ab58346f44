/*
 * Builds the market-cap lists' 35 columns and one list spec per market (all, KOSPI, KOSDAQ), which
 * the views keep by reference. The first 33 rank columns are moved one place right, and two
 * columns read from each row's item: the rank at position 0 and the market cap at position 2. A
 * requested type with no collection falls back to tmcAll, both for the spec and for the stored
 * type.
 */
#include "Client.VST.TopMarketCap.h"

namespace vantora {

const TVSTColumns& TopMarketCapColumns() {
  static const TVSTColumns columns = [] {
    // The positions skip 0 and 2: stock column 0 moves to position 1, and 0 and 2 are left for the
    // rank and the market cap added below.
    TVSTColumns c(RankColumns().begin(), RankColumns().begin() + 33);
    const int pos[] = {1,  18, 13, 15, 17, 3,  4,  5,  6,  12, 21, 22, 23, 24, 25, 26, 27,
                       28, 29, 30, 31, 32, 14, 19, 16, 20, 7,  10, 9,  8,  11, 33, 34};
    for (size_t i = 0; i < c.size(); ++i) c[i].Pos = pos[i];
    using C = TColumnOf<TTopMarketCapRow>;
    // Pushed as column 33 and then column 34, matching mcapcol::MarketCap and mcapcol::Rank.
    c.push_back(C("시총(백만)", 80, TColumnAlign::Right)
                    .Text([](const TTopMarketCapRow& R) {
                      return TVSTBase::GetCommaValueText(
                          static_cast<double>(R.Item->Data().MarketCap), 0, false, {}, false);
                    })
                    .Sort([](const TTopMarketCapRow& R) {
                      return static_cast<double>(R.Item->Data().MarketCap);
                    })
                    .At(2));
    c.push_back(
        C("순위", 36, TColumnAlign::Center)
            .Text([](const TTopMarketCapRow& R) { return std::to_string(R.Item->Data().No); })
            .Sort([](const TTopMarketCapRow& R) { return R.Item->Data().No; })
            .At(0));
    return c;
  }();
  return columns;
}

namespace {

using TSpec = TListSpec<TTopMarketCapData, TTopMarketCapRow>;

TSpec MakeSpec(TTopMarketCapType AType) {
  TSpec s;
  // The collection is looked up each time the spec is asked for it, not when the spec is made.
  s.Collection = [AType]() -> TCustomItems<TTopMarketCapData>& {
    return *TTopMarketCapItems::GetTopMarketCapItems(AType);
  };
  s.StockCode = [](const TTopMarketCapData& A) { return A.StockCode; };
  s.SortInterval = 10000;
  // Rank 1 first until a person sorts by another column.
  s.SortColumn = mcapcol::Rank;
  s.SortDirection = TSortDirection::sdAscending;
  s.Columns = &TopMarketCapColumns();
  s.FirstDebugColumn = mcapcol::FirstDebug;
  s.LastDebugColumn = mcapcol::LastDebug;
  s.CellArgs = [](const TTopMarketCapRow&, TStockCellArgs& AArgs) { RankCellArgs(AArgs); };
  return s;
}

// The views keep their spec by reference: one static per list.
const TSpec& ListSpec(TTopMarketCapType AType) {
  // Each spec is built on its first use. Any type other than KOSPI or KOSDAQ gets the all-markets
  // spec.
  static const TSpec all = MakeSpec(TTopMarketCapType::tmcAll);
  static const TSpec kospi = MakeSpec(TTopMarketCapType::tmcKospi);
  static const TSpec kosdaq = MakeSpec(TTopMarketCapType::tmcKosdaq);
  switch (AType) {
    case TTopMarketCapType::tmcKospi:
      return kospi;
    case TTopMarketCapType::tmcKosdaq:
      return kosdaq;
    default:
      return all;
  }
}

TTopMarketCapType KnownType(TTopMarketCapType AType) {
  // The constructor uses this same fallback for the spec and for FTopMarketCapType, so the two
  // always agree.
  return TTopMarketCapItems::GetTopMarketCapItems(AType) ? AType : TTopMarketCapType::tmcAll;
}

}  // namespace

TTopMarketCapVST::TTopMarketCapVST(TTopMarketCapType ATopMarketCapType, QObject* AParent)
    : TCollectionListVST(ListSpec(KnownType(ATopMarketCapType)), AParent),
      FTopMarketCapType(KnownType(ATopMarketCapType)) {}

}  // namespace vantora
