/*
 * Decodes the replies of seven account and trade queries into FRespJO and the HTS stores, and
 * offers the TRequests catalogue that queues them. Each ProcessResponse decodes the reply into
 * FRespJO, sets FIsReqDone and FNextReqId to -1, updates its stores and logs. It calls
 * DoRequestResponse last, after every store write. Every catalogue method first asks TMyAccounts
 * whether the password was checked and drops the request when it was not. The short overloads fill
 * in the default account id and, where taken, the default password.
 */
#include "Hts.Yuanta.Requests.Accounts.h"

#include "Hts.Data.h"
#include "Hts.Stocks.h"
#include "Hts.Yuanta.Accounts.h"
#include "Hts.Yuanta.ActiveOrders.h"
#include "Hts.Yuanta.Balance.h"
#include "Hts.Yuanta.Dll.Api.h"
#include "Platform.JsonRead.h"
#include "Utils.MyDebug.h"
#include "Yuanta.Requests.Accounts.h"

namespace vantora::hts {
namespace {

// Log tags: the trade replies (201001, 201007, 210006, 210016) use the first, and the balance,
// deposit and profit replies use the second.
const char* const TagTrade = "DSO_TRADE_RAW";
const char* const TagAccount = "DSO_ACCOUNT";

// "@": the HTS stock store's name of the row's code.
bool AddStockName(boost::json::object& ARow, int32_t) {
  // Used as the row callback of the 201007 and 210016 decoders; it takes the row's "#" field as
  // the code.
  ARow["@"] = TStocks::Instance().StockName(ReadStr(ARow, "#"));
  return true;
}

}  // namespace

// ---- 201001 ------------------------------------------------------------------------------------

void TRequest201001::ProcessResponse() {
  yuanta::ReadHeader(Api(), FDSOId, yuanta::Header201001(), FRespJO, TagTrade);
  // Rows go into the row array of FRespJO, sized by the reply's row count, with no per-row
  // callback.
  yuanta::DecodeRows(Api(), FDSOId, yuanta::Rows201001(), yuanta::RowCount(Api(), FDSOId),
                     yuanta::RowArray(FRespJO), nullptr);
  FIsReqDone = true;
  FNextReqId = -1;
  LogRespJO(TagTrade, true);
  DoRequestResponse();
}

// ---- 201007 ------------------------------------------------------------------------------------

void TRequest201007::ProcessResponse() {
  yuanta::Decode201007Rows(Api(), false, FRespJO, TagTrade, AddStockName);
  FIsReqDone = true;
  FNextReqId = -1;
  LogRespJO(TagTrade, true);
  DoRequestResponse();
}

// ---- 202021 ------------------------------------------------------------------------------------

void TRequest202021::ProcessResponse() {
  auto& balance = TAccBalance::Instance();
  // Without the header block the store keeps the totals it had.
  if (yuanta::ReadHeader(Api(), FDSOId, yuanta::Header202021(), FRespJO, TagAccount)) {
    balance.Dpo = ReadFloat(FRespJO, "dpo");
    balance.Dpo2 = ReadFloat(FRespJO, "d2_dpo");
    balance.TotEvalAmt = ReadFloat(FRespJO, "tot_eval_amt");
    balance.TotBookAmt = ReadFloat(FRespJO, "tot_book_amt");
    balance.TotCdtAmt = ReadFloat(FRespJO, "tot_cdt_amt");
  }
  // Set after the header but before the rows are decoded and before UpdateValues, so it is taken
  // from the store as it stands right after the header fields.
  FRespJO["TotalAssetAmt"] = balance.TotalAssetAmt();
  yuanta::Decode202021Rows(Api(), false, FRespJO, TagAccount);
  FIsReqDone = true;
  FNextReqId = -1;
  // UpdateValues runs after the rows are decoded; the store then takes the finished object, and
  // THtsData's JangoJO is set to it as well.
  balance.UpdateValues();
  balance.AssignJO(FRespJO);
  LogRespJO(TagAccount, true);
  THtsData::Instance().JangoJO() = FRespJO;
  DoRequestResponse();
}

// ---- 204006 ------------------------------------------------------------------------------------

void TRequest204006::PrepareRequest() { yuanta::Write204006InBlock(Api(), FAccId, FAccPwd); }

void TRequest204006::ProcessResponse() {
  // Without a row the store keeps the amount it had.
  if (yuanta::HasReplyBlock(Api(), FDSOId, "OutBlock2", TagAccount)) {
    // Row 0 of OutBlock2 carries the amount; it goes to the store, the reply object and the log,
    // where %.0f prints 1234567.4 as 1234567.
    const double amount =
        Api().GetTRFieldDoubleEx(FDSOId, "OutBlock2", "jumun_poss_hyun_amt", 0);
    TAccBalance::Instance().JumunPossHyunAmt = amount;
    FRespJO["jumun_poss_hyun_amt"] = amount;
    TMyDebug::Instance().DebugOutput("%s|주문 가능 현금:%.0f", {FDSOId, amount}, false, true,
                                     TagAccount);
  }
  FIsReqDone = true;
  FNextReqId = -1;
  LogRespJO(TagAccount, true);
  DoRequestResponse();
}

// ---- 205020 ------------------------------------------------------------------------------------

void TRequest205020::ProcessResponse() {
  yuanta::ReadHeader(Api(), FDSOId, yuanta::Header205020(), FRespJO, TagAccount);
  // Unlike 201001, the row array is fetched with a second argument of true; the decoded reply
  // becomes THtsData's WeekProfitRateJO.
  yuanta::DecodeRows(Api(), FDSOId, yuanta::Rows205020(), yuanta::RowCount(Api(), FDSOId),
                     yuanta::RowArray(FRespJO, true), nullptr);
  FIsReqDone = true;
  FNextReqId = -1;
  THtsData::Instance().WeekProfitRateJO() = FRespJO;
  LogRespJO(TagAccount, true);
  DoRequestResponse();
}

// ---- 210006 ------------------------------------------------------------------------------------

void TRequest210006::ProcessResponse() {
  // This reply has no separate header step; its rows decode straight into FRespJO.
  yuanta::Decode210006Rows(Api(), FRespJO, nullptr);
  FIsReqDone = true;
  FNextReqId = -1;
  auto& orders = TActiveOrders::Instance();
  // UpdateValues runs before the order store's JO is replaced with this reply.
  orders.UpdateValues();
  orders.JO() = FRespJO;
  LogRespJO(TagTrade, true);
  DoRequestResponse();
}

// ---- 210016 ------------------------------------------------------------------------------------

TRequest210016::TRequest210016(const std::string& AAccId, const std::string& AAccPwd,
                               uint8_t AOrderGubun, uint8_t ASearchGubun,
                               const std::string& AStockCode, TDateTime AQDate,
                               const boost::json::object* AReqJO)
    : TRequest210016Of(AAccId, AAccPwd, AOrderGubun, ASearchGubun, AStockCode, AQDate, AReqJO,
                       nullptr),
      FStockName(TStocks::Instance().StockName(AStockCode)) {}

void TRequest210016::ProcessResponse() {
  yuanta::ReadHeader(Api(), FDSOId, yuanta::Header210016(), FRespJO, TagTrade);
  // Header fields and rows both land in FRespJO, with rows getting their stock names through
  // AddStockName, before THtsData's TodayTradeHistoryJO is set.
  yuanta::Decode210016Rows(Api(), FRespJO, AddStockName);
  FIsReqDone = true;
  FNextReqId = -1;
  LogRespJO(TagTrade, true);
  THtsData::Instance().TodayTradeHistoryJO() = FRespJO;
  DoRequestResponse();
}

// ---- catalogue: account queries -----------------------------------------------------------------

namespace {
// Account-bound methods wait for the embedding program's password check.
bool Gate() { return TMyAccounts::Instance().AccPwdChecked(); }
// Read at each call, so a changed default account or password applies to the next request.
std::string AccId() { return TMyAccounts::Instance().DefaultAccId(); }
std::string AccPwd() { return TMyAccounts::Instance().DefaultAccPwd(); }
}  // namespace

void TRequests::Request201001(const boost::json::object* AReqJO, TRequestResponseEvent AEvent) {
  // A request made before the password check is dropped here, and its event is never invoked.
  if (!Gate()) return;
  Request(std::make_shared<TRequest201001>(AccId(), AccPwd(), Date(), 0, 0, "", AReqJO,
                                           std::move(AEvent)));
}

void TRequests::Request201007(const std::string& AAccId, TDateTime ADestDate,
                              const std::string& AQryTp, const std::string& AStockCode) {
  if (!Gate()) return;
  Request(std::make_shared<TRequest201007>(AAccId, ADestDate, AQryTp, AStockCode));
}

void TRequests::Request201007(TDateTime ADestDate, const std::string& AQryTp,
                              const std::string& AStockCode) {
  if (!Gate()) return;
  // The full overload checks the gate again; both checks read the same flag.
  Request201007(AccId(), ADestDate, AQryTp, AStockCode);
}

void TRequests::Request202021(const std::string& AAccId, const std::string& AAccPwd,
                              TRequestResponseEvent AEvent) {
  if (!Gate()) return;
  Request(std::make_shared<TRequest202021>(AAccId, AAccPwd, std::move(AEvent)));
}

void TRequests::Request202021(TRequestResponseEvent AEvent) {
  if (!Gate()) return;
  Request202021(AccId(), AccPwd(), std::move(AEvent));
}

void TRequests::Request204006() {
  if (!Gate()) return;
  Request(std::make_shared<TRequest204006>(AccId(), AccPwd()));
}

void TRequests::Request205020(const std::string& AAccId, const std::string& AAccPwd,
                              TDateTime AStartDate, TDateTime AEndDate) {
  if (!Gate()) return;
  Request(std::make_shared<TRequest205020>(AAccId, AAccPwd, AStartDate, AEndDate));
}

void TRequests::Request205020(TDateTime AStartDate, TDateTime AEndDate) {
  if (!Gate()) return;
  Request205020(AccId(), AccPwd(), AStartDate, AEndDate);
}

void TRequests::Request210006(const std::string& AAccId, const std::string& AAccPwd,
                              TRequestResponseEvent AEvent) {
  if (!Gate()) return;
  Request(std::make_shared<TRequest210006>(AAccId, AAccPwd, std::move(AEvent)));
}

void TRequests::Request210006(TRequestResponseEvent AEvent) {
  if (!Gate()) return;
  Request210006(AccId(), AccPwd(), std::move(AEvent));
}

void TRequests::Request210016(const std::string& AAccId, const std::string& AAccPwd,
                              uint8_t AOrderGubun, uint8_t ASearchGubun,
                              const std::string& AStockCode, TDateTime AQDate,
                              const boost::json::object* AReqJO) {
  if (!Gate()) return;
  Request(std::make_shared<TRequest210016>(AAccId, AAccPwd, AOrderGubun, ASearchGubun, AStockCode,
                                           AQDate, AReqJO));
}

void TRequests::Request210016(TDateTime AQDate, const boost::json::object* AReqJO) {
  if (!Gate()) return;
  Request210016(AccId(), AccPwd(), 0, 0, "", AQDate, AReqJO);
}

void TRequests::Request210016(const boost::json::object* AReqJO) {
  // Has no gate check of its own; the AQDate overload it calls does the check, with Date() as the
  // query date.
  Request210016(Date(), AReqJO);
}

}  // namespace vantora::hts
