#pragma once
// The widget-free half of the page host: the script text that hands a document to a page,
// the reading of the messages a page posts back, the origin rule that decides which pages
// may talk to a window, and the chart page addresses. Main thread only.

#include <boost/json/fwd.hpp>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform.DateTime.h"

namespace vantora {

namespace json = boost::json;

// Compact JSON text that can stand as a literal inside a script: the writer's text with
// U+2028 and U+2029 escaped (older script engines end a line at them).
std::string ScriptJsonLiteral(const json::value& AValue);
// The same for a text that should be JSON; nullopt when it does not parse, so nothing but
// a JSON value ever reaches a script.
std::optional<std::string> ScriptJsonLiteral(std::string_view AJsonText);

// "processApp2Web(<cmd>, <literal>)".
std::string App2WebScript(int32_t ACmd, const json::value& AValue);
std::optional<std::string> App2WebScript(int32_t ACmd, std::string_view AJsonText);

// A posted page message as an object; nullptr for text that is not a JSON object.
std::shared_ptr<json::object> ParseWebMessage(std::string_view AText);

// "scheme://host[:port]" of an absolute address, lower-cased, default ports left out;
// empty for anything without a scheme and host (about:blank, data:, file:).
std::string UrlOrigin(const std::string& AUrl);
// True when AUrl is an http or https address of the origin AOrigin (an empty AOrigin
// allows nothing).
bool IsSameOrigin(const std::string& AUrl, const std::string& AOrigin);

// The maker's main web server (chart pages) and data-file server (company information):
// both "http://<WebHost>:<WebPort>" of the settings.
std::string ChartServerBase();

// The outside stock portal of the stock links ("Servers"/"NaverFinanceUrl" of the settings,
// its public address by default), and its page of a stock: APathFormat holds one "%s" for
// the stock code ("/item/news.naver?code=%s").
std::string NaverFinanceBase();
std::string StockPortalUrl(const char* APathFormat, const std::string& AStockCode);

// Chart page paths on the main web server.
inline constexpr const char* StockChartPagePath = "/Vantora/Chart/real_index_Chart.html";
inline constexpr const char* SmallChartPagePath = "/Vantora/Chart/real_index_Chart_orvane.html";

// Format("%s?ver=%s", ABase, FormatDateTime("YYYYMMDDHHNNSS", ANow)); a first program
// argument that begins with "http" replaces the whole address.
std::string ChartPageUrl(const std::string& ABase, TDateTime ANow,
                         const std::vector<std::string>& AArgs);

}  // namespace vantora
