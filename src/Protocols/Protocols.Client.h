/*
 * TProtoClient is a singleton reached through Instance and built by TSingleton, since its
 * constructor is private. It inherits the typed send family protected and makes its members public
 * again. Every family frame reaches SendFrame, which serialises it through SendProtocol to the
 * WebSocket client. FamilyConnected, Active and IsConnected all answer from that client's state.
 */
#pragma once
// The process-wide market-data command sender: owns the WebSocket transport and offers one
// typed method per command. Main thread only.

#include <memory>
#include <string>

#include "Platform.Singletons.h"
#include "Protocols.CmdSender.h"
#include "Protocols.WSClient.h"

namespace vantora {

// Only one transport kind exists. SetActive and SendProtocol act only while FNetLibType holds it.
enum class TNetLibType { ntWS = 0 };

class TProtoClient : protected TCmdSenderFamily {
  // Lets the singleton holder call the private constructor.
  friend class TSingleton<TProtoClient>;

 public:
  static TProtoClient& Instance() { return TSingleton<TProtoClient>::Instance(); }
  ~TProtoClient() override;

  TNetLibType NetLibType() const { return FNetLibType; }
  void SetNetLibType(TNetLibType AValue) { FNetLibType = AValue; }
  // Dereferences FWSClient, which is set in the constructor and reset only in the destructor, so
  // the reference holds for the object's lifetime.
  TWSClient& WSClient() { return *FWSClient; }

  bool Active() const { return FWSClient->Active(); }
  void SetActive(bool AValue);
  bool IsConnected() const { return FWSClient->IsConnected(); }

  // Dropped while not connected. The array forms leave the caller's array alone.
  void SendProtocol(const std::string& AProtocolText);
  void SendProtocol(const json::array& AProtocolJA);
  // The text is sent as given, with no [cmd, data] wrapping.
  void SendCmd(const std::string& AProtocolJsonText) { SendProtocol(AProtocolJsonText); }
  void SendCmd(const json::array& AProtocolJA) { SendProtocol(AProtocolJA); }
  // [ACmd, ADataJA]; any error on the way is swallowed.
  void SendCmd(int32_t ACmd, const json::array& ADataJA);

  using TCmdSenderFamily::SendChannelSPItemChange;
  using TCmdSenderFamily::SendClearData;
  using TCmdSenderFamily::SendCRRankLogicItemChange;
  using TCmdSenderFamily::SendCRRankLogicItems;
  using TCmdSenderFamily::SendDataItemChange;
  using TCmdSenderFamily::SendDataItems;
  using TCmdSenderFamily::SendEchoTest;
  using TCmdSenderFamily::SendFinanceData;
  using TCmdSenderFamily::SendLoginReq;
  using TCmdSenderFamily::SendLogout;
  using TCmdSenderFamily::SendMarketStatusData;
  using TCmdSenderFamily::SendNetCheData;
  using TCmdSenderFamily::SendReqBlackList;
  using TCmdSenderFamily::SendReqCRRankLogicItems;
  using TCmdSenderFamily::SendReqDailySPItemAll;
  using TCmdSenderFamily::SendReqDailySPItems;
  using TCmdSenderFamily::SendReqDataItem;
  using TCmdSenderFamily::SendReqDataItems;
  using TCmdSenderFamily::SendReqDayCandles;
  using TCmdSenderFamily::SendReqDayCandlesMini;
  using TCmdSenderFamily::SendReqDayMAItems;
  using TCmdSenderFamily::SendReqMarketStatusData;
  using TCmdSenderFamily::SendReqMarketTimeType;
  using TCmdSenderFamily::SendReqMarketTimeTypeUpdate;
  using TCmdSenderFamily::SendReqPredDayCandle;
  using TCmdSenderFamily::SendReqPrevDayCandles;
  using TCmdSenderFamily::SendReqSPItems;
  using TCmdSenderFamily::SendReqSPLogicItems;
  using TCmdSenderFamily::SendReqStockItems;
  using TCmdSenderFamily::SendReqStockItemsCompact;
  using TCmdSenderFamily::SendReqStockItemSimple;
  using TCmdSenderFamily::SendReqStockItemsSimple;
  using TCmdSenderFamily::SendReqStockThemes;
  using TCmdSenderFamily::SendReqTime;
  using TCmdSenderFamily::SendReqVolRankLogicItems;
  using TCmdSenderFamily::SendReqVPLogicItems;
  using TCmdSenderFamily::SendReqWhiteCL;
  using TCmdSenderFamily::SendSPItemChange;
  using TCmdSenderFamily::SendSPItems;
  using TCmdSenderFamily::SendSPLogicItemChange;
  using TCmdSenderFamily::SendSPLogicItems;
  using TCmdSenderFamily::SendStockFinanceData;
  using TCmdSenderFamily::SendStockItemChange;
  using TCmdSenderFamily::SendStockItems;
  using TCmdSenderFamily::SendStockSPItemUpdate;
  using TCmdSenderFamily::SendStockThemes;
  using TCmdSenderFamily::SendTermiateApp;
  using TCmdSenderFamily::SendUpdateStockItemStdPrice;
  using TCmdSenderFamily::SendValueChange;
  using TCmdSenderFamily::SendVolRankLogicItemChange;
  using TCmdSenderFamily::SendVolRankLogicItems;
  using TCmdSenderFamily::SendVPLogicItemChange;
  using TCmdSenderFamily::SendVPLogicItems;

 protected:
  // Family members reach the wire here. The family's default SendCmdFrame is not overridden, so
  // command frames stay a plain [ACmd, ADataJA] with no user id.
  void SendFrame(const json::array& AFrame) override { SendProtocol(AFrame); }
  // Members marked "connected first" test the WebSocket client's state through this.
  bool FamilyConnected() const override { return IsConnected(); }

 private:
  TProtoClient();
  // Starts as ntWS and is set to ntWS again in the constructor.
  TNetLibType FNetLibType = TNetLibType::ntWS;
  // Owns the transport. The handlers it calls are cleared before it is freed.
  std::unique_ptr<TWSClient> FWSClient;
};

}  // namespace vantora
