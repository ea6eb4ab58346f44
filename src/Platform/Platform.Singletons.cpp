/*
 * Keeps one destroy step per singleton, keyed by the address of its pointer slot, in creation
 * order. The steps are guarded by one recursive mutex that TSingleton also holds, and DestroyAll
 * runs them newest first.
 */
#include "Platform.Singletons.h"

#include <utility>
#include <vector>

namespace vantora {

namespace {
struct TStep {
  const void* Key;
  std::function<void()> Destroy;
};
std::vector<TStep>& Steps() {
  static std::vector<TStep> s;
  return s;
}
}  // namespace

std::recursive_mutex& TSingletonRegistry::Mutex() {
  static std::recursive_mutex m;
  return m;
}

void TSingletonRegistry::Add(const void* AKey, std::function<void()> ADestroy) {
  std::lock_guard lock(Mutex());
  Steps().push_back({AKey, std::move(ADestroy)});
}

void TSingletonRegistry::Remove(const void* AKey) {
  std::lock_guard lock(Mutex());
  auto& s = Steps();
  for (auto it = s.begin(); it != s.end(); ++it) {
    if (it->Key == AKey) {
      s.erase(it);
      return;
    }
  }
}

void TSingletonRegistry::DestroyAll() {
  std::lock_guard lock(Mutex());
  auto& s = Steps();
  while (!s.empty()) {
    // Each step is taken off the list before it runs. A destroy that creates or frees another
    // singleton then changes the list safely, and any step it adds runs in the same loop.
    TStep step = std::move(s.back());
    s.pop_back();
    step.Destroy();
  }
}

}  // namespace vantora
