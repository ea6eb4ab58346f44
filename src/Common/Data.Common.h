#pragma once
// User levels as the server numbers them, and amounts written in Korean units.

#include <cstdint>
#include <string>

namespace vantora {

enum class TUserLevel : uint8_t { ulNone = 0, ulExpert = 1, ulAdmin = 2, ulMaster = 3 };

enum class TRegState : uint8_t { rsNone = 0, rsApproved = 1, rsReserved = 2 };

// 2 -> ulExpert, 3 -> ulAdmin, 7 -> ulMaster, any other number -> ulNone.
TUserLevel ToUserLevel(int32_t ALevelId);

// The amount cut into four-digit groups (만, 억, 조, 경) with the groups below AMinUnit
// dropped (0 keeps the ones): 123456789012 with AMinUnit 0 gives "1,234억5,678만9,012".
// Zero groups are left out; an empty result gets neither the suffix nor a sign.
std::string FormatKoreanAmount(int64_t AValue, int32_t AMinUnit, bool AUseSeparators,
                               const std::string& ASuffix);
std::string FormatKoreanAmount(uint64_t AValue, int32_t AMinUnit, bool AUseSeparators,
                               const std::string& ASuffix);
// Narrower integers pick the signed or unsigned form without ambiguity.
inline std::string FormatKoreanAmount(int32_t AValue, int32_t AMinUnit, bool AUseSeparators,
                                      const std::string& ASuffix) {
  return FormatKoreanAmount(static_cast<int64_t>(AValue), AMinUnit, AUseSeparators, ASuffix);
}
inline std::string FormatKoreanAmount(uint32_t AValue, int32_t AMinUnit, bool AUseSeparators,
                                      const std::string& ASuffix) {
  return FormatKoreanAmount(static_cast<uint64_t>(AValue), AMinUnit, AUseSeparators, ASuffix);
}

}  // namespace vantora
