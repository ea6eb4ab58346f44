/*
 * Implements the queued subscription pump declared in the header. CheckAdd records a code in FDic
 * and queues it only when the code is new. Each timer tick pops at most MaxPerTick codes while
 * MainMQ is connected and passes the ones known to TStockItems to SubscribeStock, which queues a
 * code once more the first time it sees it. UpdateTimer then stops the timer once the queue is
 * empty, and Clear empties all three collections so every code counts as new again.
 */
#include "Client.Core.Realtime.h"

#include <QObject>
#include <QTimer>

#include "Data.StockItems.h"
#include "Platform.DateTime.h"
#include "Platform.Guard.h"
#include "Protocols.MQTTClient.h"
#include "Utils.MyDebug.h"

namespace vantora {

TRealtimeCore::TRealtimeCore() : FContext(std::make_unique<QObject>()) {
  FReqStockItemTimer = new QTimer(FContext.get());
  FReqStockItemTimer->setInterval(TimerIntervalMs);
  // Each timeout runs the tick inside Guarded, under the label given here.
  QObject::connect(FReqStockItemTimer, &QTimer::timeout, FContext.get(), [this] {
    Guarded("TRealtimeCore.DoReqStockItemTimer", [this] { DoReqStockItemTimer(); });
  });
}

TRealtimeCore::~TRealtimeCore() { FContext.reset(); }

bool TRealtimeCore::TimerActive() const { return FReqStockItemTimer->isActive(); }

void TRealtimeCore::CheckAdd(const std::string& AStockCode) {
  // insert_or_assign refreshes the time of a known code but reports added only for a new key, so a
  // code is queued once until Clear empties FDic.
  const auto [it, added] = FDic.insert_or_assign(AStockCode, Now());
  (void)it;
  if (!added) return;
  FReqList.push_back(AStockCode);
  FReqStockItemTimer->start();
}

void TRealtimeCore::Clear() {
  FDic.clear();
  FFirstDic.clear();
  FReqList.clear();
}

void TRealtimeCore::UpdateTimer() {
  if (FReqList.empty())
    FReqStockItemTimer->stop();
  else if (!FReqStockItemTimer->isActive())
    FReqStockItemTimer->start();
}

void TRealtimeCore::DoReqStockItemTimer() {
  // While MainMQ is disconnected nothing is popped, and UpdateTimer keeps the timer running as
  // long as codes are waiting.
  if (TMQTTClient::Instance().IsConnected()) {
    int done = 0;
    while (!FReqList.empty()) {
      const std::string code = FReqList.front();
      FReqList.pop_front();
      ++done;
      // Codes unknown to TStockItems leave the queue without being subscribed.
      if (TStockItems::Instance().StockItem(code, false, nullptr)) SubscribeStock(code);
      // Logs when the remaining count leaves remainder 1 by MaxPerTick, for example with 51, 101
      // or 1 codes left.
      if (FReqList.size() % MaxPerTick == 1)
        TMyDebug::Instance().DebugOutput(
            "=====> TRealtimeCore|RemainCount=%d|RegCount=%d|FirstDic=%d",
            {static_cast<int64_t>(FReqList.size()), static_cast<int64_t>(FDic.size()),
             static_cast<int64_t>(FFirstDic.size())},
            false, true, std::string("실시간_디버그"));
      if (done >= MaxPerTick) break;
    }
  }
  UpdateTimer();
}

void TRealtimeCore::SubscribeStock(const std::string& AStockCode) {
  // On the first pass the code is stamped in FFirstDic and queued again; on the second pass it is
  // found there and only subscribed.
  if (FFirstDic.find(AStockCode) == FFirstDic.end()) {
    FFirstDic.emplace(AStockCode, Now());
    FReqList.push_back(AStockCode);
  }
  // In SimpleChannelMode the re-queueing above still happens, but no channel is requested.
  if (SimpleChannelMode) return;
  auto& mq = TMQTTClient::Instance();
  mq.SendChannelSubscribeCheData(AStockCode);
  mq.SendChannelSubscribeRealtimeStock(AStockCode);
  mq.SendChannelSubscribeNewHighPriceData(AStockCode);
}

}  // namespace vantora
