#pragma once
// The market-data WebSocket server: numbered commands as JSON arrays on one request target.
// Login 290 -> 292 against the users file (already-logged-in users are refused unless the
// login is forced, which kicks the older session with 294), server time, stock master,
// candles, screening lists, generic data sets, channel subscriptions and publications.

#include <QObject>
#include <boost/json/array.hpp>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "DevServer.Log.h"
#include "DevServer.Options.h"
#include "DevServer.WsServer.h"

class QWebSocket;
class QWebSocketServer;

namespace vantora::devserver {

namespace json = boost::json;

class TMarketSim;
class TDevUsers;

class TMarketServer : public TWsSessionServer {
 public:
  TMarketServer(const TDevServerOptions& AOptions, TMarketSim& ASim, TDevUsers& AUsers,
                TFrameJudge& AJudge);
  ~TMarketServer() override;

  bool Listen(std::string& AError);
  size_t LoggedInCount() const;
  // Sends a channel publication to every session that subscribed the channel.
  void PublishChannel(const std::string& AChannelId, const json::array& AFrame);
  bool HasChannelSubscribers() const;

 private:
  void OnText(TSession* ASession, const std::string& AText) override;
  void HandleChannel(TSession& ASession, int32_t AChannelCmd, const json::array& AFrame,
                     const std::string& AText);
  void HandleCmd(TSession& ASession, int32_t ACmd, const json::array& AData,
                 const std::string& AText);
  void HandleLogin(TSession& ASession, const json::array& AData);
  void Send(TSession& ASession, const json::array& AFrame);
  void SendCmd(TSession& ASession, int32_t ACmd, json::array AData);

  const TDevServerOptions& FOptions;
  TMarketSim& FSim;
  TDevUsers& FUsers;
  // The keyword-search history (data id 136) the clients reported, oldest first.
  static constexpr int32_t kKeywordHistoryId = 136;
  static constexpr size_t kKeywordHistoryMax = 100;
  std::vector<json::array> FKeywordHistory;
};

}  // namespace vantora::devserver
