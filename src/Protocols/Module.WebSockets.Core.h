#pragma once
// The market-data frame shapes, the classification of received frames and the market-data
// WebSocket transport. Everything here runs on the main thread.

#include <boost/json/array.hpp>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "Platform.JsonRead.h"
#include "Platform.Types.h"

class QObject;
class QTimer;

namespace vantora {

namespace json = boost::json;

class TWebSocketLink;

// The two frame shapes: [Cmd, DataJA(, UserId)] and [ChannelCmd, ChannelId, DataCmd, DataJA].
class TMyProtocols {
 public:
  static constexpr int32_t ChannelSubscribe = 1;
  static constexpr int32_t ChannelUnsubscribe = 2;
  static constexpr int32_t ChannelPublish = 3;

  TMyProtocols() = delete;

  // [AMainCmd, ADataJA] (+ AUserId when not empty); the data array is taken by value, so a
  // caller that moves it in hands it over and one that passes an lvalue keeps its own copy.
  static json::array NewCmdJA(int32_t AMainCmd, json::array ADataJA = {},
                              std::string_view AUserId = {});
  static json::array NewCmdChannelJA(int32_t AChannelCmd, std::string_view AChannelId,
                                     int32_t ADataCmd, json::array ADataJA = {});
  static json::array NewCmdChannelSubscribeJA(std::string_view AChannelId, int32_t ADataCmd,
                                              json::array ADataJA = {});
  static json::array NewCmdChannelUnsubscribeJA(std::string_view AChannelId, int32_t ADataCmd,
                                                json::array ADataJA = {});
  static json::array NewCmdChannelPublishJA(std::string_view AChannelId, int32_t ADataCmd,
                                            json::array ADataJA = {});
};

// Which transport received a frame: they split channel and command frames differently.
enum class TFrameTransport { WebSocket, MQTT };

enum class TFrameKind { Ignored, Command, Channel };

// A received array split into its parts; the pointers point into the classified array.
struct TClassifiedFrame {
  TFrameKind Kind = TFrameKind::Ignored;
  int32_t Cmd = 0;  // command number, or channel command for a channel frame
  std::string ChannelId;
  int32_t DataCmd = 0;
  const json::array* DataJA = nullptr;
};

// Splits a parsed frame. Too-short arrays and a first element of 0 or less are Ignored;
// an element of the wrong JSON type raises (EJsonException / EConvertError).
TClassifiedFrame ClassifyFrame(const json::array& AProtocolJA, TFrameTransport ATransport);

// The connection argument of the dispatch events: the socket object of the WebSocket
// transport, nullptr on MQTT.
using TWSConnection = QObject*;

// Dispatch hooks, the same for both transports. The arrays belong to the transport and
// live only for the call.
using TProcessCmdEvent =
    std::function<void(TWSConnection AConnection, const std::string& AText,
                       const json::array& AProtocolJA, int32_t ACmd, const json::array& ADataJA)>;
using TProcessChannelPublishEvent = std::function<void(
    TWSConnection AConnection, const std::string& AText, const json::array& AProtocolJA,
    const std::string& AChannelId, int32_t ADataCmd, const json::array& ADataJA)>;

enum class TClientChannelChangeAction { caAdd = 0, caRemove = 1 };
using TClientChannelChange =
    std::function<void(const std::string& AChannelId, TClientChannelChangeAction AAction)>;
using TClientChannelIterate = std::function<void(const std::string& AChannelId, bool& AStop)>;

// The remembered channels, in order of first addition; an id occurs at most once.
class TClientChannel {
 public:
  void Add(const std::string& AChannelId);
  // By value: a caller may pass an id that lives in this list (Items().front()).
  void Remove(std::string AChannelId);
  bool Exists(const std::string& AChannelId) const;
  void Clear();
  // Newest first. An id whose callback raises is forgotten and the walk goes on.
  void Iterate(const TClientChannelIterate& AIter);
  size_t Count() const { return FList.size(); }
  const std::vector<std::string>& Items() const { return FList; }

  TClientChannelChange OnChange;

 private:
  void Changed(const std::string& AChannelId, TClientChannelChangeAction AAction);
  std::vector<std::string> FList;
  std::unordered_set<std::string> FDic;
};

// The market-data WebSocket transport over our own WebSocket link (TWebSocketLink, which
// hands texts on as UTF-8), on the main thread. Remembers the subscribed channels and
// subscribes them again on every connect; reconnects by itself while active (watchdog) and
// checks the link with pings.
class TMyWebSocketClient {
 public:
  using TOnConnectEvent = std::function<void(TWSConnection AConnection)>;
  using TOnDisconnectEvent = std::function<void(TWSConnection AConnection, int32_t ACode)>;
  using TOnMessageEvent = std::function<void(TWSConnection AConnection, const std::string& AText)>;
  using TOnBinaryEvent = std::function<void(TWSConnection AConnection, const std::string& AData)>;
  using TOnErrorEvent = std::function<void(TWSConnection AConnection, const std::string& AError)>;
  using TOnExceptionEvent = std::function<void(TWSConnection AConnection, const std::exception& E)>;
  using TCmdEvent = TProcessCmdEvent;
  using TCmdChannelEvent = std::function<void(TWSConnection AConnection, const std::string& AText,
                                              const json::array& AProtocolJA, int32_t AChannelCmd,
                                              const std::string& AChannelId, int32_t ADataCmd,
                                              const json::array& ADataJA)>;
  using TCmdChannelPublishEvent = TProcessChannelPublishEvent;

  static constexpr int DefaultWatchDogIntervalMs = 5000;
  static constexpr int DefaultPingIntervalMs = 30000;
  static constexpr int ConnectTimeoutMs = 5000;

  TMyWebSocketClient();
  virtual ~TMyWebSocketClient();
  TMyWebSocketClient(const TMyWebSocketClient&) = delete;
  TMyWebSocketClient& operator=(const TMyWebSocketClient&) = delete;

  bool Active() const { return FActive; }
  void SetActive(bool AValue);
  void Start();
  void Stop();

  const std::string& ServerHost() const { return FServerHost; }
  void SetServerHost(const std::string& AValue) { FServerHost = AValue; }
  uint16_t ServerPort() const { return FServerPort; }
  void SetServerPort(uint16_t AValue) { FServerPort = AValue; }
  // The request target's text, without or with its leading "/"; never logged.
  const std::string& URLParameterText() const { return FURLParameterText; }
  void SetURLParameterText(const std::string& AValue) { FURLParameterText = AValue; }
  bool AuthEnabled() const { return FAuthEnabled; }
  void SetAuthEnabled(bool AValue) { FAuthEnabled = AValue; }
  const std::string& UserId() const { return FUserId; }
  void SetUserId(const std::string& AValue) { FUserId = AValue; }
  void SetUserPwd(const std::string& AValue) { FUserPwd = AValue; }

  // Reconnect and keep-alive intervals (settings "MarketReconnectMs", "MarketPingMs").
  int WatchDogIntervalMs() const { return FWatchDogIntervalMs; }
  void SetWatchDogIntervalMs(int AValue);
  int PingIntervalMs() const { return FPingIntervalMs; }
  void SetPingIntervalMs(int AValue);
  bool WatchDogEnabled() const { return FWatchDogEnabled; }
  void SetWatchDogEnabled(bool AValue);

  bool IsThreaded() const { return false; }
  bool IsConnected() const { return FIsConnected; }
  // Active, the socket exists and it is connected.
  bool IsConnnected() const;
  TClientChannel& ClientChannel() { return FClientChannel; }

  void SendText(const std::string& AText);
  void SendCmd(const json::array& AProtocolJA);
  void SendCmd(int32_t ACmd, const json::array& ADataJA = {});
  void SendChannelCmd(int32_t AMainCmd, const std::string& AChannelId, int32_t ADataCmd,
                      const json::array& ADataJA = {});
  void SendChannelSubscribe(const std::string& AChannelId, int32_t ADataCmd = 0,
                            const json::array& ADataJA = {});
  // By value: the id may live in the channel memory the call removes it from.
  void SendChannelUnsubscribe(std::string AChannelId, int32_t ADataCmd = 0,
                              const json::array& ADataJA = {});
  void SendChannelPublish(const std::string& AChannelId, int32_t ADataCmd,
                          const json::array& ADataJA = {});

  // The receive path after the deferral: accepts JSON-array text only, while active.
  void ProcessRecvText(TWSConnection AConnection, const std::string& AText);
  // Its checks and dispatch of one text, whatever the connection state.
  void ProcessFrameText(TWSConnection AConnection, const std::string& AText);

  TOnConnectEvent OnConnect;
  TOnDisconnectEvent OnDisconnect;
  TOnMessageEvent OnMessage;
  TOnBinaryEvent OnBinary;
  TOnErrorEvent OnError;
  TOnExceptionEvent OnException;
  TCmdEvent OnCmd;
  TCmdChannelEvent OnCmdChannel;
  TCmdChannelPublishEvent OnCmdChannelPublish;

 protected:
  virtual void DoConnect();
  virtual void DoDisconnect(int32_t ACode);
  virtual void DoBinary(const std::string& AData);
  virtual void DoError(const std::string& AError);
  virtual void DoException(const std::exception& E);
  // Takes the text over: it is queued, not copied.
  virtual void DoMessage(std::string AText);
  virtual void DoCmd(TWSConnection AConnection, const std::string& AText,
                     const json::array& AProtocolJA, int32_t ACmd, const json::array& ADataJA);
  virtual void DoCmdChannel(TWSConnection AConnection, const std::string& AText,
                            const json::array& AProtocolJA, int32_t AChannelCmd,
                            const std::string& AChannelId, int32_t ADataCmd,
                            const json::array& ADataJA);
  virtual void DoCmdChannelPublish(TWSConnection AConnection, const std::string& AText,
                                   const json::array& AProtocolJA, const std::string& AChannelId,
                                   int32_t ADataCmd, const json::array& ADataJA);
  virtual void CheckSubscribeChannels();
  virtual void ProcessCmd(TWSConnection AConnection, const std::string& AText,
                          const json::array& AProtocolJA, int32_t ACmd, const json::array& ADataJA);
  virtual void ProcessCmdChannel(TWSConnection AConnection, const std::string& AText,
                                 const json::array& AProtocolJA, int32_t AChannelCmd,
                                 const std::string& AChannelId, int32_t ADataCmd,
                                 const json::array& ADataJA);
  virtual void ProcessProtocol(TWSConnection AConnection, const std::string& AText,
                               const json::array& AProtocolJA);

 private:
  void CreateClient();
  void ReleaseClient();
  void ConnectClient();
  void DisconnectClient();
  void OpenSocket();
  void DoWatchDogTimer();
  void DoPingTimer();
  void UpdateTimers();
  void PostDrain();
  void DrainRecvQueue();

  bool FActive = false;
  bool FIsConnected = false;
  bool FAuthEnabled = false;
  bool FWatchDogEnabled = true;
  bool FPingPending = false;
  uint16_t FServerPort = 8080;
  std::string FServerHost = "127.0.0.1";
  std::string FURLParameterText = "/WS";
  std::string FUserId;
  std::string FUserPwd;
  int FWatchDogIntervalMs = DefaultWatchDogIntervalMs;
  int FPingIntervalMs = DefaultPingIntervalMs;
  int64_t FConnectStartedMs = 0;
  TClientChannel FClientChannel;
  TJsonFrameParser FParser;
  std::unique_ptr<QObject> FContext;  // owns the socket and the timers; guards queued calls
  TWebSocketLink* FClient = nullptr;
  QTimer* FWatchDogTimer = nullptr;
  QTimer* FPingTimer = nullptr;
  QTimer* FConnectTimer = nullptr;  // gives a hung opening handshake up at ConnectTimeoutMs
  // Texts received from FClient and not yet processed; one queued call drains them.
  std::deque<std::string> FRecvQueue;
  bool FDrainPosted = false;
};

}  // namespace vantora
