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

using TMarketStatsRequest = yuanta::TMarketStatsRequestOf<TRequest, TYuantaApi>;

using TRequest311003 = yuanta::TRequest311003Of<TRequest, TYuantaApi, true>;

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
class TRequest325001 : public yuanta::TRequest325001Of<TRequest, TYuantaApi> {
 public:
  using TRequest325001Of::TRequest325001Of;

 protected:
  void OnDecoded() override;
};

using TRequest701001 = yuanta::TRequest701001Of<TRequest, TYuantaApi>;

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
class TRequest306107 : public yuanta::TRequest306107Of<TRequest, TYuantaApi> {
 public:
  using TRequest306107Of::TRequest306107Of;

 protected:
  void OnDecoded() override;
};

class TRequest308005 : public yuanta::TRequest308005Of<TRequest, TYuantaApi> {
 public:
  using TRequest308005Of::TRequest308005Of;
  void ProcessResponse() override;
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

class TRequest901015 : public yuanta::TRequest901015Of<TRequest, TYuantaApi> {
 public:
  using TRequest901015Of::TRequest901015Of;

 protected:
  void OnDecoded() override { DebugJO(&FRespJO); }
};

}  // namespace vantora::hts
