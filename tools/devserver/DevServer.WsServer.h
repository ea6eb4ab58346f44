#pragma once
// What the market and account WebSocket servers share: listening on one port, refusing any
// other request target, one session a socket, binary frames judged bad, and the session
// list kept in step with the sockets. A server adds its protocol in OnText.

#include <QObject>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "DevServer.Log.h"

class QWebSocket;
class QWebSocketServer;

namespace vantora::devserver {

class TWsSessionServer {
 public:
  uint16_t Port() const;
  size_t SessionCount() const { return FSessions.size(); }

 protected:
  struct TSession {
    QWebSocket* Socket = nullptr;
    std::string UserId;
    bool LoggedIn = false;
    std::set<std::string> Channels;
  };

  // ATag names the server in the log ("market"), AClassName in exception reports.
  TWsSessionServer(const char* ATag, const char* AClassName, TFrameJudge& AJudge);
  virtual ~TWsSessionServer();

  bool ListenOn(const std::string& AHost, uint16_t APort, const std::string& APath,
                std::string& AError);
  // Logs and sends one text frame; a session without a socket is skipped.
  void SendText(TSession& ASession, const std::string& AText);
  TSession* LoggedInSessionOf(const std::string& AUserId, const TSession* AExcept);
  // Every logged-in session of AUserId but AExcept, oldest first.
  std::vector<TSession*> LoggedInSessionsOf(const std::string& AUserId, const TSession* AExcept);
  // A kicked session: logged out now, its socket closed shortly after so that the frame
  // just sent to tell the client why still reaches it.
  void LogOutAndClose(TSession& ASession);

  virtual void OnText(TSession* ASession, const std::string& AText) = 0;

  TFrameJudge& FJudge;
  std::unique_ptr<QObject> FContext;
  std::vector<std::unique_ptr<TSession>> FSessions;

 private:
  void OnNewConnection();
  void OnClosed(TSession* ASession);

  const char* FTag;
  const char* FClassName;
  std::string FPath;
  QWebSocketServer* FServer = nullptr;
};

}  // namespace vantora::devserver
