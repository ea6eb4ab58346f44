#pragma once
// The debug dump of a screening window (Ctrl+F12): the collection's items, the list's rows,
// then the items that have no row, each line with the stock's name, code and item JSON.

#include <random>
#include <string>

#include "Data.StockItems.h"
#include "Utils.MyDebug.h"

namespace vantora {

// AName names the list in the section lines ("SPItems", "VPItems"). AStockCode gives the
// stock code of an item, ARowKey its row key in the view; AView (may be null) answers
// Exists and DebugLogs.
template <class TItems, class TView, class TCode, class TKey>
void DebugDumpList(const TItems& AItems, const TView* AView, const std::string& AName,
                   const std::string& ATag, TCode AStockCode, TKey ARowKey) {
  auto& dbg = TMyDebug::Instance();
  auto& stocks = TStockItems::Instance();
  dbg.DebugOutput("=======> %s Data 시작", {AName}, false, true, ATag);
  int n = 0;
  AItems.Iterate([&](const typename TItems::TItemPtr& AItem, bool&) {
    const std::string code = AStockCode(AItem->Data());
    dbg.DebugOutput("%.3d|%s|%s|%s",
                    {n++, LogSafeText(stocks.StockName(code)), LogSafeText(code),
                     AItems.ItemToJson(AItem->Data())},
                    false, true, ATag);
  });
  dbg.DebugOutput("=======> %s VST 시작", {AName}, false, true, ATag);
  if (AView) AView->DebugLogs(ATag);
  dbg.DebugOutput("=======> %s VST에 없는 종목", {AName}, false, true, ATag);
  n = 0;
  AItems.Iterate([&](const typename TItems::TItemPtr& AItem, bool&) {
    const std::string code = AStockCode(AItem->Data());
    if (AView && !AView->Exists(ARowKey(AItem->Data())))
      dbg.DebugOutput("-----> %.3d|%s|%s|%s",
                      {n, LogSafeText(stocks.StockName(code)), LogSafeText(code),
                       AItems.ItemToJson(AItem->Data())},
                      false, true, ATag);
    ++n;
  });
}

// Lists whose rows are keyed by the stock code.
template <class TItems, class TView, class TCode>
void DebugDumpList(const TItems& AItems, const TView* AView, const std::string& AName,
                   const std::string& ATag, TCode AStockCode) {
  DebugDumpList(AItems, AView, AName, ATag, AStockCode, AStockCode);
}

// The test feed of the screening windows (Ctrl+F1): one execution tick for AStockCode, when the
// master holds it, with today's candle and a random volume below 10 000 000.
inline void FeedTestTick(const std::string& AStockCode) {
  const auto stock = TStockItems::Instance().StockItem(AStockCode);
  if (!stock) return;
  TNetCheData che;
  che.SC = AStockCode;
  che.Candle = stock->Candle();
  static std::mt19937 rng{std::random_device{}()};
  che.Candle.V = std::uniform_int_distribution<uint64_t>(0, 9999999)(rng);
  TStockItems::Instance().UpdateCheData(che);
}

}  // namespace vantora
