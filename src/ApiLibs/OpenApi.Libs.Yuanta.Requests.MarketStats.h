#pragma once
// The trading bridge's market statistics requests: the same in-blocks and replies as the HTS
// copy (Yuanta.Requests.MarketStats), setting nothing in the trading core.

#include <boost/json/object.hpp>
#include <cstdint>
#include <string>

#include "OpenApi.Libs.Yuanta.Requests.h"
#include "Yuanta.Requests.MarketStats.h"

namespace vantora::oalib {

// Ends a complete reply: done, no next page, callback.
class TMarketStatsRequest : public TRequest {
 protected:
  void FinishResponse();
};

// The rows hold only the name, index, change, change rate and code.
class TRequest311003 : public TMarketStatsRequest {
 public:
  TRequest311003(TStockMarketType AStockMarketType, TRequestResponseEvent AResponseEvent);
  std::string ClassName() const override { return "TRequest311003"; }
  void PrepareRequest() override;
  void ProcessResponse() override;
  TStockMarketType StockMarketType() const { return FStockMarketType; }
  bool IsKospi() const { return FStockMarketType == TStockMarketType::smKospi; }
  bool IsKosdaq() const { return FStockMarketType == TStockMarketType::smKosdaq; }

 private:
  TStockMarketType FStockMarketType;
};

class TRequest325001 : public TMarketStatsRequest {
 public:
  TRequest325001(TStockMarketType AStockMarketType, TRequestResponseEvent AResponseEvent);
  std::string ClassName() const override { return "TRequest325001"; }
  void PrepareRequest() override;
  void ProcessResponse() override;
  TStockMarketType StockMarketType() const { return FStockMarketType; }

 private:
  TStockMarketType FStockMarketType;
};

class TRequest701001 : public TMarketStatsRequest {
 public:
  explicit TRequest701001(TRequestResponseEvent AResponseEvent);
  std::string ClassName() const override { return "TRequest701001"; }
  void PrepareRequest() override;
  void ProcessResponse() override;
};

class TRequest306107 : public TMarketStatsRequest {
 public:
  explicit TRequest306107(TRequestResponseEvent AResponseEvent);
  std::string ClassName() const override { return "TRequest306107"; }
  void PrepareRequest() override;
  void ProcessResponse() override;
};

class TRequest308005 : public TMarketStatsRequest {
 public:
  TRequest308005(int32_t ASignalType, const std::string& AStockCode,
                 TRequestResponseEvent AResponseEvent);
  std::string ClassName() const override { return "TRequest308005"; }
  void PrepareRequest() override;
  void ProcessResponse() override;
  int32_t SignalType() const { return FSignalType; }

 private:
  int32_t FSignalType;
};

class TRequest901015 : public TMarketStatsRequest {
 public:
  TRequest901015(const std::string& AHtsid, const std::string& ACode,
                 TRequestResponseEvent AResponseEvent);
  // "htsid" and "code" (texts).
  TRequest901015(const boost::json::object& AReqJO, TRequestResponseEvent AResponseEvent);
  std::string ClassName() const override { return "TRequest901015"; }
  void PrepareRequest() override;
  void ProcessResponse() override;
  const std::string& Htsid() const { return FHtsid; }
  const std::string& Code() const { return FCode; }
  bool IsValid() const { return FIsValid; }
  const std::string& AccntNo() const { return FAccntNo; }

 private:
  std::string FHtsid;
  std::string FCode;
  bool FIsValid = false;
  std::string FAccntNo;
};

}  // namespace vantora::oalib
