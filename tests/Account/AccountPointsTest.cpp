/*
 * Drives the client core against a local fake account server to check point operations and
 * expert-list requests end to end. SetUp starts the server, points the client settings at its port
 * and waits for the core to connect. Each test then sends a request and pumps events until a
 * TRecorder sees the response event or a list changes. It then checks the frames the server
 * received, the recorded responses, the dialog calls and the log files.
 */
#include <gtest/gtest.h>

#include <boost/json.hpp>

#include "AccountServer.h"
#include "Client.MySettings.h"
#include "JO.Client.Core.h"
#include "Platform.JsonRead.h"
#include "Platform.JsonWriter.h"
#include "Shared.Data.Items.h"
#include "TestSupport.h"

using namespace vantora;
using vantora::test::PumpUntil;
using vantora::test::ServerFrame;
using vantora::test::TAccountServer;

namespace {

// Collects every event of type T that is posted on the bus while the object lives, because it
// registers in the constructor and unregisters in the destructor. A recorder must therefore exist
// before the request whose reply it waits for.
template <class T>
class TRecorder : public IEventSubscriber {
 public:
  TRecorder() { TEventBusEx<>::Instance().RegisterSubscriber(this); }
  ~TRecorder() override { TEventBusEx<>::Instance().Unregister(this); }
  void GetSubscriptions(TEventSubscriptions& AList) override {
    AList.Add<T>([this](const TEventBusEx<T>& e) { Records.push_back(e.Data()); });
  }
  std::vector<T> Records;
};

class AccountPoints : public test::TVantoraTest {
 protected:
  void SetUp() override {
    TVantoraTest::SetUp();
    Dialogs = std::make_shared<test::TRecordingDialogService>();
    SetDialogService(Dialogs);
    ASSERT_TRUE(Server.Listen());
    // The account service carries the point operations out and echoes each request.
    Server.OnFrame = [this](TAccountServer& AServer, const std::string& AText) {
      auto frame = json::parse(AText).as_object();
      const int cmd = ReadInt(frame, "c");
      const json::object* d = FindObject(frame, "d");
      const json::array* req = d ? FindArray(*d, "+") : nullptr;
      if (!req) return;
      json::object data;
      // For 220 the reply echoes the request with ShowMsg forced to true, which is what makes the
      // client show the dialog checked in PointUpdate. 222 gets one fixed history item, and 224
      // gets a failed use with an error text.
      if (cmd == 220) {
        TPointUpdateRespData r;
        r.Req.FromJA(req);
        r.Req.ShowMsg = true;
        r.Result = true;
        r.ToJA(&data["+"].emplace_array());
      } else if (cmd == 222) {
        TPointHistoryRespData r;
        r.Req.FromJA(req);
        r.Items.PointData = {r.Req.UserId, "김", 1200, 0};
        r.Items.AddItem(TPointHistoryItemData{1, TPointOpType::poDeposit, 1200, 0, 1200, "op1",
                                              "적립", "가입", 0});
        r.ToJA(&data["+"].emplace_array());
      } else if (cmd == 224) {
        TPointUseRespData r;
        r.Req.FromJA(req);
        r.ExecResult = false;
        r.ErrText = "잔액 부족";
        r.ToJA(&data["+"].emplace_array());
      } else {
        return;
      }
      // The reply id is the request id plus one, so 220 is answered with 221.
      AServer.Send(ServerFrame(cmd + 1, "", &data));
    };
    TMySettings::Instance().SetAccountPort(Server.Port());
    TMySettings::Instance().SetAccountPingMs(60000);
    Core().SetActive(true);
    ASSERT_TRUE(PumpUntil([&] { return Core().IsConnected(); }));
  }
  TJOClientCore& Core() { return TJOClientCore::Instance(); }
  // Joins every log file whose name contains ".<tag>.log". Because the tag needs a dot on both
  // sides, tag "포인트" does not pick up the "포인트_내역" file. FlushLogs runs first so that lines
  // written just before the call are on disk.
  std::string Log(const std::string& ATag) {
    FlushLogs();
    std::string all;
    for (const auto& f : test::ListFiles(Base() / "logs"))
      if (f.find("." + ATag + ".log") != std::string::npos)
        all += test::ReadText(Base() / "logs" / f);
    return all;
  }

  TAccountServer Server;
  std::shared_ptr<test::TRecordingDialogService> Dialogs;
};

}  // namespace

TEST_F(AccountPoints, PointUpdate) {
  TRecorder<TPointUpdateRespData> updates;
  // 5000000000 exceeds the 32-bit range, so the frame and NewPoint checks show the amount kept as
  // 64-bit.
  Core().SendCmdPointUpdateReq("kim", 5000000000LL, 100, "op9", TPointOpType::poDeposit, "이벤트");
  ASSERT_TRUE(PumpUntil([&] { return updates.Records.size() == 1; }));
  // The request array holds the call's arguments in order, with a 0 after the amount, poDeposit
  // written as 3, and a trailing false that the fake server turns to true.
  EXPECT_EQ(
      Server.Received()[0],
      R"({"c":220,"s":0,"w":0,"l":0,"t":"","d":{"+":["kim",5000000000,0,100,"op9",3,"이벤트",false]},"u":"","g":""})");
  EXPECT_TRUE(updates.Records[0].Result);
  EXPECT_EQ(updates.Records[0].Req.NewPoint, 5000000000LL);
  ASSERT_EQ(Dialogs->Calls.size(), 1u);  // the echoed request asked for a message
  EXPECT_EQ(Dialogs->Calls[0].Text, "포인트 변경이 성공하였습니다.");
  EXPECT_EQ(Dialogs->Calls[0].Caption, "알림");
  EXPECT_EQ(Dialogs->Calls[0].Milliseconds, 2000u);
  EXPECT_NE(Log("포인트").find("PointUpdateResp|{\"+\":[[\"kim\""), std::string::npos);

  // Without ShowMsg: no message, the record is posted all the same.
  TPointUpdateRespData quiet;
  json::object data;
  quiet.ToJA(&data["+"].emplace_array());
  Server.Send(ServerFrame(221, "", &data));
  ASSERT_TRUE(PumpUntil([&] { return updates.Records.size() == 2; }));
  EXPECT_EQ(Dialogs->Calls.size(), 1u);
}

TEST_F(AccountPoints, PointHistoryAndUse) {
  TRecorder<TPointHistoryRespData> histories;
  TRecorder<TPointUseRespData> uses;
  Core().SendCmdPointHistory("kim", 0, 20);
  Core().SendCmdPointUse("kim", TPointReqType::prtWithdraw, 3000, 1200);
  ASSERT_TRUE(PumpUntil([&] { return histories.Records.size() == 1 && uses.Records.size() == 1; }));
  const auto& h = histories.Records[0];
  EXPECT_EQ(h.Req.Count, 20);
  EXPECT_EQ(h.Items.PointData.Point, 1200);
  ASSERT_EQ(h.Items.Count(), 1);
  EXPECT_EQ(h.Items.Items[0].OpName, "적립");
  EXPECT_FALSE(uses.Records[0].ExecResult);
  EXPECT_EQ(uses.Records[0].Req.ReqType, TPointReqType::prtWithdraw);
  EXPECT_EQ(uses.Records[0].ErrText, "잔액 부족");
  EXPECT_NE(Log("포인트_내역").find("ProcessPointHistoryResp|"), std::string::npos);
  EXPECT_NE(Log("포인트").find("ProcessPointUseResp|"), std::string::npos);
  EXPECT_TRUE(Dialogs->Calls.empty());

  // A reply without data still posts an empty record.
  Server.Send(ServerFrame(225));
  ASSERT_TRUE(PumpUntil([&] { return uses.Records.size() == 2; }));
  EXPECT_EQ(uses.Records[1].Req.UserId, "");
}

TEST_F(AccountPoints, ExpertLists) {
  Core().SendReqStockCompExItems("E7");
  Core().SendReqTopPicksExItems();
  Core().SendReqPushExItems();
  ASSERT_TRUE(PumpUntil([&] { return Server.Received().size() == 3; }));
  EXPECT_EQ(Server.Received()[0], R"({"c":2140,"s":0,"w":0,"l":0,"t":"E7","u":"","g":""})");
  EXPECT_EQ(Server.Received()[1], R"({"c":2145,"s":0,"w":0,"l":0,"t":"","u":"","g":""})");
  EXPECT_EQ(Server.Received()[2], R"({"c":2150,"s":0,"w":0,"l":0,"t":"","u":"","g":""})");

  json::object picks{{"+", json::array{json::array{"E7", "005930", "삼성전자", 65000, 1},
                                       json::array{"E7", "000660", "SK하이닉스", 150000, 2}}}};
  Server.Send(ServerFrame(2146, "", &picks));
  ASSERT_TRUE(PumpUntil([&] { return TTopPicksExItems::Instance().Count() == 2; }));
  // A 2146 frame with no data empties the list instead of leaving it unchanged.
  Server.Send(ServerFrame(2146));  // no data: the list is emptied
  ASSERT_TRUE(PumpUntil([&] { return TTopPicksExItems::Instance().Count() == 0; }));
  Server.Send(ServerFrame(2141));
  Server.Send(ServerFrame(2151));
  // Frames are handled in order. Once this third frame has filled the list, the bodyless 2141 and
  // 2151 frames before it have been processed, so the other two lists can be checked.
  Server.Send(ServerFrame(2146, "", &picks));  // behind them: once it is in, they were handled
  ASSERT_TRUE(PumpUntil([&] { return TTopPicksExItems::Instance().Count() == 2; }));
  EXPECT_EQ(TStockCompExItems::Instance().Count(), 0);
  EXPECT_EQ(TPushExItems::Instance().Count(), 0);
}
