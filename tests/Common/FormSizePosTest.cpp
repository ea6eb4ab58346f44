/*
 * Checks the window placement helpers. A rectangle held as left, top, width and height is written
 * as edge text and parsed back over a current rectangle. It is checked against a desktop and
 * centred on it. Grid control keys and sort state are saved to and read back from a JSON object
 * under prefixed keys.
 */
#include <gtest/gtest.h>

#include <boost/json.hpp>

#include "Utils.FormSizePos.h"

using namespace vantora;
namespace json = boost::json;

TEST(Placement, TextAndParsing) {
  // Width and height become right and bottom edges: 100+800 gives 900 and 50+600 gives 650.
  EXPECT_EQ(PlacementText({100, 50, 800, 600}), "100,50,900,650");
  EXPECT_EQ(PlacementText({10, 20, 300, 200}), "10,20,310,220");
  const TWindowRect cur{1, 2, 30, 40};  // edges 1,2,31,42
  struct Case {
    const char* Text;
    TWindowRect Want;
  } cases[] = {
      {"100,50,900,650", {100, 50, 800, 600}},
      {" -5 , -5 ,295, 195 ", {-5, -5, 300, 200}},
      {"10,20", {10, 2, 21, 40}},      // top needs its closing comma: only left is read
      {"10,20,30", {10, 20, 21, 22}},  // no third comma: right and bottom stay
      {"x,20,y,80", {1, 20, 30, 60}},  // pieces that are no number keep their edges
      {"", {1, 2, 30, 40}},
      {"10,20,30,40,50", {10, 20, 20, 22}},  // "40,50" is no number: bottom stays 42
  };
  // Edges the text lacks come from cur: "x,20,y,80" keeps left 1 and right 31, giving width 30 and
  // height 80-20=60.
  for (const auto& c : cases) {
    const TWindowRect r = ParsePlacementText(c.Text, cur);
    EXPECT_EQ(PlacementText(r), PlacementText(c.Want)) << c.Text;
  }
}

TEST(Placement, DesktopChecksAndCentring) {
  const TWindowRect desk{0, 0, 1920, 1080};
  // The third argument is how far the rectangle may stick out past the desktop: -5 passes with 10,
  // -11 fails, and -5 fails with 0. The fourth is a size that width and height must exceed.
  EXPECT_FALSE(PlacementFits({5000, 5000, 300, 200}, desk, 10, 0));
  EXPECT_TRUE(PlacementFits({-5, -5, 300, 200}, desk, 10, 0));
  EXPECT_FALSE(PlacementFits({-11, 0, 300, 200}, desk, 10, 0));
  EXPECT_FALSE(PlacementFits({-5, -5, 300, 200}, desk, 0, 50));
  EXPECT_FALSE(PlacementFits({0, 0, 50, 50}, desk, 0, 50));  // 50 is not greater than 50
  EXPECT_TRUE(PlacementFits({0, 0, 51, 51}, desk, 0, 50));
  EXPECT_FALSE(PlacementFits({10, 10, 0, 100}, desk, 10, 0));

  // (1920-800)/2=560 and (1080-600)/2=240; on the desktop starting at x=1920,
  // 1920+(1280-800)/2=2160 and (1024-600)/2=212.
  EXPECT_EQ(CenteredRect({0, 0, 800, 600}, desk), (TWindowRect{560, 240, 800, 600}));
  EXPECT_EQ(CenteredRect({0, 0, 800, 600}, {1920, 0, 1280, 1024}),
            (TWindowRect{2160, 212, 800, 600}));
  // A rectangle as wide as the desktop cannot be centred and gives no result.
  EXPECT_FALSE(CenteredRect({0, 0, 1920, 600}, desk));
}

TEST(Placement, ControlKeysAndSortState) {
  // A nonempty third name wins outright; otherwise a present form name is joined to the control
  // name with an underscore.
  EXPECT_EQ(ControlKeyName(std::string("Main"), "Grid", ""), "Main_Grid");
  EXPECT_EQ(ControlKeyName(std::nullopt, "Grid", ""), "Grid");
  EXPECT_EQ(ControlKeyName(std::string("Main"), "Grid", "Other"), "Other");
  EXPECT_EQ(ControlKeyName(std::nullopt, "", ""), "");

  json::object jo;
  SaveSortState(jo, "W_VST", {3, 1});
  EXPECT_EQ(jo.at("W_VST_SC"), 3);
  EXPECT_EQ(jo.at("W_VST_SD"), 1);
  TSortState s = LoadSortState(jo, "W_VST", {});
  EXPECT_EQ(s.Column, 3);
  EXPECT_EQ(s.Direction, 1);
  // Read as text: numbers in strings count, anything else gives -1 / 0.
  jo["W_VST_SC"] = "2";
  jo["W_VST_SD"] = "down";
  s = LoadSortState(jo, "W_VST", {5, 1});
  EXPECT_EQ(s.Column, 2);
  EXPECT_EQ(s.Direction, 0);
  jo["W_VST_SC"] = json::array{1};
  EXPECT_EQ(LoadSortState(jo, "W_VST", {}).Column, -1);
  // Missing keys keep the current state.
  s = LoadSortState(json::object{}, "W_VST", {4, 1});
  EXPECT_EQ(s.Column, 4);
  EXPECT_EQ(s.Direction, 1);

  EXPECT_EQ(LoadIntValue(json::object{{"h", 120}}, "h"), 120);
  EXPECT_EQ(LoadIntValue(json::object{{"h", "x"}}, "h"), std::nullopt);
  EXPECT_EQ(LoadIntValue(json::object{}, "h"), std::nullopt);
}
