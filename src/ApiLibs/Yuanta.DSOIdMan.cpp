/*
 * Looks up a description by data-service id, logging through the flavour's hook when absent.
 */
#include "Yuanta.DSOIdMan.h"

#include "Platform.Format.h"

namespace vantora::yuanta {

std::string TDSOIdManBase::Desc(const std::string& ADSOId) const {
  const auto it = FDic.find(ADSOId);
  if (it != FDic.end()) return it->second;
  LogMiss(LogSafeText(ADSOId));
  return {};
}

}  // namespace vantora::yuanta
