// The chart window against the local server's own chart page (lightweight-charts) and its
// company-information pages: the documents, the page's settings, a picture of drawn candles.

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QStackedWidget>
#include <QWebEnginePage>
#include <boost/json.hpp>
#include <cstdio>

#include "ChartsTestSupport.h"
#include "Client.ChartDocs.h"
#include "Client.Forms.Chart.h"
#include "Client.MySettings.h"
#include "Data.StockItems.h"
#include "DevServer.Http.h"
#include "DevServer.Options.h"
#include "DevServer.Sim.h"
#include "Module.ChartCore.h"
#include "Module.PageHost.h"
#include "Platform.JsonRead.h"

namespace vantora::test {
namespace {

namespace json = boost::json;

class ChartPageTest : public TVantoraTest {
 protected:
  void SetUp() override {
    TVantoraTest::SetUp();
    devserver::TMarketSim::TOptions o;
    o.StockCount = 20;
    o.CandleCount = 1300;
    Sim = std::make_unique<devserver::TMarketSim>(o);
    Options.WebPort = 0;
    Http = std::make_unique<devserver::THttpServer>(Options, *Sim);
    std::string err;
    ASSERT_TRUE(Http->Listen(err)) << err;
    auto& s = TMySettings::Instance();
    s.SetWebHost("127.0.0.1");
    s.SetWebPort(Http->Port());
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
    Http.reset();
    TVantoraTest::TearDown();
  }
  static QVariant Eval(TPageHost& AHost, const std::string& AScript) {
    auto state = std::make_shared<std::pair<bool, QVariant>>(false, QVariant());
    AHost.Page()->runJavaScript(QString::fromStdString(AScript), [state](const QVariant& V) {
      state->second = V;
      state->first = true;
    });
    PumpUntil([&] { return state->first; }, 5000);
    return state->second;
  }

  devserver::TDevServerOptions Options;
  std::unique_ptr<devserver::TMarketSim> Sim;
  std::unique_ptr<devserver::THttpServer> Http;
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
  ASSERT_TRUE(PumpUntil([&] { return Eval(page, "window.__drawn || 0").toInt() > 0; }, 20000))
      << "the page never drew (is lightweight-charts installed? scripts/install-deps)";
  PumpFor(500);
  // 232 exactly once after the load, then 228 and 260.
  EXPECT_EQ(Eval(page, "JSON.stringify(window.__cmds)").toString(),
            QStringLiteral("[232,228,260]"));
  // The page had no settings to go by, so it posts its own: they are saved as the file.
  ASSERT_TRUE(PumpUntil([&] { return !ReadText(ChartSettingsFileName()).empty(); }));
  const json::value ui = ParseJson(ReadText(ChartSettingsFileName()));
  ASSERT_TRUE(ui.is_array());
  EXPECT_EQ(ReadObject(ui.as_array()[0]).at("ma"), (json::array{5, 20, 60, 120}));

  PumpFor(500);
  const QPixmap shot = form.grab();
  const QString file = QCoreApplication::applicationDirPath() + QStringLiteral("/chart_window.png");
  ASSERT_TRUE(shot.save(file, "PNG"));
  std::fprintf(stderr, "screenshot (%s): %s\n", qPrintable(QGuiApplication::platformName()),
               qPrintable(file));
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
  ASSERT_TRUE(
      PumpUntil([&] { return html().contains(QString::fromStdString(Stock->Name)); }, 10000));
  // Decoded from CP949, the picture line taken out, the runs of spaces a rule.
  const QString page = html();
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

}  // namespace
}  // namespace vantora::test
