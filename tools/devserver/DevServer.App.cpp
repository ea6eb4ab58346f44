/*
 * Builds the whole local server on Start and tears it down in the destructor. Start loads the
 * users and their watch lists first, then creates the simulator, so the market and account servers
 * can be handed references to both. Each endpoint is opened in a fixed order, and the first
 * failure returns false. The broker is optional. The publisher is created last because it takes
 * the market server's pointer, and the account server's messenger board is then routed to it for
 * its posts.
 */
#include "DevServer.App.h"

#include <fstream>

#include "DevServer.Account.h"
#include "DevServer.Broker.h"
#include "DevServer.Http.h"
#include "DevServer.Market.h"
#include "DevServer.Sim.h"
#include "DevServer.Users.h"

namespace vantora::devserver {

TDevServer::TDevServer(TDevServerOptions AOptions)
    : FOptions(std::move(AOptions)), FJudge(FOptions.Strict) {
  SetVerbose(FOptions.Verbose);
}

TDevServer::~TDevServer() {
  // The publisher disconnects before its broker goes.
  FPublisher.reset();
  FBroker.reset();
  FHttp.reset();
  FAccount.reset();
  FMarket.reset();
}

// When this returns false, the endpoints opened before the failure stay open until the object is
// destroyed; nothing here closes them.
bool TDevServer::Start(std::string& AError) {
  FUsers = std::make_unique<TDevUsers>();
  if (!FUsers->Load(FOptions.UsersFile, AError)) return false;
  if (!FUsers->LoadWatchLists(FOptions.WatchFile, AError)) return false;
  TMarketSim::TOptions simOptions;
  simOptions.Seed = FOptions.Seed;
  simOptions.StockCount = FOptions.StockCount;
  simOptions.CandleCount = FOptions.CandleCount;
  FSim = std::make_unique<TMarketSim>(simOptions);
  DevLog("sim", std::to_string(FSim->Stocks().size()) + " stocks, seed " +
                    std::to_string(FOptions.Seed));
  FMarket = std::make_unique<TMarketServer>(FOptions, *FSim, *FUsers, FJudge);
  if (!FMarket->Listen(AError)) return false;
  FAccount = std::make_unique<TAccountServer>(FOptions, *FSim, *FUsers, FJudge);
  if (!FAccount->Listen(AError)) return false;
  FHttp = std::make_unique<THttpServer>(FOptions, *FSim);
  if (!FHttp->Listen(AError)) return false;
  if (!FHttp->ListenUpload(AError)) return false;
  if (FOptions.StartBroker) {
    FBroker = std::make_unique<TBrokerProcess>(FOptions);
    if (!FBroker->Start(AError)) return false;
  }
  FPublisher = std::make_unique<TLivePublisher>(FOptions, *FSim, FMarket.get());
  FPublisher->Start();
  // The check on FPublisher means a post arriving after the publisher has been reset is dropped
  // rather than sent through a null pointer.
  FAccount->Messenger().SetPublish([this](const std::string& ATopic, const std::string& AText) {
    if (FPublisher) FPublisher->Publish(ATopic, AText);
  });
  // The ready file is written only after every listen has succeeded, so its presence means all
  // endpoints are open.
  if (!FOptions.ReadyFile.empty()) {
    std::ofstream out(FOptions.ReadyFile, std::ios::trunc);
    out << ReadyLine() << "\n";
  }
  return true;
}

// A server that was never created reports port 0. The push port is always taken from the options,
// even when no broker was started.
std::string TDevServer::ReadyLine() const {
  return "READY market=" + std::to_string(FMarket ? FMarket->Port() : 0) +
         " account=" + std::to_string(FAccount ? FAccount->Port() : 0) +
         " web=" + std::to_string(FHttp ? FHttp->Port() : 0) +
         " push=" + std::to_string(FOptions.PushPort) +
         " upload=" + std::to_string(FHttp ? FHttp->UploadPort() : 0);
}

}  // namespace vantora::devserver
