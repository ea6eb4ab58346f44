#pragma once
// Fixture of the tests that load the local server's own pages (the chart page, the treemap
// page): its HTTP side in-process over a small simulated market, the settings pointed at it.

#include <memory>
#include <string>

#include "Client.MySettings.h"
#include "DevServer.Http.h"
#include "DevServer.Options.h"
#include "DevServer.Sim.h"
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
  void TearDown() override {
    Http.reset();
    TVantoraTest::TearDown();
  }

  devserver::TDevServerOptions Options;
  std::unique_ptr<devserver::TMarketSim> Sim;
  std::unique_ptr<devserver::THttpServer> Http;
};

}  // namespace vantora::test
