/*
 * Tests the trading data stores against a fake brokerage core that each test installs fresh:
 * accounts, prints and trade items, open orders, balances and today's orders. Injected prints and
 * posted trade items flow from the core into the open-order and balance stores, which revalue
 * their items and announce changes. TEventLog turns those announcements into text lines that the
 * tests compare. Several tests pin the clock with TFakeClock so elapsed times and parsed print
 * times are exact. Tests of timer-driven totals pump the event loop until the totals catch up.
 */
#include <gtest/gtest.h>

#include "FakeOpenApiCore.h"
#include "OpenApi.Core.h"
#include "OpenApi.Data.Accounts.h"
#include "OpenApi.Data.CheItems.h"
#include "OpenApi.Data.JangoItems.h"
#include "OpenApi.Data.MicheItems.h"
#include "OpenApi.Data.TodayOrderItems.h"
#include "OpenApi.Data.TradeItems.h"
#include "Platform.DateTime.h"
#include "TestSupport.h"
#include "TradingTestSupport.h"

namespace vantora::oa {
namespace {

using TLines = std::vector<std::string>;

class TradingStoresTest : public test::TVantoraTest {
 protected:
  // Installs a fresh fake core before each test, so the stores reached through Core start empty
  // and injected prints reach them.
  void SetUp() override {
    TVantoraTest::SetUp();
    Core = std::make_shared<test::TFakeOpenApiCore>();
    SetOpenApiCore(Core);
  }
  // Drops the fake core before the base teardown runs.
  void TearDown() override {
    Core.reset();
    TVantoraTest::TearDown();
  }
  // Builds a print whose reference price is APrice minus AChange. For Print("005930", 70500, 500)
  // that gives StdPrice 70000 and ChangeRate 500 * 100 / 70000, about 0.714.
  static TCheItem Print(const std::string& ACode, int64_t APrice, int64_t AChange = 0) {
    TCheItem c;
    c.ItemCode = ACode;
    c.CurrPrice = APrice;
    c.StdPrice = APrice - AChange;
    c.Change = AChange;
    // The rate stays 0 when the reference price is zero or negative, so a print with price 0 and
    // no change never divides by zero.
    c.ChangeRate = APrice - AChange > 0 ? AChange * 100.0 / (APrice - AChange) : 0;
    return c;
  }
  std::shared_ptr<test::TFakeOpenApiCore> Core;
};

// ---- accounts, prints, trade items -----------------------------------------------------------

TEST_F(TradingStoresTest, TheFirstAccountBecomesTheSelection) {
  // A new store has no selection: an empty number and a null account.
  TAccounts accounts;
  EXPECT_EQ(accounts.GetSelectedAcctNo(), "");
  EXPECT_EQ(accounts.SelectedAccount(), nullptr);
  for (const char* no : {"111", "222"}) {
    auto a = std::make_unique<TAccount>();
    a->AcctNo = no;
    accounts.Add(a);
  }
  // The first account added becomes the selection, and adding "222" afterwards does not move it.
  EXPECT_EQ(accounts.GetSelectedAcctNo(), "111");
  EXPECT_FALSE(accounts.IsSelectedAcctVerified());
  accounts.Find("222")->IsVerified = true;
  accounts.SetSelectedAcctNo("222");
  EXPECT_TRUE(accounts.IsSelectedAcctVerified());
  EXPECT_TRUE(accounts.IsVerified("222"));
  EXPECT_FALSE(accounts.IsVerified("111"));
  // A number that was never added counts as unverified rather than failing.
  EXPECT_FALSE(accounts.IsVerified("333"));
}

TEST_F(TradingStoresTest, AccountPasswordsStayOutOfTheJsonForm) {
  TAccounts accounts;
  auto a = std::make_unique<TAccount>();
  a->AcctNo = "111";
  a->AcctPwd = "s3cret";
  accounts.Add(a);
  // The JSON form keeps the account number but holds neither the password's value nor its field
  // name.
  const std::string text = accounts.ToJson();
  EXPECT_EQ(text.find("s3cret"), std::string::npos) << text;
  EXPECT_EQ(text.find("AcctPwd"), std::string::npos) << text;
  EXPECT_NE(text.find("\"AcctNo\":\"111\""), std::string::npos);
}

TEST_F(TradingStoresTest, ExecutionTimeTexts) {
  // The clock is pinned at 14:01:02, so texts that are rejected can be compared with Now()
  // exactly.
  test::TFakeClock clock(EncodeDateTime(2026, 3, 5, 14, 1, 2, 0));
  const TDateTime today = EncodeDate(2026, 3, 5);
  // The six-digit form, the five-digit form without its leading zero and the colon form all parse
  // to 09:30:15 today. A four-digit text, an empty text, hour 25 and non-digits all fall back to
  // the current time.
  const std::pair<const char*, TDateTime> cases[] = {
      {"093015", today + EncodeTime(9, 30, 15, 0)},
      {"93015", today + EncodeTime(9, 30, 15, 0)},
      {"09:30:15", today + EncodeTime(9, 30, 15, 0)},
      {"0930", Now()},
      {"", Now()},
      {"256199", Now()},
      {"ab:cd:ef", Now()},
  };
  for (const auto& [text, expected] : cases)
    EXPECT_EQ(MilliSecondsBetween(TCheItem::StrToCheTime(text), expected), 0) << text;
  TCheItem c;
  c.CheTime = TCheItem::StrToCheTime("093015");
  // The parsed time round-trips to the colon form.
  EXPECT_EQ(c.CheTimeText(), "09:30:15");
}

TEST_F(TradingStoresTest, PrintFigures) {
  TCheItem c;
  // With no high price the percentage is 0 rather than a division by zero.
  EXPECT_EQ(c.GetPercntRelativeHighPrice(), 0);
  c.HighPrice = 10000;
  c.CurrPrice = 9500;
  // (10000 - 9500) / 10000 * 100 = 5.
  EXPECT_DOUBLE_EQ(c.GetPercntRelativeHighPrice(), 5.0);
  // Only market statuses 1 to 5 copy the current price into DayClosePrice; statuses 0 and 6 leave
  // it at 0.
  for (int status : {0, 1, 5, 6}) {
    c.DayClosePrice = 0;
    c.SetMarketStatus(status);
    c.CheckUpdateDayClosePrice();
    EXPECT_EQ(c.DayClosePrice, status >= 1 && status <= 5 ? 9500 : 0) << status;
  }
}

TEST_F(TradingStoresTest, TradeItemTakesThePrintAndWritesItsQuoteBack) {
  TTradeItem t;
  t.Code = "005930";
  t.Name = "삼성전자";
  t.ULPrice = 91000;
  TCheItem c = Print("005930", 70500, 500);
  c.HighPrice = 71000;
  c.Volume = 12345;
  c.CVolume = 7;
  // SetCheItem copies the price, reference price, high price and volume from the print into the
  // trade item.
  t.SetCheItem(c);
  EXPECT_EQ(t.CurrPrice, 70500);
  EXPECT_EQ(t.StdPrice, 70000);
  EXPECT_EQ(t.HighPrice, 71000);
  EXPECT_EQ(t.TradeVol, 12345);
  TCheItem out;
  out.CVolume = 99;
  // UpdateCheItem writes the item's name, upper limit and volume back into a print.
  t.UpdateCheItem(out);
  EXPECT_EQ(out.ItemName, "삼성전자");
  EXPECT_EQ(out.ULPrice, 91000);
  EXPECT_EQ(out.Volume, 12345);
  EXPECT_EQ(out.CVolume, 99);  // not the item's to write
  EXPECT_EQ(t.ItemCode7(), "A005930");

  struct TCase {
    int64_t Std, Prev;
    bool Ex;
  };
  // Ex-rights holds only when both prices are nonzero and the reference price is below the
  // previous close, as with 90 against 100. Equal prices do not count.
  for (const auto& c2 :
       {TCase{0, 100, false}, TCase{100, 0, false}, TCase{100, 100, false}, TCase{90, 100, true}}) {
    t.StdPrice = c2.Std;
    t.PrevClosePrice = c2.Prev;
    EXPECT_EQ(t.IsExRights(), c2.Ex);
  }

  TCheItem got = Print("x", 1);
  // An unknown code returns false and resets the passed print, so the CurrPrice of 1 set by Print
  // becomes 0.
  EXPECT_FALSE(Core->TradeItems->GetCheItem("999999", got));
  EXPECT_EQ(got.CurrPrice, 0);
  EXPECT_EQ(Core->TradeItems->GetCurrPrice("999999"), 0);
  // After AddTradeItem the core answers name and reference-price lookups for that code. An unknown
  // code gives an empty name.
  Core->AddTradeItem("005930", "삼성전자", 70000);
  EXPECT_EQ(Core->GetStockName("005930"), "삼성전자");
  EXPECT_EQ(Core->GetStdPrice("005930"), 70000);
  EXPECT_EQ(Core->GetStockName("999999"), "");
}

// ---- open orders -----------------------------------------------------------------------------

std::unique_ptr<TMicheItem> Order(int32_t ANo, const std::string& ACode, TOrderType AType,
                                  int64_t APrice, int64_t AQty,
                                  TOrderContractType AContract = TOrderContractType::ctLimit) {
  // Builds an order, a limit order by default, whose open quantity starts equal to its ordered
  // quantity.
  auto o = std::make_unique<TMicheItem>();
  o->OrderNo = ANo;
  o->ItemCode = ACode;
  o->OrderType = AType;
  o->OrderPrice = APrice;
  o->OrderQty = AQty;
  o->SetMicheQty(AQty);
  o->OrderContractType = AContract;
  return o;
}

TEST_F(TradingStoresTest, AnAddedOrderGetsItsStocksPrintAfterTheAddEvent) {
  Core->AddTradeItem("005930", "삼성전자", 70000);
  TMicheItems& store = *Core->MicheItems;
  TLines seen;
  test::TEventLog events;
  events
      .Watch<TMicheItem>("miche",
                         [&](const std::shared_ptr<TMicheItem>& m) {
                           if (!m) return std::string("-");
                           return m->Key() + "@" + std::to_string(m->CheItem.CurrPrice);
                         })
      .Start();
  // Wrapping the add in BeginUpdate and EndUpdate puts the batch markers around its line in the
  // log.
  store.BeginUpdate();
  auto o = Order(1001, "005930", TOrderType::otBuy, 69900, 10);
  store.Add(o);
  store.EndUpdate();
  const auto item = store.Find("1001");
  // The add line shows price 0 because the order receives its stock's print only after the event.
  // Find then shows 70000, taken from the trade item.
  EXPECT_EQ(events.Take(),
            (TLines{"miche:BeginUpdate:-", "miche:추가:1001@0", "miche:EndUpdate:-"}));
  EXPECT_EQ(item->CheItem.CurrPrice, 70000);
  EXPECT_GT(item->TimeStamp, 0);

  // Prints and trade-item events reach the orders of their stock without an event.
  Core->InjectCheItem(Print("005930", 70100, 100));
  // The 000660 print matches no open order and leaves this one at 70100.
  Core->InjectCheItem(Print("000660", 180000));
  EXPECT_EQ(item->CheItem.CurrPrice, 70100);
  // Setting the trade item's print posts nothing by itself; PostTradeItem is what carries 70200 on
  // to the order.
  Core->TradeItems->Find("005930")->SetCheItem(Print("005930", 70200, 200));
  Core->PostTradeItem("005930");
  EXPECT_EQ(item->CheItem.CurrPrice, 70200);
  // SetMicheQty adds no line to the log. Only Updated and Remove do, and both lines show the
  // latest price, 70200.
  item->SetMicheQty(4);
  store.Updated(item);
  store.Remove(item);
  EXPECT_EQ(events.Take(), (TLines{"miche:수정:1001@70200", "miche:삭제:1001@70200"}));
}

TEST_F(TradingStoresTest, ElapsedTimeAndTheCancelSafetyRule) {
  // The clock is pinned so that each step below advances the elapsed time by an exact number of
  // seconds.
  test::TFakeClock clock(EncodeDateTime(2026, 3, 5, 9, 0, 0, 0));
  const auto buy = Order(1, "005930", TOrderType::otBuy, 70000, 1);
  const auto sell = Order(2, "005930", TOrderType::otSell, 70000, 1);
  struct TCase {
    int32_t Sec;
    const char* Text;
    bool Safe;
  };
  // The text is empty at 0 s and plain seconds below a minute. Up to an hour it shows minutes with
  // zero-padded seconds, and beyond that h:mm:ss, so 3700 s reads 1:01:40. A buy order becomes
  // safe to cancel from 300 s on.
  const TCase cases[] = {{0, "", false},          {59, "59초", false},     {60, "1분00초", false},
                         {125, "2분05초", false}, {299, "4분59초", false}, {300, "5분00초", true},
                         {3700, "1:01:40", true}};
  int32_t at = 0;
  for (const auto& c : cases) {
    // Advances only by the difference from the previous case, because the clock keeps its earlier
    // advances.
    clock.AdvanceMs((c.Sec - at) * 1000LL);
    at = c.Sec;
    EXPECT_EQ(buy->ElasedSec(), c.Sec);
    EXPECT_EQ(buy->ElasedTimeText(), c.Text) << c.Sec;
    EXPECT_EQ(buy->IsSafeForCancel(), c.Safe) << c.Sec;
    // A sell order is never reported safe to cancel, whatever its age.
    EXPECT_FALSE(sell->IsSafeForCancel());
  }
  // The trader check turns true once UserType is utTrader.
  EXPECT_FALSE(buy->IsTraderSafeForCancel());
  buy->UserType = TUserType::utTrader;
  EXPECT_TRUE(buy->IsTraderSafeForCancel());
}

TEST_F(TradingStoresTest, PerPriceOpenQuantitiesFollowTheTimer) {
  TMicheItems& store = *Core->MicheItems;
  // Per-price totals come from a timer that is already running when the store is first reached.
  EXPECT_TRUE(store.IsStatsTimerActive());
  auto a = Order(1, "005930", TOrderType::otBuy, 70000, 3);
  auto b = Order(2, "005930", TOrderType::otBuy, 70000, 4);
  auto c = Order(3, "005930", TOrderType::otSell, 70100, 5);
  store.Add(a);
  store.Add(b);
  store.Add(c);
  EXPECT_EQ(store.HogaPriceMicheCount("005930", 70000), 0);  // before the first tick
  // Orders 1 and 2 rest at 70000 with 3 + 4 = 7 open, and order 3 sells 5 at 70100.
  ASSERT_TRUE(test::PumpUntil([&] { return store.HogaPriceMicheCount("005930", 70000) == 7; }));
  EXPECT_EQ(store.HogaPriceMicheCount("005930", 70100), 5);
  EXPECT_EQ(store.HogaPriceMicheCount("000660", 70000), 0);
  // ItemCodeCount counts orders, not quantities, so the answer here is three orders.
  EXPECT_EQ(store.ItemCodeCount("005930"), 3);

  // A partial execution lowers the total on the next tick.
  store.Find("2")->SetMicheQty(1);
  // The total becomes 3 + 1 = 4 once order 2 drops to one open share, then 1 after order 1 is
  // removed.
  ASSERT_TRUE(test::PumpUntil([&] { return store.HogaPriceMicheCount("005930", 70000) == 4; }));
  store.Remove("1");
  ASSERT_TRUE(test::PumpUntil([&] { return store.HogaPriceMicheCount("005930", 70000) == 1; }));
}

TEST_F(TradingStoresTest, OrderAmountsValueMarketOrdersAtTheLivePrice) {
  TMicheItems& store = *Core->MicheItems;
  Core->AddTradeItem("005930", "삼성전자", 70000);
  // The limit buy counts 69000 * 10 = 690000. The market buy has no price and counts 5 at the
  // trade item's 70000, which is 350000. The sell counts 71000 * 2 = 142000.
  auto limitBuy = Order(1, "005930", TOrderType::otBuy, 69000, 10);
  auto marketBuy = Order(2, "005930", TOrderType::otBuy, 0, 5, TOrderContractType::ctMarket);
  auto sell = Order(3, "005930", TOrderType::otSell, 71000, 2);
  // A market order for a stock with no trade item has no price to be valued at, so it adds 0 to
  // the sell total.
  auto unknownMarket = Order(4, "999999", TOrderType::otSell, 0, 8, TOrderContractType::ctMarket);
  for (auto* o : {&limitBuy, &marketBuy, &sell, &unknownMarket}) store.Add(*o);
  EXPECT_EQ(store.TotalBuyMicheAmtCalc(), 690000 + 350000);
  EXPECT_EQ(store.TotalSellMicheAmtCalc(), 142000);
  EXPECT_EQ(store.TotalMicheAmtCalc(), 690000 + 350000 + 142000);

  // The new print revalues the market buy at 72000 * 5 = 360000, and a later partial execution to
  // 2 open gives 72000 * 2 = 144000. The limit buy keeps its own price throughout.
  Core->InjectCheItem(Print("005930", 72000, 2000));
  EXPECT_EQ(store.TotalBuyMicheAmtCalc(), 690000 + 360000);
  store.Find("2")->SetMicheQty(2);  // partly executed
  EXPECT_EQ(store.TotalBuyMicheAmtCalc(), 690000 + 144000);

  // Bad data adds nothing rather than pulling the totals down.
  store.Find("3")->SetMicheQty(-5);
  // A negative open quantity contributes 0 instead of 71000 * -5.
  EXPECT_EQ(store.TotalSellMicheAmtCalc(), 0);
  store.CheckPostUpdateEvent(store.Find("3"));
}

// ---- balance ---------------------------------------------------------------------------------

std::unique_ptr<TJangoItem> Holding(const std::string& ACode, TMoneyType AMoney, TDateTime ALoan,
                                    int64_t AQty, int64_t AMesuAmt) {
  // Builds a holding whose whole quantity is available to sell; every holding gets the same name.
  auto j = std::make_unique<TJangoItem>();
  j->ItemCode = ACode;
  j->ItemName = "삼성전자";
  j->MoneyType = AMoney;
  j->LoanDate = ALoan;
  j->SetTotalQty(AQty);
  j->SetMedoQty(AQty);
  j->MesuAmt = AMesuAmt;
  return j;
}

TEST_F(TradingStoresTest, BalanceKeysAreTheSameOnEveryMachine) {
  // The key joins the code, the money type as a number and the loan date with two decimals, so
  // 46086.126 rounds to 46086.13.
  EXPECT_EQ(TJangoItems::KeyForJango("005930", TMoneyType::mCash, 0), "005930|0|0.00");
  EXPECT_EQ(TJangoItems::KeyForJango("005930", TMoneyType::mCredit, 46086.0), "005930|1|46086.00");
  EXPECT_EQ(TJangoItems::KeyForJango("005930", TMoneyType::mCredit, 46086.126),
            "005930|1|46086.13");
}

TEST_F(TradingStoresTest, OnePrintRevaluesTheCashAndTheCreditHolding) {
  TJangoItems& store = *Core->JangoItems;
  // The cash and credit holdings of 005930 differ only in money type and loan date, so they get
  // separate keys.
  auto cash = Holding("005930", TMoneyType::mCash, 0, 10, 650000);
  auto credit = Holding("005930", TMoneyType::mCredit, 46086, 5, 0);
  auto other = Holding("000660", TMoneyType::mCash, 0, 1, 180000);
  cash->FeeAmt = 100;
  credit->TaxAmt = 30;
  other->TaxAndFeeAmt = 7;
  store.Add(cash);
  store.Add(credit);
  store.Add(other);
  ASSERT_EQ(store.Count(), 3);

  test::TEventLog events;
  events.Watch<TJangoItem>("jango", [](const auto& j) { return j ? j->Key() : "-"; }).Start();
  // One print of 005930 raises an update for both of its holdings and none for 000660.
  Core->InjectCheItem(Print("005930", 70000, 1000));
  EXPECT_EQ(events.Take(), (TLines{"jango:수정:005930|0|0.00", "jango:수정:005930|1|46086.00"}));
  const auto c = store.FindCash("005930");
  // EvalAmt is 70000 * 10 = 700000 and the profit is 700000 - 650000 = 50000. The rate is 50000 /
  // 650000 * 100 ≈ 7.6923, and the reference price is 70000 - 1000.
  EXPECT_EQ(c->EvalAmt, 700000);
  EXPECT_EQ(c->PLChange, 50000);
  EXPECT_NEAR(c->PLRate, 7.6923, 1e-4);
  EXPECT_EQ(c->StdPrice, 69000);
  const auto cr = store.FindEx("005930", TMoneyType::mCredit, 46086);
  // With a buy amount of 0, the whole 5 * 70000 = 350000 counts as profit.
  EXPECT_EQ(cr->EvalAmt, 350000);
  EXPECT_EQ(cr->PLRate, 0);  // no buy amount
  EXPECT_EQ(store.TotalPLChange(), 50000 + 350000);
  // The fee and tax totals count 100 and 30; the 7 held in TaxAndFeeAmt on the other holding is
  // not part of the expected 130.
  EXPECT_EQ(store.TotalFeeAmt(), 100);
  EXPECT_EQ(store.TotalTaxAmt(), 30);
  EXPECT_EQ(store.TotalTaxAndFeeAmtCalc(), 130);
  EXPECT_EQ(store.TotalEvalAmtCalc(), 1050000);  // the other holding was never valued
  // The buy total is 650000 + 0 + 180000, while the evaluation total is only 700000 + 350000
  // because 000660 never received a print.
  EXPECT_EQ(store.TotalBuyAmtCalc(), 830000);
  EXPECT_EQ(store.TotalCreditBuyAmtCalc(), 0);

  // Prints of stocks not held, and prints without a price, change nothing.
  Core->InjectCheItem(Print("035720", 50000));
  // A print with price 0 is ignored, so the earlier values and totals remain.
  Core->InjectCheItem(Print("005930", 0));
  EXPECT_TRUE(events.Take().empty());
  EXPECT_EQ(c->EvalAmt, 700000);
  EXPECT_EQ(store.TotalPLChange(), 400000);
}

TEST_F(TradingStoresTest, BalanceQuestionsOfTheOrderWindow) {
  TJangoItems& store = *Core->JangoItems;
  auto cash = Holding("005930", TMoneyType::mCash, 0, 10, 650000);
  cash->MesuPrice = 65000;
  cash->SetMedoQty(8);
  auto credit1 = Holding("005930", TMoneyType::mCredit, 46086, 5, 0);
  auto credit2 = Holding("005930", TMoneyType::mCredit, 46090, 3, 0);
  credit2->SetMedoQty(2);
  for (auto* h : {&cash, &credit1, &credit2}) store.Add(*h);
  // The cash questions read the cash holding only: 10 held and 8 sellable. A stock that is not
  // held gives 0.
  EXPECT_EQ(store.GetTotalCashQty("005930"), 10);
  EXPECT_EQ(store.JangoAvailQty("005930"), 8);
  EXPECT_EQ(store.JangoAvailQty("000660"), 0);
  // Credit lookups need the exact loan date; an unknown date gives 0.
  EXPECT_EQ(store.GetSellAvailQty("005930", TMoneyType::mCredit, 46090), 2);
  EXPECT_EQ(store.GetSellAvailQty("005930", TMoneyType::mCredit, 1), 0);
  EXPECT_EQ(store.GetUnitPrice("005930", TMoneyType::mCash, 0), 65000);
  EXPECT_EQ(store.JangoItemCount("005930"), 3);
  // The credit totals add both credit holdings: sellable 5 + 2 = 7 and held 5 + 3 = 8.
  // JangoItemCount counts all three holdings.
  EXPECT_EQ(store.GetCreditItemAvailQty("005930"), 7);
  EXPECT_EQ(store.GetCreditItemTotalQty("005930"), 8);
}

TEST_F(TradingStoresTest, HoldingQuantitiesAndNames) {
  TJangoItem j;
  // Setting a quantity raises the change flag only when the new value differs from the stored one.
  j.SetTotalQty(10);
  EXPECT_TRUE(j.IsTotalQtyChanged);
  EXPECT_EQ(j.MaxTotalQty(), 10);
  EXPECT_EQ(j.TotalBuyQty, 10);  // seeded once
  j.SetTotalQty(10);
  EXPECT_FALSE(j.IsTotalQtyChanged);
  // MaxTotalQty keeps the highest quantity seen, so after 10 and then 4 the ratio is 4 / 10 = 0.4.
  // Setting 12 raises the maximum.
  j.SetTotalQty(4);
  EXPECT_EQ(j.MaxTotalQty(), 10);
  EXPECT_DOUBLE_EQ(j.MaxTotalQtyRatio(), 0.4);
  j.SetTotalQty(12);
  EXPECT_EQ(j.MaxTotalQty(), 12);
  EXPECT_EQ(j.TotalBuyQty, 10);
  j.TotalSellQty = 6;
  // TotalQtyCalc gives 10 - 6 = 4. Its ratio of 0.4 equals 4 / 10, not 4 over the maximum of 12.
  EXPECT_EQ(j.TotalQtyCalc(), 4);
  EXPECT_DOUBLE_EQ(j.TotalQtyRatioCalc(), 0.4);
  j.SetMedoQty(3);
  EXPECT_TRUE(j.IsMedoQtyChanged);
  j.SetMedoQty(3);
  EXPECT_FALSE(j.IsMedoQtyChanged);
  j.SetTotalQty(12);
  // IsChanged is false once the last total and sellable updates both left their values unchanged.
  // SetIsChanged(true) raises both flags.
  EXPECT_FALSE(j.IsChanged());
  j.SetIsChanged(true);
  EXPECT_TRUE(j.IsTotalQtyChanged && j.IsMedoQtyChanged);

  j.ItemName = "삼성전자";
  EXPECT_EQ(j.ItemNameForDisp(), "삼성전자");
  j.MoneyType = TMoneyType::mCredit;
  // The star prefix appears only for a credit holding with a loan date, and it is not added twice.
  EXPECT_EQ(j.ItemNameForDisp(), "삼성전자");  // credit without a loan date
  j.LoanDate = 46086;
  EXPECT_EQ(j.ItemNameForDisp(), "*삼성전자");
  j.ItemName = "*삼성전자";
  EXPECT_EQ(j.ItemNameForDisp(), "*삼성전자");

  j.ItemCode = "005930";
  // ApplyCheItem ignores a price of 0 and prints of other codes.
  j.ApplyCheItem(Print("005930", 0));
  EXPECT_EQ(j.CurrPrice, 0);
  j.ApplyCheItem(Print("000660", 100));
  EXPECT_EQ(j.CurrPrice, 0);
  j.ApplyCheItem(Print("005930", 70000, 500));
  EXPECT_EQ(j.CurrPrice, 70000);
  EXPECT_EQ(j.EvalAmt, 0);  // nothing recomputed
  // TaxAndFeeAmtCalc returns the stored 9 while fee and tax are 0. Once FeeAmt is set, the 9 is no
  // longer used and the result is 5.
  j.TaxAndFeeAmt = 9;
  EXPECT_EQ(j.TaxAndFeeAmtCalc(), 9);
  j.FeeAmt = 5;
  EXPECT_EQ(j.TaxAndFeeAmtCalc(), 5);
}

// ---- today's orders --------------------------------------------------------------------------

TEST_F(TradingStoresTest, TodaysOrdersReloadByMarkAndSweep) {
  test::TFakeClock clock(EncodeDateTime(2026, 3, 5, 10, 0, 0, 0));
  TTodayOrderItems& store = *Core->TodayOrderItems;
  test::TEventLog events;
  events.Watch<TTodayOrderItem>("today", [](const auto& t) { return t ? t->Key() : "-"; }).Start();
  // Reloads by mark and sweep. ClearTimeStamps clears every mark, and each order in the new list
  // is stamped with Now() and announced. ClearItemsByTimeStamp then removes the orders left
  // unmarked.
  const auto reload = [&](std::vector<int32_t> AOrderNos) {
    store.BeginUpdate();
    store.ClearTimeStamps();
    for (int32_t no : AOrderNos) {
      auto fresh = std::make_unique<TTodayOrderItem>();
      fresh->order_no = no;
      store.Add(fresh);  // an order already stored stays, the fresh copy is dropped
      const auto item = store.Find(std::to_string(no));
      item->TimeStamp = Now();
      store.Updated(item);
    }
    store.ClearItemsByTimeStamp();
    store.EndUpdate();
  };
  // Only the Updated calls show in the log; Add posts nothing here.
  reload({11, 12, 13});
  EXPECT_EQ(events.Take(), (TLines{"today:BeginUpdate:-", "today:수정:11", "today:수정:12",
                                   "today:수정:13", "today:EndUpdate:-"}));
  // Orders 11 and 13 are missing from the second list, so the sweep removes them and keeps 12 and
  // 14.
  reload({12, 14});
  EXPECT_EQ(events.Take(),
            (TLines{"today:BeginUpdate:-", "today:수정:12", "today:수정:14", "today:EndUpdate:-"}));
  EXPECT_EQ(store.Count(), 2);
  EXPECT_FALSE(store.Exists("11"));
  EXPECT_TRUE(store.Exists("14"));

  // Clearing the marks without restamping sweeps every order.
  store.ClearTimeStamps();
  store.ClearItemsByTimeStamp();
  EXPECT_EQ(store.Count(), 0);
  EXPECT_TRUE(events.Take().empty());  // removals are never announced
}

TEST_F(TradingStoresTest, TodaysOrderFigures) {
  TTodayOrderItem t;
  // With no original order number the text is empty rather than "0".
  EXPECT_EQ(t.OrgOrderNoText(), "");
  t.org_order_no = 77;
  EXPECT_EQ(t.OrgOrderNoText(), "77");
  t.contract_cnt = 3000;
  t.contract_price = 1000000;
  // 3000 * 1000000 = 3000000000 is outside the 32-bit signed range, so the amount is expected as a
  // 64-bit value.
  EXPECT_EQ(t.TotalCheAmt(), 3000000000LL);
  t.non_contract_cnt = 5000;
  t.order_price = 1000000;
  // The open amount is the open quantity times the order price: 5000 * 1000000.
  EXPECT_EQ(t.TotalMicheAmt(), 5000000000LL);
}

}  // namespace
}  // namespace vantora::oa
