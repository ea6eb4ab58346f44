#pragma once
// The open orders (미체결) of the brokerage side, one row per order number, on the account
// lists' mechanism. A row whose cancel is under way is painted yellow; the last column
// shows the host's cancel picture, and a click there asks for the cancel.

#include <functional>
#include <memory>

#include "Client.VST.TradingList.h"
#include "OpenApi.Data.MicheItems.h"

namespace vantora {

class TCustomMicheVST : public TTradingListVST<oa::TMicheItem> {
  Q_OBJECT

 public:
  static constexpr int CancelColumn = 17;

  explicit TCustomMicheVST(QObject* AParent = nullptr);

  // Reloads from the core's open-order store.
  void LoadData();
  using TTradingListVST::LoadData;
  // The order-number form sits beside the keyed one, which stays callable.
  using TTradingListVST::RemoveNode;
  bool RemoveNode(int32_t AOrderNo) {
    return TTradingListVST::RemoveNode(std::to_string(AOrderNo));
  }
  void RepaintNode(int32_t AOrderNo) { TTradingListVST::RepaintNode(std::to_string(AOrderNo)); }
  int FindNode(int32_t AOrderNo) const {
    return TTradingListVST::FindNode(std::to_string(AOrderNo));
  }

  TItemProc OnCancelClick;

  void OnMicheItemEvent(const oa::TOpenApiEvent<oa::TMicheItem>& AEvent);
  void OnMicheItemsEvent(const oa::TOpenApiEvent<oa::TMicheItems>& AEvent);
  void GetOpenApiSubscriptions(oa::TOpenApiSubscriptions& AList) override;

  QVariant data(const QModelIndex& AIndex, int ARole) const override;

 protected:
  std::string KeyOf(const oa::TMicheItem& AItem) const override;
  void RowUpdated(oa::TMicheItem& AItem) override;
  QVariant RowBackground(const oa::TMicheItem& AItem) const override;
  void ItemClicked(const TItemPtr& AItem, int AColumn) override;
};

}  // namespace vantora
