#pragma once
// The Lanczos resampler with which a picture to send is scaled down: plain pixel memory in,
// plain pixel memory out (the caller decodes and encodes). Any thread.

#include <cstddef>
#include <cstdint>

namespace vantora::msgimage {

// A block of 32-bit pixels with premultiplied alpha, in the byte order of Qt's ARGB32
// layout on this machine (B, G, R, A). AStride is in bytes.
struct TPixels {
  uint8_t* Bits = nullptr;
  int Width = 0;
  int Height = 0;
  ptrdiff_t Stride = 0;
};
// Draws the whole source into the destination's size with a Lanczos kernel (three lobes,
// widened by the scale when shrinking), one pass across and one down.
void LanczosResample(const TPixels& ASource, const TPixels& ADest);

}  // namespace vantora::msgimage
