/*
 * Exercises the keyed item collection through TRecItems, records keyed by code under data id 7.
 * Items keep insertion order with an optional size bound. AddOrUpdate, ProcessItem,
 * ProcessItemChange and FromJA apply changes and publish add, update, remove, begin, end and
 * loaded messages on the default message manager, which TMsgLog turns into short texts. Load and
 * Save use the data folder's 7.json and 7.backup. Iteration, sorting and removals must keep list
 * order, positions and the key index in step.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <boost/json.hpp>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Data.Custom.h"
#include "Platform.BaseFolder.h"
#include "Platform.Diagnostics.h"
#include "Platform.Files.h"
#include "Platform.JsonRead.h"
#include "TestSupport.h"

using namespace vantora;
using namespace vantora::test;

namespace {

// Code is the key; Name does not count for the is-same test.
struct TRec {
  std::string Code;
  int32_t Value = 0;
  std::string Name;
};

// Builds a record; the name defaults to empty.
TRec Rec(std::string ACode, int32_t AValue, std::string AName = "") {
  return TRec{std::move(ACode), AValue, std::move(AName)};
}

// The array form uses the writer's field order: code, value, name.
json::array RecJA(const std::string& ACode, int32_t AValue, const std::string& AName = "") {
  return json::array{json::value(ACode), AValue, json::value(AName)};
}

class TRecItems : public TCustomItemsWithMsg<TRec> {
 public:
  // Tests that pass no bound add up to 40 items without losing any. Data id 7 names the file
  // 7.json and is the id TMsgLog leaves out of its texts.
  explicit TRecItems(int32_t AMax = -1, int32_t ADataId = 7)
      : TCustomItemsWithMsg<TRec>(
            ADataId, "시험", [](const TRec& d) { return d.Code; },
            [](const TRec& d, json::array& a) {
              a.push_back(json::value(d.Code));
              a.push_back(d.Value);
              a.push_back(json::value(d.Name));
            },
            [this](const json::array& a) {
              // Counts every conversion, so a test can see an array converted even when nothing
              // changes.
              ++FromJACalls;
              // Throws when FailOn is set and the first field matches it. Arrays shorter than
              // three fields yield an empty record.
              if (FailOn && a.size() >= 1 && ReadStr(a, 0) == *FailOn)
                throw EConvertError("bad record");
              TRec r;
              if (a.size() >= 3) {
                r.Code = ReadStr(a, 0);
                r.Value = ReadInt(a, 1);
                r.Name = ReadStr(a, 2);
              }
              return r;
            },
            [this](TItemChangeType k, const TCustomItemPtr<TRec>& i) {
              // Records the change kind as a number: 0 for add and 2 for remove in the tests
              // below.
              Notified.push_back(static_cast<int>(k));
              (void)i;
            },
            [](const TRec& a, const TRec& b) { return a.Code == b.Code && a.Value == b.Value; },
            AMax) {}
  // The notify callback reads members of this class: drop the items while they exist.
  ~TRecItems() override { DestroyItems(); }

  int FromJACalls = 0;
  // Points at the code that makes the conversion throw; null means it never throws.
  const std::string* FailOn = nullptr;
  std::vector<int> Notified;

  using TCustomItemsWithMsg<TRec>::SortItems;

  std::vector<std::string> Codes() const {
    std::vector<std::string> out;
    // Codes in list order, as Iterate visits them.
    Iterate([&](const TItemPtr& i, bool&) { out.push_back(i->Data().Code); });
    return out;
  }
};

// Records the collection messages as short texts: "add:A", "update:A", "remove:A",
// "begin", "end", "loaded".
class TMsgLog {
 public:
  TMsgLog() {
    auto& mm = TMessageManager::DefaultManager();
    FSubs.push_back(
        SubscribeScoped<TMsgCustomItemChange>(mm, [this](const TMsgCustomItemChange& m) {
          // Indexed by change type: add 0, update 1, remove 2.
          static const char* kinds[] = {"add:", "update:", "remove:"};
          Log.push_back(kinds[static_cast<int>(m.ChangeType)] + m.ItemId);
          LastJA = m.ItemJA;
          // The entry is logged before the throw, so a test still sees the message that failed.
          if (RaiseOn == Log.back()) throw std::runtime_error("subscriber failed");
        }));
    FSubs.push_back(SubscribeScoped<TMsgCustomItemsBeginUpdate>(
        mm,
        [this](const TMsgCustomItemsBeginUpdate& m) { Log.push_back("begin" + Id(m.DataId())); }));
    FSubs.push_back(SubscribeScoped<TMsgCustomItemsEndUpdate>(
        mm, [this](const TMsgCustomItemsEndUpdate& m) { Log.push_back("end" + Id(m.DataId())); }));
    FSubs.push_back(SubscribeScoped<TMsgCustomItemsLoaded>(
        mm, [this](const TMsgCustomItemsLoaded& m) { Log.push_back("loaded" + Id(m.DataId())); }));
  }
  // Returns the texts so far and empties the log for the next step.
  std::vector<std::string> Take() { return std::exchange(Log, {}); }

  std::vector<std::string> Log;
  json::array LastJA;
  std::string RaiseOn;

 private:
  // Only a foreign data id shows in the text.
  static std::string Id(int32_t AId) { return AId == 7 ? "" : "#" + std::to_string(AId); }
  std::vector<TMessageSubscription> FSubs;
};

// Lists records by name instead of code.
class TByNameItems : public TRecItems {
 public:
  // The same items keyed by name, so one item can sit in two collections under different keys.
  std::string ItemKey(const TRec& AData) const override { return AData.Name; }
};

using TStrings = std::vector<std::string>;

class DataCustomTest : public TVantoraTest {};

void Fill(TRecItems& AItems, std::initializer_list<const char*> ACodes) {
  // Every code gets value 1, so refilling a code already present is no change.
  for (const char* c : ACodes) AItems.AddOrUpdate(Rec(c, 1));
}

}  // namespace

TEST_F(DataCustomTest, SizeBoundDropsTheEarliestInsertedItem) {
  TRecItems items(3);
  Fill(items, {"A", "B", "C"});
  TMsgLog log;
  // An update does not move A: it is still the next one dropped.
  items.AddOrUpdate(Rec("A", 2));
  items.AddOrUpdate(Rec("D", 1));
  // With bound 3, the add of D is announced before A, the earliest inserted, is dropped.
  EXPECT_EQ(log.Take(), (TStrings{"update:A", "add:D", "remove:A"}));
  EXPECT_EQ(items.Count(), 3);
  EXPECT_EQ(items.Codes(), (TStrings{"B", "C", "D"}));
  EXPECT_FALSE(items.Exists("A"));
}

TEST_F(DataCustomTest, BoundHoldsWhenTheAddAnnouncementRaises) {
  TRecItems items(2);
  Fill(items, {"A", "B"});
  TMsgLog log;
  log.RaiseOn = "add:C";
  // The subscriber throws on the add of C. A is still dropped and announced, and the exception
  // then reaches the caller with the count at 2.
  EXPECT_THROW(items.AddOrUpdate(Rec("C", 1)), std::runtime_error);
  EXPECT_EQ(log.Take(), (TStrings{"add:C", "remove:A"}));
  EXPECT_EQ(items.Codes(), (TStrings{"B", "C"}));
}

TEST_F(DataCustomTest, SameRecordIsCopiedButNotAnnounced) {
  TFakeClock clock(EncodeDateTime(2024, 3, 5, 9, 0, 0, 0));
  TRecItems items;
  items.AddOrUpdate(Rec("A", 1, "old"));
  clock.AdvanceMs(1500);
  TMsgLog log;
  bool changed = true;
  // Same code and value with a new name: changed is false and nothing is announced. The name is
  // still copied, and the time stamp moves to the clock's time 1500 ms later.
  const auto item = items.AddOrUpdate(Rec("A", 1, "new"), changed);
  EXPECT_FALSE(changed);
  EXPECT_TRUE(log.Take().empty());
  EXPECT_EQ(item->Data().Name, "new");
  EXPECT_DOUBLE_EQ(item->TimeStamp(), Now());

  // A new value is announced with the item's own array.
  items.AddOrUpdate(Rec("A", 2, "new"), changed);
  EXPECT_TRUE(changed);
  EXPECT_EQ(log.Take(), TStrings{"update:A"});
  EXPECT_EQ(log.LastJA, RecJA("A", 2, "new"));
}

TEST_F(DataCustomTest, ProcessItemForcedUpdate) {
  // Force announces an update even when the value is unchanged; a changed value is announced
  // either way.
  struct Case {
    bool Force;
    int Value;
    TStrings Expected;
  } cases[] = {
      {true, 1, {"update:A"}},
      {false, 1, {}},
      {true, 2, {"update:A"}},
      {false, 2, {"update:A"}},
  };
  for (const auto& c : cases) {
    TRecItems items;
    items.AddOrUpdate(Rec("A", 1));
    TMsgLog log;
    items.ProcessItem(RecJA("A", c.Value), c.Force);
    EXPECT_EQ(log.Take(), c.Expected) << c.Force << " " << c.Value;
  }
}

TEST_F(DataCustomTest, ProcessItemChange) {
  TRecItems items;
  Fill(items, {"A", "B"});
  TMsgLog log;

  // A removal goes by the key the server sent; the array is still converted.
  items.FromJACalls = 0;
  // No item has key X, so nothing is removed, though the array was still converted once.
  items.ProcessItemChange(TItemChangeType::icRemove, RecJA("A", 1), "X");
  EXPECT_EQ(items.FromJACalls, 1);
  EXPECT_TRUE(log.Take().empty());
  items.ProcessItemChange(TItemChangeType::icRemove, RecJA("A", 1), "B");
  EXPECT_EQ(log.Take(), TStrings{"remove:B"});

  // The key decides between add and update, not the server's kind.
  items.ProcessItemChange(TItemChangeType::icAdd, RecJA("A", 1), "A");
  EXPECT_TRUE(log.Take().empty());
  items.ProcessItemChange(TItemChangeType::icAdd, RecJA("A", 5), "A");
  items.ProcessItemChange(TItemChangeType::icUpdate, RecJA("C", 1), "C");
  items.ProcessItemChange(static_cast<TItemChangeType>(9), RecJA("D", 1), "D");
  EXPECT_EQ(log.Take(), (TStrings{"update:A", "add:C"}));

  // A failing conversion passes to the caller before anything changed.
  const std::string bad = "C";
  // Both calls throw during conversion, before any change, so no message is sent and A and C stay.
  items.FailOn = &bad;
  EXPECT_THROW(items.ProcessItemChange(TItemChangeType::icRemove, RecJA("C", 1), "C"),
               EConvertError);
  EXPECT_THROW(items.ProcessItem(RecJA("C", 3), true), EConvertError);
  EXPECT_TRUE(log.Take().empty());
  EXPECT_EQ(items.Codes(), (TStrings{"A", "C"}));
}

// A server change is announced with the array the server sent (here with a field the
// record does not keep); every other announcement carries the item's own array.
TEST_F(DataCustomTest, ServerChangeAnnouncesTheServersArray) {
  TRecItems items(2);
  Fill(items, {"A", "B"});
  std::vector<std::string> seen;
  auto sub = SubscribeScoped<TMsgCustomItemChange>(
      TMessageManager::DefaultManager(), [&](const TMsgCustomItemChange& m) {
        seen.push_back(m.ItemId + "=" + json::serialize(m.ItemJA));
      });
  json::array sent = RecJA("C", 3, "c");
  sent.push_back("extra");

  // The add drops the oldest item, announced with its own array.
  items.ProcessItemChange(TItemChangeType::icAdd, sent, "C");
  sent[1] = 4;
  items.ProcessItemChange(TItemChangeType::icUpdate, sent, "C");
  items.ProcessItemChange(TItemChangeType::icRemove, sent, "C");
  EXPECT_EQ(seen, (TStrings{R"(C=["C",3,"c","extra"])", R"(A=["A",1,""])",
                            R"(C=["C",4,"c","extra"])", R"(C=["C",4,"c"])"}));

  // Unannounced server changes leave nothing behind for later announcements.
  seen.clear();
  json::array other = RecJA("D", 4, "d");
  other.push_back("extra");
  // With events off, D is added silently. Its later update announces D's own array, not the server
  // array of the silent change.
  items.SetDisableEvent(true);
  items.ProcessItemChange(TItemChangeType::icAdd, other, "D");
  items.SetDisableEvent(false);
  items.AddOrUpdate(Rec("D", 5));
  EXPECT_EQ(seen, (TStrings{R"(D=["D",5,""])"}));
}

// A copy of the change message keeps its array after the delivery is over.
TEST_F(DataCustomTest, ChangeMessageCopyHoldsItsOwnArray) {
  std::optional<TMsgCustomItemChange> kept;
  {
    const json::array sent = RecJA("A", 1);
    // The TBorrowed form refers to sent. The copy in kept must hold its own array, since sent is
    // gone when kept is read.
    TMsgCustomItemChange msg(TMsgCustomItemChange::TBorrowed{}, 7, "A", TItemChangeType::icAdd,
                             sent, nullptr);
    kept.emplace(msg);
  }
  EXPECT_EQ(json::serialize(kept->ItemJA), R"(["A",1,""])");
}

TEST_F(DataCustomTest, FromJAAnnouncesInOrder) {
  TRecItems items;
  Fill(items, {"A", "B", "C"});
  TMsgLog log;
  const json::array ja{RecJA("B", 2), RecJA("C", 1), RecJA("D", 1), RecJA("D", 3)};
  // B changes value, C is identical and silent, and D is added and then updated by its second
  // element. A, not in the set, is removed after all elements, followed by loaded and end. D keeps
  // the last value, 3.
  items.FromJA(ja);
  EXPECT_EQ(log.Take(),
            (TStrings{"begin", "update:B", "add:D", "update:D", "remove:A", "loaded", "end"}));
  EXPECT_EQ(items.Codes(), (TStrings{"B", "C", "D"}));
  EXPECT_EQ(items.Item("D")->Data().Value, 3);

  // An empty set removes every item between one begin and one end.
  items.FromJA(json::array{});
  EXPECT_EQ(log.Take(), (TStrings{"begin", "remove:B", "remove:C", "remove:D", "loaded", "end"}));
  EXPECT_EQ(items.Count(), 0);
}

TEST_F(DataCustomTest, FailedFromJAKeepsExactlyTheProcessedElements) {
  struct Case {
    const char* Name;
    json::array Input;
  } cases[] = {
      {"element not an array", json::array{RecJA("B", 2), json::value(5), RecJA("C", 1)}},
      {"conversion fails", json::array{RecJA("B", 2), RecJA("bad", 1), RecJA("C", 1)}},
  };
  const std::string bad = "bad";
  for (const auto& c : cases) {
    TRecItems items;
    items.FailOn = &bad;
    Fill(items, {"A", "B", "C"});
    TMsgLog log;
    // B is applied, the second element fails and C is never reached. A and C are removed as not
    // processed, and no loaded message is sent, but end still is.
    EXPECT_ANY_THROW(items.FromJA(c.Input)) << c.Name;
    EXPECT_EQ(log.Take(), (TStrings{"begin", "update:B", "remove:A", "remove:C", "end"})) << c.Name;
    EXPECT_EQ(items.Codes(), TStrings{"B"}) << c.Name;
  }
}

// A large set is read a few elements ahead of the one applied: whatever the position of a
// failing element, exactly the elements before it are applied and announced, in order.
TEST_F(DataCustomTest, LargeFromJAAppliesInOrderUpToAFailingElement) {
  const auto code = [](int AIndex) {
    char c[16];  // room for any int
    std::snprintf(c, sizeof c, "K%02d", AIndex);
    return std::string(c);
  };
  const std::string bad = "bad";
  for (const int failAt : {-1, 0, 3, 8, 12, 19}) {
    SCOPED_TRACE(failAt);
    TRecItems items;
    items.FailOn = &bad;
    // Odd codes are known (value 1), even ones new; "Z" is not in the set.
    for (int i = 1; i < 20; i += 2) items.AddOrUpdate(Rec(code(i), 1));
    items.AddOrUpdate(Rec("Z", 1));
    json::array ja;
    // Element i carries value 1 when i % 4 == 1, else 2. So odd codes with i % 4 == 1 are
    // unchanged and silent, odd ones with i % 4 == 3 are updated, and even ones are added. With
    // failAt 8 it adds K00 to K06, updates K03 and K07, removes K09 to K19 and Z, and lists K01,
    // K03, K05, K07, K00, K02, K04, K06.
    for (int i = 0; i < 20; ++i) ja.push_back(i == failAt ? RecJA(bad, 0) : RecJA(code(i), i % 4 == 1 ? 1 : 2));
    TMsgLog log;
    TStrings want{"begin"};
    TStrings codes;
    // The elements before the failing one are applied; with no failure all 20 are.
    const int applied = failAt < 0 ? 20 : failAt;
    for (int i = 0; i < applied; ++i) {
      if (i % 2 == 0) want.push_back("add:" + code(i));
      else if (i % 4 == 3) want.push_back("update:" + code(i));
    }
    for (int i = 1; i < 20; i += 2)  // known items before the failure are kept
      if (i < applied) codes.push_back(code(i));
    for (int i = 1; i < 20; i += 2)
      if (i >= applied) want.push_back("remove:" + code(i));
    want.push_back("remove:Z");
    // New codes follow the kept known ones: existing items keep their places and additions go to
    // the end.
    for (int i = 0; i < applied; i += 2) codes.push_back(code(i));
    if (failAt < 0) {
      want.push_back("loaded");
      items.FromJA(ja);
    } else {
      EXPECT_ANY_THROW(items.FromJA(ja));
    }
    want.push_back("end");
    EXPECT_EQ(log.Take(), want);
    EXPECT_EQ(items.Codes(), codes);
    for (int i = 0; i < applied; ++i) EXPECT_EQ(items.Item(code(i))->Data().Value, i % 4 == 1 ? 1 : 2);
  }
}

TEST_F(DataCustomTest, LoadMessages) {
  const auto file = DataFolder() / "7.json";
  struct Case {
    const char* Name;
    const char* Content;  // nullptr: no file
    TStrings Expected;
    TStrings Codes;
  } cases[] = {
      {"missing", nullptr, {"loaded"}, {"A"}},
      {"malformed", "[[\"B\",1,\"\"]", {"loaded"}, {"A"}},
      {"not an array", "{\"a\":1}", {"loaded"}, {"A"}},
      {"readable",
       "\xEF\xBB\xBF[[\"B\",1,\"x\"],[\"C\",2,\"\"]]",
       {"begin", "loaded", "end", "loaded"},
       {"B", "C"}},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(file);
    if (c.Content) {
      std::filesystem::create_directories(file.parent_path());
      std::ofstream(file, std::ios::binary) << c.Content;
    }
    TRecItems items;
    items.AddOrUpdate(Rec("A", 1));
    // Cleared so IsChanged afterwards reflects only what the load did.
    items.SetIsChanged(false);
    TMsgLog log;
    items.Load();
    // A missing, malformed or non-array file only sends loaded and keeps A. A readable one runs a
    // full resync with its own begin, loaded and end, then sends loaded once more.
    EXPECT_EQ(log.Take(), c.Expected) << c.Name;
    EXPECT_EQ(items.Codes(), c.Codes) << c.Name;
    EXPECT_FALSE(items.DisableEvent()) << c.Name;
    // A load that changed the items leaves the collection changed.
    EXPECT_EQ(items.IsChanged(), c.Codes != TStrings{"A"}) << c.Name;
  }
}

TEST_F(DataCustomTest, ThreeSavesKeepTheFirstBackup) {
  TRecItems items;
  const auto file = DataFolder() / "7.json";
  const auto backup = DataFolder() / "7.backup";
  ASSERT_EQ(items.FileName(), file);

  items.AddOrUpdate(Rec("A", 1, "가"));
  // The first save has no earlier file, so no backup is made.
  items.Save();
  EXPECT_EQ(ReadText(file), R"([["A",1,"가"]])");
  EXPECT_FALSE(std::filesystem::exists(backup));
  EXPECT_FALSE(items.IsChanged());

  items.AddOrUpdate(Rec("B", 2));
  items.Save();
  // The second save keeps the first file's content as the backup.
  EXPECT_EQ(ReadText(backup), R"([["A",1,"가"]])");
  EXPECT_EQ(ReadText(file), R"([["A",1,"가"],["B",2,""]])");

  items.Remove(std::string("A"));
  items.Save();
  // The third save leaves that backup as it was.
  EXPECT_EQ(ReadText(backup), R"([["A",1,"가"]])");
  EXPECT_EQ(ReadText(file), R"([["B",2,""]])");
  // Nothing but the data file and its backup: no temporary file is left behind.
  EXPECT_EQ(ListFiles(DataFolder()), (TStrings{"7.backup", "7.json"}));

  TRecItems reloaded;
  // A new collection loads what the last save wrote.
  reloaded.Load();
  EXPECT_EQ(reloaded.Codes(), TStrings{"B"});
}

TEST_F(DataCustomTest, FailedSaveStaysChangedAndIsRetried) {
  TRecItems items;
  // A plain file where the data folder should be: the folder cannot be made.
  const auto blocker = Base() / "blocked";
  std::ofstream(blocker) << "x";
  items.SetFileName(blocker / "7.json");
  items.AddOrUpdate(Rec("A", 1));
  // The data folder cannot be created, so the save fails and the collection stays changed.
  items.Save();
  EXPECT_TRUE(items.IsChanged());

  std::filesystem::remove(blocker);
  // With the blocker gone, CheckSave(false) writes because the collection is still changed.
  items.CheckSave(false);
  EXPECT_FALSE(items.IsChanged());
  EXPECT_EQ(ReadText(blocker / "7.json"), R"([["A",1,""]])");

  // Nothing changed and not forced: no write.
  std::filesystem::remove(blocker / "7.json");
  items.CheckSave(false);
  EXPECT_FALSE(std::filesystem::exists(blocker / "7.json"));
  // Forcing writes even though nothing changed.
  items.CheckSave(true);
  EXPECT_TRUE(std::filesystem::exists(blocker / "7.json"));
}

TEST_F(DataCustomTest, FailedLoadAndSaveAreLoggedWithFileAndReason) {
  const auto file = DataFolder() / "7.json";
  const auto exceptionLog = [this] {
    // The logs are flushed before the exception log is read, so the latest entry is in the file.
    FlushLogs();
    return ReadText(LogsFolder() / (ExecutableName() + ".00.Exception.log"));
  };
  TRecItems items;
  items.AddOrUpdate(Rec("A", 1));
  // Every write is made to fail with ENOSPC. The logged line names the operation, the collection's
  // name, the file and the system's reason.
  SetFileWriteFault(TFileWriteFault::Write, ENOSPC);
  items.Save();
  EXPECT_TRUE(items.IsChanged());  // tried again by the next CheckSave
  EXPECT_NE(exceptionLog().find("TCustomItems.Save|시험|Cannot write " + file.string() +
                                ": No space left on device\n"),
            std::string::npos)
      << exceptionLog();

  SetFileWriteFault(TFileWriteFault::None);
  // A truncated array makes the load fail; the collection keeps A, and the file is logged with its
  // reason.
  std::ofstream(file, std::ios::binary | std::ios::trunc) << "[[\"B\",1";
  items.Load();
  EXPECT_EQ(items.Codes(), TStrings{"A"});
  EXPECT_NE(exceptionLog().find("TCustomItems.Load|시험|" + file.string() + ": "), std::string::npos)
      << exceptionLog();

  // A missing file is no failure.
  std::filesystem::remove(file);
  const std::string before = exceptionLog();
  items.Load();
  EXPECT_EQ(exceptionLog(), before);
}

TEST_F(DataCustomTest, ClearWithAndWithoutEvents) {
  struct Case {
    bool Disable;
    TStrings Expected;
  } cases[] = {{true, {}}, {false, {"remove:A", "remove:B"}}};
  for (const auto& c : cases) {
    TRecItems items;
    Fill(items, {"A", "B"});
    items.SetIsChanged(false);
    TMsgLog log;
    // With Disable true the clear sends no removal messages. Either way the collection ends empty
    // and changed, with events enabled again.
    items.Clear(c.Disable);
    EXPECT_EQ(log.Take(), c.Expected);
    EXPECT_EQ(items.Count(), 0);
    EXPECT_FALSE(items.Exists("A"));
    EXPECT_TRUE(items.IsChanged());
    EXPECT_FALSE(items.DisableEvent());
  }
}

TEST_F(DataCustomTest, DisabledEventsApplyChangesSilently) {
  TRecItems items;
  items.SetDisableEvent(true);
  TMsgLog log;
  Fill(items, {"A", "B"});
  items.AddOrUpdate(Rec("A", 9));
  items.Remove(std::string("B"));
  items.ProcessItem(RecJA("A", 9), true);
  EXPECT_TRUE(log.Take().empty());
  // With events off, neither the messages nor the notify callback run, yet the changes and the
  // changed flag still apply.
  EXPECT_TRUE(items.Notified.empty());
  EXPECT_TRUE(items.IsChanged());
  EXPECT_EQ(items.Codes(), TStrings{"A"});
  EXPECT_EQ(items.Item("A")->Data().Value, 9);

  items.SetDisableEvent(false);
  items.AddOrUpdate(Rec("C", 1));
  items.Remove(std::string("C"));
  EXPECT_EQ(items.Notified, (std::vector<int>{0, 2}));
  EXPECT_EQ(log.Take(), (TStrings{"add:C", "remove:C"}));
}

TEST_F(DataCustomTest, IterationWithRaisingCallbackAndStop) {
  TRecItems items;
  Fill(items, {"A", "B", "C"});
  using TItemPtr = TRecItems::TItemPtr;

  TStrings seen;
  // A throwing callback does not end the run, so C is still visited.
  items.Iterate([&](const TItemPtr& i, bool&) {
    seen.push_back(i->Data().Code);
    if (i->Data().Code == "B") throw std::runtime_error("x");
  });
  EXPECT_EQ(seen, (TStrings{"A", "B", "C"}));

  TStrings pos;
  items.Iterate([&](const TItemPtr& i, int32_t p, bool&) {
    pos.push_back(i->Data().Code + std::to_string(p));
    if (i->Data().Code == "B") throw std::runtime_error("x");
  });
  EXPECT_EQ(pos, (TStrings{"A0", "B1", "C1"}));

  int calls = 0;
  // Setting stop ends the run after the first item.
  items.Iterate([&](const TItemPtr&, bool& stop) {
    ++calls;
    stop = true;
  });
  EXPECT_EQ(calls, 1);

  pos.clear();
  // The run goes down from position 2 and stops after position 1.
  items.IterateDesc([&](const TItemPtr& i, int32_t p, bool& stop) {
    pos.push_back(i->Data().Code + std::to_string(p));
    stop = p == 1;
  });
  EXPECT_EQ(pos, (TStrings{"C2", "B1"}));

  pos.clear();
  items.Iterate(
      [&](const TItemPtr& i, int32_t p, bool&) {
        pos.push_back(i->Data().Code + std::to_string(p));
      },
      [](const TItemPtr& a, const TItemPtr& b) { return b->Data().Code.compare(a->Data().Code); });
  EXPECT_EQ(pos, (TStrings{"C0", "B1", "A2"}));

  // Removing an item that is still due in the run neither crashes nor dangles.
  seen.clear();
  items.Iterate([&](const TItemPtr& i, bool&) {
    seen.push_back(i->Data().Code);
    // B is removed while still due, yet it is visited, and it is gone afterwards.
    if (i->Data().Code == "A") items.Remove(std::string("B"));
  });
  EXPECT_EQ(seen, (TStrings{"A", "B", "C"}));
  EXPECT_EQ(items.Codes(), (TStrings{"A", "C"}));
}

TEST_F(DataCustomTest, PositionsKeysAndArrays) {
  TRecItems items;
  Fill(items, {"A", "B", "C"});
  // Positions outside 0 to Count - 1 give nullptr.
  EXPECT_EQ(items.GetItems(-1), nullptr);
  EXPECT_EQ(items.GetItems(items.Count()), nullptr);
  EXPECT_EQ(items.GetItems(1)->Data().Code, "B");
  EXPECT_EQ(items.ItemKey(TRecItems::TItemPtr{}), "");
  EXPECT_EQ(items.ItemToJson(Rec("Z", 3, "é")), R"(["Z",3,"é"])");

  json::array one;
  items.ItemToJA(std::string("B"), one);
  // An unknown key leaves the array untouched.
  items.ItemToJA(std::string("nope"), one);
  EXPECT_EQ(one, RecJA("B", 1));

  json::array some{json::value(0)};
  // The one-element array ends with two elements. A count of 0 writes all items, the same as
  // ToJA().
  items.ToJA(some, 2);
  EXPECT_EQ(some.size(), 2u);
  json::array all;
  items.ToJA(all, 0);
  EXPECT_EQ(all, items.ToJA());
  EXPECT_EQ(items.ToJson(true), R"([["A",1,""],["B",1,""],["C",1,""]])");

  // An item already present under its key is not added again.
  auto dup = std::make_shared<TCustomItem<TRec>>();
  dup->SetData(Rec("A", 5));
  // Add with a key already listed keeps the existing item, so the value stays 1.
  items.Add(dup);
  EXPECT_EQ(items.Item("A")->Data().Value, 1);
  EXPECT_EQ(items.Count(), 3);
}

TEST_F(DataCustomTest, DestructionAnnouncesRemovals) {
  TMsgLog log;
  {
    // Destroying the collection announces each item's removal; with events disabled it announces
    // nothing.
    TRecItems items(-1, 9);
    Fill(items, {"A", "B"});
    log.Take();
  }
  EXPECT_EQ(log.Take(), (TStrings{"remove:A", "remove:B"}));
  {
    TRecItems items;
    Fill(items, {"A"});
    items.SetDisableEvent(true);
    log.Take();
  }
  EXPECT_TRUE(log.Take().empty());
}

TEST_F(DataCustomTest, ItemsOutliveTheirRemoval) {
  TRecItems items;
  Fill(items, {"A"});
  // The held pointer keeps A alive after Clear, and the removal message still carries A's array.
  const auto held = items.Item("A");
  std::string seenInRemove;
  auto sub = SubscribeScoped<TMsgCustomItemChange>(TMessageManager::DefaultManager(),
                                                   [&](const TMsgCustomItemChange& m) {
                                                     if (m.ChangeType == TItemChangeType::icRemove)
                                                       seenInRemove = ReadStr(m.ItemJA, 0);
                                                   });
  items.Clear(false);
  EXPECT_EQ(seenInRemove, "A");
  EXPECT_EQ(held->Data().Code, "A");
}

// A listener that adds an item while the collection is being cleared or destroyed: every
// listed item keeps exactly one key entry, and the next update of that key finds it.
TEST_F(DataCustomTest, ListenerAddingDuringClearKeepsTheKeyIndex) {
  for (const bool destroy : {false, true}) {
    SCOPED_TRACE(destroy ? "destroy" : "clear");
    auto items = std::make_unique<TRecItems>();
    Fill(*items, {"A", "B"});
    TRecItems* target = items.get();
    bool added = false;
    auto sub = SubscribeScoped<TMsgCustomItemChange>(
        TMessageManager::DefaultManager(), [&](const TMsgCustomItemChange& m) {
          if (m.ChangeType == TItemChangeType::icRemove && !added) {
            added = true;
            // The first removal makes the listener add X in the middle of the clear. In the
            // destroy case only the call is checked.
            target->AddOrUpdate(Rec("X", 1));
          }
        });
    if (destroy) {
      items.reset();
      EXPECT_TRUE(added);
      continue;
    }
    items->Clear(false);
    ASSERT_TRUE(added);
    // X is listed once, and the next update finds its key entry and changes the value in place.
    EXPECT_EQ(items->Codes(), (TStrings{"X"}));
    EXPECT_TRUE(items->Exists("X"));
    items->AddOrUpdate(Rec("X", 2));
    EXPECT_EQ(items->Codes(), (TStrings{"X"}));
    EXPECT_EQ(items->Item("X")->Data().Value, 2);
  }
}

// Removing, bounding and resynchronising in mixed orders keep list order, positions and
// key index in step (the list leaves gaps behind and squeezes them out later).
TEST_F(DataCustomTest, ManyRemovalsKeepOrderPositionsAndKeys) {
  TRecItems items(50);
  std::vector<std::string> expected;
  for (int i = 0; i < 200; ++i) {
    // "K" put in front of a number; GCC's copy-size warning here is a false positive.
    VANTORA_STRING_COPY_FALSE_POSITIVE_BEGIN
    const std::string code = "K" + std::to_string(i);
    VANTORA_STRING_COPY_FALSE_POSITIVE_END
    items.AddOrUpdate(Rec(code, i));
    expected.push_back(code);
    // With bound 50, the expected list drops its front just as the collection drops its earliest
    // item.
    if (expected.size() > 50) expected.erase(expected.begin());
    // Every third step removes the middle item. For i = 0 the only item, K0, is the middle one and
    // goes at once.
    if (i % 3 == 0) {
      const std::string gone = expected[expected.size() / 2];
      items.Remove(gone);
      expected.erase(std::find(expected.begin(), expected.end(), gone));
    }
  }
  EXPECT_EQ(items.Codes(), expected);
  ASSERT_EQ(items.Count(), static_cast<int32_t>(expected.size()));
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(items.GetItems(static_cast<int32_t>(i))->Data().Code, expected[i]);
    EXPECT_TRUE(items.Exists(expected[i]));
  }
  // A resync that keeps every other item.
  json::array half;
  std::vector<std::string> kept;
  for (size_t i = 0; i < expected.size(); i += 2) {
    half.push_back(RecJA(expected[i], 1));
    kept.push_back(expected[i]);
  }
  // The resync keeps every other item and removes the rest, leaving the last position filled and
  // the next one empty.
  items.FromJA(half);
  EXPECT_EQ(items.Codes(), kept);
  EXPECT_EQ(items.GetItems(static_cast<int32_t>(kept.size()) - 1)->Data().Code, kept.back());
  EXPECT_EQ(items.GetItems(static_cast<int32_t>(kept.size())), nullptr);
}

// Sorting moves every item in the list; lookups, positions and removals by key follow it,
// also after later removals squeeze the gaps out.
TEST_F(DataCustomTest, SortedItemsStayFindableAndRemovable) {
  TRecItems items;
  // "K" put in front of a number; GCC's copy-size warning here is a false positive.
  VANTORA_STRING_COPY_FALSE_POSITIVE_BEGIN
  for (int i = 0; i < 40; ++i) items.AddOrUpdate(Rec("K" + std::to_string(i), (i * 7) % 40));
  VANTORA_STRING_COPY_FALSE_POSITIVE_END
  items.SortItems([](const TRecItems::TItemPtr& A, const TRecItems::TItemPtr& B) {
    return A->Data().Value - B->Data().Value;
  });
  std::vector<std::string> expected = items.Codes();
  for (int i = 0; i < 40; i += 2) {
    // As above.
    VANTORA_STRING_COPY_FALSE_POSITIVE_BEGIN
    const std::string gone = "K" + std::to_string(i);
    VANTORA_STRING_COPY_FALSE_POSITIVE_END
    items.Remove(gone);
    expected.erase(std::find(expected.begin(), expected.end(), gone));
  }
  // A new item added after the sort goes to the end.
  items.AddOrUpdate(Rec("N", 99));
  expected.push_back("N");
  EXPECT_EQ(items.Codes(), expected);
  for (size_t i = 0; i < expected.size(); ++i) {
    ASSERT_NE(items.Item(expected[i]), nullptr) << expected[i];
    EXPECT_EQ(items.GetItems(static_cast<int32_t>(i))->Data().Code, expected[i]);
  }
  for (const auto& code : expected) items.Remove(code);
  EXPECT_EQ(items.Count(), 0);
  EXPECT_TRUE(items.Codes().empty());
}

// An item listed by two collections under different keys leaves each of them wholly.
TEST_F(DataCustomTest, SharedItemLeavesEachCollectionUnderItsOwnKey) {
  TRecItems byCode;
  TByNameItems byName;
  const auto item = byCode.AddOrUpdate(Rec("A1", 1, "first"));
  byCode.AddOrUpdate(Rec("B2", 2, "second"));
  byName.Add(item);
  ASSERT_EQ(byName.Item("first"), item);

  // Removing by item drops it under byCode's own key, A1, while byName still lists it under first.
  byCode.Remove(item);
  EXPECT_FALSE(byCode.Exists("A1"));
  EXPECT_EQ(byCode.Codes(), TStrings{"B2"});
  EXPECT_EQ(byName.Item("first"), item);

  byName.Remove("first");
  EXPECT_EQ(byName.Count(), 0);
  // Re-adding A1 puts it after B2, at the end.
  byCode.AddOrUpdate(Rec("A1", 3));
  EXPECT_EQ(byCode.Codes(), (TStrings{"B2", "A1"}));
}
