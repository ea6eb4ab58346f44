#pragma once
// A map from a stock code (any short text key) to a value over one flat array: open
// addressing with linear probing, the hash kept in the slot. A lookup per received frame
// reads one slot where a node-based map reads a bucket and a list node and divides by a
// prime twice. Not thread-safe: the owning store's lock guards it.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vantora {

template <class V>
class TCodeMap {
 public:
  size_t size() const { return FCount; }
  bool empty() const { return FCount == 0; }

  V* Find(std::string_view AKey) {
    if (FSlots.empty()) return nullptr;
    const uint64_t hash = Hash(AKey);
    for (size_t i = hash & FMask;; i = (i + 1) & FMask) {
      TSlot& slot = FSlots[i];
      if (!slot.Used) return nullptr;
      if (slot.Hash == hash && slot.Key == AKey) return &slot.Value;
    }
  }
  const V* Find(std::string_view AKey) const { return const_cast<TCodeMap*>(this)->Find(AKey); }

  // The value of the key, made (value-initialised) when absent.
  V& operator[](std::string_view AKey) {
    if (V* found = Find(AKey)) return *found;
    if ((FCount + 1) * 2 > FSlots.size()) Grow();
    const uint64_t hash = Hash(AKey);
    size_t i = hash & FMask;
    while (FSlots[i].Used) i = (i + 1) & FMask;
    TSlot& slot = FSlots[i];
    slot.Used = true;
    slot.Hash = hash;
    slot.Key.assign(AKey);
    slot.Value = V{};
    ++FCount;
    return slot.Value;
  }

  bool Erase(std::string_view AKey) {
    if (FSlots.empty()) return false;
    const uint64_t hash = Hash(AKey);
    size_t i = hash & FMask;
    for (;; i = (i + 1) & FMask) {
      if (!FSlots[i].Used) return false;
      if (FSlots[i].Hash == hash && FSlots[i].Key == AKey) break;
    }
    // Backward shift: later slots of the run move up where their probe allows, so no
    // tombstones are needed and lookups stay short.
    for (size_t j = (i + 1) & FMask; FSlots[j].Used; j = (j + 1) & FMask) {
      const size_t home = FSlots[j].Hash & FMask;
      const bool between = i <= j ? (i < home && home <= j) : (i < home || home <= j);
      if (between) continue;
      FSlots[i] = std::move(FSlots[j]);
      i = j;
    }
    FSlots[i] = TSlot{};
    --FCount;
    return true;
  }

  void clear() {
    FSlots.clear();
    FMask = 0;
    FCount = 0;
  }

  template <class F>
  void ForEach(F&& AFunc) const {
    for (const TSlot& slot : FSlots)
      if (slot.Used) AFunc(slot.Key, slot.Value);
  }

  static uint64_t Hash(std::string_view AKey) {
    // Codes are short: eight bytes at a time, mixed by multiplication.
    uint64_t h = 0x9E3779B97F4A7C15ull ^ AKey.size();
    size_t i = 0;
    for (; i + 8 <= AKey.size(); i += 8) {
      uint64_t w;
      std::memcpy(&w, AKey.data() + i, 8);
      h = (h ^ w) * 0xBF58476D1CE4E5B9ull;
      h ^= h >> 31;
    }
    uint64_t rest = 0;
    std::memcpy(&rest, AKey.data() + i, AKey.size() - i);
    h = (h ^ rest) * 0x94D049BB133111EBull;
    return h ^ (h >> 29);
  }

 private:
  struct TSlot {
    uint64_t Hash = 0;
    bool Used = false;
    std::string Key;
    V Value{};
  };

  void Grow() {
    std::vector<TSlot> old = std::move(FSlots);
    const size_t capacity = old.empty() ? 16 : old.size() * 2;
    FSlots = std::vector<TSlot>(capacity);
    FMask = capacity - 1;
    for (TSlot& slot : old) {
      if (!slot.Used) continue;
      size_t i = slot.Hash & FMask;
      while (FSlots[i].Used) i = (i + 1) & FMask;
      FSlots[i] = std::move(slot);
    }
  }

  std::vector<TSlot> FSlots;
  size_t FMask = 0;
  size_t FCount = 0;
};

}  // namespace vantora
