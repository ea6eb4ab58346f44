// The generic data items: the fixed data-id table with its operations for 192, 196 and 198,
// the special rows and the fallback.
#include <gtest/gtest.h>

#include "Client.Core.Shared.h"
#include "ClientCoreTestSupport.h"
#include "Data.Custom.h"
#include "Data.Items.Detail.h"
#include "Data.Items.HPrice.h"
#include "Data.Items.Index.h"
#include "Data.Items.Market.h"
#include "Data.Items.Rank.h"
#include "Data.Items.Shared.h"
#include "Protocols.Messages.h"
#include "Shared.Data.Items.h"
#include "Shared.ExpertItems.h"

namespace vantora::test {
namespace {

// Type-erased access to one collection (its count, a sample record and the key of that sample), so
// rows for different collection types can share one table.
struct TProbe {
  std::function<int32_t()> Count;
  std::function<json::array()> Sample;
  std::function<std::string()> Key;
};

template <class G>
TProbe Probe(G AGet) {
  // Each lambda calls AGet again. After Fresh destroys the singletons, the probe reaches the
  // recreated instance rather than a destroyed one.
  return {[AGet] { return AGet().Count(); }, [AGet] { return SampleItem(AGet()); },
          [AGet] {
            auto& c = AGet();
            // The key is derived by the collection itself from the parsed sample, so it matches
            // the key that 196 and 198 send with that payload.
            return c.ItemKey(c.ItemFromJA(SampleItem(c)));
          }};
}

// Turns an expression that returns a collection reference into a probe.
#define P(Expr) Probe([]() -> auto& { return Expr; })

// Index chart lists keep only valid bars of today or earlier.
json::array ValidBar(TCompositeIndexChartItems& AItems) {
  TCompositeIndexChartData bar;
  // Yesterday's bar, with low 90 below open 100 and close 110, and high 120 above both. Chart
  // lists keep it as a valid bar of an earlier day.
  bar.Candle = TCandle::Create(Date() - 1, 100, 120, 90, 110, 1000);
  return AItems.ItemToJA(bar);
}

template <class G>
TProbe ChartProbe(G AGet) {
  TProbe p = Probe(AGet);
  // Chart lists are fed this valid bar instead of the default sample; both the sample and its key
  // are replaced.
  p.Sample = [AGet] { return ValidBar(AGet()); };
  p.Key = [AGet] {
    auto& c = AGet();
    return c.ItemKey(c.ItemFromJA(ValidBar(c)));
  };
  return p;
}

// One row gives a data id's expected result for each operation. Any Op196 other than 'E' or 'C',
// such as the 'X' of id 102, means an add stores nothing.
struct TIdRow {
  int32_t DataId;
  TProbe Items;
  char Op192;  // 'R' or '-'
  char Op196;  // 'E', 'C' or '-'
  char Op198;  // 'I', 'S' (stored, step 4), 'N' (not stored, step 4) or '-'
};

std::vector<TIdRow> IdRows() {
  return {
      {15, P(TVolRankLogicItems::Instance()), 'R', '-', '-'},
      {16, P(TDailySPItems::Instance()), 'R', 'E', 'S'},
      {22, P(TStockScoreTotalItems::Instance()), 'R', 'E', '-'},
      {24, P(TStockScoreChartItems::Instance()), 'R', 'E', '-'},
      {26, P(TStockScoreSPItems::Instance()), 'R', 'E', '-'},
      {28, P(TStockScoreChangeItems::Instance()), 'R', 'E', '-'},
      {30, P(TTopSPItems::InstanceFK()), 'R', 'C', '-'},
      {32, P(TTopSPItems::InstanceF()), 'R', 'C', '-'},
      {34, P(TTopSPItems::InstanceK()), 'R', 'C', '-'},
      {39, P(TCorpPerfItems::InstanceYear()), 'R', 'E', 'S'},
      {40, P(TCorpPerfItems::InstanceQuarter()), 'R', 'E', 'S'},
      {60, P(TExpertItems::Instance()), 'R', 'E', '-'},
      {66, P(TStockCompItems::Instance()), '-', 'E', '-'},
      {80, ChartProbe([]() -> auto& { return TCompositeIndexChartItems::InstanceKospi(); }), 'R', 'E', '-'},
      {82, ChartProbe([]() -> auto& { return TCompositeIndexChartItems::InstanceKosdaq(); }), 'R', 'E', '-'},
      {90, P(TCompositeIndexItems::Instance()), 'R', 'E', '-'},
      {100, P(TSPDetailItems::Instance()), '-', 'E', 'S'},
      {102, P(TExtChartItems::Instance()), '-', 'X', 'N'},
      {106, P(TPcAdItems::Instance()), 'R', 'E', '-'},
      {108, P(TUpjongItems::Instance()), 'R', 'C', '-'},
      {120, P(TDailyJisuSPItems::Instance()), 'R', 'C', '-'},
      {136, P(TSearchKeywordHistoryItems::Instance()), 'R', 'C', '-'},
      {140, P(TTopDeclineStockItems::Instance()), 'R', 'C', '-'},
      {142, P(TExecutivesItems::Instance()), 'R', 'C', 'I'},
      {144, P(TMajorStockHolderItems::Instance()), 'R', 'C', 'I'},
      {150, P(TPerfGoldLogicItems::Instance()), 'R', 'C', 'I'},
      {152, P(TPFTurnAroundLogicItems::Instance()), 'R', 'C', 'I'},
      {154, P(TTopBizProfitsItems::Instance()), 'R', 'C', 'I'},
      {156, P(TRealtimeVIItems::Instance()), 'R', 'C', 'I'},
      {160, P(TTopMarketCapItems::InstanceAll()), 'R', 'C', 'I'},
      {162, P(TTopMarketCapItems::InstanceKospi()), 'R', 'C', 'I'},
      {164, P(TTopMarketCapItems::InstanceKosdaq()), 'R', 'C', 'I'},
      {200, P(TTodayCompIndexItems::Instance()), 'R', 'C', 'I'},
      {202, P(TStockIndexDataItems::InstanceKospi()), 'R', 'C', 'I'},
      {204, P(TStockIndexDataItems::InstanceKosdaq()), 'R', 'C', 'I'},
      {226, P(TTotalPickUpItems::Instance()), 'R', 'C', 'I'},
      {510, P(TMChartDataItems::InstanceKospi()), 'R', 'C', 'I'},
      {512, P(TMChartDataItems::InstanceKosdaq()), 'R', 'C', 'I'},
  };
}

// Records what reaches the fallback hooks.
class TRecordingShared : public TClientCoreShared {
 public:
  std::vector<int32_t> Items, Item;
  std::vector<int32_t> ItemExtra;
};

class DataItemsTest : public TClientCoreTest {
 protected:
  // Wipes every store, sets the fixture's dialog service again and recreates the core, so each
  // operation on a row starts from empty collections.
  void Fresh() {
    TSingletonRegistry::DestroyAll();
    SetDialogService(Dialogs);
    Core();
  }
  // Items sends command 192 as [id, items], Change publishes 196 as [id, key, kind, item], and
  // Item sends command 198 as [id, key, item, extra].
  void Items(int32_t AId, const json::array& AItems) { Cmd(192, json::array{AId, AItems}); }
  void Change(int32_t AId, const std::string& AKey, int32_t AKind, const json::array& AItem) {
    Pub(196, json::array{AId, AKey, AKind, AItem});
  }
  void Item(int32_t AId, const std::string& AKey, const json::array& AItem, int32_t AExtra) {
    Cmd(198, json::array{AId, AKey, AItem, AExtra});
  }
};

TEST_F(DataItemsTest, EveryDataIdAppliesItsOperations) {
  for (const TIdRow& row : IdRows()) {
    SCOPED_TRACE(row.DataId);
    // 192: the whole set, or the fallback with its log line only.
    Fresh();
    {
      TLogCapture log;
      const json::array sample = row.Items.Sample();
      Items(row.DataId, json::array{sample});
      // Only 'R' rows keep the one sent record.
      EXPECT_EQ(row.Items.Count(), row.Op192 == 'R' ? 1 : 0) << "192";
      // The log line gives the sent count and the stored count. For row 66 ('-') it reads
      // "DataId=66|Data.Count=1|Count=0".
      EXPECT_TRUE(log.Has("DataId=" + std::to_string(row.DataId) + "|Data.Count=1|Count=" +
                              std::to_string(row.Op192 == 'R' ? 1 : 0),
                          "범용데이터"));
    }
    // 196: add, then remove by the item key; a change kind of 258 is a removal too.
    Fresh();
    {
      const json::array sample = row.Items.Sample();
      // The key is taken from the probe before anything is stored, so the same key serves the add,
      // the removal and kind 3.
      const std::string key = row.Items.Key();
      Change(row.DataId, key, 0, sample);
      const bool stores = row.Op196 == 'E' || row.Op196 == 'C';
      EXPECT_EQ(row.Items.Count(), stores ? 1 : 0) << "196 add";
      Change(row.DataId, key, 258, sample);
      EXPECT_EQ(row.Items.Count(), 0) << "196 remove";
      // Change kinds beyond remove never store.
      Change(row.DataId, key, 3, sample);
      EXPECT_EQ(row.Items.Count(), 0) << "196 kind 3";
    }
    // 198: one item; I announces it again even when unchanged.
    Fresh();
    {
      const json::array sample = row.Items.Sample();
      Item(row.DataId, row.Items.Key(), sample, 7);
      // Rows marked 'N' or '-' store nothing from 198.
      EXPECT_EQ(row.Items.Count(), row.Op198 == 'I' || row.Op198 == 'S' ? 1 : 0) << "198";
      if (row.Op198 == 'I') {
        // The recorder starts after the first 198. It counts only the repeat, which must still
        // announce one change although the item is identical.
        TMsgRecorder<TMsgCustomItemChange> changes;
        Item(row.DataId, row.Items.Key(), sample, 7);
        ASSERT_EQ(changes.Count(), 1u) << "198 forced update";
        EXPECT_EQ(changes.Items[0].DataId, row.DataId);
      }
    }
  }
}

TEST_F(DataItemsTest, UnknownIdsReachTheFallbackOnlyWhereTheTableSaysSo) {
  Fresh();
  TLogCapture log;
  // Id 20001 is not in the table. The fallback logs an empty DataName and stores nothing.
  Items(20001, json::array{json::array{1}});
  EXPECT_TRUE(log.Has("DataName=|DataId=20001|Data.Count=1|Count=0", "범용데이터"));
  // 196 for an unknown id does nothing at all, 198 three elements is ignored entirely.
  Change(777, "k", 0, json::array{1});
  // The data has only three elements, with no extra value, so even id 142, which stores on a full
  // 198, keeps zero items.
  Cmd(198, json::array{142, "", SampleItem(TExecutivesItems::Instance())});
  EXPECT_EQ(TExecutivesItems::Instance().Count(), 0);
}

TEST_F(DataItemsTest, DailySupplyDemandMessagesOnlyForSingleItems) {
  Fresh();
  TMsgRecorder<TMsgStockDailySPReceived> received;
  const json::array item{"005930", json::array{}};
  // A 196 add stores the row but sends no received message.
  Change(16, "005930", 0, item);
  EXPECT_EQ(TDailySPItems::Instance().Count(), 1);
  EXPECT_EQ(received.Count(), 0u);
  TLogCapture log;
  // A 198 sends one message carrying the stock code and logs the extra value, here 5.
  Item(16, "005930", item, 5);
  ASSERT_EQ(received.Count(), 1u);
  EXPECT_EQ(received.Items[0].Value(), "005930");
  EXPECT_TRUE(log.Has("======> 일별수급|수신완료|Count=1|ExtraI=5", ""));
}

TEST_F(DataItemsTest, ExtraChartValuesAreSentNotStored) {
  Fresh();
  TMsgRecorder<TMsgExtChartItemReceived> received;
  TExtChartValues v;
  v.StockCode = "005930";
  const json::array item = TExtChartItems::Instance().ItemToJA(v);
  // Kind 1 sends the values on without storing them.
  Change(102, "005930", 1, item);
  ASSERT_EQ(received.Count(), 1u);
  EXPECT_EQ(received.Items[0].Value()->StockCode, "005930");
  EXPECT_EQ(TExtChartItems::Instance().Count(), 0);
  TExtChartItems::Instance().AddOrUpdate(v);
  // A directly added entry is gone after kind 2, and no message is sent. The count only reaches 2
  // with the later 198.
  Change(102, "005930", 2, item);
  EXPECT_EQ(TExtChartItems::Instance().Count(), 0);
  Item(102, "005930", item, 3);
  EXPECT_EQ(received.Count(), 2u);
  EXPECT_EQ(TExtChartItems::Instance().Count(), 0);
}

TEST_F(DataItemsTest, NewHighAndSectorChartHolders) {
  Fresh();
  TLogCapture log;
  for (int32_t id : {110, 111, 112, 113, 114, 115, 116, 117}) {
    THPriceItems* list = THPriceItemsCore::Instance().Items(id);
    // Ids without a list get an empty sample and must appear in the fallback log line instead.
    Items(id, json::array{list ? SampleItem(*list) : json::array{}});
    if (list) {
      EXPECT_EQ(list->Count(), 1) << id;
    } else {
      EXPECT_TRUE(log.Has("DataName=|DataId=" + std::to_string(id) + "|Data.Count=1|Count=0",
                          "범용데이터"))
          << id;
    }
  }
  // A sector chart list is created on its first whole set; 20001 is no sector id.
  EXPECT_EQ(TUpjongChartCore::Instance().ChartItems(10001), nullptr);
  // The Kospi chart list only serves to encode a valid bar; the whole set goes to sector id 10001.
  Items(10001, json::array{ValidBar(TCompositeIndexChartItems::InstanceKospi())});
  ASSERT_NE(TUpjongChartCore::Instance().ChartItems(10001), nullptr);
  EXPECT_EQ(TUpjongChartCore::Instance().ChartItems(10001)->Count(), 1);
}

}  // namespace
}  // namespace vantora::test
