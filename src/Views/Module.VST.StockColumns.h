#pragma once
// The stock-column renderer: texts, sort values and colours of the stock columns that the
// grids of the client share, plus the colour arithmetic and highlight fade they use. A view
// maps each of its columns to a TStockField and asks here for the cell's role data; the
// drawn cells (day candle, 52-week range) travel as values the delegate paints.

#include <QMetaType>
#include <QVariant>
#include <cstdint>
#include <string>
#include <vector>

#include "Data.Types.h"
#include "Logic.Types.h"
#include "Platform.Types.h"

namespace vantora {

class TStockItem;
struct TVSTColumn;

// ---- colours (0xAARRGGBB, the QRgb layout) ----

using TRgb = uint32_t;
constexpr TRgb MakeRgb(uint32_t R, uint32_t G, uint32_t B) {
  return 0xFF000000u | (R << 16) | (G << 8) | B;
}
constexpr TRgb clRise = MakeRgb(0xFF, 0x4A, 0x4A);
constexpr TRgb clFall = MakeRgb(0x18, 0x7C, 0xFF);
constexpr TRgb clWhite = MakeRgb(255, 255, 255);
constexpr TRgb clRgbBlack = MakeRgb(0, 0, 0);
constexpr TRgb clKospiName = MakeRgb(0x32, 0x32, 0x32);
constexpr TRgb clKosdaqName = MakeRgb(0x80, 0x00, 0x80);
constexpr TRgb clManagedName = MakeRgb(0x00, 0x50, 0xA0);
constexpr TRgb clStateName = MakeRgb(0x99, 0x99, 0x99);
constexpr TRgb clStaticText = MakeRgb(0xAA, 0xAA, 0xAA);
constexpr TRgb clChangeFlash = MakeRgb(0xFF, 0xFA, 0xE3);
constexpr TRgb clChartCapture = MakeRgb(0xD8, 0xF3, 0xDC);
constexpr TRgb clRowBand = MakeRgb(0xA2, 0xA2, 0xA2);
constexpr TRgb clRangeRail = MakeRgb(0xD2, 0xD2, 0xD2);
constexpr TRgb clRangeBarUp = MakeRgb(0xFE, 0x8F, 0x9F);
constexpr TRgb clRangeBarDown = MakeRgb(0xA2, 0xD2, 0xFF);

// AAlpha percent of AColor1 over AColor2 (100 gives almost exactly AColor1).
TRgb BlendRgb(TRgb AColor1, TRgb AColor2, int AAlpha);
// The fade level: 100 at 0 ms falling linearly to 0 at ADuration; 100 when ADuration <= 0.
int GetHighlightAlpha(int64_t AElapsed, int64_t ADuration, int AMax);
// AHighlightColor while the level is 41..100, else ADefaultColor.
TRgb GetHighlightFontColor(int64_t AElapsed, int64_t ADuration, TRgb AHighlightColor,
                           TRgb ADefaultColor);
// (AValue - ABase) / ABase * 100; 0 when either is not above 0.
double GetChangePercent(int64_t ABase, int64_t AValue);

// How long a new row stays highlighted.
constexpr int64_t HighlightDurationMs = 60000;

// ---- drawn cells ----

enum class TCellDrawKind : int { None = 0, DayCandle = 1, PriceRange = 2, CheckMark = 3 };

// The day candle against the day's permitted range (lower to upper limit).
struct TDayCandleCell {
  TCandle Candle;
  int32_t UpperLimit = 0;
  int32_t LowerLimit = 0;
};

// The 52-week range bar: today's candle against the 52-week high and low.
struct TPriceRangeCell {
  TCandle Candle;
  int32_t High = 0;
  int32_t Low = 0;
};

// ---- the shared stock fields ----

enum class TStockField : int {
  None,
  Name,
  Code,
  SPA,  // foreign + institutional net buying
  SPM,  // foreign brokers
  SPF,  // foreigners
  SPK,  // institutions
  ChangeRate,
  DayCandle,
  Close,
  Volume,
  StdPrice,
  MA5,
  MA10,
  MA20,
  MA40,
  MA60,
  MA100,
  Open,
  High,
  Low,
  CloseDebug,
  CloseTime,
  TopTail,
  W26,
  W52,
  W26Date,
  W52Date,
  FilterTypes,
  ExcludeTypes,
  WhiteListTypes,
  CondExitTypes,
  W52Range,
  GCClose,
  GCDate,
  MA80,
  ReserveRatio,
  DebtRatio,
};

enum class TColumnAlign : int { Left, Right, Center };

// What one row shows of its stock. SortSP, when set, is the supply/demand record the
// comparisons and colours of the SP columns use (the text always shows the stock's own).
struct TStockCellArgs {
  const TStockItem* Stock = nullptr;
  const TSPData* SortSP = nullptr;
  const TLogicResult* Logic = nullptr;
  uint32_t BoldFields = 0;  // bit per TStockField that is bold beyond the fixed rules
  bool GreyStateNames = false;  // names of stocks with a market state in grey (the picker)
};

constexpr uint32_t FieldBit(TStockField AField) { return 1u << static_cast<int>(AField); }

class TStockColumns {
 public:
  // The 36 columns of the supply/demand grids: the shared stock columns 0..30, the golden
  // cross 31/32, then 80-day average, reserve and debt ratios.
  static const std::vector<TVSTColumn>& SPGridColumns();
  // First debug column of those grids.
  static constexpr int SPGridFirstDebugColumn = 9;

  // The role data of one cell (DisplayRole, TVSTRole::*, TextAlignmentRole).
  static QVariant Data(const TStockCellArgs& AArgs, TStockField AField, int ARole);
  static QVariant Alignment(TColumnAlign AAlign);
  // A column of the table that shows a shared stock field (Module.VST.Base).
  static TVSTColumn Column(TStockField AField, const char* ACaption, int APos, int AWidth,
                           TColumnAlign AAlign, bool ADebug = false);
  // Name colour: KOSPI dark grey, KOSDAQ purple, managed or suspended blue (wins).
  static TRgb NameColor(const TStockItem& AStock, bool AGreyStateNames);
};

}  // namespace vantora

Q_DECLARE_METATYPE(vantora::TDayCandleCell)
Q_DECLARE_METATYPE(vantora::TPriceRangeCell)
