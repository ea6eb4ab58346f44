#pragma once
// The market phase and hours the server announced, and the clock rules that say whether a
// request may be made now. Main thread only.

#include "Data.Types.h"
#include "Platform.Singletons.h"
#include "Platform.Types.h"

namespace vantora {

class TGlobalData {
  friend class TSingleton<TGlobalData>;

 public:
  static TGlobalData& Instance() { return TSingleton<TGlobalData>::Instance(); }

  const TMarketStatusData& MarketStatusData() const { return FMarketStatusData; }
  void SetMarketStatusData(const TMarketStatusData& AValue) { FMarketStatusData = AValue; }
  TMarketTimeType MarketTimeType() const { return FMarketTimeType; }
  void SetMarketTimeType(TMarketTimeType AValue) { FMarketTimeType = AValue; }
  TDateTime MarketTimeServerTime() const { return FMarketTimeServerTime; }
  void SetMarketTimeServerTime(TDateTime AValue) { FMarketTimeServerTime = AValue; }
  const TMarketTimeData& MarketTimeData() const { return FMarketTimeData; }
  void SetMarketTimeData(const TMarketTimeData& AValue) { FMarketTimeData = AValue; }

  // Local time of day before 09:00:00.
  bool IsBeforeMarketOpen() const;
  // False from 15:19:00 to 15:35:00 local time, both included.
  bool CanRequestSPTR() const;
  // False while the local hour is 5 or 6.
  static bool CanRequestTRByLocalTime();
  bool CanRequestDailyTR() const { return CanRequestTRByLocalTime(); }

 private:
  TGlobalData() = default;

  TMarketStatusData FMarketStatusData;
  TMarketTimeType FMarketTimeType = TMarketTimeType::mtUndefined;
  TDateTime FMarketTimeServerTime = 0;
  TMarketTimeData FMarketTimeData;
};

}  // namespace vantora
