/*
 * Keeps holdings figures current. Each holding tracks changes to its quantities and revalues
 * itself from a price. The store subscribes to the event hub for prints, revalues every holding of
 * the printed stock, announces each update and then re-sums fees, taxes and profit. Holdings are
 * keyed by code, money type and loan date, so every lookup here rebuilds that key, and FindCash
 * uses cash with loan date 0. Store-wide totals are either summed on demand or cached by
 * UpdateSummary.
 */
#include "OpenApi.Data.JangoItems.h"

#include <charconv>

#include "Platform.DateTime.h"
#include "Platform.Format.h"
#include "Utils.MyDebug.h"

namespace vantora::oa {

void TJangoItem::SetTotalQty(int64_t AValue) {
  // Setting the same value clears the flag, so IsTotalQtyChanged tells only whether the last call
  // moved the quantity.
  if (AValue == FTotalQty) {
    IsTotalQtyChanged = false;
    return;
  }
  IsTotalQtyChanged = true;
  FTotalQty = AValue;
  // The maximum only rises; e.g. 100 then 40 keeps it at 100, and MaxTotalQtyRatio gives 0.4.
  if (FTotalQty > FMaxTotalQty) FMaxTotalQty = FTotalQty;
  // TotalBuyQty takes the quantity of the first change made while it is still 0; later changes
  // leave it alone.
  if (TotalBuyQty == 0) TotalBuyQty = FTotalQty;
}

void TJangoItem::SetMedoQty(int64_t AValue) {
  if (AValue == FMedoQty) {
    IsMedoQtyChanged = false;
    return;
  }
  FMedoQty = AValue;
  IsMedoQtyChanged = true;
}

double TJangoItem::MaxTotalQtyRatio() const {
  return FMaxTotalQty <= 0 ? 0 : static_cast<double>(FTotalQty) / static_cast<double>(FMaxTotalQty);
}

double TJangoItem::TotalQtyRatioCalc() const {
  return TotalBuyQty <= 0 ? 0
                          : static_cast<double>(TotalQtyCalc()) / static_cast<double>(TotalBuyQty);
}

std::string TJangoItem::ItemNameForDisp() const {
  // A credit holding gets one "*" in front, and a name that already starts with "*" is not marked
  // twice.
  if (IsCredit() && (ItemName.empty() || ItemName[0] != '*')) return "*" + ItemName;
  return ItemName;
}

std::string TJangoItem::Key() const {
  // Must match ItemKey, so the store finds an item under the same key that FindEx builds.
  return TJangoItems::KeyForJango(ItemCode, MoneyType, LoanDate);
}

void TJangoItem::ApplyCheItem(const TCheItem& ACheItem) {
  // A print for another stock, or one without a price, leaves the item unchanged.
  if (ACheItem.ItemCode != ItemCode || ACheItem.CurrPrice <= 0) return;
  CurrPrice = ACheItem.CurrPrice;
  Change = ACheItem.Change;
  ChangeRate = ACheItem.ChangeRate;
}

void TJangoItem::ProcessRealtimeData() {
  // e.g. price 12000, quantity 10 and buy amount 100000 give EvalAmt 120000, PLChange 20000 and
  // PLRate 20; a buy amount of 0 gives a rate of 0.
  EvalAmt = CurrPrice * FTotalQty;
  PLChange = EvalAmt - MesuAmt;
  PLRate = MesuAmt > 0 ? static_cast<double>(PLChange) / static_cast<double>(MesuAmt) * 100.0 : 0;
}

int64_t TJangoItem::TaxAndFeeAmtCalc() const {
  const int64_t sum = FeeAmt + TaxAmt;
  // The broker's separate fee and tax win; when they sum to 0, the combined figure is used.
  return sum != 0 ? sum : TaxAndFeeAmt;
}

TJangoItems::TJangoItems(bool AEventEnabled) : TOpenApiHashedList(AEventEnabled) {
  // This makes the store a hub subscriber; its subscription list routes print events to OnCheItem.
  OpenApiEvents().RegisterSubscriber(this);
}

TJangoItems::~TJangoItems() {
  // Unregistering first keeps prints from reaching the store while its items are destroyed.
  OpenApiEvents().Unregister(this);
  DestroyItems();
}

void TJangoItems::GetOpenApiSubscriptions(TOpenApiSubscriptions& AList) {
  AList.Add(this, &TJangoItems::OnCheItem);
}

std::string TJangoItems::KeyForJango(const std::string& AItemCode, TMoneyType AMoneyType,
                                     TDateTime ALoanDate) {
  // "%s|%d|%f" with two decimals; the number is written by to_chars, which ignores the C
  // locale that Qt takes from the environment (a "," would split keys between machines).
  char buf[400];
  // e.g. a cash holding with loan date 0 gets a key ending in "|0.00"; a failed conversion also
  // gives "0.00".
  const auto r = std::to_chars(buf, buf + sizeof buf, ALoanDate, std::chars_format::fixed, 2);
  const std::string date = r.ec == std::errc() ? std::string(buf, r.ptr) : std::string("0.00");
  return Format("%s|%d|%s", {AItemCode, static_cast<int32_t>(AMoneyType), date});
}

void TJangoItems::PostItemEvent(TOpenApiEventType AEventType, const TItemPtr& AItem) {
  // A null item is posted without a stamp.
  if (AItem) AItem->TimeStamp = Now();
  OpenApiEvents().Post(this, AEventType, AItem);
}

int64_t TJangoItems::GetTotalCashQty(const std::string& AItemCode) const {
  const auto item = FindCash(AItemCode);
  return item ? item->TotalQty() : 0;
}

int32_t TJangoItems::JangoAvailQty(const std::string& AItemCode) const {
  const auto item = FindCash(AItemCode);
  // The sellable quantity is narrowed to 32 bits for the caller.
  return item ? static_cast<int32_t>(item->MedoQty()) : 0;
}

int64_t TJangoItems::GetSellAvailQty(const std::string& AItemCode, TMoneyType AMoneyType,
                                     TDateTime ALoanDate) const {
  const auto item = FindEx(AItemCode, AMoneyType, ALoanDate);
  return item ? item->MedoQty() : 0;
}

int64_t TJangoItems::GetUnitPrice(const std::string& AItemCode, TMoneyType AMoneyType,
                                  TDateTime ALoanDate) const {
  const auto item = FindEx(AItemCode, AMoneyType, ALoanDate);
  return item ? item->MesuPrice : 0;
}

// Counts each holding of the code separately: cash and each credit loan date are distinct items.
int32_t TJangoItems::JangoItemCount(const std::string& AItemCode) const {
  int32_t n = 0;
  for (const auto& item : List())
    if (item->ItemCode == AItemCode) ++n;
  return n;
}

int64_t TJangoItems::GetCreditItemAvailQty(const std::string& AItemCode) const {
  int64_t n = 0;
  for (const auto& item : List())
    if (item->ItemCode == AItemCode && item->MoneyType == TMoneyType::mCredit) n += item->MedoQty();
  return n;
}

int64_t TJangoItems::GetCreditItemTotalQty(const std::string& AItemCode) const {
  int64_t n = 0;
  for (const auto& item : List())
    if (item->ItemCode == AItemCode && item->MoneyType == TMoneyType::mCredit)
      n += item->TotalQty();
  return n;
}

int64_t TJangoItems::TotalEvalAmtCalc() const {
  int64_t n = 0;
  for (const auto& item : List()) n += item->EvalAmt;
  return n;
}

int64_t TJangoItems::TotalBuyAmtCalc() const {
  int64_t n = 0;
  for (const auto& item : List()) n += item->MesuAmt;
  return n;
}

int64_t TJangoItems::TotalCreditBuyAmtCalc() const {
  int64_t n = 0;
  for (const auto& item : List())
    if (item->MoneyType == TMoneyType::mCredit) n += item->MesuAmt;
  return n;
}

int64_t TJangoItems::TotalTaxAndFeeAmtCalc() const {
  // These cached sums are only as fresh as the last UpdateSummary; when fee and tax sum to 0, the
  // combined total is used.
  const int64_t sum = TotalFeeTaxAmt();
  return sum != 0 ? sum : FTotalTaxAndFeeAmt;
}

void TJangoItems::UpdateSummary() {
  // Recomputed from zero each time, so removed items drop out of the totals.
  FTotalFeeAmt = FTotalTaxAmt = FTotalPLChange = FTotalTaxAndFeeAmt = 0;
  for (const auto& item : List()) {
    FTotalFeeAmt += item->FeeAmt;
    FTotalTaxAmt += item->TaxAmt;
    FTotalPLChange += item->PLChange;
    FTotalTaxAndFeeAmt += item->TaxAndFeeAmt;
  }
}

void TJangoItems::OnCheItem(const TOpenApiEvent<TCheItem>& AEvent) {
  const TCheItem& che = AEvent.Data();
  bool changed = false;
  // A snapshot: a handler of the update event may change the store.
  const std::vector<TItemPtr> items(List());
  for (const auto& item : items) {
    if (item->ItemCode != che.ItemCode) continue;
    // A print without a price would value the holding at 0: keep the last valuation.
    if (che.CurrPrice <= 0) {
      TMyDebug::Instance().DebugOutput(
          "TJangoItems.OnCheItem|가격 없는 체결 무시|ItemCode=%s|CurrPrice=%d",
          {che.ItemCode, che.CurrPrice}, false, true, "Warning");
      return;
    }
    item->CurrPrice = che.CurrPrice;
    item->StdPrice = che.StdPrice;
    item->Change = che.Change;
    item->ChangeRate = che.ChangeRate;
    item->ProcessRealtimeData();
    // Each holding is revalued before its update is announced, so listeners see the new figures.
    Updated(item);
    changed = true;
  }
  // Totals are re-summed once after the loop, and only when the store holds the printed stock.
  if (changed) UpdateSummary();
}

}  // namespace vantora::oa
