/*
 * Shows one row per market, KOSPI and KOSDAQ, and each row holds only its market type. Every
 * cell's text and colour is read on demand from the composite index item and the market's daily
 * investor record, so once the constructor has added both rows, no update calls are needed. Column
 * 4 has no text: IndexCandle hands the drawing code the index record for the day's candle. Column
 * 7 is an empty filler.
 */
#include "Client.VST.IndexSummary.h"

#include <cmath>
#include <optional>

namespace vantora {

namespace {

using TRow = TIndexSummaryVST::TRow;

std::shared_ptr<TCustomItem<TCompositeIndexData>> IndexItem(TMarketType AMarketType) {
  return TCompositeIndexItems::Instance().GetItemByMarketType(AMarketType);
}

// The market's investor trading on the index record's day; nullopt when it is not valid.
std::optional<TJisuSPData> DayFlows(TMarketType AMarketType, TDateTime AIndexTime) {
  auto item = TDailyJisuSPItems::Instance().GetItemByMarketType(AMarketType);
  if (!item) return std::nullopt;
  // Looked up by the index record's time, so the flows shown belong to the index's day.
  TJisuSPData d = item->Data().GetData(AIndexTime);
  if (!d.IsValid()) return std::nullopt;
  return d;
}

std::string TextOf(TMarketType AMarketType, int AColumn) {
  auto item = IndexItem(AMarketType);
  if (!item) return {};
  const TCompositeIndexData& x = item->Data();
  switch (AColumn) {
    case 0:
      return ToString(AMarketType);
    case 1:
      return TVSTBase::GetCommaValueText(x.C, 2, false, "", false);
    case 2:
      return TVSTBase::GetCommaValueText(x.CH, 2, false, "", true);
    case 3:
      return TVSTBase::GetCommaValueText(x.CR, 2, false, "%", true);
    case 5:
    case 6: {
      const auto d = DayFlows(AMarketType, x.T);
      if (!d) return {};
      // F and K count millions of won, so dividing by 100 gives 억: 12345 becomes 123.45, shown
      // with no decimals.
      return TVSTBase::GetCommaValueText((AColumn == 5 ? d->F : d->K) / 100.0, 0, false, "억",
                                         true);
    }
    default:
      return {};
  }
}

TRgb SignColor(double AValue) { return AValue > 0 ? clRise : (AValue < 0 ? clFall : 0); }

TRgb ColorOf(TMarketType AMarketType, int AColumn) {
  auto item = IndexItem(AMarketType);
  if (!item) return 0;
  // Change and rate both take the sign of CH, so the two cells share one colour.
  if (AColumn == 2 || AColumn == 3) return SignColor(item->Data().CH);
  const auto d = DayFlows(AMarketType, item->Data().T);
  if (!d) return 0;
  return SignColor(AColumn == 5 ? d->F : d->K);
}

const TVSTColumns& ColumnTable() {
  using C = TColumnOf<TRow>;
  using A = TColumnAlign;
  auto text = [](int AColumn) {
    return [AColumn](const TRow& R) { return TextOf(R.MarketType, AColumn); };
  };
  auto color = [](int AColumn) {
    return [AColumn](const TRow& R) { return ColorOf(R.MarketType, AColumn); };
  };
  // Every column sorts by the market enum value, so each column gives the same row order as the
  // first.
  auto market = [](const TRow& R) { return static_cast<int>(R.MarketType); };
  static const TVSTColumns columns = {
      C("시장", 64, A::Center).Text(text(0)).Sort(market).Bold(),
      C("지수", 70, A::Right).Text(text(1)).Sort(market).Bold(),
      C("등락", 62, A::Right).Text(text(2)).Sort(market).Color(color(2)),
      C("등락률", 62, A::Right).Text(text(3)).Sort(market).Color(color(3)),
      C("일봉", 42, A::Center).Sort(market),
      C("외국인", 72, A::Right).Text(text(5)).Sort(market).Color(color(5)),
      C("기관", 72, A::Right).Text(text(6)).Sort(market).Color(color(6)),
      C("", 253).Sort(market),
  };
  return columns;
}

}  // namespace

TIndexSummaryVST::TIndexSummaryVST(QObject* AParent) : TKeyedListVST(AParent) {
  SetColumns(ColumnTable());
  SetRowBands(false);
  SetChangeFlash(false);
  SetAutoRefreshSortInterval(10000);
  SetAutoSortEnabled(true);
  SetAutoRefreshInterval(500);
  SetAutoRefreshEnabled(true);
  SetSortState(0, TSortDirection::sdAscending);
  // Keys are the enum value as text, so calling again for a market updates its row instead of
  // adding one.
  AddOrUpdateMarketRow(TMarketType::mtKOSPI, false);
  AddOrUpdateMarketRow(TMarketType::mtKOSDAQ, false);
}

TIndexSummaryVST::~TIndexSummaryVST() {
  FIsDestroying = true;
  OnClick = nullptr;
  OnDblClick = nullptr;
}

void TIndexSummaryVST::AddOrUpdateMarketRow(TMarketType AMarketType, bool AHighlight) {
  if (FIsDestroying) return;
  AddOrUpdateRow(std::to_string(static_cast<int>(AMarketType)), nullptr, AHighlight,
                 [&](TStockRow& R) { static_cast<TRow&>(R).MarketType = AMarketType; });
}

TMarketType TIndexSummaryVST::MarketAt(int ARow) const {
  const auto* r = static_cast<const TRow*>(RowAt(ARow));
  // mtNone marks a missing row, and RaiseClick then skips the callback.
  return r ? r->MarketType : TMarketType::mtNone;
}

std::string TIndexSummaryVST::CellText(int ARow, int AColumn) const {
  return TextOf(MarketAt(ARow), AColumn);
}

bool TIndexSummaryVST::IndexCandle(TMarketType AMarketType, TCompositeIndexData& AData) {
  auto item = IndexItem(AMarketType);
  // Returns false when the market has no item or its record is not valid, and AData is left
  // untouched then.
  if (!item || !item->Data().IsValid()) return false;
  AData = item->Data();
  return true;
}

void TIndexSummaryVST::RaiseClick(int ARow, bool AIsManual) {
  const TMarketType m = MarketAt(ARow);
  if (m == TMarketType::mtNone || !OnClick) return;
  OnClick(m, AIsManual ? 1 : 0);
}

}  // namespace vantora
