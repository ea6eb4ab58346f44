// The new-high lists: each period's tree takes only its own two lists, a title row per kind
// ("신고가" before "임박"), the add/update/remove rules, the duplicate filter against the
// 5-year lists and its setting, stocks leaving the master; and the window with its first-show
// requests.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QTabWidget>
#include <QTest>

#include "App.ClientViews.h"
#include "App.ViewRegistry.h"
#include "Client.Forms.HPrice.h"
#include "Client.MySettings.h"
#include "Client.VST.HPrice.h"
#include "Platform.JsonRead.h"
#include "Protocols.Client.h"
#include "Protocols.Messages.h"
#include "Protocols.h"
#include "TestServers.h"
#include "ViewsTestSupport.h"

namespace vantora::test {
namespace {

using P = THPricePeriodType;
using H = THPriceType;

class HPriceTest : public TViewsTest {
 protected:
  void SetUp() override {
    TViewsTest::SetUp();
    AddStock({"005930", "삼성전자", 10500, 10000});
    AddStock({"000660", "SK하이닉스", 9800, 10000});
    AddStock({"035720", "카카오", 10100, 10000, TMarketType::mtKOSDAQ});
    AddStock({"068270", "셀트리온", 10300, 10000, TMarketType::mtKOSDAQ});
  }
  // A server item change of a new-high list, as the market-data core hands it on.
  static void Change(int32_t ADataId, const std::string& ACode,
                     TItemChangeType AKind = TItemChangeType::icAdd) {
    THPriceItemsCore::Instance().ProcessItemChange(ADataId, AKind, json::array{ACode}, ACode);
  }
  // Rows in display order as "key" (title rows) and "  key" (stock rows).
  static std::vector<std::string> Tree(const THPriceVST& AView) {
    std::vector<std::string> out;
    AView.ForEachNode(
        [&](const TVSTRow& ARow) { out.push_back((ARow.Parent ? "  " : "") + ARow.Key); });
    return out;
  }
  static bool Hidden(const THPriceVST& AView, const std::string& AKey) {
    const TVSTRow* r = AView.RowByKey(AKey);
    return r && r->Filtered;
  }
};

TEST_F(HPriceTest, EachPeriodTakesOnlyItsOwnTwoLists) {
  THPriceVST w26(P::hpW26), w52(P::hpW52), w260(P::hpW260);
  for (THPriceVST* v : {&w26, &w52, &w260}) Check(v);
  struct TCase {
    int32_t DataId;
    THPriceVST* View;
    const char* Key;
  };
  const TCase cases[] = {
      {110, &w26, "0|005930"}, {111, &w26, "1|005930"},  {114, &w52, "0|005930"},
      {115, &w52, "1|005930"}, {116, &w260, "0|005930"}, {117, &w260, "1|005930"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.DataId);
    Change(c.DataId, "005930");
    for (THPriceVST* v : {&w26, &w52, &w260}) {
      EXPECT_EQ(v->Exists(c.Key), v == c.View);
      v->Remove(c.Key);
    }
  }
  // Ids of other lists reach none of them.
  TMessageManager::DefaultManager().SendMessage(
      TMsgCustomItemChange(112, "000660", TItemChangeType::icAdd, json::array{"000660"}));
  TMessageManager::DefaultManager().SendMessage(
      TMsgCustomItemChange(222, "000660", TItemChangeType::icAdd, json::array{"000660"}));
  for (THPriceVST* v : {&w26, &w52, &w260}) EXPECT_EQ(v->TotalNodeCount(), 2);  // titles
}

TEST_F(HPriceTest, TitleRowsAndTheAddUpdateRemoveRules) {
  THPriceVST v(P::hpW52);
  Check(&v);
  Change(115, "068270");
  Change(114, "005930");
  Change(114, "000660");
  Change(114, "999999");  // not in the master: no row
  Change(114, "");        // no code: nothing
  // "신고가" before "임박", whichever way the change rate sorts; stocks by it inside.
  v.SortVST(true);
  EXPECT_EQ(Tree(v),
            (std::vector<std::string>{"0|", "  0|005930", "  0|000660", "1|", "  1|068270"}));
  v.SetSortState(hpricecol::ChangeRate, TSortDirection::sdAscending);
  v.SortVST(true);
  EXPECT_EQ(Tree(v),
            (std::vector<std::string>{"0|", "  0|000660", "  0|005930", "1|", "  1|068270"}));
  const THPriceRow* title = v.HPriceRow("0|");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->NodeType, 0);
  EXPECT_EQ(title->Stock, nullptr);
  EXPECT_EQ(v.index(v.RowOf("1|"), 0).data().toString(), QString::fromUtf8("임박"));
  EXPECT_EQ(v.index(v.RowOf("0|"), 0).data().toString(), QString::fromUtf8("신고가"));
  EXPECT_EQ(v.index(v.RowOf("0|"), 0).data(TVSTRole::Background).value<TRgb>(), clTitleRow);
  // A new row is highlighted; a change of a listed stock refreshes it and ends the highlight.
  const THPriceRow* row = v.HPriceRow("0|005930");
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->NodeType, 1);
  EXPECT_EQ(row->TitleName, "신고가");
  EXPECT_GT(row->HighlightTime, 0);
  // (The list announces only a record that differs; the view takes every change it is told.)
  TMessageManager::DefaultManager().SendMessage(
      TMsgCustomItemChange(114, "005930", TItemChangeType::icUpdate, json::array{"005930"}));
  EXPECT_EQ(v.HPriceRow("0|005930")->HighlightTime, 0);
  // A removal takes only the stock row of that kind; the title stays.
  Change(115, "005930");
  Change(114, "005930", TItemChangeType::icRemove);
  EXPECT_FALSE(v.Exists("0|005930"));
  EXPECT_TRUE(v.Exists("1|005930"));
  Change(114, "000660", TItemChangeType::icRemove);
  EXPECT_TRUE(v.Exists("0|"));
  EXPECT_EQ(v.NormalVisibleCount(), 2);
}

TEST_F(HPriceTest, DuplicateFilterAgainstTheFiveYearList) {
  THPriceVST w260(P::hpW260), w52(P::hpW52), w26(P::hpW26);
  for (THPriceVST* v : {&w260, &w52, &w26}) {
    Check(v);
    v->SetFilterDup(true);
  }
  // 005930 is a new high on all three periods, 000660 near one on 52 weeks and on 5 years,
  // 035720 a new high on 52 weeks only, 068270 near on 52 weeks but a new high on 5 years.
  for (int32_t id : {110, 114, 116}) Change(id, "005930");
  for (int32_t id : {115, 117}) Change(id, "000660");
  Change(114, "035720");
  Change(115, "068270");
  Change(116, "068270");
  struct TCase {
    THPriceVST* View;
    const char* Key;
    bool HiddenOn;  // with the filter on
  };
  const TCase cases[] = {
      {&w52, "0|005930", true},  {&w52, "1|000660", true},   {&w52, "0|035720", false},
      {&w52, "1|068270", false},  // another kind's 5-year list
      {&w26, "0|005930", true},  {&w260, "0|005930", false}, {&w260, "1|000660", false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Key);
    EXPECT_EQ(Hidden(*c.View, c.Key), c.HiddenOn);
  }
  // Duplicates are not counted; the search text does not reduce the count.
  EXPECT_EQ(w52.NormalVisibleCount(), 2);
  w52.Filter("카카");
  EXPECT_EQ(w52.NormalVisibleCount(), 2);
  EXPECT_TRUE(Hidden(w52, "1|068270"));
  w52.Filter("");
  // A stock joining the 5-year list becomes a duplicate at once.
  Change(116, "035720");
  EXPECT_TRUE(Hidden(w52, "0|035720"));
  Change(116, "035720", TItemChangeType::icRemove);
  EXPECT_FALSE(Hidden(w52, "0|035720"));
  // No tint while the filter is on.
  const auto nameFill = [](const THPriceVST& AView, const std::string& AKey) {
    const TVSTRow* r = AView.RowByKey(AKey);
    return AView.IndexOf(*r, 0).data(TVSTRole::Background);
  };
  Clock->AdvanceMs(61000);  // the highlights have faded
  EXPECT_FALSE(nameFill(w260, "0|005930").isValid());
  // Filter off: everything shows and counts; a stock in all three lists of its kind is tinted.
  for (THPriceVST* v : {&w260, &w52, &w26}) v->SetFilterDup(false);
  for (const TCase& c : cases) EXPECT_FALSE(Hidden(*c.View, c.Key)) << c.Key;
  EXPECT_EQ(w52.NormalVisibleCount(), 4);
  EXPECT_EQ(nameFill(w260, "0|005930").value<TRgb>(), clHPriceAllLists);
  EXPECT_EQ(nameFill(w52, "0|005930").value<TRgb>(), clHPriceAllLists);
  EXPECT_FALSE(nameFill(w52, "1|000660").isValid());  // not on 26 weeks
}

TEST_F(HPriceTest, WholeListsStockRemovalsAndServerReset) {
  auto& core = THPriceItemsCore::Instance();
  core.Items(114)->FromJA(json::array{json::array{"005930"}, json::array{"000660"}});
  core.Items(115)->FromJA(json::array{json::array{"068270"}});
  THPriceVST v(P::hpW52);
  Check(&v);
  v.LoadData();
  EXPECT_EQ(Tree(v),
            (std::vector<std::string>{"0|", "  0|005930", "  0|000660", "1|", "  1|068270"}));
  // After a load nothing is highlighted and the "신고가" title is focused.
  v.ForEachNode([](const TVSTRow& ARow) { EXPECT_EQ(ARow.HighlightTime, 0) << ARow.Key; });
  ASSERT_NE(v.FocusedNode(), nullptr);
  EXPECT_EQ(v.FocusedNode()->Key, "0|");
  EXPECT_EQ(v.FocusedItem(), nullptr);
  // A whole list reloads the tree.
  core.Items(114)->FromJA(json::array{json::array{"035720"}, json::array{"068270"}});
  EXPECT_EQ(Tree(v),
            (std::vector<std::string>{"0|", "  0|068270", "  0|035720", "1|", "  1|068270"}));
  // A stock leaving the master takes every row of it, in both kinds; no row keeps it.
  TStockItemPtr gone = TStockItems::Instance().StockItem("068270");
  TStockItems::Instance().Remove("068270");
  EXPECT_FALSE(v.Exists("0|068270"));
  EXPECT_FALSE(v.Exists("1|068270"));
  EXPECT_EQ(v.RowsOfStock("068270"), nullptr);
  v.ForEachNode([&](const TVSTRow& ARow) { EXPECT_NE(ARow.Stock, gone) << ARow.Key; });
  // A server reset empties the tree.
  TMessageManager::DefaultManager().SendMessage(TMsgClearData());
  EXPECT_EQ(v.TotalNodeCount(), 0);
}

TEST_F(HPriceTest, ColumnsAndTheHighColumnsStaticText) {
  THPriceVST v(P::hpW260);
  Check(&v);
  TStockItemPtr s = TStockItems::Instance().StockItem("005930");
  s->NewHighPriceData().W52 = 10000;
  s->NewHighPriceData().W260 = 12000;
  Change(116, "005930");
  ASSERT_EQ(v.columnCount(), 38);
  struct TCol {
    int Col;
    const char* Caption;
    int Pos;
    bool Visible;
    bool Debug;  // shown with the debug columns
  };
  const TCol cols[] = {
      {0, "종목명", 0, true, true},         {1, "외국인+기관", 17, false, false},
      {2, "외국계", 11, true, true},        {5, "등락률", 1, true, true},
      {9, "기준가", 10, false, true},       {10, "5", 24, false, false},
      {22, "26주신고가", 18, false, true},  {27, "제외 필터", 8, false, false},
      {30, "52주 범위", 9, false, true},    {33, "종목점수", 14, false, true},
      {36, "260주신고가", 22, false, true}, {37, "260주신고일", 23, false, true},
  };
  for (const TCol& c : cols) {
    SCOPED_TRACE(c.Caption);
    EXPECT_EQ(v.headerData(c.Col, Qt::Horizontal).toString(), QString::fromUtf8(c.Caption));
    EXPECT_EQ(v.ColumnPosition(c.Col), c.Pos);
    EXPECT_EQ(v.IsColumnVisible(c.Col), c.Visible);
    v.ToggleDebugHeaderVisible();
    EXPECT_EQ(v.IsColumnVisible(c.Col), c.Debug);
    v.ToggleDebugHeaderVisible();
  }
  // Showing filtered rows shows the exclusion filter column.
  v.ToggleShowFilteredNodes();
  EXPECT_TRUE(v.IsColumnVisible(hpricecol::FilterFlags));
  v.ToggleShowFilteredNodes();
  // The close (10500) against the highs: 5% above the 52-week one, 12.5% below the 5-year one.
  const TVSTRow* r = v.RowByKey("0|005930");
  ASSERT_NE(r, nullptr);
  const QString w52 = v.IndexOf(*r, hpricecol::W52).data(TVSTRole::StaticText).toString();
  const QString w260 = v.IndexOf(*r, hpricecol::W260).data(TVSTRole::StaticText).toString();
  EXPECT_TRUE(w52.endsWith(QStringLiteral(" (5.0%)"))) << w52.toStdString();
  EXPECT_TRUE(w260.endsWith(QStringLiteral(" (-12.5%)"))) << w260.toStdString();
  EXPECT_EQ(v.IndexOf(*r, hpricecol::W260).data().toString(), QStringLiteral("12,000"));
  // No high: no distance.
  EXPECT_TRUE(v.IndexOf(*r, hpricecol::W26)
                  .data(TVSTRole::StaticText)
                  .toString()
                  .endsWith(QStringLiteral("(0.0%)")));
  // No line under every fifth row here.
  EXPECT_FALSE(v.RowBands());
}

// The window "신고가 리스트" opened through the view registry.
TEST_F(HPriceTest, Window) {
  for (int32_t id : {114, 116}) Change(id, "005930");
  Change(114, "035720");
  Change(116, "068270");
  Change(110, "035720");
  for (int32_t id : {115, 117}) Change(id, "000660");
  TLocalWebSocketServer server;
  auto& s = TMySettings::Instance();
  s.SetMarketHost("127.0.0.1");
  s.SetMarketPort(server.Port());
  s.SetHPriceFilterDup(true);
  TProtoClient::Instance().SetActive(true);
  ASSERT_TRUE(PumpUntil([] { return TProtoClient::Instance().IsConnected(); }));
  // The ids of the whole-list requests the server received, in order.
  const auto requests = [&] {
    std::vector<int64_t> out;
    for (size_t i = 0; i < server.ConnectionCount(); ++i)
      for (const std::string& t : server.ReceivedOn(i)) {
        const json::value v = ParseJson(t);
        const json::array& a = v.as_array();
        if (a.size() == 2 && a[0].to_number<int64_t>() == cmd::ReqDataItems &&
            a[1].as_array().at(1).to_number<int64_t>() == 0)
          out.push_back(a[1].as_array().at(0).to_number<int64_t>());
      }
    return out;
  };
  std::vector<std::string> charts;
  RegisterClientViews();
  TViewRegistry::Instance().RegisterStockTarget(
      TViewRegistry::ChartShowForm, [&](const std::string& ACode) { charts.push_back(ACode); });
  ASSERT_TRUE(THPriceForm::FirstShowPending());
  auto* form = qobject_cast<THPriceForm*>(TViewRegistry::Instance().Open("HPriceForm"));
  ASSERT_NE(form, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
  EXPECT_EQ(form->windowTitle(), QString::fromUtf8("신고가 리스트"));
  EXPECT_EQ(form->maximumWidth(), 600);
  ASSERT_EQ(form->PageControl()->count(), 3);
  const char* tabs[] = {"5년", "52주", "26주"};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(form->PageControl()->tabText(i).toStdString(), tabs[i]);
  EXPECT_EQ(form->PageControl()->currentIndex(), 0);
  // The first show asks for the six lists, in the holder's order, each whole.
  ASSERT_TRUE(PumpUntil([&] { return requests().size() >= 6; }, 3000));
  EXPECT_EQ(requests(), (std::vector<int64_t>{110, 111, 114, 115, 116, 117}));
  EXPECT_FALSE(THPriceForm::FirstShowPending());

  // Duplicates hidden by default: the 52-week tab hides 005930 and 000660 and counts neither.
  QCheckBox* dup = form->DupAllowedCheckBox();
  EXPECT_EQ(dup->text(), QString::fromUtf8("중복"));
  EXPECT_FALSE(dup->isChecked());
  EXPECT_FALSE(form->HPrice260VST()->FilterDup());
  EXPECT_TRUE(Hidden(*form->HPrice52VST(), "0|005930"));
  form->PageControl()->setCurrentIndex(1);
  EXPECT_EQ(form->VisibleNodeCountLabel()->text(), QStringLiteral("1"));
  // Ticking "중복" shows and counts them, and is kept in the settings.
  dup->click();
  EXPECT_FALSE(TMySettings::Instance().HPriceFilterDup());
  EXPECT_FALSE(Hidden(*form->HPrice52VST(), "0|005930"));
  form->UpdateCount();
  EXPECT_EQ(form->VisibleNodeCountLabel()->text(), QStringLiteral("3"));
  // The search goes to the active tab and follows a tab change.
  form->SearchBox()->setText(QString::fromUtf8("카카"));
  EXPECT_TRUE(Hidden(*form->HPrice52VST(), "0|005930"));
  EXPECT_FALSE(Hidden(*form->HPrice26VST(), "0|035720"));
  EXPECT_TRUE(form->HPrice26VST()->FilterText().empty());
  form->PageControl()->setCurrentIndex(2);
  EXPECT_EQ(form->HPrice26VST()->FilterText(), "카카");
  form->SearchBox()->clear();
  // Cycling walks the active tab's rows from the focused "신고가" title; a title opens no chart.
  form->PageControl()->setCurrentIndex(1);
  charts.clear();
  form->SetChartCycling(true);
  form->ShowNextChart();
  form->ShowNextChart();
  EXPECT_EQ(charts, (std::vector<std::string>{"005930", "035720"}));
  EXPECT_EQ(form->HPrice52VST()->FocusedNode()->Key, "1|");
  // A tab change stops it.
  form->PageControl()->setCurrentIndex(2);
  EXPECT_FALSE(form->IsChartCycling());
  form->acToggleVSTHeaderExecute();
  EXPECT_EQ(form->maximumWidth(), QWIDGETSIZE_MAX);
  form->acToggleVSTHeaderExecute();
  form->setMaximumWidth(600);
  form->PageControl()->setCurrentIndex(0);
  SaveScreenshot(form, QStringLiteral("hprice_form.png"));
  form->close();
  EXPECT_TRUE(PumpUntil([] { return !THPriceForm::Assigned(); }, 2000));
  EXPECT_TRUE(TMySettings::Instance().FormsJO().contains("HPriceForm"));

  // A window of the same run asks for nothing and takes the stored setting.
  const size_t before = requests().size();
  form = THPriceForm::ShowForm();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
  PumpFor(100);
  EXPECT_EQ(requests().size(), before);
  EXPECT_TRUE(form->DupAllowedCheckBox()->isChecked());
  EXPECT_FALSE(form->HPrice52VST()->FilterDup());
}

}  // namespace
}  // namespace vantora::test
