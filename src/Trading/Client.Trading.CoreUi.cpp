#include "Client.Trading.CoreUi.h"

#include "Client.Forms.NotificationWindows.h"
#include "Client.Trading.Core.h"

namespace vantora {

void InstallTradingNotices() {
  TTradingCore::Instance().SetNoticeSink([](const TTradingNotice& ANotice) {
    TNotificationStack::Instance().New(TNotiData::Create(
        ANotice.StockCode, ANotice.StockName, ANotice.OrderType, ANotice.TitleText,
        ANotice.DetailText1, ANotice.DetailText2, ANotice.DetailText3));
  });
}

}  // namespace vantora
