/*
 * Builds the HTS bridge's quote requests. Each request writes its in-block through the Yuanta API
 * singleton in PrepareRequest and reads the reply's out-blocks in ProcessResponse. The 300001 and
 * 300008 requests fill a TStockData (300001 also fills a TStockExtra), mark themselves done and
 * then fire the response event. 300002 turns the order book and ticks into FRespJO. 313001 stores
 * the previous-day rise and the three-day average traded value on the shared stock record. The
 * TRequests catalogue methods only construct a request and hand it to Request.
 */
#include "Hts.Yuanta.Requests.Quotes.h"

#include <algorithm>
#include <cctype>

#include "Hts.Stocks.h"
#include "Hts.Yuanta.Dll.Api.h"
#include "Hts.Yuanta.Lib.h"
#include "Platform.Text.h"
#include "Utils.MyDebug.h"
#include "Utils.SysUtils.h"
#include "Yuanta.Lib.BlockReader.h"
#include "Yuanta.Requests.Quotes.h"

namespace vantora::hts {
namespace {

using yuanta::TBlockReader;
using yuanta::TInField;

bool Contains(const std::string& AText, std::string_view APart) {
  return AText.find(APart) != std::string::npos;
}

// Maps the core's market code to the enum: 1 gives KOSPI, 2 gives KOSDAQ, and any other value
// gives mtNone.
TMarketType MarketOf(const std::string& AStockCode) {
  switch (TYuantaLib::Instance().GetJangCode(AStockCode)) {
    case 1:
      return TMarketType::mtKOSPI;
    case 2:
      return TMarketType::mtKOSDAQ;
    default:
      return TMarketType::mtNone;
  }
}

// Reader over one out-block row of ADSOId's reply. Row 0 is the default, and it is the only row
// the single-row blocks here are read from.
TBlockReader Block(const std::string& ADSOId, const char* ABlock, int32_t ARow = 0) {
  return TBlockReader{TYuantaApi::Instance(), ADSOId, ABlock, ARow};
}

int32_t L(const TBlockReader& AReader, const char* AField) {
  return static_cast<int32_t>(AReader.I(AField));
}

// -1 is what these requests use for "no further page". A paging request instead sets its own id
// when another page follows.
void Done(TRequest& ARequest) {
  ARequest.SetIsReqDone(true);
  ARequest.SetNextReqId(-1);
}

}  // namespace

// --- 300001 and 300008

TStockQuoteRequest::TStockQuoteRequest(const char* ADSOId, const std::string& AStockCode,
                                       TRequestResponseEvent AResponseEvent) {
  // Shared setup for 300001 and 300008. The market text and the stock name are looked up once
  // here, so PrepareRequest and the reply handling can reuse them.
  FDSOId = ADSOId;
  FReqType = TReqType::rtSise;
  FStockCode = AStockCode;
  FStockName = TStocks::Instance().StockName(AStockCode);
  FJangGubun = TYuantaLib::Instance().GetJang(AStockCode);
  FDisableDup = true;
  FStockData.Clear();
  OnRequestResponse = std::move(AResponseEvent);
}

// The two-argument overload in the header passes "N" and "0" for the out and TS flags.
TRequest300001::TRequest300001(const std::string& AStockCode, const std::string& AOutFlag,
                               const std::string& ATSFlag, TRequestResponseEvent AResponseEvent)
    : TStockQuoteRequest("300001", AStockCode, std::move(AResponseEvent)),
      FOutFlag(AOutFlag),
      FTSFlag(ATSFlag) {}

// InBlock300001 assembles the block from the market text, the code and both flags. WriteInBlock
// stores it as FDSOId's in-block.
void TRequest300001::PrepareRequest() {
  yuanta::WriteInBlock(TYuantaApi::Instance(), FDSOId,
                       yuanta::InBlock300001(TInField::Str("jang", FJangGubun), FStockCode,
                                             FOutFlag, FTSFlag));
}

void TRequest300001::ProcessResponse() {
  // The buname, kwunbae and upname texts are read once because they feed the flag tests below and
  // the two log lines.
  const TBlockReader b1 = Block(FDSOId, "OutBlock1");
  const std::string buname = b1.S("buname");
  const std::string kwunbae = b1.S("kwunbae");
  const std::string upname = b1.S("upname");

  TStockData& d = FStockData;
  d.S = FStockCode;
  d.N = yuanta::TYuantaApi::MyStkNameToStockName(b1.S("jongname"));
  d.MT = MarketOf(FStockCode);
  d.SP = L(b1, "standardjuka");
  d.PC = L(b1, "prevlastjuka");
  d.UP = L(b1, "upjuka");
  d.DP = L(b1, "downjuka");

  // Without a standard price in the reply the stock record's prices stand in.
  const auto stock = TStocks::Instance().Stock(FStockCode, "");
  // A reply without a standard price is completed from the stock record. For example, standardjuka
  // 0 with a record price of 10000 gives SP 10000 and PC 10000, plus the record's limits. The
  // record's market replaces MarketOf's result only when it reports KOSPI or KOSDAQ.
  if (d.SP < 1) {
    d.SP = stock->StdPrice;
    if (stock->IsKospi())
      d.MT = TMarketType::mtKOSPI;
    else if (stock->IsKosdaq())
      d.MT = TMarketType::mtKOSDAQ;
    d.PC = d.SP;
    d.UP = stock->UPrice;
    d.DP = stock->DPrice;
  }

  // Volume is clamped at 0 before the unsigned cast, so a negative reply value becomes 0 instead
  // of wrapping to a huge count.
  TCandle candle = TCandle::Create(TYuantaLib::GetCheTime(b1.S("beftime"), false),
                                   L(b1, "startjuka"), L(b1, "highjuka"), L(b1, "lowjuka"),
                                   L(b1, "curjuka"), static_cast<uint64_t>(std::max<int64_t>(
                                                         b1.I("volume"), 0)));
  // A candle is valid only when all four prices are at least 1. Otherwise a flat candle is stored,
  // for example curjuka 0 with SP 10000 gives time 0, O/H/L/C 10000 and volume 0.
  FIsCandleValid = candle.O >= 1 && candle.H >= 1 && candle.L >= 1 && candle.C >= 1;
  if (!FIsCandleValid) candle = TCandle::Create(0, d.SP, d.SP, d.SP, d.SP, 0);
  d.SetCandle(candle);

  // Any one test in this chain sets IE. The order is: either ETF list, kwunbae containing ETF or
  // ETN, buname equal to ETF ignoring case, buname or upname containing ETF or ETN, and last a
  // name ending in ETN.
  if (TStocks::Instance().IsETF(FStockCode) || TYuantaLib::Instance().IsETF(FStockCode) ||
      Contains(kwunbae, "ETF") || Contains(kwunbae, "ETN") || text::SameNoCase(buname, "ETF"))
    d.IE = true;
  else if (Contains(buname, "ETF") || Contains(buname, "ETN") || Contains(upname, "ETF") ||
           Contains(upname, "ETN"))
    d.IE = true;
  else
    d.IE = d.N.ends_with("ETN");
  // IM needs an exact buname match and IH a substring of kwunbae. IP is set for a non-ETF whose
  // code does not end in '0', so a code ending in '5' sets it.
  d.IM = buname == "관리";
  d.IH = Contains(kwunbae, "정지");
  d.IP = !d.IE && !FStockCode.ends_with("0");
  d.IC = text::SameNoCase(buname, "기업인수목적회사");

  TStockExtra& x = FStockExtra;
  x.CS = b1.I("cntstocks");
  x.FP = L(b1, "facejuka");
  x.UN = upname;
  // Rates are truncated, not rounded, to two decimals.
  x.RTS = TruncDecimals(2, b1.D("rentrestrate"));
  x.CDS = TruncDecimals(2, b1.D("creditrestrate"));
  x.CP = b1.I("capmoney");
  x.PSP = 0;
  // PSP is the pre-market sell volume from OutBlock4 as a percentage of the previous day's volume.
  // For example, 1,234 over 100,000 gives 1.234, truncated to 1.23. A previous volume of zero or
  // less leaves PSP at 0 and avoids the division.
  const int64_t prevVolume = b1.I("prevvolume");
  if (prevVolume > 0)
    x.PSP = TruncDecimals(
        2, static_cast<double>(Block(FDSOId, "OutBlock4").I("sellbefvolume")) / prevVolume * 100);
  x.SS = TStocks::Instance().StockState(FStockCode);
  x.ETPType = TStocks::Instance().ETPType(FStockCode);

  // Reply texts go through LogSafeText before they reach the log; the stock code is logged as is.
  auto& log = TMyDebug::Instance();
  log.DebugOutput("buname|%s|%s|%s", {LogSafeText(buname), LogSafeText(d.N), FStockCode}, false,
                  true, "buname");
  log.DebugOutput("kwunbae|%s|%s|%s", {LogSafeText(kwunbae), LogSafeText(d.N), FStockCode},
                  false, true, "kwunbae");
  // Done comes before DoRequestResponse, so the response event already sees the request finished
  // with no next id.
  Done(*this);
  DoRequestResponse();
}

// --- 300002

TRequest300002::TRequest300002(const std::string& AStockCode, const std::string& AOutFlag,
                               const std::string& ATSFlag)
    : FOutFlag(AOutFlag), FTSFlag(ATSFlag) {
  // 300002 sets the same fields as TStockQuoteRequest directly, without its TStockData or a
  // response event.
  FDSOId = "300002";
  FReqType = TReqType::rtSise;
  FStockCode = AStockCode;
  FStockName = TStocks::Instance().StockName(AStockCode);
  FJangGubun = TYuantaLib::Instance().GetJang(AStockCode);
  FDisableDup = true;
}

// The 300002 in-block is built with the same InBlock300001 helper and the same four values.
void TRequest300002::PrepareRequest() {
  yuanta::WriteInBlock(TYuantaApi::Instance(), FDSOId,
                       yuanta::InBlock300001(TInField::Str("jang", FJangGubun), FStockCode,
                                             FOutFlag, FTSFlag));
}

// The reply fills only FRespJO: "#" holds the code, "@" the name, "+" the book rows and "+2" the
// ticks. No response event is fired here.
void TRequest300002::ProcessResponse() {
  Done(*this);
  auto& api = TYuantaApi::Instance();
  const TBlockReader b6 = Block(FDSOId, "OutBlock6");
  FRespJO["#"] = FStockCode;
  FRespJO["@"] = TStocks::Instance().StockName(FStockCode);
  FRespJO["time"] = b6.S("hokatime");
  // The dongsi byte is stored as an integer, so the JSON holds a number rather than a character.
  FRespJO["dongsigubun"] = static_cast<int32_t>(api.GetTRFieldByteEx(FDSOId, "OutBlock6", "dongsi", 0));
  for (const char* f : {"medotot", "mesutot", "expectjuka", "expectvol", "curjuka"})
    FRespJO[f] = b6.I(f);
  // The standard price comes from the stock record, not from the reply.
  FRespJO["standardjuka"] = TStocks::Instance().Stock(FStockCode, "")->StdPrice;

  boost::json::array hoga;
  // One object per OutBlock1 row. The sign attributes are stored as integers, and zero rows give
  // an empty "+" array.
  const int32_t n = api.GetRowCount(FDSOId, "OutBlock1");
  for (int32_t i = 0; i < n; ++i) {
    const yuanta::THogaRow h = yuanta::ReadHogaRow(api, FDSOId, i);
    hoga.push_back(boost::json::object{{"medohoka", h.SellPrice},
                                       {"medohoka_sign", static_cast<int32_t>(h.SellAttr)},
                                       {"medovol", h.SellVol},
                                       {"mesuhoka", h.BuyPrice},
                                       {"mesuhoka_sign", static_cast<int32_t>(h.BuyAttr)},
                                       {"mesuvol", h.BuyVol}});
  }
  FRespJO["+"] = std::move(hoga);

  boost::json::array ticks;
  // Ticks come from OutBlock5 in row order; zero rows give an empty "+2" array.
  const int32_t m = api.GetRowCount(FDSOId, "OutBlock5");
  for (int32_t i = 0; i < m; ++i) {
    const yuanta::TTickRow t = yuanta::ReadTickRow(api, FDSOId, i);
    ticks.push_back(boost::json::object{
        {"time", t.Time}, {"curjuka", t.CurJuka}, {"debi", t.Debi}, {"nowvol", t.NowVol}});
  }
  FRespJO["+2"] = std::move(ticks);
}

// --- 300008

TRequest300008::TRequest300008(const std::string& AStockCode,
                               TRequestResponseEvent AResponseEvent)
    : TStockQuoteRequest("300008", AStockCode, std::move(AResponseEvent)) {}

void TRequest300008::PrepareRequest() {
  yuanta::WriteInBlock(TYuantaApi::Instance(), FDSOId,
                       yuanta::InBlock300008(TInField::Str("jang", FJangGubun), FStockCode));
}

void TRequest300008::ProcessResponse() {
  // Unlike 300001, the previous close comes from OutBlock6 and the candle time from OutBlock4.
  // Nothing is filled from the stock record here.
  const TBlockReader b1 = Block(FDSOId, "OutBlock1");
  TStockData& d = FStockData;
  d.S = FStockCode;
  d.N = yuanta::TYuantaApi::MyStkNameToStockName(b1.S("jongname"));
  d.MT = MarketOf(FStockCode);
  d.SP = L(b1, "standardjuka");
  d.UP = L(b1, "upjuka");
  d.DP = L(b1, "downjuka");
  d.PC = L(Block(FDSOId, "OutBlock6"), "prevlastjuka");
  const TCandle candle = TCandle::Create(
      TYuantaLib::GetCheTime(Block(FDSOId, "OutBlock4").S("time"), false), L(b1, "startjuka"),
      L(b1, "highjuka"), L(b1, "lowjuka"), L(b1, "curjuka"),
      static_cast<uint64_t>(std::max<int64_t>(b1.I("volume"), 0)));
  // An invalid candle is simply not stored; no flat candle stands in as in 300001.
  FIsCandleValid = candle.O >= 1 && candle.H >= 1 && candle.L >= 1 && candle.C > 0;
  if (FIsCandleValid) d.SetCandle(candle);
  Done(*this);
  DoRequestResponse();
}

// --- 313001

TRequest313001::TRequest313001(const std::string& AStockCode,
                               TRequestResponseEvent AResponseEvent)
    : TRequest313001Of(AStockCode,
                       yuanta::MarketTextNumber(TYuantaLib::Instance().GetJang(AStockCode), 0),
                       std::move(AResponseEvent)) {}

// Besides FRespJO, the reply updates the shared stock record that other code reads from TStocks.
void TRequest313001::ProcessResponse() {
  const TBlockReader b1 = Block(FDSOId, "OutBlock1");
  const int32_t prevhigh = L(b1, "prevhigh");
  const int32_t prev2last = L(b1, "prev2last");
  const double avgmoney = b1.D("avgmoney");
  FRespJO["prevhigh"] = prevhigh;
  FRespJO["prev2last"] = prev2last;
  FRespJO["avgmoney"] = avgmoney;
  FRespJO["chegyulrate"] = b1.F("chegyulrate");
  const auto stock = TStocks::Instance().Stock(FStockCode, "");
  // Rise of the previous high over the close two days back. For example, 10,500 against 10,000
  // gives 5.0. It is 0 when prev2last is not positive, so there is no division by zero.
  stock->PreDayRatePercent =
      prev2last > 0 ? static_cast<double>(prevhigh - prev2last) / prev2last * 100 : 0;
  // The average is divided by 100,000, so 2,500,000 becomes 25.0.
  stock->Avg3dVolHM = avgmoney / 1000 / 100;
  TMyDebug::Instance().DebugOutput(
      "--->종목코드=%s|종목명=%s|3일거래대금평균|평균(천)=%.1n|평균(억)=%.1n|체결강도=%.1n "
      "--->전일고가상승률|%.2n%%",
      {FStockCode, LogSafeText(stock->StockName()), avgmoney, stock->Avg3dVolHM,
       stock->Chegyulrate, stock->PreDayRatePercent},
      false, true, "DSO_INFO");
  // The reply is always logged under DSO_INFO. It is logged again under DSO_WARN when avgmoney is
  // not positive (NaN included, because of the negated test) or either price is not positive.
  LogRespJO("DSO_INFO", true);
  if (!(avgmoney > 0) || prevhigh <= 0 || prev2last <= 0) LogRespJO("DSO_WARN", true);
  Done(*this);
  DoRequestResponse();
}

// --- catalogue

void TRequests::Request300001(const std::string& AStockCode, const std::string& AOutFlag,
                              const std::string& ATSFlag, TRequestResponseEvent AResponseEvent) {
  // Catalogue methods construct the request and queue it through Request; none of them waits for a
  // reply.
  Request(std::make_shared<TRequest300001>(AStockCode, AOutFlag, ATSFlag,
                                           std::move(AResponseEvent)));
}

void TRequests::Request300001(const std::string& AStockCode,
                              TRequestResponseEvent AResponseEvent) {
  // Uses the same defaults as the constructor overload, "N" and "0".
  Request300001(AStockCode, "N", "0", std::move(AResponseEvent));
}

void TRequests::Request300002(const std::string& AStockCode, const std::string& AOutFlag,
                              const std::string& ATSFlag) {
  Request(std::make_shared<TRequest300002>(AStockCode, AOutFlag, ATSFlag));
}

void TRequests::Request300008(const std::string& AStockCode,
                              TRequestResponseEvent AResponseEvent) {
  Request(std::make_shared<TRequest300008>(AStockCode, std::move(AResponseEvent)));
}

// The comma list is passed on unchanged to the shared 309002 template.
void TRequests::Request309002(const std::string& AStockCommaList,
                              TRequestResponseEvent AResponseEvent) {
  Request(std::make_shared<TRequest309002>(AStockCommaList, std::move(AResponseEvent)));
}

void TRequests::Request313001(const std::string& AStockCode,
                              TRequestResponseEvent AResponseEvent) {
  Request(std::make_shared<TRequest313001>(AStockCode, std::move(AResponseEvent)));
}

}  // namespace vantora::hts
