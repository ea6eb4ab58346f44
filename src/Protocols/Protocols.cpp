/*
 * Builds the JSON-array frames of the market-data protocol as static helpers of TMyProtocolsEx. A
 * channel identifier is a short prefix, a separator and a stock code or user key. Update helpers
 * append fields in a fixed order to a caller's array and do nothing when that pointer is null.
 * NewCmd builders assemble a data array and wrap it with NewCmdJA for a direct command, or with
 * NewCmdChannelPublishJA for a publication on a channel. Builders returning std::optional give
 * std::nullopt for a null candle or item pointer, and timestamps are sent as UTC ISO text.
 */
#include "Protocols.h"

#include "Data.DayMA.h"
#include "Data.SPItems.h"
#include "Data.StockItems.h"
#include "Data.StockTheme.h"

#include <algorithm>

#include "Platform.DateTime.h"
#include "Platform.Format.h"

namespace vantora {

namespace {

// The enum passes through uint8_t before int64_t, so only its low byte reaches the frame; an
// underlying value of 258 would be sent as 2.
json::value ChangeTypeValue(TItemChangeType AChangeType) {
  return static_cast<int64_t>(static_cast<uint8_t>(AChangeType));
}

// The shared three-element layout [stock code, change type, item] for SP, VP, CR-rank and vol-rank
// logic changes; the item array is moved in.
json::array LogicItemChange(std::string_view AStockCode, TItemChangeType AChangeType,
                            json::array AItemJA) {
  json::array r;
  r.reserve(3);
  r.emplace_back(AStockCode);
  r.push_back(ChangeTypeValue(AChangeType));
  r.emplace_back(std::move(AItemJA));
  return r;
}

}  // namespace

// The result runs prefix, separator, name, although the separator is the last parameter:
// ChannelId("FC", "XYZ", "|") gives "FC|XYZ".
std::string TMyProtocolsEx::ChannelId(std::string_view APrefix, std::string_view AName,
                                      std::string_view ASep) {
  return Format("%s%s%s", {APrefix, ASep, AName});
}

// The per-stock channels with "|" are FC, SC, DA, NH, PC and RS, each followed by the stock code.
std::string TMyProtocolsEx::ChannelIdFastCheData(std::string_view AStockCode) {
  return ChannelId("FC", AStockCode, "|");
}
std::string TMyProtocolsEx::ChannelIdSlowCheData(std::string_view AStockCode) {
  return ChannelId("SC", AStockCode, "|");
}
std::string TMyProtocolsEx::ChannelIdDayMA(std::string_view AStockCode) {
  return ChannelId("DA", AStockCode, "|");
}
std::string TMyProtocolsEx::ChannelIdNewHighPriceData(std::string_view AStockCode) {
  return ChannelId("NH", AStockCode, "|");
}
std::string TMyProtocolsEx::ChannelIdPrevDayCandle(std::string_view AStockCode) {
  return ChannelId("PC", AStockCode, "|");
}
std::string TMyProtocolsEx::ChannelIdRealtimeStock(std::string_view AStockCode) {
  return ChannelId("RS", AStockCode, "|");
}
// The SP, SD and ECH channels use "/" as separator, so they read like "SP/XYZ" rather than
// "FC|XYZ".
std::string TMyProtocolsEx::ChannelIdSPDetail(std::string_view AStockCode) {
  return ChannelId("SP", AStockCode, "/");
}
std::string TMyProtocolsEx::ChannelIdDailySP(std::string_view AStockCode) {
  return ChannelId("SD", AStockCode, "/");
}
std::string TMyProtocolsEx::ChannelIdExtChart(std::string_view AStockCode) {
  return ChannelId("ECH", AStockCode, "/");
}
// The user key is user id, underscore, device type name: ("u1", "ios") gives "UID|u1_ios".
std::string TMyProtocolsEx::ChannelIdUserId(std::string_view AUserId,
                                            std::string_view ADeviceTypeName) {
  return ChannelId("UID", std::string(AUserId) + "_" + std::string(ADeviceTypeName), "|");
}

// Converts local time to UTC before formatting, so every timestamp in a frame is UTC whatever the
// local zone.
std::string TMyProtocolsEx::DateTimeText(TDateTime ALocal) {
  return DateTimeToIsoText(LocalToUTC(ALocal));
}

// Appends [data id, items]; anything already in the array stays in front.
void TMyProtocolsEx::UpdateDataItemsJA(json::array* ABaseJA, int32_t ADataId,
                                       json::array AItemsJA) {
  if (!ABaseJA) return;
  ABaseJA->emplace_back(ADataId);
  ABaseJA->emplace_back(std::move(AItemsJA));
}

// Appends [data id, item id, item, extra] in that order.
void TMyProtocolsEx::UpdateDataItemJA(json::array* ABaseJA, int32_t ADataId,
                                      std::string_view AItemId, json::array AItemJA,
                                      int32_t AExtraI) {
  if (!ABaseJA) return;
  ABaseJA->emplace_back(ADataId);
  ABaseJA->emplace_back(AItemId);
  ABaseJA->emplace_back(std::move(AItemJA));
  ABaseJA->emplace_back(AExtraI);
}

// Appends [data id, item id, change type, item], with the change type coded through
// ChangeTypeValue.
void TMyProtocolsEx::UpdateDataItemChangeJA(json::array* ABaseJA, int32_t ADataId,
                                            std::string_view AItemId, TItemChangeType AChangeType,
                                            json::array AItemJA) {
  if (!ABaseJA) return;
  ABaseJA->emplace_back(ADataId);
  ABaseJA->emplace_back(AItemId);
  ABaseJA->push_back(ChangeTypeValue(AChangeType));
  ABaseJA->emplace_back(std::move(AItemJA));
}

// Needs both arrays. The data array is copied, because it is taken by const pointer.
void TMyProtocolsEx::UpdateStockSPItemUpdate(json::array* ABaseJA, std::string_view AStockCode,
                                             const json::array* ADataJA) {
  if (!ABaseJA || !ADataJA) return;
  ABaseJA->emplace_back(AStockCode);
  ABaseJA->emplace_back(*ADataJA);
}

// Flattens the three logic-change fields into the base array instead of nesting them as one
// element.
void TMyProtocolsEx::UpdateSPLogicItemChange(json::array* ABaseJA, std::string_view AStockCode,
                                             TItemChangeType AChangeType, json::array AItemJA) {
  if (!ABaseJA) return;
  for (auto& v : LogicItemChange(AStockCode, AChangeType, std::move(AItemJA)))
    ABaseJA->push_back(std::move(v));
}

// VP, CR-rank and vol-rank changes all reuse the SP layout.
void TMyProtocolsEx::UpdateVPLogicItemChange(json::array* ABaseJA, std::string_view AStockCode,
                                             TItemChangeType AChangeType, json::array AItemJA) {
  UpdateSPLogicItemChange(ABaseJA, AStockCode, AChangeType, std::move(AItemJA));
}

void TMyProtocolsEx::UpdateCRRankLogicItemChange(json::array* ABaseJA, std::string_view AStockCode,
                                                 TItemChangeType AChangeType, json::array AItemJA) {
  UpdateSPLogicItemChange(ABaseJA, AStockCode, AChangeType, std::move(AItemJA));
}

void TMyProtocolsEx::UpdateVolRankLogicItemChange(json::array* ABaseJA, std::string_view AStockCode,
                                                  TItemChangeType AChangeType,
                                                  json::array AItemJA) {
  UpdateSPLogicItemChange(ABaseJA, AStockCode, AChangeType, std::move(AItemJA));
}

// Appends [item id, value id, data].
void TMyProtocolsEx::UpdateValueChange(json::array* ABaseJA, std::string_view AItemId,
                                       int32_t AValueId, json::array ADataJA) {
  if (!ABaseJA) return;
  ABaseJA->emplace_back(AItemId);
  ABaseJA->emplace_back(AValueId);
  ABaseJA->emplace_back(std::move(ADataJA));
}

// A null pointer gives an empty array, so callers always have a data array to send.
json::array TMyProtocolsEx::CloneDataJA(const json::array* ADataJA) {
  return ADataJA ? json::array(*ADataJA) : json::array();
}

// Appends [time type as int, sender time as UTC ISO text, time data] and returns the same array
// for chaining.
json::array& TMyProtocolsEx::UpdateMarketTimeType(json::array& ADataJA,
                                                  TMarketTimeType AMarketTimeType,
                                                  TDateTime ASenderTime,
                                                  const TMarketTimeData& AMarketTimeData) {
  ADataJA.emplace_back(static_cast<int32_t>(AMarketTimeType));
  ADataJA.emplace_back(DateTimeText(ASenderTime));
  ADataJA.emplace_back(AMarketTimeData.ToJA());
  return ADataJA;
}

json::array TMyProtocolsEx::NewCmdCheData(const TNetCheData& ANetCheData) {
  return NewCmdJA(cmd::CheData, ANetCheData.ToJA());
}
json::array TMyProtocolsEx::NewCmdChannelCheData(std::string_view AChannelId,
                                                 const TNetCheData& ANetCheData) {
  return NewCmdChannelPublishJA(AChannelId, cmd::CheData, ANetCheData.ToJA());
}
// The channel comes from the stock code held in SC; for example, SC "XYZ" publishes on "FC|XYZ".
json::array TMyProtocolsEx::NewCmdChannelFastCheData(const TNetCheData& ANetCheData) {
  return NewCmdChannelCheData(ChannelIdFastCheData(ANetCheData.SC), ANetCheData);
}
json::array TMyProtocolsEx::NewCmdChannelSlowCheData(const TNetCheData& ANetCheData) {
  return NewCmdChannelCheData(ChannelIdSlowCheData(ANetCheData.SC), ANetCheData);
}
// The two "2" forms publish on one fixed channel from ChannelIdFastCheData2 or
// ChannelIdSlowCheData2 instead of a per-stock channel.
json::array TMyProtocolsEx::NewCmdChannelFastCheData2(const TNetCheData& ANetCheData) {
  return NewCmdChannelCheData(ChannelIdFastCheData2(), ANetCheData);
}
json::array TMyProtocolsEx::NewCmdChannelSlowCheData2(const TNetCheData& ANetCheData) {
  return NewCmdChannelCheData(ChannelIdSlowCheData2(), ANetCheData);
}

std::optional<json::array> TMyProtocolsEx::NewCmdDayCandle(std::string_view AStockCode,
                                                           const TDayCandle* ADayCandle) {
  // A null candle gives std::nullopt, so the caller can skip sending.
  if (!ADayCandle) return std::nullopt;
  // Payload is [code, chart candle].
  return NewCmdJA(cmd::DayCandle, json::array{AStockCode, ADayCandle->ToChartJA()});
}

std::optional<json::array> TMyProtocolsEx::NewCmdDayCandles(
    std::string_view AStockCode, const std::vector<std::shared_ptr<TDayCandle>>* ADayCandleList,
    int32_t AMaxCount) {
  if (!ADayCandleList) return std::nullopt;
  const auto n = static_cast<int64_t>(ADayCandleList->size());
  // Keeps only the newest AMaxCount candles from the end of the list, and a negative count is
  // treated as zero. With 10 candles, AMaxCount 3 gives first 7 and candles 7 to 9; 20 gives first
  // 0 and all 10; -1 gives first 10 and an empty list.
  const int64_t first = std::max<int64_t>(0, n - std::max(0, AMaxCount));
  json::array list;
  list.reserve(static_cast<size_t>(n - first));
  for (int64_t i = first; i < n; ++i) {
    const auto& c = (*ADayCandleList)[static_cast<size_t>(i)];
    // A null candle pointer becomes an empty array, so positions in the list stay aligned with the
    // source.
    list.emplace_back(c ? c->ToChartJA() : json::array());
  }
  return NewCmdJA(cmd::DayCandles, json::array{AStockCode, std::move(list)});
}

std::optional<json::array> TMyProtocolsEx::NewCmdPrevDayCandle(std::string_view AStockCode,
                                                               const TDayCandle* ADayCandle,
                                                               int32_t AStdPrice) {
  if (!ADayCandle) return std::nullopt;
  // The payload adds the standard price as a third element after the code and the chart candle.
  return NewCmdJA(cmd::PrevDayCandle, json::array{AStockCode, ADayCandle->ToChartJA(), AStdPrice});
}

json::array TMyProtocolsEx::NewCmdCandle(std::string_view AStockCode, const TCandle& ACandle) {
  return NewCmdJA(cmd::PrevDayCandle, json::array{AStockCode, ACandle.ToJA()});
}

std::optional<json::array> TMyProtocolsEx::NewCmdChannelPrevDayCandle(
    std::string_view AStockCode, const TDayCandle* ADayCandle) {
  if (!ADayCandle) return std::nullopt;
  // Published on PC|code, the channel that per-stock prev-day-candle subscriptions use.
  return NewCmdChannelPublishJA(ChannelIdPrevDayCandle(AStockCode), cmd::PrevDayCandle,
                                json::array{AStockCode, ADayCandle->ToChartJA()});
}

json::array TMyProtocolsEx::NewCmdChannelNewHighPriceData(std::string_view AStockCode,
                                                          const TNewHighPriceData& AData) {
  return NewCmdChannelPublishJA(ChannelIdNewHighPriceData(AStockCode), cmd::NewHighPriceData,
                                json::array{AStockCode, AData.ToJA()});
}

json::array TMyProtocolsEx::NewCmdChannelStockGoldenCrossDataUpdate(std::string_view AStockCode,
                                                                    const TGoldenCrossData& AData) {
  // Golden and dead cross updates go to the shared ChannelData rather than a per-stock channel, so
  // the stock code travels inside the data.
  return NewCmdChannelPublishJA(ChannelData, cmd::GoldenCross,
                                json::array{AStockCode, AData.ToJA()});
}

json::array TMyProtocolsEx::NewCmdChannelStockDeadCrossDataUpdate(std::string_view AStockCode,
                                                                  const TDeadCrossData& AData) {
  return NewCmdChannelPublishJA(ChannelData, cmd::DeadCross, json::array{AStockCode, AData.ToJA()});
}

json::array TMyProtocolsEx::NewCmdMarketStatusData(const TMarketStatusData& AData) {
  // The direct form sends the status data alone.
  return NewCmdJA(cmd::MarketStatusData, AData.ToJA());
}

json::array TMyProtocolsEx::NewCmdChannelMarketStatusData(const TMarketStatusData& AData) {
  // Published on ChannelStock.
  return NewCmdChannelPublishJA(ChannelStock, cmd::MarketStatusData, AData.ToJA());
}

json::array TMyProtocolsEx::NewCmdChannelMarketTimeType(TMarketTimeType AMarketTimeType,
                                                        TDateTime ASenderTime,
                                                        const TMarketTimeData& AMarketTimeData) {
  json::array data;
  UpdateMarketTimeType(data, AMarketTimeType, ASenderTime, AMarketTimeData);
  // Published on ChannelSystem under the ReqMarketTimeType command code.
  return NewCmdChannelPublishJA(ChannelSystem, cmd::ReqMarketTimeType, std::move(data));
}

json::array TMyProtocolsEx::NewCmdMarketTimeTypeUpdate(TMarketTimeType AMarketTimeType,
                                                       const TMarketTimeData& AMarketTimeData) {
  // Carries only the type and the time data, without the sender time that the channel form adds.
  return NewCmdJA(cmd::ReqMarketTimeTypeUpdate,
                  json::array{static_cast<int32_t>(AMarketTimeType), AMarketTimeData.ToJA()});
}

json::array TMyProtocolsEx::NewCmdFinanceData(std::string_view AStockCode,
                                              const TFinanceData& AData) {
  return NewCmdJA(cmd::FinanceData, json::array{AStockCode, AData.ToJA()});
}
json::array TMyProtocolsEx::NewCmdChannelFinanceData(std::string_view AStockCode,
                                                     const TFinanceData& AData) {
  return NewCmdChannelFinanceData(AStockCode, AData.ToJA());
}
json::array TMyProtocolsEx::NewCmdChannelFinanceData(std::string_view AStockCode,
                                                     const json::array& ADataJA) {
  // The channel form publishes the finance data alone, with the stock code known from the RS|code
  // channel; the direct forms wrap [code, data].
  return NewCmdChannelPublishJA(ChannelIdRealtimeStock(AStockCode), cmd::FinanceData, ADataJA);
}
json::array TMyProtocolsEx::NewCmdStockFinanceData(std::string_view AStockCode,
                                                   const TStockFinanceData& AData) {
  return NewCmdJA(cmd::StockFinanceData, json::array{AStockCode, AData.ToJA()});
}
json::array TMyProtocolsEx::NewCmdChannelStockFinanceData(std::string_view AStockCode,
                                                          const TStockFinanceData& AData) {
  return NewCmdChannelPublishJA(ChannelIdRealtimeStock(AStockCode), cmd::StockFinanceData,
                                AData.ToJA());
}
json::array TMyProtocolsEx::NewCmdStockSPItemUpdate(const TSPData& ASPData) {
  // The stock code is the S field of the SP data.
  return NewCmdStockSPItemUpdate(ASPData.S, ASPData.ToJA());
}
json::array TMyProtocolsEx::NewCmdStockSPItemUpdate(std::string_view AStockCode,
                                                    const json::array& ADataJA) {
  json::array data;
  UpdateStockSPItemUpdate(&data, AStockCode, &ADataJA);
  // Payload is [code, SP data].
  return NewCmdJA(cmd::StockSPItemUpdate, std::move(data));
}
json::array TMyProtocolsEx::NewCmdChannelStockSPItemUpdate(const TSPData& ASPData) {
  json::array data;
  // The serialized data is held in a named local because UpdateStockSPItemUpdate takes it by
  // pointer; the helper then copies it into the frame.
  const json::array sp = ASPData.ToJA();
  UpdateStockSPItemUpdate(&data, ASPData.S, &sp);
  return NewCmdChannelPublishJA(ChannelStock, cmd::StockSPItemUpdate, std::move(data));
}

json::array TMyProtocolsEx::NewCmdLoginReq(const TLoginReqWS& ALoginReq) {
  return NewCmdJA(cmd::LoginReq, ALoginReq.ToJA());
}

json::array TMyProtocolsEx::NewCmdReqTime(TDateTime ALocalDT) {
  // A one-element payload: the local time converted to UTC ISO text.
  return NewCmdJA(cmd::ReqTime, json::array{DateTimeText(ALocalDT)});
}

json::array TMyProtocolsEx::NewCmdLogout(std::string_view AUserId) {
  // Payload is [user id].
  return NewCmdJA(cmd::Logout, json::array{AUserId});
}

json::array TMyProtocolsEx::NewCmdEchoTest(std::string_view AText, int32_t AReqLen) {
  // Payload is [text, requested length].
  return NewCmdJA(cmd::EchoTest, json::array{AText, AReqLen});
}

json::array TMyProtocolsEx::NewCmdUpdateStockItemStdPrice(std::string_view AStockCode,
                                                          int32_t AStdPrice) {
  return NewCmdJA(cmd::UpdateStockItemStdPrice, json::array{AStockCode, AStdPrice});
}

json::array TMyProtocolsEx::NewCmdDayCandlesReq(std::string_view AStockCode) {
  return NewCmdJA(cmd::ReqDayCandles, json::array{AStockCode});
}

json::array TMyProtocolsEx::NewCmdDayCandleMiniReq(std::string_view AStockCode,
                                                   int32_t ACandleCount) {
  // Payload is [code, candle count].
  return NewCmdJA(cmd::ReqDayCandleMini, json::array{AStockCode, ACandleCount});
}

json::array TMyProtocolsEx::NewCmdPrevDayCandleReq(std::string_view AStockCode) {
  return NewCmdJA(cmd::ReqPrevDayCandle, json::array{AStockCode});
}

// These four builders pass the caller's data array through unchanged as the payload.
json::array TMyProtocolsEx::NewCmdWhiteCL(json::array ADataJA) {
  return NewCmdJA(cmd::WhiteCL, std::move(ADataJA));
}
json::array TMyProtocolsEx::NewCmdBliackList(json::array ADataJA) {
  return NewCmdJA(cmd::BlackList, std::move(ADataJA));
}
json::array TMyProtocolsEx::NewCmdSPLogicItems(json::array ADataJA) {
  return NewCmdJA(cmd::SPLogicItems, std::move(ADataJA));
}
json::array TMyProtocolsEx::NewCmdVPLogicItems(json::array ADataJA) {
  return NewCmdJA(cmd::VPLogicItems, std::move(ADataJA));
}

json::array TMyProtocolsEx::NewCmdSPLogicItemChange(std::string_view AStockCode,
                                                    TItemChangeType AChangeType,
                                                    json::array AItemJA) {
  // The payload is the three-element logic change [code, change type, item]; the channel form
  // below publishes the same payload on ChannelSPLogic.
  return NewCmdJA(cmd::SPLogicItemChange,
                  LogicItemChange(AStockCode, AChangeType, std::move(AItemJA)));
}
json::array TMyProtocolsEx::NewCmdChannelSPLogicItemChange(std::string_view AStockCode,
                                                           TItemChangeType AChangeType,
                                                           json::array AItemJA) {
  return NewCmdChannelPublishJA(ChannelSPLogic, cmd::SPLogicItemChange,
                                LogicItemChange(AStockCode, AChangeType, std::move(AItemJA)));
}
json::array TMyProtocolsEx::NewCmdVPLogicItemChange(std::string_view AStockCode,
                                                    TItemChangeType AChangeType,
                                                    json::array AItemJA) {
  return NewCmdJA(cmd::VPLogicItemChange,
                  LogicItemChange(AStockCode, AChangeType, std::move(AItemJA)));
}
json::array TMyProtocolsEx::NewCmdChannelVPLogicItemChange(std::string_view AStockCode,
                                                           TItemChangeType AChangeType,
                                                           json::array AItemJA) {
  return NewCmdChannelPublishJA(ChannelVPLogic, cmd::VPLogicItemChange,
                                LogicItemChange(AStockCode, AChangeType, std::move(AItemJA)));
}
json::array TMyProtocolsEx::NewCmdCRRankLogicItemChange(std::string_view AStockCode,
                                                        TItemChangeType AChangeType,
                                                        json::array AItemJA) {
  return NewCmdJA(cmd::CRRankLogicItemChange,
                  LogicItemChange(AStockCode, AChangeType, std::move(AItemJA)));
}
json::array TMyProtocolsEx::NewCmdChannelCRRankLogicItemChange(std::string_view AStockCode,
                                                               TItemChangeType AChangeType,
                                                               json::array AItemJA) {
  return NewCmdChannelPublishJA(ChannelCRRankLogic, cmd::CRRankLogicItemChange,
                                LogicItemChange(AStockCode, AChangeType, std::move(AItemJA)));
}
json::array TMyProtocolsEx::NewCmdVolRankLogicItemChange(std::string_view AStockCode,
                                                         TItemChangeType AChangeType,
                                                         json::array AItemJA) {
  return NewCmdJA(cmd::VolRankLogicItemChange,
                  LogicItemChange(AStockCode, AChangeType, std::move(AItemJA)));
}
json::array TMyProtocolsEx::NewCmdChannelVolRankLogicItemChange(std::string_view AStockCode,
                                                                TItemChangeType AChangeType,
                                                                json::array AItemJA) {
  return NewCmdChannelPublishJA(ChannelVolRankLogic, cmd::VolRankLogicItemChange,
                                LogicItemChange(AStockCode, AChangeType, std::move(AItemJA)));
}

json::array TMyProtocolsEx::NewCmdDataItemsReq(int32_t ADataId, int32_t AMaxCount) {
  // Payload is [data id, max count].
  return NewCmdJA(cmd::ReqDataItems, json::array{ADataId, AMaxCount});
}

json::array TMyProtocolsEx::NewCmdDataItems(int32_t ADataId, json::array AItemsJA) {
  json::array data;
  UpdateDataItemsJA(&data, ADataId, std::move(AItemsJA));
  return NewCmdJA(cmd::DataItems, std::move(data));
}

json::array TMyProtocolsEx::NewCmdChannelDataItems(int32_t ADataId, json::array AItemsJA) {
  json::array data;
  UpdateDataItemsJA(&data, ADataId, std::move(AItemsJA));
  // The same [data id, items] payload as the direct form, published on ChannelData.
  return NewCmdChannelPublishJA(ChannelData, cmd::DataItems, std::move(data));
}

json::array TMyProtocolsEx::NewCmdDataItemReq(int32_t ADataId, std::string_view AItemId,
                                              int32_t AExtraI) {
  // Payload is [data id, item id, extra].
  return NewCmdJA(cmd::ReqDataItem, json::array{ADataId, AItemId, AExtraI});
}

json::array TMyProtocolsEx::NewCmdDataItemChange(int32_t ADataId, std::string_view AItemId,
                                                 TItemChangeType AChangeType, json::array AItemJA) {
  json::array data;
  UpdateDataItemChangeJA(&data, ADataId, AItemId, AChangeType, std::move(AItemJA));
  return NewCmdJA(cmd::DataItemChange, std::move(data));
}

json::array TMyProtocolsEx::NewCmdChannelDataItemChange(int32_t ADataId, std::string_view AItemId,
                                                        TItemChangeType AChangeType,
                                                        json::array AItemJA) {
  json::array data;
  UpdateDataItemChangeJA(&data, ADataId, AItemId, AChangeType, std::move(AItemJA));
  // Published on ChannelData with the same four-field payload as the direct change.
  return NewCmdChannelPublishJA(ChannelData, cmd::DataItemChange, std::move(data));
}

json::array TMyProtocolsEx::NewCmdDataItem(int32_t ADataId, std::string_view AItemId,
                                           json::array AItemJA, int32_t AExtraI) {
  json::array data;
  UpdateDataItemJA(&data, ADataId, AItemId, std::move(AItemJA), AExtraI);
  return NewCmdJA(cmd::DataItem, std::move(data));
}

json::array TMyProtocolsEx::NewCmdValueChange(std::string_view AItemId, int32_t AValueId,
                                              json::array ADataJA) {
  json::array data;
  UpdateValueChange(&data, AItemId, AValueId, std::move(ADataJA));
  return NewCmdJA(cmd::ValueChange, std::move(data));
}

json::array TMyProtocolsEx::NewCmdChannelValueChange(std::string_view AItemId, int32_t AValueId,
                                                     json::array ADataJA) {
  json::array data;
  UpdateValueChange(&data, AItemId, AValueId, std::move(ADataJA));
  // Published on ChannelStock.
  return NewCmdChannelPublishJA(ChannelStock, cmd::ValueChange, std::move(data));
}

json::array TMyProtocolsEx::NewCmdTerminateApp(std::string_view AMsg) {
  return NewCmdJA(cmd::TerminateApp, json::array{AMsg});
}

json::array TMyProtocolsEx::NewCmdChannelTerminateApp(std::string_view AMsg) {
  // The whole direct TerminateApp frame becomes the data of the channel publication, so receivers
  // find a complete command nested inside.
  return NewCmdChannelTerminateApp(NewCmdTerminateApp(AMsg));
}

json::array TMyProtocolsEx::NewCmdChannelTerminateApp(const json::array& ACmdJA) {
  return NewCmdChannelPublishJA(ChannelSystem, cmd::TerminateApp, ACmdJA);
}

void TMyProtocolsEx::UpdateDataStockItemChange(json::array* ABaseJA, TItemChangeType AChangeType,
                                               const TStockItem& AItem) {
  if (!ABaseJA) return;
  json::array item;
  AItem.ToJA(&item);
  // The layout is [change type, stock code, item]. The change type comes first and is cast
  // straight to int32_t, unlike ChangeTypeValue in the logic-change frames.
  ABaseJA->emplace_back(static_cast<int32_t>(AChangeType));
  ABaseJA->emplace_back(AItem.StockCode());
  ABaseJA->emplace_back(std::move(item));
}

json::array TMyProtocolsEx::NewCmdStockItems(const TStockItems* AItems) {
  json::array data;
  // A null collection still yields a StockItems frame, with an empty payload.
  if (AItems) AItems->ToJA(&data);
  return NewCmdJA(cmd::StockItems, std::move(data));
}

json::array TMyProtocolsEx::NewCmdChannelStockItems(const TStockItems& AItems) {
  json::array data;
  AItems.ToJA(&data);
  // Published on ChannelStock.
  return NewCmdChannelPublishJA(ChannelStock, cmd::StockItems, std::move(data));
}

json::array TMyProtocolsEx::NewCmdStockItemChange(TItemChangeType AChangeType,
                                                  const TStockItem& AItem) {
  json::array data;
  UpdateDataStockItemChange(&data, AChangeType, AItem);
  return NewCmdJA(cmd::StockItemChange, std::move(data));
}

json::array TMyProtocolsEx::NewCmdChannelStockItemChange(TItemChangeType AChangeType,
                                                         const TStockItem& AItem) {
  json::array data;
  UpdateDataStockItemChange(&data, AChangeType, AItem);
  return NewCmdChannelPublishJA(ChannelStock, cmd::StockItemChange, std::move(data));
}

void TMyProtocolsEx::UpdateDataSPItemChange(json::array* ABaseJA, TItemChangeType AChangeType,
                                            const TSPItem& AItem) {
  if (!ABaseJA) return;
  const TSPData& sp = AItem.Data();
  // The same [change type, code, data] layout as stock item changes, with the code taken from the
  // SP data's S field.
  ABaseJA->emplace_back(static_cast<int32_t>(AChangeType));
  ABaseJA->emplace_back(sp.S);
  ABaseJA->emplace_back(sp.ToJA());
}

json::array TMyProtocolsEx::NewCmdSPItems(const TSPItems& AItems) {
  json::array data;
  AItems.ToJA(&data);
  return NewCmdJA(cmd::SPItems, std::move(data));
}

json::array TMyProtocolsEx::NewCmdChannelSPItems(const TSPItems& AItems) {
  json::array data;
  AItems.ToJA(&data);
  // Both full and changed SP items publish on ChannelSP.
  return NewCmdChannelPublishJA(ChannelSP, cmd::SPItems, std::move(data));
}

json::array TMyProtocolsEx::NewCmdSPItemChange(TItemChangeType AChangeType, const TSPItem& AItem) {
  json::array data;
  UpdateDataSPItemChange(&data, AChangeType, AItem);
  return NewCmdJA(cmd::SPItemChange, std::move(data));
}

json::array TMyProtocolsEx::NewCmdChannelSPItemChange(TItemChangeType AChangeType,
                                                      const TSPItem& AItem) {
  json::array data;
  UpdateDataSPItemChange(&data, AChangeType, AItem);
  return NewCmdChannelPublishJA(ChannelSP, cmd::SPItemChange, std::move(data));
}

// Moving-average frames carry the five newest values of each period.
constexpr int32_t DayMALimit = 5;

json::array TMyProtocolsEx::NewCmdDayMAItems(const TDayMAItems& AItems) {
  return NewCmdJA(cmd::DayMAItems, AItems.ToJA(DayMALimit));
}

std::optional<json::array> TMyProtocolsEx::NewCmdChannelDayMAItemChange(
    TItemChangeType AChangeType, const TDayMAItem* ADayMAItem) {
  if (!ADayMAItem) return std::nullopt;
  // Starts with [code, change type]; ToJA then appends the moving-average values to the same
  // array, so the payload stays flat.
  json::array data{ADayMAItem->StockCode(), static_cast<int32_t>(AChangeType)};
  ADayMAItem->ToJA(data, DayMALimit);
  // Published on DA|code, the channel that per-stock day-MA subscriptions use.
  return NewCmdChannelPublishJA(ChannelIdDayMA(ADayMAItem->StockCode()), cmd::DayMAItemChange,
                                std::move(data));
}

json::array TMyProtocolsEx::NewCmdStockThemes(const TStockThemesCore* AStockThemesCore) {
  json::array data;
  // A null core leaves the payload empty but still builds the frame.
  if (AStockThemesCore) AStockThemesCore->ToJA(&data);
  return NewCmdJA(cmd::StockThemes, std::move(data));
}

json::array TMyProtocolsEx::NewCmdChannelStockThemes() {
  json::array data;
  // Reads the TStockThemesCore singleton, unlike the direct form, which takes a pointer.
  TStockThemesCore::Instance().ToJA(&data);
  return NewCmdChannelPublishJA(ChannelStockThemes, cmd::StockThemes, std::move(data));
}

}  // namespace vantora
