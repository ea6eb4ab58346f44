#pragma once
// The few types the queues' market statistics methods name, without the record headers.

#include <boost/json/fwd.hpp>
#include <cstdint>
#include <memory>
#include <vector>

namespace vantora {

struct TRealtimeVIData;
enum class TMarketType : uint8_t;

namespace yuanta {

using TRealtimeVIList = std::vector<TRealtimeVIData>;
// The interruption list is the caller's; requests share it, so it outlives whoever lets go first.
using TRealtimeVIListPtr = std::shared_ptr<TRealtimeVIList>;
// The program-trading status handed to the HTS core and on to its receivers.
using TProgramTradeStatusPtr = std::shared_ptr<const boost::json::object>;

}  // namespace yuanta
}  // namespace vantora
