/*
 * Implements the chart-capture collection on the generic keyed collection. Each entry is a
 * two-element array keyed by its stock code, and the base class is handed lambdas for the key,
 * writing, reading, change announcement and equality. Changes, update brackets and loads go out as
 * this collection's own message classes through the default message manager.
 */
#include "Data.VPLogicItems.h"

#include "Platform.BaseFolder.h"
#include "Platform.JsonRead.h"

namespace vantora {

TVPLogicData TVPLogicData::FromJA(const json::array& AJA) {
  TVPLogicData r;
  // An array with fewer than two elements yields a default record with an empty stock code.
  if (AJA.size() < 2) return r;
  r.FStockCode = ReadStr(AJA, 0);
  r.FLogicResult.FromJA(&ReadArray(AJA, 1));
  return r;
}

void TVPLogicData::ToJA(json::array& AJA) const {
  AJA.emplace_back(FStockCode);
  AJA.push_back(FLogicResult.ToJA());
}

bool TVPLogicData::IsSame(const TVPLogicData& AData) const {
  // Only the code and the logic result are compared; the delete timestamp plays no part.
  return FStockCode == AData.FStockCode && FLogicResult.IsSame(AData.FLogicResult);
}

TVPLogicItems::TVPLogicItems()
    : TCustomItems<TVPLogicData>(
          kDataId, "차트급소", [](const TVPLogicData& AData) { return AData.FStockCode; },
          [](const TVPLogicData& AData, json::array& AJA) { AData.ToJA(AJA); },
          [](const json::array& AJA) { return TVPLogicData::FromJA(AJA); },
          [this](TItemChangeType AChangeType, const TItemPtr& AItem) {
            // Routes the base class's change events to this class's message.
            SendMsgItemChange(AChangeType, AItem);
          },
          [](const TVPLogicData& A, const TVPLogicData& B) { return A.IsSame(B); }, -1) {
  SetFileName(DataFolder() / "VPLogic.json");
}

// The remaining items are announced while this class's overrides still exist.
TVPLogicItems::~TVPLogicItems() { DestroyItems(); }

void TVPLogicItems::SendMsgItemChange(TItemChangeType AChangeType, const TItemPtr& AItem) {
  TMsgVPLogicItemChange msg;
  // A null item still sends a message, with an empty stock code.
  if (AItem) msg.StockCode = AItem->Data().FStockCode;
  msg.ChangeType = AChangeType;
  msg.Item = AItem;
  TMessageManager::DefaultManager().SendMessage(msg);
}

void TVPLogicItems::BeginUpadate() {
  TMessageManager::DefaultManager().SendMessage(TMsgVPLogicItemsBeginUpdate());
}

void TVPLogicItems::EndUpdate() {
  TMessageManager::DefaultManager().SendMessage(TMsgVPLogicItemsEndUpdate());
}

void TVPLogicItems::SendMsgItemsLoaded() {
  TMessageManager::DefaultManager().SendMessage(TMsgVPLogicItemsLoaded());
}

}  // namespace vantora
