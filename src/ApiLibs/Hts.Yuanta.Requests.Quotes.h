#pragma once
// The HTS bridge's quote requests: current price with master details (300001), order book
// and recent ticks (300002), the price table (300008), prices and books of a stock list
// (309002) and the three-day traded value with the execution strength (313001).

#include <string>

#include "Data.Types.h"
#include "Hts.Yuanta.Requests.h"
#include "Yuanta.Requests.Quotes.h"

namespace vantora::hts {

// A stock's price request whose reply becomes TStockData (300001, 300008).
class TStockQuoteRequest : public TRequest {
 public:
  const std::string& JangGubun() const { return FJangGubun; }
  const std::string& StockName() const { return FStockName; }
  bool IsCandleValid() const { return FIsCandleValid; }

 protected:
  TStockQuoteRequest(const char* ADSOId, const std::string& AStockCode,
                     TRequestResponseEvent AResponseEvent);

  std::string FJangGubun;
  std::string FStockName;
  TStockData FStockData;
  bool FIsCandleValid = false;
};

class TRequest300001 : public TStockQuoteRequest {
 public:
  TRequest300001(const std::string& AStockCode, const std::string& AOutFlag,
                 const std::string& ATSFlag, TRequestResponseEvent AResponseEvent);
  TRequest300001(const std::string& AStockCode, TRequestResponseEvent AResponseEvent)
      : TRequest300001(AStockCode, "N", "0", std::move(AResponseEvent)) {}
  std::string ClassName() const override { return "TRequest300001"; }
  void PrepareRequest() override;
  void ProcessResponse() override;

  const std::string& OutFlag() const { return FOutFlag; }
  const std::string& TSFlag() const { return FTSFlag; }
  const TStockData& StockData() const { return FStockData; }
  const TStockExtra& StockExtra() const { return FStockExtra; }

 private:
  std::string FOutFlag;
  std::string FTSFlag;
  TStockExtra FStockExtra;
};

// No callback: the decoded book and ticks live only as long as the request.
class TRequest300002 : public TRequest {
 public:
  TRequest300002(const std::string& AStockCode, const std::string& AOutFlag,
                 const std::string& ATSFlag);
  std::string ClassName() const override { return "TRequest300002"; }
  void PrepareRequest() override;
  void ProcessResponse() override;

  const std::string& JangGubun() const { return FJangGubun; }
  const std::string& OutFlag() const { return FOutFlag; }
  const std::string& TSFlag() const { return FTSFlag; }
  const std::string& StockName() const { return FStockName; }

 private:
  std::string FJangGubun;
  std::string FOutFlag;
  std::string FTSFlag;
  std::string FStockName;
};

class TRequest300008 : public TStockQuoteRequest {
 public:
  TRequest300008(const std::string& AStockCode, TRequestResponseEvent AResponseEvent);
  std::string ClassName() const override { return "TRequest300008"; }
  void PrepareRequest() override;
  void ProcessResponse() override;

  const TStockData& SiseData() const { return FStockData; }
};

class TRequest309002 : public yuanta::TRequest309002Of<TRequest, TYuantaApi> {
 public:
  using TRequest309002Of::TRequest309002Of;
};

class TRequest313001 : public yuanta::TRequest313001Of<TRequest, TYuantaApi> {
 public:
  TRequest313001(const std::string& AStockCode, TRequestResponseEvent AResponseEvent);
  void ProcessResponse() override;
};

}  // namespace vantora::hts
