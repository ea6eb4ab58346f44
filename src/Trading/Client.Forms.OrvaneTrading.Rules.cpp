/*
 * The rules behind the order window, kept apart from its widgets. TOrderSide holds one side's
 * contract type, price and quantity. Its methods change those values against a TEntryContext
 * snapshot that the caller passes in: buy quantities are sized from cash and sell quantities from
 * sellable shares. CheckOrder and BuildOrderParams turn a side into an order. Other functions give
 * window titles and keys, message text, the strength-bar position and colour, a newest-first
 * stock-code list, and the info page's address and HTML.
 */
#include "Client.Forms.OrvaneTrading.Rules.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "Client.ChartDocs.h"
#include "OpenApi.Data.TradeItems.h"
#include "OpenApi.Utils.HogaHelper.h"
#include "Platform.Format.h"
#include "Platform.Text.h"

namespace vantora::orvane {

using oa::TOrderContractType;

std::string TypeTitle(TOrvaneTradingFormType AType) {
  return AType == TOrvaneTradingFormType::stSimple ? "오르반간편주문" : "오르반종합주문";
}

std::string PlacementKey(TOrvaneTradingFormType AType) {
  return AType == TOrvaneTradingFormType::stSimple ? "OrvaneTradingForm_Simple"
                                                   : "OrvaneTradingForm";
}

std::string WindowName(TOrvaneTradingFormType AType) {
  return AType == TOrvaneTradingFormType::stSimple ? "OrvaneTradingForm_1" : "OrvaneTradingForm_0";
}

// Without a stock, only the type title is returned; with one, it is e.g. "<type
// title>-Name(CODE)".
std::string WindowTitle(TOrvaneTradingFormType AType, bool AHasStock, const std::string& AName,
                        const std::string& ACode) {
  if (!AHasStock) return TypeTitle(AType);
  return Format("%s-%s(%s)", {TypeTitle(AType), AName, ACode});
}

// Only limit-style contract types carry a price.
bool BearsPrice(TOrderContractType AType) {
  switch (AType) {
    case TOrderContractType::ctLimit:
    case TOrderContractType::ctLimit_Cond:
    case TOrderContractType::ctLimit_BestOrder:
    case TOrderContractType::ctIOC_Limit:
    case TOrderContractType::ctFOK_Limit:
      return true;
    default:
      return false;
  }
}

// Only limit, market and after-close are accepted; any other type is ignored. Switching to a type
// without a price sets the price to 0.
void TOrderSide::SetContractType(TOrderContractType AType) {
  if (AType != TOrderContractType::ctLimit && AType != TOrderContractType::ctMarket &&
      AType != TOrderContractType::ctAfterClosed1)
    return;
  ContractType = AType;
  if (!BearsPrice(AType)) Price = 0;
}

// Without a trade item, the price starts at 0.
void TOrderSide::Init(const TEntryContext& AContext) {
  Price = AContext.TradeItem ? AContext.TradeItem->CurrPrice : 0;
  Qty = 0;
  ContractType = TOrderContractType::ctLimit;
}

void TOrderSide::StepPrice(const TEntryContext& AContext, int ADirection) {
  if (!AContext.TradeItem || !PriceEnabled()) return;
  // Clamped to the 32-bit range the helper takes; a negative price starts from 0.
  const int32_t from = static_cast<int32_t>(std::clamp<int64_t>(Price, 0, INT32_MAX));
  Price = oa::LimitedPriceByHogaOffset(AContext.TradeItem, from, ADirection > 0 ? 1 : -1);
}

namespace {

// The price a buy is sized by: its own when it bears one, else the upper limit.
int64_t BuySizingPrice(const TOrderSide& ASide, const TEntryContext& AContext) {
  if (ASide.PriceEnabled()) return ASide.Price;
  return AContext.TradeItem ? AContext.TradeItem->ULPrice : 0;
}

}  // namespace

// Stepping down stops at 0. Sells are capped at the sellable quantity, and a negative figure
// counts as 0. Buys are capped at cash divided by the sizing price: 100,000 won at 30,000 gives a
// cap of 3. A quantity already above the cap drops to it.
void TOrderSide::StepQty(const TEntryContext& AContext, int ADirection) {
  if (ADirection < 0) {
    Qty = std::max<int64_t>(Qty - 1, 0);
    return;
  }
  if (!IsBuy()) {
    Qty = std::min(Qty + 1, std::max<int64_t>(AContext.SellableQty, 0));
    return;
  }
  // Shares, not won: the cash is turned into shares at the order price.
  const int64_t price = BuySizingPrice(*this, AContext);
  const int64_t cap = price > 0 ? std::max<int64_t>(AContext.CashAmt, 0) / price : 0;
  Qty = std::min(Qty + 1, cap);
}

// Sell: 7 sellable shares at 50% gives 3.5, truncated to 3. Buy: 1,000,000 won at 25% gives
// 250,000, which buys 4 shares at 60,000.
void TOrderSide::ApplyPercent(const TEntryContext& AContext, int APercent) {
  if (!IsBuy()) {
    Qty = static_cast<int64_t>(
        std::trunc(static_cast<double>(AContext.SellableQty) * APercent / 100.0));
    return;
  }
  if (!AContext.TradeItem) {
    Qty = 0;
    return;
  }
  const int64_t price = BuySizingPrice(*this, AContext);
  if (price <= 0) {
    Qty = 0;
    return;
  }
  const auto money =
      static_cast<int64_t>(std::trunc(static_cast<double>(AContext.CashAmt) * APercent / 100.0));
  Qty = std::max<int64_t>(money, 0) / price;
}

void TOrderSide::SetOrderPrice(int64_t APrice) {
  if (PriceEnabled()) Price = APrice;
}

void TOrderSide::FillZeroPrice(const TEntryContext& AContext) {
  if (AContext.TradeItem && PriceEnabled() && Price == 0) Price = AContext.TradeItem->CurrPrice;
}

// Commas are removed and the rest is trimmed, so "12,300" gives 12300. Empty text or any trailing
// character gives 0.
int64_t LabelPrice(const std::string& AText) {
  std::string t;
  for (char c : AText)
    if (c != ',') t += c;
  t = text::Trim(t);
  if (t.empty()) return 0;
  char* end = nullptr;
  const long long v = std::strtoll(t.c_str(), &end, 10);
  return end && *end == '\0' ? v : 0;
}

// Without a trade item the order is dropped. Buys and limit sells need a positive quantity. A
// priced order must be positive, fit in 32 bits, lie on a tick (normalising leaves it unchanged)
// and stay within the upper and lower limits where those are positive. A sell may not exceed the
// sellable quantity.
TOrderCheck CheckOrder(const TOrderSide& ASide, const TEntryContext& AContext) {
  if (!AContext.TradeItem) return TOrderCheck::ocDrop;
  const bool limit = ASide.ContractType == TOrderContractType::ctLimit;
  // Market and after-hours sells go out as entered, a zero quantity included.
  if ((ASide.IsBuy() || limit) && ASide.Qty <= 0) return TOrderCheck::ocQtyError;
  if (ASide.Qty < 0) return TOrderCheck::ocQtyError;
  if (ASide.PriceEnabled()) {
    const oa::TTradeItem& item = *AContext.TradeItem;
    const int64_t p = ASide.Price;
    if (p <= 0 || p > INT32_MAX) return TOrderCheck::ocPriceError;
    if (THogaHelper::GetNormalizedPrice(static_cast<int32_t>(p)) != p)
      return TOrderCheck::ocPriceError;
    if ((item.ULPrice > 0 && p > item.ULPrice) || (item.DLPrice > 0 && p < item.DLPrice))
      return TOrderCheck::ocPriceError;
  }
  if (!ASide.IsBuy() && ASide.Qty > AContext.SellableQty) return TOrderCheck::ocOverSellable;
  return TOrderCheck::ocOk;
}

// Checks without a text, ocOk and ocDrop among them, give an empty string.
std::string OrderCheckText(TOrderCheck ACheck) {
  switch (ACheck) {
    case TOrderCheck::ocQtyError:
      return QtyErrorText;
    case TOrderCheck::ocPriceError:
      return PriceErrorText;
    case TOrderCheck::ocOverSellable:
      return OverSellableText;
    default:
      return {};
  }
}

oa::TOrderParams BuildOrderParams(const TOrderSide& ASide, const oa::TTradeItem& AItem) {
  oa::TOrderParams p;
  p.ItemCode = AItem.Code;
  p.ItemName = AItem.Name;
  p.OrderType = ASide.Side;
  p.OrderContractType = ASide.ContractType;
  p.OrderPrice = ASide.Price;
  p.OrderQty = ASide.Qty;
  return p;
}

// Empty text and query-complete notices give no message. Each CRLF, CR or LF becomes a single
// space, so "A\r\nB" becomes "A B".
std::optional<std::string> TradeMsgText(const std::string& AText) {
  if (AText.empty()) return std::nullopt;
  if (AText.find("조회가 완료") != std::string::npos || AText.find("조회완료") != std::string::npos)
    return std::nullopt;
  std::string out;
  out.reserve(AText.size());
  for (size_t i = 0; i < AText.size(); ++i) {
    const char c = AText[i];
    if (c == '\r') {
      if (i + 1 < AText.size() && AText[i + 1] == '\n') ++i;
      out += ' ';
    } else if (c == '\n') {
      out += ' ';
    } else {
      out += c;
    }
  }
  return out;
}

TTradeMsg OrderResultMsg(const oa::TOrderResult& AResult) {
  if (AResult.Success) return {AResult.Msg, false};
  return {AResult.GetText(), true};
}

// Splits the value into four-digit groups from the low end. The lowest group takes the first unit,
// zero groups are skipped, and groups past the fourth get no unit. For example, 10002 gives "1조
// 2억".
std::string KoreanUnits(uint64_t AValue) {
  if (AValue == 0) return "0";
  static const char* const Units[] = {"억", "조", "경", "해"};
  std::vector<std::string> groups;
  uint64_t v = AValue;
  for (size_t u = 0; v > 0; ++u) {
    const uint64_t g = v % 10000;
    v /= 10000;
    if (g == 0) continue;
    const char* unit = u < std::size(Units) ? Units[u] : "";
    groups.push_back(IntToStrComma(static_cast<int64_t>(g)) + unit);
  }
  std::string out;
  for (auto it = groups.rbegin(); it != groups.rend(); ++it) out += *it + " ";
  return text::Trim(out);
}

// ratio works out to AVolume/Top. Volume 500 falls in the band {999, 20, 40}: 20 +
// trunc(500/999*40) = 40. Volumes above 4999 use the last band.
int StrengthBarPosition(int64_t AVolume, int ACheType) {
  if (AVolume < 1) return 0;
  if (ACheType != 1 && ACheType != 2) return 0;
  struct TBand {
    int64_t Top;
    int Base;
    int Span;
  };
  TBand b{9999, 130, 20};
  if (AVolume <= 99)
    b = {99, 0, 20};
  else if (AVolume <= 999)
    b = {999, 20, 40};
  else if (AVolume <= 2999)
    b = {2999, 60, 40};
  else if (AVolume <= 4999)
    b = {4999, 100, 30};
  const double ratio = 1.0 - static_cast<double>(b.Top - AVolume) / static_cast<double>(b.Top);
  return b.Base + static_cast<int>(std::trunc(ratio * b.Span));
}

// Tag 1 takes the Sell colour and tag 2 the Buy colour. Positions outside every band give no
// colour.
std::optional<uint32_t> StrengthBarColor(int APosition, int ATag) {
  if (ATag != 1 && ATag != 2) return std::nullopt;
  struct TBand {
    int From, To;
    uint32_t Sell, Buy;
  };
  static const TBand Bands[] = {{1, 20, 0x9AD9EE, 0xFFD4DA},
                                {21, 60, 0x4CB2F7, 0xF7AE76},
                                {61, 100, 0x2783D0, 0xDD7D33},
                                {101, 130, 0x1E649E, 0x8B3F04},
                                {131, 150, 0x2A323C, 0x400000}};
  for (const TBand& b : Bands)
    if (APosition >= b.From && APosition <= b.To) return ATag == 1 ? b.Sell : b.Buy;
  return std::nullopt;
}

// Keeps codes newest first and without duplicates, with FNames parallel to FCodes. An existing
// code moves to the front, or stays put if it is already there. A full list drops its last entry.
// An empty name is refused.
bool TStockBoxList::Add(const std::string& ACode, const std::string& AName) {
  if (AName.empty()) return false;
  const auto it = std::find(FCodes.begin(), FCodes.end(), ACode);
  if (it != FCodes.end()) {
    const auto at = static_cast<size_t>(it - FCodes.begin());
    if (at == 0) return true;
    FCodes.erase(it);
    FNames.erase(FNames.begin() + static_cast<std::ptrdiff_t>(at));
  } else if (FCodes.size() >= MaxCount) {
    FCodes.pop_back();
    FNames.pop_back();
  }
  FCodes.insert(FCodes.begin(), ACode);
  FNames.insert(FNames.begin(), AName);
  return true;
}

void TStockBoxList::Clear() {
  FCodes.clear();
  FNames.clear();
}

// Gives the codes newest first, one per line.
std::string TStockBoxList::Text() const {
  std::string out;
  for (size_t i = 0; i < FCodes.size(); ++i) {
    if (i > 0) out += "\n";
    out += FCodes[i];
  }
  return out;
}

// Splits on newlines and drops blank lines after trimming. The lines are reversed, so adding them
// in turn with Add, which inserts at the front, rebuilds the saved order.
std::vector<std::string> MRUTextCodes(const std::string& AText) {
  std::vector<std::string> lines;
  std::string line;
  auto flush = [&] {
    std::string t = text::Trim(line);
    if (!t.empty()) lines.push_back(std::move(t));
    line.clear();
  };
  for (char c : AText) {
    if (c == '\n')
      flush();
    else
      line += c;
  }
  flush();
  std::reverse(lines.begin(), lines.end());
  return lines;
}

TConnStatusLine ConnStatusLine(oa::TConnOpenApiStatus AStatus) {
  if (AStatus == oa::TConnOpenApiStatus::oasConnected) return {"연결되었습니다.", false};
  return {"OpenApi 연결이 끊어졌습니다.", true};
}

// A count of zero or less gives the message without the count.
std::string PwdMismatchText(int32_t AErrCount) {
  if (AErrCount <= 0) return "계좌 비밀번호가 일치하지 않습니다.";
  return Format("계좌 비밀번호가 일치하지 않습니다(오류 횟수: %d)", {AErrCount});
}

// Trims the text and removes every dash.
std::string AcctNoOfText(const std::string& AText) {
  std::string out;
  for (char c : text::Trim(AText))
    if (c != '-') out += c;
  return out;
}

std::string StockInfoPageUrl(const std::string& AServerBase, const std::string& AStockCode,
                             int64_t ATickCount) {
  return Format("%s%s/%s.html?%d",
                {AServerBase, std::string(StockInfoFolderPath), AStockCode, ATickCount});
}

// A base address is prepended so relative links resolve inside the folder. Each occurrence of the
// first nbsp run becomes "<hr/>", and the search resumes after those five characters. The first
// "<img " tag up to its closing quote and bracket is cut out and its src kept; without that
// closing, the page is left as it is.
TInfoPage PrepareInfoPage(const std::string& APage, const std::string& AFolderUrl) {
  TInfoPage r;
  if (APage.empty()) return r;
  std::string page = "<base href=\"" + AFolderUrl + "/\"/>" + APage;
  if (const std::string run(FirstNbspRun(page, false)); !run.empty()) {
    for (size_t i = page.find(run); i != std::string::npos; i = page.find(run, i + 5))
      page.replace(i, run.size(), "<hr/>");
  }
  const size_t img = page.find("<img ");
  if (img != std::string::npos) {
    const size_t src = page.find("src=\"", img);
    const size_t close = src == std::string::npos ? src : page.find("\">", src + 5);
    if (close != std::string::npos) {
      r.ImagePath = text::Trim(page.substr(src + 5, close - src - 5));
      page.erase(img, close + 2 - img);
    }
  }
  r.Html = std::move(page);
  return r;
}

// An empty path gives an empty address, which ShowStockInfoPage answers with the default picture.
std::string StockImageUrl(const std::string& AFolderUrl, const std::string& AImagePath) {
  const std::string path = text::Trim(AImagePath);
  // Joined below the folder as the page names it, so the address stays on the data-file
  // server whatever the path holds.
  return path.empty() ? std::string() : AFolderUrl + "/" + path;
}

}  // namespace vantora::orvane
