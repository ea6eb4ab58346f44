#include "OpenApi.Core.Demo.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "Client.MySettings.h"
#include "Data.StockItems.h"
#include "OpenApi.Utils.HogaHelper.h"

namespace vantora::oa {

TDemoOpenApiCore::TDemoOpenApiCore(const std::string& AAcctPwd)
    : TStandInOpenApiCore(TOpenApiType::oatYuanta) {
  SimulateOrders = true;
  if (const auto account = AddAccount(DemoAcctNo, "모의계좌"))
    account->AcctNoForDisp = DemoAcctNoForDisp;
  AccountPasswords[DemoAcctNo] = AAcctPwd;
  TOpenApiLibData::Instance().SetDepositInfo(TDepositInfo::Create(DemoCashAmt, DemoCashAmt));
  ConnStatus = TConnOpenApiStatus::oasConnected;
}

bool TDemoOpenApiCore::MakeTradeItem(const std::string& AItemCode) {
  const TStockItemPtr stock = TStockItems::Instance().Find(AItemCode);
  if (!stock) return false;
  const TStockData& d = stock->StockData();
  const TCandle& c = d.Candle();
  const int32_t stdPrice = d.SP > 0 ? d.SP : c.C;
  const int32_t price = THogaHelper::GetNormalizedPrice(c.C > 0 ? c.C : stdPrice);
  if (price <= 0 || stdPrice <= 0) return false;
  const int32_t ul = d.UP > 0 ? d.UP : THogaHelper::GetNormalizedPrice(stdPrice * 13 / 10);
  const int32_t dl = d.DP > 0 ? d.DP : THogaHelper::GetNormalizedPriceUp(stdPrice * 7 / 10);
  auto item = AddTradeItem(AItemCode, stock->StockName(), price, ul, dl);
  if (!item) return false;
  item->StdPrice = stdPrice;
  item->PrevClosePrice = stdPrice;
  item->Change = price - stdPrice;
  item->ChangeRate = stdPrice > 0 ? (price - stdPrice) * 100.0 / stdPrice : 0;
  item->OpenPrice = c.O > 0 ? c.O : price;
  item->HighPrice = c.H > 0 ? c.H : price;
  item->LowPrice = c.L > 0 ? c.L : price;
  item->TradeVol = static_cast<int64_t>(c.V);
  item->MarketType =
      d.MT == vantora::TMarketType::mtKOSDAQ ? TMarketType::mtKosdaq : TMarketType::mtKospi;
  TCheItem che = item->CheItem();
  item->UpdateCheItem(che);
  che.ItemCode = AItemCode;
  che.ItemName = item->Name;
  che.IsFromTR = true;
  item->SetCheItem(che);

  TStandInBook book;
  int32_t ask = LimitedPriceByHogaOffset(item, price, 1);
  int32_t bid = price;
  for (int i = 0; i < THogaMan::Instance().MaxHogaLines(); ++i) {
    book.Sells.push_back({ask, 0, 100 + 37 * i, 0});
    book.Buys.push_back({bid, 0, 120 + 41 * i, 0});
    const int32_t nextAsk = LimitedPriceByHogaOffset(item, ask, 1);
    const int32_t nextBid = LimitedPriceByHogaOffset(item, bid, -1);
    // The limits end the book.
    if (nextAsk == ask || nextBid == bid) break;
    ask = nextAsk;
    bid = nextBid;
  }
  book.IsFromTR = true;
  WriteBook(AItemCode, book);
  PostTradeItem(AItemCode);
  return true;
}

void TDemoOpenApiCore::RequestItemData(uint8_t AKind, const std::string& AItemCode,
                                       int32_t AExtra) {
  TStandInOpenApiCore::RequestItemData(AKind, AItemCode, AExtra);
  if (AKind != 0 || AItemCode.empty()) return;
  if (TradeItems->Find(AItemCode)) {
    PostTradeItem(AItemCode);
    PostHogaLines(AItemCode);
    return;
  }
  MakeTradeItem(AItemCode);
}

bool InstallDemoOpenApiCoreIfWanted() {
  if (dynamic_cast<TDemoOpenApiCore*>(&OpenApiCore())) return true;
  const TMySettings& s = TMySettings::Instance();
  if (!s.OrvaneTradingDemo()) return false;
  // A broker's own core stays.
  if (OpenApiCore().OpenApiType != TOpenApiType::oatNone) return false;
  SetOpenApiCore(std::make_shared<TDemoOpenApiCore>(s.OrvaneTradingDemoPwd()));
  return true;
}

}  // namespace vantora::oa
