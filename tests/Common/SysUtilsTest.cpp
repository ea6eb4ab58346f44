#include <gtest/gtest.h>

#include "Utils.SysUtils.h"

using namespace vantora;

TEST(TruncDecimals, CutsTowardZeroWithoutLosingRepresentableDigits) {
  struct Case {
    int N;
    double Value, Want;
  } cases[] = {
      {2, 12.3456, 12.34}, {2, -12.3456, -12.34}, {0, 7.9, 7.0},   {3, 1.0009, 1.0},
      {2, 0.29, 0.29},     {2, 1.15, 1.15},       {1, -0.3, -0.3}, {-50, 5.5, 5.5},
  };
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(TruncDecimals(c.N, c.Value), c.Want) << c.N << " " << c.Value;
}
