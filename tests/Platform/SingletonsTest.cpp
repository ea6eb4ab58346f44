#include <gtest/gtest.h>

#include "Platform.Singletons.h"

using namespace vantora;

namespace {
std::vector<std::string>* gLog = nullptr;

class TOne {
  friend class TSingleton<TOne>;
  TOne() { gLog->push_back("+one"); }

 public:
  ~TOne() { gLog->push_back("-one"); }
  static TOne& Instance() { return TSingleton<TOne>::Instance(); }
  int Value = 0;
};

class TTwo {
  friend class TSingleton<TTwo>;
  TTwo() {
    TOne::Instance();  // depends on TOne, so TOne is made first and destroyed last
    gLog->push_back("+two");
  }

 public:
  ~TTwo() { gLog->push_back("-two"); }
  static TTwo& Instance() { return TSingleton<TTwo>::Instance(); }
};
}  // namespace

TEST(Singletons, ReverseOrderTeardownAndFreshInstancesAfterReset) {
  std::vector<std::string> log;
  gLog = &log;
  TSingletonRegistry::DestroyAll();
  TTwo::Instance();
  TOne::Instance().Value = 5;
  EXPECT_EQ(TOne::Instance().Value, 5);  // the same object, not a second one
  TSingletonRegistry::DestroyAll();
  EXPECT_EQ(log, (std::vector<std::string>{"+one", "+two", "-two", "-one"}));
  EXPECT_FALSE(TSingleton<TOne>::Assigned());
  EXPECT_EQ(TOne::Instance().Value, 0);
  TSingleton<TOne>::FreeInstance();
  EXPECT_FALSE(TSingleton<TOne>::Assigned());
  TSingletonRegistry::DestroyAll();  // the freed one is not destroyed twice
  EXPECT_EQ(std::count(log.begin(), log.end(), "-one"), 2);
  gLog = nullptr;
}
