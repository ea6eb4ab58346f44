// The WebSocket link of the market-data transport: against Qt's WebSocket server (the kind
// the local server runs) and against a raw peer that writes the frames byte by byte.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <string>
#include <vector>

#include "Module.WebSockets.Link.h"
#include "TestServers.h"
#include "TestSupport.h"

namespace vantora {
namespace {

using test::PumpUntil;

// Records what the link hands on.
struct TLinkEvents {
  // The handlers capture this object and the link, so both must stay alive while the link can
  // still fire events.
  explicit TLinkEvents(TWebSocketLink& ALink) {
    ALink.OnConnected = [this] { Log.push_back("connected"); };
    ALink.OnDisconnected = [this] { Log.push_back("disconnected"); };
    ALink.OnText = [this](std::string&& AText) { Texts.push_back(std::move(AText)); };
    ALink.OnBinary = [this](std::string&& AData) { Binaries.push_back(std::move(AData)); };
    ALink.OnPong = [this] { ++Pongs; };
    // The error text is read from the link when the error fires, not later, so each entry is the
    // message for that error.
    ALink.OnError = [this, &ALink] { Errors.push_back(ALink.ErrorString()); };
  }
  bool Has(const std::string& AEvent) const {
    return std::find(Log.begin(), Log.end(), AEvent) != Log.end();
  }
  std::vector<std::string> Log, Texts, Binaries, Errors;
  int Pongs = 0;
};

class WebSocketLinkTest : public test::TVantoraTest {};

TEST_F(WebSocketLinkTest, TextsArriveAsTheirUtf8BytesBothWays) {
  test::TLocalWebSocketServer server;
  TWebSocketLink link;
  TLinkEvents events(link);
  link.Open("127.0.0.1", server.Port(), "/$Cmfxcgp$", {{"Authorization", "Basic dTpw"}});
  ASSERT_TRUE(PumpUntil([&] { return link.State() == TWebSocketLink::TState::Open; }));
  EXPECT_EQ(server.LastAuthorization(), "Basic dTpw");
  // Every length form (7-bit, 16-bit, 64-bit), Korean text and a large reply.
  std::string large;
  while (large.size() < 300000) large += "[\"005930\",\"삼성전자\",71200],";
  // Sizes cover each length form: 6 bytes use the 7-bit length, 200 bytes the 16-bit one and over
  // 300000 the 64-bit one. The Korean and euro strings are multibyte UTF-8.
  const std::vector<std::string> texts = {"[1,[]]", std::string(200, 'a'), "[\"종목\",\"€\"]",
                                          large};
  for (const auto& t : texts) server.SendToAll(t);
  ASSERT_TRUE(PumpUntil([&] { return events.Texts.size() == texts.size(); }));
  EXPECT_EQ(events.Texts, texts);
  // The length argument is needed because the data starts with a NUL byte, which would otherwise
  // end the string at once.
  server.SendBinaryToAll(std::string("\x00\x01\xff", 3));
  ASSERT_TRUE(PumpUntil([&] { return events.Binaries.size() == 1; }));
  EXPECT_EQ(events.Binaries[0], std::string("\x00\x01\xff", 3));

  for (const auto& t : texts) link.SendText(t);
  ASSERT_TRUE(PumpUntil([&] { return server.ReceivedOn(0).size() == texts.size(); }));
  EXPECT_EQ(server.ReceivedOn(0), texts);
  // The server answers a ping by itself, so exactly one pong is expected.
  link.Ping();
  ASSERT_TRUE(PumpUntil([&] { return events.Pongs == 1; }));

  link.Close();
  ASSERT_TRUE(PumpUntil([&] { return events.Has("disconnected"); }));
  EXPECT_EQ(link.State(), TWebSocketLink::TState::Unconnected);
  // The server must see the close as well: no connection may stay open on its side.
  EXPECT_TRUE(PumpUntil([&] { return server.OpenCount() == 0; }));
}

TEST_F(WebSocketLinkTest, AServerThatDropsTheLinkIsNoticedAndTheLinkOpensAgain) {
  test::TLocalWebSocketServer server;
  TWebSocketLink link;
  TLinkEvents events(link);
  link.Open("127.0.0.1", server.Port(), "/");
  ASSERT_TRUE(PumpUntil([&] { return link.State() == TWebSocketLink::TState::Open; }));
  server.AbortAll();
  ASSERT_TRUE(PumpUntil([&] { return events.Has("disconnected"); }));
  EXPECT_EQ(link.State(), TWebSocketLink::TState::Unconnected);
  // The same link object opens again after a drop, which shows no state from the dropped
  // connection is left behind.
  link.Open("127.0.0.1", server.Port(), "/");
  ASSERT_TRUE(PumpUntil([&] { return link.State() == TWebSocketLink::TState::Open; }));
  server.SendToAll("[2,[]]");
  ASSERT_TRUE(PumpUntil([&] { return events.Texts.size() == 1; }));
}

// Answers the opening handshake (with the right or a wrong accept key), then writes the
// given bytes one at a time so that every frame arrives in pieces; records what the client
// writes back.
class TRawPeer {
 public:
  // With AAcceptRight false the accept value is hashed from an altered key, so a client that
  // checks the handshake must refuse it.
  explicit TRawPeer(bool AAcceptRight = true) : FAcceptRight(AAcceptRight) {
    FServer.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&FServer, &QTcpServer::newConnection, &FServer, [this] {
      FSocket = FServer.nextPendingConnection();
      QObject::connect(FSocket, &QTcpSocket::readyRead, FSocket, [this] {
        FIn += FSocket->readAll();
        // After the upgrade, incoming bytes are only collected for ClientFrames to parse.
        if (FUpgraded) return;
        const int end = FIn.indexOf("\r\n\r\n");
        if (end < 0) return;
        QByteArray key;
        for (const QByteArray& line : FIn.left(end).split('\n'))
          if (line.toLower().startsWith("sec-websocket-key:")) key = line.mid(18).trimmed();
        if (!FAcceptRight) key += "x";
        const QByteArray accept =
            QCryptographicHash::hash(key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11",
                                     QCryptographicHash::Sha1)
                .toBase64();
        // Dropping the request leaves FIn holding only the client's frames from offset 0. Any
        // bytes after the blank line in the same read are kept.
        FIn.remove(0, end + 4);
        FUpgraded = true;
        FSocket->write(
            "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\n"
            "Connection: Upgrade\r\nSec-WebSocket-Accept: " +
            accept + "\r\n\r\n");
      });
    });
  }
  uint16_t Port() const { return FServer.serverPort(); }
  bool Upgraded() const { return FUpgraded; }
  // Each byte is flushed and the event loop is run once, so the client sees every frame and every
  // length field split across many reads.
  void WriteSlowly(const std::string& ABytes) {
    for (char c : ABytes) {
      FSocket->write(&c, 1);
      FSocket->flush();
      test::PumpFor(0);
    }
  }
  // The client's frames so far: opcode and unmasked payload.
  std::vector<std::pair<int, std::string>> ClientFrames() const {
    std::vector<std::pair<int, std::string>> r;
    int at = 0;
    // Six bytes is the smallest masked client frame: two header bytes plus the four-byte mask key.
    while (FIn.size() - at >= 6) {
      const auto b1 = static_cast<unsigned char>(FIn[at + 1]);
      int length = b1 & 0x7F, header = 2;
      if (length == 126) {
        length = (static_cast<unsigned char>(FIn[at + 2]) << 8) |
                 static_cast<unsigned char>(FIn[at + 3]);
        header = 4;
      }
      // Parsing stops at an unmasked frame or at one not yet complete. Only the 7-bit and 16-bit
      // length forms are read.
      if ((b1 & 0x80) == 0 || FIn.size() - at < header + 4 + length) break;
      std::string payload;
      for (int i = 0; i < length; ++i)
        payload += static_cast<char>(FIn[at + header + 4 + i] ^ FIn[at + header + (i & 3)]);
      r.emplace_back(FIn[at] & 0x0F, payload);
      at += header + 4 + length;
    }
    return r;
  }
  // Reports closed as well when no client has connected yet.
  bool Closed() const { return !FSocket || FSocket->state() != QAbstractSocket::ConnectedState; }

 private:
  QTcpServer FServer;
  QTcpSocket* FSocket = nullptr;
  QByteArray FIn;
  bool FUpgraded = false;
  bool FAcceptRight;
};

// Builds an unmasked server frame: the first byte carries FIN and the opcode as given. A length of
// 126 or more uses the 16-bit form. For example, 302 bytes become 126, 0x01, 0x2E. Payloads must
// be under 65536 bytes, because the 64-bit form is not written.
std::string Frame(int AFirstByte, const std::string& APayload) {
  std::string f(1, static_cast<char>(AFirstByte));
  if (APayload.size() < 126) {
    f += static_cast<char>(APayload.size());
  } else {
    f += static_cast<char>(126);
    f += static_cast<char>(APayload.size() >> 8);
    f += static_cast<char>(APayload.size() & 0xFF);
  }
  return f + APayload;
}

TEST_F(WebSocketLinkTest, FramesInPiecesFragmentsAndPingsFromTheServer) {
  TRawPeer peer;
  TWebSocketLink link;
  TLinkEvents events(link);
  link.Open("127.0.0.1", peer.Port(), "/");
  ASSERT_TRUE(PumpUntil([&] { return link.State() == TWebSocketLink::TState::Open; }));
  // A text in three fragments with a ping between them, then a whole one.
  peer.WriteSlowly(Frame(0x01, "[1,\"종") + Frame(0x89, "hi") + Frame(0x00, "목\",") +
                   Frame(0x80, std::string(300, ' ') + "2]") + Frame(0x81, "[3]"));
  ASSERT_TRUE(PumpUntil([&] { return events.Texts.size() == 2; }));
  EXPECT_EQ(events.Texts[0], "[1,\"종목\"," + std::string(300, ' ') + "2]");
  EXPECT_EQ(events.Texts[1], "[3]");
  ASSERT_TRUE(PumpUntil([&] { return !peer.ClientFrames().empty(); }));
  // The pong echoes the ping's payload and is the client's first frame, sent while the text was
  // still incomplete.
  EXPECT_EQ(peer.ClientFrames()[0], std::make_pair(0xA, std::string("hi")));  // the pong
  // The server's close frame is answered with its code and the link ends.
  peer.WriteSlowly(Frame(0x88, std::string("\x03\xe9", 2)));
  ASSERT_TRUE(PumpUntil([&] { return events.Has("disconnected"); }));
  EXPECT_EQ(link.CloseCode(), 1001);
  EXPECT_EQ(peer.ClientFrames().back(), std::make_pair(0x8, std::string("\x03\xe9", 2)));
}

TEST_F(WebSocketLinkTest, AFaultyFrameClosesTheLinkWithItsCode) {
  struct TCase {
    const char* Name;
    std::string Bytes;
    uint16_t Code;
  };
  // 0xC1 sets a reserved bit with text, 0x83 is an unassigned data opcode, and 0x09 is a ping
  // without FIN. The masked case sets the mask bit and length 1, then gives a four-byte zero key
  // and one byte.
  const TCase cases[] = {
      {"invalid UTF-8 in a text", Frame(0x81, "[\"\xff\"]"), 1007},
      {"a masked server frame", std::string("\x81\x81\x00\x00\x00\x00x", 7), 1002},
      {"a reserved bit", Frame(0xC1, "[1]"), 1002},
      {"a continuation without a start", Frame(0x80, "[1]"), 1002},
      {"an unknown opcode", Frame(0x83, "[1]"), 1002},
      {"a fragmented ping", Frame(0x09, "x"), 1002},
  };
  for (const auto& c : cases) {
    // Each case gets a fresh peer and link, because the fault ends the connection.
    TRawPeer peer;
    TWebSocketLink link;
    TLinkEvents events(link);
    link.Open("127.0.0.1", peer.Port(), "/");
    ASSERT_TRUE(PumpUntil([&] { return link.State() == TWebSocketLink::TState::Open; }));
    peer.WriteSlowly(c.Bytes);
    ASSERT_TRUE(PumpUntil([&] { return events.Has("disconnected"); })) << c.Name;
    EXPECT_TRUE(events.Texts.empty()) << c.Name;
    const auto frames = peer.ClientFrames();
    ASSERT_FALSE(frames.empty()) << c.Name;
    // The expected close payload is the code as two big-endian bytes. For example, 1002 is 0x03,
    // 0xEA.
    const std::string code{static_cast<char>(c.Code >> 8), static_cast<char>(c.Code & 0xFF)};
    EXPECT_EQ(frames.back(), std::make_pair(0x8, code)) << c.Name;
  }
}

TEST_F(WebSocketLinkTest, AWrongAcceptKeyIsRefused) {
  TRawPeer peer(/*AAcceptRight=*/false);
  TWebSocketLink link;
  TLinkEvents events(link);
  link.Open("127.0.0.1", peer.Port(), "/");
  ASSERT_TRUE(PumpUntil([&] { return !events.Errors.empty(); }));
  // Only the start of the message is checked, so any detail after it may vary.
  EXPECT_EQ(events.Errors[0].rfind("WebSocket handshake refused", 0), 0u) << events.Errors[0];
  EXPECT_FALSE(events.Has("connected"));
  // No connected event may fire, and the link must end unconnected even though the peer sent its
  // 101 response.
  EXPECT_EQ(link.State(), TWebSocketLink::TState::Unconnected);
}

}  // namespace
}  // namespace vantora
