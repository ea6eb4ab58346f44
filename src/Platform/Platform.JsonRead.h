#pragma once
// Lenient element readers shared by every JSON codec. Outside data is always read
// through these, never through boost::json's as_int64() and friends.
//
// Conversions:
//  - text: strings as they are; integers as digits; floats as decimal text; booleans as
//    "true"/"false".
//  - integers: strings parsed as integers, else as decimals and truncated (other strings
//    raise EConvertError); floats truncated; 32-bit reads keep the low 32 bits; booleans 1/0.
//  - floats: strings parsed as decimals (others raise); integers and booleans converted.
//  - date-times: ISO-8601 strings converted to local time (others give 0); numbers are
//    day counts.
//  - booleans: only the string "true" is true; numbers are true when not zero.
//  - an array or object where a value is read, a value where an array or object is read,
//    or null, raises EJsonException.

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/parse_options.hpp>
#include <boost/json/value.hpp>
#include <cstdint>
#include <string>
#include <string_view>

#include "Platform.Types.h"

namespace vantora {

namespace json = boost::json;

std::string ReadStr(const json::value& AValue);
int32_t ReadInt(const json::value& AValue);
int64_t ReadInt64(const json::value& AValue);
uint64_t ReadUInt64(const json::value& AValue);
uint32_t ReadUInt32(const json::value& AValue);
double ReadFloat(const json::value& AValue);
TDateTime ReadDateTime(const json::value& AValue);
bool ReadBool(const json::value& AValue);
const json::array& ReadArray(const json::value& AValue);
const json::object& ReadObject(const json::value& AValue);
json::array& ReadArray(json::value& AValue);
json::object& ReadObject(json::value& AValue);

// Positional forms; the caller has checked the array's length. Codecs of received frames
// read through these element by element, so the kind a field nearly always has is read in
// place and only the others go through the lenient reader.
inline std::string ReadStr(const json::array& A, size_t I) {
  const json::value& v = A[I];
  return v.is_string() ? std::string(v.get_string()) : ReadStr(v);
}
inline int32_t ReadInt(const json::array& A, size_t I) {
  const json::value& v = A[I];
  if (v.is_int64())
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v.get_int64())));
  return ReadInt(v);
}
inline int64_t ReadInt64(const json::array& A, size_t I) {
  const json::value& v = A[I];
  return v.is_int64() ? v.get_int64() : ReadInt64(v);
}
inline uint64_t ReadUInt64(const json::array& A, size_t I) {
  const json::value& v = A[I];
  return v.is_int64() ? static_cast<uint64_t>(v.get_int64()) : ReadUInt64(v);
}
inline uint32_t ReadUInt32(const json::array& A, size_t I) { return ReadUInt32(A[I]); }
inline double ReadFloat(const json::array& A, size_t I) {
  const json::value& v = A[I];
  if (v.is_double()) return v.get_double();
  if (v.is_int64()) return static_cast<double>(v.get_int64());
  return ReadFloat(v);
}
inline TDateTime ReadDateTime(const json::array& A, size_t I) {
  const json::value& v = A[I];
  return v.is_double() ? v.get_double() : ReadDateTime(v);
}
inline bool ReadBool(const json::array& A, size_t I) { return ReadBool(A[I]); }
inline const json::array& ReadArray(const json::array& A, size_t I) {
  const json::value& v = A[I];
  return v.is_array() ? v.get_array() : ReadArray(v);
}
inline const json::object& ReadObject(const json::array& A, size_t I) { return ReadObject(A[I]); }

// Member forms for JSON objects: a missing or null member gives the default.
std::string ReadStr(const json::object& O, std::string_view AKey, std::string_view ADefault = {});
int32_t ReadInt(const json::object& O, std::string_view AKey, int32_t ADefault = 0);
int64_t ReadInt64(const json::object& O, std::string_view AKey, int64_t ADefault = 0);
double ReadFloat(const json::object& O, std::string_view AKey, double ADefault = 0);
bool ReadBool(const json::object& O, std::string_view AKey, bool ADefault = false);
TDateTime ReadDateTime(const json::object& O, std::string_view AKey, TDateTime ADefault = 0);
// The member as an array or object, or nullptr when missing, null or of another kind.
const json::array* FindArray(const json::object& O, std::string_view AKey);
const json::object* FindObject(const json::object& O, std::string_view AKey);

// Every file and frame is read with this nesting limit: Boost.JSON's own default (32)
// rejects valid data that is merely deep.
inline constexpr std::size_t JsonMaxDepth = 1000;
// The parse options of every reader: the nesting limit above, strict JSON otherwise.
inline json::parse_options JsonParseOptions() {
  json::parse_options opt;
  opt.max_depth = JsonMaxDepth;
  return opt;
}

// Parses JSON text; raises EJsonException with the parser's message on bad text.
json::value ParseJson(std::string_view AText);

// A parser kept for a receive path: reusing its internal buffers saves an allocation
// round per frame. Values use the default memory resource, so copies kept by stores
// never point into parser memory.
class TJsonFrameParser {
 public:
  TJsonFrameParser();
  ~TJsonFrameParser();
  TJsonFrameParser(const TJsonFrameParser&) = delete;
  TJsonFrameParser& operator=(const TJsonFrameParser&) = delete;
  // Raises EJsonException on bad text.
  json::value Parse(std::string_view AText);
  // False on bad text; AValue is untouched then.
  bool TryParse(std::string_view AText, json::value& AValue) noexcept;

  // The receive path's parse: the value is built in memory the parser reuses frame after
  // frame and lives until AUse returns. A copy of any part that AUse keeps stays valid (it
  // holds on to that memory, and the parser takes fresh memory for the next frame). A frame
  // parsed from inside AUse gets memory of its own. Raises EJsonException on bad text.
  template <class F>
  void ParseFrame(std::string_view AText, F&& AUse) {
    TFrameScope scope(*this);
    const json::value v = scope.Parse(AText);
    AUse(v);
  }

 private:
  class TFrameScope {
   public:
    explicit TFrameScope(TJsonFrameParser& AOwner);
    ~TFrameScope();
    TFrameScope(const TFrameScope&) = delete;
    TFrameScope& operator=(const TFrameScope&) = delete;
    json::value Parse(std::string_view AText);

   private:
    TJsonFrameParser& FOwner;
    bool FOuter;
  };

  struct TImpl;
  TImpl* FImpl;
};

}  // namespace vantora
