#pragma once
// The recent prints (체결) of one stock, model half: newest on top, at most MaxCount rows.
// It fills itself from the brokerage hub: a whole list after an order-book query and one
// print per real-time execution. Each row keeps its own copy of the print. The rows are
// never sorted. Columns: price, quantity, time, change rate.

#include <cstdint>
#include <functional>
#include <string>

#include "Module.VST.Base.h"
#include "OpenApi.Data.CheItems.h"
#include "OpenApi.Events.h"

namespace vantora {

struct TCheRow : TVSTRow {
  oa::TCheItem Item;
};

class TCheVST : public TVSTBase, public oa::IOpenApiSubscriber {
  Q_OBJECT

 public:
  explicit TCheVST(uint32_t AMaxCount, QObject* AParent = nullptr);
  ~TCheVST() override;

  const std::string& ItemCode() const { return FItemCode; }
  // A different code empties the list.
  void SetItemCode(const std::string& AValue);
  uint32_t MaxCount() const { return FMaxCount; }

  // Inserts a copy on top; the bottom row goes when the list is full.
  void AddItem(const oa::TCheItem& AItem);
  const oa::TCheItem* ItemAt(int ARow) const;

  using TIterProc = std::function<void(int ARow, const oa::TCheItem& AItem, bool& AStop)>;
  // Selected rows in tree order; ASelected tells which rows are selected.
  void IterSelectedNodes(const std::function<bool(int ARow)>& ASelected, const TIterProc& AProc);

  void NodeClick(int ARow);
  std::function<void(const oa::TCheItem& AItem)> OnCheItemClick;

  void OnCheItemEvent(const oa::TOpenApiEvent<oa::TCheItem>& AEvent);
  void OnCheItemsDataEvent(const oa::TOpenApiEvent<oa::TCheItemsData>& AEvent);
  void GetOpenApiSubscriptions(oa::TOpenApiSubscriptions& AList) override;

 private:
  std::string FItemCode;
  bool FShowActiveOnly = false;  // kept for the window; never consulted
  uint32_t FMaxCount;
  uint64_t FNextKey = 0;
};

}  // namespace vantora
