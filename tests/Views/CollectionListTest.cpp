// The collection list view declared by a list spec, the exact filter counts under a search
// text, and a list window declared by a window spec with AddGrid.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QTest>
#include <functional>

#include "App.ViewRegistry.h"
#include "Client.Forms.SPLogic.h"
#include "Client.MySettings.h"
#include "Client.VST.SPLogic.h"
#include "Client.VST.TopSP.h"
#include "Data.Items.Rank.h"
#include "Module.ListForm.h"
#include "Module.VST.CollectionList.h"
#include "Protocols.Messages.h"
#include "ViewsTestSupport.h"

namespace vantora::test {
namespace {

// The counts as a full recount gives them: rows with both an item and a stock, hidden or not.
std::pair<int, int> Recounted(const TKeyedListVST& AView) {
  int hidden = 0, shown = 0;
  for (int r = 0; r < AView.NodeCount(); ++r) {
    const TVSTRow* row = AView.RowAt(r);
    if (!row->Stock) continue;
    (row->Filtered ? hidden : shown)++;
  }
  return {hidden, shown};
}

class CollectionListTest : public TViewsTest {
 protected:
  void SetUp() override {
    TViewsTest::SetUp();
    AddStock({"005930", "삼성전자", 10500, 10000});
    AddStock({"005935", "삼성전자우", 10400, 10000});
    AddStock({"000660", "SK하이닉스", 9800, 10000});
    AddStock({"035720", "카카오", 10100, 10000, TMarketType::mtKOSDAQ});
  }
};

// A search text is active while rows come and go: the counts stay exact after every change,
// for the list that filters a change at once and for the one that filters within a second.
TEST_F(CollectionListTest, FilterCountsStayExactAfterEveryChange) {
  auto& capture = TSPLogicItems::Instance();
  auto& joint = TTopSPItems::InstanceFK();
  capture.AddOrUpdate(SPLogic("005930"));
  joint.AddOrUpdate(TTopSPData{"005930"});
  TSPLogicVST now;
  TTopSPVST later(TTopSPType::tsFK);
  Check(&now);
  Check(&later);
  now.LoadData();
  later.LoadData();
  now.Filter(std::string("삼성"));
  later.Filter(std::string("삼성"));
  struct TStep {
    const char* What;
    std::function<void()> Do;
    int Hidden, Shown;  // of the list that filters at once
  };
  auto addBoth = [&](const char* ACode) {
    return [&, ACode] {
      capture.AddOrUpdate(SPLogic(ACode));
      joint.AddOrUpdate(TTopSPData{ACode});
    };
  };
  auto removeBoth = [&](const char* ACode) {
    return [&, ACode] {
      capture.Remove(std::string(ACode));
      joint.Remove(std::string(ACode));
    };
  };
  const TStep steps[] = {
      {"a matching row comes", addBoth("005935"), 0, 2},
      {"a row that does not match comes", addBoth("000660"), 1, 2},
      {"an update of it", addBoth("000660"), 1, 2},
      {"another one", addBoth("035720"), 2, 2},
      {"a hidden row goes", removeBoth("000660"), 1, 2},
      {"a shown row goes", removeBoth("005930"), 1, 1},
      {"its stock goes from the master",
       [] { TStockItems::Instance().Remove(std::string("005935")); }, 1, 0},
  };
  for (const TStep& s : steps) {
    SCOPED_TRACE(s.What);
    s.Do();
    EXPECT_EQ(now.FilteredCount(), s.Hidden);
    EXPECT_EQ(now.NormalVisibleCount(), s.Shown);
    EXPECT_EQ(Recounted(now), std::make_pair(now.FilteredCount(), now.NormalVisibleCount()));
    // The other list shows a new row until its filter pass; its counts say what it shows.
    EXPECT_EQ(Recounted(later), std::make_pair(later.FilteredCount(), later.NormalVisibleCount()));
  }
  later.Filter();
  EXPECT_EQ(later.FilteredCount(), 1);
  EXPECT_EQ(later.NormalVisibleCount(), 0);
  TMessageManager::DefaultManager().SendMessage(TMsgClearData());
  EXPECT_EQ(now.FilteredCount() + now.NormalVisibleCount(), 0);
}

// ---- a list declared by its spec ----

struct TPickRow : TItemRow<TTopSPData> {
  int Seen = 0;
};

class TPickVST : public TCollectionListVST<TTopSPData, TPickRow> {
 public:
  using TSpec = TListSpec<TTopSPData, TPickRow>;
  explicit TPickVST(const TSpec& ASpec) : TCollectionListVST(ASpec) {}
};

const TVSTColumns& PickColumns() {
  using C = TColumnOf<TPickRow>;
  static const TVSTColumns columns = {
      C("종목명", 90).Stock(TStockField::Name),
      C("코드", 70).Text([](const TPickRow& R) { return R.Item->Data().StockCode; }),
      C("횟수", 50, TColumnAlign::Right)
          .Text([](const TPickRow& R) { return R.Seen; })
          .Sort([](const TPickRow& R) { return R.Seen; }),
      C("등락률", 60, TColumnAlign::Right).Stock(TStockField::ChangeRate),
  };
  return columns;
}

class PickListTest : public CollectionListTest {
 protected:
  void SetUp() override {
    CollectionListTest::SetUp();
    Picks = std::make_unique<TTopSPItems>(931, "picks", 0);
  }
  void TearDown() override {
    Testers.clear();
    Picks.reset();
    CollectionListTest::TearDown();
  }
  TPickVST::TSpec Spec() {
    TPickVST::TSpec s;
    s.Collection = [this]() -> TCustomItems<TTopSPData>& { return *Picks; };
    s.StockCode = [](const TTopSPData& A) { return A.StockCode; };
    s.RowKey = [](const TTopSPData& A) { return "K" + A.StockCode; };
    s.NeedsStock = false;
    s.HighlightOnUpdate = true;
    s.RunningHighlight = TRunningHighlight::rhRestart;
    s.SortColumn = 2;
    s.Columns = &PickColumns();
    s.FirstDebugColumn = 3;
    s.LastDebugColumn = 3;
    s.Fill = [](TPickRow& ARow, const TCustomItemPtr<TTopSPData>&) { ++ARow.Seen; };
    s.Mark = [](const TPickRow& ARow) -> TRgb { return ARow.Seen > 2 ? clChartCapture : 0; };
    return s;
  }
  std::unique_ptr<TTopSPItems> Picks;
};

TEST_F(PickListTest, SpecDrivesRowsMessagesHighlightsAndColumns) {
  const TPickVST::TSpec spec = Spec();
  TPickVST v(spec);
  Check(&v);
  Picks->AddOrUpdate(TTopSPData{"005930"});
  Picks->AddOrUpdate(TTopSPData{"999999"});  // not in the master: a row without a stock
  ASSERT_EQ(v.NodeCount(), 2);
  EXPECT_TRUE(v.Exists("K005930"));
  ASSERT_TRUE(v.Exists("K999999"));
  EXPECT_EQ(v.RowByKey("K999999")->Stock, nullptr);
  EXPECT_EQ(v.index(v.RowOf("K999999"), 1).data().toString(), QStringLiteral("999999"));
  EXPECT_EQ(v.DataId(), 931);
  // Debug range from the spec; the default sort is the spec's.
  EXPECT_FALSE(v.IsColumnVisible(3));
  EXPECT_EQ(v.LastSortColumnIndex(), 2);

  // An update after the highlight faded starts a new one; a running one restarts.
  // (The collection announces no change for an equal record: the change comes directly.)
  Clock->AdvanceMs(61000);
  EXPECT_EQ(v.HighlightLevel(v.RowOf("K005930")), 0);
  v.Change(Picks->Item(std::string("005930")));
  EXPECT_EQ(v.HighlightLevel(v.RowOf("K005930")), 100);
  Clock->AdvanceMs(30000);
  v.Change(Picks->Item(std::string("005930")));
  EXPECT_EQ(v.HighlightLevel(v.RowOf("K005930")), 100);
  // Fill ran on every add or update; the mark follows it once the highlight is over.
  EXPECT_EQ(static_cast<const TPickRow*>(v.RowByKey("K005930"))->Seen, 3);
  Clock->AdvanceMs(61000);
  EXPECT_EQ(v.index(v.RowOf("K005930"), 0).data(TVSTRole::Background).toUInt(), clChartCapture);
  // Sorted by the count, descending.
  v.SortVST(true);
  EXPECT_EQ(v.RowOf("K005930"), 0);

  // The focused item follows its row through a re-sort.
  v.SetFocusedRow(v.RowOf("K999999"));
  EXPECT_EQ(v.FocusedItem()->Data().StockCode, "999999");
  v.CycleSort(2, false);
  EXPECT_EQ(v.FocusedItem()->Data().StockCode, "999999");

  // A removal message names the collection's key; the row has a key of its own.
  Picks->Remove(std::string("999999"));
  EXPECT_FALSE(v.Exists("K999999"));
  EXPECT_EQ(v.FocusedItem(), nullptr);
  // A load sweeps and clears the highlights.
  Picks->AddOrUpdate(TTopSPData{"000660"});
  Picks->SetDisableEvent(true);
  Picks->Remove(std::string("005930"));
  Picks->SetDisableEvent(false);
  TMessageManager::DefaultManager().SendMessage(TMsgCustomItemsLoaded(931));
  ASSERT_EQ(v.NodeCount(), 1);
  EXPECT_EQ(v.HighlightLevel(0), 0);
  // Another data id does not reach it.
  TMessageManager::DefaultManager().SendMessage(TMsgCustomItemsLoaded(932));
  EXPECT_EQ(v.NodeCount(), 1);
}

// ---- a list window declared by its spec ----

class TPickForm : public TListFormBase {
 public:
  TPickForm(TKeyedListVST* AModel, std::function<int64_t()> ACount) : TListFormBase(Spec()) {
    AddGrid(QString(), QStringLiteral("PickVST"), AModel, std::move(ACount));
    TListWindowActions actions;
    actions.Refresh = [this] { ++Refreshes; };
    AddStandardActions(actions);
  }
  static TListWindowSpec Spec() {
    TListWindowSpec s;
    s.Name = QStringLiteral("PickForm");
    s.Caption = QString::fromUtf8("종목 모음");
    s.PlacementKey = "_PickForm";
    s.Size = QSize(400, 300);
    s.StatusNote = QString::fromUtf8("※시험용 목록");
    s.StatusNoteWidth = 200;
    s.Tabs = false;
    return s;
  }
  int Refreshes = 0;
};

TEST_F(PickListTest, DeclaredWindowWiresItsGridSearchCountAndCycling) {
  Picks->AddOrUpdate(TTopSPData{"005930"});
  Picks->AddOrUpdate(TTopSPData{"000660"});
  const TPickVST::TSpec spec = Spec();
  auto* model = new TPickVST(spec);
  model->LoadData();
  std::vector<std::string> charts;
  TViewRegistry::Instance().RegisterStockTarget(
      TViewRegistry::ChartShowForm, [&](const std::string& ACode) { charts.push_back(ACode); });
  QPointer<TPickForm> form =
      new TPickForm(model, [this] { return int64_t{Picks->Count()} * 1000; });
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
  EXPECT_EQ(form->windowTitle(), QString::fromUtf8("종목 모음"));
  EXPECT_EQ(form->PageControl(), nullptr);
  ASSERT_EQ(form->GridCount(), 1);
  EXPECT_EQ(form->TabView(0)->Model(), model);
  EXPECT_EQ(form->TabTree(0)->objectName(), QStringLiteral("PickVST"));
  form->UpdateCount();
  EXPECT_EQ(form->VisibleNodeCountLabel()->text(), QStringLiteral("2,000"));
  form->SearchBox()->setText(QString::fromUtf8("하이"));
  EXPECT_EQ(form->TabView(0)->VisibleRowCount(), 1);
  form->SearchBox()->clear();
  form->SetChartCycling(true);
  EXPECT_EQ(charts.size(), 1u);
  for (QAction* a : form->actions())
    if (a->text() == QString::fromUtf8("새로고침")) a->trigger();
  EXPECT_EQ(form->Refreshes, 1);
  form->close();
  EXPECT_TRUE(PumpUntil([&] { return form.isNull(); }, 2000));
  // The window freed its view and its model; the collection's messages reach nothing.
  Picks->AddOrUpdate(TTopSPData{"035720"});
  EXPECT_TRUE(TMySettings::Instance().FormsJO().contains("_PickForm"));
}

// ---- the moved capture window, pictured ----

TEST_F(CollectionListTest, CaptureWindowPicture) {
  for (const char* c : {"005930", "005935", "000660", "035720"})
    TSPLogicItems::Instance().AddOrUpdate(SPLogic(c, 1200, -300, 450));
  TSPLogicForm* form = TSPLogicForm::ShowForm();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
  TSPLogicItems::Instance().AddOrUpdate(SPLogic("035720", 10, 20, 30));
  PumpFor(100);
  const QPixmap shot = form->grab();
  ASSERT_FALSE(shot.isNull());
  const QString file = QCoreApplication::applicationDirPath() + QStringLiteral("/splogic_form.png");
  ASSERT_TRUE(shot.save(file, "PNG"));
  EXPECT_GT(QFileInfo(file).size(), 1000);
  std::fprintf(stderr, "screenshot (%s): %s\n", qPrintable(QGuiApplication::platformName()),
               qPrintable(file));
  QApplication::closeAllWindows();
  PumpFor(10);
}

}  // namespace
}  // namespace vantora::test
