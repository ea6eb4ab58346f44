#pragma once
// Spreads the per-stock real-time subscriptions of the MainMQ session over time: codes are
// queued, a fast timer subscribes at most 50 per tick while the session is connected, and
// every code is subscribed twice (when first taken and once more when it comes round again).

#include <deque>
#include <memory>
#include <string>
#include <unordered_map>

#include "Platform.Singletons.h"
#include "Platform.Types.h"

class QObject;
class QTimer;

namespace vantora {

// True in the product: quotes come from the shared simple topics and no single stock is
// registered for real-time channels. Tests turn it off to exercise the pump.
inline bool SimpleChannelMode = true;

class TRealtimeCore {
  friend class TSingleton<TRealtimeCore>;

 public:
  static constexpr int TimerIntervalMs = 2;
  static constexpr int MaxPerTick = 50;

  static TRealtimeCore& Instance() { return TSingleton<TRealtimeCore>::Instance(); }
  ~TRealtimeCore();

  void CheckAdd(const std::string& AStockCode);
  void Clear();

  // State, for the owner's diagnostics and the tests.
  size_t QueueCount() const { return FReqList.size(); }
  size_t RegCount() const { return FDic.size(); }
  size_t FirstCount() const { return FFirstDic.size(); }
  bool HasFirst(const std::string& AStockCode) const { return FFirstDic.count(AStockCode) != 0; }
  bool TimerActive() const;

  // One tick of the pump (the timer's handler).
  void DoReqStockItemTimer();

 private:
  TRealtimeCore();
  void SubscribeStock(const std::string& AStockCode);
  void UpdateTimer();

  std::unordered_map<std::string, TDateTime> FDic;
  std::unordered_map<std::string, TDateTime> FFirstDic;
  std::deque<std::string> FReqList;
  std::unique_ptr<QObject> FContext;
  QTimer* FReqStockItemTimer = nullptr;
};

}  // namespace vantora
