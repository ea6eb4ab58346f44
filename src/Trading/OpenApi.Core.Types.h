#pragma once
// Records between the trading windows and the brokerage core: order requests and results,
// the account-password check and the real-time order notice.

#include <cstdint>
#include <string>

#include "OpenApi.Types.h"
#include "Platform.Types.h"

namespace vantora::oa {

struct TOrderParams {
  std::string ItemCode;
  std::string ItemName;
  TOrderType OrderType = TOrderType::otNone;
  TOrderContractType OrderContractType = TOrderContractType::ctLimit;
  int64_t OrderPrice = 0;
  int64_t OrderQty = 0;
  TOrderType OrgOrderType = TOrderType::otNone;
  int32_t ModCancelOrderNo = 0;
  bool ModCancelIsPartQty = false;
  TMoneyType MoneyType = TMoneyType::mCash;
  TDateTime LoanDate = 0;
  std::string ExtraJsonText;

  static TOrderParams Create(const std::string& AItemCode, const std::string& AItemName,
                             TOrderType AOrderType, TOrderContractType AOrderContractType,
                             int64_t AOrderPrice, int64_t AOrderQty, TOrderType AOrgOrderType,
                             int32_t AModCancelOrderNo, bool AModCancelIsPartQty,
                             TMoneyType AMoneyType, TDateTime ALoanDate,
                             const std::string& AExtraJsonText);
  // "YYYYMMDD" of a loan date above 0, else "".
  std::string LoanDateText() const;
};

// The password lives in memory only: never logged, never written to a file.
struct TAcctPwdInParams {
  std::string AcctNo;
  std::string AcctPwd;
  bool ShowCorrectPwdDialog = false;
  bool ShowIncorrectPwdDialog = false;
};

struct TAcctPwdOutParams {
  TAcctPwdInParams InParams;
  bool IsVerified = false;
  int32_t ErrCount = 0;
  int32_t ErrCode = 0;
};

// A real-time order notice of the broker.
struct TRTOrderData {
  std::string AcctNo;
  std::string ItemCode;
  std::string ItemName;
  TRTOrderStatus OrderStatus = TRTOrderStatus::rosRequest;
  int32_t OrderNo = 0;
  int32_t OrgOrderNo = 0;
  TOrderType OrderType = TOrderType::otNone;
  TOrderContractType OrderContractType = TOrderContractType::ctLimit;
  TOrderType OrgOrderType = TOrderType::otNone;
  int64_t OrderPrice = 0;
  int64_t OrderQty = 0;
  TDateTime Time = 0;
  int32_t CheNo = 0;
  int64_t ChePrice = 0;
  int64_t CheQty = 0;
  TDateTime TimeLocal = 0;
  TMoneyType MoneyType = TMoneyType::mCash;
  TDateTime LoanDate = 0;

  // The execution figures when the order (or the order it modifies) is a buy, else 0.
  int64_t BuyChePrice() const { return IsSide(TOrderType::otBuy) ? ChePrice : 0; }
  int64_t BuyCheQty() const { return IsSide(TOrderType::otBuy) ? CheQty : 0; }
  int64_t SellChePrice() const { return IsSide(TOrderType::otSell) ? ChePrice : 0; }
  int64_t SellCheQty() const { return IsSide(TOrderType::otSell) ? CheQty : 0; }

 private:
  bool IsSide(TOrderType ASide) const {
    return OrderType == ASide || (OrderType == TOrderType::otModify && OrgOrderType == ASide);
  }
};

// The core's answer to an order.
struct TOrderResult {
  bool Success = false;
  int32_t OrderNo = 0;
  std::string Msg;
  std::string Detail1;
  std::string Detail2;

  // On success Msg; else Msg, Detail1 and Detail2 separated by blanks, trimmed.
  std::string GetText() const;
};

}  // namespace vantora::oa
