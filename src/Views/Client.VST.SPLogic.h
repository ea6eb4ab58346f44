#pragma once
// The supply/demand capture list: one row per item of the SP-logic collection (data id 10),
// the first instance of the keyed list-view pattern. Sorted by change rate, descending; the
// supply/demand columns sort and colour by the item's own snapshot; a name cell turns light
// green when the chart-capture list holds the stock too.

#include <memory>
#include <string>

#include "Client.VST.SPGrid.h"
#include "Data.SPLogicItems.h"

namespace vantora {

struct TSPLogicRow : TStockRow {
  std::shared_ptr<TCustomItem<TSPLogicData>> Item;
};

class TSPLogicVST : public TSPGridVST {
  Q_OBJECT

 public:
  using TItemPtr = std::shared_ptr<TCustomItem<TSPLogicData>>;

  explicit TSPLogicVST(QObject* AParent = nullptr);
  ~TSPLogicVST() override;

  // A code without a stock in the master gets no row.
  void AddOrUpdate(const TItemPtr& AItem, bool AUpdateHighlightTimeStamp);
  using TKeyedListVST::Remove;
  void Remove(const TItemPtr& AItem);
  // Mark and sweep against the process-wide collection, or a given one.
  void LoadData();
  void LoadData(const TCustomItems<TSPLogicData>& ASPLogics);
  TItemPtr ItemAt(int ARow) const;
  // One line per row under ATag: "%.3d|Filtered=%d|%s|%s|%s".
  void DebugLogs(const std::string& ATag) const;

 protected:
  std::unique_ptr<TStockRow> NewRow() const override { return std::make_unique<TSPLogicRow>(); }
  bool RowHasData(const TStockRow& ARow) const override;
  void FillCellArgs(const TVSTRow& ARow, TStockCellArgs& AArgs) const override;
  TRgb NameMark(const TVSTRow& ARow) const override;
};

}  // namespace vantora
