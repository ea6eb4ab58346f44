/*
 * Serializes boost::json values to text, compact or indented two spaces per level, through one
 * recursive WriteValue. The array and object entry points write their own top level and hand each
 * element to WriteValue at level 1. ReadStr also uses AppendJsonDouble to render floats as text.
 */
#include "Platform.JsonWriter.h"

#include <boost/json.hpp>
#include <charconv>
#include <cmath>

namespace vantora {

void AppendJsonDouble(std::string& AOut, double AValue) {
  // JSON has no form for infinities or NaN, so they become null.
  if (!std::isfinite(AValue)) {
    AOut += "null";
    return;
  }
  char buf[64];
  const double mag = std::fabs(AValue);
  // Plain notation with the shortest digits that read back exactly; only values outside
  // the range any price, amount or rate reaches use an exponent.
  const bool plain = mag == 0 || (mag >= 1e-6 && mag < 1e21);
  // Without a precision, to_chars gives the shortest digits that read back exactly: 0.1 writes as
  // "0.1" and 1e20 in full fixed digits, while 1e21 and 1e-7 take the general form, "1e+21" and
  // "1e-07".
  auto r = plain ? std::to_chars(buf, buf + sizeof buf, AValue, std::chars_format::fixed)
                 : std::to_chars(buf, buf + sizeof buf, AValue);
  AOut.append(buf, r.ptr);
}

void AppendJsonString(std::string& AOut, std::string_view AValue) {
  static const char hex[] = "0123456789abcdef";
  AOut += '"';
  for (char ch : AValue) {
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"':
        AOut += "\\\"";
        break;
      case '\\':
        AOut += "\\\\";
        break;
      case '\b':
        AOut += "\\b";
        break;
      case '\f':
        AOut += "\\f";
        break;
      case '\n':
        AOut += "\\n";
        break;
      case '\r':
        AOut += "\\r";
        break;
      case '\t':
        AOut += "\\t";
        break;
      default:
        if (c < 0x20) {
          AOut += "\\u00";
          AOut += hex[c >> 4];
          AOut += hex[c & 15];
        } else {
          AOut += ch;
        }
    }
  }
  AOut += '"';
}

namespace {

void Indent(std::string& out, int level) {
  out += '\n';
  out.append(static_cast<size_t>(level) * 2, ' ');
}

// Recurses once per nesting level. With pretty set, each element starts on its own line indented
// to level + 1, and the closing bracket returns to level.
void WriteValue(std::string& out, const json::value& v, bool pretty, int level) {
  switch (v.kind()) {
    case json::kind::null:
      out += "null";
      break;
    case json::kind::bool_:
      out += v.get_bool() ? "true" : "false";
      break;
    case json::kind::int64: {
      char buf[24];
      auto r = std::to_chars(buf, buf + sizeof buf, v.get_int64());
      out.append(buf, r.ptr);
      break;
    }
    case json::kind::uint64: {
      char buf[24];
      auto r = std::to_chars(buf, buf + sizeof buf, v.get_uint64());
      out.append(buf, r.ptr);
      break;
    }
    case json::kind::double_:
      AppendJsonDouble(out, v.get_double());
      break;
    case json::kind::string:
      AppendJsonString(out, v.get_string());
      break;
    case json::kind::array: {
      const auto& a = v.get_array();
      out += '[';
      bool first = true;
      for (const auto& e : a) {
        if (!first) out += ',';
        first = false;
        if (pretty) Indent(out, level + 1);
        WriteValue(out, e, pretty, level + 1);
      }
      // An empty array or object stays as [] or {} with no line break.
      if (pretty && !a.empty()) Indent(out, level);
      out += ']';
      break;
    }
    case json::kind::object: {
      const auto& o = v.get_object();
      out += '{';
      bool first = true;
      for (const auto& kv : o) {
        if (!first) out += ',';
        first = false;
        if (pretty) Indent(out, level + 1);
        AppendJsonString(out, kv.key());
        out += pretty ? ": " : ":";
        WriteValue(out, kv.value(), pretty, level + 1);
      }
      if (pretty && !o.empty()) Indent(out, level);
      out += '}';
      break;
    }
  }
}

}  // namespace

std::string JsonWrite(const json::value& AValue, bool APretty) {
  std::string out;
  WriteValue(out, AValue, APretty, 0);
  return out;
}

std::string JsonWrite(const json::array& AValue, bool APretty) {
  std::string out;
  // A rough guess of eight bytes per element plus the brackets; the string still grows when that
  // is short.
  out.reserve(AValue.size() * 8 + 2);
  out += '[';
  bool first = true;
  for (const auto& e : AValue) {
    if (!first) out += ',';
    first = false;
    if (APretty) Indent(out, 1);
    WriteValue(out, e, APretty, 1);
  }
  if (APretty && !AValue.empty()) Indent(out, 0);
  out += ']';
  return out;
}

std::string JsonWrite(const json::object& AValue, bool APretty) {
  std::string out;
  out += '{';
  bool first = true;
  for (const auto& kv : AValue) {
    if (!first) out += ',';
    first = false;
    if (APretty) Indent(out, 1);
    AppendJsonString(out, kv.key());
    out += APretty ? ": " : ":";
    WriteValue(out, kv.value(), APretty, 1);
  }
  if (APretty && !AValue.empty()) Indent(out, 0);
  out += '}';
  return out;
}

}  // namespace vantora
