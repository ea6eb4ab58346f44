/*
 * Builds the column tables and list specs of three per-stock grids (corporate results, daily
 * supply and demand, detailed supply and demand), plus the constructors that bind each grid to its
 * spec and its messages. In each spec, Rows reads the bound stock's item from its collection and
 * emits one keyed record per row. Unreadable vets each record's numbers, and Order sorts the rows.
 * Tables and specs are function-local statics built on first use, so the pointers the specs hold
 * stay valid for the program's life. The constructors pass each arrival message's value on to
 * LoadIfBound, and the detail grid also repaints its today row on each tick of the bound stock.
 */
#include "Client.VST.StockDetail.h"

#include <algorithm>
#include <cmath>

#include "Data.StockItems.h"
#include "Platform.DateTime.h"
#include "Platform.Text.h"
#include "Protocols.Messages.h"

namespace vantora {

namespace {

using A = TColumnAlign;

constexpr TRgb clQuarterRow = MakeRgb(0xDE, 0xEB, 0xF7);
constexpr TRgb clForeignCol = MakeRgb(0xFF, 0xFF, 0xC1);
constexpr TRgb clInstCol = MakeRgb(0xDF, 0xF2, 0xFF);
constexpr TRgb clRetailCol = MakeRgb(0xFE, 0xF2, 0xFF);

// "%.0n"-style texts of the grids.
std::string Num(double AValue, int ADecimals, bool AHideZero, bool APlus = false,
                const std::string& APostfix = "") {
  // The parameter order here puts decimals, zero hiding and the plus flag first, while
  // GetCommaValueText takes the postfix before the plus flag; the columns below call only this
  // wrapper.
  return TVSTBase::GetCommaValueText(AValue, ADecimals, AHideZero, APostfix, APlus);
}

// A background that fills the whole cell.
template <class R, class F>
auto Fill(F AColor) {
  // Only the background role gets a value. A colour of 0 also returns an empty QVariant, so the
  // cell keeps the grid's default background; Zebra relies on this for its odd rows.
  return [AColor](const R& ARow, int ARole) -> QVariant {
    if (ARole != TVSTRole::Background) return {};
    const TRgb c = AColor(ARow);
    return c ? QVariant(c) : QVariant();
  };
}

// Calendar dates, time of day ignored: earlier first.
template <class R>
int ByDay(const R& A, const R& B) {
  // Flooring drops the time of day, so 45000.25 and 45000.75 compare equal (0).
  const double a = std::floor(A.Rec.T), b = std::floor(B.Rec.T);
  return a < b ? -1 : (b < a ? 1 : 0);
}

// The row key keeps the full date-time to nine decimals, so two records of one day with different
// times get different keys, while identical times give the same key.
std::string DateKey(TDateTime AValue) { return Format("%.9f", {AValue}); }

// ---- corporate results

using TCorpRow = TCorpPerfSPVST::TRow;
using TCorpCol = TColumnOf<TCorpRow>;

bool IsQuarterRow(const TCorpRow& R) {
  return R.Type == static_cast<int32_t>(TFinanceDataPeriodType::fdQurter);
}

const TVSTColumns& CorpPerfColumns() {
  // OrderWindowCorpPerfColumns renames entries 1 to 4 by index, so inserting or moving a column
  // here shifts those captions onto the wrong columns.
  static const TVSTColumns columns = {
      TCorpCol("년도/분기", 70, A::Center)
          .Text([](const TCorpRow& R) {
            // Quarter rows show the full period date text and year rows the full year text; only
            // this column gets a background fill.
            return IsQuarterRow(R) ? R.Rec.DateTextFull : R.Rec.YearTextFull;
          })
          .Role(Fill<TCorpRow>(
              [](const TCorpRow& R) { return IsQuarterRow(R) ? clQuarterRow : clDetailZebra; })),
      TCorpCol("영업이익 (억원)", 78, A::Right)
          .Text([](const TCorpRow& R) { return Num(R.Rec.BizProfit, 1, true); })
          .Color([](const TCorpRow& R) { return SignColor(R.Rec.BizProfit); }),
      TCorpCol("증감률 (%)", 72, A::Right)
          .Text([](const TCorpRow& R) { return TCorpPerfSPVST::ChangeRateText(R.Rec.BizProfitCR); })
          .Color(
              [](const TCorpRow& R) { return TCorpPerfSPVST::ChangeRateColor(R.Rec.BizProfitCR); }),
      TCorpCol("순이익 (억원)", 74, A::Right)
          .Text([](const TCorpRow& R) { return Num(R.Rec.NetProfit, 1, true); })
          .Color([](const TCorpRow& R) { return SignColor(R.Rec.NetProfit); }),
      TCorpCol("영업이익률 (%)", 78, A::Right)
          .Text([](const TCorpRow& R) { return Num(R.Rec.BizProfitPercnt, 1, true, false, "%"); })
          .Color([](const TCorpRow& R) { return SignColor(R.Rec.BizProfitPercnt); }),
  };
  return columns;
}

// The same columns under the order window's captions.
const TVSTColumns& OrderWindowCorpPerfColumns() {
  static const TVSTColumns columns = [] {
    // A copy of the chart window's table: widths, texts and colours stay, and only captions 1 to 4
    // change.
    TVSTColumns c = CorpPerfColumns();
    c[1].Caption = "영업이익 (억)";
    c[2].Caption = "증감률";
    c[3].Caption = "순이익 (억)";
    c[4].Caption = "영업 이익률";
    return c;
  }();
  return columns;
}

const TCorpPerfSPVST::TSpec& CorpPerfSpec() {
  static const TCorpPerfSPVST::TSpec spec = [] {
    TCorpPerfSPVST::TSpec s;
    s.ClassName = "TCorpPerfSPVST";
    s.Columns = &CorpPerfColumns();
    // Year items are read before quarter items. Each contributes at most YearRows (4) or
    // QuarterRows (5) slots, capped by SlotCount, and an item of any other period type contributes
    // none. Invalid slots are skipped, and the emitted row type is the item's period type.
    s.Rows = [](const std::string& ACode, const TCorpPerfSPVST::TSpec::TEmit& AEmit) {
      for (TCorpPerfItems* c :
           {&TCorpPerfItems::InstanceYear(), &TCorpPerfItems::InstanceQuarter()}) {
        const auto item = c->Item(ACode);
        if (!item) continue;
        const TFinanceData& f = item->Data().FFinanceData;
        const size_t count =
            f.PeriodType == TFinanceDataPeriodType::ftYear
                ? TCorpPerfSPVST::YearRows
                : (f.PeriodType == TFinanceDataPeriodType::fdQurter ? TCorpPerfSPVST::QuarterRows
                                                                    : 0);
        for (size_t i = 0; i < std::min(count, TFinanceData::SlotCount); ++i) {
          const TFinanceDataDetail& d = f.Values[i];
          if (d.IsValid())
            AEmit(TCorpPerfSPVST::RowKey(f.PeriodType, d.DateText), d,
                  static_cast<int32_t>(f.PeriodType));
        }
      }
    };
    // An empty text marks the record readable; any non-finite figure among the six checked gives a
    // reason that names the period's date text.
    s.Unreadable = [](const TFinanceDataDetail& D) -> std::string {
      if (AllFinite({D.SalesAmt, D.BizProfit, D.NetProfit, D.BizProfitPercnt, D.NetProfitPercnt,
                     D.BizProfitCR}))
        return {};
      return "unreadable number|DateText=" + D.DateText;
    };
    // Quarter rows before year rows, each newest period first.
    s.Order = [](const TCorpRow& A, const TCorpRow& B) {
      // Type decides first, by its numeric value. Within one type, the negated case-insensitive
      // comparison puts the larger date text first, which is newest first only while the texts
      // sort as text in date order.
      if (A.Type != B.Type) return A.Type < B.Type ? -1 : 1;
      return -text::CompareNoCase(A.Rec.DateTextFull, B.Rec.DateTextFull);
    };
    return s;
  }();
  return spec;
}

// ---- daily supply and demand

using TDailyRow = TStockDailySPVST::TRow;
using TDailyCol = TColumnOf<TDailyRow>;

// A daily column reads its figure through a member pointer, so the four investor columns share one
// builder; zero shows blank and no plus sign is added.
TDailyCol DailyNumber(const char* ACaption, double TSPSimple::*AField) {
  return TDailyCol(ACaption, 74, A::Right)
      .Text([AField](const TDailyRow& R) { return Num(R.Rec.*AField, 0, true); })
      .Color([AField](const TDailyRow& R) { return SignColor(R.Rec.*AField); });
}

const TVSTColumns& DailyColumns() {
  // Only the date column has a fill, and it uses the zebra colour on every row.
  static const TVSTColumns columns = {
      TDailyCol("날짜", 60, A::Center)
          .Text([](const TDailyRow& R) { return FormatDateTime("mm.dd.", R.Rec.T); })
          .Role(Fill<TDailyRow>([](const TDailyRow&) { return clDetailZebra; })),
      DailyNumber("외국계", &TSPSimple::M),
      DailyNumber("외국인", &TSPSimple::F),
      DailyNumber("기관", &TSPSimple::K),
      DailyNumber("개인", &TSPSimple::R),
  };
  return columns;
}

const TStockDailySPVST::TSpec& DailySpec() {
  static const TStockDailySPVST::TSpec spec = [] {
    TStockDailySPVST::TSpec s;
    s.ClassName = "TStockDailySPVST";
    s.Columns = &DailyColumns();
    s.Rows = [](const std::string& ACode, const TStockDailySPVST::TSpec::TEmit& AEmit) {
      const auto item = TDailySPItems::Instance().Item(ACode);
      if (!item) return;
      // Only records passing IsValid are emitted, each keyed by its full date-time (DateKey).
      for (const TSPSimple& d : item->Data().FSPArray)
        if (d.IsValid()) AEmit(DateKey(d.T), d, 0);
    };
    s.Unreadable = [](const TSPSimple& D) -> std::string {
      return AllFinite({D.T, D.F, D.M, D.K, D.R}) ? std::string() : "unreadable number";
    };
    s.Order = ByDay<TDailyRow>;
    return s;
  }();
  return spec;
}

// ---- supply and demand detail

using TDetailRow = TSPDetailVST::TRow;
using TDetailCol = TColumnOf<TDetailRow>;

// Compares day parts only, so a row stamped at any time today counts, and it stops counting once
// the clock passes midnight.
bool IsTodayRow(const TDetailRow& R) { return std::floor(R.Rec.T) == std::floor(Now()); }

// Even display positions get the zebra colour; odd ones return 0, which Fill turns into no
// background.
TRgb Zebra(const TDetailRow& R) { return R.Pos % 2 == 0 ? clDetailZebra : 0; }

// A net amount column: "%.0n" with a plus sign, zero shown, sign colours, zebra or a fixed
// background.
TDetailCol DetailNumber(const char* ACaption, int APos, double TSPDetail::*AField,
                        TRgb AFixed = 0) {
  // Unlike the daily columns, zero is shown and positive values get a plus sign. A non-zero AFixed
  // colours the whole column and overrides the zebra.
  return TDetailCol(ACaption, 84, A::Right)
      .At(APos)
      .Text([AField](const TDetailRow& R) { return Num(R.Rec.*AField, 0, false, true); })
      .Color([AField](const TDetailRow& R) { return SignColor(R.Rec.*AField); })
      .Role(Fill<TDetailRow>([AFixed](const TDetailRow& R) { return AFixed ? AFixed : Zebra(R); }));
}

double ShownClose(const TDetailRow& R, const std::string& ACode) {
  // The today row takes the current price from the stock master, so it moves with live ticks;
  // older rows show their stored close.
  return IsTodayRow(R) ? static_cast<double>(TStockItems::Instance().GetC(ACode))
                       : static_cast<double>(R.Rec.C);
}

const TVSTColumns& DetailColumns() {
  // Table index and display position differ. Date, close, change rate and volume take positions 0
  // to 3, and the investor columns follow from 4. Indices 17 and 18 (close and change rate) match
  // ColumnClose and ColumnChangeRate, so adding or moving entries above them breaks those
  // constants.
  static const TVSTColumns columns = {
      TDetailCol("날짜", 100, A::Center)
          .At(0)
          .Text([](const TDetailRow& R) { return FormatDateTime("yyyy-mm-dd", R.Rec.T); })
          .Role(Fill<TDetailRow>(Zebra)),
      DetailNumber("외국계", 4, &TSPDetail::M).Hidden(),
      DetailNumber("외국인", 5, &TSPDetail::F, clForeignCol),
      DetailNumber("기관", 7, &TSPDetail::K, clInstCol),
      DetailNumber("개인", 6, &TSPDetail::R, clRetailCol),
      DetailNumber("금융투자", 8, &TSPDetail::FI),
      DetailNumber("보험", 9, &TSPDetail::IR),
      DetailNumber("투신", 10, &TSPDetail::IT),
      DetailNumber("사모펀드", 11, &TSPDetail::PF),
      DetailNumber("은행", 12, &TSPDetail::BK),
      DetailNumber("기타금융", 13, &TSPDetail::EF),
      DetailNumber("연기금", 14, &TSPDetail::FD),
      DetailNumber("기타", 15, &TSPDetail::ET, clInstCol),
      DetailNumber("프로그램", 17, &TSPDetail::PR),
      DetailNumber("", 18, &TSPDetail::GV).Hidden(),
      DetailNumber("", 19, &TSPDetail::FR).Hidden(),
      DetailNumber("내외국인", 16, &TSPDetail::FN).Hidden(),
      // The row dated today follows the stock's live price and change rate.
      TDetailCol("종가", 84, A::Right)
          .At(1)
          .Text([](const TDetailRow& R) { return Num(ShownClose(R, R.BoundCode), 0, false); })
          .Role(Fill<TDetailRow>(Zebra)),
      TDetailCol("등락률(%)", 80, A::Right)
          .At(2)
          .Text([](const TDetailRow& R) {
            // Today's change rate also comes from the stock master, shown with two decimals, zero
            // shown, a plus sign and a "%" postfix.
            return Num(IsTodayRow(R) ? TStockItems::Instance().GetCR(R.BoundCode) : R.Rec.CR, 2,
                       false, true, "%");
          })
          .Color([](const TDetailRow& R) {
            return SignColor(IsTodayRow(R) ? TStockItems::Instance().GetCR(R.BoundCode) : R.Rec.CR);
          })
          .Role(Fill<TDetailRow>(Zebra)),
      TDetailCol("거래량", 100, A::Right)
          .At(3)
          .Text([](const TDetailRow& R) { return Num(static_cast<double>(R.Rec.V), 0, false); })
          .Role(Fill<TDetailRow>(Zebra)),
  };
  return columns;
}

const TSPDetailVST::TSpec& DetailSpec() {
  static const TSPDetailVST::TSpec spec = [] {
    TSPDetailVST::TSpec s;
    s.ClassName = "TSPDetailVST";
    s.Columns = &DetailColumns();
    s.RedHeader = false;
    s.Rows = [](const std::string& ACode, const TSPDetailVST::TSpec::TEmit& AEmit) {
      const auto item = TSPDetailItems::Instance().Item(ACode);
      if (!item) return;
      // Each record is copied, so filling in the time below changes the emitted row but not the
      // stored item.
      for (TSPDetail d : item->Data().Arrays) {
        // A row without a time is the day in progress: it takes the last trade's time.
        if (d.T == 0) d.T = TStockItems::Instance().GetLastTradeTime(ACode);
        // The key is built after the time is filled in, so the in-progress day is keyed by the
        // last trade time.
        AEmit(DateKey(d.T), d, 0);
      }
    };
    s.Unreadable = [](const TSPDetail& D) -> std::string {
      // The time, every investor figure and the change rate must all be finite; otherwise the
      // record is reported as unreadable.
      return AllFinite({D.T, D.F, D.M, D.K, D.R, D.FI, D.IR, D.IT, D.PF, D.BK, D.EF, D.FD, D.ET,
                        D.PR, D.GV, D.FR, D.FN, D.CR})
                 ? std::string()
                 : "unreadable number";
    };
    s.Order = ByDay<TDetailRow>;
    return s;
  }();
  return spec;
}

}  // namespace

// ---- TCorpPerfSPVST

TCorpPerfSPVST::TCorpPerfSPVST(QObject* AParent)
    : TCorpPerfSPVST(TCaptions::ChartWindow, AParent) {}

TCorpPerfSPVST::TCorpPerfSPVST(TCaptions ACaptions, QObject* AParent)
    : TStockDetailListVST(CorpPerfSpec(), AParent) {
  // The spec carries the chart window's captions; only the order window swaps in the shorter ones,
  // keeping the columns themselves.
  if (ACaptions == TCaptions::OrderWindow) SetColumns(OrderWindowCorpPerfColumns());
  auto& mm = TMessageManager::DefaultManager();
  // Year and quarter items arrive in separate messages, and each one is handed to LoadIfBound on
  // its own.
  Subscribe(SubscribeScoped<TMsgCorpPerfYrItemReceived>(
      mm, [this](const TMsgCorpPerfYrItemReceived& M) { LoadIfBound(M.Value()); }));
  Subscribe(SubscribeScoped<TMsgCorpPerfQtItemReceived>(
      mm, [this](const TMsgCorpPerfQtItemReceived& M) { LoadIfBound(M.Value()); }));
}

std::string TCorpPerfSPVST::RowKey(TFinanceDataPeriodType AType, const std::string& ADateText) {
  // Example: a period type of value 2 and date text "X" give "2|X". The type prefix keeps a year
  // and a quarter with the same date text on different rows.
  return Format("%d|%s", {static_cast<int32_t>(AType), ADateText});
}

std::string TCorpPerfSPVST::ChangeRateText(double ABizProfitCR) {
  // The two sentinel codes are checked before formatting, so they never show as numbers. Any other
  // value shows one decimal with "%", and zero shows blank.
  if (ABizProfitCR == BizProfitTurnedProfit) return "흑자전환";
  if (ABizProfitCR == BizProfitTurnedLoss) return "적자전환";
  return Num(ABizProfitCR, 1, true, false, "%");
}

TRgb TCorpPerfSPVST::ChangeRateColor(double ABizProfitCR) {
  // The turn-to-profit code takes the rise colour and the turn-to-loss code the fall colour; other
  // values are coloured by sign.
  if (ABizProfitCR == BizProfitTurnedProfit) return clRise;
  if (ABizProfitCR == BizProfitTurnedLoss) return clFall;
  return SignColor(ABizProfitCR);
}

TStockDailySPVST::TStockDailySPVST(QObject* AParent) : TStockDetailListVST(DailySpec(), AParent) {
  auto& mm = TMessageManager::DefaultManager();
  Subscribe(SubscribeScoped<TMsgStockDailySPReceived>(
      mm, [this](const TMsgStockDailySPReceived& M) { LoadIfBound(M.Value()); }));
  // A full load of collection 16 rebuilds the grid, while single item changes only go through
  // AddRows.
  Subscribe(SubscribeScoped<TMsgCustomItemsLoaded>(mm, [this](const TMsgCustomItemsLoaded& M) {
    if (!FIsDestroying && M.DataId() == 16) LoadData();
  }));
  FollowItemChanges(16, [this] { AddRows(); });
}

TSPDetailVST::TSPDetailVST(QObject* AParent) : TStockDetailListVST(DetailSpec(), AParent) {
  auto& mm = TMessageManager::DefaultManager();
  Subscribe(SubscribeScoped<TMsgSPDetailReceived>(mm, [this](const TMsgSPDetailReceived& M) {
    if (M.Value()) LoadIfBound(M.Value()->StockCode);
  }));
  FollowItemChanges(100, [this] { AddRows(); });
  // The today row's price and change rate are the stock's own: repaint it on every tick.
  Subscribe(SubscribeScoped<TMsgRTCandleChanged>(mm, [this](const TMsgRTCandleChanged& M) {
    // Ticks are ignored while destroying, without a value, with no stock bound, or for another
    // stock.
    if (FIsDestroying || !M.Value() || FStockCode.empty() || M.Value()->StockCode() != FStockCode)
      return;
    ForEachNode([this](TVSTRow& ARow) {
      // Only the today row is marked for repaint; no rows are rebuilt, because the other rows hold
      // stored values.
      if (IsTodayRow(static_cast<const TDetailRow&>(ARow))) MarkDirty(&ARow);
    });
  }));
}

}  // namespace vantora
