#pragma once
// The account's holdings: one item per stock, money type (cash or credit) and loan date.
// The store revalues the holdings on every print of their stocks and keeps the totals;
// fees and taxes come from the broker and are only summed here.

#include <boost/describe.hpp>
#include <cstdint>
#include <string>

#include "OpenApi.Data.CheItems.h"
#include "OpenApi.Module.HashedList.h"
#include "OpenApi.Types.h"

namespace vantora::oa {

class TJangoItem : public TOpenApiObject {
 public:
  int64_t TotalQty() const { return FTotalQty; }
  // An unchanged value only clears IsTotalQtyChanged; a new one is stored, raises
  // MaxTotalQty when above it, and seeds TotalBuyQty when that is still 0.
  void SetTotalQty(int64_t AValue);
  int64_t TotalSellQty = 0;
  int64_t TotalBuyQty = 0;
  int64_t MaxTotalQty() const { return FMaxTotalQty; }
  bool IsTotalQtyChanged = false;
  bool IsMedoQtyChanged = false;
  int64_t MedoQty() const { return FMedoQty; }  // sellable now
  void SetMedoQty(int64_t AValue);
  int64_t LastMaxQtyRatioEventValue = 0;
  TDateTime TimeStamp = 0;  // local time of the last event posted for the item

  std::string FullUserId;
  TUserType UserType = TUserType::utNone;
  std::string AcctNo;
  std::string ItemCode;
  std::string ItemName;
  int64_t StdPrice = 0;
  int64_t MesuPrice = 0;  // average buy price
  int64_t CurrPrice = 0;
  int64_t Change = 0;
  double ChangeRate = 0;
  int64_t MesuAmt = 0;   // buy amount
  int64_t EvalAmt = 0;   // evaluation amount
  int64_t PLChange = 0;  // profit or loss
  double PLRate = 0;
  double WTRate = 0;  // weight
  int64_t FeeAmt = 0;
  int64_t TaxAmt = 0;
  int64_t TaxAndFeeAmt = 0;
  double FeeRate = 0;
  TMoneyType MoneyType = TMoneyType::mCash;
  TDateTime LoanDate = 0;
  TDateTime LocalTimeStamp = 0;
  int32_t SeqNo = 0;

  bool IsChanged() const { return IsTotalQtyChanged || IsMedoQtyChanged; }
  void SetIsChanged(bool AValue) { IsTotalQtyChanged = IsMedoQtyChanged = AValue; }
  double MaxTotalQtyRatio() const;
  int64_t TotalQtyCalc() const { return TotalBuyQty - TotalSellQty; }
  double TotalQtyRatioCalc() const;
  bool IsCredit() const { return MoneyType == TMoneyType::mCredit && LoanDate > 0; }
  std::string ItemNameForDisp() const;
  std::string Key() const;
  // Takes the print's price and change (same code, price above 0); recomputes nothing.
  void ApplyCheItem(const TCheItem& ACheItem);
  // Evaluation, profit or loss and its rate from the current price.
  void ProcessRealtimeData();
  int64_t TaxAndFeeAmtCalc() const;

 private:
  int64_t FTotalQty = 0;
  int64_t FMaxTotalQty = 0;
  int64_t FMedoQty = 0;

 public:
  BOOST_DESCRIBE_CLASS(TJangoItem, (),
                       (TotalSellQty, TotalBuyQty, IsTotalQtyChanged, IsMedoQtyChanged,
                        LastMaxQtyRatioEventValue, TimeStamp, FullUserId, UserType, AcctNo,
                        ItemCode, ItemName, StdPrice, MesuPrice, CurrPrice, Change, ChangeRate,
                        MesuAmt, EvalAmt, PLChange, PLRate, WTRate, FeeAmt, TaxAmt, TaxAndFeeAmt,
                        FeeRate, MoneyType, LoanDate, LocalTimeStamp, SeqNo),
                       (), (FTotalQty, FMaxTotalQty, FMedoQty))
};

// Account figures written by the brokerage core.
struct TJangoItemSummary {
  std::string AcctNo;
  int64_t Dpo = 0;     // deposit
  int64_t Dpo_D2 = 0;  // deposit two days ahead
  int64_t TotalEvalAmt = 0;
  int64_t TotalMesuAmt = 0;
  int64_t TotalAssetAmt = 0;
  int64_t PLChange = 0;
  double PLRate = 0;
  int64_t TotalCreditAmt = 0;
};

class TJangoItems : public TOpenApiHashedList<TJangoItem>, public IOpenApiSubscriber {
 public:
  explicit TJangoItems(bool AEventEnabled);
  ~TJangoItems() override;

  // "code|money type ordinal|loan date with two decimals", "." whatever the locale.
  static std::string KeyForJango(const std::string& AItemCode, TMoneyType AMoneyType,
                                 TDateTime ALoanDate);

  TItemPtr FindEx(const std::string& AItemCode, TMoneyType AMoneyType, TDateTime ALoanDate) const {
    return Find(KeyForJango(AItemCode, AMoneyType, ALoanDate));
  }
  TItemPtr FindCash(const std::string& AItemCode) const {
    return FindEx(AItemCode, TMoneyType::mCash, 0);
  }
  int64_t GetTotalCashQty(const std::string& AItemCode) const;
  int32_t JangoAvailQty(const std::string& AItemCode) const;
  int64_t GetSellAvailQty(const std::string& AItemCode, TMoneyType AMoneyType,
                          TDateTime ALoanDate) const;
  int64_t GetUnitPrice(const std::string& AItemCode, TMoneyType AMoneyType,
                       TDateTime ALoanDate) const;
  int32_t JangoItemCount(const std::string& AItemCode) const;
  int64_t GetCreditItemAvailQty(const std::string& AItemCode) const;
  int64_t GetCreditItemTotalQty(const std::string& AItemCode) const;

  int64_t TotalEvalAmtCalc() const;
  int64_t TotalBuyAmtCalc() const;
  int64_t TotalCreditBuyAmtCalc() const;
  int64_t TotalFeeAmt() const { return FTotalFeeAmt; }
  int64_t TotalTaxAmt() const { return FTotalTaxAmt; }
  int64_t TotalPLChange() const { return FTotalPLChange; }
  int64_t TotalTaxAndFeeAmt() const { return FTotalTaxAndFeeAmt; }
  int64_t TotalFeeTaxAmt() const { return FTotalFeeAmt + FTotalTaxAmt; }
  int64_t TotalTaxAndFeeAmtCalc() const;
  void UpdateSummary();

  // Revalues every holding of the printed stock, then the totals.
  void OnCheItem(const TOpenApiEvent<TCheItem>& AEvent);

  void GetOpenApiSubscriptions(TOpenApiSubscriptions& AList) override;

  TJangoItemSummary Summary;

 protected:
  std::string ItemKey(const TItemPtr& AItem) const override { return AItem ? AItem->Key() : ""; }
  void PostItemEvent(TOpenApiEventType AEventType, const TItemPtr& AItem) override;

 private:
  int64_t FTotalFeeAmt = 0;
  int64_t FTotalTaxAmt = 0;
  int64_t FTotalPLChange = 0;
  int64_t FTotalTaxAndFeeAmt = 0;
};

}  // namespace vantora::oa
