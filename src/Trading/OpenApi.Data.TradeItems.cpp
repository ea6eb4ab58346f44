/*
 * Moves quote fields between a trade item and print records, and answers price and print lookups
 * by stock code.
 */
#include "OpenApi.Data.TradeItems.h"

namespace vantora::oa {

// The print's Volume lands in TradeVol. The limit prices are not taken, so ULPrice and DLPrice
// keep their own values.
void TTradeItem::SetCheItem(const TCheItem& AValue) {
  FCheItem = AValue;
  CurrPrice = AValue.CurrPrice;
  StdPrice = AValue.StdPrice;
  Change = AValue.Change;
  ChangeRate = AValue.ChangeRate;
  OpenPrice = AValue.OpenPrice;
  HighPrice = AValue.HighPrice;
  LowPrice = AValue.LowPrice;
  TradeVol = AValue.Volume;
  TradeAmt = AValue.TradeAmt;
  CheTime = AValue.CheTime;
}

// The reverse copy also writes ULPrice and DLPrice, which SetCheItem leaves alone, and names the
// record by Code and Name.
void TTradeItem::UpdateCheItem(TCheItem& ACheItem) const {
  ACheItem.ItemCode = Code;
  ACheItem.ItemName = Name;
  ACheItem.CurrPrice = CurrPrice;
  ACheItem.StdPrice = StdPrice;
  ACheItem.CheTime = CheTime;
  ACheItem.Change = Change;
  ACheItem.ChangeRate = ChangeRate;
  ACheItem.OpenPrice = OpenPrice;
  ACheItem.HighPrice = HighPrice;
  ACheItem.LowPrice = LowPrice;
  ACheItem.ULPrice = ULPrice;
  ACheItem.DLPrice = DLPrice;
  ACheItem.Volume = TradeVol;
  ACheItem.TradeAmt = TradeAmt;
}

bool TTradeItems::GetCheItem(const std::string& ACode, TCheItem& ACheItem) const {
  // The record is cleared first, so a miss leaves an empty record rather than the caller's old
  // contents.
  ACheItem = TCheItem{};
  const auto item = Find(ACode);
  if (!item) return false;
  ACheItem = item->CheItem();
  return true;
}

int64_t TTradeItems::GetCurrPrice(const std::string& ACode) const {
  const auto item = Find(ACode);
  return item ? item->CurrPrice : 0;
}

int64_t TTradeItems::GetStdPrice(const std::string& ACode) const {
  const auto item = Find(ACode);
  return item ? item->StdPrice : 0;
}

}  // namespace vantora::oa
