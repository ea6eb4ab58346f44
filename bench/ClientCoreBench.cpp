// The receive paths into the stores: frames per second from a mosquitto broker through the
// MainMQ session, and from a WebSocket server (on a thread of its own, as a server is another
// process) through the market-data WebSocket client, each through the market-data core's
// dispatch into the stores with one view-like subscriber marking changed rows, against
// parsing the same frames alone, in the same run. Both paths carry the same blend of frames.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QHostAddress>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWebSocket>
#include <QWebSocketServer>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include "Client.Core.h"
#include "Data.SPItems.h"
#include "Data.StockItems.h"
#include "MQTT.Client.h"
#include "Platform.DateTime.h"
#include "Platform.JsonRead.h"
#include "Platform.JsonWriter.h"
#include "Protocols.Client.h"
#include "Protocols.MQTTClient.h"
#include "Protocols.Messages.h"
#include "Protocols.WSClient.h"
#include "Protocols.h"
#include "Utils.LogFileEx.h"

namespace {

using namespace vantora;

constexpr int StockCount = 2000;
constexpr size_t BatchSize = 5000;

std::string Code(int AIndex) {
  char code[16];  // room for any int
  std::snprintf(code, sizeof code, "%06d", 100000 + AIndex);
  return code;
}

// Ticks, supply/demand changes and new highs, as the shared topics carry them.
const std::vector<std::string>& Frames() {
  static const std::vector<std::string> frames = [] {
    std::vector<std::string> f;
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> price(1000, 900000), vol(1, 100000), pick(0, 19),
        stock(0, StockCount - 1);
    const TDateTime now = Now();
    for (int i = 0; i < 20000; ++i) {
      const std::string c = Code(stock(rng));
      const int p = price(rng), kind = pick(rng);
      if (kind < 12) {
        f.push_back(JsonWrite(TMyProtocolsEx::NewCmdChannelSlowCheData(TNetCheData::Create(
            c, now, p, p + 100, p - 100, p, static_cast<uint32_t>(vol(rng))))));
      } else if (kind < 17) {
        TSPData sp;
        sp.S = c;
        sp.F = p;
        sp.K = vol(rng);
        f.push_back(JsonWrite(TMyProtocols::NewCmdChannelPublishJA(
            "CP", 34, json::array{1, c, sp.ToJA()})));
      } else {
        TNewHighPriceData nh{};
        nh.W52 = p;
        f.push_back(JsonWrite(TMyProtocolsEx::NewCmdChannelNewHighPriceData(c, nh)));
      }
    }
    return f;
  }();
  return frames;
}

double ParseRate = 0, DispatchRate = 0, InProcessRate = 0, WebSocketRate = 0;

double Seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The processor time of the calling thread: the receive rates count the receiving thread's
// work only, so a server or publisher on another thread (or a busy machine) does not count.
double ThreadSeconds() {
  timespec ts{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

void Pump(int AMs = 5) { QCoreApplication::processEvents(QEventLoop::AllEvents, AMs); }

// A broker on a free loopback port, for this run only.
class TBroker {
 public:
  bool Start() {
    {
      QTcpServer probe;
      if (!probe.listen(QHostAddress::LocalHost, 0)) return false;
      FPort = probe.serverPort();
    }
    const std::string conf = FDir.path().toStdString() + "/mosquitto.conf";
    std::ofstream(conf) << "listener " << FPort << " 127.0.0.1\nallow_anonymous true\n"
                        << "max_queued_messages 0\nset_tcp_nodelay true\n" << (::geteuid() == 0 ? "user root\n" : "");
    FProcess.setProcessChannelMode(QProcess::MergedChannels);
    FProcess.start("/usr/sbin/mosquitto", {"-c", QString::fromStdString(conf)});
    if (!FProcess.waitForStarted(5000)) return false;
    const double until = Seconds() + 5;
    while (Seconds() < until) {
      FProcess.waitForReadyRead(50);
      if (FProcess.readAll().contains("running")) return true;
    }
    return false;
  }
  ~TBroker() {
    FProcess.terminate();
    FProcess.waitForFinished(3000);
  }
  uint16_t Port() const { return FPort; }

 private:
  QTemporaryDir FDir;
  QProcess FProcess;
  uint16_t FPort = 0;
};

void BM_ParseOnly(benchmark::State& state) {
  const auto& frames = Frames();
  TJsonFrameParser parser;
  size_t sink = 0;
  const double t0 = ThreadSeconds();
  for (auto _ : state) {
    for (const auto& f : frames) {
      const json::value v = parser.Parse(f);
      sink += ReadArray(v).size();
    }
  }
  const double secs = ThreadSeconds() - t0;
  benchmark::DoNotOptimize(sink);
  ParseRate = static_cast<double>(state.iterations() * frames.size()) / secs;
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(frames.size()));
}

// The stock master of a market day: StockCount stocks at 1,000.
void LoadStockMaster() {
  json::array list;
  for (int i = 0; i < StockCount; ++i) {
    const std::string c = Code(i);
    list.push_back(json::array{c, "종목" + c, json::array{0, 1000, 1000, 1000, 1000, 0}, 1,
                               1000, 1000, 0, 0, 0, 0, 0, 0, 0});
  }
  TStockItems::Instance().FromJA(&list);
}

// The same path without the broker: the session's payload path, dispatch, stores, view.
void BM_DispatchOnly(benchmark::State& state) {
  const auto& frames = Frames();
  LoadStockMaster();
  auto& mq = TMQTTClient::Instance();
  TClientCore::Instance();
  size_t n = 0;
  const double t0 = ThreadSeconds();
  for (auto _ : state) {
    for (const auto& f : frames) mq.ProcessPayload("smpl/sise", f);
    n += frames.size();
  }
  InProcessRate = static_cast<double>(n) / (ThreadSeconds() - t0);
  state.SetItemsProcessed(static_cast<int64_t>(n));
}

// The publisher on a thread of its own, as the server side is another process.
class TPublisher : public QObject {
 public:
  explicit TPublisher(const std::vector<std::string>& AFrames) : FFrames(AFrames) {}
  // These run on the publisher's thread.
  void Start(uint16_t APort) {
    FClient = std::make_unique<TMQTTClientBase>();
    FClient->SetServerPort(APort);
    FClient->OnConnect = [this](TMQTTClientBase*) { Connected = true; };
    FClient->SetActive(true);
  }
  void Publish(size_t AStart, size_t AEnd) {
    for (size_t i = AStart; i < AEnd; ++i) FClient->Publish("smpl/sise", FFrames[i]);
  }
  void Stop() {
    if (FClient) FClient->SetActive(false);
    FClient.reset();
  }
  std::atomic<bool> Connected{false};

 private:
  const std::vector<std::string>& FFrames;
  std::unique_ptr<TMQTTClientBase> FClient;
};

void BM_BrokerToStores(benchmark::State& state) {
  const auto& frames = Frames();
  TBroker broker;
  if (!broker.Start()) {
    state.SkipWithError("mosquitto could not be started");
    return;
  }
  LoadStockMaster();
  auto& core = TClientCore::Instance();
  auto& mq = TMQTTClient::Instance();
  mq.SetServerPort(broker.Port());
  // One view-like subscriber: every change marks its row dirty for the next refresh tick.
  std::unordered_set<std::string> dirty;
  auto& mm = TMessageManager::DefaultManager();
  auto s1 = SubscribeScoped<TMsgRTCandleChanged>(
      mm, [&](const TMsgRTCandleChanged& m) { dirty.insert(m.Value()->StockCode()); });
  auto s2 = SubscribeScoped<TMsgStockItemChange>(
      mm, [&](const TMsgStockItemChange& m) { dirty.insert(m.StockItem->StockCode()); });
  auto s3 = SubscribeScoped<TMsgSPItemChange>(
      mm, [&](const TMsgSPItemChange& m) { dirty.insert(m.SPItem ? "sp" : ""); });
  // Counts the frames the core has finished with.
  size_t received = 0;
  auto dispatch = mq.OnProcessChannelPublish;
  struct TRestore {
    TMQTTClient& MQ;
    TProcessChannelPublishEvent Hook;
    ~TRestore() { MQ.OnProcessChannelPublish = Hook; }  // the counter dies with this function
  } restore{mq, dispatch};
  mq.OnProcessChannelPublish = [&](TWSConnection c, const std::string& t, const json::array& p,
                                   const std::string& ch, int32_t d, const json::array& a) {
    dispatch(c, t, p, ch, d, a);
    ++received;
  };
  mq.SetActive(true);
  QThread thread;
  TPublisher pub(frames);
  pub.moveToThread(&thread);
  thread.start();
  const uint16_t port = broker.Port();
  QMetaObject::invokeMethod(&pub, [&pub, port] { pub.Start(port); });
  struct TStop {
    QThread& Thread;
    TPublisher& Pub;
    ~TStop() {
      QMetaObject::invokeMethod(
          &Pub, [this] { Pub.Stop(); }, Qt::BlockingQueuedConnection);
      Thread.quit();
      Thread.wait();
    }
  } stop{thread, pub};
  const double connectUntil = Seconds() + 10;
  while (!(mq.IsConnected() && pub.Connected && mq.IsSubscribed("smpl/sise")) &&
         Seconds() < connectUntil)
    Pump();
  if (!mq.IsConnected() || !pub.Connected) {
    state.SkipWithError("no broker connection");
    return;
  }
  // The subscription is in place once a warm-up frame comes through.
  for (int i = 0; i < 100 && received == 0; ++i) {
    QMetaObject::invokeMethod(&pub, [&pub] { pub.Publish(0, 1); });
    const double until = Seconds() + 0.05;
    while (received == 0 && Seconds() < until) Pump(1);
  }
  received = 0;
  size_t total = 0;
  const double t0 = Seconds(), cpu0 = ThreadSeconds();
  for (auto _ : state) {
    // In batches, so the broker never has to queue more than a batch for us.
    for (size_t start = 0; start < frames.size(); start += BatchSize) {
      const size_t end = std::min(frames.size(), start + BatchSize);
      const size_t want = received + (end - start);
      QMetaObject::invokeMethod(&pub, [&pub, start, end] { pub.Publish(start, end); });

      double last = Seconds();
      size_t seen = received;
      QTimer wake;  // wakes the blocking wait now and then to notice lost frames
      wake.start(100);
      while (received < want) {
        // Blocks until the socket has data: the broker gets the processor meanwhile.
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (received != seen) {
          seen = received;
          last = Seconds();
        } else if (Seconds() - last > 2) {
          break;  // frames lost on the way: count what arrived
        }
      }
    }
    total = received;
  }
  DispatchRate = static_cast<double>(total) / (ThreadSeconds() - cpu0);
  state.counters["wall_frames_per_s"] = static_cast<double>(total) / (Seconds() - t0);
  state.counters["dirty_rows"] = static_cast<double>(dirty.size());
  state.counters["lost"] =
      static_cast<double>(state.iterations() * frames.size()) - static_cast<double>(total);
  state.SetItemsProcessed(static_cast<int64_t>(total));
  mq.SetActive(false);
  Pump(50);
  (void)core;
}

// A WebSocket server on a thread of its own: it accepts one client and sends it batches of
// frames on request, so its own work does not count against the client's thread.
class TFrameServer : public QObject {
 public:
  explicit TFrameServer(const std::vector<std::string>& AFrames) : FFrames(AFrames) {}
  // Runs on the server thread.
  void Listen() {
    FServer = new QWebSocketServer(QStringLiteral("bench"), QWebSocketServer::NonSecureMode, this);
    FServer->listen(QHostAddress::LocalHost, 0);
    QObject::connect(FServer, &QWebSocketServer::newConnection, this, [this] {
      FPeer = FServer->nextPendingConnection();
      FConnected = true;
    });
    FPort = FServer->serverPort();
  }
  void Send(size_t AStart, size_t AEnd) {
    for (size_t i = AStart; i < AEnd; ++i)
      FPeer->sendTextMessage(QString::fromStdString(FFrames[i]));
    FPeer->flush();
  }
  void Close() {
    if (FPeer) FPeer->abort();
    delete FServer;
    FServer = nullptr;
  }
  std::atomic<uint16_t> FPort{0};
  std::atomic<bool> FConnected{false};

 private:
  const std::vector<std::string>& FFrames;
  QWebSocketServer* FServer = nullptr;
  QWebSocket* FPeer = nullptr;
};

void BM_WebSocketToStores(benchmark::State& state) {
  const auto& frames = Frames();
  LoadStockMaster();
  auto& core = TClientCore::Instance();
  QThread thread;
  TFrameServer server(frames);
  server.moveToThread(&thread);
  thread.start();
  QMetaObject::invokeMethod(
      &server, [&] { server.Listen(); }, Qt::BlockingQueuedConnection);
  struct TStop {
    QThread& Thread;
    TFrameServer& Server;
    ~TStop() {
      QMetaObject::invokeMethod(
          &Server, [this] { Server.Close(); }, Qt::BlockingQueuedConnection);
      Thread.quit();
      Thread.wait();
    }
  } stop{thread, server};

  std::unordered_set<std::string> dirty;
  auto& mm = TMessageManager::DefaultManager();
  auto s1 = SubscribeScoped<TMsgRTCandleChanged>(
      mm, [&](const TMsgRTCandleChanged& m) { dirty.insert(m.Value()->StockCode()); });
  auto s2 = SubscribeScoped<TMsgStockItemChange>(
      mm, [&](const TMsgStockItemChange& m) { dirty.insert(m.StockItem->StockCode()); });
  auto s3 = SubscribeScoped<TMsgSPItemChange>(
      mm, [&](const TMsgSPItemChange& m) { dirty.insert(m.SPItem ? "sp" : ""); });

  auto& ws = TProtoClient::Instance().WSClient();
  size_t received = 0;
  auto dispatch = ws.OnCmdChannelPublish;
  struct TRestore {
    TWSClient& WS;
    TWSClient::TCmdChannelPublishEvent Hook;
    ~TRestore() { WS.OnCmdChannelPublish = Hook; }
  } restore{ws, dispatch};
  ws.OnCmdChannelPublish = [&](TWSConnection c, const std::string& t, const json::array& p,
                               const std::string& ch, int32_t d, const json::array& a) {
    dispatch(c, t, p, ch, d, a);
    ++received;
  };
  ws.SetServerHost("127.0.0.1");
  ws.SetServerPort(server.FPort);
  ws.SetActive(true);
  const double connectUntil = Seconds() + 10;
  while (!(ws.IsConnnected() && server.FConnected) && Seconds() < connectUntil) Pump();
  if (!ws.IsConnnected()) {
    state.SkipWithError("no WebSocket connection");
    return;
  }
  Pump(50);  // the connect's own requests go out first
  size_t total = 0;
  const double t0 = Seconds(), cpu0 = ThreadSeconds();
  for (auto _ : state) {
    for (size_t start = 0; start < frames.size(); start += BatchSize) {
      const size_t end = std::min(frames.size(), start + BatchSize);
      const size_t want = received + (end - start);
      QMetaObject::invokeMethod(&server, [&server, start, end] { server.Send(start, end); });
      double last = Seconds();
      size_t seen = received;
      QTimer wake;
      wake.start(100);
      while (received < want) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (received != seen) {
          seen = received;
          last = Seconds();
        } else if (Seconds() - last > 2) {
          break;
        }
      }
    }
    total = received;
  }
  WebSocketRate = static_cast<double>(total) / (ThreadSeconds() - cpu0);
  state.counters["wall_frames_per_s"] = static_cast<double>(total) / (Seconds() - t0);
  state.counters["dirty_rows"] = static_cast<double>(dirty.size());
  state.counters["lost"] =
      static_cast<double>(state.iterations() * frames.size()) - static_cast<double>(total);
  state.SetItemsProcessed(static_cast<int64_t>(total));
  ws.SetActive(false);
  Pump(50);
  (void)core;
}

BENCHMARK(BM_ParseOnly)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_DispatchOnly)->Unit(benchmark::kMillisecond)->MinTime(2.0);
// A fixed count: every run starts its own broker.
BENCHMARK(BM_BrokerToStores)->Unit(benchmark::kMillisecond)->Iterations(5);
// Five passes take well under 0.1 s of the receiving thread: too short to read a rate
// from on a busy machine.
BENCHMARK(BM_WebSocketToStores)->Unit(benchmark::kMillisecond)->Iterations(25);

}  // namespace

int main(int argc, char** argv) {
  const std::string home = QDir::tempPath().toStdString() + "/vantora-bench-home";
  QDir().mkpath(QString::fromStdString(home));
  ::setenv("VANTORA_HOME", home.c_str(), 1);
  QCoreApplication app(argc, argv);
  TMyLogEx::Instance().SetLogDisabled(true);
  TClientCore::ApplicationTerminate() = [] {};
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("rates per second of the receiving thread's processor time\n");
  if (ParseRate > 0 && InProcessRate > 0)
    std::printf("parse only: %.0f frames/s; payload -> dispatch -> stores (+ view subscriber), "
                "in process: %.0f frames/s; ratio %.2f\n",
                ParseRate, InProcessRate, InProcessRate / ParseRate);
  if (ParseRate > 0 && DispatchRate > 0)
    std::printf("broker -> dispatch -> stores (+ view subscriber): %.0f frames/s; ratio %.2f\n",
                DispatchRate, DispatchRate / ParseRate);
  if (ParseRate > 0 && WebSocketRate > 0)
    std::printf("websocket -> dispatch -> stores (+ view subscriber): %.0f frames/s; ratio %.2f\n",
                WebSocketRate, WebSocketRate / ParseRate);
  return 0;
}
