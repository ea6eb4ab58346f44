/*
 * Implements a JSON command client over a Qt WebSocket, plus the compact single-letter wire format
 * it speaks and an ordered set of subscribed channels. TMyWebSocketProtocol and TMyProtocols map
 * command fields to and from JSON objects under the keys "c", "s", "w", "l", "t", "d", "u" and
 * "g". TMyWebSocketClient owns the socket and two timers. Incoming text goes through DoMessage and
 * ProcessProtocol, then to channel handling or to registered command procs. Changes to
 * TClientChannel are turned into subscribe and unsubscribe frames through its OnChange hook. After
 * a drop or a failed attempt, the reconnect timer opens a new socket on each tick until a
 * connection is up or the client is stopped.
 */
#include "JO.Module.WebSockets.Core.h"

#include <QTimer>
#include <QUrl>
#include <QWebSocket>
#include <algorithm>

#include "Platform.Guard.h"
#include "Platform.JsonRead.h"
#include "Platform.JsonWriter.h"
#include "Utils.MyDebug.h"

namespace vantora::jo {

namespace {

// Converts through UTF-8, so non-ASCII text reaches the std::string side as UTF-8 bytes.
std::string FromQ(const QString& AText) { return AText.toUtf8().toStdString(); }

}  // namespace

// TMyWebSocketProtocol ---------------------------------------------------------------

void TMyWebSocketProtocol::Clear() { *this = TMyWebSocketProtocol(); }

void TMyWebSocketProtocol::FromJO(json::object* AJO) {
  if (!AJO) return;
  const auto& o = *AJO;
  MainCmd = ReadInt(o, "c");
  SubCmd = ReadInt(o, "s");
  CmdWParam = ReadInt(o, "w");
  CmdLParam = ReadInt(o, "l");
  CmdParamText = ReadStr(o, "t");
  DataJO = TMyProtocols::DataJO(AJO);
  SenderUserId = ReadStr(o, "u");
  SenderGuid = ReadStr(o, "g");
}

void TMyWebSocketProtocol::ToJO(json::object* AJO) const {
  if (!AJO) return;
  auto& o = *AJO;
  o["c"] = MainCmd;
  o["s"] = SubCmd;
  o["w"] = CmdWParam;
  o["l"] = CmdLParam;
  o["t"] = CmdParamText;
  // A null DataJO still writes "d" as an empty object, whereas NewCmdJO leaves "d" out entirely
  // when no data is given.
  o["d"] = DataJO ? *DataJO : json::object();
  o["u"] = SenderUserId;
  o["g"] = SenderGuid;
}

std::string TMyWebSocketProtocol::DataJsonText() const {
  // Yields an empty string rather than "{}" when there is no data object.
  return DataJO ? JsonWrite(*DataJO, false) : std::string();
}

// TMyProtocols -----------------------------------------------------------------------

json::object TMyProtocols::NewCmdJO(int32_t AMainCmd, int32_t ASubCmd, int32_t ACmdWParam,
                                    int32_t ACmdLParam, const std::string& ACmdParamText,
                                    const json::object* ADataJO) {
  json::object o;
  o["c"] = AMainCmd;
  o["s"] = ASubCmd;
  o["w"] = ACmdWParam;
  o["l"] = ACmdLParam;
  o["t"] = ACmdParamText;
  if (ADataJO) o["d"] = *ADataJO;
  return o;
}

json::object TMyProtocols::NewCmdJO(int32_t AMainCmd, int32_t ASubCmd,
                                    const json::object* ADataJO) {
  return NewCmdJO(AMainCmd, ASubCmd, 0, 0, std::string(), ADataJO);
}

json::object TMyProtocols::NewCmdChannelJO(const std::string& AChannelId, int32_t ASubCmd,
                                           int32_t ACmdWParam, int32_t ACmdLParam,
                                           const json::object* ADataJO) {
  // Channel frames reuse the plain command layout, with the channel id carried in the "t" text
  // field.
  return NewCmdJO(CMD_CHANNEL_PUBLISH, ASubCmd, ACmdWParam, ACmdLParam, AChannelId, ADataJO);
}

json::object* TMyProtocols::DataJO(json::object* AProtocolJO) {
  return TJsonUtil::GetJO(AProtocolJO, "d");
}

// TClientChannel ---------------------------------------------------------------------

void TClientChannel::Add(const std::string& AChannelId) {
  // FSet keeps Add and Remove duplicate-free, while FList keeps insertion order for Items and
  // Iterate.
  if (Exists(AChannelId)) return;
  FList.push_back(AChannelId);
  FSet.insert(AChannelId);
  if (OnChange) OnChange(AChannelId, TClientChannelChangeAction::caAdd);
}

void TClientChannel::Remove(std::string AChannelId) {
  if (!Exists(AChannelId)) return;
  // Only reached after Exists succeeded, so find is expected to hit an element rather than end().
  FList.erase(std::find(FList.begin(), FList.end(), AChannelId));
  FSet.erase(AChannelId);
  if (OnChange) OnChange(AChannelId, TClientChannelChangeAction::caRemove);
}

void TClientChannel::Clear() {
  // Snapshotting before clearing means OnChange listeners already see an empty channel set while
  // each removal is reported.
  const auto old = FList;
  FList.clear();
  FSet.clear();
  if (OnChange)
    for (const auto& id : old) OnChange(id, TClientChannelChangeAction::caRemove);
}

void TClientChannel::Iterate(const TIterate& AIter) const {
  if (!AIter) return;
  // Iterating a copy lets the callback Add or Remove channels without invalidating the loop;
  // setting stop to true ends it early.
  const auto copy = FList;
  bool stop = false;
  for (const auto& id : copy) {
    AIter(id, stop);
    if (stop) break;
  }
}

// TMyWebSocketClient -----------------------------------------------------------------

TMyWebSocketClient::TMyWebSocketClient() {
  FReconnectTimer = std::make_unique<QTimer>();
  FReconnectTimer->setInterval(FReconnectInterval);
  // Passing the timer as the context object ties the connection to the timer's lifetime, so
  // resetting the timer in the destructor also drops this lambda.
  QObject::connect(FReconnectTimer.get(), &QTimer::timeout, FReconnectTimer.get(), [this] {
    Guarded("TMyWebSocketClient.CheckReconnect", [&] { CheckReconnect(); });
  });
  FPingTimer = std::make_unique<QTimer>();
  FPingTimer->setInterval(FPingInterval);
  QObject::connect(FPingTimer.get(), &QTimer::timeout, FPingTimer.get(), [this] {
    Guarded("TMyWebSocketClient.DoPing", [&] {
      if (IsConnnected()) SendPing();
    });
  });
  // Every Add, Remove or Clear on FClientChannel becomes a subscribe or unsubscribe frame, and
  // those frames are only sent while connected.
  FClientChannel.OnChange = [this](const std::string& AId, TClientChannelChangeAction AAction) {
    DoChannelChange(AId, AAction);
  };
  CreateClient();
}

TMyWebSocketClient::~TMyWebSocketClient() {
  // Detach the socket's events first: the owner may be half gone already.
  FActive = false;
  FPingTimer->stop();
  FReconnectTimer->stop();
  // The socket is released before the timers are reset, and FActive is already false by then, so a
  // late event cannot start a reconnect.
  ReleaseClient();
  FReconnectTimer.reset();
  FPingTimer.reset();
}

void TMyWebSocketClient::SetActive(bool AValue) {
  if (AValue == FActive) return;
  if (AValue)
    Start();
  else
    Stop();
}

void TMyWebSocketClient::SetPingInterval(int AMilliseconds) {
  FPingInterval = AMilliseconds;
  FPingTimer->setInterval(AMilliseconds);
}

void TMyWebSocketClient::SetReconnectInterval(int AMilliseconds) {
  FReconnectInterval = AMilliseconds;
  FReconnectTimer->setInterval(AMilliseconds);
}

bool TMyWebSocketClient::IsConnnected() const {
  // All four conditions must hold. For example, after Stop, FActive is false and sends are dropped
  // even if the socket has not finished closing yet.
  return FActive && FClient && FClientActive && FClient->state() == QAbstractSocket::ConnectedState;
}

bool TMyWebSocketClient::IsReconnectTimerActive() const { return FReconnectTimer->isActive(); }

void TMyWebSocketClient::AddCmdProc(int32_t ACmd, TCmdProc AProc) {
  FCmdProcDic[ACmd] = std::move(AProc);
}

void TMyWebSocketClient::AddCmdJAProc(int32_t ACmd, TCmdJAProc AProc) {
  FCmdJAProcDic[ACmd] = std::move(AProc);
}

void TMyWebSocketClient::CreateClient() {
  FClient = std::make_unique<QWebSocket>();
  QWebSocket* ws = FClient.get();
  QObject::connect(ws, &QWebSocket::connected, ws,
                   [this, ws] { Guarded("TMyWebSocketClient.DoConnect", [&] { DoConnect(ws); }); });
  QObject::connect(ws, &QWebSocket::disconnected, ws, [this, ws] {
    Guarded("TMyWebSocketClient.DoDisconnect", [&] {
      // FIsConnected separates the loss of an established session, which fires OnDisconnect, from
      // a failed attempt that never reached connected.
      if (FIsConnected)
        DoDisconnect(ws);
      else
        StartReconnectTimer();  // a connection attempt that failed
    });
  });
  QObject::connect(ws, &QWebSocket::textMessageReceived, ws, [this, ws](const QString& AText) {
    Guarded("TMyWebSocketClient.DoMessage", [&] { DoMessage(ws, FromQ(AText)); });
  });
  QObject::connect(ws, &QWebSocket::binaryMessageReceived, ws, [this, ws](const QByteArray& AData) {
    Guarded("TMyWebSocketClient.DoBinary", [&] { DoBinary(ws, AData.toStdString()); });
  });
  QObject::connect(ws, QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error), ws,
                   [this, ws](QAbstractSocket::SocketError) {
                     Guarded("TMyWebSocketClient.DoError", [&] {
                       DoError(ws, FromQ(ws->errorString()));
                       // A failed attempt may raise both error and disconnected, and
                       // StartReconnectTimer ignores a second start while the timer is already
                       // running.
                       if (!FIsConnected && ws->state() == QAbstractSocket::UnconnectedState)
                         StartReconnectTimer();
                     });
                   });
}

void TMyWebSocketClient::ReleaseClient() {
  if (!FClient) return;
  // Ownership is dropped first, so FClient is null and this method does nothing if it is called
  // again.
  QWebSocket* ws = FClient.release();
  // Cutting every signal before abort keeps the old socket's disconnected and error signals from
  // reaching this client.
  QObject::disconnect(ws, nullptr, nullptr, nullptr);
  ws->abort();
  // Deletion is deferred to the event loop, so this also works when reached from inside one of
  // that socket's own signals.
  ws->deleteLater();
  FClientActive = false;
}

void TMyWebSocketClient::OpenClient() {
  // A fresh socket for every attempt, so no event of an earlier one arrives late.
  ReleaseClient();
  CreateClient();
  QUrl url;
  url.setScheme("ws");
  url.setHost(QString::fromStdString(FServerHost));
  url.setPort(FServerPort);
  url.setPath("/" + QString::fromStdString(FURLParameterText), QUrl::DecodedMode);
  FClientActive = true;
  FClient->open(url);
}

void TMyWebSocketClient::CloseClient() {
  if (!FClient || !FClientActive) return;
  // The flag is cleared before close, so a second CloseClient call does nothing. The later
  // disconnected signal then reaches DoDisconnect, where StartReconnectTimer sees FActive false
  // and stays idle.
  FClientActive = false;
  try {
    FClient->close();
  } catch (...) {
  }
}

void TMyWebSocketClient::Start() {
  if (FActive) return;
  FActive = true;
  FWasConnected = false;
  OpenClient();
}

void TMyWebSocketClient::Stop() {
  if (!FActive) return;
  FActive = false;
  FWasConnected = false;
  FPingTimer->stop();
  // An inactive client must not come back through a pending reconnect.
  FReconnectTimer->stop();
  CloseClient();
}

void TMyWebSocketClient::StartReconnectTimer() {
  // Reconnects are only scheduled while auto-reconnect is enabled and the client is active, and a
  // running timer is never restarted, so its period is not pushed back.
  if (FAutoReconnectEnabled && FActive && !FReconnectTimer->isActive()) FReconnectTimer->start();
}

void TMyWebSocketClient::DoConnect(TConnection* AConnection) {
  FIsConnected = true;
  FWasConnected = true;
  // Pinging starts before OnConnect, and the channels are resubscribed last, after the owner has
  // had a chance to add its own state.
  FPingTimer->start();
  if (OnConnect) OnConnect(AConnection);
  CheckSubscribeChannels();
}

void TMyWebSocketClient::DoBinary(TConnection* AConnection, const std::string& AData) {
  if (FActive && OnBinary) OnBinary(AConnection, AData);
}

void TMyWebSocketClient::DoDisconnect(TConnection* AConnection) {
  FPingTimer->stop();
  if (OnDisconnect) OnDisconnect(AConnection);
  // FIsConnected is still true while OnDisconnect runs and is cleared only afterwards.
  FIsConnected = false;
  StartReconnectTimer();
}

void TMyWebSocketClient::DoError(TConnection* AConnection, const std::string& AError) {
  if (OnError) OnError(AConnection, AError);
}

void TMyWebSocketClient::DoException(TConnection* AConnection, const std::string& AError) {
  if (OnException) OnException(AConnection, AError);
}

void TMyWebSocketClient::DoMessage(TConnection* AConnection, const std::string& AText) {
  // Frames that arrive after Stop are ignored, as are JSON values that are not objects.
  if (!FActive || !TJsonUtil::IsJson(AText)) return;
  try {
    json::value v = ParseJson(AText);
    if (!v.is_object()) return;
    ProcessProtocol(AConnection, v.get_object());
  } catch (...) {
    // Malformed frames are dropped without a word.
  }
}

void TMyWebSocketClient::DoCmd(TConnection* AConnection, json::object& AJO,
                               const TMyWebSocketProtocol& AProtocol) {
  if (OnCmd) OnCmd(AConnection, AJO, AProtocol);
}

void TMyWebSocketClient::DoCmdChannel(TConnection* AConnection, json::object& AJO,
                                      const TMyWebSocketProtocol& AProtocol,
                                      const std::string& AChannelId) {
  if (OnCmdChannel) OnCmdChannel(AConnection, AJO, AProtocol, AChannelId);
}

void TMyWebSocketClient::CheckReconnect() {
  // Each tick replaces the socket through OpenClient until connect or Stop. With a 5000 ms
  // interval, a server that stays down sees one new attempt about every five seconds.
  if (FIsConnected) {
    FReconnectTimer->stop();
    return;
  }
  if (!FActive) {
    FReconnectTimer->stop();
    return;
  }
  OpenClient();
}

void TMyWebSocketClient::CheckSubscribeChannels() {
  const auto& items = FClientChannel.Items();
  // Channels are resent in reverse order of addition, newest first. Only frames are sent here, so
  // no OnChange fires.
  const std::vector<std::string> copy(items.rbegin(), items.rend());
  for (const auto& id : copy) SendChannelSubscribe(id);
}

void TMyWebSocketClient::ProcessCmd(TConnection* AConnection, json::object& AJO,
                                    const TMyWebSocketProtocol& AProtocol) {
  try {
    // Lookup order is fixed. A MainCmd registered with AddCmdProc wins over one registered with
    // AddCmdJAProc, and only unregistered commands reach OnCmd.
    if (auto it = FCmdProcDic.find(AProtocol.MainCmd); it != FCmdProcDic.end()) {
      it->second(AConnection, AJO, AProtocol);
    } else if (auto ja = FCmdJAProcDic.find(AProtocol.MainCmd); ja != FCmdJAProcDic.end()) {
      // JA procs receive the "+" array from the data object, or an empty array when the data or
      // that key is missing.
      json::array* arr = TJsonUtil::GetJA(AProtocol.DataJO, "+");
      json::array empty;
      ja->second(AConnection, AJO, AProtocol, AProtocol.MainCmd, arr ? *arr : empty);
    } else {
      DoCmd(AConnection, AJO, AProtocol);
    }
  } catch (const std::exception& e) {
    // Only std::exception is logged here, and anything else propagates to the catch-all in
    // DoMessage.
    LogExceptionLine("TMyWebSocketClient.ProcessCmd", e);
  }
}

void TMyWebSocketClient::ProcessCmdChannel(TConnection* AConnection, json::object& AJO,
                                           const std::string& AChannelId,
                                           const TMyWebSocketProtocol& AProtocol) {
  // A subscribe for a channel not yet listed goes through Add, which fires OnChange and so sends a
  // subscribe frame back. A channel that is already listed produces no frame.
  if (AProtocol.MainCmd == CMD_CHANNEL_SUBSCRIBE)
    FClientChannel.Add(AChannelId);
  else if (AProtocol.MainCmd == CMD_CHANNEL_UNSUBSCRIBE)
    FClientChannel.Remove(AChannelId);
  DoCmdChannel(AConnection, AJO, AProtocol, AChannelId);
}

void TMyWebSocketClient::ProcessProtocol(TConnection* AConnection, json::object& AJO) {
  TMyWebSocketProtocol p;
  p.FromJO(&AJO);
  switch (p.MainCmd) {
    case CMD_CHANNEL_SUBSCRIBE:
    case CMD_CHANNEL_UNSUBSCRIBE:
    case CMD_CHANNEL_PUBLISH:
      // For the three channel commands, the "t" field is read as the channel id.
      ProcessCmdChannel(AConnection, AJO, p.CmdParamText, p);
      break;
    default:
      ProcessCmd(AConnection, AJO, p);
  }
}

void TMyWebSocketClient::DoChannelChange(const std::string& AChannelId,
                                         TClientChannelChangeAction AAction) {
  if (AAction == TClientChannelChangeAction::caAdd)
    SendChannelSubscribe(AChannelId);
  else
    SendChannelUnsubscribe(AChannelId);
}

void TMyWebSocketClient::SendCmd(json::object& AJO) {
  if (!IsConnnected()) return;
  // Stamps the caller's object in place with the sender fields, so the same object passed in is
  // changed.
  AJO["u"] = FUserId;
  AJO["g"] = "";
  SendText(JsonWrite(AJO, false));
}

void TMyWebSocketClient::SendCmd(int32_t AMainCmd, int32_t ASubCmd, const json::object* ADataJO) {
  SendCmd(AMainCmd, ASubCmd, 0, 0, std::string(), ADataJO);
}

void TMyWebSocketClient::SendCmd(int32_t AMainCmd, int32_t ASubCmd, int32_t ACmdWParam,
                                 int32_t ACmdLParam, const std::string& ACmdParamText,
                                 const json::object* ADataJO) {
  // The connection is checked before the object is built to skip that work, and
  // SendCmd(json::object&) checks again.
  if (!IsConnnected()) return;
  json::object o =
      TMyProtocols::NewCmdJO(AMainCmd, ASubCmd, ACmdWParam, ACmdLParam, ACmdParamText, ADataJO);
  SendCmd(o);
}

void TMyWebSocketClient::SendChannelSubscribe(const std::string& AChannelId) {
  SendCmd(CMD_CHANNEL_SUBSCRIBE, 0, 0, 0, AChannelId, nullptr);
}

void TMyWebSocketClient::SendChannelUnsubscribe(const std::string& AChannelId) {
  SendCmd(CMD_CHANNEL_UNSUBSCRIBE, 0, 0, 0, AChannelId, nullptr);
}

void TMyWebSocketClient::SendChannelPublish(const std::string& AChannelId, int32_t ASubCmd,
                                            int32_t ACmdWParam, int32_t ACmdLParam,
                                            const json::object* ADataJO) {
  if (!IsConnnected()) return;
  json::object o =
      TMyProtocols::NewCmdChannelJO(AChannelId, ASubCmd, ACmdWParam, ACmdLParam, ADataJO);
  SendCmd(o);
}

// Runs on each ping timer tick and carries no text or data.
void TMyWebSocketClient::SendPing() { SendCmd(CMD_PING, 0, 0, 0, std::string(), nullptr); }

void TMyWebSocketClient::SendText(const std::string& AText) {
  if (!IsConnnected()) return;
  // The explicit size keeps every byte of AText, including embedded NULs, in the converted text.
  FClient->sendTextMessage(QString::fromUtf8(AText.data(), static_cast<qsizetype>(AText.size())));
}

}  // namespace vantora::jo
