/*
 * Connects the generic request queue to the HTS library singleton TYuantaLib. THtsRequestSender
 * forwards the session check, the send call and the data release to that singleton. TRequest
 * reports its errors and logs its JSON through the DSO id table and the stock-name lookup, then
 * fires its response callbacks. TRequests supplies those same lookups to the queue, sends each
 * request with its own release flag and next-request id, and sweeps out requests that have waited
 * too long. The sweep relies on WaitTimeStamp, which only the waiting list sets when a request is
 * added.
 */
#include "Hts.Yuanta.Requests.h"

#include "Hts.DSOIdMan.h"
#include "Hts.Stocks.h"
#include "Hts.Yuanta.Lib.h"
#include "Platform.Format.h"
#include "Platform.JsonWriter.h"

namespace vantora::hts {
namespace {

using yuanta::RequestLog;

// Shared by TRequest's logging and the TRequests override, so both take their names from the
// TStocks singleton.
std::string StockNameOf(const std::string& AStockCode) {
  return TStocks::Instance().StockName(AStockCode);
}

// The HTS core.
class THtsRequestSender : public IRequestSender {
 public:
  bool IsLoggedin() override { return TYuantaLib::Instance().IsLoggedin(); }
  int32_t SendRequest(TRequest& ARequest, bool AReleaseData, int32_t ANextReqId,
                      TSendErrType& AErrType) override {
    int32_t r = 0;
    // r starts at 0 and receives the library's result through its address; the header gives that
    // result as an id above 1000 on success.
    TYuantaLib::Instance().SendRequest(&ARequest, AReleaseData, ANextReqId, AErrType, &r);
    return r;
  }
  void ReleaseData(int32_t AReqId) override { TYuantaLib::Instance().ReleaseData(AReqId); }
};

}  // namespace

// --- TRequest ---

TRequest::TRequest() : TRequestOf(TRequests::Instance().NewSeq()) {}

// FErrorText is set before the callback runs, so a handler reading ErrorText() sees this message;
// the response callback comes last, after the error has been noted.
void TRequest::ProcessError(int32_t AErrorCode, const std::string& AMessage) {
  FErrorText = AMessage;
  NoteError(AErrorCode, AMessage, TDSOIdMan::Instance(), StockNameOf(FStockCode), false, true,
            "DSO");
  DoRequestResponse();
}

void TRequest::LogJO(const boost::json::object* AJO, const std::string& ATag,
                     bool ACompact) const {
  // A null object logs nothing. The JSON passes through RedactedJson before it is written, and
  // ACompact is inverted into JsonWrite's pretty-print flag.
  if (!AJO) return;
  RequestLog("DSO|%s(%s)|ReqId=%d|ReqType=%d|StockCode=%s|StockName=%s|JSON=%s",
             {FDSOId, TDSOIdMan::Instance().Desc(FDSOId), FReqId, static_cast<int32_t>(FReqType),
              FStockCode, LogSafeText(StockNameOf(FStockCode)),
              JsonWrite(yuanta::RedactedJson(*AJO), !ACompact)},
             false, true, ATag);
}

void TRequest::DebugJO(const boost::json::object* AJO) const {
  // Unlike LogJO, this always writes pretty JSON tagged with the class name.
  if (!AJO) return;
  RequestLog("[%s]================> %s", {ClassName(), JsonWrite(yuanta::RedactedJson(*AJO), true)},
             true, false, "");
}

void TRequest::DoRequestResponse() {
  // An empty std::function is skipped, so a request without a handler ends silently.
  if (OnRequestResponse) OnRequestResponse(*this);
}

void TRequest::DoRequestResponseBegin() {
  if (OnRequestResponseBegin) OnRequestResponseBegin(*this);
}

// --- TRequestList ---

void TRequestList::Added(const TRequestPtr& ARequest) {
  // Only waiting lists set the stamp; the stale sweep measures waiting time from it, so a request
  // added to any other list keeps its old stamp.
  if (ListType() == TRequestListType::rltWaiting) ARequest->WaitTimeStamp = Now();
}

// --- TRequests ---

TRequests::TRequests() : TRequestQueue(1000) {}

std::shared_ptr<IRequestSender> TRequests::DefaultSender() const {
  // Each call returns a new sender; the sender holds no state and forwards everything to the
  // library singleton.
  return std::make_shared<THtsRequestSender>();
}

void TRequests::SetSender(std::shared_ptr<IRequestSender> ASender) {
  TRequestQueue::SetSender(std::move(ASender));
}

int32_t TRequests::SendToLibrary(TRequest& ARequest, TSendErrType& AErrType) {
  // Each request sends with its own release flag and its NextReqId, which lets a paged request
  // continue the previous page.
  return Sender().SendRequest(ARequest, ARequest.AutoReleseData(), ARequest.NextReqId(), AErrType);
}

const yuanta::TDSOIdManBase& TRequests::DSOIds() const { return TDSOIdMan::Instance(); }

std::string TRequests::StockNameOf(const std::string& AStockCode) const {
  return hts::StockNameOf(AStockCode);
}

void TRequests::CheckProcessStaleRequests() {
  // A warning line goes out before the sweep whenever either list holds 20 or more requests.
  if (FWaitingList.Count() >= 20 || FActiveList.Count() >= 20)
    RequestLog("WaitList=%d|ActiveList=%d", {FWaitingList.Count(), FActiveList.Count()}, true,
               true, "지연TR");
  // Counted before any removal, so the summary's Total is the active count at the start of the
  // pass.
  const int32_t total = FActiveList.Count();
  boost::json::array arr;
  int32_t count = 0;
  // One timestamp serves the whole pass, so every request is measured against the same instant.
  const TDateTime now = Now();
  // Marks the request stale, adds it to the pass's list and writes its own line.
  const auto stale = [&](const TRequestPtr& r, const std::string& ATag) {
    boost::json::object o = StaleObject(*r);
    o["stockname"] = StockNameOf(r->StockCode());
    const std::string text = JsonWrite(o);
    arr.push_back(std::move(o));
    ++count;
    r->SetIsStale(true);
    // The closure keeps its own copy of the request pointer and the JSON text, so the log line can
    // be written after the request has left the lists.
    return [this, r, text, ATag] {
      RequestLog("지연삭제|DSOId=%s|DSODesc=%s|StockCode=%s|StockName=%s|%s",
                 {r->DSOId(), DSOIds().Desc(r->DSOId()), r->StockCode(),
                  LogSafeText(StockNameOf(r->StockCode())), LogSafeText(text, 2000)},
                 true, true, ATag);
    };
  };
  {
    // The lists change during the loop through EndThroughError and the removals, so iteration runs
    // over a snapshot.
    const std::vector<TRequestPtr> copy = FActiveList.Items();
    for (auto it = copy.rbegin(); it != copy.rend(); ++it) {
      const TRequestPtr& r = *it;
      // With StaleSeconds 20, a request activated 25 s ago is dropped (25 ≥ 20), while one
      // activated 19 s ago stays.
      if (SecondsBetween(now, r->ActiveTimeStamp) < StaleSeconds) continue;
      // The stale flag is set before removal, so ReleaseOnRemoval returns true and the library
      // data is released. The error path runs before the log line and the removal.
      const auto log = stale(r, "지연TR_Active");
      EndThroughError(r, -1, "응답지연");
      log();
      RemoveFromActiveList(r);
    }
  }
  {
    const std::vector<TRequestPtr> copy = FWaitingList.Items();
    for (auto it = copy.rbegin(); it != copy.rend(); ++it) {
      const TRequestPtr& r = *it;
      if (SecondsBetween(now, r->WaitTimeStamp) < StaleSeconds) continue;
      stale(r, "지연TR_Wait")();
      RemoveFromWaitingList(r);
      // A dropped waiting request still ends, so chains waiting on it go on.
      EndThroughError(r, -1, "응답지연");
    }
  }
  // The summary line is written only when the pass dropped at least one request.
  if (count > 0)
    RequestLog("응답이 지연된 요청|Count=%d|Total=%d|%s",
               {count, total, LogSafeText(JsonWrite(arr), 4000)}, true, true, "지연TR");
}

// HourOf > 8 means 09:00 or later: at 08:59 the hour is 8 and the check fails, while at 09:00 it
// passes.
bool TRequests::CanRequestSPTR() { return HourOf(Now()) > 8; }

std::string TRequests::ActiveRequestDSOId() const {
  // Returns the DSO id of the active list's first item, or an empty string when nothing is active.
  return FActiveList.Count() > 0 ? FActiveList.Items().front()->DSOId() : std::string();
}

int32_t TRequests::ActiveRequestWaitSec() const {
  if (FActiveList.Count() == 0) return 0;
  // 0 when nothing is active; otherwise the seconds since the first active request's
  // ActiveTimeStamp, narrowed to int32_t.
  return static_cast<int32_t>(SecondsBetween(Now(), FActiveList.Items().front()->ActiveTimeStamp));
}

}  // namespace vantora::hts
