#pragma once
// The HTS flavour of the bridge core: the login watchdog, the library configuration 510/221
// and 419/1, and the process-wide messages for login results and system notices.

#include <memory>
#include <string>

#include "Hts.Yuanta.Dll.Api.h"
#include "Platform.MessageManager.h"
#include "Platform.Singletons.h"
#include "Yuanta.Lib.Types.h"
#include "Yuanta.Lib.h"

namespace vantora::hts {

using yuanta::TAutoRegInfo;
using yuanta::TInitInfo;
using yuanta::TLoginResult;
using yuanta::TUserInfo;

class TMsgYuantaLoginResult : public TMessageBase {
 public:
  TMsgYuantaLoginResult(bool AIsLoginSuccess, bool AIsLoginFailTimeOut,
                        const std::string& ALoginFailMsg)
      : IsLoginSuccess(AIsLoginSuccess),
        IsLoginFailTimeOut(AIsLoginFailTimeOut),
        LoginFailMsg(ALoginFailMsg) {}
  bool IsLoginSuccess;
  bool IsLoginFailTimeOut;
  std::string LoginFailMsg;
};

class TMsgYuantaMsg : public TMessageBase {
 public:
  explicit TMsgYuantaMsg(const std::string& AMsg) : Msg(AMsg) {}
  std::string Msg;
};

class TYuantaLib : public yuanta::TYuantaLibBase {
  friend class TSingleton<TYuantaLib>;

 public:
  static TYuantaLib& Instance() { return TSingleton<TYuantaLib>::Instance(); }
  ~TYuantaLib() override;

  bool Login(const std::string& AUserId, const std::string& AUserPwd, const std::string& ACertiPwd,
             bool AIsSimul, bool AIsCertLogin);
  bool LoginByCert();

  TMarketStatus MarketStatus() const { return FMarketStatus; }
  void SetMarketStatusValue(TMarketStatus AValue) { FMarketStatus = AValue; }
  bool TradeDisabled = false;
  // Experimental logic trades only while open and not disabled; release logic also during
  // the closing auction.
  bool IsTradeTime() const;

  // A login not confirmed within this span ends the program.
  int LoginWatchdogMs = 120000;
  bool IsLoginWatchdogActive() const;

 protected:
  TYuantaLib();
  std::string ClassName() const override { return "TYuantaLib"; }
  void BeforeLibraryLogin() override;
  void ReportLoginRefused(int32_t ACode, const std::string& AText) override;
  void ReportSystemNotice(const std::string& AText) override;
  void ReportLoginResult(bool ASuccess, bool ATimeOut, const std::string& AText) override;
  void ConnectedChanged(bool AConnected) override;
  bool HandlesTerminateNotice() const override { return true; }
  std::string AutoIdDesc(const std::string& AAutoId) const override;

 private:
  std::unique_ptr<QTimer> FCheckLoginTimer;
  TMarketStatus FMarketStatus = TMarketStatus::msNone;
};

}  // namespace vantora::hts
