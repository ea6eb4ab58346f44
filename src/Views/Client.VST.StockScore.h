#pragma once
// The stock score lists: one grid class for the four score rankings the server keeps
// ("종합" 22, "급상승" 28, "수급" 26, "차트" 24), chosen by a TStockScoreType when the list
// is made. The rows are the stocks of the list's collection with the chart capture list's
// stock columns beside their scores; a stock's score changes repaint its row. Equal scores
// order by foreign plus institutional buying (the supply/demand list), then by change rate.

#include <memory>

#include "Data.Items.Rank.h"
#include "Data.Types.h"
#include "Module.VST.CollectionList.h"

namespace vantora {

class TStockScoreVST : public TKeyedListVST {
  Q_OBJECT

 public:
  static constexpr int ColumnTotalScore = 33;
  static constexpr int ColumnChartScore = 34;
  static constexpr int ColumnSPScore = 35;
  static constexpr int ColumnScore = 36;
  static constexpr int ColumnScoreChange = 37;

  // The list of a type, over its collection.
  static std::unique_ptr<TStockScoreVST> Create(TStockScoreType AType, QObject* AParent = nullptr);

  TStockScoreType StockScoreType() const { return FStockScoreType; }
  // The list's data id (22, 24, 26 or 28).
  static int32_t DataIdOf(TStockScoreType AType);
  // The list's own score of a stock: chart, supply/demand or total score.
  static double OwnScore(TStockScoreType AType, const TStockScoreData& AData);

  // Mark and sweep against the collection.
  virtual void LoadData() = 0;
  // The stock of the row the grid's view focused last (nullptr when none).
  TStockItemPtr FocusedStock() const { return StockAt(FocusedRow()); }

 protected:
  explicit TStockScoreVST(QObject* AParent) : TKeyedListVST(AParent) {}
  // Follows the stocks' score changes (the scores live on the stock).
  void SubscribeScoreChanges();

  TStockScoreType FStockScoreType = TStockScoreType::ssTotal;
};

}  // namespace vantora
