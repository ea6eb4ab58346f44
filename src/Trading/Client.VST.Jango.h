#pragma once
// The holdings (보유잔고) of the brokerage side, one row per balance item, on the account
// lists' mechanism.

#include <string>

#include "Client.VST.TradingList.h"
#include "OpenApi.Data.JangoItems.h"

namespace vantora {

class TCustomJangoVST : public TTradingListVST<oa::TJangoItem> {
  Q_OBJECT

 public:
  explicit TCustomJangoVST(QObject* AParent = nullptr);

  // Reloads from the core's balance store.
  void LoadData();
  using TTradingListVST::LoadData;
  // A removal repaints the whole list.
  bool RemoveNode(const std::string& AKey) override;
  // The last row first, inside one update.
  void Iterate(const TIterProc& AProc) { TTradingListVST::Iterate(AProc, true, true); }
  void IterateChecked(const TIterProc& AProc) { TTradingListVST::IterateChecked(AProc, true); }

  void OnJangoItemEvent(const oa::TOpenApiEvent<oa::TJangoItem>& AEvent);
  void OnJangoItemsEvent(const oa::TOpenApiEvent<oa::TJangoItems>& AEvent);
  void GetOpenApiSubscriptions(oa::TOpenApiSubscriptions& AList) override;

 protected:
  std::string KeyOf(const oa::TJangoItem& AItem) const override { return AItem.Key(); }
};

}  // namespace vantora
