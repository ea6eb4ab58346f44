#pragma once
// What the benchmarks of live windows share: the main thread's CPU clock, a paint counter
// for a grid's viewport, a timed feed on the main thread, and a main() that runs the
// benchmarks inside a QApplication (offscreen unless QT_QPA_PLATFORM says otherwise).

#include <benchmark/benchmark.h>
#include <time.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QObject>
#include <QTimer>
#include <cstdint>
#include <functional>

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

// Wall and main-thread CPU time of a feed.
struct TFeedTimes {
  double WallSeconds = 0;
  double CpuSeconds = 0;
};

// Runs the event loop for ARunMs while a 10 ms timer on the main thread catches the feed up:
// ACatchUp gets how many changes are due by now at APerSecond and makes the missing ones.
// The wall and CPU time of the run go to ATimes.
inline void RunFeed(int ARunMs, int64_t APerSecond, TFeedTimes& ATimes,
                    const std::function<void(int64_t ADue)>& ACatchUp) {
  QElapsedTimer wall;
  QTimer feed;
  feed.setTimerType(Qt::PreciseTimer);
  feed.setInterval(10);
  QObject::connect(&feed, &QTimer::timeout, [&] { ACatchUp(wall.elapsed() * APerSecond / 1000); });
  QEventLoop loop;
  QTimer::singleShot(ARunMs, &loop, &QEventLoop::quit);
  const double cpu0 = ThreadCpuSeconds();
  wall.start();
  feed.start();
  loop.exec();
  feed.stop();
  ATimes.WallSeconds = wall.elapsed() / 1000.0;
  ATimes.CpuSeconds = ThreadCpuSeconds() - cpu0;
}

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
