/*
 * Sends stock orders and cancellations through the HTS bridge. The order constructor picks its DSO
 * id by order type, and the cancel constructor takes its market code from the core; both look up
 * the stock name for logging. PrepareRequest logs the order and writes the in-block through the
 * shared yuanta helpers. ProcessResponse stores the reply message under "msg" and marks the
 * request done. The TRequests methods drop any request while the account password is unchecked,
 * and the shorter overloads fill in the default account.
 */
#include "Hts.Yuanta.Requests.Orders.h"

#include "Hts.Stocks.h"
#include "Hts.Yuanta.Accounts.h"
#include "Hts.Yuanta.Dll.Api.h"
#include "Hts.Yuanta.Lib.h"
#include "Utils.MyDebug.h"
#include "Yuanta.Requests.Orders.h"

namespace vantora::hts {
namespace {

// Indexed by the order type's integer value: 0 gives "100001" and 1 gives "100002".
const char* const OrderDSOIds[] = {"100001", "100002"};
const char* const Tag = "DSO_ORDER";

}  // namespace

// ---- TRequestOrder -----------------------------------------------------------------------------

TRequestOrder::TRequestOrder(const std::string& AStockCode, const std::string& AAccId,
                             const std::string& AAccPwd, const std::string& AMemeGubun,
                             TOrderReqType AOrderReqType, int32_t APrice, int32_t AQty)
    : TOrderOf(yuanta::DSOIdAt(OrderDSOIds, static_cast<size_t>(AOrderReqType)), AStockCode,
               AAccId, AAccPwd, AMemeGubun, AOrderReqType, APrice, AQty),
      FStockName(TStocks::Instance().StockName(AStockCode)) {}

// Quantity and price are logged as doubles with no decimals; the password is not among the logged
// values.
void TRequestOrder::PrepareRequest() {
  TMyDebug::Instance().DebugOutput(
      "[주문 준비] acnt_aid=%s|meme_gubun=%s|jong_code=%s|stockname=%s|order_cnt=%.0n|"
      "order_price=%.0n",
      {FAccId, FMemeGubun, FStockCode, LogSafeText(FStockName), static_cast<double>(FQty),
       static_cast<double>(FPrice)},
      false, true, Tag);
  // This copy sends the order type text as the caller gave it.
  yuanta::WriteOrderInBlock(TYuantaApi::Instance(), FDSOId, InBlock(FMemeGubun));
}

void TRequestOrder::ProcessResponse() {
  // The order constructor takes no response event, and this ends without DoRequestResponse; the
  // reply is only stored and logged.
  FRespJO["msg"] = yuanta::ReadReplyMsg(TYuantaApi::Instance(), FDSOId, Tag);
  FIsReqDone = true;
  FNextReqId = -1;
  LogRespJO(Tag, true);
  DebugJO(&FRespJO);
}

// ---- TRequestCancelOrder -----------------------------------------------------------------------

TRequestCancelOrder::TRequestCancelOrder(const std::string& AStockCode, const std::string& AAccId,
                                         const std::string& AAccPwd,
                                         const std::string& AOrgOrderNo)
    : TOrderChangeOf("100004", AStockCode, AAccId, AAccPwd, AOrgOrderNo,
                     static_cast<uint8_t>(
                         yuanta::JangCodeOf(TYuantaLib::Instance().GetJang(AStockCode)))),
      FStockName(TStocks::Instance().StockName(AStockCode)) {}

// The log shows mod_can_gubun as a fixed 4, since the cancel in-block takes no such argument here.
void TRequestCancelOrder::PrepareRequest() {
  TMyDebug::Instance().DebugOutput(
      "[취소 주문 준비] acnt_aid=%s|org_order_no=%s|time_gubun=%s|mod_can_gubun=4|jong_code=%s|"
      "stockname=%s|jang_gubun=%d",
      {FAccId, FOrgOrderNo, FTimeGubun, FStockCode, LogSafeText(FStockName),
       static_cast<int32_t>(FJangGubun)},
      false, true, Tag);
  yuanta::WriteCancelInBlock(TYuantaApi::Instance(), FDSOId, FAccId, FAccPwd, FOrgOrderNo,
                             FStockCode, FJangGubun);
}

void TRequestCancelOrder::ProcessResponse() {
  FRespJO["msg"] = yuanta::ReadReplyMsg(TYuantaApi::Instance(), FDSOId, Tag);
  FIsReqDone = true;
  FNextReqId = -1;
  LogRespJO(Tag, true);
  DebugJO(&FRespJO);
  // Unlike the order reply, a cancel reply calls back once done is set.
  DoRequestResponse();
}

// ---- catalogue: orders --------------------------------------------------------------------------

void TRequests::RequestOrder(const std::string& AStockCode, const std::string& AMemeGubun,
                             const std::string& AAccId, const std::string& AAccPwd,
                             TOrderReqType AOrderReqType, int32_t APrice, int32_t AQty) {
  // While the password is unchecked, the order is dropped silently with no request and no
  // callback.
  if (!TMyAccounts::Instance().AccPwdChecked()) return;
  Request(std::make_shared<TRequestOrder>(AStockCode, AAccId, AAccPwd, AMemeGubun, AOrderReqType,
                                          APrice, AQty));
}

void TRequests::RequestOrder(const std::string& AStockCode, const std::string& AMemeGubun,
                             TOrderReqType AOrderReqType, int32_t APrice, int32_t AQty) {
  // The inner overload checks the password again before queuing.
  const auto& accounts = TMyAccounts::Instance();
  if (!accounts.AccPwdChecked()) return;
  RequestOrder(AStockCode, AMemeGubun, accounts.DefaultAccId(), accounts.DefaultAccPwd(),
               AOrderReqType, APrice, AQty);
}

void TRequests::RequestCancelOrder(const std::string& AStockCode, const std::string& AAccId,
                                   const std::string& AAccPwd, const std::string& AOrgOrderNo) {
  if (!TMyAccounts::Instance().AccPwdChecked()) return;
  Request(std::make_shared<TRequestCancelOrder>(AStockCode, AAccId, AAccPwd, AOrgOrderNo));
}

// Same as above with the default account, which is read only after the check passes.
void TRequests::RequestCancelOrder(const std::string& AStockCode, const std::string& AOrgOrderNo) {
  const auto& accounts = TMyAccounts::Instance();
  if (!accounts.AccPwdChecked()) return;
  RequestCancelOrder(AStockCode, accounts.DefaultAccId(), accounts.DefaultAccPwd(), AOrgOrderNo);
}

}  // namespace vantora::hts
