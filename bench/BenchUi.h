#pragma once
// What the benchmarks of live windows share: the main thread's CPU clock, a paint counter
// for a grid's viewport, and a main() that runs the benchmarks inside a QApplication
// (offscreen unless QT_QPA_PLATFORM says otherwise).

#include <benchmark/benchmark.h>
#include <time.h>

#include <QApplication>
#include <QEvent>
#include <QObject>

#include "Platform.Singletons.h"

namespace vantora::bench {

// CPU time of the calling thread, in seconds.
inline double ThreadCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Counts the paints of a viewport, to show the window really draws while fed.
class TPaintCounter : public QObject {
 public:
  int Paints = 0;
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override {
    if (AEvent->type() == QEvent::Paint) ++Paints;
    return QObject::eventFilter(AWatched, AEvent);
  }
};

inline int RunUiBenchmarks(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  TSingletonRegistry::DestroyAll();
  return 0;
}

}  // namespace vantora::bench
