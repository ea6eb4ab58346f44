#pragma once
// Kinds and states of broker requests (shared by both bridge flavours).

#include <cstdint>

namespace vantora::yuanta {

enum class TReqType : uint8_t { rtOrder, rtSise, rtAccount, rtChart, rtTodayPick, rtIndex, rtEtc };
enum class TReqStatus : uint8_t { rsNone, rsWaiting, rsActive, rsDone };
enum class TRequestListType : uint8_t { rltWaiting, rltActive, rltDone };

}  // namespace vantora::yuanta

namespace vantora::hts {

using yuanta::TReqStatus;
using yuanta::TReqType;
using yuanta::TRequestListType;

}  // namespace vantora::hts
