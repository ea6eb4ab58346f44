// The store path: received frames through the transport's classification into the stores,
// and the cost per item of the keyed collection's remove, bounded insert and resync at
// 4,000 and 40,000 items. Every figure is compared with a figure of the same run: the
// receive blend with a bare Boost.JSON parse of the same frames, the collection costs at
// 40,000 items with those at 4,000.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QObject>
#include <algorithm>
#include <boost/json.hpp>
#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "BenchStocks.h"
#include "Data.Custom.h"
#include "Data.Items.Market.h"
#include "Data.StockItems.h"
#include "Module.WebSockets.Core.h"
#include "Platform.DateTime.h"
#include "Platform.JsonRead.h"
#include "Platform.JsonWriter.h"
#include "Platform.MessageManager.h"
#include "Platform.Singletons.h"
#include "Protocols.Messages.h"
#include "Utils.LogFileEx.h"

namespace {

using namespace vantora;
using TClock = std::chrono::steady_clock;

constexpr int kStocks = 4000;
constexpr int kIndexRows = 4000;
constexpr int kIndexDataId = 202;

std::string Code(int AIndex) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%06d", 5930 + AIndex);
  return buf;
}

std::string DateText(int AIndex) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "D%05d", AIndex);
  return buf;
}

// ---- receive blend ---------------------------------------------------------------------

// Execution ticks (channel publication, data command 40), item changes of a market
// indicator list (196) and status frames, in the proportions of a busy session.
const std::vector<std::string>& BlendFrames() {
  static const std::vector<std::string> frames = [] {
    std::vector<std::string> f;
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> price(1000, 900000), vol(1, 100000), pick(0, 9),
        row(0, kIndexRows - 1);
    const std::string now = JsonWrite(json::value(Now()));
    for (int i = 0; i < 50000; ++i) {
      const std::string c = Code(i % kStocks);
      const int p = price(rng);
      const std::string ps = std::to_string(p), v = std::to_string(vol(rng));
      switch (pick(rng)) {
        case 0:
        case 1:
        case 2:
        case 3:
        case 4:  // an execution tick
          f.push_back("[3,\"SC|" + c + "\",40,[\"" + c + "\",[" + now + "," + ps + "," +
                      std::to_string(p + 500) + "," + std::to_string(p - 500) + "," + ps + "," + v +
                      "]]]");
          break;
        case 5:
        case 6:
        case 7:
        case 8: {  // one item of a data set changed
          const int r = row(rng);
          const std::string d = DateText(r);
          f.push_back("[196,[" + std::to_string(kIndexDataId) + ",\"1|" + d + "\",1,[1,\"" + d +
                      "\"," + ps + ".25,12.5,0.35," + v + ",123456.5," + std::to_string(p % 977) +
                      ",2,3,4,5,6,7,8]]]");
          break;
        }
        default:  // status
          f.push_back("[331,[\"2024-03-05T00:00:00.005Z\"]]");
      }
    }
    return f;
  }();
  return frames;
}

double BareParseSeconds = 0, ReceiveSeconds = 0;

void BM_BlendBareParse(benchmark::State& AState) {
  const auto& frames = BlendFrames();
  double secs = 0;
  for (auto _ : AState) {
    const auto t0 = TClock::now();
    for (const auto& f : frames) {
      boost::system::error_code ec;
      auto v = boost::json::parse(f, ec);
      benchmark::DoNotOptimize(v);
    }
    secs += std::chrono::duration<double>(TClock::now() - t0).count();
  }
  BareParseSeconds = secs / static_cast<double>(AState.iterations());
  AState.SetItemsProcessed(AState.iterations() * static_cast<int64_t>(frames.size()));
}

json::array StockJA(int AIndex) {
  return bench::StockMasterJA(Code(AIndex), AIndex, 10000 + AIndex, 1);
}

// The frames through the WebSocket transport's own text check, parse and classification,
// then into the stores as the client core routes them: a tick into the stock master (and
// its message), an item change into its collection. One subscriber per change message.
void BM_ReceiveBlend(benchmark::State& AState) {
  const auto& frames = BlendFrames();
  {
    json::array stocks;
    for (int i = 0; i < kStocks; ++i) stocks.push_back(StockJA(i));
    TStockItems::Instance().FromJA(&stocks);
  }
  TStockIndexDataItems& indexItems = TStockIndexDataItems::InstanceKospi();
  auto& manager = TMessageManager::DefaultManager();
  size_t seen = 0;
  auto sub1 = SubscribeScoped<TMsgCustomItemChange>(manager, [&](const TMsgCustomItemChange& m) {
    if (m.DataId == kIndexDataId) seen += m.ItemJA.size();
  });
  auto sub2 = SubscribeScoped<TMsgRTCandleChanged>(
      manager, [&](const TMsgRTCandleChanged& m) { seen += m.Value() ? 1 : 0; });
  auto sub3 = SubscribeScoped<TMsgCheDataRemote>(
      manager, [&](const TMsgCheDataRemote& m) { seen += m.Value().SC.size(); });

  TMyWebSocketClient client;
  client.OnCmd = [&](TWSConnection, const std::string&, const json::array&, int32_t ACmd,
                     const json::array& ADataJA) {
    if (ACmd != 196 || ADataJA.size() < 4) return;
    if (ReadInt(ADataJA, 0) != kIndexDataId) return;
    const auto change = static_cast<TItemChangeType>(ReadInt(ADataJA, 2) & 0xFF);
    indexItems.ProcessItemChange(change, ReadArray(ADataJA, 3), ReadStr(ADataJA, 1));
  };
  client.OnCmdChannelPublish = [&](TWSConnection, const std::string&, const json::array&,
                                   const std::string&, int32_t ADataCmd,
                                   const json::array& ADataJA) {
    if (ADataCmd != 40) return;
    // The stock's index slot loads while the tick is read.
    if (!ADataJA.empty() && ADataJA[0].is_string())
      TStockItems::Instance().Prefetch(ADataJA[0].get_string());
    TNetCheData che;
    che.FromJA(&ADataJA);
    TStockItems::Instance().UpdateCheData(che);
    manager.SendMessage(TMsgCheDataRemote(che));
  };
  QObject connection;
  double secs = 0;
  for (auto _ : AState) {
    const auto t0 = TClock::now();
    for (const auto& f : frames) client.ProcessFrameText(&connection, f);
    secs += std::chrono::duration<double>(TClock::now() - t0).count();
  }
  ReceiveSeconds = secs / static_cast<double>(AState.iterations());
  benchmark::DoNotOptimize(seen);
  if (indexItems.Count() == 0 || seen == 0) AState.SkipWithError("nothing reached the stores");
  AState.SetItemsProcessed(AState.iterations() * static_cast<int64_t>(frames.size()));
}

// ---- collection costs by size -----------------------------------------------------------

struct TRow {
  std::string Code;
  int32_t A = 0, B = 0, C = 0;
};

class TRowItems : public TCustomItemsWithMsg<TRow> {
 public:
  explicit TRowItems(int32_t AMax = -1)
      : TCustomItemsWithMsg<TRow>(
            4343, "bench", [](const TRow& r) { return r.Code; },
            [](const TRow& r, json::array& a) {
              a.push_back(json::value(r.Code));
              a.push_back(r.A);
              a.push_back(r.B);
              a.push_back(r.C);
            },
            [](const json::array& a) {
              TRow r;
              if (a.size() < 4) return r;
              r.Code = ReadStr(a, 0);
              r.A = ReadInt(a, 1);
              r.B = ReadInt(a, 2);
              r.C = ReadInt(a, 3);
              return r;
            },
            nullptr,
            [](const TRow& x, const TRow& y) {
              return x.Code == y.Code && x.A == y.A && x.B == y.B && x.C == y.C;
            },
            AMax) {}
  ~TRowItems() override { DestroyItems(); }
};

TRow MakeRow(int AIndex) {
  char code[12];
  std::snprintf(code, sizeof code, "K%07d", AIndex);
  return TRow{code, AIndex, AIndex * 2, AIndex * 3};
}

struct TSubscriber {
  TSubscriber()
      : Sub(SubscribeScoped<TMsgCustomItemChange>(TMessageManager::DefaultManager(),
                                                  [this](const TMsgCustomItemChange& m) {
                                                    if (m.DataId == 4343) Seen += m.ItemJA.size();
                                                  })) {}
  size_t Seen = 0;
  TMessageSubscription Sub;
};

// "<op>/<size>": the cost per item of each repetition.
std::map<std::string, std::vector<double>> NsPerItem;

double Median(std::vector<double> AValues) {
  if (AValues.empty()) return 0;
  std::sort(AValues.begin(), AValues.end());
  const size_t n = AValues.size();
  return n % 2 ? AValues[n / 2] : (AValues[n / 2 - 1] + AValues[n / 2]) / 2;
}

// Removes a random tenth of the keys (timed) and puts them back (not timed).
void BM_RemoveByKey(benchmark::State& AState) {
  const int n = static_cast<int>(AState.range(0));
  TRowItems items;
  for (int i = 0; i < n; ++i) items.AddOrUpdate(MakeRow(i));
  TSubscriber sub;
  std::vector<int> order(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) order[static_cast<size_t>(i)] = i;
  std::mt19937 rng(5);
  double secs = 0;
  size_t count = 0;
  for (auto _ : AState) {
    std::shuffle(order.begin(), order.end(), rng);
    std::vector<std::string> keys;
    for (int i = 0; i < n / 10; ++i) keys.push_back(MakeRow(order[static_cast<size_t>(i)]).Code);
    const auto t0 = TClock::now();
    for (const auto& k : keys) items.Remove(k);
    secs += std::chrono::duration<double>(TClock::now() - t0).count();
    count += keys.size();
    for (int i = 0; i < n / 10; ++i) items.AddOrUpdate(MakeRow(order[static_cast<size_t>(i)]));
  }
  if (items.Count() != n) AState.SkipWithError("wrong count");
  NsPerItem["remove/" + std::to_string(n)].push_back(secs * 1e9 / static_cast<double>(count));
  AState.counters["ns_per_item"] = secs * 1e9 / static_cast<double>(count);
}

// Inserts new keys into a full bounded collection: each insertion drops the oldest item.
void BM_FullBoundedInsert(benchmark::State& AState) {
  const int n = static_cast<int>(AState.range(0));
  TRowItems items(n);
  for (int i = 0; i < n; ++i) items.AddOrUpdate(MakeRow(i));
  TSubscriber sub;
  int next = n;
  double secs = 0;
  size_t count = 0;
  for (auto _ : AState) {
    std::vector<TRow> rows;
    for (int i = 0; i < n / 10; ++i) rows.push_back(MakeRow(next++));
    const auto t0 = TClock::now();
    for (const auto& r : rows) items.AddOrUpdate(r);
    secs += std::chrono::duration<double>(TClock::now() - t0).count();
    count += rows.size();
  }
  if (items.Count() != n) AState.SkipWithError("wrong count");
  NsPerItem["bounded_insert/" + std::to_string(n)].push_back(secs * 1e9 /
                                                             static_cast<double>(count));
  AState.counters["ns_per_item"] = secs * 1e9 / static_cast<double>(count);
}

// A resync that drops a tenth of the items (timed), then one that brings them back.
void BM_ResyncDrop10(benchmark::State& AState) {
  const int n = static_cast<int>(AState.range(0));
  json::array full;
  for (int i = 0; i < n; ++i) {
    const TRow r = MakeRow(i);
    full.push_back(json::array{json::value(r.Code), r.A, r.B, r.C});
  }
  TRowItems items;
  items.FromJA(full);
  TSubscriber sub;
  std::mt19937 rng(9);
  double secs = 0;
  size_t count = 0;
  for (auto _ : AState) {
    json::array part;
    part.reserve(full.size());
    const int skip = static_cast<int>(rng() % 10);
    for (int i = 0; i < n; ++i)
      if (i % 10 != skip) part.push_back(full[static_cast<size_t>(i)]);
    const auto t0 = TClock::now();
    items.FromJA(part);
    secs += std::chrono::duration<double>(TClock::now() - t0).count();
    count += static_cast<size_t>(n);
    if (items.Count() != static_cast<int32_t>(part.size())) AState.SkipWithError("wrong count");
    items.FromJA(full);
  }
  NsPerItem["resync/" + std::to_string(n)].push_back(secs * 1e9 / static_cast<double>(count));
  AState.counters["ns_per_item"] = secs * 1e9 / static_cast<double>(count);
}

}  // namespace

BENCHMARK(BM_BlendBareParse)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(false);
BENCHMARK(BM_ReceiveBlend)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(false);
// Five runs of each size: a burst of load on the machine moves one run, not the median.
BENCHMARK(BM_RemoveByKey)->Arg(4000)->Arg(40000)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_FullBoundedInsert)
    ->Arg(4000)
    ->Arg(40000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5);
BENCHMARK(BM_ResyncDrop10)->Arg(4000)->Arg(40000)->Unit(benchmark::kMillisecond)->Repetitions(5);

namespace {

// Keeps the medians of the repeated runs for the ratios printed at the end.
class TStoreReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& AReports) override {
    for (const auto& r : AReports)
      if (!r.error_occurred && r.aggregate_name == "median")
        FMedian[r.run_name.function_name] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(AReports);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    const double parse = FMedian["BM_BlendBareParse"], recv = FMedian["BM_ReceiveBlend"];
    if (parse > 0 && recv > 0)
      std::printf("\nreceive blend speed / bare parse speed (medians of 5): %.2f\n", parse / recv);
    for (const char* op : {"remove", "bounded_insert", "resync"}) {
      const double a = Median(NsPerItem[std::string(op) + "/4000"]);
      const double b = Median(NsPerItem[std::string(op) + "/40000"]);
      if (a > 0 && b > 0)
        std::printf("%s (medians of 5): %.0f ns/item at 4,000, %.0f ns/item at 40,000: %.2fx\n", op,
                    a, b, b / a);
    }
  }

 private:
  std::map<std::string, double> FMedian;
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  TMyLogEx::Instance().SetLogDisabled(true);
  // The repetitions of the programs run in a random interleaving unless asked otherwise,
  // so a burst of load on a shared machine spreads over both sides of each ratio.
  std::vector<char*> args(argv, argv + argc);
  static char interleave[] = "--benchmark_enable_random_interleaving=true";
  if (std::none_of(args.begin(), args.end(), [](const char* A) {
        return std::string_view(A).starts_with("--benchmark_enable_random_interleaving");
      }))
    args.push_back(interleave);
  int count = static_cast<int>(args.size());
  args.push_back(nullptr);
  benchmark::Initialize(&count, args.data());
  TStoreReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  TSingletonRegistry::DestroyAll();
  benchmark::Shutdown();
  return 0;
}
