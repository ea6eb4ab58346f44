/*
 * Keeps account replies as JSON objects, with the root given an empty "wpr" child when
 * constructed. Each sell signal is one object keyed by stock code, and a repeat signal for the
 * same code overwrites its fields.
 */
#include "Hts.Data.h"

namespace vantora::hts {

THtsData::THtsData() { FJO["wpr"] = boost::json::object(); }

void THtsData::SetSellSignaled(const std::string& AStockCode, const std::string& AStockName,
                               TTradeSignalType ASignalType, int32_t APrice,
                               const std::string& ATimeText) {
  auto& v = FSellSignalJO[AStockCode];
  // A key holding a non-object is replaced, so the as_object call below does not throw.
  if (!v.is_object()) v = boost::json::object();
  auto& e = v.as_object();
  e["_type"] = static_cast<int64_t>(ASignalType);
  e["#"] = AStockCode;
  e["@"] = AStockName;
  e["PR"] = APrice;
  e["TI"] = ATimeText;
}

boost::json::object& THtsData::WeekProfitRateJO() {
  auto& v = FJO["wpr"];
  if (!v.is_object()) v = boost::json::object();
  return v.as_object();
}

bool THtsData::IsSellSignaled(const std::string& AStockCode) const {
  return FSellSignalJO.contains(AStockCode);
}

}  // namespace vantora::hts
