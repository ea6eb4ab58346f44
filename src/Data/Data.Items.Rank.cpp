/*
 * Defines the change-rate ranking, daily supply and demand per stock, the stock score lists and
 * the supply top lists on the generic item collection. The change-rate ranking uses the plain
 * collection and sends its own messages from its change callback. A daily supply item keeps day
 * rows newest first, capped at MaxDays. AddOrUpdateFromSPData can refresh an item's newest row
 * from a live quote, but it never creates an item. The four score lists share one template codec,
 * and the top lists store only stock codes.
 */
#include "Data.Items.Rank.h"

#include <algorithm>

#include "Data.SPItems.h"
#include "Platform.BaseFolder.h"
#include "Platform.JsonWriter.h"
#include "Utils.MyDebug.h"

namespace vantora {

// --- change-rate ranking

TCRRankLogicItems::TCRRankLogicItems()
    : TCustomItems<TCRRankLogicData>(
          14, "상승률 상위 100종목", [](const TCRRankLogicData& D) { return D.FStockCode; },
          [](const TCRRankLogicData& D, json::array& A) {
            A.push_back(json::string(D.FStockCode));
          },
          [](const json::array& A) {
            TCRRankLogicData D;
            if (!A.empty()) D.FStockCode = ReadStr(A, 0);
            return D;
          },
          [this](TItemChangeType AChangeType, const TItemPtr& AItem) {
            // The callback reaches this object's SendMsgItemChange through the captured this.
            SendMsgItemChange(AChangeType, AItem);
          },
          [](const TCRRankLogicData& A, const TCRRankLogicData& B) {
            return A.FStockCode == B.FStockCode;
          }) {
  SetFileName(DataFolder() / "CRRankLogic.json");
}

void TCRRankLogicItems::SendMsgItemChange(TItemChangeType AChangeType, const TItemPtr& AItem) {
  // Updates send no message, so listeners only hear about the other change types, and a null item
  // sends an empty stock code.
  if (AChangeType == TItemChangeType::icUpdate) return;
  TMsgCRRankLogicItemChange msg;
  msg.StockCode = AItem ? AItem->Data().FStockCode : std::string();
  msg.ChangeType = AChangeType;
  msg.Item = AItem;
  TMessageManager::DefaultManager().SendMessage(msg);
}

void TCRRankLogicItems::BeginUpadate() {
  // Begin and end messages let listeners group the changes sent between them.
  TMessageManager::DefaultManager().SendMessage(TMsgCRRankLogicItemsBeginUpdate());
}

void TCRRankLogicItems::EndUpdate() {
  TMessageManager::DefaultManager().SendMessage(TMsgCRRankLogicItemsEndUpdate());
}

void TCRRankLogicItems::SendMsgItemsLoaded() {
  TMessageManager::DefaultManager().SendMessage(TMsgCRRankLogicItemsLoaded());
}

// --- daily supply and demand

void TDailySPData::Sort(bool& AChanged) {
  AChanged = false;
  // Rows are ordered newest first by T, and stable_sort keeps rows with equal T in their previous
  // order.
  std::stable_sort(FSPArray.begin(), FSPArray.end(),
                   [](const TSPSimple& A, const TSPSimple& B) { return A.T > B.T; });
  // Only the oldest row is removed per call, so MaxDays + 1 rows become MaxDays rows.
  if (FSPArray.size() > MaxDays) {
    FSPArray.pop_back();
    AChanged = true;
  }
}

void TDailySPData::UpdateLatest(const TSPSimple& ASPSimple, bool& AChanged) {
  AChanged = false;
  // The front row must be the newest, so Sort has to run first, and an update for a new day is not
  // appended.
  if (FSPArray.empty()) return;
  TSPSimple& first = FSPArray.front();
  if (!IsSameDay(first.T, ASPSimple.T) || !first.IsChanged(ASPSimple)) return;
  first = ASPSimple;
  AChanged = true;
}

namespace {

bool DailySPIsSame(const TDailySPData& A, const TDailySPData& B) {
  if (A.FStockCode != B.FStockCode || A.FSPArray.size() != B.FSPArray.size()) return false;
  // Only the code, the row count and the two end rows are compared, so a change in a middle row
  // counts as the same.
  if (A.FSPArray.empty()) return true;
  return A.FSPArray.front().IsSame(B.FSPArray.front()) &&
         A.FSPArray.back().IsSame(B.FSPArray.back());
}

TDailySPData DailySPFromJA(const json::array& A) {
  TDailySPData D;
  if (A.size() >= 2) {
    D.FStockCode = ReadStr(A, 0);
    // Not an array: the error reaches the caller of the collection operation.
    const json::array& days = ReadArray(A, 1);
    // The array is sized to the incoming row count before the rows are read.
    D.SetLengnthArray(days.size());
    try {
      for (size_t i = 0; i < days.size(); ++i) D.FSPArray[i].FromJA(ReadArray(days, i));
    } catch (const std::exception& E) {
      // A bad row clears every row but keeps the stock code.
      D.FSPArray.clear();
      TMyDebug::Instance().DebugOutput("TDailySPItems.DoItemFromJAFunc|Exception=%s|%s",
                                       {LogSafeText(E.what()), LogSafeText(JsonWrite(days))}, true,
                                       true, "Exception");
    }
  }
  bool changed = false;
  // Sorting orders the rows newest first and trims them to MaxDays, and the changed flag is not
  // used here.
  D.Sort(changed);
  return D;
}

void DailySPToJA(const TDailySPData& D, json::array& A) {
  // With no rows nothing is written, so reading that array back gives an item with no code.
  if (D.FSPArray.empty()) return;
  A.push_back(json::string(D.FStockCode));
  json::array days;
  days.reserve(D.FSPArray.size());
  for (const auto& day : D.FSPArray) days.push_back(day.ToJA());
  A.push_back(std::move(days));
}

}  // namespace

TDailySPItems::TDailySPItems()
    : TCustomItemsWithMsg<TDailySPData>(
          16, "일자별 수급", [](const TDailySPData& D) { return D.FStockCode; }, DailySPToJA,
          DailySPFromJA, [](TItemChangeType, const TItemPtr&) {}, DailySPIsSame) {
  SetFileName(DataFolder() / "DailySP.json");
}

TDailySPItems::TItemPtr TDailySPItems::AddOrUpdateFromSPData(const TSPData& ASPData) {
  TItemPtr item;
  bool changed = false;
  {
    // The item is changed under the lock, and Updated is called only after the lock is released.
    std::lock_guard g(FLock);
    item = Item(ASPData.S);
    // A missing item, or one without day rows, is returned unchanged (null when absent), so this
    // never creates an item.
    if (!item || item->Data().FSPArray.empty()) return item;
    TSPSimple simple;
    simple.FromSPData(ASPData);
    if (!simple.IsValid()) return item;
    // Only a same-day, changed quote replaces the newest row, and the re-sort then restores
    // newest-first order.
    item->Data().UpdateLatest(simple, changed);
    if (changed) {
      bool trimmed = false;
      item->Data().Sort(trimmed);
    }
  }
  if (changed) Updated(item);
  return item;
}

TDailySPItems::TItemPtr TDailySPItems::AddOrUpdateFromSPData(
    const std::shared_ptr<TSPItem>& ASPItem) {
  // A null item yields nullptr without any lookup.
  if (!ASPItem) return nullptr;
  return AddOrUpdateFromSPData(ASPItem->Data());
}

void TDailySPItems::ItemToJAEx(const std::string& AStockCode, json::array& AResultJA,
                               int32_t /*AMaxCount*/) const {
  // AMaxCount is unused, so the whole item is always written.
  ItemToJA(AStockCode, AResultJA);
}

// --- stock scores

template <class TData>
TStockScoreRankItems<TData>::TStockScoreRankItems(int32_t ADataId, const std::string& ADataName,
                                                  const std::string& AFileName)
    : TCustomItemsWithMsg<TData>(
          ADataId, ADataName, [](const TData& D) { return D.StockCode; },
          [](const TData& D, json::array& A) {
            A.push_back(json::string(D.StockCode));
            // The array is [StockCode, Idx], and the reader below still accepts it without Idx.
            A.push_back(static_cast<int64_t>(D.Idx));
          },
          [](const json::array& A) {
            TData D;
            if (!A.empty()) D.StockCode = ReadStr(A, 0);
            if (A.size() >= 2) D.Idx = ReadInt(A, 1);
            return D;
          },
          [](TItemChangeType, const typename TCustomItemsWithMsg<TData>::TItemPtr&) {},
          [](const TData& A, const TData& B) { return A.StockCode == B.StockCode; }) {
  // The base class depends on TData, so SetFileName has to be reached through this->.
  this->SetFileName(DataFolder() / AFileName);
}

// These explicit instantiations compile the template body in this file for the four score types.
template class TStockScoreRankItems<TStockScoreTotalData>;
template class TStockScoreRankItems<TStockScoreChartData>;
template class TStockScoreRankItems<TStockScoreSPData>;
template class TStockScoreRankItems<TStockScoreChangeData>;

// Data ids are 22, 24, 26 and 28, each with its own fixed file.
TStockScoreTotalItems::TStockScoreTotalItems()
    : TStockScoreRankItems(22, "종합점수", "StockScoreTotal.json") {}
TStockScoreChartItems::TStockScoreChartItems()
    : TStockScoreRankItems(24, "차트점수", "StockScoreChart.json") {}
TStockScoreSPItems::TStockScoreSPItems()
    : TStockScoreRankItems(26, "수급점수", "StockScoreSP.json") {}
TStockScoreChangeItems::TStockScoreChangeItems()
    : TStockScoreRankItems(28, "급상승", "StockScoreChange.json") {}

// --- supply/demand top lists

TTopSPItems::TTopSPItems(int32_t ADataId, const std::string& ADataName, int32_t /*AMaxCount*/)
    : TCustomItemsWithMsg<TTopSPData>(
          ADataId, ADataName, [](const TTopSPData& D) { return D.StockCode; },
          [](const TTopSPData& D, json::array& A) { A.push_back(json::string(D.StockCode)); },
          [](const json::array& A) {
            // An empty array gives an item with an empty stock code.
            TTopSPData D;
            if (!A.empty()) D.StockCode = ReadStr(A, 0);
            return D;
          },
          [](TItemChangeType, const TItemPtr&) {},
          [](const TTopSPData& A, const TTopSPData& B) { return A.StockCode == B.StockCode; }) {
  // The file is named by data id, and AMaxCount is unused.
  SetFileName(DataFolder() / (std::to_string(ADataId) + ".json"));
}

}  // namespace vantora
