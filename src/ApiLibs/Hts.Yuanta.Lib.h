#pragma once
// The HTS flavour of the bridge core: the login watchdog, the library configuration 510/221
// and 419/1, and the process-wide messages for login results and system notices.

#include <boost/json.hpp>
#include <functional>
#include <map>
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

  bool LoginByCert();

  using TMarketStatusEvent =
      std::function<void(TMarketStatus AStatus, int32_t ADelta, bool AFromServer)>;
  using TCompositeIndexChartEvent = std::function<void(const boost::json::object& AJO)>;

  void SetMarketStatusValue(TMarketStatus AValue) { FMarketStatus = AValue; }
  bool TradeDisabled = false;
  // Experimental logic trades only while open and not disabled; release logic also during
  // the closing auction.
  bool IsTradeTime() const;

  // --- real-time feeds of this copy
  bool RegisterAuto11(const std::string& AStockCode) { return RegisterAuto("11", AStockCode); }
  bool RegisterAuto12(const std::string& AStockCode) { return RegisterAuto("12", AStockCode); }
  void RegisterAuto11All();
  void RegisterAuto12All();
  void RegisterAuto1B() { RegisterAuto("1b", ""); }
  void RegisterAuto70() { RegisterAuto("70", ""); }
  void RegisterAuto74() { RegisterAuto("74", ""); }
  void RegisterAuto78() { RegisterAuto("78", ""); }
  void RegisterAuto19(const std::string& AUpCode) { RegisterAuto("19", AUpCode); }
  void RegisterAuto19();
  void UnRegisterAuto11(const std::string& AStockCode) { UnRegisterAuto("11", AStockCode); }
  void UnRegisterAuto12(const std::string& AStockCode) { UnRegisterAuto("12", AStockCode); }
  void UnRegisterAuto78() { UnRegisterAuto("78", ""); }
  void UnRegisterAuto19(const std::string& AUpCode) { UnRegisterAuto("49", AUpCode); }
  void UnRegisterAuto19();

  // Trade ticks, market status (status, minutes before the event, from the server) and
  // sector index records (the object lives only during the call).
  std::function<void(const TCheItem& ACheItem)> OnCheItem;
  TMarketStatusEvent OnMarketStatus;
  TCompositeIndexChartEvent OnCompositeIndexChart;

  bool DisableRealtimeChe = false;
  bool MarketStatusFromServerReceived() const { return FMarketStatusFromServerReceived; }
  const std::string& SelectedStockCodeForWeb() const { return FSelectedStockCodeForWeb; }
  void SetSelectedStockCodeForWeb(const std::string& AValue) { FSelectedStockCodeForWeb = AValue; }
  const boost::json::object& HogaJO() const { return FHogaJO; }
  bool HogaChanged = false;
  bool KospiFuture60MStrengthRealtimeReceived = false;
  TDateTime KospiFuture60MStrengthRealtimeTime = 0;
  // Set by the futures-strength and program-trading replies; the setters fire the events.
  // The status is shared: the core keeps the latest, a receiver may keep it as long as it likes.
  int32_t KospiFuture60MStrength() const { return FKospiFuture60MStrength; }
  void SetKospiFuture60MStrength(int32_t AValue);
  std::function<void(int32_t AValue)> OnKospiFuture60MStrength;
  using TProgramTradeStatusPtr = std::shared_ptr<const boost::json::object>;
  const TProgramTradeStatusPtr& ProgramTradeGeneralStatus() const {
    return FProgramTradeGeneralStatus;
  }
  void SetProgramTradeGeneralStatus(TProgramTradeStatusPtr AValue);
  std::function<void(const TProgramTradeStatusPtr& AGeneralStatus)> OnProgramTradeGeneralStatus;
  // Account notices: a refresh at most once a second, one deferred refresh, and a balance
  // query once the notices have been quiet for the settle span.
  int Auto74DelayMs = 1000;
  int Auto74SettleMs = 5000;
  bool IsAuto74TimerActive() const;
  bool IsAuto74DeferTimerActive() const;

  // Real-time time texts ("93015", "093015", "09:30:15", "09301500") as a time; with
  // AIsRealtime (and always for the index chart) plus today's date; 0 when unreadable.
  static TDateTime GetCheTime(const std::string& ATimeText, bool AIsRealtime);
  static TDateTime GetIndexChartTime(const std::string& ATimeText);

  // --- loading after a login, code lookups and the date and time texts of answers
  // "1" -> 1, "11" -> 2, "16" -> 11, anything else 0; 1 and 2 are the markets kept.
  static uint8_t JangGubunToCode(const std::string& AJangGubun);
  std::string GetJang(const std::string& AStockCode);
  uint8_t GetJangCode(const std::string& AStockCode) const;
  bool IsETF(const std::string& AStockCode);
  static bool IsETN(const std::string& AStockCode);
  static bool IsETP(const std::string& AStockCode);
  static bool IsPriorStock(const std::string& AStockCode);
  static bool IsSPAC(const std::string& /*AStockCode*/) { return false; }
  // ETFs, fund brands and SPACs.
  bool IsExcludedStock(const std::string& AStockCode, const std::string& AStockName);
  // Managed/stopped/preferred flags straight from the master table's lines.
  void ExtractTest();
  void UpdateAccounts();
  void UpdateHtsUserId();
  void UpdateStocks();
  const std::string& HtsUserId() const { return FHtsUserId; }
  // "yyyymmdd" as a date; 0 (and a log line for a wrong length) otherwise.
  static TDateTime GetChartDayDate(const std::string& ADateText);

  void ReleaseData(int32_t AReqId) { FApi.ReleaseData(AReqId); }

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
  void ProcessLoggedIn() override;
  void DispatchAuto(const std::string& AAutoId) override;
  yuanta::IRequestQueue& Requests() override;
  const yuanta::TDSOIdManBase& DSOIds() const override;
  std::vector<std::string> RequestErrorTags() const override { return {"", "Error"}; }

  void RunTestAuto11() override { ProcessAuto11(true); }
  void RunTestAuto74() override { ProcessAuto74(); }
  void RunTestAuto1B() override { ProcessAuto1B(); }

  void ProcessAuto11(bool AIsRealtime);
  void ProcessAuto12();
  void ProcessAuto70();
  void ProcessAuto74();
  void ProcessAuto78();
  void ProcessAuto1B();
  void ProcessAuto19();

  // The queries the account and signal notices cause; the request framework plugs in here.
  virtual void RequestAccountData();
  virtual void RequestDeferredBalance();
  virtual void RequestChegyulrate(const std::string& AStockCode);

 private:
  std::unique_ptr<QTimer> FCheckLoginTimer;
  bool FMarketStatusFromServerReceived = false;
  std::unique_ptr<QTimer> FAuto74Timer;
  std::unique_ptr<QTimer> FAuto74DeferTimer;
  TDateTime FDeferAuto74Time = 0;
  std::string GetCodeInfoText(int32_t AInfoType, const std::string& AStockCode, int32_t ASize);
  std::map<std::string, uint8_t> FJangGubunCodeDic;
  std::string FHtsUserId;
  std::string FSelectedStockCodeForWeb;
  boost::json::object FHogaJO;
  int32_t FKospiFuture60MStrength = 0;
  TProgramTradeStatusPtr FProgramTradeGeneralStatus;
};

}  // namespace vantora::hts
