/*
 * Holds the stock column table that the expert lists share, and the spec of the "TOP공략주" picks
 * list. ExpertStockColumns moves the first 33 rank columns and adds five score columns (33..37);
 * only "점수" is visible, and it shows the total score. The picks list adds the stop-loss price and
 * an arrival number. Its spec sits in a base that is built before the list base, and its Accept
 * filter reads FExpId each time it runs, so LoadData(AExpId) sets the expert first and then loads.
 */
#include "Client.VST.TopPicks.h"

#include "Client.VST.CRRankLogic.h"

namespace vantora {

namespace {

// [total score, change rate]: the score columns' order, ties by the change rate.
QVariant ScoreOrder(const TVSTRow& ARow) {
  // A row without a stock gets an empty key. Otherwise the key is a two-item list: the total
  // score, then the change rate.
  if (!ARow.Stock) return {};
  return QVariantList{ARow.Stock->StockScoreData().TotalScore(), ARow.Stock->ChangeRatePercnt()};
}

}  // namespace

TVSTColumns ExpertStockColumns() {
  using C = TColumnOf<TStockRow>;
  using A = TColumnAlign;
  TVSTColumns c(RankColumns().begin(), RankColumns().begin() + 33);
  const int pos[] = {1,  23, 7,  8,  9,  2,  3,  5,  10, 20, 26, 27, 28, 29, 30, 31, 32,
                     33, 34, 35, 36, 37, 21, 24, 22, 25, 15, 18, 17, 16, 19, 38, 39};
  // pos[i] is the display position of column i; positions 0, 4, 6 and 11 to 14 are left for the
  // columns pushed after this.
  for (size_t i = 0; i < c.size(); ++i) c[i].Pos = pos[i];
  c.push_back(C("종합점수", 60, A::Right)
                  .Sort([](const TStockRow& R) { return ScoreOrder(R); })
                  .Bold()
                  .At(12)
                  .Hidden());
  // Neither column has text or a sort key, and both stay hidden.
  c.push_back(C("차트점수", 60, A::Right).At(13).Hidden());
  c.push_back(C("수급점수", 60, A::Right).At(14).Hidden());
  c.push_back(C("점수", 50, A::Right)
                  .Text([](const TStockRow& R) -> QVariant {
                    if (!R.Stock) return {};
                    // The total score is printed with one decimal and no sign; the column sorts by
                    // the same key as "종합점수".
                    return QString::fromStdString(TVSTBase::GetCommaValueText(
                        R.Stock->StockScoreData().TotalScore(), 1, false, {}, false));
                  })
                  .Sort([](const TStockRow& R) { return ScoreOrder(R); })
                  .At(11));
  c.push_back(C("상승", 50, A::Right).At(4).Hidden());
  return c;
}

void ExpertCellArgs(TStockCellArgs& AArgs) { AArgs.GreyStateNames = true; }

namespace {

using R = TTopPicksRow;

const TVSTColumns& TopPicksColumns() {
  static const TVSTColumns columns = [] {
    TVSTColumns c = ExpertStockColumns();
    using C = TColumnOf<R>;
    // Pushed as column 38 and then column 39, after the five score columns, matching
    // pickscol::StopLoss and pickscol::No.
    c.push_back(C("손절가", 60, TColumnAlign::Right)
                    .Text([](const R& ARow) {
                      return TVSTBase::GetCommaValueText(ARow.Item->Data().StopLossPrice, 0, false,
                                                         {}, false);
                    })
                    .Sort([](const R& ARow) { return ARow.Item->Data().StopLossPrice; })
                    .At(6));
    c.push_back(C("순번", 40, TColumnAlign::Center)
                    .Text([](const R& ARow) { return std::to_string(ARow.No); })
                    .Sort([](const R& ARow) { return ARow.No; })
                    .At(0));
    return c;
  }();
  return columns;
}

}  // namespace

TTopPicksSpecHolder::TTopPicksSpecHolder() {
  // TTopPicksSpecHolder is listed first among TTopPicksVST's bases, so FOwnSpec is built before it
  // is passed to the list base's constructor.
  auto& s = FOwnSpec;
  s.Collection = []() -> TCustomItems<TTopPicksExData>& { return TTopPicksExItems::Instance(); };
  s.StockCode = [](const TTopPicksExData& A) { return A.StockCode; };
  // Rows are keyed by the stock code, the same value the spec uses as the stock.
  s.RowKey = s.StockCode;
  // Only the picks of this view's expert, compared exactly; no expert id: nothing.
  s.Accept = [this](const TTopPicksExData& A) { return !FExpId.empty() && A.ExpId == FExpId; };
  s.SortInterval = 5000;
  s.SortColumn = pickscol::ChangeRate;
  s.SortDirection = TSortDirection::sdDescending;
  // Unsorted, the rows stand in the order they came.
  s.DefaultSortKey = [](const TVSTRow& ARow) -> QVariant { return static_cast<const R&>(ARow).No; };
  s.Columns = &TopPicksColumns();
  s.FirstDebugColumn = pickscol::FirstDebug;
  s.LastDebugColumn = pickscol::LastDebug;
  s.CellArgs = [](const R&, TStockCellArgs& AArgs) { ExpertCellArgs(AArgs); };
}

TTopPicksVST::TTopPicksVST(QObject* AParent) : TCollectionListVST(FOwnSpec, AParent) {
  FShownFilterHides = 0;  // while filtered rows show, the search text hides none
}

void TTopPicksVST::LoadData(const std::string& AExpId) {
  // FExpId is set before the load because Accept reads it for each item.
  FExpId = AExpId;
  LoadData();
}

std::unique_ptr<TStockRow> TTopPicksVST::NewRow() const {
  auto row = std::make_unique<R>();
  // No is the number of rows held when this row is made, so the third row made gets 2.
  row->No = NodeCount();
  return row;
}

}  // namespace vantora
