// The treemap chart's tree, tile sizes, page script and click messages, and the market
// boards' data callbacks, countdown and full-screen debounce (headless); the treemap page of
// the local server with hostile names, its clicks, and both boards (under Xvfb).

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <boost/json.hpp>

#include "App.ViewRegistry.h"
#include "ChartsTestSupport.h"
#include "Client.Forms.StockTheme.h"
#include "Client.Forms.TreeMapChart.h"
#include "Client.Forms.TreeMapCharts.h"
#include "Client.MySettings.h"
#include "Client.TreeMapChart.Data.h"
#include "Client.TreeMapCharts.Rules.h"
#include "Data.Items.Market.h"
#include "Data.Items.Rank.h"
#include "Data.SPLogicItems.h"
#include "Data.StockItems.h"
#include "Data.StockTheme.h"
#include "Data.VPLogicItems.h"
#include "DevServer.Http.h"
#include "DevServer.Options.h"
#include "DevServer.Sim.h"
#include "DevServerPageTest.h"
#include "Module.PageHost.h"
#include "PageEval.h"
#include "Platform.JsonRead.h"
#include "Platform.JsonWriter.h"
#include "Protocols.Messages.h"
#include "Shared.Data.Items.h"
#include "WindowShots.h"

namespace vantora::test {
namespace {

namespace json = boost::json;
using namespace treemapcharts;

// Names with quotes, backslashes, line breaks, script-closing tags, injected script text,
// U+2028/U+2029 separators and HTML with an event handler. Tests check that each one reaches the
// page unchanged as text and that window.pwned is never set.
const char* const HostileNames[] = {"따옴표 ' 와 \" 이름",
                                    "역슬래시 \\ 끝\\",
                                    "줄\n바꿈\r\n이름",
                                    "</script><script>window.pwned=1</script>",
                                    "'); window.pwned=2; ('",
                                    "\u2028줄구분\u2029",
                                    "<img src=x onerror=\"window.pwned=3\">"};

// Adds a KOSPI stock to the shared master. The standard and previous close are both AStd, and the
// limits are 130% and 70% in integer arithmetic, so 10000 gives 13000 and 7000. Today's candle
// opens at AStd, closes at AClose and spans the range between the two.
TStockItemPtr AddStock(const std::string& ACode, const std::string& AName, int32_t AClose,
                       int32_t AStd, uint64_t AVolume = 1000, int64_t AShares = 1000) {
  auto& master = TStockItems::Instance();
  auto stock = std::make_shared<TStockItem>(ACode, &master);
  TStockData d = stock->StockData();
  d.N = AName;
  d.MT = TMarketType::mtKOSPI;
  d.SP = AStd;
  d.PC = AStd;
  d.UP = AStd * 13 / 10;
  d.DP = AStd * 7 / 10;
  stock->SetStockData(d);
  stock->StockData().SetCandle(TCandle::Create(Date(), AStd, std::max(AClose, AStd),
                                               std::min(AClose, AStd), AClose, AVolume));
  (void)AShares;
  master.Add(stock);
  return stock;
}

// Builds one theme row in the form FromJA reads: [id, [[code], ...]].
json::array Theme(const std::string& AId, std::initializer_list<const char*> ACodes) {
  json::array stocks;
  for (const char* c : ACodes) stocks.push_back(json::array{json::value(c)});
  return json::array{json::value(AId), std::move(stocks)};
}

// Uses at() and the checked as_* accessors, so a missing key or a wrong type throws and fails the
// test instead of reading garbage.
const json::object& Root(const json::array& ATree) { return ATree.at(0).as_object(); }
const json::array& Children(const json::value& ANode) {
  return ANode.as_object().at("children").as_array();
}

// The texts a loadData script hands the page, read back as the page would.
std::pair<std::string, std::string> ScriptArguments(const std::string& AScript) {
  // Checks that the script is exactly loadData( ... );.
  const std::string head = "loadData(";
  EXPECT_EQ(AScript.rfind(head, 0), 0u);
  EXPECT_EQ(AScript.substr(AScript.size() - 2), ");");
  // Wraps the text between the call's parentheses in brackets, so that the two arguments parse as
  // one JSON array. Anything between them that is not a JSON literal makes the parse fail.
  const std::string args =
      "[" + AScript.substr(head.size(), AScript.size() - head.size() - 2) + "]";
  const json::value v = ParseJson(args);  // two string literals and nothing else
  const json::array& a = v.as_array();
  EXPECT_EQ(a.size(), 2u);
  // as_string throws if either argument is not a string, so both must reach the page as string
  // literals.
  return {std::string(a.at(0).as_string()), std::string(a.at(1).as_string())};
}

class TreeMapTest : public TVantoraTest {};

// ---- tree and sizes ----

TEST_F(TreeMapTest, StockTileSizeFollowsTheBounds) {
  struct TCase {
    double Rate, Min, Max, Size;
  } cases[] = {
      {1.5, 1.5, 1.5, 150},  // trunc(450 / 300 * 100)
      {-5, -5, 10, 33},      // position 500, range 1500
      {3, -29, -30, 3301},   // range <= 0: the fallback
      {-12, -5, 10, 1801},   // position <= 0: the fallback
  };
  // Sizes are whole numbers. The last two cases give different fallback values, so the table also
  // fixes which fallback belongs to an empty range and which to a position at or below zero.
  for (const auto& c : cases)
    EXPECT_EQ(TreeMapStockTileSize(c.Rate, c.Min, c.Max), c.Size) << c.Rate << " " << c.Min;
}

TEST_F(TreeMapTest, TreeOfSingleAndMultiCharts) {
  AddStock("005930", "삼성전자", 10150, 10000);
  AddStock("000660", "SK하이닉스", 10150, 10000);
  TTreeMapChartData data;
  TTreeMapChartParams p;
  p.ChartType = TTreeMapChartType::ctStocks;
  p.ChartId = "상승률 상위";
  p.ChartTitle = "상승률 상위";
  p.MaxCount = 14;
  // No callback: nothing to send.
  EXPECT_TRUE(BuildTreeMapTree(p, data).empty());
  // The callback receives MaxCount. Each AddStockData call appends to key "g", and a null stock
  // still appends a leaf.
  p.Callback = [](TTreeMapChartData& D, int32_t AMax) {
    EXPECT_EQ(AMax, 14);
    D.AddStockData("g", TStockItems::Instance().StockItem("005930"));
    D.AddStockData("g", TStockItems::Instance().StockItem("000660"));
    D.AddStockData("g", nullptr);  // a stock that went: a bare leaf
  };
  // With one group the leaves hang straight from the root, which carries nt 0 and, for ctStocks,
  // ct 0.
  json::array tree = BuildTreeMapTree(p, data);
  const json::object& root = Root(tree);
  EXPECT_EQ(JsonWrite(root.at("id")), "\"상승률 상위\"");
  EXPECT_EQ(root.at("nt").as_int64(), 0);
  EXPECT_EQ(root.at("ct").as_int64(), 0);
  const json::array& leaves = root.at("children").as_array();
  ASSERT_EQ(leaves.size(), 3u);
  // Every rate is 1.5 %: each tile 150.
  EXPECT_EQ(JsonWrite(leaves.at(0)),
            R"({"nt":2,"ct":0,"name":"삼성전자","n":"삼성전자","sc":"005930","c":10150,"ch":150,)"
            R"("chs":"▲","cr":1.5,"value":1.5,"size":150,"v":1000})");
  // A leaf for a null stock carries only its node type. The full leaf above shows close 10150
  // against standard 10000, giving ch 150, cr 1.5 and size 150.
  EXPECT_EQ(JsonWrite(leaves.at(2)), R"({"nt":2})");

  // Multi: one group per key; a group whose tiles are all 0 keeps an empty node.
  p.ChartGroupType = TTreeMapChartGroupType::gtMulti;
  p.ChartType = TTreeMapChartType::ctMarketCap;
  // Key "가" gets two entries, one of them of size 0; key "나" gets a single entry of size 0.
  p.Callback = [](TTreeMapChartData& D, int32_t) {
    D.AddMarketCapData("가", TStockItems::Instance().StockItem("005930"), 7000);
    D.AddMarketCapData("나", TStockItems::Instance().StockItem("000660"), 0);
    D.AddMarketCapData("가", TStockItems::Instance().StockItem("000660"), 0);
  };
  tree = BuildTreeMapTree(p, data);
  // A multi tree's root has no ct. Group nodes have nt 1, between the root's 0 and the leaves' 2.
  EXPECT_FALSE(Root(tree).contains("ct"));
  const json::array& groups = Root(tree).at("children").as_array();
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(JsonWrite(groups.at(0).at("name")), "\"가\"");
  EXPECT_EQ(groups.at(0).at("nt").as_int64(), 1);
  EXPECT_EQ(Children(groups.at(0)).size(), 2u);  // a 0 tile among others stays
  // Group "나" holds only a size 0 tile, so it stays as a node with no children.
  EXPECT_TRUE(Children(groups.at(1)).empty());

  // Single with every size 0: an empty root.
  p.ChartGroupType = TTreeMapChartGroupType::gtSingle;
  p.Callback = [](TTreeMapChartData& D, int32_t) {
    D.AddMarketCapData("x", TStockItems::Instance().StockItem("005930"), 0);
  };
  // With a callback but only zero-size tiles, or no tiles at all, the tree still has a root, just
  // with empty children. Without a callback, by contrast, the whole array is empty.
  EXPECT_TRUE(Root(BuildTreeMapTree(p, data)).at("children").as_array().empty());
  p.Callback = [](TTreeMapChartData&, int32_t) {};
  EXPECT_TRUE(Root(BuildTreeMapTree(p, data)).at("children").as_array().empty());
}

TEST_F(TreeMapTest, NamesReachThePageUnchangedAndThemeIdsWhole) {
  TTreeMapChartData data;
  TTreeMapChartParams p;
  p.ChartType = TTreeMapChartType::ctTheme;
  p.ChartId = "theme1";
  p.ChartTitle = "이름 ' \" \\ </script>";
  std::string longId;
  for (int i = 0; i < 70; ++i) longId += "가";  // 140 bytes in code page 949
  p.Callback = [&](TTreeMapChartData& D, int32_t) {
    int rank = 1;
    // Each hostile name serves as both the tile name and the theme item id; the rate 1.234 reaches
    // the page as value 1.23.
    for (const char* n : HostileNames) D.AddThemeData("theme1", n, n, 1.234, 100, rank++);
    D.AddThemeData("theme1", longId, longId, -0.5, 50, 99);
  };
  const json::array tree = BuildTreeMapTree(p, data);
  // The tree and the chart type become a single loadData script of two string arguments.
  const std::string script = TreeMapLoadDataScript(tree, p.ChartType);
  // One line: a line break inside a name cannot end the statement.
  EXPECT_EQ(script.find('\n'), std::string::npos);
  // The raw UTF-8 bytes of U+2028 must not appear either, since the script engine would treat them
  // as a line end.
  EXPECT_EQ(script.find("\xE2\x80\xA8"), std::string::npos);
  const auto [treeText, optionsText] = ScriptArguments(script);
  // The options argument carries ct 1, the code used for theme charts.
  EXPECT_EQ(optionsText, R"({"ct":1})");
  const json::value back = ParseJson(treeText);
  EXPECT_EQ(JsonWrite(back.at(0).at("name")), JsonWrite(json::value(p.ChartTitle)));
  const json::array& leaves = Children(back.at(0));
  // The seven hostile names, then the long id.
  ASSERT_EQ(leaves.size(), std::size(HostileNames) + 1);
  for (size_t i = 0; i < std::size(HostileNames); ++i) {
    EXPECT_EQ(std::string(leaves.at(i).at("name").as_string()), HostileNames[i]);
    EXPECT_EQ(std::string(leaves.at(i).at("tid").as_string()), HostileNames[i]);
  }
  // Fixes the leaf's key order (nt, ct, name, n, tid, id, value, size, rank) and the rounding of
  // value to two decimals.
  EXPECT_EQ(JsonWrite(leaves.at(0)),
            "{\"nt\":2,\"ct\":1,\"name\":" + JsonWrite(json::value(HostileNames[0])) +
                ",\"n\":" + JsonWrite(json::value(HostileNames[0])) +
                ",\"tid\":" + JsonWrite(json::value(HostileNames[0])) +
                R"(,"id":"theme1","value":1.23,"size":100,"rank":1})");
  // A theme id beyond 128 bytes arrives whole.
  EXPECT_EQ(std::string(leaves.back().at("tid").as_string()), longId);
}

TEST_F(TreeMapTest, PageMessagesAndAddress) {
  using K = TTreeMapWebMessage::TKind;
  // Wraps JSON text as a JSON string literal, the form in which the page posts messages. The
  // next-to-last case shows that a bare object is refused.
  auto posted = [](const std::string& AJson) { return JsonWrite(json::value(AJson)); };
  struct TCase {
    std::string Form;
    K Kind;
    std::string What;
  } cases[] = {
      {posted(R"({"c":1,"d":{"nt":2,"ct":1,"id":"theme1","tid":"반도체"}})"), K::wmTheme,
       "theme1|반도체"},
      {posted(R"({"c":1,"d":{"nt":2,"ct":0,"sc":"005930"}})"), K::wmStock, "005930"},
      {posted(R"({"c":1,"d":{"nt":2,"ct":2,"sc":"000660"}})"), K::wmStock, "000660"},
      {posted(R"({"c":1,"d":{"nt":2,"ct":3,"sc":"035720"}})"), K::wmStock, "035720"},
      {posted(R"({"c":1,"d":{"nt":2,"ct":7,"sc":"035720"}})"), K::wmNone, ""},
      {posted(R"({"c":1,"d":{"nt":1,"ct":0,"sc":"005930"}})"), K::wmNone, ""},
      {posted(R"({"c":2,"d":{"name":"수급포착"}})"), K::wmHeader, "수급포착"},
      {posted(R"({"c":3,"d":{}})"), K::wmNone, ""},
      {posted("not json"), K::wmNone, ""},
      {posted("[1,2]"), K::wmNone, ""},
      {R"({"c":1,"d":{"nt":2,"ct":0,"sc":"005930"}})", K::wmNone, ""},  // not posted as a string
      {"", K::wmNone, ""},
  };
  for (const auto& c : cases) {
    const TTreeMapWebMessage m = ParseTreeMapWebMessage(c.Form);
    EXPECT_EQ(m.Kind, c.Kind) << c.Form;
    // Picks the fields that each kind fills: both theme ids joined by "|", the stock code, or the
    // title, which is empty for wmNone.
    const std::string what = m.Kind == K::wmTheme   ? m.ThemesId + "|" + m.ThemeId
                             : m.Kind == K::wmStock ? m.StockCode
                                                    : m.Title;
    EXPECT_EQ(what, c.What) << c.Form;
  }
  // The chart id is percent-encoded as UTF-8, with the space as %20 and the ampersand as %26. The
  // ts value is year through milliseconds, here ending in 042.
  EXPECT_EQ(
      TreeMapPageUrl("http://h:1", "상승률 상위&x", EncodeDateTime(2026, 12, 11, 9, 5, 7, 42)),
      "http://h:1/Vantora/treemap.html?chart=%EC%83%81%EC%8A%B9%EB%A5%A0%20%EC%83%81%EC%9C%84%26x"
      "&ts=20261211090507042");
}

// ---- board callbacks and rules ----

TEST_F(TreeMapTest, BoardCallbacksOrderStopAndSize) {
  // Four stocks at standard price 10000: two tie at +5%, so the numeric code has to break the tie.
  AddStock("000010", "가", 11000, 10000, 500);  // +10 %
  AddStock("000020", "나", 10500, 10000, 900);  // +5 %
  AddStock("000030", "다", 10500, 10000, 100);  // +5 %
  AddStock("000040", "라", 9000, 10000, 900);   // -10 %
  // Codes are added out of order, and 000099 is missing from the master. The callbacks must
  // therefore sort and drop codes they cannot resolve.
  for (const char* c : {"000040", "000099", "000030", "000010", "000020"}) {
    TSPLogicData d;
    d.FStockCode = c;  // 000099: not in the stock master
    TSPLogicItems::Instance().AddOrUpdate(d);
    TCRRankLogicItems::Instance().AddOrUpdate(TCRRankLogicData{c});
  }
  // Runs a callback into fresh data and flattens every key's items into codes, using "-" for an
  // item with no stock.
  auto codes = [](const TTreeMapChartCallback& ACallback, int32_t AMax) {
    TTreeMapChartData data;
    ACallback(data, AMax);
    std::vector<std::string> out;
    data.Iterate([&](const std::string&, const std::vector<TTreeMapChartItemData>& AItems) {
      for (const auto& i : AItems) out.push_back(i.StockItem ? i.StockItem->StockCode() : "-");
    });
    return out;
  };
  // Rate descending, ties by the numeric code.
  EXPECT_EQ(codes(SPLogicCallback(), 14),
            (std::vector<std::string>{"000010", "000020", "000030", "000040"}));
  // A MaxCount of 2 cuts the sorted list after its first two codes.
  EXPECT_EQ(codes(SPLogicCallback(), 2), (std::vector<std::string>{"000010", "000020"}));
  // A stop at the first position.
  EXPECT_EQ(codes(CRRankCallback(), 1), (std::vector<std::string>{"000010"}));

  // Market caps: shares in hundredths of a percent of the shown total, 0 when it is 0.
  auto& caps = TTopMarketCapItems::InstanceKospi();
  // Only codes found in the master count toward the total, so 000099's 9000 is left out. 3000/4000
  // gives 7500 hundredths of a percent and 1000/4000 gives 2500.
  caps.AddOrUpdate(TTopMarketCapData{"000010", 3000, 1});
  caps.AddOrUpdate(TTopMarketCapData{"000020", 1000, 2});
  caps.AddOrUpdate(TTopMarketCapData{"000099", 9000, 3});
  TTreeMapChartData data;
  MarketCapCallback(TMarketType::mtKOSPI)(data, 14);
  std::vector<uint64_t> sizes;
  data.Iterate([&](const std::string& AKey, const std::vector<TTreeMapChartItemData>& AItems) {
    // All market-cap items go under the single MarketCapKey.
    EXPECT_EQ(AKey, MarketCapKey);
    for (const auto& i : AItems) sizes.push_back(i.Size);
  });
  EXPECT_EQ(sizes, (std::vector<uint64_t>{7500, 2500}));
  // With both caps at 0 the total is 0, so every size is 0 and the tree has no leaves.
  caps.AddOrUpdate(TTopMarketCapData{"000010", 0, 1});
  caps.AddOrUpdate(TTopMarketCapData{"000020", 0, 2});
  TTreeMapChartParams p;
  p.ChartType = TTreeMapChartType::ctStocks;
  p.Callback = MarketCapCallback(TMarketType::mtKOSPI);
  p.MaxCount = 14;
  EXPECT_TRUE(Root(BuildTreeMapTree(p, data)).at("children").as_array().empty());

  // Themes: rate descending, then id without case; "(" starts a new line in the name.
  json::array themes{Theme("반도체(메모리)", {"000010"}), Theme("b테마", {"000020"}),
                     Theme("A테마", {"000030"}), Theme("약세", {"000040"})};
  json::array groups{
      json::array{json::value("theme1"), json::value("실적테마"), 1, std::move(themes), 0}};
  TStockThemesCore::Instance().FromJA(groups);
  TTreeMapChartData themeData;
  // A MaxCount of 3 keeps three of the four themes, so "약세" at -10% drops out. "A테마" and "b테마" tie
  // at +5% and sort by id without case, A before b.
  ThemeCallback("theme1")(themeData, 3);
  std::vector<std::string> names;
  themeData.Iterate([&](const std::string& AKey, const std::vector<TTreeMapChartItemData>& AItems) {
    EXPECT_EQ(AKey, "theme1");
    for (const auto& i : AItems) names.push_back(i.Name + "|" + i.ThemeItemId);
  });
  EXPECT_EQ(names, (std::vector<std::string>{"반도체<br>(메모리)|반도체(메모리)", "A테마|A테마",
                                             "b테마|b테마"}));
  TTreeMapChartData none;
  // An unknown group id adds no key at all.
  ThemeCallback("theme9")(none, 7);
  EXPECT_EQ(none.KeyCount(), 0u);
}

TEST_F(TreeMapTest, CountdownPhasesTicksAndDebounce) {
  // Market open at 9:00, the reference for each phase's countdown.
  const TDateTime open = EncodeTime(9, 0, 0, 0);
  struct TCase {
    TMarketTimeType Type;
    TDateTime Server;
    int64_t Seconds;  // -1: hidden
    std::string Message;
  } cases[] = {
      {TMarketTimeType::mtPreOpen60, EncodeDateTime(2026, 12, 11, 8, 0, 0, 0), 3600,
       "개장 전입니다."},
      {TMarketTimeType::mtPreOpen60, EncodeDateTime(2026, 12, 11, 7, 59, 58, 0), -1, ""},
      {TMarketTimeType::mtPreOpen20, EncodeDateTime(2026, 12, 11, 8, 30, 0, 0), -1, ""},
      {TMarketTimeType::mtPreOpen20, EncodeDateTime(2026, 12, 11, 8, 40, 0, 0), 1200,
       "장 시작 준비"},
      {TMarketTimeType::mtOpen, EncodeDateTime(2026, 12, 11, 8, 59, 0, 0), -1, ""},
  };
  for (const auto& c : cases) {
    // PreOpen60 shows 3600 s at 8:00 but nothing at 7:59:58. PreOpen20 shows nothing at 8:30 and
    // 1200 s at 8:40, and mtOpen never shows a countdown.
    const auto s = CountdownForPhase(c.Type, c.Server, open);
    EXPECT_EQ(s ? static_cast<int64_t>(s->Seconds) : -1, c.Seconds);
    if (s) {
      EXPECT_EQ(s->Message, c.Message);
    }
  }
  TCountdown cd;
  // 3662 s is 1 h 1 min 2 s, and the first tick returns that starting value rather than one second
  // less.
  cd.Start(3662);
  EXPECT_EQ(*cd.Tick(), (std::array<std::string, 3>{"01", "01", "02"}));
  cd.Start(2);
  EXPECT_EQ(*cd.Tick(), (std::array<std::string, 3>{"00", "00", "02"}));
  EXPECT_EQ(*cd.Tick(), (std::array<std::string, 3>{"00", "00", "01"}));
  // After the last second, Tick returns nothing and the countdown stops; a start at 0 never ticks.
  EXPECT_FALSE(cd.Tick());
  EXPECT_FALSE(cd.Running());
  cd.Start(0);
  EXPECT_FALSE(cd.Tick());
  TFullScreenDebounce d;
  const TDateTime t = EncodeDateTime(2026, 12, 11, 9, 0, 0, 0);
  // Once a toggle is accepted at t, one at 999 ms is refused and one at exactly 1000 ms is
  // accepted.
  EXPECT_TRUE(d.TryToggle(t));
  EXPECT_FALSE(d.TryToggle(IncMilliSecond(t, 999)));
  EXPECT_TRUE(d.TryToggle(IncMilliSecond(t, 1000)));
  EXPECT_EQ(ToString(TTreeMapChartsType::tmTypeB), "B");
}

// ---- the local server's treemap page ----

class TreeMapPageTest : public TDevServerPageTest {
 protected:
  void SetUp() override {
    TDevServerPageTest::SetUp();
    devserver::TMarketSim::TOptions o;
    o.StockCount = 20;
    // ASSERT_NO_FATAL_FAILURE ends SetUp at once if the dev server could not start.
    ASSERT_NO_FATAL_FAILURE(StartDevServer(o));
  }
  void TearDown() override {
    QApplication::closeAllWindows();
    PumpUntil(
        [] {
          // Waits up to 3 s for both board instances to be freed before the server goes down.
          return !TTreeMapChartsForm::Exists(TTreeMapChartsType::tmTypeA) &&
                 !TTreeMapChartsForm::Exists(TTreeMapChartsType::tmTypeB);
        },
        3000);
    PumpFor(50);
    TDevServerPageTest::TearDown();
  }
};

TEST_F(TreeMapPageTest, HostileNamesDrawnAsTextAndATileOpensItsTheme) {
  json::array themes;
  // Themes named with the hostile names, with no stocks, under group theme1, so that a tile click
  // can open that group's theme window.
  for (const char* n : HostileNames) themes.push_back(Theme(n, {}));
  json::array groups{
      json::array{json::value("theme1"), json::value("실적테마"), 1, std::move(themes), 0}};
  TStockThemesCore::Instance().FromJA(groups);
  QWidget host;
  host.setLayout(new QVBoxLayout());
  host.resize(900, 600);
  auto* form = new TTreeMapChartForm(&host);
  std::vector<std::string> titles;
  // The callback gives each hostile name the rate rank × 0.7. The title callback records each
  // header click.
  form->ShowForm(
      TTreeMapChartType::ctTheme, "theme1", "실적테마", TTreeMapChartGroupType::gtSingle, 14,
      [](TTreeMapChartData& D, int32_t) {
        int rank = 1;
        for (const char* n : HostileNames) {
          D.AddThemeData("theme1", n, n, rank * 0.7, 100, rank);
          ++rank;
        }
      },
      [&](const std::string& T) { titles.push_back(T); }, nullptr);
  host.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
  ASSERT_TRUE(PumpUntil([&] { return form->WebView2PageLoaded(); }, 15000));
  // window.__loads counts the trees the page has drawn; this waits up to 15 s for the first one.
  ASSERT_TRUE(PumpUntil(
      [&] { return EvalPage(*form->EdgeBrowser(), "window.__loads || 0").toInt() > 0; }, 15000))
      << "no tree drawn (is d3-hierarchy installed? scripts/install-deps)";
  // Every name drawn as the text it is; none of them ran.
  const QString drawn = EvalPage(*form->EdgeBrowser(), "JSON.stringify(window.__names)").toString();
  json::array expected;
  for (const char* n : HostileNames) expected.push_back(json::value(n));
  const json::value got = ParseJson(drawn.toStdString());
  ASSERT_TRUE(got.is_array());
  EXPECT_EQ(got.as_array().size(), expected.size());
  // Each name must be found among the drawn texts exactly as given.
  for (const char* n : HostileNames) {
    bool found = false;
    for (const auto& v : got.as_array()) found = found || v.as_string() == n;
    EXPECT_TRUE(found) << n;
  }
  EXPECT_EQ(EvalPage(*form->EdgeBrowser(), "String(window.pwned)").toString(),
            QStringLiteral("undefined"));
  // No img or script element exists inside #map, so any markup in the names became text.
  EXPECT_EQ(
      EvalPage(*form->EdgeBrowser(), "document.querySelectorAll('#map img, #map script').length")
          .toInt(),
      0);
  // Waits for the loading cover to go before taking the screenshot.
  ASSERT_TRUE(PumpUntil([&] { return !form->CoverShown(); }, 3000));
  PumpFor(300);
  SaveScreenshot(host.grab(), QStringLiteral("treemap_hostile.png"), 3000);

  // A click on a tile opens its theme window; a click on the header reaches the title event.
  EvalPage(*form->EdgeBrowser(),
           "Array.prototype.find.call(document.querySelectorAll('.tile'), function (t) {"
           " return t.textContent.indexOf('역슬래시') >= 0; }).click()");
  // The tile named with the backslash name was clicked; its theme window opens under group theme1.
  ASSERT_TRUE(PumpUntil([] { return TStockThemeFormCore::Instance().Form("theme1") != nullptr; }));
  // Clicking the header element "head" reports the chart title through the title callback.
  EvalPage(*form->EdgeBrowser(), "document.getElementById('head').click()");
  ASSERT_TRUE(PumpUntil([&] { return !titles.empty(); }));
  EXPECT_EQ(titles.front(), "실적테마");
}

TEST_F(TreeMapPageTest, BoardsOpenWithEightChartsEach) {
  // The simulator's stocks in every list of the boards.
  json::array themes;
  // n counts the stocks seen so far. It is incremented inside the market-cap call, so ranks start
  // at 1.
  int n = 0;
  for (const devserver::TSimStock& s : Sim->Stocks()) {
    auto stock = AddStock(s.Code, s.Name, s.Today.C, s.StdPrice, s.Today.V);
    TStockData d = stock->StockData();
    d.MT = s.Market;
    stock->SetStockData(d);
    TSPLogicData sp;
    sp.FStockCode = s.Code;
    // SP gets every other stock and VP two of every three, so the lists on the boards differ.
    if (n % 2 == 0) TSPLogicItems::Instance().AddOrUpdate(sp);
    TVPLogicData vp;
    vp.FStockCode = s.Code;
    if (n % 3 != 0) TVPLogicItems::Instance().AddOrUpdate(vp);
    TCRRankLogicItems::Instance().AddOrUpdate(TCRRankLogicData{s.Code});
    TVolRankLogicItems::Instance().AddOrUpdate(TVolRankLogicData{s.Code});
    auto& caps = s.Market == TMarketType::mtKOSDAQ ? TTopMarketCapItems::InstanceKosdaq()
                                                   : TTopMarketCapItems::InstanceKospi();
    // Shares × close is computed in 64 bits before the division by 1000.
    caps.AddOrUpdate(
        TTopMarketCapData{s.Code, static_cast<uint64_t>(s.Shares) * s.Today.C / 1000, ++n});
    // Every fourth stock gets a theme, named from the simulator's theme names at index n/4 mod 8.
    if (n % 4 == 0)
      themes.push_back(json::array{json::value(devserver::TMarketSim::ThemeNames()[n / 4 % 8]),
                                   json::array{json::array{json::value(s.Code)}}});
  }
  json::array groups;
  // Four groups, theme1 to theme4, share the same theme list.
  for (int g = 1; g <= 4; ++g)
    groups.push_back(json::array{json::value("theme" + std::to_string(g)),
                                 json::value("테마" + std::to_string(g)), 1, themes, 0});
  TStockThemesCore::Instance().FromJA(groups);
  auto& r = TViewRegistry::Instance();
  TTreeMapChartsForm::Register(r);
  for (const char* id : {"TreeMapChartsForm_A", "TreeMapChartsForm_B"}) {
    auto* board = static_cast<TTreeMapChartsForm*>(r.Open(id));
    ASSERT_NE(board, nullptr) << id;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(board));
    // Each board holds eight charts. The first title depends on the board type, and chart 7 is
    // theme4 on both.
    ASSERT_EQ(board->FormList().size(), 8u);
    EXPECT_TRUE(board->AutoChartDataLoadTimer()->isActive());
    const bool b = board->TreeMapChartsType() == TTreeMapChartsType::tmTypeB;
    EXPECT_EQ(board->windowTitle(),
              QString::fromUtf8(b ? "증시전광판B-Vantora " : "증시전광판A-Vantora "));
    EXPECT_EQ(board->FormList()[0]->Params().ChartTitle, b ? "코스피 시가총액 상위" : "수급포착");
    EXPECT_EQ(board->FormList()[7]->Params().ChartId, "theme4");
    // Waits up to 20 s for each chart's page. A failure prints the chart id, both addresses and
    // the host state.
    for (auto* f : board->FormList())
      ASSERT_TRUE(PumpUntil([&] { return f->WebView2PageLoaded(); }, 20000))
          << f->Params().ChartId << " " << f->PageUrl() << " "
          << f->EdgeBrowser()->Page()->url().toString().toStdString() << " "
          << static_cast<int>(f->EdgeBrowser()->State());
    board->LoadAllCharts();
    PumpFor(800);
    // After all charts load, chart 2's page has drawn at least one name.
    EXPECT_GT(EvalPage(*board->FormList()[2]->EdgeBrowser(), "window.__names.length").toInt(), 0);
    SaveScreenshot(board->grab(), QString::fromLatin1(b ? "board_b.png" : "board_a.png"), 3000);

    // The header of a chart enlarges it; its header again closes it.
    board->ShowPopupChart(board->FormList()[3]->Params().ChartTitle);
    // The enlarged chart shows up to 24 tiles, and the grid behind it is disabled while it is
    // open.
    ASSERT_NE(board->PopupChartForm(), nullptr);
    EXPECT_EQ(board->PopupChartForm()->Params().MaxCount, 24);
    EXPECT_FALSE(board->ChartFormGridPanel()->isEnabled());
    // An unknown title leaves the open popup in place; the same title again closes it and enables
    // the grid.
    board->ShowPopupChart("없는 차트");
    EXPECT_NE(board->PopupChartForm(), nullptr);
    board->ShowPopupChart(board->FormList()[3]->Params().ChartTitle);
    EXPECT_EQ(board->PopupChartForm(), nullptr);
    EXPECT_TRUE(board->ChartFormGridPanel()->isEnabled());

    // Countdown: a started countdown of 0 seconds hides at once; an opening phase hides it.
    board->StartCountdown("장 시작 준비", 0);
    // A countdown of 0 seconds hides the panel at once.
    EXPECT_FALSE(board->CountDownPanel()->isVisible());
    board->StartCountdown("개장 전입니다.", 75);
    EXPECT_TRUE(board->CountDownPanel()->isVisible());
    // 75 s shows as 01 minutes and 15 seconds.
    EXPECT_EQ(board->CountDownMLabel()->text(), QStringLiteral("01"));
    EXPECT_EQ(board->CountDownSLabel()->text(), QStringLiteral("15"));
    // The mtOpen phase hides the countdown.
    board->ProcessMarketTimeType(TMarketTimeType::mtOpen, Now(), TMarketTimeData{});
    EXPECT_FALSE(board->CountDownPanel()->isVisible());

    // Two F11 presses within a second toggle full screen once.
    const bool before = TMySettings::Instance().IsTreemapChartFormFulllscreen();
    // Both triggers fall within one second, so the debounce lets only the first through and the
    // setting flips once.
    board->acToggleFullScreen()->trigger();
    board->acToggleFullScreen()->trigger();
    EXPECT_NE(TMySettings::Instance().IsTreemapChartFormFulllscreen(), before);
    // Forcing normal screen clears the stored full-screen flag whatever it was.
    board->acForceNormalScreen()->trigger();
    EXPECT_FALSE(TMySettings::Instance().IsTreemapChartFormFulllscreen());
  }
  // The A and B boards are separate instances.
  EXPECT_NE(&TTreeMapChartsForm::InstanceA(), &TTreeMapChartsForm::InstanceB());
}

TEST_F(TreeMapPageTest, EnlargedChartStaysInFrontOfTheDimmedBoard) {
  auto& r = TViewRegistry::Instance();
  TTreeMapChartsForm::Register(r);
  auto* board = static_cast<TTreeMapChartsForm*>(r.Open("TreeMapChartsForm_A"));
  ASSERT_NE(board, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(board));
  // What a click at APoint of the board lands on.
  auto inFront = [&](QWidget* AOverlay, QPoint APoint) {
    // childAt gives the topmost child at the point, so this tells which panel a click there would
    // reach.
    QWidget* w = board->childAt(APoint);
    return w && (w == AOverlay || AOverlay->isAncestorOf(w));
  };
  QWidget* popup = board->PopupBasePanel();
  QWidget* countdown = board->CountDownPanel();
  board->ShowPopupChart(board->FormList()[2]->Params().ChartTitle);
  ASSERT_NE(board->PopupChartForm(), nullptr);
  const QPoint inPopup = popup->geometry().topLeft() + QPoint(20, 20);  // beside the countdown
  // The point must lie outside the countdown, which would otherwise be in front of the popup.
  ASSERT_FALSE(countdown->geometry().contains(inPopup));
  ASSERT_TRUE(inFront(popup, inPopup));

  // The market phase arrives every few seconds, a countdown starts and ends: the enlarged
  // chart stays over the dimmed grid through all of it, the countdown over both.
  const TMarketTimeData times{};
  // Phase messages go through the default manager, interleaved with countdowns that start and then
  // hide.
  const std::function<void()> steps[] = {
      [&] {
        TMessageManager::DefaultManager().SendMessage(
            TMsgMarketTimeType(TMarketTimeType::mtOpen, Now(), times));
      },
      [&] { board->StartCountdown("개장 전입니다.", 75); },
      [&] {
        TMessageManager::DefaultManager().SendMessage(
            TMsgMarketTimeType(TMarketTimeType::mtClose, Now(), times));
      },
      [&] { board->StartCountdown("장 시작 준비", 30); },
      [&] { board->HideCountDown(); },
  };
  int step = 0;
  // After each step and a 50 ms pump, the popup must still be in front, the countdown in front of
  // it when shown, and the grid disabled.
  for (const auto& run : steps) {
    run();
    PumpFor(50);
    EXPECT_TRUE(inFront(popup, inPopup)) << step;
    if (countdown->isVisible()) {
      EXPECT_TRUE(inFront(countdown, countdown->geometry().center())) << step;
    }
    EXPECT_FALSE(board->ChartFormGridPanel()->isEnabled()) << step;
    ++step;
  }
  // Closing the enlarged chart: the grid is in front again.
  board->ClosePopupChart();
  EXPECT_TRUE(board->ChartFormGridPanel()->isEnabled());
  // Once the popup closes, the same point reaches the grid.
  EXPECT_TRUE(inFront(board->ChartFormGridPanel(), inPopup));
}

// A chart id with a space: its address is encoded, and the origin rule still lets it in.
TEST_F(TreeMapPageTest, ChartIdWithASpaceLoads) {
  QWidget host;
  host.setLayout(new QVBoxLayout());
  auto* form = new TTreeMapChartForm(&host);
  // The callback adds nothing; only loading the page matters here.
  form->ShowForm(
      TTreeMapChartType::ctStocks, "상승률 상위", "상승률 상위", TTreeMapChartGroupType::gtSingle,
      14, [](TTreeMapChartData&, int32_t) {}, nullptr, nullptr);
  host.show();
  EXPECT_TRUE(PumpUntil([&] { return form->WebView2PageLoaded(); }, 10000));
  // The space is percent-encoded in the page address, and the loaded page still counts as coming
  // from the allowed origin.
  EXPECT_TRUE(form->EdgeBrowser()->FromAllowedOrigin());
}

}  // namespace
}  // namespace vantora::test
