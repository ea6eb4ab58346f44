#pragma once
// The trading bridge's chart requests: 301004 (sent, reply not read) and 401001 (daily rows
// as JSON).

#include <string>

#include "OpenApi.Libs.Yuanta.Requests.h"
#include "Platform.Types.h"
#include "Yuanta.Requests.Charts.h"

namespace vantora::oalib {

class TRequest301004 : public yuanta::TRequest301004Of<TRequest, TYuantaApi> {
 public:
  TRequest301004(const std::string& AStockCode, TDateTime ADestDate, int32_t AReadCount,
                 TRequestResponseEvent AResponseEvent);
  void ProcessResponse() override {}
};

class TRequest401001 : public TRequest {
 public:
  TRequest401001(const std::string& AStockCode, TDateTime AEndDate, int32_t AReadCount,
                 TRequestResponseEvent AResponseEvent);
  std::string ClassName() const override { return "TRequest401001"; }
  void PrepareRequest() override;
  void ProcessResponse() override;

  TDateTime EndDate() const { return FEndDate; }
  int32_t JangGubun() const { return FJangGubun; }

 private:
  TDateTime FEndDate = 0;
  int32_t FReadCount = 0;
  int32_t FJangGubun = 0;
};

}  // namespace vantora::oalib
