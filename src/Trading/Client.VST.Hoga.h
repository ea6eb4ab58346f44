#pragma once
// The order-book ladder of one stock (호가창), model half: N sell rows on top (the farthest
// ask first, the best ask last), N buy rows below (the best bid first), one footer row of
// totals. Eight columns: sell quantity change, sell quantity with a bar, price, buy
// quantity with a bar, buy quantity change, change rate, and the user's open quantity at
// the price on each side. Each cell's colours, bar, grid lines, day's high/open/low marker
// and the current-price frame come through item roles; the window half paints them.
//
// Book and print events only raise a flag. Every 50 ms the refresh compares what each row
// would show now with what it showed last and repaints only the rows that differ, so a
// book updated a thousand times a second costs twenty row reads per tick.

#include <QMetaType>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Module.VST.Base.h"
#include "Module.VST.StockColumns.h"
#include "OpenApi.Data.CheItems.h"
#include "OpenApi.Data.TradeItems.h"
#include "OpenApi.Events.h"
#include "OpenApi.Libs.Types.h"

namespace vantora {

// Roles of the ladder cells beyond the grid base's (Qt::UserRole + 60 and up).
namespace THogaRole {
enum : int {
  Bar = Qt::UserRole + 60,  // THogaBarCell: the quantity bar of the cell
  Lines,                    // int: THogaLineFlags of the grid lines drawn after the cell
  Marker,                   // QString: "고", "시" or "저" at the cell's left
  MarkerColor,              // QRgb behind the marker
  Frame,                    // bool: the current-price frame
  RowKind,                  // int: 1 price row, 2 footer row
};
}

enum THogaLineFlags : int { hlfRight = 1, hlfBottom = 2 };

struct THogaBarCell {
  double Value = 0;  // quantity x ratio
  double Max = 0;    // the side's total quantity
  TRgb Color = 0;
  bool LeftToRight = true;
};

// The trading colours (RGB).
namespace THogaColors {
constexpr TRgb SellBG = MakeRgb(0xEC, 0xF3, 0xFA);
constexpr TRgb BuyBG = MakeRgb(0xFB, 0xF1, 0xEF);
constexpr TRgb SellBar = MakeRgb(0xCC, 0xDD, 0xF2);
constexpr TRgb BuyBar = MakeRgb(0xF4, 0xD8, 0xD2);
constexpr TRgb GridLine = MakeRgb(0xB6, 0xC2, 0xCE);
constexpr TRgb FooterBG = MakeRgb(0xF0, 0xF0, 0xF0);
constexpr TRgb HighMarker = MakeRgb(0xFF, 0x8A, 0xAB);
constexpr TRgb OpenMarker = MakeRgb(0xF4, 0xCB, 0x4C);
constexpr TRgb LowMarker = MakeRgb(0x7F, 0xA9, 0xF7);
constexpr TRgb CurrFrame = MakeRgb(0xFF, 0x00, 0x00);
constexpr TRgb SellMiche = MakeRgb(0x18, 0x7C, 0xFF);
constexpr TRgb BuyMiche = MakeRgb(0xFF, 0x4A, 0x4A);
}  // namespace THogaColors

enum class THogaRowKind : uint8_t { hrkNone = 0, hrkPrice = 1, hrkFooter = 2 };

// One ladder row. The line is found through the book the view holds, never kept as a
// pointer of its own.
struct THogaRow : TVSTRow {
  THogaRowKind Kind = THogaRowKind::hrkNone;
  oa::THogaLineType Side = oa::THogaLineType::htNone;
  int32_t HogaIndex = -1;
  TRgb Color = 0;       // kept for the row, not used for painting
  int32_t OrderNo = 0;  // 10 sell, 20 buy, 30 footer; not used for painting
};

class THogaVST : public TVSTBase, public oa::IOpenApiSubscriber {
  Q_OBJECT

 public:
  static constexpr int RefreshIntervalMs = 50;
  static constexpr int ColumnCountConst = 8;
  static constexpr double DefaultCellGraphRatio = 5.0;
  static constexpr const char* KonexMessage = "코넥스 호가는 당분간 지원하지 않습니다.";

  explicit THogaVST(int32_t AMaxHogaLines = 10, QObject* AParent = nullptr);
  ~THogaVST() override;

  const std::string& ItemCode() const { return FItemCode; }
  // A code the core has no quote for yet is kept as the wanted one: the ladder takes it as
  // soon as its quote or book arrives (a broker answers the quote request after the window
  // has handed the ladder the code).
  void SetItemCode(const std::string& AValue);
  const std::string& WantedItemCode() const { return FWantedItemCode; }
  const std::string& StockName() const { return FStockName; }
  int32_t MaxHogaLines() const { return FMaxHogaLines; }
  void SetMaxHogaLines(int32_t AValue);
  bool ShowChangeRate() const { return FShowChangeRate; }
  void SetShowChangeRate(bool AValue);
  bool ShowMiche() const { return FShowMiche; }
  void SetShowMiche(bool AValue);
  bool HogaCellGraphEnabled() const { return FHogaCellGraphEnabled; }
  void SetHogaCellGraphEnabled(bool AValue) { FHogaCellGraphEnabled = AValue; }
  double HogaCellGraphRatio() const { return FHogaCellGraphRatio; }
  void SetHogaCellGraphRatio(double AValue) { FHogaCellGraphRatio = AValue; }
  bool AutoRefreshDisabled() const { return FAutoRefreshDisabled; }
  void SetAutoRefreshDisabled(bool AValue) { FAutoRefreshDisabled = AValue; }
  bool HogaUpdated() const { return FHogaUpdated; }
  void SetHogaUpdated() { FHogaUpdated = true; }
  const std::shared_ptr<oa::THogaLines>& HogaLines() const { return FHogaLines; }
  const std::shared_ptr<oa::TTradeItem>& TradeItem() const { return FTradeItem; }
  // The text the empty tree shows ("" for none).
  const std::string& EmptyListMessage() const { return FEmptyListMessage; }

  // The row's kind and its line (nullptr for the footer or a line the book lacks).
  THogaRowKind RowKind(int ARow) const;
  oa::THogaLine* HogaLineAt(int ARow) const;
  // The row that shows a side's index (-1 when none).
  int RowOfLine(oa::THogaLineType ASide, int32_t AIndex) const;
  int FooterRow() const { return FFooterRow; }

  // The header check box of column 0: it takes AChecked and so does every row.
  void HeaderCheckClick(bool AChecked);

  // Clicks: column 2 of a price row raises OnHogaClick with its line; every click OnClick.
  void NodeClick(int ARow, int AColumn);
  std::function<void()> OnClick;
  std::function<void(oa::THogaLine& ALine)> OnHogaClick;
  std::function<void(THogaVST& ASender)> OnShowChangeRateChange;

  // The 50 ms refresh (tests call it directly): rows whose shown values changed are
  // repainted; the others are not touched.
  void AutoRefreshTick();
  // How many row repaints the refresh has asked for since creation.
  int64_t RepaintedRowCount() const { return FRepaintedRowCount; }

  // (P - StdPrice) / StdPrice x 100; 0 without a trade item or a reference price.
  double ChangeRateOf(int64_t APrice) const;

  void OnHogaLinesEvent(const oa::TOpenApiEvent<oa::THogaLines>& AEvent);
  void OnCheItemEvent(const oa::TOpenApiEvent<oa::TCheItem>& AEvent);
  void OnTradeItemEvent(const oa::TOpenApiEvent<oa::TTradeItem>& AEvent);
  void GetOpenApiSubscriptions(oa::TOpenApiSubscriptions& AList) override;

 protected:
  int ColumnCount() const override { return ColumnCountConst; }
  QVariant ColumnHeader(int AColumn, int ARole) const override;
  QVariant CellData(const TVSTRow& ARow, int ARowIndex, int AColumn, int ARole) const override;

 private:
  // What one row shows; the refresh repaints a row when this differs from the last one.
  struct TRowShown {
    int64_t Price = 0, PriceChange = 0, Vol = 0, VolChange = 0;
    int64_t Miche = 0;
    int64_t SideTotal = 0;
    int64_t Extra[6] = {0, 0, 0, 0, 0, 0};
    bool operator==(const TRowShown&) const = default;
  };

  void RebuildRows();
  // Takes the wanted code once the core has its quote (ACode: the code that arrived).
  void TakeWantedItemCode(const std::string& ACode);
  TRowShown Shown(const THogaRow& ARow) const;
  int64_t MicheCount(int64_t APrice) const;
  QVariant PriceRowData(const THogaRow& ARow, const oa::THogaLine* ALine, int AColumn,
                        int ARole) const;
  QVariant FooterData(int AColumn, int ARole) const;
  int LineFlags(const THogaRow& ARow, int ARowIndex, int AColumn) const;

  std::string FItemCode;
  std::string FWantedItemCode;
  std::string FStockName;
  std::shared_ptr<oa::THogaLines> FHogaLines;
  bool FHogaUpdated = false;
  int32_t FMaxHogaLines = 10;
  bool FHogaCellGraphEnabled = true;
  double FHogaCellGraphRatio = DefaultCellGraphRatio;
  bool FNodeRefreshEnabled = false;
  bool FAutoRefreshDisabled = false;
  bool FShowChangeRate = false;
  bool FShowMiche = false;
  std::shared_ptr<oa::TTradeItem> FTradeItem;
  std::string FEmptyListMessage;
  int FFooterRow = -1;
  std::vector<TRowShown> FShownRows;
  int64_t FRepaintedRowCount = 0;
};

}  // namespace vantora

Q_DECLARE_METATYPE(vantora::THogaBarCell)
