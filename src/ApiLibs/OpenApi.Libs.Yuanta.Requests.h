#pragma once
// The trading bridge's request queue. Like the HTS queue, with these differences: a new
// request replaces waiting requests of the same DSO id (order-placing requests never replace
// or get replaced), the library's data is released right after a reply, an error text that
// says the regular session is over closes the market, and the stale pass (every 2 s) drops
// only active requests and reports the stale state through OnStaleRequests.

#include <array>
#include <boost/json.hpp>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Hts.Yuanta.Requests.Common.h"
#include "OpenApi.Libs.Yuanta.Dll.Api.h"
#include "OpenApi.Types.h"  // TMoneyType of the order methods
#include "Platform.DateTime.h"
#include "Platform.Singletons.h"
#include "Yuanta.Requests.Base.h"

namespace vantora::oalib {

using hts::TReqStatus;
using hts::TReqType;
using hts::TRequestListType;

class TRequest;
using TRequestPtr = std::shared_ptr<TRequest>;
using TRequestResponseEvent = std::function<void(TRequest& ARequest)>;
using TStaleRequestEvent = std::function<void(bool AIsStaled)>;

class TRequest : public yuanta::TRequestOf<TYuantaApi> {
 public:
  TRequest();

  // Requests that place, cancel or change an order: never merged with another waiting one.
  virtual bool IsOrderPlacing() const { return false; }
  void ProcessError(int32_t AErrorCode, const std::string& AMessage) override;

  // The text after the last ":", trimmed, as a number; 0 otherwise.
  static int32_t GetOrderNoFromRespMsg(const std::string& AMessage);
  std::string LogJO(const boost::json::object* AJO, bool ACompact) const;
  void DebugJO(const boost::json::object* AJO, bool AShowDebug, bool ALogToFile,
               const std::string& ATag) const;
  void DoRequestResponse();

  const boost::json::object& JO() const { return FReqJO; }
  const std::string& ErrorMsg() const { return FErrorMsg; }
  TRequestResponseEvent OnRequestResponse;

 protected:
  std::string FErrorMsg;
};

// Each list also keeps its requests by type.
class TRequestList : public yuanta::TRequestListOf<TRequest> {
 public:
  using TRequestListOf::TRequestListOf;
  const std::vector<TRequestPtr>& ReqList(TReqType AType) const {
    return FListArray[static_cast<size_t>(AType)];
  }

 protected:
  void Added(const TRequestPtr& ARequest) override;
  void Removed(const TRequestPtr& ARequest) override;
  void Cleared() override;

 private:
  std::array<std::vector<TRequestPtr>, 7> FListArray;
};

// What the queue needs of the trading core. The default speaks to the trading core.
class IRequestSender {
 public:
  virtual ~IRequestSender() = default;
  virtual bool IsLoggedin() = 0;
  virtual int32_t SendRequest(TRequest& ARequest, int32_t ANextReqId, TSendErrType& AErrType) = 0;
  virtual void ReleaseData(int32_t AReqId) = 0;
  virtual void SetMarketClosed() = 0;
};

class TRequests : public yuanta::TRequestQueue<TRequest, TRequestList, IRequestSender> {
  friend class TSingleton<TRequests>;

 public:
  static TRequests& Instance() { return TSingleton<TRequests>::Instance(); }
  ~TRequests() override;

  // Counts the type's active requests; always answers yes (the budget is not enforced).
  bool CheckReqTypeBudget(TReqType AReqType) const;
  // Drops active requests unanswered for the stale interval and reports the stale state.
  void CheckProcessStaleRequests() override;
  void Clear();
  void ClearStaleRequests();
  void UpdateStaledState();

  const TRequestList& DoneList() const { return FDoneList; }
  int32_t StaleIntervalSec() const { return FStaleInterval; }  // milliseconds, as it always was
  void SetStaleIntervalSec(int32_t AValue) { FStaleInterval = AValue; }
  bool IsStaled() const { return FIsStaled; }
  TStaleRequestEvent OnStaleRequests;

  void SetSender(std::shared_ptr<IRequestSender> ASender);

  // Convenience methods, one per request family: each builds the family's request, queues it
  // and runs a send pass at once.
  // -- orders and account queries --
  // A money type and order kind that fit no order class build nothing (logged).
  void RequestOrder(const std::string& AAccId, const std::string& AAccPwd,
                    const std::string& AStockCode, const std::string& AMemeGubun,
                    TOrderReqType AOrderReqType, int32_t APrice, int32_t AQty,
                    oa::TMoneyType AMoneyType, const std::string& ALoanDateText,
                    TRequestResponseEvent AEvent);
  void RequestModifyOrder(const std::string& AAccId, const std::string& AAccPwd,
                          const std::string& AStockCode, const std::string& AMemeGubun,
                          int32_t AOrgOrderNo, int32_t AOrderPrice, int32_t AOrderQty,
                          TRequestResponseEvent AEvent);
  void RequestCancelOrder(const std::string& AAccId, const std::string& AAccPwd,
                          const std::string& AStockCode, int32_t AOrgOrderNo,
                          TRequestResponseEvent AEvent);
  void Request215001(const std::string& AAcnt_aid, const std::string& APasswd, bool AIsCredit,
                     const std::string& AJong_code, TRequestResponseEvent AEvent);
  void Request201001(const std::string& AAccId, const std::string& AAccPwd,
                     const boost::json::object* AReqJO, TRequestResponseEvent AEvent);
  void Request201001(const std::string& AAccId, const std::string& AAccPwd,
                     const std::string& AItemCode, int32_t AOrderNo, TRequestResponseEvent AEvent);
  void Request201007(const std::string& AAccId, TDateTime ADestDate, const std::string& AQryTp,
                     const std::string& AStockCode, TRequestResponseEvent AEvent);
  void Request202021(const std::string& AAccId, const std::string& AAccPwd, bool AIncludeFree,
                     TRequestResponseEvent AEvent);
  void Request205020(const std::string& AAccId, const std::string& AAccPwd, TDateTime AStartDate,
                     TDateTime AEndDate, TRequestResponseEvent AEvent);
  void Request210006(const std::string& AAccId, const std::string& AAccPwd,
                     TRequestResponseEvent AEvent);
  void Request210016(const std::string& AAccId, const std::string& AAccPwd, uint8_t AOrderGubun,
                     uint8_t ASearchGubun, const std::string& AStockCode, TDateTime AQDate,
                     int32_t ATargetOrderNo, const boost::json::object* AReqJO,
                     TRequestResponseEvent AEvent);
  void Request210016(const std::string& AAccId, const std::string& AAccPwd, TDateTime AQDate,
                     const boost::json::object* AReqJO, TRequestResponseEvent AEvent);
  void Request210016(const std::string& AAccId, const std::string& AAccPwd,
                     const boost::json::object* AReqJO, TRequestResponseEvent AEvent);
  // This copy has no default account: the overloads without account arguments do nothing.
  void Request202021(TRequestResponseEvent /*AEvent*/) {}
  void Request204006(TRequestResponseEvent /*AEvent*/) {}
  void Request205020(TDateTime /*AStartDate*/, TDateTime /*AEndDate*/,
                     TRequestResponseEvent /*AEvent*/) {}
  void Request210006(TRequestResponseEvent /*AEvent*/) {}

  // -- quotes and charts --
  void Request300001(const std::string& AStockCode, const std::string& AOutFlag,
                     const std::string& ATSFlag, TRequestResponseEvent AResponseEvent);
  void Request300002(const std::string& AStockCode, const std::string& AOutFlag,
                     const std::string& ATSFlag, TRequestResponseEvent AResponseEvent);
  void Request300008(const std::string& AStockCode, bool AIsFirstCall,
                     TRequestResponseEvent AResponseEvent);
  void Request301004(const std::string& AStockCode, TDateTime ADate, int32_t AReadCount,
                     TRequestResponseEvent AResponseEvent);
  void Request309002(const std::string& AJongcodelist, TRequestResponseEvent AResponseEvent);
  void Request313001(const std::string& AStockCode, TRequestResponseEvent AResponseEvent);
  void Request401001(const std::string& AStockCode, TDateTime AEndDate, int32_t AReadCount,
                     TRequestResponseEvent AResponseEvent);

  // -- market statistics --
  void Request306107(TRequestResponseEvent AResponseEvent);
  void Request308005(int32_t ASignalType, const std::string& AStockCode,
                     TRequestResponseEvent AResponseEvent);
  // KOSPI, then KOSDAQ, both calling back.
  void Request311003(TRequestResponseEvent AResponseEvent);
  void Request325001(TStockMarketType AStockMarketType, TRequestResponseEvent AResponseEvent);
  void Request701001();
  void Request901015(const std::string& AHtsUserId, const std::string& AExpertId,
                     TRequestResponseEvent AResponseEvent);

  // -- investor flow --

  // -- finance and screening --

  // -- rankings and condition search --
  // (requests in OpenApi.Libs.Yuanta.Requests.Rankings.h)
  void Request336200(int32_t ATradeLogicIndex, int32_t ASignalVolume,
                     const boost::json::object& AReqJO, TRequestResponseEvent AResponseEvent);
  void Request336203(int32_t ATradeLogicIndex, int32_t ASignalVolume,
                     const boost::json::object& AReqJO, TRequestResponseEvent AResponseEvent);

 private:
  TRequests();
  void DoStaleRequests();
  std::shared_ptr<IRequestSender> DefaultSender() const override;
  int32_t SendToLibrary(TRequest& ARequest, TSendErrType& AErrType) override;
  const yuanta::TDSOIdManBase& DSOIds() const override;
  std::string SendFailTag() const override { return "유안타_DSO_FAIL"; }
  void BeforeAddToWaitingList(const TRequestPtr& ARequest) override;
  bool CanSendNow(const TRequest& ARequest) const override {
    return CheckReqTypeBudget(ARequest.ReqType());
  }
  void BeforeProcessError(const std::string& AMessage) override;
  // The library's data goes right after a reply, never on an error or a stale drop.
  bool ReleaseAfterReply() const override { return true; }
  bool ReleaseOnRemoval(const TRequest&) const override { return false; }

  TRequestList FDoneList{TRequestListType::rltDone};
  int32_t FLastStaleCount = 0;
  TDateTime FLastStaleTimeStamp = 0;
  int32_t FStaleInterval = 20000;
  bool FIsStaled = false;
};

}  // namespace vantora::oalib
