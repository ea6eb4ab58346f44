// The stock chart window and the small chart against a chart page served on loopback:
// the documents reach the page once it has loaded, the page's settings come back, and the
// window follows its stock; the detail pane's actions and its columns.

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <QWebEnginePage>
#include <boost/json.hpp>

#include "App.Startup.h"
#include "CellTexts.h"
#include "ChartsTestSupport.h"
#include "Client.ChartDocs.h"
#include "Client.DM.Main.h"
#include "Client.Forms.Chart.h"
#include "Client.Forms.SimpleChart.h"
#include "Client.MySettings.h"
#include "Client.VST.StockDetail.h"
#include "Client.VST.WatchStock.h"
#include "Data.Items.Detail.h"
#include "Data.StockItems.h"
#include "DevAccountService.h"
#include "Module.ChartCore.h"
#include "Module.PageBridge.h"
#include "Module.PageHost.h"
#include "Platform.BaseFolder.h"
#include "Platform.Files.h"
#include "Platform.Format.h"
#include "Platform.JsonRead.h"
#include "Protocols.Messages.h"
#include "Utils.JsonHelper.h"
#include "Utils.MyDebug.h"
#include "WindowShots.h"

namespace vantora::test {
namespace {

namespace json = boost::json;

class ChartFormTest : public TChartsTest {
 protected:
  void SetUp() override {
    TChartsTest::SetUp();
    ServePage(StockChartPagePath, RecordingPageHtml());
    ServePage(SmallChartPagePath, RecordingPageHtml());
    TChartCoreSenders s;
    s.ReqDayCandles = [this](const std::string& c) { Requests.push_back("54:" + c); };
    s.ReqDataItem = [this](int32_t d, const std::string& c, int32_t) {
      Requests.push_back(std::to_string(d) + ":" + c);
    };
    s.Subscribe = [](const std::string&) {};
    s.Unsubscribe = [](const std::string&) {};
    TChartCore::SetSenders(s);
    AddStock("005930", "삼성전자", 70000, 71500);
    AddStock("000660", "SK하이닉스", 120000, 118000);
  }
  void TearDown() override {
    TSingleton<TChartCore>::FreeInstance();
    TChartCore::SetFormFactory(nullptr);
    TChartCore::SetSenders({});
    TChartsTest::TearDown();
  }
  TStockItemPtr AddStock(const std::string& ACode, const std::string& AName, int32_t AStd,
                         int32_t AClose) {
    auto& master = TStockItems::Instance();
    auto stock = std::make_shared<TStockItem>(ACode, &master);
    TStockData d = stock->StockData();
    d.N = AName;
    d.MT = TMarketType::mtKOSPI;
    d.SP = AStd;
    stock->SetStockData(d);
    stock->StockData().SetCandle(
        TCandle::Create(Date(), AStd, AClose + 100, AStd - 100, AClose, 1234567));
    master.Add(stock);
    return stock;
  }
  // Three trading days up to today.
  static json::array Candles() {
    json::array r;
    for (int back = 2; back >= 0; --back) {
      const int64_t t = DateToUnix(IncDay(Date(), -back));
      r.push_back(json::array{t, 100 + back, 120, 90, 110 - back, 1000});
    }
    return r;
  }
  // What the page took so far; nothing while it is (re)loading and has no answer yet.
  static json::array Received(TPageHost& AHost) {
    const std::string text =
        Eval(AHost, "JSON.stringify(window.received || [])").toString().toStdString();
    return text.empty() ? json::array() : ParseJson(text).as_array();
  }
  static std::vector<int64_t> Commands(TPageHost& AHost) {
    std::vector<int64_t> r;
    for (const auto& v : Received(AHost)) r.push_back(ReadInt64(v.as_array()[0]));
    return r;
  }
  std::vector<std::string> Requests;
};

TEST_F(ChartFormTest, DocumentsArriveOnceAfterTheLoadAndTheUiComesBack) {
  TChartForm form(nullptr, 0);
  EXPECT_TRUE(form.WebChartURL().starts_with(PageUrl(StockChartPagePath) + "?ver="));
  form.ShowForm("삼성전자", false);  // a name is taken as well
  EXPECT_EQ(form.StockCode(), "005930");
  EXPECT_FALSE(form.IsShowing());  // only when its candles arrive
  ASSERT_TRUE(PumpUntil([&] { return Requests.size() == 8; }));
  EXPECT_EQ(Requests.front(), "54:005930");

  const json::array candles = Candles();
  form.UpdateChartJA("000660", "SK하이닉스", &candles);  // another stock: ignored
  EXPECT_TRUE(form.ChartJsonText().empty());
  form.UpdateChartJA("005930", "삼성전자", &candles);
  EXPECT_TRUE(form.IsShowing());
  EXPECT_FALSE(form.ChartJsonText().empty());
  ASSERT_TRUE(WaitLoaded(*form.PageHost()));
  ASSERT_TRUE(PumpUntil([&] { return Commands(*form.PageHost()).size() >= 3; }));
  PumpFor(400);
  // 232, then 228 and 260; no extra series yet. Exactly once.
  EXPECT_EQ(Commands(*form.PageHost()), (std::vector<int64_t>{232, 228, 260}));
  const json::object doc = Received(*form.PageHost())[0].as_array()[1].as_object();
  EXPECT_EQ(ReadStr(doc, "#"), "005930");
  EXPECT_EQ(doc.at("+").as_array().size(), 3u);
  EXPECT_FALSE(doc.contains("UI"));  // no settings file yet

  // The page posts its settings: saved as the file and sent back with the next 232.
  Eval(*form.PageHost(), "chrome.webview.postMessage({UI: [{ma: [5, 20]}]}); 0");
  const auto file = ChartSettingsFileName();
  ASSERT_TRUE(PumpUntil([&] { return ReadText(file) == R"([{"ma":[5,20]}])"; }));
  Eval(*form.PageHost(), "chrome.webview.postMessage({other: 1}); 0");
  PumpFor(200);
  EXPECT_EQ(ReadText(file), R"([{"ma":[5,20]}])");
  form.UpdateChartJA("005930", "삼성전자", &candles);
  ASSERT_TRUE(PumpUntil([&] { return Commands(*form.PageHost()).size() >= 6; }));
  const json::object doc2 = Received(*form.PageHost())[3].as_array()[1].as_object();
  EXPECT_EQ(doc2.at("UI"), (json::array{json::object{{"ma", json::array{5, 20}}}}));

  // A live candle of tomorrow is never sent; today's is.
  form.CheckRealtimeChartJA(
      "005930", "",
      json::array{static_cast<int64_t>(DateToUnix(IncDay(Date(), 1))), 1, 1, 1, 1, 1});
  form.CheckRealtimeChartJA("005930", "",
                            json::array{static_cast<int64_t>(DateToUnix(Date())), 1, 2, 3, 4, 5});
  ASSERT_TRUE(PumpUntil([&] { return Commands(*form.PageHost()).size() >= 7; }));
  PumpFor(200);
  EXPECT_EQ(Commands(*form.PageHost()).back(), 234);
  EXPECT_EQ(Commands(*form.PageHost()).size(), 7u);
}

TEST_F(ChartFormTest, PageSettingsFarAboveAnyRealOneAreRefused) {
  std::vector<std::string> logged;
  TMyDebug::Instance().OnLog = [&](const void*, int, const std::string& AMessage,
                                   const std::string&) {
    if (AMessage.find("ChartUiSettings") != std::string::npos) logged.push_back(AMessage);
  };
  // Two megabytes of settings from the page: refused with one line, the file kept as it was.
  const std::string huge = "chrome.webview.postMessage({UI: ['x'.repeat(2 * 1024 * 1024)]}); 0";
  TChartForm form(nullptr, 0);
  form.ShowForm("005930", false);
  const json::array candles = Candles();
  form.UpdateChartJA("005930", "삼성전자", &candles);
  ASSERT_TRUE(WaitLoaded(*form.PageHost()));
  Eval(*form.PageHost(), "chrome.webview.postMessage({UI: [{ma: [5]}]}); 0");
  const auto file = ChartSettingsFileName();
  ASSERT_TRUE(PumpUntil([&] { return ReadText(file) == R"([{"ma":[5]}])"; }));
  Eval(*form.PageHost(), huge);
  ASSERT_TRUE(PumpUntil([&] { return !logged.empty(); }, 10000));
  EXPECT_EQ(logged.size(), 1u);
  EXPECT_NE(logged[0].find("too large"), std::string::npos) << logged[0];
  EXPECT_EQ(ReadText(file), R"([{"ma":[5]}])");

  // A file already too large (from an earlier run) is not read, nor sent to the page.
  logged.clear();
  ASSERT_TRUE(TryWriteFileAtomic(file, "[\"" + std::string(2 * 1024 * 1024, 'y') + "\"]", false));
  const size_t before = Commands(*form.PageHost()).size();
  form.UpdateChartJA("005930", "삼성전자", &candles);
  ASSERT_TRUE(PumpUntil([&] { return Commands(*form.PageHost()).size() > before; }));
  const json::object doc = Received(*form.PageHost())[before].as_array()[1].as_object();
  EXPECT_EQ(ReadStr(doc, "#"), "005930");
  EXPECT_FALSE(doc.contains("UI"));
  EXPECT_EQ(logged.size(), 1u);

  // The small chart keeps its settings in memory: a huge one leaves them as they were.
  TSimpleChartForm small(nullptr, nullptr, PageUrl(SmallChartPagePath));
  small.ChangeStockCode("005930", false);
  TMsgDayCandles m;
  m.StockCode = "005930";
  m.StockName = "삼성전자";
  m.DayCandlesJA = &candles;
  TMessageManager::DefaultManager().SendMessage(m);
  ASSERT_TRUE(WaitLoaded(*small.PageHost()));
  Eval(*small.PageHost(), "chrome.webview.postMessage({UI: ['a']}); 0");
  ASSERT_TRUE(PumpUntil([&] { return TMySettings::Instance().ChartUIJA() == json::array{"a"}; }));
  logged.clear();
  Eval(*small.PageHost(), huge);
  ASSERT_TRUE(PumpUntil([&] { return !logged.empty(); }, 10000));
  TMyDebug::Instance().OnLog = nullptr;
  EXPECT_EQ(TMySettings::Instance().ChartUIJA(), json::array{"a"});
}

TEST_F(ChartFormTest, WatchStarGoesThroughTheAccountService) {
  devserver::TMarketSim::TOptions o;
  o.StockCount = 5;
  devserver::TMarketSim sim(o);
  TDevAccountService account;
  ASSERT_NO_FATAL_FAILURE(account.Start(
      sim, {TDevAccountService::WatchRow(0, "000660"), TDevAccountService::BlankRow(1, "관심"),
            TDevAccountService::WatchRow(2, "035720")}));
  TWatchStockRequests::Current().Items(5100);
  auto* list = TWatchStockItemsCore::Instance().Items(5100);
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return list->Count() == 3; }, 10000));
  const auto& images = TMainDM::Instance().WatchStockPngImageList;
  ASSERT_GE(images.Count(), 2);
  TChartForm form(nullptr, 0);
  form.ShowForm("005930", false);
  QToolButton* star = form.WatchStockItemImage();
  auto starOn = [&] {
    return star->icon().pixmap(20, 20).toImage() == images.Icon(1).pixmap(20, 20).toImage();
  };
  EXPECT_FALSE(starOn());

  // The star adds the stock at the end; the list and the star follow the service's answer.
  star->click();
  ASSERT_TRUE(PumpUntil([&] { return list->ExistsStockCode("005930"); }, 10000));
  EXPECT_EQ(list->Count(), 4);
  EXPECT_EQ(list->Item(TWatchStockItems::Key(3))->Data().StockCode, "005930");
  EXPECT_TRUE(starOn());
  // On a stock in the middle of the list, it takes the stock off and goes out.
  form.ShowForm("000660", false);
  EXPECT_TRUE(starOn());
  star->click();
  ASSERT_TRUE(PumpUntil([&] { return !list->ExistsStockCode("000660"); }, 10000));
  EXPECT_EQ(list->Count(), 3);
  EXPECT_FALSE(starOn());
}

TEST_F(ChartFormTest, StockChangesCloseAndReuse) {
  TChartForm form(nullptr, 1);
  form.ShowForm("005930", false);
  const json::array candles = Candles();
  form.UpdateChartJA("005930", "삼성전자", &candles);
  ASSERT_TRUE(PumpUntil([&] { return Requests.size() == 8; }));
  Requests.clear();

  form.ShowForm("005930", false);  // the same stock on a showing window: nothing
  form.ShowForm("999999", false);  // unknown: ignored
  PumpFor(100);
  EXPECT_TRUE(Requests.empty());
  EXPECT_EQ(form.StockCode(), "005930");
  form.InternalSetStockCode("005930", true);  // the reload button
  ASSERT_TRUE(PumpUntil([&] { return Requests.size() == 8; }));
  EXPECT_EQ(TMySettings::Instance().LastStockCode(), "005930");

  // Closing hides and forgets the stock; the next show reloads and resends.
  form.close();
  EXPECT_FALSE(form.IsShowing());
  EXPECT_TRUE(form.StockCode().empty());
  Requests.clear();
  form.ShowForm("000660", false);
  ASSERT_TRUE(PumpUntil([&] { return Requests.size() == 8; }));
  form.UpdateChartJA("000660", "SK하이닉스", &candles);
  ASSERT_TRUE(PumpUntil([&] { return form.PageHost()->PageLoaded(); }));
  ASSERT_TRUE(PumpUntil([&] { return !Commands(*form.PageHost()).empty(); }));
  EXPECT_EQ(ReadStr(Received(*form.PageHost())[0].as_array()[1].as_object(), "#"), "000660");

  // A stock removed from the master empties the window's stock.
  TMsgStockItemChange m;
  m.ChangeType = TItemChangeType::icRemove;
  m.StockItem = TStockItems::Instance().StockItem("000660");
  TMessageManager::DefaultManager().SendMessage(m);
  EXPECT_TRUE(form.StockCode().empty());
}

TEST_F(ChartFormTest, RegistryOpensRealWindowsAndTheLastActivatedFollows) {
  TChartForm::InstallChartCore();
  auto& core = TChartCore::Instance();
  ASSERT_TRUE(PumpUntil([&] { return core.FormCount() == 4; }));
  core.ShowForm("005930");
  const json::array candles = Candles();
  core.Iterate([&](IChartWindow* w) {
    if (w->CurrentStockCode() == "005930") w->UpdateChartJA("005930", "삼성전자", &candles);
  });
  ASSERT_EQ(core.GetShowingFormCount(), 1);
  // Without the stock-change message (which the last activated chart would follow).
  core.GetFreeChartForm()->ShowStock("000660", true);
  core.Iterate([&](IChartWindow* w) {
    if (w->CurrentStockCode() == "000660") w->UpdateChartJA("000660", "SK하이닉스", &candles);
  });
  ASSERT_EQ(core.GetShowingFormCount(), 2);
  // Activation picks the window that follows selections made elsewhere.
  IChartWindow* first = nullptr;
  core.Iterate([&](IChartWindow* w) {
    if (w->CurrentStockCode() == "005930") first = w;
  });
  ASSERT_NE(first, nullptr);
  PumpFor(300);  // activations of the platform's own come first
  QEvent activate(QEvent::WindowActivate);
  QApplication::sendEvent(static_cast<TChartForm*>(first), &activate);
  EXPECT_EQ(core.GetLastActivatedChartForm(), first);
  TMessageManager::DefaultManager().SendMessage(TMsgStockCodeChanged("000660"));
  EXPECT_EQ(first->CurrentStockCode(), "000660");
  int on660 = 0;
  core.Iterate([&](IChartWindow* w) { on660 += w->CurrentStockCode() == "000660"; });
  EXPECT_EQ(on660, 2);
}

TEST_F(ChartFormTest, SearchHistoryKeepsTwentyNewestFirst) {
  for (int i = 0; i < 25; ++i)
    AddStock(Format("%06d", {100000 + i}), Format("종목%d", {i}), 1000, 1000);
  {
    TChartForm form(nullptr, 0);
    for (int i = 0; i < 25; ++i) form.AddStockCodeMRU(Format("%06d", {100000 + i}));
    form.AddStockCodeMRU("100020");  // already there: moves to the top
    form.AddStockCodeMRU("777777");  // unknown: skipped
    const auto mru = form.StockCodeMRU();
    ASSERT_EQ(mru.size(), 20u);
    EXPECT_EQ(mru.front(), "100020");
    EXPECT_EQ(mru[1], "100024");
    EXPECT_EQ(mru.back(), "100005");
  }
  // Survives a restart; codes the stock master no longer knows are dropped on load.
  TStockItems::Instance().Remove("100024");
  TChartForm again(nullptr, 0);
  const auto mru = again.StockCodeMRU();
  ASSERT_EQ(mru.size(), 19u);
  EXPECT_EQ(mru.front(), "100020");
  EXPECT_EQ(mru[1], "100023");
}

TEST_F(ChartFormTest, TypingSixCharactersOfAKnownCodeSwitches) {
  TChartForm form(nullptr, 0);
  form.show();
  form.StockComboBox()->setEditText(QStringLiteral("00066"));
  EXPECT_TRUE(form.StockCode().empty());
  ASSERT_NE(form.StockListForm(), nullptr);  // five characters: the picker
  form.StockComboBox()->setEditText(QStringLiteral("000660"));
  EXPECT_EQ(form.StockCode(), "000660");
}

TEST_F(ChartFormTest, QuoteHeader) {
  TChartForm form(nullptr, 0);
  form.ShowForm("005930", false);
  form.ApplyStockInfo();
  EXPECT_EQ(form.StockNameLabel()->text(), QString::fromUtf8("삼성전자"));
  EXPECT_EQ(form.windowTitle(), QString::fromUtf8("삼성전자(005930)"));
  EXPECT_EQ(form.ValueLabel("V1Label")->text(), QStringLiteral("71,500"));
  EXPECT_EQ(form.ValueLabel("V2Label")->text(), QStringLiteral("+1,500(2.14%)"));
  EXPECT_EQ(form.ValueLabel("V3Label")->text(), QStringLiteral("1,234,567"));
  EXPECT_EQ(form.ValueLabel("V11Label")->text(), QString::fromUtf8("코스피"));
  // A stock with a standard price of 0 shows an empty header.
  TStockItems::Instance().StockItem("005930")->StockData().SP = 0;
  form.UpdateStockItemUI();
  EXPECT_TRUE(form.ValueLabel("V1Label")->text().isEmpty());
  EXPECT_TRUE(form.ValueLabel("V2Label")->text().isEmpty());
}

TEST_F(ChartFormTest, SmallChartKeepsItsSettingsInTheSettingsFile) {
  TSimpleChartForm form(nullptr, nullptr, PageUrl(SmallChartPagePath));
  form.ChangeStockCode("005930", false);
  ASSERT_EQ(Requests.size(), 8u);
  form.ChangeStockCode("005930", false);
  EXPECT_EQ(Requests.size(), 8u);  // the same code does nothing unless forced
  form.ChangeStockCode("005930", true);
  EXPECT_EQ(Requests.size(), 16u);
  form.ChangeStockCode("999999", false);  // kept, but nothing requested
  EXPECT_EQ(form.StockCode(), "999999");
  EXPECT_EQ(Requests.size(), 16u);
  form.ChangeStockCode("005930", false);

  const json::array candles = Candles();
  TMsgDayCandles m;
  m.StockCode = "000660";
  m.DayCandlesJA = &candles;
  TMessageManager::DefaultManager().SendMessage(m);  // another stock: ignored
  EXPECT_TRUE(form.ChartJsonText().empty());
  m.StockCode = "005930";
  m.StockName = "삼성전자";
  TMessageManager::DefaultManager().SendMessage(m);
  EXPECT_TRUE(form.IsChartDataLoaded());
  ASSERT_TRUE(WaitLoaded(*form.PageHost()));
  ASSERT_TRUE(PumpUntil([&] { return Commands(*form.PageHost()).size() >= 3; }));
  const json::object doc = Received(*form.PageHost())[0].as_array()[1].as_object();
  EXPECT_EQ(doc.at("UI"), json::array());  // always present
  Eval(*form.PageHost(), "chrome.webview.postMessage({UI: ['x']}); 0");
  ASSERT_TRUE(PumpUntil([&] { return TMySettings::Instance().ChartUIJA() == json::array{"x"}; }));
}

TEST_F(ChartFormTest, DetailPaneRefreshesTogglesAndRespreadsOnItsTitle) {
  TChartForm form(nullptr, 0);
  form.RefreshSPDetailAction()->trigger();  // no stock: nothing asked
  EXPECT_TRUE(Requests.empty());
  EXPECT_EQ(form.RefreshSPDetailAction()->text(), QString::fromUtf8("새로고침"));
  form.ShowForm("005930", false);
  ASSERT_TRUE(PumpUntil([&] { return Requests.size() == 8; }));
  Requests.clear();
  form.RefreshSPDetailAction()->trigger();
  EXPECT_EQ(Requests, (std::vector<std::string>{"100:005930"}));

  // Ctrl+F10, bound to the window, shows and hides the pane.
  form.show();
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  QWidget* pane = form.SPDetailBasePanel();
  ASSERT_FALSE(pane->isHidden());
  EXPECT_EQ(form.ShowSPDetailUIAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F10));
  EXPECT_EQ(form.ShowSPDetailUIAction()->shortcutContext(), Qt::WindowShortcut);
  QTest::keyClick(&form, Qt::Key_F10, Qt::ControlModifier);
  EXPECT_TRUE(pane->isHidden());
  form.ShowSPDetailUIAction()->trigger();
  EXPECT_FALSE(pane->isHidden());

  // A click on the title spreads the columns over the pane again.
  auto* tree = form.findChild<QTreeView*>(QStringLiteral("SPDetailVST"));
  ASSERT_NE(tree, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return tree->isVisible(); }));
  PumpFor(100);
  QHeaderView* h = tree->header();
  const int spread = h->sectionSize(0);
  h->resizeSection(0, spread + 40);
  QTest::mouseClick(form.SPDetailTitleLabel(), Qt::LeftButton);
  EXPECT_EQ(h->sectionSize(0), spread);
}

TEST_F(ChartFormTest, DetailPaneAtOrdinaryWidthKeepsColumnsAndNumbersWhole) {
  const QFont appFont = QApplication::font();
  InitKoreanFont();  // the font the program draws with
  TMySettings::Instance().SetSPDetailPanelOpened(true);
  {
    TChartForm form(nullptr, 0);
    form.resize(1280, 800);
    form.ShowForm("005930", false);
    TSPDetails d;
    d.StockCode = "005930";
    for (int back = 4; back >= 0; --back) {
      TSPDetail r;
      r.T = IncDay(Date(), -back);
      r.F = 104548 + back;
      r.K = -1005875 - back;
      r.R = 901327;
      r.FI = -88412;
      r.PR = 1234567;
      r.C = 71500;
      r.CR = -12.34;
      r.V = 123456789;
      d.Arrays.push_back(r);
    }
    TSPDetailItems::Instance().AddOrUpdate(d);
    form.show();
    ASSERT_TRUE(PumpUntil([&] { return form.SPDetailVST()->NodeCount() == 5; }));
    auto* tree = form.findChild<QTreeView*>(QStringLiteral("SPDetailVST"));
    ASSERT_NE(tree, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return tree->isVisible(); }));
    PumpFor(300);
    // The pane is narrower than the columns' minimum widths: they keep them, and it scrolls.
    ASSERT_LT(tree->viewport()->width(), 1372);
    for (int c = 0; c < form.SPDetailVST()->columnCount(); ++c) {
      if (tree->isColumnHidden(c)) continue;
      EXPECT_GE(tree->header()->sectionSize(c), form.SPDetailVST()->ColumnWidth(c)) << c;
    }
    int numbers = 0;
    EXPECT_EQ(CutNumberCells(*tree, &numbers), std::vector<std::string>{});
    EXPECT_GT(numbers, 20);
    SaveScreenshot(form.grab(), QStringLiteral("ChartForm_DetailPane.png"), 1000);
  }
  QApplication::setFont(appFont);
}

}  // namespace
}  // namespace vantora::test
