/*
 * Provides ASCII-only case folding and comparison, trimming and splitting over string_views, and a
 * strict UTF-8 check. The functions share only the two byte helpers.
 */
#include "Platform.Text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace vantora::text {

namespace {

// Only 'a'..'z' fold. Bytes 0x80 and above pass unchanged, so UTF-8 sequences are never altered.
unsigned char FoldUpper(char c) {
  const auto u = static_cast<unsigned char>(c);
  return (u >= 'a' && u <= 'z') ? static_cast<unsigned char>(u - 'a' + 'A') : u;
}

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

}  // namespace

int CompareNoCase(std::string_view A, std::string_view B) {
  const size_t n = std::min(A.size(), B.size());
  for (size_t i = 0; i < n; ++i) {
    const unsigned char a = FoldUpper(A[i]);
    const unsigned char b = FoldUpper(B[i]);
    // Folded bytes compare as unsigned, so any byte 0x80 or above sorts after all ASCII. For
    // example, "abc" against "ABD" gives -1.
    if (a != b) return a < b ? -1 : 1;
  }
  // When one string is a prefix of the other, the shorter comes first: "ab" against "ABC" gives
  // -1.
  return A.size() == B.size() ? 0 : (A.size() < B.size() ? -1 : 1);
}

bool SameNoCase(std::string_view A, std::string_view B) {
  // Checking the sizes first spares the byte walk for strings that cannot match.
  return A.size() == B.size() && CompareNoCase(A, B) == 0;
}

std::string Upper(std::string_view AText) {
  std::string r(AText);
  for (char& c : r) c = static_cast<char>(FoldUpper(c));
  return r;
}

std::string Lower(std::string_view AText) {
  std::string r(AText);
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return r;
}

std::string_view TrimView(std::string_view AText) {
  while (!AText.empty() && IsBlank(AText.front())) AText.remove_prefix(1);
  while (!AText.empty() && IsBlank(AText.back())) AText.remove_suffix(1);
  return AText;
}

std::string Trim(std::string_view AText) { return std::string(TrimView(AText)); }

std::vector<std::string> Split(std::string_view AText, char ASep) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t p = AText.find(ASep, start);
    if (p == std::string_view::npos) {
      parts.emplace_back(AText.substr(start));
      return parts;
    }
    parts.emplace_back(AText.substr(start, p - start));
    // Each separator starts a new part, so "a,,b" gives "a", "" and "b", and "a," gives "a" and
    // "".
    start = p + 1;
  }
}

bool IsUtf8(std::string_view AText) {
  size_t i = 0;
  while (i < AText.size()) {
    // Runs of ASCII (most of every frame) eight bytes at a time.
    while (i + 8 <= AText.size()) {
      uint64_t word;
      std::memcpy(&word, AText.data() + i, 8);
      // A set high bit in any of the eight bytes stops the fast path; the byte-by-byte code then
      // takes over at that position.
      if ((word & 0x8080808080808080ull) != 0) break;
      i += 8;
    }
    if (i >= AText.size()) break;
    const auto c = static_cast<unsigned char>(AText[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    size_t n;
    uint32_t cp;
    if ((c & 0xE0) == 0xC0) {
      n = 1;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      n = 2;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      n = 3;
      cp = c & 0x07;
    } else {
      // Continuation bytes (0x80..0xBF) and leads of 0xF8 and above cannot start a sequence.
      return false;
    }
    // The lead plus its n continuations must fit in the rest of the text. For example, a
    // three-byte lead with only two bytes left fails here.
    if (n >= AText.size() - i) return false;
    for (size_t k = 1; k <= n; ++k) {
      const auto d = static_cast<unsigned char>(AText[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (d & 0x3F);
    }
    static constexpr uint32_t MinOf[] = {0, 0x80, 0x800, 0x10000};
    // MinOf is indexed by the continuation count, so C0 80 decodes to 0, which is below 0x80, and
    // is rejected as overlong. ED A0 80 decodes to 0xD800 and is rejected as a surrogate.
    if (cp < MinOf[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += n + 1;
  }
  return true;
}

}  // namespace vantora::text
