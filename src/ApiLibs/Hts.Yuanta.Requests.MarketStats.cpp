/*
 * Implements the HTS bridge's market statistics requests. Each request writes its in-block from
 * its own fields through the shared yuanta helpers in PrepareRequest, then decodes the reply in
 * ProcessResponse. Most replies end with FinishResponse; 308005 sets done and no next page itself
 * before calling back. Two replies feed the core: 306107's first tech value becomes the futures
 * 60-minute strength, and 325001's program-trading status replaces the core's status, each firing
 * the core's event. The TRequests methods build each request and hand it to Request;
 * Request332008All chains two 332008 requests into one shared list while a working flag is held.
 */
#include "Hts.Yuanta.Requests.MarketStats.h"

#include <QObject>
#include <utility>

#include "Hts.Yuanta.Dll.Api.h"
#include "Hts.Yuanta.Lib.h"
#include "Platform.Format.h"
#include "Platform.Guard.h"
#include "Platform.JsonRead.h"
#include "Utils.MyDebug.h"

namespace vantora::hts {
namespace {

// Rows the replies cannot use are logged under this tag.
const std::string WarnTag = "DSO_WARN";

void Log(std::string_view AFormat, std::initializer_list<TFormatArg> AArgs, bool AShowDebug,
         bool ALogToFile, const std::string& ATag) {
  TMyDebug::Instance().DebugOutput(AFormat, AArgs, AShowDebug, ALogToFile, ATag);
}

}  // namespace

// --- the core's two values these replies set

void TYuantaLib::SetKospiFuture60MStrength(int32_t AValue) {
  // Only a change fires the event: 55 followed by 55 notifies once, and 55 followed by 60 notifies
  // twice.
  if (AValue == FKospiFuture60MStrength) return;
  FKospiFuture60MStrength = AValue;
  if (OnKospiFuture60MStrength) OnKospiFuture60MStrength(AValue);
}

// Unlike the strength setter, every call replaces the status and fires the event, even when the
// value is unchanged. The event receives the stored member because AValue has been moved from.
void TYuantaLib::SetProgramTradeGeneralStatus(TProgramTradeStatusPtr AValue) {
  FProgramTradeGeneralStatus = std::move(AValue);
  if (OnProgramTradeGeneralStatus) OnProgramTradeGeneralStatus(FProgramTradeGeneralStatus);
}

// --- 312009 market indicators

TRequest312009::TRequest312009(const std::string& ABasedate, uint8_t AJanggubun,
                               TRequestResponseEvent AResponseEvent)
    : FBasedate(ABasedate), FJangGubun(AJanggubun) {
  Init(yuanta::Dso312009, std::move(AResponseEvent));
  UpdateReqJO("basedate", FBasedate);
  // The byte is widened so the JSON holds an integer, which is what the JSON constructor reads
  // back with ReadInt.
  UpdateReqJO("janggubun", static_cast<int32_t>(FJangGubun));
}

TRequest312009::TRequest312009(const boost::json::object& AReqJO,
                               TRequestResponseEvent AResponseEvent) {
  Init(yuanta::Dso312009, std::move(AResponseEvent));
  // The caller's object becomes the request JSON as given, so any extra keys stay in it; the two
  // fields are then read out of it.
  FReqJO = AReqJO;
  FBasedate = ReadStr(FReqJO, "basedate");
  FJangGubun = static_cast<uint8_t>(ReadInt(FReqJO, "janggubun"));
}

// The in-block is written from the fields, not from FReqJO.
void TRequest312009::PrepareRequest() { yuanta::Write312009(Api(), FBasedate, FJangGubun); }

void TRequest312009::ProcessResponse() {
  yuanta::Decode312009(Api(), FRespJO);
  FinishResponse();
}

// --- 325001 program trading of one market

void TRequest325001::OnDecoded() {
  // When no status comes out of the reply, the core keeps its previous one; StockMarketType picks
  // the market the status is read for.
  if (auto status = yuanta::ProgramTradeStatus(FRespJO, StockMarketType()))
    TYuantaLib::Instance().SetProgramTradeGeneralStatus(std::move(status));
}

// --- 000002 sector codes of a market

TRequest000002::TRequest000002(TMarketType AJisuMarketType, TRequestResponseEvent AResponseEvent)
    : FJisuMarketType(AJisuMarketType) {
  Init(yuanta::Dso000002, TReqType::rtIndex, std::move(AResponseEvent));
}

void TRequest000002::PrepareRequest() { yuanta::Write000002(Api(), FJisuMarketType); }

void TRequest000002::ProcessResponse() {
  yuanta::Decode000002(Api(), FRespJO, FJisuMarketType);
  FinishResponse();
}

// --- 306107 futures 60-minute strength

void TRequest306107::OnDecoded() {
  // The core is set and the value logged only when the reply has a first tech value. The log reads
  // the value back from the core, which equals *value after the setter. The response JSON is
  // logged in either case.
  if (const auto value = yuanta::FirstTechValue(FRespJO)) {
    auto& core = TYuantaLib::Instance();
    core.SetKospiFuture60MStrength(*value);
    Log("KOSPI선물60분봉=%d", {core.KospiFuture60MStrength()}, false, true, "DSO_RAW");
  }
  LogRespJO("DSO", true);
}

// --- 308005 trading signals

void TRequest308005::ProcessResponse() {
  // hasNext is only logged. The request still ends done with FNextReqId -1, so no further page is
  // asked for.
  bool hasNext = false;
  const int32_t count = yuanta::Decode308005(Api(), FRespJO, hasNext, WarnTag);
  if (hasNext) Log("매매시그널-NEXT !!!!", {}, true, false, "");
  std::string line = "신호=%d|테스트|";
  // Appends 49 "-=" pairs, a 98-character rule, after the signal type.
  for (int i = 0; i < 49; ++i) line += "-=";
  Log(line, {FSignalType}, false, true, "DSO_TODAYPICKS_RAW");
  // Ends the request by hand instead of through FinishResponse, then calls back through
  // DoRequestResponse.
  FIsReqDone = true;
  FNextReqId = -1;
  Log("--------------> 매매시그널 수신|유형=%d|Count=%d", {FSignalType, count}, false, true,
      "DSO_TODAYPICKS");
  DoRequestResponse();
}

// --- 332008 volatility interruptions

TRequest332008::TRequest332008(yuanta::TRealtimeVIListPtr AList, int32_t AVi_gubun,
                               const std::string& AJongcode, TRequestResponseEvent AResponseEvent)
    : FVi_gubun(AVi_gubun), FJongCode(AJongcode), FList(std::move(AList)) {
  Init(yuanta::Dso332008, std::move(AResponseEvent));
  UpdateReqJO("vi_gubun", FVi_gubun);
  UpdateReqJO("jongcode", FJongCode);
}

TRequest332008::TRequest332008(const boost::json::object& AReqJO,
                               TRequestResponseEvent AResponseEvent) {
  Init(yuanta::Dso332008, std::move(AResponseEvent));
  FReqJO = AReqJO;
  // The JSON form gives no list, so FList stays empty and decoding gets a null list.
  FVi_gubun = ReadInt(FReqJO, "vi_gubun");
  FJongCode = ReadStr(FReqJO, "jongcode");
}

void TRequest332008::PrepareRequest() { yuanta::Write332008(Api(), FVi_gubun, FJongCode); }

void TRequest332008::ProcessResponse() {
  // Decoded rows go into the caller's list rather than FRespJO; FVi_gubun selects which
  // interruptions are read.
  yuanta::Decode332008(Api(), FVi_gubun, FList.get(), WarnTag);
  FinishResponse();
}

// --- the queue's market statistics methods

void TRequests::Request000002(TMarketType AJisuMarketType, TRequestResponseEvent AResponseEvent) {
  Request(std::make_shared<TRequest000002>(AJisuMarketType, std::move(AResponseEvent)));
}

void TRequests::Request306107(TRequestResponseEvent AResponseEvent) {
  Request(std::make_shared<TRequest306107>(std::move(AResponseEvent)));
}

void TRequests::Request308005(int32_t ASignalType, const std::string& AStockCode,
                              TRequestResponseEvent AResponseEvent) {
  Request(std::make_shared<TRequest308005>(ASignalType, AStockCode, std::move(AResponseEvent)));
}

void TRequests::Request311003(TRequestResponseEvent AResponseEvent) {
  // Kospi gets a copy of the event and Kosdaq the moved original, so each market's reply calls the
  // same callback once.
  Request311003Kospi(AResponseEvent);
  Request311003Kosdaq(std::move(AResponseEvent));
}

void TRequests::Request311003Kospi(TRequestResponseEvent AResponseEvent) {
  Request(std::make_shared<TRequest311003>(TStockMarketType::smKospi, std::move(AResponseEvent)));
}

void TRequests::Request311003Kosdaq(TRequestResponseEvent AResponseEvent) {
  Request(std::make_shared<TRequest311003>(TStockMarketType::smKosdaq, std::move(AResponseEvent)));
}

void TRequests::Request312009(const std::string& ABasedate, uint8_t AJanggubun,
                              TRequestResponseEvent AResponseEvent) {
  Request(std::make_shared<TRequest312009>(ABasedate, AJanggubun, std::move(AResponseEvent)));
}

void TRequests::Request312009(uint8_t AJanggubun, TRequestResponseEvent AResponseEvent) {
  // Dates the query with the text from yuanta::TodayText.
  Request312009(yuanta::TodayText(), AJanggubun, std::move(AResponseEvent));
}

void TRequests::Request325001(TStockMarketType AStockMarketType,
                              TRequestResponseEvent AResponseEvent) {
  Request(std::make_shared<TRequest325001>(AStockMarketType, std::move(AResponseEvent)));
}

void TRequests::Request332008(yuanta::TRealtimeVIListPtr AList, int32_t AVi_gubun,
                              TRequestResponseEvent AResponseEvent) {
  Request(std::make_shared<TRequest332008>(std::move(AList), AVi_gubun, yuanta::AllStocks332008,
                                           std::move(AResponseEvent)));
}

// Static interruptions, then dynamic ones, into one list; one chain at a time. Every step ends
// through its callback (a reply, an error, a refusal or a stale drop), so the chain always
// reaches its end and clears the flag.
void TRequests::Request332008All(TRequestResponseEvent AResponseEvent) {
  // A second call while a chain runs returns without queuing anything and never calls its
  // AResponseEvent.
  if (IsRequest332008Working()) return;
  SetIsRequest332008Working(true);
  // One list is shared: both requests append to it, so the second reply adds to the first one's
  // rows.
  auto list = std::make_shared<yuanta::TRealtimeVIList>();
  // The flag is cleared before the caller's callback runs, so that callback can start a new chain.
  TRequestResponseEvent last = [this, AResponseEvent](TRequest& ARequest) {
    SetIsRequest332008Working(false);
    // The list goes with the last request once this returns, whether or not the callback raises.
    if (AResponseEvent) AResponseEvent(ARequest);
  };
  // Runs on the first reply (vi_gubun 0) and ignores that request; it queues the vi_gubun 1
  // request with last as its callback.
  TRequestResponseEvent first = [this, list, last](TRequest&) {
    // The second step runs after the current message, from the queue's own event loop turn.
    QMetaObject::invokeMethod(
        FHandle.get(),
        [this, list, last] {
          Guarded("TRequests.Request332008All", [&] {
            Request(std::make_shared<TRequest332008>(list, 1, yuanta::AllStocksChain332008, last));
          });
        },
        Qt::QueuedConnection);
  };
  Request(std::make_shared<TRequest332008>(list, 0, yuanta::AllStocksChain332008, first));
}

// No response event is given, so this request calls nothing back.
void TRequests::Request701001() { Request(std::make_shared<TRequest701001>(nullptr)); }

void TRequests::Request901015(const std::string& AHtsUserId, const std::string& AExpertId,
                              TRequestResponseEvent AResponseEvent) {
  Request(std::make_shared<TRequest901015>(AHtsUserId, AExpertId, std::move(AResponseEvent)));
}

}  // namespace vantora::hts
