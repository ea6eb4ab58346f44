/*
 * Builds the 13-column table of the total pick-up tree and the list spec that binds it to the
 * pick-up collection. Three check-mark columns read the row item's logic flags. The score column
 * shows the total score but sorts by the standard score. The spec filters each change at once and
 * re-sorts on its 30000 interval. With no sort column, DefaultOrder supplies the key.
 */
#include "Client.VST.TotalPickUp.h"

namespace vantora {

namespace {

using R = TTotalPickUpRow;
using C = TColumnOf<R>;

// A logic's check mark: drawn when the flag is set, sorted false before true.
C CheckColumn(const char* ACaption, int APos, bool TTotalPickUpData::*AFlag) {
  // Each check column is 40 wide and centred. Its sort key is 0 or 1, so in ascending order the
  // unchecked rows come before the checked ones.
  return C(ACaption, 40, TColumnAlign::Center)
      .Sort([AFlag](const R& ARow) { return ARow.Item->Data().*AFlag ? 1 : 0; })
      .Role([AFlag](const R& ARow, int ARole) -> QVariant {
        // Only the CellDraw role of a row whose flag is set yields the check-mark kind. Every
        // other role gets an empty QVariant and keeps the default painting.
        if (ARole == TVSTRole::CellDraw && ARow.Item->Data().*AFlag)
          return static_cast<int>(TCellDrawKind::CheckMark);
        return {};
      })
      .Header(TColumnAlign::Center)
      .At(APos);
}

}  // namespace

const TVSTColumns& TotalPickUpColumns() {
  using F = TStockField;
  using A = TColumnAlign;
  // Built once, on the first call. The position in this list is the column index that pickcol uses
  // (ChangeRate 5 is "등락률"). At() gives the display position, so "외+기" is entry 1 but is shown at
  // place 12.
  static const TVSTColumns columns = {
      C("종목명", 90).Stock(F::Name).At(0),
      C("외+기", 64, A::Right).Stock(F::SPA).At(12).Hidden(),
      C("외국계", 74, A::Right).Stock(F::SPM).At(9).Bold(),
      C("외국인", 64, A::Right).Stock(F::SPF).At(10).Bold(),
      C("기관", 64, A::Right).Stock(F::SPK).At(11),
      C("등락률", 64, A::Right).Stock(F::ChangeRate).At(1),
      C("일봉", 54, A::Center).Stock(F::DayCandle).At(2),
      C("현재가", 60, A::Right).Stock(F::Close).At(3),
      C("거래량", 76, A::Right).Stock(F::Volume).At(8),
      CheckColumn("수급", 4, &TTotalPickUpData::IsSP),
      CheckColumn("차트", 5, &TTotalPickUpData::IsChart),
      CheckColumn("실적", 6, &TTotalPickUpData::IsPerf),
      C("점수", 50, A::Center)
          .Text([](const R& ARow) -> QVariant {
            // A row without a stock record has an empty score cell.
            if (!ARow.Stock) return {};
            return QString::fromStdString(TVSTBase::GetCommaValueText(
                ARow.Stock->StockScoreData().TotalScore(), 1, false, {}, false));
          })
          .Sort([](const R& ARow) -> QVariant {
            // The sort key is StdScore, not the TotalScore shown. A row without a stock gets an
            // invalid key.
            return ARow.Stock ? QVariant(ARow.Stock->StockScoreData().StdScore) : QVariant();
          })
          .Header(A::Center)
          .At(7),
  };
  return columns;
}

namespace {

using TSpec = TListSpec<TTotalPickUpData, TTotalPickUpRow>;

// The order without a sort column, the same in both directions: more logics agreeing, then
// the higher standard score, foreign net buying, institutional net buying, volume.
QVariant DefaultOrder(const TVSTRow& ARow) {
  const auto& r = static_cast<const R&>(ARow);
  // Rows missing the item or the stock get no key at all.
  if (!r.Item || !r.Stock) return {};
  TStockItem& s = *r.Stock;
  // Every part is negated, so an ascending comparison puts larger values first. For example, a
  // stock matched by 3 logics has -3 and stands before one matched by 1 logic (-1). Volume is
  // converted to double before it is negated.
  return QVariantList{-r.Item->Data().MatchCount(), -s.StockScoreData().StdScore, -s.SPData().F,
                      -s.SPData().K, -static_cast<double>(s.Candle().V)};
}

const TSpec& ListSpec() {
  static const TSpec spec = [] {
    TSpec s;
    s.Collection = []() -> TCustomItems<TTotalPickUpData>& {
      return TTotalPickUpItems::Instance();
    };
    s.StockCode = [](const TTotalPickUpData& A) { return A.StockCode; };
    // A change filters its row at once.
    s.FilterAtOnce = true;
    s.SortInterval = 30000;
    // -1 means no sort column, so DefaultSortKey orders the rows.
    s.SortColumn = -1;
    s.DefaultSortKey = DefaultOrder;
    s.Columns = &TotalPickUpColumns();
    return s;
  }();
  return spec;
}

}  // namespace

TTotalPickUpVST::TTotalPickUpVST(QObject* AParent) : TCollectionListVST(ListSpec(), AParent) {}

// Returns a default-constructed record when no row is focused.
TTotalPickUpData TTotalPickUpVST::FocusedData() const {
  const TItemPtr item = FocusedItem();
  return item ? item->Data() : TTotalPickUpData();
}

}  // namespace vantora
