#pragma once
// Fixtures for request tests that run on the stand-in library: a flavour's queue fixture with the
// library loaded, and the HTS core itself on the library, logged in to the simulation host.

#include <gtest/gtest.h>

#include <memory>

#include "FakeYuantaLibrary.h"
#include "Hts.Yuanta.Lib.h"
#include "Platform.Application.h"
#include "Platform.Singletons.h"
#include "TestSupport.h"
#include "YuantaRequestsFixture.h"

namespace vantora::test {

// The stand-in loaded by both bindings (one shared state).
struct TFakeYuantaBoth : TFakeYuanta {
  TFakeYuantaBoth() : TFakeYuanta(true) {}
};

// The flavour's queue fixture with the stand-in library loaded as TLib.
template <class TQueue, class TSender, class TLib = TFakeYuantaBoth>
class TStandInRequestsFixture : public TRequestsFixture<TQueue, TSender> {
 protected:
  using TBase = TRequestsFixture<TQueue, TSender>;
  void SetUp() override {
    TBase::SetUp();
    Fake = std::make_unique<TLib>();
    ASSERT_NE(Fake->H, nullptr);
  }
  void TearDown() override {
    Fake.reset();
    TBase::TearDown();
  }
  std::unique_ptr<TLib> Fake;
};

// The HTS core on the stand-in library, logged in to the simulation host. Singletons (core and
// queue) go first on tear-down, while the stand-in is still loaded.
template <class TLib = TFakeYuantaBoth>
class THtsCoreOnStandIn : public TVantoraTest {
 protected:
  void SetUp() override {
    TVantoraTest::SetUp();
    SetApplicationTerminateHook([] {});
    yuanta::TYuantaLibBase::SetServerHosts("real.example", "simul.example");
    Fake = std::make_unique<TLib>();
    ASSERT_NE(Fake->H, nullptr);
    auto& lib = hts::TYuantaLib::Instance();
    lib.Init("simul.example", yuanta::DefaultYuantaDllPath());
    lib.SetIsLoggedin(true);
  }
  void TearDown() override {
    TSingletonRegistry::DestroyAll();
    Fake.reset();
    SetApplicationTerminateHook(nullptr);
    TVantoraTest::TearDown();
  }
  std::unique_ptr<TLib> Fake;
};

}  // namespace vantora::test
