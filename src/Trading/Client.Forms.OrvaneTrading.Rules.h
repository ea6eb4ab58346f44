#pragma once
// The widget-free half of the order window: its names and titles, the buy and sell sides of
// order entry (contract type, price and quantity steps, percent buttons, totals, the checks
// before sending and the order record built), the message line's text rule, the Korean
// money units of the quote summary, the execution strength bar and the recently-used stock
// list of the stock boxes. The window half (Client.Forms.OrvaneTrading) keeps its controls
// in step with these records. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "OpenApi.Core.Types.h"
#include "OpenApi.Types.h"

namespace vantora {

namespace oa {
class TTradeItem;
}

enum class TOrvaneTradingFormType : uint8_t { stComplex, stSimple };
enum class TTradeInfoTabType : uint8_t { tiJango, tiMiche, tiTodayTrade };
enum class TMainTopTabType : uint8_t { mtSise, mtInfo };

namespace orvane {

inline constexpr const char* InitialCaption = "오르반주문";
inline constexpr const char* QtyErrorText = "주문 수량을 확인하십시오.";
inline constexpr const char* PriceErrorText = "주문 가격을 확인하십시오.";
inline constexpr const char* OverSellableText = "매도 가능 수량을 초과했습니다.";
inline constexpr const char* AwaitingAnswerText = "앞선 주문의 응답을 기다리고 있습니다.";
inline constexpr const char* NoAnswerText = "주문 응답이 없습니다. 미체결 내역을 확인하십시오.";
inline constexpr const char* EnterPwdText = "계좌 비밀번호를 입력하십시오.";
inline constexpr const char* NoSuchStockText = "종목코드를 확인하십시오.";
// How long an order may wait for the core's answer before the window says so.
inline constexpr int OrderAnswerTimeoutMs = 10000;

// "오르반종합주문" / "오르반간편주문".
std::string TypeTitle(TOrvaneTradingFormType AType);
// The placement key in the settings: "OrvaneTradingForm" and "OrvaneTradingForm_Simple".
std::string PlacementKey(TOrvaneTradingFormType AType);
// The window's name in the open-window list ("OrvaneTradingForm_0" / "_1").
std::string WindowName(TOrvaneTradingFormType AType);
// "%s-%s(%s)" of type title, name and code with a stock; the type title without one.
std::string WindowTitle(TOrvaneTradingFormType AType, bool AHasStock, const std::string& AName,
                        const std::string& ACode);

// The contract type carries a price of its own (limit kinds).
bool BearsPrice(oa::TOrderContractType AType);

// What both sides of order entry read from the window.
struct TEntryContext {
  std::shared_ptr<oa::TTradeItem> TradeItem;  // the current stock's, or none
  int64_t CashAmt = 0;                        // the deposit's cash: what a buy may spend
  int64_t SellableQty = 0;                    // the current stock's sellable shares
};

// One side of order entry: the radio buttons, the price and quantity edits.
struct TOrderSide {
  oa::TOrderType Side = oa::TOrderType::otBuy;
  oa::TOrderContractType ContractType = oa::TOrderContractType::ctLimit;
  int64_t Price = 0;
  int64_t Qty = 0;

  bool IsBuy() const { return Side == oa::TOrderType::otBuy; }
  bool PriceEnabled() const { return BearsPrice(ContractType); }
  int64_t Total() const { return Price * Qty; }

  // Only limit, market and after-hours close are offered; other values change nothing. A
  // kind without a price of its own zeroes the price.
  void SetContractType(oa::TOrderContractType AType);
  // Price := the trade item's current price (0 without one), quantity 0, limit selected.
  void Init(const TEntryContext& AContext);
  // One tick up (+1) or down (-1) from the edit's price, within the day's limits; only with
  // a trade item and a priced contract type.
  void StepPrice(const TEntryContext& AContext, int ADirection);
  // Down never below 0; up capped by the sellable shares (sell) or by what the cash buys at
  // the order price (buy; without a price, at the upper limit).
  void StepQty(const TEntryContext& AContext, int ADirection);
  // 10, 25, 50, 75 or 100 percent of what the account can buy or sell.
  void ApplyPercent(const TEntryContext& AContext, int APercent);
  // A price from a label or a row: taken only when the contract type bears a price.
  void SetOrderPrice(int64_t APrice);
  // After a trade item update: an enabled price of exactly 0 takes the current price.
  void FillZeroPrice(const TEntryContext& AContext);
};

// The price a clicked label shows: its text without "," as an integer, 0 when not a number.
int64_t LabelPrice(const std::string& AText);

enum class TOrderCheck : uint8_t {
  ocDrop,          // no trade item: nothing happens
  ocQtyError,      // QtyErrorText
  ocPriceError,    // PriceErrorText: off the tick table or outside the day's limits
  ocOverSellable,  // OverSellableText
  ocOk
};
// The checks of a side before sending (the account check comes first, in the window).
TOrderCheck CheckOrder(const TOrderSide& ASide, const TEntryContext& AContext);
std::string OrderCheckText(TOrderCheck ACheck);
// The order record of a side for the trade item; everything else zero or empty.
oa::TOrderParams BuildOrderParams(const TOrderSide& ASide, const oa::TTradeItem& AItem);

// The text the message line shows, or nothing when the line must stay as it is (empty
// text, or a query's completion note). Line breaks become blanks.
std::optional<std::string> TradeMsgText(const std::string& AText);
// The completion callback's line: the message on success, the full text as an error else.
struct TTradeMsg {
  std::string Text;
  bool IsError = false;
};
TTradeMsg OrderResultMsg(const oa::TOrderResult& AResult);

// 4,184,817 (hundred million won) -> "418조 4,817억"; 0 -> "0".
std::string KoreanUnits(uint64_t AValue);

// The strength bar's position for a print of AVolume shares on side ACheType (1 sell,
// 2 buy); 0 for other sides or no volume. May exceed the bar's maximum of 150.
int StrengthBarPosition(int64_t AVolume, int ACheType);
// The bar colour (RGB) of a position for a side tag; nothing for others.
std::optional<uint32_t> StrengthBarColor(int APosition, int ATag);

// The stock box's two parallel lists: codes and names, newest first, at most 20.
class TStockBoxList {
 public:
  static constexpr size_t MaxCount = 20;
  // Moves or inserts the code at the top; false (nothing changed) without a name.
  bool Add(const std::string& ACode, const std::string& AName);
  void Clear();
  const std::vector<std::string>& Codes() const { return FCodes; }
  const std::vector<std::string>& Names() const { return FNames; }
  // The codes one per line, newest first (the settings' recently-used text).
  std::string Text() const;

 private:
  std::vector<std::string> FCodes;
  std::vector<std::string> FNames;
};
// The codes of a saved text in the order they are added back (last line first, blanks out).
std::vector<std::string> MRUTextCodes(const std::string& AText);

// The connection line: text and whether it shows.
struct TConnStatusLine {
  std::string Text;
  bool Visible = false;
};
TConnStatusLine ConnStatusLine(oa::TConnOpenApiStatus AStatus);
// The dialog text of a refused password.
std::string PwdMismatchText(int32_t AErrCount);
// The account number of a box text: trimmed, every "-" removed.
std::string AcctNoOfText(const std::string& AText);

// The company-information page of the information tab on the data-file server.
inline constexpr const char* StockInfoFolderPath = "/ORVANE/DataFiles/StockInfo";
// A picture smaller than this is no picture: the default one shows.
inline constexpr size_t MinStockImageBytes = 1024;
// The page address: "<base>/ORVANE/DataFiles/StockInfo/<code>.html?<tick count>".
std::string StockInfoPageUrl(const std::string& AServerBase, const std::string& AStockCode,
                             int64_t ATickCount);
// The page made ready: a base element pointing at the folder, the first run of five or more
// "&nbsp;" (each with any white space after it) replaced wherever it occurs by "<hr/>", and
// the first picture element cut out, its path returned.
struct TInfoPage {
  std::string Html;       // empty: nothing to show
  std::string ImagePath;  // trimmed; empty: the default picture
};
TInfoPage PrepareInfoPage(const std::string& APage, const std::string& AFolderUrl);
// The picture's address: the folder, "/", the trimmed path; empty without a path.
std::string StockImageUrl(const std::string& AFolderUrl, const std::string& AImagePath);

}  // namespace orvane
}  // namespace vantora
