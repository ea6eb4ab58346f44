/*
 * Wraps the tick-ladder helpers so that a computed order price stays within a trade item's daily
 * range, looking up the item by code when given one.
 */
#include "OpenApi.Utils.HogaHelper.h"

#include "OpenApi.Core.h"
#include "OpenApi.Data.TradeItems.h"

namespace vantora::oa {

namespace {

int32_t Clamp(const std::shared_ptr<TTradeItem>& AItem, int32_t APrice) {
  if (!AItem) return APrice;
  int32_t price = APrice;
  // Upper limit first, then lower: with ULPrice 10000 and DLPrice 7000, 10050 becomes 10000 and
  // 6900 becomes 7000.
  if (AItem->ULPrice > 0 && price > AItem->ULPrice) price = static_cast<int32_t>(AItem->ULPrice);
  if (AItem->DLPrice > 0 && price < AItem->DLPrice) price = static_cast<int32_t>(AItem->DLPrice);
  return price;
}

}  // namespace

int32_t LimitedNormalizedPrice(const std::shared_ptr<TTradeItem>& AItem, int32_t APrice,
                               bool AAlignUpper) {
  return Clamp(AItem, AAlignUpper ? THogaHelper::GetNormalizedPriceUp(APrice)
                                  : THogaHelper::GetNormalizedPrice(APrice));
}

int32_t LimitedPriceByHogaOffset(const std::shared_ptr<TTradeItem>& AItem, int32_t APrice,
                                 int32_t AOffset) {
  return Clamp(AItem, THogaHelper::GetPriceByHogaOffset(APrice, AOffset));
}

int32_t LimitedNormalizedPrice(const std::string& AItemCode, int32_t APrice, bool AAlignUpper) {
  // A code that is not found yields a null item, and thus the unclamped ladder price.
  return LimitedNormalizedPrice(OpenApiCore().TradeItems->Find(AItemCode), APrice, AAlignUpper);
}

int32_t LimitedPriceByHogaOffset(const std::string& AItemCode, int32_t APrice, int32_t AOffset) {
  return LimitedPriceByHogaOffset(OpenApiCore().TradeItems->Find(AItemCode), APrice, AOffset);
}

}  // namespace vantora::oa
