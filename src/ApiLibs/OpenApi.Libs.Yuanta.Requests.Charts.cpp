/*
 * Builds the 301004 and 401001 chart requests and adds them through TRequests. Each constructor
 * turns the code's GetJang text into a number with MarketTextNumber: 301004 passes 0 as its second
 * argument and 401001 passes 1. 401001 writes its own in-block and turns the OutBlock1 rows into
 * the JSON array "+", keyed by the code in "#". 301004 keeps the base's in-block and leaves its
 * reply unread.
 */
#include "OpenApi.Libs.Yuanta.Requests.Charts.h"

#include <algorithm>

#include "OpenApi.Libs.Yuanta.Dll.Api.h"
#include "OpenApi.Libs.Yuanta.Lib.h"
#include "Platform.DateTime.h"
#include "Yuanta.Lib.BlockReader.h"
#include "Yuanta.Requests.Charts.h"

namespace vantora::oalib {

using yuanta::TInField;

// --- 301004

TRequest301004::TRequest301004(const std::string& AStockCode, TDateTime ADestDate,
                               int32_t AReadCount, TRequestResponseEvent AResponseEvent)
    : TRequest301004Of(AStockCode,
                       yuanta::MarketTextNumber(TYuantaLib::Instance().GetJang(AStockCode), 0),
                       ADestDate, AReadCount, std::move(AResponseEvent)) {}

// --- 401001

TRequest401001::TRequest401001(const std::string& AStockCode, TDateTime AEndDate,
                               int32_t AReadCount, TRequestResponseEvent AResponseEvent)
    : TRequest401001Of(AStockCode, AEndDate, AReadCount,
                       yuanta::MarketTextNumber(TYuantaLib::Instance().GetJang(AStockCode), 1),
                       std::move(AResponseEvent)) {}

// The in-block gets the code with "000000" in front, a 0, and today's Date(), not FEndDate.
void TRequest401001::PrepareRequest() {
  // Always up to today, whatever EndDate says.
  WriteInBlock401001("000000" + FStockCode, 0, Date());
}

void TRequest401001::ProcessResponse() {
  FRespJO["#"] = FStockCode;
  boost::json::array rows;
  auto& api = TYuantaApi::Instance();
  // GetRowCount may return a negative count, and std::max turns it into 0. For example, -1 gives
  // no loop passes and an empty "+" array.
  const int32_t n = std::max(api.GetRowCount(FDSOId, "OutBlock1"), 0);
  for (int32_t i = 0; i < n; ++i) {
    const yuanta::TBlockReader r{api, FDSOId, "OutBlock1", i};
    boost::json::object o;
    o["basedate"] = r.S("basedate");
    // The three price fields are read through F, and the remaining fields through S.
    for (const char* f : {"startjuka", "highjuka", "lowjuka"}) o[f] = r.F(f);
    for (const char* f : {"lastjuka", "volume", "money", "mgubun", "rateprice", "ratevol"})
      o[f] = r.S(f);
    rows.push_back(std::move(o));
  }
  FRespJO["+"] = std::move(rows);
  // The request is marked done with no next page before DoRequestResponse, so the callback sees a
  // finished request with "#" and "+" already set.
  FIsReqDone = true;
  FNextReqId = -1;
  DoRequestResponse();
}

// --- catalogue

void TRequests::Request301004(const std::string& AStockCode, TDateTime ADate, int32_t AReadCount,
                              TRequestResponseEvent AResponseEvent) {
  // The new request is shared-owned and handed to Request. The callback is moved in, so it belongs
  // to the request.
  Request(std::make_shared<TRequest301004>(AStockCode, ADate, AReadCount,
                                           std::move(AResponseEvent)));
}

void TRequests::Request401001(const std::string& AStockCode, TDateTime AEndDate,
                              int32_t AReadCount, TRequestResponseEvent AResponseEvent) {
  Request(std::make_shared<TRequest401001>(AStockCode, AEndDate, AReadCount,
                                           std::move(AResponseEvent)));
}

}  // namespace vantora::oalib
