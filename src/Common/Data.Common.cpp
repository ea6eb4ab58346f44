/*
 * Maps server level numbers to user levels and writes integer amounts in Korean four-digit units;
 * both FormatKoreanAmount overloads turn the value into decimal digits without sign and hand them
 * to FormatDigits.
 */
#include "Data.Common.h"

#include <string_view>

#include "Platform.Format.h"

namespace vantora {

TUserLevel ToUserLevel(int32_t ALevelId) {
  switch (ALevelId) {
    case 2:
      return TUserLevel::ulExpert;
    case 3:
      return TUserLevel::ulAdmin;
    case 7:
      return TUserLevel::ulMaster;
    default:
      return TUserLevel::ulNone;
  }
}

namespace {

// Unit word of each four-digit group; a 64-bit value never reaches the sixth.
constexpr const char* KoreanUnits[] = {"", "만", "억", "조", "경", "현"};

// Scans digits left to right; a digit's group is the count of digits to its right divided by four,
// so 123456789 yields "1억", "2,345만", "6,789" with separators.
std::string FormatDigits(std::string_view ADigits, bool ANegative, int32_t AMinUnit,
                         bool AUseSeparators, const std::string& ASuffix) {
  std::string result;
  int group = 0;  // value of the digits collected for the current group
  const int n = static_cast<int>(ADigits.size());
  for (int i = 0; i < n; ++i) {
    const int right = n - 1 - i;  // digits to its right
    const int g = right / 4;
    if (g < AMinUnit) continue;
    group = group * 10 + (ADigits[static_cast<size_t>(i)] - '0');
    // A digit with a multiple of four to its right closes its group, which is then written with
    // its unit.
    if (right % 4 == 0) {
      if (group != 0) {
        result += AUseSeparators ? IntToStrComma(group) : std::to_string(group);
        result += KoreanUnits[g];
      }
      group = 0;
    }
  }
  if (!result.empty() && !ASuffix.empty()) result += ASuffix;
  // The sign follows an empty result: -3 with AMinUnit 1 gives "".
  if (!ANegative || result.empty()) return result;
  std::string withSign(1, '-');
  withSign += result;
  return withSign;
}

}  // namespace

std::string FormatKoreanAmount(int64_t AValue, int32_t AMinUnit, bool AUseSeparators,
                               const std::string& ASuffix) {
  std::string digits = std::to_string(AValue);
  const bool negative = AValue < 0;
  // Dropping to_string's leading '-' keeps INT64_MIN's magnitude, which negation could not.
  if (negative) digits.erase(0, 1);
  return FormatDigits(digits, negative, AMinUnit, AUseSeparators, ASuffix);
}

std::string FormatKoreanAmount(uint64_t AValue, int32_t AMinUnit, bool AUseSeparators,
                               const std::string& ASuffix) {
  return FormatDigits(std::to_string(AValue), false, AMinUnit, AUseSeparators, ASuffix);
}

}  // namespace vantora
