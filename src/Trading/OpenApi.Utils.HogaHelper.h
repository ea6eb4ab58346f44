#pragma once
// The order window's prices on the exchange's ladder (THogaHelper, Utils.HogaHelper: the one
// tick table of the program), kept within a trade item's daily limits.

#include <cstdint>
#include <memory>
#include <string>

#include "Utils.HogaHelper.h"

namespace vantora::oa {

class TTradeItem;

// The ladder's result kept within the item's upper and lower limits (a limit of 0 is not
// known yet and limits nothing); without an item the plain result.
int32_t LimitedNormalizedPrice(const std::shared_ptr<TTradeItem>& AItem, int32_t APrice,
                               bool AAlignUpper);
int32_t LimitedPriceByHogaOffset(const std::shared_ptr<TTradeItem>& AItem, int32_t APrice,
                                 int32_t AOffset);
// The same with the trade item of the code from the brokerage core's trade items.
int32_t LimitedNormalizedPrice(const std::string& AItemCode, int32_t APrice, bool AAlignUpper);
int32_t LimitedPriceByHogaOffset(const std::string& AItemCode, int32_t APrice, int32_t AOffset);

}  // namespace vantora::oa
