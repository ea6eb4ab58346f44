#include "OpenApi.Core.Demo.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "Client.MySettings.h"
#include "Data.StockItems.h"
#include "OpenApi.Utils.HogaHelper.h"
#include "Platform.DateTime.h"
#include "Platform.Format.h"
#include "Platform.Guard.h"
#include "Protocols.Messages.h"

namespace vantora::oa {

namespace {

bool IsBuy(const TMicheItem& AOrder) { return AOrder.OrderType == TOrderType::otBuy; }
bool IsMarket(TOrderContractType AType) { return AType == TOrderContractType::ctMarket; }

}  // namespace

// Sets up the demo account with its display number, password and deposit, marks the core
// connected, and routes every live tick message to OnLiveTick through Guarded; the subscription is
// kept in FTicks.
TDemoOpenApiCore::TDemoOpenApiCore(const std::string& AAcctPwd)
    : TStandInOpenApiCore(TOpenApiType::oatYuanta) {
  SimulateOrders = true;
  if (const auto account = AddAccount(DemoAcctNo, "모의계좌"))
    account->AcctNoForDisp = DemoAcctNoForDisp;
  AccountPasswords[DemoAcctNo] = AAcctPwd;
  TOpenApiLibData::Instance().SetDepositInfo(TDepositInfo::Create(DemoCashAmt, DemoCashAmt));
  ConnStatus = TConnOpenApiStatus::oasConnected;
  FTicks = SubscribeScoped<TMsgCheDataRemote>(
      TMessageManager::DefaultManager(), [this](const TMsgCheDataRemote& AMsg) {
        Guarded("TDemoOpenApiCore.OnLiveTick", [&] { OnLiveTick(AMsg.Value()); });
      });
}

// The best bid sits at the price and the best ask one tick above it, then each level steps one
// tick outward, for up to MaxHogaLines levels. With a price of 10000 and a unit of 10, seed is
// 1000, so the first level holds 116 to sell and 131 to buy.
void TDemoOpenApiCore::WriteBookAround(const std::string& ACode, int64_t APrice, bool AIsFromTR) {
  const auto item = TradeItems->Find(ACode);
  if (!item || APrice <= 0) return;
  TStandInBook book;
  int32_t ask = LimitedPriceByHogaOffset(item, static_cast<int32_t>(APrice), 1);
  int32_t bid = static_cast<int32_t>(APrice);
  // At the upper limit nobody sells: the asks stay empty.
  const bool noAsks = ask == bid;
  // Quantities that differ from level to level and from price to price.
  const int64_t seed = APrice / std::max<int32_t>(1, THogaHelper::HogaUnit(bid));
  for (int i = 0; i < THogaMan::Instance().MaxHogaLines(); ++i) {
    if (!noAsks) book.Sells.push_back({ask, 0, 100 + 37 * i + (seed + 3 * i) % 41, 0});
    book.Buys.push_back({bid, 0, 120 + 41 * i + (seed + 5 * i) % 43, 0});
    const int32_t nextAsk = LimitedPriceByHogaOffset(item, ask, 1);
    const int32_t nextBid = LimitedPriceByHogaOffset(item, bid, -1);
    // The limits end the book.
    if (nextAsk == ask || nextBid == bid) break;
    ask = nextAsk;
    bid = nextBid;
  }
  book.IsFromTR = AIsFromTR;
  WriteBook(ACode, book);
}

// Builds a trade item from the stored stock data; false when the stock is unknown or has no usable
// price. Missing limits become plus and minus 30 percent of the standard price: for 10000 that is
// 13000 and 7000 before normalizing.
bool TDemoOpenApiCore::MakeTradeItem(const std::string& AItemCode) {
  const TStockItemPtr stock = TStockItems::Instance().Find(AItemCode);
  if (!stock) return false;
  const TStockData& d = stock->StockData();
  const TCandle& c = d.Candle();
  const int32_t stdPrice = d.SP > 0 ? d.SP : c.C;
  const int32_t price = THogaHelper::GetNormalizedPrice(c.C > 0 ? c.C : stdPrice);
  if (price <= 0 || stdPrice <= 0) return false;
  const int32_t ul = d.UP > 0 ? d.UP : THogaHelper::GetNormalizedPrice(stdPrice * 13 / 10);
  const int32_t dl = d.DP > 0 ? d.DP : THogaHelper::GetNormalizedPriceUp(stdPrice * 7 / 10);
  auto item = AddTradeItem(AItemCode, stock->StockName(), price, ul, dl);
  if (!item) return false;
  item->StdPrice = stdPrice;
  item->PrevClosePrice = stdPrice;
  item->Change = price - stdPrice;
  item->ChangeRate = stdPrice > 0 ? (price - stdPrice) * 100.0 / stdPrice : 0;
  item->OpenPrice = c.O > 0 ? c.O : price;
  item->HighPrice = c.H > 0 ? c.H : price;
  item->LowPrice = c.L > 0 ? c.L : price;
  item->TradeVol = static_cast<int64_t>(c.V);
  item->MarketType =
      d.MT == vantora::TMarketType::mtKOSDAQ ? TMarketType::mtKosdaq : TMarketType::mtKospi;
  // Seeds the day's volume so that the first live tick counts only what traded after it.
  FTickVolume[AItemCode] = c.V;
  // The quote starts from the item's current print, is refreshed from the item, gets its code and
  // name, and is stored back marked as coming from a TR.
  TCheItem che = item->CheItem();
  item->UpdateCheItem(che);
  che.ItemCode = AItemCode;
  che.ItemName = item->Name;
  che.IsFromTR = true;
  item->SetCheItem(che);
  WriteBookAround(AItemCode, price, true);
  PostTradeItem(AItemCode);
  return true;
}

// Only kind 0 with a code is handled here. A known item only has its quote and book posted again;
// an unknown one is built.
void TDemoOpenApiCore::RequestItemData(uint8_t AKind, const std::string& AItemCode,
                                       int32_t AExtra) {
  TStandInOpenApiCore::RequestItemData(AKind, AItemCode, AExtra);
  if (AKind != 0 || AItemCode.empty()) return;
  if (TradeItems->Find(AItemCode)) {
    PostTradeItem(AItemCode);
    PostHogaLines(AItemCode);
    return;
  }
  MakeTradeItem(AItemCode);
}

// ---- orders --------------------------------------------------------------------------------

void TDemoOpenApiCore::SendOrder(const TOrderParams& AParams, const TOrderResultProc& AOnResult) {
  // Only buy and sell orders with a positive quantity are checked; any other order type goes
  // straight to the base.
  const bool buy = AParams.OrderType == TOrderType::otBuy;
  const bool sell = AParams.OrderType == TOrderType::otSell;
  const auto trade = TradeItems->Find(AParams.ItemCode);
  // The cash a buy holds back: at its limit, or at the upper limit when at market.
  const int64_t heldPrice =
      IsMarket(AParams.OrderContractType) && trade ? trade->ULPrice : AParams.OrderPrice;
  // A buy of 10 at 5000 needs 50000 in cash; a market buy is held at the upper limit price
  // instead.
  if (AParams.OrderQty > 0 && (buy || sell)) {
    std::string refusal;
    if (sell && AParams.OrderQty > JangoItems->JangoAvailQty(AParams.ItemCode))
      refusal = NotSellableText;
    TDepositInfo cash;
    GetDepositInfo(cash);
    if (buy && AParams.OrderQty * heldPrice > cash.CashAmt) refusal = NoCashText;
    if (!refusal.empty()) {
      if (AOnResult) AOnResult(TOrderResult{false, 0, refusal, {}, {}});
      return;
    }
  }
  // With DeferResults the base answers by itself, and none of the cash, holding or today-order
  // bookkeeping below runs.
  if (DeferResults) {
    TStandInOpenApiCore::SendOrder(AParams, AOnResult);
    return;
  }
  TOrderResult answer;
  // The answer is read right after the call, so this path needs the base to call back before it
  // returns. The order is then found by its order number written as text.
  TStandInOpenApiCore::SendOrder(AParams, [&answer](const TOrderResult& R) { answer = R; });
  const auto order = answer.Success ? MicheItems->Find(Format("%d", {answer.OrderNo})) : nullptr;
  if (order) {
    AddTodayOrder(*order, order->OrderType, order->OrderNo, 0, order->OrderQty, "접수");
    if (buy) {
      // The cash is held back at heldPrice and remembered per order, so a fill or a cancel
      // releases exactly what was taken.
      FHeldPrice[order->OrderNo] = heldPrice;
      ChangeCash(-order->OrderQty * heldPrice);
    }
    if (sell) {
      if (const auto held = JangoItems->FindCash(order->ItemCode)) {
        // A sell lowers the sellable quantity at once, never below 0.
        held->SetMedoQty(std::max<int64_t>(0, held->MedoQty() - order->OrderQty));
        JangoItems->Updated(held);
      }
      PostTradeItem(order->ItemCode);  // the quote with what is sellable now
    }
    PostTodayOrders();
  }
  // The caller hears of the acceptance before any fill that MatchBook makes.
  if (AOnResult) AOnResult(answer);
  // A marketable order trades at once against the book.
  if (order) MatchBook(order->ItemCode);
}

// The open quantity is read before cancelling, because a successful cancel takes the order out of
// MicheItems.
void TDemoOpenApiCore::SendCancelOrder(const std::shared_ptr<TMicheItem>& AItem,
                                       const TOrderResultProc& AOnResult) {
  const auto held = AItem ? MicheItems->Find(AItem->Key()) : nullptr;
  const int64_t open = held ? held->MicheQty() : 0;
  if (DeferResults) {
    TStandInOpenApiCore::SendCancelOrder(AItem, AOnResult);
    return;
  }
  TOrderResult answer;
  TStandInOpenApiCore::SendCancelOrder(AItem, [&answer](const TOrderResult& R) { answer = R; });
  // The bookkeeping runs only when the cancel really took the order out of the store.
  if (held && answer.Success && !MicheItems->Find(held->Key())) {
    // What the order held back comes free again.
    if (IsBuy(*held)) {
      // Seven open shares held at 5000 give 35000 back. An order number without an entry reads as
      // 0 here, and the erase then drops it again.
      ChangeCash(open * FHeldPrice[held->OrderNo]);
      FHeldPrice.erase(held->OrderNo);
    } else if (const auto jango = JangoItems->FindCash(held->ItemCode)) {
      // Sellable quantity comes back, capped at what is held.
      jango->SetMedoQty(std::min(jango->TotalQty(), jango->MedoQty() + open));
      JangoItems->Updated(jango);
    }
    if (const auto today = TodayOrderItems->Find(held->Key())) {
      today->non_contract_cnt = 0;
      today->mod_can_cnt = static_cast<int32_t>(open);
    }
    // The cancel is listed as its own entry that points to the original order number.
    AddTodayOrder(*held, TOrderType::otCancel, answer.OrderNo, held->OrderNo, open, "확인");
    PostTodayOrders();
  }
  if (AOnResult) AOnResult(answer);
}

void TDemoOpenApiCore::RequestTodayOrderItems(int32_t AExtra) {
  TStandInOpenApiCore::RequestTodayOrderItems(AExtra);
  PostTodayOrders();
}

// An entry with an original order number is a follow-up such as a cancel: it keeps the original
// order type and has nothing unfilled. A new order has its whole quantity unfilled.
void TDemoOpenApiCore::AddTodayOrder(const TMicheItem& AOrder, TOrderType AOrderType,
                                     int32_t AOrderNo, int32_t AOrgOrderNo, int64_t AQty,
                                     const char* AStatus) {
  auto item = std::make_shared<TTodayOrderItem>();
  item->order_no = AOrderNo;
  item->org_order_no = AOrgOrderNo;
  item->jong_code = AOrder.ItemCode;
  item->ItemCode = AOrder.ItemCode;
  item->ItemName = AOrder.ItemName;
  item->OrderType = AOrderType;
  item->OrgOrderType = AOrgOrderNo > 0 ? AOrder.OrderType : TOrderType::otNone;
  item->OrderContractType = AOrder.OrderContractType;
  item->MoneyType = AOrder.MoneyType;
  item->order_cnt = static_cast<int32_t>(AQty);
  item->order_price = static_cast<int32_t>(AOrder.OrderPrice);
  item->non_contract_cnt = AOrgOrderNo > 0 ? 0 : static_cast<int32_t>(AQty);
  item->order_proc_gubun = AStatus;
  item->TimeStamp = Now();
  TodayOrderItems->Add(item);
}

void TDemoOpenApiCore::PostTodayOrders() {
  OpenApiEvents().Post(this, TOpenApiEventType::etNone, TodayOrderItems);
}

// Cash can go up or down; MaxCashAmt only ever rises. Every change is stored and then announced.
void TDemoOpenApiCore::ChangeCash(int64_t ADelta) {
  TDepositInfo cash;
  GetDepositInfo(cash);
  cash.CashAmt += ADelta;
  cash.MaxCashAmt = std::max(cash.MaxCashAmt, cash.CashAmt);
  TOpenApiLibData::Instance().SetDepositInfo(cash);
  TOpenApiLibData::Instance().PostDepositInfoEvent();
}

// ---- the market ----------------------------------------------------------------------------

void TDemoOpenApiCore::PostPrint(const std::string& ACode, int64_t APrice, int64_t AQty,
                                 TCheType ACheType, TDateTime ATime) {
  // Builds a print from the item's day values plus this trade. The day's high, low, volume and
  // amount include it, and a time of 0 means now.
  const auto item = TradeItems->Find(ACode);
  if (!item) return;
  TCheItem che;
  che.ItemCode = ACode;
  che.ItemName = item->Name;
  che.CurrPrice = APrice;
  che.StdPrice = item->StdPrice;
  che.Change = APrice - item->StdPrice;
  che.ChangeRate = item->StdPrice > 0 ? che.Change * 100.0 / item->StdPrice : 0;
  che.OpenPrice = item->OpenPrice > 0 ? item->OpenPrice : APrice;
  che.HighPrice = std::max(item->HighPrice, APrice);
  che.LowPrice = item->LowPrice > 0 ? std::min(item->LowPrice, APrice) : APrice;
  che.ULPrice = item->ULPrice;
  che.DLPrice = item->DLPrice;
  che.CVolume = AQty;
  che.CVolAmt = AQty * APrice;
  che.CheType = ACheType;
  che.Volume = item->TradeVol + AQty;
  che.TradeAmt = item->TradeAmt + AQty * APrice;
  che.CheTime = ATime > 0 ? ATime : Now();
  che.LocalTimeStamp = Now();
  InjectCheItem(che);
}

// Prices outside the limits are clamped to them. The print counts as a sell when it is below the
// item's current price, otherwise as a buy.
void TDemoOpenApiCore::OnLiveTick(const TNetCheData& ATick) {
  const auto item = TradeItems->Find(ATick.SC);
  if (!item || ATick.Candle.C <= 0) return;
  int64_t price = ATick.Candle.C;
  if (item->ULPrice > 0) price = std::min(price, item->ULPrice);
  if (item->DLPrice > 0) price = std::max(price, item->DLPrice);
  // The tick's own volume: what the day's volume grew by since the last tick.
  uint64_t& last = FTickVolume[ATick.SC];
  // With a last volume of 5000 and a tick at 5300, the print is 300. On the first tick, or when
  // the volume did not grow, it is 1.
  const int64_t volume =
      last > 0 && ATick.Candle.V > last ? static_cast<int64_t>(ATick.Candle.V - last) : 1;
  // The max keeps a lower cumulative value from resetting the baseline.
  last = std::max(last, static_cast<uint64_t>(ATick.Candle.V));
  const TCheType side = price < item->CurrPrice ? TCheType::ctSell : TCheType::ctBuy;
  PostPrint(ATick.SC, price, volume, side, ATick.Candle.T);
  // The book is rebuilt around the new price first, so MatchBook matches against the new book.
  WriteBookAround(ATick.SC, price, false);
  // The orders the trade came to first, at their own price; then what the new book reaches.
  MatchTick(ATick.SC, price, volume);
  MatchBook(ATick.SC);
}

// Copies the current book, then walks each open order in the order of entry against the opposite
// side, best level first. For example, a buy of 50 at 10100 against asks of 30 at 10000 and 40 at
// 10100 fills 30 at 10000 and 20 at 10100, leaving 20 at 10100.
void TDemoOpenApiCore::MatchBook(const std::string& ACode) {
  const auto lines = THogaMan::Instance().FindHogaLines(ACode);
  if (!lines) return;
  TStandInBook book;
  for (int32_t i = 0; i < lines->MaxHogaLines(); ++i) {
    book.Sells.push_back(lines->SellHogaLine(i)->Data());
    book.Buys.push_back(lines->BuyHogaLine(i)->Data());
  }
  bool taken = false;
  // A snapshot in order of entry: a fill may remove an order from the store.
  const std::vector<std::shared_ptr<TMicheItem>> orders(MicheItems->List());
  for (const auto& order : orders) {
    if (order->ItemCode != ACode || order->MicheQty() <= 0) continue;
    const bool buy = IsBuy(*order);
    if (!buy && order->OrderType != TOrderType::otSell) continue;
    const bool market = IsMarket(order->OrderContractType);
    for (THogaLineData& level : buy ? book.Sells : book.Buys) {
      // A level with no price ends the side, since the levels beyond it are empty too.
      if (order->MicheQty() <= 0 || level.Price <= 0) break;
      const bool reached =
          market || (buy ? level.Price <= order->OrderPrice : level.Price >= order->OrderPrice);
      if (!reached) break;
      const int64_t qty = std::min(order->MicheQty(), level.Vol);
      // A level already emptied by an earlier order is skipped, not treated as the end of the
      // side.
      if (qty <= 0) continue;
      level.Vol -= qty;
      level.VolChange = -qty;
      taken = true;
      Fill(order, qty, level.Price, true);
    }
  }
  // With nothing taken the book is left as it is.
  if (!taken) return;
  // The levels that were taken whole leave the book.
  for (auto* side : {&book.Sells, &book.Buys}) {
    side->erase(std::remove_if(side->begin(), side->end(),
                               [](const THogaLineData& L) { return L.Price <= 0 || L.Vol <= 0; }),
                side->end());
  }
  // The rewritten book keeps the time of the lines it came from.
  book.Time = lines->Data.Time;
  WriteBook(ACode, book);
}

// The tick's volume is shared among the open orders in the order of entry until it runs out. A
// market order fills at the tick's price and a limit order at its own price.
void TDemoOpenApiCore::MatchTick(const std::string& ACode, int64_t APrice, int64_t AVolume) {
  const std::vector<std::shared_ptr<TMicheItem>> orders(MicheItems->List());
  for (const auto& order : orders) {
    if (AVolume <= 0) break;
    if (order->ItemCode != ACode || order->MicheQty() <= 0) continue;
    const bool buy = IsBuy(*order);
    if (!buy && order->OrderType != TOrderType::otSell) continue;
    const bool market = IsMarket(order->OrderContractType);
    if (!market && (buy ? APrice > order->OrderPrice : APrice < order->OrderPrice)) continue;
    // A resting limit order trades at its own price when the market comes to it.
    const int64_t qty = std::min(order->MicheQty(), AVolume);
    AVolume -= qty;
    // The tick's print already shows this trade.
    Fill(order, qty, market ? APrice : order->OrderPrice, false);
  }
}

// The order is copied first, because FillOrder may take a fully filled order out of the store.
void TDemoOpenApiCore::Fill(const std::shared_ptr<TMicheItem>& AOrder, int64_t AQty, int64_t APrice,
                            bool APrint) {
  const TMicheItem order = *AOrder;
  if (!FillOrder(order.OrderNo, AQty, APrice)) return;
  const int64_t amount = AQty * APrice;
  if (IsBuy(order)) {
    // The cash held back at the order's price, less what the fill cost.
    const auto held = FHeldPrice.find(order.OrderNo);
    // Three shares held at 10100 but filled at 10000 give back 300; without a recorded price
    // nothing extra comes back.
    const int64_t heldPrice = held != FHeldPrice.end() ? held->second : APrice;
    ChangeCash(AQty * heldPrice - amount);
    if (!MicheItems->Find(order.Key())) FHeldPrice.erase(order.OrderNo);
    if (const auto jango = JangoItems->FindCash(order.ItemCode)) {
      jango->SetTotalQty(jango->TotalQty() + AQty);
      jango->SetMedoQty(jango->MedoQty() + AQty);
      jango->TotalBuyQty += AQty;
      jango->MesuAmt += amount;
      // The average buy price is recomputed from the new cost and the total held quantity.
      jango->MesuPrice = jango->TotalQty() > 0 ? jango->MesuAmt / jango->TotalQty() : 0;
      jango->ProcessRealtimeData();
      JangoItems->Updated(jango);
      JangoItems->UpdateSummary();
    } else {
      AddJangoItem(order.ItemCode, AQty, APrice);
    }
  } else {
    ChangeCash(amount);
    if (const auto jango = JangoItems->FindCash(order.ItemCode)) {
      // A sale lowers the holding, never below 0, and revalues the cost at the unchanged average
      // price. A holding that reaches 0 is removed.
      const int64_t left = std::max<int64_t>(0, jango->TotalQty() - AQty);
      jango->SetTotalQty(left);
      jango->TotalSellQty += AQty;
      jango->MesuAmt = jango->MesuPrice * left;
      if (left == 0) {
        JangoItems->Remove(jango);
      } else {
        jango->ProcessRealtimeData();
        JangoItems->Updated(jango);
      }
      JangoItems->UpdateSummary();
    }
  }
  // Today's entry shows the last fill's quantity and price plus the running total; the unfilled
  // count never drops below 0.
  if (const auto today = TodayOrderItems->Find(order.Key())) {
    today->contract_cnt = static_cast<int32_t>(AQty);
    today->contract_price = static_cast<int32_t>(APrice);
    today->sum_contract_cnt += static_cast<int32_t>(AQty);
    today->non_contract_cnt = std::max(0, today->non_contract_cnt - static_cast<int32_t>(AQty));
    today->order_proc_gubun = "체결";
    PostTodayOrders();
  }
  // Book fills post their own print; tick fills pass false because the tick's print already shows
  // them.
  if (APrint)
    PostPrint(order.ItemCode, APrice, AQty, IsBuy(order) ? TCheType::ctBuy : TCheType::ctSell, 0);
  // The quote again, with what is sellable now.
  PostTradeItem(order.ItemCode);
}

// Installs the demo core only when the setting asks for it and no broker's core is set. True also
// when it is already installed.
bool InstallDemoOpenApiCoreIfWanted() {
  if (dynamic_cast<TDemoOpenApiCore*>(&OpenApiCore())) return true;
  const TMySettings& s = TMySettings::Instance();
  if (!s.OrvaneTradingDemo()) return false;
  // A broker's own core stays.
  if (OpenApiCore().OpenApiType != TOpenApiType::oatNone) return false;
  SetOpenApiCore(std::make_shared<TDemoOpenApiCore>(s.OrvaneTradingDemoPwd()));
  return true;
}

}  // namespace vantora::oa
