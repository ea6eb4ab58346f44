// Checks and parses a realistic mix of market frames through the JSON utilities,
// against a bare Boost.JSON parse of the same frames.
#include <benchmark/benchmark.h>

#include <boost/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "Platform.JsonRead.h"
#include "Utils.JsonHelper.h"

namespace {

using namespace vantora;

const std::vector<std::string>& Frames() {
  static const std::vector<std::string> frames = [] {
    std::vector<std::string> f;
    f.reserve(200000);
    std::mt19937 rng(42);
    std::uniform_int_distribution<int> price(1000, 900000), vol(1, 100000), pick(0, 9);
    char code[8];
    for (int i = 0; i < 200000; ++i) {
      std::snprintf(code, sizeof code, "%06d", 5930 + (i % 4000));
      const int p = price(rng);
      switch (pick(rng)) {
        case 0:
        case 1:
        case 2:
        case 3:  // generic item change with a stock tick
          f.push_back("[196,[10,\"" + std::string(code) + "\",1,[\"" + code + "\",\"종목" +
                      std::to_string(i % 4000) + "\"," + std::to_string(p) + "," +
                      std::to_string(p - 500) + "," + std::to_string(p + 700) + "," +
                      std::to_string(p - 900) + "," + std::to_string(vol(rng)) +
                      ",1.25,-0.5,45600.375]]]");
          break;
        case 4:
        case 5:
        case 6:  // channel publication of an execution
          f.push_back("[3,\"CS\",24,[\"" + std::string(code) + "\"," + std::to_string(p) + "," +
                      std::to_string(vol(rng)) + ",2," + std::to_string(p * 3) +
                      ",0.87,45600.3912]]");
          break;
        case 7:  // status command
          f.push_back("[260,[1,\"ok\"]]");
          break;
        default:  // a short list
          f.push_back("[192,[30,[[\"" + std::string(code) +
                      "\",1,2,3],[\"000660\",4,5,6],[\"035720\",7,8,9]]]]");
      }
    }
    return f;
  }();
  return frames;
}

int64_t TotalBytes() {
  int64_t n = 0;
  for (const auto& f : Frames()) n += static_cast<int64_t>(f.size());
  return n;
}

void BM_BareParse(benchmark::State& state) {
  const auto& frames = Frames();
  for (auto _ : state) {
    for (const auto& f : frames) {
      boost::system::error_code ec;
      auto v = boost::json::parse(f, ec);
      benchmark::DoNotOptimize(v);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(frames.size()));
  state.SetBytesProcessed(state.iterations() * TotalBytes());
}

// The receive path's own steps: the text test, a parse with the reused frame parser, and
// the lenient reads of the command number and data array.
void BM_CheckAndParse(benchmark::State& state) {
  const auto& frames = Frames();
  TJsonFrameParser parser;
  for (auto _ : state) {
    int64_t sum = 0;
    for (const auto& f : frames) {
      if (!IsJsonArrayText(f)) continue;
      boost::json::value v;
      if (!parser.TryParse(f, v)) continue;
      const auto& a = ReadArray(v);
      if (a.size() >= 2 && a[1].is_array()) sum += ReadInt(a, 0) + ReadArray(a, 1).size();
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(frames.size()));
  state.SetBytesProcessed(state.iterations() * TotalBytes());
}

BENCHMARK(BM_BareParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckAndParse)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
