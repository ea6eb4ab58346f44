/*
 * Loopback test servers driven by the Qt event loop: a WebSocket server that records each
 * connection's texts and can send or abort, a TCP server that accepts and reads but never answers
 * while timing each connection, and a mosquitto broker run as a child process with its own
 * password file and configuration in a temporary folder. The two Qt servers hang their server
 * object and every signal connection off FContext, so resetting it in the destructor tears all of
 * it down; the broker's process lives in FProcess between Start and Stop or Kill.
 */
#include "TestServers.h"

#include <unistd.h>

#include <QDateTime>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWebSocket>
#include <QWebSocketServer>
#include <algorithm>
#include <atomic>
#include <fstream>

#include "TestSupport.h"

namespace vantora::test {

// Returns 0 when listening fails; the port is released again before it is returned.
uint16_t FreeLoopbackPort() {
  QTcpServer s;
  if (!s.listen(QHostAddress::LocalHost, 0)) return 0;
  const uint16_t port = s.serverPort();
  s.close();
  return port;
}

TLocalWebSocketServer::TLocalWebSocketServer() : FContext(std::make_unique<QObject>()) {
  FServer =
      new QWebSocketServer(QStringLiteral("test"), QWebSocketServer::NonSecureMode, FContext.get());
  FServer->listen(QHostAddress::LocalHost, 0);
  QObject::connect(FServer, &QWebSocketServer::newConnection, FContext.get(), [this] {
    while (QWebSocket* s = FServer->nextPendingConnection()) {
      // Each connection gets the next slot in FReceived in arrival order, and the slot stays after
      // the socket closes, so ReceivedOn keeps the texts of closed connections. FLastPath and
      // FLastAuthorization are overwritten by every new connection.
      const size_t index = FReceived.size();
      FReceived.emplace_back();
      FSockets.push_back(s);
      FLastPath = s->requestUrl().path(QUrl::FullyEncoded).toStdString();
      FLastAuthorization = s->request().rawHeader("Authorization").toStdString();
      QObject::connect(s, &QWebSocket::textMessageReceived, FContext.get(),
                       [this, index](const QString& t) {
                         FReceived[index].push_back(t.toStdString());
                         if (OnText) OnText(t.toStdString());
                       });
      QObject::connect(s, &QWebSocket::disconnected, FContext.get(), [this, s] {
        FSockets.erase(std::remove(FSockets.begin(), FSockets.end(), s), FSockets.end());
        s->deleteLater();
      });
    }
  });
}

TLocalWebSocketServer::~TLocalWebSocketServer() {
  // Cuts the open sockets' signals first so that no disconnected handler runs against this object
  // while the context is torn down.
  for (auto* s : FSockets) QObject::disconnect(s, nullptr, nullptr, nullptr);
  FContext.reset();
}

uint16_t TLocalWebSocketServer::Port() const { return FServer->serverPort(); }

std::vector<std::string> TLocalWebSocketServer::ReceivedOn(size_t AConnection) const {
  return AConnection < FReceived.size() ? FReceived[AConnection] : std::vector<std::string>{};
}

size_t TLocalWebSocketServer::OpenCount() const { return FSockets.size(); }

void TLocalWebSocketServer::SendToAll(const std::string& AText) {
  for (auto* s : FSockets) s->sendTextMessage(QString::fromStdString(AText));
}

void TLocalWebSocketServer::SendBinaryToAll(const std::string& AData) {
  for (auto* s : FSockets) s->sendBinaryMessage(QByteArray::fromStdString(AData));
}

void TLocalWebSocketServer::AbortAll() {
  // Iterates a copy: abort can emit disconnected, whose handler erases the socket from FSockets.
  const auto sockets = FSockets;
  for (auto* s : sockets) s->abort();
}

// ---------------------------------------------------------------------------------------

TMuteTcpServer::TMuteTcpServer() : FContext(std::make_unique<QObject>()) {
  FStartMs = QDateTime::currentMSecsSinceEpoch();
  FServer = new QTcpServer(FContext.get());
  FServer->listen(QHostAddress::LocalHost, 0);
  QObject::connect(FServer, &QTcpServer::newConnection, FContext.get(), [this] {
    while (QTcpSocket* s = FServer->nextPendingConnection()) {
      const size_t index = FConnections.size();
      // Times are milliseconds since the server was made; ClosedMs stays -1 while the connection
      // is open.
      FConnections.push_back({QDateTime::currentMSecsSinceEpoch() - FStartMs, -1});
      // Incoming data is read and dropped so nothing builds up; nothing is ever written back.
      QObject::connect(s, &QTcpSocket::readyRead, s, [s] { s->readAll(); });
      QObject::connect(s, &QTcpSocket::disconnected, FContext.get(), [this, index] {
        FConnections[index].ClosedMs = QDateTime::currentMSecsSinceEpoch() - FStartMs;
      });
    }
  });
}

TMuteTcpServer::~TMuteTcpServer() { FContext.reset(); }

uint16_t TMuteTcpServer::Port() const { return FServer->serverPort(); }

// ---------------------------------------------------------------------------------------

TMosquittoBroker::TMosquittoBroker(const std::string& AUser, const std::string& APassword) {
  // The process id and a counter give each broker in the process its own folder.
  static std::atomic<int> counter{0};
  FFolder = std::filesystem::temp_directory_path() /
            ("vantora-broker-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  std::filesystem::create_directories(FFolder);
  const auto pw = FFolder / "passwd";
  QProcess::execute(QStringLiteral("/usr/bin/mosquitto_passwd"),
                    {QStringLiteral("-b"), QStringLiteral("-c"), QString::fromStdString(pw),
                     QString::fromStdString(AUser), QString::fromStdString(APassword)});
  FPort = FreeLoopbackPort();
  std::ofstream conf(FFolder / "mosquitto.conf");
  conf << "listener " << FPort << " 127.0.0.1\n"
       << "allow_anonymous false\n"
       << "password_file " << pw.string() << "\n"
       << "persistence false\n"
       << "log_dest stderr\n"
       << "log_type all\n";
  // As root the broker drops to its own user before it reads the password file.
  if (::geteuid() == 0) conf << "user root\n";
}

TMosquittoBroker::~TMosquittoBroker() {
  Stop();
  std::error_code ec;
  std::filesystem::remove_all(FFolder, ec);
}

bool TMosquittoBroker::Available() { return std::filesystem::exists("/usr/sbin/mosquitto"); }

bool TMosquittoBroker::Start() {
  Stop();
  FOutput.clear();
  FProcess = std::make_unique<QProcess>();
  FProcess->setProcessChannelMode(QProcess::MergedChannels);
  QObject::connect(FProcess.get(), &QProcess::readyRead, FProcess.get(),
                   [this] { FOutput += FProcess->readAll().toStdString(); });
  FProcess->start(QStringLiteral("/usr/sbin/mosquitto"),
                  {QStringLiteral("-c"), QString::fromStdString(FFolder / "mosquitto.conf")});
  // Waits up to 10 seconds for the broker to log " running" or to exit; true only if the process
  // is still running at the end, so an early exit reports failure.
  return PumpUntil(
             [this] {
               return FOutput.find(" running") != std::string::npos ||
                      FProcess->state() == QProcess::NotRunning;
             },
             10000) &&
         FProcess->state() == QProcess::Running;
}

// Kills at once, while Stop first asks the process to end and kills only after 5 seconds; both
// drop FProcess so Start can launch a fresh one with the same configuration.
void TMosquittoBroker::Kill() {
  if (!FProcess) return;
  if (FProcess->state() != QProcess::NotRunning) {
    FProcess->kill();
    FProcess->waitForFinished(5000);
  }
  FProcess.reset();
}

void TMosquittoBroker::Stop() {
  if (!FProcess) return;
  if (FProcess->state() != QProcess::NotRunning) {
    FProcess->terminate();
    if (!FProcess->waitForFinished(5000)) {
      FProcess->kill();
      FProcess->waitForFinished(5000);
    }
  }
  FProcess.reset();
}

}  // namespace vantora::test
