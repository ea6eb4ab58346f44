/*
 * Builds order parameters in field order and turns two fields of the core records into text: a
 * loan date as an eight-digit day, and an order answer as one message line.
 */
#include "OpenApi.Core.Types.h"

#include "Platform.DateTime.h"

namespace vantora::oa {

TOrderParams TOrderParams::Create(const std::string& AItemCode, const std::string& AItemName,
                                  TOrderType AOrderType, TOrderContractType AOrderContractType,
                                  int64_t AOrderPrice, int64_t AOrderQty, TOrderType AOrgOrderType,
                                  int32_t AModCancelOrderNo, bool AModCancelIsPartQty,
                                  TMoneyType AMoneyType, TDateTime ALoanDate,
                                  const std::string& AExtraJsonText) {
  return TOrderParams{AItemCode,           AItemName,  AOrderType,    AOrderContractType,
                      AOrderPrice,         AOrderQty,  AOrgOrderType, AModCancelOrderNo,
                      AModCancelIsPartQty, AMoneyType, ALoanDate,     AExtraJsonText};
}

std::string TOrderParams::LoanDateText() const {
  // A loan date of 0 or less, or one that is not a valid date, gives an empty text instead of a
  // formatted one.
  if (!(LoanDate > 0) || !IsValidDateTime(LoanDate)) return {};
  return FormatDateTime("yyyymmdd", LoanDate);
}

std::string TOrderResult::GetText() const {
  if (Success) return Msg;
  return TrimBlanks(Msg + " " + Detail1 + " " + Detail2);
}

}  // namespace vantora::oa
