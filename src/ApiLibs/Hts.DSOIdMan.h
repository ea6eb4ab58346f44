#pragma once
// Fixed table from the broker's data-service (DSO) ids to their descriptions, written into
// every log line about a request.

#include <string>

#include "Yuanta.DSOIdMan.h"

namespace vantora::hts {

// This flavour's table and miss log line.
struct THtsDSOIds {
  static yuanta::TDSOIdManBase::TTable Table();
  static void LogMiss(const std::string& ASafeId);
};

using TDSOIdMan = yuanta::TDSOIdMan<THtsDSOIds>;

}  // namespace vantora::hts
