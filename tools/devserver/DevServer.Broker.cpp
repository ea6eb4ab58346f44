/*
 * Runs a mosquitto child process and feeds it simulated market traffic. The broker is configured
 * from a password file and a config file in a private temporary folder, and Start waits until its
 * log reports it is running. TLivePublisher connects an MQTT client to that broker and drives a 10
 * ms timer. On each tick it works out from elapsed time how many execution ticks are due at the
 * current rate (the soak rate while soaking, otherwise the tick rate) and publishes them. Once a
 * second it runs a slow round of stock, data item, list, expert and market frames, scheduled by
 * the round counter. The simulator is the source of every frame, and the market server's WebSocket
 * channels get tick copies only while it has subscribers.
 */
#include "DevServer.Broker.h"

#include <unistd.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QTimer>
#include <algorithm>
#include <fstream>

#include "DevServer.Log.h"
#include "DevServer.Market.h"
#include "DevServer.Sim.h"
#include "MQTT.Client.h"
#include "Platform.DateTime.h"
#include "Platform.Format.h"
#include "Platform.JsonWriter.h"
#include "Protocols.h"

namespace vantora::devserver {

namespace {

constexpr const char* kTag = "push";
// Because the number of due ticks comes from elapsed time, this period only sets how bursty
// sending is, not the rate. At a tick rate of 50, each 10 ms timer tick sends zero or one frame.
constexpr int kTimerMs = 10;
// Topics of the simple feeds and the channels the client subscribes on connect.
constexpr const char* kTopicSise = "smpl/sise";
constexpr const char* kTopicNewHigh = "smpl/nh";

// Wall-clock milliseconds since the epoch; used both for rate periods and for the once-a-second
// slow round.
int64_t NowMs() { return QDateTime::currentMSecsSinceEpoch(); }

}  // namespace

// ---- broker ------------------------------------------------------------------------------

TBrokerProcess::TBrokerProcess(const TDevServerOptions& AOptions) : FOptions(AOptions) {}

TBrokerProcess::~TBrokerProcess() { Stop(); }

bool TBrokerProcess::Start(std::string& AError) {
  // The folder is kept as a member so the password and config files outlive the broker process
  // that reads them.
  FFolder = std::make_unique<QTemporaryDir>();
  if (!FFolder->isValid()) {
    AError = "no temporary folder for the broker";
    return false;
  }
  const std::string folder = FFolder->path().toStdString();
  const std::string passwd = folder + "/passwd";
  // The -b flag takes the password from the command line and -c creates or overwrites the file.
  // Any nonzero result fails, including the negative codes QProcess::execute returns when the tool
  // cannot start or crashes.
  const int rc = QProcess::execute(
      QString::fromStdString(FOptions.MosquittoPasswdPath),
      {"-b", "-c", QString::fromStdString(passwd), QString::fromStdString(FOptions.PushUser),
       QString::fromStdString(FOptions.PushPassword)});
  if (rc != 0) {
    AError = "mosquitto_passwd failed (" + std::to_string(rc) + ")";
    return false;
  }
  {
    // The inner scope closes the stream, which flushes the config to disk before the broker is
    // started and reads it.
    std::ofstream conf(folder + "/mosquitto.conf");
    conf << "listener " << FOptions.PushPort << " " << FOptions.Host << "\n"
         << "allow_anonymous false\n"
         << "password_file " << passwd << "\n"
         << "persistence false\n"
         << "log_dest stderr\n"
         // Soak mode sends bursts; keep what a subscriber has not read yet.
         << "max_queued_messages 0\n"
         << "max_inflight_messages 0\n";
    // Started as root the broker drops to its own user before it reads the password file.
    if (::geteuid() == 0) conf << "user root\n";
  }
  // Merging the channels makes the broker's stderr log (log_dest stderr) readable through readAll
  // for the startup check below.
  FProcess = std::make_unique<QProcess>();
  FProcess->setProcessChannelMode(QProcess::MergedChannels);
  FProcess->start(QString::fromStdString(FOptions.MosquittoPath),
                  {"-c", QString::fromStdString(folder + "/mosquitto.conf")});
  if (!FProcess->waitForStarted(5000)) {
    AError = "cannot start " + FOptions.MosquittoPath;
    return false;
  }
  // Polls for up to 10 s in waits of 200 ms, collecting output until the broker's startup line
  // containing " running" appears or the process exits.
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < 10000 && FOutput.find(" running") == std::string::npos &&
         FProcess->state() == QProcess::Running) {
    FProcess->waitForReadyRead(200);
    FOutput += FProcess->readAll().toStdString();
  }
  // Reached on timeout and on early exit alike; the error carries a shortened form of what the
  // broker printed.
  if (FOutput.find(" running") == std::string::npos) {
    AError = "broker did not start: " + ShownText(FOutput, 400);
    return false;
  }
  // Keep reading its log so the pipe never fills.
  QObject::connect(FProcess.get(), &QProcess::readyRead, FProcess.get(), [this] {
    const std::string text = FProcess->readAll().toStdString();
    if (!text.empty()) DevLogVerbose("broker", ShownText(text));
  });
  DevLog(kTag, "broker running on port " + std::to_string(FOptions.PushPort));
  return true;
}

// Safe to call twice, since it returns at once when there is no process; the destructor relies on
// this. It tries a terminate first, then a kill, each with a 5 s wait. The temporary folder is
// kept until the object itself goes.
void TBrokerProcess::Stop() {
  if (!FProcess) return;
  if (FProcess->state() != QProcess::NotRunning) {
    FProcess->terminate();
    if (!FProcess->waitForFinished(5000)) {
      FProcess->kill();
      FProcess->waitForFinished(5000);
    }
  }
  FProcess.reset();
}

// ---- publisher ---------------------------------------------------------------------------

TLivePublisher::TLivePublisher(const TDevServerOptions& AOptions, TMarketSim& ASim,
                               TMarketServer* AMarket)
    : FOptions(AOptions), FSim(ASim), FMarket(AMarket), FContext(new QObject) {}

// The timer stops first so no DoTick can run against a client that is being destroyed. The timer
// itself is deleted with FContext, its parent.
TLivePublisher::~TLivePublisher() {
  if (FTimer) FTimer->stop();
  if (FClient) FClient->SetActive(false);
  FClient.reset();
  FContext.reset();
}

bool TLivePublisher::IsConnected() const { return FClient && FClient->IsConnected(); }

void TLivePublisher::Start() {
  // Connecting begins with SetActive(true). Whether the client is actually connected is checked on
  // every tick rather than assumed here.
  FClient = std::make_unique<TMQTTClientBase>();
  FClient->SetName("DevServerPublisher");
  FClient->SetServerHost(FOptions.Host);
  FClient->SetServerPort(FOptions.PushPort);
  FClient->SetUserName(FOptions.PushUser);
  FClient->SetPassword(FOptions.PushPassword);
  FClient->SetWatchDogIntervalMs(1000);
  FClient->OnConnect = [](TMQTTClientBase*) { DevLog(kTag, "publisher connected"); };
  FClient->OnDisconnect = [](TMQTTClientBase*) { DevLog(kTag, "publisher disconnected"); };
  FClient->SetActive(true);
  // Soak mode needs both a positive rate and a positive duration. Its clock starts at the first
  // connected tick, not here.
  if (FOptions.SoakRate > 0 && FOptions.SoakSeconds > 0) FSoaking = true;
  FTimer = new QTimer(FContext.get());
  FTimer->setInterval(kTimerMs);
  QObject::connect(FTimer, &QTimer::timeout, FContext.get(),
                   [this] { Guarded("TLivePublisher.DoTick", [&] { DoTick(); }); });
  FTimer->start();
}

void TLivePublisher::Publish(const std::string& ATopic, const std::string& AText) {
  // Requires Start to have created FClient. FPublished counts calls, whether or not the client is
  // connected.
  FClient->Publish(ATopic, AText);
  ++FPublished;
}

void TLivePublisher::DoTick() {
  const int64_t now = NowMs();
  // While disconnected the period is dropped, so after a reconnect the ticks for the gap are not
  // sent all at once.
  if (!IsConnected()) {
    FStartMs = 0;
    return;
  }
  // Starts a new rate period. A soak's end time is measured from this first connected tick.
  if (FStartMs == 0) {
    FStartMs = now;
    FPeriodSent = 0;
    if (FSoaking) {
      FSoakEndMs = now + static_cast<int64_t>(FOptions.SoakSeconds * 1000);
      DevLog(kTag, "soak: " + std::to_string(static_cast<int64_t>(FOptions.SoakRate)) +
                       " frames/s for " + std::to_string(FOptions.SoakSeconds) + " s");
    }
  }
  // When the soak ends, a fresh period begins at the tick rate. Without the reset, due would be
  // computed from the soak's start and jump at once; for example, 60 s at a tick rate of 10 gives
  // 600.
  if (FSoaking && now >= FSoakEndMs) {
    FSoaking = false;
    DevLog(kTag, "soak: done, " + std::to_string(FSoakSent) + " frames");
    // The soak's end is the one line a benchmark waits for.
    std::printf("SOAK-DONE %llu\n", static_cast<unsigned long long>(FSoakSent));
    std::fflush(stdout);
    FStartMs = now;
    FPeriodSent = 0;
  }
  const double rate = FSoaking ? FOptions.SoakRate : FOptions.TickRate;
  // The count is truncated, but it is measured over the whole period, so fractions carry over from
  // tick to tick. For example, at a rate of 50, 1234 ms gives due 61; if 60 have been sent, one
  // more goes out.
  const uint64_t due = static_cast<uint64_t>((now - FStartMs) * rate / 1000.0);
  if (due > FPeriodSent) {
    const uint64_t n = due - FPeriodSent;
    PublishTicks(n);
    FPeriodSent = due;
    if (FSoaking) FSoakSent += n;
  }
  if (now - FLastSlowMs >= 1000) {
    FLastSlowMs = now;
    PublishSlow();
  }
}

void TLivePublisher::PublishTicks(uint64_t ACount) {
  // Checked once per batch. Each tick always sends one frame on smpl/sise, plus the slow and fast
  // channel copies when there are subscribers.
  const bool ws = FMarket && FMarket->HasChannelSubscribers();
  for (uint64_t i = 0; i < ACount; ++i) {
    const size_t idx = FSim.Step();
    const TSimStock& s = FSim.Stocks()[idx];
    const TNetCheData che = FSim.CheData(s);
    Publish(kTopicSise, JsonWrite(TMyProtocolsEx::NewCmdChannelCheData(kTopicSise, che)));
    if (ws) {
      FMarket->PublishChannel(TMyProtocolsEx::ChannelIdSlowCheData(s.Code),
                              TMyProtocolsEx::NewCmdChannelSlowCheData(che));
      FMarket->PublishChannel(TMyProtocolsEx::ChannelIdFastCheData(s.Code),
                              TMyProtocolsEx::NewCmdChannelFastCheData(che));
    }
  }
}

void TLivePublisher::PublishSlow() {
  // The round counter drives every schedule below. Even and odd rounds alternate the two list
  // kinds, every third round moves the experts, every fifth sends a new high, and rounds 1, 11, 21
  // and so on send market time and status.
  ++FSlowCount;
  const auto& stocks = FSim.Stocks();
  // One stock's whole record on "CS" and its supply/demand.
  const TSimStock& s = stocks[static_cast<size_t>(FSlowCount * 7919) % stocks.size()];
  Publish("CS", JsonWrite(TMyProtocols::NewCmdChannelPublishJA(
                    "CS", cmd::StockItemChange,
                    json::array{1, json::value(s.Code), FSim.FullStockJA(s)})));
  // Its supply/demand on the simple real-time feed and its score as a value change.
  {
    TSPData sp;
    const json::array simple = FSim.SimpleStockJA(s);
    // Relies on positions 2 and 5 of the simple record being arrays; boost's as_array throws if
    // they are not.
    sp.FromSimpleJA(&simple[2].as_array());
    Publish("smpl/rs", JsonWrite(TMyProtocolsEx::NewCmdChannelStockSPItemUpdate(sp)));
    Publish("CS",
            JsonWrite(TMyProtocolsEx::NewCmdChannelValueChange(s.Code, 1, simple[5].as_array())));
  }
  // A new high now and then on the simple feed.
  if (FSlowCount % 5 == 0)
    Publish(kTopicNewHigh, JsonWrite(TMyProtocolsEx::NewCmdChannelNewHighPriceData(s.Code, [&] {
              TNewHighPriceData d;
              const json::array a = FSim.NewHighJA(s);
              d.FromJA(&a);
              return d;
            }())));
  // Generic data set changes on "CD".
  int32_t dataId = 0;
  std::string itemId;
  json::array item;
  // Four candidates per round, with indices that never overlap across rounds; round 3, for
  // example, tries 12 through 15. Only the ones the sim reports as changed are published.
  for (int k = 0; k < 4; ++k) {
    if (FSim.LiveDataItemChange(FSlowCount * 4 + k, dataId, itemId, item))
      Publish("CD", JsonWrite(TMyProtocolsEx::NewCmdChannelDataItemChange(
                        dataId, itemId, TItemChangeType::icUpdate, std::move(item))));
  }
  // The index minute series follow the market clock: this minute's points on "CD".
  for (TSimItemChange& c :
       FSim.LiveIndexMinuteChanges(TMarketSim::MarketMinute(Now()), FLastIndexMinute))
    Publish("CD", JsonWrite(TMyProtocolsEx::NewCmdChannelDataItemChange(c.DataId, c.ItemId, c.Kind,
                                                                        std::move(c.Item))));
  // The chart-capture list moves: a change every second on "LVP".
  {
    std::string code;
    TItemChangeType kind{};
    json::array vp;
    // One LVP frame is published every round, whatever the sim fills in.
    FSim.LiveVPLogicChange(FSlowCount, code, kind, vp);
    Publish("LVP",
            JsonWrite(TMyProtocolsEx::NewCmdChannelVPLogicItemChange(code, kind, std::move(vp))));
  }
  if (FSlowCount % 2 == 0) PublishListChanges();
  if (FSlowCount % 2 == 1) PublishPriceListChanges();
  if (FSlowCount % 3 == 0) PublishExpertLists();
  // The shown stocks' supply/demand on their own channels ("SP/<code>", "SD/<code>").
  for (const std::string& code : FSim.ShownCodes(NowMs(), 4)) {
    const TSimStock* shown = FSim.Find(code);
    if (!shown) continue;
    Publish(TMyProtocolsEx::ChannelIdSPDetail(code),
            JsonWrite(TMyProtocolsEx::NewCmdChannelDataItemChange(
                100, code, TItemChangeType::icUpdate, FSim.StockDetailJA(100, *shown, 0))));
    Publish(TMyProtocolsEx::ChannelIdDailySP(code),
            JsonWrite(TMyProtocolsEx::NewCmdChannelDataItemChange(
                16, code, TItemChangeType::icUpdate, FSim.StockDetailJA(16, *shown, 20))));
  }
  // The stock-score lists: a join or a leave now and then, and a listed stock's scores move.
  {
    TItemChangeType kind{};
    // A score-list join or leave is sent only when the sim reports one, while a listed stock's
    // score value goes out every round.
    if (FSim.LiveScoreListChange(FSlowCount, dataId, itemId, kind, item))
      Publish("CD", JsonWrite(TMyProtocolsEx::NewCmdChannelDataItemChange(dataId, itemId, kind,
                                                                          std::move(item))));
    std::string code;
    json::array score;
    FSim.LiveScoreValue(FSlowCount, code, score);
    Publish("CS", JsonWrite(TMyProtocolsEx::NewCmdChannelValueChange(code, 1, score)));
  }
  // Market time on "SYS" and market status on "CS", every ten seconds.
  if (FSlowCount % 10 == 1) {
    json::array t = FSim.MarketTimeJA();
    Publish("SYS", JsonWrite(TMyProtocols::NewCmdChannelPublishJA("SYS", cmd::ReqMarketTimeType,
                                                                  std::move(t))));
    Publish("CS", JsonWrite(TMyProtocols::NewCmdChannelPublishJA("CS", cmd::MarketStatusData,
                                                                 FSim.MarketStatusJA())));
  }
}

namespace {

// Takes the leading string of each array entry; entries that are not arrays, are empty or have no
// leading string are skipped.
std::vector<std::string> CodesOf(const json::array& AList) {
  std::vector<std::string> out;
  for (const json::value& v : AList)
    if (v.is_array() && !v.as_array().empty() && v.as_array()[0].is_string())
      out.emplace_back(v.as_array()[0].as_string());
  return out;
}

// Calls AOnChange(code, kind) for codes that entered (icAdd) or left (icRemove) the list.
template <class F>
void DiffLists(const std::vector<std::string>& AOld, const std::vector<std::string>& ANew,
               F AOnChange) {
  // Additions are reported before removals. Each lookup is a linear search, which is fine for
  // short top lists.
  for (const std::string& c : ANew)
    if (std::find(AOld.begin(), AOld.end(), c) == AOld.end()) AOnChange(c, TItemChangeType::icAdd);
  for (const std::string& c : AOld)
    if (std::find(ANew.begin(), ANew.end(), c) == ANew.end())
      AOnChange(c, TItemChangeType::icRemove);
}

}  // namespace

void TLivePublisher::PublishListChanges() {
  const std::vector<std::string> cr = CodesOf(FSim.CRRankItemsJA());
  const std::vector<std::string> vol = CodesOf(FSim.VolRankItemsJA());
  const std::vector<std::string> decline = CodesOf(FSim.DataItemsJA(140, 0));
  // When all three previous lists are empty (the first call, or every list was empty last time),
  // no changes are sent and only the baseline is stored.
  const bool first = FLastCR.empty() && FLastVol.empty() && FLastDecline.empty();
  if (!first) {
    DiffLists(FLastCR, cr, [&](const std::string& ACode, TItemChangeType AKind) {
      Publish(std::string(TMyProtocolsEx::ChannelCRRankLogic),
              JsonWrite(TMyProtocolsEx::NewCmdChannelCRRankLogicItemChange(
                  ACode, AKind, json::array{json::value(ACode)})));
    });
    DiffLists(FLastVol, vol, [&](const std::string& ACode, TItemChangeType AKind) {
      Publish(std::string(TMyProtocolsEx::ChannelVolRankLogic),
              JsonWrite(TMyProtocolsEx::NewCmdChannelVolRankLogicItemChange(
                  ACode, AKind, json::array{json::value(ACode)})));
    });
    DiffLists(FLastDecline, decline, [&](const std::string& ACode, TItemChangeType AKind) {
      Publish("CD", JsonWrite(TMyProtocolsEx::NewCmdChannelDataItemChange(
                        140, ACode, AKind, json::array{json::value(ACode)})));
    });
  }
  FLastCR = cr;
  FLastVol = vol;
  FLastDecline = decline;
  // Every half minute one theme changes a member: the whole theme list again.
  if (FSlowCount % 30 == 0)
    Publish("CS", JsonWrite(TMyProtocols::NewCmdChannelPublishJA(
                      "CS", 202, FSim.StockThemesJA(FSlowCount / 30))));
  // One operating-profit item changes its figures.
  const json::array biz = FSim.DataItemsJA(154, 0);
  if (!biz.empty()) {
    // Moves to the next operating-profit item every second even round, by indexing with FSlowCount
    // / 2.
    const std::string code = CodesOf(biz)[static_cast<size_t>(FSlowCount / 2) % biz.size()];
    json::array item;
    if (FSim.DataItemJA(154, code, static_cast<int32_t>(FSlowCount), item))
      Publish("CD", JsonWrite(TMyProtocolsEx::NewCmdChannelDataItemChange(
                        154, code, TItemChangeType::icUpdate, std::move(item))));
  }
  // A capture item of the performance and turnaround lists goes and comes back.
  for (const int32_t dataId : {150, 152}) {
    const json::array list = FSim.DataItemsJA(dataId, 0);
    if (list.empty()) continue;
    // For example, round 2 removes item 0, round 4 adds item 1 and round 6 removes item 1. The key
    // is built from the item's first two fields as "code|number|".
    const json::array& item = list[static_cast<size_t>(FSlowCount / 4) % list.size()].as_array();
    const std::string key =
        Format("%s|%d|", {std::string(item[0].as_string()), item[1].to_number<int64_t>()});
    const bool remove = (FSlowCount / 2) % 2 == 1;
    Publish("CD", JsonWrite(TMyProtocolsEx::NewCmdChannelDataItemChange(
                      dataId, key, remove ? TItemChangeType::icRemove : TItemChangeType::icAdd,
                      remove ? json::array{} : item)));
  }
}

void TLivePublisher::PublishPriceListChanges() {
  // The last published lists are handed to the sim, which works out the changes from them.
  for (TSimItemChange& c : FSim.LivePriceListChanges(FLastPriceLists))
    Publish("CD", JsonWrite(TMyProtocolsEx::NewCmdChannelDataItemChange(c.DataId, c.ItemId, c.Kind,
                                                                        std::move(c.Item))));
}

void TLivePublisher::PublishExpertLists() {
  // Only every third round calls this, so the step counts 1, 2, 3 and so on.
  const int64_t step = FSlowCount / 3;
  // The compressed lists and the picks on the messenger session's topics: a channel frame
  // with the data id, the change kind and the item key.
  for (TSimItemChange& c : FSim.LiveExpertListChanges(step)) {
    // Data id 220 goes to /scx/ with command 2142, and every other id goes to /tpx/ with 2147. The
    // frame reads 3, topic, command, item, data id, change kind as an int, item key.
    const bool comp = c.DataId == 220;
    const std::string topic = comp ? "/scx/" : "/tpx/";
    const json::array frame{
        3,        json::value(topic),       comp ? 2142 : 2147,   std::move(c.Item),
        c.DataId, static_cast<int>(c.Kind), json::value(c.ItemId)};
    Publish(topic, JsonWrite(frame));
  }
  // The combined pick-ups go out as ordinary data item changes on "CD".
  for (TSimItemChange& c : FSim.LiveTotalPickUpChanges(step))
    Publish("CD", JsonWrite(TMyProtocolsEx::NewCmdChannelDataItemChange(c.DataId, c.ItemId, c.Kind,
                                                                        std::move(c.Item))));
}

}  // namespace vantora::devserver
