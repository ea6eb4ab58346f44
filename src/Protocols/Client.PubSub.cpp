/*
 * Gives named access to the client's publish/subscribe channels. The constructor looks up each
 * fixed channel once with PubSubMsg and keeps its address, so each accessor returns that stored
 * channel. Per-stock channels are looked up by a name built from a prefix and the code.
 */
#include "Client.PubSub.h"

#include "Platform.Format.h"

namespace vantora {

// PubSubMsg is called once per fixed channel here, at construction; the accessors in the header
// only dereference these stored pointers.
TPubSubMsgManEx::TPubSubMsgManEx()
    : FLogin(&PubSubMsg("login")),
      FLoginRemote(&PubSubMsg("loginRemote")),
      FBalance(&PubSubMsg("balance")),
      FSignalCheck(&PubSubMsg("sc")),
      FHogaVSTRefresh(&PubSubMsg("HogaVSTRefresh")),
      FMarketStatus(&PubSubMsg("MarketStatus")),
      FLoginBrowserHelper(&PubSubMsg("LoginBH")),
      FWeb2App(&PubSubMsg("Web2App")),
      FApp2Web(&PubSubMsg("App2Web")),
      FAccount(&PubSubMsg("Account")),
      FGeneral(&PubSubMsg("General")) {}

TMessageManagerEx& TPubSubMsgManEx::Stock(const std::string& AStockCode) {
  // For the code "A1" the channel name is "stock|A1"; each call looks the name up again.
  return PubSubMsg(Format("%s|%s", {"stock", AStockCode}));
}

TMessageManagerEx& TPubSubMsgManEx::ActiveOrders(const std::string& AStockCode) {
  return PubSubMsg(Format("%s|%s", {"activeorders", AStockCode}));
}

}  // namespace vantora
