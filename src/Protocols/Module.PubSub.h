#pragma once
// Named in-process channels: each channel is a message manager of its own, so a message
// sent on one reaches only that channel's listeners. Main thread only.

#include <map>
#include <memory>
#include <string>

#include "Platform.MessageManager.h"

namespace vantora {

// One channel; the platform's message manager as it is.
class TMessageManagerEx : public TMessageManager {};

// Creates channels by name (case-sensitive) on first use and owns them until it goes away.
class TPubSubMsgMan {
 public:
  TPubSubMsgMan() = default;
  virtual ~TPubSubMsgMan();
  TPubSubMsgMan(const TPubSubMsgMan&) = delete;
  TPubSubMsgMan& operator=(const TPubSubMsgMan&) = delete;

  // The channel of that exact name, created when there is none yet.
  TMessageManagerEx& PubSubMsg(const std::string& AChannel);
  size_t ChannelCount() const { return FDic.size(); }

 private:
  std::map<std::string, std::unique_ptr<TMessageManagerEx>> FDic;
};

}  // namespace vantora
