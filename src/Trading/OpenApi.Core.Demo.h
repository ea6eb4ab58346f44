#pragma once
// The demo broker: the stand-in core playing a broker for the order windows when the
// settings ask for the demo ("OrvaneTradingDemo"), so a run without any brokerage shows the
// whole order road. It holds one account whose password is the setting
// "OrvaneTradingDemoPwd", some cash, takes orders as open orders and cancels them; the quote
// of a stock it is asked about comes from the stock master, with a book around it.
//
// It follows the market data's live ticks for the stocks it quotes: each tick is a print of
// the stock and moves its book. Limit orders fill when the price reaches them: at entry
// against the book's opposite side up to the limit, later against each tick's volume at
// their own price, so a thin book or a small tick fills an order in part. Fills keep the
// holdings and the cash (the cash an open buy needs is held back while it is open) and
// list on today's orders. It refuses what a broker refuses: no shares, more shares than
// are sellable, a buy beyond the cash. Main thread only.

#include <map>
#include <string>

#include "Data.Types.h"
#include "OpenApi.Core.StandIn.h"
#include "Platform.MessageManager.h"

namespace vantora::oa {

class TDemoOpenApiCore : public TStandInOpenApiCore {
 public:
  static constexpr const char* DemoAcctNo = "5501234567";
  static constexpr const char* DemoAcctNoForDisp = "5501-234567";
  static constexpr int64_t DemoCashAmt = 10000000;
  static constexpr const char* NotSellableText = "매도가능수량이 부족합니다.";
  static constexpr const char* NoCashText = "주문가능금액이 부족합니다.";

  explicit TDemoOpenApiCore(const std::string& AAcctPwd);

  // Kind 0 (the quote) makes the stock's trade item from the stock master when the core
  // lacks it, writes a book around its price and posts both.
  void RequestItemData(uint8_t AKind, const std::string& AItemCode, int32_t AExtra) override;
  void SendOrder(const TOrderParams& AParams, const TOrderResultProc& AOnResult) override;
  void SendCancelOrder(const std::shared_ptr<TMicheItem>& AItem,
                       const TOrderResultProc& AOnResult) override;
  void RequestTodayOrderItems(int32_t AExtra) override;

  // The trade item of a code from the stock master; false without a usable price.
  bool MakeTradeItem(const std::string& AItemCode);
  // One live tick of the market data; ticks of stocks the demo does not quote pass by.
  void OnLiveTick(const TNetCheData& ATick);

 private:
  // Fills the open orders of the stock that its book reaches (at entry: against the book).
  void MatchBook(const std::string& ACode);
  // Fills the open orders that a tick at APrice reaches, from AVolume shares at most.
  void MatchTick(const std::string& ACode, int64_t APrice, int64_t AVolume);
  // A fill of part of an open order: the notice, the holdings, the cash, today's order and,
  // with APrint, the print.
  void Fill(const std::shared_ptr<TMicheItem>& AOrder, int64_t AQty, int64_t APrice, bool APrint);
  void AddTodayOrder(const TMicheItem& AOrder, TOrderType AOrderType, int32_t AOrderNo,
                     int32_t AOrgOrderNo, int64_t AQty, const char* AStatus);
  void PostTodayOrders();
  void ChangeCash(int64_t ADelta);
  void PostPrint(const std::string& ACode, int64_t APrice, int64_t AQty, TCheType ACheType,
                 TDateTime ATime);
  // The book of a stock rewritten around a price: the bids from it down, the asks above.
  void WriteBookAround(const std::string& ACode, int64_t APrice, bool AIsFromTR);

  // The price an open buy holds cash back at (its limit, or the upper limit at market).
  std::map<int32_t, int64_t> FHeldPrice;
  // The last cumulative volume of each stock's live ticks.
  std::map<std::string, uint64_t> FTickVolume;
  TMessageSubscription FTicks;
};

// Installs the demo core when the settings ask for it and no broker's core is installed
// yet; true when the current core is the demo one afterwards.
bool InstallDemoOpenApiCoreIfWanted();

}  // namespace vantora::oa
