#pragma once
// Fixed table from the broker's data-service (DSO) ids to their descriptions, written into
// every log line about a request.

#include <cstdint>
#include <map>
#include <string>

#include "Platform.Singletons.h"

namespace vantora::hts {

class TDSOIdMan {
  friend class TSingleton<TDSOIdMan>;

 public:
  static TDSOIdMan& Instance() { return TSingleton<TDSOIdMan>::Instance(); }
  TDSOIdMan();
  // The description, or "" (and a logged miss) for an id the table does not hold.
  std::string Desc(const std::string& ADSOId) const;
  // The number's decimal text without leading zeros (2 does not find "000002").
  std::string Desc(int32_t ADSOId) const { return Desc(std::to_string(ADSOId)); }

 private:
  std::map<std::string, std::string> FDic;
};

}  // namespace vantora::hts
