// The lists the simulator derives from its stocks: screening lists, themes and the generic
// data sets addressed by data id.

#include "DevServer.Sim.h"

namespace vantora::devserver {

json::array TMarketSim::SPLogicItemsJA() const { return {}; }
json::array TMarketSim::VPLogicItemsJA() const { return {}; }
json::array TMarketSim::CRRankItemsJA() const { return {}; }
json::array TMarketSim::VolRankItemsJA() const { return {}; }
json::array TMarketSim::StockThemesJA() const { return {}; }

bool TMarketSim::IsKnownDataId(int32_t) { return true; }

json::array TMarketSim::DataItemsJA(int32_t, int32_t) const { return {}; }

bool TMarketSim::DataItemJA(int32_t, const std::string&, int32_t, json::array&) const {
  return false;
}

}  // namespace vantora::devserver
