#pragma once
// The total pick-up list "세박자" (data id 226): for each stock the server's pick-up list
// holds, whether the supply/demand, chart and earnings logics picked it (check marks), beside
// its price columns and score. Without a sort column the stocks picked by more logics stand
// first, then by score, foreign and institutional net buying and volume.

#include "Module.VST.CollectionList.h"
#include "Shared.Data.Items.h"

namespace vantora {

namespace pickcol {
constexpr int Name = 0;
constexpr int ChangeRate = 5;
constexpr int SP = 9;      // "수급"
constexpr int Chart = 10;  // "차트"
constexpr int Perf = 11;   // "실적"
constexpr int Score = 12;  // "점수"
}  // namespace pickcol

using TTotalPickUpRow = TItemRow<TTotalPickUpData>;

// The 13 columns of the total pick-up tree.
const TVSTColumns& TotalPickUpColumns();

class TTotalPickUpVST : public TCollectionListVST<TTotalPickUpData, TTotalPickUpRow> {
 public:
  explicit TTotalPickUpVST(QObject* AParent = nullptr);
  // A copy of the focused row's record (empty when no row is focused).
  TTotalPickUpData FocusedData() const;
};

}  // namespace vantora
