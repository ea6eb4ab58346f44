/*
 * Keeps a main-thread map from advert id to trimmed image address and refreshes it with scans of
 * the advert list, each scan on a worker thread of its own. A scan starts on Start, on each hourly
 * tick between Start and Stop, and on change or load messages for custom data 106, which start
 * scans whether or not the core is active. The worker copies each item's id and image address
 * under the list's lock, queues its map under FResultsLock and posts a queued Drain to the
 * context. On the main thread, Drain merges every queued map into FDic, reaps finished threads and
 * sends TMsgPcAdImagesLoaded. FDestroying makes running scans stop early and queue nothing.
 */
#include "P.Ad.Core.h"

#include "Client.WebLinks.h"
#include "Data.Custom.h"
#include "Data.Items.Market.h"
#include "Platform.Guard.h"
#include "Platform.Text.h"
#include "Utils.MyDebug.h"

namespace vantora {

namespace {
constexpr int32_t PcAdDataId = 106;
}

TPcAdCore::TPcAdCore() {
  // The advert list exists before the core, so it goes after it (and after every scan).
  FItems = &TPcAdItems::Instance();
  TMyDebug::Instance();  // made before any handler runs under a collection's lock
  FContext = new TPcAdCoreContext();
  // The drain runs on the main thread, the only place FDic is written; the core is no QObject, so
  // the context is the target of the queued call.
  FContext->OnDrain = [this] { Guarded("TPcAdCore.ScanDone", [&] { DrainResults(); }); };
  // The timer is a child of the context, so deleting the context deletes it; with the context as
  // receiver, the tick's lambda goes with it too.
  FTimer = new QTimer(FContext);
  FTimer->setInterval(HourlyInterval);
  QObject::connect(FTimer, &QTimer::timeout, FContext,
                   [this] { Guarded("TPcAdCore.TimerTimer", [&] { Execute(); }); });
  auto& mm = TMessageManager::DefaultManager();
  FItemChangeSubscription =
      SubscribeScoped<TMsgCustomItemChange>(mm, [this](const TMsgCustomItemChange& AMsg) {
        if (AMsg.DataId == PcAdDataId && AMsg.ChangeType != TItemChangeType::icRemove) Execute();
      });
  FItemsLoadedSubscription =
      SubscribeScoped<TMsgCustomItemsLoaded>(mm, [this](const TMsgCustomItemsLoaded& AMsg) {
        if (AMsg.DataId() == PcAdDataId) Execute();
      });
}

TPcAdCore::~TPcAdCore() {
  // Subscriptions go first so no message can start a scan during teardown; FDestroying then makes
  // running scans stop iterating and skip the queue.
  FItemChangeSubscription.Reset();
  FItemsLoadedSubscription.Reset();
  FDestroying = true;
  // Wait for every scan; their queued results die with the context below.
  std::vector<TScan> scans;
  {
    std::lock_guard g(FScansLock);
    // The threads are moved out under the lock and joined after it is released.
    scans = std::move(FScans);
  }
  for (auto& s : scans)
    if (s.Thread.joinable()) s.Thread.join();
  delete FContext;  // the timer and any result not yet delivered
}

void TPcAdCore::SetActive(bool AValue) {
  // Asking for the state it already has does nothing; Start and Stop check the flag again for
  // direct callers.
  if (AValue == FActive) return;
  if (AValue)
    Start();
  else
    Stop();
}

void TPcAdCore::Start() {
  if (FActive) return;
  FActive = true;
  FTimer->start();
  // One scan runs at once, so the map fills without waiting an hour for the first tick.
  Execute();
  TMyDebug::Instance().DebugOutput("AD|Start", false);
}

void TPcAdCore::Stop() {
  if (!FActive) return;
  FActive = false;
  // Only the hourly tick stops; scans already running finish, and their maps are still merged.
  FTimer->stop();
}

int TPcAdCore::RunningScans() const {
  std::lock_guard g(FScansLock);
  return static_cast<int>(FScans.size());
}

void TPcAdCore::JoinFinished() {
  std::lock_guard g(FScansLock);
  std::erase_if(FScans, [](TScan& s) {
    // Done is set only after the worker's body has returned, so this join waits at most for the
    // thread to exit; a scan still running stays in the list.
    if (!s.Done->load()) return false;
    if (s.Thread.joinable()) s.Thread.join();
    return true;
  });
}

void TPcAdCore::Execute() {
  if (FDestroying) return;
  TMyDebug::Instance().DebugOutput("AD|Execute|CreateAnonymousThread", false);
  // Reaping first keeps FScans from growing with every hourly or message-driven scan.
  JoinFinished();
  auto done = std::make_shared<std::atomic<bool>>(false);
  TPcAdItems* items = FItems;
  // The worker captures the list pointer and the shared flag by value and reaches the core through
  // this, which the destructor keeps alive by joining every thread.
  std::thread t([this, items, done] {
    Guarded("TPcAdCore.Execute", [&] {
      std::map<std::string, std::string> result;
      items->Iterate([&](const TPcAdItems::TItemPtr& AItem, bool& AStop) {
        if (FDestroying) {
          AStop = true;
          return;
        }
        // The item's record is replaced under the list's lock: copy it under that lock.
        std::string id, url;
        items->Lock();
        // The manual lock is released on the exception path too, and the exception is rethrown, so
        // the list is not left locked.
        try {
          id = AItem->Data().Id;
          url = AItem->Data().ImageURL;
        } catch (...) {
          items->Unlock();
          throw;
        }
        items->Unlock();
        url = text::Trim(url);
        // Blank or whitespace-only addresses are left out; an id met twice keeps its last address.
        if (!url.empty()) result.insert_or_assign(std::move(id), std::move(url));
      });
      // A scan cut short by destruction queues nothing.
      if (FDestroying) return;
      // Handed to the main thread; dropped there if the core has gone meanwhile.
      {
        std::lock_guard g(FResultsLock);
        FResults.push_back(std::move(result));
      }
      // The queued call carries no data: several scans may post before the main thread runs, the
      // first Drain takes all their maps, and the rest find the queue empty.
      QMetaObject::invokeMethod(FContext, "Drain", Qt::QueuedConnection);
    });
    // Set after the guarded body, so JoinFinished reaps the thread only once it has nothing left
    // to do.
    done->store(true);
  });
  std::lock_guard g(FScansLock);
  FScans.push_back({std::move(t), std::move(done)});
}

void TPcAdCore::DrainResults() {
  std::vector<std::map<std::string, std::string>> results;
  {
    std::lock_guard g(FResultsLock);
    // Swapping under the lock and merging outside it lets workers queue more maps meanwhile.
    results.swap(FResults);
  }
  // Maps merge in the order they were queued, so for an id in two maps the later scan's address
  // wins.
  for (auto& r : results) ScanDone(std::move(r));
}

void TPcAdCore::ScanDone(std::map<std::string, std::string>&& AResult) {
  // Entries of adverts removed since stay until a scan overwrites the same id.
  for (auto& [id, url] : AResult) FDic.insert_or_assign(id, std::move(url));
  // Reaps the thread that queued this map once it has finished; each merged map sends one
  // images-loaded message.
  JoinFinished();
  TMessageManager::DefaultManager().SendMessage(TMsgPcAdImagesLoaded{});
}

std::string TPcAdCore::GetImgURL(const std::string& AId) const {
  std::string r;
  // Reads the advert list now, not FDic, so the address comes untrimmed and blank ones are
  // returned too; an id the callback never sees gives an empty string.
  FItems->IterateItem(AId, [&](const std::string&, const TPcAdItems::TItemPtr& AItem) {
    r = AItem->Data().ImageURL;
  });
  return r;
}

std::string TPcAdCore::GetLink(const std::string& AId) const {
  std::string r;
  FItems->IterateItem(
      AId, [&](const std::string&, const TPcAdItems::TItemPtr& AItem) { r = AItem->Data().Link; });
  return r;
}

void TPcAdCore::OpenAdUrl(const std::string& AId) {
  // Goes through the singleton; an advert with an empty link, or an id not found, opens nothing.
  const std::string link = Instance().GetLink(AId);
  if (!link.empty()) OpenWebLink(link);
}

}  // namespace vantora
