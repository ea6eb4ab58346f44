// The stock chart window from a stock change to the chart page's first drawn frame, with
// 1,300 daily candles per stock (goal <= 300 ms), and what the window costs in memory.
// The page is the local server's stand-in (lightweight-charts), served on loopback; the
// day-candle reply is handed back on the next turn of the event loop, as a local server's
// reply would arrive.

#include <benchmark/benchmark.h>

#include <dirent.h>
#include <unistd.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEnginePage>
#include <boost/json.hpp>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "App.Startup.h"
#include "Client.Forms.Chart.h"
#include "Client.MySettings.h"
#include "Data.StockItems.h"
#include "Module.ChartCore.h"
#include "Module.PageBridge.h"
#include "Module.PageHost.h"
#include "Platform.DateTime.h"
#include "Platform.Singletons.h"
#include "Protocols.Messages.h"
#include "TestHttpServer.h"
#include "Utils.JsonHelper.h"

using namespace vantora;
namespace json = boost::json;

namespace {

// Each stock's day-candle reply carries this many daily rows, ending today, and the same number is
// reported as the "candles" counter.
constexpr int kCandles = 1300;
// The timed loop cycles these with n++ % 4. Code 0 is shown before the loop and n starts at 1, so
// the iterations show 1, 2, 3, 0, 1, … and every switch is to a different stock.
const char* const kCodes[] = {"005930", "000660", "035720", "051910"};

// A missing or unreadable file yields an empty string, which the benchmark turns into a skip.
std::string ReadFile(const std::string& APath) {
  std::ifstream in(APath, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Runs queued events in turns of up to 5 ms until the condition holds. The condition is tested
// before the clock, so a condition that is already true returns true at once. It returns false
// once more than ATimeoutMs has passed.
bool PumpUntil(const std::function<bool()>& ACondition, int ATimeoutMs) {
  QElapsedTimer t;
  t.start();
  while (!ACondition()) {
    if (t.elapsed() > ATimeoutMs) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

// runJavaScript answers through a callback on the event loop, so this pumps until that callback
// has run, for up to 5 s. The state is shared with the callback, so a late answer still writes
// into live memory. On timeout the QVariant is invalid, and toInt() on it gives 0.
QVariant Eval(TPageHost& AHost, const char* AScript) {
  auto state = std::make_shared<std::pair<bool, QVariant>>(false, QVariant());
  AHost.Page()->runJavaScript(QString::fromUtf8(AScript), [state](const QVariant& V) {
    state->second = V;
    state->first = true;
  });
  PumpUntil([&] { return state->first; }, 5000);
  return state->second;
}

// Rows run oldest first, because i counts down from kCandles - 1 to 0. Each row is [unix time,
// open, high, low, close, volume], with high and low set 100 beyond the larger and smaller of open
// and close.
json::array Candles(int ASeed) {
  json::array r;
  r.reserve(kCandles);
  double price = 50000 + ASeed * 1000;
  for (int i = kCandles - 1; i >= 0; --i) {
    const int64_t t = DateToUnix(IncDay(Date(), -i));
    const double open = price;
    // The modulo term lies in -100..99, so each day moves between -2 % and +1.98 %. For example, i
    // = 0 and seed 0 give (0 - 100) / 5000 = -0.02, so the price is multiplied by 0.98.
    price *= 1.0 + ((i * 7919 + ASeed * 104729) % 200 - 100) / 5000.0;
    const auto o = static_cast<int64_t>(open), c = static_cast<int64_t>(price);
    r.push_back(json::array{t, o, std::max(o, c) + 100, std::min(o, c) - 100, c, 100000 + i * 37});
  }
  return r;
}

// Resident memory in KiB of a process (VmRSS).
long RssKb(pid_t APid) {
  // std::stol skips the spaces after "VmRSS:" and stops at " kB". If the file or the line is
  // absent, the result is 0.
  std::ifstream in("/proc/" + std::to_string(APid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return 0;
}

// The web engine's helper processes (renderer, GPU, utility) are children of this one.
long ChildrenRssKb() {
  long sum = 0;
  // Every numeric /proc entry is checked. Other names give 0 from atoi and are skipped. Only
  // direct children of this process are summed.
  DIR* d = opendir("/proc");
  if (!d) return 0;
  while (dirent* e = readdir(d)) {
    const pid_t pid = static_cast<pid_t>(std::atoi(e->d_name));
    if (pid <= 0) continue;
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    std::getline(in, stat);
    // The command name in stat is in parentheses and may hold spaces, so parsing starts after the
    // last ')'. The + 2 skips ") " to reach the state letter, which is followed by the parent pid.
    // A process that exits mid-scan leaves an empty line with no ')' and is skipped.
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(stat.substr(close + 2));
    char state;
    pid_t ppid = 0;
    rest >> state >> ppid;
    if (ppid == getpid()) sum += RssKb(pid);
  }
  closedir(d);
  return sum;
}

void BM_ChartCodeChangeToFirstFrame(benchmark::State& AState) {
  const std::string web = VANTORA_DEVSERVER_WEB_DIR;
  const std::string page = ReadFile(web + "/chart.html");
  const std::string lib = ReadFile(
      web + "/node_modules/lightweight-charts/dist/lightweight-charts.standalone.production.js");
  if (page.empty() || lib.empty()) {
    AState.SkipWithError("chart page or library missing: run scripts/install-deps");
    return;
  }
  // Any target containing "/lib/" gets the library script, and every other target gets the chart
  // page.
  test::TTestHttpServer server([&](const test::THttpRequest& R) {
    test::THttpResponse r;
    if (R.Target.find("/lib/") != std::string::npos) {
      r.ContentType = "text/javascript";
      r.Body = lib;
    } else {
      r.ContentType = "text/html; charset=utf-8";
      r.Body = page;
    }
    return r;
  });
  TMySettings::Instance().SetWebPort(server.Port());
  auto& master = TStockItems::Instance();
  std::vector<json::array> candles;
  // Four stocks with standard price 50,000 go into the master. Each gets a candle reply with its
  // own seed, so the walks start at 50,000, 51,000, 52,000 and 53,000.
  for (int i = 0; i < 4; ++i) {
    auto stock = std::make_shared<TStockItem>(kCodes[i], &master);
    TStockData d = stock->StockData();
    d.N = std::string("종목") + kCodes[i];
    d.SP = 50000;
    stock->SetStockData(d);
    master.Add(stock);
    candles.push_back(Candles(i));
  }
  TChartCoreSenders s;
  TChartForm* form = nullptr;
  // This captures form by reference, so it sees the pointer assigned below. Codes outside kCodes
  // get no reply.
  s.ReqDayCandles = [&](const std::string& ACode) {
    // The reply on the next turn of the loop, as from a server.
    QTimer::singleShot(0, [&, ACode] {
      for (int i = 0; i < 4; ++i)
        if (ACode == kCodes[i]) form->UpdateChartJA(ACode, "", &candles[static_cast<size_t>(i)]);
    });
  };
  s.ReqDataItem = [](int32_t, const std::string&, int32_t) {};
  s.Subscribe = s.Unsubscribe = [](const std::string&) {};
  // Installed before the form is built and cleared at the end, because these lambdas capture this
  // function's locals by reference.
  TChartCore::SetSenders(s);

  // Baselines are taken before the window exists, so the counters show what the window and its web
  // processes add.
  const long rssBefore = RssKb(getpid());
  const long childrenBefore = ChildrenRssKb();
  form = new TChartForm(nullptr, 0);
  form->resize(1280, 800);
  form->ShowForm(kCodes[0], true);
  // window.__drawn is read as a count that rises with each drawn frame. The first show may take up
  // to 20 s, which covers the web engine's start-up and keeps it out of the timed loop.
  if (!PumpUntil([&] { return Eval(*form->PageHost(), "window.__drawn || 0").toInt() > 0; },
                 20000)) {
    AState.SkipWithError("the chart page never drew");
    delete form;
    return;
  }
  // drawn is the count reached so far. Each iteration waits for the page to pass it and then
  // raises it by one.
  int n = 1;
  int drawn = 1;
  for (auto _ : AState) {
    QElapsedTimer t;
    t.start();
    form->ShowForm(kCodes[n++ % 4], true);
    const bool ok = PumpUntil(
        [&] { return Eval(*form->PageHost(), "window.__drawn || 0").toInt() > drawn; }, 10000);
    // Only the span from the stock change to the new frame is recorded, including the Eval round
    // trips. It is recorded before the failure check, so a timed-out iteration still reports its
    // time.
    AState.SetIterationTime(static_cast<double>(t.nsecsElapsed()) * 1e-9);
    if (!ok) {
      AState.SkipWithError("no frame within 10 s");
      break;
    }
    ++drawn;
  }
  AState.counters["candles"] = kCandles;
  // Both memory figures are taken after all iterations, with the window still open, and are
  // converted from KiB to MB.
  AState.counters["client_rss_delta_MB"] = (RssKb(getpid()) - rssBefore) / 1024.0;
  AState.counters["web_processes_rss_MB"] = (ChildrenRssKb() - childrenBefore) / 1024.0;
  delete form;
  TChartCore::SetSenders({});
}
BENCHMARK(BM_ChartCodeChangeToFirstFrame)
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // The temporary home is removed when main returns. Both environment variables are set before
  // PrepareApplicationEnvironment and QApplication, which reads QT_QPA_PLATFORM when it is
  // constructed.
  QTemporaryDir home;
  ::setenv("VANTORA_HOME", home.path().toUtf8().constData(), 1);
  if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  PrepareApplicationEnvironment();
  QApplication app(argc, argv);
  ::benchmark::Initialize(&argc, argv);
  ::benchmark::RunSpecifiedBenchmarks();
  ::benchmark::Shutdown();
  // Singletons are destroyed while the QApplication is still alive.
  TSingletonRegistry::DestroyAll();
  return 0;
}
