#pragma once
// Frame text tests, the one serializer configuration, record <-> JSON text conversion
// over Boost.Describe, and the date helpers of the market records.
//
// ToJson/FromJson work on types described with BOOST_DESCRIBE_STRUCT. Members travel
// under their declared names; enums described with BOOST_DESCRIBE_ENUM as their value
// names; TJsonDateTime members as ISO-8601 text with "Z" (value taken as UTC, no
// conversion; a zero date gives ""); vectors as arrays; nested described types as objects.

#include <boost/describe.hpp>
#include <boost/json.hpp>
#include <boost/mp11.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "Platform.DateTime.h"
#include "Platform.JsonRead.h"
#include "Platform.JsonWriter.h"
#include "Platform.Singletons.h"

namespace vantora {

namespace json = boost::json;

bool IsJsonText(std::string_view AText);
// IsJsonText and the text, untrimmed, starts with "[".
bool IsJsonArrayText(std::string_view AText);

// A date-time member that travels as ISO text in record JSON.
struct TJsonDateTime {
  TDateTime Value = 0;
  TJsonDateTime() = default;
  TJsonDateTime(TDateTime AValue) : Value(AValue) {}
  operator TDateTime() const { return Value; }
  TJsonDateTime& operator=(TDateTime AValue) {
    Value = AValue;
    return *this;
  }
};

// The serializer settings every record conversion uses.
class TMyNeonConfiguration {
  friend class TSingleton<TMyNeonConfiguration>;

 public:
  struct TConfig {
    bool Fields = true;
    bool Properties = true;
    bool PrettyPrint = false;
    bool DatesAsUtcText = true;
  };
  static TMyNeonConfiguration& Instance() { return TSingleton<TMyNeonConfiguration>::Instance(); }
  const TConfig& DefaultConfig() const { return FDefaultConfig; }

 private:
  TMyNeonConfiguration() = default;
  TConfig FDefaultConfig;
};

namespace json_detail {

template <class T>
struct is_vector : std::false_type {};
template <class T, class A>
struct is_vector<std::vector<T, A>> : std::true_type {};

template <class T>
json::value ToValue(const T& v);
template <class T>
void FromValue(const json::value& jv, T& out);

template <class E>
json::value EnumToValue(E v) {
  if constexpr (boost::describe::has_describe_enumerators<E>::value) {
    if (const char* name = boost::describe::enum_to_string(v, nullptr)) return json::string(name);
  }
  return static_cast<int64_t>(v);
}

template <class E>
void EnumFromValue(const json::value& jv, E& out) {
  if constexpr (boost::describe::has_describe_enumerators<E>::value) {
    if (jv.is_string()) {
      const std::string name(jv.get_string());
      if (!boost::describe::enum_from_string(name.c_str(), out))
        throw EJsonException("Unknown enumeration value \"" + name + "\"");
      return;
    }
  }
  out = static_cast<E>(ReadInt64(jv));
}

template <class T>
json::value ToValue(const T& v) {
  if constexpr (std::is_same_v<T, bool>) {
    return v;
  } else if constexpr (std::is_same_v<T, TJsonDateTime>) {
    return v.Value == 0 ? json::string() : json::string(DateTimeToIsoText(v.Value));
  } else if constexpr (std::is_enum_v<T>) {
    return EnumToValue(v);
  } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
    return static_cast<int64_t>(v);
  } else if constexpr (std::is_integral_v<T>) {
    return static_cast<uint64_t>(v);
  } else if constexpr (std::is_floating_point_v<T>) {
    return static_cast<double>(v);
  } else if constexpr (std::is_same_v<T, std::string>) {
    return json::string(v);
  } else if constexpr (std::is_same_v<T, json::value>) {
    return v;
  } else if constexpr (std::is_same_v<T, json::array>) {
    return json::value(v);
  } else if constexpr (std::is_same_v<T, json::object>) {
    return json::value(v);
  } else if constexpr (is_vector<T>::value) {
    json::array a;
    a.reserve(v.size());
    for (const auto& e : v) a.push_back(ToValue(e));
    return a;
  } else {
    static_assert(boost::describe::has_describe_members<T>::value,
                  "ToJson needs a described record");
    json::object o;
    boost::mp11::mp_for_each<boost::describe::describe_members<T, boost::describe::mod_any_access>>(
        [&](auto D) { o[D.name] = ToValue(v.*D.pointer); });
    return o;
  }
}

template <class T>
void FromValue(const json::value& jv, T& out) {
  if constexpr (std::is_same_v<T, bool>) {
    out = ReadBool(jv);
  } else if constexpr (std::is_same_v<T, TJsonDateTime>) {
    if (jv.is_string())
      out.Value = jv.get_string().empty() ? 0 : IsoTextToUTC(jv.get_string());
    else
      out.Value = ReadFloat(jv);
  } else if constexpr (std::is_enum_v<T>) {
    EnumFromValue(jv, out);
  } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
    if constexpr (sizeof(T) == 8)
      out = ReadInt64(jv);
    else
      out = static_cast<T>(ReadInt(jv));
  } else if constexpr (std::is_integral_v<T>) {
    out = static_cast<T>(ReadUInt64(jv));
  } else if constexpr (std::is_floating_point_v<T>) {
    out = static_cast<T>(ReadFloat(jv));
  } else if constexpr (std::is_same_v<T, std::string>) {
    out = ReadStr(jv);
  } else if constexpr (std::is_same_v<T, json::value>) {
    out = jv;
  } else if constexpr (std::is_same_v<T, json::array>) {
    out = ReadArray(jv);
  } else if constexpr (std::is_same_v<T, json::object>) {
    out = ReadObject(jv);
  } else if constexpr (is_vector<T>::value) {
    const auto& a = ReadArray(jv);
    out.clear();
    out.reserve(a.size());
    for (const auto& e : a) {
      typename T::value_type item{};
      FromValue(e, item);
      out.push_back(std::move(item));
    }
  } else {
    static_assert(boost::describe::has_describe_members<T>::value,
                  "FromJson needs a described record");
    const auto& o = ReadObject(jv);
    boost::mp11::mp_for_each<boost::describe::describe_members<T, boost::describe::mod_any_access>>(
        [&](auto D) {
          if (const auto* m = o.if_contains(D.name); m && !m->is_null())
            FromValue(*m, out.*D.pointer);
        });
  }
}

}  // namespace json_detail

// The record as a JSON value under the shared configuration.
template <class T>
json::value ToJsonValue(const T& AValue) {
  return json_detail::ToValue(AValue);
}

// The record as JSON text. With AJO the object takes the content and is rendered again
// (compact unless APretty); without it the text is compact, non-ASCII text as itself.
template <class T>
std::string ToJson(const T& AValue, bool APretty = false, json::object* AJO = nullptr) {
  json::value v = json_detail::ToValue(AValue);
  if (AJO) {
    if (v.is_object())
      *AJO = std::move(v.get_object());
    else
      AJO->clear();
    return JsonWrite(*AJO, APretty);
  }
  return JsonWrite(v, false);
}

// Starts from AInitial; members in the text overwrite their fields, others keep theirs.
// Raises EJsonException("Error parsing JSON string") for text that is not JSON.
template <class T>
T FromJson(const T& AInitial, std::string_view AText) {
  boost::system::error_code ec;
  const json::value v = json::parse(AText, ec, {}, JsonParseOptions());
  if (ec) throw EJsonException("Error parsing JSON string");
  T out = AInitial;
  json_detail::FromValue(v, out);
  return out;
}

template <class T>
T FromJsonValue(const T& AInitial, const json::value& AValue) {
  T out = AInitial;
  json_detail::FromValue(AValue, out);
  return out;
}

// Date helpers; day counts since 1899-12-30, no time-zone shift anywhere.
TDateTime SafeDateOf(TDateTime AValue);
TDateTime UnixSecondsToDateTime(int64_t ASeconds);
// Day starts as unsigned 32-bit Unix seconds; 0 outside 1970-01-01 .. 2106-02-07.
uint32_t UnixDateOf(uint32_t ASeconds);
uint32_t DateToUnix(TDateTime AValue);
bool IsSameDateOrLater(TDateTime A, TDateTime B);
bool IsTodayOrEarlier(TDateTime AValue);
std::string FormatDateText(bool AWithDash, TDateTime AValue);

}  // namespace vantora
