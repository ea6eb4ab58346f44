#pragma once
// Chart-capture logic collection: the stocks the server's chart-capture logic currently picks (data
// id 12, "차트급소"). Sends its own four message classes instead of the generic collection
// messages.

#include <memory>
#include <string>

#include "Data.Custom.h"
#include "Data.Types.h"
#include "Logic.Types.h"
#include "Platform.MessageManager.h"
#include "Platform.Singletons.h"
#include "Platform.Types.h"

namespace vantora {

// One entry: [stock code, logic result array].
struct TVPLogicData {
  std::string FStockCode;
  TLogicResult FLogicResult;
  TDateTime FDeleteTimeStamp = 0;  // carried, never read or written by the collection

  // Reads nothing from an array of fewer than 2 elements (the all-zero record).
  static TVPLogicData FromJA(const json::array& AJA);
  void ToJA(json::array& AJA) const;
  bool IsSame(const TVPLogicData& AData) const;
};

class TMsgVPLogicItemChange : public TMessageBase {
 public:
  std::string StockCode;
  TItemChangeType ChangeType{};
  std::shared_ptr<TCustomItem<TVPLogicData>> Item;
};
class TMsgVPLogicItemsLoaded : public TMessageBase {};
class TMsgVPLogicItemsBeginUpdate : public TMessageBase {};
class TMsgVPLogicItemsEndUpdate : public TMessageBase {};

class TVPLogicItems : public TCustomItems<TVPLogicData> {
  friend class TSingleton<TVPLogicItems>;

 public:
  static constexpr int32_t kDataId = 12;

  static TVPLogicItems& Instance() { return TSingleton<TVPLogicItems>::Instance(); }
  ~TVPLogicItems() override;

  void SendMsgItemChange(TItemChangeType AChangeType, const TItemPtr& AItem) override;
  void BeginUpadate() override;
  void EndUpdate() override;
  void SendMsgItemsLoaded() override;

 private:
  TVPLogicItems();
};

}  // namespace vantora
