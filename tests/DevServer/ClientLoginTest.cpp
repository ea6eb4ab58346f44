// The client's whole login against vantora-devserver in strict mode: the account service,
// the market-data server and the broker the devserver starts; the data sets of the request
// sequence and then live publications reach the stores. Strict mode makes any frame the
// client sends that the server cannot parse or does not know fail the test.
#include <gtest/gtest.h>

#include <map>

#include "Client.Core.Realtime.h"
#include "Client.Core.h"
#include "Client.MySettings.h"
#include "Data.Extra.h"
#include "Data.Items.Index.h"
#include "Data.Items.Rank.h"
#include "Data.StockItems.h"
#include "DevServerProcess.h"
#include "JO.Client.Core.h"
#include "Messenger.MQTTClient.h"
#include "Module.Events.h"
#include "OpenApi.Messages.h"
#include "Platform.MessageManager.h"
#include "Protocols.Client.h"
#include "Protocols.MQTTClient.h"
#include "Protocols.Messages.h"
#include "Shared.Custom.Protocols.h"
#include "Shared.Data.Items.h"
#include "TestLoginWindow.h"
#include "TestServers.h"
#include "TestSupport.h"

namespace vantora {
namespace {

using test::PumpUntil;
using test::TLoginWindow;

class DevServerClientLoginTest : public test::TVantoraTest {
 protected:
  void SetUp() override {
    TVantoraTest::SetUp();
    if (!test::TMosquittoBroker::Available()) GTEST_SKIP() << "no mosquitto";
    SimpleChannelMode = true;
    FDialogs = std::make_shared<test::TRecordingDialogService>();
    SetDialogService(FDialogs);
    TClientCore::ApplicationTerminate() = [this] { ++FTerminated; };
    ASSERT_TRUE(FServer.Start({"--rate", "300"}, true)) << FServer.Output();
    auto& s = TMySettings::Instance();
    s.SetMarketPort(FServer.MarketPort());
    s.SetMarketPath(test::TDevServerProcess::MarketPath);
    s.SetPushPort(FServer.PushPort());
    s.SetPushUser(test::TDevServerProcess::PushUser);
    s.SetPushPassword(test::TDevServerProcess::PushPassword);
    s.SetAccountPort(FServer.AccountPort());
    s.SetAccountPath(test::TDevServerProcess::AccountPath);
    s.SetWebPort(FServer.WebPort());
    s.SetYuantaUserId("demo");
  }
  void TearDown() override {
    TSingletonRegistry::DestroyAll();
    TClientCore::ApplicationTerminate() = [] {};
    SetDialogService(nullptr);
    if (FServer.Running()) {
      // Strict mode: a clean exit means every frame the client sent was understood.
      EXPECT_EQ(FServer.Stop(), 0) << FServer.Output();
    }
    TVantoraTest::TearDown();
  }
  test::TDevServerProcess FServer;
  std::shared_ptr<test::TRecordingDialogService> FDialogs;
  int FTerminated = 0;
};

TEST_F(DevServerClientLoginTest, LoginThroughToReadyThenLivePublicationsReachTheStores) {
  auto& core = TClientCore::Instance();
  auto& jo = TJOClientCore::Instance();
  core.SetActive(true);
  jo.SetActive(true);
  ASSERT_TRUE(PumpUntil([&] { return TProtoClient::Instance().IsConnected() && jo.IsConnected(); }));

  TLoginWindow window;
  window.Login("demo", "demo1234");
  auto& mq = TMQTTClient::Instance();
  auto& stocks = TStockItems::Instance();
  ASSERT_TRUE(PumpUntil([&] { return mq.IsConnected(); }, 15000)) << FServer.Output();
  EXPECT_EQ(window.Result, TLoginResult::lrSuccess);
  EXPECT_EQ(core.UserId(), "demo");
  EXPECT_TRUE(core.IsExpertCheckValid());
  ASSERT_TRUE(PumpUntil([&] { return stocks.Count() == test::TDevServerProcess::StockCount; }, 15000));
  // The request sequence runs to its end and its data sets arrive.
  ASSERT_TRUE(PumpUntil(
      [&] {
        return !core.ReqSequenceRunning() && TTopMarketCapItems::InstanceAll().Count() == 100 &&
               TStockScoreTotalItems::Instance().Count() == 50 &&
               TCompositeIndexItems::Instance().Count() > 2;
      },
      15000));
  EXPECT_TRUE(mq.IsSubscribed("smpl/sise"));
  EXPECT_TRUE(FDialogs->Calls.empty());

  // The user's expert reaches the client; the experts' lists hold that expert's entries and
  // another expert's (which the windows leave out); the combined pick-ups are there.
  const std::string myExpert = TExtraDataCore::Instance().UserInfoData().ExpId;
  EXPECT_EQ(myExpert, "EXP001");
  EXPECT_EQ(TExtraDataCore::Instance().UserInfoData().ExpName, "전문가1");
  auto& comp = TStockCompExItems::Instance();
  auto& picks = TTopPicksExItems::Instance();
  ASSERT_TRUE(PumpUntil(
      [&] {
        return comp.Count() > 0 && picks.Count() > 0 && TTotalPickUpItems::Instance().Count() > 0;
      },
      15000));
  std::map<std::string, int> compBy, picksBy;
  comp.Iterate(
      [&](const TCustomItemPtr<TStockCompExData>& A, bool&) { ++compBy[A->Data().ExpId]; });
  picks.Iterate(
      [&](const TCustomItemPtr<TTopPicksExData>& A, bool&) { ++picksBy[A->Data().ExpId]; });
  EXPECT_GT(compBy[myExpert], 0);
  EXPECT_GT(picksBy[myExpert], 0);
  EXPECT_EQ(compBy.size(), 2u);
  EXPECT_EQ(picksBy.size(), 2u);
  // Their live changes come on the messenger's own session.
  int compChanges = 0, pickChanges = 0;
  TMessageSubscription listChanges = SubscribeScoped<TMsgCustomItemChange>(
      TMessageManager::DefaultManager(), [&](const TMsgCustomItemChange& AMsg) {
        compChanges += AMsg.DataId == 220 ? 1 : 0;
        pickChanges += AMsg.DataId == 222 ? 1 : 0;
      });
  TMessengerMQTTClient::Instance().SetActive(true);
  ASSERT_TRUE(PumpUntil([&] { return compChanges >= 2 && pickChanges >= 2; }, 20000))
      << compChanges << " " << pickChanges;
  TMessengerMQTTClient::Instance().SetActive(false);

  // Live ticks through the broker move the stock master.
  TMessageSubscription ticks;
  int applied = 0;
  std::string code;
  int32_t price = 0;
  ticks = SubscribeScoped<TMsgCheDataRemote>(TMessageManager::DefaultManager(),
                                             [&](const TMsgCheDataRemote& AMsg) {
                                               ++applied;
                                               code = AMsg.Value().SC;
                                               price = AMsg.Value().Candle.C;
                                             });
  ASSERT_TRUE(PumpUntil([&] { return applied >= 50; }, 15000));
  EXPECT_EQ(stocks.GetC(code), price);
  EXPECT_EQ(FTerminated, 0);
  EXPECT_TRUE(FServer.Running());
}

}  // namespace
}  // namespace vantora
