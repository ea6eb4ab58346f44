/*
 * Binds a per-stock grid to one stock code and subscribes the message handlers that reload, add or
 * empty its rows. The constructor may subscribe to the server reset. SetStockCode and ClearEx
 * change the binding. ReloadOnItemChange and FollowItemChanges subscribe handlers that act only
 * while the grid is alive and the notice is for the bound code. The destructor raises
 * FIsDestroying before unsubscribing, so a handler that runs during teardown does nothing.
 */
#include "Module.VST.StockDetail.h"

#include "Data.Custom.h"
#include "Data.StockItems.h"
#include "Protocols.Messages.h"

namespace vantora {

TStockDetailVSTBase::TStockDetailVSTBase(bool ANeedsMaster, bool ARedHeader, bool AClearOnReset,
                                         QObject* AParent)
    : TKeyedListVST(AParent), FNeedsMaster(ANeedsMaster), FRedHeader(ARedHeader) {
  // Without this subscription, the rows outlive a server data reset.
  if (!AClearOnReset) return;
  // A server reset empties the rows; the grid stays bound.
  Subscribe(SubscribeScoped<TMsgClearData>(TMessageManager::DefaultManager(),
                                           [this](const TMsgClearData&) {
                                             if (!FIsDestroying) Clear();
                                           }));
}

TStockDetailVSTBase::~TStockDetailVSTBase() {
  // Set before UnsubscribeAll, so a notice delivered during teardown skips Clear and LoadData.
  FIsDestroying = true;
  UnsubscribeAll();
}

void TStockDetailVSTBase::SetStockCode(const std::string& AStockCode) {
  // Setting the same code again keeps the rows as they are: no clear and no reload.
  if (AStockCode == FStockCode) return;
  Clear();
  // The old binding is dropped before any check, so a rejected code leaves the grid empty and
  // unbound rather than still on the old stock.
  FStockCode.clear();
  FStockItem.reset();
  if (!FNeedsMaster) {
    FStockCode = AStockCode;
    return;
  }
  auto& items = TStockItems::Instance();
  // An empty code, or one the master lacks, leaves FStockCode empty and FStockItem null.
  if (AStockCode.empty() || !items.Exists(AStockCode)) return;
  FStockCode = AStockCode;
  FStockItem = items.Find(AStockCode);
}

void TStockDetailVSTBase::ClearEx() {
  Clear();
  FStockCode.clear();
  FStockItem.reset();
}

QVariant TStockDetailVSTBase::ColumnHeader(int AColumn, int ARole) const {
  if (FRedHeader) {
    if (ARole == TVSTRole::Background) return clDetailHeader;
    if (ARole == TVSTRole::TextColor) return clWhite;
  }
  return TKeyedListVST::ColumnHeader(AColumn, ARole);
}

void TStockDetailVSTBase::LoadIfBound(const std::string& ACode) {
  if (!FIsDestroying && !FStockCode.empty() && ACode == FStockCode) LoadData();
}

void TStockDetailVSTBase::ReloadOnItemChange(int32_t ADataId) {
  Subscribe(SubscribeScoped<TMsgCustomItemChange>(TMessageManager::DefaultManager(),
                                                  [this, ADataId](const TMsgCustomItemChange& M) {
                                                    // Any change type of the matching data id reloads;
                                                    // LoadIfBound compares the item id with the bound
                                                    // code.
                                                    if (M.DataId == ADataId) LoadIfBound(M.ItemId);
                                                  }));
}

void TStockDetailVSTBase::FollowItemChanges(int32_t ADataId, std::function<void()> AAddRows) {
  auto& mm = TMessageManager::DefaultManager();
  Subscribe(SubscribeScoped<TMsgCustomItemChange>(
      mm, [this, ADataId, add = std::move(AAddRows)](const TMsgCustomItemChange& M) {
        if (FIsDestroying || M.DataId != ADataId || FStockCode.empty() || M.ItemId != FStockCode)
          return;
        if (M.ChangeType == TItemChangeType::icRemove)
          ClearEx();
        else
          add();
      }));
  Subscribe(SubscribeScoped<TMsgStockItemChange>(mm, [this](const TMsgStockItemChange& M) {
    // A notice without a stock item is ignored.
    if (FIsDestroying || M.ChangeType != TItemChangeType::icRemove || !M.StockItem) return;
    if (!FStockCode.empty() && M.StockItem->StockCode() == FStockCode) ClearEx();
  }));
}

void TStockDetailVSTBase::LogSkippedRow(const char* AClassName, const std::string& AReason) const {
  TMyDebug::Instance().DebugOutput("%s|행 건너뜀|StockCode=%s|%s",
                                   {AClassName, LogSafeText(FStockCode, 20), LogSafeText(AReason)},
                                   true);
}

}  // namespace vantora
