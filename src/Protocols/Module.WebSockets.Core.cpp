/*
 * Runs a WebSocket client that keeps one link to a server open while it is active and turns each
 * JSON-array text frame into either a plain command or a channel command. TMyProtocols builds the
 * outgoing arrays and ClassifyFrame reads incoming ones by the same layout. TClientChannel
 * remembers the channels this client subscribed to, so they are subscribed again after every
 * connect. Received texts are queued and handled at a later turn of the event loop. The connect
 * timer gives up a hanging attempt, the watchdog starts new ones while disconnected, and the ping
 * timer aborts a link that stops answering.
 */
#include "Module.WebSockets.Core.h"

#include <QByteArray>
#include <QDateTime>
#include <QMetaObject>
#include <QObject>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <utility>

#include "Module.WebSockets.Link.h"
#include "Platform.Guard.h"
#include "Platform.JsonRead.h"
#include "Platform.JsonWriter.h"
#include "Utils.JsonHelper.h"
#include "Utils.MyDebug.h"

namespace vantora {

// ---------------------------------------------------------------------------------------
// TMyProtocols

json::array TMyProtocols::NewCmdJA(int32_t AMainCmd, json::array ADataJA,
                                   std::string_view AUserId) {
  json::array r;
  // Reserves the exact count: [cmd, data] or, with a user id, [cmd, data, userId].
  r.reserve(AUserId.empty() ? 2 : 3);
  r.emplace_back(AMainCmd);
  r.emplace_back(std::move(ADataJA));
  if (!AUserId.empty()) r.emplace_back(AUserId);
  return r;
}

json::array TMyProtocols::NewCmdChannelJA(int32_t AChannelCmd, std::string_view AChannelId,
                                          int32_t ADataCmd, json::array ADataJA) {
  // Layout [channelCmd, channelId, dataCmd, data], the same indices 0 to 3 that ClassifyFrame
  // reads a channel frame by.
  json::array r;
  r.reserve(4);
  r.emplace_back(AChannelCmd);
  r.emplace_back(AChannelId);
  r.emplace_back(ADataCmd);
  r.emplace_back(std::move(ADataJA));
  return r;
}

json::array TMyProtocols::NewCmdChannelSubscribeJA(std::string_view AChannelId, int32_t ADataCmd,
                                                   json::array ADataJA) {
  return NewCmdChannelJA(ChannelSubscribe, AChannelId, ADataCmd, std::move(ADataJA));
}

json::array TMyProtocols::NewCmdChannelUnsubscribeJA(std::string_view AChannelId, int32_t ADataCmd,
                                                     json::array ADataJA) {
  return NewCmdChannelJA(ChannelUnsubscribe, AChannelId, ADataCmd, std::move(ADataJA));
}

json::array TMyProtocols::NewCmdChannelPublishJA(std::string_view AChannelId, int32_t ADataCmd,
                                                 json::array ADataJA) {
  return NewCmdChannelJA(ChannelPublish, AChannelId, ADataCmd, std::move(ADataJA));
}

// ---------------------------------------------------------------------------------------
// Classification

TClassifiedFrame ClassifyFrame(const json::array& AProtocolJA, TFrameTransport ATransport) {
  // Returns the default-constructed result, which ProcessProtocol ignores, for an array of one
  // element or fewer or a first element of zero or below.
  TClassifiedFrame r;
  if (AProtocolJA.size() <= 1) return r;
  const int32_t v = ReadInt(AProtocolJA, 0);
  if (v <= 0) return r;
  // Over a WebSocket every first value from 1 to 3 is a channel command; over any other transport
  // only 3 is. For example, [2,"room",7,[]] is a channel frame here but a plain command elsewhere.
  const bool channel = ATransport == TFrameTransport::WebSocket ? v <= 3 : v == 3;
  if (channel) {
    // A channel frame needs all four elements; [3,"room",7] yields the default result.
    if (AProtocolJA.size() <= 3) return r;
    r.Cmd = v;
    r.ChannelId = ReadStr(AProtocolJA, 1);
    r.DataCmd = ReadInt(AProtocolJA, 2);
    // DataJA keeps the address ReadArray returns, so the result must not be used after AProtocolJA
    // is gone.
    r.DataJA = &ReadArray(AProtocolJA, 3);
    r.Kind = TFrameKind::Channel;
    return r;
  }
  r.Cmd = v;
  r.Kind = TFrameKind::Command;
  // A plain command keeps its data at index 1, e.g. [5,[1,2]] gives Cmd 5 and DataJA [1,2].
  r.DataJA = &ReadArray(AProtocolJA, 1);
  return r;
}

// ---------------------------------------------------------------------------------------
// TClientChannel

void TClientChannel::Changed(const std::string& AChannelId, TClientChannelChangeAction AAction) {
  if (OnChange) OnChange(AChannelId, AAction);
}

void TClientChannel::Add(const std::string& AChannelId) {
  // A duplicate add changes nothing and raises no OnChange.
  if (Exists(AChannelId)) return;
  FList.push_back(AChannelId);
  FDic.insert(AChannelId);
  Changed(AChannelId, TClientChannelChangeAction::caAdd);
}

// Taken by value: the id may be an element of FList, which is erased before Changed is called with
// it.
void TClientChannel::Remove(std::string AChannelId) {
  if (!Exists(AChannelId)) return;
  FList.erase(std::find(FList.begin(), FList.end(), AChannelId));
  FDic.erase(AChannelId);
  Changed(AChannelId, TClientChannelChangeAction::caRemove);
}

bool TClientChannel::Exists(const std::string& AChannelId) const {
  return FDic.count(AChannelId) != 0;
}

void TClientChannel::Clear() {
  // Both memories are emptied before any OnChange runs, so a handler already sees every channel
  // gone.
  const auto old = std::move(FList);
  FList.clear();
  FDic.clear();
  for (const auto& id : old) Changed(id, TClientChannelChangeAction::caRemove);
}

void TClientChannel::Iterate(const TClientChannelIterate& AIter) {
  if (!AIter) return;
  // Walk a snapshot so the callback may change the memory.
  const std::vector<std::string> ids = FList;
  bool stop = false;
  // Walks newest to oldest; a callback that throws has its channel removed, and setting the stop
  // flag ends the walk after that channel.
  for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
    try {
      AIter(*it, stop);
    } catch (...) {
      Remove(*it);
    }
    if (stop) break;
  }
}

// ---------------------------------------------------------------------------------------
// TMyWebSocketClient

namespace {

int64_t NowMs() { return QDateTime::currentMSecsSinceEpoch(); }

// Socket error texts may quote the request target; it never reaches a log line.
std::string Scrub(std::string AText, const std::string& ASecret) {
  // A secret shorter than two characters is not replaced, so a single character is not starred
  // throughout the text.
  if (ASecret.size() < 2) return AText;
  for (size_t p = AText.find(ASecret); p != std::string::npos; p = AText.find(ASecret, p))
    AText.replace(p, ASecret.size(), "***");
  return AText;
}

}  // namespace

TMyWebSocketClient::TMyWebSocketClient() : FContext(std::make_unique<QObject>()) {
  // A no-op handler, so Changed always has something to call until a user sets its own.
  FClientChannel.OnChange = [](const std::string&, TClientChannelChangeAction) {};
  FWatchDogTimer = new QTimer(FContext.get());
  FWatchDogTimer->setInterval(FWatchDogIntervalMs);
  QObject::connect(FWatchDogTimer, &QTimer::timeout, FContext.get(), [this] {
    Guarded("TMyWebSocketClient.DoWatchDogTimer", [&] { DoWatchDogTimer(); });
  });
  // One shot per attempt: a handshake that hangs is given up exactly at the time-out, not
  // at whichever watchdog tick first sees it late.
  FConnectTimer = new QTimer(FContext.get());
  // Precise and single-shot, so the attempt ends ConnectTimeoutMs after OpenSocket restarted it.
  FConnectTimer->setSingleShot(true);
  FConnectTimer->setTimerType(Qt::PreciseTimer);
  FConnectTimer->setInterval(ConnectTimeoutMs);
  QObject::connect(FConnectTimer, &QTimer::timeout, FContext.get(), [this] {
    Guarded("TMyWebSocketClient.DoConnectTimeout", [&] {
      // Nothing to give up once stopped, connected, or already back to unconnected; otherwise the
      // attempt is aborted and a fresh one begins at once.
      if (!FActive || FIsConnected || !FClient ||
          FClient->State() == TWebSocketLink::TState::Unconnected)
        return;
      FClient->Abort();
      OpenSocket();
    });
  });
  FPingTimer = new QTimer(FContext.get());
  FPingTimer->setInterval(FPingIntervalMs);
  QObject::connect(FPingTimer, &QTimer::timeout, FContext.get(), [this] {
    Guarded("TMyWebSocketClient.DoPingTimer", [&] { DoPingTimer(); });
  });
  CreateClient();
}

TMyWebSocketClient::~TMyWebSocketClient() {
  // Cleared first so nothing reached during release starts a new attempt; FContext then deletes
  // the timers, which are its children.
  FActive = false;
  ReleaseClient();
  FContext.reset();
}

void TMyWebSocketClient::CreateClient() {
  if (FClient) return;
  FClient = new TWebSocketLink(FContext.get());
  FClient->OnConnected = [this] {
    // A handshake that completes after Stop is aborted rather than reported.
    if (!FActive) {
      FClient->Abort();
      return;
    }
    FConnectTimer->stop();
    Guarded("TMyWebSocketClient.DoConnect", [&] {
      FPingPending = false;
      DoConnect();
    });
    // Once connected, this stops the watchdog and starts the ping timer.
    UpdateTimers();
  };
  FClient->OnDisconnected = [this] {
    Guarded("TMyWebSocketClient.DoDisconnect", [&] {
      // Only a link that had reached connected raises OnDisconnect; a failed handshake does not.
      if (FIsConnected) DoDisconnect(FClient ? static_cast<int32_t>(FClient->CloseCode()) : 0);
    });
    UpdateTimers();
  };
  FClient->OnText = [this](std::string&& AText) {
    Guarded("TMyWebSocketClient.DoMessage", [&] {
      // Any text counts as a sign of life, like a pong.
      FPingPending = false;
      DoMessage(std::move(AText));
    });
  };
  FClient->OnBinary = [this](std::string&& AData) {
    Guarded("TMyWebSocketClient.DoBinary", [&] { DoBinary(AData); });
  };
  FClient->OnError = [this] {
    Guarded("TMyWebSocketClient.DoError",
            [&] { DoError(Scrub(FClient->ErrorString(), FURLParameterText)); });
    UpdateTimers();
  };
  FClient->OnPong = [this] { FPingPending = false; };
}

void TMyWebSocketClient::ReleaseClient() {
  // What the released socket received is not handed on.
  FRecvQueue.clear();
  if (!FClient) return;
  try {
    // Handlers are dropped before Abort, so the signals Abort raises reach none of this object's
    // code; any exception in the teardown is swallowed.
    FClient->OnConnected = nullptr;
    FClient->OnDisconnected = nullptr;
    FClient->OnText = nullptr;
    FClient->OnBinary = nullptr;
    FClient->OnError = nullptr;
    FClient->OnPong = nullptr;
    FClient->Abort();
    delete FClient;
  } catch (...) {
  }
  FClient = nullptr;
  // Cleared without DoDisconnect, so releasing never raises OnDisconnect.
  FIsConnected = false;
}

void TMyWebSocketClient::SetActive(bool AValue) {
  if (AValue == FActive) return;
  if (AValue)
    Start();
  else
    Stop();
}

void TMyWebSocketClient::Start() {
  if (FActive) return;
  // Set before connecting, since OnConnected aborts a link that opens while inactive.
  FActive = true;
  ConnectClient();
}

void TMyWebSocketClient::Stop() {
  if (!FActive) return;
  // FIsConnected stays set until the link reports its disconnect; an open link gets a close
  // handshake, any other state is aborted.
  FActive = false;
  DisconnectClient();
}

void TMyWebSocketClient::ConnectClient() {
  CreateClient();
  OpenSocket();
  UpdateTimers();
}

void TMyWebSocketClient::DisconnectClient() {
  FConnectTimer->stop();
  if (FClient) {
    if (FClient->State() == TWebSocketLink::TState::Open)
      FClient->Close();
    else
      FClient->Abort();
  }
  UpdateTimers();
}

void TMyWebSocketClient::OpenSocket() {
  if (!FClient) return;
  std::string target = FURLParameterText;
  // A missing leading slash is added: "ws" becomes "/ws".
  if (target.empty() || target.front() != '/') target.insert(target.begin(), '/');
  // As a URL path: what may not stand in a request line is percent-encoded.
  target = QUrl::toPercentEncoding(QString::fromStdString(target), "/!$&'()*+,;=:@~").toStdString();
  std::vector<std::pair<std::string, std::string>> headers;
  if (FAuthEnabled) {
    // Basic credentials are the base64 of "userId:password".
    const QByteArray cred = QByteArray::fromStdString(FUserId + ":" + FUserPwd).toBase64();
    headers.emplace_back("Authorization", "Basic " + cred.toStdString());
  }
  FConnectStartedMs = NowMs();
  // Restarted on every attempt, so each one gets the full ConnectTimeoutMs.
  FConnectTimer->start();
  FClient->Open(FServerHost, FServerPort, target, std::move(headers));
}

void TMyWebSocketClient::UpdateTimers() {
  // The watchdog runs only while active, enabled and not connected; the ping timer only while
  // active, connected and with a positive interval.
  const bool wantWatchDog = FActive && FWatchDogEnabled && !FIsConnected;
  if (wantWatchDog != FWatchDogTimer->isActive()) {
    if (wantWatchDog)
      FWatchDogTimer->start();
    else
      FWatchDogTimer->stop();
  }
  const bool wantPing = FActive && FIsConnected && FPingIntervalMs > 0;
  if (wantPing != FPingTimer->isActive()) {
    // Reset whenever the ping timer starts or stops, so a new link never starts with a ping
    // counted as unanswered.
    FPingPending = false;
    if (wantPing)
      FPingTimer->start();
    else
      FPingTimer->stop();
  }
}

void TMyWebSocketClient::DoWatchDogTimer() {
  if (!FActive || FIsConnected) {
    UpdateTimers();
    return;
  }
  CreateClient();
  // A connect that hangs is given up by the connect timer; the watchdog starts new ones.
  if (FClient->State() == TWebSocketLink::TState::Unconnected) OpenSocket();
}

void TMyWebSocketClient::DoPingTimer() {
  if (!IsConnnected()) return;
  // Pending means the previous tick's ping got no pong or text back, so a dead link is found after
  // one to two intervals; the abort leads through OnDisconnected to UpdateTimers, which restarts
  // the watchdog.
  if (FPingPending) {
    // No answer since the last ping: the link is dead; the watchdog takes over.
    TMyDebug::Instance().DebugOutput("=======> 소켓 응답없음", true, true, "");
    FPingPending = false;
    FClient->Abort();
    return;
  }
  FPingPending = true;
  FClient->Ping();
}

void TMyWebSocketClient::SetWatchDogIntervalMs(int AValue) {
  // Clamped to at least 10 ms: 0 or -5 becomes 10.
  FWatchDogIntervalMs = std::max(10, AValue);
  FWatchDogTimer->setInterval(FWatchDogIntervalMs);
}

void TMyWebSocketClient::SetPingIntervalMs(int AValue) {
  // A value of 0 or below turns pinging off and leaves the timer's old interval in place.
  FPingIntervalMs = std::max(0, AValue);
  if (FPingIntervalMs > 0) FPingTimer->setInterval(FPingIntervalMs);
  UpdateTimers();
}

void TMyWebSocketClient::SetWatchDogEnabled(bool AValue) {
  FWatchDogEnabled = AValue;
  UpdateTimers();
}

// True only while active, holding a link, and reported connected; every send checks it.
bool TMyWebSocketClient::IsConnnected() const { return FActive && FClient && FIsConnected; }

void TMyWebSocketClient::DoConnect() {
  // Set before OnConnect so its handler may already send.
  FIsConnected = true;
  TMyDebug::Instance().DebugOutput("=======> 소켓 연결", true, true, "");
  if (OnConnect) OnConnect(FClient);
  // Each remembered channel is subscribed again, newest first, as Iterate walks.
  CheckSubscribeChannels();
}

void TMyWebSocketClient::DoDisconnect(int32_t ACode) {
  FIsConnected = false;
  TMyDebug::Instance().DebugOutput("=======> 소켓 연결 해제|Code=%d", {ACode}, true, true, "");
  if (OnDisconnect) OnDisconnect(FClient, ACode);
}

void TMyWebSocketClient::DoBinary(const std::string& AData) {
  // Binary frames are passed on only while active; they are never queued like texts.
  if (FActive && OnBinary) OnBinary(FClient, AData);
}

void TMyWebSocketClient::DoError(const std::string& AError) {
  TMyDebug::Instance().DebugOutput("=======> 소켓 에러|Error=%s", {LogSafeText(AError)}, true, true, "");
  if (OnError) OnError(FClient, AError);
}

void TMyWebSocketClient::DoException(const std::exception& E) {
  TMyDebug::Instance().DebugOutput("=======> 소켓 에러|Exception=%s", {LogSafeText(E.what())},
                                   true, true, "");
  if (OnException) OnException(FClient, E);
}

void TMyWebSocketClient::DoMessage(std::string AText) {
  if (!FActive) return;
  // Always deferred, so a frame's handlers never run inside the socket's own signal. One
  // queued call takes every text that arrives before it runs: a posted event per frame
  // costs an allocation and a wake-up of the event loop (a system call) each.
  FRecvQueue.push_back(std::move(AText));
  PostDrain();
}

void TMyWebSocketClient::PostDrain() {
  // At most one drain call is queued at a time, however many texts arrive.
  if (FDrainPosted) return;
  FDrainPosted = true;
  QMetaObject::invokeMethod(
      FContext.get(),
      [this] { Guarded("TMyWebSocketClient.DrainRecvQueue", [&] { DrainRecvQueue(); }); },
      Qt::QueuedConnection);
}

void TMyWebSocketClient::DrainRecvQueue() {
  // Cleared first, so a text arriving while this drain runs queues a new call.
  FDrainPosted = false;
  while (!FRecvQueue.empty()) {
    // Stopping drops whatever is still queued.
    if (!FActive) {
      FRecvQueue.clear();
      return;
    }
    const std::string text = std::move(FRecvQueue.front());
    FRecvQueue.pop_front();
    // A handler may run a nested event loop (a message box): what is still queued is
    // handled inside it, in order, as if each text had its own queued call.
    if (!FRecvQueue.empty()) PostDrain();
    Guarded("TMyWebSocketClient.ProcessRecvText", [&] { ProcessRecvText(FClient, text); });
  }
}

void TMyWebSocketClient::ProcessRecvText(TWSConnection AConnection, const std::string& AText) {
  // FClient is passed in by DrainRecvQueue, so a released client (null) drops the text.
  if (!FActive || !AConnection) return;
  ProcessFrameText(AConnection, AText);
}

void TMyWebSocketClient::ProcessFrameText(TWSConnection AConnection, const std::string& AText) {
  // Texts that do not look like a JSON array are dropped without parsing; a parse or handler error
  // is logged, never passed on.
  if (!IsJsonArrayText(AText)) return;
  try {
    FParser.ParseFrame(AText, [&](const json::value& v) {
      ProcessProtocol(AConnection, AText, ReadArray(v));
    });
  } catch (const std::exception& e) {
    LogExceptionLine("TMyWebSocketClient.ProcessRecvText", e);
  }
}

void TMyWebSocketClient::ProcessProtocol(TWSConnection AConnection, const std::string& AText,
                                         const json::array& AProtocolJA) {
  try {
    const TClassifiedFrame f = ClassifyFrame(AProtocolJA, TFrameTransport::WebSocket);
    // Frames of the default kind from ClassifyFrame reach neither handler.
    if (f.Kind == TFrameKind::Channel)
      ProcessCmdChannel(AConnection, AText, AProtocolJA, f.Cmd, f.ChannelId, f.DataCmd, *f.DataJA);
    else if (f.Kind == TFrameKind::Command)
      ProcessCmd(AConnection, AText, AProtocolJA, f.Cmd, *f.DataJA);
  } catch (const std::exception& e) {
    LogExceptionLine("TMyWebSocketClient.ProcessProtocol", e);
  }
}

void TMyWebSocketClient::ProcessCmd(TWSConnection AConnection, const std::string& AText,
                                    const json::array& AProtocolJA, int32_t ACmd,
                                    const json::array& ADataJA) {
  DoCmd(AConnection, AText, AProtocolJA, ACmd, ADataJA);
}

void TMyWebSocketClient::ProcessCmdChannel(TWSConnection AConnection, const std::string& AText,
                                           const json::array& AProtocolJA, int32_t AChannelCmd,
                                           const std::string& AChannelId, int32_t ADataCmd,
                                           const json::array& ADataJA) {
  // Subscribe and unsubscribe frames from the server update the remembered channels; unknown
  // channel commands change nothing.
  switch (AChannelCmd) {
    case TMyProtocols::ChannelSubscribe:
      FClientChannel.Add(AChannelId);
      break;
    case TMyProtocols::ChannelUnsubscribe:
      FClientChannel.Remove(AChannelId);
      break;
    case TMyProtocols::ChannelPublish:
      DoCmdChannelPublish(AConnection, AText, AProtocolJA, AChannelId, ADataCmd, ADataJA);
      break;
    default:
      break;
  }
  // Runs for every channel frame, after the specific handling above, including the publish case.
  DoCmdChannel(AConnection, AText, AProtocolJA, AChannelCmd, AChannelId, ADataCmd, ADataJA);
}

void TMyWebSocketClient::DoCmd(TWSConnection AConnection, const std::string& AText,
                               const json::array& AProtocolJA, int32_t ACmd,
                               const json::array& ADataJA) {
  if (OnCmd) OnCmd(AConnection, AText, AProtocolJA, ACmd, ADataJA);
}

void TMyWebSocketClient::DoCmdChannel(TWSConnection AConnection, const std::string& AText,
                                      const json::array& AProtocolJA, int32_t AChannelCmd,
                                      const std::string& AChannelId, int32_t ADataCmd,
                                      const json::array& ADataJA) {
  if (OnCmdChannel)
    OnCmdChannel(AConnection, AText, AProtocolJA, AChannelCmd, AChannelId, ADataCmd, ADataJA);
}

void TMyWebSocketClient::DoCmdChannelPublish(TWSConnection AConnection, const std::string& AText,
                                             const json::array& AProtocolJA,
                                             const std::string& AChannelId, int32_t ADataCmd,
                                             const json::array& ADataJA) {
  if (OnCmdChannelPublish)
    OnCmdChannelPublish(AConnection, AText, AProtocolJA, AChannelId, ADataCmd, ADataJA);
}

void TMyWebSocketClient::CheckSubscribeChannels() {
  FClientChannel.Iterate(
      [this](const std::string& AChannelId, bool&) { SendChannelSubscribe(AChannelId, 0); });
}

void TMyWebSocketClient::SendText(const std::string& AText) {
  if (!IsConnnected()) return;
  try {
    // A send that throws is logged and not retried.
    FClient->SendText(AText);
  } catch (const std::exception& e) {
    LogExceptionLine("TMyWebSocketClient.SendText", e);
  }
}

void TMyWebSocketClient::SendCmd(const json::array& AProtocolJA) {
  if (!IsConnnected()) return;
  SendText(JsonWrite(AProtocolJA));
}

void TMyWebSocketClient::SendCmd(int32_t ACmd, const json::array& ADataJA) {
  if (!IsConnnected()) return;
  SendCmd(TMyProtocols::NewCmdJA(ACmd, ADataJA));
}

void TMyWebSocketClient::SendChannelCmd(int32_t AMainCmd, const std::string& AChannelId,
                                        int32_t ADataCmd, const json::array& ADataJA) {
  if (!IsConnnected()) return;
  SendCmd(TMyProtocols::NewCmdChannelJA(AMainCmd, AChannelId, ADataCmd, ADataJA));
}

void TMyWebSocketClient::SendChannelSubscribe(const std::string& AChannelId, int32_t ADataCmd,
                                              const json::array& ADataJA) {
  // Remembered even while disconnected, so the subscribe goes out on the next connect.
  FClientChannel.Add(AChannelId);
  SendChannelCmd(TMyProtocols::ChannelSubscribe, AChannelId, ADataCmd, ADataJA);
}

void TMyWebSocketClient::SendChannelUnsubscribe(std::string AChannelId, int32_t ADataCmd,
                                                const json::array& ADataJA) {
  // Forgotten even while disconnected; by value for the same aliasing reason as
  // TClientChannel::Remove.
  FClientChannel.Remove(AChannelId);
  SendChannelCmd(TMyProtocols::ChannelUnsubscribe, AChannelId, ADataCmd, ADataJA);
}

void TMyWebSocketClient::SendChannelPublish(const std::string& AChannelId, int32_t ADataCmd,
                                            const json::array& ADataJA) {
  // Publishing is not remembered and is lost while disconnected.
  SendChannelCmd(TMyProtocols::ChannelPublish, AChannelId, ADataCmd, ADataJA);
}

}  // namespace vantora
