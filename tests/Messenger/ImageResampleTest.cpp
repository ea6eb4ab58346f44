// The Lanczos resampler behind picture sending, on small pixel blocks: a flat picture stays
// flat (weights sum to one at every size, also at the edges), premultiplied colour never
// rises above its alpha, a ramp stays a ramp; and the decode limit.

#include <gtest/gtest.h>

#include <vector>

#include "Messenger.ImageSend.h"
#include "Messenger.Resample.h"

namespace vantora::test {
namespace {

using msgimage::LanczosResample;
using msgimage::TPixels;

struct TBlock {
  int W, H;
  std::vector<uint8_t> Bytes;
  TBlock(int AW, int AH) : W(AW), H(AH), Bytes(size_t(AW) * AH * 4) {}
  TPixels Pixels() { return {Bytes.data(), W, H, ptrdiff_t(W) * 4}; }
  uint8_t* At(int X, int Y) { return &Bytes[(size_t(Y) * W + X) * 4]; }
};

TEST(ImageResampleTest, FlatPicturesStayFlatAtEverySize) {
  const struct {
    int W, H, OutW, OutH;
  } cases[] = {{5000, 3, 4096, 2}, {300, 200, 97, 61}, {7, 5, 21, 13},
               {10, 10, 1, 1},     {1, 9, 1, 4},       {64, 64, 64, 32}};
  for (const auto& c : cases) {
    TBlock src(c.W, c.H), dst(c.OutW, c.OutH);
    for (int i = 0; i < c.W * c.H; ++i) {
      uint8_t* p = &src.Bytes[size_t(i) * 4];
      p[0] = 40, p[1] = 120, p[2] = 200, p[3] = 255;
    }
    LanczosResample(src.Pixels(), dst.Pixels());
    for (int y = 0; y < c.OutH; ++y)
      for (int x = 0; x < c.OutW; ++x) {
        const uint8_t* p = dst.At(x, y);
        ASSERT_TRUE(p[0] == 40 && p[1] == 120 && p[2] == 200 && p[3] == 255)
            << c.W << "x" << c.H << "->" << c.OutW << "x" << c.OutH << " at " << x << "," << y
            << ": " << int(p[0]) << " " << int(p[1]) << " " << int(p[2]) << " " << int(p[3]);
      }
  }
}

TEST(ImageResampleTest, HardEdgesKeepColourUnderAlphaAndRampsStayRamps) {
  // Opaque white beside fully transparent: the lobes overshoot at the edge.
  TBlock edge(40, 2), small(13, 1);
  for (int x = 0; x < 40; ++x)
    for (int y = 0; y < 2; ++y) {
      uint8_t* p = edge.At(x, y);
      const uint8_t v = x < 20 ? 255 : 0;
      p[0] = p[1] = p[2] = p[3] = v;
    }
  LanczosResample(edge.Pixels(), small.Pixels());
  for (int x = 0; x < 13; ++x) {
    const uint8_t* p = small.At(x, 0);
    EXPECT_LE(p[0], p[3]);
    EXPECT_LE(p[2], p[3]);
  }
  EXPECT_EQ(small.At(0, 0)[3], 255);
  EXPECT_EQ(small.At(12, 0)[3], 0);

  TBlock ramp(256, 1), half(128, 1);
  for (int x = 0; x < 256; ++x) {
    uint8_t* p = ramp.At(x, 0);
    p[0] = p[1] = p[2] = uint8_t(x), p[3] = 255;
  }
  LanczosResample(ramp.Pixels(), half.Pixels());
  for (int x = 1; x < 127; ++x) EXPECT_NEAR(half.At(x, 0)[1], 2 * x + 0.5, 1.0) << x;

  // Nothing to draw into: left alone.
  LanczosResample(ramp.Pixels(), TPixels{});
}

TEST(ImageResampleTest, DecodeLimit) {
  const struct {
    int W, H;
    bool Fits;
  } cases[] = {{8192, 8192, true},  {20000, 3000, true},  {20000, 20000, false},
               {20000, 3355, true}, {20000, 3356, false}, {0, 10, false},
               {-1, -1, false}};
  for (const auto& c : cases)
    EXPECT_EQ(msgimage::FitsDecodeLimit(c.W, c.H), c.Fits) << c.W << "x" << c.H;
}

}  // namespace
}  // namespace vantora::test
