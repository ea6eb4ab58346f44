/*
 * Checks Format's printf-like patterns over a list of mixed arguments, its EConvertError on any
 * mismatch between pattern and arguments, the comma-grouped number texts, the escaping and cutting
 * of text meant for logs, and that floats come out the same under a decimal-comma locale.
 */
#include <gtest/gtest.h>

#include "Platform.Format.h"
#include "TestSupport.h"

using namespace vantora;

TEST(Format, Patterns) {
  // Width counts characters, not bytes, so the two 3-byte Hangul letters get three spaces to reach
  // 5. Precision on %d pads the digits after the sign, %.0f turns 2.5 into 2, %f defaults to two
  // decimals, and %x prints upper case.
  struct Case {
    std::string Got, Want;
  } cases[] = {
      {Format("%s|%d|%s", {"A", 42, std::string("한글")}), "A|42|한글"},
      {Format("%.4d-%.2d", {7, -3}), "0007--03"},
      {Format("%5d|%-5s|%5s", {12, "ab", "가나"}), "   12|ab   |   가나"},
      {Format("%.2f %.0f %f", {1.005, 2.5, 3.0}), "1.00 2 3.00"},
      {Format("%n %.0n", {1234567.891, -9876543.0}), "1,234,567.89 -9,876,543"},
      {Format("%x %u", {255, 7u}), "FF 7"},
      {Format("100%% %s", {"ok"}), "100% ok"},
      {Format("%1:s %0:s", {"a", "b"}), "b a"},
      {Format("%.3s", {"abcdef"}), "abc"},
      {Format("%*d", {4, 5}), "   5"},
      {Format("%d", {int64_t{-9223372036854775807LL - 1}}), "-9223372036854775808"},
      {Format("%f", {7}), "7.00"},  // integers are accepted where a float is asked
      {Format("no args"), "no args"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.Got, c.Want);
}

TEST(Format, MismatchesRaise) {
  EXPECT_THROW(Format("%d", {"text"}), EConvertError);
  EXPECT_THROW(Format("%s", {1}), EConvertError);
  EXPECT_THROW(Format("%d", {1.5}), EConvertError);
  EXPECT_THROW(Format("%s %s", {"one"}), EConvertError);
  // A lone trailing percent sign and an unknown letter are errors too, as is a pattern given no
  // arguments at all.
  EXPECT_THROW(Format("50%"), EConvertError);
  EXPECT_THROW(Format("%q", {1}), EConvertError);
  EXPECT_THROW(Format("%s"), EConvertError);
  try {
    Format("%d", {"x"});
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "Format '%d' invalid or incompatible with argument");
  }
}

TEST(Format, NumberTexts) {
  EXPECT_EQ(IntToStrComma(0), "0");
  EXPECT_EQ(IntToStrComma(-1234567), "-1,234,567");
  // A value that rounds to zero prints without a minus sign, and 999.996 carries over into a new
  // thousands group.
  EXPECT_EQ(FormatNumberText(-0.001, 2), "0.00");
  EXPECT_EQ(FormatNumberText(999.996, 2), "1,000.00");
}

TEST(Format, LogSafeTextEscapesAndCuts) {
  struct Case {
    std::string In;
    size_t Max;
    std::string Out;
  } cases[] = {
      {"plain 고배당 5%", 300, "plain 고배당 5%"},
      {"a\nb\rc\td", 300, R"(a\nb\rc\td)"},
      {std::string("nul\0bel\x07" "del\x7f", 12), 300, R"(nul\x00bel\x07del\x7F)"},
      {"abcdef", 4, "abcd...(+2 bytes)"},
      {"ab\ncd", 3, "ab...(+3 bytes)"},           // an escape is never split
      {"가나다", 7, "가나...(+3 bytes)"},          // nor a UTF-8 character
      {std::string(1000, 'x'), LogSafeTextMax, std::string(LogSafeTextMax, 'x') + "...(+700 bytes)"},
  };
  // The count after a cut is of input bytes left over: 1000 x's cut at the limit leave 700, so
  // LogSafeTextMax is 300. Three 3-byte characters with room for 7 stop at 6 bytes, leaving 3.
  for (const auto& c : cases) EXPECT_EQ(LogSafeText(c.In, c.Max), c.Out) << c.In;
}

// A user's LC_NUMERIC with a decimal comma (Qt applies the environment's locale) must not
// change a number written into a key, a file or a frame.
TEST(Format, FloatsIgnoreADecimalCommaLocale) {
  test::TTempBaseFolder folder;
  test::TScopedCommaLocale locale(folder.Path() / "locales");
  // Skipped rather than failed where no such locale can be built.
  if (!locale.Loaded()) GTEST_SKIP() << "no decimal-comma locale can be built here";
  // %.3e gives three significant digits with an upper-case E.
  EXPECT_EQ(Format("%.2f|%n|%.3e|%.15g", {1.5, 1234.5, 1.5, 45000.25}),
            "1.50|1,234.50|1.50E+00|45000.25");
}
