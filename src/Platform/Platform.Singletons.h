#pragma once
// Process-wide singletons created on first use and destroyed by the registry in
// reverse order of creation (before the application object goes away). Tests call
// TSingletonRegistry::DestroyAll() between cases so no state leaks.
//
//   class TFoo { friend class TSingleton<TFoo>; TFoo(); public: static TFoo& Instance()
//   { return TSingleton<TFoo>::Instance(); } };

#include <atomic>
#include <functional>
#include <mutex>

namespace vantora {

class TSingletonRegistry {
 public:
  // Records a destroy step; called by TSingleton when an instance is made.
  static void Add(const void* AKey, std::function<void()> ADestroy);
  // Forgets a key without running its step (the instance was freed by other means).
  static void Remove(const void* AKey);
  // Runs every step, newest first; instances made meanwhile are destroyed too.
  static void DestroyAll();
  static std::recursive_mutex& Mutex();
};

template <class T>
class TSingleton {
 public:
  static T& Instance() {
    if (T* p = Ptr().load(std::memory_order_acquire)) return *p;
    std::lock_guard lock(TSingletonRegistry::Mutex());
    T* p = Ptr().load(std::memory_order_acquire);
    if (!p) {
      p = new T();
      Ptr().store(p, std::memory_order_release);
      TSingletonRegistry::Add(&Ptr(), [] { delete Ptr().exchange(nullptr); });
    }
    return *p;
  }
  static bool Assigned() { return Ptr().load(std::memory_order_acquire) != nullptr; }
  // Destroys the instance now (if any); the next Instance() makes a new one.
  static void FreeInstance() {
    std::lock_guard lock(TSingletonRegistry::Mutex());
    TSingletonRegistry::Remove(&Ptr());
    delete Ptr().exchange(nullptr);
  }

 private:
  static std::atomic<T*>& Ptr() {
    static std::atomic<T*> p{nullptr};
    return p;
  }
};

}  // namespace vantora
