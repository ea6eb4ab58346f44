#pragma once
// The HTS bridge's account requests. Besides decoding their replies some fill the HTS stores:
// the balance (202021, 204006), the open orders (210006) and the JSON stores of THtsData
// (202021, 205020, 210016). Passwords go to the in-block only.

#include <string>

#include "Hts.Yuanta.Requests.h"

namespace vantora::hts {

// Today's orders and executions, per order.
class TRequest201001 : public TRequest {
 public:
  TRequest201001(const std::string& AAccId, const std::string& AAccPwd, TDateTime AQDate,
                 uint8_t AOrderGubun, uint8_t ASearchGubun, const std::string& AStockCode,
                 const boost::json::object* AReqJO, TRequestResponseEvent AEvent);
  std::string ClassName() const override { return "TRequest201001"; }
  void PrepareRequest() override;
  void ProcessResponse() override;

 private:
  std::string FAccId;
  std::string FAccPwd;
  uint8_t FSearchGubun;
  TDateTime FQDate;
  uint8_t FOrderGubun;
};

// Executed trades of a day.
class TRequest201007 : public TRequest {
 public:
  TRequest201007(const std::string& AAccId, TDateTime ADestDate, const std::string& AQryTp,
                 const std::string& AStockCode);
  std::string ClassName() const override { return "TRequest201007"; }
  void PrepareRequest() override;
  void ProcessResponse() override;

 private:
  std::string FAccId;
  TDateTime FDestDate;
  std::string FQryTp;
};

// Balance: deposits, totals and holdings; refreshes the balance store.
class TRequest202021 : public TRequest {
 public:
  TRequest202021(const std::string& AAccId, const std::string& AAccPwd,
                 TRequestResponseEvent AEvent);
  std::string ClassName() const override { return "TRequest202021"; }
  void PrepareRequest() override;
  void ProcessResponse() override;

 private:
  std::string FAccId;
  std::string FAccPwd;
};

// Orderable cash.
class TRequest204006 : public TRequest {
 public:
  TRequest204006(const std::string& AAccId, const std::string& AAccPwd);
  std::string ClassName() const override { return "TRequest204006"; }
  void PrepareRequest() override;
  void ProcessResponse() override;

 private:
  std::string FAccId;
  std::string FAccPwd;
};

// Trading profit by day over a date range.
class TRequest205020 : public TRequest {
 public:
  TRequest205020(const std::string& AAccId, const std::string& AAccPwd, TDateTime AStartDate,
                 TDateTime AEndDate);
  std::string ClassName() const override { return "TRequest205020"; }
  void PrepareRequest() override;
  void ProcessResponse() override;

 private:
  std::string FAccId;
  std::string FAccPwd;
  TDateTime FEndDate;
  TDateTime FStartDate;
};

// Open (unfilled) orders; refreshes the open-orders store.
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

// Today's orders and executions, detailed.
class TRequest210016 : public TRequest {
 public:
  TRequest210016(const std::string& AAccId, const std::string& AAccPwd, uint8_t AOrderGubun,
                 uint8_t ASearchGubun, const std::string& AStockCode, TDateTime AQDate,
                 const boost::json::object* AReqJO);
  std::string ClassName() const override { return "TRequest210016"; }
  void PrepareRequest() override;
  void ProcessResponse() override;

 private:
  std::string FAccId;
  std::string FAccPwd;
  uint8_t FSearchGubun;
  TDateTime FQDate;
  uint8_t FOrderGubun;
  std::string FStockName;
};

}  // namespace vantora::hts
