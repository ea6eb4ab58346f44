/*
 * Runs the 334001 financial-ratio queries: a paged market ranking and a single stock's ratios.
 * Both write selector bytes that come from constructor arguments or from a request JSON object. A
 * ranking page writes its selectors, and when it is a continuation (NextReqId > 0) it also writes
 * the NextBlock1 key it was given. Its ProcessResponse files each row into the page result and
 * into the caller's shared total dictionary, then reads the next key back. Another page follows
 * only while the request stays not done with NextReqId equal to its own id. The catalogue methods
 * just construct and queue these requests and the two condition searches.
 */
#include "Hts.Yuanta.Requests.Rankings.h"

#include "Hts.Yuanta.Dll.Api.h"
#include "Hts.Yuanta.Lib.h"
#include "Platform.Format.h"
#include "Utils.MyDebug.h"
#include "Utils.SysUtils.h"

namespace vantora::hts {
namespace {

constexpr const char* Dso334001 = "334001";
// Text fields are read with the core's 1024-character text buffer.
constexpr int32_t TextBufSize = 1024;

// The JSON integer is narrowed to a byte, so a value above 255 keeps only its low byte; for
// example, 257 becomes 1.
uint8_t ByteParam(const boost::json::object& AReqJO, const char* AKey, const char* AClassName) {
  return static_cast<uint8_t>(yuanta::RequestJsonInt(AReqJO, AKey, AClassName));
}

// The reply carries the stock in its jongname text; GetStockCode turns that text into the code
// used as the dictionary key.
std::string ReplyStockCode(TYuantaApi& AApi, int32_t ARow) {
  return TYuantaLib::GetStockCode(
      AApi.GetTRFieldStringEx(Dso334001, "OutBlock1", "jongname", TextBufSize, ARow));
}

}  // namespace

// Gives the shared condition-search templates the same API singleton these requests use.
yuanta::TYuantaApi& THtsRequestFlavour::Api() { return TYuantaApi::Instance(); }

// --- TRequest334001 ---

TRequest334001::TRequest334001(TStockFinanceDicPtr ATotalDic, uint8_t AJanggubun, uint8_t AGubun,
                               uint8_t AGubun2, int32_t /*AFormgubun*/, const TNextData& ANextData,
                               int32_t ANextReqId, TRequestResponseEvent AResponseEvent)
    : FJangGubun(AJanggubun),
      FGubun(AGubun),
      FGubun2(AGubun2),
      FFormgubun(0),
      FTotalDic(std::move(ATotalDic)),
      FNextData(ANextData),
      FSentNextData(ANextData) {
  // FSentNextData keeps the caller's key unchanged while FNextData is overwritten by the reply.
  // Comparing the two later detects a page that hands back the key it was asked with.
  FDSOId = Dso334001;
  FAutoReleseData = false;  // the library keeps a page's data for its continuation
  FNextReqId = ANextReqId;
  OnRequestResponse = std::move(AResponseEvent);
  // formgubun is recorded and sent as 0 whatever AFormgubun holds.
  UpdateReqJO("janggubun", FJangGubun);
  UpdateReqJO("gubun", FGubun);
  UpdateReqJO("gubun2", FGubun2);
  UpdateReqJO("formgubun", FFormgubun);
}

// This constructor sets no total dictionary, so rows go only into FResultDic and the earlier-page
// check never fires.
TRequest334001::TRequest334001(const boost::json::object& AReqJO,
                               TRequestResponseEvent AResponseEvent) {
  FDSOId = Dso334001;
  FAutoReleseData = false;
  OnRequestResponse = std::move(AResponseEvent);
  FReqJO = AReqJO;
  FJangGubun = ByteParam(AReqJO, "janggubun", "TRequest334001");
  FGubun = ByteParam(AReqJO, "gubun", "TRequest334001");
  FGubun2 = ByteParam(AReqJO, "gubun2", "TRequest334001");
  FFormgubun = yuanta::RequestJsonInt(AReqJO, "formgubun", "TRequest334001");
}

void TRequest334001::PrepareRequest() {
  auto& api = TYuantaApi::Instance();
  api.SetTRFieldByte(FDSOId, "InBlock1", "janggubun", FJangGubun, 0);
  api.SetTRFieldByte(FDSOId, "InBlock1", "gubun", FGubun, 0);
  api.SetTRFieldByte(FDSOId, "InBlock1", "gubun2", FGubun2, 0);
  api.SetTRFieldLong(FDSOId, "InBlock1", "formgubun", FFormgubun, 0);
  // Only a continuation writes NextBlock1, and it writes the key it was sent with, not the one a
  // reply may have put in FNextData.
  if (FNextReqId > 0) {
    api.SetTRFieldLong(FDSOId, "NextBlock1", "seq", FSentNextData.NextSeq, 0);
    api.SetTRFieldString(FDSOId, "NextBlock1", "shtcode", FSentNextData.NextShtCode, 0);
    api.SetTRFieldDouble(FDSOId, "NextBlock1", "gubunrate", FSentNextData.NextGubunRate, 0);
  }
}

// Clearing FNextExists makes ProcessResponse mark the request done. FIsEnded lets a receiver tell
// a stopped ranking from one whose pages ran out. The log shows the last key read and the rows
// filed so far.
void TRequest334001::EndPaging(const char* AReason, const std::string& AStockCode, int32_t ARow,
                               const char* ATag) {
  FIsEnded = true;
  FNextExists = false;
  TMyDebug::Instance().DebugOutput(
      "TRequest334001.ProcessResponse|순위 조회 끝|Reason=%s|StockCode=%s|Row=%d|ReqId=%d|"
      "NextSeq=%d|NextShtCode=%s|Count=%d",
      {AReason, LogSafeText(AStockCode), ARow, FReqId, FNextData.NextSeq,
       LogSafeText(FNextData.NextShtCode), static_cast<int32_t>(FResultDic.size())},
      false, true, ATag);
}

void TRequest334001::ProcessResponse() {
  auto& api = TYuantaApi::Instance();
  const auto dbl = [&](const char* AField, int32_t ARow) {
    return api.GetTRFieldDoubleEx(FDSOId, "OutBlock1", AField, ARow);
  };
  // The page's own "more follows" flag; the checks below can still clear it.
  FNextExists = api.GetTRFieldByteEx(FDSOId, "OutBlock2", "next", 0) != 0;
  const int32_t rows = api.GetRowCount(FDSOId, "OutBlock1");
  for (int32_t row = 0; row < rows; ++row) {
    TStockFinanceData data;
    const std::string code = ReplyStockCode(api, row);
    // The ratios are truncated to two decimals; SaleAdd keeps its full value.
    data.SPLS = TruncDecimals(2, dbl("spls", row));
    data.DEBT = TruncDecimals(2, dbl("debt", row));
    data.PER = TruncDecimals(2, dbl("per", row));
    data.PBR = TruncDecimals(2, dbl("pbr", row));
    data.ROE = TruncDecimals(2, dbl("roe", row));
    data.ROA = TruncDecimals(2, dbl("roa", row));
    data.EPS = TruncDecimals(2, dbl("eps", row));
    data.BPS = TruncDecimals(2, dbl("bps", row));
    data.SPS = TruncDecimals(2, dbl("sps", row));
    data.LoanVol = api.GetTRFieldLongEx(FDSOId, "OutBlock1", "loanvol", row);
    data.SaleAdd = dbl("saleadd", row);
    // The continuation is the page's; every row carries it.
    FNextData.NextSeq = api.GetTRFieldLongEx(FDSOId, "NextBlock1", "seq", 0);
    FNextData.NextShtCode = api.GetTRFieldStringEx(FDSOId, "NextBlock1", "shtcode", TextBufSize, 0);
    FNextData.NextGubunRate = api.GetTRFieldDoubleEx(FDSOId, "NextBlock1", "gubunreate", 0);
    // The continuation has already been read, so skipping a row without a code loses only that
    // row.
    if (code.empty()) {
      // A row without a stock cannot be filed; the rest of the page still counts.
      TMyDebug::Instance().DebugOutput("TRequest334001.ProcessResponse|종목코드 없음|Row=%d", {row},
                                       false, true, "DSO_WARN");
      continue;
    }
    // For example, page 3 returns a stock page 1 already gave. The rows before it stay filed, the
    // rest of the page is dropped and paging ends.
    if (FTotalDic && FTotalDic->count(code) > 0) {
      // An earlier page gave this stock: the ranking has come round.
      EndPaging("이전 페이지 종목", code, row, "DSO_INFO");
      break;
    }
    // A code repeated within one page overwrites its earlier row in both dictionaries.
    FResultDic[code] = data;
    if (FTotalDic) (*FTotalDic)[code] = data;
  }
  // A page with rows but the same key as it was sent with, compared with operator==, also ends
  // paging. So does an empty page that still claims more.
  if (FNextExists) {
    // Asking again with what this page handed back would give the same page for ever.
    if (rows <= 0)
      EndPaging("빈 페이지", "", rows, "DSO_WARN");
    else if (FNextData == FSentNextData)
      EndPaging("같은 다음 키", "", rows, "DSO_WARN");
  }
  // While more pages follow, the request stays open with its own id as the next id, so it is
  // reissued as a continuation.
  if (FNextExists) {
    FIsReqDone = false;
    FNextReqId = FReqId;
  } else {
    FIsReqDone = true;
    FNextReqId = -1;
  }
  DoRequestResponse();
}

// --- TRequest334001Stock ---

TRequest334001Stock::TRequest334001Stock(const std::string& AStockCode,
                                         TRequestResponseEvent AResponseEvent)
    : FJangGubun(TYuantaLib::Instance().GetJangCode(AStockCode)), FGubun3(1) {
  // FJangGubun comes from the core's market code for the stock and FGubun3 is 1; the other
  // selectors keep their member defaults of 0.
  FDSOId = Dso334001;
  FStockCode = AStockCode;
  OnRequestResponse = std::move(AResponseEvent);
  UpdateReqJO("janggubun", FJangGubun);
  UpdateReqJO("gubun", FGubun);
  UpdateReqJO("gubun2", FGubun2);
  UpdateReqJO("gubun3", FGubun3);
  UpdateReqJO("formgubun", FFormgubun);
}

TRequest334001Stock::TRequest334001Stock(const boost::json::object& AReqJO,
                                         TRequestResponseEvent AResponseEvent) {
  FDSOId = Dso334001;
  OnRequestResponse = std::move(AResponseEvent);
  FReqJO = AReqJO;
  FJangGubun = ByteParam(AReqJO, "janggubun", "TRequest334001Stock");
  FGubun = ByteParam(AReqJO, "gubun", "TRequest334001Stock");
  FGubun2 = ByteParam(AReqJO, "gubun2", "TRequest334001Stock");
  FGubun3 = ByteParam(AReqJO, "gubun3", "TRequest334001Stock");
  FFormgubun = yuanta::RequestJsonInt(AReqJO, "formgubun", "TRequest334001Stock");
}

// Unlike the ranking, this also writes gubun3 and the stock code, and it never writes NextBlock1.
void TRequest334001Stock::PrepareRequest() {
  auto& api = TYuantaApi::Instance();
  api.SetTRFieldByte(FDSOId, "InBlock1", "janggubun", FJangGubun, 0);
  api.SetTRFieldByte(FDSOId, "InBlock1", "gubun", FGubun, 0);
  api.SetTRFieldByte(FDSOId, "InBlock1", "gubun2", FGubun2, 0);
  api.SetTRFieldByte(FDSOId, "InBlock1", "gubun3", FGubun3, 0);
  api.SetTRFieldString(FDSOId, "InBlock1", "jongcode", FStockCode, 0);
  api.SetTRFieldLong(FDSOId, "InBlock1", "formgubun", FFormgubun, 0);
}

void TRequest334001Stock::ProcessResponse() {
  auto& api = TYuantaApi::Instance();
  const auto flt = [&](const char* AField) {
    return TruncDecimals(
        2, static_cast<double>(api.GetTRFieldFloatEx(FDSOId, "OutBlock1", AField, 0)));
  };
  // Reset on every reply, so a rejected reply leaves zeroed ratios instead of earlier ones.
  FStockFinanceData = TStockFinanceData{};
  const std::string code = ReplyStockCode(api, 0);
  // An empty code names no stock, even when the request has none either.
  if (api.GetRowCount(FDSOId, "OutBlock1") >= 0 && !code.empty() && code == FStockCode) {
    FIsDataValid = true;
    FStockFinanceData.SPLS = flt("spls");
    FStockFinanceData.DEBT = flt("debt");
    FStockFinanceData.PER = flt("per");
    FStockFinanceData.PBR = flt("pbr");
    FStockFinanceData.ROE = flt("roe");
    FStockFinanceData.ROA = flt("roa");
    FStockFinanceData.EPS = flt("eps");
    FStockFinanceData.BPS = flt("bps");
    FStockFinanceData.SPS = flt("sps");
    FStockFinanceData.LoanVol = api.GetTRFieldLongEx(FDSOId, "OutBlock1", "loanvol", 0);
    // Unlike the ranking, SaleAdd is truncated here like the other ratios.
    FStockFinanceData.SaleAdd = flt("saleadd");
  } else {
    TMyDebug::Instance().DebugOutput(
        "TRequest334001Stock.ProcessResponse|요청 종목 아님|StockCode=%s|ReplyCode=%s",
        {FStockCode, LogSafeText(code)}, false, true, "DSO_WARN");
  }
  // Always a single page: done, with no next id.
  FIsReqDone = true;
  FNextReqId = -1;
  DoRequestResponse();
}

// --- catalogue ---

void TRequests::Request334001(TStockFinanceDicPtr ATotalDic, uint8_t AGubun, uint8_t AGubun2,
                              const TRanking334001NextData& ANextData, int32_t ANextReqId,
                              TRequestResponseEvent AResponseEvent) {
  // The catalogue fixes the market selector at 3 and formgubun at 0; the caller supplies only the
  // two gubun bytes and the paging state.
  Request(std::make_shared<TRequest334001>(std::move(ATotalDic), 3, AGubun, AGubun2, 0, ANextData,
                                           ANextReqId, std::move(AResponseEvent)));
}

void TRequests::Request334001Stock(const std::string& AStockCode,
                                   TRequestResponseEvent AResponseEvent) {
  Request(std::make_shared<TRequest334001Stock>(AStockCode, std::move(AResponseEvent)));
}

void TRequests::Request336200(int32_t ATradeLogicIndex, int32_t ASignalVolume,
                              const boost::json::object& AReqJO,
                              TRequestResponseEvent AResponseEvent) {
  // Both condition searches are built by the shared template through the HTS flavour; this only
  // queues them.
  Request(std::make_shared<TRequest336200>(ATradeLogicIndex, ASignalVolume, AReqJO,
                                           std::move(AResponseEvent)));
}

void TRequests::Request336203(int32_t ATradeLogicIndex, int32_t ASignalVolume,
                              const boost::json::object& AReqJO,
                              TRequestResponseEvent AResponseEvent) {
  Request(std::make_shared<TRequest336203>(ATradeLogicIndex, ASignalVolume, AReqJO,
                                           std::move(AResponseEvent)));
}

}  // namespace vantora::hts
