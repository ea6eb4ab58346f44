// The order-book ladder's model: rows, texts, colours, bars, lines, markers, the frame, the
// refresh that repaints only changed rows, and the stand-in core refusing bad books.

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <set>

#include "Client.VST.Hoga.h"
#include "OpenApi.Core.h"
#include "TradingViewsTestSupport.h"

namespace vantora::test {
namespace {

using namespace oa;

class HogaVSTTest : public TTradingViewsTest {
 protected:
  void SetUp() override {
    TTradingViewsTest::SetUp();
    Trade = Core->AddTradeItem("005930", "삼성전자", 70000);
    Trade->HighPrice = 70500;
    Trade->OpenPrice = 70500;
    Trade->LowPrice = 69100;
    // The footer's time cell shows this print time, as "09:30:05".
    Trade->CheTime = EncodeTime(9, 30, 5, 0);
    TStandInBook b = Book();
    // The best ask's change of -50 and the best bid's +30 feed the change columns and the footer's
    // sums. Every other level keeps no change.
    b.Sells[0].VolChange = -50;
    b.Buys[0].VolChange = 30;
    ASSERT_TRUE(Core->WriteBook("005930", b));
  }
  // ALines is the number of levels per side, and the model then has 2 x ALines + 1 rows (21 for
  // the default 10). The code is set only after Check, and each test owns its model through the
  // returned pointer.
  std::unique_ptr<THogaVST> Ladder(int32_t ALines = 10) {
    auto v = std::make_unique<THogaVST>(ALines);
    Check(v.get());
    v->SetItemCode("005930");
    return v;
  }
  // Reads a role through the model's own index, the way a view asks for it.
  QVariant Role(const THogaVST& AView, int ARow, int ACol, int ARole) {
    return AView.index(ARow, ACol).data(ARole);
  }

  // Kept so tests can move the high, open, low or current price after the ladder is built. The
  // later checks show the model reads these when asked, not only when it is made.
  std::shared_ptr<TTradeItem> Trade;
};

TEST_F(HogaVSTTest, RowsAreTheSellSideFarthestFirstThenTheBuySideThenTheFooter) {
  const auto v = Ladder();
  ASSERT_EQ(v->rowCount(), 21);
  EXPECT_EQ(v->StockName(), "삼성전자");
  EXPECT_EQ(v->columnCount(), 8);
  EXPECT_EQ(v->headerData(0, Qt::Horizontal).toString().toStdString(), "매도 잔량 증감");
  EXPECT_EQ(v->headerData(7, Qt::Horizontal).toString().toStdString(), "매수 미체결");
  // A row r below 10 is sell index 9 - r, so row 0 is the farthest ask and row 9 the best. Row 10
  // + i is buy index i, and row 20 is the footer, with no line behind it.
  for (int r = 0; r < 21; ++r) {
    const THogaLine* line = v->HogaLineAt(r);
    if (r == 20) {
      EXPECT_EQ(v->RowKind(r), THogaRowKind::hrkFooter);
      EXPECT_EQ(line, nullptr);
      continue;
    }
    EXPECT_EQ(v->RowKind(r), THogaRowKind::hrkPrice) << r;
    ASSERT_NE(line, nullptr) << r;
    EXPECT_EQ(line->HogaType(), r < 10 ? THogaLineType::htSell : THogaLineType::htBuy) << r;
    EXPECT_EQ(line->HogaIndex(), r < 10 ? 9 - r : r - 10) << r;
  }
  EXPECT_EQ(v->RowOfLine(THogaLineType::htSell, 0), 9);
  EXPECT_EQ(v->RowOfLine(THogaLineType::htBuy, 0), 10);

  // With five levels a side the same mapping shrinks to 11 rows: row 0 is sell index 4, and the
  // footer moves to row 10.
  v->SetMaxHogaLines(5);
  EXPECT_EQ(v->rowCount(), 11);
  EXPECT_EQ(v->HogaLineAt(0)->HogaIndex(), 4);
  EXPECT_EQ(v->FooterRow(), 10);
}

TEST_F(HogaVSTTest, CellTextsAndColours) {
  // The two buy orders at 69,900 add up to the 7 shown on row 11, while the other stock's order
  // stays out. The statistics pass runs before the ladder is made, since the counts reach it only
  // through that pass.
  Core->AddMicheItem("005930", TOrderType::otBuy, 69900, 3);
  Core->AddMicheItem("005930", TOrderType::otBuy, 69900, 4);
  Core->AddMicheItem("005930", TOrderType::otSell, 70200, 5);
  Core->AddMicheItem("000660", TOrderType::otSell, 70200, 9);  // another stock
  Core->MicheItems->UpdateHogaStats();
  const auto v = Ladder();
  const QVariant none;
  struct TCase {
    int Row, Col;
    const char* Text;
    QVariant Color;
  };
  // Change rates are taken against 70,000: row 0's 71,000 gives 1,000 / 70,000 = 1.43 %, and row
  // 11's 69,900 gives -0.14. The footer sums each side: 5,500 shares, with the -50 and +30
  // changes. Row 9's open-sell cell carries the colour but no text, as no order waits there.
  const TCase cases[] = {
      {0, 1, "1,000", none},
      {0, 2, "71,000", clRise},
      {0, 5, "1.43", clRise},
      {9, 0, "-50", clFall},
      {9, 1, "100", none},
      {9, 2, "70,100", clRise},
      {9, 3, "", none},
      {9, 4, "", none},
      {9, 5, "0.14", clRise},
      {9, 6, "", THogaColors::SellMiche},
      {8, 6, "5", THogaColors::SellMiche},
      {10, 0, "", none},
      {10, 2, "70,000", none},
      {10, 3, "100", none},
      {10, 4, "30", clRise},
      {10, 5, "0.00", none},
      {10, 6, "", none},
      {11, 2, "69,900", clFall},
      {11, 5, "-0.14", clFall},
      {11, 7, "7", THogaColors::BuyMiche},
      {20, 0, "-50", none},
      {20, 1, "5,500", none},
      {20, 2, "09:30:05", none},
      {20, 3, "5,500", none},
      {20, 4, "30", none},
      {20, 5, "", none},
      {20, 6, "미체결", none},
      {20, 7, "미체결", none},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Text(*v, c.Row, c.Col), c.Text) << c.Row << "," << c.Col;
    EXPECT_EQ(Role(*v, c.Row, c.Col, TVSTRole::TextColor), c.Color) << c.Row << "," << c.Col;
  }
  EXPECT_TRUE(Role(*v, 8, 6, TVSTRole::Bold).toBool());
  EXPECT_TRUE(Role(*v, 11, 7, TVSTRole::Bold).toBool());
  EXPECT_FALSE(Role(*v, 11, 2, TVSTRole::Bold).toBool());

  // The outer columns switch to the change rate, with "%".
  v->SetShowChangeRate(true);
  EXPECT_EQ(Text(*v, 9, 0), "0.14%");
  EXPECT_EQ(Role(*v, 9, 0, TVSTRole::TextColor), QVariant(clRise));
  EXPECT_EQ(Text(*v, 11, 4), "-0.14%");
  EXPECT_EQ(Text(*v, 10, 4), "0.00%");
  // Column 0 is a sell-side column on a buy row, so it stays empty even as a rate.
  EXPECT_EQ(Text(*v, 10, 0), "");
}

TEST_F(HogaVSTTest, BackgroundsAndBars) {
  const auto v = Ladder();
  // Price and rate (columns 2 and 5) belong to both sides. Columns 0, 1 and 6 are sell-only, and
  // 3, 4 and 7 buy-only, so a cell of the other side has no background. The footer is filled
  // across all eight.
  for (int c = 0; c < 8; ++c) {
    const bool sellCol = c == 0 || c == 1 || c == 2 || c == 5 || c == 6;
    const bool buyCol = c == 2 || c == 3 || c == 4 || c == 5 || c == 7;
    EXPECT_EQ(Role(*v, 3, c, TVSTRole::Background),
              sellCol ? QVariant(THogaColors::SellBG) : QVariant())
        << c;
    EXPECT_EQ(Role(*v, 13, c, TVSTRole::Background),
              buyCol ? QVariant(THogaColors::BuyBG) : QVariant())
        << c;
    EXPECT_EQ(Role(*v, 20, c, TVSTRole::Background), QVariant(THogaColors::FooterBG)) << c;
  }
  struct TCase {
    int Row, Col;
    bool Has;
    double Value;
    TRgb Color;
    bool LeftToRight;
  };
  // Quantity x 5 against the side's total of 5,500.
  const TCase cases[] = {{9, 1, true, 500, THogaColors::SellBar, false},
                         {0, 1, true, 5000, THogaColors::SellBar, false},
                         {10, 3, true, 500, THogaColors::BuyBar, true},
                         {9, 3, false, 0, 0, false},
                         {10, 1, false, 0, 0, false},
                         {20, 1, false, 0, 0, false}};
  for (const auto& c : cases) {
    const QVariant bar = Role(*v, c.Row, c.Col, THogaRole::Bar);
    ASSERT_EQ(bar.isValid(), c.Has) << c.Row << "," << c.Col;
    if (!c.Has) continue;
    const auto b = bar.value<THogaBarCell>();
    EXPECT_DOUBLE_EQ(b.Value, c.Value);
    EXPECT_DOUBLE_EQ(b.Max, 5500);
    EXPECT_EQ(b.Color, c.Color);
    EXPECT_EQ(b.LeftToRight, c.LeftToRight);
  }
  // Turning the cell graph off drops the Bar role entirely.
  v->SetHogaCellGraphEnabled(false);
  EXPECT_FALSE(Role(*v, 9, 1, THogaRole::Bar).isValid());
}

TEST_F(HogaVSTTest, GridLinesFallWhereTheLadderIsDivided) {
  const std::set<int> all = {0, 1, 2, 3, 4, 5, 6, 7};
  const std::set<int> sellCols = {0, 1, 2, 5, 6};
  // Buy rows leave columns 0 and 6 without a right line, and sell rows leave the buy-only columns
  // 3, 4 and 7 without one.
  const std::set<int> buyRight = {1, 2, 3, 4, 5, 7};
  struct TCase {
    int32_t Lines;
    std::vector<std::pair<int, std::set<int>>> Bottoms;  // row -> columns with a bottom line
  };
  const TCase cases[] = {
      // Ten rows a side: sell index 5 (row 4), the side border (row 9), buy index 4
      // (row 14), the last buy row and the footer.
      {10, {{4, sellCols}, {9, all}, {14, {2, 3, 4, 5, 6, 7}}, {19, all}, {20, all}}},
      // Five rows a side: only the border, the last buy row and the footer.
      {5, {{4, all}, {9, all}, {10, all}}},
  };
  for (const auto& c : cases) {
    const auto v = Ladder(c.Lines);
    const int rows = v->rowCount();
    ASSERT_EQ(rows, 2 * c.Lines + 1);
    for (int r = 0; r < rows; ++r) {
      std::set<int> bottoms;
      // A row not listed in Bottoms keeps an empty set, so every column of it must lack a bottom
      // line.
      for (const auto& [row, cols] : c.Bottoms)
        if (row == r) bottoms = cols;
      // The footer takes a right line in every column, sell rows use sellCols and buy rows use
      // buyRight.
      const std::set<int>& right = r == rows - 1 ? all : (r < c.Lines ? sellCols : buyRight);
      for (int col = 0; col < 8; ++col) {
        const int flags = Role(*v, r, col, THogaRole::Lines).toInt();
        EXPECT_EQ((flags & hlfBottom) != 0, bottoms.count(col) > 0)
            << "N=" << c.Lines << " row " << r << " col " << col;
        EXPECT_EQ((flags & hlfRight) != 0, right.count(col) > 0)
            << "N=" << c.Lines << " row " << r << " col " << col;
      }
    }
  }
}

TEST_F(HogaVSTTest, MarkersFrameAndEmptyLines) {
  // With nine levels filled, sell index 9 is row 0 and buy index 9 is row 19, both with price 0.
  TStandInBook b = Book(9);  // sell and buy index 9 stay empty (price 0)
  ASSERT_TRUE(Core->WriteBook("005930", b));
  Trade->OpenPrice = 69500;
  const auto v = Ladder();
  // The day's high (70,500: sell index 4), open (69,500: buy index 5), low (69,100 is gone
  // with buy index 9's price); the current price 70,000 is framed.
  struct TCase {
    int Row;
    const char* Marker;
    TRgb Color;
    bool Frame;
  };
  // The high of 70,500 is sell index 4, on row 9 - 4 = 5. The open of 69,500 is buy index 5, on
  // row 15. The current 70,000 is row 10, the only framed row. Row 19 would hold the low of 69,100
  // if it had a price.
  const TCase cases[] = {{5, "고", THogaColors::HighMarker, false},
                         {15, "시", THogaColors::OpenMarker, false},
                         {10, "", 0, true},
                         {9, "", 0, false},
                         {19, "", 0, false},
                         {0, "", 0, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(Role(*v, c.Row, 2, THogaRole::Marker).toString().toStdString(), c.Marker) << c.Row;
    EXPECT_EQ(Role(*v, c.Row, 2, THogaRole::MarkerColor).toUInt(), c.Color) << c.Row;
    EXPECT_EQ(Role(*v, c.Row, 2, THogaRole::Frame).toBool(), c.Frame) << c.Row;
  }
  // Markers and the frame belong to the price column only.
  EXPECT_FALSE(Role(*v, 5, 1, THogaRole::Marker).isValid());
  EXPECT_FALSE(Role(*v, 10, 1, THogaRole::Frame).toBool());
  // A high equal to the open shows 고.
  Trade->OpenPrice = 70500;
  EXPECT_EQ(Role(*v, 5, 2, THogaRole::Marker).toString().toStdString(), "고");
  // An empty line (price 0): no text, no colour, no marker, no bar; its background stays.
  Trade->LowPrice = 0;
  for (int c = 0; c < 8; ++c) {
    EXPECT_EQ(Text(*v, 0, c), "") << c;
    EXPECT_FALSE(Role(*v, 0, c, TVSTRole::TextColor).isValid()) << c;
    EXPECT_FALSE(Role(*v, 0, c, THogaRole::Bar).isValid()) << c;
    EXPECT_FALSE(Role(*v, 0, c, THogaRole::Marker).isValid()) << c;
    EXPECT_EQ(Text(*v, 19, c), "") << c;
  }
  // The side's background remains on an empty line, so the row still reads as sell side.
  EXPECT_EQ(Role(*v, 0, 1, TVSTRole::Background), QVariant(THogaColors::SellBG));
}

TEST_F(HogaVSTTest, StockCodeChanges) {
  const auto v = Ladder();
  QSignalSpy resets(v.get(), &QAbstractItemModel::modelReset);
  // The same code again: no rebuild.
  v->SetItemCode("005930");
  EXPECT_EQ(resets.count(), 0);
  EXPECT_EQ(v->rowCount(), 21);

  // A code without a trade item keeps code and rows; the cells go empty.
  v->SetItemCode("999999");
  EXPECT_EQ(resets.count(), 0);
  EXPECT_EQ(v->ItemCode(), "005930");
  EXPECT_EQ(v->rowCount(), 21);
  EXPECT_EQ(v->TradeItem(), nullptr);
  EXPECT_EQ(Text(*v, 9, 2), "");
  // The shown code again brings the cells back (it does nothing while they are filled).
  v->SetItemCode("005930");
  EXPECT_EQ(resets.count(), 1);
  EXPECT_EQ(Text(*v, 9, 2), "70,100");

  // A Konex stock: no rows, and the tree says why.
  auto konex = Core->AddTradeItem("278990", "코넥스종목", 5000);
  konex->MarketType = oa::TMarketType::mtKonex;
  // A Konex stock empties the model to zero rows and sets the message the tree draws. Leaving it
  // brings back 21 rows and clears the message.
  v->SetItemCode("278990");
  EXPECT_EQ(v->rowCount(), 0);
  EXPECT_EQ(v->EmptyListMessage(), "코넥스 호가는 당분간 지원하지 않습니다.");
  v->SetItemCode("005930");
  EXPECT_EQ(v->rowCount(), 21);
  EXPECT_EQ(v->EmptyListMessage(), "");
}

TEST_F(HogaVSTTest, ACodeWhoseQuoteComesLaterIsShownWhenItArrives) {
  const auto v = Ladder();
  // The broker answers the quote request after the ladder got the code.
  v->SetItemCode("000660");
  EXPECT_EQ(v->ItemCode(), "005930");
  EXPECT_EQ(Text(*v, 10, 2), "");
  // A book event of the shown stock does not take up the code still awaited.
  Core->PostHogaLines("005930");  // another stock's book changes nothing
  EXPECT_EQ(v->ItemCode(), "005930");
  Core->AddTradeItem("000660", "SK하이닉스", 121000);
  TStandInBook b;
  b.Sells.push_back({121500, 0, 10, 0});
  b.Buys.push_back({121000, 0, 20, 0});
  // Writing the awaited stock's book switches the ladder: row 10 shows the best bid of 121,000,
  // and row 9 the single ask of 10 shares.
  ASSERT_TRUE(Core->WriteBook("000660", b));
  EXPECT_EQ(v->ItemCode(), "000660");
  ASSERT_EQ(v->rowCount(), 21);
  EXPECT_EQ(Text(*v, 10, 2), "121,000");
  EXPECT_EQ(Text(*v, 9, 1), "10");
}

TEST_F(HogaVSTTest, ClicksRaiseTheLineOnlyFromThePriceColumn) {
  const auto v = Ladder();
  std::vector<int64_t> prices;
  int clicks = 0;
  v->OnHogaClick = [&](THogaLine& ALine) { prices.push_back(ALine.Data().Price); };
  v->OnClick = [&] { ++clicks; };
  // Only the price column of a price row raises OnHogaClick, with that line's price. OnClick fires
  // for all three clicks, the footer's included.
  v->NodeClick(10, 2);
  v->NodeClick(10, 3);
  v->NodeClick(20, 2);
  EXPECT_EQ(prices, std::vector<int64_t>{70000});
  EXPECT_EQ(clicks, 3);
}

TEST_F(HogaVSTTest, TheRefreshRepaintsOnlyRowsThatChanged) {
  const auto v = Ladder();
  EXPECT_TRUE(v->AutoRefreshEnabled());
  EXPECT_EQ(v->AutoRefreshInterval(), 50);
  // A first tick settles what building the ladder left pending, before the spies start counting.
  v->AutoRefreshTick();
  QSignalSpy changed(v.get(), &QAbstractItemModel::dataChanged);
  QSignalSpy repaintAll(v.get(), &TVSTBase::RepaintAll);

  // Nothing changed: nothing repainted.
  Core->PostHogaLines("005930");
  EXPECT_TRUE(v->HogaUpdated());
  v->AutoRefreshTick();
  EXPECT_FALSE(v->HogaUpdated());
  EXPECT_EQ(changed.count(), 0);

  // One quantity change that leaves the totals alone: that row alone.
  THogaMan::Instance().HogaLines("005930")->Update(THogaLineType::htBuy, 3, 69700, 0, 400, 25);
  Core->PostHogaLines("005930");
  v->AutoRefreshTick();
  ASSERT_EQ(changed.count(), 1);
  EXPECT_EQ(changed[0][0].value<QModelIndex>().row(), 13);
  EXPECT_EQ(changed[0][1].value<QModelIndex>().row(), 13);
  changed.clear();

  // The current price moves from 70,000 to 70,100: the two framed rows.
  Trade->CurrPrice = 70100;
  v->AutoRefreshTick();
  std::set<int> rows;
  for (const auto& args : changed)
    for (int r = args[0].value<QModelIndex>().row(); r <= args[1].value<QModelIndex>().row(); ++r)
      rows.insert(r);
  EXPECT_EQ(rows, (std::set<int>{9, 10}));
  changed.clear();

  // An open order at a price shows on the next statistics pass.
  Core->AddMicheItem("005930", TOrderType::otBuy, 69800, 2);
  v->AutoRefreshTick();
  EXPECT_EQ(changed.count(), 0);
  Core->MicheItems->UpdateHogaStats();
  v->AutoRefreshTick();
  ASSERT_EQ(changed.count(), 1);
  EXPECT_EQ(changed[0][0].value<QModelIndex>().row(), 12);
  EXPECT_EQ(repaintAll.count(), 0);

  // With the automatic refresh off, events no longer raise the flag.
  v->SetAutoRefreshDisabled(true);
  Core->PostHogaLines("005930");
  EXPECT_FALSE(v->HogaUpdated());
}

TEST_F(HogaVSTTest, TheStandInCoreRefusesBadBooksWithOneLogLine) {
  const auto v = Ladder();
  // Settles the ladder so the spies count only what a refused book would cause.
  v->AutoRefreshTick();
  struct TCase {
    const char* Name;
    std::function<void(TStandInBook&)> Spoil;
    const char* Why;
  };
  const TCase cases[] = {
      {"asks out of order", [](TStandInBook& b) { std::swap(b.Sells[2], b.Sells[3]); },
       "호가 순서 오류"},
      {"bids out of order", [](TStandInBook& b) { b.Buys[1].Price = 70000; }, "호가 순서 오류"},
      {"negative price", [](TStandInBook& b) { b.Sells[0].Price = -70100; }, "음수 가격 또는 잔량"},
      {"negative quantity", [](TStandInBook& b) { b.Buys[4].Vol = -1; }, "음수 가격 또는 잔량"},
      {"quantity without a price", [](TStandInBook& b) { b.Buys[9].Price = 0; }, "가격 없는 잔량"},
      {"level after an empty one",
       [](TStandInBook& b) {
         // The emptied sixth ask still has priced asks after it.
         b.Sells[5].Price = 0;
         b.Sells[5].Vol = 0;
       },
       "빈 호가 뒤의 호가"},
  };
  for (const auto& c : cases) {
    TStandInBook b = Book();
    // Applied before spoiling, so a book taken despite its fault would change every sell row and
    // move row 9's 100.
    for (auto& l : b.Sells) l.Vol += 7;  // would change every sell row if taken
    c.Spoil(b);
    QSignalSpy changed(v.get(), &QAbstractItemModel::dataChanged);
    EXPECT_FALSE(Core->WriteBook("005930", b)) << c.Name;
    v->AutoRefreshTick();
    EXPECT_EQ(changed.count(), 0) << c.Name;
    EXPECT_EQ(Text(*v, 9, 1), "100") << c.Name;
    // The log keeps the earlier cases' warnings, and two cases share a reason, so each reason is
    // only required at least once.
    const std::string log = LogText("Warning");
    size_t n = 0;
    for (size_t at = log.find(c.Why); at != std::string::npos; at = log.find(c.Why, at + 1)) ++n;
    EXPECT_GE(n, 1u) << c.Name;
  }
  // Counting the core's tag over the whole log checks for one warning line per refused book, six
  // in all.
  const std::string log = LogText("Warning");
  size_t lines = 0;
  for (size_t at = log.find("TStandInOpenApiCore.WriteBook"); at != std::string::npos;
       at = log.find("TStandInOpenApiCore.WriteBook", at + 1))
    ++lines;
  EXPECT_EQ(lines, std::size(cases));
  // After all six refusals, the core's book still holds the fixture's best ask of 70,100.
  EXPECT_EQ(THogaMan::Instance().HogaLines("005930")->SellHogaLine(0)->Data().Price, 70100);
}

}  // namespace
}  // namespace vantora::test
