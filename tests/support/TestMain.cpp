// Test main: pins the time zone, creates the application object, runs every test.
#include <gtest/gtest.h>

#include <spdlog/spdlog.h>
#include <cstdlib>
#include <ctime>

#include "Platform.Singletons.h"

#ifdef VANTORA_TEST_UI
#include <QApplication>
#include "App.Startup.h"
#else
#include <QCoreApplication>
#endif

int main(int argc, char** argv) {
  // Korean market time; the fixed rule needs no zone database.
  ::setenv("TZ", "KST-9", 1);
  ::tzset();
  ::testing::InitGoogleTest(&argc, argv);
  int rc = 0;
  {
#ifdef VANTORA_TEST_UI
    if (!std::getenv("DISPLAY") && !std::getenv("QT_QPA_PLATFORM"))
      ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    vantora::PrepareApplicationEnvironment();
    QApplication app(argc, argv);
#else
    QCoreApplication app(argc, argv);
#endif
    rc = RUN_ALL_TESTS();
    vantora::TSingletonRegistry::DestroyAll();
  }
  spdlog::shutdown();
  return rc;
}
