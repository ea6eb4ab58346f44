// The whole client under a full market day: vantora-devserver with the full market (2,500
// stocks of 1,300 daily candles each, every data set the windows use), the real program
// offscreen with its login typed into the login window, then every window of the main
// window's view registry and two chart windows open while a second devserver run soaks the
// broker with live ticks. The program's own probe (App.Probe, on only through
// VANTORA_PROBE) reports login → ready, the main thread's longest stall and busy share and
// the process's memory; this program starts the servers, reads the probe and prints one line
// per figure.
//
// Environment: VANTORA_SOAK_RATE (frames/s, 10000), VANTORA_SOAK_SECONDS (60),
// VANTORA_BENCH_STOCKS (2500), VANTORA_BENCH_CANDLES (1300). Run it on two cores with
// `taskset -c 0,1` (every process it starts inherits the set).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Listening on port 0 lets the system pick a free loopback port. The server closes on return, so
// that port can be handed to a child process.
uint16_t FreePort() {
  QTcpServer s;
  s.listen(QHostAddress::LocalHost, 0);
  return s.serverPort();
}

// An unset or empty variable gives ADefault. Text that atof cannot read gives 0.
double EnvNumber(const char* AName, double ADefault) {
  const char* v = std::getenv(AName);
  return v && *v ? std::atof(v) : ADefault;
}

// Sleeps in the event loop; a 5 ms timer wakes it to test the condition.
bool PumpUntil(const std::function<bool()>& ACondition, int ATimeoutMs) {
  QElapsedTimer t;
  t.start();
  QTimer wake;
  wake.start(5);
  while (!ACondition()) {
    if (t.elapsed() > ATimeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  return true;
}

// A child process whose output is read line by line as it comes.
class TChild {
 public:
  // Standard output and standard error go through the same Feed and buffer, so both reach the one
  // line callback.
  explicit TChild(std::function<void(const std::string&)> AOnLine) : FOnLine(std::move(AOnLine)) {
    QObject::connect(&FProcess, &QProcess::readyReadStandardOutput, &FProcess,
                     [this] { Feed(FProcess.readAllStandardOutput()); });
    QObject::connect(&FProcess, &QProcess::readyReadStandardError, &FProcess,
                     [this] { Feed(FProcess.readAllStandardError()); });
  }
  ~TChild() { Stop(); }
  QProcess& Process() { return FProcess; }
  // A process that is not running returns at once, so the destructor does nothing after an
  // explicit Stop. Otherwise it sends terminate, waits up to 10 s, then kills and waits up to 5 s
  // more.
  void Stop() {
    if (FProcess.state() == QProcess::NotRunning) return;
    FProcess.terminate();
    if (!FProcess.waitForFinished(10000)) {
      FProcess.kill();
      FProcess.waitForFinished(5000);
    }
  }

 private:
  // Each complete line is handed out without its '\n', and a trailing partial line waits in
  // FPending for more data. For example, "a\nb" calls back with "a" and leaves "b" pending.
  void Feed(const QByteArray& AData) {
    FPending += AData.toStdString();
    size_t nl;
    while ((nl = FPending.find('\n')) != std::string::npos) {
      const std::string line = FPending.substr(0, nl);
      FPending.erase(0, nl + 1);
      FOnLine(line);
    }
  }
  QProcess FProcess;
  std::string FPending;
  std::function<void(const std::string&)> FOnLine;
};

// Holds one probe "sample" line, with fields in the order they are read. ReceivedAt is stamped on
// arrival, so samples can be compared with the soak's start and end.
struct TSample {
  double AtMs = 0, StallMs = 0, BusyPct = 0;
  long RssKb = 0, HwmKb = 0;
  double Ticks = 0;
  double ReceivedAt = 0;  // this program's clock, seconds
};

// A global, so main can print it after the benchmark returns. LoginToReadyMs stays -1 until a
// "ready" line arrives. Done is set only when an iteration reaches its end.
struct TFigures {
  double LoginToReadyMs = -1;
  int Windows = 0, Grids = 0, Charts = 0;
  double MaxStallMs = 0, BusyPct = 0, PeakRssMb = 0, FinalRssMb = 0, Rss30Mb = 0, Rss60Mb = 0;
  double FramesSent = 0, FramesApplied = 0, SoakSeconds = 0, MedianStallMs = 0;
  int SoakSamples = 0, StalledSamples = 0;
  bool Done = false;
};
TFigures Figures;

void BM_Client(benchmark::State& state) {
  const double rate = EnvNumber("VANTORA_SOAK_RATE", 10000);
  const double seconds = EnvNumber("VANTORA_SOAK_SECONDS", 60);
  const int stocks = static_cast<int>(EnvNumber("VANTORA_BENCH_STOCKS", 2500));
  const int candles = static_cast<int>(EnvNumber("VANTORA_BENCH_CANDLES", 1300));
  // With Iterations(1) this body runs once, and each early return leaves it with a skip error and
  // Done still false.
  for (auto _ : state) {
    QTemporaryDir home;
    QElapsedTimer clock;
    clock.start();
    // Seconds since the iteration began. Sample arrivals and the soak's start and end all use this
    // clock.
    const auto nowS = [&] { return static_cast<double>(clock.nsecsElapsed()) / 1e9; };

    // The market.
    const uint16_t market = FreePort(), account = FreePort(), web = FreePort(), push = FreePort();
    // The server's output is kept only to be printed if the ready file fails to appear within 120
    // s.
    const QString readyFile = home.filePath(QStringLiteral("devserver.ready"));
    std::string serverLog;
    TChild server([&](const std::string& ALine) { serverLog += ALine + '\n'; });
    server.Process().start(
        QStringLiteral(VANTORA_DEVSERVER_EXE),
        {"--market-port", QString::number(market), "--account-port", QString::number(account),
         "--web-port", QString::number(web), "--upload-port", QString::number(FreePort()),
         "--push-port", QString::number(push), "--stocks", QString::number(stocks), "--candles",
         QString::number(candles), "--ready-file", readyFile});
    if (!PumpUntil([&] { return QFile::exists(readyFile); }, 120000)) {
      std::fputs(serverLog.c_str(), stderr);
      state.SkipWithError("devserver did not start");
      return;
    }

    // The client, pointed at it.
    std::ofstream(home.filePath(QStringLiteral("vantora.settings.json")).toStdString())
        << "{\"Servers\":{\"MarketHost\":\"127.0.0.1\",\"MarketPort\":" << market
        << ",\"AccountHost\":\"127.0.0.1\",\"AccountPort\":" << account
        << ",\"PushHost\":\"127.0.0.1\",\"PushPort\":" << push
        << ",\"WebHost\":\"127.0.0.1\",\"WebPort\":" << web << "}}";
    std::vector<TSample> samples;
    std::string clientLog;
    // Only lines starting with "VANTORA-PROBE" are parsed, and every other line goes to clientLog.
    // Between each pair of values the line holds one token, which is read into k and dropped.
    TChild client([&](const std::string& ALine) {
      std::istringstream in(ALine);
      std::string tag, what;
      in >> tag >> what;
      if (tag != "VANTORA-PROBE") {
        clientLog += ALine + '\n';
        return;
      }
      std::string k;
      if (what == "ready") {
        in >> Figures.LoginToReadyMs;
      } else if (what == "windows") {
        in >> Figures.Windows >> k >> Figures.Grids >> k >> Figures.Charts;
      } else if (what == "sample") {
        TSample s;
        in >> s.AtMs >> k >> s.StallMs >> k >> s.BusyPct >> k >> s.RssKb >> k >> s.HwmKb >> k >>
            s.Ticks;
        s.ReceivedAt = nowS();
        samples.push_back(s);
      }
    });
    // The system environment is inherited with a fresh home, the offscreen platform, the web
    // sandbox off, a login for the login window and the probe on. VANTORA_E2E_DIR is removed from
    // it.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VANTORA_HOME"), home.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    env.insert(QStringLiteral("VANTORA_E2E_LOGIN"), QStringLiteral("demo:demo1234"));
    env.insert(QStringLiteral("VANTORA_PROBE"), QStringLiteral("1"));
    env.remove(QStringLiteral("VANTORA_E2E_DIR"));
    client.Process().setProcessEnvironment(env);
    client.Process().start(QStringLiteral(VANTORA_EXE), {});
    // Readiness is taken from the first "windows" line, which reports a count above zero, not from
    // the "ready" line.
    if (!PumpUntil([&] { return Figures.Windows > 0; }, 120000)) {
      std::fputs(clientLog.c_str(), stderr);
      state.SkipWithError("the client did not reach ready");
      return;
    }
    // The windows draw their first data before the soak begins.
    PumpUntil([] { return false; }, 3000);

    // The soak: a second run on the same broker publishes ticks for the same stocks.
    double soakStart = -1, soakEnd = -1;
    std::string soakLog;
    // The soak is taken to start at the first line that mentions both "soak: " and "frames/s". It
    // ends at "SOAK-DONE <n>", where the + 10 skips that 10-character prefix to read the frames
    // sent.
    TChild soak([&](const std::string& ALine) {
      soakLog += ALine + '\n';
      if (ALine.find("soak: ") != std::string::npos && ALine.find("frames/s") != std::string::npos)
        soakStart = nowS();
      if (ALine.rfind("SOAK-DONE ", 0) == 0) {
        Figures.FramesSent = std::atof(ALine.c_str() + 10);
        soakEnd = nowS();
      }
    });
    // Only the push port is shared, so this run publishes its ticks to the same broker the client
    // listens on. Its other ports are fresh, and it gets one candle and rate 0.
    soak.Process().start(QStringLiteral(VANTORA_DEVSERVER_EXE), {"--no-broker",
                                                                 "--market-port",
                                                                 QString::number(FreePort()),
                                                                 "--account-port",
                                                                 QString::number(FreePort()),
                                                                 "--web-port",
                                                                 QString::number(FreePort()),
                                                                 "--upload-port",
                                                                 QString::number(FreePort()),
                                                                 "--push-port",
                                                                 QString::number(push),
                                                                 "--stocks",
                                                                 QString::number(stocks),
                                                                 "--candles",
                                                                 "1",
                                                                 "--rate",
                                                                 "0",
                                                                 "--soak-rate",
                                                                 QString::number(rate),
                                                                 "--soak-seconds",
                                                                 QString::number(seconds)});
    // The wait allows the soak's own length plus 60 s.
    if (!PumpUntil([&] { return soakEnd >= 0; }, static_cast<int>(seconds * 1000) + 60000)) {
      std::fputs(soakLog.c_str(), stderr);
      state.SkipWithError("the soak did not finish");
      return;
    }
    // The sample that covers the soak's last second, and one more for what was still queued.
    PumpUntil([&] { return !samples.empty() && samples.back().ReceivedAt > soakEnd + 2.2; }, 10000);

    // A sample counts only if the second before its arrival starts inside [soakStart, soakEnd].
    // With a soak from 100.0 to 160.0, samples arriving at 100.5 and 161.2 are dropped, and one
    // arriving at 161.0 is kept.
    double busySum = 0, applied = 0;
    int busyCount = 0;
    std::vector<double> stalls;
    for (const TSample& s : samples) {
      // A sample covers the second before it arrived.
      if (s.ReceivedAt - 1 < soakStart || s.ReceivedAt - 1 > soakEnd) continue;
      Figures.MaxStallMs = std::max(Figures.MaxStallMs, s.StallMs);
      stalls.push_back(s.StallMs);
      if (s.StallMs > 100) ++Figures.StalledSamples;
      busySum += s.BusyPct;
      ++busyCount;
      const double into = s.ReceivedAt - soakStart;
      // Rss30Mb comes from the first counted sample at least half the soak in, which is 30 s of a
      // 60 s soak. Rss60Mb ends as the last counted sample.
      if (Figures.Rss30Mb == 0 && into >= seconds / 2) Figures.Rss30Mb = s.RssKb / 1024.0;
      Figures.Rss60Mb = s.RssKb / 1024.0;
    }
    // Ticks are summed over every sample after the start, including those after soakEnd, so ticks
    // still queued at the end are counted.
    for (const TSample& s : samples)
      if (s.ReceivedAt > soakStart) applied += s.Ticks;
    // With no counted sample, the busy share is 0 and no median is taken.
    Figures.BusyPct = busyCount ? busySum / busyCount : 0;
    Figures.SoakSamples = static_cast<int>(stalls.size());
    if (!stalls.empty()) {
      std::sort(stalls.begin(), stalls.end());
      // For an even count this takes the upper middle value: the sorted stalls [1, 2, 3, 9] give
      // index 2, which is 3.
      Figures.MedianStallMs = stalls[stalls.size() / 2];
    }
    Figures.FramesApplied = applied;
    Figures.SoakSeconds = soakEnd - soakStart;
    if (!samples.empty()) {
      // The peak is the high-water mark of the last sample received, whether or not that sample
      // was counted above.
      Figures.PeakRssMb = samples.back().HwmKb / 1024.0;
      Figures.FinalRssMb = samples.back().RssKb / 1024.0;
    }
    Figures.Done = true;

    state.counters["login_to_ready_ms"] = Figures.LoginToReadyMs;
    state.counters["max_stall_ms"] = Figures.MaxStallMs;
    state.counters["main_busy_pct"] = Figures.BusyPct;
    state.counters["rss_final_mb"] = Figures.FinalRssMb;
    // The TChild destructors would also stop these at the end of scope, and early returns rely on
    // that.
    client.Stop();
    soak.Stop();
    server.Stop();
  }
}
BENCHMARK(BM_Client)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // A skipped or failed run exits with 1 and prints no figures.
  if (!Figures.Done) return 1;
  const TFigures& f = Figures;
  // Growth is relative to mid-soak: 400 MB at mid-soak and 404 MB at the end give 1.0 %. It is 0
  // if no mid-soak sample was taken.
  const double growth = f.Rss30Mb > 0 ? 100.0 * (f.Rss60Mb - f.Rss30Mb) / f.Rss30Mb : 0;
  std::printf("client: login to ready: %.0f ms (goal <= 3000)\n", f.LoginToReadyMs);
  std::printf("client: windows open: %d (%d grids, %d charts)\n", f.Windows, f.Grids, f.Charts);
  std::printf("client: soak: %.0f frames sent in %.1f s, %.0f ticks applied\n", f.FramesSent,
              f.SoakSeconds, f.FramesApplied);
  std::printf("client: longest main-loop stall in the soak: %.1f ms (goal <= 100)\n", f.MaxStallMs);
  std::printf(
      "client: seconds of the soak with a stall over 100 ms: %d of %d (median longest "
      "stall of a second %.1f ms)\n",
      f.StalledSamples, f.SoakSamples, f.MedianStallMs);
  std::printf("client: main thread busy in the soak: %.1f %% (goal <= 50)\n", f.BusyPct);
  std::printf("client: peak RSS: %.0f MB\n", f.PeakRssMb);
  std::printf("client: RSS after the soak: %.0f MB (goal <= 500)\n", f.FinalRssMb);
  std::printf("client: RSS growth from mid-soak to its end: %.1f %% (goal <= 2)\n", growth);
  return 0;
}
