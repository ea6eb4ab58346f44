/*
 * Turns the four flag sets into caption text and carries TLogicResult to and from a five-element
 * JSON array. Each caption table is indexed by member ordinal, so JoinCaptions visits ordinals 0
 * to N-1 only, and set bits at or beyond N never appear in the text. FromJA reads all five values
 * before assigning any, so IsChanged compares the incoming values with the old ones.
 */
#include "Logic.Types.h"

#include "Platform.JsonRead.h"

namespace vantora {

namespace {

// The first caption starts the text, every later one follows a "|" (an empty one too);
// empty captions before the first non-empty one leave the text empty.
template <class E, size_t N>
std::string JoinCaptions(TSet16<E> ATypes, const char* const (&ACaptions)[N]) {
  std::string r;
  for (size_t i = 0; i < N; ++i) {
    // For bits 0b110 (ordinals 1 and 2) the text becomes the caption at index 1, a bar, then the
    // caption at index 2.
    if (!ATypes.Contains(static_cast<E>(i))) continue;
    if (r.empty())
      r = ACaptions[i];
    else
      r.append("|").append(ACaptions[i]);
  }
  return r;
}

}  // namespace

std::string FilterTypesToStr(TFilterTypes ATypes) {
  static const char* const t[] = {"",      "급소0",    "급소1",    "급소2", "급소3",
                                  "급소4", "급소5_26", "급소5_52", "급소6"};
  return JoinCaptions(ATypes, t);
}

std::string ExcludeTypesToStr(TExcludeTypes ATypes) {
  static const char* const t[] = {"",         "상태",      "검색",     "양봉",
                                  "순매수",   "시총",      "연속적자", "블랙리스트",
                                  "외기수급", "등락률<10", "등락률>0"};
  return JoinCaptions(ATypes, t);
}

std::string CondExitTypesToStr(TCondExitTypes ATypes) {
  static const char* const t[] = {"급소1",    "급소2", "급소3", "급소4", "급소5_26",
                                  "급소5_52", "급소6", "급소7", "급소8"};
  return JoinCaptions(ATypes, t);
}

std::string WhiteListTypesToStr(TWhiteListTypes ATypes) {
  // Only ordinal 0 has a caption. Each reserved member that is set appends just a "|", so bits
  // 0b11 give that caption followed by a lone bar.
  static const char* const t[] = {"연속적자", "", "", "", "", "", "", "", ""};
  return JoinCaptions(ATypes, t);
}

// IsChanged is left out of the comparison.
bool TLogicResult::IsSame(const TLogicResult& AData) const {
  return FFilterTypes == AData.FFilterTypes && FExcludeTypes == AData.FExcludeTypes &&
         FCondExitTypes == AData.FCondExitTypes && FWhiteListTypes == AData.FWhiteListTypes &&
         FIsVisible == AData.FIsVisible;
}

void TLogicResult::FromJA(const json::array* AJA) {
  // Fewer than five elements leaves every field, IsChanged included, untouched.
  if (!AJA || AJA->size() < 5) return;
  const auto& a = *AJA;
  // The cast keeps only the low 16 bits of each mask.
  auto bits = [&](size_t i) { return static_cast<uint16_t>(ReadInt(a, i)); };
  const auto filter = TFilterTypes::FromBits(bits(0));
  const auto exclude = TExcludeTypes::FromBits(bits(1));
  const auto condExit = TCondExitTypes::FromBits(bits(2));
  const auto whiteList = TWhiteListTypes::FromBits(bits(3));
  // Only the low byte decides visibility, so a stored 256 reads as hidden.
  const bool visible = static_cast<uint8_t>(ReadInt(a, 4)) != 0;
  FIsChanged = filter != FFilterTypes || exclude != FExcludeTypes || condExit != FCondExitTypes ||
               whiteList != FWhiteListTypes || visible != FIsVisible;
  FFilterTypes = filter;
  FExcludeTypes = exclude;
  FCondExitTypes = condExit;
  FWhiteListTypes = whiteList;
  FIsVisible = visible;
}

void TLogicResult::ToJA(json::array* AJA) const {
  if (!AJA) return;
  // The order here must match the indices FromJA reads: filter, exclude, cond-exit, white-list,
  // visible.
  AJA->emplace_back(FFilterTypes.Bits());
  AJA->emplace_back(FExcludeTypes.Bits());
  AJA->emplace_back(FCondExitTypes.Bits());
  AJA->emplace_back(FWhiteListTypes.Bits());
  AJA->emplace_back(FIsVisible ? 1 : 0);
}

}  // namespace vantora
