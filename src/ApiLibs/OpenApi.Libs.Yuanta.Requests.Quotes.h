#pragma once
// The trading bridge's quote requests: 300001 (price summary), 300002 (order book into the
// brokerage order-book store and recent ticks onto the brokerage event hub), 300008 (price
// table), 309002 (prices and books of a stock list) and 313001 (sent, reply not read).

#include <string>

#include "OpenApi.Libs.Yuanta.Requests.h"
#include "Yuanta.Requests.Quotes.h"

namespace vantora::oalib {

// A stock's price request sent with the 300001 in-block (300001, 300002).
class TFlagQuoteRequest : public TRequest {
 public:
  void PrepareRequest() override;

  const std::string& OutFlag() const { return FOutFlag; }
  const std::string& TSFlag() const { return FTSFlag; }
  uint8_t JangGubun() const { return FJangGubun; }

 protected:
  TFlagQuoteRequest(const char* ADSOId, const std::string& AStockCode,
                    const std::string& AOutFlag, const std::string& ATSFlag,
                    TRequestResponseEvent AResponseEvent);

  std::string FOutFlag;
  std::string FTSFlag;
  uint8_t FJangGubun = 0;
};

class TRequest300001 : public TFlagQuoteRequest {
 public:
  TRequest300001(const std::string& AStockCode, const std::string& AOutFlag,
                 const std::string& ATSFlag, TRequestResponseEvent AResponseEvent);
  std::string ClassName() const override { return "TRequest300001"; }
  void ProcessResponse() override;
};

class TRequest300002 : public TFlagQuoteRequest {
 public:
  TRequest300002(const std::string& AStockCode, const std::string& AOutFlag,
                 const std::string& ATSFlag, TRequestResponseEvent AResponseEvent);
  std::string ClassName() const override { return "TRequest300002"; }
  void ProcessResponse() override;
};

class TRequest300008 : public TRequest {
 public:
  TRequest300008(const std::string& AStockCode, bool AIsFirstCall,
                 TRequestResponseEvent AResponseEvent);
  std::string ClassName() const override { return "TRequest300008"; }
  void PrepareRequest() override;
  void ProcessResponse() override;

  uint8_t JangGubun() const { return FJangGubun; }
  bool IsFirstCall() const { return FIsFirstCall; }

 private:
  uint8_t FJangGubun = 0;
  bool FIsFirstCall = false;
};

class TRequest309002 : public yuanta::TRequest309002Of<TRequest, TYuantaApi> {
 public:
  using TRequest309002Of::TRequest309002Of;
};

// Sent for the library's sake only: the reply is not read and the callback never runs.
class TRequest313001 : public yuanta::TRequest313001Of<TRequest, TYuantaApi> {
 public:
  TRequest313001(const std::string& AStockCode, TRequestResponseEvent AResponseEvent);
  void ProcessResponse() override {}
};

}  // namespace vantora::oalib
