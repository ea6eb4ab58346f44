/*
 * Builds each command's JSON frame and hands it to the transport. Most members pass a command
 * number and a data array to SendCmdFrame, which a transport may override. The rest build a
 * finished frame with a TMyProtocolsEx helper and call SendFrame directly, which skips that
 * override. Members that read process-wide stores (the stock master, the screening lists) take
 * their data at call time. Some test FamilyConnected first, while others leave dropping to the
 * transport.
 */
#include "Protocols.CmdSender.h"

#include "Data.Items.Market.h"
#include "Data.Items.Rank.h"
#include "Data.SPItems.h"
#include "Data.SPLogicItems.h"
#include "Data.StockItems.h"
#include "Data.StockTheme.h"
#include "Data.VPLogicItems.h"
#include "Protocols.h"

namespace vantora {

using P = TMyProtocolsEx;

// Default framing: NewCmdJA wraps the command number and the moved-in data into one array, and
// then the sink sends it.
void TCmdSenderFamily::SendCmdFrame(int32_t ACmd, json::array ADataJA) {
  SendFrame(P::NewCmdJA(ACmd, std::move(ADataJA)));
}

void TCmdSenderFamily::SendReqStockItems() { SendCmdFrame(cmd::ReqStockItems, {}); }
// The pointer goes to NewCmdStockItems unchecked; a null store there becomes an empty data list.
void TCmdSenderFamily::SendStockItems(const TStockItems* AItems) {
  if (!FamilyConnected()) return;
  SendFrame(P::NewCmdStockItems(AItems));
}

void TCmdSenderFamily::SendStockItemChange(TItemChangeType AChangeType, const TStockItem* AItem) {
  if (!FamilyConnected() || !AItem) return;
  SendFrame(P::NewCmdStockItemChange(AChangeType, *AItem));
}

void TCmdSenderFamily::SendReqStockItemsSimple() { SendCmdFrame(cmd::ReqStockItemsSimple, {}); }
// Looks the code up in the stock master. The callback runs only for a known stock, so an unknown
// code sends nothing. When the base price SP is above zero the data is [code, candle time];
// otherwise it is [code].
void TCmdSenderFamily::SendReqStockItemSimple(std::string_view AStockCode) {
  TStockItems::Instance().IterateItem(std::string(AStockCode), [&](const TStockItemPtr& AItem) {
    json::array data{AStockCode};
    if (AItem->StockData().SP > 0) data.emplace_back(AItem->Candle().T);
    SendCmdFrame(cmd::ReqStockItemSimple, std::move(data));
  });
}

void TCmdSenderFamily::SendReqSPItems() { SendCmdFrame(cmd::ReqSPItems, {}); }

// Both the store pointer and the connection are checked before the frame is built.
void TCmdSenderFamily::SendSPItems(const TSPItems* AItems) {
  if (!FamilyConnected() || !AItems) return;
  SendFrame(P::NewCmdSPItems(*AItems));
}

void TCmdSenderFamily::SendSPItemChange(TItemChangeType AChangeType, const TSPItem* AItem) {
  if (!FamilyConnected() || !AItem) return;
  SendFrame(P::NewCmdSPItemChange(AChangeType, *AItem));
}

// Unlike SendSPItemChange, there is no connection test here; only a null item stops it.
void TCmdSenderFamily::SendChannelSPItemChange(TItemChangeType AChangeType, const TSPItem* AItem) {
  if (!AItem) return;
  SendFrame(P::NewCmdChannelSPItemChange(AChangeType, *AItem));
}

void TCmdSenderFamily::SendNetCheData(const TNetCheData& ANetCheData) {
  if (!FamilyConnected()) return;
  SendFrame(P::NewCmdCheData(ANetCheData));
}

// No connection test: a request made while the link is down is dropped by the transport's sink.
void TCmdSenderFamily::SendReqDayCandles(std::string_view AStockCode) {
  SendFrame(P::NewCmdDayCandlesReq(AStockCode));
}

void TCmdSenderFamily::SendReqDayCandlesMini(std::string_view AStockCode, int32_t ACandleCount) {
  SendFrame(P::NewCmdDayCandleMiniReq(AStockCode, ACandleCount));
}

void TCmdSenderFamily::SendReqDayMAItems() { SendCmdFrame(cmd::ReqDayMAItems, {}); }

// Guarded by the connection, while the full day-candle requests above are not.
void TCmdSenderFamily::SendReqPredDayCandle(std::string_view AStockCode) {
  if (!FamilyConnected()) return;
  SendFrame(P::NewCmdPrevDayCandleReq(AStockCode));
}

void TCmdSenderFamily::SendReqPrevDayCandles() { SendCmdFrame(cmd::ReqPrevDayCandles, {}); }
// The data array nests the item's own array: [code, [finance fields]].
void TCmdSenderFamily::SendFinanceData(std::string_view AStockCode,
                                       const TFinanceData& AFinanceData) {
  SendCmdFrame(cmd::FinanceData, json::array{AStockCode, AFinanceData.ToJA()});
}

void TCmdSenderFamily::SendStockFinanceData(std::string_view AStockCode,
                                            const TStockFinanceData& AStockFinanceData) {
  SendCmdFrame(cmd::StockFinanceData, json::array{AStockCode, AStockFinanceData.ToJA()});
}

void TCmdSenderFamily::SendStockSPItemUpdate(std::string_view AStockCode, const TSPData& ASPItem) {
  SendCmdFrame(cmd::StockSPItemUpdate, json::array{AStockCode, ASPItem.ToJA()});
}

void TCmdSenderFamily::SendReqWhiteCL() { SendCmdFrame(cmd::ReqWhiteCL, {}); }
void TCmdSenderFamily::SendReqBlackList() { SendCmdFrame(cmd::ReqBlackList, {}); }
void TCmdSenderFamily::SendReqSPLogicItems() { SendCmdFrame(cmd::ReqSPLogicItems, {}); }
void TCmdSenderFamily::SendReqVPLogicItems() { SendCmdFrame(cmd::ReqVPLogicItems, {}); }
void TCmdSenderFamily::SendReqMarketStatusData() { SendCmdFrame(cmd::ReqMarketStatusData, {}); }

// The status object's array is the whole data array, not nested under a code.
void TCmdSenderFamily::SendMarketStatusData(const TMarketStatusData& AMarketStatusData) {
  SendCmdFrame(cmd::MarketStatusData, AMarketStatusData.ToJA());
}

void TCmdSenderFamily::SendClearData() { SendCmdFrame(cmd::ClearData, {}); }

void TCmdSenderFamily::SendReqDataItems(int32_t ADataId, int32_t AMaxCount) {
  SendCmdFrame(cmd::ReqDataItems, json::array{ADataId, AMaxCount});
}

// Shorthand for SendReqDataItems with the daily supply/demand data id.
void TCmdSenderFamily::SendReqDailySPItems(int32_t AMaxCount) {
  SendReqDataItems(DailySPDataId, AMaxCount);
}

// UpdateDataItemsJA fills the empty array from the id and the moved data, and the result becomes
// the command's data.
void TCmdSenderFamily::SendDataItems(int32_t ADataId, json::array ADataJA) {
  json::array data;
  P::UpdateDataItemsJA(&data, ADataId, std::move(ADataJA));
  SendCmdFrame(cmd::DataItems, std::move(data));
}

void TCmdSenderFamily::SendReqDataItem(int32_t ADataId, std::string_view AItemId, int32_t AExtraI) {
  SendCmdFrame(cmd::ReqDataItem, json::array{ADataId, AItemId, AExtraI});
}

// Takes a snapshot of the master and sends one request per stock, with ExtraI 1 only at the last
// index. With three stocks the flags run 0, 0, 1. An empty master sends no request at all, and so
// no last mark either.
void TCmdSenderFamily::SendReqDailySPItemAll() {
  const auto stocks = TStockItems::Instance().ToArray();
  for (size_t i = 0; i < stocks.size(); ++i)
    SendReqDataItem(DailySPDataId, stocks[i]->StockCode(), i + 1 == stocks.size() ? 1 : 0);
}

// Same pattern as SendDataItems, with the item id and change type also folded in by
// UpdateDataItemChangeJA.
void TCmdSenderFamily::SendDataItemChange(int32_t ADataId, std::string_view AItemId,
                                          TItemChangeType AChangeType, json::array ADataJA) {
  json::array data;
  P::UpdateDataItemChangeJA(&data, ADataId, AItemId, AChangeType, std::move(ADataJA));
  SendCmdFrame(cmd::DataItemChange, std::move(data));
}

void TCmdSenderFamily::SendReqStockThemes() { SendCmdFrame(cmd::ReqStockThemes, {}); }
// No connection test and no null test here; NewCmdStockThemes is given the pointer as it is.
void TCmdSenderFamily::SendStockThemes(const TStockThemesCore* AStockThemesCore) {
  SendFrame(P::NewCmdStockThemes(AStockThemesCore));
}

// The whole list is serialised from the store at call time, and nothing is sent while
// disconnected.
void TCmdSenderFamily::SendSPLogicItems() {
  if (!FamilyConnected()) return;
  SendFrame(P::NewCmdSPLogicItems(TSPLogicItems::Instance().ToJA()));
}
// The item is serialised through the store's ItemToJA, so the store decides the array layout. A
// null item sends nothing, and the connection is not tested.
void TCmdSenderFamily::SendSPLogicItemChange(std::string_view AStockCode,
                                             TItemChangeType AChangeType,
                                             const TSPLogicData* AItem) {
  if (!AItem) return;
  SendFrame(P::NewCmdSPLogicItemChange(AStockCode, AChangeType,
                                       TSPLogicItems::Instance().ItemToJA(*AItem)));
}
void TCmdSenderFamily::SendVPLogicItems() {
  if (!FamilyConnected()) return;
  SendFrame(P::NewCmdVPLogicItems(TVPLogicItems::Instance().ToJA()));
}
void TCmdSenderFamily::SendVPLogicItemChange(std::string_view AStockCode,
                                             TItemChangeType AChangeType,
                                             const TVPLogicData* AItem) {
  if (!AItem) return;
  SendFrame(P::NewCmdVPLogicItemChange(AStockCode, AChangeType,
                                       TVPLogicItems::Instance().ItemToJA(*AItem)));
}
// Unlike the SP and VP lists, the rank lists go through SendCmdFrame, so whatever a transport adds
// to command frames applies to them.
void TCmdSenderFamily::SendCRRankLogicItems() {
  if (!FamilyConnected()) return;
  SendCmdFrame(cmd::CRRankLogicItems, TCRRankLogicItems::Instance().ToJA());
}
void TCmdSenderFamily::SendCRRankLogicItemChange(std::string_view AStockCode,
                                                 TItemChangeType AChangeType,
                                                 const TCRRankLogicData* AItem) {
  if (!AItem) return;
  SendFrame(P::NewCmdCRRankLogicItemChange(AStockCode, AChangeType,
                                           TCRRankLogicItems::Instance().ItemToJA(*AItem)));
}
void TCmdSenderFamily::SendVolRankLogicItems() {
  if (!FamilyConnected()) return;
  SendCmdFrame(cmd::VolRankLogicItems, TVolRankLogicItems::Instance().ToJA());
}
void TCmdSenderFamily::SendVolRankLogicItemChange(std::string_view AStockCode,
                                                  TItemChangeType AChangeType,
                                                  const TVolRankLogicData* AItem) {
  if (!AItem) return;
  SendFrame(P::NewCmdVolRankLogicItemChange(AStockCode, AChangeType,
                                            TVolRankLogicItems::Instance().ItemToJA(*AItem)));
}

void TCmdSenderFamily::SendReqCRRankLogicItems() { SendCmdFrame(cmd::ReqCRRankLogicItems, {}); }
void TCmdSenderFamily::SendReqVolRankLogicItems() { SendCmdFrame(cmd::ReqVolRankLogicItems, {}); }

// UpdateValueChange lays out the item id, the value id and the data in the new array.
void TCmdSenderFamily::SendValueChange(std::string_view AItemId, int32_t AValueId,
                                       json::array ADataJA) {
  json::array data;
  P::UpdateValueChange(&data, AItemId, AValueId, std::move(ADataJA));
  SendCmdFrame(cmd::ValueChange, std::move(data));
}

void TCmdSenderFamily::SendEchoTest(std::string_view AText, int32_t AReqLen) {
  SendCmdFrame(cmd::EchoTest, json::array{AText, AReqLen});
}

void TCmdSenderFamily::SendTermiateApp(std::string_view AMsg) {
  SendCmdFrame(cmd::TerminateApp, json::array{AMsg});
}

void TCmdSenderFamily::SendReqStockItemsCompact() { SendCmdFrame(cmd::ReqStockItemsCompact, {}); }

void TCmdSenderFamily::SendUpdateStockItemStdPrice(std::string_view AStockCode, int32_t AStdPrice) {
  SendCmdFrame(cmd::UpdateStockItemStdPrice, json::array{AStockCode, AStdPrice});
}

void TCmdSenderFamily::SendLoginReq(const TLoginReqWS& ALoginReq) {
  SendCmdFrame(cmd::LoginReq, ALoginReq.ToJA());
}

// The local time travels as text formatted by DateTimeText.
void TCmdSenderFamily::SendReqTime(TDateTime ALocalDT) {
  SendCmdFrame(cmd::ReqTime, json::array{P::DateTimeText(ALocalDT)});
}

void TCmdSenderFamily::SendReqMarketTimeType() { SendCmdFrame(cmd::ReqMarketTimeType, {}); }

// The market time type is sent as its integer value, followed by the time data's array.
void TCmdSenderFamily::SendReqMarketTimeTypeUpdate(TMarketTimeType AMarketTimeType,
                                                   const TMarketTimeData& AMarketTimeData) {
  SendCmdFrame(cmd::ReqMarketTimeTypeUpdate,
               json::array{static_cast<int32_t>(AMarketTimeType), AMarketTimeData.ToJA()});
}

void TCmdSenderFamily::SendLogout(std::string_view AUserId) {
  SendCmdFrame(cmd::Logout, json::array{AUserId});
}

}  // namespace vantora
