/*
 * Supplies the stock grid's cell values plus the integer colour, highlight-fade and percent
 * helpers that TVSTPainter wraps. SPGridColumns builds the column list once from a definition
 * table. Data answers one cell for one role: it locks the stock record for the whole call, then
 * switches on the role and field to return display text, sort keys, colours, bold flags, flash
 * insets, static labels or the kind and data of a custom-drawn cell. Fields a role doesn't handle
 * give an empty QVariant.
 */
#include "Module.VST.StockColumns.h"

#include <cmath>
#include <mutex>

#include "Data.StockItems.h"
#include "Module.VST.Base.h"
#include "Platform.DateTime.h"
#include "Utils.SysUtils.h"

namespace vantora {

// ---- colours -----------------------------------------------------------------------------

TRgb BlendRgb(TRgb AColor1, TRgb AColor2, int AAlpha) {
  // A x 2.55 rounded half to even, in integers (2.55 has no exact binary form).
  const int x = AAlpha * 255;
  // Example: A=50 gives x=12,750, so w=127 with remainder 50; w is odd, so it rounds up to 128.
  // A=30 gives 7,650, so 76 with remainder 50, even, stays 76.
  int w = x / 100;
  const int r = x % 100;
  if (r > 50 || (r == 50 && (w & 1))) ++w;
  w &= 0xFF;
  auto channel = [&](int AShift) {
    const int c1 = static_cast<int>((AColor1 >> AShift) & 0xFF);
    const int c2 = static_cast<int>((AColor2 >> AShift) & 0xFF);
    // Each channel moves from AColor2 toward AColor1 by w/256: c1=255, c2=0 and w=128 give 127.
    return static_cast<uint32_t>((c2 + (((c1 - c2) * w) >> 8)) & 0xFF);
  };
  // The result is always opaque; the alpha bytes of both inputs are ignored.
  return 0xFF000000u | (channel(16) << 16) | (channel(8) << 8) | channel(0);
}

int GetHighlightAlpha(int64_t AElapsed, int64_t ADuration, int AMax) {
  // A non-positive duration counts as fully lit.
  if (ADuration <= 0) return 100;
  // Takes the remaining share of the duration times AMax, truncated, capped at 100 but with no
  // lower bound. E=250, D=1,000 and AMax 100 give 75; past the duration the value goes negative.
  const int v = static_cast<int>(std::trunc(static_cast<double>(ADuration - AElapsed) /
                                            static_cast<double>(ADuration) * AMax));
  return v > 100 ? 100 : v;
}

TRgb GetHighlightFontColor(int64_t AElapsed, int64_t ADuration, TRgb AHighlightColor,
                           TRgb ADefaultColor) {
  const int a = GetHighlightAlpha(AElapsed, ADuration, 100);
  // The highlight colour holds while alpha is 41..100. With D=1,000, elapsed 590 gives 41 and
  // keeps the highlight, while 591 gives 40 and falls back to the default.
  return a >= 41 && a <= 100 ? AHighlightColor : ADefaultColor;
}

double GetChangePercent(int64_t ABase, int64_t AValue) {
  // Non-positive inputs give 0. A base of 1,000 and a value of 1,100 give 10.
  if (ABase <= 0 || AValue <= 0) return 0;
  return static_cast<double>(AValue - ABase) / static_cast<double>(ABase) * 100;
}

// ---- column table ------------------------------------------------------------------------

TVSTColumn TStockColumns::Column(TStockField AField, const char* ACaption, int APos, int AWidth,
                                 TColumnAlign AAlign, bool ADebug) {
  TVSTColumn c;
  c.Field = AField;
  c.Caption = ACaption;
  c.Pos = APos;
  c.Width = AWidth;
  c.Align = AAlign;
  c.Debug = ADebug;
  return c;
}

const std::vector<TVSTColumn>& TStockColumns::SPGridColumns() {
  using F = TStockField;
  using A = TColumnAlign;
  // Built once with thread-safe static initialisation. Pos is the display position and doesn't
  // follow the order of this table.
  static const std::vector<TVSTColumn> columns = [] {
    struct TDef {
      F Field;
      const char* Caption;
      int Pos;
      int Width;
      A Align;
      bool Debug;
    };
    const TDef defs[] = {
        {F::Name, "종목명", 0, 90, A::Left, false},
        {F::SPA, "외+기", 4, 70, A::Right, false},
        {F::SPM, "외국계", 1, 70, A::Right, false},
        {F::SPF, "외국인", 2, 70, A::Right, false},
        {F::SPK, "기관", 3, 70, A::Right, false},
        {F::ChangeRate, "등락률", 5, 70, A::Right, false},
        {F::DayCandle, "일봉", 6, 54, A::Center, false},
        {F::Close, "현재가", 11, 60, A::Right, false},
        {F::Volume, "거래량", 12, 74, A::Right, false},
        {F::StdPrice, "기준가", 14, 80, A::Right, true},
        {F::MA5, "5", 19, 100, A::Right, true},
        {F::MA10, "10", 20, 100, A::Right, true},
        {F::MA20, "20", 21, 100, A::Right, true},
        {F::MA40, "40", 22, 100, A::Right, true},
        {F::MA60, "60", 23, 100, A::Right, true},
        {F::MA100, "100", 24, 100, A::Right, true},
        {F::Open, "시가", 25, 80, A::Right, true},
        {F::High, "고가", 27, 80, A::Right, true},
        {F::Low, "저가", 28, 80, A::Right, true},
        {F::CloseDebug, "종가", 29, 80, A::Right, true},
        {F::CloseTime, "종가시간", 30, 140, A::Left, true},
        {F::TopTail, "꼬리%", 31, 70, A::Right, true},
        {F::W26, "26주신고가", 15, 80, A::Right, true},
        {F::W52, "52주신고가", 17, 80, A::Right, true},
        {F::W26Date, "26주신고일", 16, 100, A::Left, true},
        {F::W52Date, "52주신고일", 18, 100, A::Left, true},
        {F::FilterTypes, "검출 필터", 7, 180, A::Left, true},
        {F::ExcludeTypes, "제외 필터", 10, 180, A::Left, true},
        {F::WhiteListTypes, "무시 필터", 9, 120, A::Left, true},
        {F::CondExitTypes, "이탈 필터", 8, 120, A::Left, true},
        {F::W52Range, "52주 범위", 13, 120, A::Center, true},
        {F::GCClose, "GC종가", 32, 80, A::Right, true},
        {F::GCDate, "GC날짜", 33, 100, A::Left, true},
        {F::MA80, "80", 26, 100, A::Right, true},
        {F::ReserveRatio, "유보율", 34, 58, A::Right, true},
        {F::DebtRatio, "부채율", 35, 10, A::Right, true},
    };
    std::vector<TVSTColumn> out;
    for (const TDef& d : defs)
      out.push_back(Column(d.Field, d.Caption, d.Pos, d.Width, d.Align, d.Debug));
    // The exclusion filter column shows while the filtered rows are shown.
    out[27].FilterFlags = true;
    return out;
  }();
  return columns;
}

QVariant TStockColumns::Alignment(TColumnAlign AAlign) {
  switch (AAlign) {
    case TColumnAlign::Right:
      return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
    case TColumnAlign::Center:
      return QVariant::fromValue(Qt::Alignment(Qt::AlignHCenter | Qt::AlignVCenter));
    default:
      return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
  }
}

TRgb TStockColumns::NameColor(const TStockItem& AStock, bool AGreyStateNames) {
  // Managed or suspended comes first, then the grey state colour (only when AGreyStateNames is set
  // and a state is present), then the market colour, and black otherwise.
  if (AStock.IsManaged() || AStock.IsSuspended()) return clManagedName;
  if (AGreyStateNames && IsSet(AStock.StockState())) return clStateName;
  switch (AStock.StockData().MT) {
    case TMarketType::mtKOSPI:
      return clKospiName;
    case TMarketType::mtKOSDAQ:
      return clKosdaqName;
    default:
      return clRgbBlack;
  }
}

// ---- cells -------------------------------------------------------------------------------

namespace {

QVariant Text(const std::string& AText) { return QString::fromStdString(AText); }
// Case-folded so names sort without regard to case.
QVariant Folded(const std::string& AText) { return QString::fromStdString(AText).toCaseFolded(); }

std::string Comma(double AValue, int ADecimals, bool AHideZero = false,
                  const std::string& APostfix = {}, bool APlus = false) {
  return TVSTBase::GetCommaValueText(AValue, ADecimals, AHideZero, APostfix, APlus);
}

std::string DateText(uint32_t AUnixSeconds) {
  // 0 means no date and gives an empty string. Integer division drops the time of day, and
  // UnixDateDelta shifts the day count to the date serial FormatDateTime expects.
  if (AUnixSeconds == 0) return {};
  return FormatDateTime("yyyy-mm-dd", AUnixSeconds / SecsPerDay + UnixDateDelta);
}

// Any non-MA field gives 0, which the StaticText role tests as a flag.
int MAPeriod(TStockField AField) {
  switch (AField) {
    case TStockField::MA5:
      return 5;
    case TStockField::MA10:
      return 10;
    case TStockField::MA20:
      return 20;
    case TStockField::MA40:
      return 40;
    case TStockField::MA60:
      return 60;
    case TStockField::MA100:
      return 100;
    case TStockField::MA80:
      return 80;
    default:
      return 0;
  }
}

double SPValue(const TSPData& ASP, TStockField AField) {
  switch (AField) {
    case TStockField::SPA:
      return ASP.A();
    case TStockField::SPM:
      return ASP.M;
    case TStockField::SPF:
      return ASP.F;
    case TStockField::SPK:
      return ASP.K;
    default:
      return 0;
  }
}

// Locks the stock record for the reads of one cell.
class TStockLock {
 public:
  // The stock must not be null. The destructor unlocks, so every return in Data releases the lock.
  explicit TStockLock(TStockItem* AStock) : FStock(AStock) { FStock->Lock(); }
  ~TStockLock() { FStock->Unlock(); }

 private:
  TStockItem* FStock;
};

}  // namespace

QVariant TStockColumns::Data(const TStockCellArgs& AArgs, TStockField AField, int ARole) {
  if (!AArgs.Stock) return {};
  // const_cast because locking needs a non-const record; the lock then covers every read below.
  auto* stock = const_cast<TStockItem*>(AArgs.Stock);
  TStockLock lock(stock);
  const TStockData& sd = stock->StockData();
  const TCandle& candle = sd.Candle();
  using F = TStockField;

  if (ARole == Qt::DisplayRole) {
    switch (AField) {
      case F::Name:
        return Text(sd.N);
      case F::Code:
        return Text(sd.S);
      case F::SPA:
      case F::SPM:
      case F::SPF:
      case F::SPK:
        // Investor columns hide zero; the change rate keeps two decimals and shows a plus sign.
        return Text(Comma(SPValue(stock->SPData(), AField), 0, true));
      case F::ChangeRate:
        return Text(Comma(sd.ChangeRate(), 2, false, {}, true));
      case F::Close:
      case F::CloseDebug:
        return Text(Comma(candle.C, 0));
      case F::Volume:
        return Text(Comma(static_cast<double>(candle.V), 0));
      case F::StdPrice:
        return Text(Comma(sd.SP, 0));
      case F::MA5:
      case F::MA10:
      case F::MA20:
      case F::MA40:
      case F::MA60:
      case F::MA100:
      case F::MA80:
        return Text(Comma(stock->GetMA(MAPeriod(AField)), 2));
      case F::Open:
        return Text(Comma(candle.O, 0));
      case F::High:
        return Text(Comma(candle.H, 0));
      case F::Low:
        return Text(Comma(candle.L, 0));
      case F::CloseTime:
        // A close time of 0 or less shows as empty.
        return candle.T > 0 ? Text(FormatDateTimeText(false, candle.T)) : QVariant(QString());
      case F::TopTail:
        return Text(Comma(stock->CandleTopTailPercent(), 2, false, "%"));
      case F::W26:
        return Text(Comma(stock->NewHighPriceData().W26, 0));
      case F::W52:
        return Text(Comma(stock->NewHighPriceData().W52, 0));
      case F::W26Date:
        return Text(DateText(stock->NewHighPriceData().W26DateU));
      case F::W52Date:
        return Text(DateText(stock->NewHighPriceData().W52DateU));
      case F::FilterTypes:
        return Text(AArgs.Logic ? FilterTypesToStr(AArgs.Logic->FilterTypes()) : std::string());
      case F::ExcludeTypes:
        return Text(AArgs.Logic ? ExcludeTypesToStr(AArgs.Logic->ExcludeTypes()) : std::string());
      case F::WhiteListTypes:
        return Text(AArgs.Logic ? WhiteListTypesToStr(AArgs.Logic->WhiteListTypes())
                                : std::string());
      case F::CondExitTypes:
        return Text(AArgs.Logic ? CondExitTypesToStr(AArgs.Logic->CondExitTypes())
                                : std::string());
      case F::GCClose:
        return Text(Comma(stock->GoldenCrossData().MA5x20C, 0));
      case F::GCDate:
        return Text(DateText(stock->GoldenCrossData().MA5x20DateU));
      case F::ReserveRatio:
        return Text(Comma(stock->StockFinanceData().SPLS, 2));
      case F::DebtRatio:
        return Text(Comma(stock->StockFinanceData().DEBT, 2));
      default:
        return {};
    }
  }

  // Sort keys are raw numbers or case-folded text, so columns order numerically. When SortSP is
  // given, the investor columns sort and colour by that snapshot, while the display text uses the
  // stock's own data.
  if (ARole == TVSTRole::Sort) {
    switch (AField) {
      case F::Name:
        return Folded(sd.N);
      case F::Code:
        return Folded(sd.S);
      case F::SPA:
      case F::SPM:
      case F::SPF:
      case F::SPK:
        return SPValue(AArgs.SortSP ? *AArgs.SortSP : stock->SPData(), AField);
      case F::ChangeRate:
        return sd.ChangeRate();
      case F::Close:
      case F::CloseDebug:
        return candle.C;
      case F::Volume:
        return static_cast<double>(candle.V);
      case F::StdPrice:
        return sd.SP;
      case F::MA5:
      case F::MA10:
      case F::MA20:
      case F::MA40:
      case F::MA60:
      case F::MA100:
        return stock->GetMA(MAPeriod(AField));
      case F::Open:
        return candle.O;
      case F::High:
        return candle.H;
      case F::Low:
        return candle.L;
      case F::CloseTime:
        return candle.T;
      case F::TopTail:
        return stock->CandleTopTailPercent();
      case F::W26:
        return stock->NewHighPriceData().W26;
      case F::W52:
        return stock->NewHighPriceData().W52;
      case F::W26Date:
        return stock->NewHighPriceData().W26DateU;
      case F::W52Date:
        return stock->NewHighPriceData().W52DateU;
      case F::FilterTypes:
      case F::ExcludeTypes:
      case F::WhiteListTypes:
      case F::CondExitTypes:
        // Sorts by the displayed filter text, case-folded; without a logic every row gets an empty
        // string.
        return AArgs.Logic ? Folded(Data(AArgs, AField, Qt::DisplayRole).toString().toStdString())
                           : QVariant(QString());
      case F::W52Range:
        return stock->GetW52Ratio();
      case F::ReserveRatio:
        return stock->StockFinanceData().SPLS;
      case F::DebtRatio:
        return stock->StockFinanceData().DEBT;
      default:
        return {};  // compared as equal
    }
  }

  const bool ul = sd.IsULPrice();
  switch (ARole) {
    case TVSTRole::TextColor:
      switch (AField) {
        case F::Name:
          return NameColor(*stock, AArgs.GreyStateNames);
        case F::SPA:
        case F::SPM:
        case F::SPF:
        case F::SPK: {
          const double v = SPValue(AArgs.SortSP ? *AArgs.SortSP : stock->SPData(), AField);
          // Positive values take the rise colour and negative ones black; zero gives no colour.
          if (v > 0) return clRise;
          if (v < 0) return clRgbBlack;
          return {};
        }
        case F::ChangeRate: {
          // In the upper-limit state the change rate is white, over the rise background that the
          // Background role gives it.
          if (ul) return clWhite;
          const double cr = sd.ChangeRate();
          if (cr > 0) return clRise;
          if (cr < 0) return clFall;
          return {};
        }
        default:
          return {};
      }
    case TVSTRole::Bold:
      // Name, change rate and close are always bold; other fields are bold when their bit is set
      // in BoldFields.
      if (AField == F::Name || AField == F::ChangeRate || AField == F::Close) return true;
      if (AArgs.BoldFields & FieldBit(AField)) return true;
      return {};
    case TVSTRole::Background:
      if (AField == F::ChangeRate && ul) return clRise;
      return {};
    case TVSTRole::InsetBackground:
      // Close, volume and the change rate outside the upper-limit state get the flash inset while
      // the stock reports a change. In the upper-limit state the change rate keeps its full rise
      // background.
      if ((AField == F::ChangeRate && !ul) || AField == F::Close)
        return sd.IsCloseChanged(1000, 0) ? QVariant(clChangeFlash) : QVariant();
      if (AField == F::Volume)
        return sd.IsVolChanged(1000, 0) ? QVariant(clChangeFlash) : QVariant();
      return {};
    case TVSTRole::StaticText: {
      TCandleValueType t = TCandleValueType::cvNone;
      // MA fields compare the stock against their own period, and W26 and W52 use their type; any
      // other field gets no static text.
      if (const int p = MAPeriod(AField))
        t = stock->CompareMA(p);
      else if (AField == F::W26)
        t = stock->GetW26Type();
      else if (AField == F::W52)
        t = stock->GetW52Type();
      else
        return {};
      return Text(ToString(t));
    }
    case TVSTRole::StaticTextColor:
      if (MAPeriod(AField) || AField == F::W26 || AField == F::W52) return clStaticText;
      return {};
    case TVSTRole::CellDraw:
      // The kind tells the view to draw the cell itself. CellDrawData then carries the candle with
      // sd.UP and sd.DP, or the candle with the 52-week high and low.
      if (AField == F::DayCandle) return static_cast<int>(TCellDrawKind::DayCandle);
      if (AField == F::W52Range) return static_cast<int>(TCellDrawKind::PriceRange);
      return {};
    case TVSTRole::CellDrawData:
      if (AField == F::DayCandle) return QVariant::fromValue(TDayCandleCell{candle, sd.UP, sd.DP});
      if (AField == F::W52Range)
        return QVariant::fromValue(TPriceRangeCell{candle, stock->NewHighPriceData().W52,
                                                   stock->NewHighPriceData().W52Low});
      return {};
    default:
      return {};
  }
}

}  // namespace vantora
