#pragma once
// The exchange's price tick rule (호가 단위): the tick of a price, aligning a price to a
// tick, and stepping a price by ticks within the stock's daily limits. One table serves
// every market. Prices are whole won.

#include <cstdint>
#include <memory>
#include <string>

#include "Platform.Singletons.h"

namespace vantora::oa {

class TTradeItem;

class THogaHelper {
  friend class TSingleton<THogaHelper>;

 public:
  // The order window reaches the operations through an instance.
  static THogaHelper& Instance() { return TSingleton<THogaHelper>::Instance(); }

  static int32_t HogaUnit(int32_t APrice);
  static int32_t HogaUnit(int32_t APrice, bool /*AIsKospi*/) { return HogaUnit(APrice); }

  // Down (or up) to a tick of the price's own band.
  static int32_t GetNormalizedPrice(int32_t APrice);
  static int32_t GetNormalizedPriceUp(int32_t APrice);
  static int32_t GetNormalizedPriceUp(int32_t APrice, bool /*AIsKospi*/) {
    return GetNormalizedPriceUp(APrice);
  }
  static int32_t GetNormalizedPrice(int32_t APrice, bool AAlignUpper) {
    return AAlignUpper ? GetNormalizedPriceUp(APrice) : GetNormalizedPrice(APrice);
  }
  // |AOffset| steps, each by the tick of the price reached so far; never below 0.
  static int32_t GetPriceByHogaOffset(int32_t APrice, int32_t AOffset);
  static int32_t GetPriceByHogaOffset(int32_t APrice, bool /*AIsKospi*/, int32_t AOffset) {
    return GetPriceByHogaOffset(APrice, AOffset);
  }

  // The plain result kept within the item's upper and lower limits (a limit of 0 is not
  // known yet and limits nothing); without an item the plain result.
  static int32_t GetNormalizedPrice(const std::shared_ptr<TTradeItem>& AItem, int32_t APrice,
                                    bool AAlignUpper);
  static int32_t GetPriceByHogaOffset(const std::shared_ptr<TTradeItem>& AItem, int32_t APrice,
                                      int32_t AOffset);
  // The same with the trade item of the code from the brokerage core's trade items.
  static int32_t GetNormalizedPrice(const std::string& AItemCode, int32_t APrice, bool AAlignUpper);
  static int32_t GetPriceByHogaOffset(const std::string& AItemCode, int32_t APrice,
                                      int32_t AOffset);

 private:
  THogaHelper() = default;
  static int32_t Clamp(const std::shared_ptr<TTradeItem>& AItem, int32_t APrice);
};

}  // namespace vantora::oa
