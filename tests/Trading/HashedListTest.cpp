/*
 * Tests the hashed list base through a small store whose callbacks write each add, delete, update,
 * begin and end to a list, while item events are posted to the shared event queue and read back
 * through a watching event log. Each test compares the two streams to show which operations run
 * callbacks, which post events and in what order. The tests also cover duplicate keys, snapshot
 * iteration, sorted walks, the lookup forms and JSON reading and writing. Events are posted only
 * when the store is built with events enabled.
 */
#include <gtest/gtest.h>

#include <boost/describe.hpp>

#include "OpenApi.Module.HashedList.h"
#include "TestSupport.h"
#include "TradingTestSupport.h"

namespace vantora::oa {
namespace {

// BOOST_DESCRIBE_CLASS lists Code then Qty, which is the field order seen in the JSON output.
struct TTestItem : TOpenApiObject {
  std::string Code;
  int32_t Qty = 0;
  TTestItem() = default;
  TTestItem(std::string ACode, int32_t AQty) : Code(std::move(ACode)), Qty(AQty) {}
  BOOST_DESCRIBE_CLASS(TTestItem, (), (Code, Qty), (), ())
};

class TTestStore : public TOpenApiHashedList<TTestItem> {
 public:
  // AEventEnabled false makes the list run callbacks only, without posting events.
  explicit TTestStore(bool AEventEnabled) : TOpenApiHashedList(AEventEnabled) {
    OnAddItem = [this](const TItemPtr&, const std::string& k) { Calls.push_back("add:" + k); };
    OnDeleteItem = [this](const TItemPtr&, const std::string& k) { Calls.push_back("del:" + k); };
    OnUpdatedItem = [this](const TItemPtr&, const std::string& k) { Calls.push_back("upd:" + k); };
    OnBeginUdate = [this](auto&) { Calls.push_back("begin"); };
    OnEndUpdate = [this](auto&) { Calls.push_back("end"); };
  }
  // Items are destroyed here rather than in the base destructor so the overridden PostItemEvent
  // still dispatches and each remaining item gets its removal event; once the base destructor
  // runs, virtual calls no longer reach this class.
  ~TTestStore() override { DestroyItems(); }
  std::vector<std::string> Calls;

 protected:
  // The key is the item code; a null item maps to the empty key.
  std::string ItemKey(const TItemPtr& AItem) const override { return AItem ? AItem->Code : ""; }
  void PostItemEvent(TOpenApiEventType AEventType, const TItemPtr& AItem) override {
    // Posts through the shared event queue with the store as sender, where the fixture's event log
    // picks it up.
    OpenApiEvents().Post(this, AEventType, AItem);
  }
};

using TLines = std::vector<std::string>;

class HashedListTest : public test::TVantoraTest {
 protected:
  void SetUp() override {
    TVantoraTest::SetUp();
    // Formats each event's item by its code, or '-' when the event carries no item, as begin and
    // end events do.
    Events.Watch<TTestItem>(
        "item", [](const std::shared_ptr<TTestItem>& i) { return i ? i->Code : std::string("-"); });
    Events.Start();
  }
  static std::unique_ptr<TTestItem> Item(const std::string& ACode, int32_t AQty = 0) {
    return std::make_unique<TTestItem>(ACode, AQty);
  }
  // Add takes the owning pointer by reference and returns the item's index, or the existing index
  // for a duplicate key.
  int32_t AddNew(TTestStore& AStore, const std::string& ACode, int32_t AQty = 0) {
    auto item = Item(ACode, AQty);
    return AStore.Add(item);
  }
  test::TEventLog Events;
};

TEST_F(HashedListTest, ChangesCallTheCallbacksAndPostTheirEventsInOrder) {
  TTestStore s(true);
  s.BeginUpdate();
  EXPECT_EQ(AddNew(s, "A"), 0);
  EXPECT_EQ(AddNew(s, "B"), 1);
  s.Find("A")->Qty = 5;
  s.Updated(s.Find("A"));
  // Posts an update event for B without running the update callback, so B appears among the events
  // but not among the calls.
  s.CheckPostUpdateEvent(s.Find("B"));  // posts without the callback
  EXPECT_EQ(s.Remove("A"), 0);
  s.EndUpdate();
  EXPECT_EQ(s.Calls, (TLines{"begin", "add:A", "add:B", "upd:A", "del:A", "end"}));
  EXPECT_EQ(Events.Take(),
            (TLines{"item:BeginUpdate:-", "item:추가:A", "item:추가:B", "item:수정:A",
                    "item:수정:B", "item:삭제:A", "item:EndUpdate:-"}));
  EXPECT_EQ(s.Count(), 1);
  EXPECT_EQ(s.Items(0)->Code, "B");
  // An index past the end or below zero gives nullptr.
  EXPECT_EQ(s.Items(1), nullptr);
  EXPECT_EQ(s.Items(-1), nullptr);
}

TEST_F(HashedListTest, ADuplicateKeyIsRefusedAndStaysWithTheCaller) {
  TTestStore s(true);
  AddNew(s, "A", 1);
  AddNew(s, "B", 2);
  Events.Take();
  auto dup = Item("B", 99);
  // The duplicate returns B's index 1; the caller keeps ownership and the stored item keeps its
  // quantity.
  EXPECT_EQ(s.Add(dup), 1);
  ASSERT_NE(dup, nullptr);  // handed back
  EXPECT_EQ(dup->Qty, 99);
  EXPECT_EQ(s.Find("B")->Qty, 2);
  EXPECT_EQ(s.Count(), 2);
  EXPECT_TRUE(Events.Take().empty());

  auto fresh = Item("C");
  EXPECT_EQ(s.Add(fresh), 2);
  EXPECT_EQ(fresh, nullptr);  // taken over
}

TEST_F(HashedListTest, AbsentItemsAndBadIndexesChangeNothing) {
  TTestStore s(true);
  AddNew(s, "A");
  Events.Take();
  s.Calls.clear();
  // Removal by pointer matches the stored object, not its key, so a new object with an equal key
  // is not found.
  EXPECT_EQ(s.Remove(std::make_shared<TTestItem>("A", 0)), -1);  // same key, other object
  EXPECT_EQ(s.Remove("Z"), -1);
  // Out-of-range deletes do nothing and raise neither callback nor event.
  s.Delete(5);
  s.Delete(-1);
  std::unique_ptr<TTestItem> none;
  EXPECT_EQ(s.Add(none), -1);
  EXPECT_EQ(s.Count(), 1);
  EXPECT_TRUE(s.Calls.empty());
  EXPECT_TRUE(Events.Take().empty());
  s.Delete(0);
  EXPECT_EQ(Events.Take(), (TLines{"item:삭제:A"}));
  EXPECT_FALSE(s.Exists("A"));
}

TEST_F(HashedListTest, DisableEventSilencesAddsAndRemovalsOnly) {
  TTestStore s(true);
  // Disabling silences the add and remove callbacks and events only; Updated and the begin/end
  // pair still report, as the second half shows.
  s.SetDisableEvent(true);
  AddNew(s, "A");
  AddNew(s, "B");
  s.Remove("A");
  EXPECT_TRUE(s.Calls.empty());
  EXPECT_TRUE(Events.Take().empty());
  EXPECT_FALSE(s.Exists("A"));
  EXPECT_TRUE(s.Exists(s.Find("B")));
  EXPECT_EQ(s.Dic().size(), 1u);
  s.BeginUpdate();
  s.Updated(s.Find("B"));
  s.EndUpdate();
  EXPECT_EQ(s.Calls, (TLines{"begin", "upd:B", "end"}));
  EXPECT_EQ(Events.Take(), (TLines{"item:BeginUpdate:-", "item:수정:B", "item:EndUpdate:-"}));
}

TEST_F(HashedListTest, WithEventsOffOnlyTheCallbacksRun) {
  TTestStore s(false);
  s.BeginUpdate();
  AddNew(s, "A");
  s.Updated(s.Find("A"));
  s.CheckPostUpdateEvent(s.Find("A"));
  s.Clear();
  s.EndUpdate();
  EXPECT_EQ(s.Calls, (TLines{"begin", "add:A", "upd:A", "del:A", "end"}));
  EXPECT_TRUE(Events.Take().empty());
}

TEST_F(HashedListTest, ClearAndDestructionAnnounceEveryRemoval) {
  std::weak_ptr<TTestItem> kept;
  {
    TTestStore s(true);
    for (const char* c : {"A", "B", "C"}) AddNew(s, c);
    kept = s.Find("B");
    Events.Take();
    s.Clear();
    EXPECT_EQ(Events.Take(), (TLines{"item:삭제:A", "item:삭제:B", "item:삭제:C"}));
    EXPECT_EQ(s.Count(), 0);
    EXPECT_TRUE(s.Dic().empty());
    // The list held the only strong reference, so clearing it expires the weak pointer.
    EXPECT_TRUE(kept.expired());  // freed with the removal
    AddNew(s, "D");
    Events.Take();
  }
  // Leaving the scope destroys the store, which announces the removal of the remaining item D.
  EXPECT_EQ(Events.Take(), (TLines{"item:삭제:D"}));
}

TEST_F(HashedListTest, IterationWalksASnapshot) {
  TTestStore s(false);
  for (const char* c : {"A", "B", "C", "D"}) AddNew(s, c);
  TLines seen;
  // The callback gets the list, the item, a stop flag, the snapshot's count and the index; the
  // count stays 4 while items are removed because the walk is over a copy.
  s.Iterate([&](auto& AList, const auto& AItem, bool&, int32_t ACount, int32_t AIndex) {
    seen.push_back(AItem->Code + std::to_string(AIndex) + "/" + std::to_string(ACount));
    AList.Remove(AItem);  // safe: the walk runs over a copy
  });
  EXPECT_EQ(seen, (TLines{"A0/4", "B1/4", "C2/4", "D3/4"}));
  EXPECT_EQ(s.Count(), 0);

  for (const char* c : {"A", "B", "C"}) AddNew(s, c);
  seen.clear();
  s.Iterate(
      [&](auto&, const auto& AItem, bool& AStop, int32_t, int32_t) {
        seen.push_back(AItem->Code);
        AStop = AItem->Code == "B";
      },
      true);
  EXPECT_EQ(seen, (TLines{"C", "B"}));
}

TEST_F(HashedListTest, SortedIterationUsesTheComparer) {
  TTestStore s(false);
  AddNew(s, "A", 3);
  AddNew(s, "B", 1);
  AddNew(s, "C", 2);
  // The comparer returns a signed difference rather than a bool; its sign orders the items, here
  // by ascending quantity.
  const auto byQty = [](const auto& a, const auto& b) { return a->Qty - b->Qty; };
  TLines seen;
  const auto collect = [&](auto&, const auto& AItem, bool&, int32_t, int32_t) {
    seen.push_back(AItem->Code);
  };
  s.IterateSorted(byQty, collect);
  EXPECT_EQ(seen, (TLines{"B", "C", "A"}));
  seen.clear();
  // true reverses the sorted order to descending quantity.
  s.IterateSorted(byQty, collect, true);
  EXPECT_EQ(seen, (TLines{"A", "C", "B"}));
  EXPECT_EQ(s.Items(0)->Code, "A");  // the list itself keeps its order
}

TEST_F(HashedListTest, FindForms) {
  TTestStore s(false);
  AddNew(s, "A", 7);
  std::shared_ptr<TTestItem> out;
  // The out-parameter form returns whether the key was found and sets the pointer; a miss leaves
  // it null.
  EXPECT_TRUE(s.Find("A", out));
  EXPECT_EQ(out->Qty, 7);
  EXPECT_FALSE(s.Find("Z", out));
  EXPECT_EQ(out, nullptr);
  std::string calledWith;
  // On a miss the procedure is called with the key and a null item, and the call returns nullptr.
  EXPECT_EQ(
      s.Find("Z", [&](const std::string& k, const auto& i) { calledWith = k + (i ? "+" : "-"); }),
      nullptr);
  EXPECT_EQ(calledWith, "Z-");
  EXPECT_EQ(s.Find("A", THashedListEx<TTestItem>::TFindProc()), nullptr);
}

TEST_F(HashedListTest, JsonRoundTrip) {
  TTestStore s(false);
  AddNew(s, "A", 1);
  AddNew(s, "B", 2);
  const std::string text = s.ToJson();
  EXPECT_EQ(text, R"([{"Code":"A","Qty":1},{"Code":"B","Qty":2}])");
  TTestStore t(false);
  AddNew(t, "old");
  // Reading replaces the whole contents, so the earlier item is gone.
  t.FromJson(text);
  EXPECT_EQ(t.ToJson(), text);
  EXPECT_FALSE(t.Exists("old"));
  // A duplicate in the text keeps the first.
  t.FromJson(R"([{"Code":"A","Qty":1},{"Code":"A","Qty":9}])");
  // Count 1 and quantity 1 show that the second A was dropped instead of overwriting the first.
  EXPECT_EQ(t.Count(), 1);
  EXPECT_EQ(t.Find("A")->Qty, 1);
  try {
    t.FromJson("not json");
    FAIL();
  } catch (const EJsonException& e) {
    // Text that is not JSON raises EJsonException with this fixed message.
    EXPECT_STREQ(e.what(), "Error parsing JSON string");
  }
  // Valid JSON that is not an array is rejected too.
  EXPECT_THROW(t.FromJson(R"({"Code":"A"})"), EJsonException);
  EXPECT_EQ(t.Count(), 1);  // a failed read leaves the list alone
}

}  // namespace
}  // namespace vantora::oa
