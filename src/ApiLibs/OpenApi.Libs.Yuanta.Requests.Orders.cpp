/*
 * Builds the order requests, writes their in-blocks through the yuanta helpers and turns each
 * reply into FRespJO before calling back. Cash and credit orders take their DSO id from a table
 * indexed by the order type. Cancel ("100004") and modify ("100003") use fixed ids. Cash, cancel
 * and modify replies become "msg" plus the order number "on". Credit replies append a message row
 * to the "OutBlock1" array, and 215001 reads margin_amt and max_amt. RequestOrder picks the class
 * from the money type and the order type.
 */
#include "OpenApi.Libs.Yuanta.Requests.Orders.h"

#include "OpenApi.Libs.Yuanta.Dll.Api.h"
#include "OpenApi.Libs.Yuanta.Lib.h"
#include "Platform.JsonRead.h"
#include "Utils.MyDebug.h"
#include "Yuanta.Requests.Orders.h"

namespace vantora::oalib {
namespace {

// DSOIdAt is given the order type cast to size_t as the index, so the entries must stay in the
// order of TOrderReqType's values.
const char* const OrderDSOIds[] = {"100001", "100002", "100003"};
// The third entry is the same "100003" that the cash table holds.
const char* const CreditDSOIds[] = {"101001", "101002", "100003"};
const char* const Tag = "유안타";

// GetJang's text goes through JangCodeOf and is narrowed to uint8_t. Callers take it at
// construction, so GetJang is asked when the request is built, not when it is sent.
uint8_t JangOf(const std::string& AStockCode) {
  return static_cast<uint8_t>(yuanta::JangCodeOf(TYuantaLib::Instance().GetJang(AStockCode)));
}

}  // namespace

// ---- cash order, cancel, modify ----------------------------------------------------------------

void TOrderRequestBase::ProcessResponse() {
  // The reply message is read once, because both "msg" and the order number "on" come from it.
  const std::string msg = yuanta::ReadReplyMsg(TYuantaApi::Instance(), FDSOId, Tag);
  FRespJO["msg"] = msg;
  FIsReqDone = true;
  FNextReqId = -1;
  FRespJO["on"] = GetOrderNoFromRespMsg(msg);
  // The first log passes FShowReplyDebug, which is true only for the modify. The second always
  // logs under its own tag.
  DebugJO(&FRespJO, FShowReplyDebug, true, Tag);
  DebugJO(&FRespJO, false, true, "주문");
  // The callback runs last, so it sees "msg", "on" and the done state.
  DoRequestResponse();
}

TRequestOrder::TRequestOrder(const std::string& AStockCode, const std::string& AAccId,
                             const std::string& AAccPwd, const std::string& AMemeGubun,
                             TOrderReqType AOrderReqType, int32_t APrice, int32_t AQty,
                             TRequestResponseEvent AEvent)
    : TOrderOf(yuanta::DSOIdAt(OrderDSOIds, static_cast<size_t>(AOrderReqType)), AStockCode,
               AAccId, AAccPwd, AMemeGubun, AOrderReqType, APrice, AQty) {
  // The base constructor takes no callback, so the event is stored here after the DSO id is
  // picked.
  OnRequestResponse = std::move(AEvent);
}

void TRequestOrder::PrepareRequest() {
  // The in-block comes from the base's InBlock, fed with FRealMemeGubun.
  yuanta::WriteOrderInBlock(TYuantaApi::Instance(), FDSOId, InBlock(FRealMemeGubun));
}

TRequestCancelOrder::TRequestCancelOrder(const std::string& AStockCode, const std::string& AAccId,
                                         const std::string& AAccPwd, int32_t AOrgOrderNo,
                                         TRequestResponseEvent AEvent)
    : TOrderChangeOf("100004", AStockCode, AAccId, AAccPwd, AOrgOrderNo, JangOf(AStockCode)) {
  OnRequestResponse = std::move(AEvent);
}

void TRequestCancelOrder::PrepareRequest() {
  // The original order number goes out as decimal text. For example, 12345 is sent as "12345".
  yuanta::WriteCancelInBlock(TYuantaApi::Instance(), FDSOId, FAccId, FAccPwd,
                             std::to_string(FOrgOrderNo), FStockCode, FJangGubun);
}

// FJumunCond is worked out once here from AMemeGubun by JumunCondition. FMemeGubun itself is still
// sent unchanged.
TRequestModifyOrder::TRequestModifyOrder(const std::string& AStockCode, const std::string& AAccId,
                                         const std::string& AAccPwd, const std::string& AMemeGubun,
                                         int32_t AOrgOrderNo, int32_t AOrderPrice,
                                         int32_t AOrderQty, TRequestResponseEvent AEvent)
    : TOrderChangeOf("100003", AStockCode, AAccId, AAccPwd, AOrgOrderNo, JangOf(AStockCode)),
      FOrderPrice(AOrderPrice),
      FOrderQty(AOrderQty),
      FMemeGubun(AMemeGubun),
      FJumunCond(yuanta::JumunCondition(AMemeGubun)) {
  // Of the requests here, only the modify turns on the extra reply log in
  // TOrderRequestBase::ProcessResponse.
  FShowReplyDebug = true;
  OnRequestResponse = std::move(AEvent);
}

void TRequestModifyOrder::PrepareRequest() {
  // The modify sends the caller's order type text as it stands.
  yuanta::WriteModifyInBlock(
      TYuantaApi::Instance(), FDSOId,
      {FAccId, FAccPwd, FMemeGubun, FStockCode, FOrderQty, FOrderPrice, FJumunCond},
      std::to_string(FOrgOrderNo), FJangGubun);
}

// ---- credit orders -----------------------------------------------------------------------------

TCreditOrderBase::TCreditOrderBase(const std::string& AStockCode, const std::string& AAccId,
                                   const std::string& AAccPwd, const std::string& AMemeGubun,
                                   TOrderReqType AOrderReqType, int32_t APrice, int32_t AQty,
                                   const std::string& ACreditGubun, TRequestResponseEvent AEvent)
    : TOrderOf(yuanta::DSOIdAt(CreditDSOIds, static_cast<size_t>(AOrderReqType)), AStockCode,
               AAccId, AAccPwd, AMemeGubun, AOrderReqType, APrice, AQty),
      FCreditGubun(ACreditGubun) {
  // FCreditGubun is set by the subclass: "01" for 101001 and "11" for 101002.
  OnRequestResponse = std::move(AEvent);
}

void TCreditOrderBase::ProcessResponse() {
  // operator[] inserts a null value when "OutBlock1" is missing. Any value that is not an array is
  // replaced by an empty one, and an existing array is kept, so a repeated reply adds one more
  // row.
  auto& v = FRespJO["OutBlock1"];
  if (!v.is_array()) v = boost::json::array();
  v.as_array().push_back(
      boost::json::object{{"msg", yuanta::ReadReplyMsg(TYuantaApi::Instance(), FDSOId, Tag)}});
  // The request is marked done with no next page before the callback runs.
  FIsReqDone = true;
  FNextReqId = -1;
  DoRequestResponse();
}

TRequest101001::TRequest101001(const std::string& AStockCode, const std::string& AAccId,
                               const std::string& AAccPwd, const std::string& AMemeGubun,
                               TOrderReqType AOrderReqType, int32_t APrice, int32_t AQty,
                               TRequestResponseEvent AEvent)
    : TCreditOrderBase(AStockCode, AAccId, AAccPwd, AMemeGubun, AOrderReqType, APrice, AQty, "01",
                       std::move(AEvent)) {}

void TRequest101001::PrepareRequest() {
  // 101001 has no loan date, so nullptr is passed. 101002 passes its FLoanDateText.
  yuanta::WriteCreditOrderInBlock(
      TYuantaApi::Instance(), FDSOId, InBlock(FRealMemeGubun), FCreditGubun,
      nullptr);
}

TRequest101002::TRequest101002(const std::string& AStockCode, const std::string& AAccId,
                               const std::string& AAccPwd, const std::string& AMemeGubun,
                               TOrderReqType AOrderReqType, int32_t APrice, int32_t AQty,
                               const std::string& ALoanDateText, TRequestResponseEvent AEvent)
    : TCreditOrderBase(AStockCode, AAccId, AAccPwd, AMemeGubun, AOrderReqType, APrice, AQty, "11",
                       std::move(AEvent)),
      FLoanDateText(ALoanDateText) {}

// The loan date text given at construction goes out unchanged.
void TRequest101002::PrepareRequest() {
  yuanta::WriteCreditOrderInBlock(
      TYuantaApi::Instance(), FDSOId, InBlock(FRealMemeGubun), FCreditGubun,
      &FLoanDateText);
}

// ---- orderable amount --------------------------------------------------------------------------

TRequest215001::TRequest215001(const boost::json::object& AReqJO, TRequestResponseEvent AEvent)
    : FAcnt_aid(ReadStr(AReqJO, "acnt_aid")),
      FPasswd(ReadStr(AReqJO, "passwd")),
      FJong_code(ReadStr(AReqJO, "jong_code")),
      FCdt_tp(ReadStr(AReqJO, "cdt_tp")),
      FJang_gubun(static_cast<uint8_t>(ReadInt(AReqJO, "jang_gubun"))),
      FSawon_gubun(static_cast<uint8_t>(ReadInt(AReqJO, "sawon_gubun"))) {
  // Everything but the password: the request JSON is printed on errors.
  for (const auto& [k, v] : AReqJO)
    if (!yuanta::IsPasswordMember(k)) FReqJO[k] = v;
  // Init runs after the members are set, because it copies FJong_code into FStockCode.
  OnRequestResponse = std::move(AEvent);
  Init();
}

// Same request built from separate values. UpdateReqJO fills the request JSON with every field
// except the password.
TRequest215001::TRequest215001(const std::string& AAcnt_aid, const std::string& APasswd,
                               const std::string& AJong_code, const std::string& ACdt_tp,
                               uint8_t AJang_gubun, uint8_t ASawon_gubun,
                               TRequestResponseEvent AEvent)
    : FAcnt_aid(AAcnt_aid),
      FPasswd(APasswd),
      FJong_code(AJong_code),
      FCdt_tp(ACdt_tp),
      FJang_gubun(AJang_gubun),
      FSawon_gubun(ASawon_gubun) {
  UpdateReqJO("acnt_aid", FAcnt_aid);
  UpdateReqJO("jong_code", FJong_code);
  UpdateReqJO("cdt_tp", FCdt_tp);
  // The two uint8_t fields are widened to int32_t before they go into the request JSON.
  UpdateReqJO("jang_gubun", static_cast<int32_t>(FJang_gubun));
  UpdateReqJO("sawon_gubun", static_cast<int32_t>(FSawon_gubun));
  OnRequestResponse = std::move(AEvent);
  Init();
}

// Both constructors share this, so the DSO id, request type and stock code are always set the same
// way.
void TRequest215001::Init() {
  FDSOId = "215001";
  FReqType = TReqType::rtOrder;
  FStockCode = FJong_code;
}

void TRequest215001::PrepareRequest() {
  yuanta::Write215001InBlock(TYuantaApi::Instance(), FDSOId, FAcnt_aid, FPasswd, FJong_code,
                             FCdt_tp, FJang_gubun, FSawon_gubun);
}

void TRequest215001::ProcessResponse() {
  auto& api = TYuantaApi::Instance();
  // If OutBlock1 is missing, FRespJO gets neither amount, yet the request is still finished and
  // the callback still fires.
  if (yuanta::HasReplyBlock(api, FDSOId, "OutBlock1", Tag)) {
    FRespJO["margin_amt"] = api.GetTRFieldDoubleEx(FDSOId, "OutBlock1", "margin_amt", 0);
    FRespJO["max_amt"] = api.GetTRFieldDoubleEx(FDSOId, "OutBlock1", "max_amt", 0);
  }
  FIsReqDone = true;
  FNextReqId = -1;
  DoRequestResponse();
}

// ---- catalogue: orders --------------------------------------------------------------------------

void TRequests::RequestOrder(const std::string& AAccId, const std::string& AAccPwd,
                             const std::string& AStockCode, const std::string& AMemeGubun,
                             TOrderReqType AOrderReqType, int32_t APrice, int32_t AQty,
                             oa::TMoneyType AMoneyType, const std::string& ALoanDateText,
                             TRequestResponseEvent AEvent) {
  // Cash orders of any type, modify included, go to TRequestOrder. Otherwise only buy (101001) and
  // sell (101002) have a class.
  if (AMoneyType == oa::TMoneyType::mCash) {
    Request(std::make_shared<TRequestOrder>(AStockCode, AAccId, AAccPwd, AMemeGubun, AOrderReqType,
                                            APrice, AQty, std::move(AEvent)));
  } else if (AOrderReqType == TOrderReqType::ortMesu) {
    Request(std::make_shared<TRequest101001>(AStockCode, AAccId, AAccPwd, AMemeGubun,
                                             AOrderReqType, APrice, AQty, std::move(AEvent)));
  } else if (AOrderReqType == TOrderReqType::ortMedo) {
    // Only the credit sell gets ALoanDateText. The credit buy has no loan date.
    Request(std::make_shared<TRequest101002>(AStockCode, AAccId, AAccPwd, AMemeGubun,
                                             AOrderReqType, APrice, AQty, ALoanDateText,
                                             std::move(AEvent)));
  } else {
    // A credit modify has no order class here; the caller is not called back.
    TMyDebug::Instance().DebugOutput("RequestOrder|주문 유형 없음|MoneyType=%d|OrderReqType=%d|StockCode=%s",
                                     {static_cast<int32_t>(AMoneyType),
                                      static_cast<int32_t>(AOrderReqType), AStockCode},
                                     false, true, "유안타_DSO_FAIL");
  }
}

// A modify is always a cash modify ("100003"), whatever the money type.
void TRequests::RequestModifyOrder(const std::string& AAccId, const std::string& AAccPwd,
                                   const std::string& AStockCode, const std::string& AMemeGubun,
                                   int32_t AOrgOrderNo, int32_t AOrderPrice, int32_t AOrderQty,
                                   TRequestResponseEvent AEvent) {
  Request(std::make_shared<TRequestModifyOrder>(AStockCode, AAccId, AAccPwd, AMemeGubun,
                                                AOrgOrderNo, AOrderPrice, AOrderQty,
                                                std::move(AEvent)));
}

void TRequests::RequestCancelOrder(const std::string& AAccId, const std::string& AAccPwd,
                                   const std::string& AStockCode, int32_t AOrgOrderNo,
                                   TRequestResponseEvent AEvent) {
  Request(std::make_shared<TRequestCancelOrder>(AStockCode, AAccId, AAccPwd, AOrgOrderNo,
                                                std::move(AEvent)));
}

void TRequests::Request215001(const std::string& AAcnt_aid, const std::string& APasswd,
                              bool AIsCredit, const std::string& AJong_code,
                              TRequestResponseEvent AEvent) {
  // cdt_tp is "01" for credit and "00" for cash, the second uint8_t argument (ASawon_gubun) is
  // fixed at 0, and the third value comes from JangOf for the code.
  Request(std::make_shared<TRequest215001>(AAcnt_aid, APasswd, AJong_code,
                                           AIsCredit ? "01" : "00", JangOf(AJong_code), 0,
                                           std::move(AEvent)));
}

}  // namespace vantora::oalib
