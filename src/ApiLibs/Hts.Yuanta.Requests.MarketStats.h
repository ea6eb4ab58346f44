#pragma once
// The HTS bridge's market statistics requests. The in-blocks and replies are shared with the
// trading bridge (Yuanta.Requests.MarketStats); this copy adds what it hands to its core (the
// futures strength, the program-trading status) and its own log lines.

#include <boost/json/object.hpp>
#include <cstdint>
#include <string>

#include "Data.Types.h"
#include "Hts.Yuanta.Requests.h"
#include "Yuanta.Requests.MarketStats.h"

namespace vantora::hts {

// Ends a complete reply: done, no next page, callback.
class TMarketStatsRequest : public TRequest {
 protected:
  void FinishResponse();
};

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

class TRequest312009 : public TMarketStatsRequest {
 public:
  TRequest312009(const std::string& ABasedate, uint8_t AJanggubun,
                 TRequestResponseEvent AResponseEvent);
  // "basedate" (text) and "janggubun" (integer).
  TRequest312009(const boost::json::object& AReqJO, TRequestResponseEvent AResponseEvent);
  std::string ClassName() const override { return "TRequest312009"; }
  void PrepareRequest() override;
  void ProcessResponse() override;
  const std::string& Basedate() const { return FBasedate; }
  uint8_t JangGubun() const { return FJangGubun; }

 private:
  std::string FBasedate;
  uint8_t FJangGubun = 0;
};

// Hands the program-trading status of the last row to the core.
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

class TRequest000002 : public TMarketStatsRequest {
 public:
  TRequest000002(TMarketType AJisuMarketType, TRequestResponseEvent AResponseEvent);
  std::string ClassName() const override { return "TRequest000002"; }
  void PrepareRequest() override;
  void ProcessResponse() override;
  TMarketType JisuMarketType() const { return FJisuMarketType; }

 private:
  TMarketType FJisuMarketType;
};

// Sets the core's futures 60-minute strength from the first row.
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

// Appends one record per interrupted stock to the caller's list (when one is given).
class TRequest332008 : public TMarketStatsRequest {
 public:
  TRequest332008(yuanta::TRealtimeVIListPtr AList, int32_t AVi_gubun, const std::string& AJongcode,
                 TRequestResponseEvent AResponseEvent);
  // "vi_gubun" (integer) and "jongcode" (text); no list.
  TRequest332008(const boost::json::object& AReqJO, TRequestResponseEvent AResponseEvent);
  std::string ClassName() const override { return "TRequest332008"; }
  void PrepareRequest() override;
  void ProcessResponse() override;
  int32_t Vi_gubun() const { return FVi_gubun; }
  const std::string& Jongcode() const { return FJongCode; }
  const yuanta::TRealtimeVIListPtr& List() const { return FList; }

 private:
  int32_t FVi_gubun = 0;
  std::string FJongCode;
  yuanta::TRealtimeVIListPtr FList;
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

}  // namespace vantora::hts
