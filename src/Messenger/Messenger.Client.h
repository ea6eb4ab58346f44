#pragma once
// The request side of the messenger: its own connection to the account service (next to
// the account-service core's), the messenger login, the company and expert lists, the
// recent posts of a channel, sending and deleting posts, and the icon links of companies
// and experts on the image server. Replies become store updates and bus messages. Live
// posts arrive over the messenger's MQTT session instead. Main thread only.

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "Platform.Singletons.h"
#include "Shared.Custom.Protocols.h"
#include "Shared.Data.Items.h"
#include "Shared.Messenger.Types.h"

class QWebSocket;

namespace vantora {

namespace jo {
class TMyWebSocketClient;
struct TMyWebSocketProtocol;
}  // namespace jo

class TMySettings;

// Commands of the messenger on the account-service connection.
namespace mcmd {
constexpr int32_t Login = 101;
constexpr int32_t DuplicateLogin = 102;
constexpr int32_t ReqExpertList = 212;
constexpr int32_t ExpertList = 213;
constexpr int32_t ReqCompanyList = 216;
constexpr int32_t CompanyList = 217;
constexpr int32_t SendMsg = 2100;
constexpr int32_t ReqMsgList = 2102;
constexpr int32_t MsgList = 2104;
constexpr int32_t ReqMsgDelete = 2110;
constexpr int32_t ReqClearBrowserCache = 2114;
}  // namespace mcmd

struct TUserData {
  std::string UserId;
  TUserLevel UserLevel = TUserLevel::ulNone;
};

class TMessengerClientBase {
 public:
  using TConnection = QWebSocket;
  using TMessengerClientConnect = std::function<void(TMessengerClientBase* AClient)>;
  using TMessengerClientDisconnect = std::function<void(TMessengerClientBase* AClient)>;
  using TMessengerClientLogin =
      std::function<void(const TLoginReq& ALoginReq, const TLoginResp& ALoginResp)>;
  using TNotifyEvent = std::function<void(TMessengerClientBase* ASender)>;
  using TCmdProc = std::function<void(TConnection* AConnection, boost::json::object& AJO,
                                      const jo::TMyWebSocketProtocol& AProtocol)>;
  using TCmdJAProc = std::function<void(TConnection* AConnection, boost::json::object& AJO,
                                        boost::json::array& AJA, int32_t ACmd,
                                        const jo::TMyWebSocketProtocol& AProtocol)>;

  // Default time-out of one icon probe: the probe runs on the main thread.
  static constexpr int DefaultIconProbeTimeoutMs = 3000;

  TMessengerClientBase();
  virtual ~TMessengerClientBase();
  TMessengerClientBase(const TMessengerClientBase&) = delete;
  TMessengerClientBase& operator=(const TMessengerClientBase&) = delete;

  bool Active() const { return FActive; }
  void SetActive(bool AValue);
  uint16_t ServerPort() const { return FServerPort; }
  void SetServerPort(uint16_t AValue) { FServerPort = AValue; }
  const std::string& ServerHost() const { return FServerHost; }
  void SetServerHost(const std::string& AValue) { FServerHost = AValue; }
  // The URL path text of the connection; never logged.
  const std::string& ServerWebSocketParameter() const { return FWebSocketParameter; }
  void SetServerWebSocketParameter(const std::string& AValue) { FWebSocketParameter = AValue; }
  const TUserData& UserData() const { return FUserData; }
  void SetUserData(const TUserData& AValue) { FUserData = AValue; }
  bool IsConnected() const;
  jo::TMyWebSocketClient& WebSocketClient() { return *FWebSocketClient; }

  const TLoginResp& LoginResp() const { return FLoginResp; }
  const TLoginReq& LoginReq() const { return FLoginReq; }
  const std::string& UserId() const { return FLoginResp.UserId; }
  const std::string& MyId() const { return FLoginResp.UserId; }
  int32_t UserLevel() const { return TUserLevelHelper::ToUserLevelId(FLoginResp.UserLevel); }
  TUserLevel MyLevel() const { return FLoginResp.UserLevel; }
  const std::string& MyCpId() const { return FLoginResp.CpId; }
  const std::string& MyCpName() const { return FLoginResp.CpName; }
  // Empty for a master (who sees every company), else the company id.
  std::string MyCpIdEx() const { return IsMaster() ? std::string() : FLoginResp.CpId; }
  bool IsMaster() const { return TUserLevelHelper::IsMaster(FLoginResp.UserLevel); }
  bool IsAdmin() const { return TUserLevelHelper::IsAdmin(FLoginResp.UserLevel); }
  bool IsAdminGroup() const { return TUserLevelHelper::IsAdminGroup(FLoginResp.UserLevel); }

  // Requests; nothing goes out while the connection is down.
  void SendLogin(const TLoginReq& ALoginReq);
  virtual void SendLoginCmd(const TLoginReq& ALoginReq);
  void SendReqCompanyList();
  void SendReqExpertList();
  void SendReqExpertList(const std::string& ACpId);
  // Posts since the midnight that began the day before yesterday (local time).
  void SendReqMsgList(const std::string& ACpId, const std::string& AChId);
  void SendReqMsgList(const TMessengerMsgListReq& AReq);
  void SendReqMsgDelete(const std::string& ACpId, const std::string& AChId, int64_t AMsgId);
  // One post array under "+" (the caller moves or copies it in).
  void SendMsg(boost::json::array AMsgJA);
  // A ready data object; nothing for nullptr.
  void SendMsg(const boost::json::object* ADataJO);
  void SendReqClearBrowserCache();

  void AddCmdProc(int32_t ACmd, TCmdProc AProc);
  void AddCmdJAProc(int32_t ACmd, TCmdJAProc AProc);

  // Dispatches one received frame (the connection's command event).
  void ProcessCmd(TConnection* AConnection, boost::json::object& AJO,
                  const jo::TMyWebSocketProtocol& AProtocol);

  // The record describing a channel: the company for a market briefing, the expert for an
  // expert briefing; empty when the list does not hold it.
  TCPExpertData GetCPExperData(const std::string& ACpId, const std::string& AChId,
                               TMessengerMsgType AMsgType) const;

  // Icon links on the image server.
  std::string IconBaseUrl() const;
  std::string GetCpIconLink() const;
  std::string GetCpIconLink(const std::string& ACpId) const;
  std::string GetExpertIconLink() const;
  std::string GetExpertIconLink(const std::string& AExpId) const;
  std::string GetExpertIconLink(const std::string& ACpId, const std::string& AExpId) const;
  std::string GetMarketConditionsIconLink() const;
  // Probes the link once per run (HTTP HEAD, 200 keeps it); otherwise the default icon.
  std::string GetCpIconLinkNormalized(const std::string& ALink);
  std::string GetExpertIconLinkNormalized(const std::string& ALink);
  std::string GetCpIconLinkFinal(const std::string& ACpId);
  std::string GetExpertIconLinkFinal(const std::string& AExpId);
  std::string GetExpertIconLinkFinal(const std::string& ACpId, const std::string& AExpId);

  // The image server: host and port (80 leaves the port out of the links).
  const std::string& ImageServerHost() const { return FImageServerHost; }
  void SetImageServerHost(const std::string& AValue) { FImageServerHost = AValue; }
  uint16_t ImageServerPort() const { return FImageServerPort; }
  void SetImageServerPort(uint16_t AValue) { FImageServerPort = AValue; }
  int IconProbeTimeoutMs() const { return FIconProbeTimeoutMs; }
  void SetIconProbeTimeoutMs(int AValue) { FIconProbeTimeoutMs = AValue; }

  TMessengerClientLogin OnLogin;
  TNotifyEvent OnAppTerminate;
  TMessengerClientConnect OnConnect;
  TMessengerClientDisconnect OnDisconnect;

 protected:
  virtual void Start();
  virtual void Stop();
  virtual void DoLogin(const TLoginReq& ALoginReq, const TLoginResp& ALoginResp);
  virtual void DoAppTerminate();
  virtual void ProcessExpertList(const boost::json::object* AJO);
  virtual void ProcessCompanyList(const boost::json::object* AJO);
  virtual void ProcessLogin(const jo::TMyWebSocketProtocol& AProtocol);
  virtual void ProcessDuplicateLogin(const jo::TMyWebSocketProtocol& AProtocol);
  virtual void ProcessExpertListCmd(const jo::TMyWebSocketProtocol& AProtocol);
  virtual void ProcessCompanyListCmd(const jo::TMyWebSocketProtocol& AProtocol);
  virtual void ProcessMsgList(const jo::TMyWebSocketProtocol& AProtocol);

 private:
  void DoConnect();
  void DoDisconnect();
  void SendDataCmd(int32_t ACmd, const std::string& AText, const boost::json::object* ADataJO);
  std::string ProbeIconLink(std::map<std::string, std::string>& ACache, const std::string& ALink,
                            const std::string& ADefault);

  bool FActive = false;
  uint16_t FServerPort = 80;
  std::string FServerHost = "127.0.0.1";
  std::string FWebSocketParameter;
  TUserData FUserData;
  TLoginResp FLoginResp;
  TLoginReq FLoginReq;
  bool FWasConnected = false;
  std::map<std::string, std::string> FIconLinkDic;
  std::map<std::string, std::string> FCpLinkDic;
  std::map<int32_t, TCmdProc> FCmdProcDic;
  std::map<int32_t, TCmdJAProc> FCmdJAProcDic;
  std::unique_ptr<jo::TMyWebSocketClient> FWebSocketClient;
  std::string FImageServerHost = "127.0.0.1";
  uint16_t FImageServerPort = 80;
  int FIconProbeTimeoutMs = DefaultIconProbeTimeoutMs;
};

// The process-wide messenger client on the account-service endpoint of the settings.
class TMessengerClient : public TMessengerClientBase {
  friend class TSingleton<TMessengerClient>;

 public:
  static TMessengerClient& Instance() { return TSingleton<TMessengerClient>::Instance(); }
  // Account endpoint, URL path text and intervals of the section "Servers"; the image
  // server is the web server of that section.
  void ApplyServerSettings(const TMySettings& ASettings);

 private:
  TMessengerClient();
};

}  // namespace vantora
