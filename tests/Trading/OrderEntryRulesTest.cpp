// The order window's entry logic without widgets: steps, percent buttons, totals, the checks
// before sending and the order record, plus the quote and stock-box rules.

#include <gtest/gtest.h>

#include <memory>

#include "Client.Forms.OrvaneTrading.Rules.h"
#include "Module.PageBridge.h"
#include "OpenApi.Data.TradeItems.h"
#include "Platform.Format.h"
#include "TestSupport.h"

namespace vantora::test {
namespace {

using oa::TOrderContractType;
using oa::TOrderType;
using orvane::TEntryContext;
using orvane::TOrderCheck;
using orvane::TOrderSide;

// Builds a trade item with a current price and optional upper and lower limits; a limit of 0 means
// the limit is not known.
std::shared_ptr<oa::TTradeItem> Item(int64_t ACurr, int64_t AUL = 0, int64_t ADL = 0) {
  auto item = std::make_shared<oa::TTradeItem>();
  item->Code = "005930";
  item->Name = "삼성전자";
  item->CurrPrice = ACurr;
  item->ULPrice = AUL;
  item->DLPrice = ADL;
  return item;
}

// Builds an order side with only the four fields that the entry rules read.
TOrderSide Side(TOrderType AType, TOrderContractType ACT, int64_t APrice, int64_t AQty) {
  TOrderSide s;
  s.Side = AType;
  s.ContractType = ACT;
  s.Price = APrice;
  s.Qty = AQty;
  return s;
}

constexpr auto Buy = TOrderType::otBuy;
constexpr auto Sell = TOrderType::otSell;
constexpr auto Limit = TOrderContractType::ctLimit;
constexpr auto Market = TOrderContractType::ctMarket;
constexpr auto AfterClose = TOrderContractType::ctAfterClosed1;

TEST(OrderEntryRules, PriceStepsFollowTheTickTableWithinTheLimits) {
  struct TCase {
    int64_t Price;
    int Dir;
    TOrderContractType CT;
    int WithItem;  // 0 none, 1 limits 49,000-91,000, 2 no limits known
    int64_t Expected;
  } cases[] = {
      {70000, +1, Limit, 1, 70100},   // tick 100 above 50,000
      {50000, -1, Limit, 1, 49900},   // the tick of the price stepped from
      {49950, +1, Limit, 1, 50000},   //
      {1999, +1, Limit, 2, 2000},     // 1-won band
      {2000, -1, Limit, 2, 1995},     //
      {91000, +1, Limit, 1, 91000},   // at the upper limit: stays
      {49000, -1, Limit, 1, 49000},   // at the lower limit: stays
      {70000, +1, Market, 1, 70000},  // market: no price to step
      {70000, +1, Limit, 0, 70000},   // no trade item: nothing
      {0, -1, Limit, 1, 49000},       // below the lower limit: clamped up to it
  };
  // Each case starts from a fresh context. WithItem 1 gives limits of 91,000 and 49,000, 2 gives
  // an item at 2,000 with no limits, and 0 gives no item. A step uses the tick of the starting
  // price: 50,000 down by 100 is 49,900, 2,000 down by 5 is 1,995, and 49,950 up by 50 is 50,000.
  for (const TCase& c : cases) {
    TEntryContext ctx;
    if (c.WithItem == 1) ctx.TradeItem = Item(70000, 91000, 49000);
    if (c.WithItem == 2) ctx.TradeItem = Item(2000);
    TOrderSide s = Side(Buy, c.CT, c.Price, 0);
    // A price at a limit stays there, a market side keeps its price, and a price of 0 is lifted to
    // the lower limit instead of stepped.
    s.StepPrice(ctx, c.Dir);
    EXPECT_EQ(s.Price, c.Expected) << c.Price << " dir " << c.Dir;
  }
}

TEST(OrderEntryRules, QuantityStepsAndPercentButtons) {
  struct TCase {
    const char* What;
    TOrderType Type;
    TOrderContractType CT;
    int64_t Price;
    int64_t Qty;
    int64_t Cash;
    int64_t Sellable;
    bool WithItem;
    int Op;  // +1 / -1 quantity step, else a percent
    int64_t Expected;
  } cases[] = {
      {"down never below 0", Buy, Limit, 70000, 0, 0, 0, true, -1, 0},
      {"down", Sell, Limit, 70000, 5, 0, 10, true, -1, 4},
      {"sell up capped", Sell, Limit, 70000, 10, 0, 10, true, +1, 10},
      {"sell up", Sell, Limit, 70000, 3, 0, 10, true, +1, 4},
      {"buy up capped by shares the cash buys", Buy, Limit, 70000, 1, 140000, 0, true, +1, 2},
      {"buy up at cap", Buy, Limit, 70000, 2, 140000, 0, true, +1, 2},
      {"buy up with market: by upper limit", Buy, Market, 0, 0, 91000, 0, true, +1, 1},
      {"buy 10% of 1,000,000 at 70,000", Buy, Limit, 70000, 0, 1000000, 0, true, 10, 1},
      {"buy 100% of 1,000,000 at 70,000", Buy, Limit, 70000, 0, 1000000, 0, true, 100, 14},
      {"buy 50% market: by upper limit 91,000", Buy, Market, 0, 0, 1000000, 0, true, 50, 5},
      {"buy with no cash", Buy, Limit, 70000, 7, 0, 0, true, 100, 0},
      {"buy without trade item", Buy, Limit, 70000, 7, 1000000, 0, false, 100, 0},
      {"buy limit price 0", Buy, Limit, 0, 7, 1000000, 0, true, 25, 0},
      {"sell 25% of 10", Sell, Limit, 70000, 0, 0, 10, true, 25, 2},
      {"sell 75% of 10", Sell, Market, 0, 0, 0, 10, false, 75, 7},
      {"sell 100% of 10", Sell, Limit, 70000, 0, 0, 10, true, 100, 10},
  };
  // Steps and percents are bounded by the context's cash or sellable quantity. 140,000 cash at
  // 70,000 buys 2, so a step from 2 stays 2. A market buy is priced at the upper limit: 50% of
  // 1,000,000 is 500,000 / 91,000 = 5.49, giving 5. Percents round down: 100% buys 1,000,000 /
  // 70,000 = 14, 10% buys 1, and 25% of 10 sellable gives 2 while 75% gives 7.
  for (const TCase& c : cases) {
    TEntryContext ctx;
    if (c.WithItem) ctx.TradeItem = Item(70000, 91000, 49000);
    ctx.CashAmt = c.Cash;
    ctx.SellableQty = c.Sellable;
    TOrderSide s = Side(c.Type, c.CT, c.Price, c.Qty);
    // Only +1 and -1 are steps; any other Op is a percent and replaces the quantity. A buy with no
    // cash, no item or a limit price of 0 becomes 0 even from 7, while a sell percent works
    // without an item.
    if (c.Op == 1 || c.Op == -1)
      s.StepQty(ctx, c.Op);
    else
      s.ApplyPercent(ctx, c.Op);
    EXPECT_EQ(s.Qty, c.Expected) << c.What;
  }
}

TEST(OrderEntryRules, ContractTypeInitTotalsAndLabelPrices) {
  // Init takes the price from the item's current price, 70,000, and clears the quantity, so the
  // 123 and 9 given to Side are gone.
  TEntryContext ctx{Item(70000, 91000, 49000), 0, 0};
  TOrderSide s = Side(Buy, Limit, 123, 9);
  s.Init(ctx);
  EXPECT_EQ(s.Price, 70000);
  EXPECT_EQ(s.Qty, 0);
  s.Qty = 3;
  // Total is price times quantity: 70,000 × 3 = 210,000.
  EXPECT_EQ(s.Total(), 210000);
  // Switching to market zeroes both the price and the total. A contract type this window does not
  // offer is ignored, so the side stays on market.
  s.SetContractType(Market);
  EXPECT_EQ(s.Price, 0);  // a market order bears no price
  EXPECT_EQ(s.Total(), 0);
  s.SetContractType(TOrderContractType::ctIOC_Limit);  // not offered here: nothing
  EXPECT_EQ(s.ContractType, Market);
  // While the price is disabled, a label click and FillZeroPrice both leave it at 0. After
  // switching back to limit, FillZeroPrice restores the current price.
  s.SetOrderPrice(71000);  // a label click while on market: ignored
  EXPECT_EQ(s.Price, 0);
  s.FillZeroPrice(ctx);  // disabled price stays 0
  EXPECT_EQ(s.Price, 0);
  s.SetContractType(Limit);
  s.FillZeroPrice(ctx);
  EXPECT_EQ(s.Price, 70000);
  // An empty context has no item, so Init leaves the price at 0.
  s.Init(TEntryContext{});
  EXPECT_EQ(s.Price, 0);

  struct TLabel {
    const char* Text;
    int64_t Price;
  } labels[] = {{"70,100", 70100}, {"1,234,000", 1234000}, {"", 0}, {"VI", 0}, {" 500 ", 500}};
  // LabelPrice drops commas and surrounding spaces; empty or non-numeric text gives 0.
  for (const TLabel& l : labels) EXPECT_EQ(orvane::LabelPrice(l.Text), l.Price) << l.Text;
}

TEST(OrderEntryRules, ChecksBeforeSending) {
  struct TCase {
    const char* What;
    TOrderType Type;
    TOrderContractType CT;
    int64_t Price;
    int64_t Qty;
    int64_t Sellable;
    bool WithItem;
    TOrderCheck Expected;
  } cases[] = {
      {"no trade item", Buy, Limit, 70000, 1, 0, false, TOrderCheck::ocDrop},
      {"buy qty 0", Buy, Limit, 70000, 0, 0, true, TOrderCheck::ocQtyError},
      {"buy market qty 0", Buy, Market, 0, 0, 0, true, TOrderCheck::ocQtyError},
      {"buy ok", Buy, Limit, 70000, 1, 0, true, TOrderCheck::ocOk},
      {"buy market price 0 ok", Buy, Market, 0, 1, 0, true, TOrderCheck::ocOk},
      {"off tick", Buy, Limit, 70050, 1, 0, true, TOrderCheck::ocPriceError},
      {"above upper limit", Buy, Limit, 91100, 1, 0, true, TOrderCheck::ocPriceError},
      {"below lower limit", Buy, Limit, 48950, 1, 0, true, TOrderCheck::ocPriceError},
      {"limit price 0", Buy, Limit, 0, 1, 0, true, TOrderCheck::ocPriceError},
      {"sell limit qty 0", Sell, Limit, 70000, 0, 10, true, TOrderCheck::ocQtyError},
      {"sell market qty 0 goes out", Sell, Market, 0, 0, 10, true, TOrderCheck::ocOk},
      {"sell after-close qty 0 goes out", Sell, AfterClose, 0, 0, 0, true, TOrderCheck::ocOk},
      {"sell above sellable", Sell, Limit, 70000, 11, 10, true, TOrderCheck::ocOverSellable},
      {"sell market above sellable", Sell, Market, 0, 11, 10, true, TOrderCheck::ocOverSellable},
      {"sell all", Sell, Limit, 70000, 10, 10, true, TOrderCheck::ocOk},
  };
  // 70,050 is off the tick of 100, 91,100 and 48,950 lie outside the limits, and a limit price of
  // 0 fails. A sell on market or after-close with quantity 0 passes, but a limit sell with 0
  // fails. Selling 11 of 10 sellable fails even on market.
  for (const TCase& c : cases) {
    TEntryContext ctx;
    if (c.WithItem) ctx.TradeItem = Item(70000, 91000, 49000);
    ctx.SellableQty = c.Sellable;
    EXPECT_EQ(orvane::CheckOrder(Side(c.Type, c.CT, c.Price, c.Qty), ctx), c.Expected) << c.What;
  }
  // Each check result has a message text; only the quantity message is checked here.
  EXPECT_EQ(orvane::OrderCheckText(TOrderCheck::ocQtyError), "주문 수량을 확인하십시오.");
}

TEST(OrderEntryRules, OrderRecordCarriesTheSideAndNothingElse) {
  const auto item = Item(70000, 91000, 49000);
  struct TCase {
    TOrderSide S;
  } cases[] = {
      {Side(Buy, Limit, 70100, 3)}, {Side(Sell, Market, 0, 0)}, {Side(Sell, AfterClose, 0, 5)}};
  // Whatever the side, the code and name come from the item and the four side fields are copied as
  // they are. Every modify/cancel, money and loan field keeps a fixed default, and a sell with
  // quantity 0 keeps 0.
  for (const TCase& c : cases) {
    const oa::TOrderParams p = orvane::BuildOrderParams(c.S, *item);
    EXPECT_EQ(p.ItemCode, "005930");
    EXPECT_EQ(p.ItemName, "삼성전자");
    EXPECT_EQ(p.OrderType, c.S.Side);
    EXPECT_EQ(p.OrderContractType, c.S.ContractType);
    EXPECT_EQ(p.OrderPrice, c.S.Price);
    EXPECT_EQ(p.OrderQty, c.S.Qty);
    EXPECT_EQ(p.OrgOrderType, TOrderType::otNone);
    EXPECT_EQ(p.ModCancelOrderNo, 0);
    EXPECT_FALSE(p.ModCancelIsPartQty);
    EXPECT_EQ(p.MoneyType, oa::TMoneyType::mCash);
    EXPECT_EQ(p.LoanDate, 0);
    EXPECT_TRUE(p.ExtraJsonText.empty());
  }
}

TEST(OrderEntryRules, MessageLineAndAnswers) {
  struct TCase {
    const char* In;
    const char* Out;  // nullptr: the line stays
  } cases[] = {{"", nullptr},
               {"잔고 조회가 완료되었습니다.", nullptr},
               {"미체결조회완료", nullptr},
               {"주문이\r\n접수\r되었습니다\n.", "주문이 접수 되었습니다 ."},
               {"plain", "plain"}};
  for (const TCase& c : cases) {
    // An empty line and the two status messages give no value, so the message line keeps its text.
    // In other lines each CR, LF or CRLF becomes one space, as the third case shows.
    const auto t = orvane::TradeMsgText(c.In);
    if (!c.Out)
      EXPECT_FALSE(t.has_value()) << c.In;
    else
      EXPECT_EQ(t.value_or("?"), c.Out) << c.In;
  }
  // A success shows only its first text; a failure joins all three texts with spaces and is marked
  // as an error.
  const auto ok = orvane::OrderResultMsg(oa::TOrderResult{true, 7, "접수", "x", "y"});
  EXPECT_EQ(ok.Text, "접수");
  EXPECT_FALSE(ok.IsError);
  const auto bad = orvane::OrderResultMsg(oa::TOrderResult{false, 0, "거부", "잔고", "부족"});
  EXPECT_EQ(bad.Text, "거부 잔고 부족");
  EXPECT_TRUE(bad.IsError);
}

TEST(OrderEntryRules, KoreanUnitsAndStrengthBar) {
  struct TUnits {
    uint64_t V;
    const char* Text;
  } units[] = {
      {0, "0"},       {4184817, "418조 4,817억"}, {5000, "5,000억"},
      {10000, "1조"}, {100000001, "1경 1억"},     {1234567890123ull, "1해 2,345경 6,789조 123억"}};
  // The input counts in 억. Every 10,000 억 make one 조, every 10,000 조 one 경, and every 10,000 경 one
  // 해. Trace: 4,184,817 = 418 × 10,000 + 4,817, giving '418조 4,817억'. Zero parts are left out, so
  // 10,000 is just '1조'.
  for (const TUnits& u : units) EXPECT_EQ(orvane::KoreanUnits(u.V), u.Text) << u.V;

  struct TBar {
    int64_t Vol;
    int Side;
    int Pos;
  } bars[] = {{1, 2, 0},      {50, 2, 10},     {99, 1, 20}, {100, 2, 24}, {5000, 1, 140},
              {9999, 2, 150}, {20000, 2, 170}, {0, 2, 0},   {500, 0, 0}};
  // A volume of 0 or a side of 0 gives position 0; the other positions rise with volume, from 10
  // at 50 to 170 at 20,000.
  for (const TBar& b : bars)
    EXPECT_EQ(orvane::StrengthBarPosition(b.Vol, b.Side), b.Pos) << b.Vol << "/" << b.Side;

  // The colour depends on both arguments; a first argument of 0 or 151, or a side of 0, gives no
  // colour.
  EXPECT_EQ(orvane::StrengthBarColor(10, 1), 0x9AD9EEu);
  EXPECT_EQ(orvane::StrengthBarColor(10, 2), 0xFFD4DAu);
  EXPECT_EQ(orvane::StrengthBarColor(131, 2), 0x400000u);
  EXPECT_FALSE(orvane::StrengthBarColor(0, 2).has_value());
  EXPECT_FALSE(orvane::StrengthBarColor(151, 1).has_value());
  EXPECT_FALSE(orvane::StrengthBarColor(50, 0).has_value());
}

TEST(OrderEntryRules, StockBoxKeepsTwentyNewestFirst) {
  orvane::TStockBoxList box;
  // Add returns false and stores nothing when the name is empty.
  EXPECT_FALSE(box.Add("999999", ""));  // no name: nothing
  // Twenty-one codes, 000000 to 000020, go in. The newest stands first and the oldest, 000000, is
  // dropped, which leaves 000001 last.
  for (int i = 0; i < 21; ++i) box.Add(Format("%.6d", {i}), Format("종목%d", {i}));
  ASSERT_EQ(box.Codes().size(), 20u);
  EXPECT_EQ(box.Codes().front(), "000020");
  EXPECT_EQ(box.Codes().back(), "000001");  // the oldest dropped
  // Adding a code already in the list moves it, with its name, to the front instead of adding a
  // second entry, so the size stays 20.
  box.Add("000005", "종목5");
  EXPECT_EQ(box.Codes().front(), "000005");
  EXPECT_EQ(box.Names().front(), "종목5");
  EXPECT_EQ(box.Codes().size(), 20u);
  // Text lists the codes newest first, one per line.
  EXPECT_EQ(box.Text().substr(0, 14), "000005\n000020\n");

  // A saved text comes back in the same order.
  orvane::TStockBoxList again;
  // MRUTextCodes skips blank and space-only lines, so the extra lines appended here add no codes.
  for (const auto& c : orvane::MRUTextCodes(box.Text() + "\n  \n")) again.Add(c, "n");
  EXPECT_EQ(again.Codes(), box.Codes());
}

TEST(OrderEntryRules, NamesTitlesAndAccountLine) {
  using T = TOrvaneTradingFormType;
  // With the flag true the title gets '-name(code)' appended; the simple form with false gives the
  // bare title.
  EXPECT_EQ(orvane::WindowTitle(T::stComplex, true, "삼성전자", "005930"),
            "오르반종합주문-삼성전자(005930)");
  EXPECT_EQ(orvane::WindowTitle(T::stSimple, false, "", ""), "오르반간편주문");
  EXPECT_EQ(orvane::PlacementKey(T::stComplex), "OrvaneTradingForm");
  EXPECT_EQ(orvane::PlacementKey(T::stSimple), "OrvaneTradingForm_Simple");
  // Spaces and dashes are removed from the account text.
  EXPECT_EQ(orvane::AcctNoOfText(" 5501-23-4567 "), "5501234567");
  EXPECT_EQ(orvane::PwdMismatchText(0), "계좌 비밀번호가 일치하지 않습니다.");
  // A count of 0 gives the plain sentence; a positive count is added in brackets.
  EXPECT_EQ(orvane::PwdMismatchText(3), "계좌 비밀번호가 일치하지 않습니다(오류 횟수: 3)");
  // The connection line shows when disconnected and hides when connected.
  EXPECT_TRUE(orvane::ConnStatusLine(oa::TConnOpenApiStatus::oasDisconnected).Visible);
  EXPECT_FALSE(orvane::ConnStatusLine(oa::TConnOpenApiStatus::oasConnected).Visible);
}

TEST(OrderInfoPageRules, BaseRulesAndThePictureCutOut) {
  const std::string folder = "http://127.0.0.1:8080/ORVANE/DataFiles/StockInfo";
  // The page URL is the data-file folder, then the code with '.html', then the number as a query.
  EXPECT_EQ(orvane::StockInfoPageUrl("http://127.0.0.1:8080", "005930", 77),
            "http://127.0.0.1:8080/ORVANE/DataFiles/StockInfo/005930.html?77");
  const std::string base = "<base href=\"" + folder + "/\"/>";
  struct TCase {
    const char* What;
    std::string Page;
    std::string Html;
    std::string Image;
  } cases[] = {
      {"empty page: nothing", "", "", ""},
      {"no picture: the whole text", "<p>회사</p>", base + "<p>회사</p>", ""},
      {"the first run of five, wherever it occurs",
       "a&nbsp;&nbsp; &nbsp;&nbsp;&nbsp;b&nbsp;&nbsp; &nbsp;&nbsp;&nbsp;c&nbsp;&nbsp;d",
       base + "a<hr/>b<hr/>c&nbsp;&nbsp;d", ""},
      {"four are no run", "&nbsp;&nbsp;&nbsp;&nbsp;x", base + "&nbsp;&nbsp;&nbsp;&nbsp;x", ""},
      {"the first picture cut out",
       "<p>a</p><img class=\"x\" src=\" img/005930.jpg \"><p>b</p><img src=\"2.jpg\">",
       base + "<p>a</p><p>b</p><img src=\"2.jpg\">", "img/005930.jpg"},
      {"a picture without a closing stays", "<img src=\"a.jpg\"", base + "<img src=\"a.jpg\"", ""},
  };
  // PrepareInfoPage puts a base tag pointing at the folder in front of any non-empty page. Each
  // run of five or more &nbsp; entities, with spaces allowed between them, becomes one <hr/>,
  // while runs of two or four stay. The first <img> that has a closing '>' is removed and its
  // trimmed src is returned; later pictures stay.
  for (const TCase& c : cases) {
    const orvane::TInfoPage p = orvane::PrepareInfoPage(c.Page, folder);
    EXPECT_EQ(p.Html, c.Html) << c.What;
    EXPECT_EQ(p.ImagePath, c.Image) << c.What;
  }
  struct TImage {
    const char* Path;
    std::string Url;
  } images[] = {{" img/a.jpg ", folder + "/img/a.jpg"},
                {"", ""},
                {"  ", ""},
                {"http://elsewhere.example/a.jpg", folder + "/http://elsewhere.example/a.jpg"},
                {"//elsewhere.example/a.jpg", folder + "///elsewhere.example/a.jpg"},
                {"@elsewhere.example/a.jpg", folder + "/@elsewhere.example/a.jpg"}};
  for (const TImage& i : images) {
    // StockImageUrl trims the path and returns empty for blank input. Otherwise it appends '/' and
    // the path to the folder even when the path looks absolute, which is why '//' turns into
    // '///'.
    const std::string url = orvane::StockImageUrl(folder, i.Path);
    EXPECT_EQ(url, i.Url) << i.Path;
    // Whatever the page names, the picture comes from the data-file server.
    if (!url.empty()) {
      EXPECT_EQ(UrlOrigin(url), "http://127.0.0.1:8080") << i.Path;
    }
  }
  // A page with a long run of spaces is made ready (and the run becomes one rule).
  std::string spaces;
  // Newlines between the entities still count as one run, so all 100,000 entities become a single
  // <hr/>.
  for (int i = 0; i < 100000; ++i) spaces += "&nbsp;\n";
  EXPECT_EQ(orvane::PrepareInfoPage("<p>" + spaces + "</p>", folder).Html, base + "<p><hr/></p>");
}

}  // namespace
}  // namespace vantora::test
