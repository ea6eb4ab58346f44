#pragma once
// The expert picks list "TOP공략주" (data id 222): the picks of the expert assigned to the
// user, each beside its stock's live columns and the pick's stop-loss price. The stock column
// table here (0..37) is shared by the other expert lists. Picks of other experts never reach
// the list; without an expert id it stays empty.

#include "Module.VST.CollectionList.h"
#include "Shared.Data.Items.h"

namespace vantora {

namespace pickscol {
constexpr int Name = 0;
constexpr int ChangeRate = 5;
constexpr int FirstDebug = 9;
constexpr int LastDebug = 32;
constexpr int TotalScore = 33;  // "종합점수"
constexpr int Score = 36;       // "점수"
constexpr int StopLoss = 38;    // "손절가"
constexpr int No = 39;          // "순번"
}  // namespace pickscol

// The stock columns 0..37 of the expert lists at the picks list's positions.
TVSTColumns ExpertStockColumns();
// The name cell rules of the expert lists: state names in grey.
void ExpertCellArgs(TStockCellArgs& AArgs);

struct TTopPicksRow : TItemRow<TTopPicksExData> {
  int32_t No = 0;  // rows the list held when this one came
};

// Holds a list spec of the view's own (it names the view's expert), made before the list.
struct TTopPicksSpecHolder {
  TTopPicksSpecHolder();
  std::string FExpId;
  TListSpec<TTopPicksExData, TTopPicksRow> FOwnSpec;
};

class TTopPicksVST : private TTopPicksSpecHolder,
                     public TCollectionListVST<TTopPicksExData, TTopPicksRow> {
 public:
  explicit TTopPicksVST(QObject* AParent = nullptr);

  const std::string& ExpId() const { return FExpId; }
  // Shows the picks of AExpId (empty: none) and loads.
  void LoadData(const std::string& AExpId);
  using TCollectionListVST::LoadData;

 protected:
  std::unique_ptr<TStockRow> NewRow() const override;
};

}  // namespace vantora
