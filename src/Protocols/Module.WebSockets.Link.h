#pragma once
// One client WebSocket connection over a QTcpSocket (RFC 6455, no extensions) for the
// market-data transport. Text messages are handed on as the UTF-8 bytes they arrived in:
// QWebSocket decodes every text frame into a QString, and the receive path had to encode it
// back before parsing, which cost more than the parse itself on the large replies and the
// live feed. Main thread only; the handlers run inside the socket's signals and may call
// Abort or Close, but must not delete the link.

#include <QObject>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class QTcpSocket;

namespace vantora {

class TWebSocketLink : public QObject {
 public:
  enum class TState { Unconnected, Connecting, Open, Closing };
  // The largest message taken, as QWebSocket's default; a longer one closes the link (1009).
  static constexpr uint64_t MaxMessageSize = 0x7FFFFFFE;
  // The longest opening-handshake answer taken.
  static constexpr size_t MaxHandshakeSize = 64 * 1024;

  explicit TWebSocketLink(QObject* AParent = nullptr);
  ~TWebSocketLink() override;
  TWebSocketLink(const TWebSocketLink&) = delete;
  TWebSocketLink& operator=(const TWebSocketLink&) = delete;

  // Connects to ws://AHost:APort then asks for ATarget (starting with "/") with the extra
  // request headers; a connection still open is dropped first.
  void Open(const std::string& AHost, uint16_t APort, const std::string& ATarget,
            std::vector<std::pair<std::string, std::string>> AHeaders = {});
  // The closing handshake: a close frame, then the TCP close once everything is written.
  void Close(uint16_t ACode = 1000);
  // Drops the connection at once.
  void Abort();

  TState State() const;
  // The code of the peer's close frame (1005 when it had none), 0 before one came.
  uint16_t CloseCode() const { return FCloseCode; }
  const std::string& ErrorString() const { return FError; }

  void SendText(std::string_view AText);
  void SendBinary(std::string_view AData);
  void Ping();

  std::function<void()> OnConnected;
  // The TCP connection ended (it had been made, whether or not the handshake completed).
  std::function<void()> OnDisconnected;
  std::function<void(std::string&& AText)> OnText;
  std::function<void(std::string&& AData)> OnBinary;
  std::function<void()> OnPong;
  // A socket error or a refused handshake; ErrorString says what.
  std::function<void()> OnError;

 private:
  void SocketConnected();
  void SocketDisconnected();
  void SocketError();
  void ReadReady();
  // False while the answer is incomplete or after it was refused.
  bool ReadHandshake();
  void ReadFrames();
  // True when the link is still open afterwards.
  bool Deliver(int AOpCode, std::string&& APayload);
  void Fail(uint16_t ACode);
  void SendFrame(int AOpCode, std::string_view APayload);
  void ResetReceive();

  QTcpSocket* FSocket = nullptr;
  TState FState = TState::Unconnected;
  std::string FRequest;
  std::string FAccept;  // the Sec-WebSocket-Accept the server must answer with
  std::string FIn;      // received bytes; FInPos of them are consumed
  size_t FInPos = 0;
  std::string FMessage;  // a fragmented message so far
  int FMessageOp = 0;    // its opcode; 0 while none is under way
  uint16_t FCloseCode = 0;
  std::string FError;
  bool FReading = false;
  // Lets a read notice that a handler deleted the link after all.
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

}  // namespace vantora
