#pragma once
// One real-time trade print (execution) of a stock on the brokerage side.

#include <boost/describe.hpp>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "OpenApi.Types.h"
#include "Platform.Types.h"

namespace vantora::oa {

// Which side hit.
enum class TCheType : uint8_t { ctNone, ctSell, ctBuy };
BOOST_DESCRIBE_ENUM(TCheType, ctNone, ctSell, ctBuy)

inline constexpr TCaptionTable<TCheType, 3> CheTypeCaptions({"", "매도", "매수"});

struct TCheItem {
  std::string ItemCode;
  std::string ItemName;
  int64_t CurrPrice = 0;
  int64_t StdPrice = 0;
  TDateTime CheTime = 0;
  int64_t Change = 0;
  double ChangeRate = 0;  // percent
  int64_t OpenPrice = 0;
  int64_t HighPrice = 0;
  int64_t LowPrice = 0;
  int64_t ULPrice = 0;  // upper limit
  int64_t DLPrice = 0;  // lower limit
  int64_t CVolume = 0;  // this print's quantity
  int64_t CVolAmt = 0;  // this print's amount
  double CPRate = 0;
  TCheType CheType = TCheType::ctNone;
  int64_t Volume = 0;    // day total
  int64_t TradeAmt = 0;  // day total
  int32_t MarketStatus = 0;
  int32_t DayClosePrice = 0;
  TDateTime LocalTimeStamp = 0;
  bool IsFromTR = false;  // from a query rather than real time

  // Today plus the time of a "hhmmss" (or "hmmss") text or of "hh:mm:ss"; a text that
  // reads as no time gives the current time of day.
  static TDateTime StrToCheTime(std::string_view AText);
  std::string CheTimeText() const;  // "HH:NN:SS"
  std::string_view CheTypeName() const { return CheTypeCaptions[CheType]; }
  void SetMarketStatus(int32_t AValue) { MarketStatus = AValue; }
  void SetDayClosePrice(int64_t AValue) { DayClosePrice = static_cast<int32_t>(AValue); }
  // During the statuses 1 to 5 the current price is the day's close.
  void CheckUpdateDayClosePrice();
  // How far, in percent, the price stands below the day's high; 0 without a high.
  double GetPercntRelativeHighPrice() const;
};
BOOST_DESCRIBE_STRUCT(TCheItem, (),
                      (ItemCode, ItemName, CurrPrice, StdPrice, CheTime, Change, ChangeRate,
                       OpenPrice, HighPrice, LowPrice, ULPrice, DLPrice, CVolume, CVolAmt, CPRate,
                       CheType, Volume, TradeAmt, MarketStatus, DayClosePrice, LocalTimeStamp,
                       IsFromTR))

// A stock's recent executions, in the order the writer delivers them.
struct TCheItemsData {
  std::string StockCode;
  std::vector<TCheItem> Arrays;
};

struct TCloseCheItem {
  std::string ItemCode;
  int32_t CurrPrice = 0;
  int32_t Change = 0;
  double ChangeRate = 0;
  static TCloseCheItem Create(const std::string& AItemCode, int32_t ACurrPrice, int32_t AChange,
                              double AChangeRate) {
    return TCloseCheItem{AItemCode, ACurrPrice, AChange, AChangeRate};
  }
};
BOOST_DESCRIBE_STRUCT(TCloseCheItem, (), (ItemCode, CurrPrice, Change, ChangeRate))

}  // namespace vantora::oa
