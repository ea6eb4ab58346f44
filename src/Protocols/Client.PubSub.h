#pragma once
// The client's process-wide channel registry: eleven fixed channels and per-stock ones.
// The page bridge uses "Web2App" (page to windows) and "App2Web" (windows to page).

#include <string>

#include "Module.PubSub.h"
#include "Platform.Singletons.h"

namespace vantora {

class TPubSubMsgManEx : public TPubSubMsgMan {
  friend class TSingleton<TPubSubMsgManEx>;

 public:
  static TPubSubMsgManEx& Instance() { return TSingleton<TPubSubMsgManEx>::Instance(); }

  TMessageManagerEx& Login() const { return *FLogin; }                    // "login"
  TMessageManagerEx& LoginRemote() const { return *FLoginRemote; }        // "loginRemote"
  TMessageManagerEx& Balance() const { return *FBalance; }                // "balance"
  TMessageManagerEx& SignalCheck() const { return *FSignalCheck; }        // "sc"
  TMessageManagerEx& HogaVSTRefresh() const { return *FHogaVSTRefresh; }  // "HogaVSTRefresh"
  TMessageManagerEx& MarketStatus() const { return *FMarketStatus; }      // "MarketStatus"
  TMessageManagerEx& LoginBrowserHelper() const { return *FLoginBrowserHelper; }  // "LoginBH"
  TMessageManagerEx& Web2App() const { return *FWeb2App; }                        // "Web2App"
  TMessageManagerEx& App2Web() const { return *FApp2Web; }                        // "App2Web"
  TMessageManagerEx& Account() const { return *FAccount; }                        // "Account"
  TMessageManagerEx& General() const { return *FGeneral; }                        // "General"

  // "stock|<code>" and "activeorders|<code>", created on first use.
  TMessageManagerEx& Stock(const std::string& AStockCode);
  TMessageManagerEx& ActiveOrders(const std::string& AStockCode);

 private:
  TPubSubMsgManEx();

  TMessageManagerEx* FLogin;
  TMessageManagerEx* FLoginRemote;
  TMessageManagerEx* FBalance;
  TMessageManagerEx* FSignalCheck;
  TMessageManagerEx* FHogaVSTRefresh;
  TMessageManagerEx* FMarketStatus;
  TMessageManagerEx* FLoginBrowserHelper;
  TMessageManagerEx* FWeb2App;
  TMessageManagerEx* FApp2Web;
  TMessageManagerEx* FAccount;
  TMessageManagerEx* FGeneral;
};

}  // namespace vantora
