// The market-data WebSocket transport against an in-process server on loopback.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <algorithm>
#include <utility>

#include "Module.WebSockets.Core.h"
#include "Platform.Diagnostics.h"
#include "Platform.JsonWriter.h"
#include "TestServers.h"
#include "TestSupport.h"
#include "Utils.MyDebug.h"

namespace vantora {
namespace {

using test::PumpUntil;

class WebSocketClientTest : public test::TVantoraTest {
 protected:
  void SetUp() override {
    TVantoraTest::SetUp();
    FServer = std::make_unique<test::TLocalWebSocketServer>();
    FClient = std::make_unique<TMyWebSocketClient>();
    FClient->SetServerHost("127.0.0.1");
    FClient->SetServerPort(FServer->Port());
    FClient->SetURLParameterText("$Cmfxcgp$");
    FClient->SetWatchDogIntervalMs(50);
    FClient->OnConnect = [this](TWSConnection) { Events.push_back("connect"); };
    FClient->OnDisconnect = [this](TWSConnection, int32_t) { Events.push_back("disconnect"); };
    FClient->OnCmd = [this](TWSConnection, const std::string&, const json::array&, int32_t ACmd,
                            const json::array& ADataJA) {
      Events.push_back("cmd " + std::to_string(ACmd) + " " + JsonWrite(ADataJA));
    };
    FClient->OnCmdChannel = [this](TWSConnection, const std::string&, const json::array&,
                                   int32_t AChannelCmd, const std::string& AChannelId,
                                   int32_t ADataCmd, const json::array& ADataJA) {
      Events.push_back("channel " + std::to_string(AChannelCmd) + " " + AChannelId + " " +
                       std::to_string(ADataCmd) + " " + JsonWrite(ADataJA));
    };
    FClient->OnCmdChannelPublish = [this](TWSConnection, const std::string&, const json::array&,
                                          const std::string& AChannelId, int32_t ADataCmd,
                                          const json::array& ADataJA) {
      Events.push_back("publish " + AChannelId + " " + std::to_string(ADataCmd) + " " +
                       JsonWrite(ADataJA));
    };
    TMyDebug::Instance().OnLog = [this](const void*, int, const std::string& AMessage,
                                        const std::string& ATag) {
      if (ATag == "Exception") Exceptions.push_back(AMessage);
      AllLog.push_back(AMessage);
    };
  }
  void TearDown() override {
    TMyDebug::Instance().OnLog = nullptr;
    FClient.reset();
    FServer.reset();
    TVantoraTest::TearDown();
  }
  bool Connect() {
    FClient->SetActive(true);
    return PumpUntil([this] { return FClient->IsConnnected(); });
  }
  // Sends a frame that must arrive, so everything sent before it has been handled.
  void SendAndSettle(const std::string& AText) {
    FServer->SendToAll(AText);
    FServer->SendToAll("[99,[]]");
    ASSERT_TRUE(PumpUntil([this] { return !Events.empty() && Events.back() == "cmd 99 []"; }));
    Events.pop_back();
  }

  std::unique_ptr<test::TLocalWebSocketServer> FServer;
  std::unique_ptr<TMyWebSocketClient> FClient;
  std::vector<std::string> Events, Exceptions, AllLog;
};

TEST_F(WebSocketClientTest, SubscribesRememberedChannelsNewestFirstOnConnect) {
  FClient->SendChannelSubscribe("A");
  FClient->SendChannelSubscribe("B");
  FClient->SendChannelSubscribe("C");
  FClient->SendCmd(20);  // dropped: not connected
  ASSERT_TRUE(Connect());
  EXPECT_EQ(FServer->LastPath(), "/$Cmfxcgp$");
  ASSERT_TRUE(PumpUntil([this] { return FServer->ReceivedOn(0).size() == 3; }));
  EXPECT_EQ(FServer->ReceivedOn(0),
            (std::vector<std::string>{R"([1,"C",0,[]])", R"([1,"B",0,[]])", R"([1,"A",0,[]])"}));
  EXPECT_EQ(Events, (std::vector<std::string>{"connect"}));
  // The target never reaches a log line.
  for (const auto& l : AllLog) EXPECT_EQ(l.find("Cmfxcgp"), std::string::npos) << l;
}

TEST_F(WebSocketClientTest, ReconnectsAfterTheServerDropsAndSubscribesAgain) {
  FClient->SendChannelSubscribe("A");
  FClient->SendChannelSubscribe("B");
  ASSERT_TRUE(Connect());
  FClient->SendChannelSubscribe("C");
  ASSERT_TRUE(PumpUntil([this] { return FServer->ReceivedOn(0).size() == 3; }));
  FServer->AbortAll();
  ASSERT_TRUE(PumpUntil([this] { return FServer->ConnectionCount() == 2; }));
  ASSERT_TRUE(PumpUntil([this] { return FServer->ReceivedOn(1).size() == 3; }));
  EXPECT_EQ(FServer->ReceivedOn(1),
            (std::vector<std::string>{R"([1,"C",0,[]])", R"([1,"B",0,[]])", R"([1,"A",0,[]])"}));
  EXPECT_EQ(Events, (std::vector<std::string>{"connect", "disconnect", "connect"}));
  EXPECT_TRUE(FClient->IsConnnected());
}

TEST_F(WebSocketClientTest, RetriesUntilTheServerIsThere) {
  const uint16_t port = test::FreeLoopbackPort();
  FClient->SetServerPort(port);
  FClient->SetActive(true);
  // Several refused attempts, each reported as a socket error.
  ASSERT_TRUE(PumpUntil([this] {
    return std::count_if(AllLog.begin(), AllLog.end(), [](const std::string& l) {
             return l.find("소켓 에러|Error=") != std::string::npos;
           }) >= 3;
  }));
  EXPECT_FALSE(FClient->IsConnected());
  test::TLocalWebSocketServer late;  // a second server; point the client at it
  FClient->SetServerPort(late.Port());
  ASSERT_TRUE(PumpUntil([this] { return FClient->IsConnnected(); }));
  EXPECT_EQ(late.ConnectionCount(), 1u);
}

TEST_F(WebSocketClientTest, ActiveTwiceConnectsOnceAndStopDropsSends) {
  FClient->SetActive(true);
  FClient->SetActive(true);
  ASSERT_TRUE(PumpUntil([this] { return FClient->IsConnnected(); }));
  SendAndSettle("[12,[]]");  // a round trip: a second connection would be in by now
  EXPECT_EQ(FServer->ConnectionCount(), 1u);
  FClient->SetActive(false);
  EXPECT_FALSE(FClient->IsConnnected());
  FClient->SendCmd(20);
  FClient->SendChannelSubscribe("Z");  // remembered, not sent
  ASSERT_TRUE(PumpUntil([this] { return FServer->OpenCount() == 0; }));
  EXPECT_TRUE(FServer->ReceivedOn(0).empty());
  EXPECT_TRUE(FClient->ClientChannel().Exists("Z"));
}

// The id handed to Unsubscribe may live in the channel memory itself: the right id goes out,
// the memory stays consistent, and the channel can be subscribed again.
TEST_F(WebSocketClientTest, UnsubscribeWithAnIdFromTheChannelMemory) {
  ASSERT_TRUE(Connect());
  for (const char* id : {"AAAAAAAAAAAAAAAAAAAAAAAA/1", "BBBBBBBBBBBBBBBBBBBBBBBB/2", "CCCC/3"})
    FClient->SendChannelSubscribe(id);
  FClient->SendChannelUnsubscribe(FClient->ClientChannel().Items().front());
  EXPECT_EQ(FClient->ClientChannel().Items(),
            (std::vector<std::string>{"BBBBBBBBBBBBBBBBBBBBBBBB/2", "CCCC/3"}));
  EXPECT_FALSE(FClient->ClientChannel().Exists("AAAAAAAAAAAAAAAAAAAAAAAA/1"));
  EXPECT_TRUE(FClient->ClientChannel().Exists("BBBBBBBBBBBBBBBBBBBBBBBB/2"));
  FClient->SendChannelSubscribe("AAAAAAAAAAAAAAAAAAAAAAAA/1");
  ASSERT_TRUE(PumpUntil([this] { return FServer->ReceivedOn(0).size() == 5; }));
  EXPECT_EQ(FServer->ReceivedOn(0)[3], R"([2,"AAAAAAAAAAAAAAAAAAAAAAAA/1",0,[]])");
  EXPECT_EQ(FServer->ReceivedOn(0)[4], R"([1,"AAAAAAAAAAAAAAAAAAAAAAAA/1",0,[]])");
  EXPECT_EQ(FClient->ClientChannel().Count(), 3u);
}

TEST_F(WebSocketClientTest, ServerFramesReachTheOwner) {
  ASSERT_TRUE(Connect());
  SendAndSettle("[12,[1,2]]");
  SendAndSettle(R"([1,"X",20,[]])");
  EXPECT_TRUE(FClient->ClientChannel().Exists("X"));
  SendAndSettle(R"([3,"Y",20,[5]])");
  SendAndSettle(R"([2,"X",0,[]])");
  EXPECT_FALSE(FClient->ClientChannel().Exists("X"));
  EXPECT_EQ(Events, (std::vector<std::string>{"connect", "cmd 12 [1,2]", "channel 1 X 20 []",
                                              "publish Y 20 [5]", "channel 3 Y 20 [5]",
                                              "channel 2 X 0 []"}));
  EXPECT_TRUE(Exceptions.empty());
}

TEST_F(WebSocketClientTest, ABurstIsHandledInOrderAlsoInsideAHandlersNestedLoop) {
  std::vector<int32_t> seen;
  bool nestedSawTheRest = false;
  FClient->OnCmd = [&](TWSConnection, const std::string&, const json::array&, int32_t ACmd,
                       const json::array&) {
    seen.push_back(ACmd);
    if (ACmd != 15) return;
    // A message box's own event loop: the frames after this one are handled inside it.
    nestedSawTheRest = PumpUntil([&] { return seen.size() >= 6; }, 3000);
  };
  ASSERT_TRUE(Connect());
  ASSERT_TRUE(PumpUntil([this] { return FServer->ConnectionCount() == 1; }));
  // Commands from 11 on (1 to 3 are channel frames).
  // "[" put in front of a number; GCC's copy-size warning here is a false positive.
  VANTORA_STRING_COPY_FALSE_POSITIVE_BEGIN
  for (int i = 11; i <= 50; ++i) FServer->SendToAll("[" + std::to_string(i) + ",[]]");
  VANTORA_STRING_COPY_FALSE_POSITIVE_END
  ASSERT_TRUE(PumpUntil([&] { return seen.size() == 40; })) << testing::PrintToString(seen);
  std::vector<int32_t> expected(40);
  for (int i = 0; i < 40; ++i) expected[i] = i + 11;
  EXPECT_EQ(seen, expected);
  EXPECT_TRUE(nestedSawTheRest);
}

struct TBadFrame {
  const char* Text;
  const char* Logged;  // the exception line's place, or "" for a silent drop
};

TEST_F(WebSocketClientTest, MalformedFramesChangeNothing) {
  const TBadFrame frames[] = {
      {"abc", ""},
      {" [12,[]]", ""},      // leading blank
      {R"({"a":[1]})", ""},  // an object
      {"", ""},
      {"[7]", ""},             // too short
      {R"([3,"CS",20])", ""},  // channel frame too short
      {"[0,[]]", ""},
      {"[-5,[]]", ""},
      {"[12,5]", "TMyWebSocketClient.ProcessProtocol|"},
      {R"([3,7,20,[]])", "TMyWebSocketClient.ProcessProtocol|"},
      {R"([1,["X"],0,[]])", "TMyWebSocketClient.ProcessProtocol|"},
      {R"(["x",[]])", "TMyWebSocketClient.ProcessProtocol|"},
      {"[null,[]]", "TMyWebSocketClient.ProcessProtocol|"},
      {"[1e300,[]]", "TMyWebSocketClient.ProcessProtocol|"},
      {"[12,[1]", "TMyWebSocketClient.ProcessRecvText|"},  // invalid JSON, passes the test
      {"[1}", "TMyWebSocketClient.ProcessRecvText|"},
      {"[12,[]] [13,[]]", "TMyWebSocketClient.ProcessRecvText|"},
  };
  ASSERT_TRUE(Connect());
  FClient->SendChannelSubscribe("KEEP");
  for (const auto& f : frames) {
    Events.clear();
    Exceptions.clear();
    SendAndSettle(f.Text);
    if (std::string(f.Text) == R"([3,7,20,[]])") {
      // A number where the channel id is read converts leniently: a publication on "7".
      EXPECT_EQ(Events, (std::vector<std::string>{"publish 7 20 []", "channel 3 7 20 []"}));
      continue;
    }
    EXPECT_TRUE(Events.empty()) << f.Text;
    if (*f.Logged) {
      ASSERT_EQ(Exceptions.size(), 1u) << f.Text;
      EXPECT_EQ(Exceptions[0].rfind(f.Logged, 0), 0u) << Exceptions[0];
    } else {
      EXPECT_TRUE(Exceptions.empty()) << f.Text;
    }
  }
  FServer->SendBinaryToAll("\x01\x02");
  SendAndSettle("[12,[]]");
  EXPECT_TRUE(FClient->IsConnnected());
  EXPECT_EQ(FServer->ConnectionCount(), 1u);
  EXPECT_EQ(FClient->ClientChannel().Items(), (std::vector<std::string>{"KEEP"}));
}

TEST_F(WebSocketClientTest, AHandlerThatRaisesIsLoggedAndTheLinkStays) {
  FClient->OnCmd = [](TWSConnection, const std::string&, const json::array&, int32_t,
                      const json::array&) { throw std::runtime_error("boom"); };
  ASSERT_TRUE(Connect());
  FServer->SendToAll("[12,[]]");
  ASSERT_TRUE(PumpUntil([this] { return !Exceptions.empty(); }));
  EXPECT_EQ(Exceptions[0], "TMyWebSocketClient.ProcessProtocol|boom");
  EXPECT_TRUE(FClient->IsConnnected());
}

TEST_F(WebSocketClientTest, AHandlerThrowingANonStandardExceptionDoesNotEndTheProgram) {
  // Such a throw used to pass every handler's catch and end the process inside Qt.
  FClient->OnConnect = [](TWSConnection) { throw 42; };
  ASSERT_TRUE(Connect());
  ASSERT_TRUE(PumpUntil([this] { return !Exceptions.empty(); }));
  EXPECT_EQ(Exceptions[0], "TMyWebSocketClient.DoConnect|unknown exception");
  SendAndSettle("[12,[]]");
  EXPECT_TRUE(FClient->IsConnnected());
}

// Passes bytes between one client and the server and counts the ping frames the client
// sends (client frames are masked: opcode, length, mask key, payload).
class TPingCountingProxy {
 public:
  explicit TPingCountingProxy(uint16_t ATargetPort) : FTargetPort(ATargetPort) {
    FServer.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&FServer, &QTcpServer::newConnection, &FServer, [this] {
      QTcpSocket* in = FServer.nextPendingConnection();
      auto* out = new QTcpSocket(in);
      out->connectToHost(QHostAddress::LocalHost, FTargetPort);
      QObject::connect(in, &QTcpSocket::readyRead, in, [this, in, out] {
        const QByteArray bytes = in->readAll();
        Scan(bytes);
        FPending += bytes;
        if (out->state() == QAbstractSocket::ConnectedState)
          out->write(std::exchange(FPending, {}));
      });
      QObject::connect(out, &QTcpSocket::connected, out,
                       [this, out] { out->write(std::exchange(FPending, {})); });
      QObject::connect(out, &QTcpSocket::readyRead, out, [in, out] { in->write(out->readAll()); });
      QObject::connect(out, &QTcpSocket::disconnected, in, [in] { in->disconnectFromHost(); });
      QObject::connect(in, &QTcpSocket::disconnected, out, [out] { out->disconnectFromHost(); });
    });
  }
  uint16_t Port() const { return FServer.serverPort(); }
  int Pings = 0;

 private:
  // Skips the HTTP upgrade request, then walks the frames as their bytes arrive.
  void Scan(const QByteArray& ABytes) {
    FStream += ABytes;
    if (!FUpgraded) {
      const int end = FStream.indexOf("\r\n\r\n");
      if (end < 0) return;
      FStream.remove(0, end + 4);
      FUpgraded = true;
    }
    for (;;) {
      if (FStream.size() < 2) return;
      const auto b0 = static_cast<unsigned char>(FStream[0]);
      const auto b1 = static_cast<unsigned char>(FStream[1]);
      qsizetype header = 2;
      uint64_t length = b1 & 0x7F;
      if (length == 126) {
        if (FStream.size() < 4) return;
        length =
            (static_cast<unsigned char>(FStream[2]) << 8) | static_cast<unsigned char>(FStream[3]);
        header = 4;
      } else if (length == 127) {
        if (FStream.size() < 10) return;
        length = 0;
        for (int i = 2; i < 10; ++i)
          length = (length << 8) | static_cast<unsigned char>(FStream[i]);
        header = 10;
      }
      if (b1 & 0x80) header += 4;
      if (static_cast<uint64_t>(FStream.size()) < header + length) return;
      if ((b0 & 0x0F) == 0x9) ++Pings;
      FStream.remove(0, header + static_cast<qsizetype>(length));
    }
  }

  QTcpServer FServer;
  uint16_t FTargetPort;
  QByteArray FPending, FStream;
  bool FUpgraded = false;
};

TEST_F(WebSocketClientTest, PingsKeepAHealthyLinkUp) {
  TPingCountingProxy proxy(FServer->Port());
  FClient->SetServerPort(proxy.Port());
  // An answer must come within one interval: long enough that a busy test machine answers
  // in time, short enough for many intervals.
  FClient->SetPingIntervalMs(150);
  ASSERT_TRUE(Connect());
  // Many ping intervals, each answered in time: the link stays as it is.
  ASSERT_TRUE(PumpUntil([&] { return proxy.Pings >= 10; }, 10000));
  EXPECT_TRUE(FClient->IsConnnected());
  EXPECT_EQ(FServer->ConnectionCount(), 1u);
  EXPECT_EQ(std::count(Events.begin(), Events.end(), "disconnect"), 0);
}

// Completes the opening handshake and then never answers: a link that is up but dead.
class TSilentServer {
 public:
  TSilentServer() {
    FServer.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&FServer, &QTcpServer::newConnection, &FServer, [this] {
      while (QTcpSocket* s = FServer.nextPendingConnection()) {
        ++Accepted;
        QObject::connect(s, &QTcpSocket::readyRead, s, [s] {
          const QByteArray req = s->peek(8192);
          if (!req.contains("\r\n\r\n") || s->property("done").toBool()) {
            if (s->property("done").toBool()) s->readAll();  // swallow pings
            return;
          }
          s->readAll();
          QByteArray key;
          for (const QByteArray& line : req.split('\n'))
            if (line.toLower().startsWith("sec-websocket-key:")) key = line.mid(18).trimmed();
          const QByteArray accept =
              QCryptographicHash::hash(key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11",
                                       QCryptographicHash::Sha1)
                  .toBase64();
          s->write(
              "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\n"
              "Connection: Upgrade\r\nSec-WebSocket-Accept: " +
              accept + "\r\n\r\n");
          s->setProperty("done", true);
        });
      }
    });
  }
  uint16_t Port() const { return FServer.serverPort(); }
  int Accepted = 0;

 private:
  QTcpServer FServer;
};

TEST_F(WebSocketClientTest, ADeadLinkIsDroppedAndReconnected) {
  TSilentServer silent;
  FClient->SetServerPort(silent.Port());
  FClient->SetPingIntervalMs(50);
  ASSERT_TRUE(Connect());
  // No pong comes back: the client gives the link up and the watchdog connects again.
  ASSERT_TRUE(PumpUntil([&] { return silent.Accepted >= 2; }));
  EXPECT_EQ(std::count(Events.begin(), Events.end(), "disconnect"), 1);
}

// A server that accepts TCP and never answers the opening handshake: the attempt is given up
// at ConnectTimeoutMs (5 s) whatever the watchdog interval, and tried afresh at once.
TEST_F(WebSocketClientTest, AHungHandshakeIsGivenUpAtTheConnectTimeout) {
  test::TMuteTcpServer mute;
  FClient->SetServerPort(mute.Port());
  FClient->SetWatchDogIntervalMs(4000);
  FClient->SetActive(true);
  ASSERT_TRUE(PumpUntil([&] { return mute.Connections().size() >= 2; }, 12000));
  const auto& c = mute.Connections();
  const int64_t gaveUp = c[1].AcceptedMs - c[0].AcceptedMs;
  EXPECT_GE(gaveUp, TMyWebSocketClient::ConnectTimeoutMs - 500);
  EXPECT_LE(gaveUp, TMyWebSocketClient::ConnectTimeoutMs + 1500);
  EXPECT_GE(c[0].ClosedMs, 0);  // the hung attempt was closed, not left open
  EXPECT_FALSE(FClient->IsConnnected());
}

TEST_F(WebSocketClientTest, BasicAuthenticationHeader) {
  FClient->SetAuthEnabled(true);
  FClient->SetUserId("u");
  FClient->SetUserPwd("p");
  ASSERT_TRUE(Connect());
  EXPECT_EQ(FServer->LastAuthorization(), "Basic dTpw");
}

}  // namespace
}  // namespace vantora
