#pragma once
// The mosquitto broker the local server starts (loopback listener, one user in a password
// file of a private temporary folder) and the live publisher that connects to it as a
// client (libmosquitto through the project's MQTT session base) and publishes what the
// client subscribes: execution ticks, stock changes, data item changes, market time and
// status, at a configurable rate; soak mode publishes a fixed number of frames per second
// for a given time.

#include <QObject>
#include <QTemporaryDir>
#include <boost/json/array.hpp>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "DevServer.Options.h"

class QProcess;
class QTimer;

namespace vantora {
class TMQTTClientBase;
}

namespace vantora::devserver {

class TMarketSim;
class TMarketServer;

class TBrokerProcess {
 public:
  explicit TBrokerProcess(const TDevServerOptions& AOptions);
  ~TBrokerProcess();
  // Writes the configuration, starts the broker and waits for it to run.
  bool Start(std::string& AError);
  void Stop();

 private:
  const TDevServerOptions& FOptions;
  std::unique_ptr<QTemporaryDir> FFolder;
  std::unique_ptr<QProcess> FProcess;
  std::string FOutput;
};

class TLivePublisher {
 public:
  TLivePublisher(const TDevServerOptions& AOptions, TMarketSim& ASim, TMarketServer* AMarket);
  ~TLivePublisher();
  void Start();
  bool IsConnected() const;
  uint64_t Published() const { return FPublished; }
  // One frame on a topic (the messenger board's posts go out here too).
  void Publish(const std::string& ATopic, const std::string& AText);

 private:
  void DoTick();
  void PublishTicks(uint64_t ACount);
  void PublishSlow();
  // The rank and screening lists' live changes: entries and exits of the top lists, profit
  // updates, capture items coming and going.
  void PublishListChanges();
  // The new-high and market-cap lists' live changes, as the prices move them.
  void PublishPriceListChanges();
  // The experts' lists (pushed on the messenger's topics) and the combined pick-ups move.
  void PublishExpertLists();

  const TDevServerOptions& FOptions;
  TMarketSim& FSim;
  TMarketServer* FMarket;
  std::unique_ptr<QObject> FContext;
  std::unique_ptr<TMQTTClientBase> FClient;
  QTimer* FTimer = nullptr;
  int64_t FStartMs = 0;       // of the current rate period
  uint64_t FPeriodSent = 0;   // ticks sent in the current rate period
  int64_t FLastSlowMs = 0;
  int64_t FSlowCount = 0;
  bool FSoaking = false;
  int64_t FSoakEndMs = 0;
  uint64_t FSoakSent = 0;
  uint64_t FPublished = 0;
  // What the top lists held at the last step (change rate, volume, decline).
  std::vector<std::string> FLastCR, FLastVol, FLastDecline;
  // The new-high and market-cap lists as last published, by data id.
  std::map<int32_t, boost::json::array> FLastPriceLists;
  // The market clock's minute of the last index minute changes (0: none yet).
  int32_t FLastIndexMinute = 0;
};

}  // namespace vantora::devserver
