#pragma once
// The client's one connection to the account service. Windows post request records on the
// event bus; the core sends them as numbered command frames and posts the parsed replies.
// A few operations are plain method calls (stock search, stock details, manager list,
// login information and the requests of the login sequence).

#include <boost/json/object.hpp>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "JO.Custom.Protocols.Data.h"
#include "JO.Custom.Protocols.h"
#include "Module.Events.h"
#include "Platform.MessageManager.h"
#include "Platform.Singletons.h"
#include "Shared.Custom.Protocols.h"

namespace vantora {

namespace jo {
class TMyWebSocketClient;
struct TMyWebSocketProtocol;
}  // namespace jo

// The JSON text with every password member ("up", "UserPwd", "UserPw", ...) and every member
// of personal data (telephone "tp", e-mail "ma", ...) masked, at any depth. Every record or
// frame that reaches a log line goes through it.
std::string RedactedJsonText(const boost::json::value& AValue);
std::string RedactedJsonText(const boost::json::object& AValue);

// The collaborators the core calls into; the application wires them at start-up.
struct TJOClientCoreLinks {
  // The market-data core's login request.
  std::function<void(const std::string& AUserId, const std::string& AUserPwd, bool AForceLogin)>
      RequestWSLogin;
};

class TJOClientCore : public IEventSubscriber {
  friend class TSingleton<TJOClientCore>;

 public:
  using TActiveEvent = std::function<void(bool AActive)>;

  static TJOClientCore& Instance() { return TSingleton<TJOClientCore>::Instance(); }
  ~TJOClientCore() override;
  TJOClientCore(const TJOClientCore&) = delete;
  TJOClientCore& operator=(const TJOClientCore&) = delete;

  bool Active() const { return FActive; }
  void SetActive(bool AValue);
  const TLoginReq& LoginReq() const { return FLoginReq; }
  const TLoginResp& LoginResp() const { return FLoginResp; }
  const std::string& UserId() const { return FLoginResp.UserId; }
  // 3 for an administrator, 0 for everyone else (a master or an expert too).
  int32_t UserLevel() const { return FLoginResp.UserLevel == TUserLevel::ulAdmin ? 3 : 0; }
  const std::string& MyCpId() const { return FLoginResp.CpId; }
  bool IsConnected() const;
  jo::TMyWebSocketClient& WebSocketClient() { return *FWebSocketClient; }

#define VANTORA_JO_PROPS(Cmd, Base, Prop, TReq, TResp)   \
  const TReq& Prop##Req() const { return F##Base##Req; } \
  const TResp& Prop##Resp() const { return F##Base##Resp; }
  VANTORA_JO_RECORD_OPS(VANTORA_JO_PROPS)
#undef VANTORA_JO_PROPS

  // Requests made by method call; nothing goes out while the transport is not connected.
  void RequestUserInfoData(const std::string& AUserId);
  void RequestExpertList();
  void RequestPrimaryData(const std::string& AUserId);
  void SendLoginInfoSavePC();
  void SendSearchStock(const std::string& AUserId, const std::string& AFormId,
                       const std::string& ASearcgText);
  void SendSelectStockDetails(const std::string& AUserId, const std::string& AFormId,
                              const std::string& AStockCode);
  void SendCmdSelectMgrListReq();
  void RequestWSLogin(const std::string& AUserId, const std::string& AUserPwd, bool AForceLogin);
  // Points: the record's positional array under "+" of the data object.
  void SendCmdPointUpdateReq(const std::string& AUserId, int64_t ANewPoint, int64_t ADeltaPoint,
                             const std::string& AOpId, TPointOpType AOpType,
                             const std::string& AOpDesc);
  void SendCmdPointHistory(const std::string& AUserId, int32_t AOffset, int32_t ACount);
  void SendCmdPointUse(const std::string& AUserId, TPointReqType AReqType, int64_t AReqPoint,
                       int64_t ATotalPoint);
  // Watch lists (data ids 5100..5102); a list changes when the server's reply arrives.
  void SendWatchStocksItems(const std::string& AUserId, int32_t ADataId);
  void SendWatchStocksInsert(const std::string& AUserId, int32_t ADataId,
                             const boost::json::array& ADataJA);
  void SendWatchStocksReplace(const std::string& AUserId, int32_t ADataId,
                              const boost::json::array& ADataJA);
  void SendWatchStocksRemove(const std::string& AUserId, int32_t ADataId,
                             const boost::json::array& ADataJA);
  void SendWatchStocksMove(const std::string& AUserId, int32_t ADataId, int32_t ASourceIdx,
                           int32_t ATargetIdx);
  void SendWatchStocksHighlighted(const std::string& AUserId, int32_t ADataId, int32_t AIdx,
                                  bool AIsHighlighted, const std::string& AStockCode);
  void SendWatchStocksAvgPrice(const std::string& AUserId, int32_t ADataId, int32_t AIdx,
                               int32_t AAvgPrice, const std::string& AStockCode);

  // The user's expert lists; the replies fill the expert-list collections.
  void SendReqStockCompExItems(const std::string& AExpId);
  void SendReqTopPicksExItems();
  void SendReqPushExItems();

  // The answer to the application's "request the user information" message.
  void ProcessRequestUserinfo() { RequestUserInfoData(UserId()); }

  // Dispatches one received command frame.
  void ProcessCmd(boost::json::object& AJO, const jo::TMyWebSocketProtocol& AProtocol);

  TActiveEvent OnActive;
  TJOClientCoreLinks Links;

  // Data objects of the last list reply of each kind; copies, valid after the delivery too.
  boost::json::object SelectUserListJO;
  boost::json::object SelectUserInfoJO;
  boost::json::object SelectGetDataJO;
  boost::json::object SelectThemeListJO;
  boost::json::object SelectThemeItemListJO;
  boost::json::object SelectTraderListJO;
  boost::json::object SelectTopStockItemListJO;
  boost::json::object SelectGroupListJO;
  boost::json::object SelectGroupUserListJO;
  boost::json::object SelectGroupAllUserListJO;
  boost::json::object SelectPushListJO;
  boost::json::object RecvPushListJO;

  // Bus subscriber methods.
  void OnLoginReqEvent(const TEventBusEx<TLoginReq>& AEvent);
  void OnLoginInfoSaveEvent(const TEventBusEx<TLoginInfoSave>& AEvent);
  void OnLoginResp(const TEventBusEx<TLoginResp>& AEvent);
  void OnSimpleEvent(const TEventBusEx<TSimpleEventData>& AEvent);
#define VANTORA_JO_HANDLERS(Cmd, Base, Prop, TReq, TResp)   \
  void On##Prop##ReqEvent(const TEventBusEx<TReq>& AEvent); \
  void On##Prop##Resp(const TEventBusEx<TResp>& AEvent);
  VANTORA_JO_RECORD_OPS(VANTORA_JO_HANDLERS)
#undef VANTORA_JO_HANDLERS

 protected:
  void GetSubscriptions(TEventSubscriptions& AList) override;

 private:
  TJOClientCore();
  void HookCmdEvent();
  void SendRecordText(int32_t ACmd, const std::string& AText);
  boost::json::object* ListField(int32_t ACmd);
  template <class TResp>
  void ProcessGenericReply(boost::json::object& AJO, const jo::TMyWebSocketProtocol& AProtocol);
  void ProcessSelectUserInfo(const jo::TMyWebSocketProtocol& AProtocol);
  void ProcessSearchStock(const jo::TMyWebSocketProtocol& AProtocol);
  void ProcessSelectMgrList(const jo::TMyWebSocketProtocol& AProtocol);
  void ProcessKickOut();
  void ProcessPointUpdateResp(const jo::TMyWebSocketProtocol& AProtocol);
  void ProcessPointHistoryResp(const jo::TMyWebSocketProtocol& AProtocol);
  void ProcessPointUseResp(const jo::TMyWebSocketProtocol& AProtocol);
  void ProcessCmdWatchStocks(const jo::TMyWebSocketProtocol& AProtocol);
  void SendDataObject(int32_t ACmd, const boost::json::object& AData);

  bool FActive = false;
  std::unique_ptr<jo::TMyWebSocketClient> FWebSocketClient;
  TLoginReq FLoginReq;
  TLoginResp FLoginResp;
  TLoginInfoSave FLoginInfoSave;
#define VANTORA_JO_FIELDS(Cmd, Base, Prop, TReq, TResp) \
  TReq F##Base##Req;                                    \
  TResp F##Base##Resp;
  VANTORA_JO_RECORD_OPS(VANTORA_JO_FIELDS)
#undef VANTORA_JO_FIELDS
  bool FIsUserInfoDataLoaded = false;
  TMessageSubscription FRequestUserinfoSubscription;
};

}  // namespace vantora
