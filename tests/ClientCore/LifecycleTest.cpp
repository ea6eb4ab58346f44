// The core's lifecycle against a loopback market-data server: creation, switching on and
// off, the first connection's time requests, the login reply, the request sequence, the
// kick-out, the timers and the scheduled jobs.
#include <gtest/gtest.h>

#include <QObject>
#include <QTimer>
#include <algorithm>

#include "Client.MySettings.h"
#include "ClientCoreTestSupport.h"
#include "Data.Items.Shared.h"
#include "Data.SPItems.h"
#include "Module.Schedulers.h"
#include "OpenApi.Messages.h"
#include "Platform.JsonRead.h"
#include "Platform.JsonWriter.h"
#include "Protocols.Client.h"
#include "Protocols.MQTTClient.h"
#include "Protocols.Messages.h"
#include "Protocols.h"
#include "TestServers.h"

namespace vantora::test {
namespace {

// The command numbers (and for 190 the data ids) the server received, in order.
std::vector<std::string> Commands(const std::vector<std::string>& ATexts) {
  // Each text is parsed as a JSON array whose first element is the command. For 190 the first two
  // fields of the nested array at index 1 are added, so "[190,[80,400]]" becomes "190/80/400" and
  // a 330 text becomes "330".
  std::vector<std::string> out;
  for (const std::string& t : ATexts) {
    const json::value v = ParseJson(t);
    const json::array& a = v.as_array();
    const int32_t c = ReadInt(a, 0);
    if (c == 190)
      out.push_back("190/" + std::to_string(ReadInt(ReadArray(a, 1), 0)) + "/" +
                    std::to_string(ReadInt(ReadArray(a, 1), 1)));
    else
      out.push_back(std::to_string(c));
  }
  return out;
}

class LifecycleTest : public TClientCoreTest {
 protected:
  void SetUp() override {
    TClientCoreTest::SetUp();
    // Settings point the market connection at this fresh loopback server before the test body
    // runs, so the core's WebSocket client uses its port.
    Server = std::make_unique<TLocalWebSocketServer>();
    auto& s = TMySettings::Instance();
    s.SetMarketHost("127.0.0.1");
    s.SetMarketPort(Server->Port());
    // A 100 ms reconnect delay lets a dropped connection come back well inside a pump's wait.
    s.SetMarketReconnectMs(100);
  }
  void TearDown() override {
    // The singletons go before the server, so no client outlives the server it is connected to.
    TSingletonRegistry::DestroyAll();
    Server.reset();
    TClientCoreTest::TearDown();
  }
  // Switches the core on and waits for the connection and its queued time requests.
  void Connect() {
    Core().SetActive(true);
    ASSERT_TRUE(PumpUntil([&] { return TProtoClient::Instance().IsConnected(); }));
    // This second wait is not asserted. It only gives the two time requests up to 1000 ms to
    // arrive, so tests that count texts start from a settled point.
    PumpUntil([&] { return Received().size() >= 2; }, 1000);
  }
  std::vector<std::string> Received() {
    // Only the latest connection's texts are returned, and the result is empty while no connection
    // has been made yet.
    return Server->ConnectionCount() ? Server->ReceivedOn(Server->ConnectionCount() - 1)
                                     : std::vector<std::string>{};
  }
  std::vector<std::string> ReceivedAll() {
    // Texts from every connection are joined in connection order, so a request sent on a dropped
    // connection still counts.
    std::vector<std::string> all;
    for (size_t i = 0; i < Server->ConnectionCount(); ++i)
      for (auto& t : Server->ReceivedOn(i)) all.push_back(t);
    return all;
  }
  std::unique_ptr<TLocalWebSocketServer> Server;
};

TEST_F(LifecycleTest, CreationSetsTimersJobsAndEndpoints) {
  auto& core = Core();
  // A braced GUID text: 36 characters plus the two braces make 38.
  EXPECT_EQ(core.ClientGuid().front(), '{');
  EXPECT_EQ(core.ClientGuid().size(), 38u);
  EXPECT_TRUE(core.CalcStockThemesTimerEnabled());
  EXPECT_EQ(core.LoadPcAdTimerIntervalMs(), 10000);
  EXPECT_FALSE(core.TerminateTimerEnabled());
  EXPECT_FALSE(core.LoadStockItemsTimerEnabled());
  // Only the range is fixed here: a whole number of seconds from 0 to 599 s.
  EXPECT_EQ(core.LoadStockItemsTimerIntervalMs() % 1000, 0);
  EXPECT_GE(core.LoadStockItemsTimerIntervalMs(), 0);
  EXPECT_LE(core.LoadStockItemsTimerIntervalMs(), 599000);
  EXPECT_FALSE(core.ReqSequenceRunning());
  // Creating the core registers four scheduled jobs, and freeing it below must bring the count
  // back to zero.
  EXPECT_EQ(TSchedulers::Instance().Count(), 4u);
  auto& ws = TProtoClient::Instance().WSClient();
  EXPECT_EQ(ws.ServerPort(), Server->Port());
  EXPECT_EQ(ws.URLParameterText(), "$Cmfxcgp$");
  EXPECT_EQ(TMQTTClient::Instance().Name(), "MainMQ");
  EXPECT_EQ(TMQTTClient::Instance().ServerPort(), 19003);
  EXPECT_FALSE(core.Active());
  // The core removes every job of the process when it goes.
  TSingleton<TClientCore>::FreeInstance();
  EXPECT_EQ(TSchedulers::Instance().Count(), 0u);
}

TEST_F(LifecycleTest, FirstConnectionSendsTwoTimeRequestsAndReconnectionsNone) {
  Core().SetActive(true);
  Core().SetActive(true);  // connects once
  // The first connection sends two 330 time requests and nothing else.
  ASSERT_TRUE(PumpUntil([&] { return Received().size() >= 2; }));
  EXPECT_EQ(Commands(Received()), (std::vector<std::string>{"330", "330"}));
  EXPECT_EQ(Server->ConnectionCount(), 1u);
  // The connection drops: the grace timer runs; the reconnection stops it and asks nothing.
  TMsgRecorder<TMsgWebSocketConnected> connected;
  // The server drops the connection, and the core enables the terminate timer. The 100 ms
  // reconnect then makes a second connection, so there are two in all with one open.
  Server->AbortAll();
  ASSERT_TRUE(PumpUntil([&] { return Core().TerminateTimerEnabled(); }));
  ASSERT_TRUE(PumpUntil([&] { return Server->ConnectionCount() == 2 && Server->OpenCount() == 1; }));
  ASSERT_TRUE(PumpUntil([&] { return !Core().TerminateTimerEnabled(); }));
  // The extra 100 ms leaves room for any late request on the new connection before checking that
  // all connections together still carry only the first two 330s.
  PumpFor(100);
  EXPECT_EQ(Commands(ReceivedAll()), (std::vector<std::string>{"330", "330"}));
  // Without MainMQ the pair is never reported connected.
  ASSERT_GE(connected.Count(), 2u);
  // Both the drop and the reconnection are reported, each with a false value.
  for (const auto& m : connected.Items) EXPECT_FALSE(m.Value());
  // Switching off closes the connection; off again does nothing.
  Core().SetActive(false);
  EXPECT_FALSE(TProtoClient::Instance().Active());
  Core().SetActive(false);
  // Switching off twice does not end the application. Only the terminate timer's handler, called
  // directly, raises the fixture's Terminated count to 1.
  EXPECT_EQ(Terminated, 0);
  Core().DoTerminateTimer();
  EXPECT_EQ(Terminated, 1);
}

// One login-failure reply. FailType is sent as field 3 of command 292, and Text is the dialog
// expected (nullptr means none). Answer is what the recording dialog returns, and SendsForced says
// whether a forced login request must follow.
struct TLoginFailCase {
  int32_t FailType;
  const char* Text;
  int Answer;
  bool SendsForced;
};

TEST_F(LifecycleTest, LoginRepliesAndTheirDialogs) {
  const std::vector<TLoginFailCase> cases = {
      {0, "로그인 과정에 문제가 발생하였습니다.", mrOk, false},
      {1, "로그인 계정에 문제가 있습니다.", mrOk, false},
      {2, "이미 접속중입니다. 기존 접속을 끊고 다시 접속하시겠습니까?", mrNo, false},
      {2, "이미 접속중입니다. 기존 접속을 끊고 다시 접속하시겠습니까?", mrYes, true},
      {3, "버전이 맞지 않습니다.", mrOk, false},
      {4, nullptr, mrOk, false},
  };
  Connect();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.FailType);
    Dialogs->Calls.clear();
    Dialogs->Answer = c.Answer;
    const size_t before = Received().size();
    // Field 2 is 0 here and 1 in the successful reply of the next test, so every reply in this
    // loop is a failure.
    Cmd(292, json::array{"kim", "pw1", 0, c.FailType, "{}"});
    if (c.Text) {
      ASSERT_EQ(Dialogs->Calls.size(), 1u);
      EXPECT_EQ(Dialogs->Calls[0].Text, c.Text);
    } else {
      EXPECT_TRUE(Dialogs->Calls.empty());
    }
    // Only type 2 answered Yes sends exactly one more text. It is a 290 login request that reuses
    // the reply's id and password, sets ForceLogin and carries the core's GUID.
    if (c.SendsForced) {
      ASSERT_TRUE(PumpUntil([&] { return Received().size() == before + 1; }));
      TLoginReqWS sent;
      const json::value v = ParseJson(Received().back());
      EXPECT_EQ(ReadInt(v.as_array(), 0), 290);
      sent.FromJA(&ReadArray(v.as_array(), 1));
      EXPECT_EQ(sent.LoginId, "kim");
      EXPECT_EQ(sent.LoginPwd, "pw1");
      EXPECT_TRUE(sent.ForceLogin);
      EXPECT_EQ(sent.ClientGuid, Core().ClientGuid());
      EXPECT_EQ(sent.ClientVer, "1.13.8.1");
      EXPECT_EQ(sent.DeviceType, 1);
    } else {
      // The 30 ms wait lets any request sent by mistake arrive before checking that none did.
      PumpFor(30);
      EXPECT_EQ(Received().size(), before);
    }
    EXPECT_FALSE(Core().WasLoggedIn());
  }
  // A short reply reads as a failure without a reason; no array does nothing.
  Dialogs->Calls.clear();
  // A one-element reply shows the type-0 text, and afterwards the stored login request has an
  // empty id.
  Cmd(292, json::array{"kim"});
  ASSERT_EQ(Dialogs->Calls.size(), 1u);
  EXPECT_EQ(Dialogs->Calls[0].Text, "로그인 과정에 문제가 발생하였습니다.");
  EXPECT_EQ(Core().LoginReq().LoginId, "");
  // A null array is ignored, so the dialog count stays at one.
  Core().ProcessCmd({}, {}, 292, nullptr, {}, {});
  EXPECT_EQ(Dialogs->Calls.size(), 1u);
}

TEST_F(LifecycleTest, ExpertCheckCompletesOnlyAfterASuccessfulLogin) {
  Connect();
  const size_t before = Received().size();
  // A valid check before any login is stored but starts nothing: no request goes out and MainMQ
  // stays off.
  TMessageManager::DefaultManager().SendMessage(TMsgExpertCheckResult(true, "", ""));
  EXPECT_TRUE(Core().IsExpertCheckValid());
  PumpFor(50);
  EXPECT_EQ(Received().size(), before);  // no stock master request
  EXPECT_FALSE(TMQTTClient::Instance().Active());
  // The login request clears the check; the success reply plus a valid check completes it.
  Core().SendLoginReq("kim", "pw", false);
  EXPECT_FALSE(Core().IsExpertCheckValid());
  // The success reply (field 2 is 1) sets the logged-in state and the user id.
  Cmd(292, json::array{"kim", "pw", 1, 0, "{}"});
  EXPECT_TRUE(Core().WasLoggedIn());
  EXPECT_EQ(Core().UserId(), "kim");
  // After a successful login a failed check keeps MainMQ off. The next valid check switches it on
  // and sends command 26, making the full order 330, 330, 290, 26.
  TMessageManager::DefaultManager().SendMessage(TMsgExpertCheckResult(false, "", ""));
  EXPECT_FALSE(TMQTTClient::Instance().Active());
  TMessageManager::DefaultManager().SendMessage(TMsgExpertCheckResult(true, "", ""));
  EXPECT_TRUE(TMQTTClient::Instance().Active());
  ASSERT_TRUE(PumpUntil([&] { return Commands(Received()).back() == "26"; }));
  EXPECT_EQ(Commands(Received()), (std::vector<std::string>{"330", "330", "290", "26"}));
}

TEST_F(LifecycleTest, RequestSequenceFiveStepsAndRestart) {
  Connect();
  const size_t before = Received().size();
  AddStock("005930", "Samsung");
  // A stock-master reply (27) starts the request sequence, and the wait allows 5000 ms for all its
  // steps.
  Cmd(27, json::array{json::array{StockDataJA("005930", "Samsung", 100)}});
  EXPECT_TRUE(Core().ReqSequenceRunning());
  ASSERT_TRUE(PumpUntil([&] { return !Core().ReqSequenceRunning(); }, 5000));
  std::vector<std::string> got = Commands(Received());
  // Texts sent before the master are dropped, so only the sequence's requests are compared.
  got.erase(got.begin(), got.begin() + static_cast<long>(before));
  // The expected order starts with five plain commands. Then come 190 data requests written as
  // id/second field (for example 80 with 400), a run of ids with 0, and four more ending with 226.
  std::vector<std::string> want = {"150", "160", "200", "210", "215", "190/90/0", "190/80/400",
                                   "190/82/400"};
  for (int id : {22, 24, 26, 28, 60, 106, 108, 136, 140, 150, 152, 154, 156, 160, 162, 164, 200,
                 202, 204})
    want.push_back("190/" + std::to_string(id) + "/0");
  for (int id : {30, 32, 34, 226}) want.push_back("190/" + std::to_string(id) + "/0");
  EXPECT_EQ(got, want);
  EXPECT_EQ(Core().ReqSequence(), 1);
  // A new start while running begins again at step 0; 272 starts it even without an array.
  Core().StartReqSequence();
  Core().ProcessReqSequence();
  Core().ProcessReqSequence();
  Core().ProcessReqSequence();
  // A start resets the step to 0, and each ProcessReqSequence call advances it by one, so three
  // calls give 3.
  EXPECT_EQ(Core().ReqSequence(), 3);
  Core().ProcessCmd({}, {}, 272, nullptr, {}, {});
  // Command 272 with a null array still restarts at step 0 and sets the sequence running.
  EXPECT_EQ(Core().ReqSequence(), 0);
  EXPECT_TRUE(Core().ReqSequenceRunning());
  // The sequence is stopped so it does not keep running into TearDown.
  Core().StopReqSequence();
}

TEST_F(LifecycleTest, MastersArrivingFasterThanTheStepsLeaveTheTimersPhaseAlone) {
  Connect();
  AddStock("005930", "Samsung");
  const json::array master{json::array{StockDataJA("005930", "Samsung", 100)}};
  Cmd(27, master);
  // A master every 100 ms: each one sends the sequence back to step 0, but the steps keep
  // coming every 250 ms.
  QObject ctx;
  QTimer masters;
  // Connecting with ctx as context ties the lambda's life to ctx, which outlives the timer.
  QObject::connect(&masters, &QTimer::timeout, &ctx, [&] { Cmd(27, master); });
  masters.start(100);
  const size_t before = Received().size();
  // Masters arrive every 100 ms and steps every 250 ms. A step timer restarted by each master
  // would never reach its first step. At least two 150 requests after the start show the timer
  // kept its pace while the sequence went back to step 0.
  EXPECT_TRUE(PumpUntil(
      [&] {
        const std::vector<std::string> got = Commands(Received());
        return std::count(got.begin() + static_cast<long>(before), got.end(), "150") >= 2;
      },
      3000));
  masters.stop();
  ASSERT_TRUE(PumpUntil([&] { return !Core().ReqSequenceRunning(); }, 5000));
  // After the masters stop, the sequence runs out and its last request is data id 226.
  EXPECT_EQ(Commands(Received()).back(), "190/226/0");
}

TEST_F(LifecycleTest, KickOutForgetsPasswordsSwitchesOffAndEnds) {
  Connect();
  auto& s = TMySettings::Instance();
  s.SetYuantaUserPwd("secret");
  s.SetYuantaCertPwd("cert");
  // Set to false so the kick-out's setting it back to true can be seen.
  s.SetAutoSaveUserInfo(false);
  TMsgRecorder<TMsgTerminateApp> terminate;
  // Records whether the core was still on when the terminate message arrived; it must already be
  // off.
  bool activeAtBox = true;
  Dialogs->Answer = mrOk;
  auto sub = SubscribeScoped<TMsgTerminateApp>(TMessageManager::DefaultManager(),
                                               [&](const TMsgTerminateApp&) {
                                                 activeAtBox = Core().Active();
                                               });
  // Command 294 with an empty array is the kick-out.
  Cmd(294, json::array{});
  EXPECT_EQ(s.YuantaUserPwd(), "");
  EXPECT_EQ(s.YuantaCertPwd(), "");
  EXPECT_TRUE(s.AutoSaveUserInfo());
  EXPECT_FALSE(Core().Active());
  EXPECT_FALSE(activeAtBox);
  ASSERT_EQ(Dialogs->Calls.size(), 1u);
  EXPECT_EQ(Dialogs->Calls[0].Text, "다른 디바이스에서 로그인하였습니다.");
  EXPECT_EQ(terminate.Count(), 1u);
  // Saved: a fresh settings object reads the emptied passwords.
  TSingleton<TMySettings>::FreeInstance();
  EXPECT_EQ(TMySettings::Instance().YuantaUserPwd(), "");
  EXPECT_TRUE(TMySettings::Instance().AutoSaveUserInfo());
}

TEST_F(LifecycleTest, ServerOrderToEndShowsPlainTextThenTerminates) {
  Core();
  // Command 260 arrives as a channel publish. Its text is shown as it came, tags included, in a
  // 3000 ms timed box, and then the application ends.
  Pub(260, json::array{"<b>점검</b> 중입니다"});
  ASSERT_EQ(Dialogs->Calls.size(), 1u);
  EXPECT_EQ(Dialogs->Calls[0].Kind, "MessageBoxTimeout");
  EXPECT_EQ(Dialogs->Calls[0].Text, "<b>점검</b> 중입니다");
  EXPECT_EQ(Dialogs->Calls[0].Caption, "알림");
  EXPECT_EQ(Dialogs->Calls[0].Milliseconds, 3000u);
  EXPECT_EQ(Terminated, 1);
  // An empty array, an empty text and a null array show no box, yet each still ends the
  // application: 1 + 3 makes Terminated 4.
  Pub(260, json::array{});
  Pub(260, json::array{""});
  Core().ProcessChannelPublish({}, {}, "SYS", 260, nullptr);
  EXPECT_EQ(Dialogs->Calls.size(), 1u);
  EXPECT_EQ(Terminated, 4);
}

TEST_F(LifecycleTest, DateCheckAndMidnightJobEndTheApplication) {
  // The fake clock starts five seconds before midnight, so the date check finds the same date and
  // ends nothing.
  TFakeClock clock(EncodeDate(2026, 3, 2) + EncodeTime(23, 59, 55, 0));
  Core();
  Core().DoCheckDateScheduledEvent();
  EXPECT_EQ(Terminated, 0);
  EXPECT_TRUE(Dialogs->Calls.empty());
  // Five seconds after midnight the date check sees a new date. It shows a 5000 ms box and ends
  // the application.
  clock.Set(EncodeDate(2026, 3, 3) + EncodeTime(0, 0, 5, 0));
  Core().DoCheckDateScheduledEvent();
  EXPECT_EQ(Terminated, 1);
  ASSERT_EQ(Dialogs->Calls.size(), 1u);
  EXPECT_EQ(Dialogs->Calls[0].Text,
            "날짜가 변경되어 종료합니다.\r\n잠시 후 프로그램을 다시 실행하십시오.");
  EXPECT_EQ(Dialogs->Calls[0].Caption, "알림");
  EXPECT_EQ(Dialogs->Calls[0].Milliseconds, 5000u);
  // The terminate job ends the application unconditionally, raising the count to 2.
  Core().DoTerminateScheduledEvent();
  EXPECT_EQ(Terminated, 2);
  // The morning job arms the one-shot reload of the stock master.
  Core().DoMorningScheduledEvent();
  EXPECT_TRUE(Core().LoadStockItemsTimerEnabled());
  // The timer's handler disarms it, so the reload runs once.
  Core().DoLoadStockItemsTimer();
  EXPECT_FALSE(Core().LoadStockItemsTimerEnabled());
}

TEST_F(LifecycleTest, KeywordResultAveragesTheTenBestKnownStocks) {
  Core();
  // Twelve known stocks with rates 1..12 %, one unknown code.
  std::vector<std::string> codes;
  for (int i = 1; i <= 12; ++i) {
    // %.6d pads to six digits, so 1 becomes 000001.
    const std::string code = Format("%.6d", {i});
    AddStock(code, "S" + code, 1000);
    // Each candle closes at 1000 + 10 × i against the stock's 1000, a rate of i %. For i = 12 the
    // close of 1120 gives 12 %.
    Master().Find(code)->StockData().SetCandle(TCandle::Create(Now(), 1000, 1200, 900, 1000 + 10 * i, 1));
    codes.push_back(code);
  }
  codes.push_back("999999");
  auto& items = TSearchKeywordHistoryItems::Instance();
  TSearchKeywordHistoryData all;
  all.ResultArrays = codes;
  TSearchKeywordHistoryData few;
  few.ResultArrays = {"000001", "000003", "999999"};
  TSearchKeywordHistoryData none;
  none.ResultArrays = {"999999"};
  const auto a = items.AddOrUpdate(all);
  (void)a;
  Core().DoCalcSearchKeywordHistoryItemsScheduledEvent();
  // The ten best of twelve are 12 down to 3, averaging (12 + 3) / 2 = 7.5.
  double avgAll = -1;
  items.Iterate([&](const auto& AItem, bool&) { avgAll = AItem->Data().FTopAvg; });
  EXPECT_DOUBLE_EQ(avgAll, 7.5);  // 12..3 %
  items.Clear(true);
  items.AddOrUpdate(few);
  // Only 000001 and 000003 are known, so the average is (1 + 3) / 2 = 2. The unknown code is left
  // out, not counted as 0.
  Core().DoCalcSearchKeywordHistoryItemsScheduledEvent();
  double avgFew = -1;
  items.Iterate([&](const auto& AItem, bool&) { avgFew = AItem->Data().FTopAvg; });
  EXPECT_DOUBLE_EQ(avgFew, 2);
  items.Clear(true);
  items.AddOrUpdate(none);
  // With no known stock the average is 0.
  Core().DoCalcSearchKeywordHistoryItemsScheduledEvent();
  double avgNone = -1;
  items.Iterate([&](const auto& AItem, bool&) { avgNone = AItem->Data().FTopAvg; });
  EXPECT_DOUBLE_EQ(avgNone, 0);
}

TEST_F(LifecycleTest, ClearDataEmptiesTheStoresAfterItsMessage) {
  Core();
  AddStock("005930", "Samsung");
  TSPData sp;
  sp.S = "005930";
  sp.F = 5;
  TSPItems::Instance().AddOrUpdate(sp);
  size_t spAtMessage = 0;
  auto sub = SubscribeScoped<TMsgClearData>(TMessageManager::DefaultManager(),
                                            [&](const TMsgClearData&) {
                                              spAtMessage = TSPItems::Instance().Count();
                                            });
  TLogCapture log;
  // Command 180 clears the data. Subscribers hear the clear message while TSPItems still holds its
  // item, and only then is that store emptied.
  Pub(180, json::array{});
  EXPECT_EQ(spAtMessage, 1u);  // views hear it before the stores empty
  EXPECT_EQ(TSPItems::Instance().Count(), 0);
  EXPECT_EQ(Master().Count(), 1);  // stocks stay, their prices reset
  EXPECT_TRUE(log.Has("======> 데이터 초기화 수신/실행", "초기화"));
}

}  // namespace
}  // namespace vantora::test
