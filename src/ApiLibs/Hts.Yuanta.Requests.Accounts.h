#pragma once
// The HTS bridge's account requests. Besides decoding their replies some fill the HTS stores:
// the balance (202021, 204006), the open orders (210006) and the JSON stores of THtsData
// (202021, 205020, 210016). Passwords go to the in-block only. The queries and in-blocks are
// shared with the trading bridge (Yuanta.Requests.Accounts).

#include <string>

#include "Hts.Yuanta.Requests.h"
#include "Yuanta.Requests.Accounts.h"

namespace vantora::hts {

// Today's orders and executions, per order.
class TRequest201001 : public yuanta::TRequest201001Of<TRequest, TYuantaApi> {
 public:
  using TRequest201001Of::TRequest201001Of;
  void ProcessResponse() override;
};

// Executed trades of a day.
class TRequest201007 : public yuanta::TRequest201007Of<TRequest, TYuantaApi> {
 public:
  TRequest201007(const std::string& AAccId, TDateTime ADestDate, const std::string& AQryTp,
                 const std::string& AStockCode)
      : TRequest201007Of(AAccId, ADestDate, AQryTp, AStockCode, nullptr) {}
  void ProcessResponse() override;
};

// Balance: deposits, totals and holdings (fees included); refreshes the balance store.
class TRequest202021 : public yuanta::TRequest202021Of<TRequest, TYuantaApi> {
 public:
  TRequest202021(const std::string& AAccId, const std::string& AAccPwd,
                 TRequestResponseEvent AEvent)
      : TRequest202021Of(AAccId, AAccPwd, true, std::move(AEvent)) {}
  void ProcessResponse() override;
};

// Orderable cash.
class TRequest204006 : public yuanta::TAccountRequestOf<TRequest, TYuantaApi> {
 public:
  TRequest204006(const std::string& AAccId, const std::string& AAccPwd)
      : TAccountRequestOf("204006", AAccId, AAccPwd, "", nullptr, nullptr) {}
  std::string ClassName() const override { return "TRequest204006"; }
  void PrepareRequest() override;
  void ProcessResponse() override;
};

// Trading profit by day over a date range.
class TRequest205020 : public yuanta::TRequest205020Of<TRequest, TYuantaApi> {
 public:
  TRequest205020(const std::string& AAccId, const std::string& AAccPwd, TDateTime AStartDate,
                 TDateTime AEndDate)
      : TRequest205020Of(AAccId, AAccPwd, AStartDate, AEndDate, nullptr) {}
  void ProcessResponse() override;
};

// Open (unfilled) orders; refreshes the open-orders store.
class TRequest210006 : public yuanta::TRequest210006Of<TRequest, TYuantaApi> {
 public:
  using TRequest210006Of::TRequest210006Of;
  void ProcessResponse() override;
};

// Today's orders and executions, detailed.
class TRequest210016 : public yuanta::TRequest210016Of<TRequest, TYuantaApi> {
 public:
  TRequest210016(const std::string& AAccId, const std::string& AAccPwd, uint8_t AOrderGubun,
                 uint8_t ASearchGubun, const std::string& AStockCode, TDateTime AQDate,
                 const boost::json::object* AReqJO);
  void ProcessResponse() override;

 private:
  std::string FStockName;
};

}  // namespace vantora::hts
