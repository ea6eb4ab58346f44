#pragma once
// The typed send family, written once over a frame sink. Each transport class inherits it
// protected and makes public the members it offers (using-declarations), so the same
// method has the same command number and data array on every transport.

#include <boost/json/array.hpp>
#include <cstdint>
#include <string>
#include <string_view>

#include "Data.Types.h"
#include "Platform.Types.h"

namespace vantora {

class TSPItem;
class TSPItems;
class TStockItem;
class TStockItems;
class TStockThemesCore;
struct TSPLogicData;
struct TVPLogicData;
struct TCRRankLogicData;
struct TVolRankLogicData;

class TCmdSenderFamily {
 public:
  virtual ~TCmdSenderFamily() = default;

 protected:
  // The sink: send one whole frame (the transport drops it while down).
  virtual void SendFrame(const json::array& AFrame) = 0;
  // A plain command frame [ACmd, ADataJA]; a transport may add to it (the MQTT user id).
  virtual void SendCmdFrame(int32_t ACmd, json::array ADataJA);
  // The test of the members marked "connected first".
  virtual bool FamilyConnected() const = 0;

  void SendReqStockItems();
  void SendStockItems(const TStockItems* AItems);  // connected first; [] for null
  // Connected first; nothing for a null item.
  void SendStockItemChange(TItemChangeType AChangeType, const TStockItem* AItem);
  void SendReqStockItemsSimple();
  // Only a stock the master knows by name: [code], and the candle time while the stock has
  // a base price.
  void SendReqStockItemSimple(std::string_view AStockCode);
  void SendReqSPItems();
  // Connected first; nothing for a null store or item.
  void SendSPItems(const TSPItems* AItems);
  void SendSPItemChange(TItemChangeType AChangeType, const TSPItem* AItem);
  // Publication on "CP"; nothing for a null item.
  void SendChannelSPItemChange(TItemChangeType AChangeType, const TSPItem* AItem);
  void SendNetCheData(const TNetCheData& ANetCheData);  // connected first
  void SendReqDayCandles(std::string_view AStockCode);
  void SendReqDayCandlesMini(std::string_view AStockCode, int32_t ACandleCount);
  void SendReqDayMAItems();
  void SendReqPredDayCandle(std::string_view AStockCode);  // connected first
  void SendReqPrevDayCandles();
  void SendFinanceData(std::string_view AStockCode, const TFinanceData& AFinanceData);
  void SendStockFinanceData(std::string_view AStockCode,
                            const TStockFinanceData& AStockFinanceData);
  void SendStockSPItemUpdate(std::string_view AStockCode, const TSPData& ASPItem);
  void SendReqWhiteCL();
  void SendReqBlackList();
  void SendReqSPLogicItems();
  void SendReqVPLogicItems();
  void SendReqMarketStatusData();
  void SendMarketStatusData(const TMarketStatusData& AMarketStatusData);
  void SendClearData();
  void SendReqDataItems(int32_t ADataId, int32_t AMaxCount);
  void SendReqDailySPItems(int32_t AMaxCount);
  // Pass an lvalue to keep the array, move it in to hand it over.
  void SendDataItems(int32_t ADataId, json::array ADataJA);
  void SendReqDataItem(int32_t ADataId, std::string_view AItemId, int32_t AExtraI);
  // One daily supply/demand request per stock of the master; ExtraI 1 marks the last.
  void SendReqDailySPItemAll();
  void SendDataItemChange(int32_t ADataId, std::string_view AItemId, TItemChangeType AChangeType,
                          json::array ADataJA);
  void SendReqStockThemes();
  void SendStockThemes(const TStockThemesCore* AStockThemesCore);  // [] for null

  // The process-wide screening lists, whole (connected first) or one item
  // [StockCode, ChangeType, item array] (nothing without an item).
  void SendSPLogicItems();
  void SendSPLogicItemChange(std::string_view AStockCode, TItemChangeType AChangeType,
                             const TSPLogicData* AItem);
  void SendVPLogicItems();
  void SendVPLogicItemChange(std::string_view AStockCode, TItemChangeType AChangeType,
                             const TVPLogicData* AItem);
  void SendCRRankLogicItems();
  void SendCRRankLogicItemChange(std::string_view AStockCode, TItemChangeType AChangeType,
                                 const TCRRankLogicData* AItem);
  void SendVolRankLogicItems();
  void SendVolRankLogicItemChange(std::string_view AStockCode, TItemChangeType AChangeType,
                                  const TVolRankLogicData* AItem);
  void SendReqCRRankLogicItems();
  void SendReqVolRankLogicItems();
  void SendValueChange(std::string_view AItemId, int32_t AValueId, json::array ADataJA);
  void SendEchoTest(std::string_view AText, int32_t AReqLen);
  void SendTermiateApp(std::string_view AMsg);
  void SendReqStockItemsCompact();
  void SendUpdateStockItemStdPrice(std::string_view AStockCode, int32_t AStdPrice);
  void SendLoginReq(const TLoginReqWS& ALoginReq);
  void SendReqTime(TDateTime ALocalDT);
  void SendReqMarketTimeType();
  void SendReqMarketTimeTypeUpdate(TMarketTimeType AMarketTimeType,
                                   const TMarketTimeData& AMarketTimeData);
  void SendLogout(std::string_view AUserId);
};

}  // namespace vantora
