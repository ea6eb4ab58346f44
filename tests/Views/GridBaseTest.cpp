// The grid base's declarative columns and its stock code index: a column table answers
// headers, widths, positions, visibility and cells; rows keyed by something other than the
// stock code still follow live ticks and stock removals; rows without a stock are kept and
// never filtered. The shared cell painter: a selected row's text on a cell's own fill, and
// numbers that do not fit their cell.

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QScrollBar>
#include <QTest>
#include <QTreeView>

#include "App.Startup.h"
#include "CellTexts.h"
#include "Module.VST.KeyedList.h"
#include "Module.VST.View.h"
#include "Platform.Diagnostics.h"
#include "Protocols.Messages.h"
#include "ViewsTestSupport.h"

namespace vantora::test {
namespace {

// A row keyed by an event id, with a stock or none.
struct TEventRow : TStockRow {
  int Amount = 0;
};

const TVSTColumns& EventColumns() {
  using C = TColumnOf<TEventRow>;
  using A = TColumnAlign;
  static const TVSTColumns columns = {
      C("종목명", 90).Stock(TStockField::Name),
      C("수량", 60, A::Right)
          .At(2)
          .Text([](const TEventRow& R) {
            return TVSTBase::GetCommaValueText(R.Amount, 0, false, "", false);
          })
          .Sort([](const TEventRow& R) { return R.Amount; })
          .Color([](const TEventRow& R) -> TRgb { return R.Amount < 0 ? clFall : 0; })
          .Bold([](const TEventRow& R) { return R.Amount > 100; })
          .Flash([](const TEventRow& R) { return R.Amount == 7; }),
      C("키", 50, A::Center).At(1).Header(A::Left).Text([](const TEventRow& R) { return R.Key; }),
      C("현재가", 60, A::Right).Stock(TStockField::Close).InDebug(),
      C("메모", 70).Hidden().Role([](const TEventRow&, int ARole) {
        return ARole == TVSTRole::StaticText ? QVariant(QStringLiteral("*")) : QVariant();
      }),
  };
  return columns;
}

class TEventVST : public TKeyedListVST {
 public:
  TEventVST() {
    SetColumns(EventColumns());
    SubscribeStockMessages();
  }
  ~TEventVST() override { UnsubscribeAll(); }
  int Add(const std::string& AKey, const std::string& ACode, int AAmount, bool AHighlight = false) {
    const TStockItemPtr stock = TStockItems::Instance().StockItem(ACode);
    const int row = AddOrUpdateRow(AKey, stock, AHighlight, [&](TStockRow& ARow) {
      static_cast<TEventRow&>(ARow).Amount = AAmount;
    });
    FilterRow(row);
    return row;
  }
  void Mark(const std::string& AKey) { FMarked = AKey; }

 protected:
  std::unique_ptr<TStockRow> NewRow() const override { return std::make_unique<TEventRow>(); }
  TRgb NameMark(const TVSTRow& ARow) const override {
    return ARow.Key == FMarked ? clChartCapture : 0;
  }

 private:
  std::string FMarked;
};

class GridBaseTest : public TViewsTest {
 protected:
  void SetUp() override {
    TViewsTest::SetUp();
    AddStock({"005930", "삼성전자", 10500, 10000});
    AddStock({"000660", "SK하이닉스", 9800, 10000, TMarketType::mtKOSDAQ});
  }
};

TEST_F(GridBaseTest, ColumnTableAnswersHeadersLayoutAndCells) {
  TEventVST v;
  Check(&v);
  v.Add("e1", "005930", 7);
  v.Add("e2", "000660", -3);
  ASSERT_EQ(v.columnCount(), 5);
  EXPECT_EQ(v.headerData(1, Qt::Horizontal).toString(), QString::fromUtf8("수량"));
  EXPECT_EQ(v.headerData(2, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>(),
            Qt::AlignLeft | Qt::AlignVCenter);
  EXPECT_EQ(v.index(0, 2).data(Qt::TextAlignmentRole).value<Qt::Alignment>(),
            Qt::AlignHCenter | Qt::AlignVCenter);
  struct TLayout {
    int Column, Pos, Width;
    bool Visible;
  };
  const TLayout layout[] = {
      {0, 0, 90, true}, {1, 2, 60, true}, {2, 1, 50, true}, {3, 3, 60, false}, {4, 4, 70, false}};
  for (const TLayout& l : layout) {
    SCOPED_TRACE(l.Column);
    EXPECT_EQ(v.ColumnPosition(l.Column), l.Pos);
    EXPECT_EQ(v.ColumnWidth(l.Column), l.Width);
    EXPECT_EQ(v.IsColumnVisible(l.Column), l.Visible);
  }
  v.ToggleDebugHeaderVisible();
  EXPECT_TRUE(v.IsColumnVisible(3));
  EXPECT_FALSE(v.IsColumnVisible(4));

  // Callback cells, the stock field cells, and the roles the callbacks leave alone.
  const int e1 = v.RowOf("e1"), e2 = v.RowOf("e2");
  EXPECT_EQ(v.index(e1, 1).data().toString(), QStringLiteral("7"));
  EXPECT_EQ(v.index(e2, 1).data(TVSTRole::Sort).toDouble(), -3);
  EXPECT_EQ(v.index(e2, 1).data(TVSTRole::TextColor).toUInt(), clFall);
  EXPECT_FALSE(v.index(e1, 1).data(TVSTRole::TextColor).isValid());
  EXPECT_FALSE(v.index(e1, 1).data(TVSTRole::Bold).isValid());
  EXPECT_EQ(v.index(e1, 1).data(TVSTRole::InsetBackground).toUInt(), clChangeFlash);
  EXPECT_FALSE(v.index(e2, 1).data(TVSTRole::InsetBackground).isValid());
  EXPECT_EQ(v.index(e1, 2).data().toString(), QStringLiteral("e1"));
  EXPECT_EQ(v.index(e1, 0).data().toString(), QString::fromUtf8("삼성전자"));
  EXPECT_EQ(v.index(e2, 0).data(TVSTRole::TextColor).toUInt(), clKosdaqName);
  EXPECT_EQ(v.index(e1, 3).data().toString(), QStringLiteral("10,500"));
  EXPECT_EQ(v.index(e1, 4).data(TVSTRole::StaticText).toString(), QStringLiteral("*"));
  EXPECT_FALSE(v.index(e1, 4).data().isValid());

  // The mark colours the name cell until a highlight runs over it.
  v.Mark("e2");
  EXPECT_EQ(v.index(e2, 0).data(TVSTRole::Background).toUInt(), clChartCapture);
  v.Add("e3", "000660", 1, true);
  const int e3 = v.RowOf("e3");
  v.Mark("e3");
  EXPECT_EQ(v.index(e3, 0).data(TVSTRole::Background).toUInt(), BlendRgb(clRise, clWhite, 100));
  EXPECT_EQ(v.index(e3, 0).data(TVSTRole::TextColor).toUInt(), clWhite);
  Clock->AdvanceMs(60001);
  EXPECT_EQ(v.index(e3, 0).data(TVSTRole::Background).toUInt(), clChartCapture);
  // Header-click sort by the callback's sort value.
  v.HeaderClick(1);
  EXPECT_EQ(ColumnTexts(v, 2), (std::vector<std::string>{"e2", "e3", "e1"}));
}

TEST_F(GridBaseTest, StockIndexFollowsTicksAndRemovalsWhateverTheKey) {
  TEventVST v;
  Check(&v);
  v.SetAutoSortEnabled(false);
  v.Add("a", "005930", 1);
  v.Add("b", "005930", 2);
  v.Add("c", "000660", 3);
  v.Add("d", "", 4);  // no stock: kept
  ASSERT_EQ(v.NodeCount(), 4);
  ASSERT_NE(v.RowsOfStock("005930"), nullptr);
  EXPECT_EQ(v.RowsOfStock("005930")->size(), 2u);
  EXPECT_EQ(v.RowsOfStock(""), nullptr);
  EXPECT_EQ(v.IndexedStockCount(), 2u);

  // A tick of a stock marks each of its rows.
  TMessageManager::DefaultManager().SendMessage(
      TMsgRTCandleChanged(TStockItems::Instance().StockItem("005930")));
  EXPECT_EQ(v.DirtyCount(), 2);
  QSignalSpy changed(&v, &QAbstractItemModel::dataChanged);
  v.FlushDirtyRows();
  ASSERT_EQ(changed.count(), 1);
  EXPECT_EQ(changed[0][0].toModelIndex().row(), 0);
  EXPECT_EQ(changed[0][1].toModelIndex().row(), 1);

  // A replaced stock object is followed by every row of the code.
  auto& master = TStockItems::Instance();
  auto other = ReplaceStock("005930");
  EXPECT_EQ(v.RowByKey("a")->Stock, other);
  EXPECT_EQ(v.RowByKey("b")->Stock, other);

  // A search never hides the row without a stock, and the counts leave it out.
  v.Filter(std::string("하이닉스"));
  EXPECT_FALSE(v.RowByKey("d")->Filtered);
  EXPECT_TRUE(v.RowByKey("a")->Filtered);
  EXPECT_FALSE(v.RowByKey("c")->Filtered);
  EXPECT_EQ(v.FilteredCount() + v.NormalVisibleCount(), 3);

  // Removing the stock removes both of its rows, whatever their keys.
  master.Remove(std::string("005930"));
  EXPECT_EQ(v.NodeCount(), 2);
  EXPECT_FALSE(v.Exists("a"));
  EXPECT_FALSE(v.Exists("b"));
  EXPECT_EQ(v.RowsOfStock("005930"), nullptr);
  EXPECT_EQ(v.RowOf("c"), 0);
  EXPECT_EQ(v.RowOf("d"), 1);
  v.Clear();
  EXPECT_EQ(v.IndexedStockCount(), 0u);
}

TEST_F(GridBaseTest, RowBandsUnderEveryFifthRowUnlessTurnedOff) {
  TEventVST v;
  // "k" put in front of a number; GCC's copy-size warning here is a false positive.
  VANTORA_STRING_COPY_FALSE_POSITIVE_BEGIN
  for (int i = 0; i < 10; ++i) v.Add("k" + std::to_string(i), "", i);
  VANTORA_STRING_COPY_FALSE_POSITIVE_END
  std::vector<int> bands;
  for (int r = 0; r < v.NodeCount(); ++r)
    if (v.index(r, 1).data(TVSTRole::RowBand).toBool()) bands.push_back(r);
  EXPECT_EQ(bands, (std::vector<int>{4, 9}));
  v.SetRowBands(false);
  EXPECT_FALSE(v.index(4, 1).data(TVSTRole::RowBand).toBool());
}

// ---- the cell painter

TEST_F(GridBaseTest, SelectedRowDrawsItsTextReadableOnACellsOwnFill) {
  TEventVST v;
  Check(&v);
  v.Add("k0", "005930", 5);
  v.Add("k1", "000660", 6);
  v.Mark("k0");  // the name cell gets a light fill of its own
  QTreeView tree;
  tree.resize(400, 200);
  TVSTView view(&tree, &v);
  tree.show();
  view.FocusRow(0);
  const QImage shot = tree.viewport()->grab().toImage();
  const auto pixels = [&](int AColumn, const std::function<bool(int AGray)>& AIs) {
    const QRect r = tree.visualRect(v.index(0, AColumn)).adjusted(3, 2, -3, -2);
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) n += AIs(qGray(shot.pixel(x, y)));
    return n;
  };
  // The name is dark on its light fill, not the selection's white.
  EXPECT_GT(pixels(0, [](int g) { return g < 110; }), 10);
  // A cell of the row without a fill of its own keeps the selection's colours.
  EXPECT_EQ(pixels(1, [](int g) { return g < 40; }), 0);
  EXPECT_GT(pixels(1, [](int g) { return g > 200; }), 5);
}

TEST_F(GridBaseTest, NumbersAreNeverCutIntoOtherNumbers) {
  const QFont appFont = QApplication::font();
  InitKoreanFont();  // the font the program draws with
  TEventVST v;
  Check(&v);
  v.Add("k0", "005930", -1005875);
  v.Add("k1", "000660", 184500);
  v.Add("k2", "", 7);
  const int amount = 1;  // the number column, 60 pixels
  int numbers = 0, shortened = 0;
  {
    // The window has room right of its columns: the column widens to its widest number.
    QTreeView tree;
    tree.resize(500, 200);
    TVSTView view(&tree, &v);
    tree.show();
    ASSERT_TRUE(PumpUntil([&] { return tree.header()->sectionSize(amount) > 60; }));
    PumpFor(100);
    EXPECT_EQ(CutNumberCells(tree, &numbers, &shortened), std::vector<std::string>{});
    EXPECT_EQ(numbers, 3);
    EXPECT_EQ(shortened, 0);
  }
  {
    // No room: the number is shortened at the right, so its sign stays and the ellipsis
    // shows that it is not whole.
    QTreeView tree;
    TVSTView view(&tree, &v);
    tree.resize(190 + tree.verticalScrollBar()->sizeHint().width() + 2 * tree.frameWidth(), 200);
    tree.show();
    PumpFor(200);
    ASSERT_LE(tree.viewport()->width() - tree.header()->length(), 0);
    EXPECT_EQ(tree.header()->sectionSize(amount), 60);
    EXPECT_EQ(CutNumberCells(tree, &numbers, &shortened), std::vector<std::string>{});
    EXPECT_EQ(numbers, 3);
    EXPECT_GE(shortened, 1);
  }
  {
    // A column a person narrowed keeps its width.
    QTreeView tree;
    tree.resize(500, 200);
    TVSTView view(&tree, &v);
    tree.show();
    ASSERT_TRUE(PumpUntil([&] { return tree.header()->sectionSize(amount) > 60; }));
    QHeaderView* h = tree.header();
    const int edge = h->sectionViewportPosition(amount) + h->sectionSize(amount) - 1;
    QTest::mousePress(h->viewport(), Qt::LeftButton, {}, QPoint(edge, 10));
    QTest::mouseMove(h->viewport(), QPoint(edge - 30, 10));
    QTest::mouseRelease(h->viewport(), Qt::LeftButton, {}, QPoint(edge - 30, 10));
    const int narrowed = h->sectionSize(amount);
    ASSERT_LT(narrowed, 60);
    PumpFor(200);
    EXPECT_EQ(h->sectionSize(amount), narrowed);
    EXPECT_EQ(CutNumberCells(tree, &numbers, &shortened), std::vector<std::string>{});
  }
  QApplication::setFont(appFont);
}

}  // namespace
}  // namespace vantora::test
