#include "Messenger.Resample.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace vantora::msgimage {

namespace {

constexpr double LanczosLobes = 3.0;

double Sinc(double AX) {
  if (AX == 0.0) return 1.0;
  AX *= std::numbers::pi;
  return std::sin(AX) / AX;
}

double Lanczos(double AX) {
  AX = std::fabs(AX);
  return AX < LanczosLobes ? Sinc(AX) * Sinc(AX / LanczosLobes) : 0.0;
}

// The weights of one output line: for every output index, the first input index and its
// taps (normalised to sum 1), each output holding at most Taps weights.
struct TKernel {
  int Taps = 0;
  std::vector<int> First;
  std::vector<int> Count;
  std::vector<float> Weights;  // Taps per output index
};

TKernel MakeKernel(int AIn, int AOut) {
  TKernel k;
  const double scale = static_cast<double>(AIn) / AOut;
  const double filterScale = std::max(scale, 1.0);
  const double support = LanczosLobes * filterScale;
  k.Taps = static_cast<int>(std::ceil(support)) * 2 + 1;
  k.First.resize(AOut);
  k.Count.resize(AOut);
  k.Weights.assign(static_cast<size_t>(AOut) * k.Taps, 0.0f);
  std::vector<double> w(k.Taps);
  for (int i = 0; i < AOut; ++i) {
    const double center = (i + 0.5) * scale;
    const int lo = std::max(0, static_cast<int>(std::floor(center - support)));
    const int hi = std::min(AIn, static_cast<int>(std::ceil(center + support)));
    int n = 0;
    double sum = 0.0;
    for (int j = lo; j < hi && n < k.Taps; ++j, ++n) {
      w[n] = Lanczos((j + 0.5 - center) / filterScale);
      sum += w[n];
    }
    k.First[i] = lo;
    k.Count[i] = n;
    for (int t = 0; t < n; ++t)
      k.Weights[static_cast<size_t>(i) * k.Taps + t] =
          static_cast<float>(sum != 0.0 ? w[t] / sum : 0.0);
  }
  return k;
}

uint8_t Clamp8(float AValue) {
  // Rounded to the nearest level (lround is several times slower in the inner loop).
  const float v = AValue < 0.0f ? 0.0f : (AValue > 255.0f ? 255.0f : AValue);
  return static_cast<uint8_t>(v + 0.5f);
}

void Store(uint8_t* AOut, float AB, float AG, float AR, float AA) {
  AOut[3] = Clamp8(AA);
  // Premultiplied: no colour above its alpha (the kernel's negative lobes overshoot).
  AOut[0] = std::min(Clamp8(AB), AOut[3]);
  AOut[1] = std::min(Clamp8(AG), AOut[3]);
  AOut[2] = std::min(Clamp8(AR), AOut[3]);
}

// Across: every row of ASrc (AIn pixels) becomes a row of AOut pixels.
void ResampleAcross(const TPixels& ASrc, uint8_t* ADst, ptrdiff_t ADstStride, int AOut) {
  const TKernel k = MakeKernel(ASrc.Width, AOut);
  for (int y = 0; y < ASrc.Height; ++y) {
    const uint8_t* src = ASrc.Bits + y * ASrc.Stride;
    uint8_t* dst = ADst + y * ADstStride;
    for (int i = 0; i < AOut; ++i) {
      const float* w = &k.Weights[static_cast<size_t>(i) * k.Taps];
      const uint8_t* p = src + ptrdiff_t(k.First[i]) * 4;
      float b = 0, g = 0, r = 0, a = 0;
      for (int t = 0; t < k.Count[i]; ++t, p += 4) {
        b += w[t] * p[0];
        g += w[t] * p[1];
        r += w[t] * p[2];
        a += w[t] * p[3];
      }
      Store(dst + ptrdiff_t(i) * 4, b, g, r, a);
    }
  }
}

// Down: AIn rows of AWidth pixels become the destination's rows, row by row so that the
// inner loop runs along memory.
void ResampleDown(const uint8_t* ASrc, ptrdiff_t ASrcStride, int AIn, const TPixels& ADst) {
  const TKernel k = MakeKernel(AIn, ADst.Height);
  const int n = ADst.Width * 4;
  std::vector<float> acc(n);
  for (int i = 0; i < ADst.Height; ++i) {
    std::fill(acc.begin(), acc.end(), 0.0f);
    const float* w = &k.Weights[static_cast<size_t>(i) * k.Taps];
    for (int t = 0; t < k.Count[i]; ++t) {
      const uint8_t* row = ASrc + ptrdiff_t(k.First[i] + t) * ASrcStride;
      const float wt = w[t];
      for (int x = 0; x < n; ++x) acc[x] += wt * row[x];
    }
    uint8_t* dst = ADst.Bits + i * ADst.Stride;
    for (int x = 0; x < n; x += 4) Store(dst + x, acc[x], acc[x + 1], acc[x + 2], acc[x + 3]);
  }
}

}  // namespace

void LanczosResample(const TPixels& ASource, const TPixels& ADest) {
  if (!ASource.Bits || !ADest.Bits || ASource.Width <= 0 || ASource.Height <= 0 ||
      ADest.Width <= 0 || ADest.Height <= 0)
    return;
  // Across first, into a buffer of the new width and the old height; then down.
  const ptrdiff_t acrossStride = ptrdiff_t(ADest.Width) * 4;
  std::vector<uint8_t> across(static_cast<size_t>(acrossStride) * ASource.Height);
  ResampleAcross(ASource, across.data(), acrossStride, ADest.Width);
  ResampleDown(across.data(), acrossStride, ASource.Height, ADest);
}

}  // namespace vantora::msgimage
