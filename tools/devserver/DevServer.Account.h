#pragma once
// The account-service WebSocket server: JSON-object frames ("c", "s", "w", "l", "t", "d",
// "u", "g") on one request target. Ping, login 101 (success: a client's account session and
// its messenger's side by side; already logged in when an id holds both, with a forced login
// that kicks them with 102; invalid id, invalid password, not approved), login information
// 103, user information 125, the record operations, keyword search 200 -> 202 and details
// 204 -> 206, points 220-225, the watch lists 2001-2007 kept per user, the expert lists
// 2140-2151, and the messenger's commands (company and expert lists 216/212, post lists 2102,
// posting 2100 and deleting 2110 through the board).

#include <QObject>
#include <boost/json/object.hpp>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "DevServer.Log.h"
#include "DevServer.Messenger.h"
#include "DevServer.Options.h"
#include "DevServer.WsServer.h"

class QWebSocket;
class QWebSocketServer;

namespace vantora::devserver {

namespace json = boost::json;

class TMarketSim;
class TDevUsers;
struct TDevUser;

class TAccountServer : public TWsSessionServer {
 public:
  TAccountServer(const TDevServerOptions& AOptions, TMarketSim& ASim, TDevUsers& AUsers,
                 TFrameJudge& AJudge);
  ~TAccountServer() override;

  bool Listen(std::string& AError);
  TMessengerBoard& Messenger() { return FMessenger; }

 private:
  void OnText(TSession* ASession, const std::string& AText) override;
  void HandleCmd(TSession& ASession, int32_t ACmd, const std::string& AParamText,
                 const json::object& AData, const json::object& AFrame, const std::string& AText);
  void HandleLogin(TSession& ASession, const std::string& AParamText);
  void HandleUserInfo(TSession& ASession, const std::string& AParamText);
  void HandlePoints(TSession& ASession, int32_t ACmd, const json::object& AData);
  void HandleWatchList(TSession& ASession, int32_t ACmd, const json::object& AData);
  void HandleExpertList(TSession& ASession, int32_t ACmd);
  void HandleMessenger(TSession& ASession, int32_t ACmd, const json::object& AData);
  // Every other record operation: a list query answers success with an empty list; an
  // operation whose data this server does not keep answers with the error result.
  bool HandleRecordOp(TSession& ASession, int32_t ACmd, const std::string& AParamText);
  void Send(TSession& ASession, int32_t ACmd, const std::string& AParamText,
            const json::object* AData = nullptr);
  // The logged-in user of the session when AUserId names it; otherwise nullptr.
  TDevUser* SessionUser(TSession& ASession, const std::string& AUserId);

  const TDevServerOptions& FOptions;
  TMarketSim& FSim;
  TDevUsers& FUsers;
  TMessengerBoard FMessenger;
};

}  // namespace vantora::devserver
