/*
 * Keeps the account's open orders keyed by order number and derives figures from them. Each
 * TMicheItem reports its age from its local creation time. The store rebuilds a per-price map of
 * open quantities on a 250 ms timer, sums open amounts on demand, and copies each incoming print
 * or trade-item quote onto every order of that stock. The constructor starts the timer and
 * registers with the hub. The destructor stops the timer before unregistering, so no refresh or
 * delivery reaches a store whose items are being destroyed.
 */
#include "OpenApi.Data.MicheItems.h"

#include <QTimer>

#include "OpenApi.Core.h"
#include "Platform.DateTime.h"
#include "Platform.Format.h"
#include "Platform.Guard.h"
#include "Utils.MyDebug.h"

namespace vantora::oa {

TMicheItem::TMicheItem() : CreateTime(Now()) {}

// The order number as decimal text, e.g. 123 gives "123"; ItemKey uses it as the item's hash key.
std::string TMicheItem::Key() const { return Format("%d", {OrderNo}); }

int32_t TMicheItem::ElasedSec() const {
  return static_cast<int32_t>(SecondsBetween(Now(), CreateTime));
}

std::string TMicheItem::ElasedTimeText() const {
  // The age is split into hours, minutes and seconds: 3700 s gives m = 61 and h = 1, printed as 1,
  // 61 % 60 = 1 and 3700 % 60 = 40.
  const int32_t s = ElasedSec();
  const int32_t m = s / 60;
  const int32_t h = m / 60;
  if (h > 0) return Format("%d:%.2d:%.2d", {h, m % 60, s % 60});
  if (m > 0) return Format("%d분%.2d초", {m, s % 60});
  if (s > 0) return Format("%d초", {s});
  return {};
}

bool TMicheItem::IsSafeForCancel() const {
  // 299 is exclusive, so an order 300 s old is the first to qualify; a sell order never does.
  return OrderType == TOrderType::otBuy && ElasedSec() > 299;
}

TMicheItems::TMicheItems(bool AEventEnabled)
    : TOpenApiHashedList(AEventEnabled), FStatsTimer(std::make_unique<QTimer>()) {
  FStatsTimer->setInterval(StatsIntervalMs);
  QObject::connect(FStatsTimer.get(), &QTimer::timeout,
                   [this] { Guarded("TMicheItems.OnStatsTimer", [this] { UpdateHogaStats(); }); });
  FStatsTimer->start();
  // Registration reads GetOpenApiSubscriptions, so from here on OnCheItem and OnTradeItemEvent
  // receive prints and trade-item events.
  OpenApiEvents().RegisterSubscriber(this);
}

TMicheItems::~TMicheItems() {
  FStatsTimer.reset();
  FHogaStatsDic.clear();
  OpenApiEvents().Unregister(this);
  DestroyItems();
}

void TMicheItems::GetOpenApiSubscriptions(TOpenApiSubscriptions& AList) {
  AList.Add(this, &TMicheItems::OnCheItem);
  AList.Add(this, &TMicheItems::OnTradeItemEvent);
}

bool TMicheItems::IsStatsTimerActive() const { return FStatsTimer && FStatsTimer->isActive(); }

std::string TMicheItems::StatsKey(const std::string& AItemCode, int64_t APrice) {
  // Code, price and a trailing bar, e.g. "X|70000|"; the bars keep code "X1" at price 5 apart from
  // code "X" at price 15.
  return Format("%s|%d|", {AItemCode, APrice});
}

void TMicheItems::UpdateHogaStats() {
  // The map is rebuilt from scratch on each pass, so a price whose orders all left the list drops
  // out. Two orders at one code and price with 10 and 5 open give 15.
  FHogaStatsDic.clear();
  for (const auto& item : List()) {
    // A negative open quantity is bad data; it must not pull a price's total down.
    if (item->MicheQty() <= 0) continue;
    FHogaStatsDic[StatsKey(item->ItemCode, item->OrderPrice)] += item->MicheQty();
  }
}

int64_t TMicheItems::HogaPriceMicheCount(const std::string& AItemCode, int64_t APrice) const {
  // Reads only the last pass, so the result can lag changes to the list by up to one timer
  // interval.
  const auto it = FHogaStatsDic.find(StatsKey(AItemCode, APrice));
  return it == FHogaStatsDic.end() ? 0 : it->second;
}

int32_t TMicheItems::ItemCodeCount(const std::string& AItemCode) const {
  int32_t n = 0;
  // Counts orders of the stock, not shares.
  for (const auto& item : List())
    if (item->ItemCode == AItemCode) ++n;
  return n;
}

int64_t TMicheItems::SumAmt(const TOrderType* ASide) const {
  int64_t sum = 0;
  for (const auto& item : List()) {
    // A null side takes both buy and sell orders.
    if (ASide && item->OrderType != *ASide) continue;
    const int64_t price = item->OrderContractType == TOrderContractType::ctMarket
                              ? OpenApiCore().TradeItems->GetCurrPrice(item->ItemCode)
                              : item->OrderPrice;
    // Negative quantities or prices are bad data and add nothing.
    if (item->MicheQty() <= 0 || price <= 0) continue;
    // E.g. 10 open at a limit of 5,000 adds 50,000. A market order whose stock has no stored trade
    // item gets price 0 and is skipped.
    sum += item->MicheQty() * price;
  }
  return sum;
}

int64_t TMicheItems::TotalMicheAmtCalc() const { return SumAmt(nullptr); }
int64_t TMicheItems::TotalBuyMicheAmtCalc() const {
  const TOrderType side = TOrderType::otBuy;
  // The side lives on this frame and is only read during the call.
  return SumAmt(&side);
}
int64_t TMicheItems::TotalSellMicheAmtCalc() const {
  const TOrderType side = TOrderType::otSell;
  return SumAmt(&side);
}

void TMicheItems::PostItemEvent(TOpenApiEventType AEventType, const TItemPtr& AItem) {
  if (AItem) {
    AItem->TimeStamp = Now();
    if ((AEventType == TOpenApiEventType::etAdd || AEventType == TOpenApiEventType::etUpdate) &&
        (AItem->MicheQty() < 0 || AItem->OrderPrice < 0))
      TMyDebug::Instance().DebugOutput(
          "TMicheItems.PostItemEvent|음수 수량 또는 가격은 합계에서 제외|OrderNo=%d|MicheQty=%d|"
          "OrderPrice=%d",
          {AItem->OrderNo, AItem->MicheQty(), AItem->OrderPrice}, false, true, "Warning");
  }
  OpenApiEvents().Post(this, AEventType, AItem);
  // Subscribers of the add event see the order before its print is filled in.
  if (AEventType == TOpenApiEventType::etAdd && AItem)
    OpenApiCore().TradeItems->GetCheItem(AItem->ItemCode, AItem->CheItem);
}

void TMicheItems::OnCheItem(const TOpenApiEvent<TCheItem>& AEvent) {
  const TCheItem& che = AEvent.Data();
  // Every order of the print's stock gets the whole record; orders of other stocks keep theirs.
  for (const auto& item : List())
    if (item->ItemCode == che.ItemCode) item->CheItem = che;
}

void TMicheItems::OnTradeItemEvent(const TOpenApiEvent<TTradeItem>& AEvent) {
  const auto& trade = AEvent.Data();
  // An event without a trade item is ignored; otherwise the item's stored print is copied, not
  // rebuilt from its quote fields.
  if (!trade) return;
  const TCheItem che = trade->CheItem();
  for (const auto& item : List())
    if (item->ItemCode == che.ItemCode) item->CheItem = che;
}

}  // namespace vantora::oa
