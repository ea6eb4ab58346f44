#pragma once
// The account-service transport: a WebSocket client whose frames are JSON objects
// {"c","s","w","l","t",["d"],"u","g"}. It runs on the main thread, reconnects on its own
// timer, pings on another, and dispatches each frame by command id to a registered
// handler or else to OnCmd. The market-data transport of the same name is a different class.

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Utils.Json.h"

class QWebSocket;
class QTimer;
class QObject;

namespace vantora::jo {

namespace json = boost::json;

using TJsonUtil = vantora::TJsonUtil;

// Command ids of the transport itself.
constexpr int32_t CMD_PING = 3;
constexpr int32_t CMD_CHANNEL_SUBSCRIBE = 12;
constexpr int32_t CMD_CHANNEL_UNSUBSCRIBE = 14;
constexpr int32_t CMD_CHANNEL_PUBLISH = 16;

// A parsed frame. DataJO points into the frame object it was read from.
struct TMyWebSocketProtocol {
  int32_t MainCmd = 0;
  int32_t SubCmd = 0;
  int32_t CmdWParam = 0;
  int32_t CmdLParam = 0;
  std::string CmdParamText;
  json::object* DataJO = nullptr;
  std::string SenderUserId;
  std::string SenderGuid;

  void Clear();
  // Lenient: a missing number reads 0, a missing text "", a missing "d" is added empty.
  // A member of an unusable kind raises.
  void FromJO(json::object* AJO);
  void ToJO(json::object* AJO) const;
  // The data object as compact text, "" when there is none.
  std::string DataJsonText() const;
};

class TMyProtocols {
 public:
  TMyProtocols() = delete;
  // "c", "s", "w", "l", "t" and, only with ADataJO, "d" as a copy of it.
  static json::object NewCmdJO(int32_t AMainCmd, int32_t ASubCmd, int32_t ACmdWParam,
                               int32_t ACmdLParam, const std::string& ACmdParamText,
                               const json::object* ADataJO);
  static json::object NewCmdJO(int32_t AMainCmd, int32_t ASubCmd, const json::object* ADataJO);
  static json::object NewCmdChannelJO(const std::string& AChannelId, int32_t ASubCmd,
                                      int32_t ACmdWParam, int32_t ACmdLParam,
                                      const json::object* ADataJO);
  // The frame's "d" object, added empty when missing; nullptr without a frame.
  static json::object* DataJO(json::object* AProtocolJO);
};

enum class TClientChannelChangeAction { caAdd = 0, caRemove = 1 };

// The channels the client is subscribed to, in order of first addition.
class TClientChannel {
 public:
  using TChange =
      std::function<void(const std::string& AChannelId, TClientChannelChangeAction AAction)>;
  using TIterate = std::function<void(const std::string& AChannelId, bool& AStop)>;

  void Add(const std::string& AChannelId);
  // By value: a caller may pass an id that lives in this list (Items().front()).
  void Remove(std::string AChannelId);
  bool Exists(const std::string& AChannelId) const { return FSet.count(AChannelId) > 0; }
  void Clear();
  // An exception of the callback ends the walk and reaches the caller.
  void Iterate(const TIterate& AIter) const;
  int32_t Count() const { return static_cast<int32_t>(FList.size()); }
  const std::vector<std::string>& Items() const { return FList; }

  TChange OnChange;

 private:
  std::vector<std::string> FList;
  std::set<std::string> FSet;
};

class TMyWebSocketClient {
 public:
  using TConnection = QWebSocket;
  using TNotify = std::function<void(TConnection* AConnection)>;
  using TTextEvent = std::function<void(TConnection* AConnection, const std::string& AText)>;
  using TCmdEvent = std::function<void(TConnection* AConnection, json::object& AJO,
                                       const TMyWebSocketProtocol& AProtocol)>;
  using TCmdChannelEvent =
      std::function<void(TConnection* AConnection, json::object& AJO,
                         const TMyWebSocketProtocol& AProtocol, const std::string& AChannelId)>;
  using TCmdProc = TCmdEvent;
  using TCmdJAProc =
      std::function<void(TConnection* AConnection, json::object& AJO,
                         const TMyWebSocketProtocol& AProtocol, int32_t ACmd, json::array& AJA)>;

  TMyWebSocketClient();
  virtual ~TMyWebSocketClient();
  TMyWebSocketClient(const TMyWebSocketClient&) = delete;
  TMyWebSocketClient& operator=(const TMyWebSocketClient&) = delete;

  bool Active() const { return FActive; }
  void SetActive(bool AValue);
  const std::string& ServerHost() const { return FServerHost; }
  void SetServerHost(const std::string& AValue) { FServerHost = AValue; }
  uint16_t ServerPort() const { return FServerPort; }
  void SetServerPort(uint16_t AValue) { FServerPort = AValue; }
  uint32_t HeartBeatInterval() const { return FHeartBeatInterval; }
  void SetHeartBeatInterval(uint32_t AValue) { FHeartBeatInterval = AValue; }
  // The request target's text; it is never logged.
  const std::string& URLParameterText() const { return FURLParameterText; }
  void SetURLParameterText(const std::string& AValue) { FURLParameterText = AValue; }
  bool AutoReconnectEnabled() const { return FAutoReconnectEnabled; }
  void SetAutoReconnectEnabled(bool AValue) { FAutoReconnectEnabled = AValue; }
  int PingInterval() const { return FPingInterval; }
  void SetPingInterval(int AMilliseconds);
  int ReconnectInterval() const { return FReconnectInterval; }
  void SetReconnectInterval(int AMilliseconds);
  bool IsConnected() const { return FIsConnected; }
  bool WasConnected() const { return FWasConnected; }
  // Switched on, and the socket is open.
  bool IsConnnected() const;
  bool IsReconnectTimerActive() const;
  TClientChannel& ClientChannel() { return FClientChannel; }

  void AddCmdProc(int32_t ACmd, TCmdProc AProc);
  void AddCmdJAProc(int32_t ACmd, TCmdJAProc AProc);

  // Sets "u" and "g" in the given object and sends it; nothing while not connected.
  void SendCmd(json::object& AJO);
  void SendCmd(int32_t AMainCmd, int32_t ASubCmd, const json::object* ADataJO);
  void SendCmd(int32_t AMainCmd, int32_t ASubCmd, int32_t ACmdWParam, int32_t ACmdLParam,
               const std::string& ACmdParamText, const json::object* ADataJO);
  void SendChannelSubscribe(const std::string& AChannelId);
  void SendChannelUnsubscribe(const std::string& AChannelId);
  void SendChannelPublish(const std::string& AChannelId, int32_t ASubCmd, int32_t ACmdWParam,
                          int32_t ACmdLParam, const json::object* ADataJO);
  void SendPing();
  virtual void SendText(const std::string& AText);

  TNotify OnConnect;
  TNotify OnDisconnect;
  TTextEvent OnBinary;
  TTextEvent OnError;
  TTextEvent OnException;
  TTextEvent OnMessage;
  TCmdEvent OnCmd;
  TCmdChannelEvent OnCmdChannel;

 protected:
  virtual void DoBinary(TConnection* AConnection, const std::string& AData);
  virtual void DoDisconnect(TConnection* AConnection);
  virtual void DoError(TConnection* AConnection, const std::string& AError);
  virtual void DoException(TConnection* AConnection, const std::string& AError);
  virtual void DoMessage(TConnection* AConnection, const std::string& AText);
  virtual void DoCmd(TConnection* AConnection, json::object& AJO,
                     const TMyWebSocketProtocol& AProtocol);
  virtual void DoCmdChannel(TConnection* AConnection, json::object& AJO,
                            const TMyWebSocketProtocol& AProtocol, const std::string& AChannelId);
  virtual void CheckReconnect();
  virtual void CheckSubscribeChannels();
  virtual void ProcessCmd(TConnection* AConnection, json::object& AJO,
                          const TMyWebSocketProtocol& AProtocol);
  virtual void ProcessCmdChannel(TConnection* AConnection, json::object& AJO,
                                 const std::string& AChannelId,
                                 const TMyWebSocketProtocol& AProtocol);
  virtual void ProcessProtocol(TConnection* AConnection, json::object& AJO);
  virtual void Start();
  virtual void Stop();

 private:
  void DoConnect(TConnection* AConnection);
  void CreateClient();
  void ReleaseClient();
  void OpenClient();
  void CloseClient();
  void StartReconnectTimer();
  void DoChannelChange(const std::string& AChannelId, TClientChannelChangeAction AAction);

  bool FActive = false;
  std::unique_ptr<QWebSocket> FClient;
  bool FClientActive = false;  // the socket was told to open and not told to close
  std::unique_ptr<QTimer> FReconnectTimer;
  std::unique_ptr<QTimer> FPingTimer;
  uint16_t FServerPort = 80;
  std::string FServerHost = "127.0.0.1";
  std::string FURLParameterText = "test";
  uint32_t FHeartBeatInterval = 1;
  int FPingInterval = 1000;
  int FReconnectInterval = 5000;
  std::string FUserId;  // written as "u"; nothing sets it
  bool FIsConnected = false;
  bool FAutoReconnectEnabled = true;
  TClientChannel FClientChannel;
  bool FWasConnected = false;
  std::map<int32_t, TCmdProc> FCmdProcDic;
  std::map<int32_t, TCmdJAProc> FCmdJAProcDic;
};

}  // namespace vantora::jo
