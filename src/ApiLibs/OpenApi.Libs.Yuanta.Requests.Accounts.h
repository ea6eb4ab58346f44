#pragma once
// The trading bridge's account requests: they decode their replies and call back. Passwords go
// to the in-block only.

#include <string>

#include "OpenApi.Libs.Yuanta.Requests.h"

namespace vantora::oalib {

// Today's orders and executions, per order. With a target order number the rows end at that
// order, and TargetIsCredit tells whether it is a credit (loan) order.
class TRequest201001 : public TRequest {
 public:
  TRequest201001(const std::string& AAccId, const std::string& AAccPwd, TDateTime AQDate,
                 uint8_t AOrderGubun, uint8_t ASearchGubun, const std::string& AStockCode,
                 const boost::json::object* AReqJO, int32_t ATargetOrderNo,
                 TRequestResponseEvent AEvent);
  std::string ClassName() const override { return "TRequest201001"; }
  void PrepareRequest() override;
  void ProcessResponse() override;
  int32_t TargetOrderNo() const { return FTargetOrderNo; }
  bool TargetIsCredit() const { return FTargetIsCredit; }

 private:
  std::string FAccId;
  std::string FAccPwd;
  uint8_t FSearchGubun;
  TDateTime FQDate;
  uint8_t FOrderGubun;
  int32_t FTargetOrderNo;
  bool FTargetIsCredit = false;
};

// Executed trades of a day.
class TRequest201007 : public TRequest {
 public:
  TRequest201007(const std::string& AAccId, TDateTime ADestDate, const std::string& AQryTp,
                 const std::string& AStockCode, TRequestResponseEvent AEvent);
  std::string ClassName() const override { return "TRequest201007"; }
  void PrepareRequest() override;
  void ProcessResponse() override;

 private:
  std::string FAccId;
  TDateTime FDestDate;
  std::string FQryTp;
};

// Balance: deposits, totals and holdings, with or without fees.
class TRequest202021 : public TRequest {
 public:
  TRequest202021(const std::string& AAccId, const std::string& AAccPwd, bool AIncludeFree,
                 TRequestResponseEvent AEvent);
  std::string ClassName() const override { return "TRequest202021"; }
  void PrepareRequest() override;
  void ProcessResponse() override;

 private:
  std::string FAccId;
  std::string FAccPwd;
  bool FIncludeFee;
};

// Trading profit over a date range (totals only).
class TRequest205020 : public TRequest {
 public:
  TRequest205020(const std::string& AAccId, const std::string& AAccPwd, TDateTime AStartDate,
                 TDateTime AEndDate, TRequestResponseEvent AEvent);
  std::string ClassName() const override { return "TRequest205020"; }
  void PrepareRequest() override;
  void ProcessResponse() override;

 private:
  std::string FAccId;
  std::string FAccPwd;
  TDateTime FEndDate;
  TDateTime FStartDate;
};

// Open (unfilled) orders.
class TRequest210006 : public TRequest {
 public:
  TRequest210006(const std::string& AAccId, const std::string& AAccPwd,
                 TRequestResponseEvent AEvent);
  std::string ClassName() const override { return "TRequest210006"; }
  void PrepareRequest() override;
  void ProcessResponse() override;

 private:
  std::string FAccId;
  std::string FAccPwd;
};

// Today's orders and executions, detailed. With a target order number the last row of that
// order for the request's stock is copied under "<<".
class TRequest210016 : public TRequest {
 public:
  TRequest210016(const std::string& AAccId, const std::string& AAccPwd, uint8_t AOrderGubun,
                 uint8_t ASearchGubun, const std::string& AStockCode, TDateTime AQDate,
                 int32_t ATargetOrderNo, const boost::json::object* AReqJO,
                 TRequestResponseEvent AEvent);
  std::string ClassName() const override { return "TRequest210016"; }
  void PrepareRequest() override;
  void ProcessResponse() override;
  int32_t TargetOrderNo() const { return FTargetOrderNo; }

 private:
  std::string FAccId;
  std::string FAccPwd;
  uint8_t FSearchGubun;
  TDateTime FQDate;
  uint8_t FOrderGubun;
  std::string FStockName;
  int32_t FTargetOrderNo;
};

}  // namespace vantora::oalib
