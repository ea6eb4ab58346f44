/*
 * Runs a WebSocket server on the loopback address for tests. Listen accepts each connection,
 * records its path, keeps the socket in FSockets and appends every text frame to FReceived before
 * passing it to OnFrame. Send broadcasts to the sockets still open, a disconnect removes its
 * socket from the list, and DropAll aborts all of them at once. ServerFrame builds reply frames
 * with the keys in a fixed order.
 */
#include "AccountServer.h"

#include <QHostAddress>
#include <algorithm>

#include "Platform.JsonWriter.h"

namespace vantora::test {

TAccountServer::TAccountServer() {}

TAccountServer::~TAccountServer() {
  DropAll();
  StopListening();
}

bool TAccountServer::Listen(uint16_t APort) {
  FServer = std::make_unique<QWebSocketServer>("account", QWebSocketServer::NonSecureMode);
  if (!FServer->listen(QHostAddress::LocalHost, APort)) return false;
  // With port 0 the system picks a free port, and serverPort returns the one it chose.
  FPort = FServer->serverPort();
  QObject::connect(FServer.get(), &QWebSocketServer::newConnection, FServer.get(), [this] {
    while (QWebSocket* s = FServer->nextPendingConnection()) {
      ++FConnections;
      FLastPath = s->requestUrl().path().toStdString();
      FSockets.push_back(s);
      QObject::connect(s, &QWebSocket::textMessageReceived, s, [this](const QString& AText) {
        const std::string text = AText.toUtf8().toStdString();
        FReceived.push_back(text);
        if (OnFrame) OnFrame(*this, text);
      });
      QObject::connect(s, &QWebSocket::disconnected, s, [this, s] {
        FSockets.erase(std::remove(FSockets.begin(), FSockets.end(), s), FSockets.end());
        s->deleteLater();
      });
    }
  });
  return true;
}

void TAccountServer::StopListening() {
  if (FServer) FServer->close();
}

void TAccountServer::Send(const std::string& AText) {
  for (QWebSocket* s : FSockets) s->sendTextMessage(QString::fromStdString(AText));
}

void TAccountServer::Send(const boost::json::object& AFrame) { Send(JsonWrite(AFrame)); }

void TAccountServer::DropAll() {
  const auto copy = FSockets;
  FSockets.clear();
  for (QWebSocket* s : copy) {
    // Signals are cut before abort so the disconnected handler does not run again for a socket
    // that is already off the list and queued for deletion.
    QObject::disconnect(s, nullptr, nullptr, nullptr);
    s->abort();
    s->deleteLater();
  }
}

int TAccountServer::OpenConnections() const { return static_cast<int>(FSockets.size()); }

std::vector<boost::json::object> TAccountServer::ReceivedCmd(int ACmd) const {
  std::vector<boost::json::object> r;
  for (const auto& t : FReceived) {
    boost::system::error_code ec;
    auto v = boost::json::parse(t, ec);
    if (ec || !v.is_object()) continue;
    const auto* c = v.as_object().if_contains("c");
    if (c && c->is_int64() && c->as_int64() == ACmd) r.push_back(v.as_object());
  }
  return r;
}

boost::json::object ServerFrame(int ACmd, const std::string& AText,
                                const boost::json::object* AData) {
  // boost::json::object keeps insertion order, so frames are written as c, s, w, l, t, d, u, g,
  // which is the order the tests' expected strings use.
  boost::json::object o;
  o["c"] = ACmd;
  o["s"] = 0;
  o["w"] = 0;
  o["l"] = 0;
  o["t"] = AText;
  if (AData) o["d"] = *AData;
  o["u"] = "";
  o["g"] = "";
  return o;
}

}  // namespace vantora::test
