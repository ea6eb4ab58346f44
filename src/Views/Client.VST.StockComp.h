#pragma once
// The compressed stocks list (data id 220): the day lists of the expert assigned to the user
// as a two-level tree, one title row per registration day (newest first whatever the sort)
// with that day's stocks below it. Entries of other experts, entries of stocks the master
// does not hold and entries whose day cannot be read get no row; a stock that leaves the
// stock master takes its rows with it (the day rows stay). Main thread only.

#include <QTimer>
#include <set>

#include "Client.VST.TopPicks.h"

namespace vantora {

namespace compcol {
constexpr int Name = 0;
constexpr int ChangeRate = 5;
constexpr int FilterFlags = 27;  // "제외 필터"
constexpr int Score = 36;        // "점수": no text here
constexpr int StopLoss = 38;     // "손절가": no text, no sort
constexpr int Count = 39;
}  // namespace compcol

// Title rows show the day's caption; stock rows the stock columns. A title row's item is
// the entry that touched it last.
struct TStockCompRow : TItemRow<TStockCompExData> {
  std::string Day;  // title rows: "MM월DD일 <weekday>"
};

// Holds a list spec of the view's own (it names the view's expert), made before the list.
struct TStockCompSpecHolder {
  TStockCompSpecHolder();
  std::string FExpId;
  TListSpec<TStockCompExData, TStockCompRow> FOwnSpec;
  // Keys of entries already logged as unreadable (one line each, not one per load).
  std::set<std::string> FLoggedBadDays;
};

// A registration day the list can show: a valid date after 1899-12-30 (0 is what a text
// that is no date reads as).
bool IsReadableRegDay(TDateTime ARegDate);

class TStockCompVST : private TStockCompSpecHolder,
                      public TCollectionListVST<TStockCompExData, TStockCompRow> {
 public:
  explicit TStockCompVST(QObject* AParent = nullptr);

  const std::string& ExpId() const { return FExpId; }
  // Shows the day lists of AExpId (empty: none) and loads.
  void LoadData(const std::string& AExpId);
  using TCollectionListVST::LoadData;
  // The stock rows of every day (the search does not reduce it).
  int StockCount() const { return TotalNodeCount() - NodeCount(); }
  // After a server reset: one second empty, then a reload from the collection.
  QTimer* ReLoadTimer() const { return FReLoadTimer; }

 private:
  QTimer* FReLoadTimer = nullptr;
};

}  // namespace vantora
