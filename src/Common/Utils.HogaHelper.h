#pragma once
// The exchange's price ladder (호가 단위), the one table of the whole program: the tick a price
// of a given size moves by, aligning a price to its tick and stepping a price by ticks.
// Prices are whole won; both markets use the same ladder (the market flag is accepted and
// ignored). A negative price has no tick and is returned unchanged.

#include <cstdint>

namespace vantora {

class THogaHelper {
 public:
  THogaHelper() = delete;

  static int32_t HogaUnit(int32_t APrice, bool AIsKospi = true);
  // Down (or up) to a multiple of the price's own tick; unchanged without a tick.
  static int32_t GetNormalizedPrice(int32_t APrice, bool AIsKospi = true);
  static int32_t GetNormalizedPriceUp(int32_t APrice, bool AIsKospi = true);
  // |AHogaOffset| steps, up for a positive and down for a negative offset, each by the tick
  // of the price reached so far; a step never goes below 0.
  static int32_t GetPriceByHogaOffset(int32_t APrice, bool AIsKospi, int32_t AHogaOffset);
  static int32_t GetPriceByHogaOffset(int32_t APrice, int32_t AHogaOffset) {
    return GetPriceByHogaOffset(APrice, true, AHogaOffset);
  }
};

}  // namespace vantora
