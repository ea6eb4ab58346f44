#pragma once
// The trading bridge's order requests: cash order, cancel, modify, credit buy and sell (each
// calls back with the order number in "on"), and the orderable-amount query. Passwords stay in
// the request object for the in-block only; no JSON of a request holds one.

#include <string>

#include "OpenApi.Libs.Yuanta.Requests.h"
#include "Yuanta.Requests.Orders.h"

namespace vantora::oalib {

// Shared reply of the cash, cancel and modify orders: "msg" and the order number "on".
class TOrderRequestBase : public TRequest {
 public:
  bool IsOrderPlacing() const override { return true; }
  void ProcessResponse() override;

 protected:
  // The modify also shows its reply in the debug output.
  bool FShowReplyDebug = false;
};

// Cash order: "100001" buy, "100002" sell, "100003" modify.
class TRequestOrder : public yuanta::TOrderOf<TOrderRequestBase, TOrderReqType> {
 public:
  TRequestOrder(const std::string& AStockCode, const std::string& AAccId,
                const std::string& AAccPwd, const std::string& AMemeGubun,
                TOrderReqType AOrderReqType, int32_t APrice, int32_t AQty,
                TRequestResponseEvent AEvent);
  std::string ClassName() const override { return "TRequestOrder"; }
  void PrepareRequest() override;
};

// Cancel of an order's remaining quantity: "100004".
class TRequestCancelOrder : public yuanta::TOrderChangeOf<TOrderRequestBase, int32_t> {
 public:
  TRequestCancelOrder(const std::string& AStockCode, const std::string& AAccId,
                      const std::string& AAccPwd, int32_t AOrgOrderNo,
                      TRequestResponseEvent AEvent);
  std::string ClassName() const override { return "TRequestCancelOrder"; }
  void PrepareRequest() override;
};

// Price and quantity of an order: "100003".
class TRequestModifyOrder : public yuanta::TOrderChangeOf<TOrderRequestBase, int32_t> {
 public:
  TRequestModifyOrder(const std::string& AStockCode, const std::string& AAccId,
                      const std::string& AAccPwd, const std::string& AMemeGubun,
                      int32_t AOrgOrderNo, int32_t AOrderPrice, int32_t AOrderQty,
                      TRequestResponseEvent AEvent);
  std::string ClassName() const override { return "TRequestModifyOrder"; }
  void PrepareRequest() override;

 private:
  int32_t FOrderPrice;
  int32_t FOrderQty;
  std::string FMemeGubun;
  std::string FJumunCond;
};

// Credit orders: the reply's message row goes into the array "OutBlock1".
class TCreditOrderBase : public yuanta::TOrderOf<TRequest, TOrderReqType> {
 public:
  bool IsOrderPlacing() const override { return true; }
  void ProcessResponse() override;

 protected:
  TCreditOrderBase(const std::string& AStockCode, const std::string& AAccId,
                   const std::string& AAccPwd, const std::string& AMemeGubun,
                   TOrderReqType AOrderReqType, int32_t APrice, int32_t AQty,
                   const std::string& ACreditGubun, TRequestResponseEvent AEvent);
  std::string FCreditGubun;
};

// Credit buy: "101001" (built for a buy).
class TRequest101001 : public TCreditOrderBase {
 public:
  TRequest101001(const std::string& AStockCode, const std::string& AAccId,
                 const std::string& AAccPwd, const std::string& AMemeGubun,
                 TOrderReqType AOrderReqType, int32_t APrice, int32_t AQty,
                 TRequestResponseEvent AEvent);
  std::string ClassName() const override { return "TRequest101001"; }
  void PrepareRequest() override;
};

// Credit sell of a loan: "101002" (built for a sell).
class TRequest101002 : public TCreditOrderBase {
 public:
  TRequest101002(const std::string& AStockCode, const std::string& AAccId,
                 const std::string& AAccPwd, const std::string& AMemeGubun,
                 TOrderReqType AOrderReqType, int32_t APrice, int32_t AQty,
                 const std::string& ALoanDateText, TRequestResponseEvent AEvent);
  std::string ClassName() const override { return "TRequest101002"; }
  void PrepareRequest() override;

 private:
  std::string FLoanDateText;
  uint8_t FOnoffGubun = 0;
};

// Orderable amount ("215001"): margin and maximum. A query, so a newer one replaces a waiting
// one. The password is never copied into the request JSON.
class TRequest215001 : public TRequest {
 public:
  TRequest215001(const boost::json::object& AReqJO, TRequestResponseEvent AEvent);
  TRequest215001(const std::string& AAcnt_aid, const std::string& APasswd,
                 const std::string& AJong_code, const std::string& ACdt_tp, uint8_t AJang_gubun,
                 uint8_t ASawon_gubun, TRequestResponseEvent AEvent);
  std::string ClassName() const override { return "TRequest215001"; }
  void PrepareRequest() override;
  void ProcessResponse() override;

 private:
  void Init();
  std::string FAcnt_aid;
  std::string FPasswd;
  std::string FJong_code;
  std::string FCdt_tp;
  uint8_t FJang_gubun = 0;
  uint8_t FSawon_gubun = 0;
};

}  // namespace vantora::oalib
