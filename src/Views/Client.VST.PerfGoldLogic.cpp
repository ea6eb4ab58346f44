/*
 * Constructs the performance capture-logic view from a spec built once from its collection
 * singleton and key function; the template does the rest.
 */
#include "Client.VST.PerfGoldLogic.h"

namespace vantora {

namespace {

// Static storage is required, because the view keeps a reference to this spec.
const TListSpec<TPerfGoldLogicData, TCaptureLogicRow<TPerfGoldLogicData>>& ListSpec() {
  static const auto spec = CaptureLogicSpec<TPerfGoldLogicData, TPerfGoldLogicDataType>(
      []() -> TCustomItems<TPerfGoldLogicData>& { return TPerfGoldLogicItems::Instance(); },
      &TPerfGoldLogicItems::Key);
  return spec;
}

}  // namespace

TPerfGoldLogicVST::TPerfGoldLogicVST(QObject* AParent) : TCaptureLogicVST(ListSpec(), AParent) {}

}  // namespace vantora
