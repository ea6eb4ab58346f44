#pragma once
// The HTS bridge's request queue: requests wait (newest first), are sent oldest first every
// 500 ms while the library session is logged in, are matched to the library's data-ready or
// error message by request id, decode their reply, call back and are released. Requests that
// wait or stay unanswered for 20 s are dropped; every dropped or refused request still ends
// through its ProcessError so no caller waits for ever.

#include <boost/json.hpp>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Data.Types.h"  // TMarketType of the chart methods
#include "Hts.Yuanta.Dll.Api.h"
#include "Hts.Yuanta.Requests.Common.h"
#include "Platform.DateTime.h"
#include "Platform.Singletons.h"
#include "Yuanta.Lib.Types.h"
#include "Yuanta.Requests.Base.h"
#include "Yuanta.Requests.MarketStats.Types.h"

namespace vantora {
struct TFinanceDataDetail;
}

namespace vantora {
struct TSPData;  // the investor-flow catalogue's records
}  // namespace vantora

namespace vantora::hts {

class TRequest;
using TRequestPtr = std::shared_ptr<TRequest>;
using TRequestResponseEvent = std::function<void(TRequest& ARequest)>;
using TRequstResponseBeginEvent = std::function<void(TRequest& ARequest)>;

class TRequest : public yuanta::TRequestOf<TYuantaApi> {
 public:
  TRequest();

  // Marks the error, logs it (the request JSON without passwords) and calls back.
  void ProcessError(int32_t AErrorCode, const std::string& AMessage) override;

  void LogJO(const boost::json::object* AJO, const std::string& ATag, bool ACompact) const;
  void LogRespJO(const std::string& ATag, bool ACompact) const { LogJO(&FRespJO, ATag, ACompact); }
  void DebugJO(const boost::json::object* AJO) const;
  void DoRequestResponse();
  void DoRequestResponseBegin();

  const boost::json::object& ReqJO() const { return FReqJO; }
  void SetStockCode(const std::string& AValue) { FStockCode = AValue; }
  void SetDSOId(const std::string& AValue) { FDSOId = AValue; }
  void SetReqType(TReqType AValue) { FReqType = AValue; }
  void SetIsReqDone(bool AValue) { FIsReqDone = AValue; }
  const std::string& ErrorText() const { return FErrorText; }
  bool AutoReleseData() const { return FAutoReleseData; }
  void SetAutoReleseData(bool AValue) { FAutoReleseData = AValue; }
  bool IsStale() const { return FIsStale; }
  void SetIsStale(bool AValue) { FIsStale = AValue; }
  bool DisableDup() const { return FDisableDup; }
  TRequestResponseEvent OnRequestResponse;
  TRequstResponseBeginEvent OnRequestResponseBegin;
  TDateTime WaitTimeStamp = 0;

 protected:
  bool FAutoReleseData = true;
  std::string FErrorText;
  bool FIsStale = false;
  bool FDisableDup = false;
};

// The waiting list also stamps the time a request started waiting.
class TRequestList : public yuanta::TRequestListOf<TRequest> {
 public:
  using TRequestListOf::TRequestListOf;

 protected:
  void Added(const TRequestPtr& ARequest) override;
};

// What the queue needs of the bridge core: the session state, the send call and the release
// of the library's reply data. The default speaks to the HTS core.
class IRequestSender {
 public:
  virtual ~IRequestSender() = default;
  virtual bool IsLoggedin() = 0;
  // The library's result: an id above 1000 on success. AErrType tells a limit refusal.
  virtual int32_t SendRequest(TRequest& ARequest, bool AReleaseData, int32_t ANextReqId,
                              TSendErrType& AErrType) = 0;
  virtual void ReleaseData(int32_t AReqId) = 0;
};

class TRequests : public yuanta::TRequestQueue<TRequest, TRequestList, IRequestSender> {
  friend class TSingleton<TRequests>;

 public:
  static TRequests& Instance() { return TSingleton<TRequests>::Instance(); }

  // Drops active requests unanswered and waiting requests unsent for 20 s, each through its
  // error path.
  void CheckProcessStaleRequests() override;
  std::string GetDSOId(int32_t AKey) const { return FWaitingList.GetDSOId(AKey); }
  std::string GetStockCode(int32_t AKey) const { return FWaitingList.GetStockCode(AKey); }
  // Supply/demand requests only after 8 o'clock local time.
  static bool CanRequestSPTR();

  int32_t ActiveRequestCount() const { return FActiveList.Count(); }
  std::string ActiveRequestDSOId() const;
  int32_t ActiveRequestWaitSec() const;
  bool IsRequest332008Working() const { return FIsRequest332008Working; }
  void SetIsRequest332008Working(bool AValue) { FIsRequest332008Working = AValue; }

  // Replaces the sender (tests, embedders); nil restores the default.
  void SetSender(std::shared_ptr<IRequestSender> ASender);

  // Convenience methods, one per request family: each builds the family's request, queues it
  // and runs a send pass at once.
  // -- orders and account queries --
  // Account-bound methods do nothing until TMyAccounts::AccPwdChecked; the overloads without
  // account arguments take the default account and its password.
  void RequestOrder(const std::string& AStockCode, const std::string& AMemeGubun,
                    const std::string& AAccId, const std::string& AAccPwd,
                    TOrderReqType AOrderReqType, int32_t APrice, int32_t AQty);
  void RequestOrder(const std::string& AStockCode, const std::string& AMemeGubun,
                    TOrderReqType AOrderReqType, int32_t APrice, int32_t AQty);
  void RequestCancelOrder(const std::string& AStockCode, const std::string& AAccId,
                          const std::string& AAccPwd, const std::string& AOrgOrderNo);
  void RequestCancelOrder(const std::string& AStockCode, const std::string& AOrgOrderNo);
  void Request201001(const boost::json::object* AReqJO, TRequestResponseEvent AEvent);
  void Request201007(const std::string& AAccId, TDateTime ADestDate, const std::string& AQryTp,
                     const std::string& AStockCode);
  void Request201007(TDateTime ADestDate, const std::string& AQryTp, const std::string& AStockCode);
  void Request202021(const std::string& AAccId, const std::string& AAccPwd,
                     TRequestResponseEvent AEvent);
  void Request202021(TRequestResponseEvent AEvent);
  void Request204006();
  void Request205020(const std::string& AAccId, const std::string& AAccPwd, TDateTime AStartDate,
                     TDateTime AEndDate);
  void Request205020(TDateTime AStartDate, TDateTime AEndDate);
  void Request210006(const std::string& AAccId, const std::string& AAccPwd,
                     TRequestResponseEvent AEvent);
  void Request210006(TRequestResponseEvent AEvent);
  void Request210016(const std::string& AAccId, const std::string& AAccPwd, uint8_t AOrderGubun,
                     uint8_t ASearchGubun, const std::string& AStockCode, TDateTime AQDate,
                     const boost::json::object* AReqJO);
  void Request210016(TDateTime AQDate, const boost::json::object* AReqJO);
  void Request210016(const boost::json::object* AReqJO);

  // -- quotes and charts --
  using TRequetResponseCandleEvent = std::function<void(
      const std::string& AStockCode, TDateTime ADateTime, int32_t AOpen, int32_t AHigh,
      int32_t ALow, int32_t AClose, int64_t AVolume, int32_t AIndex, int32_t ACount)>;
  using TRequestResponseItemEvent =
      std::function<void(TRequest& ARequest, const boost::json::object& AItem)>;
  void Request300001(const std::string& AStockCode, const std::string& AOutFlag,
                     const std::string& ATSFlag, TRequestResponseEvent AResponseEvent);
  void Request300001(const std::string& AStockCode, TRequestResponseEvent AResponseEvent);
  void Request300002(const std::string& AStockCode, const std::string& AOutFlag,
                     const std::string& ATSFlag);
  void Request300008(const std::string& AStockCode, TRequestResponseEvent AResponseEvent);
  void Request301004(const std::string& AStockCode, TDateTime ADate, int32_t AReadCount,
                     TRequestResponseEvent AResponseEvent);
  void Request309002(const std::string& AStockCommaList, TRequestResponseEvent AResponseEvent);
  void Request313001(const std::string& AStockCode, TRequestResponseEvent AResponseEvent);
  void Request400029(const std::string& AStockCode, TDateTime AEndDate, int32_t AReadCount,
                     TRequestResponseEvent AResponseEvent);
  void Request401001(const std::string& AStockCode, TDateTime AEndDate, int32_t AReadCount,
                     TRequestResponseEvent AResponseEvent);
  void Request401004Up(TMarketType AMarketType, const std::string& AUpcode, TDateTime AEndDate,
                       int32_t AReadCount, TRequestResponseEvent AResponseEvent);
  void Request401004Up(TMarketType AMarketType, const std::string& AUpcode, int32_t AReadCount,
                       TRequestResponseEvent AResponseEvent);
  void Request402001(const std::string& AStockCode, int32_t ATimeunitInt, TDateTime AEndDateTime,
                     int32_t AReadCount, TRequetResponseCandleEvent ACandleEvent,
                     TRequstResponseBeginEvent AResponseBeginEvent,
                     TRequestResponseEvent AResponseEvent);
  void Request402001Jisu(TMarketType AMarketType, int32_t ATimeunitInt, int32_t AReadCount,
                         TRequestResponseItemEvent AResponseItemEvent,
                         TRequestResponseEvent AResponseEvent);
  void Request402001Up(TMarketType AMarketType, const std::string& AUpcode, int32_t ATimeunitInt,
                       TDateTime AEndDateTime, int32_t AReadCount,
                       TRequetResponseCandleEvent ACandleEvent,
                       TRequstResponseBeginEvent AResponseBeginEvent,
                       TRequestResponseEvent AResponseEvent);
  void Request402001Up(TMarketType AMarketType, const std::string& AUpcode, int32_t ATimeunitInt,
                       int32_t AReadCount, TRequetResponseCandleEvent ACandleEvent,
                       TRequstResponseBeginEvent AResponseBeginEvent,
                       TRequestResponseEvent AResponseEvent);
  void Request711005(const std::string& AStockCode, TDateTime AEndDate, int32_t AReadCount,
                     TRequestResponseEvent AResponseEvent);

  // -- market statistics --
  void Request000002(TMarketType AJisuMarketType, TRequestResponseEvent AResponseEvent);
  void Request306107(TRequestResponseEvent AResponseEvent);
  void Request308005(int32_t ASignalType, const std::string& AStockCode,
                     TRequestResponseEvent AResponseEvent);
  // KOSPI, then KOSDAQ, both calling back.
  void Request311003(TRequestResponseEvent AResponseEvent);
  void Request311003Kospi(TRequestResponseEvent AResponseEvent);
  void Request311003Kosdaq(TRequestResponseEvent AResponseEvent);
  void Request312009(const std::string& ABasedate, uint8_t AJanggubun,
                     TRequestResponseEvent AResponseEvent);
  void Request312009(uint8_t AJanggubun, TRequestResponseEvent AResponseEvent);  // today
  void Request325001(TStockMarketType AStockMarketType, TRequestResponseEvent AResponseEvent);
  void Request332008(yuanta::TRealtimeVIListPtr AList, int32_t AVi_gubun,
                     TRequestResponseEvent AResponseEvent);
  // Static and dynamic interruptions of the whole market in one list, handed to the callback
  // with the last request; ignored (no callback) while a chain runs.
  void Request332008All(TRequestResponseEvent AResponseEvent);
  void Request701001();
  void Request901015(const std::string& AHtsUserId, const std::string& AExpertId,
                     TRequestResponseEvent AResponseEvent);

  // -- investor flow --
  using TSPDataDicPtr = std::shared_ptr<std::map<std::string, TSPData>>;
  void Request323036(const std::string& AStockCode, uint8_t AReadCount, uint8_t AVolmoney_gubun,
                     uint8_t ADay_gubun, uint8_t AMeme_gubun, TDateTime AEndDate,
                     TRequestResponseEvent AResponseEvent);
  void Request323037(const TSPDataDicPtr& ATotalDic, const std::string& AStockCode,
                     TRequestResponseEvent AResponseEvent);
  void Request323038(uint8_t AReadCount, const std::string& AStockCode, TDateTime AEndDate,
                     TRequestResponseEvent AResponseEvent);
  // One page; the receiver asks for the next one with the finished page's NextReqId and NextKey.
  void Request323040General(const TSPDataDicPtr& ADic, TDateTime ADate, uint8_t ASun_gubun,
                            uint8_t AMeme_gubun, int32_t ANextReqId, int32_t ANextKey,
                            TRequestResponseEvent AResponseEvent);
  void Request324008(uint8_t AJang, const std::string& AUpcode, const std::string& ABasedate,
                     uint8_t AVolmoneygubun, int32_t AReadCount,
                     TRequestResponseEvent AResponseEvent);

  // -- finance and screening --
  using TFinanceDetails = std::vector<vantora::TFinanceDataDetail>;
  using TFinanceDetailDic = std::map<std::string, vantora::TFinanceDataDetail>;
  using TFinanceDetailDicPtr = std::shared_ptr<TFinanceDetailDic>;
  using TResponseStockYearFinance =
      std::function<void(const std::string& AStockCode, const TFinanceDetails& AArrays)>;
  using TResponseStockQuarterFinance =
      std::function<void(const std::string& AStockCode, const TFinanceDetails& AArrays)>;
  void Request333003(const std::string& AStk_cd, int32_t AReadcnt,
                     TRequestResponseEvent AResponseEvent);
  void Request333007(const std::string& AStk_cd, int32_t AReadcnt,
                     TRequestResponseEvent AResponseEvent);
  void Request333013(int32_t AFinance, int32_t AYyyymm, int32_t AYoyqoq, int32_t ASetl,
                     int32_t AJang, int32_t AUpjong, int32_t AGrid1, int32_t AGrid2,
                     int32_t AGrid3, int32_t AGrid4, int32_t ACurjuka, int32_t ACurjuka_cb,
                     int32_t AVolume, int32_t AVolume_cb, int32_t ARate, int32_t ARate_cb,
                     int32_t AMoney, int32_t AMoney_cb, int32_t AMoney_rg, double ACherate,
                     int32_t ACherate_cb, int32_t AChoice, int32_t AExcept1, int32_t AExcept2,
                     int32_t AExcept3, int32_t AExcept4, int32_t AExcept5, int32_t AExcept6,
                     int32_t AExcept7, int32_t ATrend1, int32_t ATrend2, int32_t APower1,
                     int32_t APower2, const std::string& AJongcode, int32_t AUpthema,
                     TRequestResponseEvent AResponseEvent);
  // One screening request for AJongcode's first estimated year; AEvent gets its result (empty
  // after an error).
  void Request333013_AnnualForecast(const std::string& AJongcode,
                                    TResponseStockYearFinance AEvent);
  void Request337012(const std::string& AStockCode, int32_t AItemgbn, int32_t ASetlgbn,
                     int32_t ACondgbn, int32_t AExptgbn, TFinanceDetailDicPtr ADic,
                     TRequestResponseEvent AResponseEvent);
  // Sales, business profit and net profit one after the other, 250 ms apart, merged by period;
  // AEvent always gets the merged window at the end, whatever the steps answered.
  void Request337012(const std::string& AStockCode, TResponseStockQuarterFinance AResponseEvent);
  void Request337021(const std::string& AStockCode, int32_t ADatagbn, int32_t ASetlgbn,
                     int32_t ACongbn, TRequestResponseEvent AResponseEvent);

  // -- rankings and condition search --
  // (requests in Hts.Yuanta.Requests.Rankings.h)
  using TStockFinanceDic = std::map<std::string, vantora::TStockFinanceData>;
  using TStockFinanceDicPtr = std::shared_ptr<TStockFinanceDic>;
  // Where a ranking page ends: handed to the next page's request.
  struct TRanking334001NextData {
    int32_t NextSeq = 0;
    std::string NextShtCode;
    double NextGubunRate = 0;
    bool operator==(const TRanking334001NextData&) const = default;
  };
  void Request334001(TStockFinanceDicPtr ATotalDic, uint8_t AGubun, uint8_t AGubun2,
                     const TRanking334001NextData& ANextData, int32_t ANextReqId,
                     TRequestResponseEvent AResponseEvent);
  void Request334001Stock(const std::string& AStockCode, TRequestResponseEvent AResponseEvent);
  void Request336200(int32_t ATradeLogicIndex, int32_t ASignalVolume,
                     const boost::json::object& AReqJO, TRequestResponseEvent AResponseEvent);
  void Request336203(int32_t ATradeLogicIndex, int32_t ASignalVolume,
                     const boost::json::object& AReqJO, TRequestResponseEvent AResponseEvent);

  static constexpr int32_t StaleSeconds = 20;

 private:
  TRequests();
  std::shared_ptr<IRequestSender> DefaultSender() const override;
  int32_t SendToLibrary(TRequest& ARequest, TSendErrType& AErrType) override;
  const yuanta::TDSOIdManBase& DSOIds() const override;
  std::string SendFailTag() const override { return "DSO_ERROR"; }
  std::string StockNameOf(const std::string& AStockCode) const override;
  bool ReleaseAfterReply() const override { return false; }
  bool ReleaseOnRemoval(const TRequest& ARequest) const override {
    return ARequest.IsReqDone() || ARequest.IsStale() || ARequest.IsError();
  }
  void AfterEndThroughError(TRequest& ARequest) override { ARequest.SetIsReqDone(true); }

  bool FIsRequest332008Working = false;
};

using yuanta::RedactedJsonText;

}  // namespace vantora::hts
