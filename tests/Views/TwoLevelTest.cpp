// Two-level grids: title rows with their children, declared by a list spec (day titles
// newest first over a collection of day lists), sorting inside each title, expand and
// collapse, filtering and counting of the children only, and the stock code index across
// titles; then a long random run of loads, changes, removals, stock changes, searches and
// sorts under Qt's model checker, checking the rows, the key map, the index and the counts
// after every step.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QTest>
#include <QTreeView>
#include <map>
#include <random>
#include <set>

#include "App.ViewRegistry.h"
#include "Module.ListForm.h"
#include "Module.VST.CollectionList.h"
#include "Protocols.Messages.h"
#include "Shared.Data.Items.h"
#include "ViewsTestSupport.h"

namespace vantora::test {
namespace {

using TDayData = TStockCompExData;

struct TDayRow : TItemRow<TDayData> {
  std::string Day;  // title rows: the day's caption
};

const TVSTColumns& DayColumns() {
  using C = TColumnOf<TDayRow>;
  static const TVSTColumns columns = {
      C("종목명", 96).Stock(TStockField::Name),
      C("등락률", 60, TColumnAlign::Right).Stock(TStockField::ChangeRate),
      C("현재가", 60, TColumnAlign::Right).Stock(TStockField::Close),
      C("순번", 40, TColumnAlign::Right)
          .Text([](const TDayRow& R) { return R.Item->Data().Idx; })
          .Sort([](const TDayRow& R) { return R.Item->Data().Idx; }),
  };
  return columns;
}

// The day lists of one expert: a title row per day, newest first whatever the sort.
TListSpec<TDayData, TDayRow> DaySpec(TStockCompExItems& AItems, const std::string& AExpId) {
  TListSpec<TDayData, TDayRow> s;
  s.Collection = [&AItems]() -> TCustomItems<TDayData>& { return AItems; };
  s.StockCode = [](const TDayData& A) { return A.StockCode; };
  s.RowKey = [](const TDayData& A) { return A.StockId(); };
  s.Accept = [AExpId](const TDayData& A) { return A.ExpId == AExpId; };
  s.TitleKey = [](const TDayData& A) { return A.TitleId(); };
  s.TitleFill = [](TDayRow& ARow, const TCustomItemPtr<TDayData>& AItem) {
    ARow.Day = AItem->Data().Title();
  };
  s.Titles = TTitleRowsOf<TDayRow>()
                 .Text([](const TDayRow& R) { return R.Day; })
                 .OrderBy([](const TDayRow& R) { return R.Item->Data().RegDate; }, true);
  s.RunningHighlight = TRunningHighlight::rhClear;
  s.SortColumn = 1;
  s.SortInterval = 5000;
  s.Columns = &DayColumns();
  return s;
}

class TDayVST : public TCollectionListVST<TDayData, TDayRow> {
 public:
  explicit TDayVST(const TSpec& ASpec) : TCollectionListVST(ASpec) {}
};

TDayData Entry(const std::string& AExp, const char* ADay, const std::string& ACode, int64_t AIdx) {
  return TDayData::Create(AExp, ADay, ACode, "", AIdx);
}

class TwoLevelTest : public TViewsTest {
 protected:
  void SetUp() override {
    TViewsTest::SetUp();
    AddStock({"005930", "삼성전자", 10500, 10000});
    AddStock({"005935", "삼성전자우", 10400, 10000});
    AddStock({"000660", "SK하이닉스", 9800, 10000});
    AddStock({"035720", "카카오", 10100, 10000, TMarketType::mtKOSDAQ});
    Items = std::make_unique<TStockCompExItems>();
  }
  void TearDown() override {
    Testers.clear();
    Items.reset();
    TViewsTest::TearDown();
  }
  // Titles and their children as "title: child child ..." texts, in display order.
  static std::vector<std::string> Outline(const TVSTBase& AView) {
    std::vector<std::string> out;
    for (int t = 0; t < AView.rowCount(); ++t) {
      const QModelIndex title = AView.index(t, 0);
      std::string line = title.data().toString().toStdString() + ":";
      // Appended in two steps: GCC 12 warns falsely (-Wstringop-overflow) on " " + a
      // temporary string.
      for (int c = 0; c < AView.rowCount(title); ++c) {
        line += ' ';
        line += AView.index(c, 0, title).data().toString().toStdString();
      }
      out.push_back(line);
    }
    return out;
  }
  std::unique_ptr<TStockCompExItems> Items;
};

TEST_F(TwoLevelTest, TitlesKeepTheirOrderWhileChildrenSortInside) {
  const auto spec = DaySpec(*Items, "E1");
  TDayVST v(spec);
  Check(&v);
  Items->AddOrUpdate(Entry("E1", "2026-12-09", "005930", 1));
  Items->AddOrUpdate(Entry("E1", "2026-12-10", "000660", 2));
  Items->AddOrUpdate(Entry("E1", "2026-12-10", "035720", 3));
  Items->AddOrUpdate(Entry("E1", "2026-12-10", "005930", 4));
  Items->AddOrUpdate(Entry("E2", "2026-12-11", "005935", 5));  // another expert's
  Items->AddOrUpdate(Entry("E1", "2026-12-11", "999999", 6));  // no stock: no title either
  PumpFor(1);  // new rows are sorted when the loop turns
  ASSERT_EQ(v.NodeCount(), 2);
  EXPECT_EQ(v.TotalNodeCount(), 6);
  EXPECT_TRUE(v.IsTitleRow(*v.RowAt(0)));
  // Change rate descending by default; the newest day first.
  const std::vector<std::string> byRateDesc = {"12월10일 목요일: 삼성전자 카카오 SK하이닉스",
                                               "12월09일 수요일: 삼성전자"};
  EXPECT_EQ(Outline(v), byRateDesc);
  struct TCase {
    int Column;
    bool Ascending;
    std::vector<std::string> Outline;
  };
  const TCase cases[] = {
      {1, true, {"12월10일 목요일: SK하이닉스 카카오 삼성전자", "12월09일 수요일: 삼성전자"}},
      {3, false, {"12월10일 목요일: 삼성전자 카카오 SK하이닉스", "12월09일 수요일: 삼성전자"}},
      {3, true, {"12월10일 목요일: SK하이닉스 카카오 삼성전자", "12월09일 수요일: 삼성전자"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Column);
    v.sort(c.Column, c.Ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    EXPECT_EQ(Outline(v), c.Outline);
  }
  // A title row is bold, filled and lined; it has no stock, so no stock cell.
  const QModelIndex title = v.index(0, 0);
  EXPECT_TRUE(title.data(TVSTRole::Bold).toBool());
  EXPECT_EQ(title.data(TVSTRole::Background).toUInt(), clTitleRow);
  EXPECT_TRUE(title.data(TVSTRole::TitleLines).toBool());
  EXPECT_FALSE(v.index(0, 2).data().isValid());
  EXPECT_EQ(v.index(0, 2, title).data().toString(), QStringLiteral("9,800"));
  // The new row is highlighted; an update ends a running highlight (rhClear).
  const TVSTRow* kakao = v.RowByKey(Entry("E1", "2026-12-10", "035720", 0).StockId());
  ASSERT_NE(kakao, nullptr);
  EXPECT_NE(kakao->HighlightTime, 0);
  Items->AddOrUpdate(Entry("E1", "2026-12-10", "035720", 9));
  EXPECT_EQ(kakao->HighlightTime, 0);
}

TEST_F(TwoLevelTest, FilterCountsAndStockIndexCoverChildrenOnly) {
  const auto spec = DaySpec(*Items, "E1");
  TDayVST v(spec);
  Check(&v);
  Items->AddOrUpdate(Entry("E1", "2026-12-09", "005930", 1));
  Items->AddOrUpdate(Entry("E1", "2026-12-10", "005930", 2));
  Items->AddOrUpdate(Entry("E1", "2026-12-10", "000660", 3));
  v.Filter(std::string("하이닉스"));
  // Titles stay, also when none of their children match; only children are counted.
  EXPECT_FALSE(v.RowAt(0)->Filtered);
  EXPECT_FALSE(v.RowAt(1)->Filtered);
  EXPECT_EQ(v.NormalVisibleCount(), 1);
  EXPECT_EQ(v.FilteredCount(), 2);
  v.Filter(std::string("없는종목"));
  EXPECT_EQ(v.NormalVisibleCount(), 0);
  EXPECT_EQ(v.FilteredCount(), 3);
  v.Filter(std::string());
  // One stock on two days: two rows in the index; a tick marks both.
  ASSERT_NE(v.RowsOfStock("005930"), nullptr);
  EXPECT_EQ(v.RowsOfStock("005930")->size(), 2u);
  v.FlushDirtyRows();
  QSignalSpy changed(&v, &QAbstractItemModel::dataChanged);
  v.StockChanged("005930");
  v.FlushDirtyRows();
  std::set<std::pair<std::string, int>> reached;
  for (const auto& args : changed) {
    const auto top = args.at(0).value<QModelIndex>();
    reached.insert({top.parent().data().toString().toStdString(), top.row()});
  }
  EXPECT_EQ(reached.size(), 2u);
  // The stock leaves the master: both rows go, the titles stay (one now empty).
  TStockItems::Instance().Remove(std::string("005930"));
  EXPECT_EQ(v.RowsOfStock("005930"), nullptr);
  EXPECT_EQ(v.NodeCount(), 2);
  EXPECT_EQ(v.TotalNodeCount(), 3);
  EXPECT_EQ(v.NormalVisibleCount(), 1);
  // A removal of the last child of a day leaves the day; the next load sweeps it.
  Items->Remove(Entry("E1", "2026-12-10", "000660", 3).Key());
  EXPECT_EQ(v.NodeCount(), 2);
  v.LoadData();
  EXPECT_EQ(v.NodeCount(), 0);
  EXPECT_EQ(v.NormalVisibleCount() + v.FilteredCount(), 0);
}

TEST_F(TwoLevelTest, ExpandCollapseRefreshAndFocusInAView) {
  Items->AddOrUpdate(Entry("E1", "2026-12-09", "005930", 1));
  Items->AddOrUpdate(Entry("E1", "2026-12-10", "000660", 2));
  Items->AddOrUpdate(Entry("E1", "2026-12-10", "035720", 3));
  const auto spec = DaySpec(*Items, "E1");
  TDayVST v(spec);
  Check(&v);
  v.LoadData();
  QTreeView tree;
  TVSTView view(&tree, &v);
  std::vector<std::pair<std::string, bool>> clicks;
  view.OnNodeClick = [&](TVSTRow* ARow, bool AIsManual) {
    clicks.emplace_back(ARow->Stock ? ARow->Stock->StockCode() : "title", AIsManual);
  };
  int flatClicks = 0;
  view.OnClick = [&](int, bool) { ++flatClicks; };
  tree.resize(400, 300);
  tree.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
  const QModelIndex day10 = v.index(0, 0);
  EXPECT_TRUE(tree.isExpanded(day10));
  EXPECT_TRUE(tree.isExpanded(v.index(1, 0)));
  v.CollapseAll();
  EXPECT_FALSE(tree.isExpanded(day10));
  EXPECT_FALSE(v.RowAt(0)->Expanded);
  // A change under a closed title opens it again.
  Items->AddOrUpdate(Entry("E1", "2026-12-10", "000660", 7));
  EXPECT_TRUE(tree.isExpanded(day10));
  EXPECT_FALSE(tree.isExpanded(v.index(1, 0)));
  view.ExpandAll();
  EXPECT_TRUE(tree.isExpanded(v.index(1, 0)));
  // A person closes a title: the model keeps it.
  tree.collapse(day10);
  EXPECT_FALSE(v.RowAt(0)->Expanded);
  tree.expand(day10);

  // Walking the visible rows goes through titles and children, hidden rows skipped.
  v.Filter(std::string("카카오"));
  tree.selectionModel()->clearCurrentIndex();
  clicks.clear();
  flatClicks = 0;
  std::vector<std::string> walk;
  for (const TVSTRow* r = view.NextVisibleNode(); r; r = view.NextVisibleNode()) {
    walk.push_back(r->Stock ? r->Stock->StockCode() : v.IsTitleRow(*r) ? "T" : "?");
    view.FocusNode(r);
    if (walk.size() > 10) break;
  }
  EXPECT_EQ(walk, (std::vector<std::string>{"T", "035720", "T"}));
  // Each focus move raised the node click; the child row raised no flat click.
  EXPECT_EQ(clicks.size(), 3u);
  EXPECT_EQ(clicks[1], (std::pair<std::string, bool>{"035720", false}));
  EXPECT_EQ(flatClicks, 2);
  EXPECT_EQ(v.FocusedNode(), v.RowAt(1));
  view.FocusNode(v.RowByKey(Entry("E1", "2026-12-10", "035720", 0).StockId()));
  EXPECT_EQ(v.FocusedItem()->Data().StockCode, "035720");
  // The focus follows the row through a re-sort.
  v.sort(1, Qt::AscendingOrder);
  EXPECT_EQ(v.FocusedItem()->Data().StockCode, "035720");
  EXPECT_EQ(view.FocusedNode(), v.FocusedNode());

  // Refresh of one row of either level: one signal for that row.
  QSignalSpy changed(&v, &QAbstractItemModel::dataChanged);
  v.RefreshNode(v.FocusedNode());
  ASSERT_EQ(changed.count(), 1);
  EXPECT_EQ(changed.at(0).at(0).value<QModelIndex>(), v.IndexOf(*v.FocusedNode()));
  v.RefreshNode(v.RowAt(0));
  EXPECT_EQ(changed.count(), 2);
  // Hidden children follow the filter in the tree.
  const QModelIndex hynix =
      v.IndexOf(*v.RowByKey(Entry("E1", "2026-12-10", "000660", 0).StockId()));
  EXPECT_TRUE(tree.isRowHidden(hynix.row(), hynix.parent()));
  v.Filter(std::string());
  EXPECT_FALSE(tree.isRowHidden(hynix.row(), hynix.parent()));
  // The model asks its view to focus a title (after a load): it is focused, a focus move.
  clicks.clear();
  v.RequestFocus(*v.RowAt(1));
  EXPECT_EQ(view.FocusedNode(), v.RowAt(1));
  EXPECT_EQ(clicks, (std::vector<std::pair<std::string, bool>>{{"title", false}}));
}

// ---- the base's key, focus and header events on a view ----

TEST_F(TwoLevelTest, ViewRaisesKeyActionKeyUpAndFocusChange) {
  Items->AddOrUpdate(Entry("E1", "2026-12-10", "000660", 2));
  Items->AddOrUpdate(Entry("E1", "2026-12-10", "035720", 3));
  const auto spec = DaySpec(*Items, "E1");
  TDayVST v(spec);
  v.LoadData();
  QTreeView tree;
  TVSTView view(&tree, &v);
  tree.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
  view.FocusNode(v.RowAt(0));
  std::vector<int> actions, ups, presses;
  std::vector<std::pair<bool, int>> focus;  // (a child row, column)
  view.OnVSTKeyAction = [&](int AKey, Qt::KeyboardModifiers, bool& ADoDefault) {
    actions.push_back(AKey);
    ADoDefault = AKey != Qt::Key_End;  // End is kept from the tree
  };
  view.OnVSTKeyUp = [&](int AKey) { ups.push_back(AKey); };
  view.OnVSTKeyPress = [&](int AKey) { presses.push_back(AKey); };
  view.OnFocusChanged = [&](int, int AColumn) {
    focus.emplace_back(view.FocusedNode() && view.FocusedNode()->Parent, AColumn);
  };
  QTest::keyClick(&tree, Qt::Key_Down);
  EXPECT_EQ(actions, std::vector<int>{Qt::Key_Down});
  EXPECT_EQ(ups, std::vector<int>{Qt::Key_Down});
  EXPECT_EQ(presses, std::vector<int>{Qt::Key_Down});
  ASSERT_EQ(focus.size(), 1u);
  EXPECT_TRUE(focus[0].first);
  // A key the action handler keeps from the tree moves nothing and reaches no key press.
  QTest::keyClick(&tree, Qt::Key_End);
  EXPECT_EQ(actions.back(), Qt::Key_End);
  EXPECT_EQ(presses.size(), 1u);
  EXPECT_EQ(focus.size(), 1u);
  // Header check marks: set two, clear them all in one go.
  v.SetColumnChecked(1, true);
  v.SetColumnChecked(3, true);
  EXPECT_EQ(v.headerData(3, Qt::Horizontal, Qt::CheckStateRole).toInt(), Qt::Checked);
  QSignalSpy header(&v, &QAbstractItemModel::headerDataChanged);
  v.ClearColumnsChecked();
  EXPECT_EQ(header.count(), 1);
  EXPECT_FALSE(v.IsColumnChecked(1));
  EXPECT_FALSE(v.headerData(3, Qt::Horizontal, Qt::CheckStateRole).isValid());
}

// ---- a random run ----

class TwoLevelRandomTest : public TwoLevelTest {
 protected:
  const std::vector<std::string> Codes = {"000010", "000020", "000030", "000040", "000050"};
  const std::vector<std::string> Names = {"가나", "다라", "마바", "사아", "자차"};
  const std::vector<const char*> Days = {"2026-12-07", "2026-12-08", "2026-12-09", "2026-12-10"};
  void AddCode(size_t AIndex) {
    AddStock({Codes[AIndex], Names[AIndex], 10000 + int(AIndex) * 37 % 200, 10000});
  }
};

void CheckTree(const TDayVST& AView, const std::vector<std::string>& ACodes, bool ASorted) {
  std::map<std::string, std::set<const TVSTRow*>> byCode;
  int hidden = 0, shown = 0, total = 0;
  std::set<std::string> keys;
  for (int t = 0; t < AView.NodeCount(); ++t) {
    const auto* title = static_cast<const TDayRow*>(AView.RowAt(t));
    ++total;
    ASSERT_EQ(title->Pos, t);
    ASSERT_EQ(title->Parent, nullptr);
    ASSERT_EQ(AView.RowByKey(title->Key), title);
    ASSERT_EQ(AView.NodeOf(AView.IndexOf(*title)), title);
    ASSERT_FALSE(title->Filtered) << "a title row is never filtered";
    ASSERT_EQ(title->Stock, nullptr);
    ASSERT_TRUE(keys.insert(title->Key).second);
    if (t > 0) {  // newest day first, always
      const auto* prev = static_cast<const TDayRow*>(AView.RowAt(t - 1));
      ASSERT_GT(prev->Item->Data().RegDate, title->Item->Data().RegDate);
    }
    double last = 0;
    for (size_t c = 0; c < title->Children.size(); ++c) {
      const auto& child = static_cast<const TDayRow&>(*title->Children[c]);
      ++total;
      ASSERT_EQ(child.Pos, static_cast<int>(c));
      ASSERT_EQ(child.Parent, title);
      ASSERT_TRUE(child.Children.empty());
      ASSERT_EQ(AView.RowByKey(child.Key), &child);
      ASSERT_EQ(AView.NodeOf(AView.IndexOf(child, 2)), &child);
      ASSERT_EQ(child.Item->Data().TitleId(), title->Key);
      ASSERT_TRUE(keys.insert(child.Key).second);
      ASSERT_NE(child.Stock, nullptr) << "the list needs a stock for every child";
      ASSERT_EQ(child.StockCode, child.Stock->StockCode());
      byCode[child.StockCode].insert(&child);
      (child.Filtered ? hidden : shown)++;
      const double idx = static_cast<double>(child.Item->Data().Idx);
      if (ASorted && c > 0) {
        ASSERT_LE(idx, last) << "children sort inside their title";
      }
      last = idx;
    }
  }
  ASSERT_EQ(AView.TotalNodeCount(), total);
  ASSERT_EQ(AView.IndexedStockCount(), byCode.size());
  for (const std::string& code : ACodes) {
    const std::vector<TVSTRow*>* rows = AView.RowsOfStock(code);
    const std::set<const TVSTRow*> indexed =
        rows ? std::set<const TVSTRow*>(rows->begin(), rows->end()) : std::set<const TVSTRow*>();
    ASSERT_EQ(indexed, byCode[code]) << code;
  }
  ASSERT_EQ(AView.FilteredCount(), hidden);
  ASSERT_EQ(AView.NormalVisibleCount(), shown);
}

TEST_F(TwoLevelRandomTest, RowsKeysIndexAndCountsHoldThroughARandomRun) {
  for (size_t i = 0; i < Codes.size(); ++i) AddCode(i);
  const auto spec = DaySpec(*Items, "E1");
  TDayVST v(spec);
  Check(&v);
  // A tree on the model too: expansion, hidden rows and persistent indexes under every step.
  QTreeView tree;
  TVSTView view(&tree, &v);
  std::mt19937 rnd(20261213);
  auto pick = [&](int AN) { return static_cast<int>(rnd() % static_cast<unsigned>(AN)); };
  auto entry = [&] {
    return Entry(pick(8) == 0 ? "E2" : "E1", Days[static_cast<size_t>(pick(4))],
                 Codes[static_cast<size_t>(pick(5))], pick(50));
  };
  const char* searches[] = {"", "가나", "000030", "다", "없음"};
  bool sorted = false;
  for (int step = 0; step < 1500; ++step) {
    SCOPED_TRACE(step);
    bool sortedNow = false;
    switch (pick(11)) {
      case 0:
      case 1:
      case 2:  // a change adds or updates an entry
        Items->AddOrUpdate(entry());
        break;
      case 3: {  // a removal of an entry the collection holds
        std::vector<std::string> keys;
        Items->Iterate(
            [&](const TCustomItemPtr<TDayData>& A, bool&) { keys.push_back(A->Data().Key()); });
        if (!keys.empty())
          Items->Remove(keys[static_cast<size_t>(pick(static_cast<int>(keys.size())))]);
        break;
      }
      case 4: {  // entries change silently, then the collection announces a load
        Items->SetDisableEvent(true);
        for (int n = pick(4); n > 0; --n) Items->AddOrUpdate(entry());
        std::vector<std::string> keys;
        Items->Iterate([&](const TCustomItemPtr<TDayData>& A, bool&) {
          if (pick(4) == 0) keys.push_back(A->Data().Key());
        });
        for (const std::string& k : keys) Items->Remove(k);
        Items->SetDisableEvent(false);
        TMessageManager::DefaultManager().SendMessage(TMsgCustomItemsLoaded(Items->DataId()));
        break;
      }
      case 5: {  // the master replaces, drops or brings back a stock
        const size_t c = static_cast<size_t>(pick(5));
        auto& master = TStockItems::Instance();
        if (pick(3) == 0)
          master.Remove(std::string(Codes[c]));
        else if (!master.StockItem(Codes[c]))
          AddCode(c);
        else
          ReplaceStock(Codes[c]);
        break;
      }
      case 6:  // a search
        v.Filter(std::string(searches[pick(5)]));
        break;
      case 7:  // a sort by the number column (children checked in order), or by another
        if (pick(2) == 0) {
          v.sort(3, Qt::DescendingOrder);
          sortedNow = true;
        } else {
          v.CycleSort(pick(3), pick(2) == 0);
        }
        break;
      case 8:  // live ticks and the refresh tick
        v.StockChanged(Codes[static_cast<size_t>(pick(5))]);
        v.AutoRefreshTimerTimer();
        Clock->AdvanceMs(700);
        break;
      case 9:  // expand and collapse
        if (pick(2) == 0)
          v.CollapseAll();
        else
          view.ExpandAll();
        break;
      default:  // the server data are cleared now and then
        if (pick(20) == 0) TMessageManager::DefaultManager().SendMessage(TMsgClearData());
        break;
    }
    sorted = sortedNow;
    CheckTree(v, Codes, sorted);
    if (HasFatalFailure()) return;
    for (int t = 0; t < v.NodeCount(); ++t)
      ASSERT_EQ(tree.isExpanded(v.index(t, 0)), v.RowAt(t)->Expanded) << t;
  }
}

// ---- a two-level list window ----

class TDayForm : public TListFormBase {
 public:
  explicit TDayForm(TKeyedListVST* AModel) : TListFormBase(Spec()) {
    AddGrid(QString(), QStringLiteral("StockCompVST"), AModel);
  }
  static TListWindowSpec Spec() {
    TListWindowSpec s;
    s.Name = QStringLiteral("DayForm");
    s.Caption = QString::fromUtf8("종목압축");
    s.PlacementKey = "_DayForm";
    s.Size = QSize(420, 320);
    s.StatusNote = QString::fromUtf8("3주가 지난 목록은 삭제됩니다.");
    s.StatusNoteWidth = 200;
    s.Tabs = false;
    return s;
  }
};

TEST_F(TwoLevelTest, WindowCyclesThroughBothLevelsAndOffersExpandMenu) {
  Items->AddOrUpdate(Entry("E1", "2026-12-09", "005930", 1));
  Items->AddOrUpdate(Entry("E1", "2026-12-10", "000660", 2));
  Items->AddOrUpdate(Entry("E1", "2026-12-10", "035720", 3));
  const auto spec = DaySpec(*Items, "E1");
  auto* model = new TDayVST(spec);
  model->LoadData();
  std::vector<std::string> charts;
  TViewRegistry::Instance().RegisterStockTarget(
      TViewRegistry::ChartShowForm, [&](const std::string& ACode) { charts.push_back(ACode); });
  QPointer<TDayForm> form = new TDayForm(model);
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
  // Cycling: the title opens nothing, each stock row its chart.
  form->SetChartCycling(true);
  form->ShowNextChart();
  form->ShowNextChart();
  EXPECT_EQ(charts, (std::vector<std::string>{"035720", "000660"}));
  // The tree's popup menu closes and opens every title.
  QTreeView* tree = form->TabTree(0);
  QAction* collapse = tree->findChild<QAction*>(QStringLiteral("acCollapseAll"));
  QAction* expand = tree->findChild<QAction*>(QStringLiteral("acExpandAll"));
  ASSERT_NE(collapse, nullptr);
  ASSERT_NE(expand, nullptr);
  EXPECT_EQ(expand->text(), QString::fromUtf8("전체 펼치기"));
  EXPECT_EQ(collapse->text(), QString::fromUtf8("전체 접기"));
  collapse->trigger();
  EXPECT_FALSE(tree->isExpanded(model->index(0, 0)));
  expand->trigger();
  EXPECT_TRUE(tree->isExpanded(model->index(1, 0)));
  Clock->AdvanceMs(61000);
  Items->AddOrUpdate(Entry("E1", "2026-12-10", "005935", 4));
  form->UpdateCount();
  EXPECT_EQ(form->VisibleNodeCountLabel()->text(), QStringLiteral("4"));  // the stock rows
  PumpFor(100);
  const QPixmap shot = form->grab();
  const QString file =
      QCoreApplication::applicationDirPath() + QStringLiteral("/two_level_form.png");
  ASSERT_TRUE(shot.save(file, "PNG"));
  EXPECT_GT(QFileInfo(file).size(), 1000);
  std::fprintf(stderr, "screenshot (%s): %s\n", qPrintable(QGuiApplication::platformName()),
               qPrintable(file));
  form->close();
  EXPECT_TRUE(PumpUntil([&] { return form.isNull(); }, 2000));
}

}  // namespace
}  // namespace vantora::test
