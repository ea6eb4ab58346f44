// Frames per second from a loopback WebSocket server through the market-data client's
// receive path (deferral, text check, parse, split) into a dispatcher callback, against
// parsing the same frames alone, in the same run.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QHostAddress>
#include <QWebSocket>
#include <QWebSocketServer>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "Module.WebSockets.Core.h"
#include "Platform.JsonRead.h"
#include "Utils.LogFileEx.h"

namespace {

using namespace vantora;

// Built once on first call from a fixed seed of 7, so every run sends the same 20,000 frames. A
// draw from 0 to 9 picks the shape: 0 to 3 (40%) an item change, 4 to 6 (30%) a channel publish, 7
// a fixed time frame, and 8 or 9 a three-row list.
const std::vector<std::string>& Frames() {
  static const std::vector<std::string> frames = [] {
    std::vector<std::string> f;
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> price(1000, 900000), vol(1, 100000), pick(0, 9);
    char code[8];
    for (int i = 0; i < 20000; ++i) {
      // The code cycles over 4,000 values, zero-padded to six digits; the eight-byte buffer holds
      // the six digits and the terminator.
      std::snprintf(code, sizeof code, "%06d", 5930 + (i % 4000));
      const std::string c(code), p = std::to_string(price(rng)), v = std::to_string(vol(rng));
      switch (pick(rng)) {
        case 0:
        case 1:
        case 2:
        case 3:  // one item changed
          f.push_back("[196,[10,\"" + c + "\",1,[\"" + c + "\",\"종목\"," + p + "," + p + "," + p +
                      "," + p + "," + v + ",1.25,-0.5,45600.375]]]");
          break;
        case 4:
        case 5:
        case 6:  // an execution tick published on a channel
          f.push_back("[3,\"SC|" + c + "\",40,[\"" + c + "\",[45600.3912," + p + "," + p + "," + p +
                      "," + p + "," + v + "]]]");
          break;
        case 7:
          f.push_back("[331,[\"2024-03-05T00:00:00.005Z\"]]");
          break;
        default:
          f.push_back("[192,[30,[[\"" + c + "\",1,2,3],[\"000660\",4,5,6],[\"035720\",7,8,9]]]]");
      }
    }
    return f;
  }();
  return frames;
}

// Set by the two benchmarks and compared in main; a benchmark left out by a filter keeps its rate
// at 0, and main then skips the ratio.
double ParseRate = 0, DispatchRate = 0;

// Wall-clock seconds from the steady clock, so the loopback figure includes the time spent waiting
// in the event loop.
double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void BM_ParseOnly(benchmark::State& state) {
  const auto& frames = Frames();
  TJsonFrameParser parser;
  size_t sink = 0;
  // One timer spans all iterations, so the rate is frames times iterations over seconds: 3
  // iterations of 20,000 frames in 0.5 s give 120,000 frames/s.
  const double t0 = Now();
  for (auto _ : state) {
    for (const auto& f : frames) {
      const json::value v = parser.Parse(f);
      // Summing the array sizes keeps the parse from being optimized away.
      sink += ReadArray(v).size();
    }
  }
  const double secs = Now() - t0;
  benchmark::DoNotOptimize(sink);
  const auto n = static_cast<double>(state.iterations() * frames.size());
  ParseRate = n / secs;
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(frames.size()));
}

void BM_LoopbackDispatch(benchmark::State& state) {
  const auto& frames = Frames();
  QWebSocketServer server(QStringLiteral("bench"), QWebSocketServer::NonSecureMode);
  // Port 0 lets the system pick a free port; the client reads it back through serverPort().
  server.listen(QHostAddress::LocalHost, 0);
  QWebSocket* peer = nullptr;
  QObject::connect(&server, &QWebSocketServer::newConnection,
                   [&] { peer = server.nextPendingConnection(); });
  TMyWebSocketClient client;
  client.SetServerPort(server.serverPort());
  size_t received = 0, sink = 0;
  // Both callbacks count, and the wait loop below ends only once the count reaches the number of
  // frames, so every frame must reach one of the two callbacks.
  client.OnCmd = [&](TWSConnection, const std::string&, const json::array&, int32_t ACmd,
                     const json::array& ADataJA) {
    ++received;
    sink += static_cast<size_t>(ACmd) + ADataJA.size();
  };
  client.OnCmdChannelPublish = [&](TWSConnection, const std::string&, const json::array&,
                                   const std::string& AChannelId, int32_t,
                                   const json::array& ADataJA) {
    ++received;
    sink += AChannelId.size() + ADataJA.size();
  };
  client.SetActive(true);
  // Pumps events until the client reports a connection and the server has accepted its peer;
  // sending before both are true would have no socket.
  while (!(client.IsConnnected() && peer))
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  const double t0 = Now();
  for (auto _ : state) {
    // Reset each iteration, because the wait below compares it against one batch.
    received = 0;
    // The whole batch is queued before any events are pumped, so the client's receive path takes
    // frames back to back.
    for (const auto& f : frames) peer->sendTextMessage(QString::fromStdString(f));
    while (received < frames.size()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  const double secs = Now() - t0;
  benchmark::DoNotOptimize(sink);
  DispatchRate = static_cast<double>(state.iterations() * frames.size()) / secs;
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(frames.size()));
  // Ends the client's connection after timing stops.
  client.SetActive(false);
}

// Each benchmark runs for at least two seconds, and its per-iteration time is shown in
// milliseconds.
BENCHMARK(BM_ParseOnly)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_LoopbackDispatch)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // Logging is off so that file writes are not counted in either rate.
  TMyLogEx::Instance().SetLogDisabled(true);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The ratio is the loopback throughput as a fraction of parse-only throughput: 0.40 means the
  // receive path keeps 40% of the bare parse rate.
  if (ParseRate > 0 && DispatchRate > 0)
    std::printf("parse only: %.0f frames/s; loopback to dispatcher: %.0f frames/s; ratio %.2f\n",
                ParseRate, DispatchRate, DispatchRate / ParseRate);
  return 0;
}
