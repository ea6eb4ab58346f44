#pragma once
// Asks the processor for memory ahead of its use, so that the lookups of a large set
// overlap their waits for memory instead of taking them one after the other.
//
// Written as an instruction the compiler must keep: GCC counts __builtin_prefetch as free
// of effects, so a small function or lambda that only prefetches can be judged pure and
// its calls dropped whole.

#include <cstddef>
#include <cstdint>

namespace vantora {

inline void PrefetchLine(const void* AAddress) {
#if defined(__x86_64__) || defined(__i386__)
  asm volatile("prefetcht0 (%0)" : : "r"(AAddress));
#else
  __builtin_prefetch(AAddress);
#endif
}

// Every line that [AAddress, AAddress + ASize) touches.
inline void PrefetchLines(const void* AAddress, size_t ASize) {
  constexpr uintptr_t Line = 64;
  const uintptr_t first = reinterpret_cast<uintptr_t>(AAddress) & ~(Line - 1);
  const uintptr_t end = reinterpret_cast<uintptr_t>(AAddress) + ASize;
  for (uintptr_t at = first; at < end; at += Line) PrefetchLine(reinterpret_cast<const void*>(at));
}

}  // namespace vantora
