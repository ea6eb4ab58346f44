#include "MQTT.Client.h"

#include <mosquitto.h>
#include <mqtt_protocol.h>
#include <cerrno>

#include <QCoreApplication>
#include <QDateTime>
#include <QHostAddress>
#include <QHostInfo>
#include <QMetaObject>
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <mutex>
#include <vector>

#include "Platform.DateTime.h"
#include "Platform.Guard.h"
#include "Platform.Text.h"
#include "Utils.MyDebug.h"

namespace vantora {

namespace {

const std::string MQTag = "MQ_EX";

void LogMQ(std::string_view AFormat, std::initializer_list<TFormatArg> AArgs, bool AShow = false) {
  TMyDebug::Instance().DebugOutput(AFormat, AArgs, AShow, true, MQTag);
}

int64_t NowMs() { return QDateTime::currentMSecsSinceEpoch(); }

void InitLibrary() {
  static std::once_flag once;
  std::call_once(once, [] { mosquitto_lib_init(); });
}

bool HasWildcard(std::string_view ATopic) {
  return ATopic.find_first_of("+#") != std::string_view::npos;
}

// Never from inside one of the handle's own callbacks.
void DestroyHandle(mosquitto* AMosq) {
  mosquitto_disconnect_v5(AMosq, MQTT_RC_NORMAL_DISCONNECTION, nullptr);
  mosquitto_loop_write(AMosq, 1);
  mosquitto_destroy(AMosq);
}

}  // namespace

// Marks a libmosquitto callback of the session as under way. When the outermost one ends,
// the work held back meanwhile is queued to run after libmosquitto has let go of its lock.
class TMQTTClientBase::TLibCallbackScope {
 public:
  explicit TLibCallbackScope(TMQTTClientBase* ASelf) : FSelf(ASelf), FState(ASelf->FLibState) {
    ++FState->Depth;
  }
  ~TLibCallbackScope() {
    if (--FState->Depth > 0) return;
    if (!FState->Gone) {
      FSelf->ScheduleDeferred();
      return;
    }
    // The session was destroyed inside the callback; its handle goes once libmosquitto is
    // out of it.
    if (mosquitto* m = std::exchange(FState->Orphan, nullptr)) {
      if (auto* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            app, [m] { DestroyHandle(m); }, Qt::QueuedConnection);
    }
  }
  TLibCallbackScope(const TLibCallbackScope&) = delete;
  TLibCallbackScope& operator=(const TLibCallbackScope&) = delete;

 private:
  TMQTTClientBase* FSelf;
  std::shared_ptr<TLibCallbackState> FState;
};

TMQTTClientBase::TMQTTClientBase() : FContext(std::make_unique<QObject>()) {
  InitLibrary();
  FWatchDogTimer = new QTimer(FContext.get());
  FWatchDogTimer->setInterval(FWatchDogIntervalMs);
  QObject::connect(FWatchDogTimer, &QTimer::timeout, FContext.get(), [this] {
    Guarded("TMQTTClientBase.DoWatchdogTimer", [&] { DoWatchdogTimer(); }, MQTag);
  });
  FConnectTimer = new QTimer(FContext.get());
  FConnectTimer->setSingleShot(true);
  FConnectTimer->setTimerType(Qt::PreciseTimer);
  FConnectTimer->setInterval(ConnectTimeoutMs);
  QObject::connect(FConnectTimer, &QTimer::timeout, FContext.get(), [this] {
    Guarded(
        "TMQTTClientBase.DoConnectTimeout",
        [&] { OutsideLibCallback([this] { DoConnectTimeout(); }); }, MQTag);
  });
  FReadHoldTimer = new QTimer(FContext.get());
  FReadHoldTimer->setSingleShot(true);
  FReadHoldTimer->setTimerType(Qt::PreciseTimer);
  FReadHoldTimer->setInterval(ReadHoldMs);
  QObject::connect(FReadHoldTimer, &QTimer::timeout, FContext.get(), [this] {
    Guarded(
        "TMQTTClientBase.DoReadable", [&] { DoReadable(); }, MQTag);
  });
  FMiscTimer = new QTimer(FContext.get());
  FMiscTimer->setInterval(1000);
  QObject::connect(FMiscTimer, &QTimer::timeout, FContext.get(), [this] {
    Guarded("TMQTTClientBase.DoMiscTimer", [&] { DoMiscTimer(); }, MQTag);
  });
}

TMQTTClientBase::~TMQTTClientBase() {
  FIsDestroying = true;
  StopWatchDog();
  FInbox.clear();
  FDeferred.clear();
  if (FLibState->Depth > 0) {
    // Destroyed from a handler inside one of the handle's callbacks: libmosquitto is still
    // running on the handle, so it is let go of when that callback has returned.
    FLibState->Gone = true;
    DropSocket();
    if (FMosq) {
      mosquitto_user_data_set(FMosq, nullptr);
      FLibState->Orphan = std::exchange(FMosq, nullptr);
    }
    FIsConnected = false;
  } else {
    ReleaseClient();
  }
  FContext.reset();
}

void TMQTTClientBase::SetWatchDogIntervalMs(int AValue) {
  FWatchDogIntervalMs = std::max(10, AValue);
  FWatchDogTimer->setInterval(FWatchDogIntervalMs);
}

void TMQTTClientBase::SetActive(bool AValue) {
  if (AValue == FActive) return;
  if (AValue)
    Start();
  else
    Stop();
}

void TMQTTClientBase::Start() {
  if (FActive) return;
  FActive = true;
  OutsideLibCallback([this] {
    if (FActive) ConnectClient();
  });
}

void TMQTTClientBase::Stop() {
  if (!FActive) return;
  FActive = false;
  // Nothing more is handed on from now on, whenever the link itself goes.
  FInbox.clear();
  OutsideLibCallback([this] {
    if (!FActive) DisconnectClient();
  });
}

void TMQTTClientBase::OutsideLibCallback(std::function<void()> AProc) {
  if (FLibState->Depth == 0) {
    AProc();
    return;
  }
  FDeferred.push_back(std::move(AProc));
}

void TMQTTClientBase::ScheduleDeferred() {
  if (FDeferred.empty() || FDeferredPosted || FIsDestroying) return;
  FDeferredPosted = true;
  QMetaObject::invokeMethod(
      FContext.get(),
      [this] {
        Guarded(
            "TMQTTClientBase.RunDeferred", [&] { RunDeferred(); }, MQTag);
      },
      Qt::QueuedConnection);
}

void TMQTTClientBase::RunDeferred() {
  FDeferredPosted = false;
  // Still inside a callback (an event loop run from a handler): the scope queues it again.
  if (FLibState->Depth > 0) return;
  const std::weak_ptr<TLibCallbackState> alive = FLibState;
  std::vector<std::function<void()>> work;
  work.swap(FDeferred);
  for (auto& w : work) {
    Guarded("TMQTTClientBase.RunDeferred", w, MQTag);
    if (alive.expired()) return;
  }
}

void TMQTTClientBase::Reconnect(int ADelayMS) {
  LogMQ("[%s][%s] Reconnect|ServerHost=%s|ServerPort=%d|중지전",
        {ClassName(), FName, FServerHost, FServerPort});
  if (FActive) Stop();
  QTimer::singleShot(std::max(0, ADelayMS), FContext.get(), [this] {
    Guarded(
        "TMQTTClientBase.Reconnect",
        [&] {
          Start();
          LogMQ("[%s][%s] Reconnect|ServerHost=%s|ServerPort=%d|시작후",
                {ClassName(), FName, FServerHost, FServerPort});
        },
        MQTag);
  });
}

// ---------------------------------------------------------------------------------------
// The libmosquitto handle and its socket

void TMQTTClientBase::CreateClient() {
  if (FMosq) return;
  // A fresh handle gets a random client id; the session starts clean every time.
  FMosq = mosquitto_new(nullptr, true, this);
  if (!FMosq) throw Exception("mosquitto_new failed");
  mosquitto_int_option(FMosq, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V5);
  mosquitto_connect_v5_callback_set(FMosq, &TMQTTClientBase::OnLibConnect);
  mosquitto_disconnect_v5_callback_set(FMosq, &TMQTTClientBase::OnLibDisconnect);
  mosquitto_message_v5_callback_set(FMosq, &TMQTTClientBase::OnLibMessage);
  FConnectCalled = false;
}

void TMQTTClientBase::ReleaseClient() {
  DropSocket();
  if (!FMosq) return;
  DestroyHandle(FMosq);
  FMosq = nullptr;
  FIsConnected = false;
}

void TMQTTClientBase::ConnectClient() {
  // Every attempt runs under the watchdog (a retry every interval) and the connect timer.
  if (FActive) StartWatchDogTimer();
  if (FResolving) return;  // the lookup of this attempt is still under way
  FAttemptStartedMs = NowMs();
  FConnectTimer->start();
  const std::string host = FServerHost;
  QHostAddress numeric;
  if (numeric.setAddress(QString::fromStdString(host))) {
    ConnectTo(host);
    return;
  }
  // libmosquitto would resolve the name on this thread and freeze every window meanwhile.
  FResolving = true;
  const uint64_t attempt = ++FAttemptId;
  ResolveHost(host, [this, attempt, host](const std::string& AAddress) {
    if (attempt != FAttemptId) return;
    FResolving = false;
    if (FIsDestroying || !FActive) return;
    Guarded(
        "TMQTTClientBase.ConnectTo",
        [&] {
          if (AAddress.empty())
            DoMQTTError("Host not found: " + host);
          else
            OutsideLibCallback([this, AAddress] {
              if (FActive) ConnectTo(AAddress);
            });
        },
        MQTag);
  });
}

void TMQTTClientBase::ResolveHost(const std::string& AHost,
                                  std::function<void(const std::string& AAddress)> ADone) {
  QHostInfo::lookupHost(QString::fromStdString(AHost), FContext.get(),
                        [ADone = std::move(ADone)](const QHostInfo& AInfo) {
                          std::string address;
                          for (const QHostAddress& a : AInfo.addresses()) {
                            if (address.empty() ||
                                a.protocol() == QAbstractSocket::IPv4Protocol) {
                              address = a.toString().toStdString();
                              if (a.protocol() == QAbstractSocket::IPv4Protocol) break;
                            }
                          }
                          ADone(address);
                        });
}

void TMQTTClientBase::ConnectTo(const std::string& AAddress) {
  // A changed address needs a new handle: connecting a handle a second time leaks its
  // internal socket pair, so a handle is connected once and reconnected after that.
  if (FMosq && FConnectCalled && (FConnectedHost != AAddress || FConnectedPort != FServerPort))
    ReleaseClient();
  CreateClient();
  DropSocket();
  mosquitto_username_pw_set(FMosq, FUserName.empty() ? nullptr : FUserName.c_str(),
                            FPassword.empty() ? nullptr : FPassword.c_str());
  FAttemptStartedMs = NowMs();
  int rc;
  if (!FConnectCalled) {
    rc = mosquitto_connect_async(FMosq, AAddress.c_str(), FServerPort, KeepAliveSeconds);
    FConnectCalled = true;
    FConnectedHost = AAddress;
    FConnectedPort = FServerPort;
  } else {
    rc = mosquitto_reconnect_async(FMosq);
  }
  if (rc != MOSQ_ERR_SUCCESS) {
    DoMQTTError(mosquitto_strerror(rc));
    return;
  }
  AttachSocket();
}

void TMQTTClientBase::DoConnectTimeout() {
  if (!FActive || FIsConnected || FIsDestroying) return;
  LogMQ("[%s][%s] ConnectTimeout|ServerHost=%s|ServerPort=%d|TimeoutMs=%d",
        {ClassName(), FName, FServerHost, FServerPort, ConnectTimeoutMs});
  // Drop the attempt whole (a late lookup answer too); the watchdog starts the next one.
  ++FAttemptId;
  FResolving = false;
  ReleaseClient();
}

void TMQTTClientBase::DisconnectClient() {
  StopWatchDog();
  FConnectTimer->stop();
  ++FAttemptId;
  FResolving = false;
  if (!FMosq) return;
  if (FSocket >= 0 &&
      mosquitto_disconnect_v5(FMosq, MQTT_RC_NORMAL_DISCONNECTION, nullptr) == MOSQ_ERR_SUCCESS) {
    // Sends the DISCONNECT now when it can; the notifiers finish it otherwise. The
    // disconnect handler runs inside and may destroy the session.
    const auto state = FLibState;
    mosquitto_loop_write(FMosq, 1);
    if (state->Gone) return;
    UpdateWriteNotifier();
  }
}

void TMQTTClientBase::AttachSocket() {
  if (!FMosq) return;
  const int fd = mosquitto_socket(FMosq);
  if (fd < 0) return;
  if (fd != FSocket || !FReadNotifier) {
    DropSocket();
    FSocket = fd;
    FReadNotifier = new QSocketNotifier(fd, QSocketNotifier::Read, FContext.get());
    QObject::connect(FReadNotifier, &QSocketNotifier::activated, FContext.get(), [this] {
      Guarded("TMQTTClientBase.DoReadable", [&] { DoReadable(); }, MQTag);
    });
    FWriteNotifier = new QSocketNotifier(fd, QSocketNotifier::Write, FContext.get());
    QObject::connect(FWriteNotifier, &QSocketNotifier::activated, FContext.get(), [this] {
      Guarded("TMQTTClientBase.DoWritable", [&] { DoWritable(); }, MQTag);
    });
    FMiscTimer->start();
  }
  UpdateWriteNotifier();
}

void TMQTTClientBase::DropSocket() {
  // Called from inside the notifiers' own signals too: disable now, delete later.
  for (QSocketNotifier** n : {&FReadNotifier, &FWriteNotifier}) {
    if (*n) {
      (*n)->setEnabled(false);
      QObject::disconnect(*n, nullptr, nullptr, nullptr);
      // Not a child of the context any more: that may go at once, from inside this signal.
      (*n)->setParent(nullptr);
      (*n)->deleteLater();
      *n = nullptr;
    }
  }
  FSocket = -1;
  if (FMiscTimer) FMiscTimer->stop();
  if (FReadHoldTimer) FReadHoldTimer->stop();
}

void TMQTTClientBase::UpdateWriteNotifier() {
  if (!FMosq || !FWriteNotifier) return;
  // Packets queued inside callbacks are only sent when the write side is watched.
  FWriteNotifier->setEnabled(mosquitto_want_write(FMosq));
}

bool TMQTTClientBase::HoldSocketInsideCallback(QSocketNotifier* ANotifier) {
  if (FLibState->Depth == 0) return false;
  // An event loop run from a handler inside a callback (a modal box) must not enter
  // libmosquitto again: the socket waits until that callback has returned.
  if (ANotifier) ANotifier->setEnabled(false);
  OutsideLibCallback([this] {
    if (FReadNotifier) FReadNotifier->setEnabled(true);
    UpdateWriteNotifier();
  });
  return true;
}

void TMQTTClientBase::DoReadable() {
  if (!FMosq || FSocket < 0) return;
  if (HoldSocketInsideCallback(FReadNotifier)) return;
  {
    const auto state = FLibState;
    // libmosquitto reads one packet per call. Under a burst of publications a turn of the
    // event loop per packet (a poll, a dispatch, the notifier) cost more than the packet
    // itself, so read on while the socket holds bytes, up to a budget that keeps the loop
    // turning for timers and windows.
    FReadingBurst = true;
    int n = 0;
    for (; n < MaxPacketsPerRead; ++n) {
      errno = 0;
      const int rc = mosquitto_loop_read(FMosq, 1);
      const int readError = errno;
      if (state->Gone) return;
      const bool lost =
          rc == MOSQ_ERR_SUCCESS && FSocket >= 0 && mosquitto_socket(FMosq) != FSocket;
      if (rc != MOSQ_ERR_SUCCESS || lost) {
        // What came before the link went is still handed on, at the next turn.
        FReadingBurst = false;
        PostInbox();
        if (lost)
          HandleLinkDown(MOSQ_ERR_CONN_LOST, mosquitto_strerror(MOSQ_ERR_CONN_LOST));
        else
          HandleLinkDown(rc, mosquitto_strerror(rc));
        return;
      }
      // A read that found the socket empty (or only part of a packet) ends the burst. Asking
      // the socket for its byte count first would cost a system call per packet, and a
      // system call costs more than the packet on a busy machine.
      if (FSocket < 0 || readError == EAGAIN || readError == EWOULDBLOCK) break;
    }
    FReadingBurst = false;
    UpdateWriteNotifier();
    // A burst that found something: more is likely on its way, so the socket is read again
    // after a short hold instead of on its next byte. One that found nothing watches it again.
    if (FReadNotifier) {
      const bool found = n > 0 || !FInbox.empty();
      FReadNotifier->setEnabled(!found);
      if (found) FReadHoldTimer->start();
    }
  }
  // The burst's publications go to their handlers now rather than from a posted event: the
  // post would wake the loop once more per burst, which costs more than a small burst. This
  // comes last, as a handler may end the session.
  if (!FInbox.empty() && !FInboxPosted) DeliverInbox();
}

void TMQTTClientBase::DoWritable() {
  if (!FMosq || FSocket < 0) return;
  if (HoldSocketInsideCallback(FWriteNotifier)) return;
  const auto state = FLibState;
  const int rc = mosquitto_loop_write(FMosq, 1);
  if (state->Gone) return;
  if (rc != MOSQ_ERR_SUCCESS) {
    HandleLinkDown(rc, mosquitto_strerror(rc));
    return;
  }
  UpdateWriteNotifier();
}

void TMQTTClientBase::DoMiscTimer() {
  // Inside a callback the next tick does it.
  if (!FMosq || FSocket < 0 || FLibState->Depth > 0) return;
  // Keep-alive pings and the keep-alive time-out.
  const auto state = FLibState;
  const int rc = mosquitto_loop_misc(FMosq);
  if (state->Gone) return;
  if (rc != MOSQ_ERR_SUCCESS || mosquitto_socket(FMosq) < 0) {
    HandleLinkDown(rc, mosquitto_strerror(rc));
    return;
  }
  UpdateWriteNotifier();
}

void TMQTTClientBase::HandleLinkDown(int AReasonCode, const std::string& AReasonName) {
  if (FSocket < 0 && !FIsConnected) {
    if (FActive && !FIsDestroying) StartWatchDog();
    return;
  }
  DropSocket();
  if (FIsDestroying) return;
  if (FIsConnected)
    DoMQTTDisconnect(AReasonCode, AReasonName);
  else if (FActive)
    StartWatchDogTimer();
}

// ---------------------------------------------------------------------------------------
// libmosquitto callbacks: they run inside loop_read/loop_write on the main thread and must
// not let an exception escape into C code.

void TMQTTClientBase::OnLibConnect(mosquitto*, void* AObj, int ARc, int, const mqtt5__property*) {
  auto* self = static_cast<TMQTTClientBase*>(AObj);
  if (!self) return;
  TLibCallbackScope scope(self);
  Guarded(
      "TMQTTClientBase.DoMQTTConnect",
      [&] { self->DoMQTTConnect(ARc, mosquitto_reason_string(ARc)); }, MQTag);
}

void TMQTTClientBase::OnLibDisconnect(mosquitto*, void* AObj, int ARc, const mqtt5__property*) {
  auto* self = static_cast<TMQTTClientBase*>(AObj);
  if (!self) return;
  TLibCallbackScope scope(self);
  Guarded(
      "TMQTTClientBase.DoMQTTDisconnect",
      [&] {
        const std::string name =
            ARc >= 128 ? mosquitto_reason_string(ARc) : std::string(mosquitto_strerror(ARc));
        self->HandleLinkDown(ARc, name);
      },
      MQTag);
}

void TMQTTClientBase::OnLibMessage(mosquitto*, void* AObj, const mosquitto_message* AMessage,
                                   const mqtt5__property*) {
  auto* self = static_cast<TMQTTClientBase*>(AObj);
  if (!self || self->FIsDestroying || !AMessage || !AMessage->topic) return;
  TLibCallbackScope scope(self);
  // Handlers may stop the session, destroy it or open a modal box: none of that can happen
  // under libmosquitto's lock, so the publication is handed on at the next turn.
  Guarded(
      "TMQTTClientBase.OnLibMessage",
      [&] {
        self->FInbox.emplace_back(
            AMessage->topic,
            std::string(static_cast<const char*>(AMessage->payload), AMessage->payloadlen));
        if (!self->FReadingBurst) self->PostInbox();
      },
      MQTag);
}

void TMQTTClientBase::PostInbox() {
  if (FInbox.empty() || FInboxPosted || FIsDestroying) return;
  FInboxPosted = true;
  QMetaObject::invokeMethod(
      FContext.get(),
      [this] {
        Guarded(
            "TMQTTClientBase.DeliverInbox",
            [&] {
              FInboxPosted = false;
              DeliverInbox();
            },
            MQTag);
      },
      Qt::QueuedConnection);
}

void TMQTTClientBase::DeliverInbox() {
  if (FLibState->Depth > 0) {
    OutsideLibCallback([this] { DeliverInbox(); });
    return;
  }
  const std::weak_ptr<TLibCallbackState> alive = FLibState;
  while (!FInbox.empty()) {
    // A stopped session hands nothing more on, as if its link had gone at once.
    if (FIsDestroying || !FActive) {
      FInbox.clear();
      return;
    }
    // Named copies, not a structured binding: the handler lambda below captures them.
    auto entry = std::move(FInbox.front());
    FInbox.pop_front();
    const std::string& topic = entry.first;
    const std::string& text = entry.second;
    GuardedWith(
        "TMQTTClientBase.DoMQTTPublish", [&] { DoMQTTPublish(topic, text); },
        [&](const std::string& AError) {
          TMyDebug::Instance().DebugOutput(
              "[%s][%s]======> DoPublish|ServerHost=%s|ServerPort=%d|Exception=%s",
              {ClassName(), FName, FServerHost, FServerPort, LogSafeText(AError)}, false, true,
              std::vector<std::string>{"Exception", MQTag});
        });
    if (alive.expired()) return;  // a handler destroyed the session
  }
}

// ---------------------------------------------------------------------------------------

void TMQTTClientBase::DoMQTTConnect(int AReasonCode, const std::string& AReasonName) {
  if (FIsDestroying) return;
  FConnectTimer->stop();  // the attempt has its answer
  if (AReasonCode == 0 || text::SameNoCase(AReasonName, "Success")) {
    TMyDebug::Instance().DebugOutput(
        "[%s][%s] ======>Connect|Success|ServerHost=%s|ServerPort=%d|ReasonCode=%d|ReasonName=%s",
        {ClassName(), FName, FServerHost, FServerPort, AReasonCode, AReasonName}, true, true,
        MQTag);
    FIsConnected = true;
    StopWatchDog();
    ResubscribeAll();
    if (OnConnect) OnConnect(this);
  } else {
    LogMQ("[%s][%s] ======>Connect|Refused|ServerHost=%s|ServerPort=%d|ReasonCode=%d|ReasonName=%s",
          {ClassName(), FName, FServerHost, FServerPort, AReasonCode, AReasonName});
    StartWatchDog();
  }
}

void TMQTTClientBase::DoMQTTDisconnect(int AReasonCode, const std::string& AReasonName) {
  if (FIsDestroying) return;
  LogMQ("[%s][%s] ======>Disconnect|ServerHost=%s|ServerPort=%d|ReasonCode=%d|ReasonName=%s",
        {ClassName(), FName, FServerHost, FServerPort, AReasonCode, AReasonName});
  FIsConnected = false;
  Guarded(
      "TMQTTClientBase.DoMQTTDisconnect", [&] { if (OnDisconnect) OnDisconnect(this); }, MQTag);
  if (FActive) {
    LogMQ("[%s][%s] ======>Disconnect|ServerHost=%s|ServerPort=%d|WatchDogTimer.Enabled",
          {ClassName(), FName, FServerHost, FServerPort});
    StartWatchDogTimer();
  }
}

void TMQTTClientBase::DoMQTTPublish(const std::string& ATopic, const std::string& AText) {
  if (FIsDestroying) return;
  FireOnPublish(ATopic, AText);
}

void TMQTTClientBase::FireOnPublish(const std::string& ATopic, const std::string& AText) {
  // A failing handler costs its own message only.
  Guarded("TMQTTClientBase.FireOnPublish", [&] { if (OnPublish) OnPublish(ATopic, AText); }, MQTag);
}

void TMQTTClientBase::DoMQTTError(const std::string& AError) {
  Guarded("TMQTTClientBase.DoMQTTError", [&] { if (OnError) OnError(this, AError); }, MQTag);
  LogMQ("[%s][%s]======>Error|ServerHost=%s|ServerPort=%d|Error=%s",
        {ClassName(), FName, FServerHost, FServerPort, AError});
  StartWatchDog();
}

void TMQTTClientBase::StartWatchDog() {
  if (FIsDestroying) return;
  // Close whatever is left of the attempt, then retry on the timer.
  QMetaObject::invokeMethod(
      FContext.get(),
      [this] {
        Guarded(
            "TMQTTClientBase.StartWatchDog",
            [&] {
              OutsideLibCallback([this] {
                if (FMosq && !FIsConnected && FSocket >= 0) {
                  mosquitto_disconnect_v5(FMosq, MQTT_RC_NORMAL_DISCONNECTION, nullptr);
                  DropSocket();
                }
              });
            },
            MQTag);
      },
      Qt::QueuedConnection);
  if (FActive) StartWatchDogTimer();
}

void TMQTTClientBase::StartWatchDogTimer() {
  // A running watchdog keeps its beat: retries come every interval, not one interval
  // after the latest failure.
  if (!FWatchDogTimer->isActive()) FWatchDogTimer->start();
}

void TMQTTClientBase::StopWatchDog() {
  if (FWatchDogTimer) FWatchDogTimer->stop();
}

void TMQTTClientBase::DoWatchdogTimer() {
  if (!FActive || FIsConnected) {
    StopWatchDog();
    return;
  }
  if (FLibState->Depth > 0) return;  // inside a callback: the next tick tries
  // Leave an attempt that is still under way alone.
  if (FSocket >= 0 && NowMs() - FAttemptStartedMs < ConnectTimeoutMs) return;
  LogMQ("[%s] WatchDogTimer|Active=True|IsConnected=%d", {FName, FIsConnected ? 1 : 0});
  ConnectClient();
}

// ---------------------------------------------------------------------------------------
// Publish and subscriptions

void TMQTTClientBase::Publish(const std::string& ATopic, const std::string& AText) {
  if (FIsDestroying || !FIsConnected || ATopic.empty() || !FMosq) return;
  const int rc =
      mosquitto_publish_v5(FMosq, nullptr, ATopic.c_str(), static_cast<int>(AText.size()),
                           AText.data(), 0, false, nullptr);
  UpdateWriteNotifier();
  if (rc != MOSQ_ERR_SUCCESS) {
    LogMQ("[%s][%s] Publish|ServerHost=%s|ServerPort=%d|Topic=%s|Error=%s",
          {ClassName(), FName, FServerHost, FServerPort, ATopic, mosquitto_strerror(rc)});
    return;
  }
  if (OnAfterPublish) OnAfterPublish(this, ATopic, AText);
}

void TMQTTClientBase::Subscribe(const std::string& ATopic, bool AForce) {
  if (FIsDestroying || !FIsConnected || !FMosq || ATopic.empty()) return;
  if (!FAllowWildcardTopics && HasWildcard(ATopic)) {
    LogMQ("[%s][%s] Subscribe|Wildcard refused|Topic=%s", {ClassName(), FName, ATopic});
    return;
  }
  if (!AForce && FSubDic.count(ATopic)) return;
  FSubDic[ATopic] = Now();
  const int rc = mosquitto_subscribe_v5(FMosq, nullptr, ATopic.c_str(), 0, 0, nullptr);
  UpdateWriteNotifier();
  if (rc != MOSQ_ERR_SUCCESS)
    LogMQ("[%s][%s] Subscribe|Topic=%s|Error=%s",
          {ClassName(), FName, ATopic, mosquitto_strerror(rc)});
}

void TMQTTClientBase::UnSubscribe(std::string ATopic) {
  if (FIsDestroying || !FIsConnected || !FMosq || !FSubDic.count(ATopic)) return;
  FSubDic.erase(ATopic);
  mosquitto_unsubscribe_v5(FMosq, nullptr, ATopic.c_str(), nullptr);
  UpdateWriteNotifier();
}

void TMQTTClientBase::ResubscribeAll() {
  std::vector<std::string> topics;
  for (const auto& [topic, time] : FSubDic)
    if (!topic.empty()) topics.push_back(topic);
  for (const auto& t : topics) Subscribe(t, true);
}

std::string TMQTTClientBase::GetLastChannelId(std::string_view AChannelId) {
  if (!AChannelId.empty() && AChannelId.back() == '/') AChannelId.remove_suffix(1);
  const size_t p = AChannelId.rfind('/');
  return std::string(p == std::string_view::npos ? AChannelId : AChannelId.substr(p + 1));
}

bool TMQTTClientBase::IsChannelSame(std::string_view AChannelId1, std::string_view AChannelId2) {
  return !AChannelId1.empty() && AChannelId1 == AChannelId2;
}

}  // namespace vantora
