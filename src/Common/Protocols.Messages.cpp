/*
 * Builds a push notice with trimmed title and body and sends it synchronously through the default
 * message manager.
 */
#include "Protocols.Messages.h"

#include <string_view>

#include "Platform.Text.h"

namespace vantora {

void TMsgPush::SendMsg(const std::string& ATitle, const std::string& ABodyText) {
  TMsgPush msg;
  msg.Title = text::Trim(ATitle);
  msg.BodyText = text::Trim(ABodyText);
  TMessageManager::DefaultManager().SendMessage(msg);
}

}  // namespace vantora
