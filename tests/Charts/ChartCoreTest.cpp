// The chart-window registry over stand-in windows: which window shows a stock, the fifth
// refused, the batched requests and the channel bookkeeping.

#include <boost/json.hpp>

#include "ChartsTestSupport.h"
#include "Data.StockItems.h"
#include "Module.ChartCore.h"

namespace vantora::test {
namespace {

class TFakeChartWindow : public IChartWindow {
 public:
  bool Showing = false;
  TDateTime Activated = 0;
  std::string Code;
  std::vector<std::string> Shown;
  int Closed = 0;
  bool IsShowing() const override { return Showing; }
  TDateTime LastActivateTime() const override { return Activated; }
  std::string CurrentStockCode() const override { return Code; }
  // Like a real window, showing a stock at once asks the registry to queue that code's requests.
  // So every ShowStock is followed by one batch at the next tick.
  void ShowStock(const std::string& AStockCode, bool) override {
    Shown.push_back(AStockCode);
    Code = AStockCode;
    Showing = true;
    TChartCore::Instance().CheckRequests(Code);
  }
  // Counts the close and clears the code. At its next tick the registry then sees this window as
  // free and showing nothing.
  void CloseWindow() override {
    ++Closed;
    Showing = false;
    Code.clear();
  }
  void CheckCloseStockListForm() override {}
  void UpdateChartJA(const std::string&, const std::string&, const boost::json::array*) override {}
  void CheckRealtimeChartJA(const std::string&, const std::string&,
                            const boost::json::array&) override {}
};

class ChartCoreTest : public TVantoraTest {
 protected:
  // Installs the recording dialog service. It also installs a factory that hands out fakes kept
  // alive by Windows, and senders that log requests as "id:code[:extra]" and channel changes as
  // "+code"/"-code". Last, it adds three stocks to the master so that their codes are known.
  void SetUp() override {
    TVantoraTest::SetUp();
    Dialogs = std::make_shared<TRecordingDialogService>();
    SetDialogService(Dialogs);
    // The argument is ignored and each call appends a new fake, so Windows[i] is the i-th window
    // the registry created.
    TChartCore::SetFormFactory([this](uint32_t) -> IChartWindow* {
      Windows.push_back(std::make_unique<TFakeChartWindow>());
      return Windows.back().get();
    });
    TChartCoreSenders s;
    // Day candles carry no id of their own, so they are logged under the fixed prefix 54, in the
    // same form as the other requests.
    s.ReqDayCandles = [this](const std::string& c) { Sent.push_back("54:" + c); };
    s.ReqDataItem = [this](int32_t d, const std::string& c, int32_t x) {
      Sent.push_back(std::to_string(d) + ":" + c + ":" + std::to_string(x));
    };
    s.Subscribe = [this](const std::string& c) { Channels.push_back("+" + c); };
    s.Unsubscribe = [this](const std::string& c) { Channels.push_back("-" + c); };
    TChartCore::SetSenders(s);
    for (const char* c : {"005930", "000660", "035720"}) {
      auto stock = std::make_shared<TStockItem>(c, &TStockItems::Instance());
      TStockData d = stock->StockData();
      d.N = std::string("N") + c;
      stock->SetStockData(d);
      TStockItems::Instance().Add(stock);
    }
  }
  // The registry is freed first, while its factory and senders are still set. The fakes in Windows
  // outlive it.
  void TearDown() override {
    TSingleton<TChartCore>::FreeInstance();
    TChartCore::SetFormFactory(nullptr);
    TChartCore::SetSenders({});
    SetDialogService(nullptr);
    TVantoraTest::TearDown();
  }
  // The registry creates its four windows through queued events. Tests therefore pump until all
  // four exist, or until 2 seconds pass, before using it.
  TChartCore& Core() {
    auto& c = TChartCore::Instance();
    PumpUntil([&] { return c.FormCount() == 4; }, 2000);
    return c;
  }
  TFakeChartWindow& W(int I) { return *Windows[static_cast<size_t>(I)]; }
  // Pumps until the registry reports nothing pending, that is, until the batched send has run.
  void Tick() {
    PumpUntil([] { return !TChartCore::Instance().RequestPending(); }, 2000);
  }

  std::shared_ptr<TRecordingDialogService> Dialogs;
  std::vector<std::unique_ptr<TFakeChartWindow>> Windows;
  std::vector<std::string> Sent;
  std::vector<std::string> Channels;
};

// Before the queued creation has run, ShowForm does nothing and shows no message, while
// ShowNewForm shows the refusal. Neither call leaves a stock behind for the windows created later.
TEST_F(ChartCoreTest, NoWindowBeforeTheQueuedCreation) {
  auto& c = TChartCore::Instance();
  EXPECT_EQ(c.FormCount(), 0);
  c.ShowForm("005930");  // nothing, no message
  c.ShowNewForm("005930");
  ASSERT_EQ(Dialogs->Calls.size(), 1u);
  EXPECT_EQ(Dialogs->Calls[0].Text, "더 이상 차트를 열 수 없습니다.");
  PumpUntil([&] { return c.FormCount() == 4; }, 2000);
  EXPECT_EQ(c.FormCount(), 4);
  EXPECT_TRUE(Windows[0]->Shown.empty());
}

// ShowForm picks the showing window with the latest activation time. W(0) at 2 beats W(1) at 1,
// and W(3) at 9 is not showing, so it is skipped. The free window is the first one not showing,
// W(2).
TEST_F(ChartCoreTest, ShowFormReusesTheLastActivatedShowingWindow) {
  auto& c = Core();
  c.ShowForm("005930");  // nothing showing: the first free window
  EXPECT_EQ(W(0).Shown, std::vector<std::string>{"005930"});
  c.ShowNewForm("000660");
  EXPECT_EQ(W(1).Shown, std::vector<std::string>{"000660"});
  W(0).Activated = 2;
  W(1).Activated = 1;
  W(3).Activated = 9;  // newest, but hidden: never chosen
  c.ShowForm("035720");
  EXPECT_EQ(W(0).Code, "035720");
  EXPECT_EQ(W(1).Code, "000660");
  EXPECT_TRUE(W(3).Shown.empty());
  EXPECT_EQ(c.GetLastActivatedChartForm(), &W(0));
  EXPECT_EQ(c.GetFreeChartForm(), &W(2));
}

// Four ShowNewForm calls fill all four windows, even though one code repeats. The fifth call shows
// the message and touches no window.
TEST_F(ChartCoreTest, FifthWindowIsRefused) {
  auto& c = Core();
  for (const char* code : {"005930", "000660", "035720", "005930"}) c.ShowNewForm(code);
  EXPECT_EQ(c.GetShowingFormCount(), 4);
  EXPECT_FALSE(c.IsNewChartFormAvailable());
  EXPECT_TRUE(Dialogs->Calls.empty());
  c.ShowNewForm("000660");
  ASSERT_EQ(Dialogs->Calls.size(), 1u);
  EXPECT_EQ(Dialogs->Calls[0].Text, "더 이상 차트를 열 수 없습니다.");
  for (int i = 0; i < 4; ++i) EXPECT_EQ(W(i).Shown.size(), 1u);
  // ShowForm still replaces the stock of the last activated one.
  W(2).Activated = 5;
  c.ShowForm("000660");
  EXPECT_EQ(W(2).Code, "000660");
  // CloseForms closes every window exactly once.
  c.CloseForms();
  for (int i = 0; i < 4; ++i) EXPECT_EQ(W(i).Closed, 1);
}

// Two CheckRequests calls for one code before the tick give a single set of eight requests, sent
// in this order. An empty code queues nothing.
TEST_F(ChartCoreTest, RequestsOfTenMillisecondsAreBatched) {
  auto& c = Core();
  c.CheckRequests("005930");
  c.CheckRequests("005930");
  EXPECT_TRUE(Sent.empty());  // only on the tick
  Tick();
  const std::vector<std::string> eight = {"54:005930",    "16:005930:20", "39:005930:4",
                                          "40:005930:5",  "100:005930:0", "102:005930:0",
                                          "142:005930:0", "144:005930:0"};
  EXPECT_EQ(Sent, eight);
  Sent.clear();
  c.CheckRequests("");
  Tick();
  EXPECT_TRUE(Sent.empty());
}

// Subscriptions are kept per code, not per window. Two windows on one code subscribe once, and the
// unsubscribe comes only at the tick after the last window stops showing the code.
TEST_F(ChartCoreTest, ChannelsFollowTheStocksOnScreen) {
  auto& c = Core();
  c.ShowNewForm("005930");
  c.ShowNewForm("005930");  // a second window on the same stock
  Tick();
  EXPECT_EQ(Channels, std::vector<std::string>{"+005930"});
  EXPECT_EQ(c.DisplayedCodes(), std::vector<std::string>{"005930"});

  W(0).CloseWindow();
  c.CheckRequests("");
  Tick();
  EXPECT_EQ(Channels.size(), 1u);  // the other window still shows it
  // Closing a window changes no channel by itself. The registry compares the codes on screen only
  // when a tick runs.
  W(1).CloseWindow();
  EXPECT_EQ(Channels.size(), 1u);  // only at the next tick
  c.CheckRequests("");
  Tick();
  EXPECT_EQ(Channels, (std::vector<std::string>{"+005930", "-005930"}));

  // A code the stock master does not know is never subscribed, but leaves all the same.
  W(2).Code = "999999";
  W(2).Showing = true;
  // The code was set directly, bypassing ShowStock. The master does not know it, so no "+" is
  // sent, yet it is listed as displayed and still gets a "-" when it leaves.
  c.CheckRequests("");
  Tick();
  EXPECT_EQ(Channels.size(), 2u);
  EXPECT_EQ(c.DisplayedCodes(), std::vector<std::string>{"999999"});
  W(2).CloseWindow();
  c.CheckRequests("");
  Tick();
  EXPECT_EQ(Channels.back(), "-999999");
}

// Freeing the registry sends no unsubscribe for the stocks still on screen.
TEST_F(ChartCoreTest, NoUnsubscriptionsAtShutdown) {
  auto& c = Core();
  c.ShowNewForm("005930");
  Tick();
  ASSERT_EQ(Channels.size(), 1u);
  TSingleton<TChartCore>::FreeInstance();
  EXPECT_EQ(Channels.size(), 1u);
}

}  // namespace
}  // namespace vantora::test
