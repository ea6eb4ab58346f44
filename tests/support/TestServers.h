#pragma once
// Real peers on loopback for transport tests: an in-process WebSocket server and a
// mosquitto broker in its own process.

#include <QObject>
#include <QProcess>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QTcpServer;
class QWebSocket;
class QWebSocketServer;

namespace vantora::test {

// A free TCP port on 127.0.0.1 (nothing listens on it when this returns).
uint16_t FreeLoopbackPort();

// Accepts TCP connections on 127.0.0.1 and never says a word: a peer whose handshake hangs.
// Records, per connection, when it was accepted and when the client closed it (ms since
// the server was made; -1 while open).
class TMuteTcpServer {
 public:
  TMuteTcpServer();
  ~TMuteTcpServer();
  uint16_t Port() const;
  struct TConnection {
    int64_t AcceptedMs = 0;
    int64_t ClosedMs = -1;
  };
  const std::vector<TConnection>& Connections() const { return FConnections; }

 private:
  std::unique_ptr<QObject> FContext;
  QTcpServer* FServer = nullptr;
  std::vector<TConnection> FConnections;
  int64_t FStartMs = 0;
};

// Accepts WebSocket clients on 127.0.0.1 and records what they send.
class TLocalWebSocketServer {
 public:
  TLocalWebSocketServer();
  ~TLocalWebSocketServer();
  uint16_t Port() const;
  // Texts received, per accepted connection, in order.
  const std::vector<std::vector<std::string>>& Received() const { return FReceived; }
  std::vector<std::string> ReceivedOn(size_t AConnection) const;
  size_t ConnectionCount() const { return FReceived.size(); }
  size_t OpenCount() const;
  // The request path of the last accepted connection.
  const std::string& LastPath() const { return FLastPath; }
  const std::string& LastAuthorization() const { return FLastAuthorization; }
  void SendToAll(const std::string& AText);
  void SendBinaryToAll(const std::string& AData);
  // Drops every open connection without a closing handshake.
  void AbortAll();
  std::function<void(const std::string&)> OnText;

 private:
  std::unique_ptr<QObject> FContext;
  QWebSocketServer* FServer = nullptr;
  std::vector<QWebSocket*> FSockets;
  std::vector<std::vector<std::string>> FReceived;
  std::string FLastPath;
  std::string FLastAuthorization;
};

// A mosquitto broker on a free loopback port with one user in a password file.
class TMosquittoBroker {
 public:
  TMosquittoBroker(const std::string& AUser, const std::string& APassword);
  ~TMosquittoBroker();
  static bool Available();
  // Starts (again) on the same port and waits for the broker's "running" line.
  bool Start();
  void Stop();
  // Ends the broker with SIGKILL: no goodbye to any client, sockets simply die.
  void Kill();
  uint16_t Port() const { return FPort; }
  // Everything the broker logged since the last Start (every packet: "log_type all").
  const std::string& Log() const { return FOutput; }

 private:
  std::filesystem::path FFolder;
  uint16_t FPort = 0;
  std::unique_ptr<QProcess> FProcess;
  std::string FOutput;
};

}  // namespace vantora::test
