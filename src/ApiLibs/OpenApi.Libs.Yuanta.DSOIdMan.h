#pragma once
// Fixed table from the broker's data-service (DSO) ids to their descriptions, written into
// every log line about a request.

#include "Platform.Singletons.h"
#include "Yuanta.DSOIdMan.h"

namespace vantora::oalib {

class TDSOIdMan : public yuanta::TDSOIdManBase {
  friend class TSingleton<TDSOIdMan>;

 public:
  static TDSOIdMan& Instance() { return TSingleton<TDSOIdMan>::Instance(); }
  TDSOIdMan();

 private:
  void LogMiss(const std::string& ASafeId) const override;
};

}  // namespace vantora::oalib
