/*
 * Builds and parses the comma-separated placement text of a window, checks saved placements
 * against a display area, centres a window rect, and names and reads the JSON keys that hold a
 * control's sort state. Parsing helpers tolerate missing or broken values by falling back to the
 * caller's current value or to fixed defaults.
 */
#include "Utils.FormSizePos.h"

#include <boost/json/object.hpp>
#include <charconv>

#include "Platform.Format.h"
#include "Platform.JsonRead.h"

namespace vantora {

namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Strips spaces and tabs and one leading "+". Empty, non-numeric, partly numeric or out-of-range
// text gives nullopt.
std::optional<int> ToInt(std::string_view AText) {
  AText = Trim(AText);
  if (!AText.empty() && AText.front() == '+') AText.remove_prefix(1);
  int v = 0;
  const auto [end, ec] = std::from_chars(AText.data(), AText.data() + AText.size(), v);
  if (ec != std::errc() || end != AText.data() + AText.size() || AText.empty()) return std::nullopt;
  return v;
}

}  // namespace

std::string PlacementText(const TWindowRect& R) {
  // Writes the four edges, not the size: Left 10, Top 20, Width 100, Height 200 give
  // "10,20,110,220".
  return Format("%d,%d,%d,%d", {R.Left, R.Top, R.Right(), R.Bottom()});
}

TWindowRect ParsePlacementText(std::string_view AText, const TWindowRect& ACurrent) {
  // Edges that cannot be read keep the current rect's values.
  int edges[4] = {ACurrent.Left, ACurrent.Top, ACurrent.Right(), ACurrent.Bottom()};
  std::string_view rest = AText;
  for (int i = 0; i < 4; ++i) {
    std::string_view piece = rest;
    if (i < 3) {
      const size_t comma = rest.find(',');
      // Without a further comma the loop stops: "10,20" sets only Left, since the second piece has
      // no comma after it.
      if (comma == std::string_view::npos) break;
      piece = rest.substr(0, comma);
      rest.remove_prefix(comma + 1);
    }
    if (const auto v = ToInt(piece)) edges[i] = *v;
  }
  // Converts edges back to size: "10,20,110,220" gives Left 10, Top 20, Width 100, Height 200.
  return {edges[0], edges[1], edges[2] - edges[0], edges[3] - edges[1]};
}

bool PlacementFits(const TWindowRect& P, const TWindowRect& D, int AMargin, int AMinSize) {
  // Only the top-left corner is tested, against D widened by AMargin on every side.
  const bool inside = P.Left >= D.Left - AMargin && P.Left < D.Right() + AMargin &&
                      P.Top >= D.Top - AMargin && P.Top < D.Bottom() + AMargin;
  // Both sides must be strictly larger than AMinSize.
  return inside && P.Width > AMinSize && P.Height > AMinSize;
}

std::optional<TWindowRect> CenteredRect(const TWindowRect& W, const TWindowRect& M) {
  // A window as large as the area in either dimension gives nullopt. An 800x600 window in a
  // 1920x1080 area at 0,0 goes to 560,240.
  if (W.Width >= M.Width || W.Height >= M.Height) return std::nullopt;
  return TWindowRect{M.Left + (M.Width - W.Width) / 2, M.Top + (M.Height - W.Height) / 2, W.Width,
                     W.Height};
}

std::string ControlKeyName(const std::optional<std::string>& AFormName,
                           const std::string& AControlName, const std::string& ANewName) {
  // A non-empty new name wins; otherwise the form name and an underscore prefix the control name
  // when a form name is given.
  if (!ANewName.empty()) return ANewName;
  if (AFormName) return *AFormName + "_" + AControlName;
  return AControlName;
}

void SaveSortState(boost::json::object& AJO, const std::string& AName, const TSortState& AState) {
  AJO[AName + "_SC"] = AState.Column;
  AJO[AName + "_SD"] = AState.Direction;
}

TSortState LoadSortState(const boost::json::object& AJO, const std::string& AName,
                         TSortState AState) {
  const auto read = [&](const std::string& AKey, int AInvalid, int& AOut) {
    const auto it = AJO.find(AKey);
    // A missing key keeps the passed-in default.
    if (it == AJO.end()) return;
    std::string text;
    try {
      text = ReadStr(it->value());
    } catch (const std::exception&) {
    }
    // A present but unreadable value falls back to -1 for the column and 0 for the direction; if
    // ReadStr throws, text stays empty and ToInt rejects it.
    AOut = ToInt(text).value_or(AInvalid);
  };
  read(AName + "_SC", -1, AState.Column);
  read(AName + "_SD", 0, AState.Direction);
  return AState;
}

std::optional<int> LoadIntValue(const boost::json::object& AJO, const std::string& AKey) {
  const auto it = AJO.find(AKey);
  if (it == AJO.end()) return std::nullopt;
  try {
    // A missing key or a ReadInt that throws both give nullopt.
    return ReadInt(it->value());
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace vantora
