/*
 * Benchmark probe that runs a 10 ms main-thread timer once the login starts. Each tick measures
 * how late it fired, checks for readiness, advances chart opening and writes a one-second sample.
 * Readiness is confirmed by swapping the websocket command handler for one that chains to the old
 * handler and waits for the reply to a time request. After that it opens every registered view and
 * then up to two chart windows, one at a time. The stage field orders these steps, and all state
 * lives in a single heap-allocated probe.
 */
#include "App.Probe.h"

#include <QAbstractItemView>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "App.ViewRegistry.h"
#include "Client.Core.h"
#include "Data.StockItems.h"
#include "Module.ChartCore.h"
#include "Platform.DateTime.h"
#include "Platform.Guard.h"
#include "Platform.MessageManager.h"
#include "Protocols.Client.h"
#include "Protocols.Messages.h"
#include "Protocols.WSClient.h"

namespace vantora::probe {

namespace {

constexpr int TickMs = 10;
// One second in nanoseconds.
constexpr qint64 SampleNs = 1000000000;
// Fifteen seconds: the longest wait for each chart window to show.
constexpr qint64 ChartWaitNs = 15000000000;

// CPU time of the calling thread only; Tick runs on the main thread.
double ThreadCpuSeconds() {
  timespec ts{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// VmRSS and VmHWM of this process, in kB.
void ReadMemory(long& ARssKb, long& AHwmKb) {
  ARssKb = AHwmKb = 0;
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    // rfind at position 0 tests for the prefix; atol skips the blanks after the colon and stops at
    // " kB".
    if (line.rfind("VmRSS:", 0) == 0) ARssKb = std::atol(line.c_str() + 6);
    if (line.rfind("VmHWM:", 0) == 0) AHwmKb = std::atol(line.c_str() + 6);
  }
}

void Report(const std::string& ALine) {
  std::printf("VANTORA-PROBE %s\n", ALine.c_str());
  std::fflush(stdout);
}

class TProbe {
 public:
  void Start() {
    // A second call returns here, so the login-to-ready time counts from the first call.
    if (FTimer) return;
    FClock.start();
    FLoginNs = FClock.nsecsElapsed();
    FLastTickNs = FSampleStartNs = FLoginNs;
    FSampleCpu = ThreadCpuSeconds();
    // Every live tick message bumps FApplied, which Sample reports and resets each second.
    FTicks = SubscribeScoped<TMsgCheDataRemote>(TMessageManager::DefaultManager(),
                                                [this](const TMsgCheDataRemote&) { ++FApplied; });
    FTimer = std::make_unique<QTimer>();
    FTimer->setTimerType(Qt::PreciseTimer);
    FTimer->setInterval(TickMs);
    QObject::connect(FTimer.get(), &QTimer::timeout,
                     [this] { Guarded("Probe.Tick", [&] { Tick(); }); });
    FTimer->start();
  }

  void SetMainForm(QWidget* AForm) { FMainForm = AForm; }

 private:
  enum class TStage { WaitReady, WaitBarrier, Opening, OpeningCharts, Running };

  void Tick() {
    const qint64 now = FClock.nsecsElapsed();
    // Lateness is the gap between ticks minus 10 ms: a 25 ms gap gives 15 ms. It is negative when
    // a tick is early, and Sample clamps it at zero.
    FMaxLateNs = std::max(FMaxLateNs, now - FLastTickNs - qint64{TickMs} * 1000000);
    FLastTickNs = now;
    if (FStage == TStage::WaitReady && IsReady()) SendBarrier();
    if (FStage == TStage::OpeningCharts) NextChart();
    if (now - FSampleStartNs >= SampleNs) Sample(now);
  }

  // The bar is up, the stock master is in, and the request sequence has sent its last step.
  bool IsReady() {
    auto& core = TClientCore::Instance();
    // The flag latches, so ready needs the sequence to have started and then stopped, not merely
    // to be idle before it begins.
    if (core.ReqSequenceRunning()) FSequenceSeen = true;
    return FMainForm && FMainForm->isVisible() && core.IsStockItemsReceived() && FSequenceSeen &&
           !core.ReqSequenceRunning();
  }

  // The server answers one connection in order: the reply to a time request sent now comes
  // after every reply to the sequence's requests.
  void SendBarrier() {
    // The stage changes before the request goes out, so the next tick cannot send a second
    // barrier.
    FStage = TStage::WaitBarrier;
    auto& ws = TProtoClient::Instance().WSClient();
    FPassOn = ws.OnCmd;
    ws.OnCmd = [this](TWSConnection AConnection, const std::string& AText,
                      const json::array& AProtocolJA, int32_t ACmd, const json::array& ADataJA) {
      if (FPassOn) FPassOn(AConnection, AText, AProtocolJA, ACmd, ADataJA);
      // Only the first matching reply while in WaitBarrier moves on; every command still reaches
      // the previous handler first.
      if (ACmd == 331 && FStage == TStage::WaitBarrier) {
        FStage = TStage::Opening;
        // Not from inside the handler that is being replaced.
        QTimer::singleShot(0, [this] { Guarded("Probe.Ready", [&] { Ready(); }); });
      }
    };
    TClientCore::Instance().SendReqTime(Now());
  }

  void Ready() {
    // Restores the handler that was in place before SendBarrier.
    TProtoClient::Instance().WSClient().OnCmd = FPassOn;
    FPassOn = nullptr;
    const qint64 readyMs = (FClock.nsecsElapsed() - FLoginNs) / 1000000;
    Report("ready " + std::to_string(readyMs));
    OpenWindows();
  }

  void OpenWindows() {
    auto& views = TViewRegistry::Instance();
    for (const std::string& id : views.ViewIds())
      if (QWidget* w = views.Open(id)) {
        ++FWindows;
        // Counts the item views anywhere inside each opened window.
        FGrids += static_cast<int>(w->findChildren<QAbstractItemView*>().size());
      }
    // Two chart windows on the first two stocks of the master, one after the other: a chart
    // window shows once its candles are in, and until then it is the free one.
    for (const auto& stock : TStockItems::Instance().ToArray()) {
      FChartCodes.push_back(stock->StockCode());
      if (FChartCodes.size() == 2) break;
    }
    FStage = TStage::OpeningCharts;
    NextChart();
  }

  void NextChart() {
    auto& charts = TChartCore::Instance();
    const size_t showing = static_cast<size_t>(charts.GetShowingFormCount());
    const qint64 now = FClock.nsecsElapsed();
    // A chart is asked for only once every earlier one shows. The first reuses the free window
    // through ShowForm, and the second gets ShowNewForm. With one asked and one showing, the
    // second is requested.
    if (showing >= FChartsAsked && FChartsAsked < FChartCodes.size()) {
      const std::string& code = FChartCodes[FChartsAsked];
      if (FChartsAsked == 0)
        charts.ShowForm(code);
      else
        charts.ShowNewForm(code);
      ++FChartsAsked;
      FChartAskedNs = now;
      return;
    }
    // Once both charts show, or the current one has waited 15 s, the stage ends. The window count
    // then includes the charts that show.
    if (showing < FChartsAsked && now - FChartAskedNs < ChartWaitNs) return;  // still loading
    FStage = TStage::Running;
    Report("windows " + std::to_string(FWindows + static_cast<int>(showing)) + " grids " +
           std::to_string(FGrids) + " charts " + std::to_string(showing));
  }

  void Sample(qint64 ANow) {
    const double cpu = ThreadCpuSeconds();
    const double wall = static_cast<double>(ANow - FSampleStartNs) / 1e9;
    long rss = 0, hwm = 0;
    ReadMemory(rss, hwm);
    char line[200];
    // Busy is CPU seconds over wall seconds: 0.25 s of CPU in 1.0 s prints 25.0.
    std::snprintf(line, sizeof line, "sample %lld stall %.1f busy %.1f rss %ld hwm %ld ticks %llu",
                  static_cast<long long>((ANow - FLoginNs) / 1000000),
                  static_cast<double>(std::max<qint64>(0, FMaxLateNs)) / 1e6,
                  100.0 * (cpu - FSampleCpu) / wall, rss, hwm,
                  static_cast<unsigned long long>(FApplied));
    Report(line);
    // Each sample's figures start fresh from this instant.
    FSampleStartNs = ANow;
    FSampleCpu = cpu;
    FMaxLateNs = 0;
    FApplied = 0;
  }

  std::unique_ptr<QTimer> FTimer;
  QElapsedTimer FClock;
  QPointer<QWidget> FMainForm;
  TMessageSubscription FTicks;
  TWSClient::TCmdEvent FPassOn;
  TStage FStage = TStage::WaitReady;
  int FWindows = 0, FGrids = 0;
  std::vector<std::string> FChartCodes;
  size_t FChartsAsked = 0;
  qint64 FChartAskedNs = 0;
  bool FSequenceSeen = false;
  qint64 FLoginNs = 0, FLastTickNs = 0, FSampleStartNs = 0, FMaxLateNs = 0;
  double FSampleCpu = 0;
  uint64_t FApplied = 0;
};

// Lives until the process ends: the bench stops the program from outside.
TProbe& Probe() {
  // Allocated once and never deleted, so no destructor runs at exit.
  static TProbe* probe = new TProbe;
  return *probe;
}

}  // namespace

bool Enabled() {
  // Read once per process: unset, empty or "0" is off, any other value is on.
  static const bool on = [] {
    const char* v = std::getenv("VANTORA_PROBE");
    return v && *v && std::string(v) != "0";
  }();
  return on;
}

void LoginClicked() {
  if (Enabled()) Probe().Start();
}

void MainWindowShown(QWidget* AMainForm) {
  if (!Enabled()) return;
  Probe().Start();  // also when the login was not typed by the hook
  Probe().SetMainForm(AMainForm);
}

}  // namespace vantora::probe
