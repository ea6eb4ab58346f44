#pragma once
// Application messages of the market-data side: server data arrived, a store changed, the
// connection state changed, the session must end. Sent synchronously through
// TMessageManager::DefaultManager().
//
// A message owns its plain values. Stocks, store entries and collection items travel as
// shared pointers, so a listener that runs while the sender removes the object still sees
// it intact; JSON arrays that are part of a received frame travel as non-owning pointers
// valid only during the delivery.

#include <boost/json/array.hpp>
#include <memory>
#include <string>

#include "Data.Types.Base.h"
#include "Data.Types.h"
#include "Platform.MessageManager.h"
#include "Platform.Types.h"

namespace vantora {

class TStockItem;
class TSPItem;
class TDayMAItem;
class TStockThemeItem;
class TSPDetails;
class TExtChartValues;
struct TUpjongData;
template <class T>
class TCustomItem;

// The command requests (TMsgSendCmd and its channel forms) live with the command builders in
// Protocols.h; the MQTT session's connection messages in Shared.Data.Types.h.

// ---- Server and connection events -------------------------------------------------------

class TMsgWebSocketConnected : public TMessage<bool> {
 public:
  using TMessage<bool>::TMessage;
};

// One execution tick, after the stock master applied it.
class TMsgCheDataRemote : public TMessage<TNetCheData> {
 public:
  using TMessage<TNetCheData>::TMessage;
};

class TMsgClearData : public TMessageBase {};

// The day candles of one stock arrived; DayCandlesJA points into the received frame.
class TMsgDayCandles : public TMessageBase {
 public:
  std::string StockCode;
  std::string StockName;
  const boost::json::array* DayCandlesJA = nullptr;
};

class TMsgSPItemsLoaded : public TMessageBase {};

class TMsgStockSPItemChanged : public TMessage<std::shared_ptr<TStockItem>> {
 public:
  using TMessage<std::shared_ptr<TStockItem>>::TMessage;
};

class TMsgStockScoreChanged : public TMessage<std::string> {
 public:
  using TMessage<std::string>::TMessage;
};

class TMsgStockDailySPReceived : public TMessage<std::string> {
 public:
  using TMessage<std::string>::TMessage;
};

class TMsgStockDailySPUpdated : public TMessage<std::string> {
 public:
  using TMessage<std::string>::TMessage;
};

class TMsgCorpPerfYrItemReceived : public TMessage<std::string> {
 public:
  using TMessage<std::string>::TMessage;
};

class TMsgCorpPerfQtItemReceived : public TMessage<std::string> {
 public:
  using TMessage<std::string>::TMessage;
};

class TMsgSPDetailReceived : public TMessage<std::shared_ptr<const TSPDetails>> {
 public:
  using TMessage<std::shared_ptr<const TSPDetails>>::TMessage;
};

class TMsgExtChartItemReceived : public TMessage<std::shared_ptr<const TExtChartValues>> {
 public:
  using TMessage<std::shared_ptr<const TExtChartValues>>::TMessage;
};

// The market phase changed.
class TMsgMarketTimeType : public TMessageBase {
 public:
  TMsgMarketTimeType(TMarketTimeType AMarketTimeType, TDateTime AServerTime,
                     const TMarketTimeData& AMarketTimeData)
      : MarketTimeType(AMarketTimeType), ServerTime(AServerTime), MarketTimeData(AMarketTimeData) {}
  TMarketTimeType MarketTimeType{};
  TDateTime ServerTime = 0;
  TMarketTimeData MarketTimeData{};
};

// A live push notice.
class TMsgPush : public TMessageBase {
 public:
  std::string Title;
  std::string BodyText;
  // Sends one with both texts trimmed.
  static void SendMsg(const std::string& ATitle, const std::string& ABodyText);
};

class TMsgTerminateApp : public TMessageBase {};
class TMsgPcAdItemsLoaded : public TMessageBase {};
class TMsgUserInfoData : public TMessageBase {};
class TMsgUserInfoDataLoaded : public TMessageBase {};
class TMsgJORequestUserinfo : public TMessageBase {};

// ---- Data-model and application events --------------------------------------------------

// The stock master was rebuilt from a compact or simple list.
class TMsgStockItemsReceived : public TMessageBase {};

class TMsgStockItemChange : public TMessageBase {
 public:
  TItemChangeType ChangeType{};
  std::shared_ptr<TStockItem> StockItem;
};

class TMsgStockFinanceDataChanged : public TMessage<std::string> {
 public:
  using TMessage<std::string>::TMessage;
};

class TMsgRTCandleChanged : public TMessage<std::shared_ptr<TStockItem>> {
 public:
  using TMessage<std::shared_ptr<TStockItem>>::TMessage;
};

class TMsgNewHighPriceData : public TMessageBase {
 public:
  std::string StockCode;
  TNewHighPriceData NewHighPriceData{};
};

class TMsgDayCandlesBatchUpdateDone : public TMessage<std::string> {
 public:
  using TMessage<std::string>::TMessage;
};

class TMsgSPItemChange : public TMessageBase {
 public:
  TItemChangeType ChangeType{};
  std::shared_ptr<TSPItem> SPItem;
};

class TMsgSPItemsBeginUpdate : public TMessageBase {};
class TMsgSPItemsEndUpdate : public TMessageBase {};

class TMsgDayMAItemChange : public TMessageBase {
 public:
  TItemChangeType ChangeType{};
  std::shared_ptr<TDayMAItem> Item;
};

class TMsgDayMAItemsLoaded : public TMessageBase {};

class TMsgGoldenCrossDataUpdate : public TMessageBase {
 public:
  std::string StockCode;
  TGoldenCrossData GoldenCrossData{};
};

class TMsgDeadCrossDataUpdate : public TMessageBase {
 public:
  std::string StockCode;
  TDeadCrossData DeadCrossData{};
};

class TMsgUpjongItemChange : public TMessageBase {
 public:
  TItemChangeType ChangeType{};
  std::shared_ptr<TCustomItem<TUpjongData>> UpjongItem;
};

class TMsgStockThemeItemChange : public TMessageBase {
 public:
  TItemChangeType ChangeType{};
  std::shared_ptr<TStockThemeItem> Item;
};

class TMsgStockThemesCalculated : public TMessageBase {};
class TMsgStockThemesClear : public TMessageBase {};
class TMsgStockThemesLoaded : public TMessageBase {};
class TMsgStockThemesBeginUpdate : public TMessageBase {};
class TMsgStockThemesEndUpdate : public TMessageBase {};
class TMsgPcAdImagesLoaded : public TMessageBase {};
class TMsgApplicationActivated : public TMessageBase {};
// The user opened a stock from the main window's stock box; the value is its code.
class TMsgStockCodeChanged : public TMessage<std::string> {
 public:
  using TMessage<std::string>::TMessage;
};
class TMsgApplicationDeactivated : public TMessageBase {};

}  // namespace vantora
