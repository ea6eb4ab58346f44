/*
 * Constructs the turnaround capture-logic view from a spec built once from the turnaround
 * collection singleton and its item-key function, which lets a row whose item is removed switch to
 * the stock's item of the other period.
 */
#include "Client.VST.PFTurnAroundLogic.h"

namespace vantora {

namespace {

// Static, so the view can hold on to the spec for its whole life.
const TListSpec<TPFTurnAroundLogicData, TCaptureLogicRow<TPFTurnAroundLogicData>>& ListSpec() {
  static const auto spec = CaptureLogicSpec<TPFTurnAroundLogicData, TPFTurnAroundLogicDataType>(
      []() -> TCustomItems<TPFTurnAroundLogicData>& { return TPFTurnAroundLogicItems::Instance(); },
      &TPFTurnAroundLogicItems::Key);
  return spec;
}

}  // namespace

TPFTurnAroundLogicVST::TPFTurnAroundLogicVST(QObject* AParent)
    : TCaptureLogicVST(ListSpec(), AParent) {}

}  // namespace vantora
