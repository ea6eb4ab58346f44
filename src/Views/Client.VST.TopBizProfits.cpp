/*
 * Builds the column table of the operating-profit ratio list and the factory for its view. The
 * table is the rank column set plus three columns that read each row's TTopBizProfitsData record,
 * with display positions for this list. The factory gives the view two callbacks: one fills it
 * from TTopBizProfitsItems keyed by stock code, and one applies a change message by rebuilding its
 * item from ItemJA.
 */
#include "Client.VST.TopBizProfits.h"

namespace vantora {

namespace {

using TRow = TTopBizProfitsVST::TRow;

// Zero returns 0 instead of either sign color.
TRgb SignColor(double AValue) {
  if (AValue > 0) return clRise;
  if (AValue < 0) return clFall;
  return 0;
}

}  // namespace

const TVSTColumns& TopBizProfitsColumns() {
  using C = TColumnOf<TRow>;
  static const TVSTColumns columns = [] {
    TVSTColumns c = RankColumns();
    // Appended after the rank columns, so they take indices 36, 37 and 38, matching bizcol. The
    // pos table below must keep one entry per column, 39 in all.
    c.push_back(C("영업이익\n(억원)", 82, TColumnAlign::Right)
                    .Text([](const TRow& R) {
                      return TVSTBase::GetCommaValueText(R.Data.Detail.BizProfit, 0, false, {},
                                                         false);
                    })
                    .Sort([](const TRow& R) { return R.Data.Detail.BizProfit; })
                    .Color([](const TRow& R) { return SignColor(R.Data.Detail.BizProfit); }));
    c.push_back(C("분기", 76)
                    .Text([](const TRow& R) { return R.Data.Detail.DateTextFull; })
                    .Sort([](const TRow& R) {
                      // The quarter sorts by its case-folded text, not by date.
                      return QString::fromStdString(R.Data.Detail.DateTextFull).toCaseFolded();
                    }));
    c.push_back(C("영업이익률\n(%)", 84, TColumnAlign::Right)
                    .Text([](const TRow& R) {
                      return TVSTBase::GetCommaValueText(R.Data.Detail.BizProfitPercnt, 1, false,
                                                         {}, false);
                    })
                    .Sort([](const TRow& R) { return R.Data.Detail.BizProfitPercnt; })
                    .Color([](const TRow& R) { return SignColor(R.Data.Detail.BizProfit); })
                    .Bold());
    // Display positions of this list, by column.
    const int pos[] = {0,  22, 14, 16, 21, 4,  5,  6,  7,  13, 25, 26, 27,
                       28, 29, 30, 31, 32, 33, 34, 35, 36, 15, 23, 20, 24,
                       8,  11, 10, 9,  12, 37, 38, 17, 18, 19, 3,  1,  2};
    for (size_t i = 0; i < c.size(); ++i) c[i].Pos = pos[i];
    return c;
  }();
  return columns;
}

TTopBizProfitsVST* NewTopBizProfitsVST(QObject* AParent) {
  auto load = [](TTopBizProfitsVST& AVST) {
    TTopBizProfitsItems::Instance().Iterate(
        [&](const TCustomItemPtr<TTopBizProfitsData>& AItem, bool&) {
          // The load adds rows without a highlight; the change callback below passes true.
          AVST.AddOrUpdate(AItem->Data().StockCode, AItem->Data(), false);
        });
  };
  auto change = [](TTopBizProfitsVST& AVST, const TMsgCustomItemChange& AMsg) {
    AVST.AddOrUpdate(AMsg.ItemId, TTopBizProfitsItems::Instance().ItemFromJA(AMsg.ItemJA), true);
  };
  // The view starts on data id 154, sorted by the ratio column, highest first.
  return new TTopBizProfitsVST(154, bizcol::Ratio, TSortDirection::sdDescending,
                               TopBizProfitsColumns(), load, change, AParent);
}

}  // namespace vantora
