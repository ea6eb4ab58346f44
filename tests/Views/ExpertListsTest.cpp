// The expert picks list and the total pick-up list: the picks of the user's expert only, the
// arrival number and order, the highlight rules; the pick-up list's check marks and its
// default order; and their windows.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTest>

#include "App.ClientViews.h"
#include "App.ViewRegistry.h"
#include "Client.Forms.TopPicks.h"
#include "Client.Forms.TotalPickups.h"
#include "Client.MySettings.h"
#include "Client.VST.TopPicks.h"
#include "Client.VST.TotalPickUp.h"
#include "Data.Extra.h"
#include "Module.VST.Paint.h"
#include "Protocols.Messages.h"
#include "ViewsTestSupport.h"

namespace vantora::test {
namespace {

class ExpertListsTest : public TViewsTest {
 protected:
  void SetUp() override {
    TViewsTest::SetUp();
    AddStock({"005930", "삼성전자", 10500, 10000, TMarketType::mtKOSPI, 100, 0, 50});
    AddStock({"000660", "SK하이닉스", 9800, 10000, TMarketType::mtKOSPI, 200, 0, 10});
    AddStock({"035720", "카카오", 10100, 10000, TMarketType::mtKOSDAQ, 100, 0, 80});
    AddStock({"068270", "셀트리온", 10300, 10000, TMarketType::mtKOSDAQ, -50, 0, 0});
  }
  static void Pick(const std::string& AExp, const std::string& ACode, int32_t AStopLoss) {
    TTopPicksExItems::Instance().AddOrUpdate(
        TTopPicksExData::Create(AExp, ACode, "", AStopLoss, 0));
  }
  static void UnPick(const std::string& AExp, const std::string& ACode) {
    TTopPicksExItems::Instance().Remove(TTopPicksExData::Create(AExp, ACode, "", 0, 0));
  }
  static void PickUp(const std::string& ACode, bool ASP, bool AChart, bool APerf) {
    TTotalPickUpData d;
    d.Create(ACode, ASP, AChart, APerf);
    TTotalPickUpItems::Instance().AddOrUpdate(d);
  }
  static void SetScore(const std::string& ACode, double AStdScore) {
    TStockItems::Instance().StockItem(ACode)->StockScoreData().StdScore = AStdScore;
  }
  static std::vector<std::string> Keys(const TKeyedListVST& AView) {
    std::vector<std::string> out;
    for (int r = 0; r < AView.NodeCount(); ++r) out.push_back(AView.RowAt(r)->Key);
    return out;
  }
};

// ---- expert picks ----

TEST_F(ExpertListsTest, PicksOfTheUsersExpertOnly) {
  Pick("E1", "005930", 9000);
  Pick("E2", "000660", 8000);
  Pick("e1", "035720", 9500);  // the comparison is exact
  Pick("E1", "999999", 100);   // not in the master
  TTopPicksVST v;
  Check(&v);
  v.LoadData(std::string());
  EXPECT_EQ(v.NodeCount(), 0);  // no expert id: nothing
  v.LoadData(std::string("E1"));
  ASSERT_EQ(Keys(v), (std::vector<std::string>{"005930"}));
  EXPECT_EQ(v.index(0, pickscol::StopLoss).data().toString(), QStringLiteral("9,000"));
  EXPECT_EQ(v.index(0, pickscol::No).data().toString(), QStringLiteral("0"));
  // Changes of another expert neither add nor remove, also a removal.
  Pick("E2", "035720", 1);
  UnPick("E2", "000660");
  Pick("E2", "005930", 1);
  UnPick("E2", "005930");
  EXPECT_EQ(Keys(v), (std::vector<std::string>{"005930"}));
  EXPECT_EQ(v.index(0, pickscol::StopLoss).data().toString(), QStringLiteral("9,000"));
  // A new pick is highlighted; an update keeps the highlight time as it was.
  Pick("E1", "000660", 8500);
  const int row = v.RowOf("000660");
  EXPECT_EQ(v.HighlightLevel(row), 100);
  Clock->AdvanceMs(30000);
  Pick("E1", "000660", 8600);
  EXPECT_EQ(v.HighlightLevel(v.RowOf("000660")), 50);
  EXPECT_EQ(v.HighlightLevel(v.RowOf("005930")), 0);  // loaded, never highlighted
  UnPick("E1", "000660");
  EXPECT_FALSE(v.Exists("000660"));
  // After a load nothing is highlighted.
  Pick("E1", "068270", 9900);
  TMessageManager::DefaultManager().SendMessage(TMsgCustomItemsLoaded(222));
  for (int r = 0; r < v.NodeCount(); ++r) EXPECT_EQ(v.HighlightLevel(r), 0);
}

TEST_F(ExpertListsTest, PicksNumberAndArrivalOrder) {
  TTopPicksVST v;
  Check(&v);
  v.LoadData(std::string("E1"));
  EXPECT_EQ(v.LastSortColumnIndex(), pickscol::ChangeRate);
  EXPECT_EQ(v.AutoRefreshSortInterval(), 5000);
  for (const char* c : {"000660", "005930", "035720"}) Pick("E1", c, 1000);
  // Unsorted (the third click), the rows stand as they came.
  while (v.LastSortColumnIndex() != -1) v.HeaderClick(pickscol::ChangeRate);
  EXPECT_EQ(Keys(v), (std::vector<std::string>{"000660", "005930", "035720"}));
  EXPECT_EQ(ColumnTexts(v, pickscol::No), (std::vector<std::string>{"0", "1", "2"}));
  // After a removal a later row can take a number already shown.
  UnPick("E1", "000660");
  Pick("E1", "068270", 1000);
  EXPECT_EQ(ColumnTexts(v, pickscol::No), (std::vector<std::string>{"1", "2", "2"}));
  // A sort by a column, then unsorted: arrival order again.
  v.HeaderClick(0);
  EXPECT_EQ(Keys(v), (std::vector<std::string>{"005930", "068270", "035720"}));  // by name
  while (v.LastSortColumnIndex() != -1) v.HeaderClick(0);
  EXPECT_EQ(Keys(v), (std::vector<std::string>{"005930", "035720", "068270"}));
  // The debug columns are 9..32; the score, stop-loss and number columns stay.
  EXPECT_FALSE(v.IsColumnVisible(31));
  EXPECT_TRUE(v.IsColumnVisible(pickscol::Score));
  v.ToggleDebugHeaderVisible();
  EXPECT_TRUE(v.IsColumnVisible(9));
  EXPECT_TRUE(v.IsColumnVisible(32));
  EXPECT_FALSE(v.IsColumnVisible(pickscol::TotalScore));
  EXPECT_TRUE(v.IsColumnVisible(pickscol::StopLoss));
}

TEST_F(ExpertListsTest, PicksWindow) {
  auto& user = TExtraDataCore::Instance().UserInfoData();
  user.ExpId = "E1";
  user.ExpName = "홍길동";
  Pick("E1", "005930", 9000);
  Pick("E1", "035720", 9000);
  Pick("E2", "000660", 9000);
  std::vector<std::string> charts;
  RegisterClientViews();
  TViewRegistry::Instance().RegisterStockTarget(
      TViewRegistry::ChartShowForm, [&](const std::string& ACode) { charts.push_back(ACode); });
  auto* form = qobject_cast<TTopPicksForm*>(TViewRegistry::Instance().Open("TopPicksForm"));
  ASSERT_NE(form, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
  EXPECT_EQ(form->windowTitle(), QString::fromUtf8("TOP공략주-홍길동 전문가"));
  EXPECT_EQ(form->TopPickVST()->NodeCount(), 2);
  EXPECT_EQ(form->VisibleNodeCountLabel()->text(), QStringLiteral("2"));
  // The count follows the search.
  form->SearchBox()->setText(QString::fromUtf8("카카"));
  form->UpdateCount();
  EXPECT_EQ(form->VisibleNodeCountLabel()->text(), QStringLiteral("1"));
  form->SearchBox()->clear();
  EXPECT_EQ(form->IntervalEdit()->maximum(), 1800);
  // Cycling with no row focused opens the first row's chart; a click stops it.
  form->SetChartCycling(true);
  ASSERT_FALSE(charts.empty());
  EXPECT_EQ(charts.back(), form->TopPickVST()->RowAt(0)->Key);
  form->SetChartCycling(false);
  SaveScreenshot(form, QStringLiteral("top_picks_form.png"));
  form->close();
  EXPECT_TRUE(PumpUntil([] { return !TTopPicksForm::Assigned(); }, 2000));
  EXPECT_TRUE(TMySettings::Instance().FormsJO().contains("TopPicksForm"));
}

// ---- total pick-ups ----

TEST_F(ExpertListsTest, PickUpsDefaultOrderAndChecks) {
  SetScore("005930", 50);
  SetScore("000660", 90);
  SetScore("035720", 50);
  SetScore("068270", 10);
  PickUp("005930", true, true, false);   // two logics, score 50, F 100
  PickUp("000660", true, false, false);  // one logic, the best score
  PickUp("035720", false, true, true);   // two logics, score 50, F 100, K 80
  PickUp("068270", true, true, true);    // three logics, the worst score
  PickUp("999999", true, true, true);    // not in the master
  TTotalPickUpVST v;
  Check(&v);
  v.LoadData();
  EXPECT_EQ(v.LastSortColumnIndex(), -1);
  EXPECT_EQ(v.AutoRefreshSortInterval(), 30000);
  // More logics first, then score, foreign, institutional net buying: in both directions.
  const std::vector<std::string> order{"068270", "035720", "005930", "000660"};
  EXPECT_EQ(Keys(v), order);
  v.SetSortState(-1, TSortDirection::sdDescending);
  v.SortVST(true);
  EXPECT_EQ(Keys(v), order);
  // "수급" ascending: the stocks without the supply pick first.
  v.SetSortState(pickcol::SP, TSortDirection::sdAscending);
  v.SortVST(true);
  EXPECT_EQ(Keys(v).front(), "035720");
  // The check marks are drawn cells of the set flags only; the score shows the total score.
  const int row = v.RowOf("035720");
  EXPECT_EQ(v.index(row, pickcol::SP).data(TVSTRole::CellDraw).toInt(), 0);
  EXPECT_EQ(v.index(row, pickcol::Chart).data(TVSTRole::CellDraw).toInt(),
            static_cast<int>(TCellDrawKind::CheckMark));
  EXPECT_EQ(v.headerData(pickcol::Score, Qt::Horizontal).toString(), QString::fromUtf8("점수"));
  // A loaded message of another collection leaves the rows and their highlights.
  PickUp("005930", true, true, true);
  PickUp("999999", false, false, false);
  PickUp("068270", false, false, false);
  ASSERT_TRUE(v.Exists("005930"));
  TMessageManager::DefaultManager().SendMessage(TMsgCustomItemsLoaded(222));
  EXPECT_EQ(v.NodeCount(), 4);
  // A removal takes the row.
  TTotalPickUpItems::Instance().Remove(std::string("000660"));
  EXPECT_FALSE(v.Exists("000660"));
  // A change filters its row at once.
  v.Filter(std::string("셀트"));
  PickUp("035720", true, true, true);
  EXPECT_TRUE(v.index(v.RowOf("035720"), 0).data(TVSTRole::Filtered).toBool());
}

TEST_F(ExpertListsTest, CheckMarkDrawsInsideTheCell) {
  QImage img(40, 20, QImage::Format_ARGB32);
  img.fill(Qt::white);
  {
    QPainter p(&img);
    TVSTPainter::DrawCheckMark(p, QRect(0, 0, 40, 20));
  }
  EXPECT_EQ(img.pixelColor(20, 10).red(), 255);  // the disc (or its tick) at the centre
  EXPECT_NE(img.pixelColor(20, 4), QColor(Qt::white));
  EXPECT_EQ(img.pixelColor(2, 2), QColor(Qt::white));  // nothing outside it
  QImage tiny(4, 4, QImage::Format_ARGB32);
  tiny.fill(Qt::white);
  {
    QPainter p(&tiny);
    TVSTPainter::DrawCheckMark(p, QRect(0, 0, 4, 4));
  }
  EXPECT_EQ(tiny.pixelColor(2, 2), QColor(Qt::white));  // too small: nothing
}

TEST_F(ExpertListsTest, PickUpsWindow) {
  PickUp("005930", true, true, false);
  PickUp("035720", false, true, true);
  PickUp("068270", true, true, true);
  PickUp("999999", true, true, true);
  RegisterClientViews();
  auto* form = qobject_cast<TTotalPickupsForm*>(TViewRegistry::Instance().Open("TotalPickupsForm"));
  ASSERT_NE(form, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
  EXPECT_EQ(form->windowTitle(), QString::fromUtf8("세박자"));
  EXPECT_EQ(form->VST()->NodeCount(), 3);
  // The count is the collection's, whatever the search hides.
  form->SearchBox()->setText(QString::fromUtf8("카카"));
  form->UpdateCount();
  EXPECT_EQ(form->VisibleNodeCountLabel()->text(), QStringLiteral("4"));
  form->SearchBox()->clear();
  // Ctrl+F2 only lifts the width limit.
  EXPECT_EQ(form->maximumWidth(), 810);
  form->acToggleVSTHeaderExecute();
  EXPECT_EQ(form->maximumWidth(), QWIDGETSIZE_MAX);
  EXPECT_FALSE(form->VST()->IsColumnVisible(1));
  SaveScreenshot(form, QStringLiteral("total_pickups_form.png"));
  form->close();
  EXPECT_TRUE(PumpUntil([] { return !TTotalPickupsForm::Assigned(); }, 2000));
  EXPECT_TRUE(TMySettings::Instance().FormsJO().contains("TotalPickupsForm_02"));
}

}  // namespace
}  // namespace vantora::test
