#pragma once
// Fixture of the tests that load the local server's own pages (the chart page, the treemap
// page): its HTTP side in-process over a small simulated market, the settings pointed at it;
// for the tests that also take the client's own road to the data, its market-data server.

#include <memory>
#include <string>

#include "Client.MySettings.h"
#include "DevServer.Http.h"
#include "DevServer.Log.h"
#include "DevServer.Market.h"
#include "DevServer.Options.h"
#include "DevServer.Sim.h"
#include "DevServer.Users.h"
#include "TestSupport.h"

namespace vantora::test {

class TDevServerPageTest : public TVantoraTest {
 protected:
  // Call from SetUp: the market of AOptions, the server on a free port, the settings at it.
  void StartDevServer(const devserver::TMarketSim::TOptions& AOptions) {
    Sim = std::make_unique<devserver::TMarketSim>(AOptions);
    Options.WebPort = 0;
    Http = std::make_unique<devserver::THttpServer>(Options, *Sim);
    std::string err;
    ASSERT_TRUE(Http->Listen(err)) << err;
    auto& s = TMySettings::Instance();
    s.SetWebHost("127.0.0.1");
    s.SetWebPort(Http->Port());
  }
  // Call after StartDevServer: the market-data server (demo user) on a free port, the
  // settings at it.
  void StartMarketServer() {
    Users = std::make_unique<devserver::TDevUsers>();
    std::string err;
    ASSERT_TRUE(Users->Load("", err)) << err;
    Judge = std::make_unique<devserver::TFrameJudge>(false);
    Options.MarketPort = 0;
    Market = std::make_unique<devserver::TMarketServer>(Options, *Sim, *Users, *Judge);
    ASSERT_TRUE(Market->Listen(err)) << err;
    auto& s = TMySettings::Instance();
    s.SetMarketHost("127.0.0.1");
    s.SetMarketPort(Market->Port());
    s.SetMarketPath(Options.MarketPath);
  }
  void TearDown() override {
    // The client's sessions end before the servers do.
    TSingletonRegistry::DestroyAll();
    Market.reset();
    Http.reset();
    TVantoraTest::TearDown();
  }

  devserver::TDevServerOptions Options;
  std::unique_ptr<devserver::TMarketSim> Sim;
  std::unique_ptr<devserver::THttpServer> Http;
  std::unique_ptr<devserver::TDevUsers> Users;
  std::unique_ptr<devserver::TFrameJudge> Judge;
  std::unique_ptr<devserver::TMarketServer> Market;
};

}  // namespace vantora::test
