#pragma once
// The brokerage interface kinds the client can drive, and the small value types of the
// brokerage side with their Korean captions.

#include <algorithm>
#include <array>
#include <boost/describe/enum.hpp>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "Platform.Text.h"

namespace vantora {

enum class TOpenApiType { oatNone = 0, oatYuanta = 1, oatKiwoom = 2, oatKyobo = 3 };
BOOST_DESCRIBE_ENUM(TOpenApiType, oatNone, oatYuanta, oatKiwoom, oatKyobo)

// The brokerage side repeats enum names of the market records (TMarketType) and of the
// broker bridge (TOrderType), so its own types live in this namespace.
namespace oa {

// The text without leading and trailing blanks and control characters.
inline std::string TrimBlanks(std::string_view AText) { return text::Trim(AText); }

// A caption table indexed by its enum; a value outside the table reads as "".
template <class E, size_t N>
class TCaptionTable {
 public:
  constexpr explicit TCaptionTable(std::array<std::string_view, N> ATexts) : FTexts(ATexts) {}
  constexpr std::string_view operator[](E AValue) const {
    const auto i = static_cast<size_t>(static_cast<std::underlying_type_t<E>>(AValue));
    return i < N ? FTexts[i] : std::string_view();
  }
  static constexpr size_t Count() { return N; }

 private:
  std::array<std::string_view, N> FTexts;
};

enum class TMarketType : uint8_t { mtNone, mtKospi, mtKosdaq, mtETF, mtKonex };
BOOST_DESCRIBE_ENUM(TMarketType, mtNone, mtKospi, mtKosdaq, mtETF, mtKonex)

enum class TOrderType : uint8_t { otNone, otSell, otBuy, otModify, otCancel };
BOOST_DESCRIBE_ENUM(TOrderType, otNone, otSell, otBuy, otModify, otCancel)

enum class TOrderContractType : uint8_t {
  ctLimit,
  ctMarket,
  ctLimit_Cond,
  ctLimit_Market,
  ctLimit_BestOrder,
  ctIOC_Limit,
  ctIOC_Market,
  ctIOC_Limit_Market,
  ctFOK_Limit,
  ctFOK_Market,
  ctFOK_Limit_Market,
  ctBeforeOpened,
  ctAfterClosed1,
  ctAfterClosed2
};
BOOST_DESCRIBE_ENUM(TOrderContractType, ctLimit, ctMarket, ctLimit_Cond, ctLimit_Market,
                    ctLimit_BestOrder, ctIOC_Limit, ctIOC_Market, ctIOC_Limit_Market, ctFOK_Limit,
                    ctFOK_Market, ctFOK_Limit_Market, ctBeforeOpened, ctAfterClosed1,
                    ctAfterClosed2)

enum class TUserType : uint8_t { utNone, utFollower, utTrader };
BOOST_DESCRIBE_ENUM(TUserType, utNone, utFollower, utTrader)

// rosChekeyol: the order has been (partly) executed.
enum class TRTOrderStatus : uint8_t { rosRequest, rosConfirm, rosChekeyol };
BOOST_DESCRIBE_ENUM(TRTOrderStatus, rosRequest, rosConfirm, rosChekeyol)

enum class TMoneyType : uint8_t { mCash, mCredit };
BOOST_DESCRIBE_ENUM(TMoneyType, mCash, mCredit)

enum class TConnOpenApiStatus : uint8_t { oasDisconnected, oasConnected };
BOOST_DESCRIBE_ENUM(TConnOpenApiStatus, oasDisconnected, oasConnected)

inline constexpr TCaptionTable<TOpenApiType, 4> OpenApiTypeCaptions({"", "유안타", "키움", "교보"});
inline constexpr TCaptionTable<TOrderType, 5> OrderTypeCaptions({"", "매도", "매수", "정정",
                                                                 "취소"});
inline constexpr TCaptionTable<TOrderContractType, 14> OrderContractTypeCaptions(
    {"지정가", "시장가", "조건부지정가", "최유리지정가", "최우선지정가", "지정가(IOC)",
     "시장가(IOC)", "최유리(IOC)", "지정가(FOK)", "시장가(FOK)", "최유리(FOK)", "장전시간외",
     "장후시간외", "시간외단일가"});
inline constexpr TCaptionTable<TMoneyType, 2> MoneyTypeCaptions({"현금", "신용"});

struct TOpenApiTypeHelper {
  static std::string_view Caption(TOpenApiType AValue) { return OpenApiTypeCaptions[AValue]; }
};
struct TOrderTypeHelper {
  static std::string_view Caption(TOrderType AValue) { return OrderTypeCaptions[AValue]; }
};
struct TOrderContractTypeHelper {
  static std::string_view Caption(TOrderContractType AValue) {
    return OrderContractTypeCaptions[AValue];
  }
  // Whether an order of this kind carries a price (the order window's price entry).
  static constexpr bool NeedsPrice(TOrderContractType AValue) {
    switch (AValue) {
      case TOrderContractType::ctLimit:
      case TOrderContractType::ctLimit_Cond:
      case TOrderContractType::ctLimit_BestOrder:
      case TOrderContractType::ctIOC_Limit:
      case TOrderContractType::ctFOK_Limit:
        return true;
      default:
        return false;
    }
  }
};
struct TMoneyTypeHelper {
  static std::string_view Caption(TMoneyType AValue) { return MoneyTypeCaptions[AValue]; }
};

}  // namespace oa
}  // namespace vantora
