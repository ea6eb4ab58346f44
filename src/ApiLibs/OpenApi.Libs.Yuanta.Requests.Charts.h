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

class TRequest401001 : public yuanta::TRequest401001Of<TRequest, TYuantaApi> {
 public:
  TRequest401001(const std::string& AStockCode, TDateTime AEndDate, int32_t AReadCount,
                 TRequestResponseEvent AResponseEvent);
  void PrepareRequest() override;
  void ProcessResponse() override;
};

}  // namespace vantora::oalib
