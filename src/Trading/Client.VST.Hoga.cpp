/*
 * Builds ladder rows that hold only a side and an index, and answers each cell request by reading
 * the book and trade item live. SetItemCode looks up the trade item and the book; RebuildRows then
 * lays out the rows and snapshots what each one shows. Book, print and quote events only set a
 * flag or retry a code that is still waiting. Each timer tick builds a fresh snapshot per row and
 * repaints the rows whose snapshot changed.
 */
#include "Client.VST.Hoga.h"

#include <QString>

#include "Client.VST.TradingText.h"
#include "OpenApi.Core.h"
#include "Platform.DateTime.h"
#include "Platform.Diagnostics.h"
#include "Platform.Guard.h"

namespace vantora {

using namespace oa;

namespace {

// ColumnHeader indexes this array by column number, so the order must match the column numbers the
// cell helpers use.
constexpr const char* Captions[THogaVST::ColumnCountConst] = {
    "매도 잔량 증감", "매도잔량", "호가",        "매수잔량",
    "매수 잔량 증감", "등락률",   "매도 미체결", "매수 미체결"};

using tradinglist::Q;
using tradinglist::SignColor;

// Quantities and prices: thousands separators, no decimals, zero as an empty cell.
QString Qty(int64_t AValue) { return tradinglist::Num(static_cast<double>(AValue), true); }

// Rates: two decimals, zero shown.
QString Rate(double AValue, const char* APostfix) {
  return Q(TVSTBase::GetCommaValueText(AValue, 2, false, APostfix, false));
}

// A price row's key: "S" (sell) or "B" (buy) and the line's index. Appended rather than
// "S" + number: GCC 12 warns falsely (-Wstringop-overflow) on a literal put in front.
std::string PriceRowKey(THogaLineType ASide, int32_t AIndex) {
  std::string key(1, ASide == THogaLineType::htSell ? 'S' : 'B');
  key += std::to_string(AIndex);
  return key;
}

// Columns 2 (price) and 5 (rate) belong to both sides, so a price cell takes its own row's side
// colour. Columns 0, 1 and 6 are sell-only; 3, 4 and 7 are buy-only.
bool IsSellColumn(int AColumn) {
  return AColumn == 0 || AColumn == 1 || AColumn == 2 || AColumn == 5 || AColumn == 6;
}
bool IsBuyColumn(int AColumn) {
  return AColumn == 2 || AColumn == 3 || AColumn == 4 || AColumn == 5 || AColumn == 7;
}

}  // namespace

// A negative count becomes 0, which leaves a ladder of just the footer row.
THogaVST::THogaVST(int32_t AMaxHogaLines, QObject* AParent)
    : TVSTBase(AParent), FMaxHogaLines(AMaxHogaLines < 0 ? 0 : AMaxHogaLines) {
  SetAutoSortEnabled(false);
  // The base's tick only flushes what this view marks; it never repaints the whole tree.
  SetAutoRefreshNodes(true);
  SetAutoRefreshInterval(RefreshIntervalMs);
  connect(AutoRefreshTimer(), &QTimer::timeout, this,
          [this] { Guarded("THogaVST.AutoRefreshTick", [&] { AutoRefreshTick(); }); });
  SetAutoRefreshEnabled(true);
  Clear();
  OpenApiEvents().RegisterSubscriber(this);
}

THogaVST::~THogaVST() {
  FIsDestroying = true;
  OpenApiEvents().Unregister(this);
}

void THogaVST::GetOpenApiSubscriptions(TOpenApiSubscriptions& AList) {
  AList.Add(this, &THogaVST::OnHogaLinesEvent);
  AList.Add(this, &THogaVST::OnCheItemEvent);
  AList.Add(this, &THogaVST::OnTradeItemEvent);
}

// Only sets the flag, and only while auto refresh is on; the book itself is read at the next tick.
// A book for the wanted code can also finish a code change that SetItemCode could not complete
// yet.
void THogaVST::OnHogaLinesEvent(const TOpenApiEvent<THogaLines>& AEvent) {
  if (!FAutoRefreshDisabled) FHogaUpdated = true;
  if (AEvent.Data()) TakeWantedItemCode(AEvent.Data()->ItemCode());
}

void THogaVST::OnTradeItemEvent(const TOpenApiEvent<TTradeItem>& AEvent) {
  if (AEvent.Data()) TakeWantedItemCode(AEvent.Data()->Code);
}

// Acts only on the code last asked for, and only while that code is not already shown with its
// trade item. Example: SetItemCode("X1") before its quote exists leaves FTradeItem null, and the
// later quote event for "X1" calls SetItemCode again, which builds the rows.
void THogaVST::TakeWantedItemCode(const std::string& ACode) {
  if (ACode.empty() || ACode != FWantedItemCode) return;
  if (ACode == FItemCode && FTradeItem) return;
  SetItemCode(ACode);
}

void THogaVST::OnCheItemEvent(const TOpenApiEvent<TCheItem>&) {
  if (!FAutoRefreshDisabled) FHogaUpdated = true;
}

void THogaVST::SetItemCode(const std::string& AValue) {
  // This is recorded first, so TakeWantedItemCode can retry the code even if the lookup below
  // fails.
  FWantedItemCode = AValue;
  // The shown code again changes nothing, unless an unknown code emptied the cells since:
  // then it brings them back.
  if (AValue == FItemCode && FTradeItem) return;
  FTradeItem = OpenApiCore().TradeItems->Find(AValue);
  if (!FTradeItem) {
    // An unknown code keeps the code and rows shown; their cells stay empty until a
    // known code comes.
    Q_EMIT RepaintAll();
    return;
  }
  // With a trade item but no book, FItemCode and the rows stay as they were, while FTradeItem
  // already belongs to the new code. FItemCode still differs from the new code, so a later book
  // event for it retries.
  const auto book = THogaMan::Instance().HogaLines(AValue);
  if (!book) return;
  FItemCode = AValue;
  FStockName = OpenApiCore().GetStockName(AValue);
  RebuildRows();
  // RebuildRows makes no rows for Konex items, so the empty tree shows this message instead.
  FEmptyListMessage = FTradeItem->IsKonex() ? KonexMessage : "";
  Q_EMIT RepaintAll();
}

void THogaVST::SetMaxHogaLines(int32_t AValue) {
  if (AValue < 0) AValue = 0;
  if (AValue == FMaxHogaLines) return;
  FMaxHogaLines = AValue;
  RebuildRows();
}

// Only the callback is told here. The cells pick up the new mode through Extra[5] of the snapshot
// at the next tick.
void THogaVST::SetShowChangeRate(bool AValue) {
  if (AValue == FShowChangeRate) return;
  FShowChangeRate = AValue;
  if (OnShowChangeRateChange) OnShowChangeRateChange(*this);
}

void THogaVST::SetShowMiche(bool AValue) {
  if (AValue == FShowMiche) return;
  FShowMiche = AValue;
  Q_EMIT RepaintAll();
}

// Fetches the book again, so rows always index the book the view currently holds. With no code, no
// book, no trade item or a Konex item, the tree stays empty and FFooterRow stays -1.
void THogaVST::RebuildRows() {
  BeginUpdate();
  FFooterRow = -1;
  FHogaLines = FItemCode.empty() ? nullptr : THogaMan::Instance().HogaLines(FItemCode);
  Clear();
  if (!FItemCode.empty() && FHogaLines && FTradeItem && !FTradeItem->IsKonex()) {
    const auto addPriceRow = [this](THogaLineType ASide, int32_t AIndex) {
      const bool sell = ASide == THogaLineType::htSell;
      auto row = std::make_unique<THogaRow>();
      row->Key = PriceRowKey(ASide, AIndex);
      row->Kind = THogaRowKind::hrkPrice;
      row->Side = ASide;
      row->HogaIndex = AIndex;
      row->Color = sell ? THogaColors::SellBG : THogaColors::BuyBG;
      row->OrderNo = sell ? 10 : 20;
      AppendRow(std::move(row));
    };
    // With 10 lines, rows 0 to 9 hold sell indices 9 down to 0 and rows 10 to 19 hold buy indices
    // 0 to 9. The footer comes last, at row 20.
    for (int32_t i = FMaxHogaLines - 1; i >= 0; --i) addPriceRow(THogaLineType::htSell, i);
    for (int32_t i = 0; i < FMaxHogaLines; ++i) addPriceRow(THogaLineType::htBuy, i);
    auto footer = std::make_unique<THogaRow>();
    // A one-character literal; GCC's copy-size warning on this assignment is a false positive.
    VANTORA_STRING_COPY_FALSE_POSITIVE_BEGIN
    footer->Key = "F";
    VANTORA_STRING_COPY_FALSE_POSITIVE_END
    footer->Kind = THogaRowKind::hrkFooter;
    footer->Color = THogaColors::FooterBG;
    footer->OrderNo = 30;
    FFooterRow = AppendRow(std::move(footer));
  }
  // The snapshot is rebuilt with the rows, so there is one entry per row and the next tick
  // repaints only later changes.
  FShownRows.clear();
  for (int i = 0; i < NodeCount(); ++i)
    FShownRows.push_back(Shown(static_cast<const THogaRow&>(*RowAt(i))));
  EndUpdate();
}

THogaRowKind THogaVST::RowKind(int ARow) const {
  const auto* row = static_cast<const THogaRow*>(RowAt(ARow));
  return row ? row->Kind : THogaRowKind::hrkNone;
}

THogaLine* THogaVST::HogaLineAt(int ARow) const {
  const auto* row = static_cast<const THogaRow*>(RowAt(ARow));
  if (!row || row->Kind != THogaRowKind::hrkPrice || !FHogaLines) return nullptr;
  return FHogaLines->HogaLine(row->Side, row->HogaIndex);
}

// Keys are built as in RebuildRows: sell index 3 is looked up as "S3". Sides other than sell or
// buy give -1 without a lookup.
int THogaVST::RowOfLine(THogaLineType ASide, int32_t AIndex) const {
  if (ASide != THogaLineType::htSell && ASide != THogaLineType::htBuy) return -1;
  return RowOf(PriceRowKey(ASide, AIndex));
}

void THogaVST::HeaderCheckClick(bool AChecked) {
  SetColumnChecked(0, AChecked);
  CheckAllNodes(AChecked);
}

// OnHogaClick fires first, and only for the price cell of a row that has a line. OnClick follows
// for every click, the footer included.
void THogaVST::NodeClick(int ARow, int AColumn) {
  if (AColumn == 2 && RowKind(ARow) == THogaRowKind::hrkPrice) {
    if (THogaLine* line = HogaLineAt(ARow); line && OnHogaClick) OnHogaClick(*line);
  }
  if (OnClick) OnClick();
}

// Example: StdPrice 10000 and price 10500 give (10500 - 10000) / 10000 x 100 = 5.0. A StdPrice of
// 0 or less returns 0 before any division.
double THogaVST::ChangeRateOf(int64_t APrice) const {
  if (!FTradeItem || FTradeItem->StdPrice <= 0) return 0;
  const double std = static_cast<double>(FTradeItem->StdPrice);
  return (static_cast<double>(APrice) - std) / std * 100.0;
}

int64_t THogaVST::MicheCount(int64_t APrice) const {
  return OpenApiCore().MicheItems->HogaPriceMicheCount(FItemCode, APrice);
}

// Without a book, every snapshot is all zeros. The footer's snapshot holds the four totals and
// CheTime scaled by MSecsPerDay, so prints within the same millisecond compare equal.
THogaVST::TRowShown THogaVST::Shown(const THogaRow& ARow) const {
  TRowShown s;
  if (!FHogaLines) return s;
  const TTradeItem* t = FTradeItem.get();
  if (ARow.Kind == THogaRowKind::hrkFooter) {
    const THogaLinesData& d = FHogaLines->Data;
    s.Extra[0] = d.TotalVolChangeSell;
    s.Extra[1] = d.TotalVolSell;
    s.Extra[2] = d.TotalVolBuy;
    s.Extra[3] = d.TotalVolChangeBuy;
    s.Extra[4] = t ? static_cast<int64_t>(t->CheTime * MSecsPerDay) : 0;
    return s;
  }
  if (const THogaLine* line = FHogaLines->HogaLine(ARow.Side, ARow.HogaIndex)) {
    const THogaLineData& d = line->Data();
    s.Price = d.Price;
    s.PriceChange = d.PriceChange;
    s.Vol = d.Vol;
    s.VolChange = d.VolChange;
    if (s.Price > 0) s.Miche = MicheCount(s.Price);
  }
  // Every price row carries its side's total because its bar is scaled by it, so a change in the
  // total repaints the whole side.
  s.SideTotal = ARow.Side == THogaLineType::htSell ? FHogaLines->Data.TotalVolSell
                                                   : FHogaLines->Data.TotalVolBuy;
  // Only what this row draws from the quote: a new current price repaints the two rows
  // whose frame moves, not the whole ladder.
  if (t) {
    const int64_t p = s.Price;
    s.Extra[0] = t->StdPrice;
    s.Extra[1] = p > 0 && p == t->CurrPrice;
    // Uses the same precedence as the Marker role: high, then open, then low. A price that is both
    // the high and the open stores 1.
    s.Extra[2] = p <= 0              ? 0
                 : p == t->HighPrice ? 1
                 : p == t->OpenPrice ? 2
                 : p == t->LowPrice  ? 3
                                     : 0;
    // Marks that a trade item was present, so gaining or losing one changes the snapshot.
    s.Extra[3] = 1;
  }
  s.Extra[5] = FShowChangeRate ? 1 : 0;
  return s;
}

// Runs whether or not FHogaUpdated was set, and clears it. If the row count no longer matches, the
// snapshot resets to zeros, so every row whose values are not all zero repaints. Dirty rows are
// flushed together at the end.
void THogaVST::AutoRefreshTick() {
  FHogaUpdated = false;
  const int n = NodeCount();
  if (static_cast<int>(FShownRows.size()) != n) FShownRows.assign(static_cast<size_t>(n), {});
  for (int i = 0; i < n; ++i) {
    TRowShown now = Shown(static_cast<const THogaRow&>(*RowAt(i)));
    if (now == FShownRows[static_cast<size_t>(i)]) continue;
    FShownRows[static_cast<size_t>(i)] = now;
    MarkDirty(i);
    ++FRepaintedRowCount;
  }
  FlushDirtyRows();
}

// ---- cells -------------------------------------------------------------------------------

QVariant THogaVST::ColumnHeader(int AColumn, int ARole) const {
  // Captions is indexed without a check, so AColumn must be between 0 and 7.
  if (ARole == Qt::DisplayRole) return Q(Captions[AColumn]);
  if (ARole == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
  if (ARole == Qt::CheckStateRole && AColumn == 0)
    return int(IsColumnChecked(0) ? Qt::Checked : Qt::Unchecked);
  return {};
}

// Example with 10 lines: sell index 0 gets the line between the sides, and sell index 5 gets one
// under the sell columns, splitting the asks five and five. Buy index 4 gets one from column 2 on,
// and buy index 9 closes the ladder. Ladders of 9 lines or fewer get only the side border and the
// last line.
int THogaVST::LineFlags(const THogaRow& ARow, int ARowIndex, int AColumn) const {
  int flags = 0;
  const int n = FMaxHogaLines;
  if (ARow.Kind == THogaRowKind::hrkFooter) return hlfRight | hlfBottom;
  const bool sell = ARow.Side == THogaLineType::htSell;
  // Buy rows draw right lines on every column except 0 and 6.
  if (sell ? IsSellColumn(AColumn) : (AColumn != 0 && AColumn != 6)) flags |= hlfRight;
  // The border between the sides, the five-row groups of a ten-row ladder, the last row.
  if (sell && ARow.HogaIndex == 0) flags |= hlfBottom;
  if (n > 9 && sell && ARow.HogaIndex == n / 2 && IsSellColumn(AColumn)) flags |= hlfBottom;
  if (n > 9 && !sell && ARow.HogaIndex == n / 2 - 1 && AColumn >= 2) flags |= hlfBottom;
  if (!sell && ARow.HogaIndex == n - 1) flags |= hlfBottom;
  (void)ARowIndex;
  return flags;
}

QVariant THogaVST::CellData(const TVSTRow& ARow, int ARowIndex, int AColumn, int ARole) const {
  const auto& row = static_cast<const THogaRow&>(ARow);
  if (ARole == THogaRole::RowKind) return static_cast<int>(row.Kind);
  if (ARole == THogaRole::Lines) return LineFlags(row, ARowIndex, AColumn);
  if (row.Kind == THogaRowKind::hrkFooter) return FooterData(AColumn, ARole);
  // A missing book or index gives nullptr, which leaves PriceRowData only the background and
  // alignment.
  const THogaLine* line = FHogaLines ? FHogaLines->HogaLine(row.Side, row.HogaIndex) : nullptr;
  return PriceRowData(row, line, AColumn, ARole);
}

QVariant THogaVST::FooterData(int AColumn, int ARole) const {
  switch (ARole) {
    case TVSTRole::Background:
      return THogaColors::FooterBG;
    case Qt::TextAlignmentRole:
      // The time (2) and the open-order labels (6, 7) are centred and the totals are
      // right-aligned; column 5 stays empty.
      return int((AColumn == 2 || AColumn >= 6 ? Qt::AlignHCenter : Qt::AlignRight) |
                 Qt::AlignVCenter);
    case Qt::DisplayRole:
      break;
    default:
      return {};
  }
  if (!FHogaLines) return {};
  const THogaLinesData& d = FHogaLines->Data;
  switch (AColumn) {
    case 0:
      return Qty(d.TotalVolChangeSell);
    case 1:
      return Qty(d.TotalVolSell);
    case 2:
      if (FTradeItem && FTradeItem->CheTime > 0)
        return Q(FormatDateTime("hh:nn:ss", FTradeItem->CheTime));
      return {};
    case 3:
      return Qty(d.TotalVolBuy);
    case 4:
      return Qty(d.TotalVolChangeBuy);
    case 6:
    case 7:
      return QStringLiteral("미체결");
    default:
      return {};
  }
}

QVariant THogaVST::PriceRowData(const THogaRow& ARow, const THogaLine* ALine, int AColumn,
                                int ARole) const {
  const bool sell = ARow.Side == THogaLineType::htSell;
  // These come before the data check, so unpriced rows keep their side colours.
  if (ARole == TVSTRole::Background) {
    if (sell && IsSellColumn(AColumn)) return THogaColors::SellBG;
    if (!sell && IsBuyColumn(AColumn)) return THogaColors::BuyBG;
    return {};
  }
  if (ARole == Qt::TextAlignmentRole)
    return int((AColumn == 2 ? Qt::AlignHCenter : Qt::AlignRight) | Qt::AlignVCenter);

  // Everything else needs a priced line, the book and the trade item.
  if (!ALine || !FHogaLines || !FTradeItem || ALine->Data().Price <= 0) return {};
  const THogaLineData& d = ALine->Data();
  const double rate = ChangeRateOf(d.Price);
  // Each side's change cell is column 0 for sell rows and column 4 for buy rows; the other side's
  // change cell stays empty.
  const bool ownChange = (sell && AColumn == 0) || (!sell && AColumn == 4);
  switch (ARole) {
    case Qt::DisplayRole:
      switch (AColumn) {
        case 0:
        case 4:
          if (!ownChange) return {};
          // In change-rate mode this cell shows the rate with "%" instead of the quantity change,
          // and its colour follows the rate as well.
          return FShowChangeRate ? Rate(rate, "%") : Qty(d.VolChange);
        case 1:
          return sell ? Qty(d.Vol) : QVariant();
        case 2:
          return Qty(d.Price);
        case 3:
          return sell ? QVariant() : Qty(d.Vol);
        case 5:
          return Rate(rate, "");
        case 6:
          return sell ? Qty(MicheCount(d.Price)) : QVariant();
        case 7:
          return sell ? QVariant() : Qty(MicheCount(d.Price));
        default:
          return {};
      }
    case TVSTRole::TextColor:
      switch (AColumn) {
        case 0:
        case 4:
          if (!ownChange) return {};
          return SignColor(FShowChangeRate ? rate : static_cast<double>(d.VolChange));
        case 2:
          return SignColor(static_cast<double>(d.Price - FTradeItem->StdPrice));
        case 5:
          return SignColor(rate);
        case 6:
          return sell ? QVariant(THogaColors::SellMiche) : QVariant();
        case 7:
          return sell ? QVariant() : QVariant(THogaColors::BuyMiche);
        default:
          return {};
      }
    case TVSTRole::Bold:
      return AColumn == 6 || AColumn == 7;
    case THogaRole::Bar: {
      // Only the quantity cell of the row's own side gets a bar, and only while the cell graph is
      // on.
      if (!FHogaCellGraphEnabled || (sell ? AColumn != 1 : AColumn != 3)) return {};
      const int64_t total = sell ? FHogaLines->Data.TotalVolSell : FHogaLines->Data.TotalVolBuy;
      if (total <= 0) return {};
      THogaBarCell bar;
      // Example: Vol 200, ratio 5 and a side total of 1000 give Value 1000 and Max 1000, a full
      // cell. Buy bars set LeftToRight and sell bars clear it.
      bar.Value = static_cast<double>(d.Vol) * FHogaCellGraphRatio;
      bar.Max = static_cast<double>(total);
      bar.Color = sell ? THogaColors::SellBar : THogaColors::BuyBar;
      bar.LeftToRight = !sell;
      return QVariant::fromValue(bar);
    }
    case THogaRole::Marker:
    case THogaRole::MarkerColor: {
      if (AColumn != 2) return {};
      const bool marker = ARole == THogaRole::Marker;
      // High is checked before open and low, so a price that matches several of them still shows
      // one marker.
      if (d.Price == FTradeItem->HighPrice)
        return marker ? QVariant(QStringLiteral("고")) : QVariant(THogaColors::HighMarker);
      if (d.Price == FTradeItem->OpenPrice)
        return marker ? QVariant(QStringLiteral("시")) : QVariant(THogaColors::OpenMarker);
      if (d.Price == FTradeItem->LowPrice)
        return marker ? QVariant(QStringLiteral("저")) : QVariant(THogaColors::LowMarker);
      return {};
    }
    case THogaRole::Frame:
      return AColumn == 2 && d.Price == FTradeItem->CurrPrice;
    default:
      return {};
  }
}

}  // namespace vantora
