#pragma once
// The local server as a whole: the simulator, the users, the market-data and account
// WebSocket servers, the HTTP server, the broker and the live publisher.

#include <memory>
#include <string>

#include "DevServer.Log.h"
#include "DevServer.Options.h"

namespace vantora::devserver {

class TMarketSim;
class TDevUsers;
class TMarketServer;
class TAccountServer;
class THttpServer;
class TBrokerProcess;
class TLivePublisher;

class TDevServer {
 public:
  explicit TDevServer(TDevServerOptions AOptions);
  ~TDevServer();

  // Builds the market and opens every endpoint; false with AError when one fails.
  bool Start(std::string& AError);
  // One line naming every endpoint ("READY market=... account=... push=... web=...").
  std::string ReadyLine() const;
  TFrameJudge& Judge() { return FJudge; }

 private:
  TDevServerOptions FOptions;
  TFrameJudge FJudge;
  std::unique_ptr<TMarketSim> FSim;
  std::unique_ptr<TDevUsers> FUsers;
  std::unique_ptr<TMarketServer> FMarket;
  std::unique_ptr<TAccountServer> FAccount;
  std::unique_ptr<THttpServer> FHttp;
  std::unique_ptr<TBrokerProcess> FBroker;
  std::unique_ptr<TLivePublisher> FPublisher;
};

}  // namespace vantora::devserver
