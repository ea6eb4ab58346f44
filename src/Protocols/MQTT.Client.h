#pragma once
// The base of every MQTT session: MQTT 5 over libmosquitto, driven on the main thread by
// socket notifiers and timers (never libmosquitto's own thread). QoS 0 throughout. Keeps
// the subscribed topics and subscribes them again after every successful connect; a
// watchdog retries a lost or refused connection while the session is meant to be up.
//
// libmosquitto holds a lock of its own while it runs one of our callbacks, and stopping,
// disconnecting or destroying the handle from there waits on that lock for ever. So a
// received publication is handed on at the next turn of the event loop, and a stop, start
// or destruction asked for inside a callback (a connect or disconnect handler) touches the
// handle only after that callback has returned. Any caller may stop or destroy a session
// from any handler.

#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Platform.Types.h"

class QObject;
class QSocketNotifier;
class QTimer;
struct mosquitto;
struct mosquitto_message;
struct mqtt5__property;

namespace vantora {

class TMQTTClientBase {
 public:
  using TNotifyEvent = std::function<void(TMQTTClientBase* ASender)>;
  using TMQTTClientBasePublishEvent =
      std::function<void(const std::string& ATopic, const std::string& AText)>;
  using TErrorEvent = std::function<void(TMQTTClientBase* ASender, const std::string& AError)>;
  using TExceptionEvent = std::function<void(TMQTTClientBase* ASender, const std::exception& E)>;
  using TAfterPublishEvent = std::function<void(TMQTTClientBase* ASender, const std::string& ATopic,
                                                const std::string& AText)>;

  static constexpr int DefaultWatchDogIntervalMs = 5000;
  static constexpr int ConnectTimeoutMs = 3000;
  static constexpr int KeepAliveSeconds = 60;
  // Packets read per readable socket before the event loop gets its turn back.
  static constexpr int MaxPacketsPerRead = 500;
  // After a read that found publications the socket is left alone this long, so a stream of
  // small packets is read in bursts rather than with a wake-up of the loop each.
  static constexpr int ReadHoldMs = 2;

  TMQTTClientBase();
  virtual ~TMQTTClientBase();
  TMQTTClientBase(const TMQTTClientBase&) = delete;
  TMQTTClientBase& operator=(const TMQTTClientBase&) = delete;

  bool Active() const { return FActive; }
  void SetActive(bool AValue);
  void Start();
  void Stop();
  // Stops now and starts again after ADelayMS on the main thread (also when not active).
  void Reconnect(int ADelayMS);
  void ReconnectDelayed(int ADelayMS) { Reconnect(ADelayMS); }

  const std::string& ServerHost() const { return FServerHost; }
  void SetServerHost(const std::string& AValue) { FServerHost = AValue; }
  uint16_t ServerPort() const { return FServerPort; }
  void SetServerPort(uint16_t AValue) { FServerPort = AValue; }
  const std::string& UserName() const { return FUserName; }
  void SetUserName(const std::string& AValue) { FUserName = AValue; }
  // Never logged.
  void SetPassword(const std::string& AValue) { FPassword = AValue; }
  const std::string& Name() const { return FName; }
  void SetName(const std::string& AValue) { FName = AValue; }
  int WatchDogIntervalMs() const { return FWatchDogIntervalMs; }
  void SetWatchDogIntervalMs(int AValue);

  bool IsConnected() const { return FIsConnected; }
  bool IsQueued() const { return false; }
  bool IsThreaded() const { return false; }
  bool IsSubscribed(const std::string& ATopic) const { return FSubDic.count(ATopic) != 0; }
  size_t SubscribedCount() const { return FSubDic.size(); }

  // QoS 0, no retain; nothing while not connected or for an empty topic.
  void Publish(const std::string& ATopic, const std::string& AText);
  // Only while connected (otherwise nothing is remembered). Topics holding the wildcards
  // "+" or "#" are refused unless the session allows them (its topics are then fixed
  // texts of its own, never built from outside input).
  void Subscribe(const std::string& ATopic, bool AForce = false);
  bool AllowWildcardTopics() const { return FAllowWildcardTopics; }
  void SetAllowWildcardTopics(bool AValue) { FAllowWildcardTopics = AValue; }
  // By value: the topic may live in the subscription memory it is erased from.
  void UnSubscribe(std::string ATopic);

  // The last "/"-separated part after dropping one trailing "/".
  static std::string GetLastChannelId(std::string_view AChannelId);
  static bool IsChannelSame(std::string_view AChannelId1, std::string_view AChannelId2);

  TNotifyEvent OnConnect;
  TNotifyEvent OnDisconnect;
  TMQTTClientBasePublishEvent OnPublish;
  TErrorEvent OnError;
  TExceptionEvent OnException;
  TAfterPublishEvent OnAfterPublish;

 protected:
  // The connect acknowledgement, the end of a connection, and a received publication.
  virtual void DoMQTTConnect(int AReasonCode, const std::string& AReasonName);
  virtual void DoMQTTDisconnect(int AReasonCode, const std::string& AReasonName);
  virtual void DoMQTTPublish(const std::string& ATopic, const std::string& AText);
  void DoMQTTError(const std::string& AError);
  void FireOnPublish(const std::string& ATopic, const std::string& AText);
  void ResubscribeAll();
  void StartWatchDog();
  void StopWatchDog();
  // Looks the host up without blocking the main thread and calls ADone on it with an
  // address (empty when the name does not resolve). Numeric addresses never get here.
  virtual void ResolveHost(const std::string& AHost,
                           std::function<void(const std::string& AAddress)> ADone);
  const char* ClassName() const { return FClassName; }
  const char* FClassName = "TMQTTClientBase";

 private:
  static void OnLibConnect(mosquitto*, void* AObj, int ARc, int AFlags,
                           const mqtt5__property* AProps);
  static void OnLibDisconnect(mosquitto*, void* AObj, int ARc, const mqtt5__property* AProps);
  static void OnLibMessage(mosquitto*, void* AObj, const mosquitto_message* AMessage,
                           const mqtt5__property* AProps);

  // Shared with the callback scopes so that they notice a session destroyed inside them.
  struct TLibCallbackState {
    int Depth = 0;  // libmosquitto callbacks of this session under way
    bool Gone = false;
    mosquitto* Orphan = nullptr;  // the handle of a session destroyed inside a callback
  };
  class TLibCallbackScope;
  // Runs AProc now, or once the outermost libmosquitto callback under way has returned.
  void OutsideLibCallback(std::function<void()> AProc);
  void ScheduleDeferred();
  bool HoldSocketInsideCallback(QSocketNotifier* ANotifier);
  void RunDeferred();
  void DeliverInbox();
  void PostInbox();

  void CreateClient();
  void ReleaseClient();
  void ConnectClient();
  void ConnectTo(const std::string& AAddress);
  void StartWatchDogTimer();
  void DoConnectTimeout();
  void DisconnectClient();
  void AttachSocket();
  void DropSocket();
  void UpdateWriteNotifier();
  void HandleLinkDown(int AReasonCode, const std::string& AReasonName);
  void DoReadable();
  void DoWritable();
  void DoMiscTimer();
  void DoWatchdogTimer();

  bool FActive = false;
  bool FIsConnected = false;
  bool FIsDestroying = false;
  bool FAllowWildcardTopics = false;
  bool FConnectCalled = false;  // connect_async once per handle; later reconnect
  bool FResolving = false;
  uint64_t FAttemptId = 0;  // a lookup answer for an older attempt is dropped
  std::string FConnectedHost;
  uint16_t FConnectedPort = 0;
  int64_t FAttemptStartedMs = 0;
  std::string FServerHost = "127.0.0.1";
  uint16_t FServerPort = 1883;
  std::string FUserName;
  std::string FPassword;
  std::string FName;
  int FWatchDogIntervalMs = DefaultWatchDogIntervalMs;
  std::map<std::string, TDateTime> FSubDic;
  mosquitto* FMosq = nullptr;
  std::unique_ptr<QObject> FContext;
  QSocketNotifier* FReadNotifier = nullptr;
  QSocketNotifier* FWriteNotifier = nullptr;
  int FSocket = -1;
  QTimer* FWatchDogTimer = nullptr;
  QTimer* FMiscTimer = nullptr;
  QTimer* FReadHoldTimer = nullptr;
  QTimer* FConnectTimer = nullptr;  // gives an attempt up after ConnectTimeoutMs
  std::shared_ptr<TLibCallbackState> FLibState = std::make_shared<TLibCallbackState>();
  std::vector<std::function<void()>> FDeferred;
  bool FDeferredPosted = false;
  std::deque<std::pair<std::string, std::string>> FInbox;  // topic, payload
  bool FInboxPosted = false;
  bool FReadingBurst = false;  // DoReadable hands the inbox on itself when its burst ends
};

}  // namespace vantora
