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

yuanta::TYuantaApi& Api() { return TYuantaApi::Instance(); }

}  // namespace

void TMarketStatsRequest::FinishResponse() {
  FIsReqDone = true;
  FNextReqId = -1;
  DoRequestResponse();
}

// --- 311003 sector indices of one market

TRequest311003::TRequest311003(TStockMarketType AStockMarketType,
                               TRequestResponseEvent AResponseEvent)
    : FStockMarketType(AStockMarketType) {
  FDSOId = yuanta::Dso311003;
  FReqType = TReqType::rtIndex;
  OnRequestResponse = std::move(AResponseEvent);
}

void TRequest311003::PrepareRequest() { yuanta::Write311003(Api(), FStockMarketType); }

void TRequest311003::ProcessResponse() {
  yuanta::Decode311003(Api(), FRespJO, false);
  FinishResponse();
}

// --- 325001 program trading of one market

TRequest325001::TRequest325001(TStockMarketType AStockMarketType,
                               TRequestResponseEvent AResponseEvent)
    : FStockMarketType(AStockMarketType) {
  FDSOId = yuanta::Dso325001;
  FReqType = TReqType::rtIndex;
  OnRequestResponse = std::move(AResponseEvent);
}

void TRequest325001::PrepareRequest() {
  yuanta::Write325001(Api(), FStockMarketType, yuanta::TodayText());
}

void TRequest325001::ProcessResponse() {
  yuanta::Decode325001(Api(), FRespJO, FStockMarketType);
  FinishResponse();
}

// --- 701001 overseas indices

TRequest701001::TRequest701001(TRequestResponseEvent AResponseEvent) {
  FDSOId = yuanta::Dso701001;
  FReqType = TReqType::rtIndex;
  OnRequestResponse = std::move(AResponseEvent);
}

void TRequest701001::PrepareRequest() { yuanta::Write701001(Api()); }

void TRequest701001::ProcessResponse() {
  yuanta::Decode701001(Api(), FRespJO);
  FinishResponse();
}

// --- 306107 futures 60-minute strength (only the rows in this copy)

TRequest306107::TRequest306107(TRequestResponseEvent AResponseEvent) {
  FDSOId = yuanta::Dso306107;
  FReqType = TReqType::rtChart;
  OnRequestResponse = std::move(AResponseEvent);
}

void TRequest306107::PrepareRequest() { yuanta::Write306107(Api()); }

void TRequest306107::ProcessResponse() {
  yuanta::Decode306107(Api(), FRespJO);
  FinishResponse();
}

// --- 308005 trading signals

TRequest308005::TRequest308005(int32_t ASignalType, const std::string& AStockCode,
                               TRequestResponseEvent AResponseEvent)
    : FSignalType(ASignalType) {
  FDSOId = yuanta::Dso308005;
  FReqType = TReqType::rtTodayPick;
  FStockCode = AStockCode;
  OnRequestResponse = std::move(AResponseEvent);
}

void TRequest308005::PrepareRequest() { yuanta::Write308005(Api(), FSignalType, FStockCode); }

void TRequest308005::ProcessResponse() {
  bool hasNext = false;
  const int32_t count = yuanta::Decode308005(Api(), FRespJO, hasNext, Tag);
  if (hasNext) TMyDebug::Instance().DebugOutput("매매시그널-NEXT !!!!", {}, true, false, "");
  FIsReqDone = true;
  FNextReqId = -1;
  TMyDebug::Instance().DebugOutput("--------------> 매매시그널 수신|유형=%d|Count=%d",
                                   {FSignalType, count}, false, true, Tag);
  DoRequestResponse();
}

// --- 901015 expert account lookup

TRequest901015::TRequest901015(const std::string& AHtsid, const std::string& ACode,
                               TRequestResponseEvent AResponseEvent)
    : FHtsid(AHtsid), FCode(ACode) {
  FDSOId = yuanta::Dso901015;
  OnRequestResponse = std::move(AResponseEvent);
  UpdateReqJO("htsid", FHtsid);
  UpdateReqJO("code", FCode);
}

TRequest901015::TRequest901015(const boost::json::object& AReqJO,
                               TRequestResponseEvent AResponseEvent) {
  FDSOId = yuanta::Dso901015;
  OnRequestResponse = std::move(AResponseEvent);
  FReqJO = AReqJO;
  FHtsid = ReadStr(FReqJO, "htsid");
  FCode = ReadStr(FReqJO, "code");
}

void TRequest901015::PrepareRequest() { yuanta::Write901015(Api(), FHtsid, FCode); }

void TRequest901015::ProcessResponse() {
  FAccntNo = yuanta::Decode901015(Api());
  FIsValid = !FAccntNo.empty();
  DebugJO(&FRespJO, true, false, "");
  FinishResponse();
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
  Request(std::make_shared<TRequest311003>(TStockMarketType::smKospi, AResponseEvent));
  Request(std::make_shared<TRequest311003>(TStockMarketType::smKosdaq, std::move(AResponseEvent)));
}

void TRequests::Request325001(TStockMarketType AStockMarketType,
                              TRequestResponseEvent AResponseEvent) {
  Request(std::make_shared<TRequest325001>(AStockMarketType, std::move(AResponseEvent)));
}

void TRequests::Request701001() { Request(std::make_shared<TRequest701001>(nullptr)); }

void TRequests::Request901015(const std::string& AHtsUserId, const std::string& AExpertId,
                              TRequestResponseEvent AResponseEvent) {
  Request(std::make_shared<TRequest901015>(AHtsUserId, AExpertId, std::move(AResponseEvent)));
}

}  // namespace vantora::oalib
