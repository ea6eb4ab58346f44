/*
 * Checks the enum helpers and small record types of the trading layer. It tests that each caption
 * table lines up with its enum's values and that values past a table give an empty caption. It
 * also covers which contract types need a price, that the enums stay one byte wide, and how
 * realtime order data splits into buy and sell figures. Finally it checks how order parameters,
 * results and display logs build their texts.
 */
#include <gtest/gtest.h>

#include "OpenApi.Core.Types.h"
#include "OpenApi.Data.CheItems.h"
#include "OpenApi.Events.h"
#include "OpenApi.Libs.Types.h"
#include "OpenApi.Types.h"
#include "Platform.DateTime.h"

namespace vantora::oa {
namespace {

// Collects the caption of every value from 0 to ACount - 1, so each expected list below is in enum
// order.
template <class E, class F>
std::vector<std::string> AllCaptions(size_t ACount, F ACaption) {
  std::vector<std::string> out;
  for (size_t i = 0; i < ACount; ++i) out.emplace_back(ACaption(static_cast<E>(i)));
  return out;
}
using TTexts = std::vector<std::string>;

TEST(TradingTypes, CaptionTablesFollowTheirEnums) {
  // Each list fixes both the count and the order of the enum's values, so a value inserted
  // anywhere shifts every later caption.
  EXPECT_EQ(AllCaptions<TOpenApiType>(4, TOpenApiTypeHelper::Caption),
            (TTexts{"", "유안타", "키움", "교보"}));
  EXPECT_EQ(AllCaptions<TOrderType>(5, TOrderTypeHelper::Caption),
            (TTexts{"", "매도", "매수", "정정", "취소"}));
  EXPECT_EQ(AllCaptions<TOrderContractType>(14, TOrderContractTypeHelper::Caption),
            (TTexts{"지정가", "시장가", "조건부지정가", "최유리지정가", "최우선지정가",
                    "지정가(IOC)", "시장가(IOC)", "최유리(IOC)", "지정가(FOK)", "시장가(FOK)",
                    "최유리(FOK)", "장전시간외", "장후시간외", "시간외단일가"}));
  EXPECT_EQ(AllCaptions<TMoneyType>(2, TMoneyTypeHelper::Caption), (TTexts{"현금", "신용"}));
  EXPECT_EQ(AllCaptions<TVIType>(4, TVITypeHelper::Caption),
            (TTexts{"해제", "정적", "동적", "정적&동적"}));
  // The names table is indexed directly by the event type value.
  EXPECT_EQ(AllCaptions<TOpenApiEventType>(
                8, [](TOpenApiEventType t) { return OpenApiEventTypeNames[t]; }),
            (TTexts{"", "실행", "추가", "수정", "삭제", "BeginUpdate", "EndUpdate", "로컬이벤트"}));
  EXPECT_EQ(AllCaptions<TCheType>(3,
                                  [](TCheType t) {
                                    TCheItem c;
                                    c.CheType = t;
                                    return c.CheTypeName();
                                  }),
            (TTexts{"", "매도", "매수"}));
  // The event carries the name of its own type.
  EXPECT_EQ(TOpenApiEvent<TCheItem>(nullptr, TOpenApiEventType::etDelete, {}).EventTypeName(),
            "삭제");
}

TEST(TradingTypes, ValuesOutsideATableHaveNoCaption) {
  // Order type 5 is one past the five captioned values, contract type 200 is far past its
  // fourteen, and -1 is below zero; all three give an empty caption.
  EXPECT_EQ(TOrderTypeHelper::Caption(static_cast<TOrderType>(5)), "");
  EXPECT_EQ(TOrderContractTypeHelper::Caption(static_cast<TOrderContractType>(200)), "");
  EXPECT_EQ(TOpenApiTypeHelper::Caption(static_cast<TOpenApiType>(-1)), "");
}

TEST(TradingTypes, OnlyPricedContractTypesNeedAPrice) {
  std::vector<TOrderContractType> priced;
  // Only the five listed contract types out of the fourteen need a price.
  for (int i = 0; i < 14; ++i) {
    const auto t = static_cast<TOrderContractType>(i);
    if (TOrderContractTypeHelper::NeedsPrice(t)) priced.push_back(t);
  }
  EXPECT_EQ(priced, (std::vector<TOrderContractType>{
                        TOrderContractType::ctLimit, TOrderContractType::ctLimit_Cond,
                        TOrderContractType::ctLimit_BestOrder, TOrderContractType::ctIOC_Limit,
                        TOrderContractType::ctFOK_Limit}));
}

TEST(TradingTypes, EveryEnumFitsInOneByte) {
  EXPECT_EQ(sizeof(TOrderType), 1u);
  EXPECT_EQ(sizeof(TOrderContractType), 1u);
  EXPECT_EQ(sizeof(TRTOrderStatus), 1u);
  EXPECT_EQ(sizeof(TCheType), 1u);
  EXPECT_EQ(sizeof(THogaLineType), 1u);
  EXPECT_EQ(sizeof(TOpenApiEventType), 1u);
}

TEST(TradingTypes, RealtimeOrderSidesFollowTheOriginalOrderOfAModification) {
  struct TCase {
    TOrderType Type, OrgType;
    int64_t BuyPrice, BuyQty, SellPrice, SellQty;
  };
  // A modification takes its side from OrgOrderType. A cancel, and an order with no type, report 0
  // on both sides.
  const TCase cases[] = {
      {TOrderType::otBuy, TOrderType::otNone, 70000, 10, 0, 0},
      {TOrderType::otSell, TOrderType::otNone, 0, 0, 70000, 10},
      {TOrderType::otModify, TOrderType::otBuy, 70000, 10, 0, 0},
      {TOrderType::otModify, TOrderType::otSell, 0, 0, 70000, 10},
      {TOrderType::otCancel, TOrderType::otBuy, 0, 0, 0, 0},
      {TOrderType::otNone, TOrderType::otNone, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    TRTOrderData d;
    d.OrderType = c.Type;
    d.OrgOrderType = c.OrgType;
    d.ChePrice = 70000;
    d.CheQty = 10;
    // Tags any failure with a number built from both types, so the cases can be told apart in the
    // output.
    SCOPED_TRACE(static_cast<int>(c.Type) * 10 + static_cast<int>(c.OrgType));
    EXPECT_EQ(d.BuyChePrice(), c.BuyPrice);
    EXPECT_EQ(d.BuyCheQty(), c.BuyQty);
    EXPECT_EQ(d.SellChePrice(), c.SellPrice);
    EXPECT_EQ(d.SellCheQty(), c.SellQty);
  }
}

TEST(TradingTypes, OrderRecordTexts) {
  // LoanDateText renders the loan date as yyyymmdd and gives an empty text once the date is 0.
  TOrderParams p = TOrderParams::Create("005930", "삼성전자", TOrderType::otBuy,
                                        TOrderContractType::ctLimit, 70000, 10, TOrderType::otNone,
                                        0, false, TMoneyType::mCredit, EncodeDate(2026, 3, 5), "");
  EXPECT_EQ(p.LoanDateText(), "20260305");
  EXPECT_EQ(p.OrderQty, 10);
  p.LoanDate = 0;
  EXPECT_EQ(p.LoanDateText(), "");

  // A failed result joins its message and detail with one space; a successful result shows the
  // message alone.
  TOrderResult r{false, 0, "주문 거부", "잔고 부족", ""};
  EXPECT_EQ(r.GetText(), "주문 거부 잔고 부족");
  r.Success = true;
  EXPECT_EQ(r.GetText(), "주문 거부");

  // FinalMsg uses the first text and falls back to the third when the first is empty.
  EXPECT_EQ(TDisplayLog::Create("로그인", true, "").FinalMsg(), "로그인");
  EXPECT_EQ(TDisplayLog::Create("", true, "오류").FinalMsg(), "오류");
}

}  // namespace
}  // namespace vantora::oa
