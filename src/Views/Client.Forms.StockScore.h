#pragma once
// The stock score window "종목점수": the list-window pattern over the four score lists on
// four tabs ("종합", "급상승", "수급", "차트"). The search text and the two toggles act on all
// four lists; the count is the current tab's rows (hidden ones included); changing tabs
// stops the chart cycling.

#include "Client.VST.StockScore.h"
#include "Module.ListForm.h"

namespace vantora {

class TStockScoreForm : public TSingleListForm<TStockScoreForm> {
  Q_OBJECT

 public:
  static constexpr const char* FormName = "StockScoreForm";
  static constexpr const char* Caption = "종목점수";

  // The list of a type (its tab: 0 total, 1 sharp rise, 2 supply/demand, 3 chart).
  TStockScoreVST* ScoreVST(TStockScoreType AType) const;

  void acToggleVSTHeaderExecute();
  void acToggleFilteredNodesExecute();

 private:
  friend TSingleBase;
  TStockScoreForm();

  // In tab order; the window frees them after their views.
  TStockScoreVST* FVSTs[4] = {};
};

}  // namespace vantora
