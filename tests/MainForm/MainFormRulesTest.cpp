// The bar's widget-free rules: the stock history, the open-window entries and the
// relevance of messenger alerts.
#include <set>

#include "App.MainForm.Rules.h"
#include "Shared.Messenger.Types.h"
#include "TestSupport.h"

namespace vantora::test {
namespace {

// A stock master of codes 000001..000030 plus the listed extras.
TStockCodeMRU MakeMRU(std::set<std::string> AExtra = {}) {
  // The set sits behind a shared_ptr that the predicate lambda captures by value, so the returned
  // MRU keeps the stock master alive after MakeMRU returns.
  auto known = std::make_shared<std::set<std::string>>(std::move(AExtra));
  for (int i = 1; i <= 30; ++i) {
    char c[8];
    // "%06d" pads with zeros, so 7 becomes "000007"; the 8-byte buffer holds those six digits plus
    // the terminator.
    std::snprintf(c, sizeof c, "%06d", i);
    known->insert(c);
  }
  // The first callable answers whether a code is in the master. The second makes the display name,
  // "N" + code, which the Add test checks name by name.
  return TStockCodeMRU([known](const std::string& c) { return known->count(c) > 0; },
                       [](const std::string& c) { return "N" + c; });
}

// Formats a number the same way MakeMRU fills the master, so Code(21) is "000021".
std::string Code(int i) {
  char c[8];
  std::snprintf(c, sizeof c, "%06d", i);
  return c;
}

TEST(StockCodeMRUTest, AddKeepsNewestFirstAndAtMostTwenty) {
  struct TCase {
    const char* Name;
    std::vector<std::string> Adds;
    std::vector<std::string> Expected;
  };
  // Adding 000001..000021 must leave twenty codes, 000021 down to 000002, with the first one added
  // dropped.
  std::vector<std::string> twentyOne, twentyOneExpected;
  for (int i = 1; i <= 21; ++i) twentyOne.push_back(Code(i));
  for (int i = 21; i >= 2; --i) twentyOneExpected.push_back(Code(i));
  // "top stays" shows that re-adding the top code keeps one copy. "unknown ignored" mixes a
  // six-digit code missing from the master with text of the wrong length or made of letters.
  const TCase cases[] = {
      {"one", {"000001"}, {"000001"}},
      {"newest first", {"000001", "000002", "000003"}, {"000003", "000002", "000001"}},
      {"again on top", {"000001", "000002", "000003", "000001"}, {"000001", "000003", "000002"}},
      {"top stays", {"000001", "000002", "000002"}, {"000002", "000001"}},
      {"unknown ignored", {"000001", "999999", "12345", "abcdef"}, {"000001"}},
      {"21st pushes out the oldest", twentyOne, twentyOneExpected},
  };
  // Each case starts from a fresh MRU, so no case carries codes into the next.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TStockCodeMRU m = MakeMRU();
    for (const auto& a : c.Adds) m.Add(a);
    EXPECT_EQ(m.Codes(), c.Expected);
    // Names must stay parallel to codes, index by index, whatever the adds did.
    ASSERT_EQ(m.Names().size(), m.Codes().size());
    for (size_t i = 0; i < m.Codes().size(); ++i) EXPECT_EQ(m.Names()[i], "N" + m.Codes()[i]);
  }
}

TEST(StockCodeMRUTest, LoadTextKeepsTheFileOrderAndSkipsBadLines) {
  struct TCase {
    const char* Name;
    std::string Text;
    std::vector<std::string> Expected;
    std::vector<std::string> Skipped;
  };
  std::string tooLong;
  std::vector<std::string> first20, rest;
  // tooLong has 25 lines. The load keeps the first 20 in file order and reports 000021..000025 as
  // skipped.
  for (int i = 1; i <= 25; ++i) {
    tooLong += Code(i) + "\n";
    (i <= 20 ? first20 : rest).push_back(Code(i));
  }
  // Unlike Add, a repeated line in a file is skipped, not moved to the top. In "repeated", 000001
  // stays first and the second copy is reported.
  const TCase cases[] = {
      {"empty", "", {}, {}},
      {"blank lines only", "\n\n  \n", {}, {}},
      {"order kept", "000003\n000001\n000002\n", {"000003", "000001", "000002"}, {}},
      {"CRLF and blanks", "000003\r\n\r\n 000001 \r\n", {"000003", "000001"}, {}},
      {"no final newline", "000002\n000001", {"000002", "000001"}, {}},
      {"bad lines",
       "000001\n12345\n1234567\nabcdef\n00000a\n000002\n",
       {"000001", "000002"},
       {"12345", "1234567", "abcdef", "00000a"}},
      {"unknown code", "000001\n999999\n", {"000001"}, {"999999"}},
      {"repeated", "000001\n000002\n000001\n", {"000001", "000002"}, {"000001"}},
      {"too long", tooLong, first20, rest},
      // Control characters are trimmed like blanks.
      {"binary junk", "\x01\x02\xff\n000004\n", {"000004"}, {"\xff"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TStockCodeMRU m = MakeMRU();
    // None of the expected lists contain 000030, so LoadText replaces the contents rather than
    // merging; even empty text empties the list.
    m.Add("000030");  // replaced by the load
    std::vector<std::string> skipped;
    // The callback gets each rejected line as trimmed; its second argument is ignored here.
    m.LoadText(c.Text, [&](const std::string& l, const char*) { skipped.push_back(l); });
    EXPECT_EQ(m.Codes(), c.Expected);
    EXPECT_EQ(skipped, c.Skipped);
    // What is saved reads back the same.
    TStockCodeMRU again = MakeMRU();
    // Text() fed back through LoadText, with no skip callback, must give the same codes. This
    // holds for every case, including truncated and filtered loads.
    again.LoadText(m.Text());
    EXPECT_EQ(again.Codes(), m.Codes());
  }
}

TEST(StockCodeMRUTest, CodeTextIsSixAsciiDigits) {
  EXPECT_TRUE(IsStockCodeText("005930"));
  // The rejects are: empty, five digits, seven digits, a letter, a leading space, and a non-ASCII
  // digit. Length and character class are both checked.
  for (const char* bad : {"", "05930", "0059300", "00593a", " 05930", "０05930"})
    EXPECT_FALSE(IsStockCodeText(bad)) << bad;
}

TEST(OpenFormEntryTest, DecodeTable) {
  using O = TOpenFormKind;
  struct TCase {
    const char* Entry;
    O Kind;
    const char* Arg;
  };
  // Whole names match in any case ("vplogicform", "treemapchartsform_b"). The StockTheme and
  // Orvane prefixes must match case exactly. Only StockTheme fills Arg, with everything after its
  // prefix, so "a_b" stays whole.
  const TCase cases[] = {
      {"VPLogicForm", O::VPLogic, ""},
      {"vplogicform", O::VPLogic, ""},
      {"SPLOGICFORM", O::SPLogic, ""},
      {"StockThemeForm_theme1", O::StockTheme, "theme1"},
      {"StockThemeForm_bc", O::StockTheme, "bc"},
      {"StockThemeForm_a_b", O::StockTheme, "a_b"},
      {"stockthemeform_theme1", O::None, ""},  // prefixes are case-sensitive
      {"StockThemeForm_", O::None, ""},
      {"RankLogicForm", O::RankLogic, ""},
      {"StockScoreForm", O::StockScore, ""},
      {"ChartForm", O::Chart, ""},
      {"ChartForm_2", O::None, ""},
      {"TopPicksForm", O::TopPicks, ""},
      {"TreeMapChartsForm_A", O::TreeMapA, ""},
      {"treemapchartsform_b", O::TreeMapB, ""},
      {"TreeMapChartsForm_C", O::None, ""},
      {"StockCompForm", O::StockComp, ""},
      {"HPriceForm", O::HPrice, ""},
      {"PerfGoldLogicForm", O::PerfGoldLogic, ""},
      {"TopMarketCapForm", O::TopMarketCap, ""},
      {"WatchStocksForm", O::WatchStocks, ""},
      {"RealtimeVIForm", O::RealtimeVI, ""},
      {"SearchStockKeywordForm", O::SearchStockKeyword, ""},
      {"OrvaneTradingForm_0", O::OrvaneComplex, ""},
      {"OrvaneTradingForm_1", O::OrvaneSimple, ""},
      {"OrvaneTradingForm_1_x", O::OrvaneSimple, ""},
      {"OrvaneTradingForm_2", O::None, ""},
      {"OrvaneTradingForm_-1", O::None, ""},
      {"OrvaneTradingForm_x", O::None, ""},
      {"OrvaneTradingForm_", O::None, ""},
      {"orvanetradingform_0", O::None, ""},
      {"MsgForm_0", O::MsgMarket, ""},
      {"MsgForm_1", O::MsgExpert, ""},
      {"MsgForm_2", O::None, ""},
      {"MsgForm_1x", O::None, ""},
      {"MsgForm_", O::None, ""},
      {"CompIndexChartForm2_1", O::CompIndexKospi, ""},
      {"CompIndexChartForm2_2", O::CompIndexKosdaq, ""},
      {"CompIndexChartForm2_0", O::None, ""},
      {"CompIndexChartForm2_99999999999999999999", O::None, ""},
      {"TotalPickupsForm", O::TotalPickups, ""},
      {"MainForm", O::None, ""},
      {"", O::None, ""},
      {"Nonsense", O::None, ""},
      {"SPLogicForm ", O::None, ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Entry);
    // Each entry decodes to a kind; Arg is empty for every kind other than StockTheme.
    const TOpenFormTarget t = DecodeOpenFormEntry(c.Entry);
    EXPECT_EQ(t.Kind, c.Kind);
    EXPECT_EQ(t.Arg, c.Arg);
  }
}

// Most form names encode to themselves. The keyword search, the bar itself, the menus window and
// an empty name encode to "", meaning nothing is saved.
TEST(OpenFormEntryTest, EncodeTableAndRoundTrip) {
  struct TCase {
    const char* FormName;
    const char* Entry;
  };
  const TCase cases[] = {
      {"SPLogicForm", "SPLogicForm"},
      {"StockThemeForm_theme2", "StockThemeForm_theme2"},
      {"ChartForm", "ChartForm"},
      {"ChartForm_3", "ChartForm_3"},
      {"MsgForm_1", "MsgForm_1"},
      {"TreeMapChartsForm_B", "TreeMapChartsForm_B"},
      {"OrvaneTradingForm_0", "OrvaneTradingForm_0"},
      {"CompIndexChartForm2_2", "CompIndexChartForm2_2"},
      {"TotalPickupsForm", "TotalPickupsForm"},
      {"SearchStockKeywordForm", ""},
      {"MainForm", ""},
      {"MenusForm", ""},
      {"", ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.FormName);
    const std::string e = EncodeOpenFormEntry(c.FormName);
    EXPECT_EQ(e, c.Entry);
    // Charts are saved but only the first one's name is known to the restore (as skipped).
    if (!e.empty() && !e.starts_with("ChartForm_")) {
      EXPECT_NE(DecodeOpenFormEntry(e).Kind, TOpenFormKind::None);
    }
  }
}

TEST(MessengerAlertTest, RelevanceTable) {
  using T = TMessengerMsgType;
  struct TCase {
    T Type;
    const char* CpId;
    const char* ChId;
    bool Expected;
  };
  // The user belongs to company "C1" and has expert "E7".
  const TCase cases[] = {
      {T::mtMarketConditions, "C1", "x", true},
      {T::mtMarketConditions, "C2", "E7", false},
      {T::mtExpert, "C2", "E7", true},
      {T::mtExpert, "C1", "E8", false},
      {T::mtNone, "C9", "E9", true},
  };
  for (const TCase& c : cases) {
    TMessengerMsgInfo info;
    info.MsgType = c.Type;
    info.CpId = c.CpId;
    info.ChId = c.ChId;
    EXPECT_EQ(IsMessengerMsgRelevant(info, "C1", "E7"), c.Expected)
        << static_cast<int>(c.Type) << c.CpId << c.ChId;
  }
  // A user without an expert is not alerted by an expert post with an empty channel
  // unless it is their own (empty equals empty is the documented rule).
  TMessengerMsgInfo info;
  // CpId is left default. An expert post on channel "E7" is checked against a user whose expert id
  // is empty and must not alert.
  info.MsgType = T::mtExpert;
  info.ChId = "E7";
  EXPECT_FALSE(IsMessengerMsgRelevant(info, "C1", ""));
}

TEST(MainActionDefsTest, NamesAreUniqueAndMenusNameKnownActions) {
  std::set<std::string> names;
  // insert().second is false on a repeat, so each duplicate name fails with that name in the
  // message.
  for (const TMainActionDef& d : MainActionDefs())
    EXPECT_TRUE(names.insert(d.Name).second) << d.Name;
  // Forty-one distinct action names are expected; adding or removing an action changes this count.
  EXPECT_EQ(names.size(), 41u);
  // Every menu entry other than "-" must name an action FindMainAction can find.
  for (const TMainMenuDef& m : MainMenuDefs())
    for (const char* e : m.Entries)
      if (std::string_view(e) != "-") {
        EXPECT_NE(FindMainAction(e), nullptr) << e;
      }
}

}  // namespace
}  // namespace vantora::test
