#pragma once
// The widget-free half of the composite-index window: the documents it hands to its chart
// page (232 the daily chart of the shown sector, 234 one changed day, 236 the sector's
// investor flow), the routing of collection changes to what the window does, the recent
// sectors kept per market, the sector-code typing rule and the page's settings file
// "data/ChartJusiUiSettings.json". Main thread only.

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Data.Custom.h"
#include "Data.Items.Market.h"
#include "Platform.DateTime.h"

namespace vantora {

namespace json = boost::json;

namespace compindex {

inline constexpr int MaxRecentSectors = 20;
inline constexpr size_t MinChartRows = 11;  // 10 rows or fewer are not drawn

// The sector of the composite index: "01" (KOSPI) or "001" (KOSDAQ).
std::string CompositeCode(TMarketType AMarketType);
// Codes of a market have this many characters (2 KOSPI, 3 KOSDAQ; 0 otherwise).
size_t CodeLength(TMarketType AMarketType);
std::filesystem::path UiSettingsFileName();  // data/ChartJusiUiSettings.json
std::filesystem::path RecentSectorsFileName(TMarketType AMarketType);
// "KOSPI_ChartForm" / "KOSDAQ_ChartForm".
std::string PlacementKey(TMarketType AMarketType);

// 232: {"#": market in English, "@": name, "+": rows (after today dropped, T x 1000),
// "UIJISU": settings when given}; nullopt for 10 rows or fewer.
std::optional<json::object> BuildJisuChartJO(TMarketType AMarketType, const std::string& AName,
                                             const json::array& ARows,
                                             const std::optional<json::array>& AUi,
                                             TDateTime AToday);
// 234: {"#", "+": one row}; nullopt when the row is not today's or malformed.
std::optional<json::object> BuildJisuRowJO(TMarketType AMarketType, const json::array& ARow,
                                           TDateTime AToday);
// 236: {"#", "@", "+": [[day x 1000, 0, K, 0], ...]} from the last day to the first, days
// after today left out.
json::object BuildJisuFlowJO(TMarketType AMarketType, const std::string& AName,
                             const TDailyJisuSPData* AData, TDateTime AToday);

// What a collection change means to a window showing the sector AShownCode.
enum class TChangeAction {
  caNone,
  caPushIndexRow,   // 80 / 82: the changed candle as 234
  caRefreshLabels,  // 90: the header labels
  caPushFlow,       // 120: rebuild and push 236
  caRefreshCounts,  // 200: the rising and falling counts
  caPushSectorRow,  // 10000..20000: the sector's candle as 234
};
TChangeAction RouteItemChange(int32_t ADataId, const std::string& AKey, TItemChangeType AKind,
                              const std::string& AShownCode, bool APageLoaded);

// The recent sectors of one market, newest first, at most 20, one code per line on disk.
class TRecentSectors {
 public:
  // Only codes the sector list names are taken; false for others.
  bool Add(const std::string& ACode);
  // The file's trimmed non-empty lines, read so the list ends in the file's order.
  void Load(const std::filesystem::path& AFile);
  bool Save(const std::filesystem::path& AFile) const;
  const std::vector<std::string>& Codes() const { return FCodes; }
  void Clear() { FCodes.clear(); }

 private:
  std::vector<std::string> FCodes;
};

// The code a typed text chooses at once: the trimmed text when it is as long as the
// market's codes and names a listed sector; "" otherwise.
std::string DirectSectorCode(const std::string& AText, TMarketType AMarketType);

}  // namespace compindex
}  // namespace vantora
