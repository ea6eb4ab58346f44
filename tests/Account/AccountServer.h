#pragma once
// An in-process account-service peer on 127.0.0.1: records every frame it receives and
// lets a test answer, push frames or drop the connection.

#include <QObject>
#include <QWebSocket>
#include <QWebSocketServer>
#include <boost/json.hpp>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vantora::test {

class TAccountServer {
 public:
  // Called with every text frame; the test may answer through Send.
  using TOnFrame = std::function<void(TAccountServer& AServer, const std::string& AText)>;

  TAccountServer();
  ~TAccountServer();

  // Listens on 127.0.0.1; port 0 picks a free one. False when the port is taken.
  bool Listen(uint16_t APort = 0);
  void StopListening();
  uint16_t Port() const { return FPort; }

  // Sends a text frame to every open connection.
  void Send(const std::string& AText);
  void Send(const boost::json::object& AFrame);
  // Drops every open connection.
  void DropAll();

  int Connections() const { return FConnections; }  // accepted so far
  int OpenConnections() const;
  const std::vector<std::string>& Received() const { return FReceived; }
  void ClearReceived() { FReceived.clear(); }
  // The received frames with the command id, parsed.
  std::vector<boost::json::object> ReceivedCmd(int ACmd) const;
  std::string LastPath() const { return FLastPath; }

  TOnFrame OnFrame;

 private:
  std::unique_ptr<QWebSocketServer> FServer;
  std::vector<QWebSocket*> FSockets;
  std::vector<std::string> FReceived;
  uint16_t FPort = 0;
  int FConnections = 0;
  std::string FLastPath;
};

// A frame as the server writes it: "c", "s", "w", "l", "t", optional "d", "u", "g".
boost::json::object ServerFrame(int ACmd, const std::string& AText = {},
                                const boost::json::object* AData = nullptr);

}  // namespace vantora::test
