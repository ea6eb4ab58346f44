#pragma once
// The turnaround list (data id 152, "실적포착-턴어라운드"): the capture-logic list of the
// earnings logics over the turnaround collection, one row per stock.

#include "Client.VST.PerfGoldLogic.h"

namespace vantora {

class TPFTurnAroundLogicVST : public TCaptureLogicVST<TPFTurnAroundLogicData> {
 public:
  explicit TPFTurnAroundLogicVST(QObject* AParent = nullptr);
};

}  // namespace vantora
