// The market data model at full size: 4,000 stocks with 1,300 daily candles each.
// Builds the market in memory, saves data/stocks.json and data/candles_day.json, then
// measures reading them against parsing the same text alone, the full new-high scan, live
// executions through the stock master, and the resident memory of the held candles.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <boost/json/array.hpp>
#include <boost/json/parse.hpp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <string>

#include "BenchStocks.h"
#include "Data.DayCandles.h"
#include "Data.DayMA.h"
#include "Data.StockItems.h"
#include "Platform.BaseFolder.h"
#include "Platform.DateTime.h"
#include "Platform.Files.h"
#include "Platform.JsonRead.h"
#include "Platform.MessageManager.h"
#include "Platform.Singletons.h"
#include "Protocols.Messages.h"
#include "Utils.JsonHelper.h"

namespace json = boost::json;
using namespace vantora;

namespace {

constexpr int kStocks = 4000;
constexpr int kCandles = 1300;

// Index 0 gives "000001" and index 3999 gives "004000", so the codes stay six digits across all
// kStocks stocks.
std::string Code(int AIndex) {
  char buf[8];
  std::snprintf(buf, sizeof(buf), "%06d", AIndex + 1);
  return buf;
}

// The start price falls in 1,000..200,999 and the last argument alternates 1 and 2 with the index
// parity. Each call draws from the caller's generator, so the stock list only repeats from run to
// run if the calls come in the same order.
json::array StockJA(int AIndex, std::mt19937& ARandom) {
  const int32_t sp = 1000 + static_cast<int32_t>(ARandom() % 200000);
  return bench::StockMasterJA(Code(AIndex), AIndex, sp, 1 + AIndex % 2);
}

// 1,300 weekdays ending today, oldest first.
std::vector<uint32_t> CandleDays() {
  // Walks back one day (86,400 seconds) at a time from today and inserts each weekday at the
  // front. It stops once kCandles days are held, so the list comes out oldest first.
  std::vector<uint32_t> days;
  for (uint32_t d = day_candles::TodayU(); days.size() < kCandles; d -= 86400)
    if (day_candles::IsWeekdayU(d)) days.insert(days.begin(), d);
  return days;
}

// The second field of /proc/self/statm is the resident size in pages, which is multiplied by the
// page size. If the file cannot be read, both fields stay 0 and the result is 0.
size_t ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  size_t pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

// Filled once by BuildMarket before any benchmark runs, then read by the benchmarks, the reporter
// and main.
struct TMarket {
  std::filesystem::path Home;
  std::string StocksText;
  std::string CandlesText;
  double BytesPerCandle = 0;
};

TMarket& Market() {
  static TMarket m;
  return m;
}

void BuildMarket() {
  TMarket& m = Market();
  // The folder is named after the process id, so two runs at once do not share files. The variable
  // is set before the first Save, and PeakRssOf's child process inherits it.
  m.Home = std::filesystem::temp_directory_path() / ("vantora_bench_" + std::to_string(getpid()));
  std::filesystem::create_directories(m.Home);
  ::setenv("VANTORA_HOME", m.Home.c_str(), 1);

  // One fixed seed feeds the stock prices first and the candles after, so every run builds the
  // same market.
  std::mt19937 random(42);
  json::array stocks;
  for (int i = 0; i < kStocks; ++i) stocks.push_back(StockJA(i, random));
  TStockItems::Instance().FromJA(&stocks);
  TStockItems::Instance().Save();

  const auto days = CandleDays();
  // Trimming the heap before and after the candles are built keeps freed but unreturned memory out
  // of the difference. For example, 260 MB of growth over 4,000 × 1,300 = 5,200,000 candles gives
  // 50 bytes per candle.
  malloc_trim(0);
  const size_t before = ResidentBytes();
  for (int i = 0; i < kStocks; ++i) {
    json::array list;
    list.reserve(kCandles);
    int32_t c = 10000;
    for (uint32_t d : days) {
      // A random walk: each step moves the close by -200..+200 with a floor of 100. High and low
      // sit 50 above and below it, and the volume is 1,000..100,999.
      c = std::max<int32_t>(100, c + static_cast<int32_t>(random() % 401) - 200);
      list.push_back(json::array{d, c, c + 50, c - 50, c, 1000 + random() % 100000});
    }
    TDayCandlesCore::Instance().UpdateList(Code(i), &list);
  }
  malloc_trim(0);
  m.BytesPerCandle =
      static_cast<double>(ResidentBytes() - before) / (double(kStocks) * double(kCandles));
  TDayCandlesCore::Instance().Save();

  // The texts are read back after both saves, so the parse benchmarks work on exactly the bytes
  // the loads read.
  m.StocksText = ReadFileText(DataFolder() / "stocks.json");
  m.CandlesText = ReadFileText(DataFolder() / "candles_day.json");
}

void BM_StocksParse(benchmark::State& AState) {
  for (auto _ : AState) benchmark::DoNotOptimize(ParseJson(Market().StocksText));
  AState.SetBytesProcessed(AState.iterations() * int64_t(Market().StocksText.size()));
}

void BM_StocksRead(benchmark::State& AState) {
  for (auto _ : AState) {
    // Both singletons are freed outside the timed part, so each round's FromJA fills a fresh
    // master.
    AState.PauseTiming();
    TSingleton<TStockItems>::FreeInstance();
    TSingleton<TDayMAItems>::FreeInstance();
    AState.ResumeTiming();
    const json::value v = ParseJson(Market().StocksText);
    TStockItems::Instance().FromJA(&v.as_array());
  }
  AState.SetBytesProcessed(AState.iterations() * int64_t(Market().StocksText.size()));
}

void BM_CandlesParse(benchmark::State& AState) {
  for (auto _ : AState) benchmark::DoNotOptimize(ParseJson(Market().CandlesText));
  AState.SetBytesProcessed(AState.iterations() * int64_t(Market().CandlesText.size()));
}

void BM_CandlesLoad(benchmark::State& AState) {
  for (auto _ : AState) TDayCandlesCore::Instance().Load();
  AState.SetBytesProcessed(AState.iterations() * int64_t(Market().CandlesText.size()));
}

// Saving the whole store against writing the same bytes with one write and one fsync.
void BM_CandlesSave(benchmark::State& AState) {
  for (auto _ : AState) TDayCandlesCore::Instance().Save();
  AState.SetBytesProcessed(AState.iterations() * int64_t(Market().CandlesText.size()));
}

void BM_CandlesWriteFsync(benchmark::State& AState) {
  const std::filesystem::path file = Market().Home / "plain_write.json";
  const std::string& text = Market().CandlesText;
  for (auto _ : AState) {
    // A partial write is continued from where it stopped, and a failed or zero write ends the
    // loop. If open fails, the round writes nothing.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    size_t done = 0;
    while (fd >= 0 && done < text.size()) {
      const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    if (fd >= 0) {
      ::fsync(fd);
      ::close(fd);
    }
  }
  AState.SetBytesProcessed(AState.iterations() * int64_t(text.size()));
}

void BM_NewHighScanAll(benchmark::State& AState) {
  for (auto _ : AState) {
    // Visits every held candle list once per iteration, which gives the kStocks-per-iteration rate
    // reported as stocks/s.
    TDayCandlesCore::Instance().Iterate(
        [](const TDayCandlesPtr& ACandles) { ACandles->CalcNewHighPriceData(); });
  }
  AState.counters["stocks/s"] =
      benchmark::Counter(double(kStocks), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_UpdateCheData(benchmark::State& AState) {
  auto& master = TStockItems::Instance();
  size_t received = 0;
  auto sub = SubscribeScoped<TMsgRTCandleChanged>(TMessageManager::DefaultManager(),
                                                  [&](const TMsgRTCandleChanged&) { ++received; });
  std::vector<std::string> codes;
  for (int i = 0; i < kStocks; ++i) codes.push_back(Code(i));
  const TDateTime now = Now();
  int32_t tick = 0;
  for (auto _ : AState) {
    // The stocks are taken in turn by tick, and the close cycles through 10,000..10,099. The
    // subscriber's count is kept alive so that the message delivery is not optimized away.
    const int32_t c = 10000 + (tick % 100);
    master.UpdateCheData(TNetCheData::Create(codes[size_t(tick) % codes.size()], now, 10000, 10100,
                                             9900, c, uint32_t(tick)));
    ++tick;
  }
  AState.SetItemsProcessed(AState.iterations());
  benchmark::DoNotOptimize(received);
}

// Collects the mean times and prints the ratios of the same run at the end.
// Repeated benchmarks give their median, the others their mean.
class TRatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& AReports) override {
    for (const auto& r : AReports) {
      if (r.error_occurred) continue;
      // Repeated benchmarks keep only their median row, because their single rows have three
      // repetitions and are skipped. Benchmarks run once keep their one iteration row.
      if (r.aggregate_name == "median" || (r.run_type == Run::RT_Iteration && r.repetitions <= 1))
        FTimes[r.run_name.function_name] = r.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(AReports);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    const auto ratio = [&](const char* A, const char* B) {
      const auto a = FTimes.find(A), b = FTimes.find(B);
      // Gives 0 when either benchmark is missing, failed or measured zero time, so a skipped
      // benchmark prints 0.00 instead of dividing by zero.
      return a == FTimes.end() || b == FTimes.end() || b->second == 0 ? 0.0 : a->second / b->second;
    };
    std::printf("\nstocks.json: %zu bytes; candles_day.json: %zu bytes\n",
                Market().StocksText.size(), Market().CandlesText.size());
    std::printf("read stocks.json (parse + FromJA) / parse alone: %.2f\n",
                ratio("BM_StocksRead", "BM_StocksParse"));
    std::printf("load candles_day.json / parse alone: %.2f\n",
                ratio("BM_CandlesLoad", "BM_CandlesParse"));
    std::printf("resident memory of the held candles: %.1f bytes per candle\n",
                Market().BytesPerCandle);
    // Write time over save time is save speed over write speed. For example, a 200 ms save against
    // a 100 ms write prints 0.50.
    std::printf("candle save speed / one write + fsync speed: %.2f\n",
                ratio("BM_CandlesWriteFsync", "BM_CandlesSave"));
  }

 private:
  std::map<std::string, double> FTimes;
};

BENCHMARK(BM_StocksParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StocksRead)->Unit(benchmark::kMillisecond);
// A few rounds each, so that neither pays alone for first growing the heap.
BENCHMARK(BM_CandlesParse)->Unit(benchmark::kMillisecond)->Iterations(2)->Repetitions(3);
BENCHMARK(BM_CandlesLoad)->Unit(benchmark::kMillisecond)->Iterations(2)->Repetitions(3);
BENCHMARK(BM_CandlesSave)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_CandlesWriteFsync)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_NewHighScanAll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpdateCheData);

// Peak resident memory of a fresh process that parses candles_day.json into a DOM, or
// loads it into the store, in bytes. The child reports its own high-water mark, which
// starts afresh with the new program.
size_t PeakRssOf(const char* AMode) {
  char self[4096];
  // readlink does not add a terminator, so one byte is kept free and set to 0 below.
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof(self) - 1);
  if (n <= 0) return 0;
  self[n] = 0;
  // The path is quoted so that spaces in it survive the shell that popen starts.
  const std::string command = std::string("'") + self + "' --peak-rss-child " + AMode;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return 0;
  unsigned long long kb = 0;
  // The child prints the rest of its VmHWM line, for example "   123456 kB". %llu skips the spaces
  // and reads the kilobytes. Any failure to read, or a nonzero exit, yields 0.
  if (std::fscanf(pipe, "%llu", &kb) != 1) kb = 0;
  return ::pclose(pipe) == 0 ? static_cast<size_t>(kb) * 1024 : 0;
}

int PeakRssChild(const std::string& AMode) {
  if (AMode == "parse") {
    const json::value v = ParseJson(ReadFileText(DataFolder() / "candles_day.json"));
    benchmark::DoNotOptimize(v);
  } else if (AMode == "load") {
    TDayCandlesCore::Instance().Load();
    // A load that does not hold every stock exits with 1, which makes PeakRssOf report 0 rather
    // than a misleading peak.
    if (TDayCandlesCore::Instance().Count() != kStocks) return 1;
  }
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) std::printf("%s\n", line.c_str() + 6);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Checked before Initialize and BuildMarket, so the child neither runs benchmarks nor rebuilds
  // and saves the market.
  if (argc == 3 && std::string(argv[1]) == "--peak-rss-child") return PeakRssChild(argv[2]);
  benchmark::Initialize(&argc, argv);
  BuildMarket();
  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // Run after the benchmarks but before the folder is removed, because the child reads the saved
  // candle file.
  const size_t parseRss = PeakRssOf("parse"), loadRss = PeakRssOf("load");
  std::printf("peak RSS: parse candles_day.json into a DOM %.0f MB; load it into the store %.0f "
              "MB; ratio %.2f\n",
              double(parseRss) / 1e6, double(loadRss) / 1e6,
              parseRss ? double(loadRss) / double(parseRss) : 0.0);
  // The singletons are destroyed before the folder is deleted, and errors from the removal are
  // ignored.
  TSingletonRegistry::DestroyAll();
  std::error_code ec;
  std::filesystem::remove_all(Market().Home, ec);
  benchmark::Shutdown();
  return 0;
}
