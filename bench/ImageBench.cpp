// Scaling a picture to send: the Lanczos resampler on the sizes a briefing picture comes in
// (a 5000 x 3000 photo to 4,096 pixels, a 20,000-pixel-wide strip, a screen shot that is
// barely too large).

#include <benchmark/benchmark.h>

#include <vector>

#include "Messenger.ImageSend.h"
#include "Messenger.Resample.h"

namespace {

using vantora::msgimage::LanczosResample;
using vantora::msgimage::ScaledSize;
using vantora::msgimage::TPixels;

void BM_LanczosToSendSize(benchmark::State& AState) {
  const int w = static_cast<int>(AState.range(0));
  const int h = static_cast<int>(AState.range(1));
  const auto [ow, oh] = ScaledSize(w, h);
  std::vector<uint8_t> src(size_t(w) * h * 4), dst(size_t(ow) * oh * 4);
  for (size_t i = 0; i < src.size(); ++i) src[i] = static_cast<uint8_t>((i * 2654435761u) >> 24);
  for (size_t i = 3; i < src.size(); i += 4) src[i] = 255;
  for (auto _ : AState) {
    LanczosResample({src.data(), w, h, ptrdiff_t(w) * 4}, {dst.data(), ow, oh, ptrdiff_t(ow) * 4});
    benchmark::DoNotOptimize(dst.data());
  }
  AState.counters["Mpx_in/s"] =
      benchmark::Counter(double(w) * h / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_LanczosToSendSize)
    ->Args({5000, 3000})
    ->Args({20000, 1000})
    ->Args({4200, 2400})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
