/*
 * Builds the quote requests 300001, 300002, 300008 and 313001, and the TRequests methods that add
 * them. 300001 and 300002 share TFlagQuoteRequest, which writes the jang number from QuoteJang,
 * the code and both flags. 300001 copies a few OutBlock1 fields into FRespJO. 300002 fills the
 * shared order book from THogaMan, posts the reply's ticks as an event, and only then calls back.
 * 300008 flattens four blocks into JSON and marks ChegyeolChanged when the code is the web's
 * selected one.
 */
#include "OpenApi.Libs.Yuanta.Requests.Quotes.h"

#include "OpenApi.Core.h"
#include "OpenApi.Data.CheItems.h"
#include "OpenApi.Events.h"
#include "OpenApi.Libs.Types.h"
#include "OpenApi.Libs.Yuanta.Dll.Api.h"
#include "OpenApi.Libs.Yuanta.Lib.h"
#include "Platform.DateTime.h"
#include "Utils.MyDebug.h"
#include "Yuanta.Lib.BlockReader.h"
#include "Yuanta.Requests.Quotes.h"

namespace vantora::oalib {
namespace {

using yuanta::TBlockReader;
using yuanta::TInField;

// The market text as the library's number; 16 is asked as 11.
uint8_t QuoteJang(const std::string& AStockCode) {
  const uint8_t v = yuanta::MarketTextNumber(TYuantaLib::Instance().GetJang(AStockCode), 1);
  return v == 16 ? 11 : v;
}

// Row defaults to 0, which is what the single-row blocks here use.
TBlockReader Block(const std::string& ADSOId, const char* ABlock, int32_t ARow = 0) {
  return TBlockReader{TYuantaApi::Instance(), ADSOId, ABlock, ARow};
}

}  // namespace

// --- 300001 and 300002

TFlagQuoteRequest::TFlagQuoteRequest(const char* ADSOId, const std::string& AStockCode,
                                     const std::string& AOutFlag, const std::string& ATSFlag,
                                     TRequestResponseEvent AResponseEvent)
    : FOutFlag(AOutFlag), FTSFlag(ATSFlag), FJangGubun(QuoteJang(AStockCode)) {
  // The base is built without arguments, so the DSO id, type, code and callback are set here.
  FDSOId = ADSOId;
  FReqType = TReqType::rtSise;
  FStockCode = AStockCode;
  OnRequestResponse = std::move(AResponseEvent);
}

void TFlagQuoteRequest::PrepareRequest() {
  yuanta::WriteInBlock(TYuantaApi::Instance(), FDSOId,
                       yuanta::InBlock300001(TInField::Byte("jang", FJangGubun), FStockCode,
                                             FOutFlag, FTSFlag));
}

TRequest300001::TRequest300001(const std::string& AStockCode, const std::string& AOutFlag,
                               const std::string& ATSFlag, TRequestResponseEvent AResponseEvent)
    : TFlagQuoteRequest("300001", AStockCode, AOutFlag, ATSFlag, std::move(AResponseEvent)) {}

void TRequest300001::ProcessResponse() {
  // These four fields go in as integers and debirate as a float, all from row 0 of OutBlock1.
  for (const char* f : {"curjuka", "debi", "medohoka", "mesuhoka"})
    UpdateJOInteger(&FRespJO, FDSOId, "OutBlock1", f, 0, "");
  UpdateJOFloat(&FRespJO, FDSOId, "OutBlock1", "debirate", 0, "");
  UpdateJOString(&FRespJO, FDSOId, "OutBlock1", "kwunbae", 0, "", 1024);
  FIsReqDone = true;
  FNextReqId = -1;
  DoRequestResponse();
}

TRequest300002::TRequest300002(const std::string& AStockCode, const std::string& AOutFlag,
                               const std::string& ATSFlag, TRequestResponseEvent AResponseEvent)
    : TFlagQuoteRequest("300002", AStockCode, AOutFlag, ATSFlag, std::move(AResponseEvent)) {}

void TRequest300002::ProcessResponse() {
  // Done is set before the book and tick work, but the callback still runs only at the end.
  FIsReqDone = true;
  FNextReqId = -1;
  auto& api = TYuantaApi::Instance();
  const TBlockReader b6 = Block(FDSOId, "OutBlock6");
  const std::string hokatime = b6.S("hokatime", 8);
  // An empty code has no book; the ticks still go out.
  const auto book = oa::THogaMan::Instance().HogaLines(FStockCode);
  // A null book skips every book update, including ExecHogaLinesChange below.
  if (book) {
    auto& d = book->Data;
    d.ItemCode = FStockCode;
    d.TimeStamp = Now();
    d.Time = yuanta::TimeOfDayText(hokatime);
    d.TotalVolSell = b6.I("medotot");
    d.TotalVolBuy = b6.I("mesutot");
    d.OvertimeTotalVolSell = b6.I("medototto");
    d.OvertimeTotalVolBuy = b6.I("mesutotto");
    d.DongsiType = TYuantaLib::GetDongsiType(static_cast<int32_t>(b6.I("dongsi")));
    d.ExpectPrice = b6.I("expectjuka");
    d.ExpectVol = b6.I("expectvol");
    // This count is not clamped, so a negative value simply runs no rows.
    const int32_t n = api.GetRowCount(FDSOId, "OutBlock1");
    for (int32_t i = 0; i < n; ++i) {
      const yuanta::THogaRow h = yuanta::ReadHogaRow(api, FDSOId, i);
      // Rows beyond the book's depth change nothing.
      book->Update(oa::THogaLineType::htSell, i, h.SellPrice, h.SellAttr,
                   h.SellPrice != 0 ? h.SellVol : 0, 0);
      book->Update(oa::THogaLineType::htBuy, i, h.BuyPrice, h.BuyAttr,
                   h.BuyPrice != 0 ? h.BuyVol : 0, 0);
    }
    // The book is marked as filled from this reply, not from a live feed.
    book->SetIsFromTR(true);
  }

  oa::TCheItemsData ticks;
  ticks.StockCode = FStockCode;
  auto& core = oa::OpenApiCore();
  const int32_t m = api.GetRowCount(FDSOId, "OutBlock5");
  for (int32_t i = 0; i < m; ++i) {
    const yuanta::TTickRow t = yuanta::ReadTickRow(api, FDSOId, i);
    oa::TCheItem c;
    c.ItemCode = FStockCode;
    c.CheTime = oa::TCheItem::StrToCheTime(t.Time);
    c.CurrPrice = t.CurJuka;
    c.Change = t.Debi;
    c.CVolume = t.NowVol;
    // The name and standard price are fetched again from the core for every tick row.
    c.ItemName = core.GetStockName(FStockCode);
    c.StdPrice = core.GetStdPrice(FStockCode);
    c.CheType = oa::TCheType::ctNone;
    c.LocalTimeStamp = Now();
    c.IsFromTR = true;
    ticks.Arrays.push_back(std::move(c));
  }
  // The tick list is posted even with no rows, carrying only the code.
  oa::OpenApiEvents().Post(this, oa::TOpenApiEventType::etNone, ticks);
  // Listeners on the book change run after the ticks are posted and before the request's own
  // callback.
  if (book) TYuantaLib::Instance().ExecHogaLinesChange(book);
  DoRequestResponse();
}

// --- 300008

TRequest300008::TRequest300008(const std::string& AStockCode, bool AIsFirstCall,
                               TRequestResponseEvent AResponseEvent)
    : FJangGubun(QuoteJang(AStockCode)), FIsFirstCall(AIsFirstCall) {
  FDSOId = "300008";
  FReqType = TReqType::rtSise;
  FStockCode = AStockCode;
  OnRequestResponse = std::move(AResponseEvent);
}

void TRequest300008::PrepareRequest() {
  yuanta::WriteInBlock(TYuantaApi::Instance(), FDSOId,
                       yuanta::InBlock300008(TInField::Byte("jang", FJangGubun), FStockCode));
}

void TRequest300008::ProcessResponse() {
  auto& jo = FRespJO;
  const TBlockReader b1 = Block(FDSOId, "OutBlock1");
  const TBlockReader b4 = Block(FDSOId, "OutBlock4");
  const TBlockReader b5 = Block(FDSOId, "OutBlock5");
  const TBlockReader b6 = Block(FDSOId, "OutBlock6");
  const auto withSign = [&jo](const TBlockReader& r, const char* AField) {
    jo[AField] = static_cast<int32_t>(r.I(AField));
    jo[std::string(AField) + "_sign"] = static_cast<int32_t>(r.A(AField));
  };
  for (const char* f : {"curjuka", "startjuka", "highjuka", "lowjuka"}) withSign(b1, f);
  withSign(b5, "medohoka");
  withSign(b5, "mesuhoka");
  jo["debirate"] = b1.F("debirate");
  jo["time"] = b4.S("time");
  jo["debi"] = static_cast<int32_t>(b1.I("debi"));
  jo["nowvol"] = static_cast<int32_t>(b4.I("nowvol"));
  jo["chegyulrate"] = b6.F("chegyulrate");
  jo["mesusumvolume"] = static_cast<int32_t>(b6.I("mesusumvolume"));
  jo["medosumvolume"] = static_cast<int32_t>(b6.I("medosumvolume"));
  withSign(b1, "upjuka");
  withSign(b1, "downjuka");
  for (const char* f : {"standardjuka", "volume", "money"})
    jo[f] = static_cast<int32_t>(b1.I(f));
  jo["monrate"] = b1.F("monrate");
  jo["prevlastjuka"] = static_cast<int32_t>(b6.I("prevlastjuka"));
  jo["vigubun"] = b6.S("vigubun");
  for (const char* f : {"vihigh", "vilow", "viprice"}) jo[f] = static_cast<int32_t>(b6.I(f));
  jo["vitime"] = b6.S("vitime");
  jo["viauto"] = b6.S("viauto");
  jo["#"] = FStockCode;
  auto& core = TYuantaLib::Instance();
  // Only a reply for the code in SelectedStockCodeFoWeb raises ChegyeolChanged. Other codes leave
  // it untouched.
  if (FStockCode == core.SelectedStockCodeFoWeb) core.ChegyeolChanged = true;
  FIsReqDone = true;
  FNextReqId = -1;
  DoRequestResponse();
}

// --- 313001

TRequest313001::TRequest313001(const std::string& AStockCode,
                               TRequestResponseEvent AResponseEvent)
    : TRequest313001Of(AStockCode,
                       yuanta::MarketTextNumber(TYuantaLib::Instance().GetJang(AStockCode), 1),
                       std::move(AResponseEvent)) {}

// --- catalogue

void TRequests::Request300001(const std::string& AStockCode, const std::string& AOutFlag,
                              const std::string& ATSFlag, TRequestResponseEvent AResponseEvent) {
  Request(std::make_shared<TRequest300001>(AStockCode, AOutFlag, ATSFlag,
                                           std::move(AResponseEvent)));
}

void TRequests::Request300002(const std::string& AStockCode, const std::string& AOutFlag,
                              const std::string& ATSFlag, TRequestResponseEvent AResponseEvent) {
  Request(std::make_shared<TRequest300002>(AStockCode, AOutFlag, ATSFlag,
                                           std::move(AResponseEvent)));
}

void TRequests::Request300008(const std::string& AStockCode, bool AIsFirstCall,
                              TRequestResponseEvent AResponseEvent) {
  Request(std::make_shared<TRequest300008>(AStockCode, AIsFirstCall, std::move(AResponseEvent)));
}

void TRequests::Request309002(const std::string& AJongcodelist,
                              TRequestResponseEvent AResponseEvent) {
  // The code list goes to TRequest309002 as one string.
  Request(std::make_shared<TRequest309002>(AJongcodelist, std::move(AResponseEvent)));
}

void TRequests::Request313001(const std::string& AStockCode,
                              TRequestResponseEvent AResponseEvent) {
  Request(std::make_shared<TRequest313001>(AStockCode, std::move(AResponseEvent)));
}

}  // namespace vantora::oalib
