#include <gtest/gtest.h>

#include "OpenApi.Data.JangoItems.h"
#include "TestSupport.h"

namespace vantora::oa {
namespace {

class BalanceKeyLocaleTest : public test::TVantoraTest {};

// Qt sets the C locale from the environment, so a user's LC_NUMERIC with a decimal comma is
// in force while the program runs. Balance keys must not change with it.
TEST_F(BalanceKeyLocaleTest, KeysIgnoreADecimalCommaLocale) {
  test::TScopedCommaLocale locale(Base() / "locales");
  if (!locale.Loaded()) GTEST_SKIP() << "no decimal-comma locale can be built here";
  EXPECT_EQ(TJangoItems::KeyForJango("005930", TMoneyType::mCredit, 46086.0), "005930|1|46086.00");
}

}  // namespace
}  // namespace vantora::oa
