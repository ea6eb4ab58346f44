/*
 * Finds a price's tick by walking a ladder of thresholds, and builds aligning and stepping on that
 * one lookup.
 */
#include "Utils.HogaHelper.h"

namespace vantora {

int32_t THogaHelper::HogaUnit(int32_t APrice, bool) {
  if (APrice < 0) return 0;
  if (APrice < 2000) return 1;
  if (APrice < 5000) return 5;
  if (APrice < 20000) return 10;
  if (APrice < 50000) return 50;
  if (APrice < 200000) return 100;
  if (APrice < 500000) return 500;
  return 1000;
}

int32_t THogaHelper::GetNormalizedPrice(int32_t APrice, bool AIsKospi) {
  const int32_t t = HogaUnit(APrice, AIsKospi);
  // 5,437 has tick 10 and gives 5,430; GetNormalizedPriceUp gives 5,440, and an aligned price
  // stays as it is.
  return t <= 0 ? APrice : APrice - APrice % t;
}

int32_t THogaHelper::GetNormalizedPriceUp(int32_t APrice, bool AIsKospi) {
  const int32_t t = HogaUnit(APrice, AIsKospi);
  if (t <= 0 || APrice % t <= 0) return APrice;
  return APrice - APrice % t + t;
}

int32_t THogaHelper::GetPriceByHogaOffset(int32_t APrice, bool AIsKospi, int32_t AHogaOffset) {
  int32_t price = APrice;
  const int32_t steps = AHogaOffset < 0 ? -AHogaOffset : AHogaOffset;
  for (int32_t i = 0; i < steps; ++i) {
    // The tick is looked up again on each step, so 4,995 stepped up twice goes to 5,000 by 5 and
    // then to 5,010 by 10.
    const int32_t t = HogaUnit(price, AIsKospi);
    if (AHogaOffset > 0) {
      price += t;
    } else {
      // A price never steps below 0.
      if (price - t < 0) return price < 0 ? price : 0;
      price -= t;
    }
  }
  return price;
}

}  // namespace vantora
