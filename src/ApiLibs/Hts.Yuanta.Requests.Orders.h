#pragma once
// The HTS bridge's order requests: a cash buy or sell and a cancel. The account password is
// kept in the request object only for the in-block; it is in no JSON and no log line.

#include <string>

#include "Hts.Yuanta.Requests.h"
#include "Yuanta.Requests.Orders.h"

namespace vantora::hts {

// Cash order: "100001" buy, "100002" sell.
class TRequestOrder : public yuanta::TOrderOf<TRequest, TOrderReqType> {
 public:
  TRequestOrder(const std::string& AStockCode, const std::string& AAccId,
                const std::string& AAccPwd, const std::string& AMemeGubun,
                TOrderReqType AOrderReqType, int32_t APrice, int32_t AQty);
  std::string ClassName() const override { return "TRequestOrder"; }
  bool IsOrderPlacing() const { return true; }
  void PrepareRequest() override;
  void ProcessResponse() override;

 private:
  std::string FStockName;
};

// Cancel of an order's remaining quantity: "100004".
class TRequestCancelOrder : public yuanta::TOrderChangeOf<TRequest, std::string> {
 public:
  TRequestCancelOrder(const std::string& AStockCode, const std::string& AAccId,
                      const std::string& AAccPwd, const std::string& AOrgOrderNo);
  std::string ClassName() const override { return "TRequestCancelOrder"; }
  bool IsOrderPlacing() const { return true; }
  void PrepareRequest() override;
  void ProcessResponse() override;

 private:
  std::string FStockName;
};

}  // namespace vantora::hts
