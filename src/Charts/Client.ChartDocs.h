#pragma once
// The JSON documents the stock chart windows hand to their chart page (commands 228, 232,
// 234, 236 and 260), and the page's saved settings file "data/ChartUiSettings.json".
// Dates travel as Unix milliseconds; rows dated after today are never sent. Widget-free.

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "Platform.DateTime.h"

namespace vantora {

namespace json = boost::json;

struct TNewHighPriceData;
class TExtChartValues;
class TStockItem;

namespace chartcmd {
inline constexpr int32_t NewHighs = 228;
inline constexpr int32_t ChartData = 232;
inline constexpr int32_t LiveCandle = 234;
inline constexpr int32_t ExtChart = 236;
inline constexpr int32_t StockInfo = 260;
}  // namespace chartcmd

// True when the Unix day (seconds of its start) lies after the local date of AToday.
bool IsAfterToday(int64_t AUnixSeconds, TDateTime AToday);

// One candle [T, O, H, L, C, V] as sent: T x 1000. nullopt for a row that is not an array
// of at least six numbers (the caller logs it) or that lies after today (AFuture set).
std::optional<json::array> ChartCandleJA(const json::value& ARow, TDateTime AToday,
                                         bool* AFuture = nullptr);

// "+" of 232: every sound row in order; malformed rows are skipped, with one log line under
// "차트" naming the stock, the count of rows skipped and the first of them.
json::array ChartCandlesJA(const std::string& AStockCode, const json::array& ACandles,
                           TDateTime AToday);

// "W26H", "W52H" (dates x 1000 as decimal text) and "W00H" = "0".
void UpdateNewHighPriceDataJO(json::object& AJO, const TNewHighPriceData& AData);
// "UI" := the array (nothing for a null object).
void UpdateUiSettingsDataJO(json::object* AJO, const json::array& AUi);

// 232 without the new-high and "UI" keys: {"#", "@", "+"}.
json::object BuildChartDataJO(const std::string& AStockCode, const std::string& AStockName,
                              const json::array& ACandles, TDateTime AToday);
// 234: {"#", "+"}; nullopt for a malformed or future candle.
std::optional<json::object> BuildLiveCandleJO(const std::string& AStockCode,
                                              const json::array& ACandle, TDateTime AToday);
// 236: {"#", "@", "+": [[T x 1000, FHoldings, SPK, SPKAcc] ...]} last record first.
json::object BuildExtChartJO(const std::string& AStockCode, const std::string& AStockName,
                             const TExtChartValues& AValues, TDateTime AToday);
// 228: {"#", "W26H", "W52H", "W00H"}.
json::object BuildNewHighsJO(const std::string& AStockCode, const TNewHighPriceData& AData);
// 260: {"#", "SI": 15 numbers}; fifteen zeros without a stock.
json::object BuildStockInfoJO(const std::string& AStockCode, const TStockItem* AStockItem);

// The first run of five or more "&nbsp;" entities, each with any white space after it (what
// "(&nbsp;[\s]*){5,}" finds first, longest); empty when there is none. A plain scan: a
// regular expression engine that recurses per repetition overflows the stack on a page with
// a few thousand entities in a row.
std::string_view FirstNbspRun(std::string_view AText, bool AIgnoreCase);

// A company-information page made ready for display: a base element pointing at ABase,
// runs of five or more "&nbsp;" shown as rules, and the picture line taken out (its file
// name returned; the last picture line wins).
struct TStockInfoPage {
  std::string Html;
  std::string ImageName;
};
TStockInfoPage PrepareStockInfoPage(const std::string& APage, const std::string& ABase);

// The page's settings array kept in "data/ChartUiSettings.json" (compact, UTF-8, no BOM).
std::filesystem::path ChartSettingsFileName();
// A page's settings are a few kilobytes; one far larger is refused, kept nowhere and never
// sent back (it would be read and pushed again at every stock change).
inline constexpr std::uintmax_t MaxChartUiSettingsBytes = 1024 * 1024;
// The compact JSON text of a page's settings; nullopt (one log line) when it is too large.
std::optional<std::string> ChartUiSettingsText(const json::array& AUi);
// nullopt when the file is missing, too large or holds no JSON array (a bad file is logged).
std::optional<json::array> LoadChartUiSettings(const std::filesystem::path& AFile);
// Replaces the file; false (logged) when the settings are too large or could not be written.
bool SaveChartUiSettings(const std::filesystem::path& AFile, const json::array& AUi);

}  // namespace vantora
