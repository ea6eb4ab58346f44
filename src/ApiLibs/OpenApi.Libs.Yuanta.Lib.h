#pragma once
// The trading flavour of the bridge core: no login watchdog, the caller's company code as
// library configuration 510, notices and refusals reported through events, the market
// status from the local clock until the server reports one, and loaders that hand
// accounts, stocks and futures to the caller.

#include <functional>
#include <map>
#include <string>

#include "OpenApi.Libs.Types.h"
#include "OpenApi.Libs.Yuanta.Dll.Api.h"
#include "Platform.Singletons.h"
#include "Platform.Types.h"
#include "Yuanta.Lib.Types.h"
#include "Yuanta.Lib.h"

namespace vantora::oalib {

using yuanta::TAutoRegInfo;
using yuanta::TInitInfo;
using yuanta::TLoginResult;
using yuanta::TUserInfo;

class TYuantaLib : public yuanta::TYuantaLibBase {
  friend class TSingleton<TYuantaLib>;

 public:
  using TMarketStatusChagnedEvent =
      std::function<void(TMarketStatus ANewMarketStatus, TMarketStatus AOldMarketStatus)>;
  using TYuantaLibSystemMessage = std::function<void(const std::string& AMessageText)>;
  using TYuantaLibErrorMessage = std::function<void(int32_t AErrCode, const std::string& AErrText)>;
  using TYuantaLibIterateAccounts = std::function<void(
      const std::string& AAcctId, const std::string& AName, const std::string& ANickName)>;
  using TYuantaLibIterateStocks =
      std::function<void(const std::string& ACode, const std::string& AName,
                         const std::string& AJangGubun, const std::string& AStdCode)>;
  using TYuantaLibIterateFutures =
      std::function<void(const std::string& ACode, const std::string& AName,
                         const std::string& AStdCode, const std::string& ATail)>;
  using THogaLinesChangeEvent = std::function<void(const std::shared_ptr<oa::THogaLines>&)>;

  static TYuantaLib& Instance() { return TSingleton<TYuantaLib>::Instance(); }

  bool Login(const std::string& AUserId, const std::string& AUserPwd, const std::string& ACertiPwd,
             bool AIsSimul, bool ACertLoginEnabled);
  void InitLibCompCode(int32_t ALibCompCode) { FLibCompCode = ALibCompCode; }
  int32_t LibCompCode() const { return FLibCompCode; }

  void LoadAccounts(const TYuantaLibIterateAccounts& AIter);
  void LoadStocks(const TYuantaLibIterateStocks& AIter);
  // Lines "421..." of table/master.tbl below the library's folder (code page 949).
  void LoadFutures(const TYuantaLibIterateFutures& AIter);
  std::string GetJang(const std::string& AStockCode) const;
  std::string GetStockName(const std::string& AStockCode) const;
  // 1 KOSPI, 2 KOSDAQ, 11 other; 0 when the code is not known.
  uint8_t GetJangCode(const std::string& AStockCode) const;
  bool IsETF(const std::string& AItemCode);

  static TMarketStatus GetMarketStatusByLocalTime();
  TMarketStatus MarketStatus() const { return FMarketStatus; }
  void SetMarketStatus(TMarketStatus AValue);
  void CheckUpdateMarketStatusByLocalTime();
  bool MarketStatusFromServerReceived = false;
  bool TradeDisabled = false;
  bool IsTradeTime() const {
    return FMarketStatus == TMarketStatus::msOpened || FMarketStatus == TMarketStatus::msSHogaTime;
  }
  static oa::TVIType GetVIType(int32_t AValue);
  static oa::TDongsiType GetDongsiType(int32_t AValue);
  void ExecHogaLinesChange(const std::shared_ptr<oa::THogaLines>& AHogaLines) {
    if (OnHogaLinesChange) OnHogaLinesChange(AHogaLines);
  }

  TMarketStatusChagnedEvent OnMarketStatusChanged;
  TYuantaLibSystemMessage OnSystemMessage;
  TYuantaLibErrorMessage OnErrorMessage;
  std::function<void()> OnConnnected;
  THogaLinesChangeEvent OnHogaLinesChange;
  // The request queue empties itself here when the connection is lost.
  std::function<void()> OnClearRequests;

 protected:
  TYuantaLib();
  std::string ClassName() const override { return "TYuantaLib"; }
  void BeforeLibraryLogin() override { FApi.SetConfig(510, FLibCompCode); }
  void ReportLoginRefused(int32_t ACode, const std::string& AText) override {
    if (OnErrorMessage) OnErrorMessage(ACode, AText);
  }
  void ReportSystemNotice(const std::string& AText) override;
  void ReportLoginResult(bool, bool, const std::string&) override {}
  void ConnectedChanged(bool AConnected) override;
  bool HandlesTerminateNotice() const override { return false; }

 private:
  TMarketStatus FMarketStatus = TMarketStatus::msNone;
  std::map<std::string, std::string> FStockNameDic;
  std::map<std::string, std::string> FJangGubunDic;
  std::map<std::string, uint8_t> FJangGubunCodeDic;
  int32_t FLibCompCode = 0;
};

}  // namespace vantora::oalib
