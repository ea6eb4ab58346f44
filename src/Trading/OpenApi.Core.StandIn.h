#pragma once
// A brokerage core with no broker behind it: a script decides its answers, and a caller
// (a test, or the order window's demo mode) reports what a broker would report: accounts,
// trade items, prints, order books, order notices, open orders, holdings and today's orders.
// It journals what it is asked (never a password). Main thread only, like every core.
//
// With SimulateOrders set it also plays the broker's side of an order: an accepted buy or
// sell becomes an open order with its notices, FillOrder executes it, and a cancel removes
// it; an order for no shares is refused. Bad input from the script (a book out of order, a
// price below zero, an order number it does not hold) is refused with one log line and
// changes nothing.

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "OpenApi.Core.h"

namespace vantora::oa {

// One side-by-side order book as a broker reports it: index 0 is each side's best price.
struct TStandInBook {
  std::vector<THogaLineData> Sells;
  std::vector<THogaLineData> Buys;
  TDateTime Time = 0;  // the broker's quote time; 0: now
  bool IsFromTR = false;
};

class TStandInOpenApiCore : public TOpenApiCore {
 public:
  explicit TStandInOpenApiCore(TOpenApiType AOpenApiType = TOpenApiType::oatYuanta);

  // --- what the core was asked
  std::vector<std::string> Calls;  // "SendOrder:005930", "RequestMicheItems", ...
  std::vector<TOrderParams> Orders;
  std::vector<int32_t> CancelledOrderNos;
  int RequestTimerTicks = 0;
  int AccountTimerTicks = 0;

  // --- the script
  std::map<std::string, std::string> AccountPasswords;  // account -> the password it accepts
  std::deque<TOrderResult> OrderResults;                // next answers; empty: success, numbered
  bool DeferResults = false;                            // keep answers until DeliverPending()
  int32_t NextOrderNo = 1000;
  std::map<std::string, int64_t> RealtimeCodes;  // registered code -> extra value
  bool SimulateOrders = false;                   // play the broker's side of orders

  // Delivers the answers kept while DeferResults was set, in order.
  void DeliverPending();

  // --- what a broker would report
  std::shared_ptr<TAccount> AddAccount(const std::string& AAcctNo, const std::string& AName);
  std::shared_ptr<TTradeItem> AddTradeItem(const std::string& ACode, const std::string& AName,
                                           int64_t ACurrPrice, int64_t AULPrice = 0,
                                           int64_t ADLPrice = 0);
  // Stores the print on the trade item (when stored) and posts it.
  void InjectCheItem(const TCheItem& ACheItem);
  void PostTradeItem(const std::string& ACode);
  void InjectRTOrder(const TRTOrderData& AData);
  void SetConnected(bool AConnected);
  // Posts the stored book of the code.
  void PostHogaLines(const std::string& ACode);
  // Writes a whole book (lines and totals) and posts it. Refused with one log line, the
  // stored book unchanged: a price below zero, a quantity below zero, a priced level after
  // an empty one, or prices that do not move away from the spread (sells rising, buys
  // falling with the index).
  bool WriteBook(const std::string& ACode, const TStandInBook& ABook);
  // Posts a stock's recent prints, newest first (an order-book query's answer).
  void PostCheItems(const std::string& ACode, const std::vector<TCheItem>& AItems);

  // --- the account's stores, as a broker fills them
  std::shared_ptr<TMicheItem> AddMicheItem(const std::string& ACode, TOrderType AOrderType,
                                           int64_t APrice, int64_t AQty, int32_t AOrderNo = 0);
  std::shared_ptr<TJangoItem> AddJangoItem(const std::string& ACode, int64_t AQty,
                                           int64_t AMesuPrice,
                                           TMoneyType AMoneyType = TMoneyType::mCash,
                                           TDateTime ALoanDate = 0);
  // A reload of today's orders: the store keeps exactly these (mark and sweep).
  void LoadTodayOrders(const std::vector<TTodayOrderItem>& AOrders);
  // Executes part or all of an open order at a price: an rosChekeyol notice, the open
  // quantity lowered, the order removed once nothing is open. False (one log line) when
  // the order is not held or the quantity is not above 0.
  bool FillOrder(int32_t AOrderNo, int64_t AQty, int64_t APrice);

  // --- the core's operations
  void CheckAcctPwd(const TAcctPwdInParams& AParams) override;
  void RequestMicheItems(int32_t AExtra) override;
  void RequestKiwoomAccountState(const TDoneProc& AOnDone) override;
  void RequestAccountState1(const TDoneProc& AOnDone) override;
  void RequestAccountState2(const TDoneProc& AOnDone) override;
  void SendOrder(const TOrderParams& AParams, const TOrderResultProc& AOnResult) override;
  void SendCancelOrder(const std::shared_ptr<TMicheItem>& AItem,
                       const TOrderResultProc& AOnResult) override;
  void RequestItemData(uint8_t AKind, const std::string& AItemCode, int32_t AExtra) override;
  bool UnregisterRealtime(int64_t AExtra, const std::string& AItemCode) override;
  void IterateRealtimeCodes(const TRealtimeCodeProc& AProc) override;
  void RequestTodayOrderItems(int32_t AExtra) override;
  void ShowAcctPwdDialog() override;

  static constexpr const char* NoSuchOrderText = "주문이 없습니다.";
  static constexpr const char* NoQtyText = "주문 수량이 없습니다.";

 protected:
  void DoRequestTimer() override { ++RequestTimerTicks; }
  void DoAccountTimer() override { ++AccountTimerTicks; }

 private:
  TOrderResult NextResult();
  void Answer(const TOrderResultProc& AOnResult, const TOrderResult& AResult);
  void PostNotice(const TMicheItem& AItem, TRTOrderStatus AStatus, TOrderType AOrderType,
                  int64_t AChePrice, int64_t ACheQty);
  std::vector<std::pair<TOrderResultProc, TOrderResult>> FPending;
};

}  // namespace vantora::oa
