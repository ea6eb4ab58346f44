// The market-data core's command and channel dispatch and the generic data items.
#include <unordered_map>

#include "Client.Core.Realtime.h"
#include "Client.Core.Shared.h"
#include "Client.Core.h"
#include "Data.DayMA.h"
#include "Data.Global.h"
#include "Data.Items.Detail.h"
#include "Data.Items.HPrice.h"
#include "Data.Items.Index.h"
#include "Data.Items.Market.h"
#include "Data.Items.Rank.h"
#include "Data.Items.Shared.h"
#include "Data.SPItems.h"
#include "Data.SPLogicItems.h"
#include "Data.StockItems.h"
#include "Data.StockTheme.h"
#include "Data.VPLogicItems.h"
#include "Data.WhiteCL.h"
#include "Platform.DateTime.h"
#include "Platform.JsonRead.h"
#include "Platform.JsonWriter.h"
#include "Protocols.Messages.h"
#include "Shared.Data.Items.h"
#include "Shared.ExpertItems.h"
#include "Utils.LogFileEx.h"
#include "Utils.MessageDlg.h"
#include "Utils.MyDebug.h"

namespace vantora {

namespace {

using TR = TDispatchRoute;
using THandler = void (TClientCore::*)(const json::array*);

struct TDispatchEntry {
  TDispatchRoute Route;
  THandler Handler;  // null: known, but nothing is done
};

// The tag list given to ProcessDataItems' log line; its first entry is empty.
const std::vector<std::string> TagsGeneric{"", "범용데이터"};

// Every change path in this file treats add and update alike, sending both to one
// insert-or-replace call. Remove has its own branch, and any other kind is ignored.
bool IsAddOrUpdate(TItemChangeType AType) {
  return AType == TItemChangeType::icAdd || AType == TItemChangeType::icUpdate;
}

// Formats a TDateTime for the time-response, alarm and market-time log lines.
std::string DateTimeText(TDateTime AValue) { return FormatDateTime("yyyy-mm-dd hh:nn:ss", AValue); }

}  // namespace

// The handlers of 180, 192, 196, 198 take channel ids; wrapped here to the common form.
#define VANTORA_CC_WRAP(Name) \
  [](TClientCore& ACore, const json::array* ADataJA) { ACore.Name(ADataJA, {}, {}); }

namespace {
using TWrapped = void (*)(TClientCore&, const json::array*);

// One row of the command table. Handler runs when it is set, otherwise Wrapped runs. A row with
// neither, such as 172, passes the route check and then does nothing.
struct TEntry {
  TDispatchRoute Route;
  THandler Handler = nullptr;
  TWrapped Wrapped = nullptr;
};
}  // namespace

// The table is built once, on first use, by the immediately invoked lambda, and as a
// function-local static its set-up happens once even if two threads dispatch first together. Both
// h and w assign through operator[], so a number listed twice keeps its last row.
static const std::unordered_map<int32_t, TEntry>& Entries() {
  static const std::unordered_map<int32_t, TEntry> table = [] {
    std::unordered_map<int32_t, TEntry> t;
    auto h = [&t](int32_t ANum, TR ARoute, THandler AHandler) { t[ANum] = {ARoute, AHandler, nullptr}; };
    auto w = [&t](int32_t ANum, TR ARoute, TWrapped AWrapped) { t[ANum] = {ARoute, nullptr, AWrapped}; };
    h(22, TR::CP, &TClientCore::ProcessStockItems);
    h(24, TR::CP, &TClientCore::ProcessStockItemChange);
    h(27, TR::CP, &TClientCore::ProcessStockItemsSimple);
    h(28, TR::C, &TClientCore::ProcessStockItemSimpleChange);
    h(32, TR::CP, &TClientCore::ProcessSPItems);
    h(34, TR::CP, &TClientCore::ProcessSPItemChange);
    h(40, TR::P, &TClientCore::ProcessCheData);
    h(52, TR::C, &TClientCore::ProcessDayCandles);
    h(62, TR::CP, &TClientCore::ProcessDayMAItems);
    h(64, TR::P, &TClientCore::ProcessDayMAItemChange);
    h(70, TR::P, &TClientCore::ProcessNewHighPriceData);
    h(82, TR::CP, &TClientCore::ProcessPrevDayCandle);
    h(90, TR::P, &TClientCore::ProcessFinanceData);
    h(92, TR::P, &TClientCore::ProcessStockFinanceData);
    h(102, TR::C, &TClientCore::ProcessWhiteCL);
    h(112, TR::C, &TClientCore::ProcessBlackList);
    h(130, TR::CP, &TClientCore::ProcessStockSPItemUpdate);
    h(152, TR::CP, &TClientCore::ProcessSPLogicItems);
    h(154, TR::CP, &TClientCore::ProcessSPLogicItemChange);
    h(162, TR::CP, &TClientCore::ProcessVPLogicItems);
    h(164, TR::CP, &TClientCore::ProcessVPLogicItemChange);
    // Listed so that DispatchTable reports it; Dispatch finds the row and calls nothing.
    h(172, TR::CP, nullptr);
    // These four members also take two channel-id strings. The wrapper passes empty ones, so the
    // generic data handlers reached through this table forward empty ids to the shared core.
    w(180, TR::P, VANTORA_CC_WRAP(ProcessClearData));
    w(192, TR::CP, VANTORA_CC_WRAP(ProcessDataItems));
    w(196, TR::CP, VANTORA_CC_WRAP(ProcessDataItemChange));
    w(198, TR::CP, VANTORA_CC_WRAP(ProcessDataItem));
    h(202, TR::CP, &TClientCore::ProcessStockThemes);
    h(212, TR::CP, &TClientCore::ProcessCRRankLogicItems);
    h(214, TR::CP, &TClientCore::ProcessCRRankLogicItemChange);
    h(216, TR::CP, &TClientCore::ProcessVolRankLogicItems);
    h(217, TR::CP, &TClientCore::ProcessVolRankLogicItemChange);
    h(220, TR::P, &TClientCore::ProcessItemValueChange);
    h(260, TR::P, &TClientCore::ProcessTerminateApp);
    h(272, TR::C, &TClientCore::ProcessStockItemsCompact);
    h(280, TR::P, &TClientCore::ProcessUpdateStockItemStdPrice);
    h(292, TR::C, &TClientCore::ProcessLoginResp);
    // The kickout handler takes no array, so the wrapper ignores it.
    w(294, TR::C, [](TClientCore& ACore, const json::array*) { ACore.ProcessKickout(); });
    h(300, TR::P, &TClientCore::ProcessPush);
    h(331, TR::C, &TClientCore::ProcessTimeResp);
    h(332, TR::P, &TClientCore::ProcessTimeAlarm);
    h(340, TR::CP, &TClientCore::ProcessMarketTime);
    return t;
  }();
  return table;
}

// A sorted list of each row's number and route, built once. Numbers are unique, so sorting the
// pairs orders them by number, and the result does not depend on the hash map's iteration order.
const std::vector<std::pair<int32_t, TDispatchRoute>>& TClientCore::DispatchTable() {
  static const std::vector<std::pair<int32_t, TDispatchRoute>> list = [] {
    std::vector<std::pair<int32_t, TDispatchRoute>> l;
    for (const auto& [num, e] : Entries()) l.emplace_back(num, e.Route);
    std::sort(l.begin(), l.end());
    return l;
  }();
  return list;
}

static void Dispatch(TClientCore& ACore, int32_t ANumber, TDispatchRoute AVia,
                     const json::array* ADataJA) {
  const auto& table = Entries();
  const auto it = table.find(ANumber);
  // Unknown numbers are dropped silently, with no log.
  if (it == table.end()) return;
  // A row runs only when its route and AVia share a bit. ProcessCmd passes C and
  // ProcessChannelPublish passes P, so whether a C-only row such as 28 runs on a channel publish
  // depends only on the bit values of C and P.
  if ((static_cast<uint8_t>(it->second.Route) & static_cast<uint8_t>(AVia)) == 0) return;
  // Member-function pointer call on the core; the Wrapped branch needs the core passed as an
  // argument instead.
  if (it->second.Handler)
    (ACore.*(it->second.Handler))(ADataJA);
  else if (it->second.Wrapped)
    it->second.Wrapped(ACore, ADataJA);
}

void TClientCore::ProcessCmd(const std::string&, const json::array&, int32_t ACmd,
                             const json::array* ADataJA, const std::string&, const std::string&) {
  // Dispatch runs before the 272 check, so when the array came, ProcessStockItemsCompact has
  // already loaded the codes before StartReqSequence runs.
  Dispatch(*this, ACmd, TR::C, ADataJA);
  // The compact master starts the sequence whether or not its array came.
  if (ACmd == 272) StartReqSequence();
}

void TClientCore::ProcessChannelPublish(const std::string&, const json::array&, const std::string&,
                                        int32_t ADataCmd, const json::array* ADataJA) {
  // Channel publishes use the same table as commands, only with the P route.
  Dispatch(*this, ADataCmd, TR::P, ADataJA);
}

// ---------------------------------------------------------------------------------------
// Stock master

void TClientCore::ProcessStockItems(const json::array* ADataJA) {
  // A missing array does nothing at all, not even the log line.
  if (!ADataJA) return;
  auto& stocks = TStockItems::Instance();
  stocks.FromJA(ADataJA);
  stocks.CalcMarketCaps();
  DoStockItemsReceived();
  // Of the three master forms, only this full one is saved, and only after DoStockItemsReceived
  // has run. The log compares the rows received with the collection's count afterwards, which is
  // taken from the collection and not from the array.
  stocks.Save();
  TMyDebug::Instance().DebugOutput(
      "종목마스터|수신=%.0n|전체=%.0n",
      {static_cast<double>(ADataJA->size()), static_cast<double>(stocks.Count())}, true);
}

void TClientCore::ProcessStockItemsSimple(const json::array* ADataJA) {
  if (!ADataJA) return;
  auto& stocks = TStockItems::Instance();
  // Gets the same market-cap calculation and received notice as the full form, but is not saved.
  stocks.FromSimpleJA(ADataJA);
  stocks.CalcMarketCaps();
  DoStockItemsReceived();
  TMyDebug::Instance().DebugOutput(
      "종목마스터(단순)|수신=%.0n|전체=%.0n",
      {static_cast<double>(ADataJA->size()), static_cast<double>(stocks.Count())}, true);
}

void TClientCore::ProcessStockItemsCompact(const json::array* ADataJA) {
  if (!ADataJA) return;
  auto& stocks = TStockItems::Instance();
  // The compact form neither raises DoStockItemsReceived nor saves.
  stocks.FromCompactA(ADataJA);
  stocks.CalcMarketCaps();
  // Outside simple channel mode, every stock code the collection holds after the load is passed to
  // the realtime core's CheckAdd, including codes kept from earlier loads.
  if (!SimpleChannelMode) {
    auto& rt = TRealtimeCore::Instance();
    // The compact form carries codes only: every stock counts, named or not.
    for (const TStockItemPtr& item : stocks.ToArray()) rt.CheckAdd(item->StockCode());
  }
  TMyDebug::Instance().DebugOutput(
      "종목마스터(최소)|수신=%.0n|전체=%.0n",
      {static_cast<double>(ADataJA->size()), static_cast<double>(stocks.Count())}, true);
}

void TClientCore::ProcessStockItemChange(const json::array* ADataJA) {
  // The layout is [change kind, code, item array], and arrays with fewer than three elements are
  // dropped. Kinds other than add, update and remove fall through both branches.
  if (!ADataJA || ADataJA->size() < 3) return;
  const TItemChangeType kind = ItemChangeTypeOf(ReadInt(*ADataJA, 0));
  const std::string code = ReadStr(*ADataJA, 1);
  auto& stocks = TStockItems::Instance();
  if (IsAddOrUpdate(kind)) {
    // Existence is read before StockItem is called with true and the item array. Updated is sent
    // only when the code was held before that call, so a code first seen here gets no Updated
    // notice from this method.
    const bool existed = stocks.Exists(code);
    const json::array& item = ReadArray(*ADataJA, 2);
    TStockItemPtr s = stocks.StockItem(code, true, &item);
    if (s && existed) stocks.Updated(s);
  } else if (kind == TItemChangeType::icRemove) {
    stocks.Remove(code);
  }
}

void TClientCore::ProcessStockItemSimpleChange(const json::array* ADataJA) {
  if (!ADataJA || ADataJA->size() < 3) return;
  const TItemChangeType kind = ItemChangeTypeOf(ReadInt(*ADataJA, 0));
  const std::string code = ReadStr(*ADataJA, 1);
  auto& stocks = TStockItems::Instance();
  if (IsAddOrUpdate(kind)) {
    const json::array& item = ReadArray(*ADataJA, 2);
    // A held code is refreshed in place and reported with Updated. An unknown code gets a new item
    // tied to this collection, which is added with Add instead.
    if (TStockItemPtr s = stocks.Find(code)) {
      s->FromSimpleJA(&item);
      stocks.Updated(s);
    } else {
      auto created = std::make_shared<TStockItem>(code, &stocks);
      created->FromSimpleJA(&item);
      stocks.Add(created);
    }
  } else if (kind == TItemChangeType::icRemove) {
    stocks.Remove(code);
  }
}

// ---------------------------------------------------------------------------------------
// Per-stock updates

void TClientCore::ProcessCheData(const json::array* ADataJA) {
  TNetCheData che;
  // A missing or one-element array still goes on: the default-made tick is passed to UpdateCheData
  // and sent as a message.
  if (ADataJA && ADataJA->size() >= 2) {
    // The stock's index slot loads while the tick is read.
    if ((*ADataJA)[0].is_string()) TStockItems::Instance().Prefetch((*ADataJA)[0].get_string());
    che.FromJA(ADataJA);
  }
  TStockItems::Instance().UpdateCheData(che);
  TMessageManager::DefaultManager().SendMessage(TMsgCheDataRemote(che));
}

void TClientCore::ProcessDayCandles(const json::array* ADataJA) {
  // The layout is [code, candle array]; a second element that is not an array drops the command.
  if (!ADataJA || ADataJA->size() < 2) return;
  if (!(*ADataJA)[1].is_array()) return;
  TMsgDayCandles msg;
  msg.StockCode = ReadStr(*ADataJA, 0);
  msg.StockName = TStockItems::Instance().StockName(msg.StockCode);
  // The message points into the caller's array rather than copying it, so it is valid only as long
  // as that array lives. Delivery is synchronous, so handlers must read or copy the candles before
  // they return.
  msg.DayCandlesJA = &(*ADataJA)[1].get_array();
  TMessageManager::DefaultManager().SendMessage(msg);
}

void TClientCore::ProcessDayMAItems(const json::array* ADataJA) {
  if (!ADataJA) return;
  auto& ma = TDayMAItems::Instance();
  ma.FromJA(ADataJA);
  TMyDebug::Instance().DebugOutput("이평수신|Count=%d", {ma.Count()}, false, true,
                                   std::string("수신_이평"));
}

void TClientCore::ProcessDayMAItemChange(const json::array* ADataJA) {
  // Here the layout is [code, kind, item], with the code first, unlike the stock and supply change
  // commands.
  if (!ADataJA || ADataJA->size() < 3) return;
  const std::string code = ReadStr(*ADataJA, 0);
  const TItemChangeType kind = ItemChangeTypeOf(ReadInt(*ADataJA, 1));
  const json::array& item = ReadArray(*ADataJA, 2);
  // The item array needs two elements; only its second, read as an array, is loaded on add or
  // update.
  if (item.size() < 2) return;
  if (IsAddOrUpdate(kind))
    TDayMAItems::Instance().FromJA(code, &ReadArray(item, 1));
  else if (kind == TItemChangeType::icRemove)
    TDayMAItems::Instance().Remove(code);
}

void TClientCore::ProcessNewHighPriceData(const json::array* ADataJA) {
  if (!ADataJA || ADataJA->size() < 2) return;
  const std::string code = ReadStr(*ADataJA, 0);
  const json::array& dataJA = ReadArray(*ADataJA, 1);
  TNewHighPriceData data;
  data.FromJA(&dataJA);
  auto& stocks = TStockItems::Instance();
  // Only a changed record is stored and reported with Updated. The log line is written for every
  // matching item, changed or not, whenever logging is on.
  stocks.IterateItem(code, [&](const TStockItemPtr& AItem) {
    if (!AItem->NewHighPriceData().IsSame(data)) {
      AItem->SetNewHighPriceData(data);
      stocks.Updated(AItem);
    }
    // The record is written out as text only for a log that takes lines.
    if (!TMyLogEx::Instance().LogDisabled())
      TMyDebug::Instance().DebugOutput("%s|%s|%s", {AItem->StockName(), code, JsonWrite(dataJA)},
                                       false, true, std::string("신고가갱신"));
  });
}

void TClientCore::ProcessPrevDayCandle(const json::array* ADataJA) {
  if (!ADataJA || ADataJA->size() < 2) return;
  const std::string code = ReadStr(*ADataJA, 0);
  // The base price is optional: a two-element array gives 0.
  const int32_t stdPrice = ADataJA->size() >= 3 ? ReadInt(*ADataJA, 2) : 0;
  const json::array& candleJA = ReadArray(*ADataJA, 1);
  TStockItems::Instance().IterateItem(code, [&](const TStockItemPtr& AItem) {
    const auto& candle = AItem->PrevDayCandle();
    // Items without a previous-day candle object are skipped, with no log line.
    if (!candle) return;
    candle->FromChartJA(&candleJA);
    candle->SetStdPrice(stdPrice);
    TMyDebug::Instance().DebugOutput(
        "%s|%s|날짜=%s|기준가=%.0n",
        {code, AItem->StockName(),
         FormatDateTime("yyyymmdd", UnixToDateTime(static_cast<int64_t>(candle->T()), false)),
         static_cast<double>(stdPrice)},
        false, true, std::string("전일봉_수신완료"));
  });
}

void TClientCore::ProcessFinanceData(const json::array* ADataJA) {
  if (!ADataJA || ADataJA->size() < 2) return;
  const std::string code = ReadStr(*ADataJA, 0);
  const json::array& dataJA = ReadArray(*ADataJA, 1);
  auto& stocks = TStockItems::Instance();
  stocks.IterateItem(code, [&](const TStockItemPtr& AItem) {
    // Each matching item takes the finance array, runs its consecutive-loss check and is reported
    // with Updated. The stock-finance form below sends no Updated notice.
    AItem->UpdateFinanceData(&dataJA);
    AItem->CheckLogConsecutiveLoss();
    stocks.Updated(AItem);
  });
}

void TClientCore::ProcessStockFinanceData(const json::array* ADataJA) {
  if (!ADataJA || ADataJA->size() < 2) return;
  const std::string code = ReadStr(*ADataJA, 0);
  const json::array& dataJA = ReadArray(*ADataJA, 1);
  TStockItems::Instance().IterateItem(
      code, [&](const TStockItemPtr& AItem) { AItem->UpdateStockFinanceData(&dataJA); });
}

void TClientCore::ProcessStockSPItemUpdate(const json::array* ADataJA) {
  if (!ADataJA || ADataJA->size() < 2) return;
  const std::string code = ReadStr(*ADataJA, 0);
  const json::array& dataJA = ReadArray(*ADataJA, 1);
  TSPData data;
  data.FromJA(&dataJA);
  auto& stocks = TStockItems::Instance();
  stocks.IterateItem(code, [&](const TStockItemPtr& AItem) {
    // An unchanged record is skipped whole, with no message and no Updated. A changed one is
    // stored, announced with TMsgStockSPItemChanged, and then marked Updated.
    if (AItem->SPData().IsSame(data)) return;
    AItem->SetSPData(data);
    TMessageManager::DefaultManager().SendMessage(TMsgStockSPItemChanged(AItem));
    stocks.Updated(AItem);
  });
}

void TClientCore::ProcessItemValueChange(const json::array* ADataJA) {
  if (!ADataJA || ADataJA->size() < 3) return;
  const std::string code = ReadStr(*ADataJA, 0);
  const int32_t valueId = ReadInt(*ADataJA, 1);
  // Only value id 1 is handled; any other id is dropped with no log.
  if (valueId != 1) return;
  // The stock score.
  const json::array& dataJA = ReadArray(*ADataJA, 2);
  TStockScoreData data;
  data.FromJA(&dataJA);
  TStockItems::Instance().IterateItem(code, [&](const TStockItemPtr& AItem) {
    // IsChanged decides, and the message carries only the code, so handlers read the new score
    // from the item itself.
    if (!AItem->StockScoreData().IsChanged(data)) return;
    AItem->SetStockScoreData(data);
    TMessageManager::DefaultManager().SendMessage(TMsgStockScoreChanged(code));
  });
}

void TClientCore::ProcessUpdateStockItemStdPrice(const json::array* ADataJA) {
  if (!ADataJA || ADataJA->size() < 2) return;
  const std::string code = ReadStr(*ADataJA, 0);
  const int32_t price = ReadInt(*ADataJA, 1);
  // An empty code or a price of zero or less is ignored. The old base price is read before
  // UpdateStdPrice so that the log shows both values.
  if (code.empty() || price <= 0) return;
  TStockItems::Instance().IterateItem(code, [&](const TStockItemPtr& AItem) {
    const double old = static_cast<double>(AItem->StockData().SP);
    AItem->StockData().UpdateStdPrice(price);
    TMyDebug::Instance().DebugOutput(
        "=====>기준가변경|종목명=%s|종목코드=%s|신규기준가=%.0n|기존기준가=%.0n",
        {AItem->StockName(), code, static_cast<double>(price), old}, false, true,
        std::string("기준가변경"));
  });
}

// ---------------------------------------------------------------------------------------
// Supply/demand and the screening-logic lists

void TClientCore::ProcessSPItems(const json::array* ADataJA) {
  if (!ADataJA) return;
  auto& sp = TSPItems::Instance();
  sp.FromJA(ADataJA);
  sp.Save();
  TMyDebug::Instance().DebugOutput(
      "매매주체(수급)|수신=%.0n|전체=%.0n",
      {static_cast<double>(ADataJA->size()), static_cast<double>(sp.Count())}, true);
  TMessageManager::DefaultManager().SendMessage(TMsgSPItemsLoaded());
}

void TClientCore::ProcessSPItemChange(const json::array* ADataJA) {
  if (!ADataJA || ADataJA->size() < 3) return;
  // The layout is [kind, code, item]. An add or update passes only the parsed data, so the code
  // element is used only for removal.
  const TItemChangeType kind = ItemChangeTypeOf(ReadInt(*ADataJA, 0));
  const std::string code = ReadStr(*ADataJA, 1);
  if (IsAddOrUpdate(kind)) {
    TSPData data;
    data.FromJA(&ReadArray(*ADataJA, 2));
    TSPItems::Instance().AddOrUpdate(data);
  } else if (kind == TItemChangeType::icRemove) {
    TSPItems::Instance().Remove(code);
  }
}

namespace {

// Shared by the four logic-list change commands; TList must offer ItemFromJA, AddOrUpdate and
// Remove. The layout is [code, kind, item]: a remove needs only the first two elements, while an
// add or update without the third is dropped.
template <class TList>
void LogicItemChange(TList& AList, const json::array* ADataJA) {
  if (!ADataJA || ADataJA->size() < 2) return;
  const std::string code = ReadStr(*ADataJA, 0);
  const TItemChangeType kind = ItemChangeTypeOf(ReadInt(*ADataJA, 1));
  if (IsAddOrUpdate(kind)) {
    if (ADataJA->size() < 3) return;
    AList.AddOrUpdate(AList.ItemFromJA(ReadArray(*ADataJA, 2)));
  } else if (kind == TItemChangeType::icRemove) {
    AList.Remove(code);
  }
}

}  // namespace

void TClientCore::ProcessSPLogicItems(const json::array* ADataJA) {
  if (!ADataJA) return;
  auto& l = TSPLogicItems::Instance();
  // The four list loaders take the array by reference and log the count held after the load, not
  // the number of rows received.
  l.FromJA(*ADataJA);
  TMyDebug::Instance().DebugOutput("--------> 수급로직|수신|전체=%.0n",
                                   {static_cast<double>(l.Count())}, false, true,
                                   std::vector<std::string>{"", "수급주문"});
}

void TClientCore::ProcessVPLogicItems(const json::array* ADataJA) {
  if (!ADataJA) return;
  auto& l = TVPLogicItems::Instance();
  l.FromJA(*ADataJA);
  TMyDebug::Instance().DebugOutput("--------> 차트급소|수신|전체=%.0n",
                                   {static_cast<double>(l.Count())}, false, true,
                                   std::vector<std::string>{"", "차트급소"});
}

void TClientCore::ProcessCRRankLogicItems(const json::array* ADataJA) {
  if (!ADataJA) return;
  auto& l = TCRRankLogicItems::Instance();
  l.FromJA(*ADataJA);
  TMyDebug::Instance().DebugOutput("======> 상승률 상위 100종목|수신|Count=%d", {l.Count()}, false,
                                   true, std::vector<std::string>{""});
}

void TClientCore::ProcessVolRankLogicItems(const json::array* ADataJA) {
  if (!ADataJA) return;
  auto& l = TVolRankLogicItems::Instance();
  l.FromJA(*ADataJA);
  TMyDebug::Instance().DebugOutput("======> 거래량 상위 100종목|수신|Count=%d", {l.Count()}, false,
                                   true, std::vector<std::string>{"", "VolRank"});
}

void TClientCore::ProcessSPLogicItemChange(const json::array* ADataJA) {
  LogicItemChange(TSPLogicItems::Instance(), ADataJA);
}
void TClientCore::ProcessVPLogicItemChange(const json::array* ADataJA) {
  LogicItemChange(TVPLogicItems::Instance(), ADataJA);
}
void TClientCore::ProcessCRRankLogicItemChange(const json::array* ADataJA) {
  LogicItemChange(TCRRankLogicItems::Instance(), ADataJA);
}
void TClientCore::ProcessVolRankLogicItemChange(const json::array* ADataJA) {
  LogicItemChange(TVolRankLogicItems::Instance(), ADataJA);
}

// ---------------------------------------------------------------------------------------
// Reference lists

void TClientCore::ProcessWhiteCL(const json::array* ADataJA) {
  if (!ADataJA) return;
  TWhiteCL::Instance().FromJA(ADataJA);
}

void TClientCore::ProcessBlackList(const json::array* ADataJA) {
  TBlackList::Instance().FromJA(ADataJA);
}

void TClientCore::ProcessStockThemes(const json::array* ADataJA) {
  if (!ADataJA) return;
  auto& themes = TStockThemesCore::Instance();
  themes.FromJA(ADataJA);
  TMyDebug::Instance().DebugOutput(
      "--------> 테마|수신|테마그룹=%d|테마=%d|테마종목=%d",
      {themes.ThemeGroupCount(), themes.ThemeCount(), themes.ThemeStockCount()}, false, true,
      std::vector<std::string>{"", "테마"});
}

// ---------------------------------------------------------------------------------------
// System commands

void TClientCore::ProcessClearData(const json::array*, const std::string&, const std::string&) {
  // TMsgClearData goes out before ClearItems, so its handlers run while the items are still held.
  TMessageManager::DefaultManager().SendMessage(TMsgClearData());
  ClearItems();
  TMyDebug::Instance().DebugOutput("======> 데이터 초기화 수신/실행", {}, false, true,
                                   std::vector<std::string>{"", "초기화"});
}

void TClientCore::ProcessTerminateApp(const json::array* ADataJA) {
  // A missing array counts as an empty one: the order to end still holds.
  if (ADataJA && !ADataJA->empty()) {
    const std::string text = ReadStr(*ADataJA, 0);
    TMyDebug::Instance().DebugOutput("클라이언트 종료|Msg=%s", {text}, false, true,
                                     std::vector<std::string>{"", "SYSTEM"});
    // Plain text: the box never renders server text as rich text.
    if (!text.empty()) TMyMessageDlg::MessageDlg(text, "알림", 3000);
  }
  // The terminate hook runs whether or not any text came, but only when one is set.
  if (auto& hook = ApplicationTerminate()) hook();
}

void TClientCore::ProcessPush(const json::array* ADataJA) {
  // With no array there is no push message.
  if (!ADataJA) return;
  TPushData push;
  push.FromJA(ADataJA);
  TMsgPush::SendMsg(push.Title, push.DataText);
}

void TClientCore::ProcessTimeResp(const json::array* ADataJA) {
  // The layout is [server time, local send time]; the server time is only logged.
  if (!ADataJA || ADataJA->size() < 2) return;
  const TDateTime server = ReadDateTime(*ADataJA, 0);
  const TDateTime sent = ReadDateTime(*ADataJA, 1);
  const TDateTime now = Now();
  // Days are turned into milliseconds and truncated. For example, now minus sent of 0.0000125 days
  // gives 0.0000125 × 86,400,000 = 1080.
  const double diff = std::trunc((now - sent) * 24 * 60 * 60 * 1000);
  TMyDebug::Instance().DebugOutput(
      "========> 시간|서버=%s|로컬전송시간=%s|로컬현재시간=%s|Diff=%.0n",
      {DateTimeText(server), DateTimeText(sent), DateTimeText(now), diff}, true);
}

void TClientCore::ProcessTimeAlarm(const json::array* ADataJA) {
  // All five elements [type, alarm time, server time, diff seconds, text] must be present, and
  // they are only written to the log.
  if (!ADataJA || ADataJA->size() < 5) return;
  const int32_t type = ReadInt(*ADataJA, 0);
  const TDateTime alarm = ReadDateTime(*ADataJA, 1);
  const TDateTime server = ReadDateTime(*ADataJA, 2);
  const int32_t diffSec = ReadInt(*ADataJA, 3);
  const std::string text = ReadStr(*ADataJA, 4);
  TMyDebug::Instance().DebugOutput("AlarmType=%d|AlarmTime=%s|ServerTime=%s|LDiffSec=%d|Text=%s",
                                   {type, DateTimeText(alarm), DateTimeText(server), diffSec, text},
                                   true);
}

void TClientCore::ProcessMarketTime(const json::array* ADataJA) {
  if (!ADataJA || ADataJA->size() < 3) return;
  // The integer is cut to its low byte before the cast, so 258 would become 2.
  const auto type = static_cast<TMarketTimeType>(static_cast<uint8_t>(ReadInt(*ADataJA, 0)));
  const TDateTime server = ReadDateTime(*ADataJA, 1);
  TMarketTimeData data;
  data.FromJA(&ReadArray(*ADataJA, 2));
  auto& g = TGlobalData::Instance();
  // TGlobalData is updated before the message goes out, so handlers that read it see the new type,
  // time and data.
  g.SetMarketTimeType(type);
  g.SetMarketTimeServerTime(server);
  g.SetMarketTimeData(data);
  TMessageManager::DefaultManager().SendMessage(TMsgMarketTimeType(type, server, data));
  TMyDebug::Instance().DebugOutput(
      "=======> 마켓시간|TimeTypeName=%s|TimeType=%d|ServerTime=%s|TimeData=%s",
      {ToString(type), static_cast<int>(type), DateTimeText(server), data.ToJson()}, false, true,
      std::vector<std::string>{"", "마켓타임"});
}

// ---------------------------------------------------------------------------------------
// Generic data items

namespace {

struct TDataItemOps {
  std::function<void(const json::array&)> R;
  std::function<void(TItemChangeType, const json::array&, const std::string&)> Change;
  std::function<void(const json::array&)> I;
  std::function<int32_t()> Count;
  std::function<std::string()> Name;
};

// A196: 'E' explicit change, 'C' the collection's own change, '-' none.
template <class G>
TDataItemOps MakeOps(G AGet, bool A192, char A196, bool A198) {
  TDataItemOps o;
  if (A192) o.R = [AGet](const json::array& A) { AGet().FromJA(A); };
  if (A196 == 'E')
    o.Change = [AGet](TItemChangeType AKind, const json::array& A, const std::string& AKey) {
      auto& c = AGet();
      if (IsAddOrUpdate(AKind))
        c.AddOrUpdate(c.ItemFromJA(A));
      else if (AKind == TItemChangeType::icRemove)
        c.Remove(AKey);
    };
  else if (A196 == 'C')
    o.Change = [AGet](TItemChangeType AKind, const json::array& A, const std::string& AKey) {
      // 'C' rows hand the whole change, key included, to the collection's own ProcessItemChange.
      // 'E' rows call AddOrUpdate and Remove directly from the closure above.
      AGet().ProcessItemChange(AKind, A, AKey);
    };
  if (A198) o.I = [AGet](const json::array& A) { AGet().ProcessItem(A, true); };
  o.Count = [AGet] { return AGet().Count(); };
  o.Name = [AGet] { return AGet().DataName(); };
  return o;
}

const std::unordered_map<int32_t, TDataItemOps>& DataItemTable() {
  // Unlike Entries, rows are added with emplace, so an id listed twice keeps its first row.
  static const std::unordered_map<int32_t, TDataItemOps> table = [] {
    std::unordered_map<int32_t, TDataItemOps> t;
    auto add = [&t](int32_t AId, TDataItemOps AOps) { t.emplace(AId, std::move(AOps)); };
    add(15, MakeOps([]() -> auto& { return TVolRankLogicItems::Instance(); }, true, '-', false));
    add(16, MakeOps([]() -> auto& { return TDailySPItems::Instance(); }, true, 'E', false));
    add(22, MakeOps([]() -> auto& { return TStockScoreTotalItems::Instance(); }, true, 'E', false));
    add(24, MakeOps([]() -> auto& { return TStockScoreChartItems::Instance(); }, true, 'E', false));
    add(26, MakeOps([]() -> auto& { return TStockScoreSPItems::Instance(); }, true, 'E', false));
    add(28, MakeOps([]() -> auto& { return TStockScoreChangeItems::Instance(); }, true, 'E', false));
    // One collection type serves three ids through three separate instances.
    add(30, MakeOps([]() -> auto& { return TTopSPItems::InstanceFK(); }, true, 'C', false));
    add(32, MakeOps([]() -> auto& { return TTopSPItems::InstanceF(); }, true, 'C', false));
    add(34, MakeOps([]() -> auto& { return TTopSPItems::InstanceK(); }, true, 'C', false));
    add(39, MakeOps([]() -> auto& { return TCorpPerfItems::InstanceYear(); }, true, 'E', false));
    add(40, MakeOps([]() -> auto& { return TCorpPerfItems::InstanceQuarter(); }, true, 'E', false));
    add(60, MakeOps([]() -> auto& { return TExpertItems::Instance(); }, true, 'E', false));
    // With no full-list loader, a 192 for 66 or 100 is passed on to the shared core by
    // ProcessDataItems.
    add(66, MakeOps([]() -> auto& { return TStockCompItems::Instance(); }, false, 'E', false));
    add(80, MakeOps([]() -> auto& { return TCompositeIndexChartItems::InstanceKospi(); }, true, 'E', false));
    add(82, MakeOps([]() -> auto& { return TCompositeIndexChartItems::InstanceKosdaq(); }, true, 'E', false));
    add(90, MakeOps([]() -> auto& { return TCompositeIndexItems::Instance(); }, true, 'E', false));
    add(100, MakeOps([]() -> auto& { return TSPDetailItems::Instance(); }, false, 'E', false));
    // 102 has neither R nor Change. Its 196 and 198 are handled by id before the table is looked
    // up, and its 192 goes to the shared core.
    add(102, MakeOps([]() -> auto& { return TExtChartItems::Instance(); }, false, '-', false));
    add(106, MakeOps([]() -> auto& { return TPcAdItems::Instance(); }, true, 'E', false));
    add(108, MakeOps([]() -> auto& { return TUpjongItems::Instance(); }, true, 'C', false));
    add(120, MakeOps([]() -> auto& { return TDailyJisuSPItems::Instance(); }, true, 'C', false));
    add(136, MakeOps([]() -> auto& { return TSearchKeywordHistoryItems::Instance(); }, true, 'C', false));
    add(140, MakeOps([]() -> auto& { return TTopDeclineStockItems::Instance(); }, true, 'C', false));
    add(142, MakeOps([]() -> auto& { return TExecutivesItems::Instance(); }, true, 'C', true));
    add(144, MakeOps([]() -> auto& { return TMajorStockHolderItems::Instance(); }, true, 'C', true));
    add(150, MakeOps([]() -> auto& { return TPerfGoldLogicItems::Instance(); }, true, 'C', true));
    add(152, MakeOps([]() -> auto& { return TPFTurnAroundLogicItems::Instance(); }, true, 'C', true));
    add(154, MakeOps([]() -> auto& { return TTopBizProfitsItems::Instance(); }, true, 'C', true));
    add(156, MakeOps([]() -> auto& { return TRealtimeVIItems::Instance(); }, true, 'C', true));
    add(160, MakeOps([]() -> auto& { return TTopMarketCapItems::InstanceAll(); }, true, 'C', true));
    add(162, MakeOps([]() -> auto& { return TTopMarketCapItems::InstanceKospi(); }, true, 'C', true));
    add(164, MakeOps([]() -> auto& { return TTopMarketCapItems::InstanceKosdaq(); }, true, 'C', true));
    add(200, MakeOps([]() -> auto& { return TTodayCompIndexItems::Instance(); }, true, 'C', true));
    add(202, MakeOps([]() -> auto& { return TStockIndexDataItems::InstanceKospi(); }, true, 'C', true));
    add(204, MakeOps([]() -> auto& { return TStockIndexDataItems::InstanceKosdaq(); }, true, 'C', true));
    add(226, MakeOps([]() -> auto& { return TTotalPickUpItems::Instance(); }, true, 'C', true));
    add(510, MakeOps([]() -> auto& { return TMChartDataItems::InstanceKospi(); }, true, 'C', true));
    add(512, MakeOps([]() -> auto& { return TMChartDataItems::InstanceKosdaq(); }, true, 'C', true));
    return t;
  }();
  return table;
}

// Both ranges are inclusive and are tested before the table, so an id inside them never reaches
// DataItemTable.
bool IsHPriceId(int32_t AId) { return AId >= 110 && AId <= 117; }
bool IsUpjongChartId(int32_t AId) { return AId >= 10000 && AId <= 20000; }

}  // namespace

void TClientCore::ProcessDataItems(const json::array* ADataJA, const std::string& AToChannelId,
                                   const std::string& AFromChannelId) {
  // The layout is [data id, item array]; fewer than two elements are dropped.
  if (!ADataJA || ADataJA->size() < 2) return;
  const int32_t dataId = ReadInt(*ADataJA, 0);
  const json::array& items = ReadArray(*ADataJA, 1);
  std::string dataName;
  int32_t count = 0;
  if (IsHPriceId(dataId)) {
    // An id without a price list leaves the name empty and the count 0, but the log line is still
    // written.
    if (THPriceItems* l = THPriceItemsCore::Instance().Items(dataId)) {
      l->FromJA(items);
      dataName = l->DataName();
      count = l->Count();
    }
  } else if (IsUpjongChartId(dataId)) {
    // The chart list is found or made by AddOrUpdate; the log name stays empty for these ids.
    if (TCompositeIndexChartItems* l = TUpjongChartCore::Instance().AddOrUpdate(dataId)) {
      l->FromJA(items);
      count = l->Count();
    }
  } else {
    const auto& table = DataItemTable();
    const auto it = table.find(dataId);
    // Ids missing from the table, or listed without a full loader, go to the shared core, and the
    // log then shows an empty name and a count of 0.
    if (it != table.end() && it->second.R) {
      it->second.R(items);
      // The two chart lists are saved after each full load.
      if (dataId == 510 || dataId == 512) TMChartDataItems::GetMChartDataItems(dataId)->Save();
      dataName = it->second.Name();
      count = it->second.Count();
    } else {
      TClientCoreShared::Instance().ProcessDataItems(dataId, items, AToChannelId, AFromChannelId);
    }
  }
  // Data.Count is the array's length; Count is what the collection holds afterwards.
  TMyDebug::Instance().DebugOutput(
      "======> 데이터 수신|DataName=%s|DataId=%d|Data.Count=%d|Count=%d",
      {dataName, dataId, static_cast<int64_t>(items.size()), count}, false, true, TagsGeneric);
}

void TClientCore::ProcessDataItemChange(const json::array* ADataJA, const std::string&,
                                        const std::string&) {
  // The layout is [data id, item id, change kind, item]; fewer than four elements are dropped.
  if (!ADataJA || ADataJA->size() < 4) return;
  const int32_t dataId = ReadInt(*ADataJA, 0);
  const std::string itemId = ReadStr(*ADataJA, 1);
  const TItemChangeType kind = ItemChangeTypeOf(ReadInt(*ADataJA, 2));
  const json::array& item = ReadArray(*ADataJA, 3);
  if (IsHPriceId(dataId)) {
    THPriceItemsCore::Instance().ProcessItemChange(dataId, kind, item, itemId);
    return;
  }
  if (IsUpjongChartId(dataId)) {
    TUpjongChartCore::Instance().ProcessItemChange(dataId, kind, item, itemId);
    return;
  }
  // An add or update for 102 is parsed and sent as a message but not stored; only a removal
  // changes the collection.
  if (dataId == 102) {
    auto& ext = TExtChartItems::Instance();
    if (IsAddOrUpdate(kind))
      TMessageManager::DefaultManager().SendMessage(TMsgExtChartItemReceived(
          std::make_shared<const TExtChartValues>(ext.ItemFromJA(item))));
    else if (kind == TItemChangeType::icRemove)
      ext.Remove(itemId);
    return;
  }
  const auto& table = DataItemTable();
  const auto it = table.find(dataId);
  // Unlike the full-list and single-item paths, an unknown id or one without a change operation,
  // such as 15, is dropped here rather than passed to the shared core.
  if (it == table.end() || !it->second.Change) return;
  it->second.Change(kind, item, itemId);
  if (dataId == 90 && IsAddOrUpdate(kind))
    TMyDebug::Instance().DebugOutput("업종지수|%s", {JsonWrite(item)}, false, true,
                                     std::string("업종지수"));
  if (dataId == 150 || dataId == 152)
    TMyDebug::Instance().DebugOutput(
        "======> 데이터 수신|Item|DataId=%d|DataName=%s|ItemId=%s|ChangeType=%d|%s",
        {dataId, std::string_view(), itemId, static_cast<int>(kind), JsonWrite(item)}, false,
        true, std::string("범용데이터"));
  // The two chart lists are re-sorted after each change of theirs.
  if (dataId == 510 || dataId == 512) TMChartDataItems::GetMChartDataItems(dataId)->SortEx();
}

void TClientCore::ProcessDataItem(const json::array* ADataJA, const std::string& AToChannelId,
                                  const std::string& AFromChannelId) {
  // The layout is [data id, item id, item, extra integer]; the extra value is only logged here or
  // passed on to the shared core.
  if (!ADataJA || ADataJA->size() < 4) return;
  const int32_t dataId = ReadInt(*ADataJA, 0);
  const std::string itemId = ReadStr(*ADataJA, 1);
  const json::array& item = ReadArray(*ADataJA, 2);
  const int32_t extraI = ReadInt(*ADataJA, 3);
  auto& mm = TMessageManager::DefaultManager();
  auto& dbg = TMyDebug::Instance();
  // These four ids are handled in place: each is parsed, stored (except 102), announced and
  // logged, and returns before the table is looked up.
  switch (dataId) {
    case 16: {
      auto& c = TDailySPItems::Instance();
      const auto data = c.ItemFromJA(item);
      c.AddOrUpdate(data);
      mm.SendMessage(TMsgStockDailySPReceived(data.FStockCode));
      dbg.DebugOutput("======> 일별수급|수신완료|Count=%d|ExtraI=%d", {c.Count(), extraI}, true);
      return;
    }
    case 39:
    case 40: {
      // One block serves both periods; the id picks the instance, the message type and the log
      // text.
      auto& c = dataId == 39 ? TCorpPerfItems::InstanceYear() : TCorpPerfItems::InstanceQuarter();
      const auto data = c.ItemFromJA(item);
      c.AddOrUpdate(data);
      if (dataId == 39) {
        mm.SendMessage(TMsgCorpPerfYrItemReceived(data.FStockCode));
        dbg.DebugOutput("======> 기업실적(연간)|수신완료|Count=%d|ExtraI=%d", {c.Count(), extraI},
                        true);
      } else {
        mm.SendMessage(TMsgCorpPerfQtItemReceived(data.FStockCode));
        dbg.DebugOutput("======> 기업실적(분기)|수신완료|Count=%d|ExtraI=%d", {c.Count(), extraI},
                        true);
      }
      return;
    }
    case 100: {
      auto& c = TSPDetailItems::Instance();
      // Made shared and const so the message and all its handlers use one object; the collection
      // is updated from the same object.
      auto data = std::make_shared<const TSPDetails>(c.ItemFromJA(item));
      c.AddOrUpdate(*data);
      mm.SendMessage(TMsgSPDetailReceived(data));
      dbg.DebugOutput("======> 상세수급|수신|%s|%s|DataCount=%d|ExtraI=%d",
                      {data->StockCode, TStockItems::Instance().StockName(data->StockCode),
                       static_cast<int64_t>(data->Arrays.size()), extraI},
                      true);
      return;
    }
    case 102: {
      // 102 is parsed and announced but never stored on this path.
      auto data = std::make_shared<const TExtChartValues>(TExtChartItems::Instance().ItemFromJA(item));
      mm.SendMessage(TMsgExtChartItemReceived(data));
      dbg.DebugOutput("======> 기타차트|수신|%s|%s|DataCount=%d|ExtraI=%d",
                      {data->StockCode, TStockItems::Instance().StockName(data->StockCode),
                       static_cast<int64_t>(data->Arrays.size()), extraI},
                      true);
      return;
    }
    default:
      break;
  }
  // Price and sector-chart ids skip the table and go straight to the shared core, as do ids
  // without an item operation.
  if (!IsHPriceId(dataId) && !IsUpjongChartId(dataId)) {
    const auto& table = DataItemTable();
    const auto it = table.find(dataId);
    if (it != table.end() && it->second.I) {
      it->second.I(item);
      return;
    }
  }
  TClientCoreShared::Instance().ProcessDataItem(dataId, itemId, item, extraI, AToChannelId,
                                                AFromChannelId);
}

}  // namespace vantora
