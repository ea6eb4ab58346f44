// The chart window against the local server's own chart page (lightweight-charts) and its
// company-information pages: the documents, the page's settings, a picture of drawn candles;
// the per-stock grids filled from the local server's data sets through the client core.

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QStackedWidget>
#include <QTextLayout>
#include <QTreeView>
#include <QWebEnginePage>
#include <boost/json.hpp>
#include <cstdio>

#include "ChartsTestSupport.h"
#include "Client.ChartDocs.h"
#include "Client.Core.h"
#include "Client.Forms.Chart.h"
#include "Client.MySettings.h"
#include "Client.VST.Executives.h"
#include "Client.VST.StockDetail.h"
#include "Data.StockItems.h"
#include "DevServer.Http.h"
#include "DevServer.Options.h"
#include "DevServer.Sim.h"
#include "DevServerPageTest.h"
#include "Module.ChartCore.h"
#include "Module.PageHost.h"
#include "PageEval.h"
#include "Platform.JsonRead.h"
#include "WindowShots.h"

namespace vantora::test {
namespace {

namespace json = boost::json;

class ChartPageTest : public TDevServerPageTest {
 protected:
  void SetUp() override {
    TDevServerPageTest::SetUp();
    devserver::TMarketSim::TOptions o;
    o.StockCount = 20;
    o.CandleCount = 1300;
    ASSERT_NO_FATAL_FAILURE(StartDevServer(o));
    TChartCoreSenders senders;
    senders.ReqDayCandles = [this](const std::string& c) { Requested.push_back(c); };
    senders.ReqDataItem = [](int32_t, const std::string&, int32_t) {};
    senders.Subscribe = senders.Unsubscribe = [](const std::string&) {};
    TChartCore::SetSenders(senders);
    Stock = &Sim->Stocks()[3];
    auto item = std::make_shared<TStockItem>(Stock->Code, &TStockItems::Instance());
    TStockData d = item->StockData();
    d.N = Stock->Name;
    d.MT = Stock->Market;
    d.SP = Stock->StdPrice;
    item->SetStockData(d);
    TStockItems::Instance().Add(item);
  }
  void TearDown() override {
    TSingleton<TChartCore>::FreeInstance();
    TChartCore::SetSenders({});
    TDevServerPageTest::TearDown();
  }
  const devserver::TSimStock* Stock = nullptr;
  std::vector<std::string> Requested;
};

TEST_F(ChartPageTest, CandlesDrawnOnceAndTheSettingsSaved) {
  TChartForm form(nullptr, 0);
  form.resize(1280, 800);
  form.ShowForm(Stock->Code, false);
  ASSERT_TRUE(PumpUntil([&] { return !Requested.empty(); }));
  // The server's reply: every daily candle of the stock.
  const json::array candles = Sim->DayCandlesJA(*Stock, -1).at(1).as_array();
  ASSERT_EQ(candles.size(), 1300u);
  form.UpdateChartJA(Stock->Code, Stock->Name, &candles);
  TPageHost& page = *form.PageHost();
  ASSERT_TRUE(PumpUntil([&] { return EvalPage(page, "window.__drawn || 0").toInt() > 0; }, 20000))
      << "the page never drew (is lightweight-charts installed? scripts/install-deps)";
  PumpFor(500);
  // 232 exactly once after the load, then 228 and 260.
  EXPECT_EQ(EvalPage(page, "JSON.stringify(window.__cmds)").toString(),
            QStringLiteral("[232,228,260]"));
  // The page had no settings to go by, so it posts its own: they are saved as the file.
  ASSERT_TRUE(PumpUntil([&] { return !ReadText(ChartSettingsFileName()).empty(); }));
  const json::value ui = ParseJson(ReadText(ChartSettingsFileName()));
  ASSERT_TRUE(ui.is_array());
  EXPECT_EQ(ReadObject(ui.as_array()[0]).at("ma"), (json::array{5, 20, 60, 120}));

  PumpFor(500);
  SaveScreenshot(form.grab(), QStringLiteral("chart_window.png"));
  // Candles are drawn in the rise and fall colours somewhere in the chart area.
  const QImage img = form.PageHost()->grab().toImage();
  int rise = 0, fall = 0;
  for (int y = 0; y < img.height(); y += 2)
    for (int x = 0; x < img.width(); x += 2) {
      const QColor c = img.pixelColor(x, y);
      if (c == QColor(0xFF, 0x4A, 0x4A)) ++rise;
      if (c == QColor(0x18, 0x7C, 0xFF)) ++fall;
    }
  EXPECT_GT(rise, 50);
  EXPECT_GT(fall, 50);
}

TEST_F(ChartPageTest, CompanyInformationIsShownWithoutScripts) {
  TChartForm form(nullptr, 0);
  form.show();
  form.ShowForm(Stock->Code, false);
  form.LoadStockInfoWeb();
  TPageHost& info = *form.StockInfoHost();
  // Scripts are off in this view, so it is read back through the page itself.
  auto html = [&] {
    auto state = std::make_shared<std::pair<bool, QString>>(false, QString());
    info.Page()->toHtml([state](const QString& AHtml) {
      state->second = AHtml;
      state->first = true;
    });
    PumpUntil([&] { return state->first; }, 5000);
    return state->second;
  };
  // The view may be loaded twice (on show and on the explicit call): judge one whole
  // snapshot of the finished page, not a read taken while the second load starts.
  QString page;
  ASSERT_TRUE(PumpUntil(
      [&] {
        page = html();
        return page.contains(QString::fromStdString(Stock->Name)) &&
               page.contains(QStringLiteral("</body>"), Qt::CaseInsensitive);
      },
      10000))
      << page.toStdString();
  // Decoded from CP949, the picture line taken out, the runs of spaces a rule.
  EXPECT_TRUE(page.contains(QString::fromUtf8("업종"))) << page.toStdString();
  EXPECT_FALSE(page.contains(QStringLiteral("<img"))) << page.toStdString();
  EXPECT_TRUE(page.contains(QStringLiteral("<hr"))) << page.toStdString();
  // The page's script would paint the page red; it never runs.
  PumpFor(300);
  const QImage shot = info.grab().toImage();
  ASSERT_FALSE(shot.isNull());
  EXPECT_NE(shot.pixelColor(shot.width() - 5, shot.height() - 5), QColor(Qt::red));
  ASSERT_TRUE(PumpUntil([&] {
    auto p = form.StockInfoImage()->pixmap();
    return !p.isNull() && p.width() > 100;
  }));
}

TEST_F(ChartPageTest, DetailPanesShowTheServersDataSets) {
  // The window's per-stock requests answered by the local server's simulator, the replies
  // taking the client core's road (command 198) into the collections and the grids.
  std::vector<json::array> replies;
  TChartCoreSenders senders;
  senders.ReqDayCandles = [this](const std::string& c) { Requested.push_back(c); };
  senders.ReqDataItem = [&](int32_t AId, const std::string& ACode, int32_t AExtra) {
    json::array item;
    if (Sim->DataItemJA(AId, ACode, AExtra, item))
      replies.push_back(json::array{AId, json::value(ACode), std::move(item), AExtra});
  };
  senders.Subscribe = senders.Unsubscribe = [](const std::string&) {};
  TChartCore::SetSenders(senders);
  TMySettings::Instance().SetShowStockInfo(true);
  TMySettings::Instance().SetSPDetailPanelOpened(true);
  TChartForm form(nullptr, 0);
  form.resize(1500, 900);
  form.ShowForm(Stock->Code, false);
  ASSERT_TRUE(PumpUntil([&] { return replies.size() >= 7; }));
  for (const json::array& r : replies) TClientCore::Instance().ProcessDataItem(&r, "", "");
  EXPECT_EQ(form.CorpPerfVST()->NodeCount(), 4 + 5);
  EXPECT_EQ(form.StockDailySPVST()->NodeCount(), 20);
  EXPECT_EQ(form.SPDetailVST()->NodeCount(), 20);
  EXPECT_EQ(form.ExecutivesVST()->NodeCount(), 6);
  EXPECT_EQ(form.MajorStockHolderVST()->NodeCount(), 4);

  const json::array candles = Sim->DayCandlesJA(*Stock, -1).at(1).as_array();
  form.UpdateChartJA(Stock->Code, Stock->Name, &candles);
  form.ShowStockInfoPanel(true);
  form.ShowSPDetailPanel(true);
  form.SelectStockInfoTab(1);
  TPageHost& page = *form.PageHost();
  ASSERT_TRUE(PumpUntil([&] { return EvalPage(page, "window.__drawn || 0").toInt() > 0; }, 20000));
  PumpFor(500);
  SaveScreenshot(form.grab(), QStringLiteral("chart_window_panes.png"));
  // The four grids of the left pane side by side.
  QImage pages(4 * 400, 420, QImage::Format_RGB32);
  pages.fill(Qt::white);
  {
    QPainter p(&pages);
    for (int tag = 1; tag <= 4; ++tag) {
      form.SelectStockInfoTab(tag);
      PumpFor(100);
      p.drawPixmap((tag - 1) * 400, 0, form.StockInfoPageControl()->currentWidget()->grab());
    }
  }
  SaveScreenshot(QPixmap::fromImage(pages), QStringLiteral("chart_detail_pages.png"));

  // The detail pane's columns fill it (or, below their minimum widths, reach past it and the
  // pane scrolls); every Hangul caption and cell has its glyphs.
  auto* detail = form.findChild<QTreeView*>(QStringLiteral("SPDetailVST"));
  ASSERT_NE(detail, nullptr);
  int sum = 0;
  for (int c = 0; c < detail->model()->columnCount(); ++c)
    if (!detail->isColumnHidden(c)) sum += detail->header()->sectionSize(c);
  EXPECT_GE(sum, detail->header()->width() - 22);
  for (QTreeView* tree : form.findChildren<QTreeView*>()) {
    const QAbstractItemModel* m = tree->model();
    for (int c = 0; c < m->columnCount(); ++c) {
      const QString caption = m->headerData(c, Qt::Horizontal).toString();
      EXPECT_EQ(MissingGlyphs(caption, tree->header()->font()), 0) << caption.toStdString();
      for (int r = 0; r < std::min(m->rowCount(), 3); ++r) {
        const QString text = m->index(r, c).data().toString();
        EXPECT_EQ(MissingGlyphs(text, tree->font()), 0) << text.toStdString();
      }
    }
  }
}

}  // namespace
}  // namespace vantora::test
