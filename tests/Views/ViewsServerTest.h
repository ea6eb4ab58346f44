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
#include "JO.Client.Core.h"
#include "Protocols.Client.h"
#include "TestLoginWindow.h"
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
    FLogin.reset();
    QApplication::closeAllWindows();
    PumpFor(10);
    TSingletonRegistry::DestroyAll();
    SetDialogService(nullptr);
    if (FServer.Running()) {
      EXPECT_EQ(FServer.Stop(), 0) << FServer.Output();
    }
    TViewsTest::TearDown();
  }

  // Both services connected and the demo user logged in through the login window's steps.
  // Call it inside ASSERT_NO_FATAL_FAILURE.
  void LogInDemo() {
    auto& core = TClientCore::Instance();
    auto& jo = TJOClientCore::Instance();
    core.SetActive(true);
    jo.SetActive(true);
    ASSERT_TRUE(PumpUntil([&] {
      return TProtoClient::Instance().IsConnected() && jo.IsConnected();
    })) << FServer.Output();
    // The login window goes on with the requests that follow the login: it stays until the
    // test ends.
    FLogin = std::make_unique<TLoginWindow>();
    FLogin->Login("demo", "demo1234");
    ASSERT_TRUE(PumpUntil([&] { return core.UserId() == "demo" && jo.UserId() == "demo"; }, 15000))
        << FServer.Output();
  }

  TDevServerProcess FServer;
  std::shared_ptr<TRecordingDialogService> Dialogs;
  std::unique_ptr<TLoginWindow> FLogin;
};

}  // namespace vantora::test
