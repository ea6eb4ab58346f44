#pragma once
// The demo broker: the stand-in core playing a broker for the order windows when the
// settings ask for the demo ("OrvaneTradingDemo"), so a run without any brokerage shows the
// whole order road. It holds one account whose password is the setting
// "OrvaneTradingDemoPwd", some cash, takes orders as open orders and cancels them; the quote
// of a stock it is asked about comes from the stock master, with a book around it.
// Main thread only.

#include <string>

#include "OpenApi.Core.StandIn.h"

namespace vantora::oa {

class TDemoOpenApiCore : public TStandInOpenApiCore {
 public:
  static constexpr const char* DemoAcctNo = "5501234567";
  static constexpr const char* DemoAcctNoForDisp = "5501-234567";
  static constexpr int64_t DemoCashAmt = 10000000;

  explicit TDemoOpenApiCore(const std::string& AAcctPwd);

  // Kind 0 (the quote) makes the stock's trade item from the stock master when the core
  // lacks it, writes a book around its price and posts both.
  void RequestItemData(uint8_t AKind, const std::string& AItemCode, int32_t AExtra) override;

  // The trade item of a code from the stock master; false without a usable price.
  bool MakeTradeItem(const std::string& AItemCode);
};

// Installs the demo core when the settings ask for it and no broker's core is installed
// yet; true when the current core is the demo one afterwards.
bool InstallDemoOpenApiCoreIfWanted();

}  // namespace vantora::oa
