// Soak: vantora-devserver publishes execution ticks at a fixed rate (10,000 frames/s by
// default) through its broker for a given time, after the client has logged in through
// both client cores to ready; the client's main MQTT session receives them on the main
// thread and the client core applies each to the stock master (store, then its message). Reports the frames applied per second, how
// many of the published frames arrived, and the longest stall of the main loop, measured by
// a 1 ms timer, and the client's CPU time per applied frame.
//
// Environment: VANTORA_SOAK_RATE (frames/s, 10000), VANTORA_SOAK_SECONDS (10).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdlib>
#include <ctime>
#include <string>

#include "Client.Core.h"
#include "Client.MySettings.h"
#include "JO.Client.Core.h"
#include "Module.Events.h"
#include "OpenApi.Messages.h"
#include "Shared.Custom.Protocols.h"
#include "Data.StockItems.h"
#include "Platform.MessageManager.h"
#include "Platform.Singletons.h"
#include "Protocols.Client.h"
#include "Protocols.MQTTClient.h"
#include "Protocols.Messages.h"
#include "TestLoginWindow.h"

namespace {

using namespace vantora;

uint16_t FreePort() {
  QTcpServer s;
  s.listen(QHostAddress::LocalHost, 0);
  return s.serverPort();
}

// Sleeps in the event loop (no spinning, so the CPU figure is the client's work); a 5 ms
// timer wakes it to test the condition.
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

double EnvNumber(const char* AName, double ADefault) {
  const char* v = std::getenv(AName);
  return v && *v ? std::atof(v) : ADefault;
}

void BM_DevServerSoak(benchmark::State& state) {
  const double rate = EnvNumber("VANTORA_SOAK_RATE", 10000);
  const double seconds = EnvNumber("VANTORA_SOAK_SECONDS", 10);
  for (auto _ : state) {
    const uint16_t market = FreePort(), account = FreePort(), web = FreePort(), push = FreePort();
    QProcess server;
    std::string out;
    QObject::connect(&server, &QProcess::readyReadStandardOutput, &server,
                     [&] { out += server.readAllStandardOutput().toStdString(); });
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The soak starts once the publisher is connected; the client subscribes before that
    // only if it connects fast, so the server waits a little with a low rate first.
    server.start(QStringLiteral(VANTORA_DEVSERVER_EXE),
                 {"--market-port", QString::number(market), "--account-port",
                  QString::number(account), "--web-port", QString::number(web), "--push-port",
                  QString::number(push), "--upload-port", "0", "--rate", "0"});
    if (!PumpUntil([&] { return out.find("READY ") != std::string::npos; }, 20000)) {
      state.SkipWithError("devserver did not start");
      return;
    }
    auto& settings = TMySettings::Instance();
    settings.SetMarketPort(market);
    settings.SetPushPort(push);
    settings.SetAccountPort(account);
    settings.SetWebPort(web);

    // The client's whole login through both cores, as the login window drives it.
    TClientCore::ApplicationTerminate() = [] {};
    auto& core = TClientCore::Instance();
    auto& jo = TJOClientCore::Instance();
    core.SetActive(true);
    jo.SetActive(true);
    PumpUntil([&] { return TProtoClient::Instance().IsConnected() && jo.IsConnected(); }, 10000);
    test::TLoginWindow loginWindow;
    loginWindow.Login("demo", "demo1234");
    auto& mq = TMQTTClient::Instance();
    auto& stocks = TStockItems::Instance();
    if (!PumpUntil([&] { return mq.IsConnected() && stocks.Count() > 0 && !core.ReqSequenceRunning(); },
                   30000)) {
      state.SkipWithError("the client did not reach ready");
      return;
    }
    // Ticks as the client core applies them (store, then its message).
    uint64_t applied = 0;
    const TMessageSubscription counter = SubscribeScoped<TMsgCheDataRemote>(
        TMessageManager::DefaultManager(), [&](const TMsgCheDataRemote&) { ++applied; });
    PumpUntil([] { return false; }, 300);  // the subscriptions settle

    // A second publisher run: the soak itself, on the same broker.
    const uint16_t market2 = FreePort(), account2 = FreePort(), web2 = FreePort();
    QProcess soak;
    std::string soakOut;
    QObject::connect(&soak, &QProcess::readyReadStandardOutput, &soak,
                     [&] { soakOut += soak.readAllStandardOutput().toStdString(); });
    soak.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    soak.start(QStringLiteral(VANTORA_DEVSERVER_EXE),
               {"--no-broker", "--market-port", QString::number(market2), "--account-port",
                QString::number(account2), "--web-port", QString::number(web2), "--push-port",
                QString::number(push), "--upload-port", "0", "--rate", "0", "--soak-rate",
                QString::number(rate), "--soak-seconds", QString::number(seconds)});

    // The main loop's longest gap, from a 1 ms timer.
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.nsecsElapsed(), maxGap = 0;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    probe.setInterval(1);
    QObject::connect(&probe, &QTimer::timeout, [&] {
      const qint64 now = clock.nsecsElapsed();
      maxGap = std::max(maxGap, now - last);
      last = now;
    });
    probe.start();
    const uint64_t before = applied;
    QElapsedTimer window;
    window.start();
    const std::clock_t cpuBefore = std::clock();
    const bool done = PumpUntil([&] { return soakOut.find("SOAK-DONE ") != std::string::npos; },
                                static_cast<int>(seconds * 1000) + 30000);
    uint64_t sent = 0;
    if (done) sent = std::stoull(soakOut.substr(soakOut.find("SOAK-DONE ") + 10));
    // Let what is still on its way arrive.
    PumpUntil([&] { return applied - before >= sent; }, 5000);
    const double elapsed = window.nsecsElapsed() / 1e9;
    const double cpu = static_cast<double>(std::clock() - cpuBefore) / CLOCKS_PER_SEC;
    probe.stop();
    const uint64_t got = applied - before;
    // The client process's CPU per applied frame (receive, parse, split, store, message):
    // 1e6 / this is the rate one core could keep up with.
    state.counters["client_cpu_us_per_frame"] = got ? cpu * 1e6 / got : 0.0;

    state.counters["frames_sent"] = static_cast<double>(sent);
    state.counters["frames_applied"] = static_cast<double>(got);
    state.counters["frames_applied_per_s"] = got / std::max(elapsed, 1e-9);
    state.counters["received_pct"] = sent ? 100.0 * got / sent : 0.0;
    state.counters["max_main_loop_stall_ms"] = std::max<qint64>(0, maxGap - 1000000) / 1e6;

    core.SetActive(false);
    jo.SetActive(false);
    soak.terminate();
    soak.waitForFinished(5000);
    server.terminate();
    server.waitForFinished(10000);
    TSingletonRegistry::DestroyAll();
  }
}
BENCHMARK(BM_DevServerSoak)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  // The client's settings, data and logs go to a folder of their own.
  QTemporaryDir home;
  qputenv("VANTORA_HOME", home.path().toUtf8());
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  vantora::TSingletonRegistry::DestroyAll();
  return 0;
}
