// The theme tree (a theme group of the theme model as title rows over stock rows) and the
// theme windows with their registry.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QTreeView>

#include "App.ClientViews.h"
#include "App.MainForm.Rules.h"
#include "App.ViewRegistry.h"
#include "Client.Forms.StockTheme.h"
#include "Client.MySettings.h"
#include "Client.VST.StockTheme.h"
#include "Data.StockTheme.h"
#include "Platform.Format.h"
#include "Protocols.Messages.h"
#include "ViewsTestSupport.h"

namespace vantora::test {
namespace {

json::array Theme(const std::string& AId, std::initializer_list<const char*> ACodes) {
  json::array stocks;
  for (const char* c : ACodes) stocks.push_back(json::array{json::value(c)});
  return json::array{json::value(AId), std::move(stocks)};
}

class ThemeTreeTest : public TViewsTest {
 protected:
  void SetUp() override {
    TViewsTest::SetUp();
    AddStock({"005930", "삼성전자", 10500, 10000});
    AddStock({"005935", "삼성전자우", 10400, 10000});
    AddStock({"000660", "SK하이닉스", 9800, 10000});
    AddStock({"035720", "카카오", 10100, 10000, TMarketType::mtKOSDAQ});
    AddStock({"068270", "셀트리온", 9000, 10000});
  }
  // theme1: 반도체 (+4.5%: 005930, 000660 -> rank 2?), ...
  static void LoadThemes() {
    json::array themes{
        Theme("반도체", {"005930", "000660", "999999"}),  // one code not in the master
        Theme("플랫폼", {"035720", "005930"}),
        Theme("바이오", {"068270"}),
        Theme("우선주", {"005935", "005930"}),
        Theme("빈테마", {}),
        Theme("유령", {"999998"}),  // every code missing
    };
    json::array bc{Theme("전기전자", {"005930", "000660"})};
    json::array groups{
        json::array{json::value("theme1"), json::value("실적테마"), 1, std::move(themes), 0},
        json::array{json::value("bc"), json::value("업종"), 2, std::move(bc), 0},
    };
    TStockThemesCore::Instance().FromJA(groups);
  }
  static std::vector<std::string> Titles(const TStockThemeVST& AView) {
    std::vector<std::string> out;
    for (int r = 0; r < AView.NodeCount(); ++r) {
      const auto* row = static_cast<const TStockThemeRow*>(AView.RowAt(r));
      out.push_back(row->Theme ? row->Theme->Id() : "?");
    }
    return out;
  }
  static std::vector<std::string> Children(const TStockThemeVST& AView, const std::string& ATheme) {
    std::vector<std::string> out;
    const TVSTRow* title = AView.RowByKey("#" + ATheme);
    if (!title) return out;
    for (const auto& c : title->Children) out.push_back(c->Stock ? c->Stock->StockCode() : "?");
    return out;
  }
};

TEST_F(ThemeTreeTest, TreeOfOneGroup) {
  LoadThemes();
  TStockThemeVST v("theme1");
  Check(&v);
  v.LoadData();
  // Empty themes give no row; a theme whose stocks are all missing shows empty.
  EXPECT_EQ(v.NodeCount(), 5);
  EXPECT_TRUE(v.Exists("#유령"));
  EXPECT_FALSE(v.Exists("#빈테마"));
  EXPECT_TRUE(Children(v, "유령").empty());
  EXPECT_EQ(Children(v, "반도체").size(), 2u);
  // A stock in three themes has three rows.
  EXPECT_EQ(v.StockCount(), 7);
  EXPECT_EQ(v.RowsOfStock("005930")->size(), 3u);
  // Themes in rank order whatever the sort column and direction; rank 1 first.
  const std::vector<std::string> ranked = Titles(v);
  for (int col : {0, 5, 7, 8}) {
    for (TSortDirection d : {TSortDirection::sdAscending, TSortDirection::sdDescending}) {
      SCOPED_TRACE(col);
      v.SetSortState(col, d);
      v.SortVST(true);
      EXPECT_EQ(Titles(v), ranked);
    }
  }
  const auto* first = static_cast<const TStockThemeRow*>(v.RowAt(0));
  EXPECT_EQ(first->Theme->Rank(), 1);
  // Children follow the column: change rate descending inside 반도체.
  v.SetSortState(5, TSortDirection::sdDescending);
  v.SortVST(true);
  EXPECT_EQ(Children(v, "반도체"), (std::vector<std::string>{"005930", "000660"}));
  v.SetSortState(5, TSortDirection::sdAscending);
  v.SortVST(true);
  EXPECT_EQ(Children(v, "반도체"), (std::vector<std::string>{"000660", "005930"}));

  // The title texts, with and without the percent; the market-cap static text.
  const TVSTRow* title = v.RowByKey("#반도체");
  const QModelIndex t = v.IndexOf(*title, 0);
  const auto* tr = static_cast<const TStockThemeRow*>(title);
  EXPECT_EQ(v.ThemeText(*tr),
            Format("%d등 테마 - 반도체 (%.2f%%)",
                   {static_cast<int64_t>(tr->Theme->Rank()), tr->Theme->ChangeRatePercnt()}));
  EXPECT_EQ(t.data().toString().toStdString(), v.ThemeText(*tr) + v.ThemeStaticText(*tr));
  EXPECT_EQ(v.ThemeStaticText(*tr).rfind(" 시가총액: ", 0), 0u);
  v.ToggleShowPercent();
  EXPECT_EQ(v.ThemeText(*tr),
            Format("%d등 테마 - 반도체", {static_cast<int64_t>(tr->Theme->Rank())}));
  EXPECT_FALSE(v.ThemeStaticText(*tr).empty());
  EXPECT_TRUE(t.data(TVSTRole::Bold).toBool());
  EXPECT_EQ(t.data(TVSTRole::Background).toUInt(),
            tr->Theme->ChangeRatePercnt() > 0 ? clThemeUp : clThemeDown);

  // A search that matches nothing hides every stock row and no theme row.
  v.Filter(std::string("없는종목"));
  EXPECT_EQ(v.NormalVisibleCount(), 0);
  EXPECT_EQ(v.FilteredCount(), 7);
  EXPECT_EQ(v.StockCount(), 7);
  for (int r = 0; r < v.NodeCount(); ++r) EXPECT_FALSE(v.RowAt(r)->Filtered);
  v.Filter(std::string());

  // A stock leaving the master takes its three rows; the theme rows stay.
  TStockItems::Instance().Remove(std::string("005930"));
  EXPECT_EQ(v.StockCount(), 4);
  EXPECT_EQ(v.NodeCount(), 5);
  EXPECT_TRUE(Children(v, "플랫폼") == (std::vector<std::string>{"035720"}));
}

TEST_F(ThemeTreeTest, SectorGroupShareAndFocusTheme) {
  LoadThemes();
  TStockThemeVST v("bc");
  Check(&v);
  // The focus name set before the first load is applied by that load, then forgotten.
  v.SetFocusThemeName("전기전자");
  EXPECT_EQ(v.FocusThemeName(), "전기전자");
  QList<QModelIndex> focused;
  QObject::connect(&v, &TVSTBase::FocusRequested,
                   [&](const QModelIndex& AIndex) { focused.append(AIndex); });
  v.LoadData();
  ASSERT_EQ(focused.size(), 1);
  EXPECT_EQ(v.NodeOf(focused[0]), v.RowByKey("#전기전자"));
  EXPECT_EQ(v.FocusThemeName(), "");
  EXPECT_EQ(v.FocusedItem(), nullptr);  // a theme row
  // Sector group: the share of the master's market cap, 0.00 when the total is 0.
  TStockItems::Instance().SetMarketCaps(0);
  EXPECT_EQ(v.IndexOf(*v.RowAt(0), 0).data().toString().toStdString(),
            "1등 업종 - 전기전자 (시총 대비: 0.00%)");
  EXPECT_TRUE(v.ThemeStaticText(*static_cast<const TStockThemeRow*>(v.RowAt(0))).empty());
  // On a loaded tree the name applies at once; an unknown one is forgotten too.
  v.SetFocusThemeName("없음");
  EXPECT_EQ(focused.size(), 1);
  EXPECT_EQ(v.FocusThemeName(), "");

  // Another group's item messages do not reach this tree; its own do.
  TStockThemeVST other("theme1");
  other.LoadData();
  const int before = v.StockCount();
  TStockThemesPtr g = TStockThemesCore::Instance().Item("theme1");
  TStockThemePtr bio = g->Item("바이오");
  auto item = std::make_shared<TStockThemeItem>(bio.get(), "035720");
  bio->Add(item);
  TMsgStockThemeItemChange add;
  add.ChangeType = TItemChangeType::icAdd;
  add.Item = item;
  TMessageManager::DefaultManager().SendMessage(add);
  EXPECT_EQ(v.StockCount(), before);
  ASSERT_TRUE(other.Exists(item->Id()));
  EXPECT_EQ(other.RowByKey(item->Id())->HighlightTime, Now());
  TMsgStockThemeItemChange remove = add;
  remove.ChangeType = TItemChangeType::icRemove;
  TMessageManager::DefaultManager().SendMessage(remove);
  EXPECT_FALSE(other.Exists(item->Id()));
  // A clear of the theme model empties it.
  TMessageManager::DefaultManager().SendMessage(TMsgStockThemesClear());
  EXPECT_EQ(other.NodeCount(), 0);
}

// ---- windows ----

// Twenty themes of two stocks each: more rows than the window shows.
static void LoadManyThemes() {
  const char* codes[] = {"005930", "005935", "000660", "035720", "068270"};
  json::array themes;
  for (int i = 0; i < 20; ++i)
    themes.push_back(
        Theme(Format("테마%.2d", {static_cast<int64_t>(i)}), {codes[i % 5], codes[(i + 2) % 5]}));
  json::array groups{
      json::array{json::value("theme1"), json::value("실적테마"), 1, std::move(themes), 0}};
  TStockThemesCore::Instance().FromJA(groups);
}

// The theme row at the top of the window's tree ("" when none).
static std::string TopTheme(TStockThemeForm& AForm) {
  QTreeView* tree = AForm.findChild<QTreeView*>(QStringLiteral("VST"));
  if (!tree) return {};
  const auto* row =
      static_cast<const TStockThemeRow*>(AForm.VST()->NodeOf(tree->indexAt(QPoint(4, 4))));
  return row && !row->Parent && row->Theme ? row->Theme->Id() : std::string();
}

TEST_F(ThemeTreeTest, FocusedThemeBecomesTheTopRow) {
  LoadManyThemes();
  auto& core = TStockThemeFormCore::Instance();
  // The tenth theme, asked for when the window opens, then the fifteenth in the open window.
  std::vector<std::string> ranked;
  {
    TStockThemeVST v("theme1");
    v.LoadData();
    ranked = Titles(v);
  }
  ASSERT_EQ(ranked.size(), 20u);
  for (const size_t n : {9u, 14u}) {
    SCOPED_TRACE(n);
    TStockThemeForm* form = core.ShowForm("theme1", ranked[n]);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    EXPECT_EQ(form->VST()->FocusedNode(), form->VST()->RowByKey("#" + ranked[n]));
    // The top row, or as near the top as the tree scrolls when the rows below it are few.
    QTreeView* tree = form->findChild<QTreeView*>(QStringLiteral("VST"));
    ASSERT_NE(tree, nullptr);
    auto atTop = [&] {
      if (TopTheme(*form) == ranked[n]) return true;
      const QScrollBar* bar = tree->verticalScrollBar();
      const QModelIndex focused = tree->currentIndex();
      return bar->value() == bar->maximum() && bar->maximum() > 0 && focused.isValid() &&
             tree->visualRect(focused).top() > 0 &&
             tree->visualRect(focused).bottom() <= tree->viewport()->height();
    };
    EXPECT_TRUE(PumpUntil(atTop, 5000)) << "top row: " << TopTheme(*form);
  }
  QApplication::closeAllWindows();
  PumpFor(10);
}

TEST_F(ThemeTreeTest, ServerDataResetLeavesTheOpenWindowsTrees) {
  LoadThemes();
  auto& core = TStockThemeFormCore::Instance();
  TStockThemeForm* themes = core.ShowForm("theme1", {});
  TStockThemeForm* sectors = core.ShowForm("bc", {});
  ASSERT_TRUE(QTest::qWaitForWindowExposed(themes));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(sectors));
  struct TCount {
    int Nodes, Stocks;
  };
  const TCount before[] = {{themes->VST()->NodeCount(), themes->VST()->StockCount()},
                           {sectors->VST()->NodeCount(), sectors->VST()->StockCount()}};
  ASSERT_EQ(before[0].Stocks, 7);
  ASSERT_EQ(before[1].Stocks, 2);
  // The server's reset order, then the moving averages it sends again.
  TMessageManager::DefaultManager().SendMessage(TMsgClearData());
  TMessageManager::DefaultManager().SendMessage(TMsgDayMAItemsLoaded());
  PumpFor(50);
  int i = 0;
  for (TStockThemeForm* f : {themes, sectors}) {
    SCOPED_TRACE(f->StockThemesId());
    EXPECT_EQ(f->VST()->NodeCount(), before[i].Nodes);
    EXPECT_EQ(f->VST()->StockCount(), before[i].Stocks);
    f->UpdateCount();
    EXPECT_EQ(f->VisibleNodeCountLabel()->text().toInt(), before[i].Stocks);
    ++i;
  }
  // The theme model's own clear still empties them.
  TMessageManager::DefaultManager().SendMessage(TMsgStockThemesClear());
  EXPECT_EQ(themes->VST()->NodeCount(), 0);
  EXPECT_EQ(sectors->VST()->NodeCount(), 0);
  QApplication::closeAllWindows();
  PumpFor(10);
}

TEST_F(ThemeTreeTest, ThemeWindowsAndRegistry) {
  RegisterClientViews();
  std::vector<std::string> charts;
  TViewRegistry::Instance().RegisterStockTarget(
      TViewRegistry::ChartShowForm, [&](const std::string& ACode) { charts.push_back(ACode); });
  auto& core = TStockThemeFormCore::Instance();
  // A group the model does not know yet: "테마", empty; the themes arrive and fill it.
  ASSERT_TRUE(TViewRegistry::Instance().OpenStock(targetid::ThemeShowForm, "theme1"));
  QPointer<TStockThemeForm> form = core.Form("theme1");
  ASSERT_TRUE(form);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
  EXPECT_EQ(form->objectName(), QStringLiteral("StockThemeForm_theme1"));
  EXPECT_EQ(form->windowTitle(), QString::fromUtf8("테마"));
  EXPECT_EQ(form->VST()->NodeCount(), 0);
  EXPECT_EQ(form->IntervalEdit()->maximum(), 1800);
  LoadThemes();
  EXPECT_EQ(form->windowTitle(), QString::fromUtf8("실적테마"));
  EXPECT_EQ(form->VST()->NodeCount(), 5);
  // The same group again: the same window, with the new focus theme.
  EXPECT_EQ(core.ShowForm("theme1", "바이오"), form.data());
  EXPECT_EQ(core.Count(), 1);
  EXPECT_EQ(form->VST()->FocusedNode(), form->VST()->RowByKey("#바이오"));
  EXPECT_TRUE(core.IsShowingForm("theme1"));
  // The count label counts stock rows hidden by the search too.
  form->SearchBox()->setText(QString::fromUtf8("카카오"));
  form->UpdateCount();
  EXPECT_EQ(form->VisibleNodeCountLabel()->text(), QStringLiteral("7"));
  form->SearchBox()->clear();
  PumpFor(100);
  const QString file = QCoreApplication::applicationDirPath() + QStringLiteral("/theme_form.png");
  ASSERT_TRUE(form->grab().save(file, "PNG"));
  std::fprintf(stderr, "screenshot (%s): %s\n", qPrintable(QGuiApplication::platformName()),
               qPrintable(file));

  // Emptying the stock master from the debug action: every stock row goes, nothing dangles.
  form->acClearStockItemsExecute();
  EXPECT_EQ(form->VST()->StockCount(), 0);
  EXPECT_EQ(form->VST()->NodeCount(), 5);
  PumpFor(50);
  form->grab();

  // Closing forgets it; the next open makes a new window at the stored bounds.
  form->move(40, 50);
  form->close();
  EXPECT_TRUE(PumpUntil([&] { return form.isNull(); }, 2000));
  EXPECT_EQ(core.Count(), 0);
  EXPECT_TRUE(TMySettings::Instance().FormsJO().contains("StockThemeForm_theme1"));
  TStockThemeForm* again = core.ShowForm("theme1", {});
  ASSERT_TRUE(QTest::qWaitForWindowExposed(again));
  EXPECT_EQ(core.Count(), 1);
  QApplication::closeAllWindows();
  PumpFor(10);
}

}  // namespace
}  // namespace vantora::test
