#pragma once
// The stock score window "종목점수": the list-window pattern over the four score lists on
// four tabs ("종합", "급상승", "수급", "차트"). The search text and the two toggles act on all
// four lists; the count is the current tab's rows (hidden ones included); changing tabs
// stops the chart cycling.

#include "Client.VST.StockScore.h"
#include "Module.ListForm.h"

namespace vantora {

class TViewRegistry;

class TStockScoreForm : public TListFormBase {
  Q_OBJECT

 public:
  static constexpr const char* FormName = "StockScoreForm";

  // The one window, created (and shown) on first use.
  static TStockScoreForm* Instance();
  static bool Assigned();
  // Shows the window, or brings it to the front when it is showing.
  static TStockScoreForm* ShowForm();
  static void Register(TViewRegistry& ARegistry);

  ~TStockScoreForm() override;

  // The list of a type (its tab: 0 total, 1 sharp rise, 2 supply/demand, 3 chart).
  TStockScoreVST* ScoreVST(TStockScoreType AType) const;

  void acToggleVSTHeaderExecute();
  void acToggleFilteredNodesExecute();

 protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

 private:
  TStockScoreForm();

  // In tab order; the window frees them after their views.
  TStockScoreVST* FVSTs[4] = {};
};

}  // namespace vantora
