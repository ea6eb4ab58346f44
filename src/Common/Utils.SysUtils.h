#pragma once
// Free-standing helpers: cutting a value to N decimals (the rest of this unit follows).

#include <cstdint>

namespace vantora {

// The value cut toward zero (not rounded) to ADecimals places: 12.3456 -> 12.34.
double TruncDecimals(int32_t ADecimals, double AValue);

}  // namespace vantora
