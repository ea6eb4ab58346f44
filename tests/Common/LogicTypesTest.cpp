/*
 * Checks TLogicResult, whose settings are written as a five-number JSON array and whose change
 * flag is set by loading. Also checks the functions that join the captions of filter, exclude,
 * exit and white-list sets.
 */
#include <gtest/gtest.h>

#include <boost/json.hpp>

#include "Logic.Types.h"
#include "Platform.JsonRead.h"

using namespace vantora;

TEST(LogicResult, ChangeFlagFollowsTheStoredValues) {
  TLogicResult r;
  r.SetFilterTypes({TFilterType::ltLogic1, TFilterType::ltLogic6});
  r.SetExcludeTypes({TExcludeType::etWarn});
  r.SetIsVisible(true);
  EXPECT_EQ(r.ToJson(), "[260,2,0,0,1]");

  TLogicResult back = r;
  // Loading values equal to the stored ones clears the change flag; any differing value sets it.
  back.FromJA(r.ToJA());
  EXPECT_FALSE(back.IsChanged());
  back.FromJA(ParseJson("[260,2,0,0,0]").as_array());
  EXPECT_TRUE(back.IsChanged());
  EXPECT_FALSE(back.IsVisible());
  EXPECT_FALSE(back.IsSame(r));

  back.FromJA(ParseJson("[65796,2,0,0]").as_array());  // too short: unchanged
  EXPECT_TRUE(back.IsChanged());
  // 65796 is 65536+260, so its low 16 bits give the stored filters; 256 has a zero low byte, so
  // the result is invisible.
  back.FromJA(ParseJson("[65796,2,0,0,256]").as_array());
  EXPECT_EQ(back.FilterTypes(), r.FilterTypes());  // the low 16 bits
  EXPECT_FALSE(back.IsVisible());                  // the low byte
  EXPECT_FALSE(back.IsChanged());                  // the same values as stored
  back.SetIsVisible(true);
  EXPECT_FALSE(back.IsChanged());  // setters leave the flag alone
  EXPECT_TRUE(back.IsSame(r));
}

TEST(LogicCaptions, JoinedInOrdinalOrder) {
  // Captions are joined with "|" in enumerator order, not argument order; etNone and undefined
  // bits add nothing.
  EXPECT_EQ(ExcludeTypesToStr({TExcludeType::etConsecutiveLoss, TExcludeType::etWarn}),
            "상태|연속적자");
  EXPECT_EQ(ExcludeTypesToStr({}), "");
  EXPECT_EQ(ExcludeTypesToStr({TExcludeType::etNone, TExcludeType::etMinChangeRatePercnt}),
            "등락률>0");
  EXPECT_EQ(FilterTypesToStr({TFilterType::ltLogic0, TFilterType::ltLogic5_52}), "급소0|급소5_52");
  EXPECT_EQ(FilterTypesToStr(TFilterTypes::FromBits(0xFE00)), "");  // undefined bits only
  EXPECT_EQ(CondExitTypesToStr({TCondExitType::ceLogic1, TCondExitType::ceLogic8}), "급소1|급소8");
  // wlReserved2 contributes an empty caption after the separator, while wlReserved1 alone gives
  // empty text.
  EXPECT_EQ(
      WhiteListTypesToStr({TWhiteListType::wlIgnoreConsecutiveLoss, TWhiteListType::wlReserved2}),
      "연속적자|");
  EXPECT_EQ(WhiteListTypesToStr({TWhiteListType::wlReserved1}), "");
}
