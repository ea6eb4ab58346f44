#pragma once
// The local server's account service in this process, the demo user logged in to it and to
// the market-data side (whose login the test takes as answered): a window's watch-list
// requests reach the real service and its answers come back the client's own way. For
// tests that link vantora_devserver.

#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <memory>
#include <string>
#include <vector>

#include "Client.Core.h"
#include "Client.MySettings.h"
#include "DevServer.Account.h"
#include "DevServer.Options.h"
#include "DevServer.Sim.h"
#include "DevServer.Users.h"
#include "JO.Client.Core.h"
#include "Module.Events.h"
#include "Shared.Custom.Protocols.h"
#include "Shared.WatchStockItems.h"
#include "TestSupport.h"

namespace vantora::test {

class TDevAccountService {
 public:
  // ARows: the demo user's first watch list on the server. Under ASSERT_NO_FATAL_FAILURE.
  void Start(devserver::TMarketSim& ASim, const std::vector<TWatchStockData>& ARows) {
    std::string err;
    ASSERT_TRUE(Users.Load("", err)) << err;
    devserver::TDevUser* demo = Users.Find(devserver::TDevUsers::DemoUserId);
    ASSERT_NE(demo, nullptr);
    for (const TWatchStockData& row : ARows) {
      boost::json::array ja;
      row.ToJA(&ja);
      demo->WatchLists[5100].push_back(std::move(ja));
    }
    Options.AccountPort = 0;
    Server = std::make_unique<devserver::TAccountServer>(Options, ASim, Users, Judge);
    ASSERT_TRUE(Server->Listen(err)) << err;
    auto& s = TMySettings::Instance();
    s.SetAccountHost("127.0.0.1");
    s.SetAccountPort(Server->Port());
    s.SetAccountPath(Options.AccountPath);
    s.SetAccountPingMs(60000);
    TJOClientCore& jo = TJOClientCore::Instance();
    jo.SetActive(true);
    ASSERT_TRUE(PumpUntil([&] { return jo.IsConnected(); }, 10000));
    TEventBusEx<>::Instance().Post(TLoginReq::Create(devserver::TDevUsers::DemoUserId,
                                                     devserver::TDevUsers::DemoPassword, false,
                                                     TOpenApiType::oatNone));
    ASSERT_TRUE(PumpUntil([&] { return jo.UserId() == devserver::TDevUsers::DemoUserId; }, 10000));
    TLoginRespWS market;
    market.LoginId = devserver::TDevUsers::DemoUserId;
    market.LoginResultType = TLoginResultWSType::lrSuccess;
    boost::json::array ja;
    market.ToJA(&ja);
    TClientCore::Instance().ProcessLoginResp(&ja);
    ASSERT_EQ(TClientCore::Instance().UserId(), devserver::TDevUsers::DemoUserId);
  }

  static TWatchStockData WatchRow(int32_t AIdx, const std::string& ACode) {
    return TWatchStockData::Create(AIdx, ACode, TWatchStockNodeType::ntStock, 0, "", false, "");
  }
  static TWatchStockData BlankRow(int32_t AIdx, const std::string& ACaption) {
    return TWatchStockData::Create(AIdx, "", TWatchStockNodeType::ntBlank, 0, "", false, ACaption);
  }

  devserver::TDevServerOptions Options;
  devserver::TDevUsers Users;
  devserver::TFrameJudge Judge{false};
  std::unique_ptr<devserver::TAccountServer> Server;
};

}  // namespace vantora::test
