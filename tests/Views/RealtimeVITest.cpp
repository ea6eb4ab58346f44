// The real-time VI list and its window: one row per stock and VI type, rows of stocks the
// master lacks or loses never shown, the start-time sort and its header cycle, the VI change
// rate without a base price, the minute-long glow of server changes only, and the window
// opened from the view registry (screenshot).

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QTest>

#include "App.ClientViews.h"
#include "App.ViewRegistry.h"
#include "Client.Forms.RealtimeVI.h"
#include "Client.MySettings.h"
#include "Client.VST.RealtimeVI.h"
#include "Protocols.Messages.h"
#include "ViewsTestSupport.h"

namespace vantora::test {
namespace {

using VT = TRealtimeVIType;

// Fixture for the real-time VI tests: SetUp fills the stock master, VI builds a record, Post feeds
// the shared VI collection the views watch, and Keys reads the row keys in display order.
class RealtimeVITest : public TViewsTest {
 protected:
  void SetUp() override {
    TViewsTest::SetUp();
    AddStock({"005930", "삼성전자", 10500, 10000, TMarketType::mtKOSPI, 100, 30, -20});
    AddStock({"000660", "SK하이닉스", 9800, 10000});
    AddStock({"035720", "카카오", 10100, 10000, TMarketType::mtKOSDAQ});
    // Base price 0 makes this stock's VI change rate show "0.00" in the column check below.
    AddStock({"068270", "셀트리온", 10200, 0});  // no base price
  }
  // An empty release time leaves the TimeOut column blank, as the column table expects for the
  // rows never released.
  static TRealtimeVIData VI(const char* ACode, VT AType, int64_t APrice, double ADisp,
                            const char* AStart, const char* ARelease = "") {
    TRealtimeVIData d;
    d.StockCode = ACode;
    d.VIType = AType;
    d.VIPrice = APrice;
    d.VIDispRate = ADisp;
    d.SetTimeInText(AStart);
    d.SetTimeOutText(ARelease);
    return d;
  }
  static void Post(const TRealtimeVIData& AData) {
    // A view that already exists takes this as a live change, so its row glows; a view made
    // afterwards sees the item only through LoadData.
    TRealtimeVIItems::Instance().AddOrUpdate(AData);
  }
  // Keys read as code, VI type and a trailing bar: a static VI gives "005930|0|" and a dynamic one
  // gives "005930|1|".
  static std::vector<std::string> Keys(const TRealtimeVIVST& AView) {
    std::vector<std::string> keys;
    for (int r = 0; r < AView.NodeCount(); ++r) keys.push_back(AView.RowAt(r)->Key);
    return keys;
  }
};

TEST_F(RealtimeVITest, RowsPerStockAndTypeOnlyForStocksOfTheMaster) {
  Post(VI("005930", VT::rviStatic, 11000, 10, "09:05:00"));
  Post(VI("999999", VT::rviStatic, 5000, 10, "09:01:00"));  // not in the master
  TRealtimeVIVST view;
  Check(&view);
  // Two items are posted, but only 005930 is in the master, so one key is expected.
  view.LoadData();
  EXPECT_EQ(Keys(view), std::vector<std::string>{"005930|0|"});
  EXPECT_EQ(view.HighlightLevel(0), 0);  // a loaded row does not glow

  // Each step acts, then gives the full expected key list, compared after a re-sort.
  const struct {
    const char* What;
    std::function<void()> Do;
    std::vector<std::string> Keys;
  } steps[] = {
      {"a dynamic VI of the same stock is a second row",
       [] { Post(VI("005930", VT::rviDynamic, 10800, 3, "09:02:00")); },
       {"005930|1|", "005930|0|"}},
      {"another stock's, later",
       [] { Post(VI("000660", VT::rviStatic, 9000, -10, "09:10:00")); },
       {"005930|1|", "005930|0|", "000660|0|"}},
      {"the static one released: same row",
       [] { Post(VI("005930", VT::rviStatic, 11000, 5, "09:05:00", "09:07:00")); },
       {"005930|1|", "005930|0|", "000660|0|"}},
      {"removing one leaves the other",
       [] { TRealtimeVIItems::Instance().Remove(std::string("005930|1|")); },
       {"005930|0|", "000660|0|"}},
      {"a stock that leaves the master takes its rows",
       [] { TStockItems::Instance().Remove(std::string("005930")); },
       {"000660|0|"}},
      {"a stock the master lacks gets none",
       [] { Post(VI("005930", VT::rviDynamic, 10800, 3, "09:03:00")); },
       {"000660|0|"}},
  };
  // The dynamic VI starts at 09:02 and the static one at 09:05, so the ascending start-time sort
  // puts "005930|1|" first.
  for (const auto& s : steps) {
    SCOPED_TRACE(s.What);
    s.Do();
    // Rows added by live changes are placed only by this re-sort, so it runs before every
    // comparison.
    view.SortVST(true);
    EXPECT_EQ(Keys(view), s.Keys);
  }
  // Changes from the server glow for a minute.
  EXPECT_GT(view.HighlightLevel(0), 0);
  // 60001 ms is one past a minute on the test clock, just enough for the glow of row 0 to end.
  Clock->AdvanceMs(60001);
  EXPECT_EQ(view.HighlightLevel(0), 0);
  // A server reset empties the list until the next change or load.
  TMessageManager::DefaultManager().SendMessage(TMsgClearData());
  EXPECT_EQ(view.NodeCount(), 0);
  // 035720 is in the master, so this change alone brings the list back to one row.
  Post(VI("035720", VT::rviStatic, 11000, 10, "09:20:00"));
  EXPECT_EQ(view.NodeCount(), 1);
}

TEST_F(RealtimeVITest, ColumnsAndTheStartTimeSortCycle) {
  Post(VI("035720", VT::rviDynamic, 10300, -3.5, "09:30:00"));
  Post(VI("000660", VT::rviStatic, 11000, 10, "09:01:00", "09:03:00"));
  Post(VI("068270", VT::rviStatic, 11220, 10, "09:15:00"));
  TRealtimeVIVST view;
  Check(&view);
  // The first load sorts by start time ascending with no header click.
  view.LoadData();
  EXPECT_EQ(view.LastSortColumnIndex(), vicol::TimeIn);
  EXPECT_EQ(view.LastSortDirection(), TSortDirection::sdAscending);
  EXPECT_EQ(ColumnTexts(view, vicol::TimeIn),
            (std::vector<std::string>{"09:01:00", "09:15:00", "09:30:00"}));
  // Rows run 000660 (09:01), 068270 (09:15), 035720 (09:30), so each text list is in that order.
  const struct {
    int Column;
    std::vector<std::string> Texts;
  } columns[] = {
      {vicol::Name, {"SK하이닉스", "셀트리온", "카카오"}},
      {vicol::Type, {"정적", "정적", "동적"}},
      {vicol::VIPrice, {"11,000", "11,220", "10,300"}},
      // (11000 - 10000) / 10000; no base price gives 0.
      {vicol::VIChangeRate, {"+10.00", "0.00", "+3.00"}},
      {vicol::VIDispRate, {"10.00", "10.00", "-3.50"}},
      {vicol::TimeOut, {"09:03:00", "", ""}},
  };
  // The column index is printed on a failure to name the column that differed.
  for (const auto& c : columns) EXPECT_EQ(ColumnTexts(view, c.Column), c.Texts) << c.Column;
  // Hidden by default: the joint net, change rate, candle, close and the release time.
  for (int c = 0; c < view.columnCount(); ++c)
    EXPECT_EQ(view.IsColumnVisible(c), c != 1 && c != 5 && c != 6 && c != 7 && c != 14) << c;

  // The first click on the sorted column turns it descending; the second clears the sort, which
  // leaves index -1.
  view.HeaderClick(vicol::TimeIn);
  EXPECT_EQ(ColumnTexts(view, vicol::TimeIn),
            (std::vector<std::string>{"09:30:00", "09:15:00", "09:01:00"}));
  view.HeaderClick(vicol::TimeIn);
  EXPECT_EQ(view.LastSortColumnIndex(), -1);
  // (10500 - 10000) / 10000 gives 5.0 percent; a zero base gives 0.0, not a division by zero.
  EXPECT_DOUBLE_EQ(VIChangeRate(10500, 10000), 5.0);
  EXPECT_DOUBLE_EQ(VIChangeRate(10500, 0), 0.0);
}

// Five items are posted, but 999999 is not in the master, so the tree shows 4 rows while the count
// label shows all 5.
TEST_F(RealtimeVITest, WindowFromTheRegistryCountsEveryItem) {
  Post(VI("005930", VT::rviStatic, 11000, 10, "09:05:00"));
  Post(VI("005930", VT::rviDynamic, 10600, -3, "09:06:30"));
  Post(VI("035720", VT::rviDynamic, 10400, 3, "09:12:10", "09:14:10"));
  Post(VI("000660", VT::rviStatic, 8800, -10, "09:20:45"));
  Post(VI("999999", VT::rviStatic, 5000, 10, "09:21:00"));  // counted, not shown
  RegisterClientViews();
  ASSERT_TRUE(TViewRegistry::Instance().HasView("RealtimeVIForm"));
  EXPECT_EQ(TViewRegistry::Instance().Caption("RealtimeVIForm"), "실시간 VI");
  auto* form = qobject_cast<TRealtimeVIForm*>(TViewRegistry::Instance().Open("RealtimeVIForm"));
  ASSERT_NE(form, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
  // Opening the same view again returns the window that is already open.
  EXPECT_EQ(TViewRegistry::Instance().Open("RealtimeVIForm"), form);
  EXPECT_EQ(form->windowTitle().toStdString(), "실시간 VI");
  EXPECT_EQ(form->VST()->NodeCount(), 4);
  EXPECT_EQ(form->VisibleNodeCountLabel()->text().toStdString(), "5");
  EXPECT_EQ(form->CountTimer()->interval(), 500);
  // A live start glows; the search box filters by name.
  Post(VI("068270", VT::rviStatic, 11000, 10, "09:25:00"));
  // Only the two VI rows of 005930 match the name filter.
  form->SearchBox()->setText(QString::fromUtf8("삼성"));
  EXPECT_EQ(form->VST()->NormalVisibleCount(), 2);
  form->SearchBox()->clear();
  // 600 ms lets the 500 ms count timer fire at least once before the screenshot.
  PumpFor(600);
  const QString file =
      QCoreApplication::applicationDirPath() + QStringLiteral("/realtimevi_form.png");
  ASSERT_TRUE(form->grab().save(file, "PNG"));
  std::fprintf(stderr, "screenshot (%s): %s\n", qPrintable(QGuiApplication::platformName()),
               qPrintable(file));
  // After the header toggle, the window's maximum width is no longer limited.
  form->acToggleVSTHeaderExecute();
  EXPECT_EQ(form->maximumWidth(), QWIDGETSIZE_MAX);
  form->close();
  // Closing is asynchronous, so the loop runs for up to 2 s until the form is gone and its
  // settings have been saved.
  EXPECT_TRUE(PumpUntil([] { return !TRealtimeVIForm::Assigned(); }, 2000));
  EXPECT_TRUE(TMySettings::Instance().FormsJO().contains("RealtimeVIForm"));
}

}  // namespace
}  // namespace vantora::test
