#pragma once
// The trading bridge's market statistics requests: the same in-blocks and replies as the HTS
// copy (Yuanta.Requests.MarketStats), setting nothing in the trading core.

#include <boost/json/object.hpp>
#include <cstdint>
#include <string>

#include "OpenApi.Libs.Yuanta.Dll.Api.h"
#include "OpenApi.Libs.Yuanta.Requests.h"
#include "Yuanta.Requests.MarketStats.h"

namespace vantora::oalib {

using TMarketStatsRequest = yuanta::TMarketStatsRequestOf<TRequest, TYuantaApi>;

// The rows hold only the name, index, change, change rate and code.
using TRequest311003 = yuanta::TRequest311003Of<TRequest, TYuantaApi, false>;
using TRequest325001 = yuanta::TRequest325001Of<TRequest, TYuantaApi>;
using TRequest701001 = yuanta::TRequest701001Of<TRequest, TYuantaApi>;
using TRequest306107 = yuanta::TRequest306107Of<TRequest, TYuantaApi>;

class TRequest308005 : public yuanta::TRequest308005Of<TRequest, TYuantaApi> {
 public:
  using TRequest308005Of::TRequest308005Of;
  void ProcessResponse() override;
};

class TRequest901015 : public yuanta::TRequest901015Of<TRequest, TYuantaApi> {
 public:
  using TRequest901015Of::TRequest901015Of;

 protected:
  void OnDecoded() override { DebugJO(&FRespJO, true, false, ""); }
};

}  // namespace vantora::oalib
