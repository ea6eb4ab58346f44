#pragma once
// The client's own JSON text writer: compact or indented, UTF-8 written as itself,
// doubles in plain notation (never "1.5E0").

#include <boost/json/fwd.hpp>
#include <string>

namespace vantora {

namespace json = boost::json;

std::string JsonWrite(const json::value& AValue, bool APretty = false);
std::string JsonWrite(const json::array& AValue, bool APretty = false);
std::string JsonWrite(const json::object& AValue, bool APretty = false);

// Appends the shortest plain text that reads back as the same double.
void AppendJsonDouble(std::string& AOut, double AValue);
// Appends the quoted, escaped string.
void AppendJsonString(std::string& AOut, std::string_view AValue);

}  // namespace vantora
