/*
 * Maps each point operation kind to its display caption with one switch; any value without a case,
 * poNone among them, falls through to an empty string.
 */
#include "JO.Custom.Protocols.h"

namespace vantora {

std::string TPointOpTypeHelper::ToText(TPointOpType AValue) {
  switch (AValue) {
    case TPointOpType::poPayReq:
      return "결제 요청";
    case TPointOpType::poWithdrawReq:
      return "출금 요청";
    case TPointOpType::poDeposit:
      return "적립";
    case TPointOpType::poPay:
      return "결제";
    case TPointOpType::poWithdraw:
      return "출금";
    default:
      return {};
  }
}

}  // namespace vantora
