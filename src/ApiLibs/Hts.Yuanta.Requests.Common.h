#pragma once
// Kinds and states of broker requests.

#include <cstdint>

namespace vantora::hts {

enum class TReqType : uint8_t { rtOrder, rtSise, rtAccount, rtChart, rtTodayPick, rtIndex, rtEtc };
enum class TReqStatus : uint8_t { rsNone, rsWaiting, rsActive, rsDone };
enum class TRequestListType : uint8_t { rltWaiting, rltActive, rltDone };

}  // namespace vantora::hts
