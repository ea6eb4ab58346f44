#pragma once
// The widget-free rules of the market boards: the data callbacks of their treemaps (which
// entries of a live collection become tiles, in which order, with which size), the
// countdown to the opening and the full-screen debounce. Main thread only.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "Client.TreeMapChart.Data.h"
#include "Data.Types.h"

namespace vantora {

enum class TTreeMapChartsType : int32_t { tmTypeA = 0, tmTypeB = 1 };
// "A" or "B".
std::string ToString(TTreeMapChartsType AType);

namespace treemapcharts {

// The key the market-cap tiles are collected under.
inline constexpr const char* MarketCapKey = "시가총액";

// The board charts' data callbacks.
TTreeMapChartCallback SPLogicCallback();                            // "수급포착"
TTreeMapChartCallback VPLogicCallback();                            // "차트포착"
TTreeMapChartCallback CRRankCallback();                             // "상승률 상위"
TTreeMapChartCallback VolRankCallback();                            // "거래량 상위"
TTreeMapChartCallback MarketCapCallback(TMarketType AMarketType);   // KOSPI or KOSDAQ top caps
TTreeMapChartCallback ThemeCallback(const std::string& AThemesId);  // "theme1" ...
// A theme id as a tile shows it: "(" begins a new line when the id has "(" and ")".
std::string ThemeNameForDisp(const std::string& AThemeId);

// The countdown a market phase asks for: nullopt hides it.
struct TCountdownStart {
  std::string Message;
  uint32_t Seconds = 0;
};
std::optional<TCountdownStart> CountdownForPhase(TMarketTimeType AType, TDateTime AServerTime,
                                                 TDateTime AOpenTime);

// The running countdown: each tick shows hours, minutes and seconds ("%.2d") and counts down;
// a tick at 0 ends it.
class TCountdown {
 public:
  void Start(uint32_t ASeconds) {
    FSecs = ASeconds;
    FRunning = true;
  }
  void Stop() { FRunning = false; }
  bool Running() const { return FRunning; }
  uint32_t Seconds() const { return FSecs; }
  // The three labels of this tick; nullopt (and stopped) when the countdown is over.
  std::optional<std::array<std::string, 3>> Tick();

 private:
  uint32_t FSecs = 0;
  bool FRunning = false;
};

// Full-screen toggles closer than a second to the last one are ignored.
class TFullScreenDebounce {
 public:
  bool TryToggle(TDateTime ANow);

 private:
  TDateTime FLastFullScreenTime = 0;
};

}  // namespace treemapcharts
}  // namespace vantora
