// The price ladder: the tick of every band at its edges, aligning and stepping by ticks.

#include <gtest/gtest.h>

#include "Utils.HogaHelper.h"

namespace vantora {
namespace {

TEST(HogaHelper, TickOfEveryBandAtItsEdges) {
  // Band edges: below 2000 the tick is 1, then 5, 10, 50, 100 and 500, and from 500000 on it is
  // 1000; a negative price has tick 0.
  const std::pair<int32_t, int32_t> cases[] = {
      {-1, 0},       {0, 1},        {1999, 1},     {2000, 5},      {4999, 5},
      {5000, 10},    {19999, 10},   {20000, 50},   {49999, 50},    {50000, 100},
      {199999, 100}, {200000, 500}, {499999, 500}, {500000, 1000}, {3000000, 1000}};
  for (const auto& [price, tick] : cases) {
    // Both markets use the one ladder.
    EXPECT_EQ(THogaHelper::HogaUnit(price, true), tick) << price;
    EXPECT_EQ(THogaHelper::HogaUnit(price, false), tick) << price;
  }
}

TEST(HogaHelper, AligningDownAndUp) {
  struct TCase {
    int32_t Price, Down, Up;
  };
  // Down and up snap to the tick of the price's own band, so 4998 in the 5 band gives 4995 and
  // 5000. A price already on a tick, a negative price and 0 stay as they are.
  const TCase cases[] = {{12345, 12340, 12350},    {12340, 12340, 12340}, {20010, 20000, 20050},
                         {20000, 20000, 20000},    {1999, 1999, 1999},    {4998, 4995, 5000},
                         {499999, 499500, 500000}, {-7, -7, -7},          {0, 0, 0}};
  for (const auto& c : cases)
    for (bool kospi : {true, false}) {
      EXPECT_EQ(THogaHelper::GetNormalizedPrice(c.Price, kospi), c.Down) << c.Price;
      EXPECT_EQ(THogaHelper::GetNormalizedPriceUp(c.Price, kospi), c.Up) << c.Price;
    }
}

TEST(HogaHelper, SteppingReadsTheTickOfEachPriceReached) {
  struct TCase {
    int32_t Price, Offset, Result;
  };
  // Each step uses the tick of the current price: 20000 down one step is 20000-50=19950, and the
  // 10 tick there then gives 19940. Stepping stops at 0, and a negative price does not move.
  const TCase cases[] = {{19990, 2, 20050},  {20000, -1, 19950}, {19990, 1, 20000},
                         {20000, -2, 19940}, {19950, 1, 19960},  {70000, 0, 70000},
                         {1998, 3, 2005},    {3, -5, 0},         {0, -1, 0},
                         {-50, 3, -50},      {-50, -3, -50}};
  for (const auto& c : cases) {
    EXPECT_EQ(THogaHelper::GetPriceByHogaOffset(c.Price, true, c.Offset), c.Result)
        << c.Price << " by " << c.Offset;
    EXPECT_EQ(THogaHelper::GetPriceByHogaOffset(c.Price, c.Offset), c.Result);
  }
}

}  // namespace
}  // namespace vantora
