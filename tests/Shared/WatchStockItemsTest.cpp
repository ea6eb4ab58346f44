/*
 * Exercises the watch-list row record and the list that holds rows keyed by position: a row as a
 * seven-value JSON array, inserting, removing, replacing and moving rows with renumbering, and the
 * registry of lists by data id. The fixture subscribes to the default message manager and turns
 * each change, each begin/end bracket and each move announcement into a short text in Log, so
 * tests compare exact message sequences. Fill seeds rows and then clears Log, so only the
 * operation under test is recorded. Rows reads the list back in Idx order and checks that the keys
 * run 0..n-1. Moves run queued, so those tests pump the event loop until the announcement arrives.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMetaObject>
#include <algorithm>
#include <boost/json.hpp>
#include <iterator>

#include "Platform.Format.h"
#include "Platform.JsonRead.h"
#include "Shared.WatchStockItems.h"
#include "TestSupport.h"
#include "Utils.MyDebug.h"

namespace vantora {
namespace {

// Parses the text and takes the result as an array; text that does not parse to an array makes
// as_array throw, which fails the test.
json::array JA(std::string_view AText) { return ParseJson(AText).as_array(); }

// A stock row with average price 0, memo "memo " + code, not highlighted and no blank text; only
// AIdx and the code vary between calls.
TWatchStockData Stock(int32_t AIdx, const std::string& ACode) {
  return TWatchStockData::Create(AIdx, ACode, TWatchStockNodeType::ntStock, 0, "memo " + ACode,
                                 false, "");
}
// A blank row with no code, whose only content is AText; Rows shows it as "-" + AText.
TWatchStockData Blank(int32_t AIdx, const std::string& AText) {
  return TWatchStockData::Create(AIdx, "", TWatchStockNodeType::ntBlank, 0, "", false, AText);
}

class WatchStockItemsTest : public test::TVantoraTest {
 protected:
  void SetUp() override {
    TVantoraTest::SetUp();
    auto& mm = TMessageManager::DefaultManager();
    // ChangeType indexes kinds directly, so the log texts hold only while add, update and remove
    // are the values 0, 1 and 2 in that order.
    mm.Subscribe<TMsgCustomItemChange>([this](const TMsgCustomItemChange& m) {
      static const char* kinds[] = {"add", "update", "remove"};
      Log.push_back(std::string(kinds[static_cast<int>(m.ChangeType)]) + ":" + m.ItemId);
    });
    mm.Subscribe<TMsgCustomItemsBeginUpdate>(
        [this](const TMsgCustomItemsBeginUpdate&) { Log.push_back("begin"); });
    mm.Subscribe<TMsgCustomItemsEndUpdate>(
        [this](const TMsgCustomItemsEndUpdate&) { Log.push_back("end"); });
    mm.Subscribe<TMsgWatchStockAfterMove>([this](const TMsgWatchStockAfterMove& m) {
      Log.push_back(Format("move:%d:%d", {m.DataId, m.Idx}));
    });
  }

  // Every test works on the list with data id 5100; RegistryLookupsAndClear shows that ids start
  // at 5100 for list number 0.
  TWatchStockItems& List() { return *TWatchStockItemsCore::Instance().Items(5100); }

  // Fills the list with stock rows of the given codes at 0..n-1 and forgets their messages.
  void Fill(std::initializer_list<std::string> ACodes) {
    int32_t i = 0;
    // Each code takes the next Idx: Fill({"A","B"}) puts A at 0 and B at 1.
    for (const auto& c : ACodes) List().AddOrUpdate(Stock(i++, c));
    Log.clear();
  }

  // The codes (or "-" + blank text) in Idx order; checks the keys run 0..n-1.
  std::string Rows() {
    std::vector<TWatchStockData> rows;
    // Iterate's order is not relied on: rows are collected first and sorted by Idx, so the output
    // does not depend on the order of the keys.
    List().Iterate(
        [&](const TWatchStockItems::TItemPtr& AItem, bool&) { rows.push_back(AItem->Data()); });
    std::sort(rows.begin(), rows.end(), [](auto& a, auto& b) { return a.Idx < b.Idx; });
    std::string out;
    for (size_t i = 0; i < rows.size(); ++i) {
      // A gap or a duplicate Idx fails here, because the i-th sorted row must carry Idx i and key
      // i must exist.
      EXPECT_EQ(rows[i].Idx, static_cast<int32_t>(i));
      EXPECT_TRUE(List().Exists(TWatchStockItems::Key(static_cast<int32_t>(i))));
      if (!out.empty()) out += ",";
      out += rows[i].NodeType == TWatchStockNodeType::ntBlank ? "-" + rows[i].BlankText
                                                              : rows[i].StockCode;
    }
    return out;
  }

  std::vector<std::string> Log;
};

using TLog = std::vector<std::string>;

// ---- row record ----------------------------------------------------------------------------

TEST_F(WatchStockItemsTest, RowArrayRoundTrip) {
  // Field order in the array is Idx, code, average price, memo, highlight flag, node type, blank
  // text; flag 1 reads as highlighted and node type 0 as a stock row.
  const auto src = JA(R"([3,"005930",65000,"삼성전자 메모",1,0,""])");
  TWatchStockData row;
  row.FromJA(src);
  EXPECT_EQ(row.Idx, 3);
  EXPECT_EQ(row.StockCode, "005930");
  EXPECT_EQ(row.AvgPrice, 65000);
  EXPECT_EQ(row.Memo, "삼성전자 메모");
  EXPECT_TRUE(row.IsHighlighted);
  EXPECT_EQ(row.NodeType, TWatchStockNodeType::ntStock);
  EXPECT_EQ(row.ToJA(), src);  // same seven values, the flag as the integer 1
  EXPECT_EQ(row.ToJson(), R"([3,"005930",65000,"삼성전자 메모",1,0,""])");
}

// Node type 1 reads as blank. A flag of 256 is not highlighted but 257 is, so only the low byte
// counts. An eighth value is ignored. A six-value array clears the row, so Idx becomes 0 rather
// than the previous 42. A null value leaves the row untouched.
TEST_F(WatchStockItemsTest, RowReaderEdgeCases) {
  struct TCase {
    const char* Array;
    int32_t Idx;
    bool Highlighted;
    TWatchStockNodeType Type;
  } cases[] = {
      {R"([1,"A",0,"",0,1,"text"])", 1, false, TWatchStockNodeType::ntBlank},
      {R"([1,"A",0,"",256,0,""])", 1, false, TWatchStockNodeType::ntStock},  // low byte 0
      {R"([1,"A",0,"",257,0,"",99])", 1, true, TWatchStockNodeType::ntStock},
      {R"([1,"A",0,"",1,0])", 0, false, TWatchStockNodeType::ntStock},  // short: cleared
  };
  for (const auto& c : cases) {
    TWatchStockData row = Stock(42, "OLD");
    row.FromJA(JA(c.Array));
    EXPECT_EQ(row.Idx, c.Idx) << c.Array;
    EXPECT_EQ(row.IsHighlighted, c.Highlighted) << c.Array;
    EXPECT_EQ(row.NodeType, c.Type) << c.Array;
  }
  TWatchStockData row = Stock(42, "OLD");
  row.FromJA(nullptr);
  EXPECT_EQ(row.StockCode, "OLD");
}

// The gain is (price - average) / average * 100: (71500 - 65000) / 65000 * 100 = 10 and (58500 -
// 65000) / 65000 * 100 = -10. A price of 0 or an average of 0 gives 0 instead of a division.
TEST_F(WatchStockItemsTest, GainAgainstTheAveragePrice) {
  TWatchStockData row;
  row.AvgPrice = 65000;
  EXPECT_DOUBLE_EQ(row.GetPercnt(71500), 10);
  EXPECT_DOUBLE_EQ(row.GetPercnt(58500), -10);
  EXPECT_DOUBLE_EQ(row.GetPercnt(0), 0);
  row.AvgPrice = 0;
  EXPECT_DOUBLE_EQ(row.GetPercnt(71500), 0);
}

// ---- renumbering operations ----------------------------------------------------------------

TEST_F(WatchStockItemsTest, InsertPlacesAndRenumbers) {
  // An Idx below 0 clamps to the top, and an Idx at or past the count (3 or 50 with three rows)
  // appends. Each case starts from a cleared list, and IsBatch being false shows the bracket was
  // closed.
  struct TCase {
    int32_t Idx;
    const char* Rows;
  } cases[] = {{0, "N,A,B,C"}, {1, "A,N,B,C"}, {-5, "N,A,B,C"}, {3, "A,B,C,N"}, {50, "A,B,C,N"}};
  for (const auto& c : cases) {
    List().Clear(true);
    Fill({"A", "B", "C"});
    List().InsertEx(Stock(c.Idx, "N"));
    EXPECT_EQ(Rows(), c.Rows) << c.Idx;
    EXPECT_FALSE(List().IsBatch());
  }
}

// Inserting at 0 into three rows rewrites keys 0..2 as updates, now holding N, A and B, and adds
// key 3 for the pushed-down C, all inside one begin/end pair.
TEST_F(WatchStockItemsTest, InsertAtTheTopShiftsRowsInsideOneBracket) {
  Fill({"A", "B", "C"});
  List().InsertEx(Stock(0, "N"));
  EXPECT_EQ(Log, (TLog{"begin", "update:0", "update:1", "update:2", "add:3", "end"}));
  EXPECT_EQ(Rows(), "N,A,B,C");
}

// Idx 5 on an empty list clamps to 0: a single add inside the bracket.
TEST_F(WatchStockItemsTest, InsertIntoAnEmptyListTakesPositionZero) {
  List().InsertEx(Stock(5, "A"));
  EXPECT_EQ(Log, (TLog{"begin", "add:0", "end"}));
  EXPECT_EQ(Rows(), "A");
}

// A hundred rows fill the list: CanInsert turns false, and InsertEx then sends no message, adds
// nothing and leaves no batch open.
TEST_F(WatchStockItemsTest, InsertIntoAFullListDoesNothing) {
  for (int32_t i = 0; i < 100; ++i) List().AddOrUpdate(Stock(i, Format("S%d", {i})));
  Log.clear();
  EXPECT_FALSE(List().CanInsert());
  List().InsertEx(Stock(0, "N"));
  EXPECT_TRUE(Log.empty());
  EXPECT_EQ(List().Count(), 100);
  EXPECT_FALSE(List().ExistsStockCode("N"));
  EXPECT_FALSE(List().IsBatch());
}

// Only the Idx of the passed row matters, since its code is empty. Removing 1 of four rows moves C
// and D down into keys 1 and 2 as updates, and the now-empty key 3 is removed.
TEST_F(WatchStockItemsTest, RemoveRenumbersAndDropsTheLastKey) {
  Fill({"A", "B", "C", "D"});
  List().RemoveEx(Stock(1, ""));
  EXPECT_EQ(Log, (TLog{"begin", "update:1", "update:2", "remove:3", "end"}));
  EXPECT_EQ(Rows(), "A,C,D");
}

// Keys 0, 2 and 5 leave gaps. Removing the absent Idx 7 deletes nothing, yet the list is still
// renumbered, because Rows afterwards requires Idx 0, 1 and 2.
TEST_F(WatchStockItemsTest, RemoveOfAMissingIdxOnlyCloses) {
  List().AddOrUpdate(Stock(0, "A"));
  List().AddOrUpdate(Stock(2, "B"));
  List().AddOrUpdate(Stock(5, "C"));
  List().RemoveEx(Stock(7, ""));
  EXPECT_EQ(Rows(), "A,B,C");
}

TEST_F(WatchStockItemsTest, InsertAndBlankBeforeATargetItem) {
  Fill({"A", "B"});
  // With a target item, the new stock row goes before it with the given memo and average price 0;
  // with a null target, InsertBlank appends.
  List().InsertEx(List().Item(TWatchStockItems::Key(1)), "N", "이름");
  List().InsertBlank(nullptr, "구분");
  EXPECT_EQ(Rows(), "A,N,B,-구분");
  const auto row = List().Item(TWatchStockItems::Key(1))->Data();
  EXPECT_EQ(row.Memo, "이름");
  EXPECT_EQ(row.AvgPrice, 0);
}

// Replacing with the same code sends nothing. A new code is a remove and an add at the same key,
// with no begin/end bracket. A null target changes nothing.
TEST_F(WatchStockItemsTest, ReplaceKeepsThePosition) {
  Fill({"A", "B", "C"});
  List().ReplaceEx(List().Item(TWatchStockItems::Key(1)), "B", "same code");
  EXPECT_TRUE(Log.empty());
  List().ReplaceEx(List().Item(TWatchStockItems::Key(1)), "X", "새 종목");
  EXPECT_EQ(Log, (TLog{"remove:1", "add:1"}));
  EXPECT_EQ(Rows(), "A,X,C");
  List().ReplaceEx(nullptr, "Y", "");
  EXPECT_EQ(Rows(), "A,X,C");
}

TEST_F(WatchStockItemsTest, MoveRunsQueuedAndAnnouncesTheTarget) {
  Fill({"A", "B", "C", "D"});
  // MoveEx only queues the move. Once the event loop runs it, A is removed from 0 (leaving B,C,D)
  // and inserted at 2 (giving B,C,A,D), each step in its own bracket, and the announcement carries
  // the data id and the target.
  List().MoveEx(0, 2);
  EXPECT_EQ(Rows(), "A,B,C,D");  // nothing moved yet
  EXPECT_TRUE(Log.empty());
  ASSERT_TRUE(test::PumpUntil([&] { return !Log.empty() && Log.back() == "move:5100:2"; }));
  EXPECT_EQ(Rows(), "B,C,A,D");
  EXPECT_EQ(Log.front(), "begin");  // the remove bracket, then the insert bracket
  EXPECT_EQ(std::count(Log.begin(), Log.end(), "end"), 2);
  EXPECT_FALSE(List().IsBatch());
}

// A move answer from a position the list lacks changes nothing and leaves one log line; a
// target outside the list puts the row last (beyond the end) or first (negative), as the
// service did, and the announcement names the target as the answer gave it.
TEST_F(WatchStockItemsTest, MoveToATargetOutsideTheListPlacesTheRowAtThatEnd) {
  Fill({"A", "B", "C", "D"});
  std::vector<std::string> lines;
  // The debug hook collects log messages so the ignored move can be counted; it is reset to null
  // before lines goes out of scope.
  TMyDebug::Instance().OnLog = [&](const void*, int, const std::string& AMessage,
                                   const std::string&) { lines.push_back(AMessage); };
  // Traced in queue order: 7 is absent and is logged as ignored; 0 to 9 sends A last, giving
  // B,C,D,A; 2 to -1 sends D first, giving D,B,C,A.
  List().MoveEx(7, 0);
  List().MoveEx(0, 9);
  List().MoveEx(2, -1);
  ASSERT_TRUE(test::PumpUntil([&] { return !Log.empty() && Log.back() == "move:5100:-1"; }));
  TMyDebug::Instance().OnLog = nullptr;
  TLog moves;
  std::copy_if(Log.begin(), Log.end(), std::back_inserter(moves),
               [](auto& s) { return s.rfind("move", 0) == 0; });
  EXPECT_EQ(moves, (TLog{"move:5100:9", "move:5100:-1"}));
  EXPECT_EQ(Rows(), "D,B,C,A");
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](auto& s) { return s.find("MoveEx|ignored") != std::string::npos; }),
            1);
}

TEST_F(WatchStockItemsTest, AQueuedMoveOfADestroyedListIsDropped) {
  Fill({"A", "B"});
  List().MoveEx(0, 1);
  // Destroys the registry and its lists while the move is still queued; Log is cleared afterwards,
  // so only what the queued move does is counted.
  TSingleton<TWatchStockItemsCore>::FreeInstance();
  Log.clear();
  // A queued call of our own runs after the move's: then the move had its turn.
  bool turned = false;
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [&] { turned = true; }, Qt::QueuedConnection);
  ASSERT_TRUE(test::PumpUntil([&] { return turned; }));
  EXPECT_TRUE(
      std::none_of(Log.begin(), Log.end(), [](auto& s) { return s.rfind("move", 0) == 0; }));
}

// RemoveAllStock drops only stock rows with code X; the blank row whose text is X stays, and the
// rest is renumbered.
TEST_F(WatchStockItemsTest, RemoveAllStockKeepsBlankRows) {
  List().AddOrUpdate(Stock(0, "X"));
  List().AddOrUpdate(Stock(1, "A"));
  List().AddOrUpdate(Blank(2, "X"));
  List().AddOrUpdate(Stock(3, "X"));
  List().AddOrUpdate(Stock(4, "B"));
  List().RemoveAllStock("X");
  EXPECT_EQ(Rows(), "A,-X,B");
}

// Idx values 9, 2 and 4 become 0..2 in their old order (A,B,C). GetItems works by position after
// Sort, and NewStockData takes the next Idx, 3 for three rows.
TEST_F(WatchStockItemsTest, RebuildIdxClosesGaps) {
  List().AddOrUpdate(Stock(9, "C"));
  List().AddOrUpdate(Stock(2, "A"));
  List().AddOrUpdate(Stock(4, "B"));
  List().RebuildIdx();
  EXPECT_EQ(Rows(), "A,B,C");
  List().Sort();
  EXPECT_EQ(List().GetItems(0)->Data().StockCode, "A");
  EXPECT_EQ(List().NewStockData("Z").Idx, 3);
}

// ---- counts, lookups, whole lists ----------------------------------------------------------

TEST_F(WatchStockItemsTest, StockCountAndLookupIgnoreBlankRowsAndMemos) {
  // Five stock rows plus a blank row with text and one with a memo: StockCount counts only the
  // stock rows, and the lookup matches stock codes exactly, never blank text or memos.
  for (int32_t i = 0; i < 5; ++i) List().AddOrUpdate(Stock(i, Format("S%d", {i})));
  List().AddOrUpdate(Blank(5, "Q1"));
  auto memoRow = Blank(6, "");
  memoRow.Memo = "Q2";
  List().AddOrUpdate(memoRow);
  EXPECT_EQ(List().StockCount(), 5);
  EXPECT_TRUE(List().ExistsStockCode("S3"));
  EXPECT_FALSE(List().ExistsStockCode("Q1"));
  EXPECT_FALSE(List().ExistsStockCode("Q2"));
  EXPECT_FALSE(List().ExistsStockCode("s3"));  // exact comparison
  List().RemoveEx(Stock(0, ""));
  EXPECT_EQ(List().StockCount(), 4);
}

TEST_F(WatchStockItemsTest, WholeListIgnoresBlankTextInTheIsSameRule) {
  // The second whole-list load differs only in blank text: no update message is sent, because the
  // sameness check ignores that text, yet the stored row takes the new text.
  List().FromJA(JA(R"([[0,"A",0,"",0,0,""],[1,"",0,"",0,1,"old"]])"));
  Log.clear();
  List().FromJA(JA(R"([[0,"A",0,"",0,0,""],[1,"",0,"",0,1,"new"]])"));
  EXPECT_EQ(
      std::count_if(Log.begin(), Log.end(), [](auto& s) { return s.rfind("update", 0) == 0; }), 0);
  EXPECT_EQ(List().Item(TWatchStockItems::Key(1))->Data().BlankText, "new");
}

// With 120 rows and a limit of 100, the last 100 stay (Idx 20..119). They keep their Idx as keys
// and are not renumbered, so key 19 is absent.
TEST_F(WatchStockItemsTest, WholeListBeyondTheBoundKeepsTheLastRows) {
  json::array rows;
  for (int32_t i = 0; i < 120; ++i) rows.push_back(Stock(i, Format("S%d", {i})).ToJA());
  List().FromJA(rows);
  EXPECT_EQ(List().Count(), 100);
  EXPECT_FALSE(List().Exists(TWatchStockItems::Key(19)));
  EXPECT_EQ(List().GetItems(0)->Data().Idx, 20);
  EXPECT_EQ(List().GetItems(99)->Data().Idx, 119);
}

// Data ids are 5100 + list number, and only 5100..5102 exist: 5099 and 5103 give null, and the
// callback form still calls once with null. Iterate stops after the call that sets AStop. Clear
// removes every row with a message and resets IsFirstTime to true.
TEST_F(WatchStockItemsTest, RegistryLookupsAndClear) {
  auto& core = TWatchStockItemsCore::Instance();
  EXPECT_EQ(TWatchStockItemsCore::GetDataId(2), 5102);
  EXPECT_EQ(core.ItemsByNo(2)->DataId(), 5102);
  EXPECT_EQ(core.Items(5101)->DataName(), "TWatchStockItems");
  EXPECT_EQ(core.Items(5099), nullptr);
  int calls = 0;
  core.Items(5103, [&](TWatchStockItems* AItems) {
    ++calls;
    EXPECT_EQ(AItems, nullptr);
  });
  EXPECT_EQ(calls, 1);

  core.Items(5102)->AddOrUpdate(Stock(0, "K"));
  EXPECT_TRUE(core.ExistsStock("K"));
  EXPECT_FALSE(core.ExistsStock("Z"));
  std::vector<int32_t> ids;
  core.Iterate([&](TWatchStockItems* AItems, bool& AStop) {
    ids.push_back(AItems->DataId());
    AStop = ids.size() == 2;
  });
  EXPECT_EQ(ids, (std::vector<int32_t>{5100, 5101}));

  Log.clear();
  core.Items(5102)->SetIsFirstTime(false);
  core.Clear();
  EXPECT_EQ(Log, (TLog{"remove:0"}));
  EXPECT_TRUE(core.Items(5102)->IsFirstTime());
  EXPECT_EQ(core.Items(5102)->StockCount(), 0);
}

}  // namespace
}  // namespace vantora
