#pragma once
// Lookup from the broker's data-service (DSO) ids to their descriptions, written into every
// log line about a request. Each bridge flavour supplies its own table and miss log line.

#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "Platform.Singletons.h"

namespace vantora::yuanta {

class TDSOIdManBase {
 public:
  using TTable = std::map<std::string, std::string>;

  virtual ~TDSOIdManBase() = default;
  // The description, or "" (and a logged miss) for an id the table does not hold.
  std::string Desc(const std::string& ADSOId) const;
  // The number's decimal text without leading zeros (2 does not find "000002").
  std::string Desc(int32_t ADSOId) const { return Desc(std::to_string(ADSOId)); }

 protected:
  explicit TDSOIdManBase(TTable ATable) : FDic(std::move(ATable)) {}
  // Logs an id the table does not hold; ASafeId is already made safe for a log line.
  virtual void LogMiss(const std::string& ASafeId) const = 0;

 private:
  TTable FDic;
};

// One flavour's lookup as a single instance. TFlavour supplies the table (static Table()) and
// the miss log line (static LogMiss(ASafeId)), both defined in the flavour's own .cpp.
template <class TFlavour>
class TDSOIdMan final : public TDSOIdManBase {
  friend class TSingleton<TDSOIdMan>;

 public:
  static TDSOIdMan& Instance() { return TSingleton<TDSOIdMan>::Instance(); }
  TDSOIdMan() : TDSOIdManBase(TFlavour::Table()) {}

 private:
  void LogMiss(const std::string& ASafeId) const override { TFlavour::LogMiss(ASafeId); }
};

}  // namespace vantora::yuanta
