// The keyed collection on the two server paths: a whole-list resynchronisation of 4,000
// rows of 20 fields with 5% of them changed, and single item changes, each with one
// subscriber of the change message. Every figure is also given as a multiple of parsing
// the same JSON text alone ("x_parse"), measured in the same run.
#include <benchmark/benchmark.h>

#include <array>
#include <boost/json.hpp>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "Data.Custom.h"
#include "Platform.JsonRead.h"
#include "Platform.JsonWriter.h"

namespace {

using namespace vantora;
using TClock = std::chrono::steady_clock;

struct TRow {
  std::string Code, Name;
  int32_t I[10] = {};
  double D[8] = {};
};

bool SameRow(const TRow& A, const TRow& B) {
  if (A.Code != B.Code || A.Name != B.Name) return false;
  for (int k = 0; k < 10; ++k)
    if (A.I[k] != B.I[k]) return false;
  for (int k = 0; k < 8; ++k)
    if (A.D[k] != B.D[k]) return false;
  return true;
}

class TRowItems : public TCustomItemsWithMsg<TRow> {
 public:
  TRowItems()
      : TCustomItemsWithMsg<TRow>(
            4242, "bench", [](const TRow& r) { return r.Code; },
            [](const TRow& r, json::array& a) {
              a.reserve(a.size() + 20);
              a.push_back(json::value(r.Code));
              a.push_back(json::value(r.Name));
              for (int v : r.I) a.push_back(v);
              for (double v : r.D) a.push_back(v);
            },
            [](const json::array& a) {
              TRow r;
              if (a.size() < 20) return r;
              r.Code = ReadStr(a, 0);
              r.Name = ReadStr(a, 1);
              for (int k = 0; k < 10; ++k) r.I[k] = ReadInt(a, 2 + k);
              for (int k = 0; k < 8; ++k) r.D[k] = ReadFloat(a, 12 + k);
              return r;
            },
            nullptr, SameRow) {}
};

json::array RowJA(int AIndex, int AVersion) {
  char code[8];
  std::snprintf(code, sizeof code, "%06d", 5930 + AIndex);
  json::array a{json::value(code), json::value("종목" + std::to_string(AIndex))};
  for (int k = 0; k < 10; ++k) a.push_back(1000 * AIndex + k + AVersion);
  for (int k = 0; k < 8; ++k) a.push_back(AIndex * 0.25 + k * 0.5 + AVersion);
  return a;
}

// Two texts of the same 4,000 rows; every 20th row differs between them.
const std::array<std::string, 2>& ListTexts() {
  static const std::array<std::string, 2> texts = [] {
    json::array a, b;
    for (int i = 0; i < 4000; ++i) {
      a.push_back(RowJA(i, 0));
      b.push_back(RowJA(i, i % 20 == 0 ? 1 : 0));
    }
    return std::array<std::string, 2>{JsonWrite(a), JsonWrite(b)};
  }();
  return texts;
}

// Seconds per parse of the text, the best of several rounds.
double ParseSeconds(const std::string& AText, int ARepeat) {
  double best = 1e9;
  for (int round = 0; round < 5; ++round) {
    const auto t0 = TClock::now();
    for (int i = 0; i < ARepeat; ++i) benchmark::DoNotOptimize(json::parse(AText));
    best = std::min(best, std::chrono::duration<double>(TClock::now() - t0).count() / ARepeat);
  }
  return best;
}

// One subscriber that looks at every change, as a grid view does.
struct TSubscriber {
  TSubscriber()
      : Sub(SubscribeScoped<TMsgCustomItemChange>(TMessageManager::DefaultManager(),
                                                  [this](const TMsgCustomItemChange& m) {
                                                    if (m.DataId == 4242) Seen += m.ItemJA.size();
                                                  })) {}
  size_t Seen = 0;
  TMessageSubscription Sub;
};

void BM_ParseList(benchmark::State& state) {
  const std::string& text = ListTexts()[1];
  for (auto _ : state) benchmark::DoNotOptimize(json::parse(text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseList)->Unit(benchmark::kMillisecond);

// FromJA alternating between the two parsed lists: each pass updates 200 rows.
void BM_FromJAResync(benchmark::State& state) {
  const auto& texts = ListTexts();
  const json::value lists[2] = {json::parse(texts[0]), json::parse(texts[1])};
  TRowItems items;
  items.FromJA(lists[0].get_array());
  TSubscriber sub;
  int which = 1;
  double seconds = 0;
  for (auto _ : state) {
    const auto t0 = TClock::now();
    items.FromJA(lists[which].get_array());
    seconds += std::chrono::duration<double>(TClock::now() - t0).count();
    which ^= 1;
  }
  if (items.Count() != 4000 || sub.Seen != static_cast<size_t>(200 * 20 * state.iterations()))
    state.SkipWithError("unexpected changes");
  const double parse = ParseSeconds(texts[1], 20);
  state.counters["x_parse"] = seconds / static_cast<double>(state.iterations()) / parse;
  state.counters["parse_ms"] = parse * 1000;
}
BENCHMARK(BM_FromJAResync)->Unit(benchmark::kMillisecond);

// The same with the text parsed first, as the client receives it.
void BM_ParseAndFromJAResync(benchmark::State& state) {
  const auto& texts = ListTexts();
  TRowItems items;
  items.FromJA(json::parse(texts[0]).get_array());
  TSubscriber sub;
  int which = 1;
  double seconds = 0;
  for (auto _ : state) {
    const auto t0 = TClock::now();
    items.FromJA(json::parse(texts[which]).get_array());
    seconds += std::chrono::duration<double>(TClock::now() - t0).count();
    which ^= 1;
  }
  const double parse = ParseSeconds(texts[1], 20);
  state.counters["x_parse"] = seconds / static_cast<double>(state.iterations()) / parse;
}
BENCHMARK(BM_ParseAndFromJAResync)->Unit(benchmark::kMillisecond);

// Single updates of 4,000 rows, each a real change announced to one subscriber.
void BM_ProcessItemChange(benchmark::State& state) {
  TRowItems items;
  std::vector<json::array> rows[2];
  std::vector<std::string> keys;
  for (int i = 0; i < 4000; ++i) {
    rows[0].push_back(RowJA(i, 0));
    rows[1].push_back(RowJA(i, 1));
    keys.push_back(ReadStr(rows[0].back(), 0));
    items.ProcessItemChange(TItemChangeType::icAdd, rows[0].back(), keys.back());
  }
  TSubscriber sub;
  size_t n = 0;
  const auto t0 = TClock::now();
  for (auto _ : state) {
    const size_t i = n % 4000;
    const int version = static_cast<int>((n / 4000) % 2) ^ 1;
    items.ProcessItemChange(TItemChangeType::icUpdate, rows[version][i], keys[i]);
    ++n;
  }
  const double seconds = std::chrono::duration<double>(TClock::now() - t0).count();
  if (sub.Seen != 20 * n) state.SkipWithError("unexpected announcements");
  state.SetItemsProcessed(static_cast<int64_t>(n));
  const double parse = ParseSeconds(JsonWrite(rows[1][1234]), 20000);
  state.counters["x_parse"] = seconds / static_cast<double>(n) / parse;
  state.counters["parse_ns"] = parse * 1e9;
}
BENCHMARK(BM_ProcessItemChange);

}  // namespace

BENCHMARK_MAIN();
