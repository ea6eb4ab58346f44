/*
 * A client-side WebSocket over a QTcpSocket. Open builds the upgrade request with a random key and
 * remembers the accept value the server must return, and the request goes out once TCP connects.
 * ReadReady appends incoming bytes to FIn and checks the handshake answer first; after that it
 * parses frames, joins fragments and hands whole messages to OnText or OnBinary. Every outgoing
 * frame is masked and flushed at once. Callbacks may destroy the link, so each caller keeps a weak
 * copy of FAlive and returns when it has expired.
 */
#include "Module.WebSockets.Link.h"

#include <QAbstractSocket>
#include <QByteArray>
#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QString>
#include <QTcpSocket>
#include <algorithm>
#include <cstring>

#include "Platform.Guard.h"
#include "Platform.Text.h"

namespace vantora {

namespace {

constexpr int OpContinuation = 0x0;
constexpr int OpText = 0x1;
constexpr int OpBinary = 0x2;
constexpr int OpClose = 0x8;
constexpr int OpPing = 0x9;
constexpr int OpPong = 0xA;

constexpr uint16_t CloseProtocolError = 1002;
constexpr uint16_t CloseWrongData = 1007;
constexpr uint16_t CloseTooBig = 1009;
constexpr uint16_t CloseMissingCode = 1005;

// A kept buffer larger than this is given back once it runs empty (after a large reply).
constexpr size_t KeptBuffer = 1 << 20;

std::string Base64(const QByteArray& ABytes) { return ABytes.toBase64().toStdString(); }

// The server must answer with the base64 SHA-1 of the sent key joined to this fixed suffix;
// ReadHandshake compares that header with the result exactly.
std::string AcceptFor(const std::string& AKey) {
  const QByteArray text = QByteArray::fromStdString(AKey + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11");
  return Base64(QCryptographicHash::hash(text, QCryptographicHash::Sha1));
}

}  // namespace

// Each socket signal runs inside Guarded under its own name, and the handlers are bound with this
// as receiver.
TWebSocketLink::TWebSocketLink(QObject* AParent) : QObject(AParent) {
  FSocket = new QTcpSocket(this);
  QObject::connect(FSocket, &QTcpSocket::connected, this,
                   [this] { Guarded("TWebSocketLink.Connected", [&] { SocketConnected(); }); });
  QObject::connect(FSocket, &QTcpSocket::disconnected, this, [this] {
    Guarded("TWebSocketLink.Disconnected", [&] { SocketDisconnected(); });
  });
  QObject::connect(FSocket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
    Guarded("TWebSocketLink.Error", [&] { SocketError(); });
  });
  QObject::connect(FSocket, &QTcpSocket::readyRead, this,
                   [this] { Guarded("TWebSocketLink.ReadReady", [&] { ReadReady(); }); });
}

TWebSocketLink::~TWebSocketLink() {
  *FAlive = false;
  // Disconnected first, so the abort below cannot reach SocketDisconnected or the user callbacks
  // while the object is being destroyed.
  QObject::disconnect(FSocket, nullptr, this, nullptr);
  FSocket->abort();
}

TWebSocketLink::TState TWebSocketLink::State() const {
  // The socket's own state wins once it has dropped, because FState can still say Open or Closing
  // before the disconnected signal is handled.
  if (FSocket->state() == QAbstractSocket::UnconnectedState) return TState::Unconnected;
  return FState;
}

void TWebSocketLink::Open(const std::string& AHost, uint16_t APort, const std::string& ATarget,
                          std::vector<std::pair<std::string, std::string>> AHeaders) {
  // Any previous connection goes first, and ResetReceive drops its buffered bytes and partial
  // message, so the new connection never parses old data.
  Abort();
  ResetReceive();
  FCloseCode = 0;
  FError.clear();
  QByteArray nonce(16, Qt::Uninitialized);
  // 16 random bytes, filled as four 32-bit words; their base64 form is the key.
  QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(nonce.data()), 4);
  const std::string key = Base64(nonce);
  FAccept = AcceptFor(key);
  // A colon marks an IPv6 literal, which the Host header needs in brackets, while connectToHost
  // gets the bare form: "::1" on 8080 gives "Host: [::1]:8080".
  const bool v6 = AHost.find(':') != std::string::npos;
  std::string host = v6 ? "[" + AHost + "]" : AHost;
  FRequest = "GET " + ATarget + " HTTP/1.1\r\nHost: " + host + ":" + std::to_string(APort) +
             "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: " + key +
             "\r\nSec-WebSocket-Version: 13\r\n";
  for (const auto& [name, value] : AHeaders) FRequest += name + ": " + value + "\r\n";
  FRequest += "\r\n";
  FState = TState::Connecting;
  FSocket->connectToHost(QString::fromStdString(AHost), APort);
}

void TWebSocketLink::Close(uint16_t ACode) {
  // Open: send a close frame with the two-byte big-endian code (1009 gives 0x03 0xF1), then start
  // the TCP close. During the handshake: just abort. In any other state nothing happens.
  if (State() == TState::Open) {
    const char code[2] = {static_cast<char>(ACode >> 8), static_cast<char>(ACode & 0xFF)};
    SendFrame(OpClose, std::string_view(code, 2));
    FState = TState::Closing;
    FSocket->disconnectFromHost();
  } else if (State() == TState::Connecting) {
    Abort();
  }
}

void TWebSocketLink::Abort() {
  FState = TState::Unconnected;
  FSocket->abort();
  FState = TState::Unconnected;
}

void TWebSocketLink::SendText(std::string_view AText) {
  // Sends are dropped silently unless the link is open.
  if (State() == TState::Open) SendFrame(OpText, AText);
}

void TWebSocketLink::SendBinary(std::string_view AData) {
  if (State() == TState::Open) SendFrame(OpBinary, AData);
}

void TWebSocketLink::Ping() {
  if (State() == TState::Open) SendFrame(OpPing, {});
}

void TWebSocketLink::SendFrame(int AOpCode, std::string_view APayload) {
  // A client masks every frame with a fresh key (the peer unmasks it).
  const uint64_t length = APayload.size();
  std::string frame;
  // 14 is the largest header: 2 bytes, 8 length bytes and the 4-byte mask.
  frame.reserve(14 + APayload.size());
  frame.push_back(static_cast<char>(0x80 | AOpCode));
  // The length takes 7 bits, or 126 plus 16 bits, or 127 plus 64 bits, each with the mask bit set:
  // a 300-byte payload gives 0xFE 0x01 0x2C.
  if (length < 126) {
    frame.push_back(static_cast<char>(0x80 | length));
  } else if (length <= 0xFFFF) {
    frame.push_back(static_cast<char>(0x80 | 126));
    frame.push_back(static_cast<char>(length >> 8));
    frame.push_back(static_cast<char>(length & 0xFF));
  } else {
    frame.push_back(static_cast<char>(0x80 | 127));
    for (int shift = 56; shift >= 0; shift -= 8)
      frame.push_back(static_cast<char>((length >> shift) & 0xFF));
  }
  const quint32 maskValue = QRandomGenerator::global()->generate();
  char mask[4];
  std::memcpy(mask, &maskValue, 4);
  frame.append(mask, 4);
  const size_t start = frame.size();
  frame.append(APayload);
  // Payload byte i is XORed with mask byte i mod 4, the same four bytes that were sent in the
  // header.
  for (size_t i = 0; i < APayload.size(); ++i) frame[start + i] ^= mask[i & 3];
  FSocket->write(frame.data(), static_cast<qint64>(frame.size()));
  // Out at once: a request sent just before the program ends (the logout) must not wait for
  // an event loop that may not turn again.
  FSocket->flush();
}

void TWebSocketLink::SocketConnected() {
  // The request goes out only while Connecting, so a connect signal that comes after Abort sends
  // nothing.
  if (FState != TState::Connecting) return;
  // Low delay sends small frames without waiting to coalesce them.
  FSocket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
  FSocket->write(FRequest.data(), static_cast<qint64>(FRequest.size()));
}

void TWebSocketLink::SocketDisconnected() {
  FState = TState::Unconnected;
  ResetReceive();
  if (OnDisconnected) OnDisconnected();
}

void TWebSocketLink::SocketError() {
  // Only records the socket's text for the OnError handler; it changes no state itself.
  FError = FSocket->errorString().toStdString();
  if (OnError) OnError();
}

void TWebSocketLink::ResetReceive() {
  FIn.clear();
  // Buffers grown beyond KeptBuffer are swapped with empty strings to free their memory; smaller
  // ones keep their capacity for reuse.
  if (FIn.capacity() > KeptBuffer) std::string().swap(FIn);
  FInPos = 0;
  FMessage.clear();
  if (FMessage.capacity() > KeptBuffer) std::string().swap(FMessage);
  FMessageOp = 0;
}

void TWebSocketLink::ReadReady() {
  // A handler may run a nested event loop: the outer call reads what came meanwhile.
  if (FReading) return;
  FReading = true;
  const std::weak_ptr<bool> alive = FAlive;
  while (FSocket->bytesAvailable() > 0) {
    const qint64 available = FSocket->bytesAvailable();
    const size_t had = FIn.size();
    // Reads straight into FIn's tail, then trims it to what was actually read; a read of zero or
    // an error ends the loop.
    FIn.resize(had + static_cast<size_t>(available));
    const qint64 got = FSocket->read(FIn.data() + had, available);
    FIn.resize(had + static_cast<size_t>(std::max<qint64>(got, 0)));
    if (got <= 0) break;
    // A false result means the answer is still incomplete (keep reading) or it failed and was
    // aborted (the state changed, so stop). On success the same bytes go on to ReadFrames, since
    // frames may follow the header.
    if (FState == TState::Connecting && !ReadHandshake()) {
      if (alive.expired()) return;
      if (State() != TState::Connecting) break;
      continue;
    }
    if (alive.expired()) return;
    if (FState == TState::Open) ReadFrames();
    if (alive.expired()) return;
    if (State() != TState::Open) break;
  }
  FReading = false;
  // Once closing or closed, compaction is skipped; Open and SocketDisconnected reset the buffer.
  if (FState != TState::Open && FState != TState::Connecting) return;
  // What is consumed goes; a partial frame moves to the front.
  if (FInPos >= FIn.size()) {
    FIn.clear();
    if (FIn.capacity() > KeptBuffer) std::string().swap(FIn);
  } else if (FInPos > 0) {
    FIn.erase(0, FInPos);
  }
  FInPos = 0;
}

bool TWebSocketLink::ReadHandshake() {
  const size_t end = FIn.find("\r\n\r\n", FInPos);
  if (end == std::string::npos) {
    // Without the blank line, the answer waits for more bytes until the unparsed part exceeds
    // MaxHandshakeSize.
    if (FIn.size() - FInPos <= MaxHandshakeSize) return false;
    FError = "WebSocket handshake: answer too long";
  } else {
    const std::string_view head(FIn.data() + FInPos, end - FInPos);
    size_t lineEnd = head.find("\r\n");
    const std::string_view status = head.substr(0, lineEnd);
    bool upgraded = false, upgradeConnection = false, accepted = false;
    // Walks the header lines after the status line. Lines without a colon are skipped. Any
    // comma-separated Connection token equal to Upgrade counts.
    while (lineEnd != std::string_view::npos) {
      const size_t from = lineEnd + 2;
      lineEnd = head.find("\r\n", from);
      const std::string_view line = head.substr(
          from, lineEnd == std::string_view::npos ? std::string_view::npos : lineEnd - from);
      const size_t colon = line.find(':');
      if (colon == std::string_view::npos) continue;
      const std::string_view name = text::TrimView(line.substr(0, colon));
      const std::string_view value = text::TrimView(line.substr(colon + 1));
      if (text::SameNoCase(name, "Upgrade")) {
        upgraded = text::SameNoCase(value, "websocket");
      } else if (text::SameNoCase(name, "Connection")) {
        for (const std::string& token : text::Split(value, ','))
          if (text::SameNoCase(text::TrimView(token), "Upgrade")) upgradeConnection = true;
      } else if (text::SameNoCase(name, "Sec-WebSocket-Accept")) {
        accepted = value == FAccept;
      }
    }
    // "HTTP/1.1 101 Switching Protocols" passes; "HTTP/1.1 200 OK" fails.
    const bool switched = status.size() >= 12 && status.substr(0, 5) == "HTTP/" &&
                          status.find(" 101") != std::string_view::npos;
    if (switched && upgraded && upgradeConnection && accepted) {
      // Skips the blank line, so FInPos points at the first frame.
      FInPos = end + 4;
      FState = TState::Open;
      if (OnConnected) OnConnected();
      return true;
    }
    FError = "WebSocket handshake refused: " + std::string(status.substr(0, 200));
  }
  // The error handler runs first and may destroy the link, so the abort runs only if it still
  // exists.
  const std::weak_ptr<bool> alive = FAlive;
  if (OnError) OnError();
  if (!alive.expired()) Abort();
  return false;
}

void TWebSocketLink::ReadFrames() {
  const std::weak_ptr<bool> alive = FAlive;
  while (FState == TState::Open) {
    const size_t available = FIn.size() - FInPos;
    // A frame whose header is still incomplete leaves FInPos at its start, and the next ReadReady
    // resumes there.
    if (available < 2) return;
    const auto* p = reinterpret_cast<const unsigned char*>(FIn.data() + FInPos);
    const bool fin = (p[0] & 0x80) != 0;
    const int op = p[0] & 0x0F;
    uint64_t length = p[1] & 0x7F;
    size_t header = 2;
    if (length == 126) {
      if (available < 4) return;
      length = (uint64_t{p[2]} << 8) | p[3];
      header = 4;
    } else if (length == 127) {
      if (available < 10) return;
      length = 0;
      for (int i = 2; i < 10; ++i) length = (length << 8) | p[i];
      header = 10;
    }
    // No extension was agreed, and a server never masks its frames.
    if ((p[0] & 0x70) != 0 || (p[1] & 0x80) != 0) return Fail(CloseProtocolError);
    const bool control = (op & 0x8) != 0;
    // Control frames (opcode high bit set) must be unfragmented and at most 125 bytes.
    if (control && (!fin || length > 125)) return Fail(CloseProtocolError);
    // Sizes are checked before waiting for the payload, so an oversized length fails at once
    // instead of being buffered. Continuations count the assembled total.
    if (length > MaxMessageSize ||
        (op == OpContinuation && FMessage.size() + length > MaxMessageSize))
      return Fail(CloseTooBig);
    if (available - header < length) {
      // Reserves the whole frame so later reads append without repeated reallocation.
      FIn.reserve(FInPos + header + static_cast<size_t>(length));
      return;
    }
    const char* payload = FIn.data() + FInPos + header;
    const auto size = static_cast<size_t>(length);
    // The frame is consumed before handling, so a handler that re-enters reading never sees it
    // again.
    FInPos += header + size;
    switch (op) {
      case OpText:
      case OpBinary:
        // A new data frame while a fragmented message is open is a protocol error; a non-final one
        // starts assembling.
        if (FMessageOp != 0) return Fail(CloseProtocolError);
        if (fin) {
          if (!Deliver(op, std::string(payload, size))) return;
        } else {
          FMessageOp = op;
          FMessage.assign(payload, size);
        }
        break;
      case OpContinuation:
        if (FMessageOp == 0) return Fail(CloseProtocolError);
        FMessage.append(payload, size);
        if (fin) {
          const int messageOp = std::exchange(FMessageOp, 0);
          // The exchange leaves FMessageOp at 0 and FMessage empty before delivery, so the handler
          // sees the link ready for the next message.
          if (!Deliver(messageOp, std::exchange(FMessage, {}))) return;
        }
        break;
      case OpClose: {
        // Big-endian code from the first two bytes (0x03 0xE8 gives 1000); a shorter payload
        // records 1005. The reply echoes at most those two bytes.
        FCloseCode = size >= 2
                         ? static_cast<uint16_t>((static_cast<unsigned char>(payload[0]) << 8) |
                                                 static_cast<unsigned char>(payload[1]))
                         : CloseMissingCode;
        // The answer repeats the code; then the TCP close.
        SendFrame(OpClose, std::string_view(payload, std::min<size_t>(size, 2)));
        FState = TState::Closing;
        FSocket->disconnectFromHost();
        return;
      }
      case OpPing:
        // The pong carries the ping's payload back.
        SendFrame(OpPong, std::string_view(payload, size));
        break;
      case OpPong:
        if (OnPong) OnPong();
        if (alive.expired()) return;
        break;
      // Opcodes 3 to 7 and 0xB to 0xF are unknown and fail the link.
      default:
        return Fail(CloseProtocolError);
    }
  }
}

// Text must be valid UTF-8, otherwise the link fails with 1007. The result is true only while the
// link still exists and is open, so ReadFrames stops if a handler closed or destroyed it.
bool TWebSocketLink::Deliver(int AOpCode, std::string&& APayload) {
  const std::weak_ptr<bool> alive = FAlive;
  if (AOpCode == OpText) {
    if (!text::IsUtf8(APayload)) {
      Fail(CloseWrongData);
      return false;
    }
    if (OnText) OnText(std::move(APayload));
  } else if (OnBinary) {
    OnBinary(std::move(APayload));
  }
  return !alive.expired() && FState == TState::Open;
}

// Closing from Open sets FState to Closing, which ends the ReadFrames loop.
void TWebSocketLink::Fail(uint16_t ACode) { Close(ACode); }

}  // namespace vantora
