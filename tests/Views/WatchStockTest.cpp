// The watch-stock view: rows in the list's own order keyed by position, separator rows, the
// cells of a row, and drops that only ask the account service for a move.

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>

#include "Client.VST.WatchStock.h"
#include "Client.VST.WatchStockUi.h"
#include "Module.VST.View.h"
#include "Platform.Format.h"
#include "Utils.MyDebug.h"
#include "ViewsTestSupport.h"
#include "WatchStockTestSupport.h"

namespace vantora::test {

namespace {

TWatchStockData StockRow(int32_t AIdx, const std::string& ACode, int32_t AAvgPrice = 0,
                         bool AHighlighted = false) {
  return TWatchStockData::Create(AIdx, ACode, TWatchStockNodeType::ntStock, AAvgPrice, "메모",
                                 AHighlighted, "");
}
TWatchStockData BlankRow(int32_t AIdx, const std::string& AText, bool AHighlighted = false) {
  return TWatchStockData::Create(AIdx, "", TWatchStockNodeType::ntBlank, 0, "", AHighlighted,
                                 AText);
}

class WatchStockTest : public TViewsTest {
 protected:
  void SetUp() override {
    TViewsTest::SetUp();
    AddStock({"005930", "삼성전자", 10500, 10000, TMarketType::mtKOSPI, 100, 50, 30});
    AddStock({"000660", "SK하이닉스", 9800, 10000, TMarketType::mtKOSPI, -20, 5, 60});
    AddStock({"035720", "카카오", 10100, 10000, TMarketType::mtKOSDAQ, 40, 0, -10});
    AddStock({"068270", "셀트리온", 10300, 10000, TMarketType::mtKOSDAQ, 7, 7, 7});
    TMyDebug::Instance().OnLog = [this](const void*, int, const std::string& AMessage,
                                        const std::string&) { Lines.push_back(AMessage); };
  }
  void TearDown() override {
    if (TSingleton<TMyDebug>::Assigned()) TMyDebug::Instance().OnLog = nullptr;
    TViewsTest::TearDown();
  }
  static TWatchStockItems& List() { return *TWatchStockItemsCore::Instance().Items(5100); }
  // The list as the account service's answer to a full request leaves it.
  static void Fill(const std::vector<TWatchStockData>& ARows) {
    boost::json::array all;
    for (const auto& r : ARows) {
      boost::json::array a;
      r.ToJA(&a);
      all.push_back(std::move(a));
    }
    List().FromJA(all);
  }
  static std::vector<std::string> Keys(const TWatchStockVST& AView) {
    std::vector<std::string> out;
    for (int r = 0; r < AView.NodeCount(); ++r) out.push_back(AView.RowAt(r)->Key);
    return out;
  }
  size_t LinesWith(const std::string& APart) const {
    return static_cast<size_t>(std::count_if(Lines.begin(), Lines.end(), [&](const std::string& s) {
      return s.find(APart) != std::string::npos;
    }));
  }
  std::vector<std::string> Lines;
};

TEST_F(WatchStockTest, RowsStandInListOrderWithSeparators) {
  Fill({StockRow(0, "005930", 10000), BlankRow(1, "반도체", true), StockRow(2, "000660", 0, true),
        StockRow(3, "999999"), BlankRow(4, ""), StockRow(5, "035720")});
  TWatchStockVST view(5100);
  Check(&view);
  view.LoadData();
  EXPECT_EQ(Keys(view), (std::vector<std::string>{"0", "1", "2", "3", "4", "5"}));
  EXPECT_EQ(ColumnTexts(view, watchcol::Name),
            (std::vector<std::string>{"삼성전자", "반도체", "SK하이닉스", "", "", "카카오"}));
  EXPECT_EQ(view.LastSortColumnIndex(), -1);

  // A separator: its caption centred and bold, yellow when highlighted, no other cell.
  const QModelIndex blank = view.index(1, watchcol::Name);
  EXPECT_TRUE(blank.data(TVSTRole::Bold).toBool());
  EXPECT_EQ(blank.data(Qt::TextAlignmentRole).toInt(), static_cast<int>(Qt::AlignCenter));
  EXPECT_EQ(blank.data(TVSTRole::Background).toUInt(), clWatchBlankHighlighted);
  EXPECT_FALSE(view.index(4, watchcol::Name).data(TVSTRole::Background).isValid());
  for (int c = 1; c < view.columnCount(); ++c) {
    EXPECT_FALSE(view.index(1, c).data().isValid()) << c;
    EXPECT_FALSE(view.index(3, c).data().isValid()) << c;  // a code the master lacks
  }
  // Stock rows: the gain over the average price, the highlight behind every cell.
  struct TCell {
    int Row, Column;
    std::string Text;
  };
  const std::vector<TCell> cells = {
      {0, watchcol::AvgPrice, "10,000"}, {0, watchcol::Gain, "+5.00%"},
      {2, watchcol::AvgPrice, " "},      {2, watchcol::Gain, " "},
      {0, watchcol::Close, "10,500"},    {5, watchcol::Memo, "메모"},
  };
  for (const auto& c : cells)
    EXPECT_EQ(view.index(c.Row, c.Column).data().toString().toStdString(), c.Text)
        << c.Row << "/" << c.Column;
  EXPECT_EQ(view.index(0, watchcol::Gain).data(TVSTRole::TextColor).toUInt(), clRise);
  EXPECT_EQ(view.index(2, watchcol::Volume).data(TVSTRole::Background).toUInt(),
            clWatchHighlighted);
  EXPECT_FALSE(view.index(0, watchcol::Volume).data(TVSTRole::Background).isValid());
  // Rows never get the new-row highlight.
  EXPECT_EQ(view.HighlightLevel(0), 0);

  // A header click does not sort; the search hides stock rows only.
  view.HeaderClick(watchcol::Close);
  EXPECT_EQ(view.LastSortColumnIndex(), -1);
  view.Filter(std::string("카카"));
  std::vector<bool> hidden;
  for (int r = 0; r < view.NodeCount(); ++r) hidden.push_back(view.RowAt(r)->Filtered);
  EXPECT_EQ(hidden, (std::vector<bool>{true, false, true, false, false, false}));
  view.Filter(std::string());

  // Confirmed edits: a replacement keeps its place, an insert renumbers the rows below it.
  List().ReplaceEx(StockRow(2, "068270"));
  List().InsertEx(StockRow(1, "000660"));
  EXPECT_EQ(Keys(view), (std::vector<std::string>{"0", "1", "2", "3", "4", "5", "6"}));
  EXPECT_EQ(
      ColumnTexts(view, watchcol::Name),
      (std::vector<std::string>{"삼성전자", "SK하이닉스", "반도체", "셀트리온", "", "", "카카오"}));
  List().RemoveEx(StockRow(0, ""));
  EXPECT_EQ(ColumnTexts(view, watchcol::Name),
            (std::vector<std::string>{"SK하이닉스", "반도체", "셀트리온", "", "", "카카오"}));
  // Another list's messages do not reach it.
  TWatchStockItemsCore::Instance().Items(5101)->InsertEx(StockRow(0, "005930"));
  EXPECT_EQ(view.NodeCount(), 6);
}

TEST_F(WatchStockTest, DropsOnlyAskForAMove) {
  Fill({StockRow(0, "005930"), StockRow(1, "000660"), BlankRow(2, "구분"), StockRow(3, "035720"),
        StockRow(4, "068270"), StockRow(5, "999999")});
  TRecordingWatchRequests requests;
  TWatchStockVST view(5100);
  Check(&view);
  view.LoadData();
  const auto row = [&](const char* AKey) { return view.RowByKey(AKey); };

  // Bad drops: each sends nothing and leaves one log line.
  struct TCase {
    const char* Source;
    const TVSTRow* Target;
    const char* What;
  };
  const std::vector<TCase> bad = {
      {"2", row("2"), "onto itself"},
      {"2", nullptr, "outside the list"},
      {"9", row("2"), "no such source"},
  };
  for (const auto& c : bad) {
    const size_t before = LinesWith("TWatchStockVST.Drop|ignored");
    EXPECT_FALSE(view.Drop(c.Source, c.Target)) << c.What;
    EXPECT_EQ(LinesWith("TWatchStockVST.Drop|ignored"), before + 1) << c.What;
  }
  // The drop of the tree: on empty space no target; the tree moves nothing itself.
  std::unique_ptr<QMimeData> mime(view.mimeData({view.index(0, 0)}));
  EXPECT_FALSE(view.dropMimeData(mime.get(), Qt::MoveAction, -1, -1, QModelIndex()));
  EXPECT_TRUE(requests.Sent.empty());

  // Row 5 onto row 2: a move request with the target's index, nothing changes yet.
  mime.reset(view.mimeData({view.index(5, 0)}));
  EXPECT_FALSE(view.dropMimeData(mime.get(), Qt::MoveAction, -1, -1, view.index(2, 3)));
  EXPECT_EQ(requests.Sent, (std::vector<std::string>{"2005|5100|5|2"}));
  EXPECT_EQ(ColumnTexts(view, 0),
            (std::vector<std::string>{"삼성전자", "SK하이닉스", "구분", "카카오", "셀트리온", ""}));

  // The confirmed move: rows 2 to 4 move down by one, the moved row is to be selected.
  QSignalSpy select(&view, &TWatchStockVST::SelectRowRequested);
  List().MoveEx(5, 2);
  ASSERT_TRUE(PumpUntil([&] { return select.count() == 1; }));
  EXPECT_EQ(select.at(0).at(0).toString(), QStringLiteral("2"));
  EXPECT_EQ(ColumnTexts(view, 0),
            (std::vector<std::string>{"삼성전자", "SK하이닉스", "", "구분", "카카오", "셀트리온"}));
  // Row 2 onto row 5 leaves it at index 5, rows 3 to 5 moving up.
  requests.Sent.clear();
  EXPECT_TRUE(view.Drop("1", row("4")));
  EXPECT_EQ(requests.Sent, (std::vector<std::string>{"2005|5100|1|4"}));
  List().MoveEx(1, 4);
  ASSERT_TRUE(PumpUntil([&] { return select.count() == 2; }));
  EXPECT_EQ(ColumnTexts(view, 0),
            (std::vector<std::string>{"삼성전자", "", "구분", "카카오", "SK하이닉스", "셀트리온"}));

  // A row whose index is not below the list's count: 9 of 7 rows.
  requests.Sent.clear();
  List().AddOrUpdate(StockRow(9, "005930"));
  ASSERT_TRUE(view.Exists("9"));
  const size_t before = LinesWith("TWatchStockVST.Drop|ignored");
  EXPECT_FALSE(view.Drop("0", row("9")));
  EXPECT_EQ(LinesWith("TWatchStockVST.Drop|ignored"), before + 1);
  EXPECT_TRUE(requests.Sent.empty());
}

TEST_F(WatchStockTest, TreeSpansSeparatorsAndSelectsAMovedRow) {
  Fill({StockRow(0, "005930", 10000), BlankRow(1, "반도체 관련주", true), StockRow(2, "000660"),
        StockRow(3, "035720", 9000, true), BlankRow(4, ""), StockRow(5, "068270")});
  TWatchStockVST model(5100);
  Check(&model);
  model.LoadData();
  QTreeView tree;
  tree.resize(760, 260);
  TVSTView view(&tree, &model);
  AttachWatchStockView(&view, &model);
  std::vector<std::pair<int, bool>> clicks;
  view.OnClick = [&](int ARow, bool AManual) {
    if (!view.DisableEvents()) clicks.emplace_back(ARow, AManual);
  };
  tree.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
  EXPECT_TRUE(tree.isFirstColumnSpanned(1, {}));
  EXPECT_TRUE(tree.isFirstColumnSpanned(4, {}));
  EXPECT_FALSE(tree.isFirstColumnSpanned(2, {}));
  EXPECT_TRUE(tree.dragEnabled());
  EXPECT_EQ(tree.defaultDropAction(), Qt::MoveAction);

  // A confirmed move selects and focuses the row without telling the host.
  List().MoveEx(0, 3);
  ASSERT_TRUE(PumpUntil([&] { return view.FocusedRow() == 3; }));
  EXPECT_TRUE(clicks.empty());
  EXPECT_TRUE(tree.isFirstColumnSpanned(0, {}));  // the separator moved up
  EXPECT_FALSE(tree.isFirstColumnSpanned(1, {}));

  PumpFor(50);
  const QString file =
      QCoreApplication::applicationDirPath() + QStringLiteral("/watch_stock_view.png");
  ASSERT_TRUE(tree.grab().save(file, "PNG"));
  std::fprintf(stderr, "screenshot (%s): %s\n", qPrintable(QGuiApplication::platformName()),
               qPrintable(file));
}

// A move answer whose target lies outside the list (a drag to the list's end): the row goes
// last, or first for a negative target, and that row is focused.
TEST_F(WatchStockTest, AMoveToATargetOutsideTheListPutsTheRowAtThatEnd) {
  Fill({StockRow(0, "005930"), StockRow(1, "000660"), BlankRow(2, "구분"), StockRow(3, "035720")});
  TWatchStockVST model(5100);
  Check(&model);
  model.LoadData();
  QTreeView tree;
  TVSTView view(&tree, &model);
  AttachWatchStockView(&view, &model);
  struct TCase {
    int32_t Source, Target;
    int Focused;
    std::vector<std::string> Names;
  };
  const std::vector<TCase> cases = {
      {0, 9, 3, {"SK하이닉스", "구분", "카카오", "삼성전자"}},
      {2, -1, 0, {"카카오", "SK하이닉스", "구분", "삼성전자"}},
      {1, 4, 3, {"카카오", "구분", "삼성전자", "SK하이닉스"}},
  };
  for (const auto& c : cases) {
    view.FocusRow(c.Focused == 0 ? 1 : 0);
    QSignalSpy select(&model, &TWatchStockVST::SelectRowRequested);
    List().MoveEx(c.Source, c.Target);
    ASSERT_TRUE(PumpUntil([&] { return select.count() == 1; })) << c.Target;
    EXPECT_EQ(ColumnTexts(model, watchcol::Name), c.Names) << c.Target;
    EXPECT_EQ(view.FocusedRow(), c.Focused) << c.Target;
  }
}

}  // namespace
}  // namespace vantora::test
