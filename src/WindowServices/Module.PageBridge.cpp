/*
 * Turns JSON values or JSON text into script literals and processApp2Web calls, parses posted page
 * messages into objects, and reduces addresses to a lowercase origin for comparison. It also
 * builds chart and stock portal addresses from the settings. Parse failures are caught and
 * returned as nullopt or nullptr instead of propagating.
 */
#include "Module.PageBridge.h"

#include <QUrl>
#include <boost/json.hpp>

#include "Client.MySettings.h"
#include "Platform.Format.h"
#include "Platform.JsonRead.h"
#include "Platform.JsonWriter.h"

namespace vantora {

namespace {

void EscapeLineSeparators(std::string& AText) {
  // U+2028 / U+2029 in UTF-8: E2 80 A8 / E2 80 A9. They only occur inside strings.
  for (size_t i = AText.find("\xE2\x80"); i != std::string::npos; i = AText.find("\xE2\x80", i)) {
    if (i + 2 < AText.size() && (AText[i + 2] == '\xA8' || AText[i + 2] == '\xA9')) {
      AText.replace(i, 3, AText[i + 2] == '\xA8' ? "\\u2028" : "\\u2029");
      i += 6;
    } else {
      i += 2;
    }
  }
}

}  // namespace

std::string ScriptJsonLiteral(const json::value& AValue) {
  std::string text = JsonWrite(AValue);
  EscapeLineSeparators(text);
  return text;
}

std::optional<std::string> ScriptJsonLiteral(std::string_view AJsonText) {
  try {
    return ScriptJsonLiteral(ParseJson(AJsonText));
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::string App2WebScript(int32_t ACmd, const json::value& AValue) {
  return "processApp2Web(" + std::to_string(ACmd) + ", " + ScriptJsonLiteral(AValue) + ")";
}

std::optional<std::string> App2WebScript(int32_t ACmd, std::string_view AJsonText) {
  auto literal = ScriptJsonLiteral(AJsonText);
  if (!literal) return std::nullopt;
  return "processApp2Web(" + std::to_string(ACmd) + ", " + *literal + ")";
}

std::shared_ptr<json::object> ParseWebMessage(std::string_view AText) {
  try {
    json::value v = ParseJson(AText);
    if (!v.is_object()) return nullptr;
    return std::make_shared<json::object>(std::move(v.as_object()));
  } catch (const std::exception&) {
    return nullptr;
  }
}

std::string UrlOrigin(const std::string& AUrl) {
  const QUrl url(QString::fromStdString(AUrl), QUrl::StrictMode);
  if (!url.isValid() || url.host().isEmpty()) return {};
  const QString scheme = url.scheme().toLower();
  int defaultPort = -1;
  if (scheme == QLatin1String("http")) defaultPort = 80;
  if (scheme == QLatin1String("https")) defaultPort = 443;
  if (defaultPort < 0) return {};
  std::string origin = scheme.toStdString() + "://" + url.host().toLower().toStdString();
  const int port = url.port(defaultPort);
  // Appended piece by piece: GCC 12 warns falsely (-Wstringop-overflow) on a text literal
  // joined in front of a temporary string.
  if (port != defaultPort) origin.append(":").append(std::to_string(port));
  return origin;
}

bool IsSameOrigin(const std::string& AUrl, const std::string& AOrigin) {
  // Both sides are normalised, so an empty or non-web AOrigin never matches, not even against an
  // equally unusable AUrl.
  const std::string want = UrlOrigin(AOrigin);
  return !want.empty() && UrlOrigin(AUrl) == want;
}

std::string ChartServerBase() {
  const auto& s = TMySettings::Instance();
  return "http://" + s.WebHost() + ":" + std::to_string(s.WebPort());
}

std::string NaverFinanceBase() {
  const auto& jo = TMySettings::Instance().JO();
  // Falls back to the built-in address unless the settings hold a Servers object whose portal
  // entry is a string.
  if (const auto* servers = jo.if_contains("Servers"); servers && servers->is_object())
    if (const auto* v = servers->as_object().if_contains("NaverFinanceUrl"); v && v->is_string())
      return std::string(v->as_string());
  return "https://finance.naver.com";
}

std::string StockPortalUrl(const char* APathFormat, const std::string& AStockCode) {
  return NaverFinanceBase() + Format(APathFormat, {AStockCode});
}

std::string ChartPageUrl(const std::string& ABase, TDateTime ANow,
                         const std::vector<std::string>& AArgs) {
  // The ver parameter carries ANow to the second, so the address changes with each load time. A
  // first argument starting with http is returned unchanged.
  if (!AArgs.empty() && AArgs.front().starts_with("http")) return AArgs.front();
  return Format("%s?ver=%s", {ABase, FormatDateTime("YYYYMMDDHHNNSS", ANow)});
}

}  // namespace vantora
