/*
 * Declares the static builders that turn market records, stock codes and plain values into command
 * frames held as JSON arrays, the channel identifiers and topics those frames travel on, and the
 * message types that carry a finished frame to the transports. Most frames come in a plain form
 * and a channel-publication form, declared in pairs, and several take a stock code that is also
 * the input of a ChannelId function. The Update functions write a payload into an array the caller
 * already holds, so one base array can be filled and then wrapped. A sender builds a frame here
 * and puts it into a TMsgSendCmd, or into one of the channel messages together with a channel id
 * from TMyProtocolsEx. FastChannel is the one mutable shared value, read when stock channels are
 * chosen.
 */
#pragma once
// The market-data command builders, the channel identifiers and the command-request
// messages. Builders return a new frame; array arguments are taken by value: pass an
// lvalue to keep your own copy, move it in to hand it over.

#include <boost/json/array.hpp>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Data.Types.h"
#include "Module.WebSockets.Core.h"
#include "Platform.MessageManager.h"
#include "Platform.Types.h"

namespace vantora {

// Every builder takes these types only by reference or pointer, so declaring them is enough for
// this header to compile.
class TSPItem;
class TSPItems;
class TStockItem;
class TStockItems;
class TDayMAItem;
class TDayMAItems;
class TStockThemesCore;

// Selects the fast ("FC", "/sise/fast/") or the slow ("SC", "/sise/slow/") quote channels
// for stock subscriptions; toggled by the main window. Main thread only.
inline bool FastChannel = false;

// Command numbers of the frames built and sent by this client.
namespace cmd {
// Replies mostly sit two above their request, with the change frame two above that: ReqSPItems 30,
// SPItems 32, SPItemChange 34. The volume-rank trio steps by one (215, 216, 217), and ReqDataItem
// 194 is answered by DataItem 198. The last block (DayCandle onward) is out of numeric order, so
// look a number up by name before adding a new one.
constexpr int32_t ReqStockItems = 20;
constexpr int32_t StockItems = 22;
constexpr int32_t StockItemChange = 24;
constexpr int32_t ReqStockItemsSimple = 26;
constexpr int32_t ReqStockItemSimple = 29;
constexpr int32_t ReqSPItems = 30;
constexpr int32_t SPItems = 32;
constexpr int32_t SPItemChange = 34;
constexpr int32_t CheData = 40;
constexpr int32_t ReqDayCandles = 54;
constexpr int32_t ReqDayCandleMini = 56;
constexpr int32_t ReqDayMAItems = 60;
constexpr int32_t DayMAItems = 62;
constexpr int32_t DayMAItemChange = 64;
constexpr int32_t ReqPrevDayCandle = 80;
constexpr int32_t ReqPrevDayCandles = 84;
constexpr int32_t ReqWhiteCL = 100;
constexpr int32_t WhiteCL = 102;
constexpr int32_t ReqBlackList = 110;
constexpr int32_t BlackList = 112;
constexpr int32_t ReqSPLogicItems = 150;
constexpr int32_t SPLogicItems = 152;
constexpr int32_t SPLogicItemChange = 154;
constexpr int32_t ReqVPLogicItems = 160;
constexpr int32_t VPLogicItems = 162;
constexpr int32_t VPLogicItemChange = 164;
constexpr int32_t ReqMarketStatusData = 170;
constexpr int32_t ClearData = 180;
constexpr int32_t ReqDataItems = 190;
constexpr int32_t DataItems = 192;
constexpr int32_t ReqDataItem = 194;
constexpr int32_t DataItemChange = 196;
constexpr int32_t DataItem = 198;
constexpr int32_t ReqStockThemes = 200;
constexpr int32_t StockThemes = 202;
constexpr int32_t ReqCRRankLogicItems = 210;
constexpr int32_t CRRankLogicItems = 212;
constexpr int32_t CRRankLogicItemChange = 214;
constexpr int32_t ReqVolRankLogicItems = 215;
constexpr int32_t VolRankLogicItems = 216;
constexpr int32_t VolRankLogicItemChange = 217;
constexpr int32_t ValueChange = 220;
constexpr int32_t EchoTest = 230;
constexpr int32_t TerminateApp = 260;
constexpr int32_t ReqStockItemsCompact = 270;
constexpr int32_t UpdateStockItemStdPrice = 280;
constexpr int32_t LoginReq = 290;
constexpr int32_t ReqTime = 330;
constexpr int32_t ReqMarketTimeType = 340;
constexpr int32_t ReqMarketTimeTypeUpdate = 342;
constexpr int32_t Logout = 354;
constexpr int32_t DayCandle = 50;
constexpr int32_t DayCandles = 52;
constexpr int32_t PrevDayCandle = 82;
constexpr int32_t NewHighPriceData = 70;
constexpr int32_t GoldenCross = 140;
constexpr int32_t DeadCross = 142;
constexpr int32_t MarketStatusData = 172;
constexpr int32_t FinanceData = 90;
constexpr int32_t StockFinanceData = 92;
constexpr int32_t StockSPItemUpdate = 130;
}  // namespace cmd

// Data id of the daily supply/demand collection.
constexpr int32_t DailySPDataId = 16;

// Every member is static and the default constructor is deleted, so the class is used only as a
// scope for its functions and constants.
class TMyProtocolsEx : public TMyProtocols {
 public:
  TMyProtocolsEx() = delete;

  // Fixed channel identifiers.
  static constexpr std::string_view ChannelStock = "CS";
  static constexpr std::string_view ChannelData = "CD";
  static constexpr std::string_view ChannelSP = "CP";
  static constexpr std::string_view ChannelSPLogic = "LSP";
  static constexpr std::string_view ChannelVPLogic = "LVP";
  static constexpr std::string_view ChannelCRRankLogic = "LCR";
  static constexpr std::string_view ChannelVolRankLogic = "LVL";
  static constexpr std::string_view ChannelStockThemes = "ST";
  static constexpr std::string_view ChannelSystem = "SYS";
  // Fixed MQTT topics of the main session.
  static constexpr std::string_view TopicTimeAlarm = "/time/alarm/";
  static constexpr std::string_view TopicSimpleSise = "smpl/sise";
  static constexpr std::string_view TopicSimpleRealtimeStock = "smpl/rs";
  static constexpr std::string_view TopicSimpleNewHighPriceData = "smpl/nh";
  static constexpr std::string_view TopicSimpleDayMA = "smpl/da";
  static constexpr std::string_view TopicSimplePrevDayCandle = "smpl/pc";

  // Channel identifiers: APrefix, ASep, AName.
  static std::string ChannelId(std::string_view APrefix, std::string_view AName,
                               std::string_view ASep);
  // These are the per-stock ids, one per stock code. The fast and slow pair below are the two ids
  // that FastChannel chooses between for a stock subscription.
  static std::string ChannelIdFastCheData(std::string_view AStockCode);
  static std::string ChannelIdSlowCheData(std::string_view AStockCode);
  static std::string ChannelIdDayMA(std::string_view AStockCode);
  static std::string ChannelIdNewHighPriceData(std::string_view AStockCode);
  static std::string ChannelIdPrevDayCandle(std::string_view AStockCode);
  static std::string ChannelIdRealtimeStock(std::string_view AStockCode);
  static std::string ChannelIdSPDetail(std::string_view AStockCode);
  static std::string ChannelIdDailySP(std::string_view AStockCode);
  static std::string ChannelIdExtChart(std::string_view AStockCode);
  // Each speed has two spellings, the short id ("FC", "SC") and the slashed path form (the ...2
  // functions). FastChannel's comment ties both to the same choice, so switch them together. These
  // return a fresh std::string on every call.
  static std::string ChannelIdFastCheDataAll() { return "FC"; }
  static std::string ChannelIdSlowCheDataAll() { return "SC"; }
  static std::string ChannelIdFastCheData2() { return "/sise/fast/"; }
  static std::string ChannelIdSlowCheData2() { return "/sise/slow/"; }
  static std::string ChannelIdUserId(std::string_view AUserId, std::string_view ADeviceTypeName);

  // A local date-time as the wire's UTC text.
  static std::string DateTimeText(TDateTime ALocal);

  // Payload functions: append to ABaseJA; nothing for a null base.
  static void UpdateDataItemsJA(json::array* ABaseJA, int32_t ADataId, json::array AItemsJA);
  static void UpdateDataItemJA(json::array* ABaseJA, int32_t ADataId, std::string_view AItemId,
                               json::array AItemJA, int32_t AExtraI);
  static void UpdateDataItemChangeJA(json::array* ABaseJA, int32_t ADataId,
                                     std::string_view AItemId, TItemChangeType AChangeType,
                                     json::array AItemJA);
  // Unlike the functions around it, this one takes the data by const pointer, so it only reads the
  // caller's array and leaves it unchanged.
  static void UpdateStockSPItemUpdate(json::array* ABaseJA, std::string_view AStockCode,
                                      const json::array* ADataJA);
  // The four screening-logic payload functions take the same arguments (stock code, change type,
  // item array), the layout that the NewCmd...LogicItemChange builders below describe.
  static void UpdateSPLogicItemChange(json::array* ABaseJA, std::string_view AStockCode,
                                      TItemChangeType AChangeType, json::array AItemJA);
  static void UpdateVPLogicItemChange(json::array* ABaseJA, std::string_view AStockCode,
                                      TItemChangeType AChangeType, json::array AItemJA);
  static void UpdateCRRankLogicItemChange(json::array* ABaseJA, std::string_view AStockCode,
                                          TItemChangeType AChangeType, json::array AItemJA);
  static void UpdateVolRankLogicItemChange(json::array* ABaseJA, std::string_view AStockCode,
                                           TItemChangeType AChangeType, json::array AItemJA);
  static void UpdateValueChange(json::array* ABaseJA, std::string_view AItemId, int32_t AValueId,
                                json::array ADataJA);
  // ChangeType, the stock code, the stock's array form.
  static void UpdateDataStockItemChange(json::array* ABaseJA, TItemChangeType AChangeType,
                                        const TStockItem& AItem);
  // ChangeType, the stock code of the item's record, that record's array form.
  static void UpdateDataSPItemChange(json::array* ABaseJA, TItemChangeType AChangeType,
                                     const TSPItem& AItem);
  // The result is returned by value, so the caller can change it without affecting *ADataJA.
  static json::array CloneDataJA(const json::array* ADataJA);
  // [MarketTimeType, SenderTime as text, TMarketTimeData array]; returns ADataJA.
  static json::array& UpdateMarketTimeType(json::array& ADataJA, TMarketTimeType AMarketTimeType,
                                           TDateTime ASenderTime,
                                           const TMarketTimeData& AMarketTimeData);

  // Stock master (22) and one stock's change (24).
  static json::array NewCmdStockItems(const TStockItems* AItems);
  static json::array NewCmdChannelStockItems(const TStockItems& AItems);
  static json::array NewCmdStockItemChange(TItemChangeType AChangeType, const TStockItem& AItem);
  static json::array NewCmdChannelStockItemChange(TItemChangeType AChangeType,
                                                  const TStockItem& AItem);

  // Supply/demand store (32) and one item's change (34).
  static json::array NewCmdSPItems(const TSPItems& AItems);
  static json::array NewCmdChannelSPItems(const TSPItems& AItems);
  static json::array NewCmdSPItemChange(TItemChangeType AChangeType, const TSPItem& AItem);
  static json::array NewCmdChannelSPItemChange(TItemChangeType AChangeType, const TSPItem& AItem);

  // Moving averages (62, 64), five values per period. A null item gives no frame.
  static json::array NewCmdDayMAItems(const TDayMAItems& AItems);
  // This returns std::nullopt for a null item, so check has_value() before sending. Only the
  // channel form of the change frame exists here, while the full list (62) has only the plain
  // form.
  static std::optional<json::array> NewCmdChannelDayMAItemChange(TItemChangeType AChangeType,
                                                                 const TDayMAItem* ADayMAItem);

  // Stock themes (202); [] for a null store. The publication renders the process-wide store.
  static json::array NewCmdStockThemes(const TStockThemesCore* AStockThemesCore);
  static json::array NewCmdChannelStockThemes();

  // Execution ticks (40): the TNetCheData array form.
  static json::array NewCmdCheData(const TNetCheData& ANetCheData);
  // Takes any channel id, such as one from ChannelIdFastCheData(code). The four functions below
  // take no id at all.
  static json::array NewCmdChannelCheData(std::string_view AChannelId,
                                          const TNetCheData& ANetCheData);
  static json::array NewCmdChannelFastCheData(const TNetCheData& ANetCheData);
  static json::array NewCmdChannelSlowCheData(const TNetCheData& ANetCheData);
  static json::array NewCmdChannelFastCheData2(const TNetCheData& ANetCheData);
  static json::array NewCmdChannelSlowCheData2(const TNetCheData& ANetCheData);

  // Candles. A null candle or list gives no frame.
  static std::optional<json::array> NewCmdDayCandle(std::string_view AStockCode,
                                                    const TDayCandle* ADayCandle);
  // The last AMaxCount candles of the list, in the list's order.
  static std::optional<json::array> NewCmdDayCandles(
      std::string_view AStockCode, const std::vector<std::shared_ptr<TDayCandle>>* ADayCandleList,
      int32_t AMaxCount);
  // Only the plain previous-day frame takes AStdPrice; the channel form below is built from the
  // candle alone.
  static std::optional<json::array> NewCmdPrevDayCandle(std::string_view AStockCode,
                                                        const TDayCandle* ADayCandle,
                                                        int32_t AStdPrice);
  // Unlike the day-candle builders, this takes a TCandle by reference and so always returns a
  // frame, never std::nullopt.
  static json::array NewCmdCandle(std::string_view AStockCode, const TCandle& ACandle);
  static std::optional<json::array> NewCmdChannelPrevDayCandle(std::string_view AStockCode,
                                                               const TDayCandle* ADayCandle);

  // Per-stock publications.
  static json::array NewCmdChannelNewHighPriceData(std::string_view AStockCode,
                                                   const TNewHighPriceData& AData);
  static json::array NewCmdChannelStockGoldenCrossDataUpdate(std::string_view AStockCode,
                                                             const TGoldenCrossData& AData);
  static json::array NewCmdChannelStockDeadCrossDataUpdate(std::string_view AStockCode,
                                                           const TDeadCrossData& AData);

  // Market status (172) and market time (340, 342).
  static json::array NewCmdMarketStatusData(const TMarketStatusData& AData);
  static json::array NewCmdChannelMarketStatusData(const TMarketStatusData& AData);
  // The channel form of the market time carries the sender's time, which the update frame (342)
  // does not take. Both share the [MarketTimeType, ..., TMarketTimeData] content of
  // UpdateMarketTimeType.
  static json::array NewCmdChannelMarketTimeType(TMarketTimeType AMarketTimeType,
                                                 TDateTime ASenderTime,
                                                 const TMarketTimeData& AMarketTimeData);
  static json::array NewCmdMarketTimeTypeUpdate(TMarketTimeType AMarketTimeType,
                                                const TMarketTimeData& AMarketTimeData);

  // Finance (90, 92) and supply/demand (130) of one stock. The publications on the stock's
  // "RS" identifier carry the record's array itself.
  static json::array NewCmdFinanceData(std::string_view AStockCode, const TFinanceData& AData);
  static json::array NewCmdChannelFinanceData(std::string_view AStockCode,
                                              const TFinanceData& AData);
  // This overload wraps an array the caller has already built instead of rendering a TFinanceData
  // record. The stock-code overload of NewCmdStockSPItemUpdate pairs an already-built array in the
  // same way.
  static json::array NewCmdChannelFinanceData(std::string_view AStockCode,
                                              const json::array& ADataJA);
  static json::array NewCmdStockFinanceData(std::string_view AStockCode,
                                            const TStockFinanceData& AData);
  static json::array NewCmdChannelStockFinanceData(std::string_view AStockCode,
                                                   const TStockFinanceData& AData);
  static json::array NewCmdStockSPItemUpdate(const TSPData& ASPData);
  static json::array NewCmdStockSPItemUpdate(std::string_view AStockCode,
                                             const json::array& ADataJA);
  static json::array NewCmdChannelStockSPItemUpdate(const TSPData& ASPData);

  // Session: login (290), server time (330), logout (354), echo (230).
  static json::array NewCmdLoginReq(const TLoginReqWS& ALoginReq);
  // The caller passes local time. DateTimeText is the declared conversion of local time to the
  // wire's UTC text.
  static json::array NewCmdReqTime(TDateTime ALocalDT);
  static json::array NewCmdLogout(std::string_view AUserId);
  static json::array NewCmdEchoTest(std::string_view AText, int32_t AReqLen);
  static json::array NewCmdUpdateStockItemStdPrice(std::string_view AStockCode, int32_t AStdPrice);

  // Requests without data.
  static json::array NewCmdDayMAItemsReq() { return NewCmdJA(cmd::ReqDayMAItems); }
  static json::array NewCmdWhiteCLReq() { return NewCmdJA(cmd::ReqWhiteCL); }
  static json::array NewCmdBlackListCLReq() { return NewCmdJA(cmd::ReqBlackList); }

  // Candle requests.
  static json::array NewCmdDayCandlesReq(std::string_view AStockCode);
  // The count is passed explicitly, whereas NewCmdDayCandlesReq takes only the stock code.
  static json::array NewCmdDayCandleMiniReq(std::string_view AStockCode, int32_t ACandleCount);
  static json::array NewCmdPrevDayCandleReq(std::string_view AStockCode);

  // Lists passed through as given.
  static json::array NewCmdWhiteCL(json::array ADataJA);
  static json::array NewCmdBliackList(json::array ADataJA);
  static json::array NewCmdSPLogicItems(json::array ADataJA);
  static json::array NewCmdVPLogicItems(json::array ADataJA);

  // Screening-logic item changes: [StockCode, ChangeType, item array].
  static json::array NewCmdSPLogicItemChange(std::string_view AStockCode,
                                             TItemChangeType AChangeType, json::array AItemJA);
  static json::array NewCmdChannelSPLogicItemChange(std::string_view AStockCode,
                                                    TItemChangeType AChangeType,
                                                    json::array AItemJA);
  static json::array NewCmdVPLogicItemChange(std::string_view AStockCode,
                                             TItemChangeType AChangeType, json::array AItemJA);
  static json::array NewCmdChannelVPLogicItemChange(std::string_view AStockCode,
                                                    TItemChangeType AChangeType,
                                                    json::array AItemJA);
  static json::array NewCmdCRRankLogicItemChange(std::string_view AStockCode,
                                                 TItemChangeType AChangeType, json::array AItemJA);
  // The item array defaults to empty, so callers may pass only the code and the change type. The
  // frame then carries [], not a missing field. The volume-rank channel form below has the same
  // default.
  static json::array NewCmdChannelCRRankLogicItemChange(std::string_view AStockCode,
                                                        TItemChangeType AChangeType,
                                                        json::array AItemJA = {});
  static json::array NewCmdVolRankLogicItemChange(std::string_view AStockCode,
                                                  TItemChangeType AChangeType, json::array AItemJA);
  static json::array NewCmdChannelVolRankLogicItemChange(std::string_view AStockCode,
                                                         TItemChangeType AChangeType,
                                                         json::array AItemJA = {});

  // Generic data items.
  static json::array NewCmdDataItemsReq(int32_t ADataId, int32_t AMaxCount);
  static json::array NewCmdDataItems(int32_t ADataId, json::array AItemsJA);
  static json::array NewCmdChannelDataItems(int32_t ADataId, json::array AItemsJA);
  // AExtraI here is the same extra integer that NewCmdDataItem and UpdateDataItemJA carry
  // alongside an item.
  static json::array NewCmdDataItemReq(int32_t ADataId, std::string_view AItemId, int32_t AExtraI);
  static json::array NewCmdDataItemChange(int32_t ADataId, std::string_view AItemId,
                                          TItemChangeType AChangeType, json::array AItemJA);
  static json::array NewCmdChannelDataItemChange(int32_t ADataId, std::string_view AItemId,
                                                 TItemChangeType AChangeType, json::array AItemJA);
  static json::array NewCmdDataItem(int32_t ADataId, std::string_view AItemId, json::array AItemJA,
                                    int32_t AExtraI);

  // Session and system.
  static json::array NewCmdValueChange(std::string_view AItemId, int32_t AValueId,
                                       json::array ADataJA);
  static json::array NewCmdChannelValueChange(std::string_view AItemId, int32_t AValueId,
                                              json::array ADataJA);
  // There are three forms: a plain frame from a message, a channel frame from a message, and a
  // channel frame wrapping a frame the caller has already built.
  static json::array NewCmdTerminateApp(std::string_view AMsg);
  static json::array NewCmdChannelTerminateApp(std::string_view AMsg);
  static json::array NewCmdChannelTerminateApp(const json::array& ACmdJA);
};

// Command requests: any sender may ask the transports to send a frame.
class TMsgSendCmd : public TMessageBase {
 public:
  // The data array is moved into the message, so pass an rvalue to hand it over without a copy.
  TMsgSendCmd(int32_t AMainCmd, json::array ADataJA)
      : MainCmd(AMainCmd), DataJA(std::move(ADataJA)) {}
  // This and DataJA are public and can still be changed after construction, before the message is
  // delivered.
  int32_t MainCmd = 0;
  json::array DataJA;
};

// MainCmd is the outer channel operation, and DataCmd is the command number of the frame carried
// in DataJA. The subclasses below fix MainCmd, so only DataCmd and the channel id vary.
class TMsgSendCmdChannel : public TMessageBase {
 public:
  TMsgSendCmdChannel(int32_t AMainCmd, std::string AChannelId, int32_t ADataCmd,
                     json::array ADataJA)
      : MainCmd(AMainCmd),
        ChannelId(std::move(AChannelId)),
        DataCmd(ADataCmd),
        DataJA(std::move(ADataJA)) {}
  int32_t MainCmd = 0;
  std::string ChannelId;
  int32_t DataCmd = 0;
  json::array DataJA;
};

// Fixes the outer command to TMyProtocols::ChannelSubscribe. The channel id and data array are
// taken by value and moved into the base.
class TMsgSendCmdChannelSubscribe : public TMsgSendCmdChannel {
 public:
  TMsgSendCmdChannelSubscribe(std::string AChannelId, int32_t ADataCmd, json::array ADataJA)
      : TMsgSendCmdChannel(TMyProtocols::ChannelSubscribe, std::move(AChannelId), ADataCmd,
                           std::move(ADataJA)) {}
};

// The same as the subscribe message, but with the outer command fixed to
// TMyProtocols::ChannelUnsubscribe.
class TMsgSendCmdChannelUnsubscribe : public TMsgSendCmdChannel {
 public:
  TMsgSendCmdChannelUnsubscribe(std::string AChannelId, int32_t ADataCmd, json::array ADataJA)
      : TMsgSendCmdChannel(TMyProtocols::ChannelUnsubscribe, std::move(AChannelId), ADataCmd,
                           std::move(ADataJA)) {}
};

}  // namespace vantora
