#pragma once
// The update-service client. Asks the maker's update service whether this client version is
// current, over the service library's REST form:
//   GET  /<root>/TimeStamp                          clock synchronisation
//   POST /<root>/UpdateHttpService.CheckUpdate2     body: the input arguments as a JSON array
//        answer {"result":[AUpdateNeeded, ADownUrl, ANoticeUrl, AOutJson]}
// Every exchange is blocking (libcurl) and bounded by finite time-outs. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Platform.Singletons.h"
#include "Platform.Types.h"

namespace vantora {

// Build constants of the entry sequence.
inline constexpr const char* ClientVersionText = "1.13.8.1";
inline constexpr const char* ClientNameText = "Vantora";
inline constexpr const char* ProductTitle = "Vantora ";  // with its trailing blank
inline constexpr const char* ModelRootName = "_Vantora";
inline constexpr const char* ServiceContractText = "*";

// A call of the update service failed (no connection, time-out, bad answer).
class EUpdateServiceError : public Exception {
 public:
  using Exception::Exception;
};

// The service interface as the client sees it.
class IUpdateHttpService {
 public:
  static constexpr const char* GUID = "{DDD9026C-B68C-4D4C-91C9-B23A15C50C41}";
  static constexpr const char* Name = "UpdateHttpService";
  virtual ~IUpdateHttpService() = default;
  // Raises EUpdateServiceError when the call does not give a well-formed answer.
  virtual void CheckUpdate2(const std::string& AClientName, const std::string& AClientVersion,
                            bool& AUpdateNeeded, std::string& ADownUrl, std::string& ANoticeUrl,
                            std::string& AOutJson) = 0;
};

// What the updater window receives when an update is due.
struct TUpdateOffer {
  std::string ProductName;
  std::string DownUrl;
  std::string NoticeUrl;
  int32_t UpdateFileSize = 0;    // 0 or less: unknown
  std::string UpdateFileSha256;  // hex digest from the answer; empty when not given
};

class TUpdateClient {
  friend class TSingleton<TUpdateClient>;

 public:
  static constexpr int DefaultConnectTimeoutMs = 5000;
  static constexpr int DefaultTimeoutMs = 15000;

  static TUpdateClient& Instance() { return TSingleton<TUpdateClient>::Instance(); }
  ~TUpdateClient();
  TUpdateClient(const TUpdateClient&) = delete;
  TUpdateClient& operator=(const TUpdateClient&) = delete;

  // The updater window; the window layer installs it. Returns when the window has closed.
  static std::function<void(const TUpdateOffer&)>& ShowUpdateForm();

  // True when the service answered (whatever it said); False when it could not be asked.
  // When an update is due the updater window runs before this returns.
  bool Execute(const std::string& AServerHost, int32_t AServerPort,
               const std::string& AModelRootName, const std::string& AProjectTitle,
               const std::string& AClientName, const std::string& AClientVersion,
               const std::string& AServiceContract);

  const std::string& ServerHost() const { return FServerHost; }
  int32_t ServerPort() const { return FServerPort; }
  bool UpdateNeeded() const { return FUpdateNeeded; }
  const std::string& DownUrl() const { return FDownUrl; }
  const std::string& NoticeUrl() const { return FNoticeUrl; }
  // The server's clock offset found by the time-stamp synchronisation (server - local), days.
  double ServerTimeOffset() const { return FServerTimeOffset; }

  // Time-outs of every exchange: to connect, and for the whole exchange.
  void SetTimeouts(int AConnectMs, int ATotalMs) {
    FConnectTimeoutMs = AConnectMs;
    FTimeoutMs = ATotalMs;
  }

  // The message shown when the service cannot be asked, by the machine's connectivity.
  static std::string UnreachableMessage(bool AInternetConnected);
  // Shows that message (caption "알림", waits for the user) and logs it under "ERROR".
  // AIsConnected defaults to the system's connectivity check.
  static void ReportUnreachable(const std::function<bool()>& AIsConnected = {});

 private:
  class THttpUpdateService;

  TUpdateClient();
  bool CheckHttpClient();

  std::unique_ptr<THttpUpdateService> FClient;
  int32_t FServerPort = 0;
  std::string FServerHost;
  IUpdateHttpService* FUpdateService = nullptr;  // part of FClient
  bool FUpdateNeeded = false;
  std::string FDownUrl;
  std::string FNoticeUrl;
  std::string FModelRootName;
  std::string FProjectTitle;
  std::string FServiceContract;
  double FServerTimeOffset = 0;
  int FConnectTimeoutMs = DefaultConnectTimeoutMs;
  int FTimeoutMs = DefaultTimeoutMs;
};

// The service library's time stamp (bits: seconds, minutes, hours, day-1, month-1, year) as a
// date-time; false when the value holds no valid date.
bool TimeLogToDateTime(int64_t ATimeLog, TDateTime& AResult);

}  // namespace vantora
