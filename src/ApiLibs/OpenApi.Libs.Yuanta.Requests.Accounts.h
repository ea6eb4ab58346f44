#pragma once
// The trading bridge's account requests: they decode their replies and call back. Passwords go
// to the in-block only. The queries and in-blocks are shared with the HTS bridge
// (Yuanta.Requests.Accounts).

#include <string>

#include "OpenApi.Libs.Yuanta.Requests.h"
#include "Yuanta.Requests.Accounts.h"

namespace vantora::oalib {

// Today's orders and executions, per order. With a target order number the rows end at that
// order, and TargetIsCredit tells whether it is a credit (loan) order.
class TRequest201001 : public yuanta::TRequest201001Of<TRequest, TYuantaApi> {
 public:
  TRequest201001(const std::string& AAccId, const std::string& AAccPwd, TDateTime AQDate,
                 uint8_t AOrderGubun, uint8_t ASearchGubun, const std::string& AStockCode,
                 const boost::json::object* AReqJO, int32_t ATargetOrderNo,
                 TRequestResponseEvent AEvent)
      : TRequest201001Of(AAccId, AAccPwd, AQDate, AOrderGubun, ASearchGubun, AStockCode, AReqJO,
                         std::move(AEvent)),
        FTargetOrderNo(ATargetOrderNo) {}
  void ProcessResponse() override;
  int32_t TargetOrderNo() const { return FTargetOrderNo; }
  bool TargetIsCredit() const { return FTargetIsCredit; }

 private:
  int32_t FTargetOrderNo;
  bool FTargetIsCredit = false;
};

// Executed trades of a day.
class TRequest201007 : public yuanta::TRequest201007Of<TRequest, TYuantaApi> {
 public:
  using TRequest201007Of::TRequest201007Of;
  void ProcessResponse() override;
};

// Balance: deposits, totals and holdings, with or without fees.
class TRequest202021 : public yuanta::TRequest202021Of<TRequest, TYuantaApi> {
 public:
  using TRequest202021Of::TRequest202021Of;
  void ProcessResponse() override;
};

// Trading profit over a date range (totals only).
class TRequest205020 : public yuanta::TRequest205020Of<TRequest, TYuantaApi> {
 public:
  using TRequest205020Of::TRequest205020Of;
  void ProcessResponse() override;
};

// Open (unfilled) orders.
class TRequest210006 : public yuanta::TRequest210006Of<TRequest, TYuantaApi> {
 public:
  using TRequest210006Of::TRequest210006Of;
  void ProcessResponse() override;
};

// Today's orders and executions, detailed. With a target order number the last row of that
// order for the request's stock is copied under "<<".
class TRequest210016 : public yuanta::TRequest210016Of<TRequest, TYuantaApi> {
 public:
  TRequest210016(const std::string& AAccId, const std::string& AAccPwd, uint8_t AOrderGubun,
                 uint8_t ASearchGubun, const std::string& AStockCode, TDateTime AQDate,
                 int32_t ATargetOrderNo, const boost::json::object* AReqJO,
                 TRequestResponseEvent AEvent)
      : TRequest210016Of(AAccId, AAccPwd, AOrderGubun, ASearchGubun, AStockCode, AQDate, AReqJO,
                         std::move(AEvent)),
        FTargetOrderNo(ATargetOrderNo) {}
  void ProcessResponse() override;
  int32_t TargetOrderNo() const { return FTargetOrderNo; }

 private:
  int32_t FTargetOrderNo;
};

}  // namespace vantora::oalib
