#pragma once
// A checked printf-style formatter for the %s %d %u %x %f %e %g %n patterns of the
// client's log and message texts. A pattern that does not fit its arguments raises
// EConvertError; nothing is ever undefined. Outside text must never be the pattern.

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "Platform.Types.h"

namespace vantora {

class TFormatArg {
 public:
  using TValue = std::variant<int64_t, uint64_t, double, std::string_view, std::string>;

  template <class T, std::enable_if_t<std::is_integral_v<T> && std::is_signed_v<T> &&
                                          !std::is_same_v<T, bool> && !std::is_same_v<T, char>,
                                      int> = 0>
  TFormatArg(T AValue) : FValue(static_cast<int64_t>(AValue)) {}
  template <class T, std::enable_if_t<std::is_integral_v<T> && std::is_unsigned_v<T> &&
                                          !std::is_same_v<T, bool>,
                                      int> = 0>
  TFormatArg(T AValue) : FValue(static_cast<uint64_t>(AValue)) {}
  TFormatArg(bool) = delete;  // no pattern takes a Boolean
  TFormatArg(char AValue) : FValue(std::string(1, AValue)) {}
  TFormatArg(double AValue) : FValue(AValue) {}
  TFormatArg(float AValue) : FValue(static_cast<double>(AValue)) {}
  TFormatArg(const char* AValue) : FValue(std::string_view(AValue ? AValue : "")) {}
  TFormatArg(std::string_view AValue) : FValue(AValue) {}
  TFormatArg(const std::string& AValue) : FValue(std::string_view(AValue)) {}
  TFormatArg(std::string&& AValue) : FValue(std::move(AValue)) {}

  const TValue& Value() const { return FValue; }

 private:
  TValue FValue;
};

// Raises EConvertError("Format '<pattern>' invalid or incompatible with argument").
std::string Format(std::string_view AFormat, std::span<const TFormatArg> AArgs);
inline std::string Format(std::string_view AFormat, std::initializer_list<TFormatArg> AArgs) {
  return Format(AFormat, std::span<const TFormatArg>(AArgs.begin(), AArgs.size()));
}
// The pattern with no arguments: "%%" becomes "%", any other placeholder raises.
inline std::string Format(std::string_view AFormat) {
  return Format(AFormat, std::span<const TFormatArg>());
}

// Outside text (server, file or user text) for a log line: control characters are escaped
// ("\n", "\r", "\t", "\xNN") so no text can forge a line, and the result is cut to
// AMaxBytes on a character boundary with a marker naming the bytes left out.
inline constexpr size_t LogSafeTextMax = 300;
std::string LogSafeText(std::string_view AText, size_t AMaxBytes = LogSafeTextMax);

// Number texts: "," groups thousands, "." separates decimals (fixed, never the locale).
std::string FormatNumberText(double AValue, int ADecimals);
std::string IntToStrComma(int64_t AValue);

}  // namespace vantora
