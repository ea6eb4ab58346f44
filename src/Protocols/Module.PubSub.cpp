#include "Module.PubSub.h"

namespace vantora {

TPubSubMsgMan::~TPubSubMsgMan() {
  // Each channel leaves the dictionary before it is freed, listeners and all.
  while (!FDic.empty()) {
    auto node = FDic.extract(FDic.begin());
    node.mapped().reset();
  }
}

TMessageManagerEx& TPubSubMsgMan::PubSubMsg(const std::string& AChannel) {
  auto& slot = FDic[AChannel];
  if (!slot) slot = std::make_unique<TMessageManagerEx>();
  return *slot;
}

}  // namespace vantora
