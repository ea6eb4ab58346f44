// The top market-cap lists: each view bound to its own list, rank order at first, the market
// cap and rank columns, removals per list; and the window over the three lists.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTabWidget>
#include <QTest>

#include "App.ClientViews.h"
#include "App.ViewRegistry.h"
#include "Client.Forms.TopMarketCap.h"
#include "Client.MySettings.h"
#include "Client.VST.TopMarketCap.h"
#include "Protocols.Messages.h"
#include "ViewsTestSupport.h"

namespace vantora::test {
namespace {

using M = TTopMarketCapType;

class TopMarketCapTest : public TViewsTest {
 protected:
  void SetUp() override {
    TViewsTest::SetUp();
    AddStock({"005930", "삼성전자", 10500, 10000});
    AddStock({"000660", "SK하이닉스", 9800, 10000});
    AddStock({"035720", "카카오", 10100, 10000, TMarketType::mtKOSDAQ});
    AddStock({"068270", "셀트리온", 10300, 10000, TMarketType::mtKOSDAQ});
  }
  static void Put(M AType, const std::string& ACode, uint64_t ACap, int32_t ANo) {
    TTopMarketCapData d;
    d.StockCode = ACode;
    d.MarketCap = ACap;
    d.No = ANo;
    TTopMarketCapItems::GetTopMarketCapItems(AType)->AddOrUpdate(d);
  }
  static void Fill() {
    Put(M::tmcAll, "005930", 450000000, 1);
    Put(M::tmcAll, "000660", 120000000, 2);
    Put(M::tmcAll, "068270", 300000000, 3);
    Put(M::tmcAll, "999999", 200000000, 4);  // not in the master
    Put(M::tmcKospi, "005930", 450000000, 1);
    Put(M::tmcKospi, "000660", 120000000, 2);
    Put(M::tmcKosdaq, "068270", 300000000, 1);
    Put(M::tmcKosdaq, "035720", 0, 2);
  }
};

TEST_F(TopMarketCapTest, EachViewFollowsItsOwnListInRankOrder) {
  Fill();
  TTopMarketCapVST all(M::tmcAll), kospi(M::tmcKospi), kosdaq(M::tmcKosdaq);
  for (TTopMarketCapVST* v : {&all, &kospi, &kosdaq}) {
    Check(v);
    v->LoadData();
  }
  EXPECT_EQ(all.DataId(), 160);
  EXPECT_EQ(kospi.DataId(), 162);
  EXPECT_EQ(kosdaq.DataId(), 164);
  ASSERT_EQ(all.columnCount(), 35);
  // Rank 1 first; the market cap grouped, zero shown; rank and cap always visible.
  EXPECT_EQ(all.LastSortColumnIndex(), mcapcol::Rank);
  EXPECT_EQ(ColumnTexts(all, mcapcol::Rank), (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(ColumnTexts(all, mcapcol::MarketCap),
            (std::vector<std::string>{"450,000,000", "120,000,000", "300,000,000"}));
  EXPECT_EQ(ColumnTexts(kosdaq, mcapcol::MarketCap),
            (std::vector<std::string>{"300,000,000", "0"}));
  struct TCol {
    int Col;
    const char* Caption;
    int Pos;
    bool Visible;
  };
  const TCol cols[] = {{0, "종목명", 1, true},
                       {mcapcol::Rank, "순위", 0, true},
                       {mcapcol::MarketCap, "시총(백만)", 2, true},
                       {5, "등락률", 3, true},
                       {1, "외국인+기관", 18, false},
                       {9, "기준가", 12, false}};
  for (const TCol& c : cols) {
    SCOPED_TRACE(c.Caption);
    EXPECT_EQ(all.headerData(c.Col, Qt::Horizontal).toString(), QString::fromUtf8(c.Caption));
    EXPECT_EQ(all.ColumnPosition(c.Col), c.Pos);
    EXPECT_EQ(all.IsColumnVisible(c.Col), c.Visible);
  }
  all.ToggleDebugHeaderVisible();
  EXPECT_TRUE(all.IsColumnVisible(9));
  EXPECT_TRUE(all.IsColumnVisible(mcapcol::Rank));
  all.ToggleDebugHeaderVisible();
  EXPECT_TRUE(all.IsColumnVisible(mcapcol::MarketCap));

  // A KOSDAQ change reaches only the KOSDAQ tab; a KOSPI removal only the KOSPI tab.
  Put(M::tmcKosdaq, "035720", 150000000, 2);
  EXPECT_EQ(kosdaq.index(kosdaq.RowOf("035720"), mcapcol::MarketCap).data().toString(),
            QStringLiteral("150,000,000"));
  EXPECT_FALSE(all.Exists("035720"));
  EXPECT_FALSE(kospi.Exists("035720"));
  TTopMarketCapItems::InstanceKospi().Remove(std::string("000660"));
  EXPECT_FALSE(kospi.Exists("000660"));
  EXPECT_TRUE(all.Exists("000660"));
  // A new rank sorts in at once, highlighted.
  Put(M::tmcKospi, "035720", 500000000, 3);
  EXPECT_EQ(kospi.RowOf("035720"), 1);
  EXPECT_EQ(kospi.HighlightLevel(1), 100);
  // A reload of one list rebuilds only that view and ends its highlights.
  TMessageManager::DefaultManager().SendMessage(TMsgCustomItemsLoaded(162));
  EXPECT_EQ(kospi.HighlightLevel(kospi.RowOf("035720")), 0);
}

// The window "시가총액 상위" opened through the view registry.
TEST_F(TopMarketCapTest, Window) {
  Fill();
  std::vector<std::string> charts;
  RegisterClientViews();
  TViewRegistry::Instance().RegisterStockTarget(
      TViewRegistry::ChartShowForm, [&](const std::string& ACode) { charts.push_back(ACode); });
  auto* form = qobject_cast<TTopMarketCapForm*>(TViewRegistry::Instance().Open("TopMarketCapForm"));
  ASSERT_NE(form, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
  EXPECT_EQ(form->windowTitle(), QString::fromUtf8("시가총액 상위"));
  ASSERT_EQ(form->PageControl()->count(), 3);
  const char* tabs[] = {"종합", "코스피", "코스닥"};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(form->PageControl()->tabText(i).toStdString(), tabs[i]);
  // The count shows the list's size, also of stocks without a row.
  EXPECT_EQ(form->AllVST()->NodeCount(), 3);
  EXPECT_EQ(form->VisibleNodeCountLabel()->text(), QStringLiteral("4"));
  form->PageControl()->setCurrentIndex(2);
  form->UpdateCount();
  EXPECT_EQ(form->VisibleNodeCountLabel()->text(), QStringLiteral("2"));
  // One search over the three tabs.
  form->SearchBox()->setText(QString::fromUtf8("셀트"));
  EXPECT_EQ(form->AllVST()->NormalVisibleCount(), 1);
  EXPECT_EQ(form->KospiVST()->NormalVisibleCount(), 0);
  EXPECT_EQ(form->KosdaqVST()->NormalVisibleCount(), 1);
  form->SearchBox()->clear();
  // Cycling on the all-market tab walks the all-market list, rank 1 first.
  form->PageControl()->setCurrentIndex(0);
  form->SetChartCycling(true);
  ASSERT_FALSE(charts.empty());
  EXPECT_EQ(charts.back(), "005930");
  form->ShowNextChart();
  EXPECT_EQ(charts.back(), "000660");
  form->SetChartCycling(false);
  EXPECT_EQ(form->maximumWidth(), 720);
  form->acToggleVSTHeaderExecute();
  EXPECT_TRUE(form->AllVST()->IsColumnVisible(9));
  EXPECT_FALSE(form->KospiVST()->IsColumnVisible(9));
  EXPECT_EQ(form->maximumWidth(), QWIDGETSIZE_MAX);
  form->acToggleVSTHeaderExecute();
  SaveScreenshot(form, QStringLiteral("top_market_cap_form.png"));
  form->close();
  EXPECT_TRUE(PumpUntil([] { return !TTopMarketCapForm::Assigned(); }, 2000));
  EXPECT_TRUE(TMySettings::Instance().FormsJO().contains("TopMarketCapForm"));
}

}  // namespace
}  // namespace vantora::test
