/*
 * A single process-wide object, reached through Instance(), that specialises
 * yuanta::TYuantaLibBase by overriding its hooks. The base drives login, requests and real-time
 * feeds, and calls back into the protected overrides here, which pass results on to the public On*
 * callbacks. The caller sets the company code with InitLibCompCode, assigns the callbacks it
 * needs, and then uses the loaders, the lookups and the RegisterAuto calls. Callers read the
 * market-status fields and the trade-time check between events.
 */
#pragma once
// The trading flavour of the bridge core: no login watchdog, the caller's company code as
// library configuration 510, notices and refusals reported through events, the market
// status from the local clock until the server reports one, and loaders that hand
// accounts, stocks and futures to the caller.

#include <boost/json/object.hpp>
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
  // Only TSingleton may call the protected constructor, so Instance() always yields the one shared
  // object.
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
  using TYuantaLibRealtimeChekyeolEvent =
      std::function<void(const std::string& AItemCode, const boost::json::object& AJO)>;
  using TYuantaLibRealtimeMyChekyeolEvent = TYuantaLibRealtimeChekyeolEvent;
  using TYuantaLibRealtimeAcctChanged =
      std::function<void(const std::string& AAcctId, const std::string& AGubun)>;
  using TYuantaLibRealtimeAcctCheChanged =
      std::function<void(int32_t AOrderNo, int32_t AOrderGubun, const std::string& AOrderText,
                         const boost::json::object& AJO)>;
  using TNewsEvent =
      std::function<void(const std::string& AStockCode, const boost::json::object& ANewsJO)>;

  static TYuantaLib& Instance() { return TSingleton<TYuantaLib>::Instance(); }

  // This only stores the code. It reaches the library when the base calls BeforeLibraryLogin, so
  // it must be set before login to take effect.
  void InitLibCompCode(int32_t ALibCompCode) { FLibCompCode = ALibCompCode; }
  // The library always releases this copy's request data after delivery.
  bool SendRequest(yuanta::TRequestBase* ARequest, int32_t ANextReqId,
                   TSendErrType& ASendErrorType, int32_t* AResult = nullptr) {
    return TYuantaLibBase::SendRequest(ARequest, true, ANextReqId, ASendErrorType, AResult);
  }
  int32_t LibCompCode() const { return FLibCompCode; }

  void LoadAccounts(const TYuantaLibIterateAccounts& AIter);
  void LoadStocks(const TYuantaLibIterateStocks& AIter);
  // Lines "421..." of table/master.tbl below the library's folder (code page 949).
  void LoadFutures(const TYuantaLibIterateFutures& AIter);
  std::string GetJang(const std::string& AStockCode) const;
  std::string GetStockName(const std::string& AStockCode) const;
  // 1 KOSPI, 2 KOSDAQ, 11 other; 1 when the code is not known.
  uint8_t GetJangCode(const std::string& AStockCode) const;
  bool IsETF(const std::string& AItemCode);

  // Static, so it works from the local clock alone and cannot read any instance state such as
  // FMarketStatus.
  static TMarketStatus GetMarketStatusByLocalTime();
  void SetMarketStatus(TMarketStatus AValue);
  void CheckUpdateMarketStatusByLocalTime();
  bool MarketStatusFromServerReceived = false;
  bool TradeDisabled = false;
  // True only for msOpened or msSHogaTime; every other status gives false.
  bool IsTradeTime() const {
    return FMarketStatus == TMarketStatus::msOpened || FMarketStatus == TMarketStatus::msSHogaTime;
  }
  // Static converters from the feed's integer codes to the oa enums; they need no instance.
  static oa::TVIType GetVIType(int32_t AValue);
  static oa::TDongsiType GetDongsiType(int32_t AValue);
  // Forwards an order-book update to OnHogaLinesChange; with no handler assigned, the update is
  // dropped.
  void ExecHogaLinesChange(const std::shared_ptr<oa::THogaLines>& AHogaLines) {
    if (OnHogaLinesChange) OnHogaLinesChange(AHogaLines);
  }

  // Feeds of this copy: trades 11/31, order books 12/32, fills 70, accounts 74, market
  // operation and news 78, signals 1b (ignored).
  bool RegisterAuto11(const std::string& ACode) { return RegisterAuto("11", ACode); }
  // Each wrapper passes its feed id and the code to the base's RegisterAuto and returns that
  // call's result unchanged.
  bool RegisterAuto12(const std::string& ACode) { return RegisterAuto("12", ACode); }
  bool RegisterAuto31(const std::string& ACode) { return RegisterAuto("31", ACode); }
  bool RegisterAuto32(const std::string& ACode) { return RegisterAuto("32", ACode); }
  const std::string& UserIdByHTS() const { return FUserIdByHTS; }
  bool IsNewsAllEnabled = false;
  // The stock the web page shows; a price-table reply for it sets ChegyeolChanged.
  std::string SelectedStockCodeFoWeb;
  bool ChegyeolChanged = false;

  TMarketStatusChagnedEvent OnMarketStatusChanged;
  TYuantaLibRealtimeChekyeolEvent OnRealtimeChekyeol;
  TYuantaLibRealtimeMyChekyeolEvent OnRealtimeMyChekyeol;
  TYuantaLibRealtimeAcctChanged OnRealtimeAcctChanged;
  TYuantaLibRealtimeAcctCheChanged OnRealtimeAcctCheChanged;
  TNewsEvent OnNewsEvent;
  TNewsEvent OnNewsAll;
  TYuantaLibSystemMessage OnSystemMessage;
  TYuantaLibErrorMessage OnErrorMessage;
  std::function<void()> OnConnnected;
  THogaLinesChangeEvent OnHogaLinesChange;

 protected:
  TYuantaLib();
  std::string ClassName() const override { return "TYuantaLib"; }
  void BeforeLibraryLogin() override { FApi.SetConfig(510, FLibCompCode); }
  // A refused login reaches the caller as an error message carrying the library's code and text;
  // nothing happens if OnErrorMessage is unset.
  void ReportLoginRefused(int32_t ACode, const std::string& AText) override {
    if (OnErrorMessage) OnErrorMessage(ACode, AText);
  }
  void ReportSystemNotice(const std::string& AText) override;
  // Login results are ignored here: the empty body drops both flags and the text.
  void ReportLoginResult(bool, bool, const std::string&) override {}
  void ConnectedChanged(bool AConnected) override;
  // False here and the two empty tags below are this copy's answers to the base: terminate notices
  // are not handled, and no text is given for auto-failure or stale real-time tags.
  bool HandlesTerminateNotice() const override { return false; }
  std::string AutoFailTag() const override { return ""; }
  std::string StaleRealtimeTag() const override { return ""; }
  void DispatchAuto(const std::string& AAutoId) override;
  yuanta::IRequestQueue& Requests() override;
  const yuanta::TDSOIdManBase& DSOIds() const override;
  // The queue's stale state is refreshed after every request error.
  void AfterRequestError() override;
  // The single log tag the base uses for request errors of this copy.
  std::vector<std::string> RequestErrorTags() const override { return {"유안타_DSO_FAIL"}; }
  void ProcessLoggedIn() override;
  // Test hooks run the trade parser with feed id "11" and the account parser directly, with no
  // live feed involved.
  void RunTestAuto11() override { ProcessAuto11("11"); }
  void RunTestAuto74() override { ProcessAuto74(); }
  // The 1b parser of this copy is empty.

  void ProcessAuto11(const std::string& ADsoId);
  void ProcessAuto12(const std::string& ADsoId);
  void ProcessAuto70();
  void ProcessAuto74();
  void ProcessAuto78();
  void UpdateHtsUserId();

 private:
  std::map<std::string, std::string> FStockNameDic;
  std::map<std::string, std::string> FJangGubunDic;
  std::map<std::string, uint8_t> FJangGubunCodeDic;
  // Stays zero until InitLibCompCode runs, and that zero is what BeforeLibraryLogin would send as
  // configuration 510.
  int32_t FLibCompCode = 0;
  std::string FUserIdByHTS;
};

}  // namespace vantora::oalib
