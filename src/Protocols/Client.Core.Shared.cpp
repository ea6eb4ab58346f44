/*
 * Unpacks generic data-item frames by position and forwards their parts to the typed virtual
 * hooks. Those hooks do nothing in this class and can be overridden. Each unpacking method returns
 * at once on a null array or on one too short for the positions it reads. Only ProcessDataItems
 * writes a log line, and it does so after its hook returns.
 */
#include "Client.Core.Shared.h"

#include "Platform.JsonRead.h"
#include "Utils.MyDebug.h"

namespace vantora {

void TClientCoreShared::ProcessDataItems(const json::array* ADataJA,
                                         const std::string& AToChannelId,
                                         const std::string& AFromChannelId) {
  // Position 0 is the data id and position 1 the item list; shorter frames are ignored without a
  // log.
  if (!ADataJA || ADataJA->size() < 2) return;
  const int32_t dataId = ReadInt(*ADataJA, 0);
  const json::array& items = ReadArray(*ADataJA, 1);
  ProcessDataItems(dataId, items, AToChannelId, AFromChannelId);
  // The log line carries an empty data name and a fixed 0 as the last count, next to the real item
  // count.
  TMyDebug::Instance().DebugOutput(
      "======> 데이터 수신|DataName=%s|DataId=%d|Data.Count=%d|Count=%d",
      {std::string_view(), dataId, static_cast<int64_t>(items.size()), 0}, false, true,
      std::vector<std::string>{"", "범용데이터"});
}

void TClientCoreShared::ProcessDataItemChange(const json::array* ADataJA,
                                              const std::string& AToChannelId,
                                              const std::string& AFromChannelId) {
  // Four positions are read: id, item key, change kind and item array.
  if (!ADataJA || ADataJA->size() < 4) return;
  const int32_t dataId = ReadInt(*ADataJA, 0);
  const std::string itemId = ReadStr(*ADataJA, 1);
  // Only the low byte of position 2 picks the change kind, so 258 and 2 give the same kind.
  const TItemChangeType changeType = ItemChangeTypeOf(ReadInt(*ADataJA, 2));
  const json::array& item = ReadArray(*ADataJA, 3);
  ProcessDataItemChange(dataId, itemId, changeType, item, AToChannelId, AFromChannelId);
}

void TClientCoreShared::ProcessDataItem(const json::array* ADataJA,
                                        const std::string& AToChannelId,
                                        const std::string& AFromChannelId) {
  // Four elements are needed because position 3 holds the extra integer passed on as AExtraI.
  if (!ADataJA || ADataJA->size() < 4) return;
  const int32_t dataId = ReadInt(*ADataJA, 0);
  const std::string itemId = ReadStr(*ADataJA, 1);
  const json::array& item = ReadArray(*ADataJA, 2);
  const int32_t extraI = ReadInt(*ADataJA, 3);
  ProcessDataItem(dataId, itemId, item, extraI, AToChannelId, AFromChannelId);
}

// Empty defaults: frames reaching this class are unpacked and then dropped unless a subclass
// overrides these hooks.
void TClientCoreShared::ProcessDataItems(int32_t, const json::array&, const std::string&,
                                         const std::string&) {}
void TClientCoreShared::ProcessDataItemChange(int32_t, const std::string&, TItemChangeType,
                                              const json::array&, const std::string&,
                                              const std::string&) {}
void TClientCoreShared::ProcessDataItem(int32_t, const std::string&, const json::array&, int32_t,
                                        const std::string&, const std::string&) {}

}  // namespace vantora
