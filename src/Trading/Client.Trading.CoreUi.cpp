/*
 * Routes every notice the trading core raises into a new window on the notification stack.
 */
#include "Client.Trading.CoreUi.h"

#include "Client.Forms.NotificationWindows.h"
#include "Client.Trading.Core.h"

namespace vantora {

void InstallTradingNotices() {
  TTradingCore::Instance().SetNoticeSink(
      [](const TNotiData& ANotice) { TNotificationStack::Instance().New(ANotice); });
}

}  // namespace vantora
