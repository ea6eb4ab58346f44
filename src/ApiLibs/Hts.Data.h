#pragma once
// The last account replies kept as JSON for an embedding program (a display, a report),
// plus a per-stock record of sell signals. Nothing here is written to a file.

#include <boost/json.hpp>
#include <string>

#include "Platform.Singletons.h"
#include "Yuanta.Lib.Types.h"

namespace vantora::hts {

class THtsData {
  friend class TSingleton<THtsData>;

 public:
  static THtsData& Instance() { return TSingleton<THtsData>::Instance(); }
  THtsData();

  void SetSellSignaled(const std::string& AStockCode, const std::string& AStockName,
                       TTradeSignalType ASignalType, int32_t APrice, const std::string& ATimeText);
  bool IsSellSignaled(const std::string& AStockCode) const;

  boost::json::object& JO() { return FJO; }
  // The root's child "wpr": the last week-profit-rate reply.
  boost::json::object& WeekProfitRateJO();
  boost::json::object& TodayTradeHistoryJO() { return FTodayTradeHistoryJO; }
  boost::json::object& JangoJO() { return FJangoJO; }
  boost::json::object& RealTimeSellJO() { return FSellSignalJO; }

 private:
  boost::json::object FJO;
  boost::json::object FTodayTradeHistoryJO;
  boost::json::object FJangoJO;
  boost::json::object FSellSignalJO;
};

}  // namespace vantora::hts
