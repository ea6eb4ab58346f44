#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>

#include "OpenApi.Data.JangoItems.h"
#include "TestSupport.h"

namespace vantora::oa {
namespace {

class BalanceKeyLocaleTest : public test::TVantoraTest {};

// Qt sets the C locale from the environment, so a user's LC_NUMERIC with a decimal comma is
// in force while the program runs. Balance keys must not change with it.
TEST_F(BalanceKeyLocaleTest, KeysIgnoreADecimalCommaLocale) {
  const auto dir = Base() / "locales";
  std::filesystem::create_directories(dir);
  const std::string cmd =
      "localedef -i de_DE -f UTF-8 '" + (dir / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
  if (std::system(cmd.c_str()) != 0) GTEST_SKIP() << "localedef cannot build de_DE here";
  const char* oldLocPath = std::getenv("LOCPATH");
  const std::string savedLocPath = oldLocPath ? oldLocPath : "";
  const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
  ::setenv("LOCPATH", dir.c_str(), 1);
  const char* set = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  std::string key;
  char probe[16] = {};
  if (set) {
    std::snprintf(probe, sizeof probe, "%.2f", 1.5);
    key = TJangoItems::KeyForJango("005930", TMoneyType::mCredit, 46086.0);
  }
  std::setlocale(LC_NUMERIC, saved.c_str());
  if (oldLocPath)
    ::setenv("LOCPATH", savedLocPath.c_str(), 1);
  else
    ::unsetenv("LOCPATH");
  if (!set) GTEST_SKIP() << "the built locale did not load";
  ASSERT_STREQ(probe, "1,50");  // the locale really writes a decimal comma
  EXPECT_EQ(key, "005930|1|46086.00");
}

}  // namespace
}  // namespace vantora::oa
