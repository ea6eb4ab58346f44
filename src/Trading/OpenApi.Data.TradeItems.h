#pragma once
// The tradable stocks of the brokerage side with their latest quote, keyed by code.

#include <boost/describe.hpp>
#include <cstdint>
#include <string>

#include "OpenApi.Data.CheItems.h"
#include "OpenApi.Module.HashedList.h"
#include "OpenApi.Types.h"

namespace vantora::oa {

// Plain read/write properties are public fields under the property's name; CheItem has a
// setter that spreads the print over the quote fields.
class TTradeItem : public TOpenApiObject {
 public:
  std::string Name;
  std::string Code;
  int64_t MedoHoga = 0;  // best ask
  int64_t MesuHoga = 0;  // best bid
  int64_t CurrPrice = 0;
  TMarketType MarketType = TMarketType::mtNone;
  int64_t PrevClosePrice = 0;
  int64_t StdPrice = 0;  // reference price
  int64_t ULPrice = 0;
  int64_t Change = 0;
  int64_t DLPrice = 0;
  int64_t OpenPrice = 0;
  bool IsPreferredStock = false;
  bool IsIssuesForAdminstration = false;
  bool IsSuspended = false;
  std::string CodeStd;  // standard code
  int64_t TradeAmt = 0;
  int64_t TradeVol = 0;
  double ChangeRate = 0;
  double ChRate = 0;
  int64_t LowPrice = 0;
  int64_t HighPrice = 0;
  TDateTime CheTime = 0;
  bool IsCheFromTR = false;
  TCloseCheItem CloseCheItem;

  const TCheItem& CheItem() const { return FCheItem; }
  // Stores the print and copies its price, change, range, volume, amount and time.
  void SetCheItem(const TCheItem& AValue);
  // Writes the item's quote into ACheItem; the record's other fields stay.
  void UpdateCheItem(TCheItem& ACheItem) const;
  void UpdateCheItem() { UpdateCheItem(FCheItem); }

  bool IsKospi() const { return MarketType == TMarketType::mtKospi; }
  bool IsKosdaq() const { return MarketType == TMarketType::mtKosdaq; }
  bool IsETF() const { return MarketType == TMarketType::mtETF; }
  bool IsKonex() const { return MarketType == TMarketType::mtKonex; }
  // The reference price was adjusted (both prices known and different).
  bool IsExRights() const {
    return StdPrice > 0 && PrevClosePrice > 0 && StdPrice != PrevClosePrice;
  }
  std::string ItemCode7() const { return "A" + Code; }

 private:
  TCheItem FCheItem;

 public:
  BOOST_DESCRIBE_CLASS(TTradeItem, (),
                       (Name, Code, MedoHoga, MesuHoga, CurrPrice, MarketType, PrevClosePrice,
                        StdPrice, ULPrice, Change, DLPrice, OpenPrice, IsPreferredStock,
                        IsIssuesForAdminstration, IsSuspended, CodeStd, TradeAmt, TradeVol,
                        ChangeRate, ChRate, LowPrice, HighPrice, CheTime, IsCheFromTR,
                        CloseCheItem),
                       (), (FCheItem))
};

class TTradeItems : public TOpenApiHashedList<TTradeItem> {
 public:
  explicit TTradeItems(bool AEventEnabled = false) : TOpenApiHashedList(AEventEnabled) {}
  ~TTradeItems() override { DestroyItems(); }

  // A zeroed record, then a copy of the item's print when the code is stored.
  bool GetCheItem(const std::string& ACode, TCheItem& ACheItem) const;
  // 0 when the code is not stored.
  int64_t GetCurrPrice(const std::string& ACode) const;
  int64_t GetStdPrice(const std::string& ACode) const;

 protected:
  std::string ItemKey(const TItemPtr& AItem) const override { return AItem ? AItem->Code : ""; }
  void PostItemEvent(TOpenApiEventType AEventType, const TItemPtr& AItem) override {
    OpenApiEvents().Post(this, AEventType, AItem);
  }
};

}  // namespace vantora::oa
