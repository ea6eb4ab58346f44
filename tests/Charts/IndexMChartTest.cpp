// The index minute chart window ("지수분차트"): its summary grid, the day-candle glyph, and the
// loadItems calls it makes into the page (a recording page, then the local server's own).

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QTest>
#include <QTreeView>
#include <boost/json.hpp>

#include "App.ViewRegistry.h"
#include "ChartsTestSupport.h"
#include "Client.Forms.IndexMChart.h"
#include "Client.MySettings.h"
#include "Client.VST.IndexSummary.h"
#include "Data.Items.Index.h"
#include "Data.Items.Market.h"
#include "DevServer.Http.h"
#include "DevServer.Options.h"
#include "DevServer.Sim.h"
#include "Module.PageHost.h"
#include "Protocols.Messages.h"
#include "Shared.Data.Items.h"
#include "WindowShots.h"

namespace vantora::test {
namespace {

namespace json = boost::json;

// Builds one composite index record for a market code from open, high, low, close, time, change
// and rate. Volume is fixed at 1000, so every field is non-zero unless a test zeroes one on
// purpose, as the loop after the candle cases does.
TCompositeIndexData Index(const std::string& ACode, double AO, double AH, double AL, double AC,
                          TDateTime AT, double ACH = 0, double ACR = 0) {
  TCompositeIndexData d;
  d.Upcode = ACode;
  d.O = AO;
  d.H = AH;
  d.L = AL;
  d.C = AC;
  d.V = 1000;
  d.T = AT;
  d.CH = ACH;
  d.CR = ACR;
  return d;
}

// SetUp fixes the clock after the base setup. TearDown closes every window and waits for the
// single form to go before it drops that clock and tears down the base.
class IndexMChartTest : public TChartsTest {
 protected:
  void SetUp() override {
    TChartsTest::SetUp();
    // A fake clock at one fixed moment, so Now() and Date() give the same values on every run.
    Clock = std::make_unique<TFakeClock>(EncodeDateTime(2026, 12, 11, 10, 30, 0, 0));
  }
  void TearDown() override {
    QApplication::closeAllWindows();
    // Closing frees the window later rather than at once, so this pumps events for up to 2000 ms
    // until no form instance exists.
    PumpUntil([] { return !TIndexMChartForm::Exists(); }, 2000);
    Clock.reset();
    TChartsTest::TearDown();
  }
  // Reads back, as JSON text, every loadItems call the recording page has kept, such as
  // [[0,[...]],[1,[]]].
  static std::string Calls(TPageHost& AHost) {
    return Eval(AHost, "JSON.stringify(window.calls)").toString().toStdString();
  }
  // Turns (time, close) pairs into the rows FromJA reads, each a two-element array such as
  // ["0900",2500], and replaces the series with them.
  static void Minutes(TMChartDataItems& AItems,
                      std::initializer_list<std::pair<const char*, double>> A) {
    json::array rows;
    for (const auto& [t, c] : A) rows.push_back(json::array{json::value(t), c});
    AItems.FromJA(rows);
  }
  // Owned by the fixture; TearDown resets it only after the form is gone.
  std::unique_ptr<TFakeClock> Clock;
};

TEST_F(IndexMChartTest, SummaryShowsKospiOverKosdaqFromTheLiveCollections) {
  TIndexSummaryVST vst;
  QAbstractItemModelTester tester(&vst);
  // Before any index record arrives the grid already has its two rows, KOSPI above KOSDAQ.
  ASSERT_EQ(vst.NodeCount(), 2);
  EXPECT_EQ(vst.MarketAt(0), TMarketType::mtKOSPI);
  EXPECT_EQ(vst.MarketAt(1), TMarketType::mtKOSDAQ);
  // No index record yet: the rows show nothing.
  EXPECT_EQ(vst.CellText(0, 0), "");
  // KOSDAQ is added before KOSPI, so the checks below show that rows stay in market order, not in
  // the order records arrive.
  auto& idx = TCompositeIndexItems::Instance();
  idx.AddOrUpdate(Index(KosdaqCompositeCode, 850, 860, 845, 855.5, Now(), -2.25, -0.26));
  idx.AddOrUpdate(Index(KospiCompositeCode, 2500, 2530, 2490, 2520.12, Now(), 20.12, 0.8));
  // Flows for upjong code "01" with a single entry dated today. F fills column 5 and K fills
  // column 6 of the KOSPI row.
  TDailyJisuSPData flows;
  flows.FUpjongCode = "01";
  TJisuSPData today;
  today.T = Date();
  today.F = 123456;  // millions of won -> 1,235억 (÷ 100, no decimals)
  // -4321 ÷ 100 = -43.21, shown without decimals as "-43억" in the fall colour.
  today.K = -4321;
  flows.FDataArray.push_back(today);
  TDailyJisuSPItems::Instance().AddOrUpdate(flows);
  // Refreshing the KOSDAQ row must not move KOSPI from row 0.
  vst.AddOrUpdateMarketRow(TMarketType::mtKOSDAQ, true);
  EXPECT_EQ(vst.MarketAt(0), TMarketType::mtKOSPI);
  EXPECT_EQ(vst.CellText(0, 0), "코스피");
  EXPECT_EQ(vst.CellText(0, 1), "2,520.12");
  EXPECT_EQ(vst.CellText(0, 2), "+20.12");
  // The rate 0.8 is shown with a sign and two decimals, as "+0.80%".
  EXPECT_EQ(vst.CellText(0, 3), "+0.80%");
  EXPECT_EQ(vst.CellText(0, 5), "+1,235억");
  EXPECT_EQ(vst.CellText(0, 6), "-43억");
  // Negative values take clFall as their text colour, both for the KOSPI flow here and for the
  // KOSDAQ rate of -0.26 below.
  EXPECT_EQ(vst.data(vst.index(0, 6), TVSTRole::TextColor).toUInt(), clFall);
  EXPECT_EQ(vst.CellText(1, 2), "-2.25");
  EXPECT_EQ(vst.data(vst.index(1, 3), TVSTRole::TextColor).toUInt(), clFall);
  EXPECT_EQ(vst.CellText(1, 5), "");  // no KOSDAQ flows for the day
  // The market-name cell is drawn bold.
  EXPECT_TRUE(vst.data(vst.index(0, 0), TVSTRole::Bold).toBool());
  std::vector<int> clicks;
  // Each click is kept as market × 10 + flag in one int. Row 1 with true records 21 and row 0 with
  // false records 10, which ties mtKOSDAQ to 2 and mtKOSPI to 1 in this encoding.
  vst.OnClick = [&](TMarketType M, int F) { clicks.push_back(static_cast<int>(M) * 10 + F); };
  vst.RaiseClick(1, true);
  vst.RaiseClick(0, false);
  EXPECT_EQ(clicks, (std::vector<int>{21, 10}));
}

TEST_F(IndexMChartTest, CandleGlyphFollowsTheDayAndSkipsBadRecords) {
  // Each case gives O, H, L and C and the one colour that any drawn pixel may have; 0 means
  // nothing may be drawn.
  struct TCase {
    double O, H, L, C;
    QRgb Body;  // 0: nothing drawn
  } cases[] = {
      {2500, 2530, 2490, 2520, qRgb(255, 0, 0)},  // rising
      {2520, 2530, 2490, 2500, qRgb(0, 0, 255)},  // falling
      {2510, 2530, 2490, 2510, qRgb(0, 0, 0)},    // unchanged
      {2500, 2500, 2500, 2500, 0},                // flat day
  };
  for (const auto& c : cases) {
    // RGB32 lets pixel() be compared directly with qRgb values.
    QImage img(42, 20, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
      // The painter lives in its own block, so it ends and flushes before the image is read.
      QPainter p(&img);
      DrawIndexCandle(p, QRect(0, 0, 42, 20), c.O, c.H, c.L, c.C);
    }
    // Every non-white pixel must have the body colour and lie in x 10..31, y 2..17. The glyph is
    // therefore inset 10 pixels at each side and 2 at the top and bottom, and a flat day leaves
    // the image all white.
    bool any = false;
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 42; ++x)
        if (img.pixel(x, y) != qRgb(255, 255, 255)) {
          any = true;
          EXPECT_EQ(img.pixel(x, y), c.Body) << c.O << "," << c.C;
          EXPECT_TRUE(x >= 10 && x < 32 && y >= 2 && y < 18) << x << "," << y;
        }
    EXPECT_EQ(any, c.Body != 0);
  }
  // Rising 2500 -> 2520 in 2490..2530 over 16 pixels: body rows 2+4 .. 18-4.
  QImage img(42, 20, QImage::Format_RGB32);
  img.fill(Qt::white);
  {
    QPainter p(&img);
    DrawIndexCandle(p, QRect(0, 0, 42, 20), 2500, 2530, 2490, 2520);
  }
  // The 40-point range spans 16 rows, 0.4 rows per point. Close 2520 is 10 points under the high,
  // giving row 2+4=6; open 2500 is 10 above the low, giving row 18-4=14. So the body covers rows 6
  // through 13, and row 5 stays white.
  EXPECT_EQ(img.pixel(10, 6), qRgb(255, 0, 0));
  EXPECT_EQ(img.pixel(10, 13), qRgb(255, 0, 0));
  EXPECT_EQ(img.pixel(10, 5), qRgb(255, 255, 255));
  // The centre column x=21 at row 3 lies between the high (row 2) and the body top (row 6), so it
  // is part of the wick, drawn in the body colour.
  EXPECT_EQ(img.pixel(21, 3), qRgb(255, 0, 0));  // upper wick
  // A record with a zero field has no glyph.
  for (int field = 0; field < 6; ++field) {
    // The base record 1,2,1,2 is drawable. Each pass zeroes one of the six fields through the
    // pointer table, including volume and time.
    TCompositeIndexData d = Index(KospiCompositeCode, 1, 2, 1, 2, Now());
    double* f[] = {&d.O, &d.H, &d.L, &d.C, &d.V, &d.T};
    *f[field] = 0;
    // Each pass replaces the KOSPI record, so IndexCandle sees only the record broken in that
    // pass.
    TCompositeIndexItems::Instance().AddOrUpdate(d);
    TCompositeIndexData out;
    EXPECT_FALSE(TIndexSummaryVST::IndexCandle(TMarketType::mtKOSPI, out)) << field;
  }
}

TEST_F(IndexMChartTest, WindowLoadsTheMinuteSeriesIntoThePage) {
  // Serves, at the form's own path, a page whose loadItems only records each (market, rows) call
  // in window.calls. The test then reads exactly what the form sent.
  ServePage(TIndexMChartForm::PagePath,
            RecordingPageHtml("<script>window.calls = [];"
                              "function loadItems(m, rows) { window.calls.push([m, rows]); }"
                              "</script>"));
  auto& kospi = TMChartDataItems::InstanceKospi();
  auto& kosdaq = TMChartDataItems::InstanceKosdaq();
  // Rows are given newest first; the page must still receive them in time order, 0900 before 0901.
  Minutes(kospi, {{"0901", 2501.5}, {"0900", 2500}});
  // Registers the form's view only when no earlier test has. The comma expression makes the
  // assertion pass once registration has run.
  ASSERT_TRUE(TViewRegistry::Instance().HasView(TIndexMChartForm::FormName) ||
              (TIndexMChartForm::Register(TViewRegistry::Instance()), true));
  QWidget* w = TViewRegistry::Instance().Open(TIndexMChartForm::FormName);
  // Opening through the registry yields the form's single instance.
  ASSERT_EQ(w, &TIndexMChartForm::Instance());
  TIndexMChartForm& form = TIndexMChartForm::Instance();
  EXPECT_EQ(form.windowTitle(), QString::fromUtf8("지수분차트"));
  ASSERT_TRUE(WaitLoaded(*form.Browser()));
  // Once loaded: both markets, KOSPI in time order, KOSDAQ still empty.
  ASSERT_TRUE(PumpUntil([&] { return Calls(*form.Browser()).find("[1,") != std::string::npos; }));
  EXPECT_EQ(Calls(*form.Browser()), R"([[0,[["0900",2500],["0901",2501.5]]],[1,[]]])");
  // Empties the record so that later checks see only new calls.
  Eval(*form.Browser(), "window.calls = []");

  // The reply arrives: cleared, then filled. A burst of minute changes: one resend.
  Minutes(kosdaq, {{"0900", 850.25}});
  // Three minute changes in a row with no events pumped in between. They are merged into pending
  // resends instead of being sent one by one.
  kospi.AddOrUpdate(TMChartData{"0902", 2502});
  kospi.AddOrUpdate(TMChartData{"0903", 2503});
  kospi.AddOrUpdate(TMChartData{"0904", 2504});
  EXPECT_GE(form.PendingResends(), 1);  // at most one per market
  EXPECT_LE(form.PendingResends(), 2);
  // Pumps until every pending resend has gone out, then 100 ms more so that any extra call would
  // show up.
  ASSERT_TRUE(PumpUntil([&] { return form.PendingResends() == 0; }));
  PumpFor(100);
  const std::string calls = Calls(*form.Browser());
  // The new KOSDAQ reply arrives as an empty load followed by the full series, and these are the
  // first two calls recorded.
  EXPECT_EQ(calls.rfind(R"([[1,[]],[1,[["0900",850.25]]])", 0), 0u) << calls;
  // One resend of KOSPI for the three changes, with all five minutes.
  EXPECT_EQ(calls.find("[0,", 1), calls.rfind("[0,")) << calls;
  // The single KOSPI call ends with minute 0904, so it carries the whole series and not only the
  // last change.
  EXPECT_NE(calls.find(R"(["0904",2504]]])"), std::string::npos) << calls;

  // A server reset clears both series.
  Eval(*form.Browser(), "window.calls = []");
  // A clear-data message sent through the default manager makes the form send empty rows for both
  // markets, KOSPI first.
  TMessageManager::DefaultManager().SendMessage(TMsgClearData());
  PumpUntil([&] { return Calls(*form.Browser()) != "[]"; });
  PumpFor(100);
  EXPECT_EQ(Calls(*form.Browser()).rfind("[[0,[]],[1,[]]", 0), 0u) << Calls(*form.Browser());

  // Closing frees the window; the next one is fresh at the saved place.
  form.move(120, 140);
  const QPoint placed = form.pos();
  form.close();
  ASSERT_TRUE(PumpUntil([] { return !TIndexMChartForm::Exists(); }, 2000));
  // On close the form's place is stored in the settings under its form name, and the next instance
  // opens there.
  EXPECT_TRUE(TMySettings::Instance().FormsJO().contains(TIndexMChartForm::FormName));
  TIndexMChartForm& again = TIndexMChartForm::Instance();
  EXPECT_EQ(again.pos(), placed);
  again.close();
}

// The local server's own page draws both series; the window pictured with them.
TEST_F(IndexMChartTest, LocalServerPagePictured) {
  // A simulator with 20 stocks feeds both the HTTP server and the collections loaded below.
  devserver::TMarketSim::TOptions o;
  o.StockCount = 20;
  devserver::TMarketSim sim(o);
  devserver::TDevServerOptions options;
  // Port 0 lets the listener take a free port. That port is read back with Port() and stored as
  // the web port, so the form loads its page from this server.
  options.WebPort = 0;
  devserver::THttpServer http(options, sim);
  std::string err;
  ASSERT_TRUE(http.Listen(err)) << err;
  TMySettings::Instance().SetWebPort(http.Port());
  // The collections are filled from the simulator's data items before the form opens, so the first
  // push already carries both series and the summary rows.
  TMChartDataItems::InstanceKospi().FromJA(sim.DataItemsJA(510, 0));
  TMChartDataItems::InstanceKosdaq().FromJA(sim.DataItemsJA(512, 0));
  TCompositeIndexItems::Instance().FromJA(sim.DataItemsJA(90, 0));
  TDailyJisuSPItems::Instance().FromJA(sim.DataItemsJA(120, 0));
  TIndexMChartForm& form = TIndexMChartForm::Instance();
  form.resize(760, 560);
  form.ShowForm();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  ASSERT_TRUE(WaitLoaded(*form.Browser()));
  // Waits up to 20 s until the page reports a drawn count above zero for both markets in
  // window.__counts.
  ASSERT_TRUE(PumpUntil(
      [&] {
        return Eval(*form.Browser(), "window.__counts[0] > 0 && window.__counts[1] > 0").toBool();
      },
      20000))
      << "the page drew nothing (is lightweight-charts installed? scripts/install-deps)";
  EXPECT_EQ(form.SummaryVST()->CellText(0, 0), "코스피");
  // A short pause so the drawing settles before the window is grabbed.
  PumpFor(700);
  SaveScreenshot(form.grab(), QStringLiteral("index_mchart.png"), 3000);
}

}  // namespace
}  // namespace vantora::test
