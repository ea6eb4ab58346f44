// The shared text helpers: ASCII-only case folding, blanks up to ' ', strict UTF-8.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform.Text.h"

namespace vantora {
namespace {

TEST(Text, CompareFoldsAsciiLettersOnly) {
  struct Case {
    std::string A, B;
    int Want;
  } cases[] = {
      {"abc", "ABC", 0},
      {"A005930", "a005930", 0},
      {"abc", "abd", -1},
      {"ab", "abc", -1},
      {"", "", 0},
      {"b", "A", 1},
      // '_' lies between 'Z' and 'a': folding to upper case puts it after every letter.
      {"A_", "AB", 1},
      {"a_", "Ab", 1},
      // Korean text is compared byte by byte, never folded.
      {"가", "가", 0},
      {"가", "나", -1},
      {"\xC3\xA9", "\xC3\x89", 1},  // é and É stay different
  };
  for (const auto& c : cases) {
    const int got = text::CompareNoCase(c.A, c.B);
    EXPECT_EQ((got > 0) - (got < 0), c.Want) << c.A << " vs " << c.B;
    EXPECT_EQ(text::SameNoCase(c.A, c.B), c.Want == 0) << c.A << " vs " << c.B;
    const int back = text::CompareNoCase(c.B, c.A);
    EXPECT_EQ((back > 0) - (back < 0), -c.Want) << c.B << " vs " << c.A;
  }
  EXPECT_EQ(text::Upper("a1b가z_"), "A1B가Z_");
  EXPECT_EQ(text::Lower("A1B가Z_"), "a1b가z_");
}

TEST(Text, TrimAndSplit) {
  EXPECT_EQ(text::Trim(" \t\r\n x y \x01"), "x y");
  EXPECT_EQ(text::Trim("  "), "");
  EXPECT_EQ(text::Trim(""), "");
  EXPECT_EQ(text::TrimView("\n가\n"), "가");

  using V = std::vector<std::string>;
  EXPECT_EQ(text::Split("a,b,,c", ','), (V{"a", "b", "", "c"}));
  EXPECT_EQ(text::Split("a,", ','), (V{"a", ""}));
  EXPECT_EQ(text::Split("", ','), (V{""}));
  EXPECT_EQ(text::Split("abc", ','), (V{"abc"}));
}

TEST(Text, Utf8CheckIsStrict) {
  struct Case {
    const char* Name;
    std::string Bytes;
    bool Want;
  } cases[] = {
      {"ascii", "abc", true},
      {"korean", "삼성전자", true},
      {"four bytes", "\xF0\x9F\x98\x80", true},
      {"empty", "", true},
      {"cp949", "\xBB\xEF\xBC\xBA", false},
      {"cut short", "\xEC\x82", false},
      {"overlong slash", "\xC0\xAF", false},
      {"overlong three", "\xE0\x80\xAF", false},
      {"surrogate", "\xED\xA0\x80", false},
      {"above U+10FFFF", "\xF4\x90\x80\x80", false},
      {"lone continuation", "\x80", false},
  };
  for (const auto& c : cases) EXPECT_EQ(text::IsUtf8(c.Bytes), c.Want) << c.Name;
}

}  // namespace
}  // namespace vantora
