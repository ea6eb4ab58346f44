#pragma once
// The market-data client core: wires the WebSocket client and the MainMQ session, logs in
// to the market-data service after the account service, subscribes the market channels,
// requests the data sets in sequence, runs the periodic work, routes every received command
// and channel publication into the market stores, and ends the application when told to.
// Main thread only.

#include <boost/json/array.hpp>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Data.Types.Base.h"
#include "Platform.MessageManager.h"
#include "Platform.Singletons.h"
#include "Platform.Types.h"

class QObject;
class QTimer;

namespace vantora {

class TScheduledEvent;
class TMsgExpertCheckResult;
class TMsgUserInfoDataLoaded;
class TMsgLocalSearchKeywordHistoryDataReceived;

// Where a number is known: C = command dispatch, P = channel-publication dispatch.
enum class TDispatchRoute : uint8_t { C = 1, P = 2, CP = 3 };

class TClientCore {
  friend class TSingleton<TClientCore>;

 public:
  static constexpr std::string_view ClientVersion = "1.13.8.1";
  static constexpr int CalcStockThemesIntervalMs = 10000;
  static constexpr int TerminateIntervalMs = 300000;
  static constexpr int LoadPcAdFirstIntervalMs = 10000;
  static constexpr int LoadPcAdIntervalMs = 3600000;
  static constexpr int ReqSequenceIntervalMs = 250;

  static TClientCore& Instance() { return TSingleton<TClientCore>::Instance(); }
  ~TClientCore();
  TClientCore(const TClientCore&) = delete;
  TClientCore& operator=(const TClientCore&) = delete;

  // What ends the application (the midnight job, the date check, the lost connection, the
  // server's order). Quits the event loop by default; tests replace it.
  static std::function<void()>& ApplicationTerminate();

  // The fixed channels subscribed on every MainMQ connection, the personal push channel
  // ("/push/" + the user's id) in its place.
  static std::vector<std::string> FixedChannels(const std::string& AYuantaUserId);
  // A topic made from an outside id must never be a wildcard filter.
  static bool IsSafeTopicPart(std::string_view AText);

  bool Active() const { return FActive; }
  void SetActive(bool AValue);

  void LoadStockItems();
  void RegNormalStockRealtimeAll();
  void SendLoginReq(const TLoginReqWS& ALoginReq);
  void SendLoginReq(const std::string& ALoginId, const std::string& ALoginPwd, bool AForceLogin);
  void SendForceLoginReq();
  void SendReLoginReq();
  void SendReqTime(TDateTime ALocalDT);
  void ReconnectMQTTClient(int ADelayMS);
  void ClearItems();

  bool IsStockItemsReceived() const { return FIsStockItemsReceived; }
  void SetIsStockItemsReceived(bool AValue) { FIsStockItemsReceived = AValue; }
  const TLoginRespWS& LoginResp() const { return FLoginResp; }
  const std::string& ClientGuid() const { return FClientGuid; }
  const TLoginReqWS& LoginReq() const { return FLoginReq; }
  bool WasLoggedIn() const { return FWasLoggedIn; }
  bool IsExpertCheckValid() const { return FIsExpertCheckValid; }
  const std::string& UserId() const { return FLoginResp.LoginId; }
  TDateTime CreateTime() const { return FCreateTime; }

  // --- dispatch (both transports call these; ADataJA may be absent)
  void ProcessCmd(const std::string& AText, const json::array& AProtocolJA, int32_t ACmd,
                  const json::array* ADataJA, const std::string& AToChannelId,
                  const std::string& AFromChannelId);
  void ProcessChannelPublish(const std::string& AText, const json::array& AProtocolJA,
                             const std::string& AChannelId, int32_t ADataCmd,
                             const json::array* ADataJA);
  void ProcessClearData(const json::array* ADataJA, const std::string& AToChannelId,
                        const std::string& AFromChannelId);
  // The numbers each dispatcher knows, with their route.
  static const std::vector<std::pair<int32_t, TDispatchRoute>>& DispatchTable();

  // Generic data items (192, 196, 198).
  void ProcessDataItems(const json::array* ADataJA, const std::string& AToChannelId,
                        const std::string& AFromChannelId);
  void ProcessDataItemChange(const json::array* ADataJA, const std::string& AToChannelId,
                             const std::string& AFromChannelId);
  void ProcessDataItem(const json::array* ADataJA, const std::string& AToChannelId,
                       const std::string& AFromChannelId);

  // --- request sequence
  void StartReqSequence();
  void StopReqSequence();
  void ProcessReqSequence();
  int ReqSequence() const { return FReqSequence; }
  bool ReqSequenceRunning() const;

  // --- timers and scheduled jobs (their handlers are public so the owner can run them)
  void DoCalcStockThemesTimer();
  void DoTerminateTimer();
  void DoLoadStockItemsTimer();
  void DoLoadPcAdTimer();
  void DoReqSequenceTimer() { ProcessReqSequence(); }
  void DoMorningScheduledEvent();
  void DoTerminateScheduledEvent();
  void DoCheckDateScheduledEvent();
  void DoCalcSearchKeywordHistoryItemsScheduledEvent();
  void RequestPcAdData();
  bool TerminateTimerEnabled() const;
  bool LoadStockItemsTimerEnabled() const;
  int LoadStockItemsTimerIntervalMs() const;
  int LoadPcAdTimerIntervalMs() const;
  bool CalcStockThemesTimerEnabled() const;

  // --- connection events
  void DoClientConnnect();
  void DoClientDisconnect();
  void DoClientError(const std::string& AError);
  void DoClientException(const std::exception& E);
  void DoMainMQConnect();
  void DoMainMQDisconnect();
  void SendMsgWebSocketConnected();

 private:
  TClientCore();
  void Activate();
  void Deactivate();
  void SubscribeMessages();
  void UnsubscribeMessages();
  void WireMainMQEvents();
  void SendCmd(int32_t ACmd, const json::array& ADataJA);
  void SendProtocol(const std::string& AText);
  void DoStockItemsReceived();
  void DoLoginCompleted();
  void RequestUserExItems();
  void OnMsgExpertCheckResult(const TMsgExpertCheckResult& AMsg);
  void OnMsgUserInfoDataLoaded();
  void OnMsgLocalSearchKeywordHistoryDataReceived(
      const TMsgLocalSearchKeywordHistoryDataReceived& AMsg);

 public:
  // Command handlers (reached through the two dispatchers); ADataJA may be null.
  void ProcessStockItems(const json::array* ADataJA);
  void ProcessStockItemsSimple(const json::array* ADataJA);
  void ProcessStockItemsCompact(const json::array* ADataJA);
  void ProcessStockItemChange(const json::array* ADataJA);
  void ProcessStockItemSimpleChange(const json::array* ADataJA);
  void ProcessSPItems(const json::array* ADataJA);
  void ProcessSPItemChange(const json::array* ADataJA);
  void ProcessCheData(const json::array* ADataJA);
  void ProcessDayCandles(const json::array* ADataJA);
  void ProcessDayMAItems(const json::array* ADataJA);
  void ProcessDayMAItemChange(const json::array* ADataJA);
  void ProcessNewHighPriceData(const json::array* ADataJA);
  void ProcessPrevDayCandle(const json::array* ADataJA);
  void ProcessFinanceData(const json::array* ADataJA);
  void ProcessStockFinanceData(const json::array* ADataJA);
  void ProcessWhiteCL(const json::array* ADataJA);
  void ProcessBlackList(const json::array* ADataJA);
  void ProcessStockSPItemUpdate(const json::array* ADataJA);
  void ProcessSPLogicItems(const json::array* ADataJA);
  void ProcessSPLogicItemChange(const json::array* ADataJA);
  void ProcessVPLogicItems(const json::array* ADataJA);
  void ProcessVPLogicItemChange(const json::array* ADataJA);
  void ProcessStockThemes(const json::array* ADataJA);
  void ProcessCRRankLogicItems(const json::array* ADataJA);
  void ProcessCRRankLogicItemChange(const json::array* ADataJA);
  void ProcessVolRankLogicItems(const json::array* ADataJA);
  void ProcessVolRankLogicItemChange(const json::array* ADataJA);
  void ProcessItemValueChange(const json::array* ADataJA);
  void ProcessTerminateApp(const json::array* ADataJA);
  void ProcessUpdateStockItemStdPrice(const json::array* ADataJA);
  void ProcessLoginResp(const json::array* ADataJA);
  void ProcessKickout();
  void ProcessPush(const json::array* ADataJA);
  void ProcessTimeResp(const json::array* ADataJA);
  void ProcessTimeAlarm(const json::array* ADataJA);
  void ProcessMarketTime(const json::array* ADataJA);

 private:
  bool FActive = false;
  bool FWasConnected = false;
  bool FIsStockItemsRequeted = false;
  TDateTime FCreateTime = 0;
  bool FIsStockItemsReceived = false;
  TLoginRespWS FLoginResp;
  std::string FClientGuid;
  TLoginReqWS FLoginReq;
  bool FWasLoggedIn = false;
  bool FIsExpertCheckValid = false;
  int FReqSequence = 0;
  bool FMQTTWasConnected = false;
  bool FMainMQEventsDetached = false;

  std::unique_ptr<QObject> FContext;  // owns the timers; guards queued calls
  QTimer* FCalcStockThemesTimer = nullptr;
  QTimer* FTerminateTimer = nullptr;
  QTimer* FLoadStockItemsTimer = nullptr;
  QTimer* FLoadPcAdTimer = nullptr;
  QTimer* FReqSequenceTimer = nullptr;
  std::vector<TMessageSubscription> FSubscriptions;
};

}  // namespace vantora
