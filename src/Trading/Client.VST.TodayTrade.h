#pragma once
// The account's orders of the day (거래내역), one row per order number, on the account
// lists' mechanism. It opens sorted by order number, newest on top.

#include <string>

#include "Client.VST.TradingList.h"
#include "OpenApi.Data.TodayOrderItems.h"

namespace vantora {

class TCustomTodayTradeVST : public TTradingListVST<oa::TTodayOrderItem> {
  Q_OBJECT

 public:
  static constexpr int SumContractColumn = 7;

  explicit TCustomTodayTradeVST(QObject* AParent = nullptr);

  // Reloads from the core's today's-orders store.
  void LoadData();
  using TTradingListVST::LoadData;
  // The order-number form sits beside the keyed one, which stays callable.
  using TTradingListVST::RemoveNode;
  bool RemoveNode(int32_t AOrderNo) {
    return TTradingListVST::RemoveNode(std::to_string(AOrderNo));
  }
  int FindNode(int32_t AOrderNo) const {
    return TTradingListVST::FindNode(std::to_string(AOrderNo));
  }
  // Kiwoom reports no summed executed quantity: its column goes.
  void ApplyiColumns(TOpenApiType AOpenApiType);

  void OnItemEvent(const oa::TOpenApiEvent<oa::TTodayOrderItem>& AEvent);
  void OnItemsEvent(const oa::TOpenApiEvent<oa::TTodayOrderItems>& AEvent);
  void GetOpenApiSubscriptions(oa::TOpenApiSubscriptions& AList) override;

 protected:
  std::string KeyOf(const oa::TTodayOrderItem& AItem) const override { return AItem.Key(); }
};

}  // namespace vantora
