#pragma once
// The widget-free half of window placement: the placement text "left,top,right,bottom",
// its checks against the desktop, and the control sizes and grid sort states kept in the
// settings' "Forms" and "Controls" objects.

#include <boost/json/fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace vantora {

struct TWindowRect {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  int Right() const { return Left + Width; }
  int Bottom() const { return Top + Height; }
  bool operator==(const TWindowRect&) const = default;
};

// "100,50,900,650" for a window at 100,50 of 800 x 600.
std::string PlacementText(const TWindowRect& ARect);
// Reads the edges over ACurrent: a piece that is no number keeps its edge, and reading
// stops at the first missing comma (that edge and the ones after it keep theirs).
TWindowRect ParsePlacementText(std::string_view AText, const TWindowRect& ACurrent);
// The top-left corner lies inside ADesktop widened by AMargin on every side, and width and
// height are greater than AMinSize.
bool PlacementFits(const TWindowRect& APlacement, const TWindowRect& ADesktop, int AMargin,
                   int AMinSize);
// The window centred on the monitor keeping its size; nothing when it is not smaller than
// the monitor in both directions.
std::optional<TWindowRect> CenteredRect(const TWindowRect& AWindow, const TWindowRect& AMonitor);

// The key of a control: ANewName, else "<form>_<control>", else the control's name.
// AFormName is nothing when no window is given.
std::string ControlKeyName(const std::optional<std::string>& AFormName,
                           const std::string& AControlName, const std::string& ANewName);

// Grid sort state: column -1 for none; direction 0 ascending, 1 descending.
struct TSortState {
  int Column = -1;
  int Direction = 0;
};
// Stores the state under AName + "_SC" and AName + "_SD".
void SaveSortState(boost::json::object& AJO, const std::string& AName, const TSortState& AState);
// Reads each value that exists, as text: one that is no number gives column -1 or
// direction 0. Values that are missing keep AState's.
TSortState LoadSortState(const boost::json::object& AJO, const std::string& AName,
                         TSortState AState);
// An integer stored under AKey; nothing when missing or not a number.
std::optional<int> LoadIntValue(const boost::json::object& AJO, const std::string& AKey);

}  // namespace vantora
