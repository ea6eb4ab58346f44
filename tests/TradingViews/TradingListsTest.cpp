// The account lists (open orders, holdings, today's orders) on their one mechanism: rows,
// reloads, the fading highlight on the test clock, the cancel column, the header cycle,
// sorting, texts and colours.

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "Client.VST.Jango.h"
#include "Client.VST.Miche.h"
#include "Client.VST.TodayTrade.h"
#include "OpenApi.Core.h"
#include "TradingViewsTestSupport.h"

namespace vantora::test {
namespace {

using namespace oa;

class TradingListsTest : public TTradingViewsTest {
 protected:
  void SetUp() override {
    TTradingViewsTest::SetUp();
    Trade = Core->AddTradeItem("005930", "삼성전자", 70000);
    Core->AddTradeItem("000660", "SK하이닉스", 120000);
  }
  template <class V>
  std::vector<std::string> Column(const V& AView, int ACol) {
    std::vector<std::string> out;
    for (int r = 0; r < AView.rowCount(); ++r) out.push_back(Text(AView, r, ACol));
    return out;
  }
  std::shared_ptr<TTradeItem> Trade;
};

TEST_F(TradingListsTest, OpenOrdersRowsFollowTheStore) {
  TCustomMicheVST v;
  Check(&v);
  EXPECT_FALSE(v.IsFirstTime());  // the core's (empty) store was loaded on creation
  auto a = Core->AddMicheItem("005930", TOrderType::otBuy, 69900, 10, 501);
  Core->AddMicheItem("000660", TOrderType::otSell, 121000, 3, 502);
  // Adds come on top.
  EXPECT_EQ(Column(v, 0), (std::vector<std::string>{"502", "501"}));
  // A second add of the same order gives no second row, and refreshes its print.
  TCheItem che = Trade->CheItem();
  che.CurrPrice = 70300;
  Trade->SetCheItem(che);
  v.AddOrUpdate(a, true);
  EXPECT_EQ(v.rowCount(), 2);
  EXPECT_EQ(a->CheItem.CurrPrice, 70300);
  EXPECT_EQ(Text(v, v.FindNode(501), 12), "70,300");

  // A delete for an order without a row changes nothing.
  QSignalSpy removed(&v, &QAbstractItemModel::rowsRemoved);
  auto stray = std::make_shared<TMicheItem>();
  stray->OrderNo = 999;
  OpenApiEvents().Post(Core->MicheItems.get(), TOpenApiEventType::etDelete, stray);
  EXPECT_EQ(removed.count(), 0);
  EXPECT_EQ(v.rowCount(), 2);

  // A reload: orders that left the store lose their rows.
  Core->MicheItems->Remove(Core->MicheItems->Find("502"));
  EXPECT_EQ(v.rowCount(), 1);
  auto gone = Core->MicheItems->Find("501");
  Core->MicheItems->SetEventEnabled(false);  // a broker reload without item events
  Core->MicheItems->Remove(gone);
  Core->AddMicheItem("005930", TOrderType::otSell, 70500, 1, 503);
  Core->MicheItems->SetEventEnabled(true);
  v.LoadData();
  EXPECT_EQ(Column(v, 0), std::vector<std::string>{"503"});
}

TEST_F(TradingListsTest, TheHighlightFadesOverOneSecondOnTheTestClock) {
  // Rows of the first load never flash.
  Core->AddMicheItem("005930", TOrderType::otBuy, 69900, 10, 501);
  TCustomMicheVST v;
  Check(&v);
  EXPECT_EQ(v.HighlightLevel(0), 0);
  EXPECT_FALSE(v.index(0, 1).data(TVSTRole::InsetBackground).isValid());

  Core->AddMicheItem("005930", TOrderType::otBuy, 69800, 10, 502);
  ASSERT_EQ(v.FindNode(502), 0);
  const struct {
    int64_t AfterMs;
    int Level;
  } steps[] = {{0, 100}, {250, 75}, {250, 50}, {499, 0}, {1, 0}};  // 0, 250, 500, 999, 1000 ms
  for (const auto& s : steps) {
    Clock->AdvanceMs(s.AfterMs);
    EXPECT_EQ(v.HighlightLevel(0), s.Level) << s.AfterMs;
    const QVariant bg = v.index(0, 1).data(TVSTRole::InsetBackground);
    if (s.Level > 0)
      EXPECT_EQ(bg.toUInt(), BlendRgb(TTradingListColors::Highlight, clWhite, s.Level));
    else
      EXPECT_FALSE(bg.isValid());
    // Only the name column flashes.
    EXPECT_FALSE(v.index(0, 0).data(TVSTRole::InsetBackground).isValid());
  }
  EXPECT_NE(v.RowCreateTime(0), 0);
  v.AutoRefreshTimerTimer();  // the refresh tick clears the run-out highlight
  v.ExpireHighlights();
  EXPECT_EQ(v.RowCreateTime(0), 0);
}

TEST_F(TradingListsTest, CancelColumnAndCancelingRows) {
  TCustomMicheVST v;
  Check(&v);
  auto a = Core->AddMicheItem("005930", TOrderType::otBuy, 69900, 10, 501);
  std::vector<std::string> calls;
  v.OnItemClick = [&](const auto& I) { calls.push_back("item:" + I->Key()); };
  v.OnCancelClick = [&](const auto& I) { calls.push_back("cancel:" + I->Key()); };
  v.NodeClick(0, TCustomMicheVST::CancelColumn, false);
  v.NodeClick(0, 1, false);
  v.NodeClick(0, 0, true);   // on the check box
  v.NodeClick(5, 1, false);  // no such row
  EXPECT_EQ(calls, (std::vector<std::string>{"cancel:501", "item:501"}));
  EXPECT_TRUE(v.index(0, 17).data(TTradingListRole::CancelCell).toBool());
  EXPECT_FALSE(v.index(0, 16).data(TTradingListRole::CancelCell).toBool());

  // A cancel under way paints the whole row, without the highlight.
  a->IsCanceling = true;
  for (int c = 0; c < v.columnCount(); ++c)
    EXPECT_EQ(v.index(0, c).data(TVSTRole::Background).toUInt(), TTradingListColors::Canceling);
  EXPECT_FALSE(v.index(0, 1).data(TVSTRole::InsetBackground).isValid());

  // The order is filled elsewhere while the cancel is under way: the row goes, and the
  // cancel is answered with a failure and one log line.
  Core->SimulateOrders = true;
  ASSERT_TRUE(Core->FillOrder(501, 10, 69900));
  EXPECT_EQ(v.rowCount(), 0);
  std::vector<TOrderResult> answers;
  Core->SendCancelOrder(a, [&](const TOrderResult& r) { answers.push_back(r); });
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_FALSE(answers[0].Success);
  EXPECT_EQ(answers[0].Msg, TStandInOpenApiCore::NoSuchOrderText);
  EXPECT_NE(LogText("Warning").find("취소할 주문 없음|OrderNo=501"), std::string::npos);
  EXPECT_EQ(v.rowCount(), 0);
}

TEST_F(TradingListsTest, OpenOrderTextsAndColours) {
  TCustomMicheVST v;
  Check(&v);
  auto a = Core->AddMicheItem("005930", TOrderType::otBuy, 70700, 10, 501);
  a->SetMicheQty(4);
  a->OrgOrderNo = "400";
  a->OrderTime = EncodeTime(9, 1, 2, 0);
  a->OrderContractType = TOrderContractType::ctLimit;
  a->MoneyType = TMoneyType::mCredit;
  a->CheItem.CurrPrice = 70000;
  a->CheItem.StdPrice = 69000;
  a->CheItem.ChangeRate = 1.45;
  a->CreateTime = IncSecond(Now(), -65);
  auto s = Core->AddMicheItem("000660", TOrderType::otSell, 0, 3, 502);
  s->CheItem = TCheItem{};
  const QVariant none;
  struct TCase {
    int32_t OrderNo;
    int Col;
    const char* Text;
    QVariant Color;
  };
  const TCase cases[] = {
      {501, 0, "501", none},       {501, 1, "삼성전자", none},  {501, 2, "매수", clRise},
      {501, 3, "70,700", none},    {501, 4, "10", none},        {501, 5, "4", none},
      {501, 6, "", none},          {501, 7, "", none},          {501, 8, "지정가", none},
      {501, 9, "400", none},       {501, 10, "09:01:02", none}, {501, 11, "282,800", none},
      {501, 12, "70,000", clRise}, {501, 13, "1.45%", clRise},  {501, 14, "1.00%", clRise},
      {501, 15, "신용", none},     {501, 16, "1분05초", none},  {502, 2, "매도", clFall},
      {502, 3, "", none},          {502, 10, "09:30:00", none}, {502, 12, "", none},
      {502, 13, "0.00%", none},    {502, 14, "0.00%", none},    {502, 15, "현금", none},
  };
  for (const auto& c : cases) {
    const int row = v.FindNode(c.OrderNo);
    EXPECT_EQ(Text(v, row, c.Col), c.Text) << c.OrderNo << "," << c.Col;
    EXPECT_EQ(v.index(row, c.Col).data(TVSTRole::TextColor), c.Color) << c.OrderNo << "," << c.Col;
  }
  EXPECT_EQ(v.DesignColumns(), (std::vector<int>{17, 0, 1}));
}

TEST_F(TradingListsTest, HeaderCycleAndSortDirections) {
  TCustomMicheVST v;
  Check(&v);
  Core->AddMicheItem("005930", TOrderType::otBuy, 69900, 1, 501);
  Core->AddMicheItem("005930", TOrderType::otBuy, 70100, 2, 502);
  Core->AddMicheItem("005930", TOrderType::otBuy, 70000, 3, 503);
  const std::vector<std::string> unsorted = Column(v, 0);  // adds on top: 503, 502, 501
  EXPECT_EQ(unsorted, (std::vector<std::string>{"503", "502", "501"}));
  // The price compares "B to A": descending order puts the lowest price first.
  v.HeaderClick(3);
  EXPECT_EQ(v.LastSortColumnIndex(), 3);
  EXPECT_EQ(v.LastSortDirection(), TSortDirection::sdDescending);
  EXPECT_EQ(Column(v, 3), (std::vector<std::string>{"69,900", "70,000", "70,100"}));
  v.HeaderClick(3);
  EXPECT_EQ(v.LastSortDirection(), TSortDirection::sdAscending);
  EXPECT_EQ(Column(v, 3), (std::vector<std::string>{"70,100", "70,000", "69,900"}));
  v.HeaderClick(3);
  EXPECT_EQ(v.LastSortColumnIndex(), -1);
  EXPECT_EQ(v.LastSortDirection(), TSortDirection::sdDescending);
  // The order number compares "A to B": descending puts the highest first.
  v.HeaderClick(0);
  EXPECT_EQ(Column(v, 0), (std::vector<std::string>{"503", "502", "501"}));
  v.HeaderClick(0);
  EXPECT_EQ(Column(v, 0), (std::vector<std::string>{"501", "502", "503"}));

  // The header check box ticks every row; checked iteration sees them all.
  v.HeaderCheckClick(true);
  int checked = 0;
  v.IterateChecked([&](const auto&, int, bool&) { ++checked; });
  EXPECT_EQ(checked, 3);
  EXPECT_TRUE(v.AutoRefreshEnabled());
  EXPECT_EQ(v.AutoRefreshInterval(), 250);
  EXPECT_TRUE(v.AutoSortEnabled());
}

TEST_F(TradingListsTest, Holdings) {
  Core->AddJangoItem("005930", 10, 65000);
  TCustomJangoVST v;
  Check(&v);
  ASSERT_EQ(v.rowCount(), 1);
  // A credit holding of the same stock is a row of its own.
  auto credit =
      Core->AddJangoItem("005930", 5, 60000, TMoneyType::mCredit, EncodeDate(2026, 11, 2));
  ASSERT_EQ(v.rowCount(), 2);
  const int row = v.FindNode(credit->Key());
  struct TCase {
    int Col;
    const char* Text;
    QVariant Color;
  };
  const TCase cases[] = {{0, "*삼성전자", {}}, {1, "50,000", clRise}, {2, "16.67%", clRise},
                         {3, "60,000", {}},    {4, "5", {}},          {5, "5", {}},
                         {6, "70,000", {}},    {7, "300,000", {}},    {8, "350,000", {}},
                         {9, "", {}},          {10, "", {}},          {11, "", {}},
                         {12, "", {}},         {13, "0.00%", {}},     {14, "", {}},
                         {15, "신용", {}},     {16, "2026-11-02", {}}};
  for (const auto& c : cases) {
    EXPECT_EQ(Text(v, row, c.Col), c.Text) << c.Col;
    EXPECT_EQ(v.index(row, c.Col).data(TVSTRole::TextColor), c.Color) << c.Col;
  }
  // A second add with the same key adds no row; the refresh shows the new values.
  auto again = Core->JangoItems->Find(credit->Key());
  again->SetTotalQty(7);
  v.AddOrUpdate(again);
  EXPECT_EQ(v.rowCount(), 2);
  EXPECT_EQ(Text(v, row, 4), "7");
  // Sorting by the change rate leaves the order as it was.
  const auto names = Column(v, 0);
  v.HeaderClick(13);
  EXPECT_EQ(Column(v, 0), names);
  // A removal takes the row and repaints the whole list.
  QSignalSpy repaint(&v, &TVSTBase::RepaintAll);
  Core->JangoItems->Remove(again);
  EXPECT_EQ(v.rowCount(), 1);
  EXPECT_GE(repaint.count(), 1);
  EXPECT_EQ(v.DesignColumns(), std::vector<int>{0});
}

TEST_F(TradingListsTest, TodaysOrders) {
  auto order = [](int32_t ANo, TOrderType AType, TOrderType AOrg, int32_t AOrgNo) {
    TTodayOrderItem o;
    o.order_no = ANo;
    o.org_order_no = AOrgNo;
    o.ItemName = "삼성전자";
    o.OrderType = AType;
    o.OrgOrderType = AOrg;
    o.order_price = 70000;
    o.order_cnt = 10;
    o.order_proc_gubun = "확인";
    return o;
  };
  Core->LoadTodayOrders({order(101, TOrderType::otBuy, TOrderType::otNone, 0),
                         order(103, TOrderType::otCancel, TOrderType::otBuy, 101),
                         order(102, TOrderType::otModify, TOrderType::otSell, 99)});
  TCustomTodayTradeVST v;
  Check(&v);
  // On opening, the newest order number is on top.
  EXPECT_EQ(Column(v, 0), (std::vector<std::string>{"103", "102", "101"}));
  const struct {
    int Row;
    const char* Side;
    QVariant Color;
    const char* Org;
  } cases[] = {
      {0, "매수취소", clRise, "101"}, {1, "매도정정", clFall, "99"}, {2, "매수", clRise, ""}};
  for (const auto& c : cases) {
    EXPECT_EQ(Text(v, c.Row, 2), c.Side) << c.Row;
    EXPECT_EQ(v.index(c.Row, 2).data(TVSTRole::TextColor), c.Color) << c.Row;
    EXPECT_EQ(Text(v, c.Row, 11), c.Org) << c.Row;
  }
  EXPECT_EQ(Text(v, 0, 3), "70,000");
  EXPECT_EQ(Text(v, 0, 9), "확인");
  EXPECT_EQ(v.DesignColumns(), (std::vector<int>{0, 1, 2, 11}));

  // A reload replaces the rows; a new order after the first load flashes.
  Core->LoadTodayOrders({order(101, TOrderType::otBuy, TOrderType::otNone, 0),
                         order(104, TOrderType::otSell, TOrderType::otNone, 0)});
  EXPECT_EQ(Column(v, 0), (std::vector<std::string>{"104", "101"}));
  EXPECT_EQ(v.HighlightLevel(v.FindNode(104)), 100);
  EXPECT_EQ(v.HighlightLevel(v.FindNode(101)), 0);

  // Kiwoom has no summed executed quantity.
  v.ApplyiColumns(TOpenApiType::oatYuanta);
  EXPECT_TRUE(v.IsColumnHidden(TCustomTodayTradeVST::SumContractColumn));
  v.ApplyiColumns(TOpenApiType::oatKiwoom);
  EXPECT_TRUE(v.IsColumnHidden(TCustomTodayTradeVST::SumContractColumn));
}

}  // namespace
}  // namespace vantora::test
