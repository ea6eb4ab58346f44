#pragma once
// A views test against the local server in a process of its own: the client's settings point
// at it, the transports run on real time, dialogs are recorded, and every singleton goes
// before the server stops.

#include <gtest/gtest.h>

#include <QApplication>
#include <memory>
#include <string>

#include "Client.Core.h"
#include "Client.MySettings.h"
#include "DevServerProcess.h"
#include "TestServers.h"
#include "ViewsTestSupport.h"

namespace vantora::test {

class TViewsServerTest : public TViewsTest {
 protected:
  // The server's live publishing rate (ticks per second).
  virtual int Rate() const { return 50; }

  void SetUp() override {
    TViewsTest::SetUp();
    Clock.reset();  // real time: the transports run their own timers
    if (!TMosquittoBroker::Available()) GTEST_SKIP() << "no mosquitto";
    Dialogs = std::make_shared<TRecordingDialogService>();
    SetDialogService(Dialogs);
    TClientCore::ApplicationTerminate() = [] {};
    ASSERT_TRUE(FServer.Start({"--rate", std::to_string(Rate())}, true)) << FServer.Output();
    auto& s = TMySettings::Instance();
    s.SetMarketPort(FServer.MarketPort());
    s.SetMarketPath(TDevServerProcess::MarketPath);
    s.SetPushPort(FServer.PushPort());
    s.SetPushUser(TDevServerProcess::PushUser);
    s.SetPushPassword(TDevServerProcess::PushPassword);
    s.SetAccountPort(FServer.AccountPort());
    s.SetAccountPath(TDevServerProcess::AccountPath);
    s.SetWebPort(FServer.WebPort());
    s.SetYuantaUserId("demo");
  }
  void TearDown() override {
    QApplication::closeAllWindows();
    PumpFor(10);
    TSingletonRegistry::DestroyAll();
    SetDialogService(nullptr);
    if (FServer.Running()) EXPECT_EQ(FServer.Stop(), 0) << FServer.Output();
    TViewsTest::TearDown();
  }

  TDevServerProcess FServer;
  std::shared_ptr<TRecordingDialogService> Dialogs;
};

}  // namespace vantora::test
