// A kick-out (command 294) ends the client whichever connection brings it: over MainMQ it
// arrives from inside the MQTT library's message callback, where switching the session off
// once froze the client for good. Each run is a child process (this test program again,
// running the disabled child case) under a time limit, so a frozen client fails the test
// instead of hanging it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <cstdlib>
#include <memory>
#include <string>

#include "Client.MySettings.h"
#include "ClientCoreTestSupport.h"
#include "MQTT.Client.h"
#include "Protocols.Client.h"
#include "Protocols.MQTTClient.h"
#include "Protocols.Messages.h"
#include "TestServers.h"

namespace vantora::test {
namespace {

constexpr const char* ChildTransportEnv = "VANTORA_KICKOUT_TRANSPORT";  // "mqtt" or "ws"
constexpr const char* ChildBrokerPortEnv = "VANTORA_KICKOUT_BROKER_PORT";
constexpr const char* BrokerPassword = "#!quermal!#";

// The box stays up for a while with the event loop running, as a modal box does while the
// user reads it.
class TModalDialogRecorder : public TRecordingDialogService {
 public:
  int MessageDlg(const std::string& AText, TMsgDlgType AType, TMsgDlgButtons AButtons,
                 TMsgDlgBtn ADefault) override {
    PumpFor(300);
    return TRecordingDialogService::MessageDlg(AText, AType, AButtons, ADefault);
  }
};

class KickoutChild : public TClientCoreTest {};

// Run only as the child of the test below.
TEST_F(KickoutChild, DISABLED_KickOutEndsTheClient) {
  const char* transport = std::getenv(ChildTransportEnv);
  ASSERT_NE(transport, nullptr);
  auto dialogs = std::make_shared<TModalDialogRecorder>();
  SetDialogService(dialogs);
  auto& s = TMySettings::Instance();
  s.SetYuantaUserPwd("secret");
  bool terminated = false;
  auto sub = SubscribeScoped<TMsgTerminateApp>(TMessageManager::DefaultManager(),
                                               [&](const TMsgTerminateApp&) { terminated = true; });

  // Both connections up, as after a login.
  TLocalWebSocketServer market;
  s.SetMarketPort(market.Port());
  s.SetPushPort(std::atoi(std::getenv(ChildBrokerPortEnv)));
  s.SetPushReconnectMs(100);
  Core().SetActive(true);
  auto& mq = TMQTTClient::Instance();
  mq.SetActive(true);
  ASSERT_TRUE(PumpUntil([&] { return market.OpenCount() == 1 && mq.IsConnected(); }, 10000));

  if (std::string(transport) == "mqtt") {
    // A second session sends the kick-out on a channel MainMQ subscribes, again and again
    // until it has been handled (the subscription is acknowledged at some point).
    TMQTTClientBase server;
    server.SetServerPort(mq.ServerPort());
    server.SetUserName(s.PushUser());
    server.SetPassword(BrokerPassword);
    server.SetActive(true);
    ASSERT_TRUE(PumpUntil([&] { return server.IsConnected(); }, 10000));
    for (int i = 0; i < 100 && !terminated; ++i) {
      server.Publish("SYS", "[294,[]]");
      (void)PumpUntil([&] { return terminated; }, 100);
    }
  } else {
    market.SendToAll("[294,[]]");
    (void)PumpUntil([&] { return terminated; }, 10000);
  }
  ASSERT_TRUE(terminated);
  // Both connections are switched off.
  EXPECT_FALSE(Core().Active());
  EXPECT_FALSE(mq.Active());
  EXPECT_TRUE(PumpUntil([&] { return market.OpenCount() == 0 && !mq.IsConnected(); }, 5000));
  ASSERT_EQ(dialogs->Calls.size(), 1u);
  EXPECT_EQ(dialogs->Calls[0].Text, "다른 디바이스에서 로그인하였습니다.");
  TSingleton<TMySettings>::FreeInstance();
  EXPECT_EQ(TMySettings::Instance().YuantaUserPwd(), "");
}

class KickoutProcessTest : public TVantoraTest {};

TEST_F(KickoutProcessTest, KickOutShowsItsMessageAndEndsWhicheverConnectionBringsIt) {
  if (!TMosquittoBroker::Available()) GTEST_SKIP() << "mosquitto not installed";
  TMosquittoBroker broker(TMySettings::Instance().PushUser(), BrokerPassword);
  ASSERT_TRUE(broker.Start());
  for (const char* transport : {"mqtt", "ws"}) {
    SCOPED_TRACE(transport);
    ExpectChildTestPasses(
        "KickoutChild.DISABLED_KickOutEndsTheClient",
        {{ChildTransportEnv, transport}, {ChildBrokerPortEnv, std::to_string(broker.Port())}},
        30000, "the client");
  }
}

}  // namespace
}  // namespace vantora::test
