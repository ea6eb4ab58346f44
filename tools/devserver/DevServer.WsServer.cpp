/*
 * Runs one WebSocket listener and keeps one TSession for each accepted socket. The server, every
 * socket and every signal connection hang on FContext. Destroying FContext therefore deletes them
 * and cuts the lambdas that capture this. OnNewConnection refuses sockets with the wrong path and
 * registers the rest. Their text frames go through Guarded to the derived OnText, binary frames go
 * to the judge, and a disconnect removes the session in OnClosed.
 */
#include "DevServer.WsServer.h"

#include <QHostAddress>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QWebSocket>
#include <QWebSocketServer>
#include <algorithm>

namespace vantora::devserver {

TWsSessionServer::TWsSessionServer(const char* ATag, const char* AClassName, TFrameJudge& AJudge)
    : FJudge(AJudge), FContext(new QObject), FTag(ATag), FClassName(AClassName) {}

TWsSessionServer::~TWsSessionServer() {
  // Each socket's signals are disconnected before abort, so its disconnected signal cannot reach
  // OnClosed and erase from FSessions while this loop walks it.
  for (auto& s : FSessions) {
    if (s->Socket) {
      QObject::disconnect(s->Socket, nullptr, FContext.get(), nullptr);
      s->Socket->abort();
    }
  }
  FSessions.clear();
  // Deletes the server and any sockets still parented to FContext.
  FContext.reset();
}

bool TWsSessionServer::ListenOn(const std::string& AHost, uint16_t APort, const std::string& APath,
                                std::string& AError) {
  // Compared with the decoded request path, so APath comes without a leading slash: "ws" only
  // accepts "/ws".
  FPath = "/" + APath;
  FServer = new QWebSocketServer(QStringLiteral("vantora-devserver ") + QString::fromUtf8(FTag),
                                 QWebSocketServer::NonSecureMode, FContext.get());
  if (!FServer->listen(QHostAddress(QString::fromStdString(AHost)), APort)) {
    AError = std::string(FTag) + " port " + std::to_string(APort) + ": " +
             FServer->errorString().toStdString();
    return false;
  }
  QObject::connect(FServer, &QWebSocketServer::newConnection, FContext.get(), [this] {
    Guarded(std::string(FClassName) + ".OnNewConnection", [&] { OnNewConnection(); });
  });
  return true;
}

uint16_t TWsSessionServer::Port() const { return FServer ? FServer->serverPort() : 0; }

void TWsSessionServer::OnNewConnection() {
  // One newConnection signal may cover several pending sockets, so all of them are taken.
  while (QWebSocket* socket = FServer->nextPendingConnection()) {
    socket->setParent(FContext.get());
    // Only the path is compared; a query string does not affect the match.
    if (socket->requestUrl().path(QUrl::FullyDecoded).toStdString() != FPath) {
      DevLog(FTag, "refused a connection to another request target");
      socket->close(QWebSocketProtocol::CloseCodePolicyViolated);
      socket->deleteLater();
      continue;
    }
    auto session = std::make_unique<TSession>();
    session->Socket = socket;
    // The raw pointer captured below stays valid while the vector grows, because TSession lives
    // behind a unique_ptr; it dies only when OnClosed erases it.
    TSession* s = session.get();
    FSessions.push_back(std::move(session));
    QObject::connect(socket, &QWebSocket::textMessageReceived, FContext.get(),
                     [this, s](const QString& AText) {
                       Guarded(std::string(FClassName) + ".OnText",
                               [&] { OnText(s, AText.toStdString()); });
                     });
    QObject::connect(socket, &QWebSocket::binaryMessageReceived, FContext.get(),
                     [this](const QByteArray& AData) {
                       FJudge.Bad(FTag, "binary message", AData.toStdString());
                     });
    QObject::connect(socket, &QWebSocket::disconnected, FContext.get(), [this, s] {
      Guarded(std::string(FClassName) + ".OnClosed", [&] { OnClosed(s); });
    });
    DevLog(FTag, "session opened (" + std::to_string(FSessions.size()) + " open)");
  }
}

void TWsSessionServer::OnClosed(TSession* ASession) {
  auto it = std::find_if(FSessions.begin(), FSessions.end(),
                         [&](const auto& s) { return s.get() == ASession; });
  // A session already erased is ignored, so a repeated disconnect does nothing.
  if (it == FSessions.end()) return;
  // deleteLater, not delete, because this runs inside the socket's own disconnected signal.
  if ((*it)->Socket) (*it)->Socket->deleteLater();
  DevLog(FTag, "session closed" + ((*it)->UserId.empty() ? "" : " (" + (*it)->UserId + ")"));
  FSessions.erase(it);
}

void TWsSessionServer::SendText(TSession& ASession, const std::string& AText) {
  if (!ASession.Socket) return;
  DevLogVerbose(FTag, "send " + ShownText(AText));
  ASession.Socket->sendTextMessage(QString::fromStdString(AText));
}

TWsSessionServer::TSession* TWsSessionServer::LoggedInSessionOf(const std::string& AUserId,
                                                                const TSession* AExcept) {
  // Returns the first match in FSessions order, and AExcept lets a new login look for the same
  // user's other sessions.
  for (auto& s : FSessions)
    if (s.get() != AExcept && s->LoggedIn && s->UserId == AUserId) return s.get();
  return nullptr;
}

std::vector<TWsSessionServer::TSession*> TWsSessionServer::LoggedInSessionsOf(
    const std::string& AUserId, const TSession* AExcept) {
  std::vector<TSession*> found;
  for (auto& s : FSessions)
    if (s.get() != AExcept && s->LoggedIn && s->UserId == AUserId) found.push_back(s.get());
  return found;
}

void TWsSessionServer::LogOutAndClose(TSession& ASession) {
  ASession.LoggedIn = false;
  // The QPointer turns null if the socket is deleted first, for example when the client closes
  // within the delay, so the timer then does nothing.
  QPointer<QWebSocket> socket = ASession.Socket;
  QTimer::singleShot(500, FContext.get(), [socket] {
    if (socket) socket->close();
  });
}

}  // namespace vantora::devserver
