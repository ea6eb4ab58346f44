/*
 * Implements the trading queue. An adapter forwards sends, data release and market closing to the
 * trading core's singletons. TRequest passes errors to the shared error notes and then to its
 * callback. TRequestList keeps per-type vectors in step through the base list's Added, Removed and
 * Cleared hooks. TRequests fills in the queue's hooks and runs the stale pass, which drops overdue
 * active requests, logs them and reports through OnStaleRequests.
 */
#include "OpenApi.Libs.Yuanta.Requests.h"

#include <charconv>
#include <cmath>

#include "OpenApi.Libs.Yuanta.DSOIdMan.h"
#include "OpenApi.Libs.Yuanta.Lib.h"
#include "Platform.Format.h"
#include "Platform.JsonWriter.h"
#include "Platform.Text.h"

namespace vantora::oalib {
namespace {

using yuanta::RequestLog;

// The trading core.
class TTradingRequestSender : public IRequestSender {
 public:
  bool IsLoggedin() override { return TYuantaLib::Instance().IsLoggedin(); }
  int32_t SendRequest(TRequest& ARequest, int32_t ANextReqId, TSendErrType& AErrType) override {
    int32_t r = 0;
    // The id comes back through the out-pointer r, and that is what the queue receives.
    TYuantaLib::Instance().SendRequest(&ARequest, ANextReqId, AErrType, &r);
    return r;
  }
  void ReleaseData(int32_t AReqId) override { TYuantaApi::Instance().ReleaseData(AReqId); }
  void SetMarketClosed() override {
    TYuantaLib::Instance().SetMarketStatus(TMarketStatus::msClosed);
  }
};

}  // namespace

// --- TRequest ---

TRequest::TRequest() : TRequestOf(TRequests::Instance().NewSeq()) {}

void TRequest::ProcessError(int32_t AErrorCode, const std::string& AMessage) {
  // The message is stored before the callback runs, so a handler can read ErrorMsg() inside it.
  FErrorMsg = AMessage;
  NoteError(AErrorCode, AMessage, TDSOIdMan::Instance(), "", true, false, "");
  DoRequestResponse();
}

int32_t TRequest::GetOrderNoFromRespMsg(const std::string& AMessage) {
  // Only the last colon counts, so "a:b: 7" yields 7.
  const size_t p = AMessage.rfind(':');
  if (p == std::string::npos) return 0;
  const std::string t = text::Trim(std::string_view(AMessage).substr(p + 1));
  int32_t v = 0;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  // For example, "no: 123 " gives 123, while "no: 12a", "no:" and a tail beyond int32 all give 0.
  // "no: -5" gives -5, because from_chars accepts a leading minus.
  return t.empty() || ec != std::errc() || end != t.data() + t.size() ? 0 : v;
}

std::string TRequest::LogJO(const boost::json::object* AJO, bool ACompact) const {
  // ACompact is inverted into JsonWrite's second argument, and a null object gives an empty
  // string.
  return AJO ? JsonWrite(*AJO, !ACompact) : std::string();  // rendered, written nowhere
}

void TRequest::DebugJO(const boost::json::object* AJO, bool AShowDebug, bool ALogToFile,
                       const std::string& ATag) const {
  if (!AJO) return;
  RequestLog("[%s]================> %s", {ClassName(), yuanta::RedactedJsonText(*AJO)},
             AShowDebug, ALogToFile, ATag);
}

void TRequest::DoRequestResponse() {
  if (OnRequestResponse) OnRequestResponse(*this);
}

// --- TRequestList ---

void TRequestList::Added(const TRequestPtr& ARequest) {
  // ReqType indexes the seven per-type vectors, so every request type must convert to a value
  // below 7.
  FListArray[static_cast<size_t>(ARequest->ReqType())].push_back(ARequest);
}

void TRequestList::Removed(const TRequestPtr& ARequest) {
  // std::erase drops every copy of the pointer, so a request added twice leaves its type vector in
  // one call.
  std::erase(FListArray[static_cast<size_t>(ARequest->ReqType())], ARequest);
}

void TRequestList::Cleared() {
  for (auto& l : FListArray) l.clear();
}

// --- TRequests ---

TRequests::TRequests() : TRequestQueue(2000) {}

TRequests::~TRequests() {
  FHandle.reset();
  FDoneList.ClearEx();
}

std::shared_ptr<IRequestSender> TRequests::DefaultSender() const {
  return std::make_shared<TTradingRequestSender>();
}

void TRequests::SetSender(std::shared_ptr<IRequestSender> ASender) {
  TRequestQueue::SetSender(std::move(ASender));
}

int32_t TRequests::SendToLibrary(TRequest& ARequest, TSendErrType& AErrType) {
  return Sender().SendRequest(ARequest, ARequest.NextReqId(), AErrType);
}

const yuanta::TDSOIdManBase& TRequests::DSOIds() const { return TDSOIdMan::Instance(); }

void TRequests::BeforeAddToWaitingList(const TRequestPtr& ARequest) {
  // A newer query replaces a waiting one of the same id; orders of any kind all stay.
  if (ARequest->IsOrderPlacing()) return;
  // The loop iterates a copy because Remove changes FWaitingList. Example: with query A (id X),
  // order B (id X) and query C (id Y) waiting, a new query of id X removes A only, and a new order
  // removes nothing.
  const std::vector<TRequestPtr> copy = FWaitingList.Items();
  for (auto it = copy.rbegin(); it != copy.rend(); ++it)
    if ((*it)->DSOId() == ARequest->DSOId() && !(*it)->IsOrderPlacing()) FWaitingList.Remove(*it);
}

bool TRequests::CheckReqTypeBudget(TReqType AReqType) const {
  (void)FActiveList.ReqList(AReqType).size();
  return true;
}

void TRequests::BeforeProcessError(const std::string& AMessage) {
  // Only this substring marks the market closed; any other error text leaves the status as it is.
  if (AMessage.find("정규매매장이 종료되었습니다") != std::string::npos) Sender().SetMarketClosed();
}

void TRequests::CheckProcessStaleRequests() {
  const int32_t total = FActiveList.Count();
  const TDateTime now = Now();
  boost::json::array arr;
  int32_t count = 0;
  const std::vector<TRequestPtr> copy = FActiveList.Items();
  for (auto it = copy.rbegin(); it != copy.rend(); ++it) {
    const TRequestPtr& r = *it;
    // A request exactly FStaleInterval ms old counts as stale.
    if (MilliSecondsBetween(now, r->ActiveTimeStamp) < FStaleInterval) continue;
    arr.push_back(StaleObject(*r));
    ++count;
    RemoveFromActiveList(r);
  }
  // With the default 20000 ms interval, a pass that drops nothing still reports once 30000 ms
  // (lround of 1.5 × 20000) have passed since the last report. This way OnStaleRequests also hears
  // about quiet periods.
  if (count > 0 || MilliSecondsBetween(now, FLastStaleTimeStamp) >=
                       static_cast<int64_t>(std::lround(FStaleInterval * 1.5))) {
    // This is true only if this pass dropped something; a later quiet report sets it back to
    // false.
    FIsStaled = count > 0;
    FLastStaleTimeStamp = now;
    DoStaleRequests();
    if (count > 0)
      RequestLog("지연된 요청|StaleCount=%d|Total=%d|%s",
                 {count, total, LogSafeText(JsonWrite(arr), 4000)}, false, true, "유안타_지연");
  }
  FLastStaleCount = count;
}

void TRequests::DoStaleRequests() {
  if (OnStaleRequests) OnStaleRequests(FIsStaled);
}

void TRequests::UpdateStaledState() {
  // Restarts the quiet-report timer and re-sends the current FIsStaled without running a pass.
  FLastStaleTimeStamp = Now();
  DoStaleRequests();
}

void TRequests::Clear() {
  FWaitingList.ClearEx();
  FActiveList.ClearEx();
  FDoneList.ClearEx();
  // The stale state is reset without calling DoStaleRequests, so listeners are not told.
  ClearStaleRequests();
}

void TRequests::ClearStaleRequests() {
  FLastStaleTimeStamp = 0;
  FLastStaleCount = 0;
  FIsStaled = false;
}

}  // namespace vantora::oalib
