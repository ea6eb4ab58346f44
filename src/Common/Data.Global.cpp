#include "Data.Global.h"

#include "Platform.DateTime.h"

namespace vantora {

namespace {

// Milliseconds since local midnight, whole numbers so the rule ends compare exactly.
int64_t MSecOfDayNow() {
  int h, m, s, ms;
  DecodeTime(Now(), h, m, s, ms);
  return ((h * 60LL + m) * 60 + s) * 1000 + ms;
}

constexpr int64_t MSecOf(int AHour, int AMin, int ASec) {
  return ((AHour * 60LL + AMin) * 60 + ASec) * 1000;
}

}  // namespace

bool TGlobalData::IsBeforeMarketOpen() const { return MSecOfDayNow() < MSecOf(9, 0, 0); }

bool TGlobalData::CanRequestSPTR() const {
  const int64_t t = MSecOfDayNow();
  return !(t >= MSecOf(15, 19, 0) && t <= MSecOf(15, 35, 0));
}

bool TGlobalData::CanRequestTRByLocalTime() {
  const int hour = HourOf(Now());
  return hour != 5 && hour != 6;
}

}  // namespace vantora
