#pragma once
// The account's orders of the day as the broker reports them, one per order number.
// The brokerage core reloads the store by mark and sweep: BeginUpdate, ClearTimeStamps,
// stamp every order the broker returns (adding the new ones), ClearItemsByTimeStamp,
// EndUpdate. Adds and removals are never announced (DisableEvent); updates and the
// brackets are.

#include <boost/describe.hpp>
#include <cstdint>
#include <string>

#include "OpenApi.Module.HashedList.h"
#include "OpenApi.Types.h"

namespace vantora::oa {

// The lower-case names are the broker's own field names.
class TTodayOrderItem : public TOpenApiObject {
 public:
  TDateTime TimeStamp = 0;  // the reload mark; 0: not seen in the current reload
  int32_t org_order_no = 0;
  int32_t order_no = 0;  // the key
  std::string jong_code;
  std::string meme_gubun;
  std::string order_gubun;
  int32_t order_cnt = 0;
  int32_t order_price = 0;
  int32_t contract_cnt = 0;
  int32_t contract_price = 0;
  int32_t sum_contract_cnt = 0;
  std::string mod_can_gubun;
  std::string order_proc_gubun;
  int32_t non_contract_cnt = 0;
  int32_t mod_can_cnt = 0;
  std::string credit_gubun;
  std::string jong_code_hide;
  int32_t contract_cnt_hide = 0;
  std::string trade_gubun;
  std::string ItemCode;
  std::string ItemName;
  TOrderType OrderType = TOrderType::otNone;
  TOrderType OrgOrderType = TOrderType::otNone;
  TOrderContractType OrderContractType = TOrderContractType::ctLimit;
  TMoneyType MoneyType = TMoneyType::mCash;

  std::string Key() const;
  std::string OrgOrderNoText() const;  // "" for no original order
  // Formed in 64 bits: 3000 shares at 1,000,000 do not wrap.
  int64_t TotalCheAmt() const { return static_cast<int64_t>(contract_cnt) * contract_price; }
  int64_t TotalMicheAmt() const { return static_cast<int64_t>(non_contract_cnt) * order_price; }

  BOOST_DESCRIBE_CLASS(TTodayOrderItem, (),
                       (TimeStamp, org_order_no, order_no, jong_code, meme_gubun, order_gubun,
                        order_cnt, order_price, contract_cnt, contract_price, sum_contract_cnt,
                        mod_can_gubun, order_proc_gubun, non_contract_cnt, mod_can_cnt,
                        credit_gubun, jong_code_hide, contract_cnt_hide, trade_gubun, ItemCode,
                        ItemName, OrderType, OrgOrderType, OrderContractType, MoneyType),
                       (), ())
};

class TTodayOrderItems : public TOpenApiHashedList<TTodayOrderItem> {
 public:
  explicit TTodayOrderItems(bool AEventEnabled) : TOpenApiHashedList(AEventEnabled) {
    SetDisableEvent(true);
  }
  ~TTodayOrderItems() override { DestroyItems(); }

  void ClearTimeStamps();
  // Removes every order whose mark is exactly 0 (walks a snapshot).
  void ClearItemsByTimeStamp();

 protected:
  std::string ItemKey(const TItemPtr& AItem) const override { return AItem ? AItem->Key() : ""; }
  void PostItemEvent(TOpenApiEventType AEventType, const TItemPtr& AItem) override {
    OpenApiEvents().Post(this, AEventType, AItem);
  }
};

}  // namespace vantora::oa
