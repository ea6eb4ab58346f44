/*
 * Tests the stock-theme tree, a root singleton holding groups, groups holding themes and themes
 * holding stock entries, against the live stock master. The fixture records the clear, calculated
 * and loaded messages in order in Msgs and adds five stocks priced against a base of 1000, so each
 * close fixes a change rate. Each test fills the tree through one importer (a JSON array, a server
 * object or INI files). It then checks the computed rates, ranks, market caps and treemap values,
 * the messages sent, and how the tree saves and loads.
 */
#include <gtest/gtest.h>

#include <boost/json.hpp>

#include "Data.StockItems.h"
#include "Data.StockTheme.h"
#include "Platform.BaseFolder.h"
#include "Platform.Files.h"
#include "Platform.JsonWriter.h"
#include "Protocols.Messages.h"
#include "TestSupport.h"
#include "Utils.MyDebug.h"

using namespace vantora;

namespace {

// Parses the text and takes its top value as an array; as_array throws if the parsed value is
// anything else.
json::array Arr(const char* AText) { return json::parse(AText).as_array(); }

class StockThemes : public test::TVantoraTest {
 protected:
  void SetUp() override {
    TVantoraTest::SetUp();
    auto& mm = TMessageManager::DefaultManager();
    // Each handler appends in the order the messages arrive, so tests can compare the whole
    // sequence with Msgs.
    mm.Subscribe<TMsgStockThemesClear>(
        [this](const TMsgStockThemesClear&) { Msgs.push_back("clear"); });
    mm.Subscribe<TMsgStockThemesCalculated>(
        [this](const TMsgStockThemesCalculated&) { Msgs.push_back("calculated"); });
    mm.Subscribe<TMsgStockThemesLoaded>(
        [this](const TMsgStockThemesLoaded&) { Msgs.push_back("loaded"); });
    // Base price 1000: the close gives the change rate; CS thousands of shares.
    AddStock("A", "알파", 1020, 1000000, 500);  // +2.0 %, 10,200 (100 million won)
    AddStock("B", "베타", 990, 100000, 100);    // -1.0 %, 990
    AddStock("C", "감마", 1030, 0, 0);          // +3.0 %
    AddStock("E", "엡실론", 985, 0, 0);         // -1.5 %
    AddStock("F", "파이", 700, 0, 0);           // -30 %
  }
  // The stock is stored in the shared TStockItems singleton, so every theme that names ACode finds
  // it there.
  static void AddStock(const char* ACode, const char* AName, int32_t AClose, int64_t AShares,
                       uint64_t AVolume) {
    auto& master = TStockItems::Instance();
    auto stock = std::make_shared<TStockItem>(ACode, &master);
    TStockData d = stock->StockData();
    d.N = AName;
    d.MT = TMarketType::mtKOSPI;
    d.SP = 1000;
    // With PC at 1000 the change rate is (close − 1000) / 10 percent: a close of 1020 gives +2.0
    // %.
    d.PC = 1000;
    stock->SetStockData(d);
    stock->StockData().SetCandle(TCandle::Create(45300, 1000, AClose + 10, 600, AClose, AVolume));
    stock->StockExtra().CS = AShares;
    master.Add(stock);
  }
  // Returns null when either the group or the theme is missing, so tests can check for removed
  // entries by comparing with nullptr.
  static TStockThemePtr Theme(const std::string& AGroup, const std::string& ATheme) {
    const auto group = TStockThemesCore::Instance().Item(AGroup);
    return group ? group->Item(ATheme) : nullptr;
  }
  std::vector<std::string> Msgs;
};

// A null theme yields an empty list, the same as a theme with no entries.
std::vector<std::string> Codes(const TStockThemePtr& ATheme) {
  std::vector<std::string> codes;
  if (ATheme)
    ATheme->Iterate([&](const TStockThemeItemPtr& AItem) { codes.push_back(AItem->StockCode()); });
  return codes;
}

using Lines = std::vector<std::string>;

}  // namespace

TEST_F(StockThemes, ThemeStatisticsFromTheLiveMaster) {
  TStockTheme theme(nullptr, "반도체");
  // The trailing empty entry is skipped, which leaves three items.
  theme.FromJA(Arr(R"(["반도체",[["A"],["B"],["M"],[]]])"));
  ASSERT_EQ(theme.Count(), 3);
  EXPECT_EQ(theme.Item("M")->StockItem(), nullptr);  // not in the master: counts with zeros
  theme.ExecuteCalc();
  // The unknown M counts as zero in the average: (2.0 − 1.0 + 0) / 3.
  EXPECT_NEAR(theme.ChangeRatePercnt(), 1.0 / 3, 1e-12);
  EXPECT_EQ(theme.MarketCaps(), 10200u + 990u);
  // The sum in hundred-million units scaled back to won: 11190 × 100,000,000.
  EXPECT_EQ(theme.MarketCapsForVST(), 11190u * 100000000ull);
  // M adds no volume but still counts: (500 + 100 + 0) / 3 = 200.
  EXPECT_DOUBLE_EQ(theme.VolumeAvg(), 200);
  EXPECT_EQ(theme.Item("A")->Id(), "A");  // no group
  theme.Clear();
  EXPECT_EQ(theme.Count(), 0);
  EXPECT_EQ(theme.ChangeRatePercnt(), 0);
  theme.ExecuteCalc();
  // An empty theme gives an average of 0 rather than dividing by a zero count.
  EXPECT_EQ(theme.VolumeAvg(), 0);
}

TEST_F(StockThemes, RanksRangesAndTreemapValues) {
  auto& core = TStockThemesCore::Instance();
  core.FromJA(Arr(R"([
    ["two","둘",1,[["up3",[["C"]]],["down1",[["B"]]]]],
    ["one","하나",1,[["up2",[["A"]]]]],
    ["neg","음",1,[["down15",[["E"]]]]],
    ["ties","같음",1,[["bee",[]],["Ant",[]],["ant2",[]]]],
    ["none","없음",1,[]]])"));
  // Rank follows change rate within a group, highest first. The "ties" themes have no stocks, so
  // each has rate 0, and they rank by id (Ant, ant2, bee) rather than in listed order. The neg
  // value 2851 and the ties value 3001 equal the lone formula below applied to −1.5 and 0.
  struct Case {
    const char* Group;
    const char* Theme;
    int32_t Rank;
    uint64_t Treemap;
  } cases[] = {{"two", "up3", 1, 125},     {"two", "down1", 2, 25},  {"one", "up2", 1, 150},
               {"neg", "down15", 1, 2851}, {"ties", "Ant", 1, 3001}, {"ties", "ant2", 2, 3001},
               {"ties", "bee", 3, 3001}};
  for (const auto& c : cases) {
    const auto theme = Theme(c.Group, c.Theme);
    ASSERT_NE(theme, nullptr) << c.Theme;
    EXPECT_EQ(theme->Rank(), c.Rank) << c.Theme;
    EXPECT_EQ(theme->ChangeRatePercntForTreemap(), c.Treemap) << c.Theme;
  }
  const auto two = core.Item("two");
  EXPECT_DOUBLE_EQ(two->MinChangeRatePercnt(), -1.0);
  EXPECT_DOUBLE_EQ(two->MaxChangeRatePercnt(), 3.0);
  EXPECT_EQ(Theme("two", "up3")->NameWithRank(), "1등 up3");
  std::vector<std::string> order;
  // Iterate yields up3 then down1; here the listed order and the rank order agree.
  two->Iterate([&](const TStockThemePtr& T) { order.push_back(T->Id()); });
  EXPECT_EQ(order, (Lines{"up3", "down1"}));
  const auto none = core.Item("none");
  // A group with no themes keeps its starting extremes, so its range is only meaningful once it
  // has themes.
  EXPECT_EQ(none->MinChangeRatePercnt(), 2147483647.0);
  EXPECT_EQ(none->MaxChangeRatePercnt(), -2147483647.0);

  // Without a group: truncate((rate + 30) x 100) + 1.
  TStockTheme lone(nullptr, "lone");
  lone.Add(std::make_shared<TStockThemeItem>(&lone, "F"));
  lone.ExecuteCalc();
  // F closes at 700, a rate of −30 %, so (−30 + 30) × 100 + 1 = 1, the lowest value.
  EXPECT_EQ(lone.ChangeRatePercntForTreemap(), 1u);
}

TEST_F(StockThemes, ServerListRebuildsTheTree) {
  auto& core = TStockThemesCore::Instance();
  core.FromJA(Arr(R"([["old","옛",1,[["X",[["A"]]]]]])"));
  Msgs.clear();
  core.FromJA(Arr(R"([
    ["g1","그룹1",1,[["T1",[["A"],["B"],["M"]]],["T2",[["A"]]]],123],
    ["g2","그룹2",2,[["T3",[["B"]]]]]])"));
  // A second FromJA replaces the whole tree: it clears, then calculates, then announces the load.
  EXPECT_EQ(Msgs, (Lines{"clear", "calculated", "loaded"}));
  EXPECT_EQ(core.Item("old"), nullptr);
  EXPECT_EQ(core.ThemeGroupCount(), 2);
  EXPECT_EQ(core.ThemeCount(), 3);
  // 3 + 1 + 1 entries, counted per theme entry rather than per distinct stock.
  EXPECT_EQ(core.ThemeStockCount(), 5);  // A is listed twice
  EXPECT_EQ(core.StockThemesName("g2"), "그룹2");
  EXPECT_EQ(core.StockThemesName("zz"), "");
  // The type number 2 in the list maps to stBC.
  EXPECT_EQ(core.Item("g2")->ThemesType(), TStockThemesType::stBC);
  EXPECT_EQ(StockThemesTypeToString(TStockThemesType::stBio), "바이오");
  // Inside a group an item's Id joins the group id, the theme id and the code with '|'.
  EXPECT_EQ(Theme("g1", "T1")->Item("B")->Id(), "g1|T1|B");
  EXPECT_EQ(Theme("g1", "T1")->ThemesId(), "g1");
  // The market-cap sum is recalculated, never taken from the list.
  EXPECT_EQ(core.Item("g1")->MarketCaps(), 10200u * 2 + 990u);
  // ToJson writes g1's themes in rank order: T2 (+2 %) comes before T1 (1/3 %). The recomputed
  // cap, 21390 for g1, replaces the 123 that was read in.
  EXPECT_EQ(core.ToJson(), R"([["g1","그룹1",1,[["T2",[["A"]]],["T1",[["A"],["B"],["M"]]]],21390],)"
                           R"(["g2","그룹2",2,[["T3",[["B"]]]],990]])");

  // The stock master drops a stock: it leaves every theme. An update changes nothing.
  TStockItems::Instance().Updated(TStockItems::Instance().StockItem("B"));
  EXPECT_EQ(Codes(Theme("g2", "T3")), (Lines{"B"}));
  TStockItems::Instance().Remove("A");
  EXPECT_EQ(Codes(Theme("g1", "T1")), (Lines{"B", "M"}));
  // Removing A empties T2, but the theme itself stays.
  EXPECT_EQ(Codes(Theme("g1", "T2")), Lines{});
}

// A short group in the middle of the list is read with what it has; the rest is kept.
TEST_F(StockThemes, ShortGroupInTheMiddleKeepsTheRest) {
  auto& core = TStockThemesCore::Instance();
  // The short g2 entry below replaces this T rather than merging with it.
  core.FromJA(Arr(R"([["g2","둘",1,[["T",[["B"]]]]]])"));
  core.FromJA(Arr(R"([
    ["g1","하나",1,[["T1",[["A"]]],[]]],
    ["g2","둘"],
    [],
    ["g3","셋",1],
    ["g4","넷",1,[["T4",[["B"]]]]]])"));
  EXPECT_EQ(Msgs.back(), "loaded");
  // The empty entry creates no group: g1, g2, g3 and g4.
  EXPECT_EQ(core.Count(), 4);
  EXPECT_EQ(core.Item("g2")->Count(), 0);
  EXPECT_EQ(core.Item("g2")->ThemesType(), TStockThemesType::stNone);
  EXPECT_EQ(core.Item("g3")->Count(), 0);  // three elements: emptied
  EXPECT_EQ(Codes(Theme("g1", "T1")), (Lines{"A"}));
  EXPECT_EQ(Codes(Theme("g4", "T4")), (Lines{"B"}));
  // A rank on the last group shows that the calculation ran over the whole tree after the short
  // entries.
  EXPECT_EQ(Theme("g4", "T4")->Rank(), 1);
}

TEST_F(StockThemes, ServerObjectByStockNames) {
  std::vector<std::string> errors;
  // Only log lines tagged 테마_오류 are collected.
  TMyDebug::Instance().OnLog = [&](const void*, int, const std::string& AMessage,
                                   const std::string& ATag) {
    if (ATag == "테마_오류") errors.push_back(AMessage);
  };
  auto& core = TStockThemesCore::Instance();
  core.FromJA(Arr(R"([["g1","그룹1",1,[["T1",[["C"]]],["gone",[["A"]]]]],["g9","x",1,[]]])"));
  Msgs.clear();
  // Keys are group ids; "n" is the name, "t" the type, and "+" maps theme names to stock names.
  const auto jo = json::parse(R"({"g1":{"n":"새이름","t":3,"+":{"T1":["알파","베타","없는종목"]}},
                                  "g2":{"n":"그룹2","t":1,"+":{"T2":["감마"]}}})")
                      .as_object();
  core.FromOrgJO(&jo);
  // Reset before errors goes out of scope, since the handler holds a reference to it.
  TMyDebug::Instance().OnLog = nullptr;
  // This importer announces the load before calculating, the reverse of FromJA.
  EXPECT_EQ(Msgs, (Lines{"loaded", "calculated"}));
  // Names are resolved through the master (알파 to A, 베타 to B); the unknown name is dropped and
  // logged once.
  EXPECT_EQ(Codes(Theme("g1", "T1")), (Lines{"A", "B"}));
  // Themes and groups absent from the object are removed, and new ones such as g2 are added.
  EXPECT_EQ(Theme("g1", "gone"), nullptr);
  EXPECT_EQ(core.Item("g9"), nullptr);
  EXPECT_EQ(core.StockThemesName("g1"), "새이름");
  EXPECT_EQ(Codes(Theme("g2", "T2")), (Lines{"C"}));
  EXPECT_EQ(errors, (Lines{"ThemesId=g1|ThemesName=새이름|ThemeSubName=T1|StockName=없는종목"}));
  // A and B in T1 plus C in T2.
  EXPECT_EQ(core.ThemeStockCount(), 3);
  Msgs.clear();
  // A null object still sends both messages.
  core.FromOrgJO(nullptr);
  EXPECT_EQ(Msgs, (Lines{"loaded", "calculated"}));
}

TEST_F(StockThemes, IniFilesSaveAndLoad) {
  auto& core = TStockThemesCore::Instance();
  core.FromJA(Arr(
      R"([["theme2","장기테마",1,[["X",[["A"]]]]],["theme1","옛이름",1,[["Old",[["B"]]],["반도체",[["C"],["E"]]]]]])"));
  const auto data = DataFolder();
  // This file has a byte-order mark, CRLF line ends, a section header, lower-case keys on the
  // second entry and a trailing comma in JCode.
  WriteFileAtomic(data / "theme_1.ini",
                  "\xEF\xBB\xBF[Theme]\r\nTitle=반도체\r\nJCode=C,A,B,\r\n\r\n"
                  "title=2차전지\r\njcode=E\r\n");
  // Code page 949: "Title=테마"
  WriteFileAtomic(data / "theme_3.ini", std::string("Title=\xC5\xD7\xB8\xB6\nJCode=F\n"));
  core.FromOrgIniFiles();

  EXPECT_EQ(core.Item("theme2"), nullptr);  // its file is missing
  EXPECT_EQ(core.Item("theme4"), nullptr);
  const auto g1 = core.Item("theme1");
  ASSERT_NE(g1, nullptr);
  // The group's name and type do not come from the file: theme1 becomes 실적테마 here and theme3
  // becomes 단기테마 below.
  EXPECT_EQ(g1->Name(), "실적테마");
  EXPECT_EQ(g1->ThemesType(), TStockThemesType::stTheme);
  EXPECT_EQ(Theme("theme1", "Old"), nullptr);
  // Codes keep the file's order, the trailing comma adds no empty code, and the lower-case keys
  // still start a second theme.
  EXPECT_EQ(Codes(Theme("theme1", "반도체")), (Lines{"C", "A", "B"}));
  EXPECT_EQ(Codes(Theme("theme1", "2차전지")), (Lines{"E"}));
  EXPECT_EQ(Codes(Theme("theme3", "테마")), (Lines{"F"}));
  EXPECT_EQ(core.StockThemesName("theme3"), "단기테마");
  // The import saved the tree itself, so no change is pending.
  EXPECT_FALSE(core.IsChanged());

  // The forced save wrote the tree; a new root reads it back.
  EXPECT_EQ(core.FileName(), data / "stock_themes.json");
  EXPECT_EQ(test::ReadText(core.FileName()), core.ToJson());
  // The import does not calculate; a load does.
  core.ExecuteCalc();
  // The text is read after the calculation, because the saved JSON carries the computed caps.
  core.CheckSave(true);
  const std::string saved = test::ReadText(core.FileName());
  // Freeing the singleton makes Instance build a fresh root that holds only what Load reads.
  TSingleton<TStockThemesCore>::FreeInstance();
  auto& again = TStockThemesCore::Instance();
  again.Load();
  EXPECT_EQ(again.ToJson(), saved);
  WriteFileAtomic(again.FileName(), "{not json");
  again.Load();  // swallowed
  // The unreadable file leaves the previously loaded tree in place.
  EXPECT_EQ(again.ToJson(), saved);
}

TEST_F(StockThemes, ChangesMarkTheRoot) {
  auto& core = TStockThemesCore::Instance();
  core.FromJA(Arr(R"([["g","그룹",1,[["T",[["A"]]]]]])"));
  // The FromJA above marked the tree changed, so this call writes the file and clears the flag.
  core.CheckSave(false);
  EXPECT_FALSE(core.IsChanged());
  const auto saved = test::ReadText(core.FileName());
  core.CheckSave(false);  // nothing changed: nothing written
  EXPECT_EQ(test::ReadText(core.FileName()), saved);
  // The item is created without a parent; Add attaches it, after which Themes() returns the group
  // and the root is marked changed.
  Theme("g", "T")->Add(std::make_shared<TStockThemeItem>(nullptr, "B"));
  EXPECT_TRUE(core.IsChanged());
  EXPECT_EQ(Theme("g", "T")->Item("B")->Themes(), core.Item("g").get());
  core.CheckSave(false);
  EXPECT_FALSE(core.IsChanged());
  EXPECT_NE(test::ReadText(core.FileName()), saved);
}
