#include "Utils.SysUtils.h"

#include <cmath>

namespace vantora {

double TruncDecimals(int32_t ADecimals, double AValue) {
  const double factor = static_cast<double>(std::pow(10.0f, static_cast<float>(ADecimals)));
  if (!(factor > 0) || !std::isfinite(factor) || !std::isfinite(AValue)) return AValue;
  // Snap to a 1e-9 grid first, so 0.29 * 100 = 28.999999999999996 still cuts to 29.
  const double scaled = std::round(AValue * factor * 1e9) / 1e9;
  if (std::fabs(scaled) >= 9.2e18) return AValue;
  return static_cast<double>(static_cast<int64_t>(scaled)) / factor;
}

}  // namespace vantora
