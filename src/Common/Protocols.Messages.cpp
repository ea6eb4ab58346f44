#include "Protocols.Messages.h"

#include <string_view>

namespace vantora {

namespace {

std::string TrimText(std::string_view AText) {
  size_t b = 0;
  size_t e = AText.size();
  while (b < e && static_cast<unsigned char>(AText[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(AText[e - 1]) <= ' ') --e;
  return std::string(AText.substr(b, e - b));
}

}  // namespace

void TMsgPush::SendMsg(const std::string& ATitle, const std::string& ABodyText) {
  TMsgPush msg;
  msg.Title = TrimText(ATitle);
  msg.BodyText = TrimText(ABodyText);
  TMessageManager::DefaultManager().SendMessage(msg);
}

}  // namespace vantora
