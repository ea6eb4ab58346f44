// Raw packet field conversions of the binding; no library call, no state.
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "Platform.Format.h"
#include "Platform.Types.h"
#include "Yuanta.Dll.Api.h"

namespace vantora::yuanta {

namespace {

// None marks a type byte outside 0..7; every read of such a field gives zero or empty text.
enum class TKind { None, Text, Int, Float };

// One decoded field: Kind says which of I, F or S holds the value, and the other two stay at their
// defaults.
struct TField {
  TKind Kind = TKind::None;
  int64_t I = 0;
  double F = 0;
  std::u16string S;
};

template <class T>
T ReadNum(const void* pData, int32_t nSize) {
  T v{};
  // Copies at most sizeof(T) bytes and at most nSize, so a 2-byte field read as int32 fills only
  // the value's first two bytes and the rest stay zero.
  const size_t n = std::min<size_t>(nSize > 0 ? static_cast<size_t>(nSize) : 0, sizeof(T));
  // Null data or a size of 0 or less leaves the value at 0.
  if (pData && n) std::memcpy(&v, pData, n);
  return v;
}

TField Read(const void* pData, int32_t nSize, int32_t nType) {
  TField f;
  // Only the low byte of nType selects the stored kind; any higher bits are ignored.
  switch (nType & 0xFF) {
    case 0: {
      f.Kind = TKind::Text;
      // Whole 16-bit units only: a size of 7 reads at most 3 units and drops the odd byte.
      const size_t units = nSize > 0 ? static_cast<size_t>(nSize) / 2 : 0;
      const auto* p = static_cast<const unsigned char*>(pData);
      for (size_t i = 0; p && i < units; ++i) {
        char16_t c;
        // memcpy reads each unit without assuming the bytes are aligned for char16_t.
        std::memcpy(&c, p + i * 2, 2);
        // The text ends at the first zero unit, so the zero fill after a shorter text is not kept.
        if (!c) break;
        f.S += c;
      }
      break;
    }
    case 1:
      f.Kind = TKind::Int;
      f.I = ReadNum<int32_t>(pData, nSize);
      break;
    case 2:
      f.Kind = TKind::Int;
      f.I = ReadNum<int64_t>(pData, nSize);
      break;
    case 3:
      f.Kind = TKind::Float;
      f.F = ReadNum<double>(pData, nSize);
      break;
    case 4:
      f.Kind = TKind::Float;
      f.F = ReadNum<float>(pData, nSize);
      break;
    // Kinds 5 and 6 both hold an unsigned 16-bit value, widened without sign into I.
    case 5:
    case 6:
      f.Kind = TKind::Int;
      f.I = ReadNum<uint16_t>(pData, nSize);
      break;
    case 7:
      f.Kind = TKind::Int;
      f.I = ReadNum<uint8_t>(pData, nSize);
      break;
    default:
      break;
  }
  return f;
}

// Any unit at or above 0x80 becomes '?', so a number written with non-ASCII digits fails to parse.
std::string Ascii(const std::u16string& AText) {
  std::string s;
  for (char16_t c : AText) s += c < 0x80 ? static_cast<char>(c) : '?';
  return s;
}

// Strips bytes at or below the space, control bytes included, from both ends; an all-blank text
// becomes empty.
std::string Trimmed(std::string s) {
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.pop_back();
  size_t b = 0;
  while (b < s.size() && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  return s.substr(b);
}

// The whole trimmed text must be one decimal integer in int64 range; one leading '+' is skipped
// because std::from_chars does not accept it. " 42 " gives 42, while "", "4x" and values past the
// int64 range raise EConvertError.
int64_t ParseInt(const std::string& AText) {
  const std::string t = Trimmed(AText);
  int64_t v = 0;
  const char* b = t.data();
  if (!t.empty() && t[0] == '+') ++b;
  const auto r = std::from_chars(b, t.data() + t.size(), v);
  if (t.empty() || r.ec != std::errc() || r.ptr != t.data() + t.size())
    throw EConvertError("'" + t + "' is not a valid integer value");
  return v;
}

// Same rules as ParseInt for a double: "+1.5" gives 1.5, "1e3" gives 1000, and trailing text
// raises.
double ParseFloat(const std::string& AText) {
  const std::string t = Trimmed(AText);
  double v = 0;
  const char* b = t.data();
  if (!t.empty() && t[0] == '+') ++b;
  const auto r = std::from_chars(b, t.data() + t.size(), v);
  if (t.empty() || r.ec != std::errc() || r.ptr != t.data() + t.size())
    throw EConvertError("'" + t + "' is not a valid floating point value");
  return v;
}

// Toward zero, kept within the 64-bit range (then the caller keeps the low bits).
int64_t Trunc(double AValue) {
  // NaN has no integer value and becomes 0.
  if (std::isnan(AValue)) return 0;
  const double t = std::trunc(AValue);
  // The bound is 2^63; values at or past either end are clamped, because converting them directly
  // to int64 would be undefined.
  if (t >= 9.2233720368547758e18) return std::numeric_limits<int64_t>::max();
  if (t <= -9.2233720368547758e18) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(t);
}

// Text is parsed and may raise; a float is truncated toward zero, so 2.9 gives 2 and -2.9 gives
// -2; an unknown kind gives 0.
int64_t AsInt(const TField& f) {
  switch (f.Kind) {
    case TKind::Text:
      return ParseInt(Ascii(f.S));
    case TKind::Int:
      return f.I;
    case TKind::Float:
      return Trunc(f.F);
    default:
      return 0;
  }
}

// Text is parsed and may raise; an integer is widened, and past 2^53 it may lose its low digits.
double AsFloat(const TField& f) {
  switch (f.Kind) {
    case TKind::Text:
      return ParseFloat(Ascii(f.S));
    case TKind::Int:
      return static_cast<double>(f.I);
    case TKind::Float:
      return f.F;
    default:
      return 0;
  }
}

std::string FixedText(double AValue, int ADecimals) {
  // 400 bytes hold the longest fixed form: about 309 integer digits of the largest double, a sign,
  // a point and at most 30 decimals.
  char buf[400];
  const auto r = std::to_chars(buf, buf + sizeof buf, AValue, std::chars_format::fixed,
                               std::clamp(ADecimals, 0, 30));
  // If the text does not fit the buffer, the result is empty.
  return r.ec == std::errc() ? std::string(buf, r.ptr) : std::string();
}

std::string GeneralText(double AValue) {
  char buf[64];
  // 15 significant digits, in fixed or exponent form, whichever is shorter; a float 0.1 widened to
  // double prints as "0.100000001490116".
  const auto r = std::to_chars(buf, buf + sizeof buf, AValue, std::chars_format::general, 15);
  return r.ec == std::errc() ? std::string(buf, r.ptr) : std::string();
}

void Clear(void* pData, int32_t nSize) {
  if (pData && nSize > 0) std::memset(pData, 0, static_cast<size_t>(nSize));
}

void WriteText(void* pData, int32_t nSize, const std::u16string& AText) {
  // Copies at most nSize/2 units and adds no terminator; a shorter text ends in the zeros Store
  // wrote first, while a text that fills the field has none.
  const size_t units = std::min(AText.size(), static_cast<size_t>(nSize) / 2);
  std::memcpy(pData, AText.data(), units * 2);
}

template <class T>
void WriteNum(void* pData, int32_t nSize, T AValue) {
  // When the field is smaller than T, only the value's leading bytes are copied.
  std::memcpy(pData, &AValue, std::min<size_t>(static_cast<size_t>(nSize), sizeof(T)));
}

// Stores an integer or a float in the field's kind.
void Store(void* pData, int32_t nSize, int32_t nType, bool AIsFloat, int64_t AInt, double AFloat,
           const std::string* AText = nullptr) {
  // The field is zeroed first, so any bytes past the written value read as zero.
  Clear(pData, nSize);
  if (!pData || nSize <= 0) return;
  const int32_t type = nType & 0xFF;
  // A float bound for an integer kind is truncated and clamped by Trunc; the casts below then keep
  // the low bits, so 70000 stored in a word kind becomes 4464.
  const int64_t i = AIsFloat ? Trunc(AFloat) : AInt;
  const double f = AIsFloat ? AFloat : static_cast<double>(AInt);
  switch (type) {
    case 0:
      WriteText(pData, nSize,
                ToU16(AText ? *AText : (AIsFloat ? GeneralText(AFloat) : std::to_string(AInt))));
      break;
    case 1:
      WriteNum(pData, nSize, static_cast<int32_t>(i));
      break;
    case 2:
      WriteNum(pData, nSize, i);
      break;
    case 3:
      WriteNum(pData, nSize, f);
      break;
    case 4:
      WriteNum(pData, nSize, static_cast<float>(f));
      break;
    case 5:
    case 6:
      WriteNum(pData, nSize, static_cast<uint16_t>(i));
      break;
    case 7:
      WriteNum(pData, nSize, static_cast<uint8_t>(i));
      break;
    default:
      break;
  }
}

}  // namespace

uint8_t TYuantaApi::GetPacketByte(const void* pData, int32_t nSize, int32_t nType) {
  // The int64 is narrowed by keeping its low 8 bits: a field holding 300 returns 44.
  return static_cast<uint8_t>(AsInt(Read(pData, nSize, nType)));
}
uint16_t TYuantaApi::GetPacketWord(const void* pData, int32_t nSize, int32_t nType) {
  return static_cast<uint16_t>(AsInt(Read(pData, nSize, nType)));
}
int32_t TYuantaApi::GetPacketLong(const void* pData, int32_t nSize, int32_t nType) {
  return static_cast<int32_t>(AsInt(Read(pData, nSize, nType)));
}
int64_t TYuantaApi::GetPacketLong64(const void* pData, int32_t nSize, int32_t nType) {
  return AsInt(Read(pData, nSize, nType));
}
float TYuantaApi::GetPacketFloat(const void* pData, int32_t nSize, int32_t nType) {
  return static_cast<float>(AsFloat(Read(pData, nSize, nType)));
}
double TYuantaApi::GetPacketDouble(const void* pData, int32_t nSize, int32_t nType) {
  return AsFloat(Read(pData, nSize, nType));
}
std::string TYuantaApi::GetPacketString(const void* pData, int32_t nSize, int32_t nType) {
  const TField f = Read(pData, nSize, nType);
  switch (f.Kind) {
    case TKind::Text:
      // Converted from UTF-16 as read, without trimming.
      return FromU16(f.S.data(), f.S.size());
    case TKind::Int:
      return std::to_string(f.I);
    case TKind::Float:
      // A float kind is shown with two decimals, so 2.5 gives "2.50".
      return FixedText(f.F, 2);
    default:
      return {};
  }
}
std::string TYuantaApi::GetPacketDBLString(const void* pData, int32_t nSize, int32_t nType,
                                           int32_t nDotPos) {
  const TField f = Read(pData, nSize, nType);
  // Only an unknown kind gives ""; a text that is no number raises through AsFloat.
  if (f.Kind == TKind::None) return {};
  return FixedText(AsFloat(f), nDotPos);
}

void TYuantaApi::SetPacketByte(void* pData, int32_t nSize, int32_t nType, uint8_t byteValue) {
  Store(pData, nSize, nType, false, byteValue, 0);
}
void TYuantaApi::SetPacketWord(void* pData, int32_t nSize, int32_t nType, uint16_t wValue) {
  Store(pData, nSize, nType, false, wValue, 0);
}
void TYuantaApi::SetPacketLong(void* pData, int32_t nSize, int32_t nType, int32_t nValue) {
  Store(pData, nSize, nType, false, nValue, 0);
}
void TYuantaApi::SetPacketLong64(void* pData, int32_t nSize, int32_t nType, int64_t nLValue) {
  Store(pData, nSize, nType, false, nLValue, 0);
}
void TYuantaApi::SetPacketFloat(void* pData, int32_t nSize, int32_t nType, float fValue) {
  Store(pData, nSize, nType, true, 0, fValue);
}
void TYuantaApi::SetPacketDouble(void* pData, int32_t nSize, int32_t nType, double dLValue) {
  Store(pData, nSize, nType, true, 0, dLValue);
}
void TYuantaApi::SetPacketString(void* pData, int32_t nSize, int32_t nType,
                                 const std::string& strValue) {
  // Text kinds keep the string as written; numeric kinds parse it first, and integer kinds take
  // only decimal integers, so "1.5" sent to an int32 field raises instead of being truncated.
  const int32_t type = nType & 0xFF;
  switch (type) {
    case 0:
      Store(pData, nSize, nType, false, 0, 0, &strValue);
      break;
    case 1:
    case 2:
    case 5:
    case 6:
    case 7: {
      const int64_t v = ParseInt(strValue);  // raises before the field is touched
      Store(pData, nSize, nType, false, v, 0);
      break;
    }
    case 3:
    case 4: {
      const double v = ParseFloat(strValue);
      Store(pData, nSize, nType, true, 0, v);
      break;
    }
    default:
      // An unknown kind is only zeroed.
      Clear(pData, nSize);
      break;
  }
}

}  // namespace vantora::yuanta
