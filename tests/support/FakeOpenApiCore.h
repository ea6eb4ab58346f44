#pragma once
// A scriptable brokerage core for the tests of the trading views and the order window.
// It records what it is asked (never a password), answers orders and password checks from
// a script, and lets a test inject what a broker would report: accounts, trade items,
// prints, order notices, connection changes and order books.

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "OpenApi.Core.h"

namespace vantora::test {

class TFakeOpenApiCore : public oa::TOpenApiCore {
 public:
  explicit TFakeOpenApiCore(TOpenApiType AOpenApiType = TOpenApiType::oatYuanta);

  // --- what the core was asked
  std::vector<std::string> Calls;  // "SendOrder:005930", "RequestMicheItems", ...
  std::vector<oa::TOrderParams> Orders;
  std::vector<int32_t> CancelledOrderNos;
  int RequestTimerTicks = 0;
  int AccountTimerTicks = 0;

  // --- the script
  std::map<std::string, std::string> AccountPasswords;  // account -> the password it accepts
  std::deque<oa::TOrderResult> OrderResults;            // next answers; empty: success, numbered
  bool DeferResults = false;                            // keep answers until DeliverPending()
  int32_t NextOrderNo = 1000;
  std::map<std::string, int64_t> RealtimeCodes;  // registered code -> extra value

  // Delivers the answers kept while DeferResults was set, in order.
  void DeliverPending();

  // --- what a broker would report
  std::shared_ptr<oa::TAccount> AddAccount(const std::string& AAcctNo, const std::string& AName);
  std::shared_ptr<oa::TTradeItem> AddTradeItem(const std::string& ACode, const std::string& AName,
                                               int64_t ACurrPrice, int64_t AULPrice = 0,
                                               int64_t ADLPrice = 0);
  // Stores the print on the trade item (when stored) and posts it.
  void InjectCheItem(const oa::TCheItem& ACheItem);
  void PostTradeItem(const std::string& ACode);
  void InjectRTOrder(const oa::TRTOrderData& AData);
  void SetConnected(bool AConnected);
  // Posts the stored book of the code.
  void PostHogaLines(const std::string& ACode);

  // --- the core's operations
  void CheckAcctPwd(const oa::TAcctPwdInParams& AParams) override;
  void RequestMicheItems(int32_t AExtra) override;
  void RequestKiwoomAccountState(const TDoneProc& AOnDone) override;
  void RequestAccountState1(const TDoneProc& AOnDone) override;
  void RequestAccountState2(const TDoneProc& AOnDone) override;
  void SendOrder(const oa::TOrderParams& AParams, const TOrderResultProc& AOnResult) override;
  void SendCancelOrder(const std::shared_ptr<oa::TMicheItem>& AItem,
                       const TOrderResultProc& AOnResult) override;
  void RequestItemData(uint8_t AKind, const std::string& AItemCode, int32_t AExtra) override;
  bool UnregisterRealtime(int64_t AExtra, const std::string& AItemCode) override;
  void IterateRealtimeCodes(const TRealtimeCodeProc& AProc) override;
  void RequestTodayOrderItems(int32_t AExtra) override;
  void ShowAcctPwdDialog() override;

 protected:
  void DoRequestTimer() override { ++RequestTimerTicks; }
  void DoAccountTimer() override { ++AccountTimerTicks; }

 private:
  void Answer(const TOrderResultProc& AOnResult);
  std::vector<std::pair<TOrderResultProc, oa::TOrderResult>> FPending;
};

}  // namespace vantora::test
