#pragma once
// The keeper of the PC adverts: answers an advert's image address and link, opens its link,
// and rescans the advert list off the main thread whenever it changes, hourly while active
// and on request. Each scan fills a map of its own, merged into the core's on the main
// thread; the core waits for its scans when it goes, so no scan outlives it.

#include <QObject>
#include <QTimer>
#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Platform.MessageManager.h"
#include "Platform.Singletons.h"
#include "Protocols.Messages.h"  // TMsgPcAdImagesLoaded: a scan has finished

namespace vantora {

class TPcAdItems;

// The main-thread end of the scans: a queued call without payload asks it to take the
// finished results out of the core's queue.
class TPcAdCoreContext : public QObject {
  Q_OBJECT

 public:
  std::function<void()> OnDrain;
  Q_INVOKABLE void Drain() {
    if (OnDrain) OnDrain();
  }
};

class TPcAdCore {
  friend class TSingleton<TPcAdCore>;

 public:
  static constexpr int HourlyInterval = 3600000;

  static TPcAdCore& Instance() { return TSingleton<TPcAdCore>::Instance(); }
  ~TPcAdCore();
  TPcAdCore(const TPcAdCore&) = delete;
  TPcAdCore& operator=(const TPcAdCore&) = delete;

  bool Active() const { return FActive; }
  void SetActive(bool AValue);
  void Start();
  void Stop();
  // Starts one scan on its own worker thread.
  void Execute();

  std::string GetImgURL(const std::string& AId) const;
  std::string GetLink(const std::string& AId) const;
  // Opens the advert's link when it is an http or https address.
  void OpenAdUrl(const std::string& AId);

  // Advert id -> trimmed image address, as the finished scans left it (main thread).
  const std::map<std::string, std::string>& Dic() const { return FDic; }
  QTimer* Timer() const { return FTimer; }
  // Scans started and not yet joined (finished threads are joined on the next Execute).
  int RunningScans() const;

 private:
  TPcAdCore();
  void ScanDone(std::map<std::string, std::string>&& AResult);
  void DrainResults();
  void JoinFinished();

  TPcAdCoreContext* FContext = nullptr;  // main-thread target of the finished scans
  // Finished scans' maps, handed over under this lock (not through the event's payload).
  std::mutex FResultsLock;
  std::vector<std::map<std::string, std::string>> FResults;
  QTimer* FTimer = nullptr;
  TPcAdItems* FItems = nullptr;
  std::map<std::string, std::string> FDic;
  bool FActive = false;
  std::atomic<bool> FDestroying{false};
  struct TScan {
    std::thread Thread;
    std::shared_ptr<std::atomic<bool>> Done;
  };
  mutable std::mutex FScansLock;
  std::vector<TScan> FScans;
  TMessageSubscription FItemChangeSubscription;
  TMessageSubscription FItemsLoadedSubscription;
};

}  // namespace vantora
