#pragma once
// What the request queues of both bridge flavours share: the request's members and JSON
// helpers, the keyed request list, and the queue's send, reply, error and release passes.
// Each flavour (hts::, oalib::) derives its own TRequest, TRequestList and TRequests from
// these and states its differences through the queue's policy hooks.

#include <QObject>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <boost/json.hpp>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Hts.Yuanta.Requests.Common.h"
#include "Platform.DateTime.h"
#include "Platform.Format.h"
#include "Platform.Guard.h"
#include "Yuanta.DSOIdMan.h"
#include "Yuanta.Lib.Types.h"

namespace vantora::yuanta {

using TSendErrType = hts::TSendErrType;

// A JSON text with the value of every password member ("passwd", "pwd", "password" and the
// like, at any depth) replaced, for log lines.
std::string RedactedJsonText(const boost::json::object& AJO);
// The same object with the password members replaced.
boost::json::value RedactedJson(const boost::json::object& AJO);

// The requests' log route.
void RequestLog(std::string_view AFormat, std::initializer_list<TFormatArg> AArgs,
                bool AShowDebug, bool ALogToFile, const std::string& ATag);

// The members and helpers every request has, whichever flavour.
class TRequestBase {
 public:
  virtual ~TRequestBase() = default;
  TRequestBase(const TRequestBase&) = delete;
  TRequestBase& operator=(const TRequestBase&) = delete;

  virtual std::string ClassName() const { return "TRequest"; }
  virtual void PrepareRequest() = 0;
  virtual void ProcessResponse() = 0;
  virtual void ProcessError(int32_t AErrorCode, const std::string& AMessage) = 0;

  void UpdateReqJO(const std::string& AName, const std::string& AValue) { FReqJO[AName] = AValue; }
  void UpdateReqJO(const std::string& AName, int32_t AValue) { FReqJO[AName] = AValue; }
  void ClearReqJO() { FReqJO.clear(); }
  static void UpdateJO(boost::json::object* AJO, const std::string& AName,
                       const std::string& AValue);
  static void UpdateJO(boost::json::object* AJO, const std::string& AName, int32_t AValue);
  static void UpdateJO(boost::json::object* AJO, const std::string& AName, double AValue);
  // Into RespJO below row 0, else into the row object stored under the row's decimal text.
  void UpdateRespJO(const std::string& AName, const boost::json::value& AValue, int32_t ARow);

  // The request JSON as logged: every password member replaced.
  std::string ReqJOLogText() const { return RedactedJsonText(FReqJO); }

  int32_t ReqId() const { return FReqId; }
  void SetReqId(int32_t AValue) { FReqId = AValue; }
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
  int32_t ErrorCode() const { return FErrorCode; }
  TDateTime ActiveTimeStamp = 0;
  TDateTime DoneTimeStamp = 0;

 protected:
  explicit TRequestBase(int32_t ASeq) : FSeq(ASeq) {}
  // Marks the error and writes the error line (request JSON without passwords).
  void NoteError(int32_t AErrorCode, const std::string& AMessage, const TDSOIdManBase& AIds,
                 const std::string& AStockName, bool AShowDebug, bool ALogToFile,
                 const std::string& ATag);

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
  int32_t FErrorCode = 0;
};

// The reply readers, through the flavour's binding TApi. Each reads one field of the reply and
// stores it in AJO under AKeyName (the field name when empty); nothing is read for a nil AJO.
template <class TApi>
class TRequestOf : public TRequestBase {
 public:
  static std::string UpdateJOString(boost::json::object* AJO, const std::string& ADSOId,
                                    const std::string& ABlock, const std::string& AFieldName,
                                    int32_t ARow, const std::string& AKeyName,
                                    int32_t ABufSize = 256) {
    if (!AJO) return {};
    std::string v =
        TApi::Instance().GetTRFieldStringEx(ADSOId, ABlock, AFieldName, ABufSize, ARow);
    (*AJO)[KeyOf(AFieldName, AKeyName)] = v;
    return v;
  }
  static int32_t UpdateJOInteger(boost::json::object* AJO, const std::string& ADSOId,
                                 const std::string& ABlock, const std::string& AFieldName,
                                 int32_t ARow, const std::string& AKeyName) {
    return Store(AJO, AFieldName, AKeyName, [&] {
      return TApi::Instance().GetTRFieldLongEx(ADSOId, ABlock, AFieldName, ARow);
    });
  }
  static int64_t UpdateJOInt64(boost::json::object* AJO, const std::string& ADSOId,
                               const std::string& ABlock, const std::string& AFieldName,
                               int32_t ARow, const std::string& AKeyName) {
    return Store(AJO, AFieldName, AKeyName, [&] {
      return TApi::Instance().GetTRFieldLong64Ex(ADSOId, ABlock, AFieldName, ARow);
    });
  }
  static double UpdateJOFloat(boost::json::object* AJO, const std::string& ADSOId,
                              const std::string& ABlock, const std::string& AFieldName,
                              int32_t ARow, const std::string& AKeyName) {
    return Store(AJO, AFieldName, AKeyName, [&] {
      return static_cast<double>(
          TApi::Instance().GetTRFieldFloatEx(ADSOId, ABlock, AFieldName, ARow));
    });
  }
  static double UpdateJODouble(boost::json::object* AJO, const std::string& ADSOId,
                               const std::string& ABlock, const std::string& AFieldName,
                               int32_t ARow, const std::string& AKeyName) {
    return Store(AJO, AFieldName, AKeyName, [&] {
      return TApi::Instance().GetTRFieldDoubleEx(ADSOId, ABlock, AFieldName, ARow);
    });
  }

  // A field of the request's own reply, written as UpdateRespJO does.
  void UpdateRespJOString(const std::string& AFieldName, const std::string& ABlock, int32_t ARow,
                          int32_t ABufSize = 256) {
    UpdateRespJO(AFieldName,
                 boost::json::value(TApi::Instance().GetTRFieldStringEx(
                     FDSOId, ABlock, AFieldName, ABufSize, std::max(ARow, 0))),
                 ARow);
  }
  void UpdateRespJOInteger(const std::string& AFieldName, const std::string& ABlock,
                           int32_t ARow) {
    UpdateRespJO(AFieldName,
                 TApi::Instance().GetTRFieldLongEx(FDSOId, ABlock, AFieldName, std::max(ARow, 0)),
                 ARow);
  }
  void UpdateRespJODouble(const std::string& AFieldName, const std::string& ABlock,
                          int32_t ARow) {
    UpdateRespJO(AFieldName,
                 TApi::Instance().GetTRFieldDoubleEx(FDSOId, ABlock, AFieldName,
                                                     std::max(ARow, 0)),
                 ARow);
  }
  void UpdateRespJOByte(const std::string& AFieldName, const std::string& ABlock, int32_t ARow) {
    UpdateRespJO(AFieldName,
                 static_cast<int64_t>(TApi::Instance().GetTRFieldByteEx(FDSOId, ABlock, AFieldName,
                                                                        std::max(ARow, 0))),
                 ARow);
  }

 protected:
  using TRequestBase::TRequestBase;

 private:
  static const std::string& KeyOf(const std::string& AFieldName, const std::string& AKeyName) {
    return AKeyName.empty() ? AFieldName : AKeyName;
  }
  template <class F>
  static auto Store(boost::json::object* AJO, const std::string& AFieldName,
                    const std::string& AKeyName, F&& ARead) -> decltype(ARead()) {
    if (!AJO) return {};
    const auto v = ARead();
    (*AJO)[KeyOf(AFieldName, AKeyName)] = v;
    return v;
  }
};

// A list of requests with a dictionary by Seq (waiting) or ReqId (active, done). Adding and
// removing keep the dictionary and the request's state; what removal frees is the queue's rule.
template <class TReq>
class TRequestListOf {
 public:
  using TPtr = std::shared_ptr<TReq>;
  explicit TRequestListOf(TRequestListType AListType) : FListType(AListType) {}
  virtual ~TRequestListOf() = default;

  void Insert(size_t AIndex, const TPtr& ARequest) {
    if (!ARequest) return;
    FList.insert(FList.begin() + static_cast<std::ptrdiff_t>(std::min(AIndex, FList.size())),
                 ARequest);
    switch (FListType) {
      case TRequestListType::rltWaiting:
        ARequest->SetStatus(TReqStatus::rsWaiting);
        break;
      case TRequestListType::rltActive:
        ARequest->ActiveTimeStamp = Now();
        ARequest->SetStatus(TReqStatus::rsActive);
        break;
      case TRequestListType::rltDone:
        ARequest->DoneTimeStamp = Now();
        ARequest->SetStatus(TReqStatus::rsDone);
        break;
    }
    Added(ARequest);
    FDic[Key(*ARequest)] = ARequest;
  }
  void Add(const TPtr& ARequest) { Insert(FList.size(), ARequest); }
  // Takes the request out of the list and the dictionary; false when it was not listed.
  bool Remove(const TPtr& ARequest) {
    if (!ARequest) return false;
    const auto it = std::find(FList.begin(), FList.end(), ARequest);
    if (it == FList.end()) return false;
    FList.erase(it);
    Removed(ARequest);
    const auto d = FDic.find(Key(*ARequest));
    if (d != FDic.end() && d->second == ARequest) FDic.erase(d);
    return true;
  }
  void ClearEx() {
    FList.clear();
    FDic.clear();
    Cleared();
  }
  TPtr Find(int32_t AKey) const {
    const auto it = FDic.find(AKey);
    return it == FDic.end() ? nullptr : it->second;
  }
  bool Contains(const TPtr& ARequest) const { return ARequest && Find(Key(*ARequest)) == ARequest; }
  std::string GetDSOId(int32_t AKey) const {
    const auto r = Find(AKey);
    return r ? r->DSOId() : std::string();
  }
  std::string GetStockCode(int32_t AKey) const {
    const auto r = Find(AKey);
    return r ? r->StockCode() : std::string();
  }
  int32_t Count() const { return static_cast<int32_t>(FList.size()); }
  const std::vector<TPtr>& Items() const { return FList; }
  TRequestListType ListType() const { return FListType; }

 protected:
  // What a flavour keeps beside the list (time stamps, per-type lists).
  virtual void Added(const TPtr& ARequest) { (void)ARequest; }
  virtual void Removed(const TPtr& ARequest) { (void)ARequest; }
  virtual void Cleared() {}

 private:
  int32_t Key(const TReq& ARequest) const {
    return FListType == TRequestListType::rltWaiting ? ARequest.Seq() : ARequest.ReqId();
  }
  std::vector<TPtr> FList;
  std::map<int32_t, TPtr> FDic;
  TRequestListType FListType;
};

// What a bridge core needs of its flavour's queue: the library's data-ready and error
// messages are matched to the active request by id.
class IRequestQueue {
 public:
  virtual ~IRequestQueue() = default;
  virtual std::shared_ptr<TRequestBase> FindActive(int32_t AReqId) const = 0;
  virtual void ProcessResponse(int32_t AReqId) = 0;
  virtual void ProcessError(int32_t AReqId, int32_t AErrorType, const std::string& AMessage) = 0;
};

// The queue both flavours run: requests wait (newest first), the send pass tries them oldest
// first every 500 ms while the session is logged in, a reply or an error is matched to the
// active request by id, and every request that ends without a reply ends through its
// ProcessError so no caller waits for ever. TSender is the flavour's interface to its core.
template <class TReq, class TList, class TSender>
class TRequestQueue : public IRequestQueue {
 public:
  using TPtr = std::shared_ptr<TReq>;
  ~TRequestQueue() override {
    FHandle.reset();  // timers and posted passes go with it
    FWaitingList.ClearEx();
    FActiveList.ClearEx();
  }

  int32_t NewSeq() { return ++FSeq; }
  void Request(const TPtr& ARequest) {
    AddToWaitingList(ARequest);
    CheckProcessRequests();
  }
  void AddToWaitingList(const TPtr& ARequest) {
    if (!ARequest) return;
    BeforeAddToWaitingList(ARequest);
    FWaitingList.Insert(0, ARequest);
    PostCheckProcessRequests();
  }
  void PostCheckProcessRequests() {
    QMetaObject::invokeMethod(
        FHandle.get(),
        [this] { Guarded("TRequests.WndProc", [this] { CheckProcessRequests(); }); },
        Qt::QueuedConnection);
  }
  void CheckProcessRequests() {
    // A copy: a callback may queue, send or remove requests while the pass runs.
    const std::vector<TPtr> copy = FWaitingList.Items();
    for (auto it = copy.rbegin(); it != copy.rend(); ++it) {
      const TPtr& r = *it;
      if (!FWaitingList.Contains(r)) continue;  // sent or removed meanwhile
      if (!CanSendNow(*r)) continue;
      bool flag = false;
      if (TrySendRequest(r, flag)) FLastRequestTime = Now();
    }
  }
  bool TrySendRequest(const TPtr& ARequest, bool& AFlag) {
    AFlag = false;
    if (!Sender().IsLoggedin()) return false;
    ARequest->PrepareRequest();
    TSendErrType err = TSendErrType::setUnknown;
    const int32_t r = SendToLibrary(*ARequest, err);
    if (r > 1000) {
      MoveToActiveList(ARequest);
      return true;
    }
    if (err == TSendErrType::setLimit) return false;
    RemoveFromWaitingList(ARequest);
    RequestLog("전송 실패|ReqType=%d|DSOId=%s|StockCode=%s|StockName=%s|ReqId=%d|Seq=%d",
               {static_cast<int32_t>(ARequest->ReqType()), ARequest->DSOId(),
                ARequest->StockCode(), LogSafeText(StockNameOf(ARequest->StockCode())),
                ARequest->ReqId(), ARequest->Seq()},
               false, true, SendFailTag());
    // Refused requests still end: the caller is called back with the library's code.
    EndThroughError(ARequest, r, "전송 실패");
    return false;
  }
  void MoveToActiveList(const TPtr& ARequest) {
    FWaitingList.Remove(ARequest);
    FActiveList.Add(ARequest);
  }
  TPtr FindActiveRequest(int32_t AReqId) const { return FActiveList.Find(AReqId); }
  std::shared_ptr<TRequestBase> FindActive(int32_t AReqId) const override {
    return FindActiveRequest(AReqId);
  }
  // Data ready for AReqId; an id that is not active is ignored.
  void ProcessResponse(int32_t AReqId) override {
    const TPtr r = FindActiveRequest(AReqId);
    if (!r) return;
    GuardedWith(
        "TRequests.ProcessResponse", [&] { r->ProcessResponse(); },
        [&](const std::string& AText) {
          RequestLog("ProcessResponse|DSOId=%s|ReqJO=%s|Exception=%s",
                     {r->DSOId(), LogSafeText(r->ReqJOLogText(), 2000), LogSafeText(AText)},
                     false, true, "Exception");
        });
    if (ReleaseAfterReply()) ReleaseData(r->ReqId());
    RemoveFromActiveList(r);
  }
  // The library's error for AReqId; an id that is not active is ignored.
  void ProcessError(int32_t AReqId, int32_t AErrorType, const std::string& AMessage) override {
    const TPtr r = FindActiveRequest(AReqId);
    if (!r) return;
    BeforeProcessError(AMessage);
    EndThroughError(r, AErrorType, AMessage);
    RemoveFromActiveList(r);
  }
  void RemoveRequest(const TPtr& ARequest) {
    if (!ARequest) return;
    RemoveFromWaitingList(ARequest);
    RemoveFromActiveList(ARequest);
  }
  void RemoveFromWaitingList(const TPtr& ARequest) { FWaitingList.Remove(ARequest); }
  void RemoveFromActiveList(const TPtr& ARequest) {
    if (FActiveList.Remove(ARequest) && ReleaseOnRemoval(*ARequest))
      ReleaseData(ARequest->ReqId());
  }
  virtual void CheckProcessStaleRequests() = 0;

  const TList& WaitingList() const { return FWaitingList; }
  const TList& ActiveList() const { return FActiveList; }
  TDateTime LastRequestTime() const { return FLastRequestTime; }

  // Replaces the sender (tests, embedders); nil restores the default.
  void SetSender(std::shared_ptr<TSender> ASender) { FSender = std::move(ASender); }

 protected:
  explicit TRequestQueue(int32_t AStaleTimerMs) : FHandle(std::make_unique<QObject>()) {
    FRequestTimer = new QTimer(FHandle.get());
    FRequestTimer->setInterval(500);
    QObject::connect(FRequestTimer, &QTimer::timeout, FHandle.get(), [this] {
      Guarded("TRequests.DoRequestTimer", [this] { CheckProcessRequests(); });
    });
    FStaleRequestTimer = new QTimer(FHandle.get());
    FStaleRequestTimer->setInterval(AStaleTimerMs);
    QObject::connect(FStaleRequestTimer, &QTimer::timeout, FHandle.get(), [this] {
      Guarded("TRequests.DoStaleRequestTimer", [this] { CheckProcessStaleRequests(); });
    });
    FRequestTimer->start();
    FStaleRequestTimer->start();
  }

  // --- the flavour's policy ---
  virtual std::shared_ptr<TSender> DefaultSender() const = 0;
  // The library's answer for ARequest: an id above 1000 (set on the request) or an error code.
  virtual int32_t SendToLibrary(TReq& ARequest, TSendErrType& AErrType) = 0;
  virtual const TDSOIdManBase& DSOIds() const = 0;
  virtual std::string SendFailTag() const = 0;
  virtual std::string StockNameOf(const std::string& AStockCode) const {
    (void)AStockCode;
    return {};
  }
  virtual void BeforeAddToWaitingList(const TPtr& ARequest) { (void)ARequest; }
  virtual bool CanSendNow(const TReq& ARequest) const {
    (void)ARequest;
    return true;
  }
  virtual void BeforeProcessError(const std::string& AMessage) { (void)AMessage; }
  // Whether the library's data goes right after a reply, or when the active list lets go of a
  // request (and then only for what ReleaseOnRemoval says).
  virtual bool ReleaseAfterReply() const = 0;
  virtual bool ReleaseOnRemoval(const TReq& ARequest) const = 0;
  // Called after the request's own ProcessError (the HTS queue marks the request done).
  virtual void AfterEndThroughError(TReq& ARequest) { (void)ARequest; }

  TSender& Sender() {
    if (!FSender) FSender = DefaultSender();
    return *FSender;
  }
  void ReleaseData(int32_t AReqId) noexcept {
    try {
      Sender().ReleaseData(AReqId);
    } catch (...) {
      // The library's data release may fail; the request is freed all the same.
    }
  }
  // Calls the request's ProcessError inside a guard; an exception is logged.
  void EndThroughError(const TPtr& ARequest, int32_t ACode, const std::string& AMessage) {
    GuardedWith(
        "TRequests.ProcessError", [&] { ARequest->ProcessError(ACode, AMessage); },
        [](const std::string& AText) {
          RequestLog("ProcessError|Exception=%s", {LogSafeText(AText)}, false, true,
                     "Exception");
        });
    AfterEndThroughError(*ARequest);
  }
  // The stale pass's record of a request.
  boost::json::object StaleObject(const TReq& ARequest) const {
    return boost::json::object{{"seq", ARequest.Seq()},
                               {"reqid", ARequest.ReqId()},
                               {"reqtype", static_cast<int32_t>(ARequest.ReqType())},
                               {"dsoid", ARequest.DSOId()},
                               {"dsoid_desc", DSOIds().Desc(ARequest.DSOId())},
                               {"stockcode", ARequest.StockCode()}};
  }

  std::unique_ptr<QObject> FHandle;
  std::atomic<int32_t> FSeq{0};
  TList FWaitingList{TRequestListType::rltWaiting};
  TList FActiveList{TRequestListType::rltActive};
  TDateTime FLastRequestTime = 0;
  QTimer* FRequestTimer = nullptr;
  QTimer* FStaleRequestTimer = nullptr;

 private:
  std::shared_ptr<TSender> FSender;
};

}  // namespace vantora::yuanta
