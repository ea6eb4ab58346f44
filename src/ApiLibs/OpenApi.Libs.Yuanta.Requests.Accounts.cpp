/*
 * Turns the replies of six account queries into FRespJO and hands them back through
 * DoRequestResponse; the TRequests catalogue builds each request and queues it with Request. Every
 * reply handler follows one order: read the header block where the query has one, decode the rows
 * through the shared yuanta helpers, mark the request done with FNextReqId -1, then fire the
 * response. The two order-search requests also scan the rows for a target order number, where zero
 * or less means no search.
 */
#include "OpenApi.Libs.Yuanta.Requests.Accounts.h"

#include "OpenApi.Libs.Yuanta.Dll.Api.h"
#include "Platform.JsonRead.h"
#include "Yuanta.Requests.Accounts.h"

namespace vantora::oalib {
namespace {

// Log tag handed to the shared header, row and debug helpers.
const char* const Tag = "유안타";

}  // namespace

// ---- 201001 ------------------------------------------------------------------------------------

void TRequest201001::ProcessResponse() {
  yuanta::ReadHeader(Api(), FDSOId, yuanta::Header201001(), FRespJO, Tag);
  yuanta::DecodeRows(Api(), FDSOId, yuanta::Rows201001(), yuanta::RowCount(Api(), FDSOId),
                     yuanta::RowArray(FRespJO), [this](boost::json::object& ARow, int32_t) {
                       // Returning true keeps the decoder going. With no target, or an order
                       // number that is not the target (text that is not a number reads as 0),
                       // every row continues.
                       if (FTargetOrderNo <= 0 ||
                           yuanta::TextToIntDef0(ReadStr(ARow, "ord_no")) != FTargetOrderNo)
                         return true;
                       // The order looked for: later rows are not needed.
                       FTargetIsCredit =
                           ReadStr(ARow, "mdfy_tp_gubun").find("융자") != std::string::npos;
                       return false;
                     });
  // The request is marked done with no follow-up page before DoRequestResponse, so the callback
  // sees a finished request and no continuation is asked for.
  FIsReqDone = true;
  FNextReqId = -1;
  DoRequestResponse();
}

// ---- 201007 ------------------------------------------------------------------------------------

void TRequest201007::ProcessResponse() {
  yuanta::Decode201007Rows(Api(), true, FRespJO, Tag, nullptr);
  FIsReqDone = true;
  FNextReqId = -1;
  DoRequestResponse();
}

// ---- 202021 ------------------------------------------------------------------------------------

void TRequest202021::ProcessResponse() {
  yuanta::ReadHeader(Api(), FDSOId, yuanta::Header202021(), FRespJO, Tag);
  yuanta::Decode202021Rows(Api(), true, FRespJO, Tag);
  FIsReqDone = true;
  FNextReqId = -1;
  DoRequestResponse();
}

// ---- 205020 ------------------------------------------------------------------------------------

void TRequest205020::ProcessResponse() {
  yuanta::ReadHeader(Api(), FDSOId, yuanta::Header205020(), FRespJO, Tag);
  FIsReqDone = true;
  FNextReqId = -1;
  // The profit totals are also dumped to the debug log before the callback.
  DebugJO(&FRespJO, false, true, Tag);
  DoRequestResponse();
}

// ---- 210006 ------------------------------------------------------------------------------------

void TRequest210006::ProcessResponse() {
  // No header block is read for open orders; only the rows are decoded.
  yuanta::Decode210006Rows(Api(), FRespJO, nullptr);
  FIsReqDone = true;
  FNextReqId = -1;
  DoRequestResponse();
}

// ---- 210016 ------------------------------------------------------------------------------------

void TRequest210016::ProcessResponse() {
  yuanta::ReadHeader(Api(), FDSOId, yuanta::Header210016(), FRespJO, Tag);
  boost::json::object target;
  bool found = false;
  // Every row is decoded, because the callback always returns true. A match needs both the target
  // number and the same stock code in "#".
  yuanta::Decode210016Rows(Api(), FRespJO, [&](boost::json::object& ARow, int32_t) {
    if (FTargetOrderNo > 0 &&
        yuanta::TextToIntDef0(ReadStr(ARow, "order_no")) == FTargetOrderNo &&
        ReadStr(ARow, "#") == FStockCode) {
      target = ARow;  // the last such row wins
      found = true;
    }
    return true;
  });
  if (found) {
    // An existing "<<" that is not an object is replaced. An existing object keeps the keys the
    // matched row lacks and takes the row's value for every shared key.
    auto& v = FRespJO["<<"];
    if (!v.is_object()) v = boost::json::object();
    for (const auto& [k, val] : target) v.as_object()[k] = val;
  }
  FIsReqDone = true;
  FNextReqId = -1;
  DoRequestResponse();
}

// ---- catalogue: account queries -----------------------------------------------------------------

void TRequests::Request201001(const std::string& AAccId, const std::string& AAccPwd,
                              const boost::json::object* AReqJO, TRequestResponseEvent AEvent) {
  // Today's full list: no stock filter, zero order and search codes, and target 0, so no credit
  // check is made.
  Request(std::make_shared<TRequest201001>(AAccId, AAccPwd, Date(), 0, 0, "", AReqJO, 0,
                                           std::move(AEvent)));
}

void TRequests::Request201001(const std::string& AAccId, const std::string& AAccPwd,
                              const std::string& AItemCode, int32_t AOrderNo,
                              TRequestResponseEvent AEvent) {
  // Looks up one order: no request JSON is given, and the target number drives TargetIsCredit.
  Request(std::make_shared<TRequest201001>(AAccId, AAccPwd, Date(), 0, 0, AItemCode, nullptr,
                                           AOrderNo, std::move(AEvent)));
}

void TRequests::Request201007(const std::string& AAccId, TDateTime ADestDate,
                              const std::string& AQryTp, const std::string& AStockCode,
                              TRequestResponseEvent AEvent) {
  Request(std::make_shared<TRequest201007>(AAccId, ADestDate, AQryTp, AStockCode,
                                           std::move(AEvent)));
}

void TRequests::Request202021(const std::string& AAccId, const std::string& AAccPwd,
                              bool AIncludeFree, TRequestResponseEvent AEvent) {
  Request(std::make_shared<TRequest202021>(AAccId, AAccPwd, AIncludeFree, std::move(AEvent)));
}

void TRequests::Request205020(const std::string& AAccId, const std::string& AAccPwd,
                              TDateTime AStartDate, TDateTime AEndDate,
                              TRequestResponseEvent AEvent) {
  Request(std::make_shared<TRequest205020>(AAccId, AAccPwd, AStartDate, AEndDate,
                                           std::move(AEvent)));
}

void TRequests::Request210006(const std::string& AAccId, const std::string& AAccPwd,
                              TRequestResponseEvent AEvent) {
  Request(std::make_shared<TRequest210006>(AAccId, AAccPwd, std::move(AEvent)));
}

void TRequests::Request210016(const std::string& AAccId, const std::string& AAccPwd,
                              uint8_t AOrderGubun, uint8_t ASearchGubun,
                              const std::string& AStockCode, TDateTime AQDate,
                              int32_t ATargetOrderNo, const boost::json::object* AReqJO,
                              TRequestResponseEvent AEvent) {
  Request(std::make_shared<TRequest210016>(AAccId, AAccPwd, AOrderGubun, ASearchGubun,
                                           AStockCode, AQDate, ATargetOrderNo, AReqJO,
                                           std::move(AEvent)));
}

void TRequests::Request210016(const std::string& AAccId, const std::string& AAccPwd,
                              TDateTime AQDate, const boost::json::object* AReqJO,
                              TRequestResponseEvent AEvent) {
  // The stock code comes from the request JSON field "ic", and is empty without one. The target is
  // 0, so "<<" is never filled.
  Request210016(AAccId, AAccPwd, 0, 0, AReqJO ? ReadStr(*AReqJO, "ic") : std::string(), AQDate, 0,
                AReqJO, std::move(AEvent));
}

void TRequests::Request210016(const std::string& AAccId, const std::string& AAccPwd,
                              const boost::json::object* AReqJO, TRequestResponseEvent AEvent) {
  // The same query, for today's date.
  Request210016(AAccId, AAccPwd, Date(), AReqJO, std::move(AEvent));
}

}  // namespace vantora::oalib
