/*
 * Exercises the SP item store, the black list and the VP and SP logic collections through their
 * singletons. Records go in through AddOrUpdate, whole-list FromJA and Save, and the tests check
 * the callbacks and default-manager messages each call emits. A list merge must announce begin,
 * then each add or remove, then end. The batch flag must be set only inside that pair, and a
 * change count must match what actually changed. Scoped subscriptions record message order as the
 * change-type integer followed by the stock code, so "2000002" reads as type 2 for code 000002.
 */
#include <gtest/gtest.h>

#include <boost/json/array.hpp>
#include <string>
#include <vector>

#include "Data.SPItems.h"
#include "Data.SPLogicItems.h"
#include "Data.StockItems.h"
#include "Data.VPLogicItems.h"
#include "DataTestHelpers.h"
#include "Platform.Files.h"
#include "Protocols.Messages.h"
#include "TestSupport.h"

namespace vantora::test {
namespace {

namespace json = boost::json;

// The timestamp is fixed, so two calls with the same code and F build records that compare the
// same, and AddOrUpdate treats the second one as unchanged.
TSPData SP(const std::string& ACode, double AF) {
  TSPData d;
  d.S = ACode;
  d.F = AF;
  d.T = EncodeDate(2026, 12, 11);
  return d;
}

// Builds a 13-element stock data form with base price 1000 in positions 4 and 5, so the stock
// master's FromJA accepts it as a stock.
json::array StockJA(const std::string& ACode, const std::string& AName) {
  return json::array{ACode, AName, json::array{0, 0, 0, 0, 0, 0}, 1, 1000, 1000, 0, 0, 0, 0, 0,
                     0,     0};
}

class SPItemsTest : public TVantoraTest {};

// An identical second add returns the same object and announces nothing. A changed F announces
// icUpdate, so only two events appear: add, then update.
TEST_F(SPItemsTest, AddOrUpdateAnnouncesOnlyChanges) {
  auto& store = TSPItems::Instance();
  std::vector<TItemChangeType> seen;
  store.SetOnItemChange([&](TItemChangeType AType, const TSPItemPtr&) { seen.push_back(AType); });
  TMsgRecorder<TMsgSPItemChange> msgs;
  const auto item = store.AddOrUpdate(SP("000001", 1));
  // The clock moves forward so the next check can tell whether the unchanged re-add refreshed the
  // item's stamp.
  TFakeClock clock(Now() + 1);
  EXPECT_EQ(store.AddOrUpdate(SP("000001", 1)), item);
  // The unchanged record still re-stamps the item with the current time, even though no change is
  // announced.
  EXPECT_EQ(item->TimeStamp(), Now());
  store.AddOrUpdate(SP("000001", 2));
  EXPECT_EQ(seen,
            (std::vector<TItemChangeType>{TItemChangeType::icAdd, TItemChangeType::icUpdate}));
  // One message is sent per announced change, matching the two callback events.
  EXPECT_EQ(msgs.Count(), 2u);
  EXPECT_TRUE(store.IsChanged());
}

// The list keeps 000001 unchanged (no message), adds 000003 (type 0) and sweeps 000002 (type 2),
// all between begin and end. The store is still in batch mode while the end message is handled.
TEST_F(SPItemsTest, MergedListSweepsMissingStocksInsideTheUpdatePair) {
  auto& store = TSPItems::Instance();
  store.AddOrUpdate(SP("000001", 1));
  store.AddOrUpdate(SP("000002", 1));
  std::vector<std::string> order;
  auto& manager = TMessageManager::DefaultManager();
  auto s1 = SubscribeScoped<TMsgSPItemsBeginUpdate>(
      manager, [&](const TMsgSPItemsBeginUpdate&) { order.push_back("begin"); });
  auto s2 = SubscribeScoped<TMsgSPItemChange>(manager, [&](const TMsgSPItemChange& m) {
    order.push_back(std::to_string(static_cast<int>(m.ChangeType)) + m.SPItem->Data().S);
  });
  auto s3 = SubscribeScoped<TMsgSPItemsEndUpdate>(manager, [&](const TMsgSPItemsEndUpdate&) {
    order.push_back("end");
    // The batch flag is cleared only after end handlers have run.
    EXPECT_TRUE(TSPItems::Instance().IsBatch());
  });
  const json::array list{SP("000001", 1).ToJA(), SP("000003", 1).ToJA()};
  store.FromJA(&list);
  EXPECT_EQ(order, (std::vector<std::string>{"begin", "0000003", "2000002", "end"}));
  EXPECT_TRUE(store.IsLoaded());
  EXPECT_FALSE(store.IsBatch());
  order.clear();
  // A null list counts as an empty list: every remaining item is removed inside a begin/end pair,
  // leaving the store empty.
  store.FromJA(nullptr);
  EXPECT_EQ(order, (std::vector<std::string>{"begin", "2000001", "2000003", "end"}));
  EXPECT_EQ(store.Count(), 0);
}

// The second element is a number rather than a record, so parsing throws. The end message must
// still be sent and batch mode left, and the first element stays added, giving a count of 1.
TEST_F(SPItemsTest, EndUpdateIsSentWhenAnElementRaises) {
  TMsgRecorder<TMsgSPItemsEndUpdate> end;
  const json::array list{SP("000001", 1).ToJA(), 5};
  EXPECT_ANY_THROW(TSPItems::Instance().FromJA(&list));
  EXPECT_EQ(end.Count(), 1u);
  EXPECT_FALSE(TSPItems::Instance().IsBatch());
  EXPECT_EQ(TSPItems::Instance().Count(), 1);
}

// An SP item is linked to the master's stock of the same code. Removing that stock from the master
// also drops the SP item. Re-adding then builds a new item with no stock link, because the master
// no longer knows the code.
TEST_F(SPItemsTest, FollowsTheStockMaster) {
  auto& master = TStockItems::Instance();
  const json::array stocks{StockJA("000001", "Alpha")};
  master.FromJA(&stocks);
  auto& store = TSPItems::Instance();
  const auto item = store.AddOrUpdate(SP("000001", 1));
  EXPECT_EQ(item->StockItem(), master.Find("000001"));
  master.Remove("000001");
  EXPECT_EQ(store.Item("000001"), nullptr);
  const auto again = store.AddOrUpdate(SP("000001", 1));
  EXPECT_NE(again, item);
  EXPECT_EQ(again->StockItem(), nullptr);
}

// Save writes only when something has changed since the last save. After a save the flag is
// cleared, so deleting the file and saving again writes nothing.
TEST_F(SPItemsTest, SaveWritesOnlyWhenChanged) {
  auto& store = TSPItems::Instance();
  const auto file = Base() / "data" / "sp.json";
  store.Save();
  EXPECT_FALSE(std::filesystem::exists(file));  // nothing changed yet
  store.AddOrUpdate(SP("000001", 1));
  store.Save();
  const json::array saved = JA(ReadText(file).c_str());
  ASSERT_EQ(saved.size(), 1u);
  TSPData back;
  back.FromJA(&saved[0].as_array());
  EXPECT_TRUE(back.IsSame(SP("000001", 1)));
  std::filesystem::remove(file);
  store.Save();
  EXPECT_FALSE(std::filesystem::exists(file));
}

// 000001 appears twice; the later entry replaces the earlier one, including its optional fourth
// element, the stock name. Loading the same list again still leaves two entries, so reloads do not
// duplicate.
TEST_F(SPItemsTest, BlackListKeepsTheLaterEntryOfACode) {
  auto& list = TBlackList::Instance();
  const json::array ja{json::array{"000001", "first", 46000}, json::array{"000002", "x", 46000},
                       json::array{"000001", "second", 46001, "Alpha"}};
  list.FromJA(&ja);
  EXPECT_TRUE(list.IsLoaded());
  EXPECT_EQ(list.Count(), 2);
  TBlackListData d;
  ASSERT_TRUE(list.Find("000001", d));
  EXPECT_EQ(d.Desc, "second");
  EXPECT_EQ(d.StockName, "Alpha");
  list.FromJA(&ja);
  EXPECT_EQ(list.Count(), 2);
}

// ---- logic collections

class LogicItemsTest : public TVantoraTest {};

// Builds a five-element logic record: the filter comes first and the visibility flag, as 1 or 0,
// comes last.
json::array Logic(int AFilter, bool AVisible) {
  return json::array{AFilter, 0, 0, 0, AVisible ? 1 : 0};
}

// An item array too short to hold its data (the VP one has only the code, the SP one lacks the
// logic record) is filed under the empty key rather than under its code.
TEST_F(LogicItemsTest, ShortItemArraysGoUnderTheEmptyKey) {
  auto& vp = TVPLogicItems::Instance();
  vp.ProcessItemChange(TItemChangeType::icAdd, json::array{"000001"}, "000001");
  EXPECT_TRUE(vp.Exists(""));
  EXPECT_FALSE(vp.Exists("000001"));
  auto& sp = TSPLogicItems::Instance();
  sp.ProcessItemChange(TItemChangeType::icAdd, json::array{"000001", SP("000001", 1).ToJA()},
                       "000001");
  EXPECT_TRUE(sp.Exists(""));
  EXPECT_EQ(vp.DataId(), 12);
  EXPECT_EQ(sp.DataId(), 10);
  EXPECT_EQ(vp.FileName(), Base() / "data" / "VPLogic.json");
  EXPECT_EQ(sp.FileName(), Base() / "data" / "splogic.json");
}

// Re-adding identical VP data announces nothing, so only one VP message is sent. A changed F in
// the SP record announces icUpdate carrying the new value, and Clear(false) announces a removal.
TEST_F(LogicItemsTest, UpdatesAnnounceOnlyRealChanges) {
  auto& vp = TVPLogicItems::Instance();
  auto& sp = TSPLogicItems::Instance();
  TMsgRecorder<TMsgVPLogicItemChange> vpMsgs;
  TMsgRecorder<TMsgSPLogicItemChange> spMsgs;
  vp.AddOrUpdate(TVPLogicData::FromJA(json::array{"000001", Logic(1, true)}));
  vp.AddOrUpdate(TVPLogicData::FromJA(json::array{"000001", Logic(1, true)}));
  ASSERT_EQ(vpMsgs.Count(), 1u);
  EXPECT_EQ(vpMsgs.Items[0].StockCode, "000001");
  sp.AddOrUpdate(
      TSPLogicData::FromJA(json::array{"000001", SP("000001", 1).ToJA(), Logic(1, true)}));
  sp.AddOrUpdate(
      TSPLogicData::FromJA(json::array{"000001", SP("000001", 2).ToJA(), Logic(1, true)}));
  ASSERT_EQ(spMsgs.Count(), 2u);
  EXPECT_EQ(spMsgs.Items[1].ChangeType, TItemChangeType::icUpdate);
  EXPECT_EQ(spMsgs.Items[1].Item->Data().FSPData.F, 2);
  sp.Clear(false);
  EXPECT_EQ(spMsgs.Count(), 3u);
  EXPECT_EQ(spMsgs.Items[2].ChangeType, TItemChangeType::icRemove);
}

// Merging a whole VP list announces, in order: begin, then an update of 000001 because its filter
// changed from 1 to 2, then an add of 000003, then the removal of the missing 000002, then loaded,
// then end.
TEST_F(LogicItemsTest, WholeListMessageOrder) {
  auto& vp = TVPLogicItems::Instance();
  vp.AddOrUpdate(TVPLogicData::FromJA(json::array{"000001", Logic(1, true)}));
  vp.AddOrUpdate(TVPLogicData::FromJA(json::array{"000002", Logic(1, true)}));
  std::vector<std::string> order;
  auto& manager = TMessageManager::DefaultManager();
  auto s1 = SubscribeScoped<TMsgVPLogicItemsBeginUpdate>(
      manager, [&](const TMsgVPLogicItemsBeginUpdate&) { order.push_back("begin"); });
  auto s2 = SubscribeScoped<TMsgVPLogicItemChange>(manager, [&](const TMsgVPLogicItemChange& m) {
    order.push_back(std::to_string(static_cast<int>(m.ChangeType)) + m.StockCode);
  });
  auto s3 = SubscribeScoped<TMsgVPLogicItemsLoaded>(
      manager, [&](const TMsgVPLogicItemsLoaded&) { order.push_back("loaded"); });
  auto s4 = SubscribeScoped<TMsgVPLogicItemsEndUpdate>(
      manager, [&](const TMsgVPLogicItemsEndUpdate&) { order.push_back("end"); });
  const json::array list{json::array{"000001", Logic(2, true)},
                         json::array{"000003", Logic(1, false)}};
  vp.FromJA(list);
  EXPECT_EQ(order,
            (std::vector<std::string>{"begin", "1000001", "0000003", "2000002", "loaded", "end"}));
  json::array out;
  vp.ToJA(out);
  EXPECT_EQ(out.size(), 2u);
}

}  // namespace
}  // namespace vantora::test
