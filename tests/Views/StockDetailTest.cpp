// The per-stock grids of the chart window: binding to one stock, rebuilding on the bound
// stock's messages, the row caps and texts of the results grid, the daily and detail grids'
// change notices and the master's removal notices, the detail grid's live today row, its
// column fitting, the keyless executives and shareholder grids, and rows that cannot be
// shown.

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QTreeView>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <sstream>

#include "Client.VST.Executives.h"
#include "Client.VST.StockDetail.h"
#include "Module.VST.View.h"
#include "Platform.BaseFolder.h"
#include "Protocols.Messages.h"
#include "Utils.LogFileEx.h"
#include "ViewsTestSupport.h"

namespace vantora::test {
namespace {

constexpr const char* Samsung = "005930";
constexpr const char* Hynix = "000660";

class StockDetailTest : public TViewsTest {
 protected:
  void SetUp() override {
    TViewsTest::SetUp();
    AddStock({Samsung, "삼성전자", 10500, 10000});
    AddStock({Hynix, "SK하이닉스", 9800, 10000});
  }

  static TFinanceDataDetail Period(const std::string& ADateText, double ABiz, double ACR = 0) {
    TFinanceDataDetail d;
    d.DateText = ADateText;
    d.SalesAmt = 1000;
    d.BizProfit = ABiz;
    d.NetProfit = ABiz / 2;
    d.BizProfitCR = ACR;
    d.UpdateProps();
    return d;
  }
  static void PutCorpPerf(TFinanceDataPeriodType AType, const std::string& ACode,
                          const std::vector<TFinanceDataDetail>& APeriods) {
    TCorpPerfData d;
    d.FStockCode = ACode;
    d.FFinanceData.PeriodType = AType;
    for (size_t i = 0; i < APeriods.size() && i < TFinanceData::SlotCount; ++i)
      d.FFinanceData.Values[i] = APeriods[i];
    auto& c = AType == TFinanceDataPeriodType::ftYear ? TCorpPerfItems::InstanceYear()
                                                      : TCorpPerfItems::InstanceQuarter();
    c.AddOrUpdate(d);
  }
  static TSPSimple Day(int ADaysAgo, double AF) {
    TSPSimple s;
    s.T = IncDay(DateOf(Today()), -ADaysAgo);
    s.F = AF;
    s.K = -AF / 2;
    s.M = 10;
    s.R = -AF / 2;
    return s;
  }
  static void PutDaily(const std::string& ACode, std::vector<TSPSimple> ADays) {
    TDailySPData d;
    d.FStockCode = ACode;
    d.FSPArray = std::move(ADays);
    TDailySPItems::Instance().AddOrUpdate(d);
  }
  static TSPDetail Detail(int ADaysAgo, double AF, int64_t AClose, double ACR) {
    TSPDetail s;
    s.T = ADaysAgo < 0 ? 0 : IncDay(DateOf(Today()), -ADaysAgo);
    s.F = AF;
    s.K = -AF;
    s.C = AClose;
    s.CR = ACR;
    s.V = 12345;
    return s;
  }
  static void PutDetail(const std::string& ACode, std::vector<TSPDetail> ARows) {
    TSPDetails d;
    d.StockCode = ACode;
    d.Arrays = std::move(ARows);
    TSPDetailItems::Instance().AddOrUpdate(d);
  }
  static void Tick(const std::string& ACode, int32_t AClose) {
    auto stock = TStockItems::Instance().StockItem(ACode);
    TNetCheData che;
    che.SC = ACode;
    che.Candle = stock->Candle();
    che.Candle.C = AClose;
    che.Candle.H = std::max(che.Candle.H, AClose);
    che.Candle.V += 10;
    TStockItems::Instance().UpdateCheData(che);
  }
  static std::string Cell(const QAbstractItemModel& AModel, int ARow, int AColumn,
                          int ARole = Qt::DisplayRole) {
    return AModel.index(ARow, AColumn).data(ARole).toString().toStdString();
  }
  static uint32_t Rgb(const QAbstractItemModel& AModel, int ARow, int AColumn, int ARole) {
    return AModel.index(ARow, AColumn).data(ARole).toUInt();
  }
  // Lines of every log file that hold a text.
  int LogLinesWith(const std::string& AText) {
    FlushLogs();
    int n = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(BaseFolder() / "logs")) {
      if (!e.is_regular_file()) continue;
      std::ifstream in(e.path());
      std::string line;
      while (std::getline(in, line))
        if (line.find(AText) != std::string::npos) ++n;
    }
    return n;
  }
};

// ---- binding

TEST_F(StockDetailTest, BindingFollowsTheMasterOnlyWhereTheGridNeedsIt) {
  PutDaily(Samsung, {Day(1, 100), Day(2, 200)});
  TExecutivesData e;
  e.StockCode = "999999";
  e.details = {{"대표이사", "홍길동", 10, "경영"}};
  TExecutivesItems::Instance().AddOrUpdate(e);

  struct TCase {
    const char* Name;
    std::function<std::unique_ptr<TStockDetailVSTBase>()> Make;
    std::string Code;
    std::string BoundAfter;
    int Rows;
  };
  const std::vector<TCase> cases = {
      {"daily, known", [] { return std::make_unique<TStockDailySPVST>(); }, Samsung, Samsung, 2},
      {"daily, not in the master", [] { return std::make_unique<TStockDailySPVST>(); }, "999999",
       "", 0},
      {"detail, empty", [] { return std::make_unique<TSPDetailVST>(); }, "", "", 0},
      {"executives, not in the master", [] { return std::make_unique<TExecutivesVST>(); }, "999999",
       "999999", 1},
      {"shareholders, no item", [] { return std::make_unique<TMajorStockHolderVST>(); }, "123456",
       "123456", 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto v = c.Make();
    Check(v.get());
    v->SetStockCode(c.Code);
    EXPECT_EQ(v->StockCode(), c.BoundAfter);
    EXPECT_EQ(v->NodeCount(), 0);  // writing the code loads nothing
    v->LoadData();
    EXPECT_EQ(v->NodeCount(), c.Rows);
    EXPECT_EQ(v->FilteredCount(), 0);
    EXPECT_EQ(v->NormalVisibleCount(), 0);
  }
}

TEST_F(StockDetailTest, RewritingTheBoundCodeKeepsTheRowsAndAnUnknownCodeUnbinds) {
  PutDaily(Samsung, {Day(1, 100), Day(2, 200)});
  TStockDailySPVST v;
  Check(&v);
  v.SetStockCode(Samsung);
  v.LoadData();
  const TVSTRow* first = v.RowAt(0);
  v.SetStockCode(Samsung);
  EXPECT_EQ(v.NodeCount(), 2);
  EXPECT_EQ(v.RowAt(0), first);
  EXPECT_EQ(v.StockItem(), TStockItems::Instance().Find(Samsung));
  v.SetStockCode("999999");
  EXPECT_EQ(v.NodeCount(), 0);
  EXPECT_TRUE(v.StockCode().empty());
  EXPECT_EQ(v.StockItem(), nullptr);
  // Unbound, the grid ignores notices of every stock.
  TMessageManager::DefaultManager().SendMessage(TMsgStockDailySPReceived(std::string()));
  EXPECT_EQ(v.NodeCount(), 0);
}

// ---- corporate results

TEST_F(StockDetailTest, ResultsGridCapsYearsAndQuartersAndOrdersQuartersFirst) {
  using P = TFinanceDataPeriodType;
  PutCorpPerf(P::ftYear, Samsung,
              {Period("2025/12", 10), Period("2024/12", 20), Period("2023/12", 30),
               Period("2022/12", 40), Period("2021/12", 50), Period("2020/12", 60)});
  PutCorpPerf(P::fdQurter, Samsung,
              {Period("2025/09", 1), Period("2025/06", 2), Period("2025/03", 3),
               Period("2024/12", 4), Period("2024/09", 5), Period("2024/06", 6)});
  TCorpPerfSPVST v;
  Check(&v);
  v.SetStockCode(Samsung);
  TMessageManager::DefaultManager().SendMessage(TMsgCorpPerfYrItemReceived(std::string(Samsung)));
  EXPECT_EQ(v.NodeCount(), 4 + 5);
  EXPECT_EQ(ColumnTexts(v, 0),
            (std::vector<std::string>{"2025/09", "2025/06", "2025/03", "2024/12", "2024/09", "2025",
                                      "2024", "2023", "2022"}));
  EXPECT_EQ(Rgb(v, 0, 0, TVSTRole::Background), MakeRgb(0xDE, 0xEB, 0xF7));
  EXPECT_EQ(Rgb(v, 5, 0, TVSTRole::Background), clDetailZebra);

  // The server drops a quarter: its row goes, the rows that stay keep their nodes.
  const TVSTRow* kept = v.RowByKey(TCorpPerfSPVST::RowKey(P::fdQurter, "2025/06"));
  PutCorpPerf(P::fdQurter, Samsung,
              {Period("2025/06", 2), Period("2025/03", 3), Period("2024/12", 4)});
  TMessageManager::DefaultManager().SendMessage(TMsgCorpPerfQtItemReceived(std::string(Samsung)));
  EXPECT_FALSE(v.Exists(TCorpPerfSPVST::RowKey(P::fdQurter, "2025/09")));
  EXPECT_EQ(v.RowByKey(TCorpPerfSPVST::RowKey(P::fdQurter, "2025/06")), kept);
  EXPECT_EQ(v.NodeCount(), 4 + 3);

  // Entries without a period or without figures give no row; another stock's notice is no
  // reload.
  PutCorpPerf(P::fdQurter, Samsung, {Period("", 5), Period("2025/03", 0)});
  TFinanceDataDetail empty = Period("2025/06", 0);
  empty.SalesAmt = 0;
  PutCorpPerf(P::fdQurter, Samsung, {Period("", 5), empty});
  TMessageManager::DefaultManager().SendMessage(TMsgCorpPerfQtItemReceived(std::string(Hynix)));
  EXPECT_EQ(v.NodeCount(), 4 + 3);
  TMessageManager::DefaultManager().SendMessage(TMsgCorpPerfQtItemReceived(std::string(Samsung)));
  EXPECT_EQ(v.NodeCount(), 4);
}

TEST_F(StockDetailTest, ResultsGridTexts) {
  struct TCase {
    double CR;
    std::string Text;
    TRgb Color;
  };
  const std::vector<TCase> cases = {
      {999999, "흑자전환", clRise}, {999998, "적자전환", clFall}, {0, "", 0},
      {12.34, "12.3%", clRise},     {-5, "-5.0%", clFall},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.CR);
    EXPECT_EQ(TCorpPerfSPVST::ChangeRateText(c.CR), c.Text);
    EXPECT_EQ(TCorpPerfSPVST::ChangeRateColor(c.CR), c.Color);
  }
  PutCorpPerf(TFinanceDataPeriodType::ftYear, Samsung, {Period("2025/12", -1234.56, 999998)});
  TCorpPerfSPVST v;
  v.SetStockCode(Samsung);
  v.LoadData();
  ASSERT_EQ(v.NodeCount(), 1);
  EXPECT_EQ(Cell(v, 0, 1), "-1,234.6");
  EXPECT_EQ(Rgb(v, 0, 1, TVSTRole::TextColor), clFall);
  EXPECT_EQ(Cell(v, 0, 2), "적자전환");
  EXPECT_EQ(Rgb(v, 0, 2, TVSTRole::TextColor), clFall);
  EXPECT_EQ(Cell(v, 0, 3), "-617.3");
  EXPECT_EQ(v.headerData(1, Qt::Horizontal).toString().toStdString(), "영업이익 (억원)");
  EXPECT_EQ(v.headerData(1, Qt::Horizontal, TVSTRole::Background).toUInt(), clDetailHeader);
  EXPECT_EQ(v.headerData(1, Qt::Horizontal, TVSTRole::TextColor).toUInt(), clWhite);
}

// ---- daily supply and demand

TEST_F(StockDetailTest, DailyGridFollowsItsItemOfTheBoundStock) {
  PutDaily(Samsung, {Day(1, 100), Day(0, -300)});
  TStockDailySPVST v;
  Check(&v);
  v.SetStockCode(Samsung);
  TMessageManager::DefaultManager().SendMessage(TMsgStockDailySPReceived(std::string(Samsung)));
  ASSERT_EQ(v.NodeCount(), 2);
  // Earlier days first.
  EXPECT_EQ(ColumnTexts(v, 0), (std::vector<std::string>{"12.10.", "12.11."}));
  EXPECT_EQ(Cell(v, 1, 2), "-300");
  EXPECT_EQ(Rgb(v, 1, 2, TVSTRole::TextColor), clFall);
  EXPECT_EQ(Cell(v, 0, 1), "10");

  // An add or update of the bound stock's item adds rows without a sweep; a day without a
  // date is skipped.
  TSPSimple noDate = Day(3, 5);
  noDate.T = 0;
  PutDaily(Samsung, {Day(2, 50), noDate});
  PumpFor(1);  // new rows are sorted when the loop turns
  EXPECT_EQ(v.NodeCount(), 3);
  EXPECT_EQ(ColumnTexts(v, 0).front(), "12.09.");
  // Another stock's item changes nothing; a whole-list load sweeps.
  PutDaily(Hynix, {Day(1, 1)});
  EXPECT_EQ(v.NodeCount(), 3);
  TMessageManager::DefaultManager().SendMessage(TMsgCustomItemsLoaded(16));
  EXPECT_EQ(v.NodeCount(), 1);
  // A server reset empties the rows and keeps the binding.
  TMessageManager::DefaultManager().SendMessage(TMsgClearData());
  EXPECT_EQ(v.NodeCount(), 0);
  EXPECT_EQ(v.StockCode(), Samsung);
  // The bound stock's item removed: cleared and unbound.
  v.LoadData();
  TDailySPItems::Instance().Remove(std::string(Samsung));
  EXPECT_EQ(v.NodeCount(), 0);
  EXPECT_TRUE(v.StockCode().empty());
}

// A stock that leaves the master clears and unbinds the daily and detail grids only when it
// is their bound stock; the results grid keeps its rows.
TEST_F(StockDetailTest, RemovalFromTheMasterClearsOnlyTheGridsOfThatStock) {
  PutDaily(Samsung, {Day(1, 100)});
  PutDetail(Samsung, {Detail(1, 100, 10000, 1.5)});
  PutCorpPerf(TFinanceDataPeriodType::ftYear, Samsung, {Period("2025/12", 10)});
  struct TCase {
    const char* Removed;
    bool Cleared;
  };
  for (const TCase& c : {TCase{Hynix, false}, TCase{Samsung, true}}) {
    SCOPED_TRACE(c.Removed);
    TStockDailySPVST daily;
    TSPDetailVST detail;
    TCorpPerfSPVST perf;
    for (TStockDetailVSTBase* v :
         std::initializer_list<TStockDetailVSTBase*>{&daily, &detail, &perf}) {
      v->SetStockCode(Samsung);
      v->LoadData();
      ASSERT_EQ(v->NodeCount(), 1);
    }
    TStockItems::Instance().Remove(std::string(c.Removed));
    for (TStockDetailVSTBase* v :
         {static_cast<TStockDetailVSTBase*>(&daily), static_cast<TStockDetailVSTBase*>(&detail)}) {
      EXPECT_EQ(v->NodeCount(), c.Cleared ? 0 : 1);
      EXPECT_EQ(v->StockCode(), c.Cleared ? "" : Samsung);
    }
    EXPECT_EQ(perf.NodeCount(), 1);
    EXPECT_EQ(perf.StockCode(), Samsung);
  }
}

// ---- supply and demand detail

TEST_F(StockDetailTest, DetailGridShowsTodaysRowLiveAndOlderRowsAsStored) {
  // The day in progress comes without a time: it takes the stock's last trade time.
  auto stock = TStockItems::Instance().Find(Samsung);
  TSPData sp = stock->SPData();
  sp.T = Today();
  stock->SetSPData(sp);
  PutDetail(Samsung, {Detail(-1, 500, 0, 0), Detail(1, -200, 9900, -1.25)});
  TSPDetailVST v;
  Check(&v);
  v.SetStockCode(Samsung);
  v.LoadData();
  ASSERT_EQ(v.NodeCount(), 2);
  EXPECT_EQ(ColumnTexts(v, 0), (std::vector<std::string>{"2026-12-10", "2026-12-11"}));
  const int close = TSPDetailVST::ColumnClose, rate = TSPDetailVST::ColumnChangeRate;
  EXPECT_EQ(Cell(v, 0, close), "9,900");
  EXPECT_EQ(Cell(v, 0, rate), "-1.25%");
  EXPECT_EQ(Rgb(v, 0, rate, TVSTRole::TextColor), clFall);
  EXPECT_EQ(Cell(v, 1, close), "10,500");
  EXPECT_EQ(Cell(v, 1, rate), "+5.00%");
  EXPECT_EQ(Cell(v, 1, 2), "+500");
  EXPECT_EQ(Cell(v, 0, 2), "-200");
  EXPECT_EQ(Cell(v, 0, 5), "0");  // zero is shown
  EXPECT_EQ(Cell(v, 0, 19), "12,345");
  Tick(Samsung, 9500);
  EXPECT_EQ(Cell(v, 1, close), "9,500");
  EXPECT_EQ(Cell(v, 1, rate), "-5.00%");
  EXPECT_EQ(Cell(v, 0, close), "9,900");
  EXPECT_GE(v.DirtyCount(), 1);  // the today row repaints on the tick
  // Zebra rows and the four fixed column colours; the plain header.
  EXPECT_EQ(Rgb(v, 0, 5, TVSTRole::Background), clDetailZebra);
  EXPECT_FALSE(v.index(1, 5).data(TVSTRole::Background).isValid());
  EXPECT_EQ(Rgb(v, 1, 2, TVSTRole::Background), MakeRgb(0xFF, 0xFF, 0xC1));
  EXPECT_EQ(Rgb(v, 1, 12, TVSTRole::Background), MakeRgb(0xDF, 0xF2, 0xFF));
  EXPECT_FALSE(v.headerData(0, Qt::Horizontal, TVSTRole::Background).isValid());
  // The bound stock's item removed: cleared and unbound.
  TSPDetailItems::Instance().Remove(std::string(Samsung));
  EXPECT_EQ(v.NodeCount(), 0);
  EXPECT_TRUE(v.StockCode().empty());
}

TEST_F(StockDetailTest, DetailColumnsAndTheirFitting) {
  TSPDetailVST v;
  ASSERT_EQ(v.columnCount(), 20);
  std::vector<int> shown;
  for (int c = 0; c < v.columnCount(); ++c)
    if (v.IsColumnVisible(c)) shown.push_back(c);
  EXPECT_EQ(shown, (std::vector<int>{0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 17, 18, 19}));
  EXPECT_EQ(v.ColumnPosition(17), 1);
  EXPECT_EQ(v.ColumnPosition(13), 17);
  EXPECT_EQ(v.ColumnWidth(0), 100);
  EXPECT_EQ(v.ColumnWidth(18), 80);
  EXPECT_EQ(v.ColumnWidth(7), 84);

  struct TCase {
    std::vector<int> Min;
    int Header;
    std::vector<int> Widths;
  };
  const std::vector<TCase> cases = {
      {{84, 84, 84, 84, 84}, 500, {95, 95, 95, 95, 98}},  // E 58: 11 each, 3 more to the last
      {{100, 100}, 223, {100, 101}},                      // |E| < n: all to the last
      {{100, 100, 100}, 300, {100, 100, 100}},            // E -22: kept, the tree scrolls
      {{100, 100}, 221, {100, 100}},                      // E -1 as well
      {{}, 500, {}},
  };
  for (const TCase& c : cases) EXPECT_EQ(TVSTBase::SpringColumnWidths(c.Min, c.Header), c.Widths);

  // On a tree: the shown columns fill the header less 22 pixels.
  QTreeView tree;
  tree.resize(1600, 300);
  TVSTView view(&tree, &v);
  tree.show();
  view.ExecSpringColumnsFull();
  int sum = 0;
  for (int c = 0; c < v.columnCount(); ++c)
    if (!tree.isColumnHidden(c)) sum += tree.header()->sectionSize(c);
  EXPECT_EQ(sum, tree.header()->width() - 22);
  EXPECT_GE(tree.header()->sectionSize(0), 100);
}

// ---- executives and shareholders

TEST_F(StockDetailTest, KeylessGridsReloadOnEveryNoticeOfTheBoundStock) {
  TExecutivesData e;
  e.StockCode = Samsung;
  e.details = {{"대표이사", "김하늘", 0, "경영"}, {"사내이사", "이바다", 1500, "재무"}};
  TExecutivesItems::Instance().AddOrUpdate(e);
  TExecutivesVST v;
  Check(&v);
  v.SetStockCode(Samsung);
  v.LoadData();
  ASSERT_EQ(v.NodeCount(), 2);
  EXPECT_EQ(Cell(v, 0, 2), "");  // a zero count is an empty cell
  EXPECT_EQ(Cell(v, 1, 2), "1,500");
  // The server's order stays whatever the header says.
  v.HeaderClick(1);
  v.HeaderClick(1);
  EXPECT_EQ(ColumnTexts(v, 1), (std::vector<std::string>{"김하늘", "이바다"}));
  // A second notice replaces the rows, no duplicates.
  e.details.push_back({"감사", "박구름", 10, "회계"});
  TExecutivesItems::Instance().AddOrUpdate(e);
  EXPECT_EQ(ColumnTexts(v, 1), (std::vector<std::string>{"김하늘", "이바다", "박구름"}));
  // Other stocks and other data ids leave it alone.
  e.StockCode = Hynix;
  TExecutivesItems::Instance().AddOrUpdate(e);
  TMajorStockHolderData h;
  h.StockCode = Samsung;
  h.details = {{"최대주주", "본인", "법인", 1000, 20.5, 0, 0}};
  TMajorStockHolderItems::Instance().AddOrUpdate(h);
  EXPECT_EQ(v.NodeCount(), 3);
  // A server data reset leaves the rows (it does not reset these data sets).
  TMessageManager::DefaultManager().SendMessage(TMsgClearData());
  EXPECT_EQ(ColumnTexts(v, 1), (std::vector<std::string>{"김하늘", "이바다", "박구름"}));
  // Removed: empty, still bound.
  TExecutivesItems::Instance().Remove(std::string(Samsung));
  EXPECT_EQ(v.NodeCount(), 0);
  EXPECT_EQ(v.StockCode(), Samsung);

  TMajorStockHolderVST holders;
  Check(&holders);
  holders.SetStockCode(Samsung);
  holders.LoadData();
  ASSERT_EQ(holders.NodeCount(), 1);
  EXPECT_EQ(Cell(holders, 0, 4), "20.50%");
  EXPECT_EQ(Cell(holders, 0, 6), "");
  EXPECT_FALSE(holders.IsColumnVisible(2));
  EXPECT_EQ(holders.headerData(0, Qt::Horizontal, TVSTRole::Background).toUInt(), clDetailHeader);
}

// A record with a number that cannot be shown (NaN, infinity from a bad feed) is skipped
// with one log line; the other rows stay.
TEST_F(StockDetailTest, RowsThatCannotBeShownAreSkippedWithOneLogLine) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  TSPSimple bad = Day(2, 1);
  bad.R = std::numeric_limits<double>::infinity();
  PutDaily(Samsung, {Day(1, 100), bad});
  TSPDetail badDetail = Detail(2, 1, 100, nan);
  PutDetail(Samsung, {Detail(1, 100, 10000, 1.5), badDetail});
  TMajorStockHolderData h;
  h.StockCode = Samsung;
  h.details = {{"가", "본인", "법인", 1, nan, 0, 0}, {"나", "특수관계인", "개인", 1, 2, 0, 0}};
  TMajorStockHolderItems::Instance().AddOrUpdate(h);

  TStockDailySPVST daily;
  TSPDetailVST detail;
  TMajorStockHolderVST holders;
  for (TStockDetailVSTBase* v :
       std::initializer_list<TStockDetailVSTBase*>{&daily, &detail, &holders}) {
    v->SetStockCode(Samsung);
    v->LoadData();
    EXPECT_EQ(v->NodeCount(), 1);
  }
  EXPECT_EQ(LogLinesWith("TStockDailySPVST|행 건너뜀|StockCode=005930"), 1);
  EXPECT_EQ(LogLinesWith("TSPDetailVST|행 건너뜀|StockCode=005930"), 1);
  EXPECT_EQ(LogLinesWith("TMajorStockHolderVST|행 건너뜀|StockCode=005930"), 1);
}

}  // namespace
}  // namespace vantora::test
