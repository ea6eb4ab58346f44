/*
 * Supplies the day's order keys and the two mark-and-sweep steps: zero every mark, then drop the
 * orders still at 0.
 */
#include "OpenApi.Data.TodayOrderItems.h"

#include "Platform.Format.h"

namespace vantora::oa {

std::string TTodayOrderItem::Key() const { return Format("%d", {order_no}); }

std::string TTodayOrderItem::OrgOrderNoText() const {
  // A number of 0 or below gives empty text.
  return org_order_no > 0 ? Format("%d", {org_order_no}) : std::string();
}

void TTodayOrderItems::ClearTimeStamps() {
  for (const auto& item : List()) item->TimeStamp = 0;
}

void TTodayOrderItems::ClearItemsByTimeStamp() {
  Iterate(
      [](THashedListEx<TTodayOrderItem>& AList, const TItemPtr& AItem, bool&, int32_t, int32_t) {
        if (AItem->TimeStamp == 0) AList.Remove(AItem);
      });
}

}  // namespace vantora::oa
