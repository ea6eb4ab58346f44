#pragma once
// The three top supply/demand lists ("양매수" 30, "외국인 매집" 32, "기관 매집" 34) on the
// 36-column supply/demand grid. Rows hold only the stock; the supply/demand columns show,
// sort and colour the stock's live record; sorted by the list's own investor column.

#include <string>

#include "Client.VST.SPGrid.h"
#include "Data.Items.Rank.h"

namespace vantora {

class TTopSPVST : public TSPGridVST {
  Q_OBJECT

 public:
  TTopSPVST(TTopSPType ATopSPType, QObject* AParent = nullptr);
  ~TTopSPVST() override;

  TTopSPType TopSPType() const { return FTopSPType; }
  int DataId() const { return vantora::DataId(FTopSPType); }
  TTopSPItems& Items() const;
  // The type's own column: 1 for tsFK, 3 for tsF, 4 for tsK.
  static int OwnColumn(TTopSPType AType);

  void AddOrUpdate(const TStockItemPtr& AStockItem, bool AUpdateHighlightTimeStamp);
  // Does nothing for a code missing from the stock master.
  void AddOrUpdate(const std::string& AStockCode, bool AUpdateHighlightTimeStamp);
  void LoadData();
  void DebugLogs(const std::string&) const {}

 protected:
  void FillCellArgs(const TVSTRow& ARow, TStockCellArgs& AArgs) const override;

 private:
  TTopSPType FTopSPType;
};

}  // namespace vantora
