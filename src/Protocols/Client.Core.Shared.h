#pragma once
// Unpacks the generic data-item frames ([data id, ...]) into their typed parts and hands
// them to typed hooks. The market-data core sends here only the data ids it keeps no
// collection for, so this is where such data sets end.

#include <boost/json/array.hpp>
#include <cstdint>
#include <string>

#include "Data.Types.Base.h"
#include "Platform.Singletons.h"

namespace vantora {

class TClientCoreShared {
  friend class TSingleton<TClientCoreShared>;

 public:
  static TClientCoreShared& Instance() { return TSingleton<TClientCoreShared>::Instance(); }
  virtual ~TClientCoreShared() = default;

  // [data id, item arrays]; needs 2 elements.
  void ProcessDataItems(const json::array* ADataJA, const std::string& AToChannelId,
                        const std::string& AFromChannelId);
  // [data id, item key, change kind, item array]; needs 4 elements.
  void ProcessDataItemChange(const json::array* ADataJA, const std::string& AToChannelId,
                             const std::string& AFromChannelId);
  // [data id, item key, item array, extra integer]; needs 4 elements.
  void ProcessDataItem(const json::array* ADataJA, const std::string& AToChannelId,
                       const std::string& AFromChannelId);

  // The typed hooks; nothing in this program keeps these data sets.
  virtual void ProcessDataItems(int32_t ADataId, const json::array& ADataJA,
                                const std::string& AToChannelId,
                                const std::string& AFromChannelId);
  virtual void ProcessDataItemChange(int32_t ADataId, const std::string& AItemId,
                                     TItemChangeType AChangeType, const json::array& ADataJA,
                                     const std::string& AToChannelId,
                                     const std::string& AFromChannelId);
  virtual void ProcessDataItem(int32_t ADataId, const std::string& AItemId,
                               const json::array& ADataJA, int32_t AExtraI,
                               const std::string& AToChannelId, const std::string& AFromChannelId);

 protected:
  TClientCoreShared() = default;
};

// The change kind of a frame: only the low byte counts.
inline TItemChangeType ItemChangeTypeOf(int32_t AValue) {
  return static_cast<TItemChangeType>(static_cast<uint8_t>(AValue & 0xFF));
}

}  // namespace vantora
