/*
 * Formats numbers and texts for keys, files and logs. Format walks a pattern of
 * "%[index:][-][width][.prec]type" with types d u x f n e g s, takes each value from the matching
 * TFormatArg alternative, and raises EConvertError for malformed patterns, missing arguments or
 * mismatched types. FormatNumberText and IntToStrComma group thousands with commas; every floating
 * conversion runs under the C locale through TCNumericScope. LogSafeText escapes control bytes and
 * cuts the text at a byte budget without splitting UTF-8 sequences.
 */
#include "Platform.Format.h"

#include <locale.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace vantora {

namespace {

// Every failure message quotes the whole pattern, not the faulty directive.
[[noreturn]] void Fail(std::string_view AFormat) {
  throw EConvertError("Format '" + std::string(AFormat) +
                      "' invalid or incompatible with argument");
}

// Counts bytes that are not continuation bytes (10xxxxxx), so widths pad by code points rather
// than bytes.
size_t Utf8Length(std::string_view s) {
  size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// Byte offset of the first ACount code points.
size_t Utf8Prefix(std::string_view s, size_t ACount) {
  size_t n = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
      if (n == ACount) return i;
      ++n;
    }
  }
  return s.size();
}

// Expects plain digits without sign: "1234567" has n = 7, so commas go before indices 1 and 4,
// giving "1,234,567".
std::string GroupDigits(std::string_view digits) {
  std::string out;
  const size_t n = digits.size();
  out.reserve(n + n / 3);
  for (size_t i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

// Qt sets the process locale from the environment, and a user's LC_NUMERIC may write a
// decimal comma. Numbers in our texts (keys, files, frames, logs) always use ".", so the
// floating conversions run under the C locale on this thread.
class TCNumericScope {
 public:
  TCNumericScope() {
    // The C locale is created once and shared; uselocale changes only this thread, and the
    // destructor restores the previous one so scopes nest.
    static const locale_t CLocale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    FOld = uselocale(CLocale);
  }
  ~TCNumericScope() { uselocale(FOld); }
  TCNumericScope(const TCNumericScope&) = delete;
  TCNumericScope& operator=(const TCNumericScope&) = delete;

 private:
  locale_t FOld;
};

std::string FixedText(double v, int decimals) {
  // 512 bytes hold the 309 integer digits of the largest double with sign, point and the at most
  // 18 decimals callers pass.
  char buf[512];
  TCNumericScope scope;
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

// Only integer alternatives qualify, so "%d" with a double or text raises.
bool AsInt(const TFormatArg& a, int64_t& out, bool& isUnsigned, uint64_t& uout) {
  if (auto p = std::get_if<int64_t>(&a.Value())) {
    out = *p;
    isUnsigned = false;
    return true;
  }
  if (auto p = std::get_if<uint64_t>(&a.Value())) {
    uout = *p;
    isUnsigned = true;
    return true;
  }
  return false;
}

// Integers widen to double, rounding above 2^53.
bool AsFloat(const TFormatArg& a, double& out) {
  if (auto p = std::get_if<double>(&a.Value())) {
    out = *p;
    return true;
  }
  if (auto p = std::get_if<int64_t>(&a.Value())) {
    out = static_cast<double>(*p);
    return true;
  }
  if (auto p = std::get_if<uint64_t>(&a.Value())) {
    out = static_cast<double>(*p);
    return true;
  }
  return false;
}

bool AsString(const TFormatArg& a, std::string_view& out) {
  if (auto p = std::get_if<std::string_view>(&a.Value())) {
    out = *p;
    return true;
  }
  if (auto p = std::get_if<std::string>(&a.Value())) {
    out = *p;
    return true;
  }
  return false;
}

}  // namespace

std::string FormatNumberText(double AValue, int ADecimals) {
  // Infinity and NaN are printed as the C library writes them, without grouping.
  if (!std::isfinite(AValue)) return FixedText(AValue, 0);
  if (ADecimals < 0) ADecimals = 0;
  if (ADecimals > 18) ADecimals = 18;
  std::string s = FixedText(AValue, ADecimals);
  // -1234.5 with 2 decimals prints "-1234.50"; the sign is cut off, "1234" grouped to "1,234",
  // ".50" added back and the sign restored: "-1,234.50".
  bool neg = false;
  if (!s.empty() && s[0] == '-') {
    neg = true;
    s.erase(0, 1);
  }
  const size_t dot = s.find('.');
  std::string intPart = dot == std::string::npos ? s : s.substr(0, dot);
  std::string out = GroupDigits(intPart);
  if (dot != std::string::npos) out += s.substr(dot);
  // "-0.00" reads as zero
  if (neg && out.find_first_not_of("0.,") != std::string::npos) out.insert(out.begin(), '-');
  return out;
}

std::string IntToStrComma(int64_t AValue) {
  const bool neg = AValue < 0;
  // The magnitude is built in unsigned arithmetic, so the smallest int64 yields
  // 9223372036854775808 without overflow.
  const uint64_t mag = neg ? (~static_cast<uint64_t>(AValue) + 1) : static_cast<uint64_t>(AValue);
  std::string out = GroupDigits(std::to_string(mag));
  if (neg) out.insert(out.begin(), '-');
  return out;
}

std::string Format(std::string_view AFormat, std::span<const TFormatArg> AArgs) {
  std::string out;
  out.reserve(AFormat.size() + 16 * AArgs.size());
  size_t argIndex = 0;
  size_t i = 0;
  const size_t n = AFormat.size();
  // "*" takes the value from the next argument, which must be an integer; literal digits above
  // 100000 fail. Without either, value is left untouched and false returned.
  auto readNumber = [&](int& value) -> bool {
    if (i < n && AFormat[i] == '*') {
      ++i;
      if (argIndex >= AArgs.size()) Fail(AFormat);
      int64_t v = 0;
      uint64_t uv = 0;
      bool isU = false;
      if (!AsInt(AArgs[argIndex++], v, isU, uv)) Fail(AFormat);
      value = static_cast<int>(isU ? static_cast<int64_t>(uv) : v);
      return true;
    }
    if (i < n && AFormat[i] >= '0' && AFormat[i] <= '9') {
      long v = 0;
      while (i < n && AFormat[i] >= '0' && AFormat[i] <= '9') {
        v = v * 10 + (AFormat[i] - '0');
        if (v > 100000) Fail(AFormat);
        ++i;
      }
      value = static_cast<int>(v);
      return true;
    }
    return false;
  };

  while (i < n) {
    const char c = AFormat[i];
    if (c != '%') {
      const size_t next = AFormat.find('%', i);
      const size_t stop = next == std::string_view::npos ? n : next;
      out.append(AFormat.substr(i, stop - i));
      i = stop;
      continue;
    }
    ++i;
    if (i >= n) Fail(AFormat);
    if (AFormat[i] == '%') {
      out += '%';
      ++i;
      continue;
    }
    // [index ":"]
    {
      // Digits followed by ':' set the argument index, and later directives continue from it:
      // "%1:s %s" uses arguments 1 and 2. Digits without ':' stay for the width.
      size_t k = i;
      size_t idx = 0;
      while (k < n && AFormat[k] >= '0' && AFormat[k] <= '9' && idx < 100000)
        idx = idx * 10 + static_cast<size_t>(AFormat[k++] - '0');
      if (k > i && k < n && AFormat[k] == ':') {
        argIndex = idx;
        i = k + 1;
      }
    }
    bool left = false;
    if (i < n && AFormat[i] == '-') {
      left = true;
      ++i;
    }
    int width = -1;
    readNumber(width);
    int prec = -1;
    if (i < n && AFormat[i] == '.') {
      ++i;
      // A point without a number means precision 0.
      if (!readNumber(prec)) prec = 0;
    }
    if (i >= n) Fail(AFormat);
    const char type = static_cast<char>(std::tolower(static_cast<unsigned char>(AFormat[i])));
    ++i;
    if (argIndex >= AArgs.size()) Fail(AFormat);
    const TFormatArg& arg = AArgs[argIndex++];
    std::string piece;
    switch (type) {
      case 'd':
      case 'u':
      case 'x': {
        int64_t v = 0;
        uint64_t uv = 0;
        bool isU = false;
        if (!AsInt(arg, v, isU, uv)) Fail(AFormat);
        bool neg = false;
        uint64_t mag = 0;
        // For u and x a negative int64 is read as its 64-bit two's complement: -1 prints
        // 18446744073709551615 or FFFFFFFFFFFFFFFF.
        if (type == 'u') {
          mag = isU ? uv : static_cast<uint64_t>(v);
        } else if (type == 'x') {
          mag = isU ? uv : static_cast<uint64_t>(v);
        } else if (isU) {
          mag = uv;
        } else {
          neg = v < 0;
          mag = neg ? (~static_cast<uint64_t>(v) + 1) : static_cast<uint64_t>(v);
        }
        char buf[32];
        std::snprintf(buf, sizeof buf, type == 'x' ? "%llX" : "%llu",
                      static_cast<unsigned long long>(mag));
        std::string digits = buf;
        // Zeros pad the digits before the sign is added: "%.4d" of -7 gives "-0007".
        if (prec > 0 && static_cast<int>(digits.size()) < prec)
          digits.insert(0, static_cast<size_t>(prec) - digits.size(), '0');
        piece = neg ? "-" + digits : digits;
        break;
      }
      case 'f':
      case 'n':
      case 'e':
      case 'g': {
        double v = 0;
        if (!AsFloat(arg, v)) Fail(AFormat);
        if (type == 'f') {
          piece = FixedText(v, prec < 0 ? 2 : (prec > 18 ? 18 : prec));
        } else if (type == 'n') {
          piece = FormatNumberText(v, prec < 0 ? 2 : prec);
        } else if (type == 'e') {
          char buf[64];
          TCNumericScope scope;
          // Precision counts significant digits, so the exponent form gets prec - 1 decimals:
          // default 14, 0 for precision 0 or 1, 17 above 18; "%.3e" of 1234.5 gives "1.23E+03".
          std::snprintf(buf, sizeof buf, "%.*E",
                        prec < 0 ? 14
                                 : (prec > 18      ? 17
                                    : prec - 1 < 0 ? 0
                                                   : prec - 1),
                        v);
          piece = buf;
        } else {
          char buf[64];
          TCNumericScope scope;
          std::snprintf(buf, sizeof buf, "%.*G", prec <= 0 ? 15 : (prec > 18 ? 18 : prec), v);
          piece = buf;
        }
        break;
      }
      case 's': {
        std::string_view v;
        if (!AsString(arg, v)) Fail(AFormat);
        // Precision truncates the text by code points.
        if (prec >= 0) v = v.substr(0, Utf8Prefix(v, static_cast<size_t>(prec)));
        piece.assign(v);
        break;
      }
      default:
        Fail(AFormat);
    }
    // Width pads with spaces counted in code points, on the right after '-', and never truncates.
    if (width > 0) {
      const size_t len = Utf8Length(piece);
      if (len < static_cast<size_t>(width)) {
        const std::string pad(static_cast<size_t>(width) - len, ' ');
        piece = left ? piece + pad : pad + piece;
      }
    }
    out += piece;
  }
  return out;
}

// Newline, return and tab become "\n", "\r", "\t", other control bytes and DEL "\xHH". The budget
// stops before a piece that would pass AMaxBytes; the marker added then is not counted: with
// AMaxBytes 5, "abc\ndef" gives "abc\n...(+3 bytes)".
std::string LogSafeText(std::string_view AText, size_t AMaxBytes) {
  std::string out;
  out.reserve(std::min(AText.size(), AMaxBytes) + 24);
  size_t i = 0;
  while (i < AText.size()) {
    const auto c = static_cast<unsigned char>(AText[i]);
    std::string piece;
    size_t used = 1;
    if (c == '\n') {
      piece = "\\n";
    } else if (c == '\r') {
      piece = "\\r";
    } else if (c == '\t') {
      piece = "\\t";
    } else if (c < 0x20 || c == 0x7F) {
      static const char hex[] = "0123456789ABCDEF";
      piece = {'\\', 'x', hex[c >> 4], hex[c & 15]};
    } else {
      // A UTF-8 sequence stays whole: its lead byte and the continuation bytes after it.
      while (i + used < AText.size() && c >= 0xC0 &&
             (static_cast<unsigned char>(AText[i + used]) & 0xC0) == 0x80)
        ++used;
      piece.assign(AText.substr(i, used));
    }
    if (out.size() + piece.size() > AMaxBytes) {
      out += "...(+" + std::to_string(AText.size() - i) + " bytes)";
      return out;
    }
    out += piece;
    i += used;
  }
  return out;
}

}  // namespace vantora
