/*
 * Tests the order book kept by the THogaMan singleton, the deposit record in TOpenApiLibData, and
 * the price helpers bounded by a trade item's limits. A book is made for an item code on first
 * request and holds ten sell lines and ten buy lines. Update writes one level and flags whether it
 * changed, Clear resets the lines but keeps the summary, and events announce books and deposits. A
 * fake clock drives the deposit's freshness, and a fake core supplies trade items for the limit
 * tests.
 */
#include <gtest/gtest.h>

#include "FakeOpenApiCore.h"
#include "OpenApi.Core.h"
#include "OpenApi.Libs.Types.h"
#include "OpenApi.Utils.HogaHelper.h"
#include "Platform.DateTime.h"
#include "TestSupport.h"
#include "TradingTestSupport.h"

namespace vantora::oa {
namespace {

class OrderBookTest : public test::TVantoraTest {};

// Renders a line as its side letter plus its level, e.g. S9 or B0, and a missing line as 'nil', so
// the whole ladder can be compared as text.
std::string Describe(const THogaLine* ALine) {
  if (!ALine) return "nil";
  return std::string(ALine->HogaType() == THogaLineType::htSell ? "S" : "B") +
         std::to_string(ALine->HogaIndex());
}

TEST_F(OrderBookTest, ANewBookListsSellLinesFarthestFirstThenBuyLines) {
  auto& man = THogaMan::Instance();
  // An empty code gives no book and creates none, so Count is still 0.
  EXPECT_EQ(man.HogaLines(""), nullptr);
  EXPECT_EQ(man.Count(), 0u);
  const auto book = man.HogaLines("005930");
  ASSERT_NE(book, nullptr);
  EXPECT_EQ(man.HogaLines("005930"), book);  // one book per code
  EXPECT_EQ(book->MaxHogaLines(), 10);
  ASSERT_EQ(book->DispHogaList().size(), 20u);
  std::vector<std::string> ladder;
  // Indexes -1 and 20 fall outside the 20-line display list and return null. Inside it, sells run
  // from the farthest level, 9, down to 0, then buys run from 0 up to 9.
  for (int i = -1; i <= 20; ++i) ladder.push_back(Describe(book->DispHogaLine(i)));
  EXPECT_EQ(ladder, (std::vector<std::string>{"nil", "S9", "S8", "S7", "S6", "S5", "S4", "S3",
                                              "S2",  "S1", "S0", "B0", "B1", "B2", "B3", "B4",
                                              "B5",  "B6", "B7", "B8", "B9", "nil"}));
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(book->SellHogaLine(i)->HogaIndex(), i);
    EXPECT_EQ(book->BuyHogaLine(i)->HogaLines(), book.get());
    EXPECT_EQ(book->BuyHogaLine(i)->Data().Price, 0);
  }
  EXPECT_EQ(book->HogaList(THogaLineType::htNone), nullptr);
  EXPECT_EQ(book->HogaLine(THogaLineType::htNone, 0), nullptr);
}

TEST_F(OrderBookTest, UpdatesReportWhetherALineChangedAndIgnoreLevelsOutOfRange) {
  auto& man = THogaMan::Instance();
  THogaLine* line = man.Update("005930", THogaLineType::htSell, 0, 70100, 1, 500, 20);
  ASSERT_NE(line, nullptr);
  // The first write to a blank line counts as a change. Repeating the same values clears the flag,
  // and changing only the volume, from 500 to 501, sets it again.
  EXPECT_TRUE(line->IsChanged());
  EXPECT_EQ(line->Data().Vol, 500);
  man.Update("005930", THogaLineType::htSell, 0, 70100, 1, 500, 20);
  EXPECT_FALSE(line->IsChanged());
  man.Update("005930", THogaLineType::htSell, 0, 70100, 1, 501, 20);
  EXPECT_TRUE(line->IsChanged());

  const auto book = man.HogaLines("005930");
  // Level 10, level -1 and type htNone are all rejected with null, and the loop confirms that no
  // buy line was written.
  EXPECT_EQ(man.Update("005930", THogaLineType::htBuy, 10, 1, 1, 1, 1), nullptr);
  EXPECT_EQ(book->Update(THogaLineType::htBuy, -1, 1, 1, 1, 1), nullptr);
  EXPECT_EQ(book->Update(THogaLineType::htNone, 0, 1, 1, 1, 1), nullptr);
  for (const auto* l : book->BuyHogaList()) EXPECT_EQ(l->Data().Price, 0);

  book->Data.TotalVolSell = 900;
  // Clear zeroes each line's data and change flag but keeps the book's summary fields, as
  // TotalVolSell shows.
  book->Clear();
  EXPECT_EQ(line->Data().Price, 0);
  EXPECT_FALSE(line->IsChanged());
  EXPECT_EQ(book->Data.TotalVolSell, 900);  // the summary stays
}

TEST_F(OrderBookTest, PredictedBooksAndTheirEvent) {
  const auto book = THogaMan::Instance().HogaLines("000660");
  EXPECT_FALSE(book->IsPredictedHoga());
  // A book counts as predicted when a VI type other than vtNone is set or the dongsi type is set;
  // each is tried alone.
  book->Data.VIType = TVIType::vtDynamic;
  EXPECT_TRUE(book->IsVI());
  EXPECT_TRUE(book->IsPredictedHoga());
  book->Data.VIType = TVIType::vtNone;
  book->Data.DongsiType = TDongsiType::dtDonsi;
  EXPECT_TRUE(book->IsDongsiHoga());
  EXPECT_TRUE(book->IsPredictedHoga());

  test::TEventLog events;
  events.Watch<THogaLines>("book", [](const auto& b) { return b->ItemCode(); }).Start();
  auto core = std::make_shared<test::TFakeOpenApiCore>();
  core->PostHogaLines("000660");
  // PostHogaLines posts only for codes that already have a book, and '999999' was never requested.
  core->PostHogaLines("999999");  // no book: nothing
  EXPECT_EQ(events.Take(), (std::vector<std::string>{"book:수정:000660"}));
}

TEST_F(OrderBookTest, DepositInfo) {
  // The clock is frozen, so Now() and the deposit's time stamp match exactly.
  test::TFakeClock clock(EncodeDateTime(2026, 3, 5, 9, 0, 0, 0));
  // A default record reports WasUpdated at once. A freshly set record stays false through 999 ms
  // and turns true at exactly 1000 ms.
  EXPECT_TRUE(TDepositInfo{}.WasUpdated());
  auto& lib = TOpenApiLibData::Instance();
  lib.SetDepositInfo(TDepositInfo::Create(1000000, 3000000));
  EXPECT_EQ(lib.DepositInfo().TimeStamp, Now());
  EXPECT_FALSE(lib.DepositInfo().WasUpdated());
  clock.AdvanceMs(999);
  EXPECT_FALSE(lib.DepositInfo().WasUpdated());
  clock.AdvanceMs(1);
  EXPECT_TRUE(lib.DepositInfo().WasUpdated());

  TDepositInfo got;
  // The core's GetDepositInfo hands back the stored record; MaxCashAmt is the second value given
  // to Create.
  OpenApiCore().GetDepositInfo(got);
  EXPECT_EQ(got.MaxCashAmt, 3000000);

  std::vector<const void*> senders;
  test::TEventLog events;
  events
      .Watch<TDepositInfo>("deposit",
                           [](const TDepositInfo& d) { return std::to_string(d.CashAmt); })
      .Start();
  // Without an argument the stored record is posted, and with one the given record is posted,
  // hence cash 1000000 and then 5.
  lib.PostDepositInfoEvent();
  lib.PostDepositInfoEvent(TDepositInfo::Create(5, 6));
  EXPECT_EQ(events.Take(), (std::vector<std::string>{"deposit:수정:1000000", "deposit:수정:5"}));
}

// ---- prices of the order window: the tick table within the limits --------------------------

TEST_F(OrderBookTest, TradeItemLimitsBoundTheResult) {
  auto core = std::make_shared<test::TFakeOpenApiCore>();
  SetOpenApiCore(core);
  // The item's limits are 71,000 above and 49,700 below. Three ticks of 100 up from 70,900 would
  // reach 71,200, so the result is held at 71,000. Five ticks of 50 down from 49,800 reach 49,550
  // and are raised to 49,700.
  const auto item = core->AddTradeItem("005930", "삼성전자", 70900, 71000, 49700);
  EXPECT_EQ(LimitedPriceByHogaOffset(item, 70900, 3), 71000);
  EXPECT_EQ(LimitedPriceByHogaOffset("005930", 70900, 3), 71000);
  EXPECT_EQ(LimitedPriceByHogaOffset("005930", 49800, -5), 49700);
  // Normalizing 80,010 downward gives 80,000, which the stored item's upper limit then cuts to
  // 71,000. With no item, only the tick rounding applies.
  EXPECT_EQ(LimitedNormalizedPrice("005930", 80010, false), 71000);
  EXPECT_EQ(LimitedNormalizedPrice(std::shared_ptr<TTradeItem>(), 80010, false), 80000);
  // An unknown code bounds nothing: 70,900 plus three ticks of 100.
  EXPECT_EQ(LimitedPriceByHogaOffset("999999", 70900, 3), 71200);  // not stored
  // Limits not known yet (0) bound nothing.
  const auto fresh = core->AddTradeItem("000660", "SK하이닉스", 180000);
  // At 180,000 the tick is 100: two ticks up give 180,200, and 180,010 rounded up gives 180,100.
  EXPECT_EQ(LimitedPriceByHogaOffset(fresh, 180000, 2), 180200);
  EXPECT_EQ(LimitedNormalizedPrice(fresh, 180010, true), 180100);
}

}  // namespace
}  // namespace vantora::oa
