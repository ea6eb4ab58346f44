#pragma once
// Supply-and-demand logic collection: the stocks the server's supply-and-demand logic currently
// picks (data id 10, "수급주문"). Sends its own four message classes instead of the generic
// collection messages.

#include <memory>
#include <string>

#include "Data.Custom.h"
#include "Data.Types.h"
#include "Logic.Types.h"
#include "Platform.MessageManager.h"
#include "Platform.Singletons.h"
#include "Platform.Types.h"

namespace vantora {

// One entry: [stock code, supply/demand array, logic result array].
struct TSPLogicData {
  std::string FStockCode;
  TSPData FSPData;
  TLogicResult FLogicResult;
  TDateTime FDeleteTimeStamp = 0;  // carried, never read or written by the collection

  // Reads nothing from an array of fewer than 3 elements (the all-zero record).
  static TSPLogicData FromJA(const json::array& AJA);
  void ToJA(json::array& AJA) const;
  bool IsSame(const TSPLogicData& AData) const;
};

class TMsgSPLogicItemChange : public TMessageBase {
 public:
  std::string StockCode;
  TItemChangeType ChangeType{};
  std::shared_ptr<TCustomItem<TSPLogicData>> Item;
};
class TMsgSPLogicItemsLoaded : public TMessageBase {};
class TMsgSPLogicItemsBeginUpdate : public TMessageBase {};
class TMsgSPLogicItemsEndUpdate : public TMessageBase {};

class TSPLogicItems : public TCustomItems<TSPLogicData> {
  friend class TSingleton<TSPLogicItems>;

 public:
  static constexpr int32_t kDataId = 10;

  static TSPLogicItems& Instance() { return TSingleton<TSPLogicItems>::Instance(); }
  ~TSPLogicItems() override;

  void SendMsgItemChange(TItemChangeType AChangeType, const TItemPtr& AItem) override;
  void BeginUpadate() override;
  void EndUpdate() override;
  void SendMsgItemsLoaded() override;

 private:
  TSPLogicItems();
};

}  // namespace vantora
