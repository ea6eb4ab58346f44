/*
 * Tests expert records whose top-pick and stock-compression lists arrive as JSON text inside one
 * array element and are parsed into vectors. It also tests the expert and compression collections
 * built from those records. The fixture records each TMsgCustomItemChange as "ChangeType:ItemId",
 * so a test can clear the list after seeding and assert which later loads raised notices.
 */
#include <gtest/gtest.h>

#include <boost/json.hpp>

#include "Platform.Format.h"
#include "Platform.JsonRead.h"
#include "Shared.ExpertItems.h"
#include "TestSupport.h"

namespace vantora {
namespace {

json::array JA(std::string_view AText) { return ParseJson(AText).as_array(); }

class ExpertItemsTest : public test::TVantoraTest {
 protected:
  void SetUp() override {
    TVantoraTest::SetUp();
    TMessageManager::DefaultManager().Subscribe<TMsgCustomItemChange>(
        [this](const TMsgCustomItemChange& m) {
          Changes.push_back(std::to_string(static_cast<int>(m.ChangeType)) + ":" + m.ItemId);
        });
  }
  std::vector<std::string> Changes;
};

TEST_F(ExpertItemsTest, ExpertRowReadsIdxOnlyWithAFifthElement) {
  TExpertData d;
  // The fourth element is JSON text, parsed here into one pick with its loss-cut price of 60000.
  d.FromJA(JA(R"(["e1","Name","https://example.com/c","[[\"005930\",60000]]"])"));
  EXPECT_EQ(d.FId, "e1");
  EXPECT_EQ(d.FIdx, 0);
  ASSERT_EQ(d.FTopPicks.size(), 1u);
  EXPECT_EQ(d.FTopPicks[0].LossCutPrice, 60000);
  d.FromJA(JA(R"(["e1","Name","","[]",7])"));
  EXPECT_EQ(d.FIdx, 7);
  EXPECT_TRUE(d.FTopPicks.empty());
  EXPECT_EQ(d.FTopPicksJson, "[]");
  d.FromJA(JA(R"(["e1","Name","x"])"));  // too short: empty record
  EXPECT_EQ(d.FId, "");
}

TEST_F(ExpertItemsTest, TopPicksAreRebuiltOnlyWhenTheTextChanges) {
  TExpertData d;
  const std::string two = R"([["A",100],["B",200]])";
  d.SetTopPicksJson(two);
  ASSERT_EQ(d.FTopPicks.size(), 2u);
  EXPECT_EQ(d.FTopPicks[0].StockCode, "A");
  EXPECT_EQ(d.FTopPicks[1].StockCode, "B");
  d.FTopPicks[0].StockCode = "marker";  // untouched by the same text
  // The text equals the stored text, so no reparse happens and the edited pick survives.
  d.SetTopPicksJson(two);
  EXPECT_EQ(d.FTopPicks[0].StockCode, "marker");
  d.SetTopPicksJson(R"([["A",100],["B",200],["C",300]])");
  ASSERT_EQ(d.FTopPicks.size(), 3u);
  EXPECT_EQ(d.FTopPicks[0].StockCode, "A");
}

TEST_F(ExpertItemsTest, EmbeddedTextRules) {
  // Only text that passes an array check replaces the stored text; text that then fails to parse
  // is kept anyway and raises EJsonException. Short or null pick elements become empty picks,
  // while a bare number raises after the text is stored.
  struct TCase {
    const char* Text;
    const char* Stored;  // the text kept afterwards
    size_t Count;
    bool Raises;
  } cases[] = {
      {"", "[[\"Z\",1]]", 1, false},            // no array: unchanged
      {R"({"a":1})", "[[\"Z\",1]]", 1, false},  // an object: unchanged
      {"[1,", "[[\"Z\",1]]", 1, false},         // fails the array test
      {"[1}", "[1}", 0, true},                  // passes the test, bad JSON
      {R"([["A"],null,["B",5]])", R"([["A"],null,["B",5]])", 3, false},  // short/null stay empty
      {R"([["A",1],5])", R"([["A",1],5])", 2, true},                     // a number element raises
  };
  for (const auto& c : cases) {
    TExpertData d;
    // Each case starts from one stored pick, so it shows whether the old text and list survive.
    d.SetTopPicksJson("[[\"Z\",1]]");
    if (c.Raises) {
      EXPECT_THROW(d.SetTopPicksJson(c.Text), EJsonException) << c.Text;
    } else {
      d.SetTopPicksJson(c.Text);
    }
    EXPECT_EQ(d.FTopPicksJson, c.Stored) << c.Text;
    if (!c.Raises) {
      EXPECT_EQ(d.FTopPicks.size(), c.Count) << c.Text;
    }
  }
  TExpertData d;
  d.SetTopPicksJson(R"([["A"],null,["B",5]])");
  EXPECT_EQ(d.FTopPicks[0].StockCode, "");
  EXPECT_EQ(d.FTopPicks[2].LossCutPrice, 5);
}

TEST_F(ExpertItemsTest, StockCompressionEntriesAndArrayForm) {
  TStockCompData d;
  // Each entry needs three elements; the two-element entry becomes an empty entry but still counts
  // toward the size.
  d.Create("e1", "Name", R"([["T1","005930","2024-01-02"],["T2","000660"]])");
  ASSERT_EQ(d.FStockComp.size(), 2u);
  EXPECT_EQ(d.FStockComp[0].StockCode, "005930");
  EXPECT_EQ(d.FStockComp[0].Date, "2024-01-02");
  EXPECT_EQ(d.FStockComp[1].Title, "");  // too short: empty entry
  d.FIdx = 3;
  // The array has four elements, and the entries travel as the third, so reading back reparses
  // them from text.
  const json::array a = d.ToJA();
  ASSERT_EQ(a.size(), 4u);
  EXPECT_TRUE(a[2].is_string());  // the entries travel as text
  TStockCompData back;
  back.FromJA(a);
  EXPECT_EQ(back.FStockCompJson, d.FStockCompJson);
  EXPECT_EQ(back.FIdx, 3);
  EXPECT_EQ(back.FStockComp.size(), 2u);
}

TEST_F(ExpertItemsTest, IsSameIgnoresLetterCaseButNotIdx) {
  auto& items = TExpertItems::Instance();
  EXPECT_EQ(items.DataId(), 60);
  EXPECT_EQ(items.DataName(), "전문가");
  // MaxCount is 10, yet the next test loads twelve experts, so FromJA does not enforce MaxCount.
  EXPECT_EQ(items.MaxCount(), 10);
  items.FromJA(JA(R"([["e1","Kim","l","[]",1]])"));
  Changes.clear();
  items.FromJA(JA(R"([["e1","KIM","l","[]",1]])"));
  EXPECT_TRUE(Changes.empty());
  EXPECT_EQ(items.Item("e1")->Data().FName, "KIM");  // stored all the same
  // Changing FIdx from 1 to 2 raises one update, so FIdx is part of the sameness check.
  items.FromJA(JA(R"([["e1","KIM","l","[]",2]])"));
  EXPECT_EQ(Changes, (std::vector<std::string>{"1:e1"}));
}

TEST_F(ExpertItemsTest, TwelveExpertsAreAllKept) {
  json::array list;
  for (int i = 0; i < 12; ++i) list.push_back(json::array{Format("e%d", {i}), "n", "", "[]", i});
  TExpertItems::Instance().FromJA(list);
  EXPECT_EQ(TExpertItems::Instance().Count(), 12);
}

TEST_F(ExpertItemsTest, PlaceholderExpertsAndCompressionCollection) {
  auto& items = TExpertItems::Instance();
  // PrepareDefaults fills three placeholder experts with ids 1 to 3, https links and empty pick
  // lists; the compression collection below gets none.
  items.PrepareDefaults();
  ASSERT_EQ(items.Count(), 3);
  for (const char* id : {"1", "2", "3"}) {
    const auto item = items.Item(id);
    ASSERT_TRUE(item);
    EXPECT_FALSE(item->Data().FName.empty());
    EXPECT_EQ(item->Data().FLink.rfind("https://", 0), 0u);
    EXPECT_EQ(item->Data().FTopPicksJson, "[]");
  }
  auto& comp = TStockCompItems::Instance();
  EXPECT_EQ(comp.DataId(), 66);
  comp.PrepareDefaults();
  EXPECT_EQ(comp.Count(), 0);
  // The stored key comes from the row itself, so a full row lands under its own id and the short
  // row below lands under the empty key.
  comp.ProcessItemChange(TItemChangeType::icAdd, JA(R"(["e1","n","[]"])"), "e1");
  comp.ProcessItemChange(TItemChangeType::icAdd, JA(R"(["e1"])"), "");  // short: empty key
  EXPECT_TRUE(comp.Exists(std::string("e1")));
  EXPECT_TRUE(comp.Exists(std::string("")));
}

}  // namespace
}  // namespace vantora
