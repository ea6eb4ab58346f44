#pragma once
// Screening-logic result types: the four flag sets and TLogicResult with its array codec.

#include <boost/json/array.hpp>
#include <cstdint>
#include <initializer_list>
#include <string>

#include "Data.Types.Base.h"

namespace vantora {

// A set of enumeration members stored in 16 bits, bit i for the member with ordinal i.
// Bits beyond the defined members survive reading and writing.
template <class E>
class TSet16 {
 public:
  constexpr TSet16() = default;
  constexpr TSet16(std::initializer_list<E> AMembers) {
    for (E m : AMembers) Include(m);
  }
  static constexpr TSet16 FromBits(uint16_t ABits) {
    TSet16 s;
    s.FBits = ABits;
    return s;
  }
  constexpr uint16_t Bits() const { return FBits; }
  constexpr bool Contains(E AMember) const { return (FBits & Bit(AMember)) != 0; }
  constexpr bool IsEmpty() const { return FBits == 0; }
  constexpr void Include(E AMember) { FBits = static_cast<uint16_t>(FBits | Bit(AMember)); }
  constexpr void Exclude(E AMember) { FBits = static_cast<uint16_t>(FBits & ~Bit(AMember)); }
  constexpr bool operator==(const TSet16&) const = default;

 private:
  static constexpr uint16_t Bit(E AMember) {
    const auto i = static_cast<unsigned>(AMember);
    return i < 16 ? static_cast<uint16_t>(1u << i) : 0;
  }
  uint16_t FBits = 0;
};

enum class TFilterType : uint8_t {
  ltNone = 0,
  ltLogic0 = 1,
  ltLogic1 = 2,
  ltLogic2 = 3,
  ltLogic3 = 4,
  ltLogic4 = 5,
  ltLogic5_26 = 6,
  ltLogic5_52 = 7,
  ltLogic6 = 8
};
using TFilterTypes = TSet16<TFilterType>;

enum class TExcludeType : uint8_t {
  etNone = 0,
  etWarn = 1,
  etSearch = 2,
  etPlusCandle = 3,
  etPureBuyAmt = 4,
  etStockAmtRank = 5,
  etConsecutiveLoss = 6,
  etBlackListed = 7,
  etFKAmt = 8,
  etMaxChangeRatePercnt = 9,
  etMinChangeRatePercnt = 10
};
using TExcludeTypes = TSet16<TExcludeType>;

enum class TWhiteListType : uint8_t {
  wlIgnoreConsecutiveLoss = 0,
  wlReserved1 = 1,
  wlReserved2 = 2,
  wlReserved3 = 3,
  wlReserved4 = 4,
  wlReserved5 = 5,
  wlReserved6 = 6,
  wlReserved7 = 7,
  wlReserved8 = 8
};
using TWhiteListTypes = TSet16<TWhiteListType>;

enum class TCondExitType : uint8_t {
  ceLogic1 = 0,
  ceLogic2 = 1,
  ceLogic3 = 2,
  ceLogic4 = 3,
  ceLogic5_26 = 4,
  ceLogic5_52 = 5,
  ceLogic6 = 6,
  ceLogic7 = 7,
  ceLogic8 = 8
};
using TCondExitTypes = TSet16<TCondExitType>;

// Captions of the members in ordinal order joined by "|" (only defined members count).
std::string FilterTypesToStr(TFilterTypes ATypes);
std::string ExcludeTypesToStr(TExcludeTypes ATypes);
std::string CondExitTypesToStr(TCondExitTypes ATypes);
std::string WhiteListTypesToStr(TWhiteListTypes ATypes);

// Which screening logics a stock meets, which exclusions hit it, whether it is shown:
// [FilterTypes, ExcludeTypes, CondExitTypes, WhiteListTypes, IsVisible] (bit masks, 1/0).
class TLogicResult {
 public:
  TFilterTypes FilterTypes() const { return FFilterTypes; }
  void SetFilterTypes(TFilterTypes AValue) { FFilterTypes = AValue; }
  TCondExitTypes CondExitTypes() const { return FCondExitTypes; }
  void SetCondExitTypes(TCondExitTypes AValue) { FCondExitTypes = AValue; }
  bool IsVisible() const { return FIsVisible; }
  void SetIsVisible(bool AValue) { FIsVisible = AValue; }
  TExcludeTypes ExcludeTypes() const { return FExcludeTypes; }
  void SetExcludeTypes(TExcludeTypes AValue) { FExcludeTypes = AValue; }
  TWhiteListTypes WhiteListTypes() const { return FWhiteListTypes; }
  void SetWhiteListTypes(TWhiteListTypes AValue) { FWhiteListTypes = AValue; }
  bool IsChanged() const { return FIsChanged; }
  void SetIsChanged(bool AValue) { FIsChanged = AValue; }

  bool IsSame(const TLogicResult& AData) const;
  // Needs 5; IsChanged tells whether any of the five values differed from the stored ones.
  void FromJA(const json::array* AJA);
  void ToJA(json::array* AJA) const;
  VANTORA_JA_FORMS(FromJA, ToJA, ToJson)

 private:
  TFilterTypes FFilterTypes;
  TCondExitTypes FCondExitTypes;
  bool FIsVisible = false;
  TExcludeTypes FExcludeTypes;
  TWhiteListTypes FWhiteListTypes;
  bool FIsChanged = false;
};

}  // namespace vantora
