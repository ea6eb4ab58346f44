#pragma once
// The trading bridge's request queue. Like the HTS queue, with these differences: a new
// request replaces waiting requests of the same DSO id (order-placing requests never replace
// or get replaced), the library's data is released right after a reply, an error text that
// says the regular session is over closes the market, and the stale pass (every 2 s) drops
// only active requests and reports the stale state through OnStaleRequests.

#include <QObject>
#include <QTimer>
#include <array>
#include <atomic>
#include <boost/json.hpp>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Hts.Yuanta.Requests.Common.h"
#include "OpenApi.Types.h"  // TMoneyType of the order methods
#include "Platform.DateTime.h"
#include "Platform.Singletons.h"
#include "Yuanta.Lib.Types.h"

namespace vantora::oalib {

using hts::TReqStatus;
using hts::TReqType;
using hts::TRequestListType;

class TRequest;
using TRequestPtr = std::shared_ptr<TRequest>;
using TRequestResponseEvent = std::function<void(TRequest& ARequest)>;
using TStaleRequestEvent = std::function<void(bool AIsStaled)>;

class TRequest {
 public:
  TRequest();
  virtual ~TRequest() = default;
  TRequest(const TRequest&) = delete;
  TRequest& operator=(const TRequest&) = delete;

  virtual std::string ClassName() const { return "TRequest"; }
  // Requests that place, cancel or change an order: never merged with another waiting one.
  virtual bool IsOrderPlacing() const { return false; }
  virtual void PrepareRequest() = 0;
  virtual void ProcessResponse() = 0;
  virtual void ProcessError(int32_t AErrorCode, const std::string& AMessage);

  void UpdateReqJO(const std::string& AName, const std::string& AValue) { FReqJO[AName] = AValue; }
  void UpdateReqJO(const std::string& AName, int32_t AValue) { FReqJO[AName] = AValue; }
  void ClearReqJO() { FReqJO.clear(); }
  void UpdateRespJO(const std::string& AName, const boost::json::value& AValue, int32_t ARow);
  // Reads a reply field into AJO (under AKeyName, or the field name when empty) and returns it.
  static std::string UpdateJOString(boost::json::object* AJO, const std::string& ADSOId,
                                    const std::string& ABlock, const std::string& AFieldName,
                                    int32_t ARow, const std::string& AKeyName,
                                    int32_t ABufSize = 256);
  static int32_t UpdateJOInteger(boost::json::object* AJO, const std::string& ADSOId,
                                 const std::string& ABlock, const std::string& AFieldName,
                                 int32_t ARow, const std::string& AKeyName);
  static int64_t UpdateJOInt64(boost::json::object* AJO, const std::string& ADSOId,
                               const std::string& ABlock, const std::string& AFieldName,
                               int32_t ARow, const std::string& AKeyName);
  static double UpdateJOFloat(boost::json::object* AJO, const std::string& ADSOId,
                              const std::string& ABlock, const std::string& AFieldName,
                              int32_t ARow, const std::string& AKeyName);
  static double UpdateJODouble(boost::json::object* AJO, const std::string& ADSOId,
                               const std::string& ABlock, const std::string& AFieldName,
                               int32_t ARow, const std::string& AKeyName);
  // The text after the last ":", trimmed, as a number; 0 otherwise.
  static int32_t GetOrderNoFromRespMsg(const std::string& AMessage);
  std::string LogJO(const boost::json::object* AJO, bool ACompact) const;
  void DebugJO(const boost::json::object* AJO, bool AShowDebug, bool ALogToFile,
               const std::string& ATag) const;
  void DoRequestResponse();

  int32_t ReqId() const { return FReqId; }
  void SetReqId(int32_t AValue) { FReqId = AValue; }
  const boost::json::object& JO() const { return FReqJO; }
  boost::json::object& RespJO() { return FRespJO; }
  const std::string& StockCode() const { return FStockCode; }
  const std::string& DSOId() const { return FDSOId; }
  TReqType ReqType() const { return FReqType; }
  int32_t Seq() const { return FSeq; }
  TReqStatus Status() const { return FStatus; }
  void SetStatus(TReqStatus AValue) { FStatus = AValue; }
  int32_t NextReqId() const { return FNextReqId; }
  void SetNextReqId(int32_t AValue) { FNextReqId = AValue; }
  bool IsReqDone() const { return FIsReqDone; }
  int32_t ReqCount() const { return FReqCount; }
  bool IsError() const { return FIsError; }
  const std::string& ErrorMsg() const { return FErrorMsg; }
  int32_t ErrorCode() const { return FErrorCode; }
  TRequestResponseEvent OnRequestResponse;
  TDateTime ActiveTimeStamp = 0;
  TDateTime DoneTimeStamp = 0;

 protected:
  int32_t FReqId = 0;
  boost::json::object FReqJO;
  boost::json::object FRespJO;
  std::string FStockCode;
  std::string FDSOId;
  TReqType FReqType = TReqType::rtOrder;
  int32_t FSeq = 0;
  TReqStatus FStatus = TReqStatus::rsNone;
  int32_t FNextReqId = -1;
  bool FIsReqDone = false;
  int32_t FReqCount = 0;
  bool FIsError = false;
  std::string FErrorMsg;
  int32_t FErrorCode = 0;
};

class TRequestList {
 public:
  explicit TRequestList(TRequestListType AListType) : FListType(AListType) {}
  void Insert(size_t AIndex, const TRequestPtr& ARequest);
  void Add(const TRequestPtr& ARequest) { Insert(FList.size(), ARequest); }
  bool Remove(const TRequestPtr& ARequest);
  void ClearEx();
  TRequestPtr Find(int32_t AKey) const;
  const std::vector<TRequestPtr>& ReqList(TReqType AType) const {
    return FListArray[static_cast<size_t>(AType)];
  }
  int32_t Count() const { return static_cast<int32_t>(FList.size()); }
  const std::vector<TRequestPtr>& Items() const { return FList; }

 private:
  int32_t Key(const TRequest& ARequest) const;
  std::vector<TRequestPtr> FList;
  std::array<std::vector<TRequestPtr>, 7> FListArray;
  std::map<int32_t, TRequestPtr> FDic;
  TRequestListType FListType;
};

// What the queue needs of the trading core. The default speaks to the trading core and binding.
class IRequestSender {
 public:
  virtual ~IRequestSender() = default;
  virtual bool IsLoggedin() = 0;
  virtual int32_t SendRequest(TRequest& ARequest, int32_t ANextReqId, TSendErrType& AErrType) = 0;
  virtual void ReleaseData(int32_t AReqId) = 0;
  virtual void SetMarketClosed() = 0;
};

class TRequests {
  friend class TSingleton<TRequests>;

 public:
  static TRequests& Instance() { return TSingleton<TRequests>::Instance(); }
  ~TRequests();

  int32_t NewSeq() { return ++FSeq; }
  void Request(const TRequestPtr& ARequest);
  void AddToWaitingList(const TRequestPtr& ARequest);
  void PostCheckProcessRequests();
  void CheckProcessRequests();
  // Counts the type's active requests; always answers yes (the budget is not enforced).
  bool CheckReqTypeBudget(TReqType AReqType) const;
  bool TrySendRequest(const TRequestPtr& ARequest, bool& AFlag);
  void MoveToActiveList(const TRequestPtr& ARequest);
  TRequestPtr FindActiveRequest(int32_t AReqId) const { return FActiveList.Find(AReqId); }
  void ProcessResponse(int32_t AReqId);
  void ProcessError(int32_t AReqId, int32_t AErrorType, const std::string& AMessage);
  void CheckProcessStaleRequests();
  void RemoveRequest(const TRequestPtr& ARequest);
  void Clear();
  void ClearStaleRequests();
  void UpdateStaledState();

  const TRequestList& WaitingList() const { return FWaitingList; }
  const TRequestList& ActiveList() const { return FActiveList; }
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

  std::unique_ptr<QObject> FHandle;
  std::atomic<int32_t> FSeq{0};
  TRequestList FWaitingList{TRequestListType::rltWaiting};
  TRequestList FActiveList{TRequestListType::rltActive};
  TRequestList FDoneList{TRequestListType::rltDone};
  TDateTime FLastRequestTime = 0;
  QTimer* FRequestTimer = nullptr;
  QTimer* FStaleRequestTimer = nullptr;
  int32_t FLastStaleCount = 0;
  TDateTime FLastStaleTimeStamp = 0;
  int32_t FStaleInterval = 20000;
  bool FIsStaled = false;
  std::shared_ptr<IRequestSender> FSender;
};

}  // namespace vantora::oalib
