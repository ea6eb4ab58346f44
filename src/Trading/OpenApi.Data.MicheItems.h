#pragma once
// The account's open (not fully executed) orders, one per order number. Besides the orders
// the store keeps each order's latest print of its stock, per-price open quantities
// refreshed four times a second for the order-book ladder, and the order amounts.

#include <boost/describe.hpp>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "OpenApi.Data.CheItems.h"
#include "OpenApi.Data.TradeItems.h"
#include "OpenApi.Module.HashedList.h"
#include "OpenApi.Types.h"

class QTimer;

namespace vantora::oa {

class TMicheItem : public TOpenApiObject {
 public:
  TMicheItem();

  TDateTime OrderTime = 0;  // given by the broker
  int64_t CheQty = 0;       // executed quantity
  TOrderType OrderType = TOrderType::otNone;
  int32_t OrderNo = 0;  // the key
  std::string ItemName;
  int64_t OrderPrice = 0;
  int64_t OrderQty = 0;
  std::string ItemCode;
  std::string OrgOrderNo;  // for a modification, the order it modifies
  int64_t ChePrice = 0;
  TOrderContractType OrderContractType = TOrderContractType::ctLimit;
  TDateTime LocalTimeStamp = 0;
  int32_t SeqNo = 0;
  bool IsMicheQtyChanged = false;
  TCheItem CheItem;  // the latest print of the order's stock
  TMoneyType MoneyType = TMoneyType::mCash;
  TUserType UserType = TUserType::utNone;
  TDateTime CreateTime = 0;  // local time of creation; the elapsed time counts from it
  bool IsCanceling = false;  // a cancel request is under way (the order windows' flag)
  TDateTime TimeStamp = 0;   // local time of the last event posted for the item
  std::string FullUserId;
  std::string AcctNo;

  // Open (unexecuted) quantity; the setter stores only a different value.
  int64_t MicheQty() const { return FMicheQty; }
  void SetMicheQty(int64_t AValue) {
    if (FMicheQty != AValue) FMicheQty = AValue;
  }

  std::string Key() const;
  const std::string& ItemNameForDisp() const { return ItemName; }
  int32_t ElasedSec() const;
  // "1:01:40", "2분05초", "59초", or "" before the first second.
  std::string ElasedTimeText() const;
  // Only a buy order that has stood five minutes or more may be cancelled without asking.
  bool IsSafeForCancel() const;
  bool IsTraderSafeForCancel() const {
    return IsSafeForCancel() && UserType == TUserType::utTrader;
  }

 private:
  int64_t FMicheQty = 0;

 public:
  BOOST_DESCRIBE_CLASS(TMicheItem, (),
                       (OrderTime, CheQty, OrderType, OrderNo, ItemName, OrderPrice, OrderQty,
                        ItemCode, OrgOrderNo, ChePrice, OrderContractType, LocalTimeStamp, SeqNo,
                        IsMicheQtyChanged, CheItem, MoneyType, UserType, CreateTime, IsCanceling,
                        TimeStamp, FullUserId, AcctNo),
                       (), (FMicheQty))
};

class TMicheItems : public TOpenApiHashedList<TMicheItem>, public IOpenApiSubscriber {
 public:
  static constexpr int StatsIntervalMs = 250;

  explicit TMicheItems(bool AEventEnabled);
  ~TMicheItems() override;

  // The open quantity at that price from the last statistics pass, 0 when none.
  int64_t HogaPriceMicheCount(const std::string& AItemCode, int64_t APrice) const;
  int32_t ItemCodeCount(const std::string& AItemCode) const;
  // Sums of open quantity x price (a market order is valued at the stock's current price,
  // 0 without a stored trade item).
  int64_t TotalMicheAmtCalc() const;
  int64_t TotalBuyMicheAmtCalc() const;
  int64_t TotalSellMicheAmtCalc() const;

  // Recomputes the per-price open quantities; the timer calls it every 250 ms.
  void UpdateHogaStats();
  bool IsStatsTimerActive() const;

  void OnCheItem(const TOpenApiEvent<TCheItem>& AEvent);
  void OnTradeItemEvent(const TOpenApiEvent<TTradeItem>& AEvent);

  void GetOpenApiSubscriptions(TOpenApiSubscriptions& AList) override;

 protected:
  std::string ItemKey(const TItemPtr& AItem) const override { return AItem ? AItem->Key() : ""; }
  void PostItemEvent(TOpenApiEventType AEventType, const TItemPtr& AItem) override;

 private:
  int64_t SumAmt(const TOrderType* ASide) const;
  static std::string StatsKey(const std::string& AItemCode, int64_t APrice);

  std::unique_ptr<QTimer> FStatsTimer;
  std::unordered_map<std::string, int64_t> FHogaStatsDic;
};

}  // namespace vantora::oa
