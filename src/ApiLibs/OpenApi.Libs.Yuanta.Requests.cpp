#include "OpenApi.Libs.Yuanta.Requests.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "Hts.Yuanta.Requests.h"  // RedactedJsonText
#include "OpenApi.Libs.Yuanta.DSOIdMan.h"
#include "OpenApi.Libs.Yuanta.Dll.Api.h"
#include "OpenApi.Libs.Yuanta.Lib.h"
#include "Platform.Format.h"
#include "Platform.Guard.h"
#include "Platform.JsonWriter.h"
#include "Platform.Text.h"
#include "Utils.MyDebug.h"

namespace vantora::oalib {
namespace {

void Log(std::string_view AFormat, std::initializer_list<TFormatArg> AArgs, bool AShowDebug,
         bool ALogToFile, const std::string& ATag) {
  TMyDebug::Instance().DebugOutput(AFormat, AArgs, AShowDebug, ALogToFile, ATag);
}

class TTradingRequestSender : public IRequestSender {
 public:
  bool IsLoggedin() override { return TYuantaLib::Instance().IsLoggedin(); }
  int32_t SendRequest(TRequest& ARequest, int32_t ANextReqId, TSendErrType& AErrType) override {
    AErrType = TSendErrType::setUnknown;
    auto& api = TYuantaApi::Instance();
    // The library always releases the data after delivery.
    const int32_t r =
        api.Request(TYuantaLib::Instance().Handle(), ARequest.DSOId(), true, ANextReqId);
    if (r > 1000) {
      ARequest.SetReqId(r);
      return r;
    }
    if (api.GetErrorMessage(r).find("요청 카운트") != std::string::npos)
      AErrType = TSendErrType::setLimit;
    return r;
  }
  void ReleaseData(int32_t AReqId) override { TYuantaApi::Instance().ReleaseData(AReqId); }
  void SetMarketClosed() override {
    TYuantaLib::Instance().SetMarketStatus(TMarketStatus::msClosed);
  }
};

}  // namespace

// --- TRequest ---

TRequest::TRequest() : FSeq(TRequests::Instance().NewSeq()) {}

void TRequest::ProcessError(int32_t AErrorCode, const std::string& AMessage) {
  FIsError = true;
  FErrorCode = AErrorCode;
  FErrorMsg = AMessage;
  Log("[%s.ProcessError] DSO=%s(%s)|종목코드=%s|종목명=%s|ReqId=%d|메시지= %s|요청=%s",
      {ClassName(), FDSOId, TDSOIdMan::Instance().Desc(FDSOId), FStockCode, "", FReqId,
       LogSafeText(AMessage), LogSafeText(hts::RedactedJsonText(FReqJO), 2000)},
      true, false, "");
  DoRequestResponse();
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

std::string TRequest::UpdateJOString(boost::json::object* AJO, const std::string& ADSOId,
                                     const std::string& ABlock, const std::string& AFieldName,
                                     int32_t ARow, const std::string& AKeyName, int32_t ABufSize) {
  if (!AJO) return {};
  std::string v = TYuantaApi::Instance().GetTRFieldStringEx(ADSOId, ABlock, AFieldName, ABufSize, ARow);
  (*AJO)[AKeyName.empty() ? AFieldName : AKeyName] = v;
  return v;
}
int32_t TRequest::UpdateJOInteger(boost::json::object* AJO, const std::string& ADSOId,
                                  const std::string& ABlock, const std::string& AFieldName,
                                  int32_t ARow, const std::string& AKeyName) {
  if (!AJO) return 0;
  const int32_t v = TYuantaApi::Instance().GetTRFieldLongEx(ADSOId, ABlock, AFieldName, ARow);
  (*AJO)[AKeyName.empty() ? AFieldName : AKeyName] = v;
  return v;
}
int64_t TRequest::UpdateJOInt64(boost::json::object* AJO, const std::string& ADSOId,
                                const std::string& ABlock, const std::string& AFieldName,
                                int32_t ARow, const std::string& AKeyName) {
  if (!AJO) return 0;
  const int64_t v = TYuantaApi::Instance().GetTRFieldLong64Ex(ADSOId, ABlock, AFieldName, ARow);
  (*AJO)[AKeyName.empty() ? AFieldName : AKeyName] = v;
  return v;
}
double TRequest::UpdateJOFloat(boost::json::object* AJO, const std::string& ADSOId,
                               const std::string& ABlock, const std::string& AFieldName,
                               int32_t ARow, const std::string& AKeyName) {
  if (!AJO) return 0;
  const double v = TYuantaApi::Instance().GetTRFieldFloatEx(ADSOId, ABlock, AFieldName, ARow);
  (*AJO)[AKeyName.empty() ? AFieldName : AKeyName] = v;
  return v;
}
double TRequest::UpdateJODouble(boost::json::object* AJO, const std::string& ADSOId,
                                const std::string& ABlock, const std::string& AFieldName,
                                int32_t ARow, const std::string& AKeyName) {
  if (!AJO) return 0;
  const double v = TYuantaApi::Instance().GetTRFieldDoubleEx(ADSOId, ABlock, AFieldName, ARow);
  (*AJO)[AKeyName.empty() ? AFieldName : AKeyName] = v;
  return v;
}

int32_t TRequest::GetOrderNoFromRespMsg(const std::string& AMessage) {
  const size_t p = AMessage.rfind(':');
  if (p == std::string::npos) return 0;
  const std::string t = text::Trim(std::string_view(AMessage).substr(p + 1));
  int32_t v = 0;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  return t.empty() || ec != std::errc() || end != t.data() + t.size() ? 0 : v;
}

std::string TRequest::LogJO(const boost::json::object* AJO, bool ACompact) const {
  return AJO ? JsonWrite(*AJO, !ACompact) : std::string();  // rendered, written nowhere
}

void TRequest::DebugJO(const boost::json::object* AJO, bool AShowDebug, bool ALogToFile,
                       const std::string& ATag) const {
  if (!AJO) return;
  Log("[%s]================> %s", {ClassName(), hts::RedactedJsonText(*AJO)}, AShowDebug,
      ALogToFile, ATag);
}

void TRequest::DoRequestResponse() {
  if (OnRequestResponse) OnRequestResponse(*this);
}

// --- TRequestList ---

int32_t TRequestList::Key(const TRequest& ARequest) const {
  return FListType == TRequestListType::rltWaiting ? ARequest.Seq() : ARequest.ReqId();
}

void TRequestList::Insert(size_t AIndex, const TRequestPtr& ARequest) {
  if (!ARequest) return;
  FList.insert(FList.begin() + static_cast<std::ptrdiff_t>(std::min(AIndex, FList.size())),
               ARequest);
  FListArray[static_cast<size_t>(ARequest->ReqType())].push_back(ARequest);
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
  FDic[Key(*ARequest)] = ARequest;
}

bool TRequestList::Remove(const TRequestPtr& ARequest) {
  if (!ARequest) return false;
  const auto it = std::find(FList.begin(), FList.end(), ARequest);
  if (it == FList.end()) return false;
  FList.erase(it);
  std::erase(FListArray[static_cast<size_t>(ARequest->ReqType())], ARequest);
  const auto d = FDic.find(Key(*ARequest));
  if (d != FDic.end() && d->second == ARequest) FDic.erase(d);
  return true;
}

void TRequestList::ClearEx() {
  FList.clear();
  FDic.clear();
  for (auto& l : FListArray) l.clear();
}

TRequestPtr TRequestList::Find(int32_t AKey) const {
  const auto it = FDic.find(AKey);
  return it == FDic.end() ? nullptr : it->second;
}

// --- TRequests ---

TRequests::TRequests() : FHandle(std::make_unique<QObject>()) {
  FSender = std::make_shared<TTradingRequestSender>();
  FRequestTimer = new QTimer(FHandle.get());
  FRequestTimer->setInterval(500);
  QObject::connect(FRequestTimer, &QTimer::timeout, FHandle.get(), [this] {
    Guarded("TRequests.DoRequestTimer", [this] { CheckProcessRequests(); });
  });
  FStaleRequestTimer = new QTimer(FHandle.get());
  FStaleRequestTimer->setInterval(2000);
  QObject::connect(FStaleRequestTimer, &QTimer::timeout, FHandle.get(), [this] {
    Guarded("TRequests.DoStaleRequestTimer", [this] { CheckProcessStaleRequests(); });
  });
  FRequestTimer->start();
  FStaleRequestTimer->start();
}

TRequests::~TRequests() {
  FHandle.reset();
  FWaitingList.ClearEx();
  FActiveList.ClearEx();
  FDoneList.ClearEx();
}

void TRequests::SetSender(std::shared_ptr<IRequestSender> ASender) {
  FSender = ASender ? std::move(ASender) : std::make_shared<TTradingRequestSender>();
}

void TRequests::Request(const TRequestPtr& ARequest) {
  AddToWaitingList(ARequest);
  CheckProcessRequests();
}

void TRequests::AddToWaitingList(const TRequestPtr& ARequest) {
  if (!ARequest) return;
  // A newer query replaces a waiting one of the same id; orders of any kind all stay.
  if (!ARequest->IsOrderPlacing()) {
    const std::vector<TRequestPtr> copy = FWaitingList.Items();
    for (auto it = copy.rbegin(); it != copy.rend(); ++it)
      if ((*it)->DSOId() == ARequest->DSOId() && !(*it)->IsOrderPlacing())
        FWaitingList.Remove(*it);
  }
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
  // The live list, oldest first; an entry removed meanwhile shortens it, so re-check the index.
  for (int32_t i = FWaitingList.Count() - 1; i >= 0; --i) {
    if (i >= FWaitingList.Count()) continue;
    const TRequestPtr r = FWaitingList.Items()[i];
    if (!CheckReqTypeBudget(r->ReqType())) continue;
    bool flag = false;
    if (TrySendRequest(r, flag)) FLastRequestTime = Now();
  }
}

bool TRequests::CheckReqTypeBudget(TReqType AReqType) const {
  (void)FActiveList.ReqList(AReqType).size();
  return true;
}

bool TRequests::TrySendRequest(const TRequestPtr& ARequest, bool& AFlag) {
  AFlag = false;
  if (!FSender->IsLoggedin()) return false;
  ARequest->PrepareRequest();
  TSendErrType err = TSendErrType::setUnknown;
  const int32_t r = FSender->SendRequest(*ARequest, ARequest->NextReqId(), err);
  if (r > 1000) {
    MoveToActiveList(ARequest);
    return true;
  }
  if (err == TSendErrType::setLimit) return false;
  FWaitingList.Remove(ARequest);
  Log("전송 실패|ReqType=%d|DSOId=%s|StockCode=%s|StockName=%s|ReqId=%d|Seq=%d",
      {static_cast<int32_t>(ARequest->ReqType()), ARequest->DSOId(), ARequest->StockCode(), "",
       ARequest->ReqId(), ARequest->Seq()},
      false, true, "유안타_DSO_FAIL");
  // A refused request still ends, with the library's code.
  GuardedWith(
      "TRequests.ProcessError", [&] { ARequest->ProcessError(r, "전송 실패"); },
      [](const std::string& AText) {
        Log("ProcessError|Exception=%s", {LogSafeText(AText)}, false, true, "Exception");
      });
  return false;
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
            {r->DSOId(), LogSafeText(hts::RedactedJsonText(r->JO()), 2000), LogSafeText(AText)},
            false, true, "Exception");
      });
  try {
    FSender->ReleaseData(r->ReqId());
  } catch (...) {
    // The request goes all the same.
  }
  FActiveList.Remove(r);
}

void TRequests::ProcessError(int32_t AReqId, int32_t AErrorType, const std::string& AMessage) {
  const TRequestPtr r = FindActiveRequest(AReqId);
  if (!r) return;
  if (AMessage.find("정규매매장이 종료되었습니다") != std::string::npos) FSender->SetMarketClosed();
  GuardedWith(
      "TRequests.ProcessError", [&] { r->ProcessError(AErrorType, AMessage); },
      [](const std::string& AText) {
        Log("ProcessError|Exception=%s", {LogSafeText(AText)}, false, true, "Exception");
      });
  FActiveList.Remove(r);
}

void TRequests::CheckProcessStaleRequests() {
  const int32_t total = FActiveList.Count();
  const TDateTime now = Now();
  boost::json::array arr;
  int32_t count = 0;
  const std::vector<TRequestPtr> copy = FActiveList.Items();
  for (auto it = copy.rbegin(); it != copy.rend(); ++it) {
    const TRequestPtr& r = *it;
    if (MilliSecondsBetween(now, r->ActiveTimeStamp) < FStaleInterval) continue;
    arr.push_back(boost::json::object{{"seq", r->Seq()},
                                      {"reqid", r->ReqId()},
                                      {"reqtype", static_cast<int32_t>(r->ReqType())},
                                      {"dsoid", r->DSOId()},
                                      {"dsoid_desc", TDSOIdMan::Instance().Desc(r->DSOId())},
                                      {"stockcode", r->StockCode()}});
    ++count;
    FActiveList.Remove(r);
  }
  if (count > 0 || MilliSecondsBetween(now, FLastStaleTimeStamp) >=
                       static_cast<int64_t>(std::lround(FStaleInterval * 1.5))) {
    FIsStaled = count > 0;
    FLastStaleTimeStamp = now;
    DoStaleRequests();
    if (count > 0)
      Log("지연된 요청|StaleCount=%d|Total=%d|%s", {count, total, LogSafeText(JsonWrite(arr), 4000)},
          false, true, "유안타_지연");
  }
  FLastStaleCount = count;
}

void TRequests::DoStaleRequests() {
  if (OnStaleRequests) OnStaleRequests(FIsStaled);
}

void TRequests::UpdateStaledState() {
  FLastStaleTimeStamp = Now();
  DoStaleRequests();
}

void TRequests::RemoveRequest(const TRequestPtr& ARequest) {
  if (!ARequest) return;
  FWaitingList.Remove(ARequest);
  FActiveList.Remove(ARequest);
}

void TRequests::Clear() {
  FWaitingList.ClearEx();
  FActiveList.ClearEx();
  FDoneList.ClearEx();
  ClearStaleRequests();
}

void TRequests::ClearStaleRequests() {
  FLastStaleTimeStamp = 0;
  FLastStaleCount = 0;
  FIsStaled = false;
}

}  // namespace vantora::oalib
