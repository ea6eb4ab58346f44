#pragma once
// The user settings: one JSON object in memory, saved to "<executable>.settings.json" in
// the base folder with a one-generation backup "<executable>.settings.backup.json".
//
// The typed properties are the truth between saves; SaveToFile writes them into the object
// and the object to the file. Members no property names are kept as they are. Passwords are
// stored scrambled (Utils.Crypt) under the key text of "PasswordKeyText".
//
// The section accessors (FormsJO ...) look their member up on every call: a reference stays
// valid only until the root object gains or loses a member, so do not keep it.
//
// Endpoints live in the section "Servers"; the transports read them through the typed
// accessors (MarketHost, MarketPort ...). Main thread only.

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "OpenApi.Types.h"
#include "Platform.MessageManager.h"
#include "Platform.Singletons.h"

namespace vantora {

namespace json = boost::json;

class TMySettings {
  friend class TSingleton<TMySettings>;

 public:
  // Creates the settings (and so loads the file) on first use.
  static TMySettings& Instance() { return TSingleton<TMySettings>::Instance(); }
  // Does not save.
  ~TMySettings();
  TMySettings(const TMySettings&) = delete;
  TMySettings& operator=(const TMySettings&) = delete;

  // Writes the properties into the object and the object to the file (owner-only), after
  // copying the current file over the backup when that file is sound. Failures are
  // swallowed: the result tells whether the file was written.
  bool SaveToFile();

  json::object& JO() { return FJO; }
  const std::filesystem::path& FileName() const { return FFileName; }
  const std::filesystem::path& BackupFileName() const { return FBackupFileName; }
  const std::filesystem::path& FilePath() const { return FFilePath; }

  // Sections kept by other units; a missing or mistyped one is made empty on access.
  json::object& FormsJO() { return SectionJO("Forms"); }
  json::object& ControlsJO() { return SectionJO("Controls"); }
  json::array& ChartUIJA() { return SectionJA("ChartUI"); }
  json::object& MessengerJO() { return SectionJO("Messenger"); }
  json::array& OpenFormsJA() { return SectionJA("OpenForms"); }

  // Stored properties; key in the file and default in the comment.
  const std::string& YuantaUserId() const { return FYuantaUserId; }  // "YuantaUserId", ""
  void SetYuantaUserId(const std::string& AValue) { FYuantaUserId = AValue; }
  const std::string& YuantaUserPwd() const { return FYuantaUserPwd; }  // scrambled, ""
  void SetYuantaUserPwd(const std::string& AValue) { FYuantaUserPwd = AValue; }
  const std::string& YuantaCertPwd() const { return FYuantaCertPwd; }  // scrambled, ""
  void SetYuantaCertPwd(const std::string& AValue) { FYuantaCertPwd = AValue; }
  bool AutoSaveUserInfo() const { return FAutoSaveUserInfo; }  // true
  void SetAutoSaveUserInfo(bool AValue) { FAutoSaveUserInfo = AValue; }
  int32_t LoginPageIndex() const { return FLoginPageIndex; }  // 0
  void SetLoginPageIndex(int32_t AValue) { FLoginPageIndex = AValue; }
  bool ShowStockInfo() const { return FShowStockInfo; }  // true
  void SetShowStockInfo(bool AValue) { FShowStockInfo = AValue; }
  int32_t StockInfoWidth() const { return FStockInfoWidth; }  // 370
  void SetStockInfoWidth(int32_t AValue) { FStockInfoWidth = AValue; }
  bool SPDetailPanelOpened() const { return FSPDetailPanelOpened; }  // true
  void SetSPDetailPanelOpened(bool AValue) { FSPDetailPanelOpened = AValue; }
  bool IsTreemapChartFormFulllscreen() const { return FIsTreemapChartFormFulllscreen; }  // false
  void SetIsTreemapChartFormFulllscreen(bool AValue) { FIsTreemapChartFormFulllscreen = AValue; }
  bool HPriceFilterDup() const { return FHPriceFilterDup; }  // "HPriceFilterDup2", true
  void SetHPriceFilterDup(bool AValue) { FHPriceFilterDup = AValue; }
  bool ShowKOSPIStockInfo() const { return FShowKOSPIStockInfo; }  // true
  void SetShowKOSPIStockInfo(bool AValue) { FShowKOSPIStockInfo = AValue; }
  bool ShowKOSDAQStockInfo() const { return FShowKOSDAQStockInfo; }  // true
  void SetShowKOSDAQStockInfo(bool AValue) { FShowKOSDAQStockInfo = AValue; }
  const std::string& LastOrvaneTradingStockCode() const {  // "005930"
    return FLastOrvaneTradingStockCode;
  }
  void SetLastOrvaneTradingStockCode(const std::string& AValue) {
    FLastOrvaneTradingStockCode = AValue;
  }
  const std::string& OrvaneTradingMRUText() const { return FOrvaneTradingMRUText; }  // ""
  void SetOrvaneTradingMRUText(const std::string& AValue) { FOrvaneTradingMRUText = AValue; }
  bool OrvaneTradingTopMiddleHidden() const { return FOrvaneTradingTopMiddleHidden; }  // false
  void SetOrvaneTradingTopMiddleHidden(bool AValue) { FOrvaneTradingTopMiddleHidden = AValue; }
  bool OrvaneTradingTopRightHidden() const { return FOrvaneTradingTopRightHidden; }  // false
  void SetOrvaneTradingTopRightHidden(bool AValue) { FOrvaneTradingTopRightHidden = AValue; }
  int32_t OrvaneTradingTopRightWidth() const { return FOrvaneTradingTopRightWidth; }  // 0
  void SetOrvaneTradingTopRightWidth(int32_t AValue) { FOrvaneTradingTopRightWidth = AValue; }
  int32_t OrvaneTradingTopMiddleHeight() const { return FOrvaneTradingTopMiddleHeight; }  // 0
  void SetOrvaneTradingTopMiddleHeight(int32_t AValue) { FOrvaneTradingTopMiddleHeight = AValue; }
  const std::string& LastStockCode() const { return FLastStockCode; }  // "StockCode", ""
  void SetLastStockCode(const std::string& AValue) { FLastStockCode = AValue; }
  // The order windows run on the stand-in brokerage core (scripts/run's demo), false.
  bool OrvaneTradingDemo() const { return FOrvaneTradingDemo; }
  void SetOrvaneTradingDemo(bool AValue) { FOrvaneTradingDemo = AValue; }
  // The password the demo broker accepts for its account; scrambled on disk, "0000".
  const std::string& OrvaneTradingDemoPwd() const { return FOrvaneTradingDemoPwd; }
  void SetOrvaneTradingDemoPwd(const std::string& AValue) { FOrvaneTradingDemoPwd = AValue; }
  TOpenApiType OpenApiType() const { return FOpenApiType; }  // number, 1 (oatYuanta)
  void SetOpenApiType(TOpenApiType AValue) { FOpenApiType = AValue; }
  bool IsYuantaUserIdLogin() const { return FIsYuantaUserIdLogin; }  // false
  void SetIsYuantaUserIdLogin(bool AValue) { FIsYuantaUserIdLogin = AValue; }
  bool MenubarStayOnTopEnabled() const { return FMenubarStayOnTopEnabled; }  // true
  void SetMenubarStayOnTopEnabled(bool AValue) { FMenubarStayOnTopEnabled = AValue; }
  // The program that installs a downloaded update, started with the file as its only
  // argument (never through a shell); "UpdateInstallCommand", "" (nothing is ever run).
  const std::string& UpdateInstallCommand() const { return FUpdateInstallCommand; }
  void SetUpdateInstallCommand(const std::string& AValue) { FUpdateInstallCommand = AValue; }
  // The login window's partner pages; empty: the page of that name on the web server
  // ("/pages/side.html", "/pages/signup.html", "/pages/live.html").
  const std::string& LoginHomeUrl() const { return FLoginHomeUrl; }  // ""
  void SetLoginHomeUrl(const std::string& AValue) { FLoginHomeUrl = AValue; }
  const std::string& LoginSignUpUrl() const { return FLoginSignUpUrl; }  // ""
  void SetLoginSignUpUrl(const std::string& AValue) { FLoginSignUpUrl = AValue; }
  const std::string& LoginLiveUrl() const { return FLoginLiveUrl; }  // ""
  void SetLoginLiveUrl(const std::string& AValue) { FLoginLiveUrl = AValue; }
  // The customer centre's telephone number; "CustomerCenterTel", "1600-0000".
  const std::string& CustomerCenterTel() const { return FCustomerCenterTel; }
  void SetCustomerCenterTel(const std::string& AValue) { FCustomerCenterTel = AValue; }
  // The account page's partner pages; empty: the page of that name on the web server
  // ("/pages/board.html", "/pages/schedule.html").
  const std::string& NoticePageUrl() const { return FNoticePageUrl; }  // ""
  void SetNoticePageUrl(const std::string& AValue) { FNoticePageUrl = AValue; }
  const std::string& BroadcastPageUrl() const { return FBroadcastPageUrl; }  // ""
  void SetBroadcastPageUrl(const std::string& AValue) { FBroadcastPageUrl = AValue; }
  // Key text of the password scrambling; "PasswordKeyText", "MoonHarbor".
  const std::string& PasswordKeyText() const { return FPasswordKeyText; }
  void SetPasswordKeyText(const std::string& AValue) { FPasswordKeyText = AValue; }

  // Section "Servers". Hosts default to "127.0.0.1"; a port outside 1..65535 or an
  // interval below 1 in the file reads as the default.
  const std::string& MarketHost() const { return FMarketHost; }
  void SetMarketHost(const std::string& AValue) { FMarketHost = AValue; }
  int32_t MarketPort() const { return FMarketPort; }  // 19001
  void SetMarketPort(int32_t AValue) { FMarketPort = AValue; }
  // URL path text of the market-data WebSocket ("$Cmfxcgp$"); never log it.
  const std::string& MarketPath() const { return FMarketPath; }
  void SetMarketPath(const std::string& AValue) { FMarketPath = AValue; }
  int32_t MarketReconnectMs() const { return FMarketReconnectMs; }  // 5000
  void SetMarketReconnectMs(int32_t AValue) { FMarketReconnectMs = AValue; }
  int32_t MarketPingMs() const { return FMarketPingMs; }  // 30000
  void SetMarketPingMs(int32_t AValue) { FMarketPingMs = AValue; }
  const std::string& PushHost() const { return FPushHost; }
  void SetPushHost(const std::string& AValue) { FPushHost = AValue; }
  int32_t PushPort() const { return FPushPort; }  // 19003
  void SetPushPort(int32_t AValue) { FPushPort = AValue; }
  const std::string& PushUser() const { return FPushUser; }  // "dorvask"
  void SetPushUser(const std::string& AValue) { FPushUser = AValue; }
  // Broker password, scrambled in the file; a plain text put there by hand is taken as it
  // stands and scrambled by the next save. Never log it.
  const std::string& PushPassword() const { return FPushPassword; }
  void SetPushPassword(const std::string& AValue) { FPushPassword = AValue; }
  int32_t PushReconnectMs() const { return FPushReconnectMs; }  // 5000
  void SetPushReconnectMs(int32_t AValue) { FPushReconnectMs = AValue; }
  const std::string& AccountHost() const { return FAccountHost; }
  void SetAccountHost(const std::string& AValue) { FAccountHost = AValue; }
  int32_t AccountPort() const { return FAccountPort; }  // 80
  void SetAccountPort(int32_t AValue) { FAccountPort = AValue; }
  // URL path text of the account service ("_RlixsqiEiuat_"); never log it.
  const std::string& AccountPath() const { return FAccountPath; }
  void SetAccountPath(const std::string& AValue) { FAccountPath = AValue; }
  int32_t AccountReconnectMs() const { return FAccountReconnectMs; }  // 5000
  void SetAccountReconnectMs(int32_t AValue) { FAccountReconnectMs = AValue; }
  int32_t AccountPingMs() const { return FAccountPingMs; }  // 1000
  void SetAccountPingMs(int32_t AValue) { FAccountPingMs = AValue; }
  // Update service and data files.
  const std::string& WebHost() const { return FWebHost; }
  void SetWebHost(const std::string& AValue) { FWebHost = AValue; }
  int32_t WebPort() const { return FWebPort; }  // 80
  void SetWebPort(int32_t AValue) { FWebPort = AValue; }
  // The messenger's picture upload on the web host: port and Basic credentials (the password
  // scrambled in the file like the broker's; never log it).
  int32_t ImageUploadPort() const { return FImageUploadPort; }  // 19005
  void SetImageUploadPort(int32_t AValue) { FImageUploadPort = AValue; }
  const std::string& ImageUploadUser() const { return FImageUploadUser; }  // "dorvask"
  void SetImageUploadUser(const std::string& AValue) { FImageUploadUser = AValue; }
  const std::string& ImageUploadPassword() const { return FImageUploadPassword; }
  void SetImageUploadPassword(const std::string& AValue) { FImageUploadPassword = AValue; }

  // Kept in memory only.
  int32_t StockInfoTabIdx() const { return FStockInfoTabIdx; }
  void SetStockInfoTabIdx(int32_t AValue) { FStockInfoTabIdx = AValue; }
  const std::string& HtsUserIdEx() const { return FHtsUserIdEx; }
  void SetHtsUserIdEx(const std::string& AValue) { FHtsUserIdEx = AValue; }
  int32_t UserLevel() const { return FUserLevel; }
  void SetUserLevel(int32_t AValue) { FUserLevel = AValue; }
  bool IsAdmin() const { return FUserLevel == 2; }  // ulAdmin

 private:
  struct TKeyDef;
  static const TKeyDef* KeyDefs(size_t& ACount);

  TMySettings();
  void Load();
  void ReadKeys();
  void WriteKeys();
  json::object& SectionJO(std::string_view AName);
  json::array& SectionJA(std::string_view AName);

  json::object FJO;
  std::filesystem::path FFileName;
  std::filesystem::path FBackupFileName;
  std::filesystem::path FFilePath;
  TMessageSubscription FSaveSubscription;

  // Stored properties; their defaults come from the key table on load.
  std::string FYuantaUserId;
  std::string FYuantaUserPwd;
  std::string FYuantaCertPwd;
  bool FAutoSaveUserInfo = false;
  int32_t FLoginPageIndex = 0;
  bool FShowStockInfo = false;
  int32_t FStockInfoWidth = 0;
  bool FSPDetailPanelOpened = false;
  bool FIsTreemapChartFormFulllscreen = false;
  bool FHPriceFilterDup = false;
  bool FShowKOSPIStockInfo = false;
  bool FShowKOSDAQStockInfo = false;
  std::string FLastOrvaneTradingStockCode;
  std::string FOrvaneTradingMRUText;
  bool FOrvaneTradingTopMiddleHidden = false;
  bool FOrvaneTradingTopRightHidden = false;
  int32_t FOrvaneTradingTopRightWidth = 0;
  int32_t FOrvaneTradingTopMiddleHeight = 0;
  std::string FLastStockCode;
  TOpenApiType FOpenApiType = TOpenApiType::oatNone;
  bool FOrvaneTradingDemo = false;
  std::string FOrvaneTradingDemoPwd;
  bool FIsYuantaUserIdLogin = false;
  bool FMenubarStayOnTopEnabled = false;
  std::string FPasswordKeyText;
  std::string FUpdateInstallCommand;
  std::string FLoginHomeUrl;
  std::string FLoginSignUpUrl;
  std::string FLoginLiveUrl;
  std::string FCustomerCenterTel;
  std::string FNoticePageUrl;
  std::string FBroadcastPageUrl;

  std::string FMarketHost;
  int32_t FMarketPort = 0;
  std::string FMarketPath;
  int32_t FMarketReconnectMs = 0;
  int32_t FMarketPingMs = 0;
  std::string FPushHost;
  int32_t FPushPort = 0;
  std::string FPushUser;
  std::string FPushPassword;
  int32_t FPushReconnectMs = 0;
  std::string FAccountHost;
  int32_t FAccountPort = 0;
  std::string FAccountPath;
  int32_t FAccountReconnectMs = 0;
  int32_t FAccountPingMs = 0;
  std::string FWebHost;
  int32_t FWebPort = 0;
  int32_t FImageUploadPort = 0;
  std::string FImageUploadUser;
  std::string FImageUploadPassword;

  // Kept in memory only.
  int32_t FStockInfoTabIdx = 0;
  std::string FHtsUserIdEx;
  int32_t FUserLevel = 0;
};

}  // namespace vantora
