/*
 * Serializes supply-and-demand logic entries as three-element arrays and plugs them into the
 * generic TCustomItems collection. The collection is given callbacks for key, write, read, change
 * and compare, and it keeps its data in data/splogic.json. Item changes, the update bracket and
 * the loaded notice are each turned into one of this module's own message classes. These are sent
 * through the default message manager.
 */
#include "Data.SPLogicItems.h"

#include "Platform.BaseFolder.h"
#include "Platform.JsonRead.h"

namespace vantora {

TSPLogicData TSPLogicData::FromJA(const json::array& AJA) {
  TSPLogicData r;
  if (AJA.size() < 3) return r;
  r.FStockCode = ReadStr(AJA, 0);
  // Elements are read by position: 0 the code, 1 the supply/demand array, 2 the logic result.
  r.FSPData.FromJA(&ReadArray(AJA, 1));
  r.FLogicResult.FromJA(&ReadArray(AJA, 2));
  return r;
}

void TSPLogicData::ToJA(json::array& AJA) const {
  AJA.emplace_back(FStockCode);
  AJA.push_back(FSPData.ToJA());
  AJA.push_back(FLogicResult.ToJA());
}

bool TSPLogicData::IsSame(const TSPLogicData& AData) const {
  return FStockCode == AData.FStockCode && FSPData.IsSame(AData.FSPData) &&
         FLogicResult.IsSame(AData.FLogicResult);
}

// Each entry's key is its stock code. The change callback routes through the virtual
// SendMsgItemChange, and IsSame lets the collection tell an unchanged entry from a changed one.
TSPLogicItems::TSPLogicItems()
    : TCustomItems<TSPLogicData>(
          kDataId, "수급주문", [](const TSPLogicData& AData) { return AData.FStockCode; },
          [](const TSPLogicData& AData, json::array& AJA) { AData.ToJA(AJA); },
          [](const json::array& AJA) { return TSPLogicData::FromJA(AJA); },
          [this](TItemChangeType AChangeType, const TItemPtr& AItem) {
            SendMsgItemChange(AChangeType, AItem);
          },
          [](const TSPLogicData& A, const TSPLogicData& B) { return A.IsSame(B); }, -1) {
  SetFileName(DataFolder() / "splogic.json");
}

// The remaining items are announced while this class's overrides still exist.
TSPLogicItems::~TSPLogicItems() { DestroyItems(); }

void TSPLogicItems::SendMsgItemChange(TItemChangeType AChangeType, const TItemPtr& AItem) {
  TMsgSPLogicItemChange msg;
  // A null item still sends the change type, with an empty stock code and a null item.
  if (AItem) msg.StockCode = AItem->Data().FStockCode;
  msg.ChangeType = AChangeType;
  msg.Item = AItem;
  TMessageManager::DefaultManager().SendMessage(msg);
}

void TSPLogicItems::BeginUpadate() {
  TMessageManager::DefaultManager().SendMessage(TMsgSPLogicItemsBeginUpdate());
}

void TSPLogicItems::EndUpdate() {
  TMessageManager::DefaultManager().SendMessage(TMsgSPLogicItemsEndUpdate());
}

void TSPLogicItems::SendMsgItemsLoaded() {
  TMessageManager::DefaultManager().SendMessage(TMsgSPLogicItemsLoaded());
}

}  // namespace vantora
