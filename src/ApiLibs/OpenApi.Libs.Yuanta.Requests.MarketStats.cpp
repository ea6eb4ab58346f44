/*
 * Handles the 308005 reply and holds the TRequests methods that build the market statistics
 * requests. Decode308005 fills FRespJO and returns a row count. It also reports whether more data
 * follows, which is only logged, since FNextReqId is set to -1. Request311003 adds two requests
 * that share one callback.
 */
#include "OpenApi.Libs.Yuanta.Requests.MarketStats.h"

#include <utility>

#include "OpenApi.Libs.Yuanta.Dll.Api.h"
#include "Platform.Format.h"
#include "Platform.JsonRead.h"
#include "Utils.MyDebug.h"

namespace vantora::oalib {
namespace {

// This copy's log tag.
const std::string Tag = "유안타";

}  // namespace

// --- 308005 trading signals

void TRequest308005::ProcessResponse() {
  // Starts false, so the next-page log stays silent unless Decode308005 sets it.
  bool hasNext = false;
  const int32_t count = yuanta::Decode308005(Api(), FRespJO, hasNext, Tag);
  // A further page is only logged. Nothing asks for it.
  if (hasNext) TMyDebug::Instance().DebugOutput("매매시그널-NEXT !!!!", {}, true, false, "");
  FIsReqDone = true;
  FNextReqId = -1;
  TMyDebug::Instance().DebugOutput("--------------> 매매시그널 수신|유형=%d|Count=%d",
                                   {FSignalType, count}, false, true, Tag);
  DoRequestResponse();
}

// --- the queue's market statistics methods

void TRequests::Request306107(TRequestResponseEvent AResponseEvent) {
  Request(std::make_shared<TRequest306107>(std::move(AResponseEvent)));
}

void TRequests::Request308005(int32_t ASignalType, const std::string& AStockCode,
                              TRequestResponseEvent AResponseEvent) {
  Request(std::make_shared<TRequest308005>(ASignalType, AStockCode, std::move(AResponseEvent)));
}

void TRequests::Request311003(TRequestResponseEvent AResponseEvent) {
  // The callback is copied for the smKospi request and moved into the smKosdaq one, so both
  // requests call it. They are added in that order.
  Request(std::make_shared<TRequest311003>(TStockMarketType::smKospi, AResponseEvent));
  Request(std::make_shared<TRequest311003>(TStockMarketType::smKosdaq, std::move(AResponseEvent)));
}

void TRequests::Request325001(TStockMarketType AStockMarketType,
                              TRequestResponseEvent AResponseEvent) {
  Request(std::make_shared<TRequest325001>(AStockMarketType, std::move(AResponseEvent)));
}

// No callback is given, so this request reports to nobody.
void TRequests::Request701001() { Request(std::make_shared<TRequest701001>(nullptr)); }

void TRequests::Request901015(const std::string& AHtsUserId, const std::string& AExpertId,
                              TRequestResponseEvent AResponseEvent) {
  Request(std::make_shared<TRequest901015>(AHtsUserId, AExpertId, std::move(AResponseEvent)));
}

}  // namespace vantora::oalib
