/*
 * The real-time VI list is one of the collection list views, driven entirely by the spec built
 * here. The columns are nine shared stock columns (indices 0..8) followed by six VI columns
 * (9..14), in the order of the vicol constants. Each VI cell reads the row's item data through D.
 * The VI change rate is computed against the live stock's price and recomputed on every text, sort
 * and colour request. Both the column table and the spec are static and built once, on first use.
 */
#include "Client.VST.RealtimeVI.h"

#include <QString>

namespace vantora {

namespace {

using TSpec = TListSpec<TRealtimeVIData, TRealtimeVIRow>;
using C = TColumnOf<TRealtimeVIRow>;
using A = TColumnAlign;

// The VI columns read this accessor without checking Item.
const TRealtimeVIData& D(const TRealtimeVIRow& ARow) { return ARow.Item->Data(); }

// A value of exactly 0 yields 0 instead of the rise or fall colour.
TRgb SignColor(double AValue) {
  if (AValue > 0) return clRise;
  if (AValue < 0) return clFall;
  return 0;
}

// The stock's SP is used as the base price; a row without a stock passes 0, which VIChangeRate
// turns into a rate of 0.
double RowVIChangeRate(const TRealtimeVIRow& ARow) {
  return VIChangeRate(D(ARow).VIPrice, ARow.Stock ? ARow.Stock->StockData().SP : 0);
}

// Case-folding the time texts makes their sort order ignore letter case.
QString Folded(const std::string& AText) { return QString::fromStdString(AText).toCaseFolded(); }

const TVSTColumns& Columns() {
  static const TVSTColumns columns = [] {
    // The position of each entry is its column index and must match vicol (Type = 9 … TimeOut =
    // 14); the third argument of each stock column is its display position.
    TVSTColumns c = {
        TStockColumns::Column(TStockField::Name, "종목명", 0, 90, A::Left),
        TStockColumns::Column(TStockField::SPA, "외국인+기관", 11, 64, A::Right),
        TStockColumns::Column(TStockField::SPM, "외국계", 12, 74, A::Right),
        TStockColumns::Column(TStockField::SPF, "외국인", 13, 64, A::Right),
        TStockColumns::Column(TStockField::SPK, "기관", 14, 64, A::Right),
        TStockColumns::Column(TStockField::ChangeRate, "등락률", 7, 64, A::Right),
        TStockColumns::Column(TStockField::DayCandle, "일봉", 8, 54, A::Center),
        TStockColumns::Column(TStockField::Close, "현재가", 9, 60, A::Right),
        TStockColumns::Column(TStockField::Volume, "거래량", 10, 76, A::Right),
        C("구분", 36, A::Center)
            .At(1)
            .Text([](const TRealtimeVIRow& R) { return ToString(D(R).VIType); })
            .Sort([](const TRealtimeVIRow& R) { return static_cast<int>(D(R).VIType); })
            .Color([](const TRealtimeVIRow& R) { return SignColor(D(R).VIDispRate); }),
        C("VI신호가", 60, A::Right)
            .At(2)
            .Text([](const TRealtimeVIRow& R) {
              return TVSTBase::GetCommaValueText(static_cast<double>(D(R).VIPrice), 0, true, {},
                                                 false);
            })
            .Sort([](const TRealtimeVIRow& R) { return D(R).VIPrice; }),
        C("VI등락률", 64, A::Right)
            .At(3)
            .Text([](const TRealtimeVIRow& R) {
              return TVSTBase::GetCommaValueText(RowVIChangeRate(R), 2, false, {}, true);
            })
            .Sort([](const TRealtimeVIRow& R) { return RowVIChangeRate(R); })
            .Color([](const TRealtimeVIRow& R) { return SignColor(RowVIChangeRate(R)); }),
        C("VI괴리율", 60, A::Right)
            .At(4)
            .Text([](const TRealtimeVIRow& R) {
              return TVSTBase::GetCommaValueText(D(R).VIDispRate, 2, false, {}, false);
            })
            .Sort([](const TRealtimeVIRow& R) { return D(R).VIDispRate; })
            .Color([](const TRealtimeVIRow& R) { return SignColor(D(R).VIDispRate); }),
        C("발동시간", 64, A::Right)
            .At(5)
            .Text([](const TRealtimeVIRow& R) { return D(R).FTimeInText; })
            .Sort([](const TRealtimeVIRow& R) { return Folded(D(R).FTimeInText); }),
        C("해제시간", 64, A::Right)
            .At(6)
            .Hidden()
            .Text([](const TRealtimeVIRow& R) { return D(R).FTimeOutText; })
            .Sort([](const TRealtimeVIRow& R) { return Folded(D(R).FTimeOutText); }),
    };
    // Hidden by default: the joint net, the change rate, the candle and the close.
    for (int i : {1, 5, 6, 7}) c[static_cast<size_t>(i)].Visible = false;
    return c;
  }();
  return columns;
}

const TSpec& ListSpec() {
  static const TSpec spec = [] {
    TSpec s;
    s.Collection = []() -> TCustomItems<TRealtimeVIData>& { return TRealtimeVIItems::Instance(); };
    // The row key comes from the collection's extended item key, so one stock can have several
    // rows, one per VI type.
    s.RowKey = [](const TRealtimeVIData& A) { return TRealtimeVIItems::ItemKeyEx(A); };
    s.StockCode = [](const TRealtimeVIData& A) { return A.StockCode; };
    // A start or a release from the server lights the name for a minute, also again.
    s.HighlightOnAdd = true;
    s.HighlightOnUpdate = true;
    // rhRestart starts the highlight over when an update arrives while a highlight is still
    // running.
    s.RunningHighlight = TRunningHighlight::rhRestart;
    // Setting FilterAtOnce applies filters right away to rows as they come in.
    s.FilterAtOnce = true;
    s.SortInterval = 30000;
    // The start time column sorts on case-folded text, so "ascending" here means in text order.
    s.SortColumn = vicol::TimeIn;
    s.SortDirection = TSortDirection::sdAscending;
    s.Columns = &Columns();
    s.CellArgs = [](const TRealtimeVIRow&, TStockCellArgs& AArgs) {
      // Only the foreign-firm column is drawn in bold.
      AArgs.BoldFields = FieldBit(TStockField::SPM);
    };
    return s;
  }();
  return spec;
}

}  // namespace

// Example: a trigger price of 11000 with a base price of 10000 gives (11000 − 10000) / 10000 × 100
// = 10.0; a base price of 0 or less returns 0, which avoids dividing by zero.
double VIChangeRate(int64_t AVIPrice, int64_t AStdPrice) {
  if (AStdPrice <= 0) return 0;
  return static_cast<double>(AVIPrice - AStdPrice) / static_cast<double>(AStdPrice) * 100.0;
}

TRealtimeVIVST::TRealtimeVIVST(QObject* AParent) : TCollectionListVST(ListSpec(), AParent) {
  SetSortGlyphs(false);
}

}  // namespace vantora
