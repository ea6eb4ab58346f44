#include "Hts.Yuanta.Requests.h"

#include <algorithm>
#include <cctype>

#include "Hts.DSOIdMan.h"
#include "Hts.Stocks.h"
#include "Hts.Yuanta.Dll.Api.h"
#include "Hts.Yuanta.Lib.h"
#include "Platform.Format.h"
#include "Platform.Guard.h"
#include "Platform.JsonWriter.h"
#include "Utils.MyDebug.h"

namespace vantora::hts {
namespace {

bool IsPasswordKey(std::string_view AKey) {
  std::string k(AKey);
  for (char& c : k) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return k.find("passwd") != std::string::npos || k.find("password") != std::string::npos ||
         k.find("pwd") != std::string::npos || k.find("passwrd") != std::string::npos;
}

void Redact(boost::json::value& AValue) {
  if (AValue.is_object()) {
    for (auto& [k, v] : AValue.as_object()) {
      if (IsPasswordKey(k))
        v = "****";
      else
        Redact(v);
    }
  } else if (AValue.is_array()) {
    for (auto& v : AValue.as_array()) Redact(v);
  }
}

std::string StockNameOf(const std::string& AStockCode) {
  return TStocks::Instance().StockName(AStockCode);
}

void Log(std::string_view AFormat, std::initializer_list<TFormatArg> AArgs, bool AShowDebug,
         bool ALogToFile, const std::string& ATag) {
  TMyDebug::Instance().DebugOutput(AFormat, AArgs, AShowDebug, ALogToFile, ATag);
}

// The HTS core and the binding.
class THtsRequestSender : public IRequestSender {
 public:
  bool IsLoggedin() override { return TYuantaLib::Instance().IsLoggedin(); }
  int32_t SendRequest(TRequest& ARequest, bool AReleaseData, int32_t ANextReqId,
                      TSendErrType& AErrType) override {
    AErrType = TSendErrType::setUnknown;
    auto& api = TYuantaApi::Instance();
    const int32_t r =
        api.Request(TYuantaLib::Instance().Handle(), ARequest.DSOId(), AReleaseData, ANextReqId);
    if (r > 1000) {
      ARequest.SetReqId(r);
      return r;
    }
    if (api.GetErrorMessage(r).find("요청 카운트") != std::string::npos)
      AErrType = TSendErrType::setLimit;
    return r;
  }
  void ReleaseData(int32_t AReqId) override { TYuantaApi::Instance().ReleaseData(AReqId); }
};

}  // namespace

std::string RedactedJsonText(const boost::json::object& AJO) {
  boost::json::value v = AJO;
  Redact(v);
  return JsonWrite(v);
}

// --- TRequest ---

TRequest::TRequest() : FSeq(TRequests::Instance().NewSeq()) {}

void TRequest::ProcessError(int32_t AErrorCode, const std::string& AMessage) {
  FIsError = true;
  FErrorCode = AErrorCode;
  FErrorText = AMessage;
  Log("[%s.ProcessError] DSO=%s(%s)|종목코드=%s|종목명=%s|ReqId=%d|메시지= %s|요청=%s",
      {ClassName(), FDSOId, TDSOIdMan::Instance().Desc(FDSOId), FStockCode,
       LogSafeText(StockNameOf(FStockCode)), FReqId, LogSafeText(AMessage),
       LogSafeText(ReqJOLogText(), 2000)},
      false, true, "DSO");
  DoRequestResponse();
}

std::string TRequest::ReqJOLogText() const { return RedactedJsonText(FReqJO); }

void TRequest::UpdateJO(boost::json::object* AJO, const std::string& AName,
                        const std::string& AValue) {
  if (AJO) (*AJO)[AName] = AValue;
}
void TRequest::UpdateJO(boost::json::object* AJO, const std::string& AName, int32_t AValue) {
  if (AJO) (*AJO)[AName] = AValue;
}
void TRequest::UpdateJO(boost::json::object* AJO, const std::string& AName, double AValue) {
  if (AJO) (*AJO)[AName] = AValue;
}

void TRequest::UpdateJOString(boost::json::object* AJO, const std::string& ADSOId,
                              const std::string& ABlock, const std::string& AFieldName,
                              int32_t ARow, const std::string& AKeyName, int32_t ABufSize) {
  if (!AJO) return;
  (*AJO)[AKeyName.empty() ? AFieldName : AKeyName] =
      TYuantaApi::Instance().GetTRFieldStringEx(ADSOId, ABlock, AFieldName, ABufSize, ARow);
}
void TRequest::UpdateJOInteger(boost::json::object* AJO, const std::string& ADSOId,
                               const std::string& ABlock, const std::string& AFieldName,
                               int32_t ARow, const std::string& AKeyName) {
  if (!AJO) return;
  (*AJO)[AKeyName.empty() ? AFieldName : AKeyName] =
      TYuantaApi::Instance().GetTRFieldLongEx(ADSOId, ABlock, AFieldName, ARow);
}
void TRequest::UpdateJOFloat(boost::json::object* AJO, const std::string& ADSOId,
                             const std::string& ABlock, const std::string& AFieldName,
                             int32_t ARow, const std::string& AKeyName) {
  if (!AJO) return;
  (*AJO)[AKeyName.empty() ? AFieldName : AKeyName] = static_cast<double>(
      TYuantaApi::Instance().GetTRFieldFloatEx(ADSOId, ABlock, AFieldName, ARow));
}
void TRequest::UpdateJODouble(boost::json::object* AJO, const std::string& ADSOId,
                              const std::string& ABlock, const std::string& AFieldName,
                              int32_t ARow, const std::string& AKeyName) {
  if (!AJO) return;
  (*AJO)[AKeyName.empty() ? AFieldName : AKeyName] =
      TYuantaApi::Instance().GetTRFieldDoubleEx(ADSOId, ABlock, AFieldName, ARow);
}

void TRequest::UpdateRespJO(const std::string& AName, const boost::json::value& AValue,
                            int32_t ARow) {
  if (ARow < 0) {
    FRespJO[AName] = AValue;
    return;
  }
  auto& row = FRespJO[std::to_string(ARow)];
  if (!row.is_object()) row = boost::json::object();
  row.as_object()[AName] = AValue;
}

void TRequest::UpdateRespJOString(const std::string& AFieldName, const std::string& ABlock,
                                  int32_t ARow, int32_t ABufSize) {
  UpdateRespJO(AFieldName,
               boost::json::value(TYuantaApi::Instance().GetTRFieldStringEx(
                   FDSOId, ABlock, AFieldName, ABufSize, std::max(ARow, 0))),
               ARow);
}
void TRequest::UpdateRespJOInteger(const std::string& AFieldName, const std::string& ABlock,
                                   int32_t ARow) {
  UpdateRespJO(AFieldName,
               TYuantaApi::Instance().GetTRFieldLongEx(FDSOId, ABlock, AFieldName,
                                                       std::max(ARow, 0)),
               ARow);
}
void TRequest::UpdateRespJODouble(const std::string& AFieldName, const std::string& ABlock,
                                  int32_t ARow) {
  UpdateRespJO(AFieldName,
               TYuantaApi::Instance().GetTRFieldDoubleEx(FDSOId, ABlock, AFieldName,
                                                         std::max(ARow, 0)),
               ARow);
}
void TRequest::UpdateRespJOByte(const std::string& AFieldName, const std::string& ABlock,
                                int32_t ARow) {
  UpdateRespJO(AFieldName,
               static_cast<int64_t>(TYuantaApi::Instance().GetTRFieldByteEx(
                   FDSOId, ABlock, AFieldName, std::max(ARow, 0))),
               ARow);
}

void TRequest::LogJO(const boost::json::object* AJO, const std::string& ATag,
                     bool ACompact) const {
  if (!AJO) return;
  boost::json::value v = *AJO;
  Redact(v);
  Log("DSO|%s(%s)|ReqId=%d|ReqType=%d|StockCode=%s|StockName=%s|JSON=%s",
      {FDSOId, TDSOIdMan::Instance().Desc(FDSOId), FReqId, static_cast<int32_t>(FReqType),
       FStockCode, LogSafeText(StockNameOf(FStockCode)), JsonWrite(v, !ACompact)},
      false, true, ATag);
}

void TRequest::DebugJO(const boost::json::object* AJO) const {
  if (!AJO) return;
  boost::json::value v = *AJO;
  Redact(v);
  Log("[%s]================> %s", {ClassName(), JsonWrite(v, true)}, true, false, "");
}

void TRequest::DoRequestResponse() {
  if (OnRequestResponse) OnRequestResponse(*this);
}

void TRequest::DoRequestResponseBegin() {
  if (OnRequestResponseBegin) OnRequestResponseBegin(*this);
}

// --- TRequestList ---

int32_t TRequestList::Key(const TRequest& ARequest) const {
  return FListType == TRequestListType::rltWaiting ? ARequest.Seq() : ARequest.ReqId();
}

void TRequestList::Insert(size_t AIndex, const TRequestPtr& ARequest) {
  if (!ARequest) return;
  FList.insert(FList.begin() + static_cast<std::ptrdiff_t>(std::min(AIndex, FList.size())),
               ARequest);
  switch (FListType) {
    case TRequestListType::rltWaiting:
      ARequest->SetStatus(TReqStatus::rsWaiting);
      ARequest->WaitTimeStamp = Now();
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
  FDic[Key(*ARequest)] = ARequest;
}

bool TRequestList::Remove(const TRequestPtr& ARequest) {
  if (!ARequest) return false;
  const auto it = std::find(FList.begin(), FList.end(), ARequest);
  if (it == FList.end()) return false;
  FList.erase(it);
  const auto d = FDic.find(Key(*ARequest));
  if (d != FDic.end() && d->second == ARequest) FDic.erase(d);
  return true;
}

void TRequestList::ClearEx() {
  FList.clear();
  FDic.clear();
}

TRequestPtr TRequestList::Find(int32_t AKey) const {
  const auto it = FDic.find(AKey);
  return it == FDic.end() ? nullptr : it->second;
}

std::string TRequestList::GetDSOId(int32_t AKey) const {
  const auto r = Find(AKey);
  return r ? r->DSOId() : std::string();
}

std::string TRequestList::GetStockCode(int32_t AKey) const {
  const auto r = Find(AKey);
  return r ? r->StockCode() : std::string();
}

// --- TRequests ---

TRequests::TRequests() : FHandle(std::make_unique<QObject>()) {
  FSender = std::make_shared<THtsRequestSender>();
  FRequestTimer = new QTimer(FHandle.get());
  FRequestTimer->setInterval(500);
  QObject::connect(FRequestTimer, &QTimer::timeout, FHandle.get(), [this] {
    Guarded("TRequests.DoRequestTimer", [this] { CheckProcessRequests(); });
  });
  FStaleRequestTimer = new QTimer(FHandle.get());
  FStaleRequestTimer->setInterval(1000);
  QObject::connect(FStaleRequestTimer, &QTimer::timeout, FHandle.get(), [this] {
    Guarded("TRequests.DoStaleRequestTimer", [this] { CheckProcessStaleRequests(); });
  });
  FRequestTimer->start();
  FStaleRequestTimer->start();
}

TRequests::~TRequests() {
  FHandle.reset();  // timers and posted passes go with it
  FWaitingList.ClearEx();
  FActiveList.ClearEx();
}

void TRequests::SetSender(std::shared_ptr<IRequestSender> ASender) {
  FSender = ASender ? std::move(ASender) : std::make_shared<THtsRequestSender>();
}

void TRequests::Request(const TRequestPtr& ARequest) {
  AddToWaitingList(ARequest);
  CheckProcessRequests();
}

void TRequests::AddToWaitingList(const TRequestPtr& ARequest) {
  if (!ARequest) return;
  FWaitingList.Insert(0, ARequest);
  PostCheckProcessRequests();
}

void TRequests::PostCheckProcessRequests() {
  QMetaObject::invokeMethod(
      FHandle.get(),
      [this] { Guarded("TRequests.WndProc", [this] { CheckProcessRequests(); }); },
      Qt::QueuedConnection);
}

void TRequests::CheckProcessRequests() {
  // A copy: a callback may queue or remove requests while the pass runs.
  const std::vector<TRequestPtr> copy = FWaitingList.Items();
  for (auto it = copy.rbegin(); it != copy.rend(); ++it) {
    const TRequestPtr& r = *it;
    if (!r || r->Status() != TReqStatus::rsWaiting) continue;  // gone meanwhile
    bool flag = false;
    if (TrySendRequest(r, flag)) FLastRequestTime = Now();
  }
}

bool TRequests::TrySendRequest(const TRequestPtr& ARequest, bool& AFlag) {
  AFlag = false;
  if (!FSender->IsLoggedin()) return false;
  ARequest->PrepareRequest();
  TSendErrType err = TSendErrType::setUnknown;
  const int32_t r =
      FSender->SendRequest(*ARequest, ARequest->AutoReleseData(), ARequest->NextReqId(), err);
  if (r > 1000) {
    MoveToActiveList(ARequest);
    return true;
  }
  if (err == TSendErrType::setLimit) return false;
  RemoveFromWaitingList(ARequest);
  Log("전송 실패|ReqType=%d|DSOId=%s|StockCode=%s|StockName=%s|ReqId=%d|Seq=%d",
      {static_cast<int32_t>(ARequest->ReqType()), ARequest->DSOId(), ARequest->StockCode(),
       LogSafeText(StockNameOf(ARequest->StockCode())), ARequest->ReqId(), ARequest->Seq()},
      false, true, "DSO_ERROR");
  // Refused requests still end: the caller is called back with the library's code.
  EndThroughError(ARequest, r, "전송 실패");
  return false;
}

void TRequests::EndThroughError(const TRequestPtr& ARequest, int32_t ACode,
                                const std::string& AMessage) {
  GuardedWith(
      "TRequests.ProcessError", [&] { ARequest->ProcessError(ACode, AMessage); },
      [](const std::string& AText) {
        Log("ProcessError|Exception=%s", {LogSafeText(AText)}, false, true, "Exception");
      });
  ARequest->SetIsReqDone(true);
}

void TRequests::MoveToActiveList(const TRequestPtr& ARequest) {
  FWaitingList.Remove(ARequest);
  FActiveList.Add(ARequest);
}

void TRequests::ProcessResponse(int32_t AReqId) {
  const TRequestPtr r = FindActiveRequest(AReqId);
  if (!r) return;
  GuardedWith(
      "TRequests.ProcessResponse", [&] { r->ProcessResponse(); },
      [&](const std::string& AText) {
        Log("ProcessResponse|DSOId=%s|ReqJO=%s|Exception=%s",
            {r->DSOId(), LogSafeText(r->ReqJOLogText(), 2000), LogSafeText(AText)}, false, true,
            "Exception");
      });
  RemoveFromActiveList(r);
}

void TRequests::ProcessError(int32_t AReqId, int32_t AErrorType, const std::string& AMessage) {
  const TRequestPtr r = FindActiveRequest(AReqId);
  if (!r) return;
  EndThroughError(r, AErrorType, AMessage);
  RemoveFromActiveList(r);
}

std::string TRequests::StaleJson(const TRequest& ARequest, boost::json::array& AArray) const {
  boost::json::object o{{"seq", ARequest.Seq()},
                        {"reqid", ARequest.ReqId()},
                        {"reqtype", static_cast<int32_t>(ARequest.ReqType())},
                        {"dsoid", ARequest.DSOId()},
                        {"dsoid_desc", TDSOIdMan::Instance().Desc(ARequest.DSOId())},
                        {"stockcode", ARequest.StockCode()},
                        {"stockname", StockNameOf(ARequest.StockCode())}};
  std::string text = JsonWrite(o);
  AArray.push_back(std::move(o));
  return text;
}

void TRequests::CheckProcessStaleRequests() {
  if (FWaitingList.Count() >= 20 || FActiveList.Count() >= 20)
    Log("WaitList=%d|ActiveList=%d", {FWaitingList.Count(), FActiveList.Count()}, true, true,
        "지연TR");
  const int32_t total = FActiveList.Count();
  boost::json::array arr;
  int32_t count = 0;
  const TDateTime now = Now();
  const auto stale = [&](const TRequestPtr& r, const std::string& ATag) {
    const std::string text = StaleJson(*r, arr);
    ++count;
    r->SetIsStale(true);
    return text;
  };
  {
    const std::vector<TRequestPtr> copy = FActiveList.Items();
    for (auto it = copy.rbegin(); it != copy.rend(); ++it) {
      const TRequestPtr& r = *it;
      if (SecondsBetween(now, r->ActiveTimeStamp) < StaleSeconds) continue;
      const std::string text = stale(r, "지연TR_Active");
      EndThroughError(r, -1, "응답지연");
      Log("지연삭제|DSOId=%s|DSODesc=%s|StockCode=%s|StockName=%s|%s",
          {r->DSOId(), TDSOIdMan::Instance().Desc(r->DSOId()), r->StockCode(),
           LogSafeText(StockNameOf(r->StockCode())), LogSafeText(text, 2000)},
          true, true, "지연TR_Active");
      RemoveFromActiveList(r);
    }
  }
  {
    const std::vector<TRequestPtr> copy = FWaitingList.Items();
    for (auto it = copy.rbegin(); it != copy.rend(); ++it) {
      const TRequestPtr& r = *it;
      if (SecondsBetween(now, r->WaitTimeStamp) < StaleSeconds) continue;
      const std::string text = stale(r, "지연TR_Wait");
      Log("지연삭제|DSOId=%s|DSODesc=%s|StockCode=%s|StockName=%s|%s",
          {r->DSOId(), TDSOIdMan::Instance().Desc(r->DSOId()), r->StockCode(),
           LogSafeText(StockNameOf(r->StockCode())), LogSafeText(text, 2000)},
          true, true, "지연TR_Wait");
      RemoveFromWaitingList(r);
      // A dropped waiting request still ends, so chains waiting on it go on.
      EndThroughError(r, -1, "응답지연");
    }
  }
  if (count > 0)
    Log("응답이 지연된 요청|Count=%d|Total=%d|%s",
        {count, total, LogSafeText(JsonWrite(arr), 4000)}, true, true, "지연TR");
}

void TRequests::RemoveRequest(const TRequestPtr& ARequest) {
  if (!ARequest) return;
  RemoveFromWaitingList(ARequest);
  RemoveFromActiveList(ARequest);
}

void TRequests::RemoveFromWaitingList(const TRequestPtr& ARequest) {
  FWaitingList.Remove(ARequest);
}

void TRequests::RemoveFromActiveList(const TRequestPtr& ARequest) {
  if (!FActiveList.Remove(ARequest)) return;
  if (ARequest->IsReqDone() || ARequest->IsStale() || ARequest->IsError()) {
    const int32_t id = ARequest->ReqId();
    try {
      FSender->ReleaseData(id);
    } catch (...) {
      // The library's data release may fail; the request is freed all the same.
    }
  }
}

bool TRequests::CanRequestSPTR() { return HourOf(Now()) > 8; }

std::string TRequests::ActiveRequestDSOId() const {
  return FActiveList.Count() > 0 ? FActiveList.Items().front()->DSOId() : std::string();
}

int32_t TRequests::ActiveRequestWaitSec() const {
  if (FActiveList.Count() == 0) return 0;
  return static_cast<int32_t>(SecondsBetween(Now(), FActiveList.Items().front()->ActiveTimeStamp));
}

}  // namespace vantora::hts
