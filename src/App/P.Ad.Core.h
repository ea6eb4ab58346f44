#pragma once
// The keeper of the PC adverts: answers an advert's image address and link, opens its link,
// and rescans the advert list off the main thread whenever it changes, hourly while active
// and on request. Each scan fills a map of its own, merged into the core's on the main
// thread; the core waits for its scans when it goes, so no scan outlives it.

#include <QObject>
#include <QTimer>
#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Platform.MessageManager.h"
#include "Platform.Singletons.h"

namespace vantora {

class TPcAdItems;

// A scan has finished and its image addresses are in the core.
class TMsgPcAdImagesLoaded : public TMessageBase {
 public:
  explicit TMsgPcAdImagesLoaded(const void* ASender = nullptr) : Sender(ASender) {}
  const void* Sender;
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
  void JoinFinished();

  QObject* FContext = nullptr;  // main-thread target of the finished scans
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
