#include "OpenApi.Utils.HogaHelper.h"

#include "OpenApi.Core.h"
#include "OpenApi.Data.TradeItems.h"

namespace vantora::oa {

int32_t THogaHelper::HogaUnit(int32_t APrice) {
  if (APrice < 0) return 0;
  if (APrice < 2000) return 1;
  if (APrice < 5000) return 5;
  if (APrice < 20000) return 10;
  if (APrice < 50000) return 50;
  if (APrice < 200000) return 100;
  if (APrice < 500000) return 500;
  return 1000;
}

int32_t THogaHelper::GetNormalizedPrice(int32_t APrice) {
  const int32_t t = HogaUnit(APrice);
  return t <= 0 ? APrice : APrice - APrice % t;
}

int32_t THogaHelper::GetNormalizedPriceUp(int32_t APrice) {
  const int32_t t = HogaUnit(APrice);
  if (t <= 0 || APrice % t <= 0) return APrice;
  return APrice - APrice % t + t;
}

int32_t THogaHelper::GetPriceByHogaOffset(int32_t APrice, int32_t AOffset) {
  int32_t price = APrice;
  const int32_t steps = AOffset < 0 ? -AOffset : AOffset;
  for (int32_t i = 0; i < steps; ++i) {
    const int32_t t = HogaUnit(price);
    if (AOffset > 0) {
      price += t;
    } else {
      // A price never steps below 0.
      if (price - t < 0) return price < 0 ? price : 0;
      price -= t;
    }
  }
  return price;
}

int32_t THogaHelper::Clamp(const std::shared_ptr<TTradeItem>& AItem, int32_t APrice) {
  if (!AItem) return APrice;
  int32_t price = APrice;
  if (AItem->ULPrice > 0 && price > AItem->ULPrice) price = static_cast<int32_t>(AItem->ULPrice);
  if (AItem->DLPrice > 0 && price < AItem->DLPrice) price = static_cast<int32_t>(AItem->DLPrice);
  return price;
}

int32_t THogaHelper::GetNormalizedPrice(const std::shared_ptr<TTradeItem>& AItem, int32_t APrice,
                                        bool AAlignUpper) {
  return Clamp(AItem, GetNormalizedPrice(APrice, AAlignUpper));
}

int32_t THogaHelper::GetPriceByHogaOffset(const std::shared_ptr<TTradeItem>& AItem, int32_t APrice,
                                          int32_t AOffset) {
  return Clamp(AItem, GetPriceByHogaOffset(APrice, AOffset));
}

int32_t THogaHelper::GetNormalizedPrice(const std::string& AItemCode, int32_t APrice,
                                        bool AAlignUpper) {
  return GetNormalizedPrice(OpenApiCore().TradeItems->Find(AItemCode), APrice, AAlignUpper);
}

int32_t THogaHelper::GetPriceByHogaOffset(const std::string& AItemCode, int32_t APrice,
                                          int32_t AOffset) {
  return GetPriceByHogaOffset(OpenApiCore().TradeItems->Find(AItemCode), APrice, AOffset);
}

}  // namespace vantora::oa
